/*
 * Tests TDialogQIR's controls one at a time: combo boxes bound to integers of one, two or four
 * bytes, first-letter search, labels that copy their captions, check and radio boxes, panels and
 * memos. Each control is bound to a caller variable when it is inserted. Values move only on
 * ControlsToData, DataToControls or the combo's SetItemIndexDoData, so the tests change the
 * widgets directly and then look at the variables. Tests that need a running dialog drive Execute
 * through a tGuiScript built beforehand.
 */
#include "ui/DialogControls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <cstdint>
#include <string>

#include "base/ComboItems.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Dialog.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

using test::tGuiScript;

// Converts Qt text to UTF-8 so it can be compared with string literals.
std::string Utf8(const QString& s) { return s.toStdString(); }

// The outermost call's item comes first, so Banka is index 0, bankovní převod 1 and Hotově 2.
tComboItems PaymentKinds() {
  return AddComboItem("Banka", AddComboItem("bankovní převod"_w, AddComboItem("Hotově"_w, {})));
}

// One dialog takes three combos in turn. Each reads its starting index from a variable of a
// different width and writes index 1 back in that same width.
TEST(DialogControlsTest, ComboIndexIsReadAndWrittenBySize) {
  TDialogQIR d;
  d.Setup(0, 0, 40, 6, "", "");
  struct {
    std::uint8_t byte = 2;
    std::uint16_t word = 1;
    std::int32_t longint = 0;
  } v;
  const struct {
    const char* name;
    void* data;
    std::int32_t size;
    int shown;
    std::int32_t noneWritten;  // GetItemIndex with nothing selected
  } cases[] = {
      {"byte", &v.byte, 1, 2, 0},
      {"word", &v.word, 2, 1, 0},
      {"longint", &v.longint, 4, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new combo is inserted for each case, so LastComboBox always belongs to the current case.
    ASSERT_TRUE(d.InsertComboBox(nullptr, nullptr, 1, 1, 20, PaymentKinds(), c.data, c.size, ""));
    TComboBoxQIR* combo = d.LastComboBox;
    EXPECT_EQ(combo->currentIndex(), c.shown);
    combo->setCurrentIndex(1);
    combo->SetItemIndexDoData();
    std::int32_t written = 0;
    // Only c.size bytes are copied, so written holds exactly what the combo stored.
    std::memcpy(&written, c.data, static_cast<std::size_t>(c.size));
    EXPECT_EQ(written, 1);

    // An index of -1 means that nothing is selected.
    combo->setCurrentIndex(-1);
    std::int32_t none = 77;
    combo->GetItemIndex(&none);
    // The mask drops the bytes of none beyond c.size, which GetItemIndex leaves as they were.
    // After masking, a byte or a word reads 0 and a longint reads -1.
    if (c.size < 4) none &= (1 << (8 * c.size)) - 1;
    EXPECT_EQ(none, c.noneWritten);
    // Nothing selected: a byte or word variable keeps its value.
    combo->SetItemIndexDoData();
    std::memcpy(&written, c.data, static_cast<std::size_t>(c.size));
    if (c.size < 4) written &= (1 << (8 * c.size)) - 1;
    // With nothing selected, a longint becomes -1, while the byte and the word keep the 1 written
    // before.
    EXPECT_EQ(written, c.size == 4 ? -1 : 1);
  }
}

// Only widths 1, 2 and 4 are handled. Width 8 shows a message naming the width, and the variable
// keeps its value.
TEST(DialogControlsTest, ComboRefusesOtherIndexSizes) {
  TDialogQIR d;
  d.Setup(0, 0, 40, 6, "", "");
  std::int64_t wide = 1;
  d.InsertComboBox(nullptr, nullptr, 1, 1, 20, {}, &wide, 8, "");
  tGuiScript script;
  script.Expect("Nadefinujte zpracovani SizeData <8> viz. Dialog metoda \"SetItemIndexDoData\".")
      .Key(Qt::Key_Return);
  d.LastComboBox->SetItemIndexDoData();
  EXPECT_EQ(wide, 1);
}

// The steps run in order on one combo, each starting where the one before left it. changes counts
// OnChange calls, which happen only when the index actually moves.
TEST(DialogControlsTest, ComboFirstLetterSearch) {
  TDialogQIR d;
  d.Setup(0, 0, 40, 6, "", "");
  std::uint8_t kind = 0;
  d.InsertComboBox(nullptr, nullptr, 1, 1, 20, PaymentKinds(), &kind, 1, "");
  TComboBoxQIR* combo = d.LastComboBox;
  int changes = 0;
  combo->OnChange = [&](TComboBoxQIR&) { ++changes; };
  const struct {
    const char* name;
    const char* typed;
    int index;
    int changes;
  } steps[] = {
      {"h selects Hotově", "h", 2, 1},
      {"b selects the first item beginning with b in either case", "b", 0, 2},
      {"B while Banka is shown changes nothing", "B", 0, 2},
      {"x matches nothing", "x", 0, 2},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // Only the first typed character is passed to the search.
    combo->SearchFirstLetter(s.typed[0]);
    EXPECT_EQ(combo->currentIndex(), s.index);
    EXPECT_EQ(changes, s.changes);
  }
}

// A right press copies the caption, without the accelerator mark, to the clipboard and paints the
// label in the highlight colour. Releasing the button restores the earlier background.
TEST(DialogControlsTest, LabelCopiesItsCaptionWhileTheRightButtonIsDown) {
  TDialogQIR d;
  d.Setup(0, 0, 40, 6, "", "");
  Str name;
  d.InsertPrvek(2, 2, 10, 0, dtString, "", &name, sizeof(name), "&Název"_w, "");
  TLabelQIR* label = d.LastLabel;
  d.show();
  const QColor before = label->palette().color(QPalette::Window);
  QTest::mousePress(label, Qt::RightButton);
  EXPECT_EQ(Utf8(QGuiApplication::clipboard()->text()), "Název");
  EXPECT_TRUE(label->Highlighted);
  EXPECT_EQ(label->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Highlight));
  QTest::mouseRelease(label, Qt::RightButton);
  EXPECT_FALSE(label->Highlighted);
  EXPECT_EQ(label->palette().color(QPalette::Window), before);
  // ClipboardCaption trims both ends, drops "&" and turns the line break into one space, so "
  // A&b\r\nc " gives "Ab c".
  EXPECT_EQ(Utf8(ClipboardCaption(" A&b\r\nc ")), "Ab c");
}

TEST(DialogControlsTest, CheckAndRadioBoxesFollowTheirBooleans) {
  TDialogQIR d;
  d.Setup(0, 0, 40, 6, "", "");
  bool check = true, radio = false;
  ASSERT_TRUE(d.InsertCheckBox(nullptr, nullptr, 2, 1, 10, &check, "Tisk", ""));
  ASSERT_TRUE(d.InsertRadioButton(nullptr, nullptr, 2, 2, 10, &radio, "Vše"_w, ""));
  EXPECT_EQ(Utf8(d.LastCheckBox->text()), " Tisk ");
  // Column 2 and row 1 give x 8 and y 0. The width is the 10 columns asked for plus 4, so 14*8.
  EXPECT_EQ(d.LastCheckBox->geometry(), QRect(8, 0, 14 * 8, 21));
  EXPECT_TRUE(d.LastCheckBox->isChecked());
  EXPECT_FALSE(d.LastRadioButton->isChecked());
  d.LastCheckBox->setChecked(false);
  d.LastRadioButton->setChecked(true);
  EXPECT_TRUE(check);  // only a transfer writes
  // ControlsToData copies both boxes into their booleans. DataToControls then copies the reset
  // check back into its box.
  d.ControlsToData();
  EXPECT_FALSE(check);
  EXPECT_TRUE(radio);
  check = true;
  d.DataToControls();
  EXPECT_TRUE(d.LastCheckBox->isChecked());
}

// A field inserted with a panel as owner keeps its variable untouched through ControlsToData,
// while a field with no owner is written.
TEST(DialogControlsTest, ControlsOwnedByAPanelTakeNoPartInTransfers) {
  TDialogQIR d;
  d.Setup(0, 0, 40, 6, "", "");
  d.InsertPanel(1, 1, 20, 3, "");
  TPanelQIR* panel = d.LastPanel;
  Str inside("vnitřní"_w), outside("vnější"_w);
  d.InsertField(nullptr, panel, 1, 1, 10, 0, dtString, "", &inside, sizeof(inside), "");
  TPrvek* owned = d.LastField;
  d.InsertField(nullptr, nullptr, 1, 5, 10, 0, dtString, "", &outside, sizeof(outside), "");
  owned->setText("jiné");
  d.LastField->setText("nové");
  d.ControlsToData();
  EXPECT_EQ(ToUtf8(inside), "vnitřní");
  EXPECT_EQ(ToUtf8(outside), "nové");
}

// While the memo has the focus, KeyPreview is off, so Return stays in the memo as a line break
// instead of moving the focus. Ctrl+S then confirms, and Execute turns KeyPreview back on.
TEST(DialogControlsTest, MemoKeepsEnterAndConfirmsWithF2) {
  TDialogQIR d;
  d.Setup(0, 0, 40, 8, "Poznámka"_w, "");
  Str before;
  d.InsertPrvek(2, 1, 10, 0, dtString, "", &before, sizeof(before), "Kód ", "");
  auto* memo = new TMemoQIR(&d);
  memo->setGeometry(8, 30, 300, 80);
  EXPECT_EQ(memo->oOkno, &d);
  d.InsertButtons(0, 6, "", "", 0, 6, "", "");
  tGuiScript script;
  script.Key(Qt::Key_Return)
      .Inspect([&](QDialog&) {
        EXPECT_EQ(d.focusWidget(), memo);
        EXPECT_FALSE(d.KeyPreview);
      })
      .Type("ař")  // a letter without a key number of the system is typed too
      .Key(Qt::Key_Return)
      .Type("b")
      .Inspect([&](QDialog&) { EXPECT_EQ(Utf8(memo->toPlainText()), "ař\nb"); })
      .Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(d.Execute());
  EXPECT_TRUE(d.KeyPreview);

  const struct {
    const char* name;
    Qt::Key key;
    bool confirmed;
  } cases[] = {{"F2 confirms", Qt::Key_F2, true}, {"Esc leaves", Qt::Key_Escape, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tGuiScript again;
    again
        .Inspect([&](QDialog&) {
          memo->setFocus();
          // SyncFocus follows setFocus so the dialog treats the memo as focused before the key
          // arrives.
          d.SyncFocus();
        })
        .Key(c.key);
    EXPECT_EQ(d.Execute(), c.confirmed);
  }
}

// A panel linked to a date field passes a click on as focus for the field and a double click as a
// calendar request. The hook only records the request and returns mrBack.
TEST(DialogControlsTest, PanelStandsForItsField) {
  TDialogQIR d;
  d.Setup(0, 0, 40, 6, "", "");
  str10 date;
  bool opened = false;
  SetCalendarHook([&](std::string_view, QDate&) {
    opened = true;
    return mrBack;
  });
  ProgramDate = " 5. 3.2024";
  Str other;
  d.InsertPrvek(2, 4, 10, 0, dtString, "", &other, sizeof(other), "Jiné ", "");
  d.InsertPanelPrvek(nullptr, 2, 2, 0, 0, 10, 0, dtDate, "", 1, &date, sizeof(date), "Datum", "");
  TPanelQIR* panel = d.LastPanel;
  TPrvek* field = d.LastField;
  tGuiScript script;
  script
      .Inspect([&](QDialog&) {
        // The focus starts on the other field, so the click has to move it.
        d.findChildren<TPrvek*>().front()->setFocus();
        d.SyncFocus();
        panel->Kliknuti();
        EXPECT_EQ(d.focusWidget(), field);
        panel->DblKliknuti();
        EXPECT_TRUE(opened);
      })
      .Key(Qt::Key_Escape);
  d.Execute();
  // The hook is cleared so later tests open no calendar through it.
  SetCalendarHook({});
}

// Result 300 closes the dialog only after the focused field accepts its value. The "/0" picture
// refuses 0 with a message, which Return answers, and after "3" the second click closes. Execute
// returns false for this result, but the field is still written.
TEST(DialogControlsTest, OtherButtonWithAResultClosesAfterTheFieldIsChecked) {
  TDialogQIR d;
  d.Setup(0, 0, 40, 6, "Tisk", "");
  std::uint16_t count = 0;
  d.InsertPrvek(2, 1, 4, 0, dtWord, "/0", &count, sizeof(count), "Počet "_w, "");
  d.InsertButton(2, 3, 0, 0, "Tisk", "");
  TButtonQIR* print = d.LastButton;
  print->ModalResult = 300;
  d.LastField->setFocus();
  tGuiScript script;
  test::tRealWindows real;
  script.Type("0")
      .Click("Tisk")
      .Expect("Hodnota údaje nesmí být menší nebo rovna NULE.")
      .Key(Qt::Key_Return)
      .Type("3")
      .Click("Tisk");
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(d.LastModalResult, 300);
  EXPECT_EQ(count, 3);
}

}  // namespace
}  // namespace qir
