/*
 * Tests the document hot-key window: its size, grid and print button, where that button sits
 * beside the scroll bar, the printed listing and the window's keys. Windows come from
 * ShowDocumentHotKeys and are filled with AddKey. They are printed straight through BtnPrintClick,
 * with a tFakeListings installed to catch the lines, or driven by a tGuiScript whose results are
 * checked only after RemoveLastRow. RemoveLastRow leaves the pointer empty and accepts an empty
 * one.
 */
#include "ui/HotKeys.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QTableWidget>
#include <QToolButton>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/Text.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"
#include "tests/ui/FakeListing.h"
#include "ui/Bmp.h"
#include "ui/ModalRun.h"

namespace qir {
namespace {

using test::tGuiScript;

// A printed row (windows-1250): each cell padded to its column between
// vertical lines.
Str PrintedRow(std::string_view a, std::string_view b, std::string_view c) {
  // The separator comes from BoxCharCodes[1]; widths 20, 60 and 60 match PrintWidths, so a row is
  // 1 + 21 + 61 + 61 = 144 characters.
  const char v = BoxCharCodes[1];
  return Str(std::string_view(&v, 1)) + PadRight(a, 20) + v + PadRight(b, 60) + v + PadRight(c, 60) + v;
}

// Rows differ only in their key, <F1> to <Fn>, so a test can tell which rows reached a page.
std::unique_ptr<TOknoHotKeys> WithRows(int keys) {
  auto w = ShowDocumentHotKeys();
  for (int i = 1; i <= keys; ++i) w->AddKey("<F" + Str(std::to_string(i)) + ">", "akce", "všude"_w);
  return w;
}

TEST(HotKeys, NewWindow) {
  auto w = ShowDocumentHotKeys();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle().toStdString(), " Seznam \"horkých kláves\" dokladu");
  EXPECT_EQ(w->size(), QSize(640, 372));
  EXPECT_EQ(w->StringGrid->columnCount(), 3);
  EXPECT_EQ(w->StringGrid->columnWidth(0), 100);
  EXPECT_EQ(w->StringGrid->columnWidth(1), 400);
  EXPECT_EQ(w->StringGrid->columnWidth(2), 300);
  // A new grid already holds one row; after two AddKey calls it holds three, so an empty last row
  // is kept, as Cell(2, 0) shows.
  EXPECT_EQ(w->StringGrid->rowCount(), 1);
  EXPECT_EQ(w->PrintWidths[0], 20);
  EXPECT_EQ(w->PrintWidths[1], 60);
  EXPECT_EQ(w->PrintWidths[2], 60);
  // The zero ends the print widths, where the listing's SetColumns stops summing.
  EXPECT_EQ(w->PrintWidths[3], 0);
  // The print button shows the printer, not a letter.
  EXPECT_EQ(w->BtnPrint->size(), QSize(28, 28));
  EXPECT_TRUE(w->BtnPrint->text().isEmpty());
  EXPECT_EQ(w->BtnPrint->iconSize(), QSize(24, 24));
  EXPECT_EQ(w->BtnPrint->icon().pixmap(24).toImage(), PicturePixmap(tPicture::Print, 24).toImage());

  w->AddKey("Klávesa"_w, "HLAVIČKA"_w, "aktivní kde"_w);
  w->AddKey("<Ctrl Enter>", "uložení"_w, "");
  ASSERT_EQ(w->StringGrid->rowCount(), 3);
  EXPECT_EQ(w->Cell(0, 1), "HLAVIČKA"_w);
  EXPECT_EQ(w->Cell(1, 0), "<Ctrl Enter>");
  EXPECT_EQ(w->Cell(2, 0), "");
}

TEST(HotKeys, PrintButtonLeavesRoomForTheScrollBarOnlyWhenNeeded) {
  struct Row {
    const char* name;
    int keys;
    int gap;
  };
  // With 21 rows the gap grows from 15 to 30 pixels: the extra 15 are room for a vertical scroll
  // bar that only the longer list needs.
  const Row rows[] = {{"20 rows", 20, 15}, {"21 rows", 21, 30}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto w = WithRows(row.keys);
    TOknoHotKeys* shown = w.get();
    tGuiScript script;
    script.Expect("Seznam").Inspect([&](QDialog& d) {
      EXPECT_EQ(&d, shown);
      // While shown, the grid holds exactly one row per key, with no empty last row.
      EXPECT_EQ(shown->StringGrid->rowCount(), row.keys);
      EXPECT_EQ(shown->BtnPrint->x(), d.width() - shown->BtnPrint->width() - row.gap);
    });
    script.Key(Qt::Key_Escape);
    RemoveLastRow(w);
    EXPECT_FALSE(w);
    EXPECT_EQ(script.Results(), (std::vector<int>{mrBack}));
  }
  std::unique_ptr<TOknoHotKeys> none;
  RemoveLastRow(none);  // nothing, no window
}

TEST(HotKeys, PrintedListKeepsItsColumnsAligned) {
  // The default page length of 0 gives no page breaks, so the whole list is one page.
  test::tFakeListings listings;
  auto w = ShowDocumentHotKeys();
  w->Title = "Doklad"_w;
  w->AddKey("Klávesa"_w, "HLAVIČKA"_w, "aktivní kde"_w);
  w->AddKey("<Alt A>", " ~A~no ", "dialog");
  // A text longer than its column with its marks beyond the cut.
  w->AddKey("<Alt B>", std::string(66, 'a') + " ~B~yl", "dialog");
  // Dropping the empty row matches what the shown window holds.
  w->StringGrid->setRowCount(3);  // as shown: the trailing empty row is gone
  w->BtnPrintClick();
  ASSERT_EQ(listings.log.created, 1);
  EXPECT_TRUE(listings.log.printed);
  EXPECT_TRUE(listings.log.closed);
  // 143 is the width SetColumns derives from 20, 60 and 60.
  const std::string rule = ToUtf8(RepeatChar(BoxCharCodes[0], 143));
  const std::vector<std::string> expected = {
      ToUtf8(AlignStr("Doklad", 143, ' ', 2)),
      rule,
      ToUtf8(PrintedRow("Klávesa"_w, "HLAVIČKA"_w, "aktivní kde"_w)),
      // The two marks are printed and the cell still fills its 20 columns.
      ToUtf8(PrintedRow("<Alt A>", " ~A~no ", "dialog")),
      ToUtf8(PrintedRow("<Alt B>", std::string(60, 'a'), "dialog")),
      rule,
  };
  EXPECT_EQ(listings.log.lines, expected);
  // Lengths are compared in windows-1250 characters, because accented letters make UTF-8 byte
  // counts differ.
  EXPECT_EQ(FromUtf8(listings.log.lines[3]).size(), FromUtf8(listings.log.lines[2]).size());
  EXPECT_EQ(FromUtf8(listings.log.lines[4]).size(), FromUtf8(listings.log.lines[2]).size());
}

TEST(HotKeys, PageBreakWithoutTitleRepeatsThePageNumberAlone) {
  // With 5 lines a page holds the top rule, two rows and a closing rule, so the third row moves to
  // page 2, whose heading, with no title set, is just " (2)".
  test::tFakeListings listings(/*pageLines=*/5);
  auto w = WithRows(3);
  w->StringGrid->setRowCount(3);
  w->BtnPrintClick();
  const std::string rule = ToUtf8(RepeatChar(BoxCharCodes[0], 143));
  const std::vector<std::string> expected = {
      rule,
      ToUtf8(PrintedRow("<F1>", "akce", "všude"_w)),
      ToUtf8(PrintedRow("<F2>", "akce", "všude"_w)),
      rule,
      "<page>",
      ToUtf8(AlignStr(" (2)", 143, ' ', 2)),
      rule,
      ToUtf8(PrintedRow("<F3>", "akce", "všude"_w)),
      rule,
  };
  EXPECT_EQ(listings.log.lines, expected);
}

TEST(HotKeys, KeysOfTheWindow) {
  test::tFakeListings listings;
  auto w = WithRows(3);
  tGuiScript script;
  // Ctrl+F4 and Shift+F4 must not print: the listing count stays 0 until plain F4 makes one
  // listing.
  script.Key(Qt::Key_F4, Qt::ControlModifier).Key(Qt::Key_F4, Qt::ShiftModifier);
  script.Inspect([&](QDialog& d) {
    EXPECT_EQ(listings.log.created, 0);
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/hot_keys.png"));
  });
  script.Key(Qt::Key_F4).Inspect([&](QDialog&) { EXPECT_EQ(listings.log.created, 1); });
  script.Key(Qt::Key_Escape);
  RemoveLastRow(w);
  EXPECT_EQ(script.Results(), (std::vector<int>{mrBack}));
}

}  // namespace
}  // namespace qir
