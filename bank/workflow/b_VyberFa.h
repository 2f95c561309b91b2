// The invoice choosers of a statement item's variable symbol: a pick list
// of one invoice or a selector of several, over the open invoices of the
// symbol in the caller's invoice file (FAHL index 5, LFHL index 6).
//
// The windows derive from the invoice lists of the invoicing and
// liquidation modules; until those lists are part of the program the entry
// points show nothing and answer "nothing chosen", so an ambiguous symbol
// leaves the statement item unpaired. The settling operations
// (bank/workflow/b_ParFak.h) reach the choosers only through
// InvoiceChoosers.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "bank/formats/StatementFiles.h"
#include "records/InvoiceRecords.h"
#include "ui/SelectionFile.h"

namespace qir {

class tSoubor;

// A selection work file handed from a selector to the settling operations.
// It is erased from the disk whenever the object goes, so a sequence that a
// caller abandons leaves nothing behind.
struct tSelectionEraser {
  void operator()(TSelectionFile* file) const;
};
using tInvoiceSelection = std::unique_ptr<TSelectionFile, tSelectionEraser>;

// The pick lists: true when the user chose a row, the chosen invoice then
// in `invoice`; false leaves `invoice` as it was. In credit-note mode only
// credit notes that are not cancelled are offered. Up to 10 characters of
// `variableSymbol` are used.
bool PickIssuedInvoiceByVS(std::string_view variableSymbol, TIssuedInvoiceHeaderRec& invoice,
                           tSoubor* invoices, bool creditNotes, const TStatementLineRec& item);
bool PickReceivedInvoiceByVS(std::string_view variableSymbol, TReceivedInvoiceHeaderRec& invoice,
                             tSoubor* invoices, bool creditNotes, const TStatementLineRec& item);

// The selectors: `invoice` is cleared and `selection` emptied first. True
// when the user confirmed with a mark: one mark puts that invoice into
// `invoice`, several hand the selection work file over in `selection`
// (records in the order of marking, KlicSel = key 1 of the invoice).
bool SelectIssuedInvoicesByVS(std::string_view variableSymbol, TIssuedInvoiceHeaderRec& invoice,
                              tSoubor* invoices, bool creditNotes, const TStatementLineRec& item,
                              tInvoiceSelection& selection);
bool SelectReceivedInvoicesByVS(std::string_view variableSymbol, TReceivedInvoiceHeaderRec& invoice,
                                tSoubor* invoices, bool creditNotes, const TStatementLineRec& item,
                                tInvoiceSelection& selection);

// The choosers the settling operations call: the four entry points above
// unless a test puts its own answers here.
struct tInvoiceChoosers {
  std::function<bool(std::string_view, TIssuedInvoiceHeaderRec&, tSoubor*, bool, const TStatementLineRec&)>
      PickIssued = PickIssuedInvoiceByVS;
  std::function<bool(std::string_view, TIssuedInvoiceHeaderRec&, tSoubor*, bool, const TStatementLineRec&,
                     tInvoiceSelection&)>
      SelectIssued = SelectIssuedInvoicesByVS;
  std::function<bool(std::string_view, TReceivedInvoiceHeaderRec&, tSoubor*, bool, const TStatementLineRec&)>
      PickReceived = PickReceivedInvoiceByVS;
  std::function<bool(std::string_view, TReceivedInvoiceHeaderRec&, tSoubor*, bool, const TStatementLineRec&,
                     tInvoiceSelection&)>
      SelectReceived = SelectReceivedInvoicesByVS;
};
inline tInvoiceChoosers InvoiceChoosers;

}  // namespace qir
