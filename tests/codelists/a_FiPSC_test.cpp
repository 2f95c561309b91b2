// Postal codes: the lookup by town and the pickers.
#include <gtest/gtest.h>

#include "codelists/a_FiPSC.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

using test::tGuiScript;

TPostalCodeRecord Pair(std::string_view psc, std::string_view town) {
  TPostalCodeRecord r{};
  r.PSC = psc;
  r.Mesto = FromUtf8(town);
  return r;
}

class PostalCodes : public test::tCodeListWorld {};

// Only the lookup runs in an empty world; afterwards no database file may exist in the 2024
// directory.
TEST_F(PostalCodes, LookupByTownNeverCreatesTheFile) {
  TPostalCodeRecord r{};
  EXPECT_FALSE(GetPostalCodeByTown("Brno", r));
  EXPECT_FALSE(std::filesystem::exists(root + "/2024/qir.sqlite")) << "no database made for the lookup";
}

TEST_F(PostalCodes, LookupByTownIsExactButHoldsThePairFound) {
  Add(kPostalCodeList, Pair("602 00", "Brno"));
  Add(kPostalCodeList, Pair("370 01", "České Budějovice"));
  Add(kPostalCodeList, Pair("110 00", "Praha 1"));
  struct tCase {
    const char* town;
    bool found;
    const char* psc;
    const char* mesto;
  };
  // Found or not, r ends up holding the record at which the key search stopped; past the last town
  // only the asked town is kept, with an empty code.
  const tCase cases[] = {
      {"Brno", true, "602 00", "Brno"},
      {"Brn", false, "602 00", "Brno"},   // the next town is held
      {"brno", false, "602 00", "Brno"},  // the key folds case, the test does not
      {"Praha", false, "110 00", "Praha 1"},
      {"Zlín", false, "370 01", "České Budějovice"},  // Č sorts after Z
      {"Řevnice", false, "", "Řevnice"},              // after every town: the town alone
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.town);
    // Starts from a filled record so that any field the call does not write shows up.
    TPostalCodeRecord r = Pair("xxx", "yyy");
    EXPECT_EQ(GetPostalCodeByTown(FromUtf8(c.town), r), c.found);
    EXPECT_EQ(r.PSC, c.psc);
    EXPECT_EQ(ToUtf8(r.Mesto), c.mesto);
  }
}

TEST_F(PostalCodes, PickersOpenByCodeOrByTown) {
  Add(kPostalCodeList, Pair("602 00", "Brno"));
  Add(kPostalCodeList, Pair("110 00", "Praha 1"));
  {
    // "5" sorts after "110 00" and before "602 00", so the picker opens at 602 00 and Return takes
    // it into psc.
    str10 psc = "5";
    tGuiScript script;
    script.Expect(" Vyberte si z číselníku poštovních směrovacích čísel").Key(Qt::Key_Return);
    EXPECT_TRUE(SelectPostalCode(psc));
    EXPECT_EQ(psc, "602 00");
  }
  {
    // "Ostrava" sorts between Brno and Praha 1, so Return takes Praha 1; both the town and the
    // chosen record are written.
    ShortStr<25> town = FromUtf8("Ostrava");
    TPostalCodeRecord chosen{};
    tGuiScript script;
    script.Expect("tříděno dle města a PSČ").Key(Qt::Key_Return);
    EXPECT_TRUE(SelectPostalCodeByTown(town, &chosen));
    EXPECT_EQ(ToUtf8(town), "Praha 1");
    EXPECT_EQ(chosen.PSC, "110 00");
  }
}

}  // namespace
}  // namespace qir
