/*
 * Maintains code lists, which are files of fixed-size records described by a tCodeListDef.
 * FindField resolves a field name, including items of numbered arrays, to an offset, width and
 * type, and FieldText and FieldNumber then read that slot straight from raw record bytes.
 * tCodeListFile is a keyed file placed under the data path of its area, and it can use key
 * definitions supplied by the list; tSharedCodeListFile counts opens so that several users share
 * one file object. tCodeListBrowser keeps a page of records with their record numbers and formats
 * rows column by column. It edits, inserts and deletes through tCodeListDialog under file locks,
 * checking for duplicate keys again before each store.
 */
#include "codelists/CodeListFrame.h"

#include <QEvent>
#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <cassert>
#include <cstring>
#include <map>
#include <string>

#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/CodeListPrint.h"
#include "records/DataHelpers.h"
#include "records/Files.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

// Capacity is written first; a positive string length makes the field a string. Otherwise the name
// picks a numeric type, and 254 marks a name with no typed field.
std::uint8_t TypeOfName(std::string_view typeName, std::size_t& capacity) {
  capacity = static_cast<std::size_t>(StringLengthOfTypeName(typeName));
  if (capacity > 0) return dtString;
  if (typeName == "LONGINT" || typeName == "INTEGER") return dtLongint;
  if (typeName == "WORD") return dtWord;
  if (typeName == "DOUBLE" || typeName == "REAL") return dtReal;
  return 254;  // no typed field for it
}

// Digits and Right columns return early and skip the final right padding. A column with no field
// name is filled by the list's OwnColumn.
Str ColumnText(tCodeListBrowser& list, const tCodeListColumn& column, const void* record) {
  Str text;
  if (column.Field.empty()) {
    text = list.OwnColumn(column, record);
  } else {
    const tFieldSlot slot = FindField(list.Def.Fields, column.Field);
    // The assert exists only in debug builds; in a release build an unknown field reads as 0 or as
    // empty text.
    assert(slot.Found);
    switch (column.Form) {
      case tColumnForm::Digits:
        // The number is cut to Width characters, so a value wider than the column loses its tail
        // rather than widening the row.
        return Str(LongToStrZ(static_cast<std::int32_t>(FieldNumber(slot, record)), column.Width)
                       .view()
                       .substr(0, static_cast<std::size_t>(column.Width)));
      case tColumnForm::Right:
        return PadLeft(LongToStr(static_cast<std::int32_t>(FieldNumber(slot, record)), column.Width),
                       column.Width);
      default:
        text = FieldText(slot, record);
        break;
    }
  }
  return column.Form == tColumnForm::Whole ? text : PadRight(text, column.Width);
}

}  // namespace

// ---------------------------------------------------------------------------
// Fields and texts

tFieldSlot FindField(std::span<const tFieldDef> fields, std::string_view name) {
  // Only kField entries take part, and the first matching name wins. If nothing matches, the slot
  // is returned as default-constructed.
  tFieldSlot slot;
  for (const tFieldDef& f : fields) {
    if (f.Kind != tFieldDef::kField) continue;
    // Count 0 means a single field. Otherwise Count items are named by NumberedName from First
    // upward and lie Width bytes apart. Example: Offset 10, Width 4, First 1, Count 3: the item
    // numbered 3 has i=2 and sits at offset 18.
    const int items = f.Count == 0 ? 1 : f.Count;
    for (int i = 0; i < items; ++i) {
      const bool same = f.Count == 0 ? f.Name == name : NumberedName(f.Name, f.First + i) == name;
      if (!same) continue;
      slot.Found = true;
      slot.Offset = f.Offset + static_cast<std::uint32_t>(i) * f.Width;
      slot.Width = f.Width;
      slot.Type = TypeOfName(f.TypeName, slot.Capacity);
      return slot;
    }
  }
  return slot;
}

// A string slot holds a length byte followed by the characters. Example: the bytes 3,'A','B','C'
// give "ABC". The length is clamped to Capacity, and the view points into the record, so it is
// valid only while the record lives.
std::string_view FieldText(const tFieldSlot& slot, const void* record) {
  if (!slot.Found || slot.Type != dtString) return {};
  const auto* p = static_cast<const std::uint8_t*>(record) + slot.Offset;
  return {reinterpret_cast<const char*>(p + 1), std::min<std::size_t>(p[0], slot.Capacity)};
}

// Width alone chooses the reading: 1 is an unsigned byte, 2 is unsigned 16-bit and 4 is signed
// 32-bit, in host byte order. Any other width, such as 8, gives 0. memcpy avoids unaligned reads.
std::int64_t FieldNumber(const tFieldSlot& slot, const void* record) {
  if (!slot.Found) return 0;
  const auto* p = static_cast<const std::uint8_t*>(record) + slot.Offset;
  switch (slot.Width) {
    case 1:
      return p[0];
    case 2: {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 4: {
      std::int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default:
      return 0;
  }
}

// The leading space and the single-space separators match FormatRecord, so titles stay above their
// columns.
Str ColumnHeader(std::span<const tCodeListColumn> columns) {
  Str header(" ");
  bool first = true;
  for (const tCodeListColumn& c : columns) {
    if (!first) header += " ";
    first = false;
    header += c.Form == tColumnForm::Whole ? Str(c.Title) : PadRight(c.Title, c.Width);
  }
  return header;
}

// ---------------------------------------------------------------------------
// The file

tCodeListFile::tCodeListFile(const tCodeListDef& def, std::string_view code)
    : tKeyedFile(code.empty() ? def.FileCode : code, {}), def_(def) {
  // Warehouse lists live under WarehouseDataPath, and every other area lives under
  // CodeListDataPath.
  const ShortStr<79>& path = def.Area == tDataArea::Warehouse ? WarehouseDataPath : CodeListDataPath;
  dataPath_ = path;
  yearDir_ = CodeListYearDir(path);
  // With no year directory the file is marked refused, and OpenCodeListFile returns null before
  // calling Init.
  PathRefused = yearDir_.empty();
}

void tCodeListFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                               std::uint8_t& keyCount, tKeyTable& keys) {
  // The base class fills the defaults first; the directories and, when OwnKey is set, the key
  // table are then overwritten.
  tKeyedFile::DefineFile(name, description, recordLength, keyCount, keys);
  DataDir = dataPath_;
  YearDir = yearDir_;
  if (def_.OwnKey) {
    keys = def_.OwnKeys;
    keyCount = def_.OwnKeyCount;
  }
}

Str tCodeListFile::BuildKey(std::int16_t index, const void* source) {
  if (def_.OwnKey) return def_.OwnKey(index, source);
  return tKeyedFile::BuildKey(index, source);
}

// MakeFile lets a list supply its own derived file. Callers must test the result for null, because
// a refused path returns nullptr and FreeFailedFile runs after Init.
std::unique_ptr<tCodeListFile> OpenCodeListFile(const tCodeListDef& def, std::uint8_t openMode,
                                                std::uint8_t waitMode) {
  auto file = def.MakeFile ? def.MakeFile(def) : std::make_unique<tCodeListFile>(def);
  if (!file || file->PathRefused) return nullptr;
  file->Init(openMode, waitMode);
  FreeFailedFile(file);
  return file;
}

Str KeyOfTypedText(const void* text) {
  const auto* p = static_cast<const std::uint8_t*>(text);
  // The first byte is the text length and is passed both as the view length and as the key length.
  return CollationKey(std::string_view(reinterpret_cast<const char*>(p + 1), p[0]), p[0]);
}

// The record is both the key source and the read target, so a successful read overwrites it with
// the stored record. The result is false when the key is missing or the read fails.
bool ReadByKey(tSoubor& file, std::int16_t index, void* record) {
  const Str key = file.BuildKey(index, record);
  std::int32_t recNo = 0;
  return file.FindKey(index, recNo, key) && file.GetRec(recNo, record);
}

// openMode matters only on the first call. Each successful Open adds one use that a Close must
// release, and a failed open leaves the count unchanged.
bool tSharedCodeListFile::Open(std::uint8_t openMode) {
  if (!file_) {
    file_ = OpenCodeListFile(def_, openMode, 0);
    if (!file_) return false;
  }
  ++opens_;
  return true;
}

void tSharedCodeListFile::Close() {
  if (opens_ > 0) --opens_;
  // The file is finished and released only when the last use is closed.
  if (opens_ > 0 || !file_) return;
  file_->Done();
  file_.reset();
}

tSharedFileUse::tSharedFileUse(tSharedCodeListFile& shared, std::uint8_t openMode) : shared_(shared) {
  // A use that finds the file already open adds no count, and it closes only what it opened
  // itself.
  if (!shared_.IsOpen()) openedHere_ = shared_.Open(openMode);
}

tSharedFileUse::~tSharedFileUse() {
  if (openedHere_) shared_.Close();
}

namespace {
// One map per process, keyed by rights name. std::less<> lets find take a string_view without
// building a std::string.
std::map<std::string, std::uint8_t, std::less<>>& RightsStates() {
  static std::map<std::string, std::uint8_t, std::less<>> states;
  return states;
}
}  // namespace

std::uint8_t& CodeListRightsState(std::string_view rightsName) {
  auto& states = RightsStates();
  auto it = states.find(rightsName);
  // An unknown name starts at state 0. std::map references stay valid across later insertions, so
  // the returned reference can be kept.
  if (it == states.end()) it = states.emplace(std::string(rightsName), std::uint8_t{0}).first;
  return it->second;
}

void ForgetCodeListRights() {
  // States are reset to 0 instead of erased, so references handed out earlier remain valid.
  for (auto& [name, state] : RightsStates()) state = 0;
}

// ---------------------------------------------------------------------------
// The edit dialog

tCodeListDialog::tCodeListDialog(tCodeListBrowser& list, bool insert, void* work)
    : TDialogQIR(nullptr), List(list), Insert(insert), Work(work) {
  const tCodeListDef& def = list.Def;
  Setup(0, 0, def.DialogCols, def.DialogRows, def.DialogCaption, "");
  setWindowTitle(QStr(" " + UpperStrCz(TrimStr(def.DialogCaption)) +
                      (insert ? " - pořízení"_w : std::string_view(" - oprava"))));
  TPrvek* first = nullptr;
  // A dialog field with no field name becomes a plain label. Every other field is bound to the
  // bytes at its slot offset inside work, so typing changes the work copy and not the current
  // record.
  for (const tDialogField& f : def.DialogFields) {
    if (f.Field.empty()) {
      InsertLabel(f.Col, f.Row, f.Label, f.Hint);
      continue;
    }
    const tFieldSlot slot = FindField(def.Fields, f.Field);
    assert(slot.Found);
    const std::uint8_t type = f.Type == kTypeOfField ? slot.Type : f.Type;
    // An explicit Max wins; otherwise a string uses its capacity and any other type allows 9
    // characters. Example: a string field of capacity 30 with Max 0 allows 30.
    const auto max = static_cast<std::uint16_t>(f.Max != 0 ? f.Max : type == dtString ? slot.Capacity : 9);
    InsertPrvek(f.Col, f.Row, max, f.Width, type, f.Picture, static_cast<std::uint8_t*>(work) + slot.Offset,
                static_cast<std::int32_t>(slot.Width), f.Label, f.Hint);
    // fields_ records the control bound to each field name so that Field can look it up later.
    fields_.emplace_back(f.Field, LastField);
    if (!first) first = LastField;
  }
  list.AddDialogControls(*this);
  InsertButtons(0, def.ButtonRow, "", def.ConfirmHint, 0, def.ButtonRow, "", def.BackHint);
  if (first) SetFocusControl(first);
}

// Linear search; returns nullptr when no control is bound to the name.
TPrvek* tCodeListDialog::Field(std::string_view name) const {
  for (const auto& [fieldName, field] : fields_)
    if (fieldName == name) return field;
  return nullptr;
}

// The label is inserted at a dummy position and then moved beside the field. Example: field right
// edge 119, gap 5, dialog width 400 gives left 125 and width 271. If field is null, the label
// stays where it was inserted.
TLabelQIR* tCodeListDialog::LabelRightOf(TPrvek* field, int gap) {
  InsertLabel(1, 1, "", "");
  TLabelQIR* label = LastLabel;
  if (!label || !field) return label;
  const int left = field->geometry().right() + 1 + gap;
  label->setGeometry(left, field->y(), std::max(0, width() - left - 4), field->height());
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setBold(false);
  label->setFont(font);
  return label;
}

// Cancel always closes. Returning false keeps the dialog open when the list rejects the input or
// the key already exists in the file.
bool tCodeListDialog::ExecuteDone() {
  if (LastModalResult != mrOk) return true;
  if (!List.AcceptDialog(*this)) return false;
  if (List.DialogDuplicate(Insert, Work) != 0) {
    ShowErrorMessage(List.Def.DuplicateInDialog);
    return false;
  }
  return true;
}

bool tCodeListDialog::eventFilter(QObject* watched, QEvent* event) {
  // A field is left when another control takes the focus and the field let
  // it go (a refused value keeps it).
  QWidget* before = event->type() == QEvent::FocusIn ? EnteredControl() : nullptr;
  // The control entered before the event must be captured before the base class handles focus and
  // changes it.
  const bool result = TDialogQIR::eventFilter(watched, event);
  if (before && before != watched && EnteredControl() != before)
    if (auto* field = qobject_cast<TPrvek*>(before)) List.DialogFieldLeft(*this, *field);
  return result;
}

// ---------------------------------------------------------------------------
// The maintenance list

tCodeListBrowser::tCodeListBrowser(const tCodeListDef& def, QWidget* parent)
    : TBrowser(parent), Def(def), current_(def.RecordSize, 0) {}

tCodeListBrowser::~tCodeListBrowser() { CloseFile(); }

// page_ holds BufferRows+1 records back to back, and row n starts at n*RecordSize.
void* tCodeListBrowser::RowRecord(int row) {
  assert(row >= 0 && static_cast<std::size_t>(row + 1) * Def.RecordSize <= page_.size());
  return page_.data() + static_cast<std::size_t>(row) * Def.RecordSize;
}

// A row outside the buffer yields 0, which every caller treats as no record.
std::int32_t tCodeListBrowser::RowNumber(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < BufferOfHash.size()
             ? BufferOfHash[static_cast<std::size_t>(row)]
             : 0;
}

Str tCodeListBrowser::HeaderText() const {
  return Def.Header.empty() ? ColumnHeader(Def.Columns) : Str(Def.Header);
}

// Index 0 means the current sort order.
Str tCodeListBrowser::KeyOf(const void* record, std::uint16_t index) {
  if (!File) return {};
  return File->BuildKey(static_cast<std::int16_t>(index != 0 ? index : CurrentIndex), record);
}

bool tCodeListBrowser::OpenFile() {
  if (SharedFile) {
    // The instance keeps its object; CloseFile lets go of it again.
    if (File) return true;  // open already
    // The pointer has an empty control block, so it owns nothing; the shared object's open count
    // alone governs the file's lifetime.
    if (SharedFile->Open(2))
      File = std::shared_ptr<tCodeListFile>(std::shared_ptr<void>(), SharedFile->File());
  } else {
    File = OpenCodeListFile(Def, 2, 0);
  }
  DataFile = File.get();
  // Emptying the buffers keeps rows from a previous opening from being shown.
  page_.clear();
  BufferOfHash.clear();
  return File != nullptr;
}

bool tCodeListBrowser::SetLength_BufferOfRecord_BufferOfHash() {
  // The page holds one more row than BufferRows.
  const auto rows = static_cast<std::size_t>(BufferRows) + 1;
  page_.assign(rows * Def.RecordSize, 0);
  BufferOfHash.assign(rows, 0);
  if (page_.size() != rows * Def.RecordSize || BufferOfHash.size() != rows) {
    ShowErrorMessage("Problém při inicializaci bufferu údajů.\r\r"_w + StrOf(windowTitle()));
    return false;
  }
  return true;
}

void tCodeListBrowser::CloseFile() {
  if (SharedFile) {
    // Close is called only while File is set, so a second CloseFile, for example from the
    // destructor, does not release the share twice.
    if (File) {
      File.reset();
      SharedFile->Close();
    }
  } else {
    if (File) File->Done();
    File.reset();
  }
  DataFile = nullptr;
}

void tCodeListBrowser::ApplyAccessRights() {
  // The state is shared by every list with the same rights name and lasts until
  // ForgetCodeListRights.
  std::uint8_t& state = CodeListRightsState(Def.RightsName);
  CheckCodeListRights(Def.RightsName, state);
  AccessMode = state;
  TBrowser::ApplyAccessRights();
}

void tCodeListBrowser::IndexCaption(Str& caption) {
  caption.clear();
  // CurrentIndex is 1-based; index 2 shows SortTitles[1], while 0 or an index past the end shows
  // nothing.
  if (CurrentIndex >= 1 && CurrentIndex <= Def.SortTitles.size()) caption = Def.SortTitles[CurrentIndex - 1u];
}

void tCodeListBrowser::LoadRow(int n) {
  if (CurrentRecNo <= 0 || !File) return;
  File->GetRec(CurrentRecNo, RowRecord(n));
  BufferOfHash[static_cast<std::size_t>(n)] = CurrentRecNo;
}

void tCodeListBrowser::CopyRow(int from, int to) {
  std::memcpy(RowRecord(to), RowRecord(from), Def.RecordSize);
  BufferOfHash[static_cast<std::size_t>(to)] = BufferOfHash[static_cast<std::size_t>(from)];
}

void tCodeListBrowser::FormatLine(int row, Str& line) { FormatRecord(RowRecord(row), line); }

void tCodeListBrowser::FormatRecord(const void* record, Str& line) {
  line = " ";
  bool first = true;
  for (const tCodeListColumn& column : Def.Columns) {
    if (!first) line += " ";
    first = false;
    line += ColumnText(*this, column, record);
  }
}

void tCodeListBrowser::KeyOfRow(int row, Str& key) { key = KeyOf(RowRecord(row)); }

void tCodeListBrowser::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  key.clear();
  recNo = 0;
  if (RowNumber(row) <= 0) {  // an empty list has no row to act on
    NothingDone = true;
    return;
  }
  // In a picker, Enter chooses the row unless mode A lets Enter edit. Ctrl+Enter, or Enter in that
  // mode, falls through to editing, and every other command does nothing. Outside a picker, the
  // row is always edited.
  if (Picking) {
    const bool enterEdits = EnterEditsInModeA && ModeLetters.view().starts_with('A');
    if (Command == vkReturn && !enterEdits) {
      std::memcpy(CurrentRecord(), RowRecord(row), Def.RecordSize);
      recNo = RowNumber(row);
      return;  // the empty key closes the picker: chosen
    }
    if (Command != cmCtrlEnter && Command != vkReturn) {
      NothingDone = true;
      return;
    }
  }
  EditRow(row, key, recNo);
}

void tCodeListBrowser::EditRow(int row, Str& key, std::int32_t& recNo) {
  std::memcpy(CurrentRecord(), RowRecord(row), Def.RecordSize);
  recNo = RowNumber(row);
  // Never empty, so the list stays open and finds its place again.
  key = KeyOf(CurrentRecord());
  // LockRecForEdit may reread the record and change its number, so the key is rebuilt from the
  // locked copy.
  std::int32_t locked = recNo;
  if (!File->LockRecForEdit(locked, CurrentRecord())) return;
  recNo = locked;
  key = KeyOf(CurrentRecord());
  // old is taken after the lock and serves as the record to replace when storing.
  const std::vector<std::uint8_t> old(current_);
  while (EditDialog(false)) {
    // The duplicate check and the store happen under one file lock, so no other writer can slip in
    // between them. A clash reopens the dialog, and cancelling ends the loop.
    File->Lock(0);
    if (File->FindDuplicateKey(false, old.data(), CurrentRecord()) == 0) {
      File->StoreByKey(old.data(), CurrentRecord());
      File->UnLock();
      recNo = File->RecNo;
      key = KeyOf(CurrentRecord());
      break;
    }
    File->UnLock();
    ShowErrorMessage(Def.DuplicateOnEdit);
  }
  File->UnLockAllRecs();
}

void tCodeListBrowser::PridejVetu(Str& key, std::int32_t& recNo) {
  // An abandoned insertion leaves the list on the row it was on.
  std::memcpy(CurrentRecord(), RowRecord(CurrentRow), Def.RecordSize);
  recNo = RowNumber(CurrentRow);
  key = KeyOf(CurrentRecord());
  // Alt+F7 on an existing row keeps that row as a template; otherwise the record starts zeroed and
  // StartNewRecord fills it.
  if (Command != cmAltF7 || recNo <= 0) {
    std::memset(CurrentRecord(), 0, Def.RecordSize);
    StartNewRecord(CurrentRecord());
  }
  while (EditDialog(true)) {
    File->Lock(0);
    if (File->FindDuplicateKey(true, CurrentRecord(), CurrentRecord()) == 0) {
      File->AddRecord(CurrentRecord());
      File->UnLock();
      recNo = File->RecNo;
      key = KeyOf(CurrentRecord());
      return;
    }
    File->UnLock();
    ShowErrorMessage(Def.DuplicateOnInsert.empty() ? Def.DuplicateOnEdit : Def.DuplicateOnInsert);
  }
  // An abandoned insertion into an empty list has nothing to find again.
  if (RecordCount <= 0) NothingDone = true;  // nothing to find again in an empty list
}

void tCodeListBrowser::ZrusVetu(int row) {
  if (RowNumber(row) <= 0 || !ConfirmDeleteRecord()) {
    NothingDone = true;
    return;
  }
  std::memcpy(CurrentRecord(), RowRecord(row), Def.RecordSize);
  std::int32_t recNo = RowNumber(row);
  // The record lock is taken first and the file lock after it, and they are released in reverse
  // order.
  File->RecNo = recNo;
  if (!File->LockRecForEdit(recNo, CurrentRecord())) return;
  File->Lock(0);
  File->DeleteByKey(CurrentRecord());
  File->UnLockAllRecs();
  File->UnLock();
}

// A false result with retry set means the caller should show the dialog again. False without retry
// means the wait for the lock was broken. A clash result of 2 selects the second duplicate
// message.
bool tCodeListBrowser::StoreCurrentUnderLock(bool insert, const void* old, std::string_view duplicate,
                                             std::string_view duplicateKey2, bool& retry) {
  retry = false;
  if (!File->Lock(2)) return false;  // Esc broke the wait
  const int clash = File->FindDuplicateKey(insert, insert ? CurrentRecord() : old, CurrentRecord());
  if (clash != 0) {
    File->UnLock();
    ShowErrorMessage(clash == 2 ? duplicateKey2 : duplicate);
    retry = true;
    return false;
  }
  if (insert)
    File->AddRecord(CurrentRecord());
  else
    File->StoreByKey(old, CurrentRecord());
  File->UnLock();
  return true;
}

bool tCodeListBrowser::EditDialog(bool insert) {
  // The dialog edits a copy, and only OK copies it back, so cancelling leaves current_ untouched.
  std::vector<std::uint8_t> work(current_);
  tCodeListDialog dialog(*this, insert, work.data());
  if (!dialog.Execute()) return false;
  current_ = work;
  return true;
}

int tCodeListBrowser::DialogDuplicate(bool insert, const void* work) {
  // The record as it was before the dialog is compared with the edited work copy.
  return File->FindDuplicateKey(insert, CurrentRecord(), work);
}

QPushButton* tCodeListBrowser::AddRightToolButton(std::string_view caption, std::string_view hint,
                                                  std::function<void()> click) {
  std::uint8_t counter = 0;
  QPushButton* button = AddButton(PanelNastroju, counter, 0, 0);
  if (!button) return nullptr;
  button->setText(QStr(caption));
  button->setToolTip(QStr(hint));
  button->setFocusPolicy(Qt::NoFocus);
  SetTag(button, tgToolButton);
  // The click first returns focus to the list, so keyboard handling continues there after the
  // action.
  connect(button, &QPushButton::clicked, this, [this, click = std::move(click)] {
    if (ListBox) ListBox->setFocus();
    click();
  });
  // The panel's event filter is installed once, with the first button, so that resizes can
  // re-place the buttons.
  if (rightButtons_.empty()) PanelNastroju->installEventFilter(this);
  rightButtons_.push_back(button);
  PlaceRightButtons();
  return button;
}

void tCodeListBrowser::PrintWithFormChoice(std::string_view title, std::uint16_t formType) {
  std::memcpy(CurrentRecord(), RowRecord(CurrentRow), Def.RecordSize);
  const tFormRequest request{.Title = title,
                             .FormType = formType,
                             .File = File.get(),
                             .SortOrder = CurrentIndex,
                             .Record = CurrentRecord()};
  // A result of 1 means the form choice handled the printing; anything else falls back to the
  // plain list print.
  if (ChooseCodeListForm(request) == 1) return;
  TBrowser::PrintList();
}

void tCodeListBrowser::PlaceRightButtons() {
  const QRect refresh = ButtonRefresh->geometry();
  int right = PanelNastroju->width() - 1;
  for (QPushButton* b : rightButtons_) {
    // Each button takes the refresh button's size and row, and the first one added sits rightmost.
    // Example: panel width 600 and button width 80 put the first button at 519 and the second at
    // 439.
    b->setGeometry(right - refresh.width(), refresh.y(), refresh.width(), refresh.height());
    right -= refresh.width();
  }
}

bool tCodeListBrowser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PanelNastroju && event->type() == QEvent::Resize) PlaceRightButtons();
  return TBrowser::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Running

bool RunPicker(tCodeListBrowser& picker, const tPickRequest& request) {
  bool chosen = false;
  // Done runs even when Init fails. The sort order and start text are set after Init and before
  // Prepare, so Prepare can still override them.
  if (picker.Init(request.Width, 0, request.Caption, picker.HeaderText(), request.Mode, request.Placement)) {
    picker.CurrentIndex = request.SortOrder;
    picker.StartKey = request.StartText;
    if (request.Prepare) request.Prepare(picker);
    chosen = picker.Execute() == mrOk;
  }
  picker.Done();
  return chosen;
}

void RunCodeListEditor(tCodeListBrowser& list, const std::function<void(tCodeListBrowser&)>& prepare) {
  SetStatusBarText(list.Def.StatusText);
  // The editor always runs in mode "A", which decides in ZpracujRadek whether Enter edits when
  // picking.
  if (list.Init(list.Def.EditorWidth, 0, list.Def.EditorCaption, list.HeaderText(), "A",
                list.Def.EditorPlacement)) {
    if (prepare) prepare(list);
    list.Execute();
  }
  list.Done();
}

}  // namespace qir
