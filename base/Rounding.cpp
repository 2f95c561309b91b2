#include "base/Rounding.h"

#include <array>
#include <cmath>
#include <string>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"

namespace qir {

namespace {

// x read back from its text at ten decimals: what a double that was meant to
// be a decimal number stands for (114.99999999999999 is 115).
double AtTenDecimals(double x) { return StrToRealVal(FixedPointText(x, 0, 10)); }

// The text at ten decimals cut after its decimal number `keep` (0: after
// the "."), read back.
double CutAtDecimals(double x, int keep) {
  std::string t = FixedPointText(x, 0, 10);
  t.resize(t.find('.') + 1 + keep);
  return StrToRealVal(t);
}

double NoNegativeZero(double x) { return x == 0.0 ? 0.0 : x; }

}  // namespace

void RoundReal(double& x, int d) {
  if (d < 0 || d > 6) {
    RoundByMode(x, d, kRoundKindMath);
    return;
  }
  if (!std::isfinite(x)) return;
  // Away from a half the scaled value rounds to the same whole number as the
  // text below, and that number scaled back is the double the text reads
  // as (both exact: the whole number below 2^53, the power of ten below
  // 2^20). The error of the scaling stays below 1e-4 up to 1e12.
  static constexpr std::array<double, 7> kScale = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  const double scale = kScale[static_cast<std::size_t>(d)];
  const double scaled = x * scale;
  if (std::fabs(scaled) < 1e12) {
    const double whole = std::nearbyint(scaled);
    if (std::fabs(scaled - whole) < 0.4) {
      x = NoNegativeZero(whole / scale);
      return;
    }
  }
  // Half away from zero on the text at ten decimals: a value less than
  // 5e-11 below a half is written as the half and rounds away, so 1.005
  // becomes 1.01. Adding the half in binary instead loses exact halves of
  // large amounts (123456789.125 + 0.005 is 123456789.12999999).
  std::string t = FixedPointText(x, 0, 10);
  const std::size_t keep = t.find('.') + (d > 0 ? 1 + d : 0);
  const bool up = t[keep + (d > 0 ? 0 : 1)] >= '5';
  t.resize(keep);
  if (up) {
    std::size_t i = t.size();
    while (i > 0) {
      char& c = t[--i];
      if (c == '.') continue;
      if (c == '-') {
        t.insert(i + 1, 1, '1');
        break;
      }
      if (c != '9') {
        ++c;
        break;
      }
      c = '0';
      if (i == 0) t.insert(0, 1, '1');
    }
  }
  x = NoNegativeZero(StrToRealVal(t));
}

double Rounded(int d, double x) {
  RoundReal(x, d);
  return x;
}

double RoundedExt(int d, double x) { return Rounded(d, x); }

void RoundUp(double& x, int d) {
  if (d < 0) {
    RoundByMode(x, d, kRoundKindUp);
    return;
  }
  if (d >= 3) {
    RoundReal(x, d);
    return;
  }
  if (!std::isfinite(x)) return;
  static constexpr std::array<double, 3> kTolerance = {0.09, 0.009, 0.0009};
  static constexpr std::array<double, 3> kHalf = {0.5, 0.05, 0.005};
  const bool negative = x < 0;
  double a = std::fabs(x);
  if (a != 0.0) {
    a = CutAtDecimals(a + kTolerance[d], d == 2 ? 4 : 3);
    const std::string t = FixedPointText(a, 0, 10);
    if (t[t.find('.') + 1 + d] != '0') a += kHalf[d];
    RoundReal(a, d);
  }
  x = NoNegativeZero(negative ? -a : a);
}

double RoundToHalf(double& x, int kind) {
  double t = 0.0;
  switch (kind) {
    case kRoundKindUp:
      SafeDivide(99, t, x, 0.5);
      RoundUp(t, 0);
      x = t * 0.5;
      break;
    case kRoundKindMath:
      t = x / 0.5;
      RoundReal(t, 0);
      x = t * 0.5;
      break;
    case kRoundKindDown:
      t = x / 0.5;
      RoundByMode(t, 0, kRoundKindDown);
      x = t * 0.5;
      break;
    default:
      break;
  }
  return x;
}

double Pow10(int n) {
  double p = 1.0;
  const long long m = n < 0 ? -static_cast<long long>(n) : n;
  for (long long i = 0; i < m && std::isfinite(p); ++i) p *= 10.0;
  return n < 0 ? 1.0 / p : p;
}

double RoundByMode(double& x, int code, int kind) {
  if (code == kRoundConfigured) code = DataInstallRecord.SKLAD_CenaMJ_PocetDM;
  if (code == kRoundHalves) return RoundToHalf(x, kind);
  if (code >= 0 && code <= 6) {
    if (kind == kRoundKindMath) {
      RoundReal(x, code);
      return x;
    }
    if (kind == kRoundKindUp) {
      RoundUp(x, code);
      return x;
    }
  }
  const double f = Pow10(code);
  double t = x * f;
  if (f == 0.0 || !std::isfinite(f) || !std::isfinite(t)) return x;
  switch (kind) {
    case kRoundKindUp: {
      // The fraction is judged at ten decimals: 0.0000029 * 10^7 is
      // 29.000000000000004 in binary and must not become 30.
      t = AtTenDecimals(t);
      const double whole = std::trunc(t);
      t = t - whole > 0 ? whole + 1 : whole;
      break;
    }
    case kRoundKindMath:
      RoundReal(t, 0);
      break;
    case kRoundKindDown: {
      // As above: 0.29 * 100 is 28.999999999999996 and must stay 29.
      t = AtTenDecimals(t);
      double r = Rounded(0, t);
      if (r > t) r = Rounded(0, r - 1);
      t = r;
      break;
    }
    default:
      break;
  }
  x = t / f;
  if (SameReal(code < 0 ? 0 : code, 0.0, x)) x = 0.0;
  return x;
}

bool SafeDivide(int d, double& out, double dividend, double divisor) {
  if (SameReal(20, divisor, 0.0)) {
    out = 0.0;
    return true;
  }
  out = dividend / divisor;
  if (d != 99) RoundReal(out, d);
  return false;
}

double PercentOf(int d, double a, double b) { return Rounded(d, a * b / 100.0); }

double PercentShare(int d, double part, double base) {
  if (SameReal(2, base, 0.0)) return 0.0;
  return Rounded(d, part / base * 100.0);
}

double PercentShare2(double part, double base) { return PercentShare(2, part, base); }

bool SameReal(int d, double x, double y) {
  if ((x < 0 && y > 0) || (x > 0 && y < 0)) return false;
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (ax == ay) return true;
  std::string tx = FixedPointText(ax, 25, d), ty = FixedPointText(ay, 25, d);
  if (tx.size() > 25) tx.resize(25);
  if (ty.size() > 25) ty.resize(25);
  return tx == ty;
}

bool IsNumericText(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == ',')) return false;
  return true;
}

// ------------------------------------------------------------ number words

namespace {

constexpr std::array<std::string_view, 20> kUnits = {
    "",          "jedna"_w,   "dva"_w,      "tři"_w,      "čtyři"_w,    "pět"_w,       "šest"_w,
    "sedm"_w,    "osm"_w,     "devět"_w,    "deset"_w,    "jedenáct"_w, "dvanáct"_w,   "třináct"_w,
    "čtrnáct"_w, "patnáct"_w, "šestnáct"_w, "sedmnáct"_w, "osmnáct"_w,  "devatenáct"_w};

constexpr std::array<std::string_view, 10> kTens = {"",           "",           "dvacet"_w,  "třicet"_w,
                                                    "čtyřicet"_w, "padesát"_w,  "šedesát"_w, "sedmdesát"_w,
                                                    "osmdesát"_w, "devadesát"_w};

void AppendWords(std::string& out, bool masculine, std::int64_t n) {
  if (n <= 0) return;
  if (n < 20) {
    out += n == 2 && !masculine ? "dvě"_w : kUnits[n];
  } else if (n < 100) {
    out += kTens[n / 10];
    AppendWords(out, masculine, n % 10);
  } else if (n < 200) {
    out += "sto";
    AppendWords(out, masculine, n - 100);
  } else if (n < 300) {
    out += "dvěstě"_w;
    AppendWords(out, masculine, n - 200);
  } else if (n < 1000) {
    AppendWords(out, true, n / 100);
    out += n < 500 ? "sta" : "set";
    AppendWords(out, masculine, n % 100);
  } else if (n < 2000) {
    out += "tisíc"_w;
    AppendWords(out, masculine, n - 1000);
  } else if (n < 1000000) {
    AppendWords(out, true, n / 1000);
    out += n < 5000 ? "tisíce"_w : "tisíc"_w;
    AppendWords(out, masculine, n % 1000);
  } else if (n < 2000000) {
    out += "milión"_w;
    AppendWords(out, masculine, n - 1000000);
  } else if (n < 1000000000) {
    AppendWords(out, true, n / 1000000);
    out += n < 5000000 ? "milióny"_w : "miliónů"_w;
    AppendWords(out, masculine, n % 1000000);
  }
}

}  // namespace

Str NumberInWords(bool masculine, std::int64_t n) {
  std::string out;
  AppendWords(out, masculine, n);
  return Str(out);
}

Str AmountInWords(std::string_view unit, double amount) {
  if (!(amount >= 0) || !std::isfinite(amount)) return {};
  // Units and hellers come from the amount at two decimals, so that a sum
  // such as 0.9999999999999999 reads "one crown", not "one hundred hellers".
  const double r = Rounded(2, amount);
  const double wholePart = std::trunc(r);
  const std::int64_t whole = wholePart < 1e15 ? static_cast<std::int64_t>(wholePart) : 0;
  const auto hundredths = static_cast<std::int64_t>(std::llround((r - wholePart) * 100.0));
  Str text;
  if (whole > 0) {
    text = NumberInWords(false, whole);
    text += ' ';
    text += unit.substr(0, 3);
  }
  if (hundredths > 0) {
    if (!text.empty()) text += ' ';
    text += hundredths == 1 ? "jedna" : NumberInWords(true, hundredths).view();
    text += ' ';
  }
  if (!text.empty()) text[0] = UpperStrCz(text.view().substr(0, 1))[0];
  return text;
}

Str RomanNumeral(std::int32_t n) {
  struct tEntry {
    std::int32_t n;
    std::string_view numeral;
  };
  static constexpr tEntry kTable[] = {{1, "I"},    {2, "II"},    {3, "III"},    {4, "IV"},      {5, "V"},
                                      {6, "VI"},   {7, "VII"},   {8, "VIII"},   {9, "IX"},      {10, "X"},
                                      {11, "XI"},  {12, "XII"},  {13, "XIII"},  {14, "XIV"},    {15, "XV"},
                                      {16, "XVI"}, {17, "XVII"}, {18, "XVIII"}, {19, "XIX"},    {20, "XX"},
                                      {40, "XL"},  {50, "L"},    {90, "XC"},    {100, "C"},     {400, "CD"},
                                      {500, "D"},  {900, "CM"},  {1000, "M"},   {666, "DCLXVI"}};
  for (const auto& e : kTable)
    if (e.n == n) return PadLeft(e.numeral, std::max<int>(5, static_cast<int>(e.numeral.size())));
  return Str(std::string_view(LongToStr(n, 0)).substr(0, 10));
}

}  // namespace qir
