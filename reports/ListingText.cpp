/*
 * Builds a 256-entry table once, mapping each windows-1250 byte to its output bytes, so encoding a
 * line costs one table lookup per byte. A box-drawing byte gets its code point from
 * BoxCharsToHtml's reference text. It then becomes either that numeric reference (HTML) or three
 * UTF-8 bytes. Every other byte goes through ToUtf8.
 */
#include "reports/ListingText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/CodePage.h"
#include "base/Cp1250.h"

namespace qir {

int BoxCodePoint(char c) {
  if (std::find(BoxCharCodes.begin(), BoxCharCodes.end(), c) == BoxCharCodes.end()) return 0;
  // The one table of the references is BoxCharsToHtml's: "&#9472;".
  std::string reference(1, c);
  BoxCharsToHtml(reference);
  // A reply that is too short or does not start with "&#" gives 0, so the byte is encoded like any
  // other byte.
  if (reference.size() < 4 || reference.compare(0, 2, "&#") != 0) return 0;
  return std::atoi(reference.c_str() + 2);
}

tListingEncoder::tListingEncoder(tForm form) {
  auto set = [this](int byte, std::string_view text) {
    tPiece& p = map_[static_cast<std::size_t>(byte)];
    // Pieces longer than seven bytes are cut; "&#9472;" fills the seven exactly.
    p.size = static_cast<std::uint8_t>(std::min(text.size(), sizeof p.bytes));
    std::memcpy(p.bytes, text.data(), p.size);
  };
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const int box = BoxCodePoint(c);
    if (box == 0) {
      set(b, ToUtf8(std::string_view(&c, 1)));
    } else if (form == tForm::Html) {
      set(b, "&#" + std::to_string(box) + ";");
    } else {
      // Box drawing lies in U+2500..U+257F: three bytes of UTF-8.
      const char utf8[3] = {static_cast<char>(0xE0 | (box >> 12)), static_cast<char>(0x80 | ((box >> 6) & 0x3F)),
                            static_cast<char>(0x80 | (box & 0x3F))};
      set(b, std::string_view(utf8, 3));
    }
  }
  // These run after the loop, so they replace the ToUtf8 pieces of the three bytes.
  if (form == tForm::Html) {
    set('&', "&amp;");
    set('<', "&lt;");
    set('>', "&gt;");
  }
}

void tListingEncoder::Append(std::string_view line, std::string& out) const {
  for (const char c : line) {
    const tPiece& p = map_[static_cast<unsigned char>(c)];
    // A one-byte piece is pushed directly, which avoids append for the common case.
    if (p.size == 1)
      out.push_back(p.bytes[0]);
    else
      out.append(p.bytes, p.size);
  }
}

std::string tListingEncoder::Encode(std::string_view line) const {
  std::string out;
  // Reserves a quarter extra as room for multi-byte pieces.
  out.reserve(line.size() + line.size() / 4);
  Append(line, out);
  return out;
}

}  // namespace qir
