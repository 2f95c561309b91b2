// The regions' picker, field help and menu command.
#include <gtest/gtest.h>

#include "codelists/a_FiRegi.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

using test::tGuiScript;

// The picker's title, which each test waits for.
constexpr const char* kPicker = " Vyberte si z číselníku regionů";

class RegionPicker : public test::tCodeListWorld {
 protected:
  // Six regions, each named "Region " plus its code, so a chosen record can be checked by its code
  // alone.
  void SetUp() override {
    tCodeListWorld::SetUp();
    for (const char* code : {"0100", "0300", "0999", "1000", "1001", "2000"}) {
      TRegionRecord r{};
      r.Region = code;
      r.Nazev = std::string("Region ") + code;
      Add(kRegionList, r);
    }
  }
};

TEST_F(RegionPicker, OpensAtTheFirstCodeNotBelowTheTypedOne) {
  struct tCase {
    const char* name;
    const char* typed;
    bool fieldHelp;
    const char* opensAt;
  };
  const tCase cases[] = {
      {"a code that exists", "1001", false, "1001"},
      {"an unknown code: the next one", "0200", false, "0300"},
      {"field help: question marks and blanks read as zeros", "1?? ", true, "1000"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    str8 code = c.typed;
    TRegionRecord chosen{};
    std::string current;
    tGuiScript script;
    // A list row starts with a blank and the code, so its first five characters name the row the
    // picker opened at.
    script.Expect(kPicker).Inspect([&](QDialog& w) { current = CurrentRowText(w); }).Key(Qt::Key_Return);
    const bool picked = c.fieldHelp ? RegionFieldHelp(code, &chosen) : SelectRegion(code, &chosen);
    EXPECT_TRUE(picked);
    EXPECT_EQ(current.substr(0, 5), std::string(" ") + c.opensAt);
    // Return writes the chosen code back and fills the record.
    EXPECT_EQ(code, c.opensAt);
    EXPECT_EQ(chosen.Region, c.opensAt);
    EXPECT_EQ(chosen.Nazev, std::string("Region ") + c.opensAt);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(RegionPicker, EscChoosesNothingAndLeavesTheCode) {
  for (const bool fieldHelp : {false, true}) {
    SCOPED_TRACE(fieldHelp ? "field help" : "select");
    // Esc leaves even the field help's question mark untouched.
    str8 code = "02?";
    tGuiScript script;
    script.Expect(kPicker).Key(Qt::Key_Escape);
    EXPECT_FALSE(fieldHelp ? RegionFieldHelp(code) : SelectRegion(code));
    EXPECT_EQ(code, "02?");
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(RegionPicker, CtrlEnterEditsTheRowWithoutLeavingThePicker) {
  str8 code = "0100";
  tGuiScript script;
  script.Expect(kPicker).Key(Qt::Key_Return, Qt::ControlModifier);
  // Return moves past the first field and End goes to the end of the name, where " upraven" is
  // appended; F2 stores it and returns to the picker, whose Return picks the edited row.
  script.Expect(" REGION - oprava").Key(Qt::Key_Return).Key(Qt::Key_End).Type(" upraven").Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Return);
  TRegionRecord chosen{};
  EXPECT_TRUE(SelectRegion(code, &chosen));
  EXPECT_EQ(chosen.Nazev, "Region 0100 upraven");
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(RegionPicker, OkInAnEmptyPickerChoosesNothing) {
  // Another year without regions.
  FiscalYearDirName = "2025";
  std::filesystem::create_directories(root + "/2025");
  str8 code;
  tGuiScript script;
  // O.K. in the empty picker leaves it open, so it is expected again; only Esc ends it, with
  // nothing chosen.
  script.Expect(kPicker).Click("O.K.").Expect(kPicker).Key(Qt::Key_Escape);
  EXPECT_FALSE(SelectRegion(code));
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(RegionPicker, MenuCommandShowsItsStatusText) {
  std::string status;
  tGuiScript script;
  // The status line is read while the list dialog is open, before Esc closes it.
  script.Expect("Aktualizace číselníku regionů").Inspect([&](QDialog&) { status = StatusText(); });
  script.Key(Qt::Key_Escape);
  EditRegions();
  EXPECT_NE(status.find("ČÍSELNÍKY - Číselník regionů"), std::string::npos) << status;
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
