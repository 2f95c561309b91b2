// Subsidy titles: the picker opens at the number.
#include <gtest/gtest.h>

#include "codelists/a_FiDoTi.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

using test::tGuiScript;

class SubsidyTitles : public test::tCodeListWorld {};

// The picker opens at 6, a number no title has, so the current row is the next one, 12; Return
// takes it and writes 12 back into number.
TEST_F(SubsidyTitles, PickerOpensAtTheNumber) {
  for (std::int32_t n : {5, 12, 300}) {
    TSubsidyTitleRecord r{};
    r.Cislo = n;
    r.Nazev = "T" + std::to_string(n);
    Add(kSubsidyTitleList, r);
  }
  std::int32_t number = 6;
  TSubsidyTitleRecord chosen{};
  tGuiScript script;
  script.Expect(" Vyberte si z číselníku dotačních titulů").Key(Qt::Key_Return);
  EXPECT_TRUE(SelectSubsidyTitle(number, &chosen));
  EXPECT_EQ(number, 12);
  EXPECT_EQ(chosen.Nazev, "T12");
}

}  // namespace
}  // namespace qir
