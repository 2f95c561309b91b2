// The result window of a user query's SELECT and its exports: a text file,
// the print manager, the word processor, the spreadsheet and the report.
// The column formats of the query (FORMAT(...)) shape the exported text; the
// grid shows the values as stored.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "reports/A_SQL_ed.h"
#include "reports/OutsidePrograms.h"
#include "reports/UserSql.h"

class QPushButton;
class QTableView;
struct sqlite3_stmt;

namespace qir {

// One exported value: its text (windows-1250), and whether it is a number
// (then Number holds it).
struct tExportCell {
  std::string Text;
  bool IsNumber = false;
  double Number = 0;
};

// The texts of a result's values by the query's formats.
class tResultFormatter {
 public:
  tResultFormatter(const std::vector<tResultColumn>& columns, const std::vector<tQueryFormat>& formats);

  // The format entry (1..20) of a field name, 0 when none.
  int FormatPolozky(std::string_view fieldName) const;
  static std::string FormatujPolozkuString(std::string_view value, const tQueryFormat& format);
  static std::string FormatujPolozkuInteger(std::int64_t value, const tQueryFormat& format);
  static std::string FormatujPolozkuDouble(double value, const tQueryFormat& format);

  // The text of column `column`'s value (UTF-8 text from the table, or a
  // number) in mode 2, 3 or 4.
  tExportCell Cell(int column, sqlite3_stmt* row, int mode) const;

 private:
  const std::vector<tResultColumn>& columns_;
  const std::vector<tQueryFormat>& formats_;
  std::vector<int> entry_;  // format entry per column, -1 none
};

// Writes the result's rows into a file: mode 2 (text file, print manager;
// windows-1250), 3 (word processor; UTF-8) or 4 (a line of field names,
// TAB between values). False when the file cannot be written.
bool PrepisDoSouboru(const tSqlResult& result, const std::vector<tQueryFormat>& formats, std::string_view fileName,
                     int mode);
// The rows as the spreadsheet gets them: the names, then the values.
bool ResultSheetRows(const tSqlResult& result, const std::vector<tQueryFormat>& formats,
                     std::vector<std::vector<tSheetCell>>& rows);

class TForm_SQL_show : public QDialog {
  Q_OBJECT
 public:
  TForm_SQL_show(std::string_view name, const tQueryTables& tables, tSqlResult& result, QWidget* parent = nullptr);
  ~TForm_SQL_show() override;

  QTableView* DBGrid = nullptr;
  QPushButton* BitBtn_Dunel = nullptr;
  QPushButton* BitBtn_ManagerQIR = nullptr;
  QPushButton* BitBtn_TXT = nullptr;
  QPushButton* BitBtn_Word = nullptr;
  QPushButton* BitBtn_Excel = nullptr;
  QPushButton* BitBtn_Zpet = nullptr;
  bool DesignerMode = false;

  bool PrepisDoSouboru(std::string_view fileName, int mode) const;
  void TxtSoubor();
  void ManagerQir();
  void Word();
  void Excel();
  void VolaniDunel();
  void SwitchDesignerMode();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Str name_;
  tQueryTables tables_;
  tSqlResult& result_;
};

}  // namespace qir
