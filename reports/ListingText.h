// Listing text in the Unicode forms that leave the system: a listing line is
// windows-1250 whose box-drawing codes (BoxCharCodes) stand for the lines of
// the Unicode box-drawing block. UTF-8 writes them as those characters; HTML
// as numeric character references, with "&", "<" and ">" escaped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qir {

class tListingEncoder {
 public:
  enum class tForm { Utf8, Html };
  // Takes BoxCharCodes as they stand now.
  explicit tListingEncoder(tForm form);

  // Appends the encoded line to out.
  void Append(std::string_view line, std::string& out) const;
  std::string Encode(std::string_view line) const;

 private:
  struct tPiece {
    std::uint8_t size = 0;
    char bytes[7] = {};
  };
  std::array<tPiece, 256> map_{};
};

// The Unicode code point of a box-drawing byte; 0 for any other byte.
int BoxCodePoint(char c);

}  // namespace qir
