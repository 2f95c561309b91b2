// The accounting document of a bank statement: the statement chosen in the
// import becomes a document whose lines are the bank-account lines of the
// turnovers and one or more lines per item (a bank case, or the invoices
// paired by variable symbol), shown in the document window for the user to
// check and save.
//
//   BuildStatementDocument(headers, lines, account, "0800", 7, block);
//
// Nothing is written before F2 in the window; the save is the accounting
// document's (one change: header, lines, invoice payments).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "bank/formats/BankParams.h"
#include "bank/formats/StatementFiles.h"
#include "base/Str.h"
#include "documents/AcctDocument.h"
#include "documents/U_Zahlav.h"
#include "records/AddressRecs.h"

namespace qir {

// Blanks, then "-", then leading zeros removed.
void CompactAccountNumber(std::string_view account, ShortStr<18>& result);
// Two account numbers are the same account: equal compact forms, or equal
// 16-digit forms (prefix and number apart, so that zeros inside count).
bool SameAccountNumber(std::string_view a, std::string_view b);

// The own address of the account and bank code (4 digits after trimming and
// zero-padding). One match: true. None or several: the picker; a choice is
// true. No own address at all: the message, false.
bool FindOwnAddressOfAccount(TOwnAddressRecord& own, std::string_view account, std::string_view bankCode);

// "VS_SSSAAA": the variable symbol before the first "_" (at most 15), SU and
// AE from the three characters each after it (digits up to the first other
// character). Without "_": no symbol, SU and AE from characters 1-3 and 4-6.
void ParseVsAccountSetting(std::string_view value, str15& vs, std::uint16_t& su, std::uint16_t& ae);

// Year and month of a date "dd.mm.yyyy"; a date outside the fiscal year
// gives the period being processed.
void AccountingPeriodOfDate(std::string_view date, std::uint16_t& year, std::uint16_t& month);

class TStatementDocument : public TAcctDocument {
 public:
  static std::unique_ptr<TStatementDocument> New(tSoubor* headers, tSoubor* lines,
                                                 const TDocumentKindRecord& kind);

  bool CreateHeader(TOknoDokladu& window) override;
  // Year and month of the statement date, the kind as series, the statement
  // number as number.
  bool BuildIdentification() override;

  str10 StatementDate;
  std::uint16_t StatementNo = 0;
  ShortStr<18> Account;
  TOwnAddressRecord OwnAddress{};
  double Rate = 0, Units = 0;
  // The rate was asked for (once per statement) and refused or left with
  // Esc: the document is dropped.
  bool RateAsked = false, RateRefused = false;
};

class TStatementDocHeader : public TAcctDocHeader {
 public:
  void InitNewHeader() override { InitFromStatement(); }
  // The kept header of the vault, or a header of the statement: its
  // identification, date, text and, for a foreign account, its currency.
  void InitFromStatement();
};

// The dialog "Zadání KURZU" for the rate of the account's currency, preset
// from the rate list at the working date. True with the document's rate and
// units set (both above 0); a value not above 0 is questioned ("Opravit" or
// leave); false leaves them as they were.
bool AskStatementExchangeRate(TStatementDocument& doc);

// What the rate dialog answers (tests put their own here); unset: the
// dialog.
inline std::function<bool(TStatementDocument&, double& rate, double& units)> StatementRateAnswer;
// How the built document is run (tests put their own here); unset: the
// document window, modally.
inline std::function<int(TStatementDocument&)> StatementDocumentRun;

// The statement's document: own address, kind, the posted-before question,
// the document built and run in its window.
void BuildStatementDocument(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const ShortStr<18>& account, std::string_view bankCode, std::uint16_t statementNo,
                            const TBankParamBlock& block);

// The message of a pairing whose invoices pay other than the item.
Str UnderOverpaymentText(const TStatementLineRec& item, double sum, std::int32_t line);

}  // namespace qir
