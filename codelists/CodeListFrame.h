// The code-list frame: the one pattern every code list of the suite follows.
//
// A code list is a table, tCodeListDef, plus what it adds. The table holds
//   - the file: its code, its data area and the record's field table (the
//     key catalogue and BuildFileKey give its keys; the few files that build
//     their own keys name their key routine and key table);
//   - the list: the rights name, the sort-order titles, the column header
//     and the columns of a row (field, width, form);
//   - the edit dialog: caption, size, one row per field (row, label, field,
//     characters accepted and shown, picture, hint), the button row and
//     hints, and the two duplicate messages ("Pokoušíte se zadat již
//     existující ..." while the dialog is open, "Nelze zadat již existující
//     ..." under the file's write lock);
//   - the menu command: status text, caption, width and window placement.
//
// From it the frame gives
//   - tCodeListFile, the file object (OpenCodeListFile opens one), and
//     tSharedCodeListFile, the shared instance that other subsystems open and
//     close around their work (counted: the last Close frees it);
//   - tCodeListBrowser, the maintenance list: the page of records, row text
//     and key, Enter edits, Insert adds, Alt+F7 copies, Delete deletes, each
//     under the record lock with the duplicate test in the dialog and again
//     under the table lock just before the write; F4 prints the list;
//   - tCodeListPicker<List>, the picker of a list (Enter chooses, Ctrl+Enter
//     edits), run by PickRecord for the select functions;
//   - RunCodeListEditor, the menu command.
//
// A list unit declares its table, a class for its maintenance list
// (tCodeListOf<Record> with the table, plus the overrides of what it adds),
// the picker alias, and its entries: Select<List>, Edit<List>s, lookups.
//
//   const tCodeListDef kRegionList{.FileCode = "Reg_", .Fields = FieldsOf<TRegionRecord>(), ...};
//   class tAktualizaceCisRegion : public tCodeListOf<TRegionRecord> { ... tCodeListOf(kRegionList, parent) };
//   using tVyberRegion = tCodeListPicker<tAktualizaceCisRegion>;
//   bool SelectRegion(str8& code, TRegionRecord* chosen) {
//     return PickInto<tVyberRegion>({.Caption = ..., .Placement = 232, .StartText = CollationKey(code, 8)},
//                                   code, &TRegionRecord::Region, chosen);
//   }
//   void EditRegions() { tAktualizaceCisRegion list; RunCodeListEditor(list); }
//
// Lookups open a file of their own (OpenCodeListFile) or use the shared
// instance through tSharedFileUse, and read with ReadByKey. F4 goes through
// ChooseCodeListForm (codelists/CodeListPrint.h) where a list offers print
// forms; partner services through codelists/PartnerPort.h. The menu command
// is installed in InstallCodeLists (codelists/CodeLists.h).
//
// codelists/a_FiRegi is the plain example; a_FiStat adds a tool button,
// a_FiStre a shared instance and its print, a_FiSPZ a second file and a
// dialog label, a_FiDeal its own dialog fields and keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "records/FieldDict.h"
#include "records/FileKeys.h"
#include "ui/Dialog.h"
#include "ui/a_Browse.h"

class QPushButton;

namespace qir {

class TPrvek;
class tCodeListBrowser;
class tCodeListFile;
class tSharedCodeListFile;

// The data area a list lies in: its fiscal-year directory under CA_C_Cesta
// (the code lists) or CA_M_Cesta (the warehouse).
enum class tDataArea : std::uint8_t { CodeLists, Warehouse };

// How a column shows its field.
enum class tColumnForm : std::uint8_t {
  Text,    // padded with blanks or cut to the width
  Digits,  // a number with leading zeros to the width
  Right,   // a number right-aligned in the width
  Whole,   // the text as it is (a last column)
};

// One column of the row text; the column header is made of the titles at
// the same widths. A column without a field is filled by the list itself
// (tCodeListBrowser::OwnColumn).
struct tCodeListColumn {
  std::string_view Title{};  // windows-1250
  std::string_view Field{};  // a field of the record's field table
  int Width = 0;
  tColumnForm Form = tColumnForm::Text;
};

// The data type that a dialog field takes from its record field.
inline constexpr std::uint8_t kTypeOfField = 255;

// One control of the edit dialog: a labelled field bound to a field of the
// record, or a label alone (no field).
struct tDialogField {
  std::uint16_t Row = 0;
  std::string_view Label{};    // windows-1250
  std::string_view Field{};    // empty: the label alone
  std::uint16_t Max = 0;       // characters accepted; 0: the field's capacity
  std::uint16_t Width = 0;     // characters shown; 0: as many as accepted
  std::string_view Picture{};  // "/C" ...
  std::string_view Hint{};     // windows-1250
  std::uint16_t Col = 4;       // column of the label
  std::uint8_t Type = kTypeOfField;
};

struct tCodeListDef {
  // ---- the file
  std::string_view FileCode{};  // the table is the code + the fiscal-year directory name
  tDataArea Area = tDataArea::CodeLists;
  std::span<const tFieldDef> Fields{};  // tRecordDef<Record>::kFields
  std::size_t RecordSize = 0;
  // Files that build their own keys: the key of index n of a record (index
  // -1 the key of a typed text) and the key table written in DefineFile.
  // Null: the key catalogue and BuildFileKey of the file code.
  Str (*OwnKey)(std::int16_t index, const void* record) = nullptr;
  std::uint8_t OwnKeyCount = 0;
  tKeyTable OwnKeys{};
  // Files whose object does more than the frame's (reads a memo, takes its
  // code at run time): makes the object. Null: a tCodeListFile.
  std::unique_ptr<tCodeListFile> (*MakeFile)(const tCodeListDef& def) = nullptr;

  // ---- the list
  std::string_view RightsName{};                 // CheckCodeListRights
  std::array<std::string_view, 9> SortTitles{};  // sort order n (key n) at n - 1
  std::string_view Header{};                     // empty: made from the columns
  std::span<const tCodeListColumn> Columns{};

  // ---- the edit dialog
  std::string_view DialogCaption{};  // upper-cased, + " - pořízení" / " - oprava"
  std::uint16_t DialogCols = 0, DialogRows = 0;
  std::span<const tDialogField> DialogFields{};
  std::uint16_t ButtonRow = 0;
  std::string_view ConfirmHint{}, BackHint{};  // empty: the standard hints
  std::string_view DuplicateInDialog{};        // the dialog's own test
  std::string_view DuplicateOnEdit{};          // under the write lock
  std::string_view DuplicateOnInsert{};        // empty: as on edit

  // ---- the menu command (lists without one leave the caption empty)
  std::string_view StatusText{};
  std::string_view EditorCaption{};
  std::uint16_t EditorWidth = 70;  // columns; 0 the full width
  std::uint16_t EditorPlacement = 0;
};

// The field table of a record type, for a table's Fields.
template <class Rec>
constexpr std::span<const tFieldDef> FieldsOf() {
  return tRecordDef<Rec>::kFields;
}

// A field of a record by name ("KtgZbozi3" finds item 3 of a numbered run).
struct tFieldSlot {
  bool Found = false;
  std::uint32_t Offset = 0;
  std::uint32_t Width = 0;   // bytes
  std::uint8_t Type = 0;     // dtString, dtWord, dtLongint, dtReal
  std::size_t Capacity = 0;  // characters of a text
};
tFieldSlot FindField(std::span<const tFieldDef> fields, std::string_view name);

// The text of a text field and the value of a number field of a record.
std::string_view FieldText(const tFieldSlot& slot, const void* record);
std::int64_t FieldNumber(const tFieldSlot& slot, const void* record);

// The column header made of the titles: a blank, then each title padded to
// its column's width, one blank between.
Str ColumnHeader(std::span<const tCodeListColumn> columns);

// ---------------------------------------------------------------------------
// The file

// The file object of a list: the table of its code in the fiscal-year
// directory of its data area.
class tCodeListFile : public tKeyedFile {
 public:
  // code: the file code when it is chosen at run time (the chart's "Roz"
  // and the letter of the kind of accounting); empty: the table's.
  explicit tCodeListFile(const tCodeListDef& def, std::string_view code = {});

  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  Str BuildKey(std::int16_t index, const void* source) override;

  const tCodeListDef& Def() const { return def_; }
  bool PathRefused = false;  // the directory does not fit: never opened

 private:
  const tCodeListDef& def_;
  Str dataPath_;
  Str yearDir_;
};

// tSoubor.Init with the modes (open mode 2 shared and created when missing,
// 1 shared and must exist; wait mode 0 waits), then FreeFailedFile: the open
// file object, or none.
std::unique_ptr<tCodeListFile> OpenCodeListFile(const tCodeListDef& def, std::uint8_t openMode = 2,
                                                std::uint8_t waitMode = 0);

// The key of a typed text (a bounded text: length byte and characters): its
// CollationKey over its own length, as index -1 of a file gives it.
Str KeyOfTypedText(const void* text);

// The key of index `index` of a record, and a record read by it: the key is
// built from the record's fields, found exactly and the record read over it.
bool ReadByKey(tSoubor& file, std::int16_t index, void* record);

// The shared instance of a list that other subsystems read (Open<List>File,
// Close<List>File). Every Open counts and the last Close frees the object,
// so one user's Close never pulls the file from under another.
class tSharedCodeListFile {
 public:
  explicit tSharedCodeListFile(const tCodeListDef& def) : def_(def) {}
  // An instance still open at the end of the run is left to the process's
  // end: the engine under it may be gone by then.
  ~tSharedCodeListFile() { static_cast<void>(file_.release()); }
  tSharedCodeListFile(const tSharedCodeListFile&) = delete;
  tSharedCodeListFile& operator=(const tSharedCodeListFile&) = delete;

  // Creates the object when there is none (wait mode 0); false when it
  // cannot be opened (nothing is counted then).
  bool Open(std::uint8_t openMode = 2);
  void Close();
  tCodeListFile* File() const { return file_.get(); }
  bool IsOpen() const { return file_ != nullptr; }
  int Opens() const { return opens_; }

 private:
  const tCodeListDef& def_;
  std::unique_ptr<tCodeListFile> file_;
  int opens_ = 0;
};

// A lookup's use of a shared instance: the open one, or one opened (with the
// open mode) for the lookup alone and closed when the use ends.
class tSharedFileUse {
 public:
  tSharedFileUse(tSharedCodeListFile& shared, std::uint8_t openMode);
  ~tSharedFileUse();
  tSharedFileUse(const tSharedFileUse&) = delete;
  tSharedFileUse& operator=(const tSharedFileUse&) = delete;
  tCodeListFile* File() const { return shared_.File(); }

 private:
  tSharedCodeListFile& shared_;
  bool openedHere_ = false;
};

// The rights state of a list by its rights name: 0 until the list first
// asks CheckCodeListRights, then 1 (editing) or 2 (view only) for the run.
std::uint8_t& CodeListRightsState(std::string_view rightsName);
// Every list back to 0 (a new log-in).
void ForgetCodeListRights();

// ---------------------------------------------------------------------------
// The edit dialog

class tCodeListDialog : public TDialogQIR {
 public:
  // Builds the dialog of the list's table on the working record `work`
  // (RecordSize bytes) in insert or edit mode.
  tCodeListDialog(tCodeListBrowser& list, bool insert, void* work);

  // The field bound to a record field of that name; null when none.
  TPrvek* Field(std::string_view name) const;
  // A label placed right of a field (pixels), in normal weight.
  TLabelQIR* LabelRightOf(TPrvek* field, int gap);

  // Confirming runs the list's checks and the duplicate test; a refusal
  // keeps the dialog open with the typed values.
  bool ExecuteDone() override;

  tCodeListBrowser& List;
  const bool Insert;
  void* const Work;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<std::pair<std::string_view, TPrvek*>> fields_;
};

// ---------------------------------------------------------------------------
// The maintenance list

class tCodeListBrowser : public TBrowser {
 public:
  explicit tCodeListBrowser(const tCodeListDef& def, QWidget* parent = nullptr);
  ~tCodeListBrowser() override;

  const tCodeListDef& Def;
  // Also DataFile. Owned by the list, or lent to it by a shared instance.
  std::shared_ptr<tCodeListFile> File;
  // A list over a shared instance: OpenFile opens it (counted) and borrows its
  // object, CloseFile closes it; the object stays the instance's.
  tSharedCodeListFile* SharedFile = nullptr;
  // A picker: Enter (and O.K.) chooses the row; Ctrl+Enter edits it.
  bool Picking = false;
  // A picker whose Enter edits, as Ctrl+Enter, when its mode letters begin
  // with "A" (goods categories, dealers).
  bool EnterEditsInModeA = false;

  // The current record: the working copy for editing and handing out, and
  // the record a picker chose.
  void* CurrentRecord() { return current_.data(); }
  // A page row's record (row 0 is the scratch row of printing).
  void* RowRecord(int row);
  std::int32_t RowNumber(int row) const;
  // The header line of the list's window.
  Str HeaderText() const;
  // The key of a record in index n (the current sort order by default).
  Str KeyOf(const void* record, std::uint16_t index = 0);

  // ---- the browser's operations
  bool OpenFile() override;
  bool SetLength_BufferOfRecord_BufferOfHash() override;
  void CloseFile() override;
  void ApplyAccessRights() override;
  void IndexCaption(Str& caption) override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;
  void FormatLine(int row, Str& line) override;
  void KeyOfRow(int row, Str& key) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  void ZrusVetu(int row) override;

  // ---- what a list adds, in this order
  // The row text of a record: a blank, then the columns, one blank between.
  virtual void FormatRecord(const void* record, Str& line);
  // The text of a column without a field, before it is fitted to its width.
  virtual Str OwnColumn(const tCodeListColumn& column, const void* record) { return {}; }
  // Runs the edit dialog on a copy of the current record; on confirmation
  // the copy becomes the current record and the result is true.
  virtual bool EditDialog(bool insert);
  // Controls beyond the table's fields, before the buttons.
  virtual void AddDialogControls(tCodeListDialog& dialog) {}
  // A record just cleared for an insertion (Insert, not Alt+F7), before the
  // dialog opens on it: a list may preset fields of new records.
  virtual void StartNewRecord(void* record) {}
  // Checks of a confirmed dialog before the duplicate test; false (after its
  // own message) keeps the dialog open.
  virtual bool AcceptDialog(tCodeListDialog& dialog) { return true; }
  // The dialog's duplicate test: the number of the first unique key of the
  // working record that another record has, 0 when none.
  virtual int DialogDuplicate(bool insert, const void* work);
  // A field of the dialog was left with its value accepted.
  virtual void DialogFieldLeft(tCodeListDialog& dialog, TPrvek& field) {}

  // A tool button at the right end of the tool panel, aligned with the
  // refresh button and of its size, kept at the right edge when the window
  // is resized; the second one stands left of the first.
  QPushButton* AddRightToolButton(std::string_view caption, std::string_view hint,
                                  std::function<void()> click);

  // Stores the current record (added, or put over `old`) under the file's
  // lock, whose wait Esc may break (false). A duplicate of unique key 2
  // shows `duplicateKey2`, another one `duplicate`; both give false with
  // `retry` set, so that the dialog opens again.
  bool StoreCurrentUnderLock(bool insert, const void* old, std::string_view duplicate,
                             std::string_view duplicateKey2, bool& retry);

  // F4 of a list that offers print forms: the current row becomes the current
  // record and the forms of the type are offered (ChooseCodeListForm); when
  // none was printed, the text listing of the list.
  void PrintWithFormChoice(std::string_view title, std::uint16_t formType);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Edits the record of a page row (the maintenance list's Enter).
  void EditRow(int row, Str& key, std::int32_t& recNo);
  void PlaceRightButtons();

  std::vector<std::uint8_t> current_;
  std::vector<std::uint8_t> page_;  // (BufferRows + 1) records
  std::vector<QPushButton*> rightButtons_;
};

// Typed access to the records of a list.
template <class Rec>
class tCodeListOf : public tCodeListBrowser {
 public:
  explicit tCodeListOf(const tCodeListDef& def, QWidget* parent = nullptr) : tCodeListBrowser(def, parent) {}
  Rec& Current() { return *static_cast<Rec*>(CurrentRecord()); }
  Rec& Row(int row) { return *static_cast<Rec*>(RowRecord(row)); }
};

// The picker of a maintenance list.
template <class List>
class tCodeListPicker : public List {
 public:
  tCodeListPicker() { this->Picking = true; }
};

// How a select function runs its picker.
struct tPickRequest {
  std::string_view Caption{};
  std::uint16_t Width = 70;  // columns; 0 the full width
  std::uint16_t Placement = 0;
  std::uint16_t SortOrder = 1;
  Str StartText{};  // the list opens at the first key not below it
  std::string_view Mode = "I";
  // Runs after Init, before Execute (a filter, presets of the list).
  std::function<void(tCodeListBrowser&)> Prepare{};
};

// Runs the picker; true when a row was chosen, which is then the picker's
// current record.
bool RunPicker(tCodeListBrowser& picker, const tPickRequest& request);

template <class Picker, class Rec>
bool PickRecord(const tPickRequest& request, Rec& chosen) {
  Picker picker;
  if (!RunPicker(picker, request)) return false;
  chosen = picker.Current();
  return true;
}

// A select function's body: on a choice the code gets the chosen record's
// field and, when asked for, the record is handed back.
template <class Picker, class Rec, class Code>
bool PickInto(const tPickRequest& request, Code& code, Code Rec::*field, Rec* chosen) {
  Rec r{};
  if (!PickRecord<Picker>(request, r)) return false;
  code = r.*field;
  if (chosen) *chosen = r;
  return true;
}

// The menu command: the status text, the list in mode "A" with the table's
// caption, width and placement; `prepare` runs between Init and Execute.
void RunCodeListEditor(tCodeListBrowser& list, const std::function<void(tCodeListBrowser&)>& prepare = {});

}  // namespace qir
