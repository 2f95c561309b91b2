// Domestic bank account numbers in the bank formats' stored form: 16 digits,
// a prefix of 6 and the number of 10, both with leading zeros. Users type
// and read them as prefix, "-" and number.
#pragma once

#include <string_view>

#include "base/Str.h"

namespace qir {

// Typed form to stored form ("19-2000145399" -> "0000192000145399").
void NormalizeAccountNumber(std::string_view text, ShortStr<16>& result);
// Stored form to display form: "-" before the last 10 of at most 16
// characters; a text of 10 or fewer comes back unchanged.
void FormatAccountNumber(std::string_view text, ShortStr<18>& result);

}  // namespace qir
