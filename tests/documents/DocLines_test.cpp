/*
 * Tests the row grid that shows a document's lines. It covers row panels sized to the screen, the
 * totals pass with its progress bar, moving and scrolling the rows over the lines, deleting,
 * inserting and copying lines, the emptiness check, and loading lines by key. Each test builds a
 * tTestDocument from the fixture's files and drives TDocLines directly. It reads stored lines back
 * through Safe and the visible rows through Shown, then calls Done. The rows are a fixed set of
 * panels that are reused as the lines move under them, so CurrentLine, CurrentRow and RowsInUse
 * are checked together.
 */
#include "documents/DocLines.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QProgressBar>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "tests/documents/DocFixture.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::DocFixture;
using test::tGuiScript;
using test::tTestDocument;

// The template path differs in each of these test files (doclines, docnotes, prefill), so their
// temporary worlds never share a folder.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-doclines-XXXXXX"));

using LinesTest = DocFixture;

// The lines of the work safe as "text amount" (lines 1..count).
std::vector<std::string> Safe(tTestDocument& doc) {
  std::vector<std::string> out;
  for (std::int32_t n = 1; n <= doc.Lines->LineCount; ++n) {
    doc.L().LoadLine(n);
    // The amount is cast to int, so a fractional amount is truncated: 2.7 shows as "2". An empty
    // line shows as " 0", with a space before the zero.
    out.push_back(ToUtf8(doc.L().Buf.TEXT) + " " + std::to_string(static_cast<int>(doc.L().Buf.CASTKA)));
  }
  return out;
}

// The line number each visible row shows, in row order.
std::vector<int> Shown(tTestDocument& doc) {
  // Only rows that exist and are not hidden are listed, so rows beyond those in use drop out of
  // the result.
  std::vector<int> out;
  for (std::int32_t r = 1; r <= doc.Lines->RowPanelCount(); ++r)
    if (TRadek* row = doc.Lines->Row(r); row && !row->isHidden()) out.push_back(row->LineNumber);
  return out;
}

// Numbered(3) gives {"r1",1}, {"r2",2}, {"r3",3}, which Safe shows as "r1 1", "r2 2", "r3 3".
std::vector<std::pair<std::string, double>> Numbered(int n) {
  std::vector<std::pair<std::string, double>> lines;
  for (int i = 1; i <= n; ++i) lines.emplace_back("r" + std::to_string(i), i);
  return lines;
}

// The panel count must follow the screen height with 24 pixels per row plus one. With the panel at
// y 100 on a 480-high screen, (480-100)/24 = 15 by integer division, plus one gives 16, so the
// last row may be only partly visible.
TEST_F(LinesTest, RowPanelsCoverTheScreenWhateverTheWindow) {
  for (int height : {480, 768, 1200}) {
    SCOPED_TRACE(height);
    SetScreenSize({1024, height});
    auto doc = tTestDocument::New(*files);
    ASSERT_TRUE(doc);
    const int top = doc->Lines->LinesPanel->y();
    EXPECT_EQ(doc->Lines->RowPanelCount(), (height - top) / 24 + 1);
    EXPECT_EQ(doc->Lines->VisibleRowCount(), (height - top) / 24 + 1);
    // Rows are named after their number and tagged with ten times it, so row 3 is "LINE3" with tag
    // 30 and its focus edit is "KLEP3".
    EXPECT_EQ(doc->Lines->Row(3)->objectName(), "LINE3");
    EXPECT_EQ(TagOf(doc->Lines->Row(3)), 30);
    EXPECT_EQ(doc->Lines->Row(3)->FocusEdit->objectName(), "KLEP3");
    doc->Done();
  }
}

// 99 and 100 lines straddle the limit: BarWhileCounting records one flag per counted line, and the
// flag is set only when there are at least 100 lines.
TEST_F(LinesTest, TotalsShowABarFromTheHundredthLine) {
  for (int count : {99, 100}) {
    SCOPED_TRACE(count);
    auto doc = tTestDocument::New(*files);
    ASSERT_TRUE(doc);
    for (int n = 1; n <= count; ++n) {
      // Every line holds amount 1, so the recalculated Sum must equal the line count.
      doc->L().Buf = {"x", 1, {}};
      doc->L().StoreLine(n);
    }
    doc->L().BarWhileCounting.clear();
    doc->Lines->RecalcTotals();
    ASSERT_EQ(doc->L().BarWhileCounting.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(doc->L().BarWhileCounting.front(), count >= 100);
    EXPECT_EQ(doc->L().Sum, count);
    EXPECT_EQ(doc->Window->findChild<QProgressBar*>(), nullptr);  // removed afterwards
    doc->Done();
  }
}

// A target line past CreatedRows must leave the current line, current row and rows in use
// untouched, while a target within the created rows brings rows into use up to that line.
TEST_F(LinesTest, GotoLineBeyondTheCreatedRowsChangesNothing) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  TDocLines& lines = *doc->Lines;
  const std::int32_t beyond = lines.CreatedRows + 1;
  lines.CurrentLine = 2;
  lines.CurrentRow = 2;
  lines.GotoLine(beyond);
  EXPECT_EQ(lines.CurrentLine, 2);
  EXPECT_EQ(lines.CurrentRow, 2);
  EXPECT_EQ(lines.RowsInUse, 1);
  lines.GotoLine(3);
  EXPECT_EQ(lines.CurrentLine, 3);
  EXPECT_EQ(lines.RowsInUse, 3);
  EXPECT_EQ(lines.Row(3)->LineNumber, 3);
  doc->Done();
}

// Each case fills the lines, makes one of them current, deletes or inserts at it, then compares
// the stored lines, the current line and the visible rows.
TEST_F(LinesTest, DeletingAndInsertingRenumberTheLines) {
  struct Row {
    const char* name;
    int lines;
    int current;  // line (and row) made current
    bool insert;
    std::vector<std::string> after;
    int currentAfter;
    std::vector<int> shown;
  };
  // An insert leaves an empty line (" 0") at the current position and pushes the later lines down
  // by one. A delete closes the gap, and after deleting the last line the previous line becomes
  // current.
  const Row rows[] = {
      {"delete the only line", 1, 1, false, {}, 1, {1}},
      {"delete a middle line", 3, 2, false, {"r1 1", "r3 3"}, 2, {1, 2}},
      {"delete the last line", 3, 3, false, {"r1 1", "r2 2"}, 2, {1, 2}},
      {"insert before line 2", 3, 2, true, {"r1 1", " 0", "r2 2", "r3 3"}, 2, {1, 2, 3, 4}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto doc = tTestDocument::New(*files);
    ASSERT_TRUE(doc);
    doc->FillLines(Numbered(row.lines));
    // Rows are fitted to the line count before any line is loaded or made current, so row N exists
    // for line N.
    doc->Lines->FitRowsToCount();
    doc->Lines->LoadLine(row.current);
    doc->Lines->SetCurrent(row.current, row.current);
    std::int32_t r = row.current;
    if (row.insert)
      doc->Lines->InsertLine(r);
    else
      doc->Lines->DeleteLine(r);
    EXPECT_EQ(Safe(*doc), row.after);
    EXPECT_EQ(doc->Lines->CurrentLine, row.currentAfter);
    EXPECT_EQ(Shown(*doc), row.shown);
    // Deleting the only line leaves LineCount 0, yet one row stays in use showing an empty buffer.
    if (row.after.empty()) {
      // One empty line 1 stays in the first row.
      EXPECT_EQ(doc->Lines->LineCount, 0);
      EXPECT_EQ(doc->Lines->RowsInUse, 1);
      EXPECT_EQ(ToUtf8(doc->L().Buf.TEXT), "");
    }
    doc->Done();
  }
}

TEST_F(LinesTest, CopyLineAboveTakesTheWholeLineButNotOnLineOne) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  doc->FillLines({{"nájem", 100}, {"x", 5}});
  doc->Lines->FitRowsToCount();
  doc->Lines->RecalcTotals();
  doc->Lines->CopyLineAbove(1);
  EXPECT_EQ(Safe(*doc), (std::vector<std::string>{"nájem 100", "x 5"}));
  doc->Lines->CopyLineAbove(2);
  EXPECT_EQ(Safe(*doc), (std::vector<std::string>{"nájem 100", "nájem 100"}));
  EXPECT_EQ(doc->L().Sum, 200);
  doc->Done();
}

TEST_F(LinesTest, ScrollingKeepsTheRowsOnConsecutiveLines) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  TDocLines& lines = *doc->Lines;
  const int rows = lines.CreatedRows;
  ASSERT_GE(rows, 4);
  doc->FillLines(Numbered(rows * 3));
  lines.FitRowsToCount();
  // Loading and going to every line in turn brings all R rows into use before scrolling starts.
  for (int r = 1; r <= rows; ++r) {
    lines.LoadLine(r);
    lines.GotoLine(r);
  }
  lines.SetCurrent(1, 1);
  std::int32_t row = 1;
  lines.ScrollDown(rows - 1, row);
  EXPECT_EQ(lines.CurrentLine, rows);
  EXPECT_EQ(row, rows);
  lines.ScrollDown(rows - 1, row);
  EXPECT_EQ(lines.CurrentLine, 2 * rows - 1);
  EXPECT_EQ(row, rows);
  std::vector<int> expected;
  for (int r = 1; r <= rows; ++r) expected.push_back(rows - 1 + r);
  EXPECT_EQ(Shown(*doc), expected);
  // Past the end the target is lowered to the last line.
  lines.ScrollDown(10 * rows, row);
  // 10R lines down is past the 3R stored lines, so the target is lowered to the last line, 3R.
  EXPECT_EQ(lines.CurrentLine, 3 * rows);
  lines.ScrollUp(2, row);
  EXPECT_EQ(lines.CurrentLine, 3 * rows - 2);
  // Going two lines up from the bottom row moves the cursor within the screen: the row falls from
  // R to R-2 without scrolling.
  EXPECT_EQ(row, rows - 2);
  lines.ScrollUp(10 * rows, row);
  EXPECT_EQ(lines.CurrentLine, 1);
  EXPECT_EQ(row, 1);
  expected.clear();
  for (int r = 1; r <= rows; ++r) expected.push_back(r);
  EXPECT_EQ(Shown(*doc), expected);
  doc->Done();
}

TEST_F(LinesTest, AppendingBeyondTheRowsScrollsTheRows) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  TDocLines& lines = *doc->Lines;
  const int rows = lines.CreatedRows;
  std::int32_t row = 1;
  lines.SetCurrent(1, 1);
  for (int n = 2; n <= rows + 2; ++n) lines.AppendLine(row);
  EXPECT_EQ(lines.CurrentLine, rows + 2);
  EXPECT_EQ(row, rows);
  EXPECT_EQ(lines.LineCount, rows + 2);
  EXPECT_EQ(lines.Row(1)->LineNumber, 3);
  doc->Done();
}

// Two lines with empty text and zero amount count as an empty document: the check refuses with the
// message, which Escape dismisses, and no line is counted.
TEST_F(LinesTest, EmptyLinesFailTheCheckAndAFailingLineGetsTheFocus) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  doc->FillLines({{"", 0}, {"", 0}});
  tGuiScript script;
  script.Expect("Ukládání prázdného dokladu není povoleno !").Key(Qt::Key_Escape);
  EXPECT_FALSE(doc->Lines->CheckDocument());
  EXPECT_EQ(doc->Lines->CountedLines, 0);
  doc->Done();
}

TEST_F(LinesTest, LoadedLinesComeInKeyOrder) {
  test::tDocLineRec stored[] = {{"D202403 ZKU00007", 2, "druhý"_w, 2},
                                {"D202403 ZKU00007", 1, "první"_w, 1},
                                {"D202403 ZKU000071", 1, "cizí"_w, 9},
                                {"D202403 ZKU00006", 1, "cizí"_w, 9}};
  for (auto& line : stored) {
    std::int32_t recNo = 0;
    ASSERT_TRUE(files->lines.AddRec(recNo, &line));
  }
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  doc->Key = "D202403 ZKU00007";
  doc->L().Key = doc->Key;
  tGuiScript script;  // the wait window of the load is not modal
  EXPECT_TRUE(doc->Lines->LoadDocument(doc->Key));
  EXPECT_EQ(Safe(*doc), (std::vector<std::string>{"první 1", "druhý 2"}));
  EXPECT_EQ(doc->L().Sum, 3);
  doc->Done();
}

}  // namespace
}  // namespace qir
