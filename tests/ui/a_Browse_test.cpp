/*
 * Tests the list window TBrowser through tItemBrowser, a test descendant over tItemWorld's item
 * file. Its hooks (onEnter, onDelete, translate, accept) stand in for a descendant's actions, and
 * the calls they make are logged in calls. Most tests fill the world with codes C001, C002 and so
 * on, and Load a first page of 12 rows. The window is then driven in one of two ways: directly,
 * with Navigate, DoCommand and button clicks, or, while it runs modally in Execute, with
 * tGuiScript keys and clicks. Checks look at the codes of the page, at CurrentRow (1-based, where
 * the list box's row is 0-based), at tFakeUi's message log and at pictures saved to the test
 * output directory.
 */
#include "ui/a_Browse.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "base/RunState.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"
#include "tests/ui/BrowseFixture.h"
#include "tests/ui/FakeListing.h"
#include "ui/Bmp.h"
#include "ui/Dialog.h"
#include "ui/Keys.h"
#include "ui/ParamStore.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::tGuiScript;
using test::tItemBrowser;
using test::tItemRec;
using test::tItemWorld;

// Inclusive on both ends, zero-padded to three digits: Codes(1, 3) is C001, C002, C003.
std::vector<std::string> Codes(int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "C%03d", i);
    v.push_back(code);
  }
  return v;
}

class BrowseTest : public ::testing::Test {
 protected:
  test::tFakeUi ui;  // messages are recorded, windows of the browser are real
  tItemWorld world;
  // Full access by default, a width of 0 and mode "A"; Init must succeed for each browser.
  std::unique_ptr<tItemBrowser> Make(std::uint8_t access = kAccessFull) {
    auto b = std::make_unique<tItemBrowser>(*world.file, access);
    EXPECT_TRUE(b->Init(0, 0, "Položky"_w, "Kód        Název"_w, "A", 0));
    return b;
  }
  // Enter renames the record of the row to `code`, as an edit that moves it.
  void RenameOnEnter(tItemBrowser& b, std::string code) {
    // The new code is captured by value. The returned key is built on index 1 from the renamed
    // record, and recNo is returned too, so the browser can find where the record moved.
    b.onEnter = [this, &b, code](int row, Str& key, std::int32_t& recNo) {
      tItemRec r = b.BufferOfRecord[static_cast<std::size_t>(row)];
      recNo = b.RecordOfRow(row);
      r.Code = code;
      world.file->PutRec(recNo, &r);
      key = world.file->BuildKey(1, &r);
    };
  }
};

TEST_F(BrowseTest, EmptyFileWithTextShowsMessageAndNoWindow) {
  auto b = Make();
  b->EmptyListText = "Seznam je prázdný."_w;
  tGuiScript script;
  // With EmptyListText set and no records, Execute returns 0 at once, and only an information
  // message is shown.
  EXPECT_EQ(b->Execute(), 0);
  EXPECT_TRUE(script.Opened().empty());
  EXPECT_EQ(ui.log, (std::vector<std::string>{"INFORMACE: Seznam je prázdný."}));
  b->Done();
}

TEST_F(BrowseTest, EmptyWindowTurnsAnyKeyButEscIntoInsert) {
  auto b = Make();
  tGuiScript script;
  script.Key(Qt::Key_X).Key(Qt::Key_Down).Key(Qt::Key_F2);
  EXPECT_EQ(b->Execute(), mrBack);
  // The three keys sent produce two inserts before the window returns mrBack.
  EXPECT_EQ(b->calls, (std::vector<std::string>{"insert", "insert"}));
  b->Done();
}

TEST_F(BrowseTest, PagingOverThirtyRecords) {
  world.Fill(30);
  struct Step {
    const char* name;
    std::uint16_t command;
    std::vector<std::string> page;
    int row;
  };
  // In 30 records, each page down from row 12 makes the cursor's record row 1: C001..C012, then
  // C012..C023, then C019..C030. The last page stops there because no record follows C030. Page up
  // mirrors it: from row 1 of C019..C030, C019 becomes row 12 of C008..C019. Ctrl+Page up and down
  // only move the cursor to the first or last row of the page.
  const Step steps[] = {
      {"page down to the last row", vkNext, Codes(1, 12), 12},
      {"page down: the cursor's record becomes row 1", vkNext, Codes(12, 23), 12},
      {"page down stops at the last record", vkNext, Codes(19, 30), 12},
      {"page down at the end stays", vkNext, Codes(19, 30), 12},
      {"page up to the first row", vkPrior, Codes(19, 30), 1},
      {"page up: the cursor's record becomes the last row", vkPrior, Codes(8, 19), 1},
      {"ctrl+home", cmCtrlHome, Codes(1, 12), 1},
      {"up at the first record stays", vkUp, Codes(1, 12), 1},
      {"ctrl+end", cmCtrlEnd, Codes(19, 30), 12},
      {"down at the last record stays", vkDown, Codes(19, 30), 12},
      {"ctrl+page up", cmCtrlPageUp, Codes(19, 30), 1},
      {"up scrolls one row", vkUp, Codes(18, 29), 1},
      {"ctrl+home again", cmCtrlHome, Codes(1, 12), 1},
      {"ctrl+page down", cmCtrlPageDown, Codes(1, 12), 12},
      {"down scrolls one row", vkDown, Codes(2, 13), 12},
  };
  auto b = Make();
  b->Load();
  EXPECT_EQ(b->Page(), Codes(1, 12));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    b->Navigate(s.command);
    EXPECT_EQ(b->Page(), s.page);
    EXPECT_EQ(b->CurrentRow, s.row);
    // The list box's current row is 0-based, one less than CurrentRow.
    EXPECT_EQ(b->ListBox->currentRow(), s.row - 1);
  }
}

// A moving button held down with the mouse goes on moving until released.
TEST_F(BrowseTest, HeldDownButtonRepeats) {
  world.Fill(30);
  auto b = Make();
  b->Load();
  b->show();
  QToolButton* down = b->ButtonSipkaDolu;
  QTest::mousePress(down, Qt::LeftButton);
  // However late the repeat's ticks come, they come while the button is held.
  EXPECT_TRUE(QTest::qWaitFor([&] { return b->CurrentRow > 3; }, 60'000))
      << "the button moved the cursor only once or twice";
  QTest::mouseRelease(down, Qt::LeftButton);
  b->hide();
}

TEST_F(BrowseTest, ShortListMovesOnlyTheCursor) {
  world.Fill(5);
  auto b = Make();
  b->Load();
  // Five records fill only 5 rows. Page down moves the cursor to row 5, and nothing ever scrolls.
  EXPECT_EQ(b->Page(), Codes(1, 5));
  EXPECT_EQ(b->ListBox->count(), 5);
  b->Navigate(vkUp);
  EXPECT_EQ(b->CurrentRow, 1);
  b->Navigate(vkNext);
  EXPECT_EQ(b->CurrentRow, 5);
  b->Navigate(vkDown);
  EXPECT_EQ(b->CurrentRow, 5);
  EXPECT_EQ(b->Page(), Codes(1, 5));
}

TEST_F(BrowseTest, EditedRecordMovedFarIsShownAtHalfPage) {
  world.Fill(40);
  auto b = Make();
  // C002 renamed C035A sorts between C035 and C036, outside the shown page. It is shown at
  // HalfPage, with C036 just below it.
  RenameOnEnter(*b, "C035A");
  b->Load();
  b->Navigate(vkDown);  // row 2: C002
  b->DoCommand(cmCtrlEnter);
  EXPECT_EQ(b->CurrentCode(), "C035A");
  EXPECT_EQ(b->CurrentRow, b->HalfPage);
  EXPECT_EQ(b->Code(b->HalfPage + 1), "C036");
}

// A record moved next to the end is shown at half page with the page ending
// early; the rows after the last shown one are stale and must not scroll in.
TEST_F(BrowseTest, PageEndingEarlyAfterRelocationStaysInOrder) {
  world.Fill(40);
  auto b = Make();
  RenameOnEnter(*b, "C038A");
  b->Load();
  b->Navigate(vkDown);
  b->DoCommand(cmCtrlEnter);
  // Six records above it, C033 to C038, put C038A at row 7 (HalfPage). Only C039 and C040 follow,
  // so the page ends at row 9 of 12.
  std::vector<std::string> page = Codes(33, 38);
  page.push_back("C038A");
  for (const auto& code : Codes(39, 40)) page.push_back(code);
  ASSERT_EQ(b->Page(), page);
  ASSERT_EQ(b->CurrentRow, b->HalfPage);
  struct Step {
    const char* name;
    std::uint16_t command;
    int row;
  };
  const Step steps[] = {
      {"ctrl+page down to the last shown row", cmCtrlPageDown, 9},
      {"down at the last record stays", vkDown, 9},
      {"page down at the end stays", vkNext, 9},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    b->Navigate(s.command);
    EXPECT_EQ(b->Page(), page);
    EXPECT_EQ(b->CurrentRow, s.row);
    EXPECT_EQ(b->ListBox->currentRow(), s.row - 1);
  }
}

TEST_F(BrowseTest, EditedRecordBecomingLastIsShownInLastRow) {
  world.Fill(40);
  auto b = Make();
  RenameOnEnter(*b, "Z");
  b->Load();
  // Row 1 renamed "Z" sorts after C040, so it is shown in the last row, PageSize.
  b->DoCommand(cmCtrlEnter);
  EXPECT_EQ(b->CurrentCode(), "Z");
  EXPECT_EQ(b->CurrentRow, b->PageSize);
}

TEST_F(BrowseTest, DeletingPutsTheCursorOnTheFollowingRecord) {
  world.Fill(40);
  auto b = Make();
  b->onDelete = [&](int row) { world.file->DeleteRec(b->RecordOfRow(row)); };
  b->Load();
  b->Navigate(vkNext);
  b->Navigate(vkNext);  // rows C012..C023, cursor on C023
  b->DoCommand(vkDelete);
  // onDelete deletes the row's record, and the log names the code of the row deleted.
  EXPECT_EQ(b->calls.back(), "delete C023");
  // The cursor goes to the record that followed the deleted one.
  EXPECT_EQ(b->CurrentCode(), "C024");
}

TEST_F(BrowseTest, DeletingTheLastRecordOfAShortList) {
  world.Fill(3);
  auto b = Make();
  b->onDelete = [&](int row) { world.file->DeleteRec(b->RecordOfRow(row)); };
  b->Load();
  // Page down in three records puts the cursor on row 3, C003. With no record following it, the
  // cursor goes to C001 in row 1 of the two left.
  b->Navigate(vkNext);
  b->DoCommand(vkDelete);
  EXPECT_EQ(b->Page(), Codes(1, 2));
  EXPECT_EQ(b->CurrentCode(), "C001");
}

// Refresh finds the cursor's record again after other users changed the
// file; a record deleted meanwhile gives way to the one that followed it.
TEST_F(BrowseTest, RefreshFindsTheCurrentRecordAgain) {
  struct Row {
    const char* name;
    const char* deleted;  // removed by another user before the refresh
    std::string current;
  };
  const Row rows[] = {
      {"nothing changed", nullptr, "C023"},
      {"the cursor's record deleted", "C023", "C024"},
      {"a record above the cursor deleted", "C015", "C023"},
  };
  world.Fill(40);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto b = Make();
    b->Load();
    b->Navigate(vkNext);
    b->Navigate(vkNext);  // rows C012..C023, cursor on C023
    tItemRec gone{};
    std::int32_t recNo = 0;
    if (r.deleted) {
      // The code is turned into the index-1 key form with CollationKey at length 10 before FindKey
      // looks it up.
      ASSERT_TRUE(world.file->FindKey(1, recNo, CollationKey(r.deleted, 10)));
      world.file->GetRec(recNo, &gone);
      world.file->DeleteRec(recNo);
    }
    b->ButtonRefreshClick();
    EXPECT_EQ(b->CurrentCode(), r.current);
    EXPECT_EQ(b->ListBox->currentRow(), b->CurrentRow - 1);
    if (r.deleted) world.file->AddRec(recNo, &gone);  // back for the next row
  }
}

TEST_F(BrowseTest, ExactlyAPageIsAFullListThatStopsAtItsEnds) {
  world.Fill(12);
  struct Step {
    const char* name;
    std::uint16_t command;
    int row;
  };
  const Step steps[] = {
      {"down to the last row", cmCtrlPageDown, 12}, {"down at the last record stays", vkDown, 12},
      {"page down at the end stays", vkNext, 12},   {"ctrl+end stays", cmCtrlEnd, 12},
      {"page up to the first row", vkPrior, 1},     {"up at the first record stays", vkUp, 1},
      {"page up at the start stays", vkPrior, 1},   {"ctrl+home stays", cmCtrlHome, 1},
  };
  auto b = Make();
  b->Load();
  // Twelve records are exactly PageSize, so every move below stays on the one page: Page down and
  // Ctrl+End stop at row 12, Page up and Ctrl+Home at row 1.
  EXPECT_EQ(b->RecordCount, b->PageSize);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    b->Navigate(s.command);
    EXPECT_EQ(b->Page(), Codes(1, 12));
    EXPECT_EQ(b->CurrentRow, s.row);
  }
}

TEST_F(BrowseTest, EditedRecordIsFoundAmongEqualKeysByItsNumber) {
  // All 40 names are equal, so index 2's keys cannot tell the records apart.
  world.Fill(40, [](int) { return "Stejný"; });
  auto b = Make();
  // The key of the unchanged record under index 2 is returned with its number. Only the number can
  // pick C023 out of forty equal keys.
  b->onEnter = [&](int row, Str& key, std::int32_t& recNo) {
    recNo = b->RecordOfRow(row);
    key = world.file->BuildKey(2, &b->BufferOfRecord[static_cast<std::size_t>(row)]);
  };
  b->CurrentIndex = 2;
  b->Load();
  b->Navigate(vkNext);
  b->Navigate(vkNext);  // cursor on C023 among forty equal names
  ASSERT_EQ(b->CurrentCode(), "C023");
  b->DoCommand(cmCtrlEnter);
  EXPECT_EQ(b->CurrentCode(), "C023");
  // Even though it has not moved, the edited record is shown again at HalfPage.
  EXPECT_EQ(b->CurrentRow, b->HalfPage);
}

TEST_F(BrowseTest, TypedAndStartKeysChooseTheFirstRecordShown) {
  world.Fill(40);
  struct Row {
    const char* name;
    const char* typed;
    std::string start;
    std::string current;
    bool typedKept;
  };
  // The typed text is normalised as a key: "c025" opens at C025, and TypedKey is then cleared.
  // "zzz" lies past every key, so the first page stays and TypedKey is kept. A StartKey opens at
  // its record and is cleared after every Execute.
  const Row rows[] = {
      {"typed text, normalised as a key", "c025", "", "C025", false},
      {"typed text beyond the last key keeps the first page", "zzz", "", "C001", true},
      {"exact start key", "", CollationKey("C030", 10).str(), "C030", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto b = Make();
    b->TypedKey = r.typed;
    b->StartKey = r.start;
    tGuiScript script;
    script.Inspect([&](QDialog&) {
      EXPECT_EQ(b->CurrentCode(), r.current);
      EXPECT_EQ(b->ListBox->currentRow(), b->CurrentRow - 1);
    });
    script.Key(Qt::Key_Escape);
    EXPECT_EQ(b->Execute(), mrBack);
    EXPECT_EQ(b->TypedKey.empty(), !r.typedKept);
    EXPECT_TRUE(b->StartKey.empty());
  }
}

TEST_F(BrowseTest, ModeLettersChooseTheButtons) {
  struct Row {
    const char* name;
    const char* mode;
    int width;
    std::vector<std::string> fromLeft;
  };
  // The mode letters choose the buttons. "A" shows four actions and Zpět. "C" adds O.K. "L" with
  // the words "VYBER DEL" keeps Zrušení and O.K. "X", a letter with no buttons, leaves only Zpět.
  const Row rows[] = {
      {"A", "A", 0, {"Kopie", "Zrušení", "Oprava", "Přidání", "Zpět"}},
      {"C", "C", 70, {"Kopie", "Zrušení", "Oprava", "Přidání", "O.K.", "Zpět"}},
      {"L with words", "L VYBER DEL", 0, {"Zrušení", "O.K.", "Zpět"}},
      {"no buttons", "X", 0, {"Zpět"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    tItemBrowser b(*world.file);
    ASSERT_TRUE(b.Init(r.width, 0, "Položky"_w, "", r.mode, 0));
    std::vector<QPushButton*> shown;
    for (QPushButton* p : b.PanelButtonu->findChildren<QPushButton*>())
      if (!p->isHidden()) shown.push_back(p);
    // Sorted by x, so the captions read from left to right.
    std::sort(shown.begin(), shown.end(), [](auto* a, auto* c) { return a->x() < c->x(); });
    std::vector<std::string> captions;
    for (auto* p : shown) captions.push_back(p->text().toStdString());
    EXPECT_EQ(captions, r.fromLeft);
  }
  tItemBrowser c(*world.file);
  ASSERT_TRUE(c.Init(70, 0, "x", "", "C", 0));
  // A width of 70 columns gives a window 550 pixels wide.
  EXPECT_EQ(c.width(), 550);
  tItemBrowser m(*world.file);
  ASSERT_TRUE(m.Init(0, 0, "x", "", "A MAXSIRKABUTTON=060", 0));
  // MAXSIRKABUTTON=060 in the mode string sets the action buttons' width to 60 pixels.
  EXPECT_EQ(m.ButtonKopie->width(), 60);
}

TEST_F(BrowseTest, ViewOnlyRefusesEditingKeys) {
  world.Fill(5);
  auto b = Make(kAccessViewOnly);
  tGuiScript script;
  // In view-only mode, Ctrl+Enter, Insert, Alt+F7 and Delete reach no hook, and the calls log
  // stays empty.
  script.Key(Qt::Key_Return, Qt::ControlModifier)
      .Key(Qt::Key_Insert)
      .Key(Qt::Key_F7, Qt::AltModifier)
      .Key(Qt::Key_Delete)
      .Key(Qt::Key_Return)  // no O.K. button in mode "A": Enter does nothing either
      .Inspect([&](QDialog&) {
        EXPECT_FALSE(b->ButtonPridani->isEnabled());
        EXPECT_FALSE(b->ButtonKopie->isEnabled());
      })
      .Key(Qt::Key_Escape);
  EXPECT_EQ(b->Execute(), mrBack);
  EXPECT_TRUE(b->calls.empty());
}

// A descendant that gives no rights decision must not get a writable list.
TEST_F(BrowseTest, ListWithoutRightsDecisionIsViewOnly) {
  world.Fill(3);
  // An undecided access becomes view-only at Load, so Insert and Delete reach no hook.
  auto b = Make(kAccessUndecided);
  b->Load();
  EXPECT_EQ(b->AccessMode, kAccessViewOnly);
  b->DoCommand(vkInsert);
  b->DoCommand(vkDelete);
  EXPECT_TRUE(b->calls.empty());

  // SetCodeListRightsCheck installs a check and returns the one it replaced; B.1 is made
  // view-only, and any other code gets full access.
  auto previous = SetCodeListRightsCheck([](std::string_view code, std::uint8_t& state) {
    state = code == "B.1" ? kAccessViewOnly : kAccessFull;
  });
  std::uint8_t state = kAccessUndecided;
  CheckCodeListRights("B.2", state);
  EXPECT_EQ(state, kAccessFull);
  state = kAccessUndecided;
  CheckCodeListRights("B.1", state);
  EXPECT_EQ(state, kAccessViewOnly);
  SetCodeListRightsCheck(previous);
  state = kAccessUndecided;
  CheckCodeListRights("B.2", state);
  // With the previous check back, the state stays undecided.
  EXPECT_EQ(state, kAccessUndecided);
}

TEST_F(BrowseTest, CtrlFTranslatedByDescendantGoesToOtherKey) {
  world.Fill(3);
  auto b = Make();
  // translate maps Ctrl+F to cmCtrlF. The browser passes that command on to the descendant's
  // other-key hook, which logs it with its number.
  b->translate = [](int key, Qt::KeyboardModifiers) -> std::uint16_t { return key == 'F' ? cmCtrlF : 0; };
  tGuiScript script;
  script.Key(Qt::Key_F, Qt::ControlModifier).Key(Qt::Key_Escape);
  EXPECT_EQ(b->Execute(), mrBack);
  EXPECT_EQ(b->calls, (std::vector<std::string>{"other 8454"}));
}

TEST_F(BrowseTest, SearchNotFoundKeepsThePage) {
  world.Fill(20);
  auto b = Make();
  b->Load();
  b->Navigate(vkNext);
  const auto page = b->Page();
  b->SearchText = "nic takového"_w;
  EXPECT_TRUE(b->Search(false));
  // The page is kept, and an information message names the text searched for.
  EXPECT_EQ(b->Page(), page);
  EXPECT_EQ(ui.log, (std::vector<std::string>{"INFORMACE: Hledaný řetězec\r[nic takového]\rnebyl nalezen."}));
}

// Row 1's record deleted by another user: a search that finds nothing
// cannot give row 1 its record back and shows the first page instead of
// leaving the last record tested in row 1.
TEST_F(BrowseTest, SearchNotFoundWithRowOneGoneShowsTheFirstPage) {
  struct Row {
    const char* name;
    int records;
    int pageDowns;
    std::vector<std::string> page;
  };
  // In the full list, two page downs show C012..C023, and row 1's record C012 is deleted. The
  // first page then runs C001..C011 and C013. In the short list, C001 goes, leaving C002..C005.
  std::vector<std::string> full = Codes(1, 11);
  full.push_back("C013");
  const Row rows[] = {
      {"short list", 5, 0, Codes(2, 5)},
      {"full list", 30, 2, full},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    tItemWorld w;
    w.Fill(r.records);
    tItemBrowser b(*w.file);
    ASSERT_TRUE(b.Init(0, 0, "x", "", "A", 0));
    b.Load();
    for (int i = 0; i < r.pageDowns; ++i) b.Navigate(vkNext);
    // RecordOfRow takes the 1-based row, so row 1 here is the first record shown.
    w.file->DeleteRec(b.RecordOfRow(1));
    b.SearchText = "nic";
    ui.log.clear();
    b.DoCommand(cmCtrlF7);
    EXPECT_EQ(ui.log, (std::vector<std::string>{"INFORMACE: Hledaný řetězec\r[nic]\rnebyl nalezen."}));
    EXPECT_EQ(b.Page(), r.page);
    EXPECT_EQ(b.CurrentRow, 1);
  }
}

// A list restricted to a key prefix: neither search leads out of it, and a
// record found near the end of the list is shown in a page that ends with
// the list, not with the keys after the prefix.
TEST_F(BrowseTest, SearchesStayInsideThePrefixRestriction) {
  world.Fill(20);
  // D101..D115 follow the C records. D105 alone is named "cíl" and lies outside the prefix "C".
  for (int i = 1; i <= 15; ++i) world.Add("D" + std::to_string(100 + i), i == 5 ? "cíl"_w : "jiný"_w);
  struct Row {
    const char* name;
    const char* direct;  // typed into the direct search; null: text search
    std::vector<std::string> page;
    std::string current;
    int row;
  };
  // The text search finds only D105, outside the prefix, so the page and the cursor on C002 stay.
  // A direct search for C018 gives C012..C020 with C018 at row 7, because the page ends with the
  // list's last record C020. C020 itself is shown in row 12 of C009..C020.
  const Row rows[] = {
      {"text search for a record after the prefix", nullptr, Codes(1, 12), "C002", 2},
      {"direct search for a key after the prefix", "D105", Codes(1, 12), "C002", 2},
      {"direct search near the end of the list", "C018", Codes(12, 20), "C018", 7},
      {"direct search for the last record of the list", "C020", Codes(9, 20), "C020", 12},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto b = Make();
    b->KeyPrefix = "C";
    b->KeyPrefixIndex = 1;
    b->Load();
    b->Navigate(vkDown);
    if (r.direct) {
      // The direct search field is opened, and setting its text searches as if it had been typed.
      b->ShowDirectSearch();
      b->SearchEdit->setText(r.direct);
    } else {
      b->SearchText = "cíl"_w;
      // Direction 3 searches from the current position down, the mapping that
      // SearchDialogOptionsComeAndGoThroughItsControls checks.
      b->SearchDirection = 3;
      b->Search(false);
    }
    EXPECT_EQ(b->Page(), r.page);
    EXPECT_EQ(b->CurrentCode(), r.current);
    EXPECT_EQ(b->CurrentRow, r.row);
  }
}

TEST_F(BrowseTest, WholeWordSearch) {
  world.Add("A1", "xabc");
  world.Add("A2", "jiné");
  world.Add("A3", "text (abc) dál");
  struct Row {
    const char* name;
    const char* text;
    bool whole;
    std::string found;  // empty: not found
  };
  // As a whole word, "abc" skips "xabc" and matches inside parentheses in A3. As part of a word,
  // A1 comes first. Case is ignored by default, so "XABC" finds A1 too.
  const Row rows[] = {
      {"whole word in parentheses", "abc", true, "A3"},
      {"part of a word", "abc", false, "A1"},
      {"case ignored", "XABC", false, "A1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto b = Make();
    b->Load();
    b->SearchText = r.text;
    b->SearchWholeWords = r.whole;
    b->SearchDirection = 3;
    b->Navigate(cmCtrlHome);
    b->CurrentRow = 1;
    // From the current position down starts after row 1; put the cursor
    // before everything by searching from the first record with the dialog.
    tGuiScript script;
    script.Expect("Hledání zadaného textu").Click("start hledání");
    // Direction 0 searches from the start down.
    b->SearchDirection = 0;
    EXPECT_TRUE(b->Search(true));
    EXPECT_EQ(b->CurrentCode(), r.found);
  }
}

TEST_F(BrowseTest, SearchDialogRefusesEmptyTextAndKeepsOptionsWhenCancelled) {
  world.Fill(3);
  auto b = Make();
  b->Load();
  b->SearchText = "abc";
  b->SearchDirection = 2;
  tGuiScript script;
  // Ctrl+A and Delete empty the text, so F2 is refused with an error and the dialog stays. Esc
  // then cancels it, keeping the earlier text and direction.
  script.Expect("Hledání zadaného textu")
      .Key(Qt::Key_A, Qt::ControlModifier)
      .Key(Qt::Key_Delete)
      .Key(Qt::Key_F2)
      .Expect("Hledání zadaného textu")
      .Key(Qt::Key_Escape);
  EXPECT_FALSE(b->SearchDialog());
  EXPECT_EQ(ui.log, (std::vector<std::string>{"CHYBA: Nezadali jste hledaný text !"}));
  EXPECT_EQ(b->SearchText, "abc");
  EXPECT_EQ(b->SearchDirection, 2);
}

// The radio buttons stand in another order than the direction codes, and
// the case box shows the opposite of the stored option.
TEST_F(BrowseTest, SearchDialogOptionsComeAndGoThroughItsControls) {
  world.Fill(3);
  struct Row {
    const char* name;
    std::uint8_t direction;  // before the dialog
    const char* shown;       // the radio button selected on opening
    std::vector<const char*> clicks;
    Qt::Key confirm;  // 0: the start button
    std::uint8_t wantDirection;
    bool wantIgnoreCase;
    bool wantWholeWords;
  };
  // The direction codes are 0 from the start down, 1 from the end up, 2 from the position up and 3
  // from the position down. Ticking the case box clears SearchIgnoreCase, and ticking the words
  // box sets SearchWholeWords.
  const Row rows[] = {
      {"from the end up", 0, "od začátku dolů", {"od konce nahoru"}, Qt::Key(0), 1, true, false},
      {"from the position down", 1, "od konce nahoru", {"od akt.pozice dolů"}, Qt::Key_F2, 3, true, false},
      {"from the position up, Enter confirms", 3, "od akt.pozice dolů", {"od akt.pozice nahoru"}, Qt::Key_Return,
       2, true, false},
      {"back to the start, case and words ticked", 2, "od akt.pozice nahoru",
       {"od začátku dolů", "Rozlišovat velká a malá písmena", "Celá slova"}, Qt::Key_F2, 0, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto b = Make();
    b->Load();
    b->SearchText = "abc";
    b->SearchDirection = r.direction;
    tGuiScript script;
    script.Expect("Hledání zadaného textu").Inspect([&](QDialog& d) {
      std::vector<std::string> checked;
      for (QRadioButton* radio : d.findChildren<QRadioButton*>())
        if (radio->isChecked()) checked.push_back(radio->text().remove('&').trimmed().toStdString());
      EXPECT_EQ(checked, std::vector<std::string>{r.shown});
    });
    for (const char* caption : r.clicks) script.Click(caption);
    // Qt::Key(0) marks the rows confirmed with the start button instead of a key.
    if (r.confirm == Qt::Key(0))
      script.Click("start hledání");
    else
      script.Key(r.confirm);
    EXPECT_TRUE(b->SearchDialog());
    EXPECT_TRUE(ui.log.empty());
    EXPECT_EQ(b->SearchText, "abc");
    EXPECT_EQ(b->SearchDirection, r.wantDirection);
    EXPECT_EQ(b->SearchIgnoreCase, r.wantIgnoreCase);
    EXPECT_EQ(b->SearchWholeWords, r.wantWholeWords);
  }
}

// Saves the search dialog as a picture, with the earlier text shown in it, before Esc cancels it.
TEST_F(BrowseTest, SearchDialogPicture) {
  auto b = Make();
  b->SearchText = "Položka"_w;
  tGuiScript script;
  script.Expect("Hledání zadaného textu")
      .Expect("Položka")
      .Expect("start hledání")
      .Inspect([](QDialog& d) {
        EXPECT_TRUE(d.grab().save(QString::fromStdString(test::TestOutputDir() + "/search_dialog.png")));
      })
      .Key(Qt::Key_Escape);
  EXPECT_FALSE(b->SearchDialog());
}

TEST_F(BrowseTest, SortOrderKeepsTheCurrentRecord) {
  // Record i is named N(100 - i), so index 2 sorts the records in the reverse of their codes: C001
  // is N99, C002 is N98.
  world.Fill(30, [](int i) { return "N" + std::to_string(100 - i); });
  auto b = Make();
  b->Load();
  b->Navigate(vkDown);  // C002, name N98
  // cmCtrlF1 + 1 switches to index 2 and cmCtrlF1 back to index 1. The cursor's record C002 stays
  // current, shown at HalfPage after the switch.
  b->DoCommand(static_cast<std::uint16_t>(cmCtrlF1 + 1));
  EXPECT_EQ(b->CurrentIndex, 2);
  EXPECT_EQ(b->CurrentCode(), "C002");
  EXPECT_EQ(b->CurrentRow, b->HalfPage);
  b->DoCommand(cmCtrlF1);
  EXPECT_EQ(b->CurrentIndex, 1);
  EXPECT_EQ(b->CurrentCode(), "C002");
}

// Back in a list restricted to a key prefix, a record of the other order that
// lies outside the prefix leaves the list at its first record.
TEST_F(BrowseTest, SortChangeBackToAPrefixListStartsAtItsFirstRecord) {
  test::tPrefixListGrowth growth(world);
  for (const test::tPrefixListCase& r : test::kPrefixListCases) {
    SCOPED_TRACE(r.name);
    const std::vector<std::string> firstPage = growth.Grow(r);
    auto b = Make();
    b->KeyPrefix = "B";
    b->KeyPrefixIndex = 1;
    b->Load();
    ASSERT_EQ(b->Page(), firstPage);
    b->DoCommand(static_cast<std::uint16_t>(cmCtrlF1 + 1));
    EXPECT_EQ(b->CurrentCode(), "B111");  // the other order lists every record
    // Ctrl+Home in index 2's order reaches A101, a record outside prefix B. Back in index 1, the
    // list therefore opens at its first page, row 1.
    b->DoCommand(cmCtrlHome);
    ASSERT_EQ(b->CurrentCode(), "A101");
    b->DoCommand(cmCtrlF1);
    EXPECT_EQ(b->CurrentIndex, 1);
    EXPECT_EQ(b->Page(), firstPage);
    EXPECT_EQ(b->CurrentRow, 1);
    b->DoCommand(cmCtrlPageDown);
    // Ctrl+Page down lands on the last row shown, which for each case is the last record of the
    // first page.
    EXPECT_EQ(b->CurrentRow, r.lastShown);
    EXPECT_EQ(b->CurrentCode(), firstPage.back());
    b->Done();
  }
}

TEST_F(BrowseTest, PrefixRestrictionEndsAtThePrefix) {
  world.Add("A1", "a");
  world.Add("B1", "b");
  world.Add("B2", "b");
  world.Add("C1", "c");
  struct Row {
    const char* name;
    std::string prefix;
    bool stopAtFirstRejected;
    std::vector<std::string> page;
  };
  // Only B1 and B2 start with "B". A prefix past every key lists nothing, with or without stopping
  // at the first rejected record.
  const Row rows[] = {
      {"prefix B", "B", false, {"B1", "B2"}},
      // A prefix after every key lists nothing, not the records before it.
      {"prefix past every key", "D", false, {}},
      {"prefix past every key, the list ending at a rejected record", "D", true, {}},
      // The key after a prefix ending with FFh cannot be formed by adding one.
      {"prefix ending with FFh", "B\xFF", false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto b = Make();
    b->StopAtFirstRejected = r.stopAtFirstRejected;
    b->KeyPrefix = r.prefix;
    b->KeyPrefixIndex = 1;
    b->Load();
    EXPECT_EQ(b->Page(), r.page);
    if (!r.page.empty()) {
      // LastKey holds the key of the list's last record, padded, so it is compared trimmed.
      EXPECT_EQ(TrimRightStr(b->LastKey), r.page.back());
    }
  }
  // Two keys that start with the FFh prefix are both listed, and LastKey ends at the higher one.
  world.Add("B\xFF\xFF", "x");
  world.Add("B\xFF" "1", "y");
  auto b = Make();
  b->KeyPrefix = "B\xFF";
  b->KeyPrefixIndex = 1;
  b->Load();
  EXPECT_EQ(b->Page(), (std::vector<std::string>{"B\xFF" "1", "B\xFF\xFF"}));
  EXPECT_EQ(TrimRightStr(b->LastKey), "B\xFF\xFF");
}

TEST_F(BrowseTest, PlacementIsSavedAndForgottenWhenOffScreen) {
  world.Fill(3);
  struct Row {
    const char* name;
    QRect geometry;
    bool kept;
  };
  const Row rows[] = {
      {"on the screen", QRect(10, 20, 600, 400), true},
      {"partly off the screen", QRect(-5, 20, 600, 400), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto b = std::make_unique<tItemBrowser>(*world.file);
    // 70 columns: the stored 600 pixels stay above the window's minimum width.
    ASSERT_TRUE(b->Init(70, 0, "x", "", "A", 5));
    tGuiScript script;
    // The geometry is set while the window is open. On closing, the placement is saved under
    // module number + 200 and slot 5, but only while the window lies wholly on the screen.
    script.Inspect([&](QDialog& w) { w.setGeometry(r.geometry); }).Key(Qt::Key_Escape);
    b->Execute();
    unsigned char block[kPlacementBlockSize];
    EXPECT_EQ(LoadParams(RunningModuleNumber + 200, 5, block, sizeof block), r.kept);
    if (r.kept) {
      std::int32_t v[4];
      // The block holds four 32-bit numbers from byte 1; the third and fourth are the stored width
      // 600 and height 400.
      std::memcpy(v, block + 1, sizeof v);
      EXPECT_EQ(v[2], 600);
      EXPECT_EQ(v[3], 400);
    }
  }
}

TEST_F(BrowseTest, ShownWindowStaysBetweenItsDesignedSizeAndTheScreen) {
  world.Fill(3);
  // A 1000 x 700 screen; the empty QSize at the end of the test clears it for later tests.
  SetScreenSize(QSize(1000, 700));
  auto b = Make();  // designed 640 x 372
  struct Row {
    const char* name;
    QSize asked;
    QSize got;
  };
  // While shown, a resize is held between the designed 640 x 372 and the screen: 300 x 200 becomes
  // 640 x 372, 500 x 500 becomes 640 x 500, and 1200 x 900 becomes 1000 x 700.
  const Row rows[] = {
      {"narrower and lower than designed", QSize(300, 200), QSize(640, 372)},
      {"narrower only", QSize(500, 500), QSize(640, 500)},
      {"between", QSize(800, 600), QSize(800, 600)},
      {"larger than the screen", QSize(1200, 900), QSize(1000, 700)},
  };
  tGuiScript script;
  for (const Row& r : rows)
    script.Inspect([&](QDialog& w) {
      SCOPED_TRACE(r.name);
      w.resize(r.asked);
      EXPECT_EQ(w.size(), r.got);
    });
  script.Key(Qt::Key_Escape);
  b->Execute();
  // Hidden again, the window is sized freely.
  b->resize(300, 200);
  EXPECT_EQ(b->size(), QSize(300, 200));
  SetScreenSize(QSize());
}

TEST_F(BrowseTest, ToolButtonsAreOffDuringAnActionAndComeBackAsTheyWere) {
  world.Fill(3);
  auto b = Make();
  // A descendant's tool buttons on the window itself, one of them off.
  auto* own = new QToolButton(b.get());
  SetTag(own, tgToolButton);
  auto* ownOff = new QToolButton(b.get());
  SetTag(ownOff, tgToolButton);
  ownOff->setEnabled(false);
  b->ButtonPrintScreen->setEnabled(false);
  struct Row {
    const char* name;
    QWidget* button;
    bool during;
    bool after;
  };
  // During the action every tool button is off. Afterwards each returns to its state from before,
  // so the two that were already off stay off.
  const Row rows[] = {
      {"own tool button", own, false, true},
      {"own tool button that was off", ownOff, false, false},
      {"panel button", b->ButtonRefresh, false, true},
      {"panel button that was off", b->ButtonPrintScreen, false, false},
  };
  // Enabled by its own state, whatever its panel says.
  const auto on = [](QWidget* w) { return w->isEnabledTo(w->parentWidget()); };
  std::vector<bool> during;
  b->onEnter = [&](int row, Str& key, std::int32_t& recNo) {
    // The state of every button is recorded from inside the Enter action, while the action runs.
    for (const Row& r : rows) during.push_back(on(r.button));
    b->KeyOfRow(row, key);  // stays open
    recNo = b->RecordOfRow(row);
  };
  tGuiScript script;
  script.Key(Qt::Key_Return)
      .Inspect([&](QDialog&) {
        ASSERT_EQ(during.size(), std::size(rows));
        for (std::size_t i = 0; i < std::size(rows); ++i) {
          SCOPED_TRACE(rows[i].name);
          EXPECT_EQ(during[i], rows[i].during);
          EXPECT_EQ(on(rows[i].button), rows[i].after);
        }
      })
      .Key(Qt::Key_Escape);
  EXPECT_EQ(b->Execute(), mrBack);
}

// The print-screen button: only the first printed line decides whether a
// record takes two lines; a longer later line is cut to 150 characters.
TEST_F(BrowseTest, PrintScreenAsksOnceForLongLines) {
  // Rows of records named "L..." go on past the paper width.
  class tLongRows : public tItemBrowser {
   public:
    using tItemBrowser::tItemBrowser;
    void FormatLine(int row, Str& line) override {
      tItemBrowser::FormatLine(row, line);
      if (BufferOfRecord[static_cast<std::size_t>(row)].Nazev.view().starts_with("L"))
        line = PadRight(line, 150) + "konec";
    }
  };
  struct Row {
    const char* name;
    char group;  // the row's records are <group>1 and <group>2
    const char* first;
    const char* second;
    int answer;  // 1 yes, 2 no; 0 nothing is asked
    std::vector<std::string> lines;
    std::uint16_t width;
  };
  const auto line = [](const char* code, const char* name, bool wide) {
    const std::string text = PadRight(code, 10).str() + " " + name;
    return wide ? PadRight(text, 150).str() : text;
  };
  // Only the first printed line decides. Answered "ANO", the long record prints on two lines, with
  // "konec" as its own line, and each short record is followed by an empty line; the width is 150.
  // Answered with Esc, each record takes one line at width 150. With only a later line long,
  // nothing is asked, the width stays 78 and that line is cut to 150 characters.
  const Row rows[] = {
      {"long first line, two lines each", 'A', "L1", "K2", 1,
       {"<header>", line("A1", "L1", true), "konec", line("A2", "K2", false), ""}, 150},
      {"long first line, one line each", 'B', "L1", "K2", 2,
       {"<header>", line("B1", "L1", true), line("B2", "K2", false)}, 150},
      {"only a later line long", 'C', "K1", "L2", 0,
       {"<header>", line("C1", "K1", false), line("C2", "L2", true)}, 78},
  };
  for (const Row& r : rows) {
    world.Add(std::string{r.group, '1'}, r.first);
    world.Add(std::string{r.group, '2'}, r.second);
  }
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    tLongRows b(*world.file);
    ASSERT_TRUE(b.Init(0, 0, "Položky"_w, "Kód        Název"_w, "A", 0));
    // accept keeps only the records of the row's group, so each listing holds just its two
    // records.
    b.accept = [&r](const tItemRec& rec) { return rec.Code.view().front() == r.group; };
    b.Load();
    test::tFakeListings listings;
    tGuiScript script;
    if (r.answer != 0) {
      script.Expect("Řádek je delší, než umožňuje šířka papíru. Tisknout jako dvouřádek?");
      if (r.answer == 1)
        script.Click("ANO");
      else
        script.Key(Qt::Key_Escape);
    }
    b.ButtonPrintScreenClick();
    EXPECT_EQ(script.Opened().size(), r.answer != 0 ? 1u : 0u);
    std::vector<std::string> expected = r.lines;
    // The listing ends with a rule of the first box character, as wide as the listing.
    expected.push_back(ToUtf8(RepeatChar(BoxCharCodes[0], r.width)));
    EXPECT_EQ(listings.log.lines, expected);
    EXPECT_EQ(listings.log.width, r.width);
    EXPECT_EQ(listings.log.title, " Položky");
    EXPECT_EQ(listings.log.heading1, "Kód        Název");
  }
}

// Every button of the list window shows the picture of what it does; none
// shows a letter.
TEST_F(BrowseTest, ButtonsShowThePicturesOfTheirRoles) {
  auto b = Make();
  const struct {
    const char* name;
    QAbstractButton* button;
    tPicture role;
  } rows[] = {
      {"left", b->ButtonSipkaVlevo, tPicture::MoveLeft},
      {"up", b->ButtonSipkaNahoru, tPicture::MoveUp},
      {"down", b->ButtonSipkaDolu, tPicture::MoveDown},
      {"right", b->ButtonSipkaVpravo, tPicture::MoveRight},
      {"home", b->ButtonHome, tPicture::LeftEnd},
      {"page up", b->ButtonPageUp, tPicture::PageUp},
      {"page down", b->ButtonPageDown, tPicture::PageDown},
      {"end", b->ButtonEnd, tPicture::RightEnd},
      {"ctrl+end", b->ButtonCtrlEnd, tPicture::LastRecord},
      {"ctrl+home", b->ButtonCtrlHome, tPicture::FirstRecord},
      {"sort", b->ButtonSort, tPicture::SortOrder},
      {"find", b->ButtonFind, tPicture::Find},
      {"direct search", b->ButtonShift, tPicture::DirectSearch},
      {"print", b->ButtonPrint, tPicture::Print},
      {"print screen", b->ButtonPrintScreen, tPicture::PrintScreen},
      {"refresh", b->ButtonRefresh, tPicture::Refresh},
      {"Přidání", b->ButtonPridani, tPicture::Add},
      {"Oprava", b->ButtonOprava, tPicture::Edit},
      {"Zrušení", b->ButtonZruseni, tPicture::Delete},
      {"O.K.", b->ButtonVyber, tPicture::Confirm},
      {"Prohlížení", b->ButtonView, tPicture::View},
      {"STORNO", b->ButtonStorno, tPicture::Storno},
      {"Kopie", b->ButtonKopie, tPicture::Copy},
      {"Zpět", b->ButtonExit, tPicture::Back},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_FALSE(r.button->icon().isNull());
    EXPECT_EQ(r.button->icon().pixmap(20).toImage(), PicturePixmap(r.role, 20).toImage());
    // The buttons on the tool panel show a picture only: 26 x 24 with a 20 x 20 icon and no text.
    if (r.button->parentWidget() == b->PanelNastroju) {
      EXPECT_TRUE(r.button->text().isEmpty());
      EXPECT_EQ(r.button->size(), QSize(26, 24));
      EXPECT_EQ(r.button->iconSize(), QSize(20, 20));
    }
  }
  // The action buttons of mode "A", 90 pixels wide, show picture and caption.
  for (QPushButton* shown : {b->ButtonPridani, b->ButtonOprava, b->ButtonZruseni, b->ButtonKopie, b->ButtonExit}) {
    SCOPED_TRACE(shown->text().toStdString());
    EXPECT_EQ(shown->iconSize(), QSize(16, 16));
  }
}

// The list window as a user sees it, in both colour schemes.
TEST_F(BrowseTest, WindowPictureInBothSchemes) {
  world.Fill(30, [](int i) { return "Položka číslo " + std::to_string(i); });
  for (const std::uint8_t scheme : {1, 2}) {
    SCOPED_TRACE(scheme);
    ColorSchemeNumber = scheme;
    auto b = Make();
    // The rows stood on white in the dark scheme too: the list's own text
    // area takes the list colours of the scheme.
    EXPECT_EQ(b->ListBox->palette().color(QPalette::Base), ColorTable.ListColor);
    EXPECT_EQ(b->ListBox->palette().color(QPalette::Text), ColorTable.ListTextColor);
    EXPECT_EQ(b->SearchEdit->palette().color(QPalette::Base), ColorTable.InputColor);
    tGuiScript script;
    script.Key(Qt::Key_Down).Inspect([scheme](QDialog& d) {
      EXPECT_TRUE(d.grab().save(QString::fromStdString(test::TestOutputDir() + "/list_window_scheme" +
                                                       std::to_string(scheme) + ".png")));
    });
    script.Key(Qt::Key_Escape);
    EXPECT_EQ(b->Execute(), mrBack);
    b->Done();
  }
  // Both the scheme number and the applied colours are set back to scheme 1 for later tests.
  ColorSchemeNumber = 1;
  SetColorScheme(1);
}

// A click on a moving button moves as its key does.
TEST_F(BrowseTest, MovingButtonsMoveAsTheirKeys) {
  world.Fill(60);
  // Rows wider than the window, so that the horizontal moves have room.
  class tWideRows : public tItemBrowser {
   public:
    using tItemBrowser::tItemBrowser;
    void FormatLine(int row, Str& line) override {
      tItemBrowser::FormatLine(row, line);
      // Padding to 90 and appending "konec" makes each row 95 characters, so moving left, right,
      // Home and End has room to scroll.
      line = PadRight(line, 90) + "konec";
    }
  };
  const struct {
    const char* name;
    // A pointer to member picks the same button on each of the two browsers.
    QToolButton* TBrowser::*button;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } rows[] = {
      {"left", &TBrowser::ButtonSipkaVlevo, Qt::Key_Left, Qt::NoModifier},
      {"up", &TBrowser::ButtonSipkaNahoru, Qt::Key_Up, Qt::NoModifier},
      {"down", &TBrowser::ButtonSipkaDolu, Qt::Key_Down, Qt::NoModifier},
      {"right", &TBrowser::ButtonSipkaVpravo, Qt::Key_Right, Qt::NoModifier},
      {"home", &TBrowser::ButtonHome, Qt::Key_Home, Qt::NoModifier},
      {"page up", &TBrowser::ButtonPageUp, Qt::Key_PageUp, Qt::NoModifier},
      {"page down", &TBrowser::ButtonPageDown, Qt::Key_PageDown, Qt::NoModifier},
      {"end", &TBrowser::ButtonEnd, Qt::Key_End, Qt::NoModifier},
      {"ctrl+end", &TBrowser::ButtonCtrlEnd, Qt::Key_End, Qt::ControlModifier},
      {"ctrl+home", &TBrowser::ButtonCtrlHome, Qt::Key_Home, Qt::ControlModifier},
  };
  struct tState {
    std::vector<std::string> page;
    int row, offset;
    bool operator==(const tState&) const = default;
  };
  // The state compared is the page's codes, the current row and the horizontal offset.
  const auto state = [](const tItemBrowser& b) { return tState{b.Page(), b.CurrentRow, b.HorizontalOffset}; };
  // Both lists start in the middle: second page, row 4, scrolled 5 characters.
  const auto start = [&] {
    auto b = std::make_unique<tWideRows>(*world.file);
    EXPECT_TRUE(b->Init(0, 0, "Položky"_w, "Kód        Název"_w, "A", 0));
    b->Load();
    for (const std::uint16_t c : {vkNext, vkNext, vkPrior, vkDown, vkDown, vkDown}) b->DoCommand(c);
    for (int i = 0; i < 4; ++i) b->DoCommand(vkRight);
    return b;
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Two browsers are brought to the same state; one gets the key and the other the button click.
    // The key must really move the list, and both must then be in the same state.
    auto keyed = start(), clicked = start();
    const tState before = state(*keyed);
    ASSERT_EQ(state(*clicked), before);
    QTest::keyClick(keyed->ListBox, r.key, r.modifiers);
    ((*clicked).*r.button)->click();
    EXPECT_NE(state(*keyed), before) << "the key did not move";
    EXPECT_EQ(state(*clicked), state(*keyed));
    EXPECT_EQ(clicked->ListBox->currentRow(), keyed->ListBox->currentRow());
  }
}

// The harness drives a browser over a thousand records the way a user does.
TEST_F(BrowseTest, HarnessOverThousandRecords) {
  world.Fill(1000, [](int i) { return "Položka " + std::to_string(i); });
  auto b = Make();
  std::vector<std::int32_t> chosen;
  b->onEnter = [&](int row, Str& key, std::int32_t& recNo) { chosen.push_back(b->RecordOfRow(row)); };
  tGuiScript script;
  // Two page downs reach C023. F7 opens the search, the typed C777 is found with F2, and Return
  // then chooses it, so Execute returns mrOk after onEnter has seen its record.
  script.Key(Qt::Key_PageDown)
      .Key(Qt::Key_PageDown)
      .Inspect([&](QDialog&) { EXPECT_EQ(b->CurrentCode(), "C023"); })
      .Key(Qt::Key_F7)
      .Expect("Hledání zadaného textu")
      .Type("C777")
      .Key(Qt::Key_F2)
      .Inspect([&](QDialog&) { EXPECT_EQ(b->CurrentCode(), "C777"); })
      .Key(Qt::Key_Return);
  EXPECT_EQ(b->Execute(), mrOk);
  ASSERT_EQ(chosen.size(), 1u);
  tItemRec r{};
  world.file->GetRec(chosen[0], &r);
  EXPECT_EQ(TrimRightStr(r.Code), "C777");
}

}  // namespace
}  // namespace qir
