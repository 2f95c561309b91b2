/*
 * Converts between windows-1250 bytes and UTF-8 through the code-point table of Cp1250.h. ToUtf8
 * maps each byte to its code point and encodes it. FromUtf8 decodes each sequence, looks its code
 * point up in the table and writes the replacement for anything it cannot place.
 */
#include "base/Cp1250.h"

namespace qir {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Three bytes suffice for what ToUtf8 passes in, since every entry of kCp1250High is below
    // 10000h.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ToUtf8(std::string_view cp1250) {
  std::string out;
  out.reserve(cp1250.size() * 2);
  for (char c : cp1250) AppendUtf8(out, Cp1250ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string FromUtf8(std::string_view utf8, char replacement, bool* lossless) {
  std::string out;
  out.reserve(utf8.size());
  if (lossless) *lossless = true;
  auto bad = [&] {
    out += replacement;
    if (lossless) *lossless = false;
  };
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      // A run of ASCII goes over as it stands.
      std::size_t end = i + 1;
      while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80) ++end;
      out.append(utf8.data() + i, end - i);
      i = end;
      continue;
    }
    // The lead byte fixes the length: 110xxxxx two, 1110xxxx three, 11110xxx four; a continuation
    // byte or F8h-FFh gives 0.
    std::size_t len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > utf8.size()) {
      bad();
      // Only the bad lead byte is skipped, so the bytes after it are read afresh.
      ++i;
      continue;
    }
    // 7Fh >> len keeps the payload bits of the lead: 1Fh for two bytes, 0Fh for three, 07h for
    // four.
    char32_t cp = b0 & (0x7F >> len);
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      const auto bk = static_cast<unsigned char>(utf8[i + k]);
      if ((bk & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (bk & 0x3F);
    }
    if (!ok) {
      bad();
      ++i;
      continue;
    }
    // An overlong form is no character: C0h AFh must not become "/".
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) {
      bad();
      i += len;
      continue;
    }
    unsigned char b = 0;
    if (UnicodeToCp1250(cp, b))
      out += static_cast<char>(b);
    else
      bad();
    i += len;
  }
  return out;
}

}  // namespace qir
