// The one lossless map between windows-1250 bytes and Unicode.
//
// Every byte maps to one code point and back: the five positions that
// windows-1250 leaves undefined (81h 83h 88h 90h 98h) map to the C1 control
// of the same number, so private uses of them (box drawing) survive a round
// trip through QString, SQLite text columns and UTF-8 files.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace qir {

inline constexpr std::array<char32_t, 128> kCp1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

constexpr char32_t Cp1250ToUnicode(unsigned char b) {
  return b < 0x80 ? char32_t(b) : kCp1250High[b - 0x80];
}

// The windows-1250 byte of a code point; false when it has none.
constexpr bool UnicodeToCp1250(char32_t cp, unsigned char& out) {
  if (cp < 0x80) {
    out = static_cast<unsigned char>(cp);
    return true;
  }
  for (std::size_t i = 0; i < kCp1250High.size(); ++i)
    if (kCp1250High[i] == cp) {
      out = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  return false;
}

// Appends the UTF-8 form of a code point of the Basic Multilingual Plane.
void AppendUtf8(std::string& out, char32_t cp);

// windows-1250 bytes to UTF-8. Never fails.
std::string ToUtf8(std::string_view cp1250);

// UTF-8 to windows-1250 bytes. A code point without a windows-1250 byte, and a
// malformed sequence, become `replacement`; `lossless` (when given) turns false.
std::string FromUtf8(std::string_view utf8, char replacement = '?', bool* lossless = nullptr);

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

struct ConvertedLiteral {
  std::array<char, 256> bytes{};
  std::size_t size = 0;
};

template <std::size_t N>
consteval ConvertedLiteral ConvertLiteral(const Utf8Literal<N>& lit) {
  ConvertedLiteral out;
  std::size_t i = 0;
  const std::size_t n = N - 1;  // without the terminating NUL
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(lit.text[i]);
    char32_t cp = 0;
    std::size_t len = 1;
    if (b0 < 0x80) {
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      len = 2;
      cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3;
      cp = b0 & 0x0F;
    } else {
      throw "literal: character outside windows-1250";
    }
    if (i + len > n) throw "literal: malformed UTF-8";
    for (std::size_t k = 1; k < len; ++k) {
      const auto bk = static_cast<unsigned char>(lit.text[i + k]);
      if ((bk & 0xC0) != 0x80) throw "literal: malformed UTF-8";
      cp = (cp << 6) | (bk & 0x3F);
    }
    unsigned char b = 0;
    if (!UnicodeToCp1250(cp, b)) throw "literal: character outside windows-1250";
    if (out.size >= out.bytes.size()) throw "literal: longer than 255 bytes";
    out.bytes[out.size++] = static_cast<char>(b);
    i += len;
  }
  return out;
}

template <Utf8Literal L>
inline constexpr ConvertedLiteral kLiteral = ConvertLiteral(L);

}  // namespace detail

// A Czech source literal as windows-1250 bytes, converted at compile time:
// "Čekám"_w is a std::string_view of static storage.
template <detail::Utf8Literal L>
constexpr std::string_view operator""_w() {
  return {detail::kLiteral<L>.bytes.data(), detail::kLiteral<L>.size};
}

}  // namespace qir
