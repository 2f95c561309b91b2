/*
 * Tests the external-address filter dialog and the filter test ExtAddressPassesFilter. The dialog
 * tests script the dialog and read back the filter fields and sort item it returns, both when it
 * is confirmed and when it is escaped. The filter tests start each case from one sample address
 * and a default filter and change one condition at a time: the masks, nature, notes, validity,
 * kind and the accent switch.
 */
#include "partners/a_ExAdFiltr.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/QtText.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

using test::tGuiScript;

constexpr const char* kFilterDialog = "ČÍSELNÍK EXTERNÍCH ADRES: nastavení filtrů pro následné zpracování";

// Every radio button whose trimmed caption equals the given one is checked, so leading and
// trailing spaces in captions do not matter.
void CheckRadio(QDialog& w, const char* captionUtf8) {
  for (QRadioButton* r : w.findChildren<QRadioButton*>())
    if (r->text().trimmed() == QString::fromUtf8(captionUtf8).trimmed()) r->setChecked(true);
}

TEST(ExAdFilterDialog, ConfirmedAtOnceGivesTheDefaults) {
  TExtAddressFilter filter;
  // Preset values show the dialog sets the fields itself: Validity 1 must come back 0 and sort
  // item 5 must come back 2.
  filter.Validity = 1;  // cleared by the dialog
  std::uint8_t sortItem = 5;
  tGuiScript script;
  script.Expect(kFilterDialog)
      .Inspect([](QDialog& w) {
        w.grab().save(QString::fromStdString(test::TestOutputDir() + "/p04-filter.png"));
      })
      .Key(Qt::Key_F2);
  ASSERT_TRUE(AskExternalAddressFilter(filter, sortItem));
  EXPECT_EQ(script.Pending(), 0u);
  // Every text mask is expected inactive after a plain confirmation.
  for (std::string_view mask : {filter.Classification.view(), filter.Name.view(), filter.Ico.view(),
                                filter.Dic.view(), filter.Region.view(), filter.Dealer.view()})
    EXPECT_TRUE(ExtAddressMaskInactive(mask)) << mask;
  EXPECT_EQ(filter.Validity, 0);
  EXPECT_EQ(filter.Notes, 0);
  EXPECT_EQ(filter.Natures, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(filter.Kind, 2);
  EXPECT_EQ(sortItem, 2);
}

TEST(ExAdFilterDialog, ChoicesComeBackOnConfirmationOnly) {
  TExtAddressFilter filter;
  std::uint8_t sortItem = 0;
  tGuiScript script;
  script.Expect(kFilterDialog)
      .Inspect([](QDialog& w) {
        // Index 6 of the sort combo comes back as sort item 7.
        w.findChild<QComboBox*>()->setCurrentIndex(6);  // " příjemce "
        CheckRadio(w, " neplatné adresy ");
        CheckRadio(w, " s prázdným poznámkovým blokem ");
        CheckRadio(w, "kmenová adresa");
      })
      .Key(Qt::Key_F2);
  ASSERT_TRUE(AskExternalAddressFilter(filter, sortItem));
  EXPECT_EQ(sortItem, 7);
  EXPECT_EQ(filter.Validity, 2);
  EXPECT_EQ(filter.Notes, 2);
  EXPECT_EQ(filter.Kind, 1);

  script.Expect(kFilterDialog)
      .Inspect([](QDialog& w) { CheckRadio(w, " platné adresy "); })
      .Key(Qt::Key_Escape);
  // After Escape the filter holds Validity 0 and sort item 2, the values an untouched confirmed
  // dialog gives, not the choices made in the previous call.
  EXPECT_FALSE(AskExternalAddressFilter(filter, sortItem));
  EXPECT_EQ(filter.Validity, 0);
  EXPECT_EQ(sortItem, 2);
  EXPECT_EQ(script.Pending(), 0u);
}

// The base address for every filter case: nature 2, type 0, validity 0 and empty notes.
tExtAddress Sample() {
  tExtAddress a;
  a.Veta.MATCH_CODE = "0000000007";
  a.Veta.NAZ_FIRM[0] = FromUtf8("Novák s.r.o.");
  a.Veta.ICO = "12345678";
  a.Veta.DIC_FIRM = "CZ12345678";
  a.Veta.Region = "JM";
  a.Veta.DEALER = "D1";
  a.Veta.POVAHA = 2;
  a.Veta.TYP = 0;
  a.Veta.PLATNOST = 0;
  return a;
}

TEST(ExAdFilter, WhatPasses) {
  struct tCase {
    const char* name;
    std::function<void(TExtAddressFilter&, tExtAddress&)> set;
    bool passes;
  };
  // Thirty "?" cut to each mask's width, 10, 30, 10, 15, 8 and 4, giving masks made only of "?"
  // that let the sample through.
  const std::string allMarks(30, '?');
  const tCase cases[] = {
      {"\"?\" masks, all kinds, validity 0, notes 0, type 2",
       [&](TExtAddressFilter& f, tExtAddress&) {
         f.Classification = allMarks.substr(0, 10);
         f.Name = allMarks;
         f.Ico = allMarks.substr(0, 10);
         f.Dic = allMarks.substr(0, 15);
         f.Region = allMarks.substr(0, 8);
         f.Dealer = allMarks.substr(0, 4);
       },
       true},
      {"nature 2 with kinds 0 and 1 only",
       [](TExtAddressFilter& f, tExtAddress&) {
         // Natures is indexed by POVAHA, so with only the first two kinds on, nature 2 fails, and
         // nature 7, beyond the four, fails as well.
         f.Natures = {true, true, false, false};
       },
       false},
      {"nature outside the four kinds", [](TExtAddressFilter&, tExtAddress& a) { a.Veta.POVAHA = 7; }, false},
      {"notes 1, empty notes", [](TExtAddressFilter& f, tExtAddress&) { f.Notes = 1; }, false},
      {"notes 1, notes filled",
       [](TExtAddressFilter& f, tExtAddress& a) {
         f.Notes = 1;
         a.Notes = "x";
       },
       true},
      {"notes 2, notes filled",
       [](TExtAddressFilter& f, tExtAddress& a) {
         f.Notes = 2;
         a.Notes = "x";
       },
       false},
      {"validity 1, invalid address",
       [](TExtAddressFilter& f, tExtAddress& a) {
         f.Validity = 1;
         a.Veta.PLATNOST = 1;
       },
       false},
      {"validity 2, valid address", [](TExtAddressFilter& f, tExtAddress&) { f.Validity = 2; }, false},
      {"validity 2, invalid address",
       [](TExtAddressFilter& f, tExtAddress& a) {
         f.Validity = 2;
         a.Veta.PLATNOST = 1;
       },
       true},
      {"type 1 against TYP 0", [](TExtAddressFilter& f, tExtAddress&) { f.Kind = 1; }, false},
      {"type 0 against TYP 0", [](TExtAddressFilter& f, tExtAddress&) { f.Kind = 0; }, true},
      {"classification mask", [](TExtAddressFilter& f, tExtAddress&) { f.Classification = "000000000?"; },
       true},
      {"classification mask misses",
       [](TExtAddressFilter& f, tExtAddress&) { f.Classification = "1?????????"; }, false},
      {"IČO mask", [](TExtAddressFilter& f, tExtAddress&) { f.Ico = "1234??????"; }, true},
      {"DIČ mask misses", [](TExtAddressFilter& f, tExtAddress&) { f.Dic = "SK?????????????"; }, false},
      {"region mask misses", [](TExtAddressFilter& f, tExtAddress&) { f.Region = "PH??????"; }, false},
      {"dealer mask misses", [](TExtAddressFilter& f, tExtAddress&) { f.Dealer = "D2??"; }, false},
  };
  // A fresh filter and sample for each case, so only that case's change decides the result.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TExtAddressFilter f;
    tExtAddress a = Sample();
    c.set(f, a);
    EXPECT_EQ(ExtAddressPassesFilter(f, a), c.passes);
  }
}

TEST(ExAdFilter, NameMaskIgnoresAccentsOnlyWithTheSwitch) {
  TExtAddressFilter f;
  // "NOV" followed by 27 "?" fills the 30-character name mask; against "Novák s.r.o." it passes
  // only with IgnoreAccentsInFilters on, and the global is restored afterwards.
  f.Name = "NOV" + std::string(27, '?');
  const bool saved = IgnoreAccentsInFilters;
  IgnoreAccentsInFilters = false;
  EXPECT_FALSE(ExtAddressPassesFilter(f, Sample()));
  IgnoreAccentsInFilters = true;
  EXPECT_TRUE(ExtAddressPassesFilter(f, Sample()));
  IgnoreAccentsInFilters = saved;
}

}  // namespace
}  // namespace qir
