// The choice of issued invoices to pay: the selector tSelekceFV_Uhrada over
// the caller's FAHL, which offers the unpaid invoices of a partner (or all
// invoices), totals what the marked ones still owe per currency, and hands
// the marks back as a selection work file (SelectIssuedInvoicesToPay). Its
// buttons, totals and line are the frame's (invoices/InvoicesToPay.h); the
// line's fields are separated by one space, "z" stands between blanks.
//
// Unpaid invoices: without a document identification the paid flag that
// keys 3 and 5 begin with decides. With one, the payments of that document
// do not count as paid, so an invoice it paid in full is offered again; the
// list then runs over all keys (by name in key 6, where the name still
// bounds the walk), unless no invoice that the document paid is marked paid,
// when the unpaid keys alone hold the whole list.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "invoices/InvoicesToPay.h"
#include "invoices/IssuedInvoiceList.h"

namespace qir {

class tSelekceFV_Uhrada : public tInvoicesToPayOf<tIssuedInvoiceRole, tSelekceFH> {
  Q_OBJECT
 public:
  tSelekceFV_Uhrada(tZahlFakt& headers, tSoubor* payments, QWidget* parent = nullptr);
  ~tSelekceFV_Uhrada() override;

  bool OpenSelectionFile() override;
  // The invoice files are the caller's.
  void CloseDataFiles() override {}
  bool OpenInvoiceFiles() override;
  void IndexCaption(Str& caption) override;
  bool CanExecute() override;
  bool AcceptRecord() override;
  void ShowInvoiceDetail() override;

  // Caption, heading, texts, buttons and the start order from the caller's
  // wishes; false when the window cannot be built.
  bool Prepare(std::string_view partnerName, bool bySymbol, bool allInvoices, std::uint8_t documentKind,
               std::string_view currency, std::string_view documentIdent);
  // The start order and prefix of the current mode.
  void ApplyStartOrder();
  // The unpaid/all tool button: switches the mode and fills the list again.
  void ToggleUnpaidOnly() override;
  // The open amounts apart from the document being written: false when the
  // invoice is not to be offered as unpaid.
  bool OpenApartFromDocument(const TIssuedInvoiceHeaderRec& header);

  tZahlFakt& CallerHeaders;
  str20 DocumentIdent;
  str30 PartnerName;
  str3 CurrencyRestriction{"***"};
  bool AllInvoices = false;
  bool BySymbol = false;
  std::uint8_t DocumentKind = 0;  // 5 a cash-desk document
  std::uint16_t StartOrder = 0;

 protected:
  Str InvoiceLine(const TIssuedInvoiceHeaderRec& header) override;
  void ShowAttachments(const TIssuedInvoiceHeaderRec& header) override;

 private:
  // The invoices that the document being written pays (their 15-character
  // identifications), and whether any of them is marked paid in its key.
  void FindDocumentPayments();
  std::set<std::string, std::less<>> paidByDocument_;
  bool documentPaidInFull_ = false;
};

// Prepares and runs the choice. True when the user confirmed with at least
// one mark: `sortOrder` is the order in use, `selector` the window and
// `selection` its selection file, both the caller's to release
// (ReleaseSelection, then free). Otherwise both stay empty.
bool SelectIssuedInvoicesToPay(std::string_view partnerName, tZahlFakt* headers, tSoubor* payments,
                               std::uint8_t& sortOrder, std::uint8_t instalmentsDue,
                               std::unique_ptr<tSelekceFV_Uhrada>& selector, TSelectionFile*& selection,
                               bool bySymbol, bool allInvoices, std::uint8_t documentKind,
                               std::string_view currency, std::string_view documentIdent);

}  // namespace qir
