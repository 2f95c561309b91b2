// The state of the bank account of a bank document (Ctrl P in the lines of
// an accounting document): the opening balance carried into the document,
// its debit and credit on the bank account, the closing balance, and what
// the current line is linked to (an issued or received invoice, an open
// item). The window "Stav bankovního účtu" shows it and can print it as a
// framed text listing.
//
// The balance of the earlier documents is kept in a cache between two uses
// within one document and rebuilt only when the bank's account or kind
// changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Str.h"
#include "records/AddressRecs.h"

namespace qir {

class TAcctDocLines;

// What one document keeps between two uses of Ctrl P.
struct tBankStateCache {
  bool Built = false;
  std::uint16_t Su = 0, Ae = 0, Kind = 0;
  // The period and number of the document it was built for.
  std::uint16_t Year = 0, Month = 0;
  std::int32_t Number = 0;
  double Earlier = 0;  // MA_DATI − DAL of the earlier documents
  // The last earlier document with a line on the bank account.
  bool HasLast = false;
  str4 LastYear, LastKind;
  str2 LastMonth;
  str5 LastNumber;
  str10 LastDate;
};

struct TDocumentKey;
class tSoubor;

// Fills the cache for its Su, Ae and Kind before the document `doc` from
// the stored lines and headers (the headers give the last document's date;
// none: no date).
void BuildBankStateCache(tSoubor& storedLines, tSoubor* storedHeaders, const TDocumentKey& doc,
                         tBankStateCache& cache);

// What the current line is linked to.
enum class tBankStateLink : std::uint8_t { None, IssuedInvoice, ReceivedInvoice, OpenItem };

struct tBankAccountState {
  TOwnAddressRecord Own{};
  std::uint16_t Su = 0, Ae = 0;
  str3 Currency;  // the bank's currency, the home one when it has none
  double Opening = 0, Debit = 0, Credit = 0, Closing = 0;
  bool HasLast = false;
  Str LastDate, LastDocument;  // "mm/yyyy kind/number"

  tBankStateLink Link = tBankStateLink::None;
  // An open item: its key shown, and the side of the invoice found by it
  // (none found: the variable symbol and note of the line).
  Str OpenItemKey;
  tBankStateLink OpenItemInvoice = tBankStateLink::None;
  Str Vs1, Note;
  // The invoice.
  Str InvoiceDocument, InvoiceNumber, Partner;
  double TotalHome = 0, UnpaidHome = 0;
  bool Foreign = false;
  str3 InvoiceCurrency;
  double Total = 0, Unpaid = 0;  // in the invoice's currency
};

// The state for the document of the lines; false when no own address
// defines the document's kind as a bank (after the message) or the own
// addresses can't be read. The cache is rebuilt when it belongs to another
// account or kind.
bool BankAccountStateOf(TAcctDocLines& lines, tBankStateCache& cache, tBankAccountState& state);

// Ctrl P: the window over the state; "Opis" prints it.
void ShowBankAccountState(TAcctDocLines& lines, tBankStateCache& cache);

// The framed lines of the printout, 78 characters wide (windows-1250).
std::vector<Str> BankAccountStateListingLines(const tBankAccountState& state);
// The printout: the lines above in a text listing, handed over for output.
void PrintBankAccountState(const tBankAccountState& state);

}  // namespace qir
