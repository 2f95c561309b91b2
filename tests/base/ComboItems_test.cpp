/*
 * Tests AddComboItem, which puts a new item at the front of a combo list and gives its text a
 * leading space. A text that already starts with a space and looks like a rate, meaning a digit
 * second and '%' within the first six characters, gets one more space.
 */
#include "base/ComboItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qir {
namespace {

std::vector<std::string> Texts(const tComboItems& items) {
  std::vector<std::string> out;
  for (const Str& item : items) out.emplace_back(item.view());
  return out;
}

TEST(AddComboItem, PutsEachItemInFront) {
  const tComboItems items = AddComboItem("A", AddComboItem("B", {}));
  EXPECT_EQ(Texts(items), (std::vector<std::string>{" A", " B"}));
}

// '%' at the sixth character, as in " 1234%", still counts as a rate. At the seventh, as in "
// 12345%", it does not, and neither does a text too short to hold '%'.
TEST(AddComboItem, LeadingSpaces) {
  struct Row {
    const char* name;
    const char* text;
    const char* expected;
  } rows[] = {
      {"plain text gets one", "NED", " NED"},
      {"empty text", "", " "},
      {"text with a space keeps it", " ABC", " ABC"},
      {"a lone space", " ", " "},
      {"a rate gets one more", " 5%", "  5%"},
      {"a rate with decimals", " 0.0%      OSVOBOZENO", "  0.0%      OSVOBOZENO"},
      {"per cent at character 6", " 1234%", "  1234%"},
      {"per cent past character 6", " 12345%", " 12345%"},
      {"second character not a digit", " a5%", " a5%"},
      {"too short to be a rate", " 5", " 5"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const tComboItems items = AddComboItem(r.text, {});
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(std::string(items.front().view()), r.expected);
  }
}

}  // namespace
}  // namespace qir
