/*
 * These tests drive a TSelector subclass over the fixture's item records in two ways. Some script
 * keys and clicks into the real selector window that Execute opens. Others call the mark, order
 * and navigation methods directly after Load, without showing the window. tItemSelector supplies
 * the row text, the key of each row taken from the data file, the sort-order caption, and a log of
 * mark notifications. SelectTest builds a fresh selector per case through Make and reads marks
 * back through index 1 of the selection file. Cases release the selection file before the next
 * selector is made.
 */
#include "ui/a_Select.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/RunState.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"
#include "tests/ui/BrowseFixture.h"
#include "tests/ui/FakeListing.h"
#include "ui/Bmp.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/ParamStore.h"

namespace qir {
namespace {

using test::tGuiScript;
using test::tItemRec;
using test::tItemWorld;

// A selector over the items of the fixture: rows "mark code name".
class tItemSelector : public test::tItemRows<TSelector> {
 public:
  // Holds a reference only, so the file (the fixture's world.file) must outlive the selector.
  explicit tItemSelector(tSoubor& file) : file_(file) {}

  // Every record number passed to AfterMarkChanged, in call order; bulk operations report
  // kAllMarksChanged here.
  std::vector<std::int32_t> markChanges;
  // IndexRefused refuses only a sort order equal to this value, and only when asked with asking
  // set.
  std::uint16_t refusedIndex = 0;

  // The base opens the selection file first; only on success is DataFile pointed at the fixture
  // file, so a failed open leaves DataFile as it was.
  bool OpenSelectionFile() override {
    if (!TSelector::OpenSelectionFile()) return false;
    DataFile = &file_;
    return true;
  }
  // The base writes the mark column first ("x " or two spaces, as the printed and window rows
  // show), then the code padded to 10 and the name follow.
  void FormatLine(int row, Str& line) override {
    TSelector::FormatLine(row, line);
    const tItemRec& r = BufferOfRecord[static_cast<std::size_t>(row)];
    line += " " + PadRight(r.Code, 10) + " " + r.Nazev;
  }
  using TSelector::KeyOfRow;
  // The key comes from the buffered record of the given row under the given index, not from the
  // cursor row.
  void KeyOfRow(int row, std::uint16_t index, Str& key) override {
    key =
        DataFile->BuildKey(static_cast<std::int16_t>(index), &BufferOfRecord[static_cast<std::size_t>(row)]);
  }
  // Index 1 is the code order, and every other index is captioned as the name order;
  // ChangeOrder(2) is checked against "dle názvu" below.
  void IndexCaption(Str& caption) override { caption = CurrentIndex == 1 ? "dle kódu"_w : "dle názvu"_w; }
  void AfterMarkChanged(std::int32_t recNo) override { markChanges.push_back(recNo); }
  // With refusedIndex 2, asking for order 2 is refused, and RefusedSortOrderKeepsTheOldOne expects
  // CurrentIndex to stay 1.
  bool IndexRefused(std::uint16_t index, bool asking) override { return asking && index == refusedIndex; }

  // What Execute does before the window is shown, without showing it.
  void Load() { LoadFirstPage(); }

 private:
  // Never reseated; OpenSelectionFile hands its address to DataFile.
  tSoubor& file_;
};

// A mark as the caller reads it: the record's code and the mark's Poradi.
using tMarks = std::vector<std::pair<std::string, int>>;

// The marks a case reads back are whatever the selection file holds when Marks runs, so a case
// must read them before ReleaseSelection.
class SelectTest : public ::testing::Test {
 protected:
  // Messages land in ui.log as "KIND: text" strings, e.g. "INFORMACE: ..." or "CHYBA: ...".
  test::tFakeUi ui;  // messages are recorded, the selector window is real
  tItemWorld world;

  // Setup failure is only reported through EXPECT_TRUE; the selector is still returned so the case
  // can go on and show further failures.
  std::unique_ptr<tItemSelector> Make(std::uint16_t markKeyIndex = 1, std::uint16_t placement = 0) {
    auto s = std::make_unique<tItemSelector>(*world.file);
    EXPECT_TRUE(s->Setup("Výběr položek"_w, " Kód        Název"_w, markKeyIndex, placement));
    return s;
  }

  // The marks in the order they were set (index 1 of the selection file).
  tMarks Marks(TSelector& s) {
    // Pairs of trimmed code and Poradi, walked in index 1 order, which is the order the marks were
    // set.
    tMarks marks;
    TSelectionFile& f = *s.SelectionFile;
    // Resets the index position so NextKey starts from the first mark rather than where an earlier
    // walk stopped.
    f.ClearKey(1);
    std::int32_t recNo = 0;
    Str key;
    while (f.NextKey(1, recNo, key)) {
      TSelectionRec mark;
      EXPECT_TRUE(f.GetRec(recNo, &mark));
      tItemRec r{};
      // A mark's Hash is the record number in the data file, so the code is read from there.
      EXPECT_TRUE(world.file->GetRec(mark.Hash, &r));
      marks.emplace_back(TrimRightStr(r.Code).str(), mark.Poradi);
    }
    return marks;
  }
};

// Each table row gets its own selector and script; the script's keys are queued first and played
// inside the modal loop that Execute starts.
TEST_F(SelectTest, KeysMarkAndConfirm) {
  world.Fill(5);
  struct Row {
    const char* name;
    std::function<void(tGuiScript&)> keys;
    bool confirmed;
    tMarks marks;
  };
  const Row rows[] = {
      {"F2 without marks marks the current row and confirms",
       [](tGuiScript& s) { s.Key(Qt::Key_Down).Key(Qt::Key_F2); },
       true,
       {{"C002", 1}}},
      {"F2 with marks confirms them unchanged",
       [](tGuiScript& s) { s.Key(Qt::Key_Return).Key(Qt::Key_F2); },
       true,
       {{"C001", 1}}},
      {"O.K. without marks marks the current row",
       [](tGuiScript& s) { s.Key(Qt::Key_Down).Key(Qt::Key_Down).Click("O.K."); },
       true,
       {{"C003", 1}}},
      {"mark, unmark and mark again: one mark with the newer number",
       [](tGuiScript& s) {
         // Return marks C001 as number 1 and moves to C002; Up, then Return unmarks C001; Up, then
         // Return marks it again with number 2, because the counter does not go back on a single
         // unmark.
         s.Key(Qt::Key_Return).Key(Qt::Key_Up).Key(Qt::Key_Return).Key(Qt::Key_Up).Key(Qt::Key_Return);
         s.Key(Qt::Key_F2);
       },
       true,
       {{"C001", 2}}},
      {"Enter marks and moves down",
       [](tGuiScript& s) { s.Key(Qt::Key_Return).Key(Qt::Key_Return).Key(Qt::Key_F2); },
       true,
       {{"C001", 1}, {"C002", 2}}},
      {"F3 marks all in the order of the index",
       [](tGuiScript& s) { s.Key(Qt::Key_F3).Key(Qt::Key_F2); },
       true,
       {{"C001", 1}, {"C002", 2}, {"C003", 3}, {"C004", 4}, {"C005", 5}}},
      {"F4 unmarks all, numbering starts again",
       [](tGuiScript& s) {
         // After F3 marks all five, F4 clears them and resets the counter, so the next mark set by
         // Return is number 1 again.
         s.Key(Qt::Key_F3).Key(Qt::Key_F4).Key(Qt::Key_End).Key(Qt::Key_Return).Key(Qt::Key_F2);
       },
       true,
       {{"C001", 1}}},
      {"F5 leaves exactly the other rows marked, numbered in key order",
       [](tGuiScript& s) {
         // Return marks C001 and moves to C002, Down goes to C003, and Return marks it; F5 then
         // leaves C002, C004 and C005 marked, renumbered 1 to 3.
         s.Key(Qt::Key_Return).Key(Qt::Key_Down).Key(Qt::Key_Return).Key(Qt::Key_F5).Key(Qt::Key_F2);
       },
       true,
       {{"C002", 1}, {"C004", 2}, {"C005", 3}}},
      {"F5 without marks marks all",
       [](tGuiScript& s) { s.Key(Qt::Key_F5).Key(Qt::Key_F2); },
       true,
       {{"C001", 1}, {"C002", 2}, {"C003", 3}, {"C004", 4}, {"C005", 5}}},
      {"Esc keeps the marks but does not confirm",
       [](tGuiScript& s) { s.Key(Qt::Key_Return).Key(Qt::Key_Escape); },
       false,
       {{"C001", 1}}},
      {"Ctrl+Shift and AltGr keys do nothing",
       [](tGuiScript& s) {
         // None of these combinations marks anything, so Escape closes unconfirmed with an empty
         // selection.
         s.Key(Qt::Key_F3, Qt::ControlModifier | Qt::ShiftModifier)
             .Key(Qt::Key_Return, Qt::GroupSwitchModifier)
             .Key(Qt::Key_F3, Qt::ControlModifier | Qt::AltModifier)
             .Key(Qt::Key_Escape);
       },
       false,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto s = Make();
    tGuiScript script;
    row.keys(script);
    // Execute returns true only when the selection was confirmed (F2 or O.K.), false on Escape.
    EXPECT_EQ(s->Execute(), row.confirmed);
    EXPECT_EQ(Marks(*s), row.marks);
    // Frees this row's selection file before the next row's Make opens a new one.
    s->ReleaseSelection();
  }
}

// ToggleMark built the mark key from the cursor row instead of the row it
// was given, so a mark set on another row (right click) carried the wrong key.
TEST_F(SelectTest, ToggleMarkTakesTheKeyOfItsOwnRow) {
  world.Fill(5);
  auto s = Make();
  s->Load();
  // The cursor is left on row 1 while row 3 is toggled, so a key taken from the cursor row would
  // read C001.
  s->CurrentRow = 1;
  s->ToggleMark(3);
  TSelectionRec mark;
  s->SelectionFile->ClearKey(1);
  std::int32_t recNo = 0;
  Str key;
  ASSERT_TRUE(s->SelectionFile->NextKey(1, recNo, key));
  ASSERT_TRUE(s->SelectionFile->GetRec(recNo, &mark));
  EXPECT_EQ(TrimRightStr(mark.KlicSel), "C003");
  EXPECT_EQ(mark.Hash, s->RecordOfRow(3));
  EXPECT_EQ(s->markChanges, (std::vector<std::int32_t>{s->RecordOfRow(3)}));
  s->ReleaseSelection();
}

// The inversion compared marks by their key in the mark key index, so of two
// records with the same name only one could be marked or left unmarked.
TEST_F(SelectTest, InversionTellsRecordsWithEqualMarkKeysApart) {
  world.Add("A", "Stejný"_w);
  world.Add("B", "Stejný"_w);
  world.Add("C", "Jiný"_w);
  // Mark key index 2 is the name order, where A and B share the key "Stejný"; only record numbers
  // tell them apart.
  auto s = Make(/*markKeyIndex=*/2);
  s->Load();
  s->ToggleMark(1);  // A
  s->InvertMarks();
  EXPECT_EQ(Marks(*s), (tMarks{{"B", 1}, {"C", 2}}));
  // A bulk inversion is reported once as kAllMarksChanged, not per record.
  EXPECT_EQ(s->markChanges.back(), kAllMarksChanged);
  s->ReleaseSelection();
}

// KeyPrefix restricts the list to keys of KeyPrefixIndex starting with the prefix; accept filters
// records, and StopAtFirstRejected ends MarkAll at the first refused one (B02 leaves only B01).
TEST_F(SelectTest, MarkAllKeepsToTheKeyPrefix) {
  for (const char* code : {"A01", "A02", "B01", "B02", "B03", "C01"}) world.Add(code, "x");
  struct Row {
    const char* name;
    const char* prefix;
    bool stopAtFirstRejected;
    std::function<bool(const tItemRec&)> accept;
    tMarks marks;
  };
  const Row rows[] = {
      {"prefix B", "B", false, {}, {{"B01", 1}, {"B02", 2}, {"B03", 3}}},
      {"prefix B0 with a filter that skips B02",
       "B0",
       false,
       [](const tItemRec& r) { return TrimRightStr(r.Code) != "B02"; },
       {{"B01", 1}, {"B03", 2}}},
      {"stop at the first rejected",
       "B",
       true,
       [](const tItemRec& r) { return TrimRightStr(r.Code) != "B02"; },
       {{"B01", 1}}},
      {"a prefix that no key has", "D", false, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto s = Make();
    s->KeyPrefix = row.prefix;
    s->KeyPrefixIndex = 1;
    s->StopAtFirstRejected = row.stopAtFirstRejected;
    s->accept = row.accept;
    s->Load();
    // With prefix "D" no record is listed, so MarkAll is not called on an empty list and no marks
    // are expected.
    if (s->RecordCount > 0) s->MarkAll();
    EXPECT_EQ(Marks(*s), row.marks);
    s->ReleaseSelection();
  }
}

TEST_F(SelectTest, MarkAllFollowsTheCurrentSortOrder) {
  world.Add("C001", "Cyril"_w);
  world.Add("C002", "Adam"_w);
  world.Add("C003", "Bořek"_w);
  auto s = Make();
  s->Load();
  // Switches to the name order: Adam, Bořek and Cyril give C002, C003, C001, and MarkAll numbers
  // them in that order.
  s->ChangeOrder(2);
  EXPECT_EQ(s->CurrentIndex, 2);
  EXPECT_EQ(s->AktualniIndex->text().toStdString(), "dle názvu");
  s->MarkAll();
  EXPECT_EQ(Marks(*s), (tMarks{{"C002", 1}, {"C003", 2}, {"C001", 3}}));
  s->ReleaseSelection();
}

TEST_F(SelectTest, RefusedSortOrderKeepsTheOldOne) {
  world.Fill(3);
  auto s = Make();
  s->refusedIndex = 2;
  s->Load();
  s->ChangeOrder(2);
  EXPECT_EQ(s->CurrentIndex, 1);
  s->ReleaseSelection();
}

TEST_F(SelectTest, EnterOnTheLastRowOfAFullPageScrollsByOne) {
  world.Fill(20);
  auto s = Make();
  s->Load();
  s->Navigate(cmCtrlPageDown);
  // Twenty records and Ctrl+PageDown put the cursor on row 12, the last row of the page, showing
  // C001 to C012.
  ASSERT_EQ(s->CurrentRow, 12);
  // Enter marks C012 and, instead of leaving the page, scrolls it by one (C002 to C013), so the
  // cursor stays on row 12, now on C013, while C012 moves up to list item 10.
  s->DoSelectorCommand(vkReturn);
  EXPECT_EQ(Marks(*s), (tMarks{{"C012", 1}}));
  EXPECT_EQ(s->CurrentRow, 12);
  EXPECT_EQ(s->Page().front(), "C002");
  EXPECT_EQ(s->Page().back(), "C013");
  EXPECT_EQ(s->ListBox->item(10)->text().left(6).toStdString(), "x C012");
  s->ReleaseSelection();
}

TEST_F(SelectTest, MarksSurviveASortChange) {
  // Names run against the codes, e.g. record 2 is "Jméno 8", so the name order shows C002 on
  // another row than the code order.
  world.Fill(5, [](int i) { return "Jméno " + std::to_string(10 - i); });
  auto s = Make();
  s->Load();
  s->ToggleMark(2);  // C002, "Jméno 8"
  s->ChangeOrder(2);
  int marked = 0;
  // Exactly one row in the new order may read "x", and it must be C002's, so the mark follows the
  // record, not the row.
  for (int row = 1; row <= s->LastRow; ++row) {
    Str m;
    s->GetMark(row, m);
    if (m == "x") {
      ++marked;
      EXPECT_EQ(s->Code(row), "C002");
    }
  }
  EXPECT_EQ(marked, 1);
  s->ReleaseSelection();
}

// Back in a list restricted to a key prefix, a record of another sort order
// that lies outside the prefix is not shown: the list starts at its first
// record, and every row the cursor can reach is one of the list's.
TEST_F(SelectTest, SortChangeBackToAPrefixListStartsAtItsFirstRecord) {
  test::tPrefixListGrowth growth(world);
  for (const test::tPrefixListCase& r : test::kPrefixListCases) {
    SCOPED_TRACE(r.name);
    // The grown fixture decides what the first page of the "B" list is and on which row it ends
    // (r.lastShown).
    const std::vector<std::string> firstPage = growth.Grow(r);
    auto s = Make();
    s->KeyPrefix = "B";
    s->KeyPrefixIndex = 1;
    s->Load();
    ASSERT_EQ(s->Page(), firstPage);
    // One past cmCtrlF1 picks the second sort order, where records outside the prefix are listed
    // too.
    s->DoSelectorCommand(static_cast<std::uint16_t>(cmCtrlF1 + 1));
    EXPECT_EQ(s->Code(s->CurrentRow), "B111");  // the other order lists every record
    s->DoSelectorCommand(cmCtrlHome);
    ASSERT_EQ(s->Code(s->CurrentRow), "A101");
    // Back to order 1 from A101, which lies outside the prefix: the list must restart at its first
    // record instead of showing A101.
    s->DoSelectorCommand(cmCtrlF1);
    EXPECT_EQ(s->CurrentIndex, 1);
    EXPECT_EQ(s->Page(), firstPage);
    EXPECT_EQ(s->CurrentRow, 1);
    s->DoSelectorCommand(vkReturn);
    EXPECT_EQ(Marks(*s), (tMarks{{"B111", 1}}));
    // F3 marks everything in the prefix list and must neither move the page nor leave the cursor
    // past LastRow.
    s->DoSelectorCommand(vkF1 + 2);  // F3
    EXPECT_EQ(s->Page(), firstPage);
    EXPECT_LE(s->CurrentRow, s->LastRow);
    s->DoSelectorCommand(cmCtrlPageDown);
    // Ctrl+PageDown stops on the last row the list shows, which holds the last record of the first
    // page.
    EXPECT_EQ(s->CurrentRow, r.lastShown);
    EXPECT_EQ(s->Code(s->CurrentRow), firstPage.back());
    s->ReleaseSelection();
  }
}

// An empty list with EmptyListText set shows that text as information, opens no window and makes
// Execute return false.
TEST_F(SelectTest, EmptyListEndsWithoutWindow) {
  auto s = Make();
  s->EmptyListText = "Nejsou žádné položky."_w;
  tGuiScript script;
  EXPECT_FALSE(s->Execute());
  EXPECT_TRUE(s->ListWasEmpty);
  EXPECT_TRUE(script.Opened().empty());
  EXPECT_EQ(ui.log, (std::vector<std::string>{"INFORMACE: Nejsou žádné položky."}));
  s->ReleaseSelection();
}

// tBare overrides nothing, so Setup finds no buffer definition, reports an error naming the
// missing method and the title, and leaves SelectionFile empty.
TEST_F(SelectTest, SetupWithoutBufferDefinitionFailsAndReleasesTheSelection) {
  class tBare : public TSelector {};
  auto s = std::make_unique<tBare>();
  EXPECT_FALSE(s->Setup("Holý"_w, "", 1, 0));
  EXPECT_FALSE(s->SelectionFile);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "CHYBA: Chybí definice metody SetLength_BufferOfRecord_BufferOfHash !\r\r Holý");
}

// After ReleaseSelection a row's mark reads "?", and one error message is logged.
TEST_F(SelectTest, RowWithoutSelectionFileShowsQuestionMark) {
  world.Fill(2);
  auto s = Make();
  s->Load();
  s->ReleaseSelection();
  Str mark;
  s->GetMark(1, mark);
  EXPECT_EQ(mark, "?");
  EXPECT_EQ(ui.log, (std::vector<std::string>{"CHYBA: Pracovní soubor selekce není dispozici !"}));
}

// The printed title gets a leading space, each row keeps its mark column, and the listing ends
// with a rule of 78 box characters.
TEST_F(SelectTest, PrintedListShowsTheMarks) {
  world.Fill(3);
  test::tFakeListings listings;
  auto s = Make();
  s->Load();
  s->ToggleMark(2);
  s->PrintList();
  ASSERT_EQ(listings.log.created, 1);
  EXPECT_TRUE(listings.log.printed);
  EXPECT_EQ(listings.log.title, " Výběr položek");
  EXPECT_EQ(listings.log.heading1, " Kód        Název");
  ASSERT_EQ(listings.log.lines.size(), 5u);
  EXPECT_EQ(listings.log.lines[0], "<header>");
  EXPECT_EQ(listings.log.lines[1], "  C001       Název 1");
  EXPECT_EQ(listings.log.lines[2], "x C002       Název 2");
  EXPECT_EQ(listings.log.lines[3], "  C003       Název 3");
  EXPECT_EQ(listings.log.lines[4], ToUtf8(RepeatChar(BoxCharCodes[0], 78)));
  s->ReleaseSelection();
}

// The placement is stored under group RunningModuleNumber + 100 and item 55; deleting it first
// makes LoadParams after Execute prove that Execute saved it.
TEST_F(SelectTest, PlacementIsSavedInTheSelectorGroup) {
  world.Fill(3);
  DeleteParams(RunningModuleNumber + 100, 55);
  auto s = Make(1, 55);
  EXPECT_EQ(s->PlacementGroup, RunningModuleNumber + 100);
  tGuiScript script;
  script.Key(Qt::Key_Escape);
  s->Execute();
  unsigned char block[kPlacementBlockSize];
  EXPECT_TRUE(LoadParams(RunningModuleNumber + 100, 55, block, sizeof block));
  s->ReleaseSelection();
  DeleteParams(RunningModuleNumber + 100, 55);
}

// 450 marks, written in several batches, must still count and number 1 to 450; after C001 is
// unmarked, inversion leaves only C001, renumbered 1.
TEST_F(SelectTest, MarkAllAndUnmarkAllOverSeveralWriteBatches) {
  world.Fill(450);
  auto s = Make();
  s->Load();
  s->MarkAll();
  EXPECT_EQ(s->SelectionFile->UsedRecs(), 450);
  EXPECT_EQ(s->MarkCounter, 450);
  EXPECT_EQ(Marks(*s).back(), (std::pair<std::string, int>{"C450", 450}));
  s->ToggleMark(1);  // C001 unmarked
  s->InvertMarks();
  EXPECT_EQ(Marks(*s), (tMarks{{"C001", 1}}));
  s->UnmarkAll();
  EXPECT_EQ(s->SelectionFile->UsedRecs(), 0);
  EXPECT_EQ(s->MarkCounter, 0);
  s->ReleaseSelection();
}

// The selector's own tools show the pictures of their roles, side by side
// with the browser's, and no tool shows a letter.
TEST_F(SelectTest, ToolButtonsShowThePicturesOfTheirRoles) {
  auto s = Make();
  const struct {
    const char* name;
    QToolButton* button;
    tPicture role;
  } rows[] = {
      {"mark", s->ButtonEnter, tPicture::ToggleMark},
      {"mark all", s->ButtonVyberVse, tPicture::MarkAll},
      {"unmark all", s->ButtonZrusVyber, tPicture::UnmarkAll},
      {"invert", s->ButtonInvertujVyber, tPicture::InvertMarks},
      {"page down", s->ButtonPageDown, tPicture::PageDown},
      {"sort", s->ButtonSort, tPicture::SortOrder},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Icons are compared as 20-pixel images with the picture of each role.
    EXPECT_EQ(r.button->icon().pixmap(20).toImage(), PicturePixmap(r.role, 20).toImage());
  }
  // Nineteen buttons sit side by side, each 26 pixels wide starting at x 2, e.g. the third at x
  // 54, matching the 2 + n * 26 that the browser's tool panel uses.
  int x = 2;
  for (QToolButton* b : {s->ButtonSipkaDolu, s->ButtonSipkaNahoru, s->ButtonSipkaVpravo, s->ButtonSipkaVlevo,
                         s->ButtonPageDown, s->ButtonPageUp, s->ButtonEnd, s->ButtonHome, s->ButtonCtrlEnd,
                         s->ButtonCtrlHome, s->ButtonFind, s->ButtonEnter, s->ButtonVyberVse, s->ButtonZrusVyber,
                         s->ButtonInvertujVyber, s->ButtonShift, s->ButtonSort, s->ButtonRefresh, s->ButtonPrint}) {
    SCOPED_TRACE(b->toolTip().toStdString());
    EXPECT_EQ(b->geometry(), QRect(x, 1, 26, 24));
    EXPECT_TRUE(b->text().isEmpty());
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_EQ(b->iconSize(), QSize(20, 20));
    x += 26;
  }
  s->ReleaseSelection();
}

TEST_F(SelectTest, WindowPicture) {
  world.Fill(30, [](int i) { return "Položka číslo " + std::to_string(i); });
  auto s = Make();
  tGuiScript script;
  // Return marks C001 and moves to C002, Down goes to C003, and Return marks it; the grabbed
  // window is saved as an image before Escape closes it.
  script.Key(Qt::Key_Return).Key(Qt::Key_Down).Key(Qt::Key_Return).Inspect([](QDialog& d) {
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/selector.png"));
  });
  script.Key(Qt::Key_Escape);
  EXPECT_FALSE(s->Execute());
  EXPECT_EQ(Marks(*s), (tMarks{{"C001", 1}, {"C003", 2}}));
  s->ReleaseSelection();
}

}  // namespace
}  // namespace qir
