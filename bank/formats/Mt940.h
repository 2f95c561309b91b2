// MT940 statements: one tagged field per line. ":20:" opens a statement,
// ":25:" names the own account, ":28:" or ":28C:" gives the statement number,
// ":60F:" (":60M:" on a continuation) the opening balance, each ":61:" line is
// one item and the ":86:" line with its continuation lines is the item's
// detail. The dialects differ in how they read the detail:
//
//   coded subfields   each value follows a code ("?21VS:", "~25") up to the
//                     next "?" or "~"; a statement met again in the file is
//                     joined to its first part
//   separated fields  the detail is a row of fields divided by character 4
//                     or "?", numbered from the ":86:" tag on; a marker text
//                     in the ":61:" line chooses which field holds what
//
// ":60F:"  1-5 tag, 6 "C" or "D", 7-12 date YYMMDD, 13-15 currency,
//          16-30 amount with a decimal comma
// ":61:"   1-4 tag, 5-10 value date YYMMDD, then an optional entry date MMDD,
//          the mark "C", "D", "RC" or "RD", the amount and the type code
//
// Each reader is a row of one of the member tables below, as the GPC readers
// are rows of theirs; the bodies are in Mt940Subfields.cpp and
// Mt940Separated.cpp, the shared routines in Mt940.cpp. The page-joining
// reader of "3500" has a body of its own (Mt940Ing.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir {

struct TBankParamBlock;
class TStatementHeaderFile;
class TStatementLineFile;

// The longest detail text of one item the readers accept.
inline constexpr std::size_t kMt940DetailSize = 5000;
// The highest statement number; the next one marks that none is open.
inline constexpr std::int64_t kMt940MaxStatementNo = 65534;

// ---------------------------------------------------------------------------
// Coded-subfield readers

// How the counter-account and its bank code come out of the detail.
enum class tMt940CounterAccount : std::uint8_t {
  SlashSplit,   // "account/bank" in one subfield
  BeforeSlash,  // the account before its "/"; the bank in a subfield of its own
  Whole,        // the whole subfield; the bank in a subfield of its own
};

// The readers of whole SWIFT messages: only lines inside a text block
// ("{4:" ... "-}") count, and the detail is free text with labels ("NA ",
// "Z ", "REF: ", "VS: " ...) read by each reader's own rules.
enum class tMt940Envelope : std::uint8_t { None, Hvb2, Hvb5 };

// What sets one coded-subfield reader apart from the others.
struct tMt940SubfieldMember {
  std::string_view Reader;
  // SMER_KOD_UCTU of the header; 0: the bank-code argument.
  std::uint16_t BankCode;
  // The statement-number line and the first position of its 8-character
  // number text.
  std::string_view NumberTag;
  std::uint8_t NumberPos;
  // A line after ":61:" that begins so is read over; empty: none is.
  std::string_view SkipAfterItem;
  // The character that ends a subfield.
  char Terminator;
  tMt940CounterAccount CounterAccount;
  std::string_view AccountCode;
  std::string_view BankOfAccountCode;  // BeforeSlash and Whole only
  std::string_view NameCode;
  bool DotNameIsEmpty;  // a name "." is no name
  bool NameFrom852;     // the name comes in code page 852
  // The subfield that names the item when it has no name and its variable
  // symbol is the configured one (BANKA_VS_SU_AE); empty: no such rule.
  std::string_view ConfiguredNameCode;
  std::string_view VarSymCode, KonstSymCode, SpecifSymCode;
  // The constant symbol is the 4 characters from this position of the
  // subfield without spaces (1: its first four; 7: the last four of ten).
  std::uint8_t KonstSymFrom;
  tMt940Envelope Envelope = tMt940Envelope::None;
};

enum tMt940SubfieldIndex {
  kMt940Csas3,
  kMt940Cob2,
  kMt940Kb5,
  kMt940Comm2,
  kMt940Volk4,
  kMt940OberMc,
  kMt940Hvb4,
  kMt940Hvb2,
  kMt940Hvb5
};

// clang-format off
inline constexpr tMt940SubfieldMember kMt940SubfieldMembers[] = {
    // reader, bank code, number tag and position, mark read over, terminator,
    // counter-account rule, account and bank subfields, name subfield, "." no name, 852 name,
    // configured-symbol name subfield, symbols' subfields, constant symbol from
    {"ReadStatementMt940Csas3", 800, ":28:", 5, "", '?',
     tMt940CounterAccount::SlashSplit, "?23", "", "?32", true, false,
     "", "?21VS:", "?20KS:", "?22SS:", 1},
    {"ReadStatementMt940Cob2", 0, ":28C:", 6, "/", '?',
     tMt940CounterAccount::SlashSplit, "?20", "", "?00", false, false,
     "?24", "?21VS:", "?23KS:", "?22SS:", 1},
    {"ReadStatementMt940Kb5", 0, ":28C:", 6, "/", '?',
     tMt940CounterAccount::SlashSplit, "?20", "", "?33", false, false,
     "?24", "?21VS:", "?23KS:", "?22SS:", 1},
    {"ReadStatementMt940Comm2", 0, ":28:", 5, "/", '?',
     tMt940CounterAccount::SlashSplit, "?31/", "", "?20", false, false,
     "", "?21VS", "?23KS", "?22SS", 1},
    {"ReadStatementMt940Volk4", 0, ":28:", 5, "", '?',
     tMt940CounterAccount::BeforeSlash, "?31", "?30", "?32", false, true,
     "", "?22VS", "?21KS", "?23SS", 1},
    {"ReadStatementMt940OberMc", 0, ":28C:", 6, "/", '~',
     tMt940CounterAccount::Whole, "~31", "~30", "~32", false, false,
     "", "~22VS:", "~20KS:", "~21SS:", 7},
    {"ReadStatementMt940Hvb4", 2700, ":28C:", 6, "//", '?',
     tMt940CounterAccount::SlashSplit, "?20", "", "?32", false, false,
     "", "?22VS ", "?21KS", "?23SS ", 1},
    // The envelope readers take their fields from labels, not codes.
    {"ReadStatementMt940Hvb2", 2700, ":28:", 5, "//", '?',
     tMt940CounterAccount::SlashSplit, "", "", "", false, false,
     "", "", "", "", 1, tMt940Envelope::Hvb2},
    {"ReadStatementMt940Hvb5", 2700, ":28:", 5, "//", '?',
     tMt940CounterAccount::SlashSplit, "", "", "", false, false,
     "", "", "", "", 1, tMt940Envelope::Hvb5},
};
// clang-format on

// The body of the coded-subfield readers. bankCode (its digits) is the
// header's bank code for the members that take it.
bool ReadMt940Subfields(const tMt940SubfieldMember& member, TStatementHeaderFile& headers,
                        TStatementLineFile& lines, const TBankParamBlock& block, std::string_view bankCode);

// ---------------------------------------------------------------------------
// Separated-field readers

// How a separated-field reader reads the amounts of its lines.
enum class tMt940AmountRule : std::uint8_t {
  Comma,            // cut two characters after the first ","
  CommaOrPoint,     // the same; without a ",", two characters after the first "."
  TrailingDropped,  // the same as Comma, then what is neither digit nor "." dropped from the end
};

// Where the statement number stands on its line.
enum class tMt940NumberRule : std::uint8_t {
  Positions5To7,
  BeforeSlash,  // from position 5 up to the first "/" of the line
  DigitRun,     // the digits from position 5 on
};

// What the first line after ":61:" gives to an item without a marker.
enum class tMt940PlainItem : std::uint8_t {
  NameFromDetail,    // ZKR_NAZ = positions 5-34 of the ":86:" line
  NameFromNextLine,  // ZKR_NAZ = positions 1-30 of the line after ":61:"; ":86:" may be missing
  DetailReadOver,    // the detail's first five fields are read over
};

// The field numbers of one detail kind.
struct tMt940Fields {
  std::uint8_t Account, Bank, Name, VarSym, KonstSym, SpecifSym;
};

// The constant symbol of a field.
enum class tMt940KonstSymRule : std::uint8_t {
  First4,         // without spaces, the first four
  Of10From7,      // without spaces, cut to ten, then characters 7-10
  Last4NoHyphen,  // without spaces, the last four, "-" removed
};

struct tMt940SeparatedMember {
  std::string_view Reader;
  std::uint16_t BankCode;  // 0: the bank-code argument
  char Separator;          // 4, or "?" with subfield codes at the fields' starts
  bool Skipping;           // blank and ":21:" lines are read over
  std::uint8_t DatePos;    // of the statement date on the ":20:" line
  std::uint8_t AccountPos, AccountLength;
  tMt940NumberRule Number;
  tMt940AmountRule Amount;
  // Marker texts of the kinds 1 to 3, and of kind 4 (coded subfields; empty:
  // no kind 4).
  std::array<std::string_view, 4> Markers;
  std::uint8_t LinesAfterItem;  // the last of them must be ":86:"
  tMt940PlainItem Plain;
  tMt940Fields Kind1, Kind2;
  std::uint8_t SeparatorsOfKinds12, SeparatorsOfKind3;
  tMt940KonstSymRule KonstSym;
  bool HyphensDropped;               // from the variable and specific symbols
  std::uint8_t ConfiguredNameField;  // kind 2, for the configured symbol; 0: none
  bool NameFrom852;
};

enum tMt940SeparatedIndex { kMt940Raif2, kMt940Volks, kMt940Cred, kMt940Raiff, kMt940Comm };

inline constexpr char kFieldSeparator = '\x04';

// clang-format off
inline constexpr tMt940SeparatedMember kMt940SeparatedMembers[] = {
    // reader, bank code, separator, skipping, date position, account position and length,
    // number rule, amount rule, markers, lines after ":61:", kind 0,
    // fields of kinds 1 and 2 (account, bank, name, variable, constant, specific symbol),
    // separators of kinds 1/2 and 3, constant-symbol rule, hyphens dropped, configured-symbol name field, 852 names
    {"ReadStatementMt940Raif2", 5500, kFieldSeparator, false, 5, 5, 10,
     tMt940NumberRule::Positions5To7, tMt940AmountRule::Comma,
     {"//I-GE-CC", "//O-GE-CC", "//GE-FT", ""}, 2, tMt940PlainItem::NameFromDetail,
     {7, 3, 8, 16, 6, 12}, {9, 4, 10, 15, 6, 11}, 17, 47, tMt940KonstSymRule::First4, false, 0, false},
    {"ReadStatementMt940Volks", 6800, kFieldSeparator, false, 5, 5, 10,
     tMt940NumberRule::Positions5To7, tMt940AmountRule::CommaOrPoint,
     {"//I-GE-CC", "//O-GE-CC", "//GE-FT", ""}, 2, tMt940PlainItem::NameFromNextLine,
     {7, 3, 13, 16, 6, 12}, {9, 4, 14, 15, 6, 11}, 17, 47, tMt940KonstSymRule::First4, false, 0, false},
    {"ReadStatementMt940Cred", 0, kFieldSeparator, false, 5, 5, 10,
     tMt940NumberRule::BeforeSlash, tMt940AmountRule::CommaOrPoint,
     {"//I-GE-CC", "//O-GE-CC", "//GE-FT", ""}, 2, tMt940PlainItem::NameFromNextLine,
     {7, 3, 13, 16, 6, 12}, {9, 4, 14, 15, 6, 11}, 17, 47, tMt940KonstSymRule::First4, false, 0, false},
    {"ReadStatementMt940Raiff", 5500, '?', true, 5, 10, 10,
     tMt940NumberRule::Positions5To7, tMt940AmountRule::Comma,
     {"//I-GE-CC", "//O-GE-CC", "//  GE-FT", ""}, 1, tMt940PlainItem::DetailReadOver,
     {14, 13, 15, 5, 4, 6}, {14, 13, 8, 5, 4, 6}, 15, 13, tMt940KonstSymRule::Of10From7, false, 15, true},
    {"ReadStatementMt940Comm", 6200, kFieldSeparator, false, 15, 5, 18,
     tMt940NumberRule::DigitRun, tMt940AmountRule::TrailingDropped,
     {"I-GE-CC", "O-GE-CC", "GE-FT", "RC100"}, 2, tMt940PlainItem::NameFromDetail,
     {7, 3, 8, 16, 6, 12}, {9, 4, 8, 15, 6, 11}, 17, 47, tMt940KonstSymRule::Last4NoHyphen, true, 0, false},
};
// clang-format on

bool ReadMt940Separated(const tMt940SeparatedMember& member, TStatementHeaderFile& headers,
                        TStatementLineFile& lines, const TBankParamBlock& block, std::string_view bankCode);

// ---------------------------------------------------------------------------
// The page-joining reader of "3500" (Mt940Ing.cpp)

bool ReadMt940Ing(TStatementHeaderFile& headers, TStatementLineFile& lines, const TBankParamBlock& block);

// ---------------------------------------------------------------------------
// Shared routines that need no file

// Two digits of a year to four: 80 or less in this century, more in the
// last ("80" -> "2080", "81" -> "1981"). Digits that are no number count as 0.
str4 Mt940TwoDigitYear(std::string_view yy);
// Six digits YYMMDD from 1-based position pos of a line as DD.MM.YYYY, the
// day and month as the line gives them.
str10 Mt940Date(std::string_view line, std::size_t pos);
// The text after the first occurrence of code in detail, up to the next
// terminator or the end of the detail, at most 255 characters; empty when
// the code does not occur.
Str FindDetailSubfield(std::string_view detail, std::string_view code, char terminator);
// Field k (from 1) of a detail divided by separator: field 1 runs from the
// start to the first separator, field k from separator k-1 to separator k
// (or the end); at most 255 characters.
Str GetSeparatedField(std::string_view detail, std::size_t k, char separator);

}  // namespace qir
