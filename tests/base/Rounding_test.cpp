/*
 * Tests the rounding and number-text routines. Rows of ValueRow are fed to each rounding entry
 * point, and brute-force loops over grids of hellers, values just off k / 10^d and fine decimals
 * check that each result is exactly the double nearest the expected whole, not a neighbour one ulp
 * away. RoundByModeTest copies the global DataInstallRecord and restores it, because
 * kRoundConfigured reads its decimals from that record. The rest checks arithmetic guards, decimal
 * comparison, and Czech words and roman numerals built from byte strings made with the _w literal.
 */
#include "base/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/RunState.h"

namespace qir {
namespace {

// Turns a view into std::string, so gtest compares it and prints it as text.
std::string S(std::string_view v) { return std::string(v); }

// kind is read only in the RoundByMode and RoundToHalf rows; other tables leave it 0.
struct ValueRow {
  const char* name;
  double x;
  int code;  // decimals or rounding code
  int kind;
  double expected;
};

TEST(RoundReal, HalfAwayFromZeroWithTolerance) {
  // A code of 0 rounds to whole units and a negative code rounds to tens. The two 0.4999… rows
  // bracket the tolerance: a value 1e-11 below the half rounds away from zero, while one 1e-10
  // below does not.
  const ValueRow rows[] = {
      {"2.5 up", 2.5, 0, 0, 3},
      {"-2.5 away from zero", -2.5, 0, 0, -3},
      {"2.4999 down", 2.4999, 0, 0, 2},
      // 1.005 is stored as 1.00499999999999989...: within the tolerance below the half.
      {"1.005 at 2", 1.005, 2, 0, 1.01},
      {"-1.005 at 2", -1.005, 2, 0, -1.01},
      {"2.675 at 2", 2.675, 2, 0, 2.68},
      {"1.0049 at 2", 1.0049, 2, 0, 1},
      {"1e-11 below the half rounds away", 0.49999999999, 0, 0, 1},
      {"1e-10 below the half does not", 0.4999999999, 0, 0, 0},
      {"6 decimals", 1.2345674, 6, 0, 1.234567},
      {"6 decimals, half", 1.0000005, 6, 0, 1.000001},
      {"7 decimals go through RoundByMode", 1.23456785, 7, 0, 1.2345679},
      {"tens", 25, -1, 0, 30},
      {"halves code", 10.26, kRoundHalves, 0, 10.5},
      // Adding the half in binary made these 123456789.12999999... and lost them.
      {"exact half of a large amount", 123456789.125, 2, 0, 123456789.13},
      {"exact half of a large negative amount", -100000000.375, 2, 0, -100000000.38},
      {"large amount below the half", 123456789.124, 2, 0, 123456789.12},
      {"carry into a new digit", -999.995, 2, 0, -1000},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    double x = r.x;
    RoundReal(x, r.code);
    EXPECT_DOUBLE_EQ(x, r.expected);
    // RoundReal, Rounded and RoundedExt must all give the same value for every row.
    EXPECT_DOUBLE_EQ(Rounded(r.code, r.x), r.expected);
    EXPECT_DOUBLE_EQ(RoundedExt(r.code, r.x), r.expected);
  }
}

TEST(RoundReal, HalfAwayOnAGridAndTheTextAgrees) {
  // Printed raw, 2.675 shows its stored digits; rounded first, it prints as rounded.
  EXPECT_EQ(S(FormatAmount(6, 2, 2.675)), "  2,67");
  EXPECT_EQ(S(FormatAmount(6, 2, Rounded(2, 2.675))), "  2,68");
  // c runs over thousandths from -3 to 3. The integer form gives the expected hellers by rounding
  // half away from zero: c = 2675 gives (2675 + 5) / 10 = 268, so 2.68.
  for (int c = -3000; c <= 3000; ++c) {
    const double r = Rounded(2, c / 1000.0);
    const int hellers = (std::abs(c) + 5) / 10;
    ASSERT_EQ(r, (c < 0 ? -hellers : hellers) / 100.0) << c;
    // Printed at 10 decimals, the result must end in eight zeros, so no binary tail can show.
    const std::string at10 = S(RealToStr(0, 10, r));
    ASSERT_EQ(at10.substr(at10.size() - 8), "00000000") << c;
    // The two-decimal text must parse back to exactly the same double.
    ASSERT_EQ(StrToRealVal(RealToStr(0, 2, r)), r) << c;
  }
}

TEST(RoundReal, ValuesOffTheGridRoundToTheNearestWholeOfTheirDecimals) {
  // Values a little off k / 10^d in both directions, from small to large
  // amounts; off by more than a half they belong to the next whole.
  const double offsets[] = {-0.7, -0.55, -0.45, -0.39, -0.2, -0.01, 0, 0.01, 0.2, 0.39, 0.45, 0.55, 0.7};
  const long long wholes[] = {0, 1, 7, 99, 12345, 1000001, 987654321, 99999999999LL};
  for (int d = 0; d <= 6; ++d) {
    const double scale = std::pow(10.0, d);
    for (long long k : wholes) {
      // Skips a whole k when d > 0 and k ≥ 10^12 / 10^d; with d = 2, for example, 99999999999 is
      // dropped but 987654321 is kept.
      if (static_cast<double>(k) >= 1e12 / scale && d > 0) continue;
      for (double off : offsets)
        for (int sign : {1, -1}) {
          const double x = sign * ((static_cast<double>(k) + off) / scale);
          // An offset beyond ±0.5 moves to the next whole away from k, and smaller offsets stay at
          // k; no offset is exactly 0.5.
          const long long expected = sign * (k + (off > 0.5 ? 1 : off < -0.5 ? -1 : 0));
          ASSERT_EQ(Rounded(d, x), static_cast<double>(expected) / scale)
              << "d=" << d << " k=" << k << " off=" << off << " sign=" << sign;
        }
    }
  }
  // -0.001 rounded to hellers must come back as +0, not as -0.
  EXPECT_FALSE(std::signbit(Rounded(2, -0.001)));
}

// Excess smaller than 10^-(d+2) is dropped before rounding up: at 1 decimal, 2.3009 stays 2.3 but
// 2.301 becomes 2.4.
TEST(RoundUp, DropsTinyExcessThenRoundsUp) {
  const ValueRow rows[] = {
      {"whole stays", 5.0, 0, 0, 5},
      {"excess below 0.01 dropped", 5.009, 0, 0, 5},
      {"0.01 rounds up", 5.01, 0, 0, 6},
      {"sign kept", -5.01, 0, 0, -6},
      {"just below the next whole", 5.95, 0, 0, 6},
      {"1 decimal, excess below 0.001 dropped", 2.3009, 1, 0, 2.3},
      {"1 decimal up", 2.301, 1, 0, 2.4},
      {"2 decimals, excess below 0.0001 dropped", 1.23004, 2, 0, 1.23},
      {"2 decimals up", 1.2301, 2, 0, 1.24},
      {"zero", 0.0, 2, 0, 0},
      {"3 decimals round mathematically", 1.2344, 3, 0, 1.234},
      {"negative decimals: towards plus infinity", 21, -1, 0, 30},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    double x = r.x;
    RoundUp(x, r.code);
    EXPECT_DOUBLE_EQ(x, r.expected);
  }
}

// saved_ is copied when the fixture is built, before the test body runs, and TearDown puts it
// back, so a change to SKLAD_CenaMJ_PocetDM cannot leak into later tests.
class RoundByModeTest : public ::testing::Test {
 protected:
  void TearDown() override { DataInstallRecord = saved_; }
  tDataInstallRecord saved_ = DataInstallRecord;
};

TEST_F(RoundByModeTest, CodesAndKinds) {
  const ValueRow rows[] = {
      {"halves, math up", 10.26, kRoundHalves, kRoundKindMath, 10.5},
      {"halves, math down", 10.24, kRoundHalves, kRoundKindMath, 10.0},
      {"halves, up", 10.01, kRoundHalves, kRoundKindUp, 10.5},
      {"halves, up drops tiny excess", 10.004, kRoundHalves, kRoundKindUp, 10.0},
      {"halves, down", 10.49, kRoundHalves, kRoundKindDown, 10.0},
      {"halves, other kind leaves", 10.49, kRoundHalves, 7, 10.49},
      {"tens, math", 25, -1, kRoundKindMath, 30},
      {"tens, math negative", -27, -1, kRoundKindMath, -30},
      {"tens, up", 21, -1, kRoundKindUp, 30},
      {"tens, up negative", -27, -1, kRoundKindUp, -20},
      {"tens, down", 29, -1, kRoundKindDown, 20},
      {"tens, down negative", -21, -1, kRoundKindDown, -30},
      {"hundreds, math", 149.99, -2, kRoundKindMath, 100},
      {"whole, down", 2.7, 0, kRoundKindDown, 2},
      {"whole, down negative", -2.3, 0, kRoundKindDown, -3},
      {"hellers, down", 0.299, 2, kRoundKindDown, 0.29},
      {"hellers, math", 0.125, 2, kRoundKindMath, 0.13},
      {"hellers, up", 0.121, 2, kRoundKindUp, 0.13},
      {"7 decimals, up", 2.91e-6, 7, kRoundKindUp, 3e-6},
      {"a result zero at the code becomes exactly 0", 0.001, 2, 9, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    double x = r.x;
    const double result = RoundByMode(x, r.code, r.kind);
    EXPECT_DOUBLE_EQ(x, r.expected);
    // The value returned is the same one written back into x.
    EXPECT_EQ(result, x);
  }
}

// kRoundConfigured takes its decimals from SKLAD_CenaMJ_PocetDM: with 3, 1.23456 becomes 1.235;
// with 0, 7.5 becomes 8.
TEST_F(RoundByModeTest, XTakesTheConfiguredDecimals) {
  DataInstallRecord.SKLAD_CenaMJ_PocetDM = 3;
  for (int kind : {kRoundKindUp, kRoundKindMath, kRoundKindDown}) {
    SCOPED_TRACE(kind);
    double viaX = 1.23456, via3 = 1.23456;
    RoundByMode(viaX, kRoundConfigured, kind);
    RoundByMode(via3, 3, kind);
    EXPECT_EQ(viaX, via3);
  }
  double x = 1.23456;
  RoundReal(x, kRoundConfigured);
  EXPECT_DOUBLE_EQ(x, 1.235);
  DataInstallRecord.SKLAD_CenaMJ_PocetDM = 0;
  EXPECT_DOUBLE_EQ(Rounded(kRoundConfigured, 7.5), 8);
}

// Rounding down to hellers made 0.29 into 0.28, and rounding up at 7 decimals
// made 0.0000029 into 0.000003: x * 10^d lands just below or above the whole
// number in binary. The fraction is now judged at ten decimals.
TEST(RoundByMode, WholeUnitsStayWhenRoundingDownOrUp) {
  // Every value already on the grid, from 0 to 200.00 in hellers and in steps of 1e-7 at 7
  // decimals, must come back unchanged, whatever its binary error.
  for (int c = 0; c <= 20000; ++c) {
    double down = c / 100.0;
    ASSERT_EQ(RoundByMode(down, 2, kRoundKindDown), c / 100.0) << c;
    double negative = -c / 100.0;
    ASSERT_EQ(RoundByMode(negative, 2, kRoundKindDown), -c / 100.0) << c;
    double up = c / 1e7;
    ASSERT_EQ(RoundByMode(up, 7, kRoundKindUp), c / 1e7) << c;
  }
  double x = 1.15;
  EXPECT_EQ(RoundByMode(x, 2, kRoundKindDown), 1.15);
}

// RoundToHalf both returns the result and writes it into x. In math mode the quarter 3.75 goes up
// to 4.0, while 3.74 goes down to 3.5.
TEST(RoundToHalf, Kinds) {
  const ValueRow rows[] = {
      {"up", 3.1, 0, kRoundKindUp, 3.5},      {"up, exact half stays", 3.5, 0, kRoundKindUp, 3.5},
      {"math", 3.74, 0, kRoundKindMath, 3.5}, {"math, quarter rounds away", 3.75, 0, kRoundKindMath, 4.0},
      {"down", 3.99, 0, kRoundKindDown, 3.5}, {"down negative", -3.01, 0, kRoundKindDown, -3.5},
      {"other kind", 3.99, 0, 9, 3.99},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    double x = r.x;
    EXPECT_DOUBLE_EQ(RoundToHalf(x, r.kind), r.expected);
    EXPECT_DOUBLE_EQ(x, r.expected);
  }
}

// Pow10 at the int extremes gives 0.0 and HUGE_VAL rather than a wrong finite value.
TEST(Arithmetic, Pow10SafeDivideAndPercent) {
  EXPECT_EQ(Pow10(0), 1.0);
  EXPECT_EQ(Pow10(3), 1000.0);
  EXPECT_DOUBLE_EQ(Pow10(-2), 0.01);
  // The most negative exponent has no positive counterpart in int.
  EXPECT_EQ(Pow10(std::numeric_limits<int>::min()), 0.0);
  EXPECT_EQ(Pow10(std::numeric_limits<int>::max()), HUGE_VAL);

  double out = 7;
  // SafeDivide returns true when the divisor counts as zero at the given decimals. Otherwise it
  // writes the quotient rounded to those decimals: 10 / 3 at 2 decimals gives 3.33.
  EXPECT_TRUE(SafeDivide(2, out, 5, 0.000000000000000000001));
  EXPECT_EQ(out, 0.0);
  EXPECT_TRUE(SafeDivide(2, out, 5, 0));
  EXPECT_FALSE(SafeDivide(2, out, 10, 3));
  EXPECT_DOUBLE_EQ(out, 3.33);
  // At 99 decimals the quotient comes back exactly as 1.0 / 3.0.
  EXPECT_FALSE(SafeDivide(99, out, 1, 3));
  EXPECT_EQ(out, 1.0 / 3.0);
  // Below 10 the writing has 17 decimals, so a divisor under 5e-18 is zero.
  EXPECT_TRUE(SafeDivide(2, out, 1, 1e-19));
  EXPECT_FALSE(SafeDivide(2, out, 1, 1e-16));
  EXPECT_DOUBLE_EQ(out, 1e16);

  // 21 % of 33.33 is 6.9993, which rounds to 7.00 at 2 decimals and to 7 at 0. PercentShare(2, 1,
  // 3) gives 1 as a share of 3, that is 33.33; with the divisor 0.004 it gives 0.
  EXPECT_DOUBLE_EQ(PercentOf(2, 200, 21), 42);
  EXPECT_DOUBLE_EQ(PercentOf(2, 33.33, 21), 7.0);
  EXPECT_DOUBLE_EQ(PercentOf(0, 33.33, 21), 7.0);
  EXPECT_DOUBLE_EQ(PercentShare(2, 1, 3), 33.33);
  EXPECT_DOUBLE_EQ(PercentShare(2, 5, 0.004), 0);
  EXPECT_DOUBLE_EQ(PercentShare2(2, 3), 66.67);
}

// Equality is judged at d decimals. Zero and -0.004 count as the same, but -0.001 and 0.001 do
// not, because their signs differ.
TEST(SameReal, AmountsAtDecimals) {
  struct Row {
    const char* name;
    int d;
    double x, y;
    bool same;
  } rows[] = {
      {"same at hellers", 2, 1.004, 1.0, true},
      {"different at hellers", 2, 1.006, 1.0, false},
      {"opposite signs never", 2, -0.001, 0.001, false},
      {"zero and a tiny negative", 2, 0, -0.004, true},
      {"zero test", 2, 0, 0.005, false},
      {"both negative", 2, -1.004, -1.0, true},
      {"exchange rates at 6", 6, 25.1234564, 25.123456, true},
      {"exchange rates differ at 6", 6, 25.12345651, 25.123456, false},
      {"equal magnitudes", 0, 3.0, 3.0, true},
      {"negative decimals count as 0", -1, 12.4, 12.0, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(SameReal(r.d, r.x, r.y), r.same);
    // Each row is checked in both argument orders, so the comparison must be symmetric.
    EXPECT_EQ(SameReal(r.d, r.y, r.x), r.same);
  }
}

// Only digits, signs and the separators '.' and ',' are accepted; a space, an exponent or an empty
// text fails.
TEST(IsNumericText, DigitsSignsAndSeparatorsOnly) {
  EXPECT_TRUE(IsNumericText("1.234,50"));
  EXPECT_TRUE(IsNumericText("-12"));
  EXPECT_FALSE(IsNumericText("12 "));
  EXPECT_FALSE(IsNumericText(""));
  EXPECT_FALSE(IsNumericText("1e5"));
}

// Zero, negative numbers and anything from 10^9 up give an empty text. One is always jedna, and
// thousands and millions take the masculine form of their multiplier: 22000 uses dva, not dvě.
TEST(NumberInWords, CzechWords) {
  struct Row {
    const char* name;
    bool masculine;
    std::int64_t n;
    std::string_view expected;
  } rows[] = {
      {"zero", false, 0, ""},
      {"one is always jedna", true, 1, "jedna"},
      {"two feminine", false, 2, "dvě"_w},
      {"two masculine", true, 2, "dva"},
      {"teen", false, 14, "čtrnáct"_w},
      {"tens with feminine two", false, 42, "čtyřicetdvě"_w},
      {"tens with masculine two", true, 42, "čtyřicetdva"_w},
      {"hundred", false, 112, "stodvanáct"_w},
      {"two hundred", true, 202, "dvěstědva"_w},
      {"three hundred", false, 300, "třista"_w},
      {"five hundred", false, 502, "pětsetdvě"_w},
      {"thousand", false, 1001, "tisícjedna"_w},
      {"thousands 2 to 4", false, 4000, "čtyřitisíce"_w},
      {"masculine multiplier", false, 22000, "dvacetdvatisíc"_w},
      {"hundreds of thousands", false, 300000, "třistatisíc"_w},
      {"million", false, 1200000, "milióndvěstětisíc"_w},
      {"millions 2 to 4", false, 2000000, "dvamilióny"_w},
      {"millions from 5", false, 5000002, "pětmiliónůdvě"_w},
      {"largest", false, 999999999,
       "devětsetdevadesátdevětmiliónůdevětsetdevadesátdevěttisícdevětsetdevadesátdevět"_w},
      {"a billion is out of range", false, 1000000000, ""},
      {"negative", false, -5, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(NumberInWords(r.masculine, r.n)), S(r.expected));
  }
}

// The first word is capitalised and the unit is cut to 3 characters. Hellers follow as words with
// a trailing space, and zero or a negative amount gives an empty text.
TEST(AmountInWords, PaymentDocumentText) {
  struct Row {
    const char* name;
    std::string_view unit;
    double amount;
    std::string_view expected;
  } rows[] = {
      {"units and hellers", "Kč"_w, 1234.50, "Tisícdvěstětřicetčtyři Kč padesát "_w},
      {"feminine units, masculine hellers", "Kč"_w, 2.02, "Dvě Kč dva "_w},
      {"one heller", "Kč"_w, 0.01, "Jedna "},
      {"zero", "Kč"_w, 0, ""},
      {"whole units only", "Kč"_w, 4, "Čtyři Kč"_w},
      {"unit cut to 3", "EURO", 3, "Tři EUR"_w},
      {"negative", "Kč"_w, -5, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(AmountInWords(r.unit, r.amount)), S(r.expected));
  }
}

// A sum such as 0.7 + 0.2 + 0.1 is 0.9999999999999999 in binary: its whole
// part was 0 and its hellers rounded to 100, so the document read "Sto".
TEST(AmountInWords, SumJustBelowAWholeReadsAsTheWhole) {
  EXPECT_EQ(S(AmountInWords("Kč"_w, 0.7 + 0.2 + 0.1)), S("Jedna Kč"_w));
  // 1.999 rounds to 2.00, so the text has two units and no heller part.
  EXPECT_EQ(S(AmountInWords("Kč"_w, 1.999)), S("Dvě Kč"_w));
}

// Values in the table come out as roman numerals, padded on the left to width 5 when shorter; 666
// is six characters and is not cut. Other values, such as 21, 0 and -5, come out as plain digits.
TEST(RomanNumeral, TableAndDigits) {
  struct Row {
    std::int32_t n;
    std::string_view expected;
  } rows[] = {
      {4, "   IV"}, {18, "XVIII"}, {1000, "    M"}, {666, "DCLXVI"}, {21, "21"}, {0, "0"}, {-5, "-5"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    EXPECT_EQ(S(RomanNumeral(r.n)), S(r.expected));
  }
}

}  // namespace
}  // namespace qir
