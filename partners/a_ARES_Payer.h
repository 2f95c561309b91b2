// Whether a partner is an unreliable VAT payer and which bank accounts it has
// published, from the VAT register.
//
// The partner dialogs call, in this order: CheckUnreliablePayer (asks the
// register for one DIČ and stores the answer), ShowUnreliablePayerResult
// (shows it; the user may take over a published account) and, when asked
// for, WriteUnreliablePayerText (the answer as text for the partner's
// notes). Between the calls the answer lives in group 56 of the user's
// documents vault, one TUnreliablePayerRecord per item: item 1 carries the
// status, every item repeats its payer's part and holds one published
// account.
//
// The answer is read by substring search: an attribute's value runs from
// right after name="" to the next quotation mark (or the end), cut to its
// field; no entity is interpreted except in the decoded status text; dates
// "yyyy-mm-dd" become date texts of the system.
#pragma once

#include <QPixmap>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir {

#pragma pack(push, 1)
struct TUnreliablePayerRecord {
  // Status of the answer.
  Str StatusText;        // statusText of <status>, decoded
  str10 StatusCode;      // statusCode
  std::uint8_t Status;   // 1..4 for a code beginning "0".."3", else 0
  str10 AnswerDate;      // odpovedGenerovana
  // The payer.
  str15 Dic;             // dic, the number without "CZ"
  str10 TaxOffice;       // cisloFu
  str20 UnreliableText;  // nespolehlivyPlatce
  std::uint8_t Unreliable;  // 1 "NE", 2 "ANO", 3 "NENALEZEN", else 0
  str10 UnreliableSince;    // datumZverejneniNespolehlivosti
  // One published account.
  str10 PublishedOn;                // datumZverejneni of <ucet>
  str10 BankCode;                   // kodBanky
  ShortStr<50> AccountNumber;       // cislo of a standard account
  str10 Prefix;                     // predcisli, trimmed
  ShortStr<42> NonStandardAccount;  // cislo of a non-standard account

  // Published on, bank code, number and non-standard account not all empty.
  bool HasAccount() const;
  // "prefix-number/bank" (separators as given), or the non-standard account.
  Str AccountText(std::string_view prefixSeparator, std::string_view bankSeparator) const;
};
#pragma pack(pop)
static_assert(sizeof(TUnreliablePayerRecord) == 466);

// The answer store: group 56 of the documents vault, items 1 to n.
inline constexpr std::uint16_t kUnreliablePayerGroup = 56;
void ClearUnreliablePayerStore();
std::uint16_t UnreliablePayerItemCount();
bool ReadUnreliablePayerItem(std::uint16_t item, TUnreliablePayerRecord& record);

// Asks the register about the DIČ (up to 15 characters, "CZ" and 8 to 10
// digits) and stores the answer; true when an answer was read and stored.
// Refused with a message: the check switched off, an empty DIČ, one that
// does not begin with "CZ", "CZ" alone, any other malformed DIČ (nothing is
// sent). At user level 3 an empty DIČ shows the answer kept in "!TEST.TXT"
// of the current directory, when that file is there.
bool CheckUnreliablePayer(std::string_view dic, bool showWait);
// Reads an answer into the store; false for an answer without the status
// response, without its status, for a payer "NENALEZEN" (told to the user
// with `askedDic`), and when no payer is in it and its status is unknown.
bool ParseUnreliablePayerAnswer(std::string_view answer, std::string_view askedDic);

// The stored answer in a window. allowUse: a "Použít" button on every
// published account, which ends the window with that account in `record`;
// showNotesOption: the check box that asks for the text in the notes. True
// when the user confirmed the window or chose an account; `record` is item
// 1 unless an account was chosen.
bool ShowUnreliablePayerResult(std::string_view dic, std::string_view name, bool allowUse, bool showNotesOption,
                               TUnreliablePayerRecord& record, bool& accountChosen, bool& writeToNotes);

// The stored answer as text, every line ended by CR LF; false (after the
// information) when nothing is stored.
bool WriteUnreliablePayerText(std::string& text);

// The name of a tax office by its number, from "Finu_001.txt" in the
// program directory ("number|name" lines); empty when none.
Str GetTaxOfficeName(std::string_view number);
// Field n (from 1) of a "|"-separated line, without outer blanks.
Str GetPipeField(int n, std::string_view line);

// The register's search page in the browser of the common settings (or the
// desktop's own).
void OpenVatPayerRegistryPage();
inline constexpr std::string_view kVatRegistryPagePath =
    "/adis/jepo/epo/dpr/apl_ramce.htm?R=/adistc/DphReg?ZPRAC=FDPHI1%26poc_dic=1%26OK=Zobraz";

// No local list of unreliable payers is kept: always false, date empty.
bool FindUnreliableVatPayer(std::string_view dic, str10& date);

// The pictures of the buttons that start these checks.
QPixmap GetCzFlagGlyph();
QPixmap GetCzFlagGlyph2();
QPixmap GetBitBtn102Glyph();

}  // namespace qir
