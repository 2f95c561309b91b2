/*
 * Tests the print program's side of the hand-over. ParsePrintArguments reads the three argument
 * shapes into a tPrintRequest. LayoutListing splits listing bytes into sheets of display lines.
 * LoadReportRows turns a handed SQLite table into lines under the heading values. PaintSheet,
 * WritePdf and MakePrintPreview then render a tPrintDocument. Each stage's output feeds the next
 * in the tests, and the preview tests also check how the window's size is kept in settings between
 * runs.
 */
#include "reports/PrintProgram.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "tests/reports/ReportTestSupport.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

namespace fs = std::filesystem;

// The preview writes its size to the user's settings when it closes; tests run
// side by side in several processes, so each process keeps its own.
void OwnPreviewSettings() {
  // Test mode keeps standard paths away from the real user's. Each process then points both
  // settings formats at a directory named after its own process id.
  QStandardPaths::setTestModeEnabled(true);
  const QString dir = QString::fromStdString(test::TestOutputDir()) + "/settings-" +
                      QString::number(QCoreApplication::applicationPid());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
}

using Kind = tPrintRequest::tKind;
using test::ReadAll;

// kFF is a line that holds a form feed. B(n) returns the n-th box-drawing byte of the listing's
// code page.
const std::string& kFF = test::kFormFeedLine;
std::string B(int n) { return test::BoxChar(n); }

TEST(PrintArguments, TheThreeShapes) {
  struct tCase {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    Kind kind;
    bool manager;
    std::string file;
    int width, portrait, landscape, zoom;
    bool maximized;
    QString caption;
  };
  // Only the outer quotes of /C are removed, so inner quotes survive. The manager shape is file,
  // code letter, width and /WIN. The report-data list has no /T and reads as ReportRows. Numbers
  // that do not parse or are zero keep the defaults: width 78 and zoom 100. A list without a file
  // fails.
  const tCase cases[] = {
      {"listing",
       {"/T", "/D132", "/P60", "/L40", "/N/w/!OP1", "/C\"Opis \"A\"\"", "/K\"/rep/\"", "/Z75", "/M"},
       true, Kind::Listing, false, "/w/!OP1", 132, 60, 40, 75, true, "Opis \"A\""},
      {"listing without /M", {"/T", "/D78", "/P0", "/L0", "/N/w/a b", "/C\"\"", "/K\"\"", "/Z100"},
       true, Kind::Listing, false, "/w/a b", 78, 0, 0, 100, false, ""},
      {"print manager", {"/w/!OP1", "L", "132", "/WIN"}, true, Kind::Listing, true, "/w/!OP1", 132, 0, 0, 100,
       false, ""},
      {"report data", {"/N/w/!PJ1", "/C\"Kniha\"", "/K\"a.pts\"", "/Z64", "/1\"Firma\"", "/15\"x\"", "/I\"\""},
       true, Kind::ReportRows, false, "/w/!PJ1", 78, 0, 0, 64, false, "Kniha"},
      {"numbers that are none keep their defaults", {"/T", "/Dx", "/N/f", "/Z0"}, true, Kind::Listing, false, "/f",
       78, 0, 0, 100, false, ""},
      {"no file", {"/T", "/D78"}, false, Kind::Listing, false, "", 0, 0, 0, 0, false, ""},
      {"nothing", {}, false, Kind::Listing, false, "", 0, 0, 0, 0, false, ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tPrintRequest r;
    QString reason;
    ASSERT_EQ(ParsePrintArguments(c.args, r, reason), c.ok);
    if (!c.ok) {
      // A failed parse must always give a reason.
      EXPECT_FALSE(reason.isEmpty());
      continue;
    }
    EXPECT_EQ(r.Kind, c.kind);
    EXPECT_EQ(r.FromManager, c.manager);
    EXPECT_EQ(r.File, c.file);
    EXPECT_EQ(r.Width, c.width);
    EXPECT_EQ(r.PortraitLines, c.portrait);
    EXPECT_EQ(r.LandscapeLines, c.landscape);
    EXPECT_EQ(r.Zoom, c.zoom);
    EXPECT_EQ(r.Maximized, c.maximized);
    EXPECT_EQ(r.Caption, c.caption);
  }
  tPrintRequest r;
  QString reason;
  ASSERT_TRUE(ParsePrintArguments({"/N/w/!PJ1", "/1\"Firma s.r.o.\"", "/2\"Hlavní 1\"", "/15\"náhled\"", "/I\"K\""}, r,
                                  reason));
  // /n fills Headings[n-1], so /15 lands in slot 14. /I"K" gives the index K with its quotes
  // removed.
  EXPECT_EQ(r.Headings[0], "Firma s.r.o.");
  EXPECT_EQ(r.Headings[1], "Hlavní 1");
  EXPECT_EQ(r.Headings[14], "náhled");
  EXPECT_EQ(r.Index, "K");
}

std::string ListingBytes(const std::vector<std::string>& lines) {
  // Joins lines with CRLF, in the same form the hand-over side writes its listings.
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  return bytes;
}

TEST(PrintLayout, PagesAreSheetsAndWideListingsLieAcross) {
  tPrintRequest r;
  r.Width = 78;
  r.PortraitLines = 3;
  r.LandscapeLines = 2;
  struct tCase {
    const char* name;
    int width;
    std::vector<std::string> lines;
    bool landscape;
    int linesPerSheet;
    std::vector<int> sheets;  // lines on each sheet
  };
  // With 3 portrait lines per sheet, a form feed starts a new sheet. A final form feed adds no
  // empty sheet, while two in a row make an empty one. Five lines become sheets of 3 and 2. A
  // width of 81 turns the sheet across and uses the 2 landscape lines, so 3 lines become 2 and 1.
  const tCase cases[] = {
      {"a page per form feed", 78, {"a", "b", kFF, "c"}, false, 3, {2, 1}},
      {"a final form feed makes no empty sheet", 78, {"a", kFF}, false, 3, {1}},
      {"two form feeds: an empty page", 78, {"a", kFF, kFF, "b"}, false, 3, {1, 0, 1}},
      {"a page longer than a sheet goes on", 78, {"1", "2", "3", "4", "5"}, false, 3, {3, 2}},
      {"80 is still portrait", 80, {"a"}, false, 3, {1}},
      {"81 lies across, by the landscape lines", 81, {"1", "2", "3"}, true, 2, {2, 1}},
      {"an empty listing: one empty sheet", 78, {}, false, 3, {0}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    r.Width = c.width;
    const tPrintDocument d = LayoutListing(r, ListingBytes(c.lines));
    EXPECT_EQ(d.Landscape, c.landscape);
    EXPECT_EQ(d.LinesPerSheet, c.linesPerSheet);
    std::vector<int> sheets;
    for (const auto& s : d.Sheets) sheets.push_back(static_cast<int>(s.size()));
    EXPECT_EQ(sheets, c.sheets);
  }
  // Without page lengths the sheet holds the usual number of lines.
  r.Width = 132;
  // A landscape page length of 0 falls back to kDefaultLandscapeLines.
  r.LandscapeLines = 0;
  EXPECT_EQ(LayoutListing(r, "x\r\n").LinesPerSheet, kDefaultLandscapeLines);
  // Box drawing and Czech letters as they are meant; a line wider than the
  // listing widens the sheet.
  r.Width = 10;
  // Box bytes and encoded Czech letters come out as Unicode. A 20-character line in a listing
  // declared 10 wide raises Columns to 20.
  const tPrintDocument d = LayoutListing(r, ListingBytes({B(3) + B(0) + B(4) + std::string(" Řeč"_w), std::string(20, 'x')}));
  EXPECT_EQ(d.Sheets[0][0], QString("┌─┐ Řeč"));
  EXPECT_EQ(d.Columns, 20);
}

// Dark pixels of a rendered sheet: their bounding box.
QRect Inked(const QImage& image) {
  // Returns the bounding box of pixels darker than gray 128, or an empty rectangle when there are
  // none.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(PrintLayout, TheWholeWidthAndEveryLineFitTheSheet) {
  tPrintRequest r;
  r.Width = 132;
  r.LandscapeLines = 40;
  std::vector<std::string> lines;
  // The first and last lines are full of 'M', so the ink has to reach both the top and the bottom
  // of the sheet.
  for (int i = 0; i < 40; ++i) lines.push_back(std::string(132, i == 0 || i == 39 ? 'M' : '.'));
  const tPrintDocument d = LayoutListing(r, ListingBytes(lines));
  ASSERT_EQ(d.Sheets.size(), 1u);
  QImage image(1123, 794, QImage::Format_RGB32);  // A4 across at 96 dpi
  image.fill(Qt::white);
  const QRect area(40, 30, 1040, 730);
  {
    QPainter painter(&image);
    PaintSheet(painter, area, d, 0);
  }
  const QRect ink = Inked(image);
  EXPECT_TRUE(area.contains(ink)) << "nothing is cut off";
  // More than 9/10 of the 1040-pixel area width, that is 936 pixels, and 8/10 of its 730-pixel
  // height, 584 pixels, must be inked.
  EXPECT_GT(ink.width(), area.width() * 9 / 10) << "the width is used";
  EXPECT_GT(ink.height(), area.height() * 8 / 10);
}

TEST(PrintLayout, PdfHasASheetPerPage) {
  char tmpl[] = "/tmp/qir-pdf-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  tPrintRequest r;
  r.PortraitLines = 60;
  const tPrintDocument d = LayoutListing(r, ListingBytes({std::string("Strana 1"_w), kFF, "Strana 2", kFF, "Strana 3"}));
  ASSERT_TRUE(WritePdf(d, QString::fromStdString(dir + "/s.pdf")));
  const std::string pdf = ReadAll(dir + "/s.pdf");
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  std::size_t pages = 0;
  for (std::size_t p = pdf.find("/Type /Page"); p != std::string::npos; p = pdf.find("/Type /Page", p + 1))
    if (pdf.compare(p, 12, "/Type /Pages") != 0) ++pages;
  EXPECT_EQ(pages, 3u);
  fs::remove_all(dir);
}

class ReportRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qir-rows-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    table_ = dir_ + "/!PJ00000001";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((table_ + ".DB").c_str(), &db), SQLITE_OK);
    // The table has the work-table columns W_INDEX_PR, W_INDEX_01 and W_LOCKREC followed by two
    // data columns. The empty companion files let EraseHandedFiles be checked on all four names.
    const char* sql =
        "CREATE TABLE \"!PJ00000001\" (W_INDEX_PR INTEGER PRIMARY KEY, W_INDEX_01 BLOB, W_LOCKREC INTEGER,"
        " NAZEV TEXT, CASTKA REAL);"
        "INSERT INTO \"!PJ00000001\" VALUES (1, x'41', 0, 'Účet Praha', 1234.5);"
        "INSERT INTO \"!PJ00000001\" VALUES (2, x'42', 0, 'Brno', 7);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    for (const char* ext : {".PX", ".XG0", ".MB"}) std::ofstream(table_ + ext);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_, table_;
};

TEST_F(ReportRowsTest, DataColumnsUnderTheHeadingValues) {
  tPrintRequest r;
  QString reason;
  // Headings /1, /2, /3 and /5 fill the top lines, and /3 and /5 are combined into one line. The
  // caption is indented by 36 blanks.
  ASSERT_TRUE(ParsePrintArguments({"/N" + table_, "/C\"Přehled\"", "/K\"\"", "/Z64", "/1\"Firma s.r.o.\"",
                                   "/2\"Hlavní 1\"", "/3\"Kč\"", "/5\"12345679\""},
                                  r, reason));
  tPrintDocument d;
  ASSERT_TRUE(LoadReportRows(r, d, reason)) << reason.toStdString();
  ASSERT_EQ(d.Sheets.size(), 1u);
  const QStringList& s = d.Sheets[0];
  EXPECT_EQ(s[0].trimmed(), "Firma s.r.o.");
  EXPECT_EQ(s[1], "Hlavní 1");
  EXPECT_EQ(s[2], "IČO: 12345679   Měna: Kč");
  EXPECT_TRUE(s.contains(QString(36, ' ') + "Přehled")) << s.join("\n").toStdString();
  // Only NAZEV and CASTKA are shown, padded to an 18-character header with a rule of 18 box lines.
  // The real column is right-aligned with one decimal, so 7 shows as "7.0". The sheet ends after
  // the two data rows.
  const qsizetype head = s.indexOf("NAZEV       CASTKA");
  ASSERT_GE(head, 0) << s.join("\n").toStdString();
  EXPECT_EQ(s[head + 1], QString(18, QChar(0x2500)));
  EXPECT_EQ(s[head + 2], "Účet Praha  1234.5");
  EXPECT_EQ(s[head + 3], "Brno           7.0");
  EXPECT_EQ(s.size(), head + 4);
  EXPECT_FALSE(d.Landscape);
  // For a person to look at.
  QImage image(794, 1123, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PaintSheet(painter, QRectF(45, 38, 710, 1050), d, 0);
  }
  image.save(QString::fromStdString(test::TestOutputDir() + "/report_rows.png"));

  // Erases the handed .DB file together with its index and memo files.
  EraseHandedFiles(r);
  for (const char* ext : {".DB", ".PX", ".XG0", ".MB"}) EXPECT_FALSE(fs::exists(table_ + ext)) << ext;
}

TEST_F(ReportRowsTest, AMissingTableIsNamed) {
  tPrintRequest r;
  QString reason;
  ASSERT_TRUE(ParsePrintArguments({"/N" + dir_ + "/jina"}, r, reason));
  tPrintDocument d;
  EXPECT_FALSE(LoadReportRows(r, d, reason));
  // The reason names the table path without its .DB extension.
  EXPECT_EQ(reason.toStdString(), "Tabulku dat sestavy [" + dir_ + "/jina] nelze otevřít.");
}

// The preview as the user sees it, written for a person to look at.
TEST(PrintPreview, ShowsTheListingAtItsZoom) {
  // The preview keeps its size in the user's settings: the tests' own.
  OwnPreviewSettings();
  tPrintRequest r;
  r.Width = 78;
  r.PortraitLines = 60;
  r.Zoom = 75;
  r.Caption = "Opis bankovních výpisů";
  std::vector<std::string> lines = {"Demo firma s.r.o." + std::string(42, ' ') + "Strana :          1",
                                    std::string("Na Příkopě 1, 110 00 Praha 1"_w) + std::string(31, ' ') + "Datum  :  5. 3.2024", "",
                                    std::string(28, ' ') + std::string("Seznam bankovních ústavů"_w), ""};
  lines.push_back(B(3) + std::string(10, B(0)[0]) + B(9) + std::string(65, B(0)[0]) + B(4));
  lines.push_back(B(1) + " Banka    " + B(1) + std::string(" Název bankovního ústavu"_w) + std::string(41, ' ') + B(1));
  lines.push_back(B(7) + std::string(10, B(0)[0]) + B(2) + std::string(65, B(0)[0]) + B(8));
  for (int i = 0; i < 20; ++i)
    lines.push_back(B(1) + " 0800/" + std::to_string(i) + std::string(i < 10 ? 3 : 2, ' ') + B(1) +
                    std::string(" Česká spořitelna - výpisy GPC"_w) + std::string(35, ' ') + B(1));
  lines.push_back(B(5) + std::string(10, B(0)[0]) + B(10) + std::string(65, B(0)[0]) + B(6));
  const tPrintDocument d = LayoutListing(r, ListingBytes(lines));
  QPrinter printer(QPrinter::HighResolution);
  const auto dialog = MakePrintPreview(r, d, printer);
  dialog->resize(900, 700);
  dialog->show();
  QApplication::processEvents();
  QApplication::processEvents();
  auto* preview = dialog->findChild<QPrintPreviewWidget*>();
  ASSERT_NE(preview, nullptr);
  // A requested zoom of 75 gives a preview zoom factor of 0.75. The preview also has to show one
  // page, use the caption as its title and offer a save-to-PDF action.
  EXPECT_DOUBLE_EQ(preview->zoomFactor(), 0.75);
  EXPECT_EQ(preview->pageCount(), 1);
  EXPECT_EQ(dialog->windowTitle(), "Opis bankovních výpisů");
  bool pdf = false;
  for (QAction* a : dialog->findChild<QToolBar*>()->actions()) pdf = pdf || a->text() == "Uložit do PDF…";
  EXPECT_TRUE(pdf);
  dialog->grab().save(QString::fromStdString(test::TestOutputDir() + "/print_preview.png"));
  dialog->close();
}

// The preview opened as a tool bar and a strip of the page: it now opens
// showing a whole sheet's width at its zoom (within the screen), and the
// size the user leaves it at comes back the next time.
TEST(PrintPreview, OpensShowingAWholeSheetWidthAndKeepsTheUsersSize) {
  OwnPreviewSettings();
  // The saved preview size is cleared before each row, so every window opens at its computed size
  // and not at a remembered one.
  QSettings(QStringLiteral("QIR"), QStringLiteral("Qir_Tisk")).clear();
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* name;
    int width;  // characters of the listing's lines: above 80 it lies across the sheet
    int zoom;
  } rows[] = {{"portrait at 100 %", 78, 100}, {"landscape at 100 %", 132, 100}, {"portrait at 75 %", 78, 75}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QSettings(QStringLiteral("QIR"), QStringLiteral("Qir_Tisk")).clear();
    tPrintRequest r;
    r.Width = row.width;
    r.Zoom = row.zoom;
    r.Caption = "Seznam";
    const tPrintDocument d = LayoutListing(r, ListingBytes({std::string(static_cast<std::size_t>(row.width), 'x')}));
    QPrinter printer(QPrinter::HighResolution);
    const auto dialog = MakePrintPreview(r, d, printer);
    dialog->show();
    QApplication::processEvents();
    QApplication::processEvents();
    const qreal dpi = dialog->screen()->logicalDotsPerInchX();
    // The width of an A4 sheet, 11.69 inches across or 8.27 upright, times the screen dpi and the
    // zoom. At 96 dpi, upright at 100 %, that is 794 pixels.
    const int sheet = qRound((d.Landscape ? 11.69 : 8.27) * dpi * row.zoom / 100);
    EXPECT_GE(dialog->width(), std::min(sheet, room.width() - 16));
    EXPECT_GT(dialog->height(), room.height() / 2);
    EXPECT_TRUE(room.contains(dialog->frameGeometry()));
    // At the zoom asked when the sheet's width fits the screen, else at the
    // window's width.
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    // The requested zoom is kept only when the sheet plus 60 pixels fits the screen's width.
    // Otherwise the preview fits the page to the window's width.
    if (sheet + 60 < room.width()) {
      EXPECT_DOUBLE_EQ(preview->zoomFactor(), row.zoom / 100.0);
    } else {
      EXPECT_EQ(preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    }
    dialog->grab().save(QString::fromStdString(test::TestOutputDir() + "/print_preview_" +
                                               std::to_string(row.width) + "_" + std::to_string(row.zoom) + ".png"));
    dialog->close();
  }
  // The size the user gave it is kept for the next preview.
  tPrintRequest r;
  const tPrintDocument d = LayoutListing(r, ListingBytes({"x"}));
  QPrinter printer(QPrinter::HighResolution);
  {
    const auto dialog = MakePrintPreview(r, d, printer);
    dialog->show();
    // The geometry set here is written to settings when done(0) closes the dialog, so the next
    // preview opens at 700 × 500.
    dialog->setGeometry(40, 50, 700, 500);
    QApplication::processEvents();
    dialog->done(0);
  }
  const auto again = MakePrintPreview(r, d, printer);
  again->show();
  QApplication::processEvents();
  EXPECT_EQ(again->size(), QSize(700, 500));
  again->close();
  // Clears the stored size, so other tests in this process do not pick it up.
  QSettings(QStringLiteral("QIR"), QStringLiteral("Qir_Tisk")).clear();
}

}  // namespace
}  // namespace qir
