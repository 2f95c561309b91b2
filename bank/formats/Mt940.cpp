/*
 * Holds the routines the MT940 readers share. tMt940Lines wraps a tStatementFrame: it reads lines,
 * optionally passing over blank and ":21:" lines. It turns number and amount texts into values,
 * with a warning and 0 on failure, stops the frame with a message naming the current line, and
 * gathers an item's detail from several lines into detail_, up to kMt940DetailSize. The free
 * functions read digits, bank codes, dates and subfields from text without touching any file.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "bank/formats/Mt940_internal.h"
#include "base/Text.h"
#include "shell/a_QirCfg.h"

namespace qir {

using namespace reader;

// Only the two flags differ between readers; WholeLines and ClosingFromTurnovers are always set.
tFrameRules Mt940FrameRules(bool joinRepeated, bool dropEofMarks) {
  tFrameRules rules;
  rules.JoinRepeated = joinRepeated;
  rules.WholeLines = true;
  rules.DropEofMarks = dropEofMarks;
  rules.ClosingFromTurnovers = true;
  return rules;
}

// ---------------------------------------------------------------------------
// Lines

bool tMt940Lines::ReadSwiftLine() {
  // While skipping, a blank or ":21:" line is read over. The loop returns false at a failed read,
  // and true at the end, at any other line, or when the skipped line was the last one, which then
  // stays the current line.
  for (;;) {
    const tStatementFrame::tRead read = frame_.ReadLine();
    if (read == tStatementFrame::tRead::Failed) return false;
    if (!skipping_ || read == tStatementFrame::tRead::End) return true;
    const std::string_view line = frame_.Line();
    if (!TrimView(line).empty() && !StartsWith(line, ":21:")) return true;
    if (frame_.AtEnd()) return true;
  }
}

bool tMt940Lines::Expected(std::string_view what) {
  return frame_.Stop(Cat({"Na řádku č."_w, Num(frame_.LineNumber()), what}), "Strukturu nelze zpracovat."_w);
}

void tMt940Lines::MissingDetail(std::uint16_t item) {
  frame_.Warn(Cat({"Na řádku č."_w, Num(frame_.LineNumber()), " je očekávána informace o platbě."_w}),
              Cat({"Položka "_w, Num(item), " bankovního výpisu nebude spojena s fakturou."_w}));
}

bool tMt940Lines::StatementNumber(std::int64_t number, std::uint16_t& statementNo) {
  // A number outside 0 to 65534, such as 70000, stops the run rather than being cut to 16 bits.
  if (number < 0 || number > kMt940MaxStatementNo)
    return frame_.Stop(
        Cat({"Na řádku č."_w, Num(frame_.LineNumber()), " je číslo výpisu mimo rozsah 0 až 65534."_w}),
        "Strukturu nelze zpracovat."_w);
  statementNo = static_cast<std::uint16_t>(number);
  return true;
}

// ---------------------------------------------------------------------------
// Conversions

void tMt940Lines::ConversionMessage(std::string_view name) {
  frame_.Warn(
      Cat({"Chyba při převodu položky ["_w, name, "] na číslo na řádku č."_w, Num(frame_.LineNumber()), "."}),
      "Funkce bude chybná."_w);
}

std::int64_t tMt940Lines::ParseMt940Integer(std::string_view text, std::string_view name) {
  // Spaces are removed first, so "1 234" reads as 1234; text that is no number warns and yields 0
  // so reading goes on.
  std::string digits(text);
  std::erase(digits, ' ');
  std::int64_t value = 0;
  if (Mt940Digits(digits, value)) return value;
  ConversionMessage(name);
  return 0;
}

namespace {

// A decimal number: an optional sign, digits with at most one point, at
// least one digit; finite.
bool ReadDecimal(std::string_view text, double& value) {
  std::string_view body = text;
  // The sign is taken off before from_chars, which does not accept a leading "+"; the character
  // checks also keep out exponents and texts such as "inf" that from_chars would read.
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
  if (body.empty() || std::count(body.begin(), body.end(), '.') > 1 ||
      !std::all_of(body.begin(), body.end(), [](char c) { return IsDigitChar(c) || c == '.'; }) ||
      !std::any_of(body.begin(), body.end(), IsDigitChar))
    return false;
  double v = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), v);
  if (error != std::errc() || end != body.data() + body.size() || !std::isfinite(v)) return false;
  value = text.front() == '-' ? -v : v;
  return true;
}

}  // namespace

double tMt940Lines::ParseMt940Amount(std::string_view text, std::string_view name, tMt940AmountRule rule) {
  std::string t(text);
  std::erase(t, ' ');
  // The text is cut two places after the decimal mark, then the comma becomes a point: "1 234,567"
  // becomes "1234,56" and reads 1234.56. With TrailingDropped, "150,5C" becomes "150.5C" and loses
  // the "C".
  const std::size_t comma = t.find(',');
  if (comma != std::string::npos) {
    t.resize(std::min(t.size(), comma + 3));
  } else if (rule == tMt940AmountRule::CommaOrPoint) {
    const std::size_t point = t.find('.');
    if (point != std::string::npos) t.resize(std::min(t.size(), point + 3));
  }
  std::replace(t.begin(), t.end(), ',', '.');
  if (rule == tMt940AmountRule::TrailingDropped)
    while (!t.empty() && !IsDigitChar(t.back()) && t.back() != '.') t.pop_back();
  double value = 0;
  if (ReadDecimal(t, value)) return value;
  ConversionMessage(name);
  return 0;
}

// ---------------------------------------------------------------------------
// Details

bool tMt940Lines::AppendToDetail(std::string_view text) {
  if (detail_.size() + text.size() <= kMt940DetailSize) {
    detail_.append(text);
    return true;
  }
  return frame_.Stop(
      Cat({"Detail o transakci na řádku č."_w, Num(frame_.LineNumber()), " je delší než 5000 znaků."_w}),
      kFunctionEnds);
}

bool tMt940Lines::DetailEndsEarly() {
  return frame_.Stop(Cat({"Chyba při čtení řádku č."_w, Num(frame_.LineNumber()),
                          " s detailem o transakci - konec souboru."_w}),
                     kFunctionEnds);
}

// The ending line is not part of the detail; KeepPending leaves it for the caller's next read. End
// of file before an ending line stops the run, and the joiner goes only between pieces.
bool tMt940Lines::CollectDetail(bool fromThisLine, std::string_view joiner,
                                bool (*ends)(std::string_view line)) {
  detail_.clear();
  if (fromThisLine && !AppendToDetail(Line())) return false;
  for (;;) {
    if (frame_.AtEnd()) return DetailEndsEarly();
    if (!ReadSwiftLine()) return false;
    if (ends(Line())) {
      frame_.KeepPending();
      return true;
    }
    if ((!detail_.empty() && !AppendToDetail(joiner)) || !AppendToDetail(Line())) return false;
  }
}

bool tMt940Lines::CollectTransactionDetails(std::string_view joiner) {
  // The detail runs from the current line until the next line starting ":6", such as the next
  // ":61:" item.
  return CollectDetail(true, joiner, [](std::string_view line) { return StartsWith(line, ":6"); });
}

// found counts separators over all lines, and text is kept through the n-th separator itself: with
// n = 3 and "?" as separator, "a?b?" followed by "c?d" gives "a?b?c?". Lines are joined with
// nothing between them.
bool tMt940Lines::CollectSeparatedFields(std::size_t n, char separator) {
  detail_.clear();
  std::size_t found = 0;
  // Appends a line up to the n-th separator; true when it was there.
  const auto take = [&](std::string_view line, bool& done) {
    std::size_t end = line.size();
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == separator && ++found == n) {
        end = i + 1;
        done = true;
        break;
      }
    }
    return AppendToDetail(line.substr(0, end));
  };
  bool done = false;
  if (!take(Line(), done)) return false;
  while (!done) {
    if (frame_.AtEnd()) return DetailEndsEarly();
    if (!ReadSwiftLine() || !take(Line(), done)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Texts

bool Mt940Digits(std::string_view text, std::int64_t& value) {
  value = 0;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigitChar)) return false;
  // Too many digits stay at the largest value, which no check accepts.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // The test before multiplying keeps value * 10 + digit from overflowing; past the limit the
  // value stays at kMax, or -kMax with a leading "-".
  for (const char c : text) value = value > (kMax - (c - '0')) / 10 ? kMax : value * 10 + (c - '0');
  if (negative) value = -value;
  return true;
}

std::uint16_t Mt940BankCode(std::string_view text) {
  std::int64_t value = 0;
  // Negative values, values over 65535 and non-digits all give 0, the same as no bank code.
  return Mt940Digits(text, value) && value >= 0 && value <= UINT16_MAX ? static_cast<std::uint16_t>(value)
                                                                       : 0;
}

void tConfiguredSymbol::Load() {
  const Str setting = GetBankVsSetting();
  // A setting "123_ABC" gives the symbol "123"; a setting without "_" counts as set but gives an
  // empty symbol.
  set_ = !setting.empty();
  const std::size_t cut = setting.view().find('_');
  symbol_ = cut == std::string_view::npos ? std::string_view() : setting.view().substr(0, cut);
}

Str NoLeadingZeros(std::string_view text) { return TrimLeftChar(text, '0'); }

Str Without(std::string_view text, char c) { return RemoveChar(text, c); }

void SplitAccountAndBank(std::string_view text, ShortStr<18>& account, std::uint16_t& bank) {
  const std::size_t slash = text.find('/');
  // "123456/0800" gives account "123456" and bank 800; without a "/" the whole text is the account
  // and the bank is 0.
  account = text.substr(0, slash);
  bank = slash == std::string_view::npos ? 0 : Mt940BankCode(text.substr(slash + 1, 4));
}

str4 Mt940TwoDigitYear(std::string_view yy) {
  std::int64_t year = 0;
  if (!Mt940Digits(yy, year)) year = 0;
  str4 text = year <= 80 ? "20" : "19";
  text += yy;
  return text;
}

str10 Mt940Date(std::string_view line, std::size_t pos) {
  // For ":60F:C240315..." at position 7, year "24", month "03" and day "15" give "15.03.2024".
  const std::string_view yy = Field(line, pos, 2);
  if (yy.empty()) return {};
  str10 date = Field(line, pos + 4, 2);
  date += '.';
  date += Field(line, pos + 2, 2);
  date += '.';
  date += Mt940TwoDigitYear(yy);
  return date;
}

Str FindDetailSubfield(std::string_view detail, std::string_view code, char terminator) {
  // Only the first occurrence counts: in "?21VS:123?22SS:9", code "?21VS:" with terminator "?"
  // gives "123".
  const std::size_t at = detail.find(code);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = detail.substr(at + code.size());
  return Str(rest.substr(0, rest.find(terminator)));
}

Str GetSeparatedField(std::string_view detail, std::size_t k, char separator) {
  std::size_t start = 0;
  // The loop moves start past k-1 separators: "a?b?c" with k = 2 gives "b". A k of 0 or 1 gives
  // the first field, and a k beyond the field count gives an empty text.
  for (std::size_t i = 1; i < k; ++i) {
    const std::size_t next = detail.find(separator, start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  const std::string_view rest = detail.substr(start);
  return Str(rest.substr(0, rest.find(separator)));
}

}  // namespace qir
