/*
 * Turns the program's arguments into a print request, builds sheets of fixed-pitch text from it
 * and shows them in a print preview that can print or write PDF. RunPrintProgram goes
 * ParsePrintArguments, then LoadListing (a text file split at form feeds) or LoadReportRows (an
 * SQLite table laid out in columns under a heading), then MakePrintPreview, then EraseHandedFiles.
 * Both loaders fill the same tPrintDocument, and PaintSheet scales one fixed font so that the
 * document's Columns by LinesPerSheet fill each page. The preview's lambdas hold the document by
 * reference, so the document and the printer must outlive the dialog. The preview window's size is
 * kept in QSettings between runs.
 */
#include "reports/PrintProgram.h"

#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QtMath>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "base/Cp1250.h"
#include "records/Paths.h"
#include "reports/ListingText.h"
#include "ui/Fonts.h"

namespace qir {
namespace {

// A line that holds only this character, with spaces around it allowed, starts a new page.
// Anywhere else in a line it is dropped.
constexpr char kFormFeed = '\x0C';
// The widest a report column gets; longer values are cut by Fit.
constexpr int kMaxColumnWidth = 60;
// Left, top, right and bottom margins in millimetres, the same for both orientations.
const QMarginsF kMarginsMm(12, 10, 10, 10);

// Converts by length, so the view needs no terminating null.
QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The whole text must be a decimal int: "12" gives 12, while "12x", "" or a value past int's range
// gives the fallback.
int Number(std::string_view text, int fallback) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// "\"text\"" -> "text"; a value without its quotes is taken as it is.
QString Unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return Q(value);
}

// Strips spaces only, so a form feed padded with spaces still counts as a page break.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The pixel size only sets a reference size, because PaintSheet rescales the painter to fit the
// sheet's columns and lines.
QFont SheetFont() {
  QFont font(ScreenFamily("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(100);
  return font;
}

// Always A4, turned by the document's Landscape flag.
QPageLayout SheetLayout(const tPrintDocument& document) {
  return QPageLayout(QPageSize(QPageSize::A4),
                     document.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, kMarginsMm,
                     QPageLayout::Millimeter);
}

// Splits the lines of the heading and the rows onto sheets: the heading on
// every sheet, the rows after it.
void FillSheets(tPrintDocument& document, const QStringList& heading, const QStringList& rows) {
  // Lines left for rows under the heading, at least 1 so that an overlong heading still lets the
  // loop end. With 66 lines and a 10-line heading, 120 rows go on sheets of 56, 56 and 8.
  const int room = std::max(1, document.LinesPerSheet - static_cast<int>(heading.size()));
  qsizetype next = 0;
  // Runs once even with no rows, so an empty page or an empty table still gives one sheet.
  do {
    QStringList sheet = heading;
    for (int i = 0; i < room && next < rows.size(); ++i) sheet << rows[next++];
    document.Sheets.push_back(sheet);
  } while (next < rows.size());
}

// The report table: its data file and the table in it.
struct tTable {
  // The destructor closes the connection on every return path of LoadReportRows.
  sqlite3* db = nullptr;
  std::string name;
  ~tTable() {
    if (db) sqlite3_close(db);
  }
};

// Wraps the name in double quotes and doubles each quote inside it: a"b becomes "a""b".
std::string QuoteIdentifier(const std::string& name) {
  std::string q = "\"";
  for (const char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

bool OpenTable(const std::string& base, tTable& table, QString& reason) {
  // The first of the two names that exists as a file is the one used; a failure after that ends
  // the search instead of trying the other.
  for (const std::string& file : {base + ".DB", base}) {
    if (!QFileInfo(Q(file)).isFile()) continue;
    if (sqlite3_open_v2(file.c_str(), &table.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) break;
    // The file name without its directory and last extension: "/x/REP" gives "REP".
    const std::string stem = QFileInfo(Q(base)).completeBaseName().toStdString();
    sqlite3_stmt* st = nullptr;
    // The table named like the file, else the file's first table.
    sqlite3_prepare_v2(table.db,
                       "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name <> ?1 COLLATE NOCASE, rowid",
                       -1, &st, nullptr);
    // For the table matching the stem, compared case-insensitively, `name <> ?1` is 0, so it sorts
    // before every other table; ties go by sqlite_master's rowid. Only the first row is read.
    sqlite3_bind_text(st, 1, stem.c_str(), -1, SQLITE_TRANSIENT);
    if (st && sqlite3_step(st) == SQLITE_ROW) table.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    // A file with no table leaves the name empty and falls through to the failure reason.
    if (!table.name.empty()) return true;
    break;
  }
  reason = QString("Tabulku dat sestavy [%1] nelze otevřít.").arg(Q(base));
  return false;
}

// These columns are left out of the printed columns.
bool IsIndexColumn(const std::string& name) {
  return name == "W_LOCKREC" || name.rfind("W_INDEX_", 0) == 0;
}

// The key column of an index name ("INDEX_PRIM", "INDEX_01", "W_INDEX_01"),
// empty for any other name.
std::string IndexColumnOf(const QString& index) {
  // "w_index_03 " becomes "INDEX_03" and then "W_INDEX_03". "INDEX_00" or "INDEX_10" give empty,
  // which keeps the rows in rowid order.
  QString name = index.trimmed().toUpper();
  if (name.startsWith("W_")) name = name.mid(2);
  if (name == "INDEX_PRIM" || name == "INDEX_PR") return "W_INDEX_PR";
  if (name.size() == 8 && name.startsWith("INDEX_0") && name[7] >= '1' && name[7] <= '9')
    return "W_INDEX_0" + std::string(1, name[7].toLatin1());
  return {};
}

// Cuts to the width, then pads: ("abcdef", 4, left) gives "abcd" and ("12", 4, right) gives "
// 12".
QString Fit(const QString& text, int width, bool right) {
  const QString cut = text.left(width);
  return right ? cut.rightJustified(width) : cut.leftJustified(width);
}

// Non-empty HeadingLines replace the /1 to /15 values entirely. In both forms the caption is
// centred: a 20-character caption in width 80 gets 30 leading spaces.
QStringList ReportHeading(const tPrintRequest& r, int width) {
  const auto& h = r.Headings;
  QStringList lines;
  if (!r.HeadingLines.isEmpty()) {
    for (const QString& line : r.HeadingLines) lines << line.trimmed();
    lines << QString();
    if (!r.Caption.trimmed().isEmpty()) {
      const QString caption = r.Caption.trimmed();
      lines << QString((std::max<qsizetype>(0, width - caption.size())) / 2, ' ') + caption << QString();
    }
    return lines;
  }
  // Keeps only non-blank values, each after its label, joined by three spaces; if all are blank
  // the result is empty and the line is left out.
  auto joined = [](std::initializer_list<std::pair<const char*, QString>> parts) {
    QStringList kept;
    for (const auto& [label, value] : parts)
      if (!value.trimmed().isEmpty()) kept << QString::fromUtf8(label) + value.trimmed();
    return kept.join("   ");
  };
  // h[0] is padded or cut (the truncate flag) so that h[14] ends at the right edge: with width 80
  // and a 10-character h[14], h[0] takes exactly 70 characters.
  QString first = h[0].trimmed();
  const QString preview = h[14].trimmed();
  if (!preview.isEmpty()) first = first.leftJustified(std::max(0, width - static_cast<int>(preview.size())), ' ', true) + preview;
  lines << first << h[1].trimmed();
  const QString ids = joined({{"IČO: ", h[4]}, {"DIČ: ", h[5]}, {"Tel.: ", h[6]}, {"Fax: ", h[7]}, {"Měna: ", h[2]}});
  if (!ids.isEmpty()) lines << ids;
  // h[8] to h[11] each get a line of their own when not blank.
  for (int n : {8, 9, 10, 11})
    if (!h[static_cast<std::size_t>(n)].trimmed().isEmpty()) lines << h[static_cast<std::size_t>(n)].trimmed();
  const QString who = joined({{"Vystavil: ", h[3]}, {"", h[12]}, {"", h[13]}});
  if (!who.isEmpty()) lines << who;
  lines << QString();
  if (!r.Caption.trimmed().isEmpty()) {
    const QString caption = r.Caption.trimmed();
    lines << QString((std::max<qsizetype>(0, width - caption.size())) / 2, ' ') + caption << QString();
  }
  return lines;
}

}  // namespace

bool ParsePrintArguments(const std::vector<std::string>& args, tPrintRequest& request, QString& reason) {
  // Reset first, so a failed parse leaves an empty File and EraseHandedFiles then does nothing.
  request = tPrintRequest{};
  if (args.empty()) {
    reason = "Tiskový program nedostal, co má tisknout.";
    return false;
  }
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  // The manager shape is known only by a last argument of /WIN with at least three arguments.
  // args[1] is not read, and a width that is not a number keeps the default 78.
  if (args.size() >= 3 && upper(args.back()) == "/WIN") {
    // The print manager's shape: file, code-page letter, width, /WIN.
    request.Kind = tPrintRequest::tKind::Listing;
    request.FromManager = true;
    request.File = args[0];
    if (args.size() >= 3) request.Width = Number(args[2], request.Width);
    return true;
  }
  bool listing = false;
  for (const std::string& arg : args) {
    // In the switch shape, arguments not starting with '/' or shorter than two characters are
    // ignored.
    if (arg.size() < 2 || arg[0] != '/') continue;
    // Everything after the two-character switch: "/D132" gives "132".
    const std::string_view value = std::string_view(arg).substr(2);
    // Heading switches: "/15\"x\"" has its quote at 3, so "15" is parsed and Headings[14] becomes
    // x. A number outside 1 to 15, or no quote, is ignored.
    if (std::isdigit(static_cast<unsigned char>(arg[1]))) {
      const std::size_t quote = arg.find('"');
      const int n = Number(std::string_view(arg).substr(1, quote == std::string::npos ? arg.size() : quote - 1), 0);
      if (n >= 1 && n <= 15 && quote != std::string::npos)
        request.Headings[static_cast<std::size_t>(n - 1)] = Unquoted(std::string_view(arg).substr(quote));
      continue;
    }
    // Letters are case-insensitive, unknown ones are ignored, and a repeated switch overrides the
    // earlier one.
    switch (std::toupper(static_cast<unsigned char>(arg[1]))) {
      case 'T': listing = true; break;
      case 'D': request.Width = Number(value, request.Width); break;
      // A value that is not a number gives 0, which LayoutListing treats as "use the default".
      case 'P': request.PortraitLines = Number(value, 0); break;
      case 'L': request.LandscapeLines = Number(value, 0); break;
      case 'N': request.File = std::string(value); break;
      case 'C': request.Caption = Unquoted(value); break;
      case 'K': request.Template = Unquoted(value); break;
      case 'Z': request.Zoom = Number(value, request.Zoom); break;
      // Only a bare /M sets it; "/Mx" clears it.
      case 'M': request.Maximized = arg.size() == 2; break;
      case 'I': request.Index = Unquoted(value); break;
      default: break;
    }
  }
  request.Kind = listing ? tPrintRequest::tKind::Listing : tPrintRequest::tKind::ReportRows;
  if (request.File.empty()) {
    reason = "Tiskový program nedostal jméno souboru (/N).";
    return false;
  }
  // The manager shape returned earlier, so it keeps the default 100.
  if (request.Zoom < 10 || request.Zoom > 1000) request.Zoom = 100;
  return true;
}

tPrintDocument LayoutListing(const tPrintRequest& request, const std::string& bytes) {
  tPrintDocument document;
  document.Title = request.Caption.trimmed().isEmpty() ? QString("Tisk sestavy") : request.Caption.trimmed();
  // More than 80 characters means landscape, so the default width of 78 prints portrait.
  document.Landscape = request.Width > 80;
  const int given = document.Landscape ? request.LandscapeLines : request.PortraitLines;
  // The count given for the chosen orientation, else 46 landscape or 66 portrait.
  document.LinesPerSheet = given > 0 ? given : (document.Landscape ? kDefaultLandscapeLines : kDefaultPortraitLines);

  const tListingEncoder encoder(tListingEncoder::tForm::Utf8);
  // Starts with one page so lines before any form feed have a page to go on.
  std::vector<QStringList> pages(1);
  int longest = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // Both LF and CRLF line ends work. A final line without a newline is still taken, and a
    // trailing newline adds no empty line because start then equals the size.
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = last ? bytes.size() : end + 1;
    if (TrimSpaces(line) == std::string_view(&kFormFeed, 1)) {
      pages.emplace_back();
      continue;
    }
    std::string kept(line);
    // Form feeds inside text lines are removed.
    std::erase(kept, kFormFeed);
    const QString text = Q(encoder.Encode(kept));
    // Length counted in QString units after encoding.
    longest = std::max(longest, static_cast<int>(text.size()));
    pages.back() << text;
  }
  // Drops the empty page after a final form feed, but only when there is more than one page, so an
  // empty file still gives one sheet.
  if (pages.size() > 1 && pages.back().isEmpty()) pages.pop_back();
  // A line longer than the requested width widens the scale instead of being cut.
  document.Columns = std::max({request.Width, longest, 1});
  // Each page fills its own sheets, so a page break always starts a new sheet; listings have no
  // heading.
  for (const QStringList& page : pages) FillSheets(document, {}, page);
  return document;
}

bool LoadListing(const tPrintRequest& request, tPrintDocument& document, QString& reason) {
  // Read in binary so that carriage returns and form feeds reach LayoutListing unchanged.
  std::ifstream in(request.File, std::ios::binary);
  if (!in) {
    reason = QString("Sestavu [%1] nelze otevřít.").arg(Q(request.File));
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  // Only a hard read error fails; an empty file becomes one empty sheet.
  if (in.bad()) {
    reason = QString("Sestavu [%1] nelze přečíst.").arg(Q(request.File));
    return false;
  }
  document = LayoutListing(request, all.str());
  return true;
}

bool LoadReportRows(const tPrintRequest& request, tPrintDocument& document, QString& reason) {
  tTable table;
  if (!OpenTable(request.File, table, reason)) return false;
  const std::string quoted = QuoteIdentifier(table.name);
  std::vector<std::string> columns;
  std::vector<bool> numeric;
  // Rows stay in rowid order unless the requested index maps to a column the table has.
  const std::string indexColumn = IndexColumnOf(request.Index);
  std::string order = "rowid";
  sqlite3_stmt* st = nullptr;
  // Each row of table_info gives a column's name in field 1 and its declared type in field 2.
  sqlite3_prepare_v2(table.db, ("PRAGMA table_info(" + quoted + ")").c_str(), -1, &st, nullptr);
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    // Checked before the index-column skip, so a hidden W_INDEX_ column can still order the rows.
    if (!indexColumn.empty() && name == indexColumn) order = QuoteIdentifier(name) + ", rowid";
    if (IsIndexColumn(name)) continue;
    const std::string t = type ? type : "";
    columns.push_back(name);
    // A declared type containing INT or REAL, as written in capitals, right-aligns that column's
    // values.
    numeric.push_back(t.find("INT") != std::string::npos || t.find("REAL") != std::string::npos);
  }
  sqlite3_finalize(st);

  std::vector<std::vector<QString>> rows;
  // With no data columns nothing is selected, and the sheet carries the heading alone.
  if (!columns.empty()) {
    std::string select = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) select += (i ? ", " : "") + QuoteIdentifier(columns[i]);
    select += " FROM " + quoted + " ORDER BY " + order;
    st = nullptr;
    if (sqlite3_prepare_v2(table.db, select.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      reason = QString("Tabulku dat sestavy [%1] nelze přečíst.").arg(Q(request.File));
      return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<QString> row;
      for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const unsigned char* text = sqlite3_column_text(st, i);
        // A NULL gives an empty cell; values are trimmed.
        row.push_back(text ? QString::fromUtf8(reinterpret_cast<const char*>(text)).trimmed() : QString());
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
  }

  // The longer of the column's name and its longest value, capped at 60: a name of 6 with values
  // up to 12 gives 12.
  std::vector<int> widths;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    int w = static_cast<int>(columns[c].size());
    for (const auto& row : rows) w = std::max(w, static_cast<int>(row[c].size()));
    widths.push_back(std::min(w, kMaxColumnWidth));
  }
  // Cells are fitted and joined by two spaces; names are always left-aligned, numeric data
  // right-aligned.
  auto line = [&](const std::vector<QString>& cells, bool heading) {
    QStringList parts;
    for (std::size_t c = 0; c < cells.size(); ++c) parts << Fit(cells[c], widths[c], !heading && numeric[c]);
    return parts.join("  ");
  };
  // Widths plus a two-space gap each, less the last gap: widths 10, 6 and 12 give 34 - 2 = 32.
  int total = 0;
  for (const int w : widths) total += w + 2;
  total = std::max(total - 2, 1);

  document = tPrintDocument{};
  document.Title = request.Caption.trimmed().isEmpty() ? QString("Tisk sestavy") : request.Caption.trimmed();
  // Columns is at least 80, so narrow tables keep the 80-column scale. Lines per sheet are always
  // the defaults here, since /P and /L are not read for report rows.
  document.Landscape = total > 80;
  document.Columns = std::max(total, 80);
  document.LinesPerSheet = document.Landscape ? kDefaultLandscapeLines : kDefaultPortraitLines;
  QStringList heading = ReportHeading(request, document.Columns);
  std::vector<QString> names;
  for (const auto& c : columns) names.push_back(Q(c));
  // The heading ends with the column names and a rule of U+2500 characters as wide as the table;
  // both repeat on every sheet.
  heading << line(names, true) << QString(total, QChar(0x2500));
  QStringList body;
  for (const auto& row : rows) body << line(row, false);
  FillSheets(document, heading, body);
  return true;
}

// An out-of-range sheet is ignored. Metrics are taken on the painter's device, so the scale holds
// for screen and 300 dpi PDF alike. The smaller of the two ratios keeps both the columns and the
// lines inside the area: an area 2000 wide for 80 columns of 60-unit characters scales by about
// 0.417.
void PaintSheet(QPainter& painter, const QRectF& area, const tPrintDocument& document, int sheet) {
  if (sheet < 0 || sheet >= static_cast<int>(document.Sheets.size())) return;
  const QFont font = SheetFont();
  const QFontMetricsF metrics(font, painter.device());
  const double charWidth = metrics.horizontalAdvance(QChar('M'));
  const double lineHeight = metrics.lineSpacing();
  const double scale = std::min(area.width() / (std::max(document.Columns, 1) * charWidth),
                                area.height() / (std::max(document.LinesPerSheet, 1) * lineHeight));
  // save and restore keep translate and scale from adding up, since PrintSheets paints every sheet
  // with one painter.
  painter.save();
  painter.translate(area.topLeft());
  painter.scale(scale, scale);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // The first baseline sits at the ascent, so the first line's top meets the top of the area.
  double y = metrics.ascent();
  for (const QString& line : document.Sheets[static_cast<std::size_t>(sheet)]) {
    painter.drawText(QPointF(0, y), line);
    y += lineHeight;
  }
  painter.restore();
}

bool PrintSheets(QPagedPaintDevice& device, const tPrintDocument& document) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  for (int i = 0; i < static_cast<int>(document.Sheets.size()); ++i) {
    // A new page only between sheets; false as soon as one cannot be added.
    if (i > 0 && !device.newPage()) return false;
    PaintSheet(painter, QRectF(painter.viewport()), document, i);
  }
  return painter.end();
}

// 300 dpi and the same page layout as the printer, with the title as the PDF's title.
bool WritePdf(const tPrintDocument& document, const QString& file) {
  QPdfWriter writer(file);
  writer.setResolution(300);
  writer.setPageLayout(SheetLayout(document));
  writer.setTitle(document.Title);
  writer.setCreator("Banka QIR");
  return PrintSheets(writer, document);
}

void EraseHandedFiles(const tPrintRequest& request) {
  // Runs on failure too, so handed files go away even when nothing was shown. An empty File, as
  // after a failed parse, erases nothing.
  if (request.File.empty()) return;
  const Str name = FromUtf8(request.File);
  if (request.Kind == tPrintRequest::tKind::Listing) {
    EraseFile(name);
  } else {
    DeleteParadoxTableFiles(name);
    // The journal file SQLite keeps next to a "<name>.DB" database.
    EraseFile(name + ".DB-journal");
    EraseFile(name);
  }
}

namespace {

// Where the preview keeps its size between runs: the settings of the
// program for the user who runs it.
QSettings PreviewSettings() { return QSettings(QStringLiteral("QIR"), QStringLiteral("Qir_Tisk")); }
// The value is QWidget::saveGeometry's bytes.
const QString kPreviewGeometry = QStringLiteral("preview/geometry");

// A window that shows the sheet's whole width at the zoom, as high as the
// screen allows, centred on the screen, with room for what the preview adds
// around the sheet (tool bar, frame, the margin around the page, a scroll
// bar).
QRect PreviewGeometry(QPrintPreviewDialog& dialog, const tPrintDocument& document, int zoom) {
  QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
  // Without a screen, a 1024 by 768 area and 96 dpi are assumed.
  const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // The full A4 page in inches, in the document's orientation. At 96 dpi and zoom 100, the
  // portrait width of about 8.27 inches gives qCeil(793.7) = 794 pixels.
  const QSizeF sheetInches = SheetLayout(document).fullRect(QPageLayout::Inch).size();
  const qreal dpi = screen ? screen->logicalDotsPerInchX() : 96;
  const qreal scale = zoom / 100.0 * dpi;
  const QSize sheet(qCeil(sheetInches.width() * scale), qCeil(sheetInches.height() * scale));
  // Polishing first makes the style's metrics and the tool bar's size hint the ones the shown
  // dialog will use.
  dialog.ensurePolished();
  const int scrollBar = dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &dialog);
  // The preview leaves about half an inch around each sheet.
  const int around = qCeil(dpi) + scrollBar + 2 * dialog.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  int toolBarWidth = 0, toolBarHeight = 0;
  if (auto* bar = dialog.findChild<QToolBar*>()) {
    toolBarWidth = bar->sizeHint().width();
    toolBarHeight = bar->sizeHint().height();
  }
  // The window's frame and caption bar, which the window manager adds, stay
  // on the screen too.
  constexpr int kFrameWidth = 16, kFrameHeight = 48;
  // At least as wide as the tool bar and at most the screen less the frame; the height also adds
  // the tool bar.
  const int width = std::min(std::max(sheet.width() + around, toolBarWidth), room.width() - kFrameWidth);
  const int height = std::min(sheet.height() + around + toolBarHeight, room.height() - kFrameHeight);
  QRect geometry(0, 0, width, height);
  // Centred on the screen's available area.
  geometry.moveCenter(room.center());
  return geometry;
}

}  // namespace

std::unique_ptr<QPrintPreviewDialog> MakePrintPreview(const tPrintRequest& request, const tPrintDocument& document,
                                                      QPrinter& printer) {
  // Set before the dialog exists, so the preview and the printout use the same page.
  printer.setPageLayout(SheetLayout(document));
  printer.setDocName(document.Title);
  auto dialog = std::make_unique<QPrintPreviewDialog>(&printer);
  QPrintPreviewDialog* d = dialog.get();
  d->setWindowTitle(document.Title);
  // The preview emits this both to draw its pages and to print, so both paths go through
  // PrintSheets.
  QObject::connect(d, &QPrintPreviewDialog::paintRequested,
                   [&document](QPrinter* target) { PrintSheets(*target, document); });
  // Only when the dialog has a tool bar is the PDF button added.
  if (auto* bar = d->findChild<QToolBar*>()) {
    bar->addSeparator();
    QAction* pdf = bar->addAction("Uložit do PDF…");
    QObject::connect(pdf, &QAction::triggered, d, [d, &document] {
      const QString file = QFileDialog::getSaveFileName(d, "Uložit sestavu do PDF", document.Title + ".pdf",
                                                        "Dokumenty PDF (*.pdf)");
      // An empty name means the save dialog was cancelled.
      if (!file.isEmpty() && !WritePdf(document, file))
        QMessageBox::critical(d, "Tisk sestavy", QString("Soubor [%1] nelze zapsat.").arg(file));
    });
  }
  if (auto* preview = d->findChild<QPrintPreviewWidget*>()) {
    const int zoom = request.Zoom;
    // The dialog fits the page on its first showing; the zoom comes after,
    // through the dialog's own zoom box so that it shows the same, and the
    // view starts at the top of the first sheet. A sheet wider than the
    // window at that zoom (a small screen) is shown at the window's width
    // instead, so that a whole line of it is always seen.
    QScreen* screen = d->screen() ? d->screen() : QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchX() : 96;
    // The sheet's width in screen pixels at the requested zoom, compared with the view once the
    // window is shown.
    const int sheetWidth = qCeil(SheetLayout(document).fullRect(QPageLayout::Inch).width() * dpi * zoom / 100);
    // A zero timer runs after the dialog's own first fit. Parenting it to the preview drops the
    // call if the preview is gone.
    QTimer::singleShot(0, preview, [d, preview, zoom, sheetWidth] {
      auto* view = preview->findChild<QGraphicsView*>();
      if (view && sheetWidth > view->viewport()->width()) {
        preview->fitToWidth();
      } else if (auto* box = d->findChild<QComboBox*>(); box && box->lineEdit()) {
        box->lineEdit()->setText(QString::number(zoom) + "%");
        // Emitting editingFinished makes the dialog apply the typed percentage as if the user had
        // typed it.
        emit box->lineEdit()->editingFinished();
      } else {
        // Without the zoom box, the zoom is set on the preview directly.
        preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview->setZoomFactor(zoom / 100.0);
      }
      if (view) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
      }
    });
  }
  // The size the user left the window at last time; otherwise one that
  // shows the sheet's width. Maximising (/M) comes on top of either, so that
  // a window manager that does not maximise still shows a whole page.
  const QByteArray kept = PreviewSettings().value(kPreviewGeometry).toByteArray();
  // restoreGeometry fails on unusable data, which then falls back to the computed size.
  if (kept.isEmpty() || !d->restoreGeometry(kept)) d->setGeometry(PreviewGeometry(*d, document, request.Zoom));
  // Saved whenever the dialog finishes, whether or not anything was printed.
  QObject::connect(d, &QDialog::finished, d, [d] { PreviewSettings().setValue(kPreviewGeometry, d->saveGeometry()); });
  if (request.Maximized) d->setWindowState(Qt::WindowMaximized);
  return dialog;
}

// Returns 1 after a message when the arguments or the data fail, and 0 once the preview closes;
// the handed files are erased in both cases.
int RunPrintProgram(const std::vector<std::string>& args) {
  tPrintRequest request;
  QString reason;
  tPrintDocument document;
  bool ok = ParsePrintArguments(args, request, reason);
  if (ok)
    ok = request.Kind == tPrintRequest::tKind::Listing ? LoadListing(request, document, reason)
                                                       : LoadReportRows(request, document, reason);
  if (!ok) {
    QMessageBox::critical(nullptr, "Tisk sestavy", reason);
    EraseHandedFiles(request);
    return 1;
  }

  QPrinter printer(QPrinter::HighResolution);
  // The dialog is declared after the printer and the document, so it is destroyed first, as
  // MakePrintPreview requires.
  const auto dialog = MakePrintPreview(request, document, printer);
  dialog->exec();
  EraseHandedFiles(request);
  return 0;
}

}  // namespace qir
