// The keyed record-file object and the table layout under it.
//
// tSoubor stands for one table: a data file of a data directory or a work
// file of the run. A concrete file type derives from it and supplies
// DefineFile (name, description, record length, keys and the field list) and
// usually BuildKey. Records are plain byte buffers laid out field after field
// as the field list says; the object moves them to and from the table's
// columns:
//
//   W_INDEX_PR  INTEGER PRIMARY KEY   record number
//   W_INDEX_01 .. W_INDEX_09  BLOB    key bytes (windows-1250, trailing blanks trimmed)
//   W_LOCKREC   INTEGER               record lock flag
//   data fields, in field order       texts UTF-8 TEXT, numbers INTEGER/REAL, memos TEXT
//
// Every operation leaves its status (Ok, ErrorNumber, Message). Busy files are
// waited for behind the wait window, the ordinary misses of a search return
// false quietly, and every other failure ends the program through the fatal
// data-error report.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"

namespace qir {

// Status codes of the record-file operations.
inline constexpr int kNoSuchRecord = 0;
inline constexpr int kEngineError = 9999;
inline constexpr int kKeyNotFound = 10200;
inline constexpr int kNoKeyAtOrAfter = 10210;
inline constexpr int kPastLastRecord = 10250;
inline constexpr int kBeforeFirstRecord = 10260;
inline constexpr int kTableLockRefused = 10330;
inline constexpr int kRecordLocked = 10335;
inline constexpr int kFileBusy = 10399;
// A write into a change that an earlier fault threw away: quiet, as that
// fault has been reported.
inline constexpr int kChangeThrownAway = 10398;
inline constexpr int kOpenExclusiveRefused = 10140;  // open at another station
inline constexpr int kOpenSharedRefused = 10355;     // open exclusively at another station
inline constexpr int kStructureMismatch = 101;

// Open modes: 0 define only; 1 shared, missing file -> false; 2 shared,
// created when missing; 3 shared, emptied; 4 to 6 the same exclusive.
// Wait modes: 0 wait (exclusive modes: as 2); 1 one attempt; 2 wait, Esc breaks.

// Table types; dBASE is supported by the names only.
inline constexpr std::uint8_t kParadox = 1;
inline constexpr std::uint8_t kDBase = 2;
inline std::uint8_t DefaultTableType = kParadox;

// One entry of the key table: entry 0 is the record-number order.
struct tKeyDef {
  std::uint8_t Length = 0;      // 1..255 for a defined key
  std::uint8_t Duplicates = 0;  // 0: unique
  bool Restart = false;         // the next walk on this index starts at its end
};
using tKeyTable = std::array<tKeyDef, 10>;

// One field of a record, in record order.
struct tFieldNode {
  ShortStr<30> Name;
  ShortStr<15> TypeName;
};
using tFieldList = std::vector<tFieldNode>;

// Column types of the field types.
enum class tColumnType { None, String, SmallInt, Integer, Float, Logical, Memo };

// The column type of a type name; STRING and ISAMKEYSTR become "STR255" and
// DIC_STR "STR15" in place.
tColumnType FieldTypeOfTypeName(ShortStr<15>& typeName);
// n of "STRn" (also of the aliases); 0 for any other type.
int StringLengthOfTypeName(std::string_view typeName);
// Bytes of a field in the record buffer; 0 for an unknown type.
int FieldWidthOfTypeName(std::string_view typeName);

// "W_INDEX_PR" / "INDEX_PRIM" for 0, "W_INDEX_nn" / "INDEX_nn" for 1..9.
Str KeyColumnName(int n);
Str KeyIndexName(int n);

// Checks a definition before every creation and opening; fills fieldCount
// and, on failure, message and errorNumber (9900 to 9906).
bool CheckStructure(tFieldList& fields, int keyCount, std::int32_t& fieldCount, Str& message, std::int32_t& errorNumber,
                    bool& ok, std::int32_t recordLength, const tKeyTable& keys);

class tSoubor;
class tStatement;
class tDirDb;
struct tEngineError;

// The wait between two attempts on a busy file: one round of the wait window.
// True when the user broke the wait (only when Esc is allowed).
bool WaitForFileAccess(tSoubor& file, std::string_view waitText, bool escAllowed);

class tSoubor {
 public:
  tSoubor();
  virtual ~tSoubor();
  tSoubor(const tSoubor&) = delete;
  tSoubor& operator=(const tSoubor&) = delete;

  // Constructors (the object is built first, then one of these runs). The
  // caller tests Ok afterwards.
  bool Init(std::uint8_t openMode, std::uint8_t waitMode);
  // "QIR_PROGRAM_PATH" is the program's directory.
  bool InitInDir(std::string_view directory, std::uint8_t openMode, std::uint8_t waitMode);
  // A file of another fiscal year: path + code is the directory, and the code
  // stands in fiscalYearDirName while the file is defined.
  bool InitInCodeDir(std::string_view code, str4& fiscalYearDirName, std::string_view path, std::uint8_t openMode,
                     std::uint8_t waitMode);
  // Releases the record locks, closes the table, frees the field list.
  void Done();
  // Closes and erases the table (work files).
  void DeleteFile();

  // The overridable operations, in this order.
  virtual void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                          tKeyTable& keys) = 0;
  virtual bool GetRec(std::int32_t recNo, void* buffer);
  virtual bool AddRec(std::int32_t& recNo, const void* buffer);
  virtual bool PutRec(std::int32_t& recNo, const void* buffer);
  // Writes only the fields named (field-list names) from `after` into row
  // recNo, which holds `before`: the key columns that may be built from
  // them (KeyReadsField) and whose BuildKey of before and after differ are
  // written with them, every other column and index stays untouched. With
  // whileSame the row is written only while its data fields (memos aside)
  // are still those of `before` as they read back and its lock flag is
  // clear or this object's own, compared by the engine; otherwise false
  // with kNoSuchRecord (changed or gone) or kRecordLocked, quietly. Without
  // whileSame a row that is gone is reported as PutRec reports it.
  bool PutFields(std::int32_t recNo, const void* before, const void* after,
                 std::initializer_list<std::string_view> fields, bool whileSame = false);
  // Writes the fields named from `after` into the row whose key of the
  // unique index `index` is `key`, only while its data fields (memos aside)
  // are still those that row copyRecNo of `copies` holds under the same
  // names after copyPrefix, and its lock flag is clear or this object's own.
  // The engine compares the two rows; neither is read out. No key may read
  // the fields written. False, quietly, with kKeyNotFound (no row has the
  // key), kRecordLocked or kNoSuchRecord (changed). The position stays.
  bool PutFieldsWhileAsCopy(int index, std::string_view key, const void* after,
                            std::initializer_list<std::string_view> fields, tSoubor& copies,
                            std::int32_t copyRecNo, std::string_view copyPrefix);
  // PutFieldsWhileAsCopy for a run of copies in one statement: every row
  // of `copies` whose key of its unique index 1 lies between copyAfter and
  // copyBefore (stored keys, both left out) goes with the row of this table
  // whose key of the unique index `index` is the rest of the copy's key
  // after its first keyCut characters. `written` gets the rows written.
  // True when every copy's row was written; otherwise false, quietly, with
  // the status PutFieldsWhileAsCopy gives for the first such copy in key
  // order, and that copy's key (padded) in `refused`. The rows written stay
  // written in the open change: a caller that is refused throws it away.
  bool PutFieldsWhileAsCopies(int index, const void* after, std::initializer_list<std::string_view> fields,
                              tSoubor& copies, std::string_view copyAfter, std::string_view copyBefore,
                              int keyCut, std::string_view copyPrefix, std::int32_t& written, Str& refused);
  virtual bool AddRecord(const void* buffer);
  virtual bool DeleteByKey(const void* buffer);
  virtual bool StoreByKey(const void* keySource, const void* data);
  // Index -1: the CollationKey of the text (a ShortStr) over its own length.
  virtual Str BuildKey(std::int16_t index, const void* source);
  // Whether the key of an index may be built from the field named (a
  // field-list name); PutFields builds only such keys anew. True unless the
  // type knows its keys' fields.
  virtual bool KeyReadsField(std::int16_t index, std::string_view field);

  // Definition helpers for DefineFile.
  void AddField(std::string_view name, std::string_view typeName);
  // For a work file of the run whose records are read and written whole:
  // the fields, memos aside, are kept together in one column ("W_RECORD")
  // instead of a column each. Every operation reads back what the columns
  // would give (a text cut to its room, a NaN or -0 as 0, a boolean as 0 or
  // 1); memo texts are not kept (a memo reads
  // as empty). Called while the file is defined (DefineFile or the field
  // routine it runs); every definition starts unpacked.
  void PackFields() { packed_ = true; }
  void DefineNoFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                    tKeyTable& keys);

  Str GetFileName() const;
  Str GetMemoFileName() const;
  Str GetIndexFileName(int indexFile) const;
  bool CreateOrOpen(std::uint8_t openMode, std::uint8_t waitMode);
  bool CreateTable(std::string_view fullName);
  bool OpenTable(std::string_view fullName, bool shared);

  // Reading and walking; index n is 0 (record numbers) to 9.
  std::int32_t UsedRecs();
  bool ClearKey(int n);
  bool NextKey(int n, std::int32_t& recNo, Str& key);
  bool PrevKey(int n, std::int32_t& recNo, Str& key);
  bool FindKey(int n, std::int32_t& recNo, std::string_view key);
  // FindKey on an index 1..9 and the record found read into buffer, in one
  // step; false, the buffer left alone, when no record has the key.
  bool FindRec(int n, std::int32_t& recNo, std::string_view key, void* buffer);
  // Up to count records of index n (1..9) in key order from the key `from`
  // on, read in one step: their data into rows (RecordLength bytes each,
  // memo fields zero), their keys as stored into keys. Fewer than count at
  // the end of the index; false on a failure.
  bool ReadRun(int n, std::string_view from, int count, std::string& rows, std::vector<std::string>& keys);
  // The rows written into this table so far through the writing connection:
  // rows read through it stand while this and tEngine::ChangeSerial do.
  std::int64_t RowWrites();
  bool SearchKey(int n, std::int32_t& recNo, Str& key);
  bool DeleteRec(std::int32_t recNo);
  // 0, or the first unique key of newRec that another record already has.
  int FindDuplicateKey(bool isNew, const void* oldRec, const void* newRec);

  // The text of a memo field (field index in the field list) of a record;
  // for types whose GetRec reads their memos.
  bool ReadMemo(std::int32_t recNo, int field, std::string& text);

  // Table locks, held until UnLock or the closing of the table. Wait modes:
  // 0 wait until granted; 1 one attempt; 2 wait, Esc breaks. A refusal
  // returns false with 10330.
  bool Lock(std::uint8_t waitMode);
  bool ReadLock(std::uint8_t waitMode);
  bool UnLock();
  // Record locks: the W_LOCKREC flag of the row, seen by every station.
  // Lock modes: 0 wait until granted; 1 one attempt. A refusal returns false
  // with 10335 and leaves the row as it was.
  bool LockRec(std::uint8_t lockMode, std::int32_t recNo);
  // Inside a change: takes the directory's write lock (one attempt, as
  // LockRec mode 1) and tells whether the row's flag is clear or this
  // object's own. No other station can set it before the change ends, so a
  // row found free can be rewritten in the change without locking it.
  // False with 10335 when it is held elsewhere or the directory is busy.
  bool CheckRecFree(std::int32_t recNo);
  // Releases a lock this object holds; a flag set by anyone else stays.
  bool UnLockRec(std::int32_t recNo);
  bool UnLockAllRecs();
  // Finds the record held in buffer again by its keys (recNo: the number it
  // was read under), locks it and re-reads it into buffer; recNo becomes its
  // number. False, after a warning when warn is set, when the record
  // vanished, changed or is locked elsewhere: never ends the program.
  bool LockRecByKeys(bool warn, bool lockTableFirst, void* buffer, std::int32_t& recNo);
  bool LockRecForEdit(std::int32_t& recNo, void* buffer);

  // Re-creates the table from the definition and copies every row into it:
  // numbers from 1 in the old order, keys rebuilt, locks cleared, memos
  // carried. The whole rebuild is one change. Called on a defined object
  // whose table is not open; true also when there is no table to rebuild.
  // (records/Rebuild.cpp)
  bool RebuildTable(bool showProgress);

  // Object data.
  std::uint8_t TableType = kParadox;
  Str Name;
  tFieldList Fields;
  std::vector<std::int32_t> HeldLocks;  // record numbers this object has locked
  tKeyTable Keys{};
  std::uint8_t KeyCount = 0;
  std::uint8_t OpenMode = 0;
  Str Description;
  Str DataDir;      // the module data path
  Str YearDir;      // the directory the file lies in; ends with a separator
  Str ExplicitDir;  // given to a constructor, or "QIR_PROGRAM_PATH"
  bool ReadLocked = false;
  bool WriteLocked = false;
  bool Opened = false;
  bool Defined = false;
  std::int32_t RecNo = 0;  // the current record number
  Str Key;
  std::int32_t FieldCount = 0;
  std::int32_t RecordLength = 0;
  bool Ok = false;
  std::int32_t ErrorNumber = 0;
  Str Message;

 protected:
  // The text to write into memo field `field` from a buffer; false leaves the
  // stored memo as it is (a rewrite) or empty (an append).
  virtual bool MemoText(int field, const void* buffer, std::string& utf8Text);

 private:
  struct tHolder;
  std::unique_ptr<tHolder> holder_;
  bool packed_ = false;  // PackFields
  int engineCode_ = 0;  // the engine's result code of the failure in the status

  void ResetStatus();
  void SetStatus(int errorNumber, std::string_view message);
  // The status of an engine failure: busy, thrown away or an engine error.
  void SetStatus(const tEngineError& err);
  std::string LockFileName() const;
  void Fatal(std::string_view procedure, std::string_view index, std::string_view key, std::string_view recNo,
             std::string_view extra);
  bool ResolveDirectory(std::string& native) const;
  void CloseTable();
  bool Vanished(std::int32_t recNo, std::string_view action);
  void BindRecord(tStatement& st, int& p, const void* buffer);
  void BindField(tStatement& st, int p, int field, const void* buffer);

  // Engine steps: one attempt each, leaving the status.
  void StepCount(std::int32_t& count);
  void StepWalk(int n, bool forward, std::int32_t& recNo, Str& key);
  void StepFind(int n, std::int32_t& recNo, std::string_view key);
  void StepFindRead(int n, std::int32_t& recNo, std::string_view key, void* buffer);
  void StepReadRun(int n, std::string_view from, int count, std::string& rows, std::vector<std::string>& keys);
  void StepSearch(int n, std::int32_t& recNo, Str& key);
  void StepRead(std::int32_t recNo, void* buffer);
  void StepRewrite(std::int32_t recNo, const void* buffer);
  void StepPutFields(std::int32_t recNo, const void* before, const void* after,
                     std::initializer_list<std::string_view> fields, bool whileSame);
  void StepPutPacked(std::int32_t recNo, const void* before, const void* after,
                     std::initializer_list<std::string_view> fields, bool whileSame);
  void StepPutFieldsWhileAsCopy(int index, std::string_view key, const void* after,
                                std::initializer_list<std::string_view> fields, tSoubor& copies,
                                std::int32_t copyRecNo, std::string_view copyPrefix);
  void StepPutFieldsWhileAsCopies(int index, const void* after, std::initializer_list<std::string_view> fields,
                                  tSoubor& copies, std::string_view copyAfter, std::string_view copyBefore,
                                  int keyCut, std::string_view copyPrefix, std::int32_t& written, Str& refused);
  // The checks of a write while as copied and the SQL that compares row o
  // with its copy r, column by column (" AND ..."); Ok false after the
  // status when the copies cannot be compared or a key reads one of the
  // fields.
  std::string AsCopyComparison(std::initializer_list<std::string_view> fields, tSoubor& copies,
                               std::string_view copyPrefix);
  // The places of the fields named in the layout; false after the status
  // when one is no field that can be written alone.
  bool FieldPlaces(std::initializer_list<std::string_view> fields, std::vector<int>& places);
  void StepAppend(std::int32_t& recNo, const void* buffer);
  void StepDelete(std::int32_t recNo);
  void StepTableLock(bool exclusive);
  void StepLockRec(std::int32_t recNo);
  void StepUnlockRec(std::int32_t recNo);
  void StepCheckRecFree(std::int32_t recNo);

  bool TableLock(bool exclusive, std::uint8_t waitMode);
  void ReleaseTableLocks();
  bool RebuildCopy(const std::shared_ptr<tDirDb>& dir, bool showProgress);
};

// Input from outside the installation: a file the user names or a bank
// sends and the work files an import fills from it, or the data files of a
// directory the user names. Such input must not end the program. While a
// scope lives, a failure that would end in the fatal data-error report on a
// file it watches is the input's fault instead: the open change is thrown
// away whole (its later writes are refused quietly), the operation returns
// false, and the scope keeps the first fault for the import to show (Report)
// before it gives up. The installation's own files keep their fatal report.
// A watched object must outlive the scope.
class tOutsideInput {
 public:
  tOutsideInput();
  ~tOutsideInput();
  tOutsideInput(const tOutsideInput&) = delete;
  tOutsideInput& operator=(const tOutsideInput&) = delete;

  void Watch(tSoubor& file);
  // Every data file of a directory (windows-1250 path), whichever object
  // opens it.
  void WatchDirectory(std::string_view directory);

  bool Failed() const { return failed_; }

  // Shows the fault: "Chyba při zpracování souboru [fileName]", with " na
  // řádku č." and the line when line > 0; then what went wrong (keyReason
  // for a key conflict when one is given) and "Funkce končí.".
  void Report(std::string_view fileName, std::int64_t line = 0, std::string_view keyReason = {}) const;

  // A failure that the engine gave outside the record-file operations on
  // the database of the native directory `dir`: true when a live scope
  // watching the directory takes it (the caller then says nothing).
  static bool Take(const std::string& dir, const tEngineError& err);

 private:
  friend class tSoubor;
  // A failure of `file` (in the native directory `dir`) that would be
  // fatal: true when a live scope takes it.
  static bool Take(const tSoubor* file, const std::string& dir, int engineCode, std::string_view text);

  std::vector<const tSoubor*> watched_;
  std::vector<std::string> directories_;  // canonical native paths
  bool failed_ = false;
  int code_ = 0;
  std::string text_;
};

}  // namespace qir
