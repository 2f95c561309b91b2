/*
 * Drives the external-address selection through scripted GUI input. Each test stages addresses in
 * the test world and queues the expected windows, inspections and keys on a tGuiScript. It then
 * calls RunExternalAddressSelection, which shows the filter dialog first and then the list titled
 * with the given text. Confirmed marks come back as a selection file that the test reads through
 * key 1 and removes with DeleteFile; a null result means nothing came back. A separate test checks
 * the fixed-width header, row and caption texts.
 */
#include "partners/a_ExAdSel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>

#include "base/Text.h"
#include "tests/partners/ExAdWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/QtText.h"
#include "ui/SelectionFile.h"

namespace qir {
namespace {

using test::Address;
using test::tGuiScript;

constexpr const char* kFilterDialog = "nastavení filtrů pro následné zpracování";
constexpr const char* kTitle = "Externích adresy k exportu do /tmp/x/";

// Collects every item text of the window's first list widget. A window without a list gives an
// empty vector instead of a null dereference.
std::vector<std::string> Rows(QDialog& window) {
  std::vector<std::string> rows;
  auto* list = window.findChild<QListWidget*>();
  for (int i = 0; list && i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
  return rows;
}

TEST(ExAdSelection, HeaderColumnsAndCaptions) {
  const Str header = ExtAddressSelectionHeader();
  // 2 leading characters plus the column widths 31, 11, 11, 16 and 25 give 96 characters.
  EXPECT_EQ(header.size(), 2u + 31 + 11 + 11 + 16 + 25);
  EXPECT_EQ(ToUtf8(header), "  " + std::string("Název firmy") + std::string(20, ' ') + "Zatřídění  IČO" +
                                std::string(8, ' ') + "DIČ" + std::string(13, ' ') + "Město" +
                                std::string(20, ' '));
  tExtAddress a = Address("0000000001", "Firma", "pozor");
  a.Veta.DIC_FIRM = "CZ1";
  const Str line = ExtAddressSelectionColumns(a);
  // A row has one leading mark character, '!' here because the address carries a note. The 31-wide
  // name column therefore ends at offset 32, where the classification starts, and the DIČ column
  // starts at 1+31+11+11 = 54.
  EXPECT_EQ(line.view().substr(0, 1), "!");
  EXPECT_EQ(line.view().substr(1 + 31, 10), "0000000001");
  EXPECT_EQ(line.view().substr(1 + 31 + 11 + 11, 3), "CZ1");
  EXPECT_EQ(ToUtf8(ExtAddressSelectionCaption(9)), "tříděno dle volitelného klíče");
  EXPECT_EQ(ToUtf8(ExtAddressSelectionCaption(2)), "tříděno dle názvu firmy");
  // Sort index 10 has no caption, while 9 and 2 have one each.
  EXPECT_TRUE(ExtAddressSelectionCaption(10).empty());
}

class ExAdSel : public test::tExAdWorld {};

TEST_F(ExAdSel, OpensInNamesUnlessTheDialogChoosesAndMarksGoByClassification) {
  Add(Address("0000000002", "Beta", ""));
  Add(Address("0000000001", "Alfa", "pozn"));
  Add(Address("0000000003", "Gama", ""));
  std::uint16_t index = 0;
  std::vector<std::string> rows;
  tGuiScript script;
  // F2 accepts the filter dialog unchanged. In the list the two Returns leave two marks, Alfa and
  // Beta, and the final F2 confirms them.
  script.Expect(kFilterDialog).Key(Qt::Key_F2);
  script.Expect(kTitle)
      .Inspect([&](QDialog& w) {
        index = static_cast<tSelekceExtAdres&>(w).CurrentIndex;
        rows = Rows(w);
        w.grab().save(QString::fromStdString(test::TestOutputDir() + "/p04-selection.png"));
      })
      .Key(Qt::Key_Return)
      .Key(Qt::Key_Return)
      .Key(Qt::Key_F2);
  auto marks = RunExternalAddressSelection(FromUtf8(kTitle), nullptr);
  EXPECT_EQ(script.Pending(), 0u);
  // Index 2 is the name order, so Alfa is the first row although it was added second.
  EXPECT_EQ(index, 2);
  ASSERT_EQ(rows.size(), 3u);
  // List rows carry one more leading space before the note mark than the bare column text.
  EXPECT_EQ(rows[0].substr(0, 8), " !Alfa  ");
  ASSERT_TRUE(marks);
  EXPECT_EQ(marks->UsedRecs(), 2);
  std::vector<std::string> keys;
  std::int32_t recNo = 0;
  Str key;
  // Reading the marks in key 1 order yields the classification codes ascending. DeleteFile then
  // removes the selection file that the call created.
  marks->ClearKey(1);
  while (marks->NextKey(1, recNo, key)) {
    TSelectionRec mark;
    marks->GetRec(recNo, &mark);
    keys.push_back(ToUtf8(TrimStr(mark.KlicSel)));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"0000000001", "0000000002"}));
  marks->DeleteFile();

  // " IČO " in the dialog: the list opens in key 5.
  script.Expect(kFilterDialog)
      .Inspect([](QDialog& w) { w.findChild<QComboBox*>()->setCurrentIndex(4); })
      .Key(Qt::Key_F2);
  script.Expect(kTitle)
      .Inspect([&](QDialog& w) { index = static_cast<tSelekceExtAdres&>(w).CurrentIndex; })
      .Key(Qt::Key_Escape);
  // Escape in the list returns null, yet the inspection has already seen the index that the dialog
  // chose.
  EXPECT_FALSE(RunExternalAddressSelection(FromUtf8(kTitle), nullptr));
  EXPECT_EQ(index, 5);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(ExAdSel, FilterOfTheDialogHidesAddresses) {
  Add(Address("0000000001", "Alfa", "pozn"));
  Add(Address("0000000002", "Beta", ""));
  std::vector<std::string> rows;
  tGuiScript script;
  script.Expect(kFilterDialog)
      .Inspect([](QDialog& w) {
        // Checks the radio button whose label holds this phrase; the list then keeps only Alfa,
        // the one address with a note.
        for (QRadioButton* r : w.findChildren<QRadioButton*>())
          if (r->text().contains(QString::fromUtf8("s vyplněným"))) r->setChecked(true);
      })
      .Key(Qt::Key_F2);
  script.Expect(kTitle).Inspect([&](QDialog& w) { rows = Rows(w); }).Key(Qt::Key_Escape);
  EXPECT_FALSE(RunExternalAddressSelection(FromUtf8(kTitle), nullptr));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find("Alfa"), std::string::npos);
}

// The caller's file, opened with Init(2, 0), must still be open and hold its one record after both
// Escape and confirmation.
TEST_F(ExAdSel, TheCallersFileStaysOpen) {
  Add(Address("0000000001", "Alfa", ""));
  tExtAdresy file;
  ASSERT_TRUE(file.Init(2, 0));
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "back");
    tGuiScript script;
    script.Expect(kFilterDialog).Key(Qt::Key_F2);
    script.Expect(kTitle).Key(confirm ? Qt::Key_F2 : Qt::Key_Escape);
    auto marks = RunExternalAddressSelection(FromUtf8(kTitle), &file);
    EXPECT_EQ(marks != nullptr, confirm);
    if (marks) marks->DeleteFile();
    EXPECT_TRUE(file.Opened);
    EXPECT_EQ(file.UsedRecs(), 1);
  }
  file.Done();
}

TEST_F(ExAdSel, AnEmptyBookShowsNoList) {
  tGuiScript script;
  script.Expect(kFilterDialog).Key(Qt::Key_F2);
  // With no addresses only the filter dialog appears and the call returns null; Pending 0 shows
  // that no list window was expected.
  EXPECT_FALSE(RunExternalAddressSelection(FromUtf8(kTitle), nullptr));
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
