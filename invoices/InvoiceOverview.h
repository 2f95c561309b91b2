// The overview of one issued invoice (TDialogUhrad): customer,
// identification, delivery terms, currency and recipients, with buttons for
// its payments, its lines and (for a credit note paid by orders) its payment
// orders. The fields show a copy of the header that nothing is written from;
// the payment list gets the invoice as it was read.
#pragma once

#include <cstdint>

#include "records/InvoiceRecords.h"
#include "ui/Dialog.h"

namespace qir {

class tSoubor;
class TButtonQIR;

class TDialogUhrad : public TDialogQIR {
 public:
  TDialogUhrad(const TIssuedInvoiceHeaderRec& invoice, tSoubor* payments, bool edit,
               QWidget* parent = nullptr);
  ~TDialogUhrad() override;

  // The main button: the payment list, then the overview closes.
  void ShowPayments();

  TIssuedInvoiceHeaderRec Invoice{};
  TIssuedInvoiceHeaderRec Shown{};  // bound to the fields
  tSoubor* PaymentsFile = nullptr;
  bool EditAllowed = false;
  std::uint16_t Series = 0;
  std::int32_t Number = 0;
  std::uint16_t Month = 0;
  std::uint16_t Year = 0;

  TButtonQIR* PaymentsButton = nullptr;
  TButtonQIR* LinesButton = nullptr;
  TButtonQIR* OrdersButton = nullptr;
};

// The caption " Prohlížení úhrad faktury vydané (faktura celkem ...)".
Str IssuedInvoiceOverviewCaption(const TIssuedInvoiceHeaderRec& invoice, bool edit);

// The overview, modal; always true. `payments` (FaUF) may be absent.
bool ShowIssuedInvoiceOverview(const TIssuedInvoiceHeaderRec& invoice, tSoubor* payments, bool edit);

// Fills the invoice lists' port with the overview (ShowIssuedInvoiceDetail).
void InstallInvoiceOverviews();

}  // namespace qir
