/*
 * Tests the document window (TOknoDokladu) through a tTestDocument built on the fixture's files.
 * The tests cover how the hotkey bar is built from a key list, which buttons a read-only window
 * disables, and how keys pass through the lines' filter and dispatcher. They also cover typing and
 * saving lines, movement that keeps the column, resize modes with the placement stored for the
 * module, and rendering. Steps queued in a tGuiScript run once doc->Run() opens the window; these
 * tests expect Run to return 2 when F3 or a confirmed quit ends it and 1 after F2 saves. Each test
 * ends with doc->Done().
 */
#include "documents/DocWindow.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPixmap>
#include <QPushButton>
#include <cstring>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "shell/SuiteModules.h"
#include "tests/documents/DocFixture.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Bmp.h"
#include "ui/Keys.h"
#include "ui/ParamStore.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::DocFixture;
using test::tGuiScript;
using test::tTestDocument;

// One environment for all tests in this file, given a /tmp path pattern whose trailing X's stand
// for a unique directory name.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-docwin-XXXXXX"));

using WindowTest = DocFixture;

// The key the typing test reads stored lines under: the ident it sets, 202403 ZKU00007, with a
// leading D.
constexpr std::string_view kKey = "D202403 ZKU00007";

// The bar with every button, on a strip of its own 24 pixels high.
void BuildWholeBar(TOknoDokladu& window) {
  // Parented to the window, so Qt deletes the strip along with the window and no delete is needed
  // here.
  auto* bar = new QWidget(&window);
  bar->setGeometry(0, 0, 600, 24);
  // Passed by reference; the first test expects it to end equal to the number of buttons made,
  // starting from zero.
  std::uint8_t counter = 0;
  // ALTF7CTRLN has no underscore between its two keys, yet the first test counts 13 buttons for
  // this list, so AltF7 and CtrlN are each found in it.
  window.BuildHotkeyBar(bar, counter,
                        "F1_DOWN_UP_PAGEDOWN_PAGEUP_CTRLEND_CTRLHOME_CTRLI_CTRLU_CTRLENTER_F7_ALTF7CTRLN");
}

// HotkeyButtons has one slot per hotkey, null where the key list gave no button; this counts the
// filled slots.
int HotkeyButtonsMade(const TOknoDokladu& w) {
  int n = 0;
  for (const auto& b : w.HotkeyButtons) n += b ? 1 : 0;
  return n;
}

TEST_F(WindowTest, HotkeyBarTakesTheTokensFoundInTheKeyList) {
  struct Row {
    const char* name;
    const char* keys;
    int buttons;
  };
  // Counts traced from the lists: the first names all 13 keys, the second leaves out DOWN and UP
  // (13 - 2 = 11), the third has only F7.
  const Row rows[] = {
      {"with ALTF7CTRLN", "F1_DOWN_UP_PAGEDOWN_PAGEUP_CTRLEND_CTRLHOME_CTRLI_CTRLU_CTRLENTER_F7_ALTF7CTRLN",
       13},
      {"without _DOWN and _UP", "F1_PAGEDOWN_PAGEUP_CTRLEND_CTRLHOME_CTRLI_CTRLN_CTRLU_CTRLENTER_F7_ALTF7",
       11},
      {"F7 alone", "F7", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh document for each row, so buttons from an earlier row can't add to the count.
    auto doc = tTestDocument::New(*files);
    ASSERT_TRUE(doc);
    auto* bar = new QWidget(doc->Window.get());
    bar->setGeometry(0, 0, 600, 24);
    std::uint8_t counter = 0;
    doc->Window->BuildHotkeyBar(bar, counter, row.keys);
    EXPECT_EQ(HotkeyButtonsMade(*doc->Window), row.buttons);
    EXPECT_EQ(counter, row.buttons);
    doc->Done();
  }
}

// Each button of the bar shows the picture of what it does (none shows a
// letter or sign in place of one), at the size the bar's height gives.
TEST_F(WindowTest, HotkeyButtonsShowThePicturesOfTheirRoles) {
  // One row per button of the whole bar, 13 in all, pairing each hotkey with the picture it must
  // show.
  const struct {
    tDocHotkey key;
    tPicture picture;
  } rows[] = {
      {tDocHotkey::F1, tPicture::HotKeys},          {tDocHotkey::Down, tPicture::MoveDown},
      {tDocHotkey::Up, tPicture::MoveUp},            {tDocHotkey::PageDown, tPicture::PageDown},
      {tDocHotkey::PageUp, tPicture::PageUp},        {tDocHotkey::CtrlEnd, tPicture::LastRecord},
      {tDocHotkey::CtrlHome, tPicture::FirstRecord}, {tDocHotkey::CtrlN, tPicture::AppendLine},
      {tDocHotkey::CtrlI, tPicture::InsertLine},     {tDocHotkey::CtrlU, tPicture::DeleteLine},
      {tDocHotkey::CtrlEnter, tPicture::Notes},      {tDocHotkey::F7, tPicture::Lookup},
      {tDocHotkey::AltF7, tPicture::Copy},
  };
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  BuildWholeBar(*doc->Window);
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(PictureName(r.picture)));
    // The button array is indexed by the tDocHotkey value.
    QPushButton* b = doc->Window->HotkeyButtons[static_cast<int>(r.key)];
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->text().isEmpty());
    EXPECT_EQ(b->iconSize(), QSize(20, 20));
    // Compared as images, the icon's 20-pixel pixmap against the picture drawn directly at 20
    // pixels.
    EXPECT_EQ(b->icon().pixmap(20).toImage(), PicturePixmap(r.picture, 20).toImage());
  }
  doc->Done();
}

// The quit question that Esc opens from inside the window's key handling,
// as an X server shows it: painted over its whole area where it lies over
// the document window, and so is the document window under it.
TEST_F(WindowTest, TheQuitQuestionStandsPaintedOnAnXServer) {
  // Only meaningful on an X server; elsewhere the test returns at once and passes.
  if (!test::OnXServer()) return;
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  doc->FillLines({{"a", 1}, {"b", 2}});
  // Questions stand in the middle of the main window; here the document's.
  SetMainForm(doc->Window.get());
  tGuiScript script;
  // The window is captured before Esc; the question's title and text must appear before it is
  // captured too.
  script.Painted("xserver_document_window").Key(Qt::Key_Escape);
  script.Expect(" ROZHODNUTÍ")
      .Expect("Opravdu chcete ukončit práci s dokladem ?")
      .Painted("xserver_quit_question");
  script.Click("Ano, konec práce");
  // Answering yes to the quit question ends the run with the same 2 that F3 gives in the other
  // tests.
  EXPECT_EQ(doc->Run(), 2);
  // Reset so later questions don't centre on this document's window after Done().
  SetMainForm(nullptr);
  doc->Done();
}

TEST_F(WindowTest, ReadOnlyWindowDisablesTheButtonsThatChangeLines) {
  auto doc = tTestDocument::New(*files, dfReadOnlySavable);
  ASSERT_TRUE(doc);
  BuildWholeBar(*doc->Window);
  const auto& b = doc->Window->HotkeyButtons;
  // The five buttons that add, insert, delete or fetch lines must be disabled, while viewing
  // buttons stay enabled.
  for (tDocHotkey k :
       {tDocHotkey::CtrlN, tDocHotkey::CtrlI, tDocHotkey::CtrlU, tDocHotkey::F7, tDocHotkey::AltF7})
    EXPECT_FALSE(b[static_cast<int>(k)]->isEnabled()) << static_cast<int>(k);
  for (tDocHotkey k : {tDocHotkey::F1, tDocHotkey::Down, tDocHotkey::CtrlEnter, tDocHotkey::PageUp})
    EXPECT_TRUE(b[static_cast<int>(k)]->isEnabled()) << static_cast<int>(k);
  EXPECT_EQ(b[static_cast<int>(tDocHotkey::CtrlEnter)]->toolTip().toStdString(),
            "poznámkový blok <Ctrl Enter>");
  // Clearing the flags enables the buttons again without rebuilding the bar.
  doc->SetFlags(0);
  EXPECT_TRUE(b[static_cast<int>(tDocHotkey::CtrlU)]->isEnabled());
  doc->Done();
}

TEST_F(WindowTest, ReadOnlyWindowLetsOnlyTheViewingKeysThrough) {
  auto doc = tTestDocument::New(*files, dfReadOnlySavable);
  ASSERT_TRUE(doc);
  doc->FillLines({{"a", 1}, {"b", 2}});
  // F5 is four codes past vkF1 (and F8 seven in the next test); the logged keys are compared as
  // decimal text.
  const std::string f5 = std::to_string(vkF1 + 4);
  // Ctrl+U is logged as the code of 'U'; likewise 73 and 78 below are 'I' and 'N'.
  const std::string ctrlU = std::to_string('U');
  tGuiScript script;
  script.Inspect([&](QDialog& d) {
    // The run puts the focus on the first row.
    EXPECT_EQ(doc->Window->RowOfControl(d.focusWidget()), 1);
  });
  script.Key(Qt::Key_F5)
      .Key(Qt::Key_U, Qt::ControlModifier)
      .Key(Qt::Key_I, Qt::ControlModifier)
      .Key(Qt::Key_N, Qt::ControlModifier);
  script.Inspect([&](QDialog&) {
    EXPECT_EQ(doc->Lines->LineCount, 2);
    std::vector<std::string> filtered, dispatched;
    // Log entries carry an F: prefix for the filter or D: for the dispatcher; substr(2) strips it,
    // and code 17 is skipped.
    for (const std::string& k : doc->L().Keys)
      if (k != "F:17" && k != "D:17")
        (k[0] == 'F' ? filtered : dispatched).push_back(k.substr(2));  // Ctrl itself
    EXPECT_EQ(filtered, (std::vector<std::string>{f5, ctrlU, "73", "78"}));
    EXPECT_TRUE(dispatched.empty());
  });
  script.Key(Qt::Key_F3);
  EXPECT_EQ(doc->Run(), 2);
  doc->Done();
}

// An editable window asks the lines' filter first, then their dispatcher.
TEST_F(WindowTest, EditableWindowAsksTheFilterThenTheDispatcher) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  doc->FillLines({{"a", 1}, {"b", 2}});
  const std::string f8 = std::to_string(vkF1 + 7);
  tGuiScript script;
  // Focus on row 1 so F8 goes to the lines rather than the header.
  script.Inspect([&](QDialog&) { doc->Lines->Row(1)->FocusFirstField(); });
  script.Key(Qt::Key_F8).Inspect([&](QDialog&) {
    // Exactly one filter entry, then one dispatcher entry, for the single key.
    EXPECT_EQ(doc->L().Keys, (std::vector<std::string>{"F:" + f8, "D:" + f8}));
  });
  script.Key(Qt::Key_F3);
  EXPECT_EQ(doc->Run(), 2);
  doc->Done();
}

TEST_F(WindowTest, AltF7InTheHeaderTellsWhereTheImportWorks) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  tGuiScript script;
  // Nothing moves the focus off the header, so Alt+F7 there only logs the information message.
  script.Key(Qt::Key_F7, Qt::AltModifier).Key(Qt::Key_F3);
  EXPECT_EQ(doc->Run(), 2);
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "INFORMACE: Import existujících dokladů je možný pouze na řádcích dokladu."}));
  doc->Done();
}

TEST_F(WindowTest, TypingLinesWithEnterAndSavingThem) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  doc->SetIdent("202403 ZKU00007");
  tGuiScript script;
  // Header: the description, then Page Down... the focus goes to line 1 by a click.
  script.Type("Faktury").Inspect([&](QDialog&) { doc->Lines->Row(1)->Click(); });
  // Enter moves from the text to the amount, then on to the next line; the comma decimal 1200,50
  // is stored as 1200.5.
  script.Type("nájem").Key(Qt::Key_Return).Type("1200,50").Key(Qt::Key_Return);
  script.Type("služby").Key(Qt::Key_Return).Type("300").Key(Qt::Key_Return);
  script.Inspect([&](QDialog& d) {
    EXPECT_EQ(doc->Lines->CurrentLine, 3);
    EXPECT_EQ(doc->Window->RowOfControl(d.focusWidget()), 3);
  });
  script.Key(Qt::Key_F2);
  EXPECT_EQ(doc->Run(), 1);
  // Only the two filled lines are stored, and the header's POCET counts them as 2.
  EXPECT_EQ(StoredLines(kKey), (std::vector<std::string>{"1|nájem|1200.5", "2|služby|300.0"}));
  test::tStation head(headDir);
  EXPECT_EQ(head.Rows("SELECT POPIS, POCET FROM \"DHDR2024\""), (std::vector<std::string>{"Faktury|2"}));
  doc->Done();
}

TEST_F(WindowTest, MovingKeysKeepTheColumn) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  doc->FillLines({{"a", 1}, {"b", 2}, {"c", 3}});
  tGuiScript script;
  // The focus goes into row 1's CASTKA column, which each move below must keep.
  script.Inspect([&](QDialog&) { doc->Lines->Row(1)->FocusFieldFrom(2); });
  script.Key(Qt::Key_Down).Key(Qt::Key_Down).Inspect([&](QDialog& d) {
    EXPECT_EQ(doc->Lines->CurrentLine, 3);
    EXPECT_EQ(d.focusWidget()->objectName(), "CASTKA");
  });
  script.Key(Qt::Key_Home, Qt::ControlModifier).Inspect([&](QDialog& d) {
    EXPECT_EQ(doc->Lines->CurrentLine, 1);
    EXPECT_EQ(d.focusWidget()->objectName(), "CASTKA");
  });
  script.Key(Qt::Key_U, Qt::ControlModifier).Inspect([&](QDialog&) {
    EXPECT_EQ(doc->Lines->LineCount, 2);
    doc->L().LoadLine(1);
    EXPECT_EQ(ToUtf8(doc->L().Buf.TEXT), "b");
  });
  // Ctrl+N appends after the 2 remaining lines, so the current line is 3, and the focus goes to
  // its TEXT column instead of keeping CASTKA.
  script.Key(Qt::Key_N, Qt::ControlModifier).Inspect([&](QDialog& d) {
    EXPECT_EQ(doc->Lines->CurrentLine, 3);
    EXPECT_EQ(d.focusWidget()->objectName(), "TEXT");
  });
  script.Key(Qt::Key_F3);
  EXPECT_EQ(doc->Run(), 2);
  doc->Done();
}

TEST_F(WindowTest, ResizeModesFiveToFourteenHaveAMinimumHeight) {
  struct Row {
    std::uint16_t mode;
    std::int32_t minimum;
  };
  // Modes at both edges of 5..14 give the 342 minimum, and the neighbours 4 and 15 give none.
  const Row rows[] = {{1, 0}, {4, 0}, {5, 342}, {14, 342}, {15, 0}};
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    doc->Window->SetResizable(true, row.mode);
    EXPECT_EQ(doc->Window->MinimumClientHeight, row.minimum);
    EXPECT_EQ(doc->Window->ResizeMode, row.mode);
  }
  // Turning resizing off stores mode 0 whatever mode is passed.
  doc->Window->SetResizable(false, 7);
  EXPECT_EQ(doc->Window->ResizeMode, 0);
  EXPECT_FALSE(doc->Window->Resizable);
  doc->Done();
}

TEST_F(WindowTest, ResizingKeepsTheCurrentLineInTheLastRow) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  doc->Window->SetResizable(true, 1);
  // Keeps any stored placement from overriding the sizes the test sets.
  doc->Window->NoPlacementRestore = true;
  doc->FillLines(std::vector<std::pair<std::string, double>>(20, {"x", 1}));
  tGuiScript script;
  script.Inspect([&](QDialog& d) {
    d.resize(640, 700);
    const std::int32_t rows = doc->Lines->CreatedRows;
    ASSERT_GE(rows, 16);
    std::int32_t row = 1;
    doc->Lines->SetCurrent(1, 1);
    doc->Lines->ScrollDown(14, row);  // line 15
    ASSERT_EQ(doc->Lines->CurrentLine, 15);
    d.resize(640, 372);
    const std::int32_t fit = doc->Lines->CreatedRows;
    ASSERT_LT(fit, 15);
    EXPECT_EQ(doc->Lines->Row(fit)->LineNumber, 15);
    EXPECT_EQ(doc->Lines->Row(1)->LineNumber, 15 - fit + 1);
    EXPECT_EQ(doc->Lines->CurrentRow, fit);
    EXPECT_TRUE(doc->Lines->Row(fit + 1)->isHidden());
  });
  script.Key(Qt::Key_F3);
  EXPECT_EQ(doc->Run(), 2);
  doc->Done();
}

TEST_F(WindowTest, ResizableWindowKeepsItsPlacementUnderTheModuleGroup) {
  SetParamBackend(nullptr);
  // The placement is stored under the module's number plus 400, at an index equal to resize mode
  // 3; deleting it first makes the first run start without one.
  const std::uint16_t group = static_cast<std::uint16_t>(ModuleNumber() + 400);
  DeleteParams(group, 3);
  {
    auto doc = tTestDocument::New(*files);
    doc->Window->SetResizable(true, 3);
    tGuiScript script;
    script.Inspect([&](QDialog& d) { d.setGeometry(40, 50, 700, 420); }).Key(Qt::Key_F3);
    EXPECT_EQ(doc->Run(), 2);
    doc->Done();
  }
  // 17 bytes: one leading byte, then four 32-bit values for x, y, width and height.
  unsigned char block[17]{};
  ASSERT_TRUE(LoadParams(group, 3, block, sizeof block));
  std::int32_t v[4];
  // Copied out because the values start at offset 1 and so are not aligned for int32 reads.
  std::memcpy(v, block + 1, sizeof v);
  EXPECT_EQ(block[0], 0);
  EXPECT_EQ(v[0], 40);
  EXPECT_EQ(v[1], 50);
  EXPECT_EQ(v[2], 700);
  EXPECT_EQ(v[3], 420);
  // A second window with the same mode must come up at the stored geometry.
  auto doc = tTestDocument::New(*files);
  doc->Window->SetResizable(true, 3);
  tGuiScript script;
  script.Inspect([&](QDialog& d) { EXPECT_EQ(d.geometry(), QRect(40, 50, 700, 420)); }).Key(Qt::Key_F3);
  EXPECT_EQ(doc->Run(), 2);
  doc->Done();
  // Removed again so the stored placement can't reach other tests.
  DeleteParams(group, 3);
}

TEST_F(WindowTest, RenderedWindow) {
  auto doc = tTestDocument::New(*files, 0, "F2_F4_F6_F3");
  ASSERT_TRUE(doc);
  doc->SetIdent("202403 ZKU00007");
  doc->H().Rec.POPIS = "Faktury za březen"_w;
  // The empty third line, with amount 0, stays between filled lines in the picture.
  doc->FillLines({{"nájem", 1200.5}, {"služby", 300}, {"", 0}, {"energie", 845}});
  // Totals are recomputed so the grabbed window shows the sums of these lines.
  doc->Lines->RecalcTotals();
  tGuiScript script;
  script.Inspect([&](QDialog& d) {
    // Saved for inspection only; nothing compares the image.
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/document_window.png"));
    doc->Lines->Row(2)->FocusFieldFrom(2);
  });
  script.Inspect([&](QDialog& d) {
    EXPECT_EQ(doc->Lines->CurrentLine, 2);
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/document_window_line2.png"));
  });
  script.Key(Qt::Key_F3);
  EXPECT_EQ(doc->Run(), 2);
  doc->Done();
}

}  // namespace
}  // namespace qir
