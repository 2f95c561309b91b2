#include "base/CodePage.h"

#include <algorithm>
#include <cstddef>

#include "base/Cp1250.h"

namespace qir {
namespace {

constexpr std::size_t kLetterCount = 122;
constexpr std::size_t kKamenickyCount = 118;

// The letters of the Czech alphabet and the extra letters, in windows-1250.
constexpr std::string_view kCzechPairs =
    "aAáÁbBcCčČdDďĎeEéÉěĚfFgGhHiIíÍjJkKlLmMnNňŇoOóÓpPqQrRřŘsSšŠtTťŤuUúÚůŮvVwWxXyYýÝzZžŽ"_w;
constexpr std::string_view kExtraLetters = "ÄäËëÖöÜüß§"_w;
constexpr std::string_view kSlovakHungarian = "ĽľĹĺŐőŰű"_w;
static_assert(kCzechPairs.size() == 82 && kExtraLetters.size() == 10 && kSlovakHungarian.size() == 8);

// Every windows-1250 letter that is not a plain ASCII letter, with its codes
// in Kamenický, 852 and without accents (0: Kamenický has none).
struct LetterCodes {
  unsigned char cp1250, kamenicky, cp852, plain;
};
// clang-format off
constexpr LetterCodes kLetterCodes[] = {
    {0xE1, 0xA0, 0xA0, 'a'}, {0xC1, 0x8F, 0xB5, 'A'},  // á Á
    {0xE8, 0x87, 0x9F, 'c'}, {0xC8, 0x80, 0xAC, 'C'},  // č Č
    {0xEF, 0x83, 0xD4, 'd'}, {0xCF, 0x85, 0xD2, 'D'},  // ď Ď
    {0xE9, 0x82, 0x82, 'e'}, {0xC9, 0x90, 0x90, 'E'},  // é É
    {0xEC, 0x88, 0xD8, 'e'}, {0xCC, 0x89, 0xB7, 'E'},  // ě Ě
    {0xED, 0xA1, 0xA1, 'i'}, {0xCD, 0x8B, 0xD6, 'I'},  // í Í
    {0xF2, 0xA4, 0xE5, 'n'}, {0xD2, 0xA5, 0xD5, 'N'},  // ň Ň
    {0xF3, 0xA2, 0xA2, 'o'}, {0xD3, 0x95, 0xE0, 'O'},  // ó Ó
    {0xF8, 0xA9, 0xFD, 'r'}, {0xD8, 0x9E, 0xFC, 'R'},  // ř Ř
    {0x9A, 0xA8, 0xE7, 's'}, {0x8A, 0x9B, 0xE6, 'S'},  // š Š
    {0x9D, 0x9F, 0x9C, 't'}, {0x8D, 0x86, 0x9B, 'T'},  // ť Ť
    {0xFA, 0xA3, 0xA3, 'u'}, {0xDA, 0x97, 0xE9, 'U'},  // ú Ú
    {0xF9, 0x96, 0x85, 'u'}, {0xD9, 0xA6, 0xDE, 'U'},  // ů Ů
    {0xFD, 0x98, 0xEC, 'y'}, {0xDD, 0x9D, 0xED, 'Y'},  // ý Ý
    {0x9E, 0x91, 0xA7, 'z'}, {0x8E, 0x92, 0xA6, 'Z'},  // ž Ž
    {0xC4, 0x8E, 0x8E, 'A'}, {0xE4, 0x84, 0x84, 'a'},  // Ä ä
    {0xCB, 0x45, 0xD3, 'E'}, {0xEB, 0x65, 0x89, 'e'},  // Ë ë
    {0xD6, 0x99, 0x99, 'O'}, {0xF6, 0x94, 0x94, 'o'},  // Ö ö
    {0xDC, 0x9A, 0x9A, 'U'}, {0xFC, 0x81, 0x81, 'u'},  // Ü ü
    {0xDF, 0xE1, 0xE1, 'S'}, {0xA7, 0xAD, 0xF5, 0xF5},  // ß §
    // Box drawing: one DOS code in all three.
    {0x81, 0xC4, 0xC4, 0xC4}, {0x85, 0xB3, 0xB3, 0xB3}, {0x86, 0xC5, 0xC5, 0xC5},  // ─ │ ┼
    {0x87, 0xDA, 0xDA, 0xDA}, {0x90, 0xBF, 0xBF, 0xBF}, {0x95, 0xC0, 0xC0, 0xC0},  // ┌ ┐ └
    {0x9C, 0xD9, 0xD9, 0xD9}, {0xA0, 0xC3, 0xC3, 0xC3}, {0xA3, 0xB4, 0xB4, 0xB4},  // ┘ ├ ┤
    {0xA5, 0xC2, 0xC2, 0xC2}, {0xAA, 0xC1, 0xC1, 0xC1}, {0xAC, 0xCD, 0xCD, 0xCD},  // ┬ ┴ ═
    {0xB0, 0xBA, 0xBA, 0xBA}, {0xB2, 0xCE, 0xCE, 0xCE}, {0xB3, 0xC9, 0xC9, 0xC9},  // ║ ╬ ╔
    {0xB6, 0xBB, 0xBB, 0xBB}, {0xB7, 0xC8, 0xC8, 0xC8}, {0xB8, 0xBC, 0xBC, 0xBC},  // ╗ ╚ ╝
    {0xB9, 0xCC, 0xCC, 0xCC}, {0xBA, 0xB9, 0xB9, 0xB9}, {0xC3, 0xCB, 0xCB, 0xCB},  // ╠ ╣ ╦
    {0xC7, 0xCA, 0xCA, 0xCA},                                                      // ╩
    {0xBC, 0x9C, 0x95, 'L'}, {0xBE, 0x8C, 0x96, 'l'},  // Ľ ľ
    {0xC5, 0x8A, 0x91, 'L'}, {0xE5, 0x8D, 0x92, 'l'},  // Ĺ ĺ
    {0xD5, 0x00, 0x8A, 'O'}, {0xF5, 0x00, 0x8B, 'o'},  // Ő ő
    {0xDB, 0x00, 0xEB, 'U'}, {0xFB, 0x00, 0xFB, 'u'},  // Ű ű
};
// clang-format on

enum class Column { Cp1250, Kamenicky, Cp852, Plain };

using LetterTable = std::array<char, kLetterCount>;

constexpr LetterTable BuildTable(Column col) {
  LetterTable t{};
  std::size_t n = 0;
  for (char c : kCzechPairs) t[n++] = c;
  for (char c : kExtraLetters) t[n++] = c;
  for (char c : kStartBoxCharCodes) t[n++] = c;
  for (char c : kSlovakHungarian) t[n++] = c;
  if (col == Column::Cp1250) return t;
  for (char& c : t) {
    for (const LetterCodes& l : kLetterCodes) {
      if (static_cast<unsigned char>(c) != l.cp1250) continue;
      const unsigned char code = col == Column::Kamenicky ? l.kamenicky
                                 : col == Column::Cp852   ? l.cp852
                                                          : l.plain;
      c = static_cast<char>(code);
      break;
    }
  }
  return t;
}

constexpr LetterTable kCp1250 = BuildTable(Column::Cp1250);
constexpr LetterTable kKamenicky = BuildTable(Column::Kamenicky);
constexpr LetterTable kCp852 = BuildTable(Column::Cp852);
constexpr LetterTable kPlain = BuildTable(Column::Plain);

constexpr bool AllDistinct(const LetterTable& t) {
  for (std::size_t i = 0; i < t.size(); ++i)
    for (std::size_t j = i + 1; j < t.size(); ++j)
      if (t[i] == t[j]) return false;
  return true;
}
static_assert(AllDistinct(kCp1250) && AllDistinct(kCp852), "a letter would have two codes");
static_assert(sizeof(kLetterCodes) / sizeof(kLetterCodes[0]) == 70);

constexpr std::string_view View(const LetterTable& t, std::size_t n = kLetterCount) { return {t.data(), n}; }

// Kamenický output of Ő ő Ű ű, which that code page lacks: the plain letters.
constexpr LetterTable kKamenickyOut = [] {
  LetterTable t = kKamenicky;
  for (std::size_t i = kKamenickyCount; i < kLetterCount; ++i) t[i] = kPlain[i];
  return t;
}();

using ByteMap = std::array<unsigned char, 256>;

constexpr ByteMap BuildMap(std::string_view from, std::string_view to) {
  ByteMap m{};
  std::array<bool, 256> seen{};
  for (int b = 0; b < 256; ++b) m[b] = static_cast<unsigned char>(b);
  const std::size_t n = std::min(from.size(), to.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto f = static_cast<unsigned char>(from[i]);
    if (seen[f]) continue;  // the first position wins
    seen[f] = true;
    m[f] = static_cast<unsigned char>(to[i]);
  }
  return m;
}

struct ModeMaps {
  std::array<ByteMap, 7> map;
};
constexpr ModeMaps kModes = [] {
  ModeMaps m{};
  m.map[0] = BuildMap({}, {});
  m.map[1] = BuildMap(View(kKamenicky, kKamenickyCount), View(kCp1250));
  m.map[2] = BuildMap(View(kCp852), View(kCp1250));
  m.map[3] = BuildMap(View(kCp1250), View(kCp852));
  m.map[4] = BuildMap(View(kCp1250), View(kPlain));
  m.map[5] = BuildMap(View(kCp1250), View(kKamenickyOut));
  m.map[6] = BuildMap(View(kPlain), View(kCp1250));
  return m;
}();

void Apply(std::span<char> text, const ByteMap& m) {
  for (char& c : text) c = static_cast<char>(m[static_cast<unsigned char>(c)]);
}

// The box-drawing code points, in the order of BoxCharCodes.
constexpr int kBoxCodePoints[22] = {9472, 9474, 9532, 9484, 9488, 9492, 9496, 9500, 9508, 9516, 9524,
                                    9552, 9553, 9580, 9556, 9559, 9562, 9565, 9568, 9571, 9574, 9577};

constexpr std::size_t kEncodeInputLimit = 125;
constexpr std::size_t kMaxLen = 255;

struct Entity {
  std::string_view text;
  char c;
};
constexpr Entity kEntities[] = {
    {"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''},
};

constexpr bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

const std::string_view Cp1250Letters = View(kCp1250);
const std::string_view KamenickyLetters = View(kKamenicky, kKamenickyCount);
const std::string_view Cp852Letters = View(kCp852);
const std::string_view NoAccentLetters = View(kPlain);

void TranslateChars(std::span<char> text, std::string_view from, std::string_view to) {
  Apply(text, BuildMap(from, to));
}

void ConvertCodePage(std::span<char> text, int mode) {
  if (mode < 1 || mode > 6) return;
  Apply(text, kModes.map[static_cast<std::size_t>(mode)]);
}

Str ConvertCodePageStr(std::string_view s, int mode) {
  Str r(s);
  ConvertCodePage(r, mode);
  return r;
}

Str ConvertCodePageFor(std::string_view s, int kind, bool to_cp1250) {
  switch (kind) {
    case 0:
    case 1:
      return ConvertCodePageStr(s, to_cp1250 ? 6 : 4);
    case 2:
      return ConvertCodePageStr(s, to_cp1250 ? 1 : 5);
    case 3:
      return ConvertCodePageStr(s, to_cp1250 ? 2 : 3);
    default:
      return Str(s);
  }
}

void BoxCharsToHtml(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto it = std::find(BoxCharCodes.begin(), BoxCharCodes.end(), c);
    if (it == BoxCharCodes.end()) {
      out += c;
      continue;
    }
    out += "&#";
    out += std::to_string(kBoxCodePoints[it - BoxCharCodes.begin()]);
    out += ';';
  }
  text = std::move(out);
}

Str EncodeUtf8Html(std::string_view s) {
  s = s.substr(0, std::min(s.size(), kEncodeInputLimit));
  Str r;
  std::string unit;
  for (char c : s) {
    unit.clear();
    for (const Entity& e : kEntities)
      if (e.c == c) unit = e.text;
    if (unit.empty()) AppendUtf8(unit, Cp1250ToUnicode(static_cast<unsigned char>(c)));
    // A character or entity that does not fit whole ends the text.
    if (r.size() + unit.size() > kMaxLen) break;
    r.append(unit);
  }
  return r;
}

Str DecodeUtf8Html(std::string_view s) {
  Str r;
  std::size_t p = 0;
  while (p < s.size() && r.size() < kMaxLen) {
    const std::string_view rest = s.substr(p);
    if (rest.front() == '&') {
      const Entity* hit = nullptr;
      for (const Entity& e : kEntities)
        if (rest.starts_with(e.text)) hit = &e;
      if (hit) {
        r.push_back(hit->c);
        p += hit->text.size();
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(rest.front());
    // ASCII, and bytes that cannot lead a sequence (stray continuation
    // bytes, C0h and C1h), pass unchanged.
    if (b < 0xC2) {
      r.push_back(static_cast<char>(b));
      ++p;
      continue;
    }
    const std::size_t len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 0;
    if (len == 0) {
      r.push_back('?');
      ++p;
      continue;
    }
    char32_t cp = b & (0x7F >> len);
    std::size_t k = 1;
    while (k < len && k < rest.size() && IsContinuation(static_cast<unsigned char>(rest[k]))) {
      cp = (cp << 6) | (static_cast<unsigned char>(rest[k]) & 0x3F);
      ++k;
    }
    if (k < len) {
      if (k == rest.size()) break;  // cut by the end of the text
      // A broken sequence: one "?" and go on with the byte that broke it.
      r.push_back('?');
      p += k;
      continue;
    }
    // An overlong form is no character (it could smuggle in "<" or "&").
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    unsigned char out = 0;
    r.push_back(!overlong && UnicodeToCp1250(cp, out) ? static_cast<char>(out) : '?');
    p += len;
  }
  return r;
}

}  // namespace qir
