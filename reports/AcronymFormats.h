// The formats of acronyms (the ".FORMAT" section of a print form): a value
// type, a width with decimals and an alignment per acronym name, and the
// formatting of a value by them. Also the readers of printed numbers.
//
// A definition line: the name, "=", then in any order
//   ~T~<type>   N amount, A text, C number with a comma, M quantity,
//               T number with a point, U number without separator,
//               V text in capitals; any other letter or none: as it is
//   ~D~<width>[:<decimals>]   ended by "," or the end of the line
//   ~Z~<align>  N none, C centre, L right, R left, Z right and clear after
//               use, 0 right with zeros, T / A the value's own length;
//               any other letter: R
// Letters compare in upper case; a line without "=" is ignored.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir {

// Value types and alignments of a definition.
inline constexpr std::uint16_t kFormatAsIs = 0;
inline constexpr std::uint16_t kFormatAmount = 1;  // N
inline constexpr std::uint16_t kFormatText = 2;  // A
inline constexpr std::uint16_t kFormatComma = 3;  // C
inline constexpr std::uint16_t kFormatQuantity = 4;  // M
inline constexpr std::uint16_t kFormatPoint = 5;  // T
inline constexpr std::uint16_t kFormatNoPoint = 6;  // U
inline constexpr std::uint16_t kFormatCapitals = 7;  // V
inline constexpr std::uint16_t kAlignNone = 0;  // N
inline constexpr std::uint16_t kAlignCentre = 1;  // C
inline constexpr std::uint16_t kAlignRight = 2;  // L (flush right, spaces before)
inline constexpr std::uint16_t kAlignLeft = 3;  // R (flush left, spaces after)
inline constexpr std::uint16_t kAlignRightClear = 4;  // Z
inline constexpr std::uint16_t kAlignZeros = 5;  // 0
inline constexpr std::uint16_t kAlignTrimEnd = 6;  // T
inline constexpr std::uint16_t kAlignTrim = 7;  // A

struct tFormatDef {
  Str Name;  // an empty name is kept as one blank
  std::uint16_t Type = kFormatAsIs;
  std::uint16_t Width = 0;  // of the integer part
  std::uint16_t Decimals = 0;
  std::uint16_t Align = kAlignNone;
};

// The definitions by name (exact bytes), one per name.
class tFormatCollection {
 public:
  // The definition of the name; none when there is none.
  const tFormatDef* Find(std::string_view name) const;
  tFormatDef& Get(std::string_view name);  // a new one (all 0) when missing
  std::size_t Count() const { return defs_.size(); }

  // Set by alignment Z, taken (read and reset) by the acronym lookup.
  bool ClearPending = false;

 private:
  std::map<std::string, tFormatDef, std::less<>> defs_;
};

// The definition line (trimmed by the caller) into the collection: a new
// name gets a new definition, a known one changes in the parts stated.
void AddFormat(tFormatCollection& formats, std::string_view line);
// The parts of the text after "=" into the definition.
void ParseFormat(tFormatDef& def, std::string_view rest);
// The value as its definition prints it; width becomes the definition's
// field width. Without a definition out is the value and width stays.
void FormatAcronymValue(tFormatCollection& formats, std::string_view name, std::string_view value, Str& out,
                        std::uint16_t& width);
// ClearPending, which is reset.
bool TakeClearPending(tFormatCollection& formats);

// A printed number ("1.234,5") as a value: "." separates thousands, ","
// is the decimal separator, at most 6 decimals count; anything that does
// not read as a number gives 0.
double TextToReal(std::string_view text);
// Whether TextToReal reads the text as a number (an empty text does not).
bool IsValidNumberText(std::string_view text);

}  // namespace qir
