/*
 * Tests the text helpers. Padding and alignment cut every result to at most 255 bytes, and only
 * space counts as a blank; the letter-case and accent maps are checked byte by byte over all 256
 * values, so an unlisted byte must pass through unchanged. CollationKey is checked both for its
 * fixed-width form and for the order it gives when keys are compared as strings. MatchMaskTest
 * resets the global accent flag after each test. TextFiles gives each test its own temporary
 * folder and reads files back in binary mode to check the exact bytes, line ends included.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace qir {
namespace {

namespace fs = std::filesystem;

// Turns a view into std::string, so gtest compares it and prints it as text.
std::string S(std::string_view v) { return std::string(v); }

// A count of zero or less gives an empty text, and counts above 255 are cut to 255.
TEST(Runs, RepeatAndSpacesClipTheCount) {
  EXPECT_EQ(S(RepeatChar('*', 3)), "***");
  EXPECT_EQ(S(RepeatChar('*', 0)), "");
  EXPECT_EQ(S(RepeatChar('*', -4)), "");
  EXPECT_EQ(RepeatChar('-', 300).size(), 255u);
  EXPECT_EQ(S(Spaces(2)), "  ");
}

// PadLeftTrim trims blanks only when the text is too long: "  12 " has 5 bytes, trims to "12",
// then right-aligns to " 12"; " 1" fits, so its spaces are kept.
TEST(Padding, CutsAndFillsToExactlyTheWidth) {
  struct Row {
    const char* name;
    std::function<Str()> call;
    std::string expected;
  } rows[] = {
      {"PadLeft cuts from the right end", [] { return PadLeft("12345", 3); }, "123"},
      {"PadLeft right-aligns", [] { return PadLeft("ab", 4); }, "  ab"},
      {"PadLeft width 0", [] { return PadLeft("ab", 0); }, ""},
      {"PadLeft negative width", [] { return PadLeft("ab", -1); }, ""},
      {"PadLeftTrim strips a too long text", [] { return PadLeftTrim("  12 ", 3); }, " 12"},
      {"PadLeftTrim cuts what is still long", [] { return PadLeftTrim(" 12345 ", 3); }, "123"},
      {"PadLeftTrim keeps spaces of a fitting text", [] { return PadLeftTrim(" 1", 3); }, "  1"},
      {"PadRight left-aligns", [] { return PadRight("ab", 4); }, "ab  "},
      {"PadRight cuts", [] { return PadRight("abcdef", 3); }, "abc"},
      {"PadRight width 0", [] { return PadRight("abc", 0); }, ""},
      {"PadRightBuf is PadRight", [] { return PadRightBuf("x", 3); }, "x  "},
      {"tab is not a blank", [] { return PadLeftTrim("\t12\t", 3); }, "\t12"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(r.call()), r.expected);
  }
  EXPECT_EQ(PadRight("a", 300).size(), 255u);
}

// The ~ hot-key mark is kept but not counted, so "~Soubor" has 6 visible letters and gets 2 fill
// characters at width 8. Mode 0 aligns left, 1 right and 2 centres, with the odd fill character
// going after the text.
TEST(AlignStr, HotKeyMarkIsNotCounted) {
  struct Row {
    const char* name;
    std::string_view text;
    int width;
    char fill;
    int mode;
    std::string_view expected;
  } rows[] = {
      {"left, mark not visible", "~Soubor", 8, ' ', 0, "~Soubor  "},
      {"too wide keeps visible width", "~Uložit"_w, 3, ' ', 0, "~Ulo"},
      {"centred, odd fill after", "AB", 7, '*', 2, "**AB***"},
      {"centred, even fill", "AB", 6, '*', 2, "**AB**"},
      {"right", "AB", 5, '.', 1, "...AB"},
      {"unknown mode adds nothing", "AB", 5, '.', 7, "AB"},
      {"exact width", "ABC", 3, '.', 1, "ABC"},
      {"width 0", "AB", 0, ' ', 0, ""},
      {"mark inside", "Ul~ožit"_w, 8, '-', 1, "--Ul~ožit"_w},
      {"empty text", "", 3, '#', 2, "###"},
      // A mark past the cut used to be counted and let one more visible
      // character through, so the column came out too wide.
      {"mark past the cut", "Abc~de", 2, ' ', 0, "Ab"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(AlignStr(r.text, r.width, r.fill, r.mode)), S(r.expected));
    // The const form must give the same result as AlignStr for every row.
    EXPECT_EQ(S(AlignStrConst(r.text, r.width, r.fill, r.mode)), S(r.expected));
  }
}

// Only byte 32 counts as a blank: tabs survive RemoveSpaces and all the trims.
TEST(EditText, RemoveReplaceTrim) {
  struct Row {
    const char* name;
    Str result;
    std::string expected;
  } rows[] = {
      {"RemoveChar", RemoveChar("a-b--c-", '-'), "abc"},
      {"RemoveSpaces removes only 32", RemoveSpaces(" a\tb c "), "a\tbc"},
      {"ReplaceChar", ReplaceChar("1.234.5", '.', ','), "1,234,5"},
      {"ReplaceChar same chars", ReplaceChar("a.b", '.', '.'), "a.b"},
      {"TrimLeftStr", TrimLeftStr("  a b  "), "a b  "},
      {"TrimLeftChar", TrimLeftChar("000120", '0'), "120"},
      {"TrimLeftChar all", TrimLeftChar("000", '0'), ""},
      {"TrimRightStr", TrimRightStr("  a b  "), "  a b"},
      {"TrimStr", TrimStr("  a b  "), "a b"},
      {"TrimStr keeps tabs", TrimStr(" \ta\t "), "\ta\t"},
      {"TrimStr only blanks", TrimStr("   "), ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(r.result), r.expected);
  }
  // The unbounded form keeps everything past 255 bytes.
  const std::string longText(400, 'x');
  // These forms are not cut at 255 bytes, so a 400-byte text keeps its full length.
  EXPECT_EQ(ReplaceCharAnsi(longText, 'x', 'y'), std::string(400, 'y'));
  EXPECT_EQ(TrimView("  " + longText + " "), longText);
}

// Every byte that is not listed as mapped must come out unchanged.
void ExpectOnlyMapped(Str (*fn)(std::string_view), std::string_view from, std::string_view to) {
  // from and to are parallel tables, and each byte is passed to fn as its own one-byte text.
  ASSERT_EQ(from.size(), to.size());
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const auto pos = from.find(c);
    const char expected = pos == std::string_view::npos ? c : to[pos];
    const Str out = fn(std::string_view(&c, 1));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), static_cast<unsigned char>(expected)) << "byte " << b;
  }
}

const std::string kAsciiSmall = "abcdefghijklmnopqrstuvwxyz";
const std::string kAsciiCapital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

TEST(LetterCase, UpperStrTouchesOnlyAsciiLetters) { ExpectOnlyMapped(UpperStr, kAsciiSmall, kAsciiCapital); }

// Exactly the 21 listed lowercase letters gain capitals; other accented letters, such as ľĺŕô,
// stay as they are.
TEST(LetterCase, UpperStrCzMapsTheTwentyOneLetters) {
  ExpectOnlyMapped(UpperStrCz, kAsciiSmall + S("áäčďéëěíňóőöřšťúůűüýž"_w),
                   kAsciiCapital + S("ÁÄČĎÉËĚÍŇÓŐÖŘŠŤÚŮŰÜÝŽ"_w));
  EXPECT_EQ(S(UpperStrCz("ľĺŕô"_w)), S("ľĺŕô"_w));
}

// Parallel tables: both ASCII cases map to capitals, and each listed accented letter maps to its
// plain capital.
const std::string kFoldFrom = kAsciiSmall + kAsciiCapital + S("ÁáÄäĎďÉéËëĚěÍíŇňÓóŐőÖöŤťÚúŮůŰűÜüÝý"_w);
const std::string kFoldTo = kAsciiCapital + kAsciiCapital + "AAAADDEEEEEEIINNOOOOOOTTUUUUUUUUYY";

// MapAccentsForSort keeps č, ř, š and ž as separate capitals, so they do not sort together with c,
// r, s and z.
TEST(LetterCase, MapAccentsForSortKeepsTheFourOwnLetters) {
  ExpectOnlyMapped(MapAccentsForSort, kFoldFrom + S("čČřŘšŠžŽ"_w), kFoldTo + S("ČČŘŘŠŠŽŽ"_w));
}

// UpperNoAccents folds those four letters to their plain capitals as well.
TEST(LetterCase, UpperNoAccentsFoldsEverything) {
  ExpectOnlyMapped(UpperNoAccents, kFoldFrom + S("čČřŘšŠžŽ"_w), kFoldTo + "CCRRSSZZ");
  EXPECT_EQ(S(UpperNoAccents("Příliš žluťoučký kůň"_w)), "PRILIS ZLUTOUCKY KUN");
}

// The key is the folded text cut or padded with spaces to exactly width bytes; an empty text gives
// all spaces.
TEST(CollationKey, FixedWidthFoldedKey) {
  struct Row {
    const char* name;
    std::string_view text;
    int width;
    std::string expected;
  } rows[] = {
      {"accents folded, Č kept", "čáp"_w, 5,
       "\xC8"
       "AP  "},
      {"Ť folds to T", "Ťuk"_w, 3, "TUK"},
      {"ľ unchanged", "ľad"_w, 3, S("ľ"_w) + "AD"},
      {"trailing spaces do not push text out", "ab   ", 2, "AB"},
      {"cut to width", "abcdef", 3, "ABC"},
      {"leading spaces stay", "  x", 4, "  X "},
      {"width 0", "abc", 0, ""},
      {"empty text", "", 3, "   "},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(CollationKey(r.text, r.width)), r.expected);
  }
}

TEST(CollationKey, OrderIsCzechForTheDataFiles) {
  // stable_sort keeps tied keys in input order, and std::string compares bytes as unsigned char,
  // so the order follows the byte values of the folded keys.
  auto sorted = [](std::vector<std::string_view> in) {
    std::stable_sort(in.begin(), in.end(), [](std::string_view a, std::string_view b) {
      return CollationKey(a, 10) < CollationKey(b, 10);
    });
    std::vector<std::string> out;
    for (auto v : in) out.push_back(S(v));
    return out;
  };
  struct Row {
    const char* name;
    std::vector<std::string_view> in;
    std::vector<std::string_view> expected;
  } rows[] = {
      {"háček letters after Z in the order Š Ž Č Ř",
       {"ŘA"_w, "ČA"_w, "ŽA"_w, "ŠA"_w, "ZA"},
       {"ZA", "ŠA"_w, "ŽA"_w, "ČA"_w, "ŘA"_w}},
      {"case and acute accents are equal, ties keep their order",
       {"ábel"_w, "Abel", "abel", "Ácko"_w},
       {"ábel"_w, "Abel", "abel", "Ácko"_w}},
      {"space before digits before letters", {"b", "1", " a"}, {" a", "1", "b"}},
      {"Ch is two letters", {"dům"_w, "chata"}, {"chata", "dům"_w}},
      {"prefix first", {"Novák"_w, "Nová"_w}, {"Nová"_w, "Novák"_w}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> expected;
    for (auto v : r.expected) expected.push_back(S(v));
    EXPECT_EQ(sorted(r.in), expected);
  }
}

// IgnoreAccentsInFilters is global, so TearDown puts it back to false after each test.
class MatchMaskTest : public ::testing::Test {
 protected:
  void TearDown() override { IgnoreAccentsInFilters = false; }
};

// The mask matches a prefix of the text, and a text shorter than the mask is matched as if padded
// with spaces, so ? and a trailing space can match its end. * is not a wildcard. With the flag on,
// case and accents are ignored on both sides.
TEST_F(MatchMaskTest, PrefixWithSingleCharacterWildcard) {
  struct Row {
    const char* name;
    bool ignoreAccents;
    std::string_view mask;
    std::string_view text;
    bool expected;
  } rows[] = {
      {"prefix", false, "AB", "ABCD", true},
      {"text shorter than mask", false, "AB", "A", false},
      {"? matches the padding space", false, "A?", "A", true},
      {"only ? matches empty text", false, "??", "", true},
      {"empty mask", false, "", "", true},
      {"empty text", false, "A", "", false},
      {"? inside", false, "A?C", "ABC", true},
      {"? is one character only", false, "A?C", "ABBC", false},
      {"no other wildcard", false, "A*", "ABC", false},
      {"trailing space requires end", false, "AB ", "AB", true},
      {"trailing space refuses more text", false, "AB ", "ABC", false},
      {"case matters when off", false, "ab", "AB", false},
      {"accents matter when off", false, "CERV", "Červený"_w, false},
      {"accents ignored when on", true, "CERV", "Červený"_w, true},
      {"case ignored when on", true, "červ"_w, "ČERVENÝ"_w, true},
      {"still a prefix when on", true, "CERVA", "Červený"_w, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    IgnoreAccentsInFilters = r.ignoreAccents;
    EXPECT_EQ(MatchMask(r.mask, r.text), r.expected);
  }
}

// The start values hold even after other tests run, because MatchMaskTest resets the flag.
TEST(SharedValues, StartValues) {
  EXPECT_FALSE(IgnoreAccentsInFilters);
  EXPECT_FALSE(ItemVatOnSalesReceipts);
  EXPECT_TRUE(RoundingTexts.IssuedInvoices.empty() && RoundingTexts.ReceivedInvoices.empty() &&
              RoundingTexts.CashDesk.empty() && RoundingTexts.SecondTextS.empty());
  EXPECT_EQ(AdvancePaymentKeyword, "ZÁLOHA"_w);
}

class TextFiles : public ::testing::Test {
 protected:
  // The pid and the test name make the folder unique, and remove_all first clears anything left
  // over from an earlier run.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qir_text_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The windows-1250 name of a file in the test folder.
  std::string Name(std::string_view leaf) const { return (dir_ / leaf).string(); }

  // Binary mode returns the bytes exactly as written, so CR LF is not translated.
  static std::string ReadPath(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string Read(std::string_view leaf) const { return ReadPath(dir_ / leaf); }

  fs::path dir_;
};

// Creating a file that already exists truncates it to empty.
TEST_F(TextFiles, CreateEmptiesAnExistingFile) {
  AppendTextToFile(Name("a.txt"), "old");
  CreateTextFile(Name("a.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "a.txt"));
  EXPECT_EQ(Read("a.txt"), "");
}

TEST_F(TextFiles, AppendTextAddsNoLineEnd) {
  AppendTextToFile(Name("a.txt"), "ab");
  AppendTextToFile(Name("a.txt"), "cd");
  EXPECT_EQ(Read("a.txt"), "abcd");
}

// Each line gets CR LF, and the first call creates the file.
TEST_F(TextFiles, AppendLogLineCreatesTheFile) {
  AppendLogLine(Name("log.err"), "first");
  AppendLogLine(Name("log.err"), "second");
  EXPECT_EQ(Read("log.err"), "first\r\nsecond\r\n");
}

TEST_F(TextFiles, LongLogLineKeepsItsLineEnd) {
  // A line of 254 or 255 bytes used to lose its line end, so the next entry
  // of the journal was joined to it.
  const std::string line254(254, 'x'), line255(255, 'y');
  AppendLogLine(Name("log.err"), line254);
  AppendLogLine(Name("log.err"), line255);
  AppendLogLine(Name("log.err"), "next");
  EXPECT_EQ(Read("log.err"), line254 + "\r\n" + line255 + "\r\nnext\r\n");
}

// The log name is passed as _w bytes, but the file must exist under the name the system uses.
TEST_F(TextFiles, CzechFileNameIsConvertedForTheSystem) {
  AppendLogLine(Name("Žurnál.err"_w), "ř"_w);
  EXPECT_EQ(ReadPath(dir_ / "Žurnál.err"), "\xF8\r\n");
}

// Failures are silent: a missing folder is not created, and an empty name writes nothing.
TEST_F(TextFiles, ErrorsAreIgnored) {
  const std::string missing = Name("no/such/dir/a.txt");
  CreateTextFile(missing);
  AppendTextToFile(missing, "x");
  AppendLogLine(missing, "x");
  CreateTextFile("");
  AppendLogLine("", "x");
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

}  // namespace
}  // namespace qir
