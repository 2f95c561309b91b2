// Invoice payments in the accounting lines (F9 issued, Alt F9 received): what
// the payment confirmation gets and gives back, and the texts the payments
// show. The operations themselves are members of TAcctDocLines
// (documents/U_Radky.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Str.h"
#include "records/AddressRecs.h"
#include "records/CodeListRecords.h"

namespace qir {

class TAcctDocLines;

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

}  // namespace qir
