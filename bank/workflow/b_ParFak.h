// Pairing of statement items with invoices by variable symbol: the four
// settling operations that fill one line of the statement document.
//
//   operation                               item    invoices searched        pass
//   SettleCreditItemWithIssuedInvoices      credit  issued, any kind         first
//   SettleCreditItemWithReceivedInvoices    credit  received credit notes    second
//   SettleDebitItemWithReceivedInvoices     debit   received, any kind       first
//   SettleDebitItemWithIssuedInvoices       debit   issued credit notes      second
//
// Candidates are the invoices whose key in FAHL index 5 / LFHL index 6
// begins with "0" (not fully paid) + CollationKey(VAR_SYM, 10). A unique
// candidate is taken; several go to the chooser of bank/workflow/b_VyberFa.h.
// The line gets the invoice's posting row of kind 4, else its book's partner
// account, and DRUH_VSTUPU / KLICVSTUPU that the save of the document turns
// into the invoice payment. Nothing is written to any file here.
//
// Calling protocol:
//  1. The caller clears the line (and, for a credit item, the advance-invoice
//     flag) and calls the first pass with no selection.
//  2. otherSide true: nothing was chosen; the caller calls the second pass
//     with the same line.
//  3. selection set: the user marked several invoices; the line belongs to
//     the first. The caller clears a new line and calls the first pass again
//     with the selection, once per marked invoice. The call after the last
//     sets SU to kEndOfSelection, erases the selection file and empties
//     `selection`; the caller discards that line. A caller that stops
//     earlier just drops `selection`, which erases the file.
//  4. Otherwise the line is complete as far as invoices go.
//
// A caller settling a whole statement holds a tReadScope around it and passes
// the invoice lines (and books) open: opening them for every read costs
// several times the search itself.
//
// Amounts are compared with what the invoice still owes (domestic currency)
// only when the statement's currency is the domestic one (blank or
// NationalCurrencyCode).
#pragma once

#include <cstdint>
#include <string_view>

#include "bank/formats/BankParams.h"
#include "bank/formats/StatementFiles.h"
#include "bank/workflow/b_VyberFa.h"
#include "records/AcctDocRecs.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"

namespace qir {

class tSoubor;

// SU of the line after the last invoice of a selection.
inline constexpr std::uint16_t kEndOfSelection = 65535;

// Predefined-account parameters of the bank format (1 to 3 digits; blanks
// are removed) and their defaults.
inline constexpr std::string_view kParamCreditSU = "Preddefinovane SE pro kredit [n1-3]";
inline constexpr std::string_view kParamCreditAE = "Preddefinovane AE pro kredit [n1-3]";
inline constexpr std::string_view kParamDebitSU = "Preddefinovane SE pro debet [n1-3]";
inline constexpr std::string_view kParamDebitAE = "Preddefinovane AE pro debet [n1-3]";

// The predefined account of the customer side (credit) or supplier side.
void PredefinedAccount(const TBankParamBlock& block, bool creditSide, std::uint16_t& su, std::uint16_t& ae);

// What every settling operation takes besides the item and the line.
struct tSettleContext {
  const TBankParamBlock& Block;
  tSoubor* Invoices;            // the document's FAHL or LFHL; none: nothing to search
  std::string_view LineNumber;  // the document line, for the messages (up to 5)
  std::string_view Currency;    // the statement account's currency
  // The lines (FAPO / LFPO) and books (FKFV / LKFD) of the side of Invoices
  // when the caller holds them open for a whole statement; each absent one
  // is opened for every read.
  tSoubor* Lines = nullptr;
  tSoubor* Books = nullptr;
};

// First pass of a credit item. `invoice` and `book` keep the last paired
// invoice and its book; `advanceInvoice` becomes true (never false) when the
// accounts came from the book. The line's DAL is the item amount.
void SettleCreditItemWithIssuedInvoices(const TStatementLineRec& item, TAcctDocLineRec& line,
                                        const tSettleContext& context, tInvoiceSelection& selection,
                                        bool& otherSide, TIssuedInvoiceHeaderRec& invoice,
                                        TIssuedInvoiceBookRecord& book, bool& advanceInvoice);
// First pass of a debit item; the line's MA_DATI is the item amount.
void SettleDebitItemWithReceivedInvoices(const TStatementLineRec& item, TAcctDocLineRec& line,
                                         const tSettleContext& context, tInvoiceSelection& selection,
                                         bool& otherSide);
// Second passes: an issued credit note paid by a debit item (DAL =
// -amount), a received credit note paid by a credit item (MA_DATI = -amount).
void SettleDebitItemWithIssuedInvoices(const TStatementLineRec& item, TAcctDocLineRec& line,
                                       const tSettleContext& context);
void SettleCreditItemWithReceivedInvoices(const TStatementLineRec& item, TAcctDocLineRec& line,
                                          const tSettleContext& context);

}  // namespace qir
