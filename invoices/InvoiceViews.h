// Two list windows that let the payment dialogs look into invoice data:
// the payment orders (LBPU) issued for one received invoice, or the first
// lines of all orders to pick one from; and the lines of one issued invoice
// (FAPO). Both write nothing.
//
// Payment-order line, view mode (1-based columns):
//    1      blank
//    2-6    order number (CISLO_BPU 11-15), or for a line cumulated into
//           another order that order's number (CISLO_BPU_KUMULACE 11-15)
//    7-8    two blanks, or "* " for a cumulated line
//    9-13   RADEK_BPU right-aligned, or "1" for a cumulated line
//   15-24   DATUM_VYSTAVENI            26-39  UHRADA (14, 2 decimals)
//   41-43   domestic currency code     45-62  NAZ_BANKY_ODB
//   64-81   BS_ODB, "/", KOD_BANKY_ODB in 4 digits
//   88-     send column (18: DATUM_BANKA or "DOSUD NEODESLÁN"; 20
//           "NEEXISTUJE" when the cumulating order is gone), "<" when
//           PLATBA_PROVEDENA is 1; the currency amount and MENA of a foreign
//           order (19); "detail: " + own number + " ř." + line of a
//           cumulated line (else 24 blanks)
// Pick mode: blank, number, blank, DATUM_VYSTAVENI (10), blank, NAZ_BANKY_ODB
// (18), blank, account/bank (23), blank, then "detail kumulované platby
// příkazem: " + the cumulating order's number, or the send column ("<" or a
// blank after it) and 25 blanks.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/InvoiceLineList.h"
#include "records/InvoiceRecords.h"
#include "records/PaymentOrderRecords.h"
#include "ui/a_Browse.h"

namespace qir {

// The list of the payment orders of one received invoice (view mode, a
// 15-character identification) or of the first lines of all orders in one
// currency ("???" any) to pick one (pick mode, empty identification).
class tRolovaniBPUjedneFD : public TBrowser {
 public:
  tRolovaniBPUjedneFD(std::string_view ident, std::string_view currency, QWidget* parent = nullptr);
  ~tRolovaniBPUjedneFD() override;

  bool OpenFile() override { return OpenInvoiceFiles(); }
  // LBPU shared, created when missing; false after the message.
  bool OpenInvoiceFiles();
  bool SetLength_BufferOfRecord_BufferOfHash() override;
  void CloseFile() override;
  bool AcceptRecord() override;
  void IndexCaption(Str& caption) override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;
  void FormatLine(int row, Str& line) override;
  void KeyOfRow(int row, Str& key) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;

  bool PickMode() const { return InvoiceIdent.empty(); }

  std::vector<TPaymentOrderRec> BufferOfRecord;
  TPaymentOrderRec CurrentRecord{};
  str15 InvoiceIdent;
  str3 CurrencyFilter;
  bool Chosen = false;
  TPaymentOrderRec ChosenRecord{};

 private:
  std::unique_ptr<tFileLBPU> orders_;
  // Reads the first lines of cumulating orders without moving the list.
  std::unique_ptr<tFileLBPU> lookup_;
  bool closeQueued_ = false;
  void CloseOnceShown();
};

// The lines of one issued invoice whose URTypRadku is 1.
class tRolovaniFR : public tInvoiceLinesOf<tIssuedInvoiceRole> {
 public:
  explicit tRolovaniFR(std::string_view ident, QWidget* parent = nullptr);
  ~tRolovaniFR() override;

  // FAPO shared, created when missing; false after the message.
  bool OpenInvoiceFiles() { return OpenLines(); }
};

// The payment orders of a received invoice, for viewing. A non-zero amount
// (the orders recorded on the invoice) is named in the caption and in the
// text of an empty list.
void ShowInvoicePaymentOrders(std::string_view ident, double amount);
// One order chosen from the first lines of the orders in `currency` ("???"
// any): its whole first line; false on Esc or when there is none.
bool PickPaymentOrder(std::string_view currency, TPaymentOrderRec& order);
// The lines of an issued invoice, for viewing.
void ShowIssuedInvoiceLines(std::string_view ident);

// Row texts and headings. `cumulatingFirst` is the first line of the order a
// cumulated line was cumulated into (nullptr: that order is gone).
Str PaymentOrderListLine(const TPaymentOrderRec& line, const TPaymentOrderRec* cumulatingFirst,
                         bool pickMode);
Str PaymentOrderListHeading(bool pickMode);
Str IssuedInvoiceLineListLine(const TIssuedInvoiceLineRec& line);
Str IssuedInvoiceLineListHeading();

}  // namespace qir
