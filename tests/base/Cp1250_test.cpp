/*
 * Tests the windows-1250 and UTF-8 converters, the compile-time _w literal and the fixed-capacity
 * string types. FromUtf8 turns an unmappable character or a malformed or overlong sequence into
 * the replacement character, '?' by default, and reports the loss through its lossless flag.
 */
#include "base/Cp1250.h"

#include <gtest/gtest.h>

#include "base/Str.h"

namespace qir {
namespace {

// Every byte must map to a distinct character that maps back, with no loss reported.
TEST(Cp1250, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  bool lossless = false;
  EXPECT_EQ(FromUtf8(ToUtf8(all), '?', &lossless), all);
  EXPECT_TRUE(lossless);
}

TEST(Cp1250, CzechLettersMapToTheirCodes) {
  struct Row {
    const char* name;
    std::string_view utf8;
    std::string_view cp1250;
  } rows[] = {
      {"háček letters", "ČŘŠŽčřšž", "\xC8\xD8\x8A\x8E\xE8\xF8\x9A\x9E"},
      {"ring and acute", "ůúÚŮ", "\xF9\xFA\xDA\xD9"},
      {"euro", "€", "\x80"},
      {"plain", "Abc 1", "Abc 1"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(FromUtf8(r.utf8), r.cp1250);
    EXPECT_EQ(ToUtf8(r.cp1250), r.utf8);
  }
}

TEST(Cp1250, UnmappableAndMalformedInputBecomesReplacement) {
  bool lossless = true;
  // The sign has no windows-1250 code, so it is replaced and lossless becomes false.
  EXPECT_EQ(FromUtf8("a\xE2\x82\xBD" "b", '?', &lossless), "a?b");  // rouble sign
  EXPECT_FALSE(lossless);
  EXPECT_EQ(FromUtf8("x\xC4"), "x?");          // cut sequence
  EXPECT_EQ(FromUtf8("\x80y"), "?y");          // stray continuation byte
  EXPECT_EQ(FromUtf8("\xF0\x9F\x98\x80"), "?");  // outside the BMP
}

// Overlong forms were decoded: a file name with C0h AFh read as "/" and was
// reported as lossless, so the windows-1250 name named another path.
TEST(Cp1250, OverlongFormsAreMalformed) {
  struct Row {
    const char* name;
    std::string_view utf8;
    std::string_view expected;
  } rows[] = {
      {"two-byte slash", "a\xC0\xAF" "b", "a?b"},
      {"two-byte NUL", "\xC0\x80", "?"},
      {"three-byte dot", "\xE0\x80\xAE", "?"},
      {"three-byte c-caron", "\xE0\x84\x8D", "?"},
      {"four-byte A", "\xF0\x80\x81\x81", "?"},
  };
  // Each overlong row must be replaced and reported as a loss, never decoded to its short form.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    bool lossless = true;
    EXPECT_EQ(FromUtf8(r.utf8, '?', &lossless), r.expected);
    EXPECT_FALSE(lossless);
  }
}

TEST(Cp1250, LiteralHelperConvertsAtCompileTime) {
  // The static_asserts run at compile time: 16 characters give 16 bytes, one per letter.
  constexpr std::string_view w = "Čekám na přístup"_w;
  static_assert(w.size() == 16);
  static_assert(w[0] == '\xC8');
  EXPECT_EQ(ToUtf8(w), "Čekám na přístup");
}

TEST(ShortStr, CutsWhatDoesNotFit) {
  // str3 keeps three characters. Appending to a full one drops the addition, and Str stops at 255
  // bytes.
  str3 s("ABCDE");
  EXPECT_EQ(s, "ABC");
  s += "X";
  EXPECT_EQ(s, "ABC");
  Str long_(std::string(300, 'a'));
  EXPECT_EQ(long_.size(), 255u);
  EXPECT_EQ((long_ + "b").size(), 255u);
}

TEST(ShortStr, ComparesUnsignedBytes) {
  // Č (C8h) sorts after Z, as the collation keys need.
  EXPECT_LT(Str("Z"), Str("\xC8"));
  EXPECT_LT(Str("A"), Str("AB"));
  // At is one-based and gives 0 past the end.
  EXPECT_EQ(Str("AB").At(2), 'B');
  EXPECT_EQ(Str("AB").At(3), 0);
}

}  // namespace
}  // namespace qir
