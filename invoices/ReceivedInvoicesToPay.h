// The choice of received invoices to pay over the caller's LFHL and LFUF:
// the invoice under the cursor (single choice) or the marked invoices as a
// selection work file (multiple choice), and the choice limited to one
// variable symbol.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/Str.h"
#include "records/InvoiceRecords.h"

namespace qir {

class TSelectionFile;
class TSelector;
class tFileLFUF;
class tFileLH;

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
