// What the MT940 reader bodies share: the line reading over the frame, the
// conversions with their messages, the gathering of an item's detail.
// Included by the MT940 bodies only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bank/formats/Mt940.h"
#include "bank/formats/StatementReader_internal.h"

namespace qir {

// The frame rules of the MT940 readers: lines read whole, closing balances
// from the turnovers.
tFrameRules Mt940FrameRules(bool joinRepeated, bool dropEofMarks = false);

class tMt940Lines {
 public:
  tMt940Lines(tStatementFrame& frame, bool skipping) : frame_(frame), skipping_(skipping) {}

  // The next line: with skipping, blank lines and ":21:" lines are read
  // over (at the end of the file the line last read stays, blank or not).
  // False after a read error (reported).
  bool ReadSwiftLine();
  std::string_view Line() const { return frame_.Line(); }

  // A number or amount from a text of a line; 0 after the conversion
  // message when it does not read.
  std::int64_t ParseMt940Integer(std::string_view text, std::string_view name);
  double ParseMt940Amount(std::string_view text, std::string_view name,
                          tMt940AmountRule rule = tMt940AmountRule::Comma);
  // The amount around the first "," of a line: the digits (and thousands
  // points) before it, at most two digits after it. A line without ","
  // gives the missing-comma message and 0.
  double ParseMt940AmountAtComma(std::string_view line, std::string_view name);
  // The conversion message of a value that does not read.
  void ConversionMessage(std::string_view name);

  // The detail from the ":86:" line in the line buffer up to the next line
  // beginning ":6", which stays in the buffer as the pending line. joiner
  // goes between the lines. False after the message (end of file, a detail
  // over kMt940DetailSize) or a read error.
  bool CollectTransactionDetails(std::string_view joiner = {});
  // The same with the line at which it ends chosen by ends; with
  // fromThisLine the line in the buffer opens the detail, otherwise it
  // begins with the next line.
  bool CollectDetail(bool fromThisLine, std::string_view joiner, bool (*ends)(std::string_view line));
  // The detail from the ":86:" line in the line buffer until n separators
  // are stored; the rest of the line with the n-th is not used.
  bool CollectSeparatedFields(std::size_t n, char separator);
  const std::string& Detail() const { return detail_; }

  // The statement number of a header, checked; false after the message
  // when it is outside 0 .. kMt940MaxStatementNo.
  bool StatementNumber(std::int64_t number, std::uint16_t& statementNo);

  // The message of a line that is not the one the statement needs here, and
  // false: "Na řádku č.N" + what + "Strukturu nelze zpracovat.".
  bool Expected(std::string_view what);
  // The warning of an item without its ":86:" line; the reading goes on.
  void MissingDetail(std::uint16_t item);

  tStatementFrame& Frame() { return frame_; }

 private:
  bool AppendToDetail(std::string_view text);
  bool DetailEndsEarly();

  tStatementFrame& frame_;
  const bool skipping_;
  std::string detail_;
};

inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
inline bool StartsWith(std::string_view line, std::string_view tag) {
  return line.substr(0, tag.size()) == tag;
}

inline constexpr std::string_view kExpectedAccount = " je očekávána identifikace účtu."_w;
inline constexpr std::string_view kExpectedNumber = " je očekáváno číslo výpisu."_w;
inline constexpr std::string_view kExpectedOpening = " je očekáván počáteční stav výpisu."_w;
inline constexpr std::string_view kNameStatementNo = "Číslo výpisu"_w;
inline constexpr std::string_view kNameOpening = "Počáteční stav výpisu"_w;
inline constexpr std::string_view kNameAmount = "Částka pohybu"_w;

// The variable symbol of BANKA_VS_SU_AE, the part before its "_": an item
// with that symbol and no name of its own is named from another field.
class tConfiguredSymbol {
 public:
  // Reads the setting.
  void Load();
  bool Matches(std::string_view varSym) const { return set_ && varSym == symbol_.view(); }

 private:
  bool set_ = false;
  Str symbol_;
};

// -x without a negative zero.
inline double Negated(double x) { return x == 0 ? 0.0 : -x; }

// Text helpers of the field mapping.
// Digits only (a sign allowed) as a number; false for anything else.
bool Mt940Digits(std::string_view text, std::int64_t& value);
// A bank code: the text read as a number, 0 when it is none or too big.
std::uint16_t Mt940BankCode(std::string_view text);
// The header's bank code: the member's own, or the bank-code argument.
inline std::uint16_t MemberBankCode(std::uint16_t own, std::string_view argument) {
  return own != 0 ? own : Mt940BankCode(argument);
}
// The text without its leading zeros.
Str NoLeadingZeros(std::string_view text);
// The text without the character c.
Str Without(std::string_view text, char c);
// The 4 characters after the first "/" of an account text as a bank code,
// and the account before it; without "/", the whole text and 0.
void SplitAccountAndBank(std::string_view text, ShortStr<18>& account, std::uint16_t& bank);

}  // namespace qir
