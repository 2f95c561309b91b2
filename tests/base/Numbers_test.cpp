/*
 * Tests the number-to-text writers and text-to-number readers. The writers cover fixed-point text
 * with rounding, width and zero fill; amounts with dot thousand groups and comma decimals; and
 * normalizing and fitting amount texts. The readers cover integers and reals. Most writer tests
 * are tables of a name, a callable and the expected text, handed to CheckRows. Reader tests use
 * their own row structs, with SCOPED_TRACE naming the failing row. The last test feeds writer
 * output back through the readers.
 */
#include "base/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "tests/support/TextRows.h"

namespace qir {
namespace {

using test::CheckRows;
using test::S;

// The arguments are width, decimals and value. A width right-aligns the text but never cuts it,
// and a width past 40 yields only 40 blanks. Decimals of 99 ask for the shortest text that keeps
// the stored value, and that text always has a point ("12."). RealToStrShort drops trailing zeros
// and the point and rounds at nine decimals. The Z form zero-fills after the minus (-1.5 in width
// 7 gives "-001.50"), and the comma form uses a comma instead of a point.
TEST(FixedPoint, EighteenDigitsThenHalfAwayFromZero) {
  CheckRows({
      // 2.675 is stored as 2.67499999999999982...: the 18 digits keep it below the half.
      {"2.675 at 2", [] { return RealToStr(0, 2, 2.675); }, "2.67"},
      {"0.125 is an exact half", [] { return RealToStr(0, 2, 0.125); }, "0.13"},
      {"1.005 stays below the half", [] { return RealToStr(0, 2, 1.005); }, "1.00"},
      // 0.995 is 0.99499999999999999555...; at 17 decimals it is 0.995 exactly.
      {"0.995 carries into the integer", [] { return RealToStr(0, 2, 0.995); }, "1.00"},
      {"negative half", [] { return RealToStr(0, 0, -2.5); }, "-3"},
      {"minus stays when rounding to zero", [] { return RealToStr(0, 2, -0.001); }, "-0.00"},
      {"right-aligned", [] { return RealToStr(8, 2, 3.14159); }, "    3.14"},
      {"never cut to the width", [] { return RealToStr(2, 2, 123.456); }, "123.46"},
      {"negative decimals count as 0", [] { return RealToStr(0, -3, 7.6); }, "8"},
      {"digits past the 18th are zeros", [] { return RealToStr(0, 0, 123456789012345678901.0); },
       "123456789012345684000"},
      {"decimals past the 17th are zeros", [] { return RealToStr(0, 20, 0.5); }, "0.50000000000000000000"},
      {"decimals 99, 12.5", [] { return RealToStr(0, 99, 12.5); }, "12.5"},
      {"decimals 99, 12 keeps the point", [] { return RealToStr(0, 99, 12); }, "12."},
      {"decimals 99, 0.1 shows the stored value", [] { return RealToStr(0, 99, 0.1); },
       "0.10000000000000001"},
      {"decimals 99, 100", [] { return RealToStr(0, 99, 100); }, "100."},
      {"cut to 40", [] { return RealToStr(50, 1, 1); }, std::string(40, ' ')},
      {"short 100", [] { return RealToStrShort(100); }, "100"},
      {"short 0.1", [] { return RealToStrShort(0.1); }, "0.1"},
      {"short -2.5", [] { return RealToStrShort(-2.5); }, "-2.5"},
      {"short 0", [] { return RealToStrShort(0); }, "0"},
      {"short rounds at 9 decimals", [] { return RealToStrShort(1.0000000004); }, "1"},
      {"Z puts the minus first", [] { return RealToStrZ(7, 2, -1.5); }, "-001.50"},
      {"Z positive", [] { return RealToStrZ(6, 1, 2.25); }, "0002.3"},
      {"comma", [] { return RealToStrComma(6, 2, -1.5); }, " -1,50"},
  });
  // Infinities and NaN come out as words, right-aligned to the width, which here is the second
  // argument.
  EXPECT_EQ(FixedPointText(std::numeric_limits<double>::infinity(), 5, 2), "  INF");
  EXPECT_EQ(FixedPointText(-std::numeric_limits<double>::infinity(), 0, 2), "-INF");
  EXPECT_EQ(FixedPointText(std::nan(""), 0, 2), "NAN");
}

// The integer writers right-align and never cut a number to its width, so INT32_MIN still prints
// all eleven characters. Widths of 50 or 1000 give 40 blanks. The Z forms fill with zeros after
// the sign, so -7 in width 4 gives "-007". MinusToFront moves only the first minus to the front
// and leaves the other characters in order.
TEST(Integers, AlignedAndZeroFilled) {
  CheckRows({
      {"byte", [] { return ByteToStr(255, 5); }, "  255"},
      {"word", [] { return WordToStr(65535, 3); }, "65535"},
      {"int negative", [] { return IntToStrW(-42, 5); }, "  -42"},
      {"long not cut to the width", [] { return LongToStr(-12345, 2); }, "-12345"},
      {"long min", [] { return LongToStr(INT32_MIN, 0); }, "-2147483648"},
      {"long in width 50 keeps the first 40", [] { return LongToStr(5, 50); }, std::string(40, ' ')},
      {"long Z", [] { return LongToStrZ(-7, 4); }, "-007"},
      {"int Z", [] { return IntToStrZ(-12, 5); }, "-0012"},
      {"word Z", [] { return WordToStrZ(7, 4); }, "0007"},
      {"byte Z", [] { return ByteToStrZ(3, 2); }, "03"},
      {"widths above 255 count as 255", [] { return LongToStr(1, 1000); }, std::string(40, ' ')},
      {"minus to front", [] { return MinusToFront("  -5"); }, "-  5"},
      {"trailing minus to front", [] { return MinusToFront("12-"); }, "-12"},
      {"only the first minus", [] { return MinusToFront("1-2-"); }, "-12-"},
      {"no minus", [] { return MinusToFront("abc"); }, "abc"},
  });
}

// The arguments are width, decimals and value. The value is rounded half away from zero, grouped
// with dots and given comma decimals. When the text is too wide, the dots go first, then the
// decimals, which are cut rather than rounded, and then the whole width becomes stars. For
// example, -1234567.891 needs 13 characters grouped, 11 ungrouped and 8 without decimals, so
// widths 14, 12, 9 and 7 show each step. A width of 0 or less gives an empty text. The aligned
// form pads on the right so the comma stays in the same column as with three decimals.
TEST(FormatAmount, GroupsAndGivesUpDetailInOrder) {
  CheckRows({
      {"grouped", [] { return FormatAmount(14, 2, -1234567.891); }, " -1.234.567,89"},
      {"separators go first", [] { return FormatAmount(12, 2, -1234567.891); }, " -1234567,89"},
      {"then the decimals", [] { return FormatAmount(9, 2, -1234567.891); }, " -1234567"},
      {"decimals are cut, not rounded", [] { return FormatAmount(5, 2, 1234.99); }, " 1234"},
      {"then stars", [] { return FormatAmount(7, 2, -1234567.891); }, "*******"},
      {"exact fit keeps the groups", [] { return FormatAmount(8, 2, 1234.5); }, "1.234,50"},
      {"no minus on a rounded zero", [] { return FormatAmount(6, 2, -0.004); }, "  0,00"},
      {"half a heller rounds up", [] { return FormatAmount(6, 2, 0.005); }, "  0,01"},
      {"0 decimals", [] { return FormatAmount(6, 0, 1000); }, " 1.000"},
      {"0 decimals, small", [] { return FormatAmount(4, 0, 7); }, "   7"},
      {"3 decimals", [] { return FormatAmount(12, 3, 1234.5678); }, "   1.234,568"},
      {"rounding carries into a group", [] { return FormatAmount(10, 2, 999.999); }, "  1.000,00"},
      {"width 0", [] { return FormatAmount(0, 2, 12); }, ""},
      {"negative width", [] { return FormatAmount(-3, 2, 12); }, ""},
      {"infinity is too wide", [] { return FormatAmount(5, 2, HUGE_VAL); }, "*****"},
      // Decimals above 255 ran the integer part past the written text.
      {"decimals above 255 count as 255", [] { return FormatAmount(10, 300, 1.5); }, "         1"},
      {"aligned, 0 decimals", [] { return FormatAmountAligned(10, 0, 5); }, "     5    "},
      {"aligned, 1 decimal", [] { return FormatAmountAligned(10, 1, 5); }, "     5,0  "},
      {"aligned, 2 decimals", [] { return FormatAmountAligned(10, 2, 5); }, "     5,00 "},
      {"aligned, 3 decimals", [] { return FormatAmountAligned(10, 3, 5); }, "     5,000"},
  });
}

// The input uses comma decimals. Old dots and spaces are dropped, a trailing minus moves to the
// front, decimals are completed to at least two, and the integer part is regrouped. Spaces after
// the comma read as zeros, so "12, 5" becomes "12,05". An empty text gives ",00" with no integer
// digit, while ",5" gives "0,50".
TEST(NormalizeAmountStr, CanonicalForm) {
  CheckRows({
      {"decimals completed and grouped", [] { return NormalizeAmountStr("1234,5"); }, "1.234,50"},
      {"sign", [] { return NormalizeAmountStr("-12"); }, "-12,00"},
      {"leading comma", [] { return NormalizeAmountStr(",5"); }, "0,50"},
      {"spaces between groups", [] { return NormalizeAmountStr("1 234 567"); }, "1.234.567,00"},
      {"old groups dropped", [] { return NormalizeAmountStr("12.34.5,1"); }, "12.345,10"},
      {"trailing minus", [] { return NormalizeAmountStr("7,5-"); }, "-7,50"},
      {"spaces after the comma are zeros", [] { return NormalizeAmountStr("12, 5"); }, "12,05"},
      {"comma at the end", [] { return NormalizeAmountStr("3,"); }, "3,00"},
      {"more decimals stay", [] { return NormalizeAmountStr("1234,567"); }, "1.234,567"},
      {"empty text", [] { return NormalizeAmountStr(""); }, ",00"},
  });
}

// The text is trimmed first. kFitZeros turns inner spaces into zeros and fills with zeros;
// kFitSpaces fills with spaces. Without either flag there is no fill, and zeros win when both are
// set. Text that is too long loses its dots first, then its decimals (and then is not filled),
// then becomes stars. kFitAmount first normalizes the text as an amount. With zeros as well, the
// filled text is regrouped and cut from the front: "5" in width 8 gives "0.005,00".
TEST(FitNumberStr, FlagsAndWidth) {
  CheckRows({
      {"trim only", [] { return FitNumberStr(" 12 ", 0, 0); }, "12"},
      {"zeros inside", [] { return FitNumberStr(" 1 2 ", kFitZeros, 0); }, "102"},
      {"no flag, no fill", [] { return FitNumberStr("12", 0, 5); }, "12"},
      {"zero fill", [] { return FitNumberStr("12", kFitZeros, 5); }, "00012"},
      {"space fill", [] { return FitNumberStr("12", kFitSpaces, 5); }, "   12"},
      {"both fill with zeros", [] { return FitNumberStr("12", kFitZeros | kFitSpaces, 5); }, "00012"},
      {"too long loses the groups", [] { return FitNumberStr("1.234,50", kFitSpaces, 7); }, "1234,50"},
      {"then the decimals, without fill", [] { return FitNumberStr("12.345,5", kFitSpaces, 6); }, "12345"},
      {"then stars", [] { return FitNumberStr("1.234,50", 0, 3); }, "***"},
      {"amount", [] { return FitNumberStr("1234,5", kFitAmount, 0); }, "1.234,50"},
      {"amount space-filled", [] { return FitNumberStr("1234,5", kFitAmount, 10); }, "  1.234,50"},
      {"amount zero-filled is regrouped and cut from the front",
       [] { return FitNumberStr("5", kFitAmount | kFitZeros, 8); }, "0.005,00"},
  });
}

// The result is true only when a digit 1–9 appears, with one exception: an empty text also counts
// as non-zero. A text with no digits at all gives false.
TEST(HasNonZeroDigit, EmptyCountsAsNonZero) {
  EXPECT_TRUE(HasNonZeroDigit(""));
  EXPECT_TRUE(HasNonZeroDigit("0,01"));
  EXPECT_FALSE(HasNonZeroDigit("-0,00"));
  EXPECT_FALSE(HasNonZeroDigit("abc"));
}

// All three readers must give the same value on every row. They skip leading spaces, accept an
// optional sign and a "$" or "0x" hex prefix, and stop at the first character that is not a digit.
// Hex is taken as a 32-bit pattern, so "$FFFFFFFF" is -1. A digit that would overflow is not read,
// so "2147483648" stops at 214748364.
TEST(IntegerReader, ReadsThePrefix) {
  struct Row {
    const char* name;
    std::string_view text;
    std::int32_t expected;
  } rows[] = {
      {"stops at a letter", "12a", 12},
      {"leading spaces", " 42", 42},
      {"empty", "", 0},
      {"plus", "+7", 7},
      {"minus", "-12", -12},
      {"no digit after sign", " - 5", 0},
      {"dollar hex", "$1F", 31},
      {"0x hex", "0x1f", 31},
      {"negative hex", "-$10", -16},
      {"hex is a 32-bit pattern", "$FFFFFFFF", -1},
      {"largest", "2147483647", 2147483647},
      {"smallest", "-2147483648", INT32_MIN},
      {"the digit that overflows ends the reading", "2147483648", 214748364},
      {"trailing space ends it", "12 3", 12},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(StrToLongInt(r.text), r.expected);
    EXPECT_EQ(StrToWordInt(r.text), r.expected);
    EXPECT_EQ(StrToLongStr(r.text), r.expected);
  }
  // StrToLongSp reads spaces between digits as zeros: "  1 2" skips the leading spaces and reads
  // "102".
  EXPECT_EQ(StrToLongSp("  1 2"), 102);
}

// The reader returned '-12a' as 12: a stray character after a negative number
// threw its sign away.
TEST(IntegerReader, KeepsTheSignWhenTheTextStopsEarly) {
  EXPECT_EQ(StrToLongInt("-12a"), -12);
  EXPECT_EQ(StrToLongInt("-7 "), -7);
  EXPECT_EQ(StrToLongInt("-$1Fz"), -31);
}

// Success needs the whole text to be consumed; a trailing space is enough to fail. v starts at 99
// so the rows show that v is written on failure as well, set to 0.
TEST(IntegerReader, ExactReadingNeedsTheWholeText) {
  struct Row {
    const char* name;
    std::string_view text;
    bool ok;
    std::int32_t value;
  } rows[] = {
      {"digits", "2024", true, 2024},       {"leading spaces", " 7", true, 7},     {"sign", "-5", true, -5},
      {"trailing letter", "12a", false, 0}, {"trailing space", "12 ", false, 0},   {"empty", "", false, 0},
      {"sign alone", "-", false, 0},        {"overflow", "99999999999", false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::int32_t v = 99;
    EXPECT_EQ(StrToIntExact(r.text, v), r.ok);
    EXPECT_EQ(v, r.value);
  }
}

// StrToRealVal reads a point decimal with an optional exponent and stops at a comma or a second
// point. An exponent letter with no digits after it is ignored. Overflow gives HUGE_VAL and
// underflow gives 0. StrToRealCz reads comma decimals, trims spaces and accepts a trailing minus.
// StrToAmount also accepts dot groups and spaces.
TEST(RealReader, PointCommaAndAmountTexts) {
  struct Row {
    const char* name;
    std::function<double()> call;
    double expected;
  } rows[] = {
      {"point", [] { return StrToRealVal("1.5"); }, 1.5},
      {"spaces, sign, exponent", [] { return StrToRealVal(" -2.5e2"); }, -250},
      {"negative exponent", [] { return StrToRealVal("25E-1"); }, 2.5},
      {"bare exponent letter ignored", [] { return StrToRealVal("1e"); }, 1},
      {"leading point", [] { return StrToRealVal(".5"); }, 0.5},
      {"trailing point", [] { return StrToRealVal("5."); }, 5},
      {"plus", [] { return StrToRealVal("+3"); }, 3},
      {"stops at a comma", [] { return StrToRealVal("1,5"); }, 1},
      {"stops at a second point", [] { return StrToRealVal("1.2.3"); }, 1.2},
      {"no number", [] { return StrToRealVal("abc"); }, 0},
      {"long fraction", [] { return StrToRealVal("0.10000000000000000555"); }, 0.1},
      // Out of range: the first significant digit decides, not the integer part or a bare "-".
      {"overflow from a fraction", [] { return StrToRealVal("0.5e400"); }, HUGE_VAL},
      {"overflow with a bare exponent sign", [] { return StrToRealVal("1" + std::string(400, '0') + "e-"); },
       HUGE_VAL},
      {"underflow", [] { return StrToRealVal("-5e-400"); }, 0},
      {"comma text with a trailing minus", [] { return StrToRealCz("1234,5-"); }, -1234.5},
      {"comma text trimmed", [] { return StrToRealCz(" 12,5 "); }, 12.5},
      {"amount text", [] { return StrToAmount("-1.234,50"); }, -1234.5},
      {"amount with spaces", [] { return StrToAmount("1 234,5"); }, 1234.5},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_DOUBLE_EQ(r.call(), r.expected);
  }
}

// Seventeen decimals bring each value back exactly under EXPECT_EQ. The grouped nine-decimal
// amount reads back the same value as the plain nine-decimal text, so the dots and the comma do
// not change it. Width 30 is wide enough that no detail is given up for these values.
TEST(RealReader, ReadsBackWhatTheWriterWrote) {
  for (double v : {0.0, 1.0, -1234.5, 0.1, 1e-7, 123456789.125, 9.999999999}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(StrToRealVal(FixedPointText(v, 0, 17)), v);
    EXPECT_EQ(StrToAmount(FormatAmount(30, 9, v)), StrToRealVal(FixedPointText(v, 0, 9)));
  }
}

}  // namespace
}  // namespace qir
