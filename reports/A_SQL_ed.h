// The user SQL queries: the query file, the editor window and the run.
//
// A query N is the file "<report directory>N.SQL" (windows-1250, CR LF):
// "<Moduly>", the module letters, "<SQL>", then the query text line by line.
// Its statements end with ";" at the end of a line; "//" starts a comment;
// "<W>", "<Cu>".."<Cc>", "<R>", "<R+1>", "<R-1>" stand for the work
// directory, the module data paths and fiscal-year codes; "[name]" is a
// parameter asked for before the run ("[:value]" after it prefills it);
// "FORMAT(column, kinds, width, decimals)" shapes a column of the exports.
// The statements run through tSqlSession (reports/UserSql.h).
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qir {

inline constexpr int kMaxQueryParameters = 50;
inline constexpr int kMaxQueryFormats = 20;
// The module letters of a new query, in their order.
inline constexpr std::string_view kAllQueryModules = "UBMFLPIR";

struct tQueryParameter {
  ShortStr<50> Name;
  ShortStr<50> Value;
};

struct tQueryFormat {
  ShortStr<50> Column;
  ShortStr<10> Kind;
  std::int16_t Width = 0;
  std::int16_t Decimals = 0;
};

// The tables a run keeps; the result window gets copies.
struct tQueryTables {
  std::vector<tQueryParameter> Parameters;
  std::vector<tQueryFormat> Formats;
};

// The report directory (CA_T_Cesta), ending with a separator.
Str ReportDirectory();
// The file of the directory named `fileName` when one exists, compared
// without regard to ASCII case (an exact match first); empty when none.
Str FindFileNoCase(std::string_view directory, std::string_view fileName);
// A file of a query in the report directory: name + suffix (".SQL",
// " SQL.pts", " SQL.bak"), the existing one in whatever ASCII case, or else
// as given.
Str QueryFile(std::string_view name, std::string_view suffix);
// The query file of a name (QueryFile with ".SQL").
Str QueryFileName(std::string_view name);

// Reads the query: the module letters and the text lines (whole, as
// stored). False when the file cannot be opened.
bool NactiDotaz(std::string& modules, std::string_view name, std::vector<std::string>& lines);
// Writes the query through a temporary file that replaces the old one only
// when complete. False after a message that says why.
bool ZapisDotaz(std::string_view modules, std::string_view name, const std::vector<std::string>& lines);
// The module section only; no letters when the file cannot be opened.
void ReadQueryModules(std::string_view name, std::string& modules);

// The lines whose trimmed text ends with ";".
int CountQueryStatements(const std::vector<std::string>& lines);
// Fills the parameter table from the "[name]" tokens of the lines. False
// after the message when a name is too long or there are too many.
bool CollectQueryParameters(const std::vector<std::string>& lines, std::vector<tQueryParameter>& parameters);

// One line transformed for the engine: the comment dropped, a FORMAT(...)
// taken into the format table, the placeholders and parameters replaced (a
// value inside a '...' or "..." text has that quote doubled). False after
// "Příliš dlouhý řetězec po transformaci" when the result reaches 255
// characters: such a line is not run.
bool TransformQueryLine(std::string_view line, tQueryTables& tables, std::string& out);

// The wait texts of the run as they are shown (tests look at them).
using tQueryWaitObserver = std::function<void(std::string_view caption, std::string_view text)>;
void SetQueryWaitObserver(tQueryWaitObserver observer);

// Runs the query text: the statement count, the parameter screens, then each
// statement; a SELECT with rows opens the result window. The windows stay
// alive while a statement runs; "Přerušit" (or Esc) of the wait window
// breaks the run off: the statement's change is rolled back, the user is
// told, and no further statement runs.
void SpustDotaz(const std::vector<std::string>& lines, std::string_view name);

// The parameter screens; false when left on any of them.
bool AskQueryParameters(std::vector<tQueryParameter>& parameters);

// The editor of one query; the query list calls it.
class TForm_EditSQL : public QDialog {
  Q_OBJECT
 public:
  TForm_EditSQL(std::string_view name, QWidget* parent = nullptr);

  QCheckBox* CheckBox_U = nullptr;
  QCheckBox* CheckBox_B = nullptr;
  QCheckBox* CheckBox_M = nullptr;
  QCheckBox* CheckBox_F = nullptr;
  QCheckBox* CheckBox_L = nullptr;
  QCheckBox* CheckBox_P = nullptr;
  QCheckBox* CheckBox_I = nullptr;
  QCheckBox* CheckBox_R = nullptr;
  QPlainTextEdit* Memo_SQL = nullptr;
  QLabel* Pozice = nullptr;
  QPushButton* BitBtn_Uloz = nullptr;
  QPushButton* BitBtn_SQL = nullptr;
  QPushButton* BitBtn_OK = nullptr;
  QPushButton* BitBtn_Zpet = nullptr;

  // The module letters of the ticked boxes in the order U B M F L P I R.
  std::string CheckedModules() const;
  void SetModules(std::string_view modules);
  // The editor's lines (windows-1250) and back.
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  // Shows the caret's line and column.
  void UpdatePozice();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Str name_;
};

// Opens the editor on a query (a new one: empty, every module ticked). O.K.
// writes the file; Zpět leaves it as last saved.
void EditQuery(std::string_view name, bool isNew);

}  // namespace qir
