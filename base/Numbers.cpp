/*
 * Converts numbers to text and back. WriteFixed is the core writer: it rounds the decimal digits
 * that std::to_chars gives, rather than the binary value, and the real and amount formatters build
 * on it. Amount formatting groups integer digits with ThousandsSeparator and writes
 * DecimalSeparator, both read from outside this file. The readers scan integers (decimal or
 * hexadecimal, stopping before overflow) and reals (saturating on overflow). Every public text
 * result passes through Cut40, so it keeps at most kNumberTextMax leading characters.
 */
#include "base/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "base/Text.h"

namespace qir {

namespace {

// Widths and decimal counts are clamped to this, which bounds every stack buffer below.
constexpr int kMaxWidth = 255;

int ClampWidth(int width) { return std::clamp(width, 0, kMaxWidth); }

// Keeps the front of the text, so an over-long result loses its end.
Str Cut40(std::string_view s) { return Str(s.substr(0, std::min(s.size(), kNumberTextMax))); }

void PadFront(std::string& s, int width, char fill) {
  // Only pads; a text already at or over width is left as it is.
  if (s.size() < static_cast<std::size_t>(width)) s.insert(0, width - s.size(), fill);
}

void EraseAll(std::string& s, char c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); }

void ReplaceAll(std::string& s, char from, char to) { std::replace(s.begin(), s.end(), from, to); }

// Only spaces are trimmed; an empty or all-space text gives "".
std::string Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

// Tells whether a written value rounded to something other than zero.
bool HasDigit1To9(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '1' && c <= '9'; });
}

// The fixed-point text on the stack: the widest is 309 integer digits, a
// sign, a point and 255 decimals, or 255 columns of alignment.
struct tFixedBuf {
  char b[640];
  std::size_t n = 0;
  std::string_view view() const { return {b, n}; }
};

// Writes x right-aligned in width with exactly decimals digits after a point (none and no point
// for 0), or NAN, INF or -INF; a text longer than width is not cut.
void WriteFixed(double x, int width, int decimals, tFixedBuf& out) {
  width = ClampWidth(width);
  const int d = std::clamp(decimals, 0, kMaxWidth);
  char text[640];
  std::size_t len = 0;
  if (std::isnan(x) || std::isinf(x)) {
    const std::string_view t = std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF");
    std::memcpy(text, t.data(), t.size());
    len = t.size();
  } else {
    // Integer digits followed by the kept decimals, in one run for the carry.
    char digits[600];
    std::size_t nInt = 0, nFrac = 0;
    const double a = std::fabs(x);
    char buf[64];
    if (a < 10.0) {
      // One integer digit and 17 decimals (9.99...95 may carry to "10.").
      const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, 17);
      const std::string_view t(buf, r.ptr - buf);
      const auto dot = t.find('.');
      nInt = dot == std::string_view::npos ? t.size() : dot;
      std::memcpy(digits, t.data(), nInt);
      nFrac = nInt < t.size() ? t.size() - nInt - 1 : 0;
      std::memcpy(digits + nInt, t.data() + nInt + 1, nFrac);
    } else {
      // 18 significant digits; every further digit is a zero.
      const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
      const std::string_view t(buf, r.ptr - buf);  // d.ddddddddddddddddde+XX
      const auto epos = t.find('e');
      char mant[18];
      mant[0] = t[0];
      std::memcpy(mant + 1, t.data() + 2, 17);
      int exp = 0;
      // from_chars refuses a leading '+', so it is skipped.
      std::from_chars(t.data() + epos + (t[epos + 1] == '+' ? 2 : 1), t.data() + t.size(), exp);
      nInt = static_cast<std::size_t>(exp) + 1;
      if (nInt >= 18) {
        std::memcpy(digits, mant, 18);
        std::memset(digits + 18, '0', nInt - 18);
      } else {
        std::memcpy(digits, mant, 18);
        nFrac = 18 - nInt;
      }
    }
    const std::size_t keep = static_cast<std::size_t>(d);
    // Only the first dropped digit decides; when no digit is dropped there is no rounding.
    // Example: 2.5 with 0 decimals has digits "25…", keep 0, round digit '5', giving "3" (and "-3"
    // for -2.5).
    const char roundDigit = keep < nFrac ? digits[nInt + keep] : '0';
    // Asking for more decimals than are known fills them with zeros.
    if (nFrac < keep) std::memset(digits + nInt + nFrac, '0', keep - nFrac);
    std::size_t nAll = nInt + keep;
    if (roundDigit >= '5') {
      // Half away from zero: the carry may run into a new leading digit.
      std::size_t i = nAll;
      // 9.96 with one decimal: kept "99", round digit '6', the carry turns "99" into "00" and a
      // new leading '1' makes "10.0".
      for (; i > 0 && digits[i - 1] == '9'; --i) digits[i - 1] = '0';
      if (i > 0) {
        ++digits[i - 1];
      } else {
        std::memmove(digits + 1, digits, nAll);
        digits[0] = '1';
        ++nInt;
        ++nAll;
      }
    }
    // The sign comes from x, so a value that rounds to zero still reads "-0.00"; FormatAmount
    // drops it.
    if (x < 0) text[len++] = '-';
    std::memcpy(text + len, digits, nInt);
    len += nInt;
    if (d > 0) {
      text[len++] = '.';
      std::memcpy(text + len, digits + nInt, keep);
      len += keep;
    }
  }
  const std::size_t pad = len < static_cast<std::size_t>(width) ? width - len : 0;
  std::memset(out.b, ' ', pad);
  std::memcpy(out.b + pad, text, len);
  out.n = pad + len;
}

// Normalises without the final cut (FormatAmount works on wider texts).
std::string NormalizeAmount(std::string_view in) {
  // Spaces after the comma become zeros ("12, 5" gives "12,05"); then every space and point is
  // removed, the points taken as grouping.
  std::string s(in);
  const auto comma = s.find(',');
  if (comma != std::string::npos) std::replace(s.begin() + comma + 1, s.end(), ' ', '0');
  EraseAll(s, ' ');
  EraseAll(s, '.');
  bool negative = false;
  // A minus anywhere, e.g. trailing in "12,5-", makes the amount negative.
  if (s.find('-') != std::string::npos) {
    EraseAll(s, '-');
    negative = true;
  }
  if (!s.empty() && s.front() == ',') s.insert(0, 1, '0');
  auto pos = s.find(',');
  // The decimal part is padded to at least two digits; a longer one is kept. Example: "-1234567"
  // becomes "-1", separator, "234", separator, "567,00".
  if (pos == std::string::npos) {
    pos = s.size();
    s += ",00";
  } else {
    const std::size_t after = s.size() - pos - 1;
    if (after == 0)
      s += "00";
    else if (after == 1)
      s += "0";
  }
  std::string out;
  out.reserve(s.size() + pos / 3 + 1);
  if (negative) out.push_back('-');
  for (std::size_t i = 0; i < pos; ++i) {
    if (i > 0 && (pos - i) % 3 == 0) out.push_back(ThousandsSeparator);
    out.push_back(s[i]);
  }
  out.append(s, pos, std::string::npos);
  return out;
}

struct tIntScan {
  std::int32_t value = 0;
  std::size_t end = 0;   // where reading stopped
  bool digits = false;   // at least one digit read
  bool stopped = false;  // a digit was refused because the value would overflow
};

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16) {
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  }
  return -1;
}

// Skips leading spaces, takes an optional sign and a "$" or "0x" hex prefix, then reads digits
// until a non-digit or until the next digit would pass the limit; the value read so far is kept.
// "99999999999" yields 999999999 with stopped set.
tIntScan ScanInt(std::string_view s) {
  tIntScan r;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Decimal: the int32 range, with its one extra negative value; hexadecimal:
  // 32 bits, read as the two's complement pattern ($FFFFFFFF is -1).
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
  std::uint64_t v = 0;
  for (; i < s.size(); ++i) {
    const int d = DigitValue(s[i], base);
    if (d < 0) break;
    const std::uint64_t next = v * base + d;
    if (next > limit) {
      r.stopped = true;
      break;
    }
    v = next;
    r.digits = true;
  }
  r.end = i;
  // Negating in unsigned arithmetic gives "-2147483648" the value INT32_MIN and "-$1" the value -1
  // without signed overflow.
  std::uint32_t bits = static_cast<std::uint32_t>(v);
  if (negative) bits = 0u - bits;
  r.value = static_cast<std::int32_t>(bits);
  return r;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FixedPointText(double x, int width, int decimals) {
  tFixedBuf t;
  WriteFixed(x, width, decimals, t);
  return std::string(t.view());
}

// ---------------------------------------------------------------- integers

namespace {
// Every narrower type fits in int64; the text is padded with spaces but never cut to width.
std::string IntText(std::int64_t value, int width) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, r.ptr);
  PadFront(s, ClampWidth(width), ' ');
  return s;
}
// Every space becomes a zero, including any inside the text.
Str ZeroFilled(std::string s) {
  ReplaceAll(s, ' ', '0');
  return Cut40(s);
}
}  // namespace

Str ByteToStr(std::uint8_t value, int width) { return Cut40(IntText(value, width)); }
Str WordToStr(std::uint16_t value, int width) { return Cut40(IntText(value, width)); }
Str IntToStrW(std::int32_t value, int width) { return Cut40(IntText(value, width)); }
Str LongToStr(std::int32_t value, int width) { return Cut40(IntText(value, width)); }

Str ByteToStrZ(std::uint8_t value, int width) { return ZeroFilled(IntText(value, width)); }
Str WordToStrZ(std::uint16_t value, int width) { return ZeroFilled(IntText(value, width)); }
Str IntToStrZ(std::int32_t value, int width) {
  // -5 with width 4: "  -5", then the minus moves to the front giving "-  5", then zero fill gives
  // "-005".
  return ZeroFilled(std::string(MinusToFront(IntText(value, width))));
}
Str LongToStrZ(std::int32_t value, int width) { return IntToStrZ(value, width); }

// Only the first minus moves, and only when it is not already first.
Str MinusToFront(std::string_view s) {
  std::string t(s);
  const auto pos = t.find('-');
  if (pos != std::string::npos && pos > 0) {
    t.erase(pos, 1);
    t.insert(0, 1, '-');
  }
  return Cut40(t);
}

// ------------------------------------------------------------------- reals

Str RealToStr(int width, int decimals, double value) {
  std::string t = FixedPointText(value, width, decimals);
  // Decimals 99 removes trailing zeros but keeps the point, so 5 gives "5."; below 10 only 17
  // decimals are known, so 0.1 gives "0.10000000000000001".
  if (decimals == 99) {
    const auto last = t.find_last_not_of('0');
    t.erase(last == std::string::npos ? 0 : last + 1);
  }
  return Cut40(t);
}

// Nine decimals with trailing zeros, a bare point and leading spaces removed: 2.50 gives "2.5",
// 3.0 gives "3".
Str RealToStrShort(double value) {
  std::string t = FixedPointText(value, 40, 9);
  if (t.find('.') != std::string::npos) {
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
  }
  t.erase(0, std::min(t.find_first_not_of(' '), t.size()));
  return Cut40(t);
}

Str RealToStrZ(int width, int decimals, double value) {
  // Width 6, one decimal, -2.5: "  -2.5" becomes "-  2.5", then "-002.5".
  std::string t(MinusToFront(RealToStr(width, decimals, value)));
  return ZeroFilled(std::move(t));
}

Str RealToStrComma(int width, int decimals, double value) {
  std::string t(RealToStr(width, decimals, value));
  ReplaceAll(t, '.', DecimalSeparator);
  return Cut40(t);
}

// ----------------------------------------------------------------- amounts

Str FormatAmount(int width, int decimals, double value) {
  // Width 0 gives an empty text, and NaN or infinity fills the width with '*'.
  width = ClampWidth(width);
  if (width == 0) return {};
  const auto w = static_cast<std::size_t>(width);
  if (!std::isfinite(value)) return Cut40(std::string(w, '*'));
  const int d = std::clamp(decimals, 0, kMaxWidth);
  tFixedBuf t;
  WriteFixed(value, width, d, t);
  const std::string_view tv = t.view();

  // The writing is spaces, an optional "-", the integer digits and, with
  // decimals, "." and the decimals: the normalised integer part is the sign
  // (dropped when the value rounds to zero) and the digits grouped by three.
  std::size_t p = tv.find_first_not_of(' ');
  const bool minus = tv[p] == '-';
  if (minus) ++p;
  const bool negative = minus && HasDigit1To9(tv);
  // Width 12, 2 decimals, -1234.5 is written "    -1234.50": p lands on '1' at 5, intEnd is 9 and
  // nInt 4.
  const std::size_t intEnd = d > 0 ? tv.size() - (d + 1) : tv.size();
  const std::size_t nInt = intEnd - p;
  const std::size_t sign = negative ? 1 : 0;
  const std::size_t decimalsLen = d > 0 ? 1 + static_cast<std::size_t>(d) : 0;

  // Give up detail in order: the groups, then the decimals, then everything.
  bool grouped = true, withDecimals = d > 0;
  // nInt is at least 1, so (nInt - 1) / 3 counts the separators. In the example the length is 1 +
  // 4 + 1 + 3 = 9, fitting 12. With width 7 the ungrouped form needs 8, so the decimals go,
  // leaving "  -1234"; dropped decimals are cut, not rounded.
  std::size_t len = sign + nInt + (nInt - 1) / 3 + decimalsLen;
  if (len > w) {
    grouped = false;
    len = sign + nInt + decimalsLen;
    if (len > w) {
      withDecimals = false;
      len = sign + nInt;
      if (len > w) return Cut40(std::string(w, '*'));
    }
  }
  char out[640];
  std::size_t n = w - len;
  std::memset(out, ' ', n);
  if (negative) out[n++] = '-';
  for (std::size_t i = 0; i < nInt; ++i) {
    if (grouped && i > 0 && (nInt - i) % 3 == 0) out[n++] = ThousandsSeparator;
    out[n++] = tv[p + i];
  }
  if (withDecimals) {
    out[n++] = DecimalSeparator;
    std::memcpy(out + n, tv.data() + intEnd + 1, d);
    n += d;
  }
  return Cut40(std::string_view(out, n));
}

Str FormatAmountAligned(int width, int decimals, double value) {
  // After trimming, zero decimals get four trailing spaces, one decimal two and two decimals one,
  // before AlignStr fits the text into width.
  std::string s = Trimmed(FormatAmount(width, decimals, value));
  if (decimals <= 0)
    s += "    ";
  else if (decimals == 1)
    s += "  ";
  else if (decimals == 2)
    s += " ";
  return Cut40(AlignStr(s, ClampWidth(width), ' ', 1));
}

Str NormalizeAmountStr(std::string_view s) { return Cut40(NormalizeAmount(s)); }

// kFitZeros turns spaces into zeros and kFitAmount normalises; width 0 returns that without
// fitting. Too long: thousands separators go first, then everything from DecimalSeparator on, and
// finally the width is filled with '*'.
Str FitNumberStr(std::string_view in, int flags, int width) {
  std::string s = Trimmed(in);
  if (flags & kFitZeros) ReplaceAll(s, ' ', '0');
  if (flags & kFitAmount) s = NormalizeAmount(s);
  width = ClampWidth(width);
  if (width == 0) return Cut40(s);
  const auto w = static_cast<std::size_t>(width);
  if (s.size() > w) {
    EraseAll(s, ThousandsSeparator);
    if (s.size() > w) {
      const auto comma = s.find(DecimalSeparator);
      if (comma != std::string::npos) s.erase(comma);
      if (s.size() > w) s.assign(w, '*');
    }
    return Cut40(s);
  }
  if (!(flags & kFitAmount)) {
    if (flags & kFitZeros)
      PadFront(s, width, '0');
    else if (flags & kFitSpaces)
      PadFront(s, width, ' ');
  } else if (flags & kFitZeros) {
    // Zeros added in front are grouped by the second normalising, which can make the text longer
    // than width; the surplus is cut from the front.
    PadFront(s, width, '0');
    s = NormalizeAmount(s);
    if (s.size() > w) s.erase(0, s.size() - w);
  } else {
    PadFront(s, width, ' ');
  }
  return Cut40(s);
}

// An empty text counts as non-zero.
bool HasNonZeroDigit(std::string_view s) { return s.empty() || HasDigit1To9(s); }

// ----------------------------------------------------------------- readers

std::int32_t StrToLongInt(std::string_view s) { return ScanInt(s).value; }
// Any text gives a value: letters or an empty text read as 0, and trailing text is ignored.
std::int32_t StrToWordInt(std::string_view s) { return StrToLongInt(s); }
std::int32_t StrToLongStr(std::string_view s) { return StrToLongInt(s); }

std::int32_t StrToLongSp(std::string_view s) {
  std::string t(s);
  // Spaces, leading ones too, become zeros, so inner spaces do not stop reading: " 1 2" reads 102.
  ReplaceAll(t, ' ', '0');
  return StrToLongInt(t);
}

bool StrToIntExact(std::string_view s, std::int32_t& value) {
  const tIntScan r = ScanInt(s);
  // True only when the whole text was read, with at least one digit and no overflow; trailing
  // spaces fail. On failure value is set to 0.
  const bool ok = r.digits && !r.stopped && r.end == s.size();
  value = ok ? r.value : 0;
  return ok;
}

// Builds a plain "int.frac[e-exp]" text for from_chars, stopping at the first character that does
// not fit; ".5" and "5." are accepted, and an "e" without digits is ignored.
double StrToRealVal(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string num;
  const std::size_t intStart = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  std::string_view intDigits = s.substr(intStart, i - intStart);
  std::string_view fracDigits;
  if (i < s.size() && s[i] == '.') {
    const std::size_t fracStart = ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    fracDigits = s.substr(fracStart, i - fracStart);
  }
  if (intDigits.empty() && fracDigits.empty()) return 0.0;
  num.append(intDigits.empty() ? "0" : intDigits);
  num.push_back('.');
  num.append(fracDigits.empty() ? "0" : fracDigits);
  long long exponent = 0;  // saturated; only its sign and rough size matter
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
    const std::size_t expStart = j;
    while (j < s.size() && IsDigit(s[j])) {
      exponent = std::min(exponent * 10 + (s[j] - '0'), 1000000LL);
      ++j;
    }
    if (j > expStart) {
      num.push_back('e');
      // from_chars refuses '+', so only a minus is written.
      if (expNegative) num.push_back('-');
      num.append(s.substr(expStart, j - expStart));
    }
    if (expNegative) exponent = -exponent;
  }
  double v = 0.0;
  const auto r = std::from_chars(num.data(), num.data() + num.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large when the first significant digit lies before the point once
    // the exponent is applied (".5e400" too), else too small.
    const auto firstInt = intDigits.find_first_not_of('0');
    const auto firstFrac = fracDigits.find_first_not_of('0');
    // The position of the first significant digit: "5e400" gives 1 + 400 > 0, so infinity;
    // "0.001e-400" gives -2 - 400, so 0.
    long long magnitude = 0;
    if (firstInt != std::string_view::npos)
      magnitude = static_cast<long long>(intDigits.size() - firstInt);
    else if (firstFrac != std::string_view::npos)
      magnitude = -static_cast<long long>(firstFrac);
    v = magnitude + exponent > 0 ? HUGE_VAL : 0.0;
  }
  return negative ? -v : v;
}

double StrToRealCz(std::string_view s) {
  std::string t(s);
  bool negative = false;
  // Any minus anywhere negates, and commas become points, so "12,5-" gives -12.5.
  if (t.find('-') != std::string::npos) {
    EraseAll(t, '-');
    negative = true;
  }
  ReplaceAll(t, ',', '.');
  const double v = StrToRealVal(Trimmed(t));
  return negative ? -v : v;
}

double StrToAmount(std::string_view s) {
  std::string t(s);
  // Spaces and points go as grouping and the comma becomes the point: "1.234,50" gives 1234.5.
  EraseAll(t, ' ');
  EraseAll(t, '.');
  ReplaceAll(t, ',', '.');
  return StrToRealVal(t);
}

}  // namespace qir
