/*
 * Splits a comma-separated line once into item positions and hands out items by number: as they
 * stand, trimmed and unquoted, or parsed as numbers. Faults go through the caller's warning. Split
 * stores only offsets into the given line, so every view handed out points into that line, and the
 * line must outlive them. Small text and account-number helpers sit alongside.
 */
#include "bank/formats/CsvItems.h"

#include <charconv>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "ui/BankAccount.h"

namespace qir {

namespace {

// Longer items are cut to this many characters when they are handed out.
constexpr std::size_t kItemMax = 255;

std::string Num(long long n) { return std::to_string(n); }

}  // namespace

void tCsvLine::Split(std::string_view line, std::int64_t lineNumber) {
  line_ = line;
  lineNumber_ = lineNumber;
  items_.clear();
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      // For a,"b,c",d the items are a, "b,c" and d: the two quotes toggle the flag once each, so
      // the comma between them separates nothing.
      items_.push_back({start, i - start});
      start = i + 1;
    }
  }
  // A comma at the end only ended the last item.
  if (start < line.size() || items_.empty()) items_.push_back({start, line.size() - start});
}

bool tCsvLine::GetCsvItem(std::size_t n, std::string_view& text, tCsvFault fault) const {
  if (n >= 1 && n <= items_.size()) {
    const tItem& item = items_[n - 1];
    text = line_.substr(item.Pos, std::min(item.Len, kItemMax));
    return true;
  }
  text = {};
  warn_(Str("Neexistuje položka č."_w) + Num(static_cast<long long>(n)) + " na řádku "_w + Num(lineNumber_) +
            ".",
        fault == tCsvFault::GoOn ? "Výpis bude zpracován chybně."_w : "Funkce končí."_w);
  return false;
}

Str tCsvLine::GetCsvItemText(std::size_t n) const { return Str(GetCsvItemView(n)); }

std::string_view tCsvLine::GetCsvItemView(std::size_t n) const {
  std::string_view item;
  GetCsvItem(n, item);
  std::string_view v = TrimView(item);
  // Only one quote is taken from each side, so a doubled quote at either end keeps one of its two.
  if (!v.empty() && v.front() == '"') v.remove_prefix(1);
  if (!v.empty() && v.back() == '"') v.remove_suffix(1);
  return v;
}

bool tCsvLine::Unreadable(std::size_t n, std::string_view kind, std::string_view text, tCsvFault fault) const {
  warn_(Str("Položku č."_w) + Num(static_cast<long long>(n)) + " na řádku "_w + Num(lineNumber_) +
            " nelze převést na "_w + kind + " [" + text + "].",
        fault == tCsvFault::GoOn ? "Výpis bude zpracován chybně."_w : "Funkce končí."_w);
  return false;
}

bool tCsvLine::GetCsvItemInt(std::size_t n, std::int32_t& value, tCsvFault fault) const {
  value = 0;
  std::string_view item;
  if (!GetCsvItem(n, item, fault)) return false;
  const std::string_view text = TrimView(item);
  // Under Ends, an empty item falls through and fails the digit check below.
  if (text.empty() && fault == tCsvFault::GoOn) return true;
  const std::string_view v = text;
  std::size_t i = v.size() > 0 && (v[0] == '-' || v[0] == '+') ? 1 : 0;
  std::int64_t number = 0;
  // At most nine digits after the sign keep the value below 10^9, inside std::int32_t: "-123"
  // gives -123, and "+" alone fails.
  bool ok = i < v.size() && v.size() - i <= 9;
  for (; ok && i < v.size(); ++i) {
    ok = v[i] >= '0' && v[i] <= '9';
    number = number * 10 + (v[i] - '0');
  }
  if (!ok) return Unreadable(n, "celé číslo"_w, text, fault);
  value = static_cast<std::int32_t>(v[0] == '-' ? -number : number);
  return true;
}

bool tCsvLine::GetCsvItemReal(std::size_t n, double& value, tCsvFault fault) const {
  value = 0;
  std::string_view item;
  if (!GetCsvItem(n, item, fault)) return false;
  const std::string_view text = TrimView(item);
  if (text.empty() && fault == tCsvFault::GoOn) return true;
  if (!ParseDecimal(text, value)) {
    value = 0;
    return Unreadable(n, "reálné číslo"_w, text, fault);
  }
  return true;
}

bool ParseDecimal(std::string_view text, double& value) {
  value = 0;
  std::string_view v = text;
  bool negative = false;
  // The sign is taken off first because std::from_chars does not accept a leading plus.
  if (!v.empty() && (v[0] == '-' || v[0] == '+')) {
    negative = v[0] == '-';
    v.remove_prefix(1);
  }
  const std::size_t dot = v.find('.');
  const std::string_view whole = v.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : v.substr(dot + 1);
  // Digits are required before any point and after it: "12.5" passes, while "12." and ".5" fail.
  // The whole part may have at most 15 digits.
  if (whole.empty() || !IsDigitsOnly(whole) || !IsDigitsOnly(fraction) ||
      (dot != std::string_view::npos && fraction.empty()) || whole.size() > 15)
    return false;
  const auto r = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return false;
  if (negative) value = -value;
  return true;
}

bool IsDigitsOnly(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

Str KeepCharsInSet(std::string_view text, std::string_view set) {
  Str kept;
  for (char c : text)
    if (set.find(c) != std::string_view::npos) kept += c;
  return kept;
}

bool SplitAccountNumber(std::string_view account, bool numberPart, Str& part) {
  ShortStr<16> digits;
  NormalizeAccountNumber(account.substr(0, 18), digits);
  const std::string_view d = digits.view();
  // For example, the 16 digits 0000190000123457 give the number 123457 and the prefix 19. An
  // account that does not normalize to 16 digits comes back as given.
  const Str number = TrimLeftChar(d.size() > 6 ? d.substr(6) : std::string_view(), '0');
  if (number.empty() || d.size() != 16) {
    part = account;
    return false;
  }
  part = numberPart ? number : TrimLeftChar(d.substr(0, 6), '0');
  return true;
}

}  // namespace qir
