// Invoice payments in the accounting lines (F9 issued, Alt F9 received): what
// the payment confirmation gets and gives back, and the texts the payments
// show. The operations themselves are members of TAcctDocLines
// (documents/U_Radky.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "records/AddressRecs.h"
#include "records/CodeListRecords.h"

namespace qir {

class TAcctDocLines;
class TSelectionFile;
class tSoubor;
struct TIssuedInvoiceHeaderRec;
struct TReceivedInvoiceHeaderRec;
struct TIssuedInvoiceBookRecord;
struct TReceivedInvoiceBookRecord;

// The new line of an operation of the lines: the current line is left as
// the lines leave it (a line with data moves the cursor on) and the line
// reached is cleared. False when the cursor can't leave a line with data:
// nothing may be written over it.
bool StoreAndClearCurrentLine(TAcctDocLines& l);
// The lines' buffer written as the current line: its account loaded, the
// line stored and shown in its row.
void WriteLineAtCursor(TAcctDocLines& l);

// One invoice payment to confirm (ConfirmInvoicePayment). In: the invoice,
// the document and its bank account; in/out: the payment in the home and
// in the invoice currency (the unpaid amounts on entry), the rate of the
// payment, the off-balance document kind and the two off-balance accounts.
struct tInvoicePaymentConfirmation {
  bool Issued = true;
  str10 VarSym;
  Str Partner;
  bool Advance = false;             // TYP 2
  bool OffBalanceEvidence = false;  // GENERUJ_PODROZVAHU_221 of the bank
  Str BankText;
  bool HomeBankAccount = false;
  double PaidHome = 0, PaidInCurrency = 0;
  double InvoiceTotal = 0, InvoiceRate = 1, InvoiceUnits = 1;
  str3 InvoiceCurrency;
  str3 DocCurrency;  // empty: home currency
  double DocRate = 1, DocUnits = 1;
  bool NothingPaidInCurrency = false;
  // in/out
  double Home = 0, InCurrency = 0;
  double PaymentRate = 0;  // 0: the invoice's rate
  std::uint16_t DocumentKind = 0;
  tVetaRozvrh EvidenceAccount{};
  tVetaRozvrh BankEquivalentAccount{};
  // out
  double InDocCurrency = 0;
  double Difference = 0;
};

// The confirmation window of the invoices layer; true when confirmed.
bool ConfirmInvoicePaymentWindow(tInvoicePaymentConfirmation& c);

// The bank of the document as the confirmation shows it: BS, " / " and the
// bank code in 4 digits when there is one, " " and the currency; at most 30
// characters.
Str PaymentBankText(const TOwnAddressRecord& own);

// The question asked before paying an invoice that is paid in full.
std::string FullyPaidQuestion(bool issued, std::string_view varSym, std::string_view ident,
                              std::string_view date, std::string_view name1, std::string_view name2,
                              std::string_view name3, double total, std::string_view currency);

// The refusal of a 17th foreign currency in one document.
std::string CurrencyLimitMessage(std::string_view currency);

// The message shown while the payment line has no customer or supplier
// account, and the account the picker starts on.
struct tMissingAccount {
  std::string Text;
  std::uint16_t Preset = 0;
};
tMissingAccount MissingPaymentAccount(bool issued, bool advance);

// ---- steps of a payment line, shared by F9 / Alt F9 and the bulk payment ----------

// Makes line n (written a moment ago, above the cursor) current again.
void ReturnToPaymentLine(TAcctDocLines& l, std::int32_t n);

// The identifications of the marked records of a chooser's selection, in
// the order of marking.
void ReadMarkedIssuedInvoices(TSelectionFile& selection, tSoubor* headers, std::vector<str15>& chosen);
void ReadMarkedReceivedInvoices(TSelectionFile& selection, tSoubor* headers, std::vector<str15>& chosen);

// The off-balance account of a payment in `currency`: the invoice's line of
// kind 9, else the first entry of the currency in the invoice's book. Su 0:
// none.
struct tEvidenceAccount {
  std::uint16_t Su = 0, Ae = 0;
  std::int32_t CostCentre = 0;
};
tEvidenceAccount PaymentEvidenceAccount(TAcctDocLines& l, const TIssuedInvoiceHeaderRec& h,
                                        std::string_view currency);
tEvidenceAccount PaymentEvidenceAccount(TAcctDocLines& l, const TReceivedInvoiceHeaderRec& h,
                                        std::string_view currency);

// Account, cost centre, order, note and variable symbol of the payment line
// in the line buffer: the invoice's customer (first) or supplier (kind 4)
// line, else the book's partner account (book may be null) with the
// partner's name and the invoice's variable symbol.
void SetPaymentLineAccount(TAcctDocLines& l, const TIssuedInvoiceHeaderRec& h,
                           const TIssuedInvoiceBookRecord* book);
void SetPaymentLineAccount(TAcctDocLines& l, const TReceivedInvoiceHeaderRec& h,
                           const TReceivedInvoiceBookRecord* book);

// The tax data of a payment of an issued advance invoice into the line
// buffer; `home` is the payment in the home currency (in/out). False when
// the user did not confirm them.
bool EditPaymentAdvanceVat(TAcctDocLines& l, const TIssuedInvoiceHeaderRec& h,
                           const TIssuedInvoiceBookRecord& book, bool homeMark, double inCurrency,
                           std::string_view date, std::uint16_t month, std::uint16_t year, double& home);

// The off-balance record of a payment whose evidence in the invoice's
// currency goes to a document of its own: appended to vault group 44.
void KeepDeferredPaymentEvidence(const TIssuedInvoiceHeaderRec& h, const tEvidenceAccount& account,
                                 double rate, double inCurrency, double home);
void KeepDeferredPaymentEvidence(const TReceivedInvoiceHeaderRec& h, const tEvidenceAccount& account,
                                 double rate, double inCurrency, double home);

}  // namespace qir
