/*
 * Tests the parsing of format definitions by AddFormat into a tFormatCollection and their use by
 * FormatAcronymValue on a value named "C". It also tests the number reading helpers TextToReal and
 * IsValidNumberText. Each table case builds a fresh collection from UTF-8 lines converted by
 * FromUtf8, then checks both the printed text and the width written back by the call. Separate
 * tests cover one definition per exact name spelling and the one-shot clear flag set by alignment
 * Z.
 */
#include "reports/AcronymFormats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"

namespace qir {
namespace {

TEST(AcronymFormats, ValuesAsTheirDefinitionsPrintThem) {
  // One case holds the definition lines, added in order, the input value, and the expected text
  // and width after the call.
  struct tCase {
    const char* name;
    std::vector<std::string> lines;  // UTF-8
    std::string value;               // UTF-8
    std::string out;                 // UTF-8
    // In the first case the width comes back as 15, the length of "       1.234,50", not the 12
    // the definition states.
    std::uint16_t width;             // 99 before the call
  };
  const tCase cases[] = {
      {"amount 12:2", {"C=~T~N~D~12:2"}, "1234,5", "       1.234,50", 15},
      {"text with zeros", {"C=~T~A~D~5~Z~0"}, "12", "00012", 5},
      {"no type, zeros", {"C=~D~5,~Z~0"}, "AB C", "0AB0C", 5},
      {"capitals with Czech letters", {"C=~T~V~D~10"}, "žluťoučký kůň", "ŽLUŤOUČKÝ ", 10},
      {"no alignment leaves the value", {"C=~T~A~D~8"}, "  ab", "  ab", 8},
      {"a second line changes what it states", {"C=~T~A~D~6", "C=~Z~C"}, "abcdefgh", "abcdef", 6},
      {"centred", {"C=~T~A~D~6", "C=~Z~C"}, " ab", "  ab  ", 6},
      {"flush right", {"C=~D~5~Z~L"}, "ab", "   ab", 5},
      {"flush left", {"C=~D~5~Z~R"}, " ab", "ab   ", 5},
      {"an unknown alignment is flush left", {"C=~D~5~Z~Q"}, "ab", "ab   ", 5},
      {"own length, trailing", {"C=~D~10~Z~T"}, "  ab  ", "ab", 2},
      {"own length", {"C=~D~10~Z~A"}, "  ab  ", "ab", 2},
      {"~D~ without digits reads 0", {"C=~T~A~D~x~Z~R"}, "abc", "", 0},
      {"number with a comma", {"C=~T~C~D~6:2"}, "1.234,5", "  1234,50", 9},
      {"number with a point", {"C=~T~T~D~6:2"}, "1.234,5", "  1234.50", 9},
      {"number without a separator", {"C=~T~U~D~6:2"}, "1.234,5", "  123450", 9},
      {"quantity: 3 decimals without TVAR_MJ", {"C=~T~M~D~8"}, "12,5", "   12,500", 8},
      {"quantity: decimals of TVAR_MJ", {"TVAR_MJ=~D~2", "C=~T~M~D~8"}, "12,5", "   12,50 ", 8},
      {"quantity: TVAR_MJ above 3 counts 3", {"TVAR_MJ=~D~5", "C=~T~M~D~8"}, "12,5", "   12,500", 8},
      {"a later ~D~ without \":\" keeps the decimals", {"C=~T~N~D~5:2", "C=~D~8"}, "7", "       7,00", 11},
      {"letters in lower case", {"C=~t~n~d~5:1~z~l"}, "3,25", "    3,3", 7},
      {"another name is not touched", {"D=~T~N~D~5"}, " x ", " x ", 99},
      {"a line without \"=\" defines nothing", {"C~T~N~D~5"}, " x ", " x ", 99},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tFormatCollection formats;
    // Lines are added in order, so a later line for the same name changes the earlier definition
    // instead of adding a second one.
    for (const std::string& line : c.lines) AddFormat(formats, FromUtf8(line));
    Str out;
    // The width is reset for every case, so a case whose name has no definition shows 99
    // unchanged.
    std::uint16_t width = 99;
    // Only "C" is looked up, so definitions of "D" or lines without "=" must leave both the value
    // and the width alone.
    FormatAcronymValue(formats, "C", FromUtf8(c.value), out, width);
    EXPECT_EQ(ToUtf8(out), c.out);
    EXPECT_EQ(width, c.width);
  }
}

// Names are compared byte for byte, so "KONECSTRANY" and "konecstrany" are two entries, and a
// fresh collection holds only what was added.
TEST(AcronymFormats, DefinitionsAreOnePerNameInExactSpelling) {
  tFormatCollection formats;
  // Trailing commas after each part are accepted: "~D~3," still reads a width of 3.
  AddFormat(formats, "KONECSTRANY=~T~A,~D~3,");
  AddFormat(formats, "konecstrany=~T~N,");
  AddFormat(formats, "=~D~4");
  EXPECT_EQ(formats.Count(), 3u);
  ASSERT_NE(formats.Find("KONECSTRANY"), nullptr);
  EXPECT_EQ(formats.Find("KONECSTRANY")->Type, kFormatText);
  EXPECT_EQ(formats.Find("KONECSTRANY")->Width, 3);
  EXPECT_EQ(formats.Find("konecstrany")->Type, kFormatAmount);
  ASSERT_NE(formats.Find(" "), nullptr) << "an empty name is kept as one blank";
  EXPECT_EQ(formats.Find(" ")->Width, 4);
}

// Z prints like flush right ("   ab" in 5) and also raises a pending clear, which TakeClearPending
// reports once and then resets.
TEST(AcronymFormats, AlignmentZClearsTheValueAfterOneUse) {
  tFormatCollection formats;
  AddFormat(formats, "C=~D~5~Z~Z");
  Str out;
  std::uint16_t width = 0;
  FormatAcronymValue(formats, "C", "ab", out, width);
  EXPECT_EQ(out, "   ab");
  EXPECT_TRUE(TakeClearPending(formats));
  EXPECT_FALSE(TakeClearPending(formats));
}

// Points are thousands separators and the comma is the decimal sign, so "12.5" reads 125. Text
// that is not a number reads 0 and is invalid. A lone "-" is valid and reads 0.
TEST(AcronymFormats, PrintedNumbersRead) {
  struct tCase {
    const char* text;
    double value;
    bool valid;
  };
  // "1,1234567" reads 1.123456: digits past the sixth decimal are cut, not rounded. Blanks around
  // a number or between its digit groups are accepted.
  const tCase cases[] = {
      {"1.234,5", 1234.5, true},    {"12.5", 125, true},          {"abc", 0, false},
      {"1,1234567", 1.123456, true}, {"", 0, false},               {" 3,14 ", 3.14, true},
      {"  -12,30 ", -12.3, true},   {"1 234,5", 1234.5, true},     {"1,2,3", 0, false},
      {"12a", 0, false},            {"-", 0, true},                {"1.234.567,89", 1234567.89, true},
  };
  for (const tCase& c : cases) {
    EXPECT_DOUBLE_EQ(TextToReal(c.text), c.value) << c.text;
    EXPECT_EQ(IsValidNumberText(c.text), c.valid) << c.text;
  }
}

}  // namespace
}  // namespace qir
