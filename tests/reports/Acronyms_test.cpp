/*
 * Tests the acronym collection: StoreAcronym stores values, LookupAcronym fits a value into a
 * field of a given width, and EvaluateFunction computes "@" functions over other acronyms. The
 * helpers build a collection from UTF-8 pairs and print one lookup back as UTF-8. Amount gives the
 * text a function result takes, FormatAmount(20, 6, x). Later tests cover lookups that run through
 * functions and formats, values that refer to themselves, the reader callback, and formats that
 * clear a value after one use.
 */
#include "reports/Acronyms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "reports/AcronymFormats.h"

namespace qir {
namespace {

// A form's acronyms from (name, value) pairs in UTF-8.
tAcronymCollection Acronyms(std::initializer_list<std::pair<const char*, const char*>> values) {
  // Storing a name again replaces its value, as the ordering test shows for "a".
  tAcronymCollection a;
  for (const auto& [name, value] : values) StoreAcronym(a, FromUtf8(name), FromUtf8(value));
  return a;
}

// The width is a copy here, so any width the lookup writes back is dropped; tests that need it
// call LookupAcronym directly.
std::string Printed(tAcronymCollection& a, std::string_view name, std::uint16_t width,
                    tFormatCollection* formats = nullptr) {
  Str out;
  LookupAcronym(a, name, width, out, formats, nullptr);
  return ToUtf8(out);
}

// For example, Amount(1210) is "        1.210,000000": 20 characters with 6 decimals and thousands
// points.
std::string Amount(double x) { return FormatAmount(20, 6, x).str(); }

// A missing name fills the field with '#'. A number too long for the field fills it with '*'. Text
// is cut or padded on the right. Lookups are case sensitive, so "maly" is missing. Width 0 prints
// nothing, even for a missing name.
TEST(Acronyms, LookupFitsTheField) {
  auto a = Acronyms({{"MALY", "     1.234,50"},
                     {"VELKY", "1.234.567,89"},
                     {"TEXT", "abcdefghij"},
                     {"KRATKY", "ab   "},
                     {"FUNKCE", "@ABC(1;2)"},
                     {"PRAZDNY", ""}});
  struct tCase {
    const char* name;
    std::uint16_t width;
    std::string printed;
  };
  // "     1.234,50" at width 8 drops its leading blanks to fit. At width 15 it keeps the value as
  // stored and pads two blanks on the right.
  const tCase cases[] = {
      {"CHYBI", 6, "######"},       {"MALY", 8, "1.234,50"},     {"MALY", 15, "     1.234,50  "},
      {"VELKY", 8, "********"},     {"TEXT", 4, "abcd"},         {"KRATKY", 4, "ab  "},
      {"FUNKCE", 5, "@ABC("},       {"PRAZDNY", 3, "   "},       {"maly", 4, "####"},
      {"CHYBI", 0, ""},
  };
  for (const tCase& c : cases) EXPECT_EQ(Printed(a, c.name, c.width), c.printed) << c.name << " " << c.width;
}

// Entries come out in byte order of the converted names. "Č" is a single windows-1250 byte above
// ASCII, so it sorts after "a". The empty name is kept as " ", and the second "a" replaces the
// first.
TEST(Acronyms, NamesAreOneEachInByteOrder) {
  auto a = Acronyms({{"a", "1"}, {"Č", "2"}, {"B", "3"}, {"a", "4"}, {"", "5"}});
  std::vector<std::string> names;
  for (const auto& [key, entry] : a.Entries()) names.push_back(ToUtf8(entry.Name) + "=" + ToUtf8(entry.Value));
  EXPECT_EQ(names, (std::vector<std::string>{" =5", "B=3", "a=4", "Č=2"}));
}

// SUM adds, NAS multiplies, MIN subtracts the second from the first (210 − 1000 = −790), and DEL
// divides. The third and fourth arguments give decimals and a rounding code: N rounds up, D rounds
// down, X rounds mathematically. A=1,20 plus B=2,10 gives 3,3, which rounds to 4, 3 or 3.
TEST(Acronyms, Functions) {
  struct tCase {
    const char* name;
    std::string value;  // UTF-8
    std::string out;    // windows-1250
  };
  // Arguments past the tenth are ignored, so the 9 adds nothing. COP takes a 1-based start and a
  // length, so (11;5) gives "stave". IFPLN takes the else value, the left operand, the operator,
  // the right operand and the then value. Numbers compare at 2 decimals, so 1,20 = 1.2.
  const tCase cases[] = {
      {"SUM", "@SUM(CASTKA;DPH)", Amount(1210)},
      {"lower-case name", "@sum(CASTKA;DPH)", Amount(1210)},
      {"NAS", "@NAS(CASTKA;2)", Amount(2000)},
      {"MIN", "@MIN(DPH;CASTKA)", Amount(-790)},
      {"DEL", "@DEL(CASTKA;8)", Amount(125)},
      {"DEL by 0 gives 0", "@DEL(CASTKA;NULA)", Amount(0)},
      {"DEL1 by 0 gives 1", "@DEL1(CASTKA;NULA)", Amount(1)},
      {"a missing acronym reads 0", "@SUM(CASTKA;CHYBI)", Amount(1000)},
      {"rounded up to whole units", "@SUM(A;B;0;N)", Amount(4)},
      {"rounded down", "@SUM(A;B;0;D)", Amount(3)},
      {"rounded mathematically", "@SUM(A;B;0;X)", Amount(3)},
      {"an empty code: no rounding", "@SUM(A;B;;N)", Amount(3.3)},
      {"more than ten arguments", "@SUM(A;B;;;;;;;;;;;9)", Amount(3.3)},
      {"COP", "@COP(NAZEV;1;10)", "Dodavatel "},
      {"COP from the middle", "@COP(NAZEV;11;5)", "stave"},
      {"COP of a missing acronym", "@COP(CHYBI;1;3)", "###"},
      {"COP past the end", "@COP(NAZEV;300;3)", ""},
      {"IFPLN false", "@IFPLN(0;CASTKA;>;1000;CASTKA)", Amount(0)},
      {"IFPLN true", "@IFPLN(0;VELKA;>;1000;VELKA)", Amount(1500)},
      {"IFPLN at 2 decimals", "@IFPLN(0;A;=;1.2;1)", Amount(1)},
      {"IFPLN texts compare by =", "@IFPLN(\"NE\";MENA;=;\"CZK\";\"ANO\")", "ANO"},
      {"IFPLN texts compare by !", "@IFPLN(\"NE\";MENA;!;\"CZK\";\"ANO\")", "NE"},
      {"IFPLN a text never is greater", "@IFPLN(\"NE\";MENA;>;\"A\";\"ANO\")", "NE"},
      {"IFPLN without else", "@IFPLN(;CASTKA;>;1;CASTKA)", Amount(0)},
      {"an unknown function", "@ABC(1;2)", "@ABC(1;2)"},
      {"no parenthesis", "@SUM", "@SUM"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = Acronyms({{"CASTKA", "1.000,00"},
                       {"VELKA", "1.500,00"},
                       {"DPH", "210,00"},
                       {"NULA", "0,00"},
                       {"A", "1,20"},
                       {"B", "2,10"},
                       {"MENA", "CZK"},
                       {"NAZEV", "Dodavatel stavebnin s.r.o."}});
    Str out;
    // EvaluateFunction gets the function text itself, not an acronym name, and writes windows-1250
    // text compared without conversion.
    EvaluateFunction(a, FromUtf8(c.value), out);
    EXPECT_EQ(out.str(), c.out);
  }
}

// CDT spells the amount with an empty currency text, so the currency sign never appears.
TEST(Acronyms, CdtIsTheAmountInWordsWithoutACurrency) {
  auto a = Acronyms({{"CASTKA", "1.234,50"}});
  Str out;
  EvaluateFunction(a, "@CDT(CASTKA)", out);
  EXPECT_EQ(out, AmountInWords("", 1234.5).view());
  EXPECT_EQ(ToUtf8(out).find("Kč"), std::string::npos);
}

// A sum of two acronyms prints right-aligned, or as stars when the field
// cannot hold it.
TEST(Acronyms, FunctionsPrintThroughTheLookup) {
  // The lookup evaluates the stored function and right-aligns its 12-character result. It fills 20
  // with blanks, fits 12 exactly and turns to stars in 8.
  auto a = Acronyms({{"CASTKA", "1.000,00"}, {"DPH", "210,00"}, {"SOUCET", "@SUM(CASTKA;DPH)"}});
  EXPECT_EQ(Printed(a, "SOUCET", 20), "        1.210,000000");
  EXPECT_EQ(Printed(a, "SOUCET", 12), "1.210,000000");
  EXPECT_EQ(Printed(a, "SOUCET", 8), "********");
  tFormatCollection formats;
  // A format on the function's name takes over: ~D~10:2 prints "     1.210,00" and widens the
  // given width of 4 to 13.
  AddFormat(formats, "SOUCET=~T~N~D~10:2");
  std::uint16_t width = 4;
  Str out;
  LookupAcronym(a, "SOUCET", width, out, &formats, nullptr);
  EXPECT_EQ(out, "     1.210,00");
  EXPECT_EQ(width, 13);
}

// The fifth argument names an acronym that receives the sum before rounding.
TEST(Acronyms, SumwaStoresTheSumBeforeRounding) {
  auto a = Acronyms({{"A", "1,20"}, {"B", "2,10"}});
  Str out;
  EvaluateFunction(a, "@SUMWA(A;B;;;C)", out);
  EXPECT_EQ(out.str(), Amount(3.3));
  ASSERT_NE(a.Find("C"), nullptr);
  EXPECT_EQ(a.Find("C")->Value.str(), Amount(3.3));
  // Here the fourth argument N rounds the printed result up to 4, while the target "D" still gets
  // 3,3.
  EvaluateFunction(a, "@SUMWA(A;B;0;N;D)", out);
  EXPECT_EQ(out.str(), Amount(4));
  EXPECT_EQ(a.Find("D")->Value.str(), Amount(3.3));
}

// Decimal literals used to lose their point: @NAS(X;1.21) multiplied by 121.
TEST(Acronyms, DecimalLiteralsAreNumbers) {
  // Literals inside a function read a point as a decimal sign, while acronym values keep it as a
  // thousands separator: Y "1.000" is 1000, so NAS(Y;2) is 2000.
  auto a = Acronyms({{"X", "100,00"}, {"Y", "1.000"}});
  struct tCase {
    const char* value;
    double result;
  };
  const tCase cases[] = {
      {"@NAS(X;1.21)", 121}, {"@NAS(X;2)", 200},     {"@SUM(X;-0.5)", 99.5},
      {"@DEL(X;0.5)", 200},  {"@MIN(X;.25)", 99.75}, {"@NAS(Y;2)", 2000},  // acronym values as before
  };
  for (const tCase& c : cases) {
    Str out;
    EvaluateFunction(a, c.value, out);
    EXPECT_EQ(out.str(), Amount(c.result)) << c.value;
  }
}

// An acronym whose function names the acronym itself went on until the
// stack ran out.
TEST(Acronyms, AValueThatNamesItselfEnds) {
  // A refers to itself directly, and B and C refer to each other. Both lookups must end with a
  // valid number.
  auto a = Acronyms({{"A", "@SUM(A;1)"}, {"B", "@SUM(C;1)"}, {"C", "@SUM(B;1)"}});
  EXPECT_TRUE(IsValidNumberText(Printed(a, "A", 20)));
  EXPECT_TRUE(IsValidNumberText(Printed(a, "B", 20)));
}

// UpdateSums is called with the acronym's name and the formatted result of each function evaluated
// by a lookup. The plain value of A calls nothing.
TEST(Acronyms, TheReaderSeesEveryEvaluatedFunction) {
  struct tReader final : tAcronymReader {
    std::vector<std::string> seen;
    void UpdateSums(std::string_view name, std::string_view value) override {
      seen.push_back(std::string(name) + "=" + std::string(value));
    }
  } reader;
  auto a = Acronyms({{"A", "2"}, {"F", "@NAS(A;3)"}});
  std::uint16_t width = 20;
  Str out;
  LookupAcronym(a, "F", width, out, nullptr, &reader);
  LookupAcronym(a, "A", width, out, nullptr, &reader);
  EXPECT_EQ(reader.seen, std::vector<std::string>{"F=" + Amount(6)});
}

// The format's 5 columns replace the given width of 9. The first print shows "   ab" and clears X,
// so the second print is blank.
TEST(Acronyms, AValueFormattedToBeClearedIsClearedAfterItsUse) {
  auto a = Acronyms({{"X", "ab"}});
  tFormatCollection formats;
  AddFormat(formats, "X=~D~5~Z~Z");
  EXPECT_EQ(Printed(a, "X", 9, &formats), "   ab");
  // The lookup itself has taken the pending clear, so none is left afterwards.
  EXPECT_EQ(Printed(a, "X", 9, &formats), "     ");
  EXPECT_FALSE(formats.ClearPending);
}

}  // namespace
}  // namespace qir
