// The choice of received invoices to pay over the caller's LFHL and LFUF:
// the selector tSelekceFD_Uhrada, which offers the unpaid invoices (or all),
// shows what each still owes apart from the payments of the document being
// edited, and sums the marked ones per currency; its entries give the invoice
// under the cursor (single choice), the marked invoices as a selection work
// file (multiple choice), or one invoice of a variable symbol.
//
// Its buttons, sums and line are the frame's (invoices/InvoicesToPay.h); the
// line begins with a space and the mark, and puts no blank after the codes
// nor before the STORNO mark; an invoice with any currency code counts as a
// foreign one.
//
// Unpaid only: without a skipped document, orders 3 and 6 keep to the keys
// beginning "0" (unpaid). With one, an invoice counts as unpaid when it is
// apart from that document's payments; a key marked paid is looked up in
// LFUF (index 1 only) and its header read only when the document pays it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/Str.h"
#include "invoices/InvoicesToPay.h"
#include "invoices/ReceivedInvoiceList.h"
#include "records/InvoiceRecords.h"

namespace qir {

class TSelectionFile;
class TSelector;
class tFileLFUF;
class tFileLH;

class tSelekceFD_Uhrada : public tInvoicesToPayOf<tReceivedInvoiceRole, tSelekceLFD> {
  Q_OBJECT
 public:
  explicit tSelekceFD_Uhrada(QWidget* parent = nullptr);
  ~tSelekceFD_Uhrada() override;

  // Builds the list over the caller's files; false when the base setup fails.
  bool Setup(tFileLH* headers, tSoubor* payments, std::string_view supplierName,
             std::string_view skipDocument, std::uint8_t inputKind, std::uint8_t typFilter, bool singleChoice,
             std::string_view currency, bool allInvoices, bool byVariableSymbol);
  using tSelekceLFD::Setup;
  // The selection work file; the invoice files are the caller's.
  bool OpenSelectionFile() override;
  void CloseDataFiles() override {}
  bool OpenInvoiceFiles() override;
  void IndexCaption(Str& caption) override;
  bool AskSelectionParameters() override { return AskSelectionParametersWithCurrency(); }
  bool AcceptRecord() override;
  void FormatLine(int row, Str& line) override;
  void ShowInvoiceDetail() override;
  void BeforeKey(std::uint16_t& command) override;
  void BeforeShow() override { PositionAtStart(); }

  // The order, start and restriction of the current mode (and at the start
  // the selection dialog's switch).
  void ApplyMode(bool atStart);
  // The cursor to the first listed key not below StartText.
  void PositionAtStart() override;
  // The toggle button: unpaid only / all, and the list filled again.
  void ToggleUnpaidOnly() override;
  // The skipped document pays the invoice (index 1 of LFUF only).
  bool DocumentPays(std::string_view ident);

  tFileLH* CallerHeaders = nullptr;
  str20 SkipDocument;
  std::uint8_t InputKind = 0;
  str3 CurrencyFilter{"***"};
  bool ByVariableSymbol = false;
  str30 SupplierName;
  // The raw key the list opens at: "0" and the supplier's name (order 3),
  // "0" (order 6), the name (order 7).
  Str StartText;
  std::uint8_t TypFilter = 3;
  bool SingleChoice = false;
  bool AllInvoicesAtStart = false;

 protected:
  void ShowAttachments(const TReceivedInvoiceHeaderRec& header) override;

 private:
  bool ZeroRestrictionOn() const;
};

// True when an invoice was chosen. Single choice: its identification in
// `chosenIdent`. Multiple choice with at least one mark: `selector` and its
// `selection` go to the caller, who releases the selection and frees the
// selector; otherwise both stay empty. `sortOrder` is restored when not 0
// and holds the order in use afterwards. `currency` does not restrict the
// list; `typ` 3 means any TYP.
bool SelectReceivedInvoicesToPay(std::string_view supplierName, bool singleChoice, tFileLH* headers,
                                 tFileLFUF* payments, std::string_view documentIdent,
                                 std::string_view currency, std::uint8_t inputKind, std::uint8_t typ,
                                 bool allAtStart, bool bySymbol, str15& chosenIdent,
                                 TSelectionFile*& selection, std::unique_ptr<TSelector>& selector,
                                 std::uint8_t instalments, std::uint8_t& sortOrder);

// Every invoice with the variable symbol, paid or not; true with the header
// of the one chosen (cleared first).
bool SelectReceivedInvoiceByVs(tFileLH* headers, tFileLFUF* payments, std::string_view varSymbol,
                               TReceivedInvoiceHeaderRec& header);

}  // namespace qir
