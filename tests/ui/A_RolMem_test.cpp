/*
 * Tests TRolMem, a line list, through tLines, which hands out its lines from a vector of UTF-8
 * strings and records which line numbers were asked for, whether the source was closed and how
 * often the extra key acted. Each test builds a list with Make, which runs Init with a title and a
 * header. It then drives the list either directly (DoCommand, Search, PrintList, button clicks) or
 * through Execute, with a tGuiScript taking the steps in its modal window, and ends with Done.
 * tFakeUi collects the messages the list shows in ui.log as "KIND: text", and tFakeListings
 * collects what printing produces.
 */
#include "ui/A_RolMem.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QToolButton>
#include <cstring>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"
#include "tests/ui/FakeListing.h"
#include "ui/Bmp.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/ParamStore.h"
#include "ui/Screen.h"
#include "ui/a_Browse.h"

namespace qir {
namespace {

using test::tGuiScript;

// A line list over lines given in UTF-8.
class tLines : public TRolMem {
 public:
  // Line n (counting from 1) is source[n-1]. Past the end comes an empty line, which ends the
  // list.
  std::vector<std::string> source;
  bool opens = true;
  bool closed = false;
  std::vector<int> asked;
  // Counts calls of ExtraKeyAction, which also resets Command to 0.
  int extraActions = 0;

  bool OpenSource() override { return opens; }
  void CloseSource() override { closed = true; }
  void NextLine(int n, Str& line) override {
    asked.push_back(n);
    line =
        n <= static_cast<int>(source.size()) ? Str(FromUtf8(source[static_cast<std::size_t>(n - 1)])) : Str();
  }
  void ExtraKeyAction() override {
    ++extraActions;
    Command = 0;
  }
};

// "Řádek 1" to "Řádek count", so every line text gives its own number.
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("Řádek " + std::to_string(i));
  return lines;
}

class RolMemTest : public ::testing::Test {
 protected:
  test::tFakeUi ui;
  // `window` is passed to Init as the last argument; SavedPlacement passes 9 to read the placement
  // stored under that number. The trailing spaces of the title are gone in the window's caption,
  // while the leading one stays.
  std::unique_ptr<tLines> Make(std::vector<std::string> lines, std::string_view header = "Kód  Název",
                               std::uint16_t window = 0) {
    auto l = std::make_unique<tLines>();
    l->source = std::move(lines);
    // The check records a failure but still returns the list, so the test goes on.
    EXPECT_TRUE(l->Init(0, 0, " Formáty  "_w, FromUtf8(std::string(header)), window));
    return l;
  }
};

TEST_F(RolMemTest, InitReadsTheLinesInOrderAndAtMost255) {
  auto l = Make(Numbered(300));
  EXPECT_EQ(l->Count, 255);
  EXPECT_EQ(l->ListBox->count(), 255);
  EXPECT_EQ(l->asked.size(), 255u);
  EXPECT_EQ(l->asked.front(), 1);
  EXPECT_EQ(l->asked.back(), 255);
  EXPECT_TRUE(l->closed);
  EXPECT_EQ(l->Line(254), "Řádek 255"_w);
  EXPECT_EQ(l->windowTitle().toStdString(), " Formáty");
  EXPECT_FALSE(l->Hlavicka->isHidden());
  EXPECT_EQ(l->PlacementGroup, RunningModuleNumber + 300);
  EXPECT_TRUE(l->SearchIgnoreCase);
  l->Done();

  // An empty header hides the header label. The empty third line cuts the list to 2 lines.
  auto shortList = Make({"a", "b", "", "c"}, "");
  EXPECT_EQ(shortList->Count, 2);  // an empty line ends the list
  EXPECT_TRUE(shortList->Hlavicka->isHidden());
  shortList->Done();
}

// A source that cannot open is still closed, and no line is asked for.
TEST_F(RolMemTest, SourceThatCannotOpenFailsInitAndIsClosed) {
  tLines l;
  l.opens = false;
  EXPECT_FALSE(l.Init(0, 0, "x", "", 0));
  EXPECT_TRUE(l.closed);
  EXPECT_TRUE(l.asked.empty());
}

TEST_F(RolMemTest, EmptyList) {
  {
    auto l = Make({});
    l->EmptyListText = "Nejsou definovány žádné formáty."_w;
    tGuiScript script;
    // With EmptyListText set, Execute returns 0 without opening any window and shows the text as
    // information.
    EXPECT_EQ(l->Execute(), 0);
    EXPECT_TRUE(script.Opened().empty());
    EXPECT_EQ(ui.log, (std::vector<std::string>{"INFORMACE: Nejsou definovány žádné formáty."}));
    l->Done();
  }
  {
    // Without the text the empty window opens.
    auto l = Make({});
    tGuiScript script;
    script.Expect("Formáty").Key(Qt::Key_Down).Key(Qt::Key_Escape);
    EXPECT_EQ(l->Execute(), mrBack);
    l->Done();
  }
}

// With 30 lines and PageLines 10, Page Down moves 9 lines: 0 to 9, 18 and 27, then only to 29, the
// last line. Page Up from 29 goes to 20.
TEST_F(RolMemTest, MovingCommands) {
  auto l = Make(Numbered(30));
  l->PageLines = 10;
  struct Step {
    const char* name;
    std::uint16_t command;
    int selected;
  };
  const Step steps[] = {
      {"page down", vkNext, 9},
      {"page down again", vkNext, 18},
      {"page down while far from the end", vkNext, 27},
      {"page down near the end: last line", vkNext, 29},
      {"page up", vkPrior, 20},
      {"up", vkUp, 19},
      {"home", vkHome, 0},
      {"up at the first line stays", vkUp, 0},
      {"end", vkEnd, 29},
      {"down at the last line stays", vkDown, 29},
      {"ctrl+home", cmCtrlHome, 0},
      {"ctrl+end", cmCtrlEnd, 29},
      {"ctrl+page up", cmCtrlPageUp, 0},
      {"ctrl+page down", cmCtrlPageDown, 29},
      {"left does nothing", vkLeft, 29},
  };
  l->DoCommand(cmCtrlHome);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    l->DoCommand(s.command);
    EXPECT_EQ(l->Selected(), s.selected);
  }
  l->Done();

  auto shortList = Make(Numbered(5));
  shortList->PageLines = 10;
  shortList->DoCommand(vkHome);
  shortList->DoCommand(vkNext);
  EXPECT_EQ(shortList->Selected(), 4);
  shortList->DoCommand(vkPrior);
  EXPECT_EQ(shortList->Selected(), 0);
  shortList->ButtonSipkaDolu->click();
  EXPECT_EQ(shortList->Selected(), 1);
  shortList->DoCommand(vkEnd);
  shortList->ButtonSipkaDolu->click();
  EXPECT_EQ(shortList->Selected(), 4);
  // No line fits the list: Page Down went one line up.
  shortList->PageLines = 0;
  shortList->DoCommand(vkUp);
  shortList->DoCommand(vkNext);
  EXPECT_EQ(shortList->Selected(), 4);
  shortList->Done();
}

TEST_F(RolMemTest, KeysThatCloseTheWindow) {
  struct Row {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int result;
    int selected;
  };
  const Row rows[] = {
      {"Enter chooses the line", Qt::Key_Return, Qt::NoModifier, mrOk, 2},
      {"Ctrl+Enter chooses too", Qt::Key_Return, Qt::ControlModifier, mrOk, 2},
      {"F2 goes back", Qt::Key_F2, Qt::NoModifier, mrBack, 2},
      {"Esc goes back", Qt::Key_Escape, Qt::NoModifier, mrBack, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto l = Make(Numbered(5));
    tGuiScript script;
    // Shift and Ctrl+Shift keys do nothing.
    script.Key(Qt::Key_Down).Key(Qt::Key_Down).Key(Qt::Key_Down, Qt::ShiftModifier);
    script.Key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier).Key(row.key, row.modifiers);
    EXPECT_EQ(l->Execute(), row.result);
    EXPECT_EQ(l->Selected(), row.selected);
    l->Done();
  }
}

TEST_F(RolMemTest, InitialIndexJumpToEndAndExtraKey) {
  auto l = Make(Numbered(8));
  l->JumpToEnd = true;
  l->ExtraKey = vkF1 + 8;  // F9
  tGuiScript script;
  script.Inspect([&](QDialog&) { EXPECT_EQ(l->Selected(), 7); }).Key(Qt::Key_F9).Key(Qt::Key_Escape);
  l->Execute();
  EXPECT_EQ(l->extraActions, 1);
  EXPECT_FALSE(l->JumpToEnd);
  l->Done();
}

TEST_F(RolMemTest, SearchWithoutDialog) {
  const std::vector<std::string> lines = {"Alfa banka", "Beta spořitelna", "ČESKÁ spořitelna", "Delta",
                                          "alfa-omega"};
  struct Row {
    const char* name;
    const char* text;
    std::uint8_t direction;
    bool ignoreCase;
    bool wholeWords;
    int from;
    int selected;  // -1: not found, message
  };
  const Row rows[] = {
      {"next below the selection", "spořitelna", 0, true, false, 1, 2},
      {"next from the last line downward", "spořitelna", 3, true, false, 4, -1},
      {"upward from the selection", "alfa", 1, true, false, 4, 0},
      {"upward at the first line: nothing, no message", "alfa", 2, true, false, 0, 0},
      {"Czech letters in either case", "česká", 3, true, false, 0, 2},
      {"exact case misses", "česká", 3, false, false, 0, -1},
      {"whole word between separators", "alfa", 3, true, true, 0, 4},
      {"part of a word is no whole word", "alf", 3, true, true, 0, -1},
      {"later occurrence is a whole word", "ta", 3, false, true, 0, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto l = Make(lines);
    l->DoCommand(cmCtrlHome);
    for (int i = 0; i < row.from; ++i) l->DoCommand(vkDown);
    l->SearchText = FromUtf8(row.text);
    l->SearchDirection = row.direction;
    l->SearchIgnoreCase = row.ignoreCase;
    l->SearchWholeWords = row.wholeWords;
    ui.log.clear();
    l->Search(true);
    // When the text is not found, the message comes and the selection stays on the starting line.
    if (row.selected < 0) {
      EXPECT_EQ(ui.log, (std::vector<std::string>{"INFORMACE: Hledaný řetězec nebyl nalezen."}));
      EXPECT_EQ(l->Selected(), row.from);
    } else {
      EXPECT_TRUE(ui.log.empty());
      EXPECT_EQ(l->Selected(), row.selected);
    }
    l->Done();
  }
}

TEST_F(RolMemTest, SearchDialogThenFindNext) {
  auto l = Make({"jedna", "dvě SPOŘITELNA", "tři", "spořitelna čtyři"});
  tGuiScript script;
  script.Key(Qt::Key_F7).Expect("Hledání zadaného textu").Type("spořitelna").Key(Qt::Key_F2);
  script.Inspect([&](QDialog&) { EXPECT_EQ(l->Selected(), 1); });
  script.Key(Qt::Key_F7, Qt::ControlModifier).Inspect([&](QDialog&) { EXPECT_EQ(l->Selected(), 3); });
  // An empty text is refused in the dialog.
  script.Key(Qt::Key_F7).Inspect([](QDialog& d) {
    // Every line edit of the dialog is cleared directly, so F2 then finds an empty text.
    for (QObject* o : d.children())
      if (auto* edit = qobject_cast<QLineEdit*>(o)) edit->clear();
  });
  script.Key(Qt::Key_F2).Expect("Hledání zadaného textu").Key(Qt::Key_Escape);
  script.Key(Qt::Key_Escape);
  l->Execute();
  EXPECT_EQ(ui.log, (std::vector<std::string>{"CHYBA: Nezadali jste hledaný text !"}));
  EXPECT_EQ(l->SearchText, "spořitelna"_w);
  EXPECT_EQ(l->Selected(), 3);
  l->Done();
}

// The line has 70 'a's, a space and 10 'b's, so its 75th character falls among the b's. The
// expected hint breaks at the next space, after the b's.
TEST_F(RolMemTest, ClickedLineBecomesTheHintBrokenAfter75Characters) {
  const std::string first(70, 'a');
  const std::string line = first + " bbbbbbbbbb cccc dddd";
  auto l = Make({line});
  l->DoCommand(vkHome);
  l->ListBoxClick();
  const std::string hint = l->ListBox->toolTip().toStdString();
  EXPECT_EQ(hint, first + " bbbbbbbbbb\ncccc dddd");
  l->Done();
}

// With 8 lines per page, the fake listing breaks the page after two lines and repeats the header
// on the next page. The print ends with a line of 78 copies of BoxCharCodes[0]. The width is 78
// unless a line is longer: a 100-character line gives width 100.
TEST_F(RolMemTest, PrintListsEveryLineWithPageBreaks) {
  test::tFakeListings listings(/*pageLines=*/8);
  auto l = Make({"první", "druhá", "třetí", "čtvrtá"}, "Hlavička");
  l->PrintList();
  const std::vector<std::string> expected = {
      "<header>", "první", "druhá",  "<page>",
      "<header>", "třetí", "čtvrtá", ToUtf8(RepeatChar(BoxCharCodes[0], 78))};
  EXPECT_EQ(listings.log.lines, expected);
  EXPECT_EQ(listings.log.title, "");
  EXPECT_EQ(listings.log.heading1, "Hlavička");
  EXPECT_EQ(listings.log.width, 78);
  EXPECT_TRUE(listings.log.printed);
  l->Done();

  auto wide = Make({std::string(100, 'w')});
  wide->PrintList();
  EXPECT_EQ(listings.log.width, 100);
  wide->Done();
}

// Each row saves four int32 values (left, top, width, height) after the first byte of a zeroed
// placement block under group and 9. The list made with 9 takes the width only when the placement
// passes; otherwise it has 640. A left edge of 0 is refused, like a width wider than the screen.
// DeleteParams removes the entry again.
TEST_F(RolMemTest, SavedPlacement) {
  const std::uint16_t group = RunningModuleNumber + 300;
  struct Row {
    const char* name;
    std::int32_t left, top, width, height;
    bool taken;
  };
  const QSize screen = ScreenSize();
  const Row rows[] = {
      {"inside the screen", 10, 20, 500, 300, true},
      {"wider than the screen", 10, 20, screen.width() + 1, 300, false},
      {"left edge at 0", 0, 20, 500, 300, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    unsigned char block[kPlacementBlockSize] = {0};
    const std::int32_t v[4] = {row.left, row.top, row.width, row.height};
    std::memcpy(block + 1, v, sizeof v);
    SaveParams(group, 9, block, sizeof block);
    auto l = Make(Numbered(3), "", 9);
    EXPECT_EQ(l->width(), row.taken ? row.width : 640);
    l->Done();
  }
  DeleteParams(group, 9);
}

// Every button of the line list shows the picture of what it does, and a
// click on a moving button moves as its key does.
TEST_F(RolMemTest, ButtonsShowThePicturesOfTheirRolesAndMoveAsTheirKeys) {
  auto l = Make(Numbered(30));
  l->PageLines = 10;
  const struct {
    const char* name;
    QAbstractButton* button;
    tPicture role;
    std::uint16_t command;  // 0: not a move
  } rows[] = {
      {"down", l->ButtonSipkaDolu, tPicture::MoveDown, vkDown},
      {"up", l->ButtonSipkaNahoru, tPicture::MoveUp, vkUp},
      {"page down", l->ButtonPageDown, tPicture::PageDown, vkNext},
      {"page up", l->ButtonPageUp, tPicture::PageUp, vkPrior},
      {"ctrl+end", l->ButtonCtrlEnd, tPicture::LastRecord, cmCtrlEnd},
      {"ctrl+home", l->ButtonCtrlHome, tPicture::FirstRecord, cmCtrlHome},
      {"print", l->ButtonPrint, tPicture::Print, 0},
      {"whole text", l->ButtonInfo, tPicture::WholeText, 0},
      {"find", l->BitBtnF7, tPicture::Find, 0},
      {"O.K.", l->ButtonVyber, tPicture::Confirm, 0},
      {"Zpět", l->ButtonExit, tPicture::Back, 0},
  };
  // Icons are compared as 20-pixel images. Buttons on PanelNastroju must show only the icon, at 20
  // by 20.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.button->icon().pixmap(20).toImage(), PicturePixmap(r.role, 20).toImage());
    if (r.button->parentWidget() == l->PanelNastroju) {
      EXPECT_TRUE(r.button->text().isEmpty());
      EXPECT_EQ(r.button->iconSize(), QSize(20, 20));
    }
    if (r.command == 0) continue;
    l->DoCommand(vkHome);
    l->DoCommand(vkNext);  // line 9
    l->DoCommand(r.command);
    const int keyed = l->Selected();
    l->DoCommand(vkHome);
    l->DoCommand(vkNext);
    r.button->click();
    EXPECT_EQ(l->Selected(), keyed);
    EXPECT_NE(keyed, 9) << "the key did not move";
  }
  l->Done();
}

// Saves a picture of the list after one Down as line_list.png in TestOutputDir, for people to look
// at. The test checks nothing itself.
TEST_F(RolMemTest, WindowPicture) {
  auto l = Make(Numbered(20), " Formát    Popis");
  tGuiScript script;
  script.Key(Qt::Key_Down).Inspect([](QDialog& d) {
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/line_list.png"));
  });
  script.Key(Qt::Key_Escape);
  l->Execute();
  l->Done();
}

}  // namespace
}  // namespace qir
