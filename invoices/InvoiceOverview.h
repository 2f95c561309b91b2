// The overviews of one invoice (TDialogUhrad), issued and received: the
// partner, the identification, the dates, the currency and rate in titled
// panels, with buttons for the invoice's payments (after which the overview
// closes), its lines and its payment orders; the received one also for its
// instalment calendar or its periodic due dates. The fields show a copy of the
// header that nothing is written from; the payment list gets the invoice as
// it was read. There is no confirm or back button: Esc closes.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/InvoiceRecords.h"
#include "ui/Dialog.h"
#include "ui/ModalRun.h"

namespace qir {

class tSoubor;
class TButtonQIR;

// What both overviews share.
class tInvoiceOverviewFrame : public TDialogQIR {
 public:
  tInvoiceOverviewFrame(bool edit, QWidget* parent);
  ~tInvoiceOverviewFrame() override;

  // The payment list; the overview closes afterwards.
  virtual void ShowPayments() = 0;

  bool EditAllowed = false;
  TButtonQIR* PaymentsButton = nullptr;
  TButtonQIR* LinesButton = nullptr;
  TButtonQIR* OrdersButton = nullptr;

 protected:
  // A bold underlined title label.
  TLabelQIR* Title(std::uint16_t col, std::uint16_t row, std::string_view text, std::string_view hint = {});
  // A field bound to the shown copy, with a leading label when given.
  TPrvek* Field(std::uint16_t col, std::uint16_t row, std::string_view label, std::uint16_t length,
                std::uint8_t type, std::string_view picture, void* data, std::int32_t size,
                std::uint16_t decimals = 0);
  // The payments button (250 pixels, view or edit caption and glyph).
  void InsertPaymentsButton(std::uint16_t col, std::uint16_t row);
  void InsertLinesButton(std::uint16_t col, std::uint16_t row, int width, std::string_view ident,
                         bool received);
  void InsertOrdersButton(std::uint16_t col, std::uint16_t row, std::string_view ident, double amount);
  // Closes the overview after its payment list.
  void CloseAfterPayments() { done(mrBack); }
  // The window is `columns` wide and ends below its last button.
  void FitToButtons(int columns);
};

// The caption " Prohlížení úhrad faktury vydané (faktura celkem ...)".
Str IssuedInvoiceOverviewCaption(const TIssuedInvoiceHeaderRec& invoice, bool edit);

class TDialogUhrad : public tInvoiceOverviewFrame {
 public:
  TDialogUhrad(const TIssuedInvoiceHeaderRec& invoice, tSoubor* payments, bool edit,
               QWidget* parent = nullptr);
  ~TDialogUhrad() override;

  void ShowPayments() override;

  TIssuedInvoiceHeaderRec Invoice{};
  TIssuedInvoiceHeaderRec Shown{};  // bound to the fields
  tSoubor* PaymentsFile = nullptr;
  std::uint16_t Series = 0;
  std::int32_t Number = 0;
  std::uint16_t Month = 0;
  std::uint16_t Year = 0;
};

// The overview, modal; always true. `payments` (FaUF) may be absent.
bool ShowIssuedInvoiceOverview(const TIssuedInvoiceHeaderRec& invoice, tSoubor* payments, bool edit);

// ---- the received overview -------------------------------------------------

// The caption " Prohlížení úhrad faktury došlé (celkem ...) ".
Str ReceivedInvoiceOverviewCaption(const TReceivedInvoiceHeaderRec& invoice, bool edit);
// The text of "Průběžná splatnost": the filled periodic due dates.
Str PeriodicDueText(const TReceivedInvoiceHeaderRec& invoice);

namespace received {

// The received invoice's overview; its fields are inert.
class TDialogUhrad : public tInvoiceOverviewFrame {
 public:
  TDialogUhrad(const TReceivedInvoiceHeaderRec& invoice, tSoubor* headers, tSoubor* payments, bool edit,
               QWidget* parent = nullptr);
  ~TDialogUhrad() override;

  void ShowPayments() override;
  // "Splátkový kalendář": LSPK's instalments of the invoice in a work file,
  // shown, then the work file erased.
  void ShowCalendar();
  // "Průběžná splatnost".
  void ShowPeriodicDue();

  TReceivedInvoiceHeaderRec Invoice{};
  TReceivedInvoiceHeaderRec Shown{};  // bound to the fields
  tSoubor* InvoiceHeadersFile = nullptr;
  tSoubor* PaymentsFile = nullptr;
  std::uint16_t Series = 0;
  std::int32_t Number = 0;
  std::uint16_t Month = 0;
  std::uint16_t Year = 0;
  std::int32_t CurrencyIndex = -1;  // the invoice's currency in the currency box

  TButtonQIR* CalendarButton = nullptr;
};

}  // namespace received

// The overview, modal; always true. `headers` (LFHL) and `payments` (LFUF)
// may be absent.
bool ShowReceivedInvoiceOverview(const TReceivedInvoiceHeaderRec& invoice, tSoubor* headers,
                                 tSoubor* payments, bool edit);

// Fills the invoice lists' port with the overviews (ShowIssuedInvoiceDetail,
// ShowReceivedInvoiceDetail).
void InstallInvoiceOverviews();

}  // namespace qir
