/*
 * Turns the table a user query leaves (a tSqlResult) into text files, spreadsheet rows and a grid
 * window. tResultFormatter matches each result column by name to a FORMAT entry once, then shapes
 * one cell per call from the current row of an SQLite statement. The export mode decides the
 * shape: 4 gives unpadded tab-separated cells, the other modes give fixed-width cells joined by
 * spaces. Both PrepisDoSouboru and ResultSheetRows read the table in rowid order through a
 * read-only connection. TForm_SQL_show shows the rows through a model that fetches one row at a
 * time by rowid, and its buttons hand the exported files to the text, print-manager, Word, Excel
 * and Dunel outputs.
 */
#include "reports/A_SQL_sh.h"

#include <sqlite3.h>

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "reports/ExportI.h"
#include "reports/OutputSettings.h"
#include "reports/PrintHandOver.h"
#include "reports/g_Editor.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// Only a to z are changed, so bytes of windows-1250 letters compare as they are.
std::string UpperAscii(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// Looks for the letters as one run, not each letter alone: Has("OMZ", "OM") is true, but Has("MO",
// "OM") is false.
bool Has(const std::string& kind, std::string_view letters) { return kind.find(letters) != std::string::npos; }

// Aligned in width without cutting: 'L' pads on the left, 'R' on the right,
// 'C' both.
std::string Aligned(std::string s, int width, char how) {
  // Text that is already wider is returned whole. For example Aligned("7", 3, 'C') has 2 missing,
  // puts 1 space on the left and 1 on the right, and gives " 7 ".
  const int missing = width - static_cast<int>(s.size());
  if (missing <= 0) return s;
  if (how == 'R') return s + std::string(static_cast<std::size_t>(missing), ' ');
  if (how == 'C') {
    const int left = missing / 2;
    return std::string(static_cast<std::size_t>(left), ' ') + s + std::string(static_cast<std::size_t>(missing - left), ' ');
  }
  return std::string(static_cast<std::size_t>(missing), ' ') + s;
}

std::string Trimmed(std::string_view s) { return std::string(TrimView(s)); }

std::string Replaced(std::string s, char from, char to) {
  for (char& c : s)
    if (c == from) c = to;
  return s;
}

// Leading spaces become "0"; a sign right after them moves to the front.
std::string ZeroFilled(std::string s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] == ' ') s[n++] = '0';
  // For example "  -12" first becomes "00-12", and the sign then swaps with the first zero to give
  // "-0012". A sign with no spaces before it stays where it is.
  if (n > 0 && n < s.size() && s[n] == '-') {
    s[0] = '-';
    s[n] = '0';
  }
  return s;
}

// The number text of an integer or real by the kind letters OM, OT, OX, Z.
std::string NumberText(const std::string& plain, double value, int width, int decimals, const std::string& kind) {
  std::string s;
  bool amount = true;
  // The FormatAmount kinds are tried in the order OM, OT, OX, and the first one found wins. OM
  // turns its dots into spaces, OX turns them into commas, and OT keeps the text as FormatAmount
  // gives it.
  if (Has(kind, "OM"))
    s = Replaced(FormatAmount(width, decimals, value).str(), '.', ' ');
  else if (Has(kind, "OT"))
    s = FormatAmount(width, decimals, value).str();
  else if (Has(kind, "OX"))
    s = Replaced(FormatAmount(width, decimals, value).str(), '.', ',');
  else
    s = plain, amount = false;
  // For example a plain 42 in width 5 with kind "Z" is first padded on the left to "   42", which
  // ZeroFilled turns into "00042".
  if (Has(kind, "Z")) {
    // The plain number is filled in its width as the amounts are.
    if (!amount) s = Aligned(s, width, 'L');
    s = ZeroFilled(s);
  }
  // R pads on the right and C centres; every other kind pads on the left, which lines numbers up
  // on the right.
  const char how = Has(kind, "R") ? 'R' : Has(kind, "C") ? 'C' : 'L';
  return Aligned(s, width, how);
}

std::string Fixed(double value, int width, int decimals) {
  char buffer[400];
  // The width is capped at 300 and the decimals at 60, and snprintf never writes past the 400-byte
  // buffer.
  std::snprintf(buffer, sizeof buffer, "%*.*f", std::min(width, 300), std::min(decimals, 60), value);
  return buffer;
}

// A day number of the Julian calendar (as SQLite's julianday gives it) or an
// ISO text as dd.mm.yyyy, hh:mm:ss or both.
std::string DateText(sqlite3_value* v, tResultType type) {
  // A text value in the form y-m-d gives the date, and a time after a space or a "T" is also read.
  // A text in the form h:m[:s] gives only the time. Any other text is returned as it is, converted
  // from UTF-8.
  int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
  bool haveDate = false, haveTime = false;
  if (sqlite3_value_type(v) == SQLITE_TEXT) {
    const std::string t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (std::sscanf(t.c_str(), "%d-%d-%d", &y, &m, &d) == 3) {
      haveDate = true;
      const std::size_t at = t.find_first_of(" T");
      haveTime = at != std::string::npos && std::sscanf(t.c_str() + at + 1, "%d:%d:%d", &hh, &mm, &ss) >= 2;
    } else if (std::sscanf(t.c_str(), "%d:%d:%d", &hh, &mm, &ss) >= 2) {
      haveTime = true;
    } else {
      return FromUtf8(t);
    }
  } else {
    // Any value that is not text is read as a Julian day number. For example 2451545.0: z is
    // 2451545 and the fraction is 0.5, so the time is 43200 s, which is 12:00:00. Then a is
    // 2451558, b is 2453082, c is 6715, dd is 2452653 and e is 14, which gives d 1, m 1 and y
    // 2000, so the result is 01.01.2000 12:00:00.
    const double jd = sqlite3_value_double(v);
    const double shifted = jd + 0.5;
    auto z = static_cast<long long>(std::floor(shifted));
    const double fraction = shifted - static_cast<double>(z);
    const long long a0 = static_cast<long long>((static_cast<double>(z) - 1867216.25) / 36524.25);
    const long long a = z < 2299161 ? z : z + 1 + a0 - a0 / 4;
    const long long b = a + 1524;
    const auto c = static_cast<long long>((static_cast<double>(b) - 122.1) / 365.25);
    const auto dd = static_cast<long long>(365.25 * static_cast<double>(c));
    const auto e = static_cast<long long>(static_cast<double>(b - dd) / 30.6001);
    d = static_cast<int>(b - dd - static_cast<long long>(30.6001 * static_cast<double>(e)));
    m = static_cast<int>(e < 14 ? e - 1 : e - 13);
    y = static_cast<int>(m > 2 ? c - 4716 : c - 4715);
    const auto seconds = static_cast<long long>(std::llround(fraction * 86400.0));
    hh = static_cast<int>(seconds / 3600 % 24);
    mm = static_cast<int>(seconds / 60 % 60);
    ss = static_cast<int>(seconds % 60);
    haveDate = haveTime = true;
  }
  char date[32], time[32];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", d, m, y);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", hh, mm, ss);
  // The column type has the last word: a Date column shows only the date and a Time column only
  // the time. Otherwise the result shows whatever the value contained.
  if (type == tResultType::Date || (haveDate && !haveTime)) return date;
  if (type == tResultType::Time || !haveDate) return time;
  return std::string(date) + " " + time;
}

// The rows of a result table in their order, closed on every way out.
struct tResultReader {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  // If the open or the prepare fails, st stays null and Ok reports it. The destructor still
  // finalizes and closes, because both calls accept null.
  explicit tResultReader(const tSqlResult& result) {
    if (sqlite3_open_v2(result.FilePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return;
    const std::string sql = "SELECT * FROM " + QuoteIdent(result.TableName()) + " ORDER BY rowid";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  }
  ~tResultReader() {
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  bool Ok() const { return st != nullptr; }
};

// The file a mode writes, with the failure kept.
struct tOutFile {
  std::FILE* f = nullptr;
  bool failed = false;
  ~tOutFile() {
    if (f) std::fclose(f);
  }
  void Write(const std::string& s) {
    if (!failed && std::fwrite(s.data(), 1, s.size(), f) != s.size()) failed = true;
  }
  // Returns false when the close fails or when any earlier Write failed, so a short write is
  // reported only here. The handle is cleared first, so the destructor does not close it a second
  // time.
  bool Close() {
    const bool ok = std::fclose(f) == 0 && !failed;
    f = nullptr;
    return ok;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Formats

tResultFormatter::tResultFormatter(const std::vector<tResultColumn>& columns, const std::vector<tQueryFormat>& formats)
    : columns_(columns), formats_(formats) {
  // Stores a 0-based index into formats_, or -1 when no FORMAT names the column, so that Cell does
  // not search again for every row.
  for (const tResultColumn& c : columns_) entry_.push_back(FormatPolozky(FromUtf8(c.Name)) - 1);
}

int tResultFormatter::FormatPolozky(std::string_view fieldName) const {
  // Only the first 50 characters of the name and the first 20 formats count. Case is ignored for
  // ASCII letters only. The first match wins, so a repeated column name in FORMAT has no effect.
  const std::string wanted = UpperAscii(fieldName.substr(0, 50));
  for (std::size_t i = 0; i < formats_.size() && i < 20; ++i)
    if (UpperAscii(formats_[i].Column.view()) == wanted) return static_cast<int>(i) + 1;
  return 0;
}

std::string tResultFormatter::FormatujPolozkuString(std::string_view value, const tQueryFormat& format) {
  const std::string kind = UpperAscii(format.Kind.view());
  const int width = format.Width;
  // Text longer than the width is cut. A negative width keeps nothing. With no kind letter the
  // text pads on the right, which lines it up on the left, the reverse of the numbers.
  std::string s(value.substr(0, static_cast<std::size_t>(std::max(width, 0))));
  return Aligned(s, width, Has(kind, "L") ? 'L' : Has(kind, "C") ? 'C' : 'R');
}

std::string tResultFormatter::FormatujPolozkuInteger(std::int64_t value, const tQueryFormat& format) {
  // A width of 0 means that no width was given, and 10 is used instead; integers never get
  // decimals.
  const int width = format.Width == 0 ? 10 : format.Width;
  return NumberText(std::to_string(value), static_cast<double>(value), width, 0, UpperAscii(format.Kind.view()));
}

std::string tResultFormatter::FormatujPolozkuDouble(double value, const tQueryFormat& format) {
  const int width = format.Width == 0 ? 25 : format.Width;
  const int decimals = std::max<int>(format.Decimals, 0);
  const std::string kind = UpperAscii(format.Kind.view());
  // Fixed with the given width is only the plain text that NumberText falls back on; it is trimmed
  // so that Z or the alignment can pad it again.
  std::string s = NumberText(Trimmed(Fixed(value, width, decimals)), value, width, decimals, kind);
  // The last '.' or ',' is taken to be the decimal mark: kind D makes it a comma, and any other
  // kind makes it a dot.
  if (decimals != 0) {
    const std::size_t at = s.find_last_of(".,");
    if (at != std::string::npos) s[at] = Has(kind, "D") ? ',' : '.';
  }
  return s;
}

// The row must be a statement that is positioned on a row and has the result's columns in order.
// IsNumber and Number are filled only for integer and float columns, and ResultSheetRows relies on
// them.
tExportCell tResultFormatter::Cell(int column, sqlite3_stmt* row, int mode) const {
  const tResultColumn& c = columns_[static_cast<std::size_t>(column)];
  const int entry = entry_[static_cast<std::size_t>(column)];
  const tQueryFormat* format = entry >= 0 ? &formats_[static_cast<std::size_t>(entry)] : nullptr;
  sqlite3_value* v = sqlite3_column_value(row, column);
  const bool null = sqlite3_value_type(v) == SQLITE_NULL;
  const bool plain = mode == 4;
  tExportCell cell;
  // A NULL integer shows blanks of the type's width, or nothing in mode 4. IsNumber stays false
  // for it, so a sheet gets an empty text cell.
  auto integer = [&](int width) {
    const sqlite3_int64 n = sqlite3_value_int64(v);
    cell.IsNumber = !null;
    cell.Number = static_cast<double>(n);
    if (format)
      cell.Text = FormatujPolozkuInteger(n, *format);
    else if (null)
      cell.Text = plain ? std::string() : std::string(static_cast<std::size_t>(width), ' ');
    else
      cell.Text = plain ? std::to_string(n) : Aligned(std::to_string(n), width, 'L');
  };
  switch (c.Type) {
    case tResultType::String: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
      const std::string value = text ? FromUtf8(text) : std::string();
      if (format)
        cell.Text = FormatujPolozkuString(value, *format);
      else
        cell.Text = plain ? value : Aligned(value, c.Size, 'R');
      break;
    }
    case tResultType::SmallInt:
      integer(6);
      break;
    case tResultType::Integer:
      integer(11);
      break;
    case tResultType::Word:
      integer(5);
      break;
    case tResultType::LargeInt:
      integer(10);
      break;
    case tResultType::Boolean:
      // Every value takes three characters, so a fixed-width column stays aligned; "ne " is padded
      // to match "ano".
      cell.Text = null ? "   " : sqlite3_value_int64(v) != 0 ? "ano" : "ne ";
      break;
    case tResultType::Float: {
      const double x = sqlite3_value_double(v);
      cell.IsNumber = !null;
      cell.Number = x;
      if (format)
        cell.Text = FormatujPolozkuDouble(x, *format);
      else if (null)
        cell.Text = plain ? std::string() : std::string(25, ' ');
      else
        cell.Text = plain ? Replaced(Fixed(x, 25, 5), '.', ',') : Fixed(x, 25, 5);
      break;
    }
    case tResultType::Date:
    case tResultType::Time:
    case tResultType::DateTime:
      cell.Text = null ? std::string() : DateText(v, c.Type);
      break;
    case tResultType::Memo:
      cell.Text = "TYP FTMEMO NEDEFINOVÁN"_w;
      break;
    case tResultType::Blob:
      cell.Text = "TYP FTBLOB NEDEFINOVÁN"_w;
      break;
  }
  return cell;
}

bool PrepisDoSouboru(const tSqlResult& result, const std::vector<tQueryFormat>& formats, std::string_view fileName,
                     int mode) {
  // A file that cannot be created returns false without a message; every later failure shows the
  // message once.
  tOutFile out;
  out.f = std::fopen(NativePath(fileName).c_str(), "wb");
  if (!out.f) return false;
  tResultReader reader(result);
  const tResultFormatter formatter(result.Columns, formats);
  const char separator = mode == 4 ? '\t' : ' ';
  const int n = static_cast<int>(result.Columns.size());
  std::string line;
  // Only mode 4 starts with a line of column names, and they are separated by tabs like the data
  // lines.
  if (mode == 4) {
    for (int i = 0; i < n; ++i) {
      if (i) line += separator;
      line += FromUtf8(result.Columns[static_cast<std::size_t>(i)].Name);
    }
    out.Write(line + "\r\n");
  }
  bool ok = reader.Ok();
  int rc = SQLITE_DONE;
  // The loop stops early on a failed write. The check that follows then fails, because rc is still
  // SQLITE_ROW.
  while (ok && (rc = sqlite3_step(reader.st)) == SQLITE_ROW) {
    line.clear();
    for (int i = 0; i < n; ++i) {
      if (i) line += separator;
      line += formatter.Cell(i, reader.st, mode).Text;
    }
    line += "\r\n";
    // Mode 3 converts each whole line from windows-1250 to UTF-8; all other modes write the bytes
    // unchanged. Lines always end in CR LF.
    out.Write(mode == 3 ? ToUtf8(line) : line);
    if (out.failed) break;
  }
  // Close is reached only when everything before it succeeded; in every other case the tOutFile
  // destructor closes the file.
  ok = ok && rc == SQLITE_DONE && out.Close();
  if (!ok) ShowErrorMessage("Chyba při vytváření výstupu."_w);
  return ok;
}

bool ResultSheetRows(const tSqlResult& result, const std::vector<tQueryFormat>& formats,
                     std::vector<std::vector<tSheetCell>>& rows) {
  rows.clear();
  tResultReader reader(result);
  if (!reader.Ok()) {
    ShowErrorMessage("Chyba při vytváření výstupu."_w);
    return false;
  }
  const tResultFormatter formatter(result.Columns, formats);
  const int n = static_cast<int>(result.Columns.size());
  std::vector<tSheetCell> names;
  // The header row holds the column names exactly as the result gives them, and it is never shown
  // as numbers.
  for (const tResultColumn& c : result.Columns) names.push_back({c.Name, false, 0});
  rows.push_back(std::move(names));
  int rc;
  while ((rc = sqlite3_step(reader.st)) == SQLITE_ROW) {
    std::vector<tSheetCell> row;
    row.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      tExportCell cell = formatter.Cell(i, reader.st, 4);
      // Numeric cells carry only the number and leave the text empty; other cells carry the mode-4
      // text converted to UTF-8.
      row.push_back({cell.IsNumber ? std::string() : ToUtf8(cell.Text), cell.IsNumber, cell.Number});
    }
    rows.push_back(std::move(row));
  }
  if (rc == SQLITE_DONE) return true;
  ShowErrorMessage("Chyba při vytváření výstupu."_w);
  return false;
}

// ---------------------------------------------------------------------------
// The window

namespace {

// The rows of the result table, read by row number as the grid asks.
class tResultModel final : public QAbstractTableModel {
 public:
  // If the open or the prepare fails, st_ stays null and data returns empty cells. The grid still
  // shows the full numbers of rows and columns.
  explicit tResultModel(const tSqlResult& result, QObject* parent) : QAbstractTableModel(parent), result_(result) {
    if (sqlite3_open_v2(result.FilePath().c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      const std::string sql = "SELECT * FROM " + QuoteIdent(result.TableName()) + " WHERE rowid=?";
      sqlite3_prepare_v2(db_, sql.c_str(), -1, &st_, nullptr);
    }
  }
  ~tResultModel() override {
    sqlite3_finalize(st_);
    sqlite3_close(db_);
  }
  int rowCount(const QModelIndex& parent) const override {
    // The count comes from result_.Rows, capped at 2^30 to fit an int. Row r of the grid is read
    // as rowid r + 1, so the count relies on the rowids running from 1 to Rows.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::int64_t>(result_.Rows, 1 << 30));
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(result_.Columns.size());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section < columnCount({}))
      return QString::fromStdString(result_.Columns[static_cast<std::size_t>(section)].Name);
    // The vertical header numbers the rows from 1. A horizontal section beyond the columns also
    // gets a number.
    return section + 1;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || !st_) return {};
    const tResultType type = result_.Columns[static_cast<std::size_t>(index.column())].Type;
    // Numeric columns are right-aligned in the grid. These are the same types whose cells Cell
    // marks as numbers.
    const bool number = type == tResultType::SmallInt || type == tResultType::Integer || type == tResultType::Word ||
                        type == tResultType::LargeInt || type == tResultType::Float;
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    Fetch(index.row());
    if (index.column() >= static_cast<int>(row_.size())) return {};
    return row_[static_cast<std::size_t>(index.column())];
  }

 private:
  // The grid asks for one cell at a time, so caching the last row means that one SQLite lookup
  // serves all the cells of a row. A rowid that is not found leaves an empty row, and its cells
  // then show nothing.
  void Fetch(int row) const {
    if (row == cached_) return;
    cached_ = row;
    row_.clear();
    sqlite3_reset(st_);
    sqlite3_bind_int64(st_, 1, row + 1);
    if (sqlite3_step(st_) != SQLITE_ROW) return;
    for (int i = 0; i < sqlite3_column_count(st_); ++i) {
      switch (sqlite3_column_type(st_, i)) {
        case SQLITE_NULL:
          row_.emplace_back();
          break;
        case SQLITE_INTEGER:
          row_.emplace_back(static_cast<qlonglong>(sqlite3_column_int64(st_, i)));
          break;
        case SQLITE_FLOAT:
          row_.emplace_back(sqlite3_column_double(st_, i));
          break;
        case SQLITE_BLOB:
          row_.emplace_back(QStringLiteral("(BLOB)"));
          break;
        default:
          row_.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, i))));
      }
    }
    // Resetting after the read ends the statement while the grid is idle. The next Fetch binds a
    // new rowid anyway.
    sqlite3_reset(st_);
  }

  const tSqlResult& result_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
  mutable int cached_ = -1;
  mutable std::vector<QVariant> row_;
};

// The length of a file's first line; 255 when it cannot be read.
int FirstLineLength(std::string_view file) {
  std::ifstream in(NativePath(file), std::ios::binary);
  std::string line;
  // A file that cannot be opened, or has no first line, falls back to 255.
  if (!in || !std::getline(in, line)) return 255;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return static_cast<int>(line.size());
}

}  // namespace

TForm_SQL_show::TForm_SQL_show(std::string_view name, const tQueryTables& tables, tSqlResult& result, QWidget* parent)
    : QDialog(parent), name_(name), tables_(tables), result_(result) {
  setWindowTitle(QStr("Výsledek dotazu ["_w + TrimStr(name) + "]"));
  resize(640, 372);
  DBGrid = new QTableView(this);
  // The grid owns the model, so the model and its SQLite connection go when the window goes.
  // result_ must outlive the window, because the model keeps a reference to it.
  DBGrid->setModel(new tResultModel(result_, DBGrid));
  DBGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  DBGrid->setShowGrid(true);
  DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid->verticalHeader()->setDefaultSectionSize(DBGrid->fontMetrics().height() + 4);

  auto button = [this](QPushButton*& b, std::string_view caption, int width) {
    b = new QPushButton(QStr(caption), this);
    b->setFixedSize(width, 25);
    // Turning off auto-default keeps Enter from pressing the first button.
    b->setAutoDefault(false);
  };
  button(BitBtn_Dunel, "Dunel", 100);
  button(BitBtn_ManagerQIR, "QIR-DOS", 90);
  button(BitBtn_TXT, "TXTsoubor", 100);
  button(BitBtn_Word, "Word", 90);
  button(BitBtn_Excel, "Excel", 90);
  button(BitBtn_Zpet, "Zpět"_w, 90);
  BitBtn_Dunel->setToolTip(QStr("stiskem pravého tlačítka myši přepínáme mezi režimem tisku\ra Dunel editorem"_w));
  // The filter lets a right click, Shift or Ctrl switch the Dunel button between preview and
  // designer.
  BitBtn_Dunel->installEventFilter(this);

  auto* row = new QHBoxLayout;
  row->setSpacing(1);
  for (QPushButton* b : {BitBtn_Dunel, BitBtn_ManagerQIR, BitBtn_TXT, BitBtn_Word, BitBtn_Excel}) row->addWidget(b);
  row->addStretch(1);
  row->addWidget(BitBtn_Zpet);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(5, 5, 5, 5);
  all->addWidget(DBGrid, 1);
  all->addLayout(row);

  connect(BitBtn_Dunel, &QPushButton::clicked, this, [this] { VolaniDunel(); });
  connect(BitBtn_ManagerQIR, &QPushButton::clicked, this, [this] { ManagerQir(); });
  connect(BitBtn_TXT, &QPushButton::clicked, this, [this] { TxtSoubor(); });
  connect(BitBtn_Word, &QPushButton::clicked, this, [this] { Word(); });
  connect(BitBtn_Excel, &QPushButton::clicked, this, [this] { Excel(); });
  connect(BitBtn_Zpet, &QPushButton::clicked, this, [this] { reject(); });
}

TForm_SQL_show::~TForm_SQL_show() = default;

bool TForm_SQL_show::PrepisDoSouboru(std::string_view fileName, int mode) const {
  return qir::PrepisDoSouboru(result_, tables_.Formats, fileName, mode);
}

void TForm_SQL_show::TxtSoubor() {
  CommonOutputSettings settings{};
  LoadCommonOutputSettings(settings);
  Str target;
  bool append = false;
  if (!AskTextFileTarget(settings, target, append)) return;
  const Str work = ExportWorkFile("TXT");
  if (work.empty()) return;
  // The text export uses mode 2, the fixed-width layout without a header line. The work file is
  // erased whether the conversion ran or not.
  if (PrepisDoSouboru(work, 2)) {
    settings.OutputKind = kOutputTextFile;
    ConvertListingFile(work, target, settings, append);
  }
  EraseFile(work);
}

void TForm_SQL_show::ManagerQir() {
  const Str program = GetProgramDir() + kPrintManagerName;
  if (!FileExists(program)) {
    ShowErrorMessage("Neexistuje program Qir_PrMa.exe.\x0E\x0E"
                     "Funkce nebude provedena."_w);
    return;
  }
  const Str work = ExportWorkFile("TXT");
  if (work.empty()) return;
  if (!PrepisDoSouboru(work, 2)) {
    EraseFile(work);
    return;
  }
  // The file is the print manager's from now on.
  ProgramStarter().RunModule(program,
                             PrintManagerArguments(TrimStr(work), ProgramInstallRecord.CsKod_PrManDos, FirstLineLength(work)));
}

void TForm_SQL_show::Word() {
  const Str work = ExportWorkFile("txt");
  if (work.empty()) return;
  // Mode 3 writes the fixed-width text as UTF-8 for Word. The file is kept until the run ends and
  // is erased only when writing fails.
  if (!PrepisDoSouboru(work, 3)) {
    EraseFile(work);
    return;
  }
  KeepUntilRunEnd(work);
  FileOpener().OpenFile(work);
}

void TForm_SQL_show::Excel() {
  std::vector<std::vector<tSheetCell>> rows;
  // The rows are built in full first, so a read failure stops the export before any work file is
  // made.
  if (!ResultSheetRows(result_, tables_.Formats, rows)) return;
  const Str work = ExportWorkFile("xlsx");
  if (work.empty()) return;
  if (!SheetWriter().WriteCells(work, rows)) {
    EraseFile(work);
    return;
  }
  KeepUntilRunEnd(work);
  FileOpener().OpenFile(work);
}

void TForm_SQL_show::VolaniDunel() {
  tReportRun run;
  run.Template = QueryFile(name_, " SQL.pts");
  run.Caption = name_;
  run.Table = result_.Table;
  const TDataInstallRecord& d = ModuleDataRecord;
  const str4 year = CurrentFiscalYear.Dir.empty() ? FiscalYearDirName : CurrentFiscalYear.Dir;
  // The firm name, the address and the fiscal-year directory fill the first three of ten fixed
  // slots. A current year with an empty directory falls back to FiscalYearDirName.
  run.Parameters = {Str(d.NazevFirmy), Str(d.AdresaFirmy), Str(year)};
  run.Parameters.resize(10);
  // Query parameters follow from slot 11 in table order. Those whose names start with ':' are left
  // out, and a parameter with an empty name is kept.
  for (const tQueryParameter& p : tables_.Parameters)
    if (p.Name.empty() || p.Name[0] != ':') run.Parameters.push_back(Str(p.Value));
  run.HeadingLines = {TrimStr(d.NazevFirmy), TrimStr(d.AdresaFirmy)};
  for (const tQueryParameter& p : tables_.Parameters)
    if (p.Name.empty() || p.Name[0] != ':') run.HeadingLines.push_back(p.Name + ": " + p.Value);
  // DesignerMode, which the right click or Shift/Ctrl switches, decides whether the template opens
  // for editing or is previewed.
  if (DesignerMode)
    ReportEngine().Design(run);
  else
    ReportEngine().Preview(run);
}

void TForm_SQL_show::SwitchDesignerMode() {
  DesignerMode = !DesignerMode;
  // The caption shows the mode that the next click will use.
  BitBtn_Dunel->setText(DesignerMode ? "Dunel-EDIT" : "Dunel");
}

void TForm_SQL_show::keyPressEvent(QKeyEvent* event) {
  // Esc closes only when no modifier is held; Shift+Esc and the like go on to QDialog.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TForm_SQL_show::eventFilter(QObject* watched, QEvent* event) {
  if (watched == BitBtn_Dunel) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      SwitchDesignerMode();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Shift or Ctrl alone switches the mode while the Dunel button has the focus, and the key
      // press is consumed.
      if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        SwitchDesignerMode();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qir
