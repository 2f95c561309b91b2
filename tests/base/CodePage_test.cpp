/*
 * Tests conversion between windows-1250 and the other encodings the program writes: code page 852,
 * Kamenický, unaccented letters, private box-drawing codes, and UTF-8 with XML entities. The
 * letter tables are parallel strings in which one position holds the same character in each
 * encoding. Each 852 position is checked against the C library's iconv converter rather than
 * against the tables themselves. ConvertCodePage takes a small integer mode, and rows pin each
 * mode, including unknown modes that change nothing. The HTML encoder and decoder are checked for
 * escaping, malformed input, length caps and byte-exact round trips.
 */
#include "base/CodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"

namespace qir {
namespace {

// Copies any view into std::string, so results of different string types compare with EXPECT_EQ
// and print readably on failure.
std::string S(std::string_view v) { return std::string(v); }

// Code page 852 bytes to UTF-8 through the C library, an oracle independent
// of the letter tables.
std::string Cp852ToUtf8(std::string_view in) {
  iconv_t cd = iconv_open("UTF-8", "IBM852");
  // A marker text instead of an abort makes a missing converter or bad input show up as a readable
  // mismatch.
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no IBM852 converter>";
  // Four output bytes per input byte leave room for the longest UTF-8 sequence of a single
  // character.
  std::string src(in), out(in.size() * 4, '\0');
  char* ip = src.data();
  char* op = out.data();
  std::size_t il = src.size(), ol = out.size();
  const std::size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return "<iconv failed>";
  // ol is the space iconv left unused, so subtracting it trims the buffer to the bytes written.
  out.resize(out.size() - ol);
  return out;
}

// Listed in table order, these are the Unicode code points that the 22 box positions must equal.
// BoxCharsToHtml's entities are checked against the same list.
constexpr int kBoxCodePoints[22] = {0x2500, 0x2502, 0x253C, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C,
                                    0x2524, 0x252C, 0x2534, 0x2550, 0x2551, 0x256C, 0x2554, 0x2557,
                                    0x255A, 0x255D, 0x2560, 0x2563, 0x2566, 0x2569};

// Encodes a code point below 0x10000 in one, two or three bytes, chosen by range. For example,
// 0x2500 gives 0xE0|0x2 = E2, 0x80|((0x2500>>6)&0x3F) = 94 and 0x80|0 = 80.
std::string Utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(LetterTables, SizesAndLayout) {
  // Kamenický is four shorter because it lacks the last four letters of the other tables.
  EXPECT_EQ(Cp1250Letters.size(), 122u);
  EXPECT_EQ(KamenickyLetters.size(), 118u);
  EXPECT_EQ(Cp852Letters.size(), 122u);
  EXPECT_EQ(NoAccentLetters.size(), 122u);
  EXPECT_EQ(S(Cp1250Letters.substr(0, 10)), S("aAáÁbBcCčČ"_w));
  EXPECT_EQ(S(Cp1250Letters.substr(82, 10)), S("ÄäËëÖöÜüß§"_w));
  // Indexes are zero-based: positions 92 to 113 hold the program's box codes, the same bytes as
  // kStartBoxCharCodes.
  EXPECT_EQ(S(Cp1250Letters.substr(92, 22)),
            std::string(kStartBoxCharCodes.begin(), kStartBoxCharCodes.end()));
  EXPECT_EQ(S(Cp1250Letters.substr(114)), S("ĽľĹĺŐőŰű"_w));
}

TEST(LetterTables, Cp852PositionsHoldTheSameCharacters) {
  for (std::size_t i = 0; i < Cp1250Letters.size(); ++i) {
    // Traced one-based to match the table layout.
    SCOPED_TRACE("position " + std::to_string(i + 1));
    // windows-1250 has no box characters and stores private codes there, so those positions are
    // compared with kBoxCodePoints instead.
    const bool box = i >= 92 && i < 114;
    const std::string expected = box ? Utf8Of(kBoxCodePoints[i - 92]) : ToUtf8(Cp1250Letters.substr(i, 1));
    EXPECT_EQ(Cp852ToUtf8(Cp852Letters.substr(i, 1)), expected);
  }
}

TEST(LetterTables, NoAccentLettersAreThePlainLetters) {
  EXPECT_EQ(S(NoAccentLetters.substr(0, 92)),
            "aAaAbBcCcCdDdDeEeEeEfFgGhHiIiIjJkKlLmMnNnNoOoOpPqQrRrRsSsStTtTuUuUuUvVwWxXyYyYzZzZ"
            "AaEeOoUuS\xF5");
  // The box range equals 852's, so box codes leave the unaccented conversion as 852 bytes.
  EXPECT_EQ(S(NoAccentLetters.substr(92, 22)), S(Cp852Letters.substr(92, 22)));
  EXPECT_EQ(S(NoAccentLetters.substr(114)), "LlLlOoUu");
}

// Per the rows: mode 1 reads Kamenický, 2 reads 852, 3 writes 852, 4 strips accents, 5 writes
// Kamenický and 6 maps 852 bytes back. Characters in no table pass through. Modes 0, 7 and -1
// leave the text unchanged.
TEST(ConvertCodePage, ModesOnTypicalTexts) {
  struct Row {
    const char* name;
    int mode;
    std::string_view in;
    std::string_view expected;
  } rows[] = {
      {"to 852", 3, "Žluťoučký kůň"_w, "\xA6\x6C\x75\x9C\x6F\x75\x9F\x6B\xEC\x20\x6B\x85\xE5"},
      {"from 852", 2, "\xA6\x6C\x75\x9C\x6F\x75\x9F\x6B\xEC\x20\x6B\x85\xE5", "Žluťoučký kůň"_w},
      {"without accents", 4, "Příliš žluťoučký"_w, "Prilis zlutoucky"},
      {"from Kamenický", 1, "\xA0 \x80", "á Č"_w},
      {"to Kamenický", 5, "á Č"_w, "\xA0 \x80"},
      {"Ë ë without accents", 4, "Ëë"_w, "Ee"},
      {"Ë ë to Kamenický", 5, "Ëë"_w, "Ee"},
      {"plain letters stay plain", 6, "Abc xyz", "Abc xyz"},
      {"852 § back", 6, "\xF5", "§"_w},
      {"852 box back to its private code", 6, "\xC4\xB3", "\x81\x85"},
      {"no-break space is box drawing in 852", 3, "\xA0", "\xC3"},
      {"no-break space without accents", 4, "\xA0", "\xC3"},
      {"no-break space in Kamenický", 5, "\xA0", "\xC3"},
      {"letters Kamenický lacks", 5, "ŐőŰű"_w, "OoUu"},
      {"other characters stay", 3, "1+2=3 €"_w, "1+2=3 €"_w},
      {"mode 0", 0, "Žluť"_w, "Žluť"_w},
      {"unknown mode", 7, "Žluť"_w, "Žluť"_w},
      {"negative mode", -1, "Žluť"_w, "Žluť"_w},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(ConvertCodePageStr(r.in, r.mode)), S(r.expected));
  }
}

// Converting every table letter out and back must return it. This holds only if no two positions
// share an 852 byte.
TEST(ConvertCodePage, TablesRoundTrip) {
  const std::string all(Cp1250Letters);
  std::string s = all;
  ConvertCodePage(s, 3);
  ConvertCodePage(s, 2);
  EXPECT_EQ(s, all) << "852";

  // Kamenický writes Ë ë as E e and lacks Ő ő Ű ű.
  std::string k = all.substr(0, 118);
  ConvertCodePage(k, 5);
  ConvertCodePage(k, 1);
  std::string expected = all.substr(0, 118);
  // Indexes 84 and 85 are Ë and ë (the block at 82 starts ÄäËë). Kamenický writes them as plain E
  // and e, so they return unaccented.
  expected[84] = 'E';
  expected[85] = 'e';
  EXPECT_EQ(k, expected) << "Kamenický";
}

TEST(ConvertCodePage, BufferLongerThanATextIsConvertedWhole) {
  std::string line(300, '\xE8');  // č
  // On a std::string all 300 bytes are converted. The Str-returning form is capped at 255 bytes.
  ConvertCodePage(line, 4);
  EXPECT_EQ(line, std::string(300, 'c'));
  EXPECT_EQ(ConvertCodePageStr(line, 0).size(), 255u);
}

// Per the rows: kinds 0 and 1 export without accents, and kind 0 import turns the § code back.
// Kinds 2 and 3 each use their own table and round-trip. Kind 4 passes text through both ways.
TEST(ConvertCodePage, ByBankFormatKind) {
  const std::string_view w = "Šíř§"_w;
  struct Row {
    const char* name;
    int kind;
    bool toCp1250;
    std::string_view in;
    std::string_view expected;
  } rows[] = {
      {"kind 0 export", 0, false, w, "Sir\xF5"},
      {"kind 1 export", 1, false, w, "Sir\xF5"},
      {"kind 0 import", 0, true, "Sir\xF5", "Sir§"_w},
      {"kind 2 export", 2, false, w, "\x9B\xA1\xA9\xAD"},
      {"kind 2 import", 2, true, "\x9B\xA1\xA9\xAD", w},
      {"kind 3 export", 3, false, w, "\xE6\xA1\xFD\xF5"},
      {"kind 3 import", 3, true, "\xE6\xA1\xFD\xF5", w},
      {"kind 4 export", 4, false, w, w},
      {"kind 4 import", 4, true, w, w},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(ConvertCodePageFor(r.in, r.kind, r.toCp1250)), S(r.expected));
  }
}

// Each byte is looked up at its first position in the source set and replaced once. Replacements
// are not re-translated, a repeated source byte is ignored, and source positions past the target's
// length leave the byte as it is.
TEST(TranslateChars, FirstPositionWinsAndEachByteOnce) {
  std::string s = "abcx";
  TranslateChars(s, "abca", "bcdz");
  EXPECT_EQ(s, "bcdx");  // a->b is not carried on to c
  std::string t = "abc";
  TranslateChars(t, "abc", "X");  // positions the target lacks stay
  EXPECT_EQ(t, "Xbc");
}

TEST(BoxCharsToHtml, EachBoxCodeBecomesItsEntity) {
  std::string ruling(4, '\x81');
  BoxCharsToHtml(ruling);
  // 0x81 is the first box code and maps to 0x2500, written in decimal as 9472.
  EXPECT_EQ(ruling, "&#9472;&#9472;&#9472;&#9472;");

  for (std::size_t i = 0; i < BoxCharCodes.size(); ++i) {
    SCOPED_TRACE("box " + std::to_string(i));
    std::string s = std::string("a") + BoxCharCodes[i] + "b";
    BoxCharsToHtml(s);
    EXPECT_EQ(s, "a&#" + std::to_string(kBoxCodePoints[i]) + ";b");
  }

  // Only box codes change: &, < and accented letters stay, so this call does no markup escaping.
  std::string other = S("Žluť & <b>"_w);
  const std::string before = other;
  BoxCharsToHtml(other);
  EXPECT_EQ(other, before);
}

TEST(EncodeUtf8Html, EscapesAndEncodes) {
  struct Row {
    const char* name;
    std::string_view in;
    std::string expected;
  } rows[] = {
      {"quote, ampersand, letter", "A&B \"č\""_w, "A&amp;B &quot;\xC4\x8D&quot;"},
      {"Czech letters", "Žluťoučký kůň"_w, "Žluťoučký kůň"},
      // Markup characters were left raw and broke the element around them.
      {"all five XML specials", "<a href='x'>&\"", "&lt;a href=&apos;x&apos;&gt;&amp;&quot;"},
      // Letters outside a short list were copied as raw windows-1250 bytes,
      // which made the whole file invalid UTF-8.
      {"every letter through the table", "ĄłĆŐ"_w, "ĄłĆŐ"},
      {"three-byte characters", "€„“"_w, "€„“"},
      {"empty", "", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(EncodeUtf8Html(r.in)), r.expected);
  }
}

// Input stops at 125 characters, and output stops before any unit that would pass 255 bytes. 125
// two-byte letters make 250 bytes. A &quot; is 6 bytes: 42 make 252, while 43 would make 258. The
// euro row gives 1 + 84 × 3 = 253, while one more would reach 256.
TEST(EncodeUtf8Html, TakesOnly125CharactersAndNeverCutsAUnit) {
  struct Row {
    const char* name;
    std::string in;
    std::string expected;
  } rows[] = {
      {"200 plain characters", std::string(200, 'x'), std::string(125, 'x')},
      {"two-byte letters fit", std::string(200, '\xE8'),
       [] {
         std::string s;
         for (int i = 0; i < 125; ++i) s += "\xC4\x8D";
         return s;
       }()},
      // The 255-byte cut used to fall inside an entity or a character.
      {"entities stop whole", std::string(125, '"'),
       [] {
         std::string s;
         for (int i = 0; i < 42; ++i) s += "&quot;";
         return s;
       }()},
      {"three-byte characters stop whole", "x" + std::string(124, '\x80'),
       [] {
         std::string s = "x";
         for (int i = 0; i < 84; ++i) s += "\xE2\x82\xAC";
         return s;
       }()},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const Str out = EncodeUtf8Html(r.in);
    EXPECT_EQ(S(out), r.expected);
    // FromUtf8 clears lossless on malformed or unmappable input, so this confirms that the cut
    // never splits a sequence.
    bool lossless = false;
    FromUtf8(out, '?', &lossless);
    EXPECT_TRUE(lossless) << "not valid UTF-8";
  }
}

// Only the five lowercase XML entities are decoded. Malformed sequences become '?' or are dropped
// at the end, and stray continuation bytes and C0/C1 pass through as raw bytes.
TEST(DecodeUtf8Html, ReversesEntitiesAndLetters) {
  struct Row {
    const char* name;
    std::string_view in;
    std::string_view expected;
  } rows[] = {
      {"quote, ampersand, letter", "A&amp;B &quot;\xC4\x8D&quot;", "A&B \"č\""_w},
      {"Czech text", "Žluťoučký kůň", "Žluťoučký kůň"_w},
      {"other XML entities", "&lt;&gt;&apos;", "<>'"},
      {"entities are case-sensitive", "&AMP;&Quot;", "&AMP;&Quot;"},
      {"unknown entity stays", "&nbsp;&#39;", "&nbsp;&#39;"},
      {"§ and acute accent", "\xC2\xA7\xC2\xB4", "§´"_w},
      {"letter outside windows-1250", "\xC3\xA8", "?"},
      {"lone lead byte at the end is dropped", "ab\xC5", "ab"},
      {"cut three-byte sequence at the end is dropped", "ab\xE2\x82", "ab"},
      {"stray continuation bytes copied", "\x80\xBF", "\x80\xBF"},
      {"C0 and C1 copied", "\xC0\xC1", "\xC0\xC1"},
      {"lead byte without continuation",
       "\xC5"
       "A",
       "?A"},
      {"invalid lead byte", "\xF8x", "?x"},
      {"character outside the plane", "\xF0\x9F\x98\x80", "?"},
      // An overlong "<" must not come through as markup.
      {"overlong form", "\xE0\x80\xBC", "?"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(DecodeUtf8Html(r.in)), S(r.expected));
  }
}

TEST(DecodeUtf8Html, ThreeByteCharactersOfWindows1250) {
  // The euro sign, dashes and Czech quotes used to become "??" and a stray
  // byte.
  EXPECT_EQ(S(DecodeUtf8Html("5 € – „x“")), S("5 € – „x“"_w));
  EXPECT_EQ(S(DecodeUtf8Html("\xE2\x82\xBD")), "?");  // rouble sign: none in windows-1250
}

TEST(DecodeUtf8Html, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // Chunks of 64 stay under the 125-character cap, and even at 3 UTF-8 bytes each they reach only
  // 192 bytes, so nothing is cut. Every byte, control bytes included, must come back exact.
  for (std::size_t from = 0; from < all.size(); from += 64) {
    SCOPED_TRACE("bytes from " + std::to_string(from));
    const std::string chunk = all.substr(from, 64);
    EXPECT_EQ(S(DecodeUtf8Html(EncodeUtf8Html(chunk))), chunk);
  }
}

TEST(DecodeUtf8Html, ResultIsCutAt255) { EXPECT_EQ(DecodeUtf8Html(std::string(300, 'a')).size(), 255u); }

}  // namespace
}  // namespace qir
