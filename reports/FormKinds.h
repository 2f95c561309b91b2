// Form types and kinds. A type is the kind of data a print form prints
// (numbers 0 to 59, no 6), stored as its number in the forms file and
// written as its name in report scripts and template file names; a kind is a
// bit mask within the type, so that a form serves several kinds and a caller
// can ask for several at once.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Str.h"

namespace qir {

// The kind bits valid for every type.
inline constexpr std::uint16_t kKindPreposting = 4096;      // PREDKONTACE
inline constexpr std::uint16_t kKindPrepostingSZ = 8192;    // PREDKONTACESZ
inline constexpr std::uint16_t kKindPrepostingS = 16384;    // PREDKONTACES
inline constexpr std::uint16_t kKindPrepostingZ = 32768;    // PREDKONTACEZ
inline constexpr std::uint16_t kKindOfEmptyName = 1;

// The number of a type name (trimmed, letters a-z upper-cased, at most 20
// characters); -1 when the name is not a type.
int TypeNumber(std::string_view name);
// The name of a type number; empty for a number that is no type.
str20 TypeName(int number);
// The kind of a kind name for a type: the names of every type first, then
// an empty name (1), then the type's own names; 0 for any other name.
std::uint16_t KindNumber(int type, std::string_view name);

}  // namespace qir
