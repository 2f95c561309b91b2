/*
 * Builds combo-box item lists front first, padding each text with a leading space so that plain
 * items and rates line up.
 */
#include "base/ComboItems.h"

#include <utility>

namespace qir {

tComboItems AddComboItem(std::string_view text, tComboItems list) {
  Str item;
  if (text.empty() || text.front() != ' ') {
    item = " ";
  } else if (text.size() >= 3 && text[1] >= '0' && text[1] <= '9' &&
             text.substr(1, 5).find('%') != std::string_view::npos) {
    item = " ";
  }
  item.append(text);
  list.push_front(item);
  return list;
}

}  // namespace qir
