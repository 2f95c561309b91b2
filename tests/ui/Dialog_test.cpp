/*
 * Tests TDialogQIR as a whole. Setup and the Insert methods place windows and controls on a grid
 * of 8 by 21 pixels, placement, resizing and height fitting adjust them, and Execute runs,
 * confirms, refuses and ends the modal loop. Dialogs come from NewDialog and are returned through
 * FreeDialog by tDialogPtr. The fixture fixes the program date and a 1024x768 screen, so every
 * pixel count and default year below is fixed. The running tests queue keys, clicks and
 * inspections in a tGuiScript before calling Execute.
 */
#include "ui/Dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <QToolButton>
#include <climits>
#include <memory>
#include <string>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Str.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/DialogControls.h"
#include "ui/Fonts.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::tGuiScript;

// Makes unique_ptr give dialogs back through FreeDialog instead of deleting them.
struct tDialogDeleter {
  void operator()(TDialogQIR* d) const { FreeDialog(d); }
};
using tDialogPtr = std::unique_ptr<TDialogQIR, tDialogDeleter>;

tDialogPtr MakeDialog(int col, int row, int cols, int rows, std::string_view caption = "Zkouška") {
  return tDialogPtr(NewDialog(col, row, cols, rows, caption, ""));
}

std::string Utf8(const QString& s) { return s.toStdString(); }

class DialogTest : public ::testing::Test {
 protected:
  // The date gives fields their default year. The screen size bounds the placement and the largest
  // height in the cases below.
  void SetUp() override {
    ProgramDate = " 5. 3.2024";
    SetScreenSize({1024, 768});
  }
  // Both settings are reset so no later test sees this owner or this screen size.
  void TearDown() override {
    SetMainForm(nullptr);
    SetScreenSize({});
  }
  test::tRealWindows realWindows_;
};

// ---------------------------------------------------------------------------
// Set-up and geometry

TEST_F(DialogTest, SetupSizesAndPlacesTheWindowOnTheGrid) {
  QWidget owner;
  owner.setGeometry(100, 50, 800, 600);
  SetMainForm(&owner);
  // The width is cols*8 cut to 640 and the height rows*21+42 cut to 480, so 10 rows give 252, 5
  // rows 147 and 1 row 63. Column and row count from 0, so (3, 2) lands at (24, 42). With zeros
  // the size is 640x372, centred on the owner, and INT_MAX as column and row gives QWIDGETSIZE_MAX
  // as the position.
  const struct {
    const char* name;
    int col, row, cols, rows;
    QSize size;
    QPoint pos;  // (-1, -1): centred on the owner
  } cases[] = {
      {"defaults, centred on the owner", 0, 0, 0, 0, {640, 372}, {-1, -1}},
      {"100 columns are cut to 640 pixels", 0, 0, 100, 10, {640, 252}, {-1, -1}},
      {"30 rows are cut to 480 pixels", 0, 0, 40, 30, {320, 480}, {-1, -1}},
      {"column 3, row 2 counts from 0", 3, 2, 50, 5, {400, 147}, {24, 42}},
      {"the largest counts are cut to the limits", 1, 1, INT_MAX, INT_MAX, {640, 480}, {8, 21}},
      {"the largest column and row", INT_MAX, INT_MAX, 10, 1, {80, 63}, {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The caption keeps one leading space and loses the trailing ones, so "  Údaje  " becomes "
    // Údaje".
    auto d = MakeDialog(c.col, c.row, c.cols, c.rows, "  Údaje  "_w);
    EXPECT_EQ(d->size(), c.size);
    // Centring is checked to within 2 pixels, which allows for rounding when odd differences are
    // halved.
    if (c.pos.x() < 0)
      EXPECT_LE((d->geometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
    else
      EXPECT_EQ(d->pos(), c.pos);
    EXPECT_EQ(Utf8(d->windowTitle()), " Údaje");
    // DesignWidth and DesignHeight keep the size Setup chose; the resizing test later finds it
    // again as the minimum size.
    EXPECT_EQ(d->DesignWidth, c.size.width());
    EXPECT_EQ(d->DesignHeight, c.size.height());
    EXPECT_TRUE(d->Valid);
  }
}

// A dialog centred on a main window near the screen's edge used to open partly
// off the screen, its caption out of reach.
TEST_F(DialogTest, CentredDialogStaysOnTheScreen) {
  QWidget owner;
  SetMainForm(&owner);
  const struct {
    const char* name;
    QRect owner;
  } cases[] = {
      {"owner at the top of the screen, lower than the dialog", {0, 0, 640, 200}},
      {"owner off to the left", {-500, 300, 640, 424}},
      {"owner in the lower right corner", {900, 700, 640, 424}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    owner.setGeometry(c.owner);
    auto d = MakeDialog(0, 0, 0, 0);
    // For each owner rectangle, the centred dialog must lie wholly inside the 1024x768 screen.
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(d->geometry())) << d->geometry().x() << "," << d->geometry().y();
  }
}

TEST_F(DialogTest, StandardButtonsStandOnTheComputedColumns) {
  const struct {
    const char* name;
    int cols;
    int backRow;
    int confirmX, backX;  // backX -1: no back button
    const char* backCaption;
  } cases[] = {
      {"both buttons on the default dialog", 0, 10, 18 * 8, 47 * 8, "  Zpět  "},
      {"only the confirm button", 0, 0, 33 * 8, -1, ""},
      {"both buttons on 50 columns", 50, 10, 8 * 8, 27 * 8, "  Zpět  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDialog(0, 0, c.cols, 12);
    // The arguments are confirm column, row, caption and hint, then the same four for the back
    // button, where -1 as the back column leaves that button out. Column 0 lets the dialog compute
    // x: 18 and 47 columns on the default 80, 33 with confirm alone, and 8 and 27 on 50 columns.
    EXPECT_TRUE(d->InsertButtons(0, 10, "", "", c.backRow > 0 ? 0 : -1, c.backRow, "", ""));
    ASSERT_TRUE(d->ConfirmButton);
    EXPECT_EQ(d->ConfirmButton->x(), c.confirmX);
    // The button sits 3 pixels below the top of its row.
    EXPECT_EQ(d->ConfirmButton->y(), 10 * 21 + 3);
    EXPECT_EQ(d->ConfirmButton->size(), QSize(90, 25));
    EXPECT_EQ(TagOf(d->ConfirmButton), tgConfirm);
    EXPECT_EQ(Utf8(d->ConfirmButton->text()), "O.K.");
    EXPECT_EQ(Utf8(d->ConfirmButton->toolTip()), "potvrzení zadaných údajů <F2>");
    if (c.backX < 0) {
      EXPECT_EQ(d->BackButton, nullptr);
      continue;
    }
    ASSERT_TRUE(d->BackButton);
    EXPECT_EQ(d->BackButton->x(), c.backX);
    EXPECT_EQ(TagOf(d->BackButton), tgBack);
    // The confirm step supplied the caption: no accelerator.
    EXPECT_EQ(Utf8(d->BackButton->text()), "Zpět");
    EXPECT_EQ(Utf8(d->BackButton->toolTip()), "odchod <Esc>");
  }
}

// Hints are trimmed and get " <F2>" or " <Esc>" added, unless the key text already appears in
// them.
TEST_F(DialogTest, ButtonHintsGetTheirKeys) {
  const struct {
    const char* name;
    const char* confirmHint;
    const char* backHint;
    const char* confirmShown;
    const char* backShown;
  } cases[] = {
      {"keys added", "  uložení  ", "zpět", "uložení <F2>", "zpět <Esc>"},
      {"keys already there", "uložit <F2> hned", "konec <Esc>", "uložit <F2> hned", "konec <Esc>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDialog(0, 0, 0, 12);
    d->InsertButtons(0, 10, "", FromUtf8(c.confirmHint), 0, 10, "", FromUtf8(c.backHint));
    EXPECT_EQ(Utf8(d->ConfirmButton->toolTip()), c.confirmShown);
    EXPECT_EQ(Utf8(d->BackButton->toolTip()), c.backShown);
  }
}

// Without a confirm button, the back button gets the "&Zpět" caption with its accelerator.
TEST_F(DialogTest, BackButtonAloneGetsTheAcceleratorCaption) {
  auto d = MakeDialog(0, 0, 0, 12);
  d->InsertButtons(-1, 0, "", "", 0, 10, "", "");
  EXPECT_EQ(d->ConfirmButton, nullptr);
  ASSERT_TRUE(d->BackButton);
  EXPECT_EQ(Utf8(d->BackButton->text()), "&Zpět");
  // Confirm column -1 as left by the first step.
  EXPECT_EQ(d->BackButton->x(), (80 + 1 - 11 - 4) * 8);

  // The most negative confirm column leaves the back column as far right as it goes.
  auto far = MakeDialog(0, 0, 0, 12);
  // INT_MIN as the confirm column puts the back button at column 65535, the largest 16-bit value.
  far->InsertButtons(INT_MIN, 0, "", "", 0, 10, "", "");
  ASSERT_TRUE(far->BackButton);
  EXPECT_EQ(far->BackButton->x(), 65535 * 8);
}

TEST_F(DialogTest, FieldsLabelsAndCombosUseTheGrid) {
  auto d = MakeDialog(0, 0, 0, 12);
  Str name;
  ShortStr<30> longText;
  std::uint16_t count = 0;
  str10 date;

  // The label is at column 4 counted from 1, so x is 24. It sits 3 pixels below its row and is 6
  // columns wide for the six characters of "&Název". The field starts after the five visible
  // letters, at column 9.
  ASSERT_TRUE(d->InsertPrvek(4, 2, 20, 0, dtString, "", &name, sizeof(name), "&Název"_w, "název"_w));
  EXPECT_EQ(d->LastLabel->geometry(), QRect(3 * 8, 21 + 3, 6 * 8, 18));
  EXPECT_EQ(d->LastField->x(), 8 * 8);  // column 9: the "&" takes no place
  EXPECT_EQ(d->LastLabel->buddy(), d->LastField);
  EXPECT_EQ(TagOf(d->LastLabel), tgLabel);
  EXPECT_EQ(TagOf(d->LastField), tgField);

  // Every case uses column 3 and row 5, giving (16, 84). The width is the display width at 8
  // pixels a character plus 2, so decimals 10 give 82 and "/L12\" gives 98, and "/C" switches to
  // Courier New. MaxTextLength is the length, except that a word holds 4 digits and a date 10.
  const struct {
    const char* name;
    std::uint16_t length, decimals;
    std::uint8_t type;
    const char* picture;
    void* data;
    std::int32_t size;
    int width, maxLength;
    bool courier;
  } cases[] = {
      {"text narrower than its length", 30, 10, dtString, "", &longText, sizeof(longText), 82, 30, false},
      {"the same in Courier", 30, 10, dtString, "/C", &longText, sizeof(longText), 88, 30, true},
      {"display width from the picture", 30, 0, dtString, "/L12\\", &longText, sizeof(longText), 98, 30,
       false},
      {"a display width past 16 bits is cut to them", 30, 0, dtString, "/L99999999999", &longText,
       sizeof(longText), 65535 * 8 + 2, 30, false},
      {"a short text", 4, 0, dtString, "", &longText, sizeof(longText), 42, 4, false},
      {"a word of length 6 takes 4 digits", 6, 0, dtWord, "", &count, sizeof(count), 56, 4, true},
      {"a date takes exactly 10", 12, 0, dtDate, "", &date, sizeof(date), 104, 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(
        d->InsertField(nullptr, nullptr, 3, 5, c.length, c.decimals, c.type, c.picture, c.data, c.size, ""));
    TPrvek* f = d->LastField;
    EXPECT_EQ(f->geometry(), QRect(16, 4 * 21, c.width, 18));
    EXPECT_EQ(f->MaxTextLength, c.maxLength);
    EXPECT_EQ(f->font().family() == ScreenFamily("Courier New"), c.courier);
  }

  // The combo after "Druh" starts at column 2 plus its four letters, so x is (6-1)*8, and it is 10
  // plus 4 columns wide. Each item gets a leading space, and the combo shows the item whose index
  // is in choice.
  std::uint8_t choice = 1;
  ASSERT_TRUE(
      d->InsertComboBoxLabeled(2, 7, 10, AddComboItem("A", AddComboItem("B", {})), &choice, 1, "Druh", ""));
  EXPECT_EQ(d->LastComboBox->geometry(), QRect((6 - 1) * 8, 6 * 21, 14 * 8, 21));
  EXPECT_EQ(d->LastComboBox->count(), 2);
  EXPECT_EQ(Utf8(d->LastComboBox->itemText(0)), " A");
  EXPECT_EQ(d->LastComboBox->currentIndex(), 1);
}

TEST_F(DialogTest, PanelsBevelsAndPlacement) {
  auto d = MakeDialog(0, 0, 0, 12);
  // Panels use zero-based cells plus one pixel of indent, so (0, 2, 10, 3) gives (1, 42, 80, 63).
  // A "BOLD_" prefix in the hint makes the font bold and leaves the rest as the tool tip.
  ASSERT_TRUE(d->InsertPanel(0, 2, 10, 3, "BOLD_souhrn"));
  EXPECT_EQ(d->LastPanel->geometry(), QRect(1, 42, 80, 63));
  EXPECT_TRUE(d->LastPanel->font().bold());
  EXPECT_EQ(Utf8(d->LastPanel->toolTip()), "souhrn");
  ASSERT_TRUE(d->InsertBevel(2, 1, 4, 2, ""));
  EXPECT_EQ(d->LastBevel->geometry(), QRect(16, 21, 32, 42));
  EXPECT_EQ(TagOf(d->LastBevel), tgBevel);

  // PlaceOnGrid sets col*8, row*21, cols*8 and rows*21, so (1, 2, 3, 4) gives (8, 42, 24, 84).
  PlaceOnGrid(d->LastBevel, 1, 2, 3, 4);
  EXPECT_EQ(d->LastBevel->geometry(), QRect(8, 42, 24, 84));

  Str text;
  // With these numbers the panel lands at (2*8+2, 3*21+5) and is 5 columns wide and 18 pixels
  // high, with its caption led by a space. The linked field starts at (3+5)*8+2, level with the
  // panel.
  ASSERT_TRUE(
      d->InsertPanelPrvek(nullptr, 3, 4, 2, 5, 10, 0, dtString, "", 1, &text, sizeof(text), "Číslo"_w, ""));
  TPanelQIR* panel = d->LastPanel;
  EXPECT_EQ(panel->geometry(), QRect(2 * 8 + 2, 3 * 21 + 5, 5 * 8, 18));
  EXPECT_EQ(Utf8(panel->text()), " Číslo");
  EXPECT_EQ(panel->LinkedControl, d->LastField);
  EXPECT_EQ(d->LastField->pos(), QPoint((3 + 5) * 8 + 2, panel->y()));
}

TEST_F(DialogTest, ShiftsMoveTheLastControls) {
  auto d = MakeDialog(0, 0, 0, 12);
  Str text;
  d->InsertPrvek(2, 2, 10, 0, dtString, "", &text, sizeof(text), "Text", "");
  const QRect field = d->LastField->geometry(), label = d->LastLabel->geometry();
  // The field moves by the first two values and widens by the third but keeps its height. The
  // label takes all four values, including the height.
  ShiftLastField(*d, 3, 4, 5, 6);
  EXPECT_EQ(d->LastField->geometry(), QRect(field.x() + 3, field.y() + 4, field.width() + 5, field.height()));
  EXPECT_EQ(d->LastLabel->geometry(),
            QRect(label.x() + 3, label.y() + 4, label.width() + 5, label.height() + 6));

  d->InsertButtons(0, 10, "", "", 0, 10, "", "");
  const QPoint confirm = d->ConfirmButton->pos();
  // ShiftLastButtons moves the last inserted buttons by the given offsets.
  ShiftLastButtons(*d, -8, 2, 0, 0);
  EXPECT_EQ(d->ConfirmButton->pos(), confirm + QPoint(-8, 2));
}

TEST_F(DialogTest, PlacementKeepsTheValuesMarkedToStay) {
  auto d = MakeDialog(3, 2, 50, 5);
  // SetPlacement only records the values, and ForceActivate applies them and clears
  // PlacementPending. kKeepPlacement as the width keeps the design width, which is 400 for 50
  // columns.
  d->SetPlacement(false, 30, 40, kKeepPlacement, 200);
  EXPECT_TRUE(d->PlacementPending);
  d->ForceActivate();
  EXPECT_EQ(d->geometry(), QRect(30, 40, 400, 200));
  EXPECT_FALSE(d->PlacementPending);

  // A stored width next to the largest value is taken as it is (within what a window can be).
  d->SetPlacement(false, 10, 20, kKeepPlacement - 1, kKeepPlacement);
  // kKeepPlacement as the height keeps the 200 set before. One less than it in the width is taken
  // as a width and limited to QWIDGETSIZE_MAX.
  d->ForceActivate();
  EXPECT_EQ(d->pos(), QPoint(10, 20));
  EXPECT_EQ(d->height(), 200);
  EXPECT_EQ(d->width(), QWIDGETSIZE_MAX);
}

TEST_F(DialogTest, ResizableDialogKeepsItsDesignSizeAndLimits) {
  auto d = MakeDialog(0, 0, 40, 5);
  d->InsertButtons(0, 5, "", "", 0, 5, "", "");
  const QPoint confirm = d->ConfirmButton->pos();
  // MakeFormResizable moves the buttons 27 pixels down. ApplySizeLimits then sets the minimum to
  // the design size, 40 columns by 5 rows or 320x147, and the maximum to MaxWidth by the screen
  // height.
  MakeFormResizable(*d);
  EXPECT_EQ(d->ConfirmButton->pos(), confirm + QPoint(0, 27));
  d->MaxWidth = 500;
  d->ApplySizeLimits();
  EXPECT_EQ(d->minimumSize(), QSize(320, 147));
  EXPECT_EQ(d->maximumSize(), QSize(500, 768));

  // The buttons keep their distance to the right and bottom edges.
  d->show();
  // Growing from 320x147 to 400x200 moves the buttons 80 pixels right and 53 down.
  d->resize(400, 200);
  EXPECT_EQ(d->ConfirmButton->pos(), confirm + QPoint(80, 27 + 53));
}

TEST_F(DialogTest, ClientHeightFitsTheBackButton) {
  auto d = MakeDialog(0, 0, 40, 12);
  // Without a back button the height stays at 12*21+42. With buttons on row 5 it becomes the
  // button's bottom plus 6: 5*21+3+25+6 = 139.
  FitClientHeight(*d);
  EXPECT_EQ(d->height(), 12 * 21 + 42);  // no back button: nothing
  d->InsertButtons(0, 5, "", "", 0, 5, "", "");
  FitClientHeight(*d);
  EXPECT_EQ(d->height(), 5 * 21 + 3 + 25 + 6);
}

TEST_F(DialogTest, TaggedToolButtonsComeBackAsTheyWere) {
  QWidget panel;
  std::vector<QToolButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    auto* b = new QToolButton(&panel);
    SetTag(b, tgToolButton);
    buttons.push_back(b);
  }
  auto* other = new QToolButton(&panel);  // not a tool button of the list
  buttons[1]->setEnabled(false);
  tSavedButtons saved;
  // Disabling stores each tagged button's state in saved, and enabling restores those states. So a
  // button that was disabled before stays disabled, and untagged buttons keep their own state.
  EnableTaggedButtons(panel, saved, false);
  EXPECT_FALSE(buttons[0]->isEnabled());
  EXPECT_FALSE(buttons[2]->isEnabled());
  EXPECT_TRUE(other->isEnabled());
  EnableTaggedButtons(panel, saved, true);
  EXPECT_TRUE(buttons[0]->isEnabled());
  EXPECT_FALSE(buttons[1]->isEnabled());
  EXPECT_TRUE(buttons[2]->isEnabled());
  EXPECT_EQ(saved.Entries[0].Number, 0);
}

TEST_F(DialogTest, PageKeysTurnThePagesRound) {
  QTabWidget pages;
  for (int i = 0; i < 3; ++i) pages.addTab(new QWidget, QString::number(i));
  int key = vkPrior;
  // Page Up on the first of three pages wraps to the last, and Page Down on the last wraps to the
  // first. With Ctrl held, the key turns no page.
  PageControlHotKey(pages, key, Qt::NoModifier);
  EXPECT_EQ(pages.currentIndex(), 2);
  key = vkNext;
  PageControlHotKey(pages, key, Qt::NoModifier);
  EXPECT_EQ(pages.currentIndex(), 0);
  PageControlHotKey(pages, key, Qt::ControlModifier);
  EXPECT_EQ(pages.currentIndex(), 0);
}

// ---------------------------------------------------------------------------
// Running dialogs

// Name and count in one dialog with the standard buttons.
struct tTwoFields {
  tDialogPtr dialog = MakeDialog(0, 0, 50, 6, "Údaje"_w);
  Str name{"staré"_w};
  std::uint16_t count = 7;
  tTwoFields() {
    dialog->InsertPrvek(2, 2, 20, 0, dtString, "", &name, sizeof(name), "Název "_w, "");
    dialog->InsertPrvek(2, 3, 4, 0, dtWord, "", &count, sizeof(count), "Počet "_w, "");
    dialog->InsertButtons(0, 5, "", "", 0, 5, "", "");
    // Puts the focus on the name field, so the first typed text goes there.
    dialog->FocusFirstEnabled();
  }
};

TEST_F(DialogTest, ConfirmedDialogWritesTheTypedValues) {
  tTwoFields form;
  tGuiScript script;
  // Return moves from the name to the count and F2 confirms, so both typed values reach the
  // variables.
  script.Expect(" Údaje").Type("nový").Key(Qt::Key_Return).Type("12").Key(Qt::Key_F2);
  EXPECT_TRUE(form.dialog->Execute());
  EXPECT_EQ(form.dialog->LastModalResult, mrOk);
  EXPECT_EQ(ToUtf8(form.name), "nový");
  EXPECT_EQ(form.count, 12);
}

TEST_F(DialogTest, EscLeavesTheCallersVariablesAlone) {
  // Deactivation writes the controls into the variables; leaving with Esc
  // must not hand the caller what it never confirmed.
  tTwoFields form;
  tGuiScript script;
  script.Type("nový").Key(Qt::Key_Return).Type("12").Key(Qt::Key_Escape);
  EXPECT_FALSE(form.dialog->Execute());
  // mrBack and the untouched "staré" and 7 show that nothing was written back.
  EXPECT_EQ(form.dialog->LastModalResult, mrBack);
  EXPECT_EQ(ToUtf8(form.name), "staré");
  EXPECT_EQ(form.count, 7);
}

TEST_F(DialogTest, BackButtonClosesWithoutCheckingTheField) {
  auto d = MakeDialog(0, 0, 50, 6);
  str10 date(" 1. 1.2024");
  d->InsertPrvek(2, 2, 10, 0, dtDate, "", &date, sizeof(date), "Datum", "");
  d->InsertButtons(0, 5, "", "", 0, 5, "", "");
  d->FocusFirstEnabled();
  tGuiScript script;
  // The invalid "99.99" is not checked when Zpět is clicked. Only the dialog's own window opened,
  // and the date keeps its value.
  script.Type("99.99").Click("Zpět");
  EXPECT_FALSE(d->Execute());
  EXPECT_EQ(d->LastModalResult, mrBack);
  EXPECT_EQ(script.Opened().size(), 1u);  // no date message
  EXPECT_EQ(date, " 1. 1.2024");
}

TEST_F(DialogTest, EnterWalksTheTabOrderRound) {
  tTwoFields form;
  std::vector<QWidget*> visited;
  const auto look = [&](QDialog&) { visited.push_back(QApplication::focusWidget()); };
  tGuiScript script;
  script.Inspect(look);
  // The first inspection records the starting focus, and each Return records the next one. The
  // order is name, count, O.K., Zpět and back to the name, and Up then goes backwards to Zpět.
  for (int i = 0; i < 4; ++i) script.Key(Qt::Key_Return).Inspect(look);
  script.Key(Qt::Key_Up).Inspect(look).Key(Qt::Key_Escape);
  form.dialog->Execute();
  TDialogQIR& d = *form.dialog;
  const auto fields = d.findChildren<TPrvek*>();
  ASSERT_EQ(fields.size(), 2);
  const std::vector<QWidget*> expected = {fields[0],    fields[1], d.ConfirmButton,
                                          d.BackButton, fields[0], d.BackButton};
  EXPECT_EQ(visited, expected);
}

// Enter moved the focus to O.K. and the button looked as before, so the user
// could not tell where the focus was.
TEST_F(DialogTest, FocusedButtonCarriesAVisibleMark) {
  tTwoFields form;
  TDialogQIR& d = *form.dialog;
  QImage focused, unfocused;
  tGuiScript script;
  // The confirm button is grabbed once while it has the focus, after two Returns, and once after
  // the third Return has moved the focus on. The two pictures must differ.
  script.Key(Qt::Key_Return).Key(Qt::Key_Return).Inspect([&](QDialog&) {
    ASSERT_EQ(QApplication::focusWidget(), d.ConfirmButton);
    focused = d.ConfirmButton->grab().toImage();
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/Dialog_focused_button.png"));
  });
  script.Key(Qt::Key_Return).Inspect([&](QDialog&) {
    ASSERT_EQ(QApplication::focusWidget(), d.BackButton);
    unfocused = d.ConfirmButton->grab().toImage();
  });
  script.Key(Qt::Key_Escape);
  d.Execute();
  ASSERT_FALSE(focused.isNull());
  ASSERT_EQ(focused.size(), unfocused.size());
  EXPECT_NE(focused, unfocused);
}

// The last builder left the focus on a field the caller then hid: showing
// the dialog went round the tab order for ever looking for its way back.
TEST_F(DialogTest, DialogWhoseFocusedFieldIsHiddenStillOpens) {
  auto d = MakeDialog(0, 0, 50, 6);
  str10 text("abc");
  d->InsertButtons(0, 5, "", "", 0, 5, "", "");
  // The field is inserted after the buttons and then hidden. Esc can only be answered, and text
  // stay "abc", if Execute gets the window open.
  d->InsertPrvek(2, 2, 10, 0, dtString, "", &text, sizeof(text), "Text", "");
  d->LastField->hide();
  tGuiScript script;
  script.Key(Qt::Key_Escape);
  EXPECT_FALSE(d->Execute());
  EXPECT_EQ(text, "abc");
}

// Execute repeats its modal run while ExecuteDone returns false. The two Esc answers are refused,
// and the third run, ended with mrOk, is accepted, so three windows open and Execute returns true.
TEST_F(DialogTest, ExecuteRunsAgainUntilDoneAgrees) {
  class tTwice : public TDialogQIR {
   public:
    int asked = 0;
    bool ExecuteDone() override { return ++asked == 3; }
  };
  tTwice d;
  d.Setup(0, 0, 30, 3, "Třikrát"_w, "");
  tGuiScript script;
  script.Key(Qt::Key_Escape).Key(Qt::Key_Escape).Inspect([](QDialog& w) { w.done(mrOk); });
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.asked, 3);
  EXPECT_EQ(script.Opened().size(), 3u);
}

// A dialog that records what its overridable operations see.
class tHookDialog : public TDialogQIR {
 public:
  // Returning true claims Enter before the dialog moves the focus.
  bool takeEnter = false;
  std::vector<int> hookKeys;
  bool HandleEnter() override { return takeEnter; }
  // Records each key as the dialog passes it on; 0 means the dialog cleared it.
  void KeyDownHook(QObject*, int& key, Qt::KeyboardModifiers) override { hookKeys.push_back(key); }
};

TEST_F(DialogTest, KeysReachTheHookAsTheDialogLeftThem) {
  // Rows with a confirm button insert it alone, with back column -1, and disable it. The
  // inspection checks whether the focus left the first field, which only a Return not taken by
  // HandleEnter should cause.
  const struct {
    const char* name;
    bool confirm;
    bool confirmEnabled;
    bool takeEnter;
    Qt::Key key;
    std::vector<int> hook;  // keys the hook saw
  } cases[] = {
      {"F2 without a confirm button reaches the hook", false, true, false, Qt::Key_F2, {vkF2}},
      {"F2 on a disabled confirm button is cleared", true, false, false, Qt::Key_F2, {0}},
      {"Enter moves on and is cleared", false, true, false, Qt::Key_Return, {0}},
      {"Enter taken by the descendant skips the hook", false, true, true, Qt::Key_Return, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tHookDialog d;
    d.Setup(0, 0, 40, 5, "Háček"_w, "");
    Str a, b;
    d.InsertPrvek(2, 1, 10, 0, dtString, "", &a, sizeof(a), "A", "");
    TPrvek* first = d.LastField;
    d.InsertPrvek(2, 2, 10, 0, dtString, "", &b, sizeof(b), "B", "");
    if (c.confirm) {
      d.InsertButtons(0, 4, "", "", -1, 0, "", "");
      d.ConfirmButton->setEnabled(false);
    }
    first->setFocus();
    d.takeEnter = c.takeEnter;
    tGuiScript script;
    script.Key(c.key).Inspect([&](QDialog&) {
      const bool moved = QApplication::focusWidget() != first;
      EXPECT_EQ(moved, c.key == Qt::Key_Return && !c.takeEnter);
    });
    // Ending with done(mrBack) rather than a key keeps extra keys out of hookKeys.
    script.Inspect([](QDialog& w) { w.done(mrBack); });
    d.Execute();
    EXPECT_EQ(d.hookKeys, c.hook);
  }
}

TEST_F(DialogTest, ConfirmIsRefusedWhileAFieldRefusesItsValue) {
  auto d = MakeDialog(0, 0, 50, 6, "Datum"_w);
  str10 date(" 1. 1.2024");
  d->InsertPrvek(2, 2, 10, 0, dtDate, "", &date, sizeof(date), "Datum ", "");
  TPrvek* field = d->LastField;
  d->InsertButtons(0, 5, "", "", 0, 5, "", "");
  d->FocusFirstEnabled();
  tGuiScript script;
  // The refused date opens an information message, and the dialog stays open with the focus and
  // the typed text on the field. After the correction "2.2", the year comes from the program date,
  // 2024.
  script.Type("32.13.2024")
      .Click("O.K.")
      .Expect(" INFORMACE")
      .Expect("Chybné datum. [ 1.13.2024]")
      .Key(Qt::Key_Return)
      .Inspect([&](QDialog& w) {
        EXPECT_EQ(&w, d.get());  // the dialog stays open
        EXPECT_EQ(d->focusWidget(), field);
        EXPECT_EQ(Utf8(field->text()), "32.13.2024");
        // Selecting all lets "2.2" replace the refused text.
        field->selectAll();
      })
      .Type("2.2")
      .Click("O.K.");
  EXPECT_TRUE(d->Execute());
  EXPECT_EQ(date, " 2. 2.2024");
}

TEST_F(DialogTest, ConfirmAfterACorrectedRefusalClosesAtOnce) {
  // A refusal left the dialog not valid until the next click, so the first
  // F2 after the user had corrected the field did nothing.
  auto d = MakeDialog(0, 0, 50, 6, "Datum"_w);
  str10 date(" 1. 1.2024");
  Str note;
  d->InsertPrvek(2, 2, 10, 0, dtDate, "", &date, sizeof(date), "Datum ", "");
  d->InsertPrvek(2, 3, 10, 0, dtString, "", &note, sizeof(note), "Pozn. ", "");
  d->InsertButtons(0, 5, "", "", 0, 5, "", "");
  d->FocusFirstEnabled();
  tGuiScript script;
  script.Type("1.13")
      .Key(Qt::Key_Return)
      .Expect("Chybné datum.")
      .Key(Qt::Key_Return)
      .Type("1.2")
      .Key(Qt::Key_Return)
      .Key(Qt::Key_F2);
  EXPECT_TRUE(d->Execute());
  // Two windows opened: the dialog and the single date message, so F2 opened no second message.
  EXPECT_EQ(script.Opened().size(), 2u);
  EXPECT_EQ(date, " 1. 2.2024");
}

TEST_F(DialogTest, MinimisedDialogHidesTheOtherWindowsAndRefusesToClose) {
  QWidget main;
  main.setWindowTitle("Hlavní");
  main.show();
  auto d = MakeDialog(0, 0, 30, 3, "Malé"_w);
  tGuiScript script;
  script
      .Inspect([&](QDialog& w) {
        // Minimising sets MinimizedAll and hides the main window. Closing while minimised is
        // refused with a message, after which the dialog is still visible, and restoring it brings
        // the main window back.
        w.setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(d->MinimizedAll);
        EXPECT_FALSE(main.isVisible());
        w.close();
      })
      .Expect("Ukončení práce při minimalizovaném stavu systému je nepřípustné.")
      .Key(Qt::Key_Return)
      .Inspect([&](QDialog& w) {
        EXPECT_TRUE(w.isVisible());
        w.setWindowState(Qt::WindowNoState);
        EXPECT_FALSE(d->MinimizedAll);
        EXPECT_TRUE(main.isVisible());
        w.done(mrBack);
      });
  d->Execute();
}

// Minimising a dialog opened from another one hid the outer dialog, and
// hiding a modal dialog ends its run: the outer one was gone, as if left
// with Esc, as soon as the inner one closed.
TEST_F(DialogTest, MinimisingANestedDialogKeepsTheOuterOneRunning) {
  auto outer = MakeDialog(0, 0, 40, 6, "Vnější"_w);
  str10 text("abc");
  outer->InsertPrvek(2, 2, 10, 0, dtString, "", &text, sizeof(text), "", "");
  outer->InsertButtons(0, 5, "", "", 0, 5, "", "");
  auto inner = MakeDialog(0, 0, 30, 3, "Vnitřní"_w);
  tGuiScript script;
  // The first inspection runs the inner dialog as a nested modal run, so the next steps act on the
  // inner window until done(mrBack). " Vnější" is then expected again, showing that the outer run
  // is still going, and F2 confirms it.
  script.Inspect([&](QDialog&) { inner->Execute(); })
      .Inspect([&](QDialog& w) {
        w.setWindowState(Qt::WindowMinimized);
        EXPECT_FALSE(outer->isVisible());
        w.setWindowState(Qt::WindowNoState);
        EXPECT_TRUE(outer->isVisible());
        w.done(mrBack);
      })
      .Expect(" Vnější")
      .Type("x")
      .Key(Qt::Key_F2);
  EXPECT_TRUE(outer->Execute());
  EXPECT_EQ(text, "x");
}

// A dialog ended from code while minimised asks no close query; the windows
// it hid stayed hidden after it.
TEST_F(DialogTest, DialogEndedWhileMinimisedBringsTheOtherWindowsBack) {
  QWidget main;
  main.setWindowTitle("Hlavní");
  main.show();
  auto d = MakeDialog(0, 0, 30, 3, "Malé"_w);
  tGuiScript script;
  script.Inspect([&](QDialog& w) {
    // done(mrOk) while minimised returns true without the close question, and the hidden main
    // window is shown again.
    w.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(main.isVisible());
    w.done(mrOk);
  });
  EXPECT_TRUE(d->Execute());
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(d->MinimizedAll);
}

TEST_F(DialogTest, CodeListHelpGetsTheTypedTextWithoutQuestionMarks) {
  auto d = MakeDialog(0, 0, 50, 6);
  str6 code;
  Str other;
  d->InsertPrvek(2, 2, 6, 0, dtString, "", &code, sizeof(code), "Kód ", "");
  TPrvek* field = d->LastField;
  d->InsertPrvek(2, 3, 10, 0, dtString, "", &other, sizeof(other), "Jiný ", "");
  std::string seen;
  // The routine receives the field's value with its question marks turned into spaces, "AB  ", and
  // a null second pointer. The value it writes back appears in the field, and the focus moves to
  // the next field.
  field->SetHandler(hkHelp, tHelpRoutine([&](void* data, void* reserved) {
                      EXPECT_EQ(reserved, nullptr);
                      auto* value = static_cast<str6*>(data);
                      seen = value->str();
                      *value = "AB123";
                      return true;
                    }));
  field->setFocus();
  tGuiScript script;
  script.Type("AB??").Key(Qt::Key_F7).Inspect([&](QDialog&) {
    EXPECT_EQ(Utf8(field->text()), "AB123");
    EXPECT_NE(QApplication::focusWidget(), field);  // moved to the next field
  });
  script.Key(Qt::Key_F2).Key(Qt::Key_Escape);
  d->Execute();
  EXPECT_EQ(seen, "AB  ");
}

TEST_F(DialogTest, CodeListHelpOnADateAsksForItsDefinition) {
  auto d = MakeDialog(0, 0, 50, 6);
  str10 date;
  d->InsertPrvek(2, 2, 10, 0, dtDate, "", &date, sizeof(date), "Datum ", "");
  TPrvek* field = d->LastField;
  bool called = false;
  field->SetHandler(hkIndexedHelp,
                    tIndexedHelpRoutine([&](void*, std::uint8_t, void*) { return called = true; }));
  tGuiScript script;
  // Ciselnik(true) on a date field returns false and shows a message naming type 1. The indexed
  // help routine set on the field is never called.
  script.Inspect([&](QDialog&) { EXPECT_FALSE(d->Ciselnik(true)); })
      .Expect("Nadefinujte zpracovani typu <1> viz. Dialog metoda \"Ciselnik\" s indexem.")
      .Key(Qt::Key_Return)
      .Key(Qt::Key_Escape);
  d->Execute();
  EXPECT_FALSE(called);
}


// Every control kind in one dialog, written as a picture for a person to
// look at (one per colour scheme).
TEST(DialogLookTest, EveryControlKind) {
  // Each colour scheme gets its own picture. Scheme 1 is set back at the end so the other tests
  // run with it.
  for (const std::uint8_t scheme : {std::uint8_t{1}, std::uint8_t{2}}) {
    SCOPED_TRACE(static_cast<int>(scheme));
    SetColorScheme(scheme);
    ProgramDate = " 5. 3.2024";
    Str name("Banka QIR"_w);
    str10 date(" 5. 3.2024");
    std::uint16_t count = 12;
    std::int32_t number = -350;
    double amount = 1234567.5;
    Str note("poznámka"_w);
    std::uint8_t kind = 1;
    bool print = true, all = false, some = true;

    tDialogPtr d(NewDialog(0, 0, 64, 15, "Všechny prvky dialogu"_w, "nápověda dialogu"_w));
    d->InsertPrvek(2, 1, 30, 0, dtString, "", &name, sizeof(name), "&Název:    "_w, "text");
    d->InsertPrvek(2, 2, 10, 0, dtDate, "", &date, sizeof(date), "Datum:     ", "datum");
    d->InsertPrvek(2, 3, 4, 0, dtWord, "", &count, sizeof(count), "Počet:     "_w, "word");
    d->InsertPrvek(2, 4, 9, 0, dtLongint, "", &number, sizeof(number), "Číslo:     "_w, "longint");
    d->InsertPrvek(2, 5, 15, 2, dtReal, "", &amount, sizeof(amount), "Částka:    "_w, "real");
    d->InsertComboBoxLabeled(2, 6, 16,
                             AddComboItem("Banka", AddComboItem("Hotově"_w, AddComboItem("21%", {}))), &kind,
                             1, "Úhrada:    "_w, "");
    d->InsertCheckBox(nullptr, nullptr, 2, 8, 12, &print, "Tisknout", "");
    d->InsertRadioButton(nullptr, nullptr, 22, 8, 8, &all, "Vše"_w, "");
    d->InsertRadioButton(nullptr, nullptr, 36, 8, 8, &some, "Výběr"_w, "");
    d->InsertBevel(44, 0, 19, 6, "");
    d->InsertPanel(45, 1, 17, 2, "BOLD_souhrn");
    d->LastPanel->setText(QStr("Souhrn"));
    d->InsertPanelPrvek(nullptr, 46, 4, 0, 0, 8, 0, dtString, "", 1, &note, sizeof(note), "Pozn.", "");
    auto* memo = new TMemoQIR(d.get());
    memo->setGeometry(8, 9 * 21, 496, 60);
    memo->setPlainText(QStr("Víceřádková poznámka\nk dokladu"_w));
    d->InsertButtons(0, 13, "", "", 0, 13, "", "");
    d->show();
    // Handles pending events so the controls are laid out and painted before the grab.
    ProcessMessages();
    const std::string file =
        test::TestOutputDir() + "/Dialog_every_control_scheme" + std::to_string(scheme) + ".png";
    EXPECT_TRUE(d->grab().save(QString::fromStdString(file)));
  }
  SetColorScheme(1);
}

}  // namespace
}  // namespace qir
