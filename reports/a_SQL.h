// The list of the user SQL queries of the report directory: the queries are
// run, edited, created, copied, renamed and deleted from it.
//
// A query N lives in the report directory as "N.SQL" with its optional
// report template "N SQL.pts" and a backup "N SQL.bak". Their names are
// matched without regard to ASCII case (reports/A_SQL_ed.h QueryFile); new
// files are written as "N.SQL" and "N SQL.pts".
//
// The list runs over a work file of the run ("!SQ" + digits in the work
// directory) with one record per query file, keyed by the name in upper
// case. It exists while the list is open.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "records/FieldDict.h"
#include "records/Files.h"
#include "ui/a_Browse.h"

class QPushButton;
class QToolButton;

namespace qir {

#define QIR_tVetaDotazu(X)           \
  X(FIELD, JMENO, "JMENO", STR<255>) \
  X(FIELD, MODULY, "MODULY", STR<10>)
QIR_RECORD(tVetaDotazu, QIR_tVetaDotazu);

// The rights code of the list's changes (insert, edit, copy, rename,
// delete). It lies under the menu command's code "B.4.2", so that listing it
// leaves the command open and the list view-only, while listing "B.4.2"
// itself closes the command.
inline constexpr std::string_view kQueryListRightsCode = "DotazySQL";

// The key of a query name: its ASCII letters in upper case, padded to 255.
Str QueryListKey(std::string_view name);

// The names a user may give a query: none with "." (the name ends where the
// first "." stands), "/", "\" or a control character, none empty and none
// whose files would not fit a path. Shows why and gives false.
bool CheckQueryName(std::string_view name);

// The work file "Pracovní soubor pro rolovaní dotazů SQL".
class tSouborDotazu : public tSoubor {
 public:
  ~tSouborDotazu() override;
  // Reserves a new name in the work directory; false when none can be made.
  bool Reserve();
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  Str BuildKey(std::int16_t index, const void* source) override;

 private:
  Str reserved_;
};

// The query list.
class tRolovaniDotazu : public TBrowser {
  Q_OBJECT
 public:
  explicit tRolovaniDotazu(QWidget* parent = nullptr);
  ~tRolovaniDotazu() override;

  bool OpenFile() override;
  bool SetLength_BufferOfRecord_BufferOfHash() override;
  void CloseFile() override;
  void ApplyAccessRights() override;
  bool AcceptRecord() override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;
  void FormatLine(int row, Str& line) override;
  void KeyOfRow(int row, Str& key) override;
  // Enter runs the query; the edit button (Ctrl+Enter) edits it.
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  // Insert: a new query; Alt+F7: a copy of the current one.
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  void ZrusVetu(int row) override;
  void ExtraKeyAction() override;

  // The list's own commands (Ctrl+F, Ctrl+V, Ctrl+R).
  void ToggleFilter();
  void CopyFromFile();
  void RenameQuery();
  // Runs the current query; the list stays.
  void RunQuery();

  tSouborDotazu File;
  std::vector<tVetaDotazu> BufferOfRecord;
  bool ModuleFilter = true;
  char ModuleLetter = '#';
  Str ReportDir;  // ends with a separator

  QToolButton* ButtonFiltr = nullptr;
  QToolButton* ButtonKopieZeSouboru = nullptr;
  QToolButton* ButtonPrejmenovani = nullptr;
  QPushButton* ButtonSpustit = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Fills the work file from the *.sql files of the report directory.
  void FillFromDirectory();
  // Adds the record of a query whose file exists; its key, or empty.
  Str AddQuery(std::string_view name, std::int32_t& recNo);
  // Shows the list again, positioned on the name (or the next one shown).
  void ShowAgainAt(std::string_view name);
  bool OwnKey(int key, Qt::KeyboardModifiers modifiers);
  void PlaceOwnButtons();
  Str CurrentName();

  tVetaDotazu scratch_{};
};

// The menu command "Uživatelsky definované výstupy".
void ShowUserSqlOutputs();
// Puts the command into the main window's commands.
void InstallUserSqlOutputs();

}  // namespace qir
