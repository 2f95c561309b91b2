// Item lists of combo boxes as the pick-list builders make them.
//
// AddComboItem puts each new item in front of the list it is given, so a
// builder adds its items from the last to the first and the list then reads
// in display order. The caller owns the list; the combo-box builder of a
// dialog consumes it. An empty list stands for "no list".
#pragma once

#include <forward_list>
#include <string_view>

#include "base/Str.h"

namespace qir {

using tComboItems = std::forward_list<Str>;

// The list with `text` in front. The text gets a leading space unless it has
// one; a text with a leading space gets one more when it reads like a rate
// (its second character a digit and a "%" among characters 2 to 6), so that
// " 5%" lines up under "21%".
tComboItems AddComboItem(std::string_view text, tComboItems list);

}  // namespace qir
