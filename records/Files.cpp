/*
 * The record-file layer over SQLite. tSoubor turns a field list of Pascal-style type names into a
 * table: the rowid W_INDEX_PR, one blob column per key, the lock flag W_LOCKREC, then one column
 * per field or a single packed blob. It checks that list against the declared record length and
 * opens or creates the table under an advisory lock file. Each Step method runs one engine action
 * and leaves Ok, ErrorNumber and Message; the public operations repeat it while busy and hand
 * other failures to Fatal, which a tOutsideInput scope may absorb. Walks continue from the
 * position kept in the holder (curPr, curIndex, curKey), while record locks are row flags listed
 * in HeldLocks.
 */
#include "records/Files.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Engine.h"
#include "records/Errors.h"
#include "records/Files_internal.h"
#include "records/Paths.h"

namespace qir {
using files_internal::Num;
using files_internal::tKind;

namespace {

// The limit counts keys and fields together, since CheckStructure starts its count at the key
// count. Going over it only shows an error message; the structure check itself still passes.
constexpr int kMaxItems = 253;
// A directory given as exactly this word means the program's own directory. DirectoryText resolves
// it through GetProgramDir, and InitInDir and InitInCodeDir pass it through without a directory
// test.
constexpr std::string_view kProgramPathWord = "QIR_PROGRAM_PATH";


// One fixed-width type: the upper-case name a field declares, the kind that DecodeRow, BindField
// and Pack switch on, the byte width in the record buffer and the SQL column class used in CREATE
// TABLE.
struct tTypeRow {
  std::string_view name;
  tKind kind;
  int width;
  tColumnType column;
};

// Fixed-width types; STRn is handled apart.
constexpr tTypeRow kTypes[] = {
    {"BYTE", tKind::Byte, 1, tColumnType::SmallInt},       {"INTEGER", tKind::Integer, 4, tColumnType::SmallInt},
    {"WORD", tKind::Word, 2, tColumnType::Integer},        {"LONGINT", tKind::LongInt, 4, tColumnType::Integer},
    {"REAL", tKind::Real, 8, tColumnType::Float},          {"SINGLE", tKind::Single, 4, tColumnType::Float},
    {"DOUBLE", tKind::Double, 8, tColumnType::Float},      {"BOOLEAN", tKind::Boolean, 1, tColumnType::Logical},
    {"ANSISTRING", tKind::Memo, 4, tColumnType::Memo},
};

// Exact, case-sensitive match. Names must already be upper-case and aliased (AddField upper-cases
// and strips spaces, FieldTypeOfTypeName aliases), otherwise the result is null and the type
// counts as unknown.
const tTypeRow* FixedType(std::string_view name) {
  for (const auto& row : kTypes)
    if (row.name == name) return &row;
  return nullptr;
}

// n of "STRn" when the digits read as a number (any value); -1 when they do not.
int ParseStrLength(std::string_view typeName) {
  // Callers test the "STR" prefix first, so the digits start at the fourth character; "STR" alone
  // gives -1, as does "STR1A".
  const std::string_view digits = typeName.substr(3);
  if (digits.empty()) return -1;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    // The cap keeps a long digit run from overflowing int. "STR99999999" reads as 100000, which
    // the 1-255 range checks still refuse instead of seeing a wrapped value.
    n = std::min(n * 10 + (c - '0'), 100000);
  }
  return n;
}

std::string_view Alias(std::string_view typeName) {
  // STRING and ISAMKEYSTR are stored as 255-character strings and DIC_STR as a 15-character one;
  // any other name passes through unchanged.
  if (typeName == "STRING" || typeName == "ISAMKEYSTR") return "STR255";
  if (typeName == "DIC_STR") return "STR15";
  return typeName;
}

// Strings and memos are stored as TEXT, the three float kinds as REAL, and bytes, words, integers
// and booleans as INTEGER.
const char* SqlType(tColumnType t) {
  switch (t) {
    case tColumnType::String:
    case tColumnType::Memo:
      return "TEXT";
    case tColumnType::Float:
      return "REAL";
    default:
      return "INTEGER";
  }
}

// Trailing blanks are not stored in key columns.
std::string_view StoredKey(std::string_view key, int length) {
  // Example with length 3: "AB  " is cut to "AB " and then to "AB". A negative length gives an
  // empty key. PaddedKey pads the stored form back out for callers.
  key = key.substr(0, static_cast<std::size_t>(std::max(length, 0)));
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  return key;
}

// The view points into SQLite's own memory, which stays valid only until the statement steps again
// or is reset. Callers copy it into a std::string whenever they keep it. A NULL column gives an
// empty view.
std::string_view ColumnBlob(sqlite3_stmt* s, int col) {
  const void* p = sqlite3_column_blob(s, col);
  const int n = sqlite3_column_bytes(s, col);
  return p ? std::string_view(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string_view();
}

std::string_view ColumnText(sqlite3_stmt* s, int col) {
  const unsigned char* p = sqlite3_column_text(s, col);
  const int n = sqlite3_column_bytes(s, col);
  return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string_view();
}

// Plain ASCII reads the same in windows-1250 and UTF-8: such texts, most of
// a record's, need no conversion.
bool Ascii(std::string_view text) {
  // A byte of 0x80 or above means the text needs code-page conversion in DecodeRow and BindField.
  // Pure ASCII is used as it stands.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout

int StringLengthOfTypeName(std::string_view typeName) {
  // Gives n of an aliased STRn only for 1 to 255, otherwise 0. That 0 also means "not a string
  // type" to FieldWidthOfTypeName and OpenTable.
  typeName = Alias(typeName);
  if (typeName.substr(0, 3) != "STR") return 0;
  const int n = ParseStrLength(typeName);
  return n >= 1 && n <= 255 ? n : 0;
}

int FieldWidthOfTypeName(std::string_view typeName) {
  // A string takes one length byte plus n characters: STR10 is 11 bytes. A name that is neither a
  // string nor a fixed type has width 0.
  if (const int n = StringLengthOfTypeName(typeName)) return n + 1;
  const tTypeRow* row = FixedType(typeName);
  return row ? row->width : 0;
}

tColumnType FieldTypeOfTypeName(ShortStr<15>& typeName) {
  // The alias is written back into the caller's name, so CheckStructure's later STR test and width
  // see "STR255" where the field said "STRING".
  typeName = Alias(typeName);
  if (typeName.view().substr(0, 3) == "STR") return tColumnType::String;
  const tTypeRow* row = FixedType(typeName);
  return row ? row->column : tColumnType::None;
}

// Key 0 is the record-number column. Key n is W_INDEX_0n, so key 3 gives W_INDEX_03. One digit is
// enough because CheckStructure refuses more than nine keys.
Str KeyColumnName(int n) { return n == 0 ? Str("W_INDEX_PR") : Str("W_INDEX_0" + Num(n)); }
Str KeyIndexName(int n) { return n == 0 ? Str("INDEX_PRIM") : Str("INDEX_0" + Num(n)); }

bool CheckStructure(tFieldList& fields, int keyCount, std::int32_t& fieldCount, Str& message, std::int32_t& errorNumber,
                    bool& ok, std::int32_t recordLength, const tKeyTable& keys) {
  // The lambda sets the flag, number and text together and returns false, so each check below can
  // end with return fail(...).
  auto fail = [&](int number, std::string_view text) {
    ok = false;
    errorNumber = number;
    message = text;
    return false;
  };
  ok = true;
  errorNumber = 0;
  message.clear();
  fieldCount = 0;
  if (fields.empty()) return fail(9900, "Není definována struktura."_w);
  // items counts the keys and then each field, for the kMaxItems limit. length sums the field
  // widths for the comparison with recordLength.
  int items = keyCount;
  long length = 0;
  for (auto& field : fields) {
    ++items;
    ++fieldCount;
    // This call also rewrites field.TypeName through Alias, so the STR test and the width below
    // see the aliased name.
    if (FieldTypeOfTypeName(field.TypeName) == tColumnType::None)
      return fail(9901, "Chybný typ ["_w + field.TypeName + "].");
    if (field.TypeName.view().substr(0, 3) == "STR") {
      const int n = ParseStrLength(field.TypeName);
      if (n < 0)
        return fail(9902, "Chybný typ řetězce - délku nelze převést na číslo ["_w + field.TypeName + "].");
      if (n < 1 || n > 255) return fail(9903, "Chybný typ řetězce - délka mimo rozsah 1-255 ["_w + field.TypeName + "].");
    }
    length += FieldWidthOfTypeName(field.TypeName);
  }
  if (items > kMaxItems)
    ShowErrorMessage("Věta souboru smí obsahovat maximálně "_w + Str(Num(kMaxItems)) + " položek, včetně indexů.\r"_w +
                     "Vaše struktura obsahuje "_w + Num(items) + " položek.\r\r"_w + "Počet prvků snižte o "_w +
                     Num(items - kMaxItems) + " !");
  if (keyCount > 9) return fail(9904, "Počet klíčů souboru je větší než "_w + Str(Num(9)) + ".");
  // Keys are numbered from 1; key 0 is the record number and has no length of its own.
  for (int k = 1; k <= keyCount; ++k)
    if (keys[k].Length == 0) return fail(9905, "Délka "_w + Str(Num(k)) + ". klíče je mimo povolený rozsah."_w);
  // Example: fields STR10, LONGINT and BOOLEAN sum to 11 + 4 + 1 = 16, so the file's DefineFile
  // must give a record length of exactly 16.
  if (length != recordLength)
    return fail(9906, "Nesoulad struktury a datové podpory.\r\n\r\nDélka záznamu (record): "_w + Str(Num(recordLength)) +
                          "\r\n" + "Délka záznamu datové podpory (soubor): "_w + Num(length));
  return true;
}

// ---------------------------------------------------------------------------
// Waiting

bool WaitForFileAccess(tSoubor& file, std::string_view waitText, bool escAllowed) {
  // The file name is cut to 98 characters and the whole line to 100, so a long path cannot widen
  // the wait window.
  Str line = "Jedná se o soubor ["_w;
  line.append(file.GetFileName().view().substr(0, 98));
  line.append("].");
  line.resize(std::min<std::size_t>(line.size(), 100));
  const bool broken = Ui().WaitForFileAccess(waitText, line, escAllowed);
  // Without escAllowed the result is false, so busy loops keep retrying. With it, true means the
  // user broke off the wait and the caller gives up.
  return escAllowed && broken;
}

namespace {

// Repeats an engine attempt while the database is busy, with the wait window
// between tries. `attempt` returns true when done; false leaves the failure
// in `err`.
template <class Attempt>
bool RetryWhileBusy(tSoubor& file, std::string_view waitText, tEngineError& err, Attempt attempt) {
  // err is cleared before each attempt so that an earlier failure is never reported. Only a busy
  // failure is retried; the loop has no limit, and the wait window between tries does not allow
  // Esc.
  for (;;) {
    err = tEngineError{};
    if (attempt(err)) return true;
    if (!err.busy) return false;
    WaitForFileAccess(file, waitText, false);
  }
}

// Repeats an engine step while it leaves the file busy, with the wait window
// between tries.
template <class Step>
void Repeat(tSoubor& file, std::string_view waitText, Step step) {
  // The step must set the object's status itself. Only kFileBusy repeats; success and any other
  // failure end the loop with that status left in place.
  for (;;) {
    step();
    if (file.ErrorNumber != kFileBusy) return;
    WaitForFileAccess(file, waitText, false);
  }
}

constexpr std::string_view kOpenWaitText =
    "Čekám na přístup do souboru při jeho otevření (BtOpenFileBlock)."_w;

}  // namespace

// ---------------------------------------------------------------------------
// Construction and naming

tSoubor::tSoubor() = default;

// The destructor releases the record locks this object still holds and closes the table through
// Done.
tSoubor::~tSoubor() { Done(); }

// Clears the engine code too, so tOutsideInput never sees the code of an earlier failure.
void tSoubor::ResetStatus() {
  Ok = true;
  ErrorNumber = 0;
  Message.clear();
  engineCode_ = 0;
}

void tSoubor::SetStatus(int errorNumber, std::string_view message) {
  Ok = false;
  ErrorNumber = errorNumber;
  Message = message;
  engineCode_ = 0;
}

// A busy engine maps to kFileBusy, which makes Repeat retry. A change thrown away maps to
// kChangeThrownAway, which Fatal leaves unreported. Anything else maps to kEngineError. The
// engine's code is set after the call because SetStatus clears it.
void tSoubor::SetStatus(const tEngineError& err) {
  SetStatus(err.busy ? kFileBusy : err.thrownAway ? kChangeThrownAway : kEngineError, err.text);
  engineCode_ = err.code;
}

void tSoubor::Fatal(std::string_view procedure, std::string_view index, std::string_view key, std::string_view recNo,
                    std::string_view extra) {
  // The fault that threw the change away has been reported.
  if (ErrorNumber == kChangeThrownAway) return;
  // No transaction may stay open behind the report window; the change that
  // failed is thrown away whole.
  tEngine::Get().AbandonChange();
  // The table's directory is resolved so that a tOutsideInput scope watching that directory, or
  // this object, can take the failure; in that case no fatal report is shown.
  std::string dir;
  ResolveDirectory(dir);
  if (tOutsideInput::Take(this, dir, engineCode_, Message.view())) return;
  ReportFatalDataError(ErrorNumber, procedure, GetFileName(), index, key, recNo, extra);
}

// Opens in the default directory: ExplicitDir is cleared, so the file resolves to YearDir.
bool tSoubor::Init(std::uint8_t openMode, std::uint8_t waitMode) {
  TableType = DefaultTableType;
  ExplicitDir.clear();
  ReadLocked = WriteLocked = false;
  Ok = CreateOrOpen(openMode, waitMode);
  return Ok;
}

namespace {
bool EndsWithSeparator(std::string_view s) { return !s.empty() && (s.back() == '\\' || s.back() == '/'); }
// A path that does not fit is refused, never cut into another path.
void ShowPathTooLong(std::string_view directory) {
  Str shown = directory.substr(0, 100);
  shown += "...";
  Ui().ShowMessage(MessageKind::Error, "Cesta k datovému souboru je příliš dlouhá:"_w, shown);
}
char SeparatorOf(std::string_view s) { return s.find('/') != std::string_view::npos ? '/' : '\\'; }
bool IsDirectory(std::string_view dir) {
  std::error_code ec;
  return std::filesystem::is_directory(NativePath(dir), ec);
}
}  // namespace

bool tSoubor::InitInDir(std::string_view directory, std::uint8_t openMode, std::uint8_t waitMode) {
  TableType = DefaultTableType;
  ReadLocked = WriteLocked = false;
  Opened = false;
  Str dir = directory;
  // The Str copy holds at most its capacity, so the original's length decides whether the path
  // fits.
  if (directory.size() > dir.capacity()) {
    ShowPathTooLong(directory);
    Ok = false;
    return false;
  }
  if (!dir.empty() && dir != kProgramPathWord) {
    if (EndsWithSeparator(dir)) dir.pop_back();
    // A bare drive such as "C:" is not tested for existence. It becomes "C:\" after the separator
    // is added below.
    const bool bareDrive = dir.size() == 2 && dir[1] == ':';
    if (!bareDrive && !IsDirectory(dir)) {
      Fields.clear();
      Ok = false;
      return false;
    }
    // The separator follows the path's own style: any '/' in it gives '/', otherwise '\'.
    dir.push_back(SeparatorOf(dir));
  }
  ExplicitDir = dir;
  Ok = CreateOrOpen(openMode, waitMode);
  return Ok;
}

bool tSoubor::InitInCodeDir(std::string_view code, str4& fiscalYearDirName, std::string_view path,
                            std::uint8_t openMode, std::uint8_t waitMode) {
  TableType = DefaultTableType;
  ReadLocked = WriteLocked = false;
  Opened = false;
  // Only the outer spaces go: a real path keeps its inner ones.
  const std::string_view trimmed = TrimView(path);
  const str4 codeDir = code;
  // The combined length of the trimmed path, a separator if one is missing, and the code must fit
  // a Str. The program-path word is exempt because it is never joined with the code.
  if (trimmed != kProgramPathWord &&
      trimmed.size() + (EndsWithSeparator(trimmed) ? 0 : 1) + codeDir.size() > Str::capacity()) {
    ShowPathTooLong(trimmed);
    Fields.clear();
    Ok = false;
    return false;
  }
  // fiscalYearDirName is the caller's variable. It holds the code only while CreateOrOpen runs,
  // and it is restored on both the failure path and the normal one.
  const str4 saved = fiscalYearDirName;
  fiscalYearDirName = code;
  Str dir = trimmed;
  if (dir.empty() || dir == kProgramPathWord) {
    ExplicitDir = dir;
  } else {
    if (!EndsWithSeparator(dir)) dir.push_back(SeparatorOf(dir));
    dir.append(str4(code).view());
    if (!IsDirectory(dir)) {
      fiscalYearDirName = saved;
      Fields.clear();
      Ok = false;
      return false;
    }
    dir.push_back(SeparatorOf(dir));
    ExplicitDir = dir;
  }
  Ok = CreateOrOpen(openMode, waitMode);
  fiscalYearDirName = saved;
  return Ok;
}

// The name is cut to 30 characters, its tabs are removed and it is trimmed. The type name is cut
// to 15, upper-cased and stripped of spaces, which is the form FixedType and Alias compare
// against.
void tSoubor::AddField(std::string_view name, std::string_view typeName) {
  tFieldNode node;
  Str n = RemoveChar(name.substr(0, 30), '\t');
  node.Name = TrimStr(n.view().substr(0, 30));
  node.TypeName = RemoveSpaces(UpperStrCz(typeName.substr(0, 15)));
  Fields.push_back(node);
}

// A DefineFile body for objects that describe no file: empty name and description, zero record
// length and no keys. It also drops any field list and held-lock list.
void tSoubor::DefineNoFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                           tKeyTable& keys) {
  name.clear();
  description.clear();
  recordLength = 0;
  keyCount = 0;
  keys = tKeyTable{};
  Fields.clear();
  HeldLocks.clear();
}

namespace {
// An explicit directory wins over the fiscal-year one; the program-path word stands for the
// program's directory.
Str DirectoryText(const Str& explicitDir, const Str& yearDir) {
  if (explicitDir.empty()) return yearDir;
  if (explicitDir == kProgramPathWord) return GetProgramDir();
  return explicitDir;
}
}  // namespace

// Example: ExplicitDir "D:\data\" and Name "ABC" give "D:\data\ABC." followed by the extension of
// the table type. The directory text already ends with its separator.
Str tSoubor::GetFileName() const {
  return DirectoryText(ExplicitDir, YearDir) + Name + "." + TableTypeExt(TableType);
}

Str tSoubor::GetMemoFileName() const { return DirectoryText(ExplicitDir, YearDir) + Name + ".mb"; }

Str tSoubor::GetIndexFileName(int indexFile) const {
  return DirectoryText(ExplicitDir, YearDir) + Name + "." + IndexFileExt(TableType, indexFile);
}

// An empty directory text becomes "." (the current directory). The result is always true.
bool tSoubor::ResolveDirectory(std::string& native) const {
  const Str dir = DirectoryText(ExplicitDir, YearDir);
  native = dir.empty() ? std::string(".") : NativePath(dir);
  return true;
}

void tSoubor::CloseTable() {
  holder_.reset();  // the table locks go with the table
  Opened = false;
  ReadLocked = WriteLocked = false;
}

// The lock file lies in the directory of the open table, or in the resolved directory when none is
// open. The upper-cased name keeps spellings that differ only in case on one lock file.
std::string tSoubor::LockFileName() const {
  std::string nativeDir = holder_ ? holder_->nativeDir : std::string();
  if (!holder_) ResolveDirectory(nativeDir);
  return nativeDir + "/" + ToUtf8(UpperStr(Name)) + ".lck";
}

// ---------------------------------------------------------------------------
// Creating and opening

bool tSoubor::CreateTable(std::string_view fullName) {
  ResetStatus();
  std::int32_t fields = 0;
  bool ok = true;
  if (!CheckStructure(Fields, KeyCount, fields, Message, ErrorNumber, ok, RecordLength, Keys)) {
    Ok = false;
    FieldCount = fields;
    return false;
  }
  FieldCount = fields;
  tHolder& h = *holder_;
  // An INTEGER PRIMARY KEY column is SQLite's rowid, so record numbers are rowids and an append
  // takes the next free one.
  std::string cols = QuoteIdent("W_INDEX_PR") + " INTEGER PRIMARY KEY";
  // Key columns default to an empty blob. They come first so that key n sits at column n, which
  // StepFindRead and StepReadRun rely on.
  for (int k = 1; k <= KeyCount; ++k) cols += "," + QuoteIdent(KeyColumnName(k).str()) + " BLOB NOT NULL DEFAULT x''";
  // The record-lock flag, where 0 means free. It follows the keys, which is why other code finds
  // it at column KeyCount + 1.
  cols += "," + QuoteIdent("W_LOCKREC") + " INTEGER NOT NULL DEFAULT 0";
  // A packed table keeps all non-memo fields in one blob, written by tHolder::Pack.
  if (packed_)
    cols += "," + QuoteIdent("W_RECORD") + " BLOB";
  else
    for (auto& f : Fields) cols += "," + QuoteIdent(ToUtf8(f.Name)) + " " + SqlType(FieldTypeOfTypeName(f.TypeName));
  const std::string schema = h.dir->Schema();
  // Dropped and made again in one step, so that no other process finds the
  // table missing in between.
  std::string sql = "SAVEPOINT qir_create;";
  // Only open modes 3 and 6 drop the table to make it anew. The other modes create it only when it
  // is missing.
  if (OpenMode == 3 || OpenMode == 6) sql += "DROP TABLE IF EXISTS " + h.table + ";";
  sql += "CREATE TABLE IF NOT EXISTS " + h.table + " (" + cols + ");";
  for (int k = 1; k <= KeyCount; ++k) {
    // Index names are per database in SQLite, so each carries its table's name.
    sql += std::string("CREATE ") + (Keys[k].Duplicates == 0 ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " + schema +
           "." + QuoteIdent(h.name + "_" + KeyIndexName(k).str()) + " ON " + QuoteIdent(h.name) + " (" +
           QuoteIdent(KeyColumnName(k).str()) + ");";
  }
  sql += "RELEASE qir_create;";
  tEngineError err;
  // A failed script is rolled back to the savepoint, so no half-made table or index stays behind.
  // The whole attempt is repeated while the database is busy.
  const bool created =
      RetryWhileBusy(*this, "Čekám na přístup do souboru (BtCreateFileBlock)."_w, err, [&](tEngineError& e) {
        if (!tEngine::Get().PrepareWrite(*h.dir, false, e)) return false;
        if (tEngine::Get().Exec(sql, e)) return true;
        tEngineError ignored;
        tEngine::Get().Exec("ROLLBACK TO qir_create; RELEASE qir_create;", ignored);
        return false;
      });
  if (created) return true;
  // Error 9910 carries the engine's text plus the number of fields requested.
  SetStatus(9910, err.text + "\r\n\r\n" + std::string("Požadovaný počet položek: "_w) + Num(FieldCount));
  return false;
}

bool tSoubor::OpenTable(std::string_view fullName, bool shared) {
  ResetStatus();
  // All nine possible keys lose their Restart flag. curPr, cleared below, still makes the first
  // walk start at an end.
  for (int k = 1; k <= 9; ++k) Keys[k].Restart = false;
  std::int32_t fields = 0;
  bool ok = true;
  const bool sound = CheckStructure(Fields, KeyCount, fields, Message, ErrorNumber, ok, RecordLength, Keys);
  FieldCount = fields;
  if (!sound) {
    Ok = false;
    return false;
  }
  tHolder& h = *holder_;
  tEngineError err;
  const bool listed = RetryWhileBusy(*this, kOpenWaitText, err, [&](tEngineError& e) {
    const tEngine::tRead read = tEngine::Get().BeginRead(*h.dir, false);
    sqlite3_stmt* info = h.dir->Statement("SELECT name FROM pragma_table_info(?1, ?2)", e, h.ViaWriter());
    if (!info) return false;
    tStatement st(info);
    st.BindText(1, h.name);
    // Schema() is written into SQL with its quotes, so the first and last characters are dropped
    // to pass the bare name as a parameter.
    st.BindText(2, h.dir->Schema().substr(1, h.dir->Schema().size() - 2));
    h.columns.clear();
    int rc;
    while ((rc = st.Step(e)) == SQLITE_ROW) h.columns.push_back(QuoteIdent(ColumnText(info, 0)));
    return rc == SQLITE_DONE;
  });
  if (!listed) {
    SetStatus(err);
    return false;
  }
  if (h.columns.empty()) {
    SetStatus(kEngineError, "Table does not exist.");
    return false;
  }
  h.keyCount = KeyCount;
  h.layout.clear();
  // Offsets follow field order. Example: STR10 at 0 (width 11), LONGINT at 11, BOOLEAN at 15, for
  // a record length of 16.
  int offset = 0;
  for (auto& f : Fields) {
    tHolder::tSlot slot{};
    slot.strLen = StringLengthOfTypeName(f.TypeName);
    slot.width = FieldWidthOfTypeName(f.TypeName);
    // FixedType cannot be null here because CheckStructure has already accepted every type name.
    slot.kind = slot.strLen ? tKind::Str : FixedType(f.TypeName)->kind;
    slot.offset = offset;
    offset += slot.width;
    h.layout.push_back(slot);
  }
  h.packed = packed_;
  h.spans.clear();
  h.packedSize = 0;
  // Adjacent non-memo fields merge into one span. Example: widths 11 at 0, 4 at 11, a memo at 15
  // and 1 at 19 give spans (0,15) and (19,1), with packedSize 16.
  if (packed_) {
    for (const auto& f : h.layout) {
      if (f.kind == tKind::Memo) continue;
      if (!h.spans.empty() && h.spans.back().first + h.spans.back().second == f.offset)
        h.spans.back().second += f.width;
      else
        h.spans.emplace_back(f.offset, f.width);
      h.packedSize += f.width;
    }
  }
  // No position yet: the first walk starts at the first or last row.
  h.curPr = 0;
  h.curIndex = 0;
  return true;
}

bool tSoubor::CreateOrOpen(std::uint8_t openMode, std::uint8_t waitMode) {
  DataDir.clear();
  YearDir.clear();
  Fields.clear();
  packed_ = false;
  HeldLocks.clear();
  CloseTable();
  ResetStatus();
  // An exclusive open (modes 4 to 6) with wait mode 0 waits in the window and allows Esc, as mode
  // 2 does.
  if (openMode >= 4 && waitMode == 0) waitMode = 2;
  DefineFile(Name, Description, RecordLength, KeyCount, Keys);
  Defined = true;
  OpenMode = openMode;
  // Mode 0 only defines the record layout and name; no table is touched.
  if (openMode == 0) return true;

  const Str fullName = GetFileName();
  // Modes 1 and 4 open an existing file only; the others may create it. Modes 4 and above take the
  // lock file exclusively.
  const bool creates = openMode != 1 && openMode != 4;
  const bool exclusive = openMode >= 4;
  std::string nativeDir;
  ResolveDirectory(nativeDir);
  holder_ = std::make_unique<tHolder>();
  tHolder& h = *holder_;
  h.nativeDir = nativeDir;
  h.name = ToUtf8(Name);

  tEngineError err;
  // Attaching reads the database's schema, which waits for another
  // station's commit like any read.
  RetryWhileBusy(*this, kOpenWaitText, err, [&](tEngineError& e) {
    h.dir = tEngine::Get().OpenTableDir(nativeDir, Name, creates, e);
    return h.dir != nullptr;
  });
  // When opening only, a database that cannot be attached and gives no engine text is the plain
  // missing-file case: false with no report.
  if (!h.dir) {
    CloseTable();
    if (!creates && err.text.empty()) {
      Ok = false;  // an ordinary missing file: no message
      return false;
    }
    SetStatus(err);
    Fatal("OpenFile", "", "", "", Message);
    return false;
  }
  // The table is always named through its schema, as the database is attached under it.
  h.table = h.dir->Schema() + "." + QuoteIdent(h.name);

  auto tableExists = [&](bool& exists) {
    tEngineError failure;
    const bool answered = RetryWhileBusy(*this, kOpenWaitText, failure, [&](tEngineError& e) {
      const tEngine::tRead read = tEngine::Get().BeginRead(*h.dir, false);
      sqlite3_stmt* s = h.dir->Statement(
          "SELECT 1 FROM " + h.dir->Schema() + ".sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", e,
          h.ViaWriter());
      if (!s) return false;
      tStatement st(s);
      st.BindText(1, h.name);
      const int rc = st.Step(e);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
      exists = rc == SQLITE_ROW;
      return true;
    });
    if (!answered) SetStatus(failure);
    return answered;
  };

  bool exists = false;
  // When opening only, existence is checked before the lock, so a missing file returns quietly
  // without touching a lock file.
  if (!creates) {
    if (!tableExists(exists)) {
      Fatal("OpenFile", "", "", "", Message);
      return false;
    }
    if (!exists) {
      CloseTable();
      Ok = false;
      return false;
    }
  }

  // The open itself: an advisory lock on the table's lock file, read for a
  // shared open and write for an exclusive one. The work database is the
  // process's own and needs none.
  if (!h.dir->IsWorkDatabase()) {
    // TryLock gives 0 when taken, a negative value on an error and a positive value when another
    // station holds the file.
    const std::string lockName = LockFileName();
    for (;;) {
      const int r = h.lock.TryLock(lockName, exclusive, err);
      if (r == 0) break;
      if (r < 0) {
        SetStatus(kEngineError, err.text);
        Fatal("OpenFile", "", "", "", Message);
        return false;
      }
      if (exclusive)
        SetStatus(kOpenExclusiveRefused, std::string("Soubor je otevřen jiným uživatelem.\r\n"_w) + err.text);
      else
        SetStatus(kOpenSharedRefused, std::string("Soubor je exkluzívně otevřen jiným uživatelem.\r\n"_w) + err.text);
      // Wait mode 1 gives up at once; the others wait, and only mode 2 lets Esc end the wait. The
      // refusal status is saved across CloseTable, which does not clear it, and is set again.
      if (waitMode == 1 || WaitForFileAccess(*this, kOpenWaitText, waitMode == 2)) {
        const int number = ErrorNumber;
        const Str message = Message;
        CloseTable();
        SetStatus(number, message);
        return false;
      }
    }
  }

  // Checked again under the lock, since another station may have dropped or made the table in the
  // meantime.
  if (!tableExists(exists)) {
    Fatal("OpenFile", "", "", "", Message);
    return false;
  }
  if (!exists && !creates) {  // erased by another station meanwhile
    CloseTable();
    Ok = false;
    return false;
  }
  // A failed creation is only warned about. The OpenTable that follows finds the table missing or
  // different and reports it fatally.
  if (!exists || openMode == 3 || openMode == 6) {
    if (!CreateTable(fullName)) {
      Str text = "Nelze založit datový soubor ("_w + fullName + ")." + "\r\n\r\n" + "Číslo chyby : "_w + Num(ErrorNumber) +
                 "\r\n" + "Procedura   : BtCreateFileBlock" + "\r\n\r\n";
      std::string full = std::string(text.view()) + std::string(Message.view());
      ReportDataWarning("UPOZORNĚNÍ :"_w, full);
    }
  }

  if (!OpenTable(fullName, !exclusive)) {
    Fatal("OpenFile", "", "", "", Message);
    return false;
  }
  const int columns = static_cast<int>(h.columns.size());
  const int dataColumns = packed_ ? 1 : FieldCount;
  // Besides the keys and the data there are two columns, the rowid and the lock flag. Example: 3
  // keys and 10 unpacked fields need 15 columns; packed, 3 + 1 + 2 = 6.
  if (columns - 2 != KeyCount + dataColumns) {
    SetStatus(kStructureMismatch, "Nesoulad struktur.\r\n\r\nOčekávaný počet položek: "_w + Str(Num(KeyCount)) + "+" +
                                      Num(dataColumns) + "\r\n" + "Skutečný počet položek: "_w + Num(columns - 2));
    Fatal("INIT OpenFile", "", "", "", Message);
    return false;
  }
  Opened = true;
  ResetStatus();
  return true;
}

void tSoubor::Done() {
  if (OpenMode != 0 && Opened && holder_) {
    // A busy file is waited for: a flag left set would keep the record
    // locked for every station until the table is rebuilt.
    const bool ok = Ok;
    const std::int32_t number = ErrorNumber;
    const Str message = Message;
    for (const std::int32_t n : HeldLocks)
      Repeat(*this, "Čekám na přístup do souboru (BtUnLockRec)."_w, [&] { StepUnlockRec(n); });
    HeldLocks.clear();
    Ok = ok;
    ErrorNumber = number;
    Message = message;
  }
  CloseTable();
  Fields.clear();
}

void tSoubor::DeleteFile() {
  CloseTable();
  Fields.clear();
  if (!Defined || Name.empty()) return;
  std::string nativeDir;
  ResolveDirectory(nativeDir);
  tEngineError err;
  auto dir = tEngine::Get().OpenTableDir(nativeDir, Name, false, err);
  if (!dir) return;
  // A table in the work database also has its reservation file erased.
  if (dir->IsWorkDatabase()) EraseReservationFile(nativeDir + "/" + ToUtf8(Name));
  // At most ten attempts, repeated only while busy and without a wait window; any other failure or
  // a missing table ends the attempt silently.
  for (int attempt = 0; attempt < 10; ++attempt) {
    tEngineError e;
    if (!tEngine::Get().PrepareWrite(*dir, false, e)) break;
    if (tEngine::Get().Exec("DROP TABLE IF EXISTS " + dir->Schema() + "." + QuoteIdent(ToUtf8(Name)), e) || !e.busy)
      break;
  }
}

// ---------------------------------------------------------------------------
// Engine steps

namespace {
// The key of a row of index n as the callers see it: padded to the key length.
Str PaddedKey(std::string_view stored, int length) {
  // The reverse of StoredKey: a stored "AB" with key length 5 comes back as "AB   ".
  Str key = stored;
  if (static_cast<int>(key.size()) < length) key.resize(static_cast<std::size_t>(length), ' ');
  return key;
}
}  // namespace

#define QIR_NEED_TABLE()                               \
  if (!holder_ || !Opened) {                           \
    SetStatus(kEngineError, "Table is not open.");     \
    return;                                            \
  }
// Every step starts with a clear status, needs the table open and reports an
// engine failure through Fail: busy or error.
#define QIR_STEP_START()                                    \
  ResetStatus();                                            \
  auto Fail = [&](const tEngineError& e) { SetStatus(e); }; \
  QIR_NEED_TABLE()
// Declares err in the step's own scope: later Fail(err) calls use it, and a second use needs its
// own block, as in StepLockRec.
#define QIR_NEED_STMT(var, expr) \
  tEngineError err;              \
  sqlite3_stmt* var = (expr);    \
  if (!var) {                    \
    Fail(err);                   \
    return;                      \
  }
// A read step holds the reading connection while it uses it (see
// tEngine::BeginRead); its statements are declared after, so they are reset
// before it lets go.
#define QIR_READ() const tEngine::tRead read = tEngine::Get().BeginRead(*h.dir, false)
// A write step first makes the write ready (inside a change: the directory's
// write lock).
#define QIR_NEED_WRITE()                                        \
  {                                                             \
    tEngineError lockErr;                                       \
    if (!tEngine::Get().PrepareWrite(*h.dir, false, lockErr)) { \
      Fail(lockErr);                                            \
      return;                                                   \
    }                                                           \
  }
// A row write: the write-fault seam may fail it.
#define QIR_NEED_ROW_WRITE()                                 \
  QIR_NEED_WRITE();                                          \
  {                                                          \
    tEngineError faultErr;                                   \
    if (tEngine::Get().WriteFaultHits(faultErr)) {           \
      Fail(faultErr);                                        \
      return;                                                \
    }                                                        \
  }

void tSoubor::StepCount(std::int32_t& count) {
  // The count stays 0 on any failure.
  count = 0;
  QIR_STEP_START();
  tHolder& h = *holder_;
  QIR_READ();
  QIR_NEED_STMT(s, h.Get(tHolder::sCount, err));
  tStatement st(s);
  if (st.Step(err) != SQLITE_ROW) return Fail(err);
  count = static_cast<std::int32_t>(sqlite3_column_int64(s, 0));
}

namespace {
// Rows a walk reads ahead: few at first (a page of a list), more as it goes on.
constexpr int kFirstBatch = 16;
constexpr int kLastBatch = 512;
// The longest one read-ahead holds the database.
constexpr auto kBatchTime = std::chrono::milliseconds(2);
}  // namespace

// A step serves the next row read ahead while those rows are what a fresh
// query would give now (see tHolder::tBatch); otherwise it reads the next
// rows of the index afresh from its position.
void tSoubor::StepWalk(int n, bool forward, std::int32_t& recNo, Str& key) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  // Index 0 walks by record number and gives the number as text for its key.
  if (n < 0 || n > KeyCount) return SetStatus(kEngineError, "Index " + Num(n) + " is not defined.");
  tEngine& engine = tEngine::Get();
  tHolder::tBatch& b = h.batch;
  const bool viaWriter = h.ViaWriter();
  // The step continues the batch only when the last row served came from it. That means the same
  // index, direction and connection, no restart, and a position still at the batch's anchor (for
  // index 0, the record number alone).
  const bool continues = !Keys[n].Restart && b.index == n && b.forward == forward && b.viaWriter == viaWriter &&
                         h.curIndex == n && h.curPr == b.AnchorPr() && (n == 0 || h.curKey == b.AnchorKey());
  // Running off sets Restart and drops the batch, so the next step in either direction starts
  // again at an end. NextKey and PrevKey treat these two statuses as normal results.
  auto ranOff = [&] {
    Keys[n].Restart = true;
    b.index = -1;
    engine.WalkEnded();
    if (forward)
      SetStatus(kPastLastRecord, "Není další záznam dle klíče."_w);
    else
      SetStatus(kBeforeFirstRecord, "");
  };
  // Serving moves the position to the row, so the next call finds it at the batch's anchor and
  // continues.
  auto serve = [&] {
    const auto& [pr, stored] = b.rows[b.next++];
    Keys[n].Restart = false;
    h.curPr = recNo = pr;
    h.curIndex = n;
    if (n == 0) {
      h.curKey.clear();
      key = Num(recNo);
    } else {
      h.curKey = stored;
      key.assign(stored);  // padded to the key length in place
      if (static_cast<int>(key.size()) < Keys[n].Length) key.resize(Keys[n].Length, ' ');
    }
  };
  tEngineError err;
  // SQLite's data_version changes when another connection commits to this database, so an equal
  // value means rows read earlier still stand.
  auto dataVersion = [&](std::int64_t& version) {
    sqlite3_stmt* v = h.dir->Statement("PRAGMA " + h.dir->Schema() + ".data_version", err, false);
    if (!v) return false;
    tStatement st(v);
    if (st.Step(err) != SQLITE_ROW) return false;
    version = sqlite3_column_int64(v, 0);
    return true;
  };

  // A batch is used again only while it has rows left or ended at the table's end. On the writer
  // connection it stays valid while the table's write count and the change serial are unchanged;
  // otherwise the read lease or the data version decides.
  if (continues && (b.next < b.rows.size() || b.atEnd)) {
    bool valid = false;
    if (viaWriter) {
      valid = *h.Writes() == b.tableWrites && engine.ChangeSerial() == b.change;
    } else if (b.lease != 0 && engine.OpenLease() == b.lease) {
      valid = true;
    } else {
      // The lease the rows were read in has ended: they still stand when no
      // commit has changed the database since.
      const tEngine::tRead read = engine.BeginRead(*h.dir, true);
      std::int64_t version = -1;
      if (!dataVersion(version)) return Fail(err);
      valid = version == b.dataVersion;
      if (valid) b.lease = engine.OpenLease();
    }
    if (valid) {
      if (b.next < b.rows.size()) return serve();
      return ranOff();
    }
  }

  // The next rows afresh, from the position.
  const int size = continues ? std::min(b.size * 2, kLastBatch) : kFirstBatch;
  b.Clear();
  const tEngine::tRead read = engine.BeginRead(*h.dir, true);
  if (!viaWriter && !dataVersion(b.dataVersion)) return Fail(err);
  // A restart, or no position at all, reads from the first row forward or the last row backward.
  bool fromEnd = Keys[n].Restart || h.curPr == 0;
  std::string from;
  if (!fromEnd && n > 0) {
    // On the same index the key is already known. Otherwise the current row's key in index n is
    // looked up by its record number.
    if (h.curIndex == n) {
      from = h.curKey;
    } else {
      sqlite3_stmt* s = h.GetIndex(n, tHolder::iKeyOf, err);
      if (!s) return Fail(err);
      tStatement st(s);
      st.BindInt(1, h.curPr);
      const int rc = st.Step(err);
      if (rc == SQLITE_ROW)
        from = std::string(ColumnBlob(s, 0));
      else if (rc == SQLITE_DONE)
        fromEnd = true;  // the row is gone: start again at the end
      else
        return Fail(err);
    }
  }
  // Four shapes are used: from an end (first or last rows) or from the position (rows after or
  // before it).
  const int which =
      fromEnd ? (forward ? tHolder::iFirstN : tHolder::iLastN) : (forward ? tHolder::iNextN : tHolder::iPrevN);
  sqlite3_stmt* s = h.GetIndex(n, which, err);
  if (!s) return Fail(err);
  {
    tStatement st(s);
    if (!fromEnd) {
      // The position is bound as its key and record number together, so the query can go on among
      // rows that share one key.
      st.BindBlob(1, from);
      st.BindInt(2, h.curPr);
    }
    st.BindInt(3, size);
    const auto began = std::chrono::steady_clock::now();
    int rc;
    while ((rc = st.Step(err)) == SQLITE_ROW) {
      b.rows.emplace_back(static_cast<std::int32_t>(sqlite3_column_int64(s, 0)),
                          n == 0 ? std::string() : std::string(ColumnBlob(s, 1)));
      // The clock is checked every 32 rows. After 2 ms the batch stops short, and the rest is read
      // by later steps.
      if (b.rows.size() % 32 == 0 && std::chrono::steady_clock::now() - began > kBatchTime) break;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail(err);
    // The end counts as reached only when the query finished with fewer rows than asked. A batch
    // cut short by time, or one that exactly filled its size, is not at the end.
    b.atEnd = rc == SQLITE_DONE && static_cast<int>(b.rows.size()) < size;
  }
  b.index = n;
  b.forward = forward;
  b.viaWriter = viaWriter;
  b.size = size;
  // The position the batch was read from is kept with it, for the continuity test above.
  b.fromPr = h.curPr;
  b.fromKey = h.curKey;
  b.lease = viaWriter ? 0 : engine.OpenLease();
  b.tableWrites = *h.Writes();
  b.change = engine.ChangeSerial();
  if (b.rows.empty()) return ranOff();
  serve();
}

void tSoubor::StepFind(int n, std::int32_t& recNo, std::string_view key) { StepFindRead(n, recNo, key, nullptr); }

// With a buffer, the whole row of the record found comes in the same step
// (its columns in table order, a key column at its index's number).
void tSoubor::StepFindRead(int n, std::int32_t& recNo, std::string_view key, void* buffer) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  // Reading the row along needs a key index of 1 or more; without a buffer, index 0 finds by
  // record number.
  if (n < (buffer ? 1 : 0) || n > KeyCount) return SetStatus(kEngineError, "Index " + Num(n) + " is not defined.");
  // Clearing Restart lets the next walk go on from the found row instead of from an end.
  Keys[n].Restart = false;
  QIR_READ();
  QIR_NEED_STMT(s, h.GetIndex(n, buffer ? tHolder::iFindRow : tHolder::iFind, err));
  tStatement st(s);
  // For index 0 the key is a decimal record number. " 12 " finds 12, while "12a" or an empty key
  // gives kKeyNotFound.
  if (n == 0) {
    long long number = 0;
    const Str trimmed = TrimStr(key);
    const auto r = std::from_chars(trimmed.begin(), trimmed.end(), number);
    if (r.ec != std::errc() || r.ptr != trimmed.end()) return SetStatus(kKeyNotFound, "");
    st.BindInt(1, number);
  } else {
    st.BindBlob(1, StoredKey(key, Keys[n].Length));
  }
  const int rc = st.Step(err);
  if (rc == SQLITE_DONE) return SetStatus(kKeyNotFound, "");
  if (rc != SQLITE_ROW) return Fail(err);
  h.curPr = recNo = static_cast<std::int32_t>(sqlite3_column_int64(s, 0));
  h.curIndex = n;
  // With a buffer the row comes in table order, so key n is column n; the plain find returns the
  // key as column 1.
  h.curKey = n ? std::string(ColumnBlob(s, buffer ? n : 1)) : std::string();
  if (buffer) h.DecodeRow(s, buffer);
}

void tSoubor::StepReadRun(int n, std::string_view from, int count, std::string& rows,
                          std::vector<std::string>& keys) {
  rows.clear();
  keys.clear();
  QIR_STEP_START();
  tHolder& h = *holder_;
  if (n < 1 || n > KeyCount) return SetStatus(kEngineError, "Index " + Num(n) + " is not defined.");
  QIR_READ();
  QIR_NEED_STMT(s, h.GetIndex(n, tHolder::iRunRows, err));
  tStatement st(s);
  st.BindBlob(1, StoredKey(from, Keys[n].Length));
  st.BindInt(3, count);
  const auto length = static_cast<std::size_t>(RecordLength);
  int rc;
  while ((rc = st.Step(err)) == SQLITE_ROW) {
    keys.emplace_back(ColumnBlob(s, n));
    // Each row takes RecordLength bytes at the end of rows and is decoded in place. Three rows of
    // 16 bytes give 48.
    rows.resize(rows.size() + length);
    h.DecodeRow(s, rows.data() + rows.size() - length);
  }
  if (rc != SQLITE_DONE) return Fail(err);
}

void tSoubor::StepSearch(int n, std::int32_t& recNo, Str& key) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  if (n < 0 || n > KeyCount) return SetStatus(kEngineError, "Index " + Num(n) + " is not defined.");
  Keys[n].Restart = false;
  QIR_READ();
  QIR_NEED_STMT(s, h.GetIndex(n, tHolder::iSearch, err));
  tStatement st(s);
  if (n == 0) {
    long long number = 0;
    const Str trimmed = TrimStr(key);
    // A number beyond the range lies past every record number (or before them all).
    if (std::from_chars(trimmed.begin(), trimmed.end(), number).ec == std::errc::result_out_of_range)
      number = trimmed.view().front() == '-' ? std::numeric_limits<long long>::min()
                                             : std::numeric_limits<long long>::max();
    st.BindInt(1, number);
  } else {
    st.BindBlob(1, StoredKey(key, Keys[n].Length));
  }
  const int rc = st.Step(err);
  if (rc == SQLITE_DONE) {
    // The position is past the last key: the next step forward runs off the
    // end (and only the one after it starts again), a step back gives the
    // last record. A walk that started again at once would lead a list
    // restricted to a missing key into the records before it.
    Keys[n].Restart = false;
    // The largest record number lies after every row, so a step back from here gives the last row.
    h.curPr = std::numeric_limits<std::int32_t>::max();
    h.curIndex = n;
    h.curKey = n == 0 ? std::string() : std::string(StoredKey(key, Keys[n].Length));
    return SetStatus(kNoKeyAtOrAfter, "");
  }
  if (rc != SQLITE_ROW) return Fail(err);
  h.curPr = recNo = static_cast<std::int32_t>(sqlite3_column_int64(s, 0));
  h.curIndex = n;
  if (n == 0) {
    h.curKey.clear();
    key = Num(recNo);
  } else {
    h.curKey = std::string(ColumnBlob(s, 1));
    key = PaddedKey(h.curKey, Keys[n].Length);
  }
}

void tSoubor::StepRead(std::int32_t recNo, void* buffer) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  QIR_READ();
  QIR_NEED_STMT(s, h.Get(tHolder::sRead, err));
  tStatement st(s);
  st.BindInt(1, recNo);
  const int rc = st.Step(err);
  if (rc == SQLITE_DONE) return SetStatus(kNoSuchRecord, "");
  if (rc != SQLITE_ROW) return Fail(err);
  // The position moves to the row only when it differs. Re-reading the current row keeps a walk's
  // index and key.
  if (h.curPr != recNo) {
    h.curPr = recNo;
    h.curIndex = 0;
    Keys[0].Restart = false;
  }
  h.DecodeRow(s, buffer);
}

// Fields are read in layout order, starting at the first data column. A packed row is unpacked as
// a whole instead.
void tSoubor::tHolder::DecodeRow(sqlite3_stmt* s, void* buffer) const {
  if (packed) return Unpack(ColumnBlob(s, FirstField()), buffer);
  auto* out = static_cast<std::uint8_t*>(buffer);
  int col = FirstField();
  for (const auto& f : layout) {
    std::uint8_t* p = out + f.offset;
    switch (f.kind) {
      case tKind::Str: {
        const std::string_view stored = ColumnText(s, col);
        std::string converted;
        // Stored text is UTF-8 and the buffer holds windows-1250, so only text with high bytes is
        // converted.
        const std::string_view text = Ascii(stored) ? stored : std::string_view(converted = FromUtf8(stored));
        // Text longer than the field is cut. "ABC" into STR5 gives the length byte 3, then A, B,
        // C, then two zero bytes.
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(f.strLen));
        std::memset(p, 0, static_cast<std::size_t>(f.width));
        p[0] = static_cast<std::uint8_t>(n);
        if (n > 0) std::memcpy(p + 1, text.data(), n);  // a NULL column has no text at all
        break;
      }
      case tKind::Byte:
        p[0] = static_cast<std::uint8_t>(sqlite3_column_int64(s, col));
        break;
      case tKind::Boolean:
        p[0] = sqlite3_column_int64(s, col) != 0 ? 1 : 0;
        break;
      case tKind::Word: {
        const auto v = static_cast<std::uint16_t>(sqlite3_column_int64(s, col));
        std::memcpy(p, &v, 2);
        break;
      }
      case tKind::Integer:
      case tKind::LongInt: {
        const auto v = static_cast<std::int32_t>(sqlite3_column_int64(s, col));
        std::memcpy(p, &v, 4);
        break;
      }
      case tKind::Single: {
        const auto v = static_cast<float>(sqlite3_column_double(s, col));
        std::memcpy(p, &v, 4);
        break;
      }
      case tKind::Real:
      case tKind::Double: {
        const double v = sqlite3_column_double(s, col);
        std::memcpy(p, &v, 8);
        break;
      }
      case tKind::Memo:
        break;  // read by the type's own GetRec (ReadMemo)
    }
    ++col;
  }
}

namespace {

// A REAL column keeps no NaN (it stores NULL, read as 0) and no sign of 0.
double StoredReal(double v) { return std::isnan(v) || v == 0 ? 0.0 : v; }

// Seven bits per byte, low bits first, with the high bit set on every byte but the last. 300 is
// written as 0xAC 0x02, and 5 as 0x05.
void PutCount(std::string& out, std::size_t n) {
  while (n >= 0x80) {
    out += static_cast<char>(0x80 | (n & 0x7F));
    n >>= 7;
  }
  out += static_cast<char>(n);
}

// False at the end of the text or on a count that runs past it.
bool GetCount(std::string_view text, std::size_t& at, std::size_t& n) {
  n = 0;
  // At most five bytes, or 35 bits, are read. A count that runs past the text, or stays unfinished
  // after five bytes, gives false.
  for (int shift = 0; at < text.size() && shift < 35; shift += 7) {
    const auto c = static_cast<std::uint8_t>(text[at++]);
    n |= static_cast<std::size_t>(c & 0x7F) << shift;
    if (!(c & 0x80)) return true;
  }
  return false;
}

}  // namespace

// The fields' runs joined, each field as its own column reads back, then as
// pairs of a count of zeros and a count of bytes followed by the bytes.
std::string_view tSoubor::tHolder::Pack(const void* buffer) const {
  // image and packedText are the holder's own buffers, reused by each call. This is why the view
  // returned stays valid only until the next Pack.
  image.resize(static_cast<std::size_t>(packedSize));
  std::uint8_t* at = image.data();
  for (const auto& [offset, length] : spans) {
    std::memcpy(at, static_cast<const std::uint8_t*>(buffer) + offset, static_cast<std::size_t>(length));
    at += length;
  }
  // shift is the number of memo bytes skipped so far. With spans (0,15) and (19,1), the field at
  // 19 lands at image offset 15.
  std::ptrdiff_t shift = 0;  // of a field's offset in the image
  std::size_t span = 0;
  int spanEnd = spans.empty() ? 0 : spans[0].first + spans[0].second;
  for (const auto& f : layout) {
    if (f.kind == tKind::Memo) continue;
    while (f.offset >= spanEnd) {
      shift += spans[span + 1].first - spanEnd;
      ++span;
      spanEnd = spans[span].first + spans[span].second;
    }
    std::uint8_t* p = image.data() + (f.offset - shift);
    switch (f.kind) {
      // Cleaning the length byte and zeroing the bytes after the text makes records that read back
      // the same pack the same. StepPutPacked's comparison depends on that.
      case tKind::Str: {
        // Every windows-1250 byte comes back from UTF-8 as it went.
        const std::size_t n = std::min<std::size_t>(p[0], static_cast<std::size_t>(f.strLen));
        p[0] = static_cast<std::uint8_t>(n);
        std::memset(p + 1 + n, 0, static_cast<std::size_t>(f.width) - 1 - n);
        break;
      }
      case tKind::Boolean:
        p[0] = p[0] != 0 ? 1 : 0;
        break;
      case tKind::Single: {
        float v;
        std::memcpy(&v, p, 4);
        v = static_cast<float>(StoredReal(v));
        std::memcpy(p, &v, 4);
        break;
      }
      case tKind::Real:
      case tKind::Double: {
        double v;
        std::memcpy(&v, p, 8);
        v = StoredReal(v);
        std::memcpy(p, &v, 8);
        break;
      }
      default:
        break;
    }
  }
  std::string& out = packedText;
  out.clear();
  const std::size_t size = image.size();
  std::size_t i = 0;
  // Each pass writes a count of zeros, then a count of bytes followed by those bytes. The image 00
  // 00 41 42 followed by ten zeros becomes 02 02 41 42 0A 00.
  while (i < size) {
    std::size_t from = i;
    while (i < size && image[i] == 0) ++i;
    PutCount(out, i - from);
    // Bytes up to a run of 8 zeros or the end.
    from = i;
    std::size_t zeros = 0;
    while (i < size && zeros < 8) zeros = image[i++] == 0 ? zeros + 1 : 0;
    // The byte run ends before a run of eight zeros, which the next pass counts instead; shorter
    // zero runs stay inside the bytes.
    if (zeros == 8) i -= 8;
    PutCount(out, i - from);
    out.append(reinterpret_cast<const char*>(image.data() + from), i - from);
  }
  return out;
}

// The fields from a packed column; what it lacks reads as zeros, as a NULL
// column does.
void tSoubor::tHolder::Unpack(std::string_view stored, void* buffer) const {
  image.assign(static_cast<std::size_t>(packedSize), 0);
  std::size_t at = 0, i = 0;
  while (i < image.size()) {
    std::size_t zeros = 0, bytes = 0;
    // Stored data that ends early or overstates its counts stops the decoding. What is left of the
    // image stays zero.
    if (!GetCount(stored, at, zeros) || zeros > image.size() - i) break;
    i += zeros;
    if (!GetCount(stored, at, bytes) || bytes > image.size() - i || bytes > stored.size() - at) break;
    std::memcpy(image.data() + i, stored.data() + at, bytes);
    i += bytes;
    at += bytes;
  }
  const std::uint8_t* from = image.data();
  // The image is spread back over the spans. The memo bytes of the buffer are left as they were.
  for (const auto& [offset, length] : spans) {
    std::memcpy(static_cast<std::uint8_t*>(buffer) + offset, from, static_cast<std::size_t>(length));
    from += length;
  }
}

// By default a memo field has no text to write, so BindField stores NULL for it.
bool tSoubor::MemoText(int, const void*, std::string&) { return false; }

// The default says every key may read every field. PutFields then recomputes every key, and
// AsCopyComparison refuses every field.
bool tSoubor::KeyReadsField(std::int16_t, std::string_view) { return true; }

// Binds data field `field` (its index in the layout) of a buffer as
// parameter p. A memo field gets NULL unless the type gives its text.
void tSoubor::BindField(tStatement& st, int p, int field, const void* buffer) {
  const auto& f = holder_->layout[static_cast<std::size_t>(field)];
  const std::uint8_t* v = static_cast<const std::uint8_t*>(buffer) + f.offset;
  switch (f.kind) {
    case tKind::Str: {
      // The length byte is capped at the field's length, so a wrong length byte never reads past
      // the field.
      const std::string_view text(reinterpret_cast<const char*>(v + 1), std::min<int>(v[0], f.strLen));
      // An ASCII text is bound where it lies: the buffer outlives the step.
      if (Ascii(text))
        sqlite3_bind_text(st.get(), p, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      else
        st.BindText(p, ToUtf8(text));
      break;
    }
    case tKind::Byte:
      st.BindInt(p, v[0]);
      break;
    case tKind::Boolean:
      st.BindInt(p, v[0] != 0);
      break;
    case tKind::Word: {
      std::uint16_t x;
      std::memcpy(&x, v, 2);
      st.BindInt(p, x);
      break;
    }
    case tKind::Integer:
    case tKind::LongInt: {
      std::int32_t x;
      std::memcpy(&x, v, 4);
      st.BindInt(p, x);
      break;
    }
    case tKind::Single: {
      float x;
      std::memcpy(&x, v, 4);
      st.BindDouble(p, x);
      break;
    }
    case tKind::Real:
    case tKind::Double: {
      double x;
      std::memcpy(&x, v, 8);
      st.BindDouble(p, x);
      break;
    }
    case tKind::Memo: {
      std::string text;
      if (MemoText(field, buffer, text))
        st.BindText(p, text);
      else
        st.BindNull(p);
      break;
    }
  }
}

// Binds the key columns from parameter p on, then the data fields; p ends
// after the last one.
void tSoubor::BindRecord(tStatement& st, int& p, const void* buffer) {
  // Parameters follow the column order after the rowid, keys 1 to KeyCount and then the data. Each
  // key is bound in the stored form that StoredKey gives.
  tHolder& h = *holder_;
  for (int k = 1; k <= KeyCount; ++k)
    st.BindBlob(p++, StoredKey(BuildKey(static_cast<std::int16_t>(k), buffer), Keys[k].Length));
  if (h.packed) {
    // Bound where it lies: the holder's text outlives the step.
    const std::string_view packed = h.Pack(buffer);
    sqlite3_bind_blob(st.get(), p++, packed.data(), static_cast<int>(packed.size()), SQLITE_STATIC);
    return;
  }
  for (std::size_t field = 0; field < h.layout.size(); ++field) BindField(st, p++, static_cast<int>(field), buffer);
}

void tSoubor::StepRewrite(std::int32_t recNo, const void* buffer) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  QIR_NEED_ROW_WRITE();
  QIR_NEED_STMT(s, h.Get(tHolder::sUpdate, err));
  tStatement st(s);
  int p = 1;
  BindRecord(st, p, buffer);
  st.BindInt(p, recNo);
  if (st.Step(err) != SQLITE_DONE) return Fail(err);
  // No row changed means no record with that number.
  if (sqlite3_changes(sqlite3_db_handle(s)) == 0) return SetStatus(kNoSuchRecord, "");
  if (h.curPr != recNo) {
    h.curPr = recNo;
    h.curIndex = 0;
    Keys[0].Restart = false;
  }
}

namespace {

// What the lock flag of a row says to a write of this object: the row is
// free (or gone), held by another holder, or the engine failed (in `err`).
enum class tRowLock { Free, Elsewhere, Fault };
// A missing row reads as Free. The callers then report kNoSuchRecord, as the update matched
// nothing.
tRowLock RowLockOf(sqlite3_stmt* flag, std::int32_t recNo, const std::vector<std::int32_t>& held,
                   tEngineError& err) {
  tStatement st(flag);
  st.BindInt(1, recNo);
  const int rc = st.Step(err);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return tRowLock::Fault;
  // A set flag whose record number is in this object's held list counts as free: this object's own
  // lock never stops its own write.
  if (rc == SQLITE_ROW && sqlite3_column_int64(flag, 0) != 0 &&
      std::find(held.begin(), held.end(), recNo) == held.end())
    return tRowLock::Elsewhere;
  return tRowLock::Free;
}

// The statement of a write while as copied, made once per shape: `make`
// gives the places of its fields and its SQL, or false after the status.
// The update of the shape, or null (the status left by `make`, or the
// engine's failure in e).
template <class tHolderT, class tMake>
auto* AsCopyUpdate(tHolderT& h, const std::string& shape, tEngineError& e, tMake make) {
  // One statement per shape is kept in fieldUpdates under slot 0. When making it fails, the entry
  // is erased so that the next call tries again.
  auto& update = h.fieldUpdates[shape];
  if (update.Statements[0]) return &update;
  std::string sql;
  sqlite3_stmt* made = make(update.Fields, sql) ? h.dir->Statement(sql, e, true) : nullptr;
  if (made) {
    update.Statements[0] = made;
    return &update;
  }
  h.fieldUpdates.erase(shape);
  return static_cast<decltype(&update)>(nullptr);
}

// "UPDATE table AS o SET" the columns of the fields at `places`, their
// values from the parameter after `p` on.
template <class tHolderT>
std::string AsCopySet(const tHolderT& h, const std::vector<int>& places, int p) {
  // Example: places {2, 5} with p = 3 give "UPDATE t AS o SET c2=?4,c5=?5", the field columns
  // counted from the first data column.
  std::string sql = "UPDATE " + h.table + " AS o SET ";
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (i > 0) sql += ",";
    sql += h.columns[static_cast<std::size_t>(h.FirstField() + places[i])] + "=?" + Num(++p);
  }
  return sql;
}

}  // namespace

void tSoubor::StepPutFields(std::int32_t recNo, const void* before, const void* after,
                            std::initializer_list<std::string_view> fields, bool whileSame) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  // The shape of the update: its fields (by their place in the layout) and
  // the keys that may be built from them, found once per shape.
  std::string shape(whileSame ? "S" : "U");
  for (std::string_view name : fields) {
    shape += name;
    shape += ',';
  }
  tHolder::tFieldUpdate& update = h.fieldUpdates[shape];
  if (update.Fields.empty()) {
    if (!FieldPlaces(fields, update.Fields)) {
      h.fieldUpdates.erase(shape);
      return;
    }
    // A key joins the update's keys when any written field may feed it; this list is found once
    // per shape.
    for (int k = 1; k <= KeyCount; ++k)
      for (std::string_view name : fields)
        if (KeyReadsField(static_cast<std::int16_t>(k), name)) {
          update.Keys.push_back(k);
          break;
        }
  }
  // Of those keys, the ones the new values change are written too.
  std::vector<std::pair<int, Str>> keys;
  // Bit k marks key k as changed, and a statement is kept for each mask. Keys 2 and 4 changing
  // give mask 20, with those two key columns in the SET.
  unsigned mask = 0;
  for (int k : update.Keys) {
    Str key = BuildKey(static_cast<std::int16_t>(k), after);
    if (key == BuildKey(static_cast<std::int16_t>(k), before)) continue;
    keys.emplace_back(k, std::move(key));
    mask |= 1u << k;
  }
  sqlite3_stmt*& cached = update.Statements[mask];
  tEngineError e;
  if (!cached) {
    // Parameters run in this order: the fields, then the changed keys, then the record number.
    // whileSame adds the own-lock flag and then the before values of every non-memo field.
    std::string sql = "UPDATE " + h.table + " SET ";
    int p = 0;
    for (int f : update.Fields) {
      if (p > 0) sql += ",";
      ++p;
      sql += h.columns[static_cast<std::size_t>(h.FirstField() + f)] + "=?" + Num(p);
    }
    for (const auto& k : keys) sql += "," + h.Col(k.first) + "=?" + Num(++p);
    sql += " WHERE " + h.Col(0) + "=?" + Num(++p);
    // The row is written only when its flag is clear or held here, and every non-memo column still
    // equals `before`. Otherwise nothing changes and the cause is found below.
    if (whileSame) {
      const std::string& lock = h.columns[static_cast<std::size_t>(KeyCount + 1)];
      sql += " AND (" + lock + "=0 OR ?" + Num(++p) + ")";
      for (std::size_t i = 0; i < h.layout.size(); ++i) {
        const tKind kind = h.layout[i].kind;
        if (kind == tKind::Memo) continue;
        const std::string& column = h.columns[static_cast<std::size_t>(h.FirstField()) + i];
        // A number stored as NULL (a NaN) reads as 0 and compares as it reads.
        if (kind == tKind::Real || kind == tKind::Double || kind == tKind::Single)
          sql += " AND coalesce(" + column + ",0.0) IS coalesce(?" + Num(++p) + ",0.0)";
        else
          sql += " AND " + column + " IS ?" + Num(++p);
      }
    }
    cached = h.dir->Statement(sql, e, true);
  }
  sqlite3_stmt* s = cached;
  if (!s) {
    update.Statements.erase(mask);
    return Fail(e);
  }
  // The write is prepared after the statement, so a failed statement leaves no write lock waiting.
  QIR_NEED_ROW_WRITE();
  {
    tStatement st(s);
    int p = 1;
    for (int f : update.Fields) BindField(st, p++, f, after);
    for (const auto& k : keys) st.BindBlob(p++, StoredKey(k.second, Keys[k.first].Length));
    st.BindInt(p++, recNo);
    if (whileSame) {
      st.BindInt(p++, std::find(HeldLocks.begin(), HeldLocks.end(), recNo) != HeldLocks.end());
      for (std::size_t i = 0; i < h.layout.size(); ++i)
        if (h.layout[i].kind != tKind::Memo) BindField(st, p++, static_cast<int>(i), before);
    }
    if (st.Step(e) != SQLITE_DONE) return Fail(e);
  }
  // A written row becomes the position, by record number, as StepRewrite does.
  if (sqlite3_changes(sqlite3_db_handle(s)) > 0) {
    if (h.curPr != recNo) {
      h.curPr = recNo;
      h.curIndex = 0;
      Keys[0].Restart = false;
    }
    return;
  }
  // Without whileSame, only a missing row can stop the update.
  if (!whileSame) return SetStatus(kNoSuchRecord, "");
  // Why the row was not written: gone, held elsewhere, or changed.
  QIR_NEED_STMT(f, h.Get(tHolder::sLockFlag, err));
  const tRowLock lock = RowLockOf(f, recNo, HeldLocks, err);
  if (lock == tRowLock::Fault) return Fail(err);
  if (lock == tRowLock::Elsewhere) return SetStatus(kRecordLocked, "Záznam je zamčen jiným uživatelem"_w);
  SetStatus(kNoSuchRecord, "");
}

// PutFields on a packed record: the row is read, compared whole with
// `before` as it reads back, and rewritten with the fields of `after`.
void tSoubor::StepPutPacked(std::int32_t recNo, const void* before, const void* after,
                            std::initializer_list<std::string_view> fields, bool whileSame) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  std::vector<int> places;
  if (!FieldPlaces(fields, places)) return;
  QIR_NEED_ROW_WRITE();
  // At least one byte, so that data() is usable even for an empty record.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(std::max<std::int32_t>(RecordLength, 1)));
  StepRead(recNo, row.data());
  if (!Ok) return;
  if (whileSame) {
    QIR_NEED_STMT(f, h.Get(tHolder::sLockFlag, err));
    const tRowLock lock = RowLockOf(f, recNo, HeldLocks, err);
    if (lock == tRowLock::Fault) return Fail(err);
    if (lock == tRowLock::Elsewhere) return SetStatus(kRecordLocked, "Záznam je zamčen jiným uživatelem"_w);
    // The stored row is copied out first because the second Pack reuses the same holder buffer.
    // Both are compared in packed form, so bytes that pack the same count as equal.
    const std::string stored(h.Pack(row.data()));
    if (stored != h.Pack(before)) return SetStatus(kNoSuchRecord, "");
  }
  for (int f : places) {
    const tHolder::tSlot& slot = h.layout[static_cast<std::size_t>(f)];
    std::memcpy(row.data() + slot.offset, static_cast<const std::uint8_t*>(after) + slot.offset,
                static_cast<std::size_t>(slot.width));
  }
  // The whole row is rewritten, so BindRecord recomputes every key from it.
  StepRewrite(recNo, row.data());
}

// Fields are matched by exact name. An unknown field or a memo cannot be written alone and sets
// kEngineError.
bool tSoubor::FieldPlaces(std::initializer_list<std::string_view> fields, std::vector<int>& places) {
  places.clear();
  for (std::string_view name : fields) {
    int at = -1;
    for (std::size_t i = 0; i < Fields.size() && at < 0; ++i)
      if (Fields[i].Name == name) at = static_cast<int>(i);
    if (at < 0 || holder_->layout[static_cast<std::size_t>(at)].kind == tKind::Memo) {
      SetStatus(kEngineError, "Field " + std::string(name) + " cannot be written alone.");
      return false;
    }
    places.push_back(at);
  }
  return true;
}

void tSoubor::StepPutFieldsWhileAsCopy(int index, std::string_view key, const void* after,
                                       std::initializer_list<std::string_view> fields, tSoubor& copies,
                                       std::int32_t copyRecNo, std::string_view copyPrefix) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  // The row is found by one value of a unique index, so at most one row can match.
  if (index < 1 || index > KeyCount || Keys[index].Duplicates != 0)
    return SetStatus(kEngineError, "Index " + Num(index) + " is no unique key.");
  if (!copies.holder_ || !copies.Opened) return SetStatus(kEngineError, "The file of the copies is not open.");
  const tHolder& c = *copies.holder_;
  std::string shape = "C" + Num(index) + c.table + "|" + std::string(copyPrefix) + "|";
  for (std::string_view name : fields) {
    shape += name;
    shape += ',';
  }
  tEngineError e;
  const auto* update = AsCopyUpdate(h, shape, e, [&](std::vector<int>& places, std::string& sql) {
    if (!FieldPlaces(fields, places)) return false;
    const std::string same = AsCopyComparison(fields, copies, copyPrefix);
    if (!Ok) return false;
    int p = static_cast<int>(places.size());
    // Parameters: the fields from ?1, then the key, the own-lock flag and the copy's record
    // number. The row is written only when that copy exists and matches it field by field.
    sql = AsCopySet(h, places, 0) + " WHERE o." + h.Col(index) + "=?" + Num(++p);
    sql += " AND (o." + h.columns[static_cast<std::size_t>(KeyCount + 1)] + "=0 OR ?" + Num(++p) + ")";
    sql += " AND EXISTS (SELECT 1 FROM " + c.table + " AS r WHERE r." + c.Col(0) + "=?" + Num(++p) + same + ")";
    return true;
  });
  if (!update) {
    if (Ok) Fail(e);
    return;
  }
  sqlite3_stmt* s = update->Statements.at(0);
  // A lock of this object's own lets the row be written: its number is
  // needed only when the object holds any.
  bool own = false;
  const std::string_view stored = StoredKey(key, Keys[index].Length);
  const auto find = [&](std::int32_t& recNo) {
    QIR_READ();
    QIR_NEED_STMT(f, h.GetIndex(index, tHolder::iFind, err));
    tStatement st(f);
    st.BindBlob(1, stored);
    const int rc = st.Step(err);
    if (rc == SQLITE_DONE) return SetStatus(kKeyNotFound, "");
    if (rc != SQLITE_ROW) return Fail(err);
    recNo = static_cast<std::int32_t>(sqlite3_column_int64(f, 0));
  };
  // The record number is looked up only when this object holds locks; without any, the own-lock
  // flag stays false.
  if (!HeldLocks.empty()) {
    std::int32_t recNo = 0;
    find(recNo);
    if (!Ok) return;
    own = std::find(HeldLocks.begin(), HeldLocks.end(), recNo) != HeldLocks.end();
  }
  QIR_NEED_ROW_WRITE();
  {
    tStatement st(s);
    int p = 1;
    for (int f : update->Fields) BindField(st, p++, f, after);
    st.BindBlob(p++, stored);
    st.BindInt(p++, own);
    st.BindInt(p++, copyRecNo);
    if (st.Step(e) != SQLITE_DONE) return Fail(e);
  }
  if (sqlite3_changes(sqlite3_db_handle(s)) > 0) return;
  // Why the row was not written: gone, held elsewhere, or changed.
  std::int32_t recNo = 0;
  find(recNo);
  if (!Ok) return;
  QIR_NEED_STMT(f, h.Get(tHolder::sLockFlag, err));
  const tRowLock lock = RowLockOf(f, recNo, HeldLocks, err);
  if (lock == tRowLock::Fault) return Fail(err);
  if (lock == tRowLock::Elsewhere) return SetStatus(kRecordLocked, "Záznam je zamčen jiným uživatelem"_w);
  SetStatus(kNoSuchRecord, "");
}

// ---------------------------------------------------------------------------
// Writes while as copied

std::string tSoubor::AsCopyComparison(std::initializer_list<std::string_view> fields, tSoubor& copies,
                                      std::string_view copyPrefix) {
  ResetStatus();
  const tHolder& h = *holder_;
  const tHolder& c = *copies.holder_;
  // The rows are compared column by column inside the database.
  if (h.packed || c.packed) {
    SetStatus(kEngineError, "Packed records cannot be compared by their columns.");
    return {};
  }
  // These writes update field columns only, never the key columns, so a field that a key may read
  // is refused.
  for (int k = 1; k <= KeyCount; ++k)
    for (std::string_view name : fields)
      if (KeyReadsField(static_cast<std::int16_t>(k), name)) {
        SetStatus(kEngineError, "Field " + std::string(name) + " is read by a key.");
        return {};
      }
  // The row o and its copy r, column by column: a number stored as NULL
  // (a NaN) reads as 0 and compares as it reads.
  std::string sql;
  for (std::size_t i = 0; i < h.layout.size(); ++i) {
    const tKind kind = h.layout[i].kind;
    if (kind == tKind::Memo) continue;
    // The copy's field is the prefix plus the field name, so prefix "O_" and field "Price" give
    // "O_Price". It must exist and be of the same kind.
    const std::string copyName = std::string(copyPrefix) + std::string(Fields[i].Name.view());
    int at = -1;
    for (std::size_t j = 0; j < copies.Fields.size() && at < 0; ++j)
      if (copies.Fields[j].Name == copyName) at = static_cast<int>(j);
    if (at < 0 || c.layout[static_cast<std::size_t>(at)].kind != kind) {
      SetStatus(kEngineError, "The copies have no field " + copyName + " of its type.");
      return {};
    }
    const std::string& column = h.columns[static_cast<std::size_t>(h.FirstField()) + i];
    const std::string& copy = c.columns[static_cast<std::size_t>(c.FirstField() + at)];
    if (kind == tKind::Real || kind == tKind::Double || kind == tKind::Single)
      sql += " AND coalesce(o." + column + ",0.0) IS coalesce(r." + copy + ",0.0)";
    else
      sql += " AND o." + column + " IS r." + copy;
  }
  return sql;
}

// One statement joins the run of copies with their rows and writes those
// still as copied; it gives back their keys, so that a refusal is told of
// the first copy whose row it left.
void tSoubor::StepPutFieldsWhileAsCopies(int index, const void* after,
                                         std::initializer_list<std::string_view> fields, tSoubor& copies,
                                         std::string_view copyAfter, std::string_view copyBefore, int keyCut,
                                         std::string_view copyPrefix, std::int32_t& written, Str& refused) {
  written = 0;
  refused.clear();
  QIR_STEP_START();
  tHolder& h = *holder_;
  if (index < 1 || index > KeyCount || Keys[index].Duplicates != 0)
    return SetStatus(kEngineError, "Index " + Num(index) + " is no unique key.");
  if (!copies.holder_ || !copies.Opened) return SetStatus(kEngineError, "The file of the copies is not open.");
  // A negative keyCut is refused, since it would make no sense as a count of leading key
  // characters to drop.
  if (copies.KeyCount < 1 || copies.Keys[1].Duplicates != 0 || keyCut < 0)
    return SetStatus(kEngineError, "The copies have no unique key 1.");
  const tHolder& c = *copies.holder_;
  std::string shape = "R" + Num(index) + c.table + "|" + Num(keyCut) + "|" + std::string(copyPrefix) + "|";
  for (std::string_view name : fields) {
    shape += name;
    shape += ',';
  }
  tEngineError e;
  const std::string copyKey = "r." + c.Col(1);
  // The range excludes both ends: copy keys strictly between copyAfter (?1) and copyBefore (?2).
  const std::string range = copyKey + ">?1 AND " + copyKey + "<?2";
  // The copies' range comes first: the engine walks it and finds each row
  // by its key. A row locked by this object has its number in the list ?3
  // (",n,m,"); the fields' values follow.
  const auto* update = AsCopyUpdate(h, shape, e, [&](std::vector<int>& places, std::string& sql) {
    if (!FieldPlaces(fields, places)) return false;
    const std::string same = AsCopyComparison(fields, copies, copyPrefix);
    if (!Ok) return false;
    const std::string& lock = h.columns[static_cast<std::size_t>(KeyCount + 1)];
    // A row matches its copy when its key equals the copy's key without the first keyCut
    // characters (SQL substr counts from 1). With keyCut 3, copy "ABC0042" pairs with row "0042".
    // Held locks 5 and 17 give ",5,17,", where ",17," is found.
    sql = AsCopySet(h, places, 3) + " FROM " + c.table + " AS r WHERE " + range + " AND o." + h.Col(index) +
          "=substr(" + copyKey + "," + Num(keyCut + 1) + ") AND (o." + lock + "=0 OR instr(?3,','||o." +
          h.Col(0) + "||',')>0)" + same + " RETURNING " + h.Col(index);
    return true;
  });
  if (!update) {
    if (Ok) Fail(e);
    return;
  }
  sqlite3_stmt* s = update->Statements.at(0);
  // Both ends go in as stored keys of the copies' key 1.
  const std::string_view from = StoredKey(copyAfter, copies.Keys[1].Length);
  const std::string_view to = StoredKey(copyBefore, copies.Keys[1].Length);
  std::string held = ",";
  for (const std::int32_t n : HeldLocks) held += Num(n) + ",";
  std::vector<std::string> done;
  QIR_NEED_ROW_WRITE();
  {
    tStatement st(s);
    st.BindBlob(1, from);
    st.BindBlob(2, to);
    st.BindText(3, held);
    int p = 4;
    for (int f : update->Fields) BindField(st, p++, f, after);
    int rc;
    while ((rc = st.Step(e)) == SQLITE_ROW) done.emplace_back(ColumnBlob(s, 0));
    if (rc != SQLITE_DONE) return Fail(e);
  }
  written = static_cast<std::int32_t>(done.size());
  // Every copy of the run had its row written, or which one did not and why.
  const std::string copiesOfRange = " FROM " + c.table + " AS r WHERE " + range;
  QIR_NEED_STMT(n, h.dir->Statement("SELECT count(*)" + copiesOfRange, err, true));
  {
    tStatement count(n);
    count.BindBlob(1, from);
    count.BindBlob(2, to);
    if (count.Step(err) != SQLITE_ROW) return Fail(err);
    // As many rows written as copies in the range means nothing was refused.
    if (sqlite3_column_int64(n, 0) == written) return;
  }
  // The copies are walked in key order, so the refusal named is the first copy whose row was not
  // written.
  sqlite3_stmt* k = h.dir->Statement("SELECT " + copyKey + copiesOfRange + " ORDER BY " + copyKey, err, true);
  if (!k) return Fail(err);
  tStatement keys(k);
  keys.BindBlob(1, from);
  keys.BindBlob(2, to);
  std::sort(done.begin(), done.end());
  int rc;
  while ((rc = keys.Step(err)) == SQLITE_ROW) {
    const std::string_view key = ColumnBlob(k, 0);
    const std::string_view row = key.substr(std::min(key.size(), static_cast<std::size_t>(keyCut)));
    // done was sorted above, so each copy's row key is found by binary search.
    if (std::binary_search(done.begin(), done.end(), row)) continue;
    refused = PaddedKey(key, copies.Keys[1].Length);
    std::int32_t recNo = 0;
    {
      QIR_READ();
      sqlite3_stmt* f = h.GetIndex(index, tHolder::iFind, err);
      if (!f) return Fail(err);
      tStatement find(f);
      find.BindBlob(1, row);
      const int found = find.Step(err);
      if (found == SQLITE_DONE) return SetStatus(kKeyNotFound, "");
      if (found != SQLITE_ROW) return Fail(err);
      recNo = static_cast<std::int32_t>(sqlite3_column_int64(f, 0));
    }
    sqlite3_stmt* f = h.Get(tHolder::sLockFlag, err);
    if (!f) return Fail(err);
    const tRowLock lock = RowLockOf(f, recNo, HeldLocks, err);
    if (lock == tRowLock::Fault) return Fail(err);
    if (lock == tRowLock::Elsewhere) return SetStatus(kRecordLocked, "Záznam je zamčen jiným uživatelem"_w);
    return SetStatus(kNoSuchRecord, "");
  }
  if (rc != SQLITE_DONE) return Fail(err);
}

void tSoubor::StepAppend(std::int32_t& recNo, const void* buffer) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  QIR_NEED_ROW_WRITE();
  QIR_NEED_STMT(s, h.Get(tHolder::sInsert, err));
  {
    tStatement st(s);
    int p = 1;
    BindRecord(st, p, buffer);
    if (st.Step(err) == SQLITE_DONE) {
      const sqlite3_int64 added = sqlite3_last_insert_rowid(sqlite3_db_handle(s));
      // Record numbers are int32 to every caller, so a larger rowid is taken out again and the
      // append fails.
      if (added <= std::numeric_limits<std::int32_t>::max()) {
        recNo = static_cast<std::int32_t>(added);
        Keys[0].Restart = false;
        return;
      }
      // The record numbers are used up: a row whose number no caller can hold
      // is taken out again and the append fails.
      tEngineError ignored;
      if (sqlite3_stmt* d = h.Get(tHolder::sDelete, ignored)) {
        tStatement del(d);
        del.BindInt(1, added);
        // The second parameter is bound as for a lock this object holds, as StepDelete binds it,
        // so the lock flag cannot block the removal.
        del.BindInt(2, 1);
        del.Step(ignored);
      }
      return SetStatus(kEngineError, "The record numbers of the table are used up.");
    }
  }
  // A busy append goes back to Repeat. Any other refusal, such as a duplicate unique key, is
  // reported with details.
  if (err.busy) return Fail(err);
  // The refused append names the number it would have had and its keys.
  std::string text = err.text + "\r\n\r\n";
  QIR_READ();
  tEngineError ignored;
  // Failures while gathering the details are ignored, so they never hide the append's own error.
  if (sqlite3_stmt* m = h.Get(tHolder::sMaxPr, ignored)) {
    tStatement st(m);
    if (st.Step(ignored) == SQLITE_ROW) text += "Hash: " + Num(sqlite3_column_int64(m, 0)) + "\r\n";
  }
  for (int k = 1; k <= KeyCount; ++k)
    text += "Index " + Num(k) + ": " + std::string(StoredKey(BuildKey(static_cast<std::int16_t>(k), buffer), Keys[k].Length)) +
            "\r\n";
  SetStatus(kEngineError, text);
  // The engine code is set again because SetStatus cleared it, so tOutsideInput can still tell a
  // constraint failure.
  engineCode_ = err.code;
}

void tSoubor::StepDelete(std::int32_t recNo) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  QIR_NEED_ROW_WRITE();
  QIR_NEED_STMT(s, h.Get(tHolder::sDelete, err));
  {
    tStatement st(s);
    st.BindInt(1, recNo);
    // A row this object has locked may go; one locked elsewhere may not.
    st.BindInt(2, std::find(HeldLocks.begin(), HeldLocks.end(), recNo) != HeldLocks.end());
    if (st.Step(err) != SQLITE_DONE) return Fail(err);
  }
  if (sqlite3_changes(sqlite3_db_handle(s)) > 0) {
    // The position stays where the row stood (its key and number), so a walk
    // goes on with the row after it.
    HeldLocks.erase(std::remove(HeldLocks.begin(), HeldLocks.end(), recNo), HeldLocks.end());
    return;
  }
  // No row was deleted. A row that still exists was kept by its lock flag; no row means it is
  // gone.
  QIR_READ();
  sqlite3_stmt* f = h.Get(tHolder::sLockFlag, err);
  if (!f) return Fail(err);
  tStatement st(f);
  st.BindInt(1, recNo);
  const int rc = st.Step(err);
  if (rc == SQLITE_ROW) return SetStatus(kRecordLocked, "Záznam je zamčen jiným uživatelem"_w);
  if (rc == SQLITE_DONE) return SetStatus(kNoSuchRecord, "");
  Fail(err);
}

void tSoubor::StepTableLock(bool exclusive) {
  ResetStatus();
  QIR_NEED_TABLE();
  tHolder& h = *holder_;
  if (exclusive ? WriteLocked : ReadLocked) return;
  tEngineError err;
  // The work database belongs to this process alone and has no lock file; an empty name is passed
  // instead.
  const std::string file = h.dir->IsWorkDatabase() ? std::string() : LockFileName();
  // Take gives 0 when taken, a negative value on an error and a positive value when refused.
  const int r = h.tableLock.Take(file, h.dir->Directory() + "/" + UpperStr(Name).str(), exclusive, err);
  if (r < 0) return SetStatus(kEngineError, err.text);
  if (r > 0) {
    const Str upper = UpperStr(err.text);
    std::string lines;
    // The engine text is upper-cased to look for known phrases, which add a matching explanation
    // above it.
    if (upper.view().find("TABLE IS BUSY") != std::string_view::npos)
      lines += exclusive ? "Soubor je zamčen jiným uživatelem.\r\n"_w
                         : "Soubor je zamčen otevřen jiným uživatelem.\r\n"_w;
    if (upper.view().find("FILE IS LOCKED") != std::string_view::npos)
      lines += "Soubor je zamčen jiným uživatelem.\r\n"_w;
    return SetStatus(kTableLockRefused, lines + err.text);
  }
  (exclusive ? WriteLocked : ReadLocked) = true;
}

void tSoubor::StepLockRec(std::int32_t recNo) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  tEngine& engine = tEngine::Get();
  // The flag is tested and set inside a change (one of its own when none is
  // open) whose write lock of the directory is tried once: a directory busy
  // with another station's change refuses the record lock at once.
  std::optional<tChange> own;
  // A change opened here is committed only when the flag was set. On the other paths it is left to
  // go out of scope without a commit.
  if (!engine.InChange()) own.emplace();
  {
    tEngineError lockErr;
    // Trying the directory's write lock only once makes a directory busy with another station's
    // change refuse the record lock at once, instead of waiting.
    if (!engine.PrepareWrite(*h.dir, true, lockErr)) {
      if (!lockErr.busy) return Fail(lockErr);
      return SetStatus(kRecordLocked, std::string("Soubor je zamčen jiným uživatelem.\r\n"_w) + lockErr.text);
    }
  }
  bool set = false;
  {
    QIR_NEED_STMT(s, h.Get(tHolder::sLockSet, err));
    tStatement st(s);
    st.BindInt(1, recNo);
    if (st.Step(err) != SQLITE_DONE) return Fail(err);
    set = sqlite3_changes(sqlite3_db_handle(s)) > 0;
  }
  // The change is committed before the lock is recorded, so HeldLocks never lists a flag that was
  // not saved.
  if (set) {
    if (own && !own->Commit()) return SetStatus(kEngineError, "The record lock could not be saved.");
    HeldLocks.push_back(recNo);
    return;
  }
  QIR_NEED_STMT(f, h.Get(tHolder::sLockFlag, err));
  tStatement st(f);
  st.BindInt(1, recNo);
  const int rc = st.Step(err);
  if (rc == SQLITE_ROW) return SetStatus(kRecordLocked, "Záznam je zamčen jiným uživatelem"_w);
  if (rc == SQLITE_DONE) return SetStatus(kNoSuchRecord, "");
  Fail(err);
}

void tSoubor::StepCheckRecFree(std::int32_t recNo) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  tEngine& engine = tEngine::Get();
  // The check needs an open change, so the directory's write lock taken below lasts until the
  // caller's change ends.
  if (!engine.InChange()) return SetStatus(kEngineError, "CheckRecFree needs an open change.");
  {
    tEngineError lockErr;
    if (!engine.PrepareWrite(*h.dir, true, lockErr)) {
      if (!lockErr.busy) return Fail(lockErr);
      return SetStatus(kRecordLocked, std::string("Soubor je zamčen jiným uživatelem.\r\n"_w) + lockErr.text);
    }
  }
  QIR_NEED_STMT(f, h.Get(tHolder::sLockFlag, err));
  tStatement st(f);
  st.BindInt(1, recNo);
  const int rc = st.Step(err);
  if (rc == SQLITE_DONE) return SetStatus(kNoSuchRecord, "");
  if (rc != SQLITE_ROW) return Fail(err);
  // A flag this object holds counts as free, as in RowLockOf.
  if (sqlite3_column_int64(f, 0) != 0 && std::find(HeldLocks.begin(), HeldLocks.end(), recNo) == HeldLocks.end())
    SetStatus(kRecordLocked, "Záznam je zamčen jiným uživatelem"_w);
}

void tSoubor::StepUnlockRec(std::int32_t recNo) {
  QIR_STEP_START();
  tHolder& h = *holder_;
  QIR_NEED_WRITE();
  QIR_NEED_STMT(s, h.Get(tHolder::sUnlock, err));
  tStatement st(s);
  st.BindInt(1, recNo);
  if (st.Step(err) != SQLITE_DONE) return Fail(err);
  // No row changed means the record is gone. The flag is cleared whoever set it; UnLockRec makes
  // sure it is this object's own.
  if (sqlite3_changes(sqlite3_db_handle(s)) == 0) SetStatus(kNoSuchRecord, "");
}

#undef QIR_NEED_TABLE
#undef QIR_STEP_START
#undef QIR_NEED_STMT
#undef QIR_NEED_WRITE
#undef QIR_READ

// ---------------------------------------------------------------------------
// Operations

bool tSoubor::Vanished(std::int32_t recNo, std::string_view action) {
  // Another station deleted the row since it was found: the action is
  // dropped with a warning instead of ending the program.
  const std::string text = std::string(" Věta č. "_w) + Num(recNo) + std::string(" nebyla nalezena.\r\n"_w) +
                           std::string(" Věta byla patrně zrušena jinou stanicí.\r\n"_w) + std::string(action) +
                           "\r\n\r\n" + std::string(" Jedná se o soubor "_w) + GetFileName().str() + ".";
  ReportDataWarning(" UPOZORNĚNÍ :"_w, text);
  SetStatus(kNoSuchRecord, "");
  // Always false, so callers can return its result directly.
  return false;
}

std::int32_t tSoubor::UsedRecs() {
  std::int32_t count = 0;
  Repeat(*this, "Čekám na přístup do souboru (BtUsedRecs)."_w, [&] { StepCount(count); });
  if (!Ok) Fatal("USEDRECS", "", "", "", Message);
  return count;
}

bool tSoubor::ClearKey(int n) {
  ResetStatus();
  if (n < 0 || n > KeyCount) {
    SetStatus(kEngineError, "Index " + Num(n) + " is not defined.");
    Fatal("CLEARKEY", Num(n), "", "", Message);
    return false;
  }
  // The next NextKey then gives the first row of index n, and the next PrevKey the last.
  Keys[n].Restart = true;
  return true;
}

bool tSoubor::NextKey(int n, std::int32_t& recNo, Str& key) {
  Repeat(*this, "Čekám na přístup do souboru (BtNextKey)."_w, [&] { StepWalk(n, true, recNo, key); });
  // Running past the last row is a normal end: false without a fatal report.
  if (!Ok && ErrorNumber != kPastLastRecord) Fatal("NEXTKEY", Num(n), "", "", Message);
  return Ok;
}

bool tSoubor::PrevKey(int n, std::int32_t& recNo, Str& key) {
  Repeat(*this, "Čekám na přístup do souboru (BtPrevKey)."_w, [&] { StepWalk(n, false, recNo, key); });
  if (!Ok && ErrorNumber != kBeforeFirstRecord) Fatal("PREVKEY", Num(n), "", "", Message);
  return Ok;
}

bool tSoubor::FindKey(int n, std::int32_t& recNo, std::string_view key) {
  const Str keyCopy = key;  // key may be the object's own Key
  Repeat(*this, "Čekám na přístup do souboru (BtFindKey)."_w, [&] { StepFind(n, recNo, keyCopy); });
  if (!Ok && ErrorNumber != kKeyNotFound) Fatal("FINDKEY", Num(n), keyCopy, "", Message);
  return Ok;
}

bool tSoubor::FindRec(int n, std::int32_t& recNo, std::string_view key, void* buffer) {
  const Str keyCopy = key;  // key may be the object's own Key
  Repeat(*this, "Čekám na přístup do souboru (BtFindKey)."_w,
         [&] { StepFindRead(n, recNo, keyCopy, buffer); });
  if (!Ok && ErrorNumber != kKeyNotFound) Fatal("FINDKEY", Num(n), keyCopy, "", Message);
  return Ok;
}

bool tSoubor::ReadRun(int n, std::string_view from, int count, std::string& rows,
                      std::vector<std::string>& keys) {
  const Str fromCopy = from;  // from may be the object's own Key
  Repeat(*this, "Čekám na přístup do souboru (BtSearchKey)."_w,
         [&] { StepReadRun(n, fromCopy, count, rows, keys); });
  if (!Ok) Fatal("SEARCHKEY", Num(n), fromCopy, "", Message);
  return Ok;
}

// The table's write counter, the same one StepWalk compares to keep a batch valid; 0 when no table
// is open.
std::int64_t tSoubor::RowWrites() { return holder_ ? *holder_->Writes() : 0; }

bool tSoubor::SearchKey(int n, std::int32_t& recNo, Str& key) {
  const Str given = key;
  Repeat(*this, "Čekám na přístup do souboru (BtSearchKey)."_w, [&] {
    // The key is restored before each try because StepSearch overwrites it with the key found.
    key = given;
    StepSearch(n, recNo, key);
  });
  if (!Ok && ErrorNumber != kNoKeyAtOrAfter) Fatal("SEARCHKEY", Num(n), given, "", Message);
  return Ok;
}

bool tSoubor::GetRec(std::int32_t recNo, void* buffer) {
  Repeat(*this, "Čekám na přístup do souboru (BtGetRec)."_w, [&] { StepRead(recNo, buffer); });
  if (Ok) return true;
  // A record deleted by another station gives a warning and false instead of a fatal report.
  if (ErrorNumber == kNoSuchRecord) return Vanished(recNo, " Větu nelze načíst."_w);
  Fatal("GETREC", "", "", Num(recNo), Message);
  return false;
}

bool tSoubor::PutRec(std::int32_t& recNo, const void* buffer) {
  Repeat(*this, "Čekám na přístup do souboru (BtPutRec)."_w, [&] { StepRewrite(recNo, buffer); });
  if (Ok) return true;
  if (ErrorNumber == kNoSuchRecord) return Vanished(recNo, " Změna nebude uložena."_w);
  Fatal("PUTREC", "", "", Num(recNo), Message);
  return false;
}

bool tSoubor::PutFields(std::int32_t recNo, const void* before, const void* after,
                        std::initializer_list<std::string_view> fields, bool whileSame) {
  Repeat(*this, "Čekám na přístup do souboru (BtPutRec)."_w, [&] {
    // A packed table cannot update single columns, so its rows are read, changed and rewritten
    // whole.
    if (holder_ && holder_->packed) return StepPutPacked(recNo, before, after, fields, whileSame);
    StepPutFields(recNo, before, after, fields, whileSame);
  });
  if (Ok) return true;
  // A refused lock, or a row no longer as `before` under whileSame, is the caller's to handle:
  // false without any report.
  if (ErrorNumber == kRecordLocked || (whileSame && ErrorNumber == kNoSuchRecord)) return false;
  if (ErrorNumber == kNoSuchRecord) return Vanished(recNo, " Změna nebude uložena."_w);
  Fatal("PUTREC", "", "", Num(recNo), Message);
  return false;
}

bool tSoubor::PutFieldsWhileAsCopy(int index, std::string_view key, const void* after,
                                   std::initializer_list<std::string_view> fields, tSoubor& copies,
                                   std::int32_t copyRecNo, std::string_view copyPrefix) {
  const Str keyCopy = key;  // key may be the object's own Key
  Repeat(*this, "Čekám na přístup do souboru (BtPutRec)."_w,
         [&] { StepPutFieldsWhileAsCopy(index, keyCopy, after, fields, copies, copyRecNo, copyPrefix); });
  if (Ok || ErrorNumber == kRecordLocked || ErrorNumber == kNoSuchRecord || ErrorNumber == kKeyNotFound)
    return Ok;
  Fatal("PUTREC", Num(index), keyCopy, "", Message);
  return false;
}

bool tSoubor::PutFieldsWhileAsCopies(int index, const void* after, std::initializer_list<std::string_view> fields,
                                     tSoubor& copies, std::string_view copyAfter, std::string_view copyBefore,
                                     int keyCut, std::string_view copyPrefix, std::int32_t& written, Str& refused) {
  const Str afterCopy = copyAfter, beforeCopy = copyBefore;  // either may be the object's own Key
  Repeat(*this, "Čekám na přístup do souboru (BtPutRec)."_w, [&] {
    StepPutFieldsWhileAsCopies(index, after, fields, copies, afterCopy, beforeCopy, keyCut, copyPrefix, written,
                               refused);
  });
  if (Ok || ErrorNumber == kRecordLocked || ErrorNumber == kNoSuchRecord || ErrorNumber == kKeyNotFound)
    return Ok;
  Fatal("PUTREC", Num(index), afterCopy, "", Message);
  return false;
}

bool tSoubor::AddRec(std::int32_t& recNo, const void* buffer) {
  Repeat(*this, "Čekám na přístup do souboru (BtAddRec)."_w, [&] { StepAppend(recNo, buffer); });
  if (Ok) return true;
  // The fatal report adds each key of the rejected record in quotes.
  std::string extra = std::string(Message.view()) + "\r\n\r\n";
  for (int j = 1; j <= KeyCount; ++j)
    extra += "\"" + std::string(BuildKey(static_cast<std::int16_t>(j), buffer).view()) + "\"\r\n";
  Fatal("ADDREC", "", "", "", extra);
  return false;
}

bool tSoubor::AddRecord(const void* buffer) {
  RecNo = 0;
  return AddRec(RecNo, buffer);
}

bool tSoubor::DeleteRec(std::int32_t recNo) {
  Repeat(*this, "Čekám na přístup do souboru (BtDeleteRec)."_w, [&] { StepDelete(recNo); });
  if (Ok) return true;
  if (ErrorNumber == kNoSuchRecord) return Vanished(recNo, " Větu nelze zrušit."_w);
  if (ErrorNumber == kRecordLocked) {
    // The station that locked the row is editing it: the delete is refused
    // instead of pulling the record from under it.
    ReportDataWarning(" UPOZORNĚNÍ :"_w, std::string(" Věta č. "_w) + Num(recNo) +
                                             std::string(" je zamčena jinou stanicí.\r\n"_w) +
                                             std::string(" Větu nelze zrušit.\r\n\r\n"_w) +
                                             std::string(" Jedná se o soubor "_w) + GetFileName().str() + ".");
    SetStatus(kRecordLocked, "Záznam je zamčen jiným uživatelem"_w);
    return false;
  }
  Fatal("DELETEREC", "", "", Num(recNo), Message);
  return false;
}

namespace {
// Gives 0 when every key allows duplicates. DeleteByKey, StoreByKey and LockRecByKeys then cannot
// find a record by one key.
int FirstUniqueKey(const tKeyTable& keys, int keyCount) {
  for (int k = 1; k <= keyCount; ++k)
    if (keys[k].Duplicates == 0) return k;
  return 0;
}
}  // namespace

bool tSoubor::DeleteByKey(const void* buffer) {
  const int k = FirstUniqueKey(Keys, KeyCount);
  if (k == 0) return false;
  Key = BuildKey(static_cast<std::int16_t>(k), buffer);
  if (!FindKey(k, RecNo, Key)) return false;
  return DeleteRec(RecNo);
}

bool tSoubor::StoreByKey(const void* keySource, const void* data) {
  const int k = FirstUniqueKey(Keys, KeyCount);
  if (k == 0) return false;
  Key = BuildKey(static_cast<std::int16_t>(k), keySource);
  // With the record found, PutRec rewrites it under its number; without it, AddRec appends. The
  // object's Key and RecNo are used along the way.
  if (FindKey(k, RecNo, Key)) return PutRec(RecNo, data);
  return AddRec(RecNo, data);
}

// Returns the first unique key whose new value another record already has, or 0. When editing, a
// key equal to the old one is skipped, as it would find the record itself. RecNo is left at the
// record found.
int tSoubor::FindDuplicateKey(bool isNew, const void* oldRec, const void* newRec) {
  for (int k = 1; k <= KeyCount; ++k) {
    if (Keys[k].Duplicates != 0) continue;
    const Str key = BuildKey(static_cast<std::int16_t>(k), newRec);
    if (!isNew && StoredKey(BuildKey(static_cast<std::int16_t>(k), oldRec), Keys[k].Length) ==
                      StoredKey(key, Keys[k].Length))
      continue;
    if (FindKey(k, RecNo, key)) return k;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Table and record locks

bool tSoubor::TableLock(bool exclusive, std::uint8_t waitMode) {
  const std::string_view waitText = exclusive
                                        ? "Čekám na zamčení souboru pro čtení a zápis (BtLockFileBlock)."_w
                                        : "Čekám na zamčení souboru pro čtení (BtReadLockFileBlock)."_w;
  for (;;) {
    StepTableLock(exclusive);
    // Wait mode 1 returns at once. Mode 2 waits and lets Esc end it, leaving the refusal. Any
    // other mode waits with Esc disabled until the lock is granted.
    if (ErrorNumber != kTableLockRefused || waitMode == 1) break;
    if (WaitForFileAccess(*this, waitText, waitMode == 2)) break;  // Esc: the refusal stands
  }
  if (Ok) return true;
  if (ErrorNumber == kTableLockRefused) return false;
  Fatal(exclusive ? "LOCK" : "READLOCK", "", "", "", Message);
  return false;
}

bool tSoubor::Lock(std::uint8_t waitMode) { return TableLock(true, waitMode); }

bool tSoubor::ReadLock(std::uint8_t waitMode) { return TableLock(false, waitMode); }

void tSoubor::ReleaseTableLocks() {
  // Every write is on disk when its statement ends: there is nothing to flush.
  if (holder_) holder_->tableLock.Release();
  ReadLocked = WriteLocked = false;
}

bool tSoubor::UnLock() {
  ResetStatus();
  ReleaseTableLocks();
  return true;
}

bool tSoubor::LockRec(std::uint8_t lockMode, std::int32_t recNo) {
  // Any mode above 1 shows an error message and then behaves as mode 1: no wait on a locked
  // record.
  if (lockMode > 1) ShowErrorMessage("Nepřípustná metoda zamčení věty\rtSoubor.LockRec: _WaitQuestione"_w);
  const Str waitText = "Čekám na zamčení věty č."_w + Str(Num(recNo)) + " pro čtení a zápis (BtLockRec)."_w;
  for (;;) {
    StepLockRec(recNo);
    // A busy file is always waited for. A record locked elsewhere is waited for only in mode 0;
    // mode 1 returns false.
    if (ErrorNumber == kFileBusy || (ErrorNumber == kRecordLocked && lockMode == 0)) {
      WaitForFileAccess(*this, waitText, false);
      continue;
    }
    break;
  }
  if (Ok || ErrorNumber == kRecordLocked) return Ok;
  if (ErrorNumber == kNoSuchRecord) return Vanished(recNo, " Větu nelze zamknout."_w);
  Fatal("LOCKrec", "", "", Num(recNo), Message);
  return false;
}

bool tSoubor::CheckRecFree(std::int32_t recNo) {
  for (;;) {
    StepCheckRecFree(recNo);
    if (ErrorNumber != kFileBusy) break;
    WaitForFileAccess(*this, "Čekám na přístup do souboru (BtLockRec)."_w, false);
  }
  if (Ok || ErrorNumber == kRecordLocked) return Ok;
  if (ErrorNumber == kNoSuchRecord) return Vanished(recNo, " Větu nelze zamknout."_w);
  Fatal("LOCKrec", "", "", Num(recNo), Message);
  return false;
}

bool tSoubor::UnLockRec(std::int32_t recNo) {
  ResetStatus();
  // Only a lock this object took is released here: a flag set by another
  // station or object belongs to that one's edit.
  if (std::find(HeldLocks.begin(), HeldLocks.end(), recNo) == HeldLocks.end()) return true;
  Repeat(*this, "Čekám na přístup do souboru (BtUnLockRec)."_w, [&] { StepUnlockRec(recNo); });
  // The lock leaves the list even when unlocking failed, so it is not released twice.
  HeldLocks.erase(std::remove(HeldLocks.begin(), HeldLocks.end(), recNo), HeldLocks.end());
  if (Ok) return true;
  Fatal("UNLOCKrec", "", "", Num(recNo), Message);
  return false;
}

bool tSoubor::UnLockAllRecs() {
  ResetStatus();
  if (HeldLocks.empty()) return true;
  // The table is locked exclusively here (mode 0 waits until granted) when the caller does not
  // hold that lock already. It is released again at the end.
  const bool lockedHere = !WriteLocked;
  if (lockedHere) Lock(0);
  bool failed = false;
  std::int32_t failedNumber = 0;
  Str failedMessage;
  for (const std::int32_t n : HeldLocks) {
    Repeat(*this, "Čekám na přístup do souboru (BtUnLockRec)."_w, [&] { StepUnlockRec(n); });
    // A row that is gone has no flag to clear.
    if (Ok || ErrorNumber == kNoSuchRecord) continue;
    // A failure releases the table locks and is remembered; the loop goes on with the other locks,
    // and the last failure is the one reported.
    ReleaseTableLocks();
    failed = true;
    failedNumber = ErrorNumber;
    failedMessage = Message;
  }
  // The list is emptied even after a failure, so no lock stays listed for Done to release again.
  HeldLocks.clear();
  if (lockedHere) ReleaseTableLocks();
  if (!failed) {
    ResetStatus();
    return true;
  }
  SetStatus(failedNumber, failedMessage);
  Fatal("UNLOCKallRecs", "", "", "", Message);
  return false;
}

namespace {
// Two keys of an index are equal when their stored forms are.
bool SameKey(std::string_view a, std::string_view b, int length) {
  return StoredKey(a, length) == StoredKey(b, length);
}
}  // namespace

// Finds the record again by its content before locking it. With a unique key, that key finds it.
// Without one, the rows that share key 1 are walked until recNo appears among them. Then the
// record is locked and read again.
bool tSoubor::LockRecByKeys(bool warn, bool lockTableFirst, void* buffer, std::int32_t& recNo) {
  if (KeyCount == 0) return false;
  std::int32_t target = recNo;
  // A table lock the caller holds already stays held.
  const bool lockedHere = lockTableFirst && !WriteLocked;
  // Mode 2 waits for the exclusive table lock and lets Esc end the wait; giving up returns false
  // with nothing locked.
  if (lockTableFirst && !Lock(2)) return false;
  auto release = [&] {
    if (lockedHere) ReleaseTableLocks();
  };
  auto warnMissing = [&](std::string_view text) {
    if (warn)
      ReportDataWarning(" UPOZORNĚNÍ :"_w,
                        std::string(text) + std::string(" Akce nebude provedena.\r\n\r\n"_w) +
                            std::string(" Jedná se o soubor "_w) + GetFileName().str() + ".");
  };

  const int unique = FirstUniqueKey(Keys, KeyCount);
  if (unique != 0) {
    Key = BuildKey(static_cast<std::int16_t>(unique), buffer);
    std::int32_t found = 0;
    if (!FindKey(unique, found, Key)) {
      release();
      warnMissing(std::string(" Hledaný klíč nebyl nalezen. ["_w) + Key.str() + "]\r\n" +
                  std::string(" Věta byla patrně zrušena jinou stanicí.\r\n"_w));
      return false;
    }
    target = found;
  } else {
    // The first key then allows duplicates, so the record must be picked out by its number among
    // the rows with an equal key.
    Key = BuildKey(1, buffer);
    ClearKey(1);
    std::int32_t n = 0;
    Str key = Key;
    bool found = false;
    // The record SearchKey stands on is the first candidate.
    for (bool more = SearchKey(1, n, key); more && SameKey(key, Key, Keys[1].Length);
         more = NextKey(1, n, key)) {
      if (n == target) {
        found = true;
        break;
      }
    }
    if (!found) {
      release();
      warnMissing(" Věta byla změněna jinou stanicí.\r\n"_w);
      return false;
    }
  }

  // Mode 1 does not wait: a record locked by another station is refused at once.
  if (!LockRec(1, target)) {
    release();
    // A vanished row has been reported by LockRec itself.
    if (warn && ErrorNumber == kRecordLocked) ShowRecordLockFailure(Key, Name, GetFileName(), Description);
    return false;
  }
  // Only a table lock taken here is released; the record lock stays for the edit, and the buffer
  // is read again with the row's current content.
  release();
  recNo = target;
  return GetRec(target, buffer);
}

bool tSoubor::LockRecForEdit(std::int32_t& recNo, void* buffer) {
  return LockRecByKeys(true, true, buffer, recNo);
}

Str tSoubor::BuildKey(std::int16_t index, const void* source) {
  // The base type builds only index -1: the source is a length byte followed by its text, and the
  // key is the CollationKey of that text over its own length. Other indexes, or no source, give an
  // empty key.
  if (index != -1 || !source) return {};
  const auto* p = static_cast<const std::uint8_t*>(source);
  return CollationKey(std::string_view(reinterpret_cast<const char*>(p + 1), p[0]), p[0]);
}

bool tSoubor::ReadMemo(std::int32_t recNo, int field, std::string& text) {
  text.clear();
  if (!holder_ || !Opened || field < 0 || field >= static_cast<int>(holder_->layout.size())) return false;
  tHolder& h = *holder_;
  // A packed record keeps no memo texts: a memo reads as empty.
  const std::string column = h.packed ? std::string("NULL") : h.columns[static_cast<std::size_t>(h.FirstField() + field)];
  const std::string sql = "SELECT " + column + " FROM " + h.table +
                          " WHERE " + h.Col(0) + "=?1";
  bool found = false;
  tEngineError err;
  const bool answered =
      RetryWhileBusy(*this, "Čekám na přístup do souboru (BtGetRec)."_w, err, [&](tEngineError& e) {
        const tEngine::tRead read = tEngine::Get().BeginRead(*h.dir, false);
        sqlite3_stmt* s = h.dir->Statement(sql, e, h.ViaWriter());
        if (!s) return false;
        tStatement st(s);
        st.BindInt(1, recNo);
        const int rc = st.Step(e);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
        found = rc == SQLITE_ROW;
        if (found) text = std::string(ColumnText(s, 0));
        return true;
      });
  if (answered) return found;
  SetStatus(err);
  Fatal("GETREC", "", "", Num(recNo), Message);
  return false;
}

// ---------------------------------------------------------------------------
// Input from outside

namespace {
std::vector<tOutsideInput*>& OutsideScopes() {
  // The live scopes in creation order; Take searches them from the newest.
  static std::vector<tOutsideInput*> scopes;
  return scopes;
}
}  // namespace

// Each scope registers itself as it is made and is taken out again when destroyed, so the newest
// one in place answers first.
tOutsideInput::tOutsideInput() { OutsideScopes().push_back(this); }

tOutsideInput::~tOutsideInput() {
  auto& scopes = OutsideScopes();
  scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
}

namespace {
std::string CanonicalDir(const std::string& native) {
  std::error_code ec;
  // The directory is made absolute and canonical, then stripped of trailing '/'. Two spellings of
  // one directory then compare equal.
  std::string s = std::filesystem::weakly_canonical(std::filesystem::absolute(native, ec), ec).string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}
}  // namespace

void tOutsideInput::Watch(tSoubor& file) { watched_.push_back(&file); }

void tOutsideInput::WatchDirectory(std::string_view directory) {
  directories_.push_back(CanonicalDir(NativePath(directory)));
}

// A taken failure also abandons the open change, so no transaction stays open behind it.
bool tOutsideInput::Take(const std::string& dir, const tEngineError& err) {
  if (!Take(nullptr, dir, err.code, err.text)) return false;
  tEngine::Get().AbandonChange();
  return true;
}

bool tOutsideInput::Take(const tSoubor* file, const std::string& dir, int engineCode, std::string_view text) {
  auto& scopes = OutsideScopes();
  std::string canonical;
  for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
    tOutsideInput& s = **scope;
    bool watched = file && std::find(s.watched_.begin(), s.watched_.end(), file) != s.watched_.end();
    if (!watched && !s.directories_.empty()) {
      // The canonical form is computed once per call, and only when some scope watches
      // directories.
      if (canonical.empty()) canonical = CanonicalDir(dir);
      watched = std::find(s.directories_.begin(), s.directories_.end(), canonical) != s.directories_.end();
    }
    if (!watched) continue;
    // Only the first failure a scope takes is kept, and only up to its first line break. Later
    // ones are still taken, so they end quietly.
    if (!s.failed_) {
      s.failed_ = true;
      s.code_ = engineCode;
      s.text_ = text.substr(0, text.find_first_of("\r\n"));
    }
    return true;
  }
  return false;
}

void tOutsideInput::Report(std::string_view fileName, std::int64_t line, std::string_view keyReason) const {
  if (!failed_) return;
  Str what = "Chyba při zpracování souboru ["_w;
  what.append(fileName);
  what += "]";
  if (line > 0) what += " na řádku č."_w + Str(Num(line));
  what += ".";
  std::string reason;
  // The message follows the engine's code. A constraint failure uses the caller's reason when one
  // is given.
  switch (code_) {
    case SQLITE_CONSTRAINT:
      reason = keyReason.empty() ? std::string("Záznam se stejným klíčem je již zapsán."_w)
                                 : std::string(keyReason);
      break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      reason = "Databázový soubor je poškozen."_w;
      break;
    case SQLITE_FULL:
      reason = "Na disku není dost místa."_w;
      break;
    case SQLITE_IOERR:
      reason = "Chyba při čtení nebo zápisu na disk."_w;
      break;
    default:
      reason = "Chyba datové podpory."_w;
      break;
  }
  // The engine's own words help whoever looks into it.
  if (!(code_ == SQLITE_CONSTRAINT && !keyReason.empty()) && !text_.empty())
    reason += " (" + FromUtf8(text_) + ")";
  // The reason gets the engine's text in brackets unless the caller's own key reason replaced it.
  Ui().ShowMessage(MessageKind::Error, MessageLines({what.view(), reason}), "Funkce končí."_w);
}

}  // namespace qir
