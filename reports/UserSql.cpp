/*
 * Runs user-written SQL against the program's data directories through one in-memory SQLite
 * session per tSqlSession. Execute refuses transaction statements, opens the session with its
 * busy, progress, authorizer and pre-update callbacks and its counting file system, then rewrites
 * quoted directory paths into attached schemas and caps how far every schema may grow. A query
 * copies its rows into a new database in the work directory. A change runs inside BEGIN IMMEDIATE
 * while the pre-update hook notes each inserted or updated row, and RebuildKeys recomputes those
 * rows' key columns before COMMIT. The callbacks share the session's flags (allowOwn_, quiet_,
 * interrupted_, noting_), its first refusal text and, through gRunning, the running session on
 * this thread.
 */
#include "reports/UserSql.h"

// The system library is built with the pre-update hook; its header declares
// the hook only when asked.
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#endif
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "records/Engine.h"
#include "records/FileKeys.h"
#include "records/KeyCatalog.h"
#include "records/Paths.h"
#include "records/RecordIndex.h"
#include "reports/RecordColumns.h"
#include "reports/g_Editor.h"
#include "shell/InstallFiles.h"
#include "shell/InstallRecs.h"
#include "shell/a_QirCfg.h"

namespace qir {

// What the session knows of an attached directory and its tables.
struct tSqlSession::tSchema {
  std::string name;  // unquoted, "usr1" ..
  std::string dir;   // canonical native directory
  // True for the work directory: its database is opened with create, Authorize lets a query change
  // its table structure, and PreUpdate neither checks nor notes its rows.
  bool work = false;
  struct tTable {
    int lockColumn = -1;   // W_LOCKREC in the row, -1 none
    // Set in Attach only when the table also has the W_LOCKREC column and both the record index
    // and the file catalog know its code.
    bool declared = false;  // a record declaration and a key builder exist
  };
  // Keyed by the upper-cased name so that PreUpdate, which looks up Upper(zName), finds a table
  // however the statement spelled it.
  std::map<std::string, tTable> tables;  // by upper-case name
};

namespace {

// The schema CopyRows attaches the result database under. Execute detaches it by the literal name
// qir_result, so the two spellings must stay equal.
constexpr const char* kResultSchema = "qir_result";

// Upper-cases byte by byte; the cast to unsigned char keeps bytes above 127 inside std::toupper's
// domain.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Makes the path absolute, resolves what exists of it and normalises it, with errors dropped into
// ec, then strips trailing slashes but keeps a lone "/". Attach compares directories by this form,
// so two spellings of one directory share one schema.
std::string Canonical(const std::string& native) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(native, ec), ec);
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Matches only at a component boundary: "/data/firm" lies within "/data", but "/database" does
// not, because the character after the prefix must be '/'. An empty root never matches.
bool Within(const std::string& dir, const std::string& root) {
  if (root.empty()) return false;
  if (dir == root) return true;
  return dir.size() > root.size() && dir.compare(0, root.size(), root) == 0 && dir[root.size()] == '/';
}

// A blank stored path yields an empty string, which Canonical is never asked about and which
// matches no directory.
std::string NativeDir(std::string_view stored) {
  const Str trimmed = TrimStr(stored);
  if (trimmed.empty()) return {};
  return Canonical(NativePath(trimmed));
}

// A path as an SQLite URI (the database may be opened read-write only, or
// created when `create`).
std::string UriOf(const std::string& path, bool create) {
  // Every byte other than letters, digits and / . _ - is written as %XX, so a '?', '#' or '%' in a
  // path cannot be read as part of the URI; a space becomes %20.
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  // mode=rw fails when the file is absent, so a data directory's database must already exist,
  // while mode=rwc creates it.
  return uri + (create ? "?mode=rwc" : "?mode=rw");
}

std::string ErrorText(sqlite3* db) { return FromUtf8(sqlite3_errmsg(db)); }

// Owns one prepared statement and finalizes it when it goes out of scope; finalizing a null handle
// does nothing.
struct tStmt {
  sqlite3_stmt* st = nullptr;
  ~tStmt() { sqlite3_finalize(st); }
};

// The installation files beside the data (users with their passwords, the
// firm's settings) are the administration's: no query reads or changes them.
bool IsInstallationTable(std::string_view table) {
  // Each installation file name is cut at its first dot, or kept whole when it has none, and
  // compared with the upper-cased table name.
  const std::string t = Upper(table);
  for (const Str& file : {ProgramInstallFileName(), DataInstallFileName(), UserInstallFileName()}) {
    const std::string_view name = file.view().substr(0, file.view().find('.'));
    if (t == name) return true;
  }
  return false;
}

std::string InstallationRefusal() { return std::string("Obsah instalačních souborů QIR dotaz číst ani měnit nesmí."_w); }

std::string TransactionRefusal(std::string_view word) {
  return std::string("Příkaz "_w) + std::string(word) +
         std::string(" není v dotazu dovolen: dotaz nesmí zahájit, ukončit ani vnořit transakci."_w);
}

// The engine works on a statement: the pulse about every kPulseInterval; a
// non-zero result ends the statement with SQLITE_INTERRUPT.
int Progress(void* self) {
  // Called every 1000 virtual machine instructions (see Open). While quiet_ is set it neither
  // pulses nor interrupts, so the session's own ROLLBACK and COMMIT run to the end.
  auto& s = *static_cast<tSqlSession*>(self);
  if (s.quiet_) return 0;
  if (s.interrupted_) return 1;
  // inPulse_ keeps a pulse that leads back into the engine from starting a second pulse inside the
  // first.
  if (s.pulse_ && !s.inPulse_) {
    const auto now = std::chrono::steady_clock::now();
    if (now - s.lastPulse_ >= tSqlSession::kPulseInterval) {
      s.inPulse_ = true;
      s.pulse_();
      s.inPulse_ = false;
      s.lastPulse_ = std::chrono::steady_clock::now();
    }
  }
  // An interrupt set during the pulse ends the statement at once instead of at the next call.
  return s.interrupted_ ? 1 : 0;
}

// Another station holds a lock: wait up to 5 s in short steps, the windows
// kept alive and the interrupt heard.
constexpr int kBusyStepMs = 20;
constexpr int kBusyLimitMs = 5000;

// count is the number of earlier calls for the same lock; returning 0 gives up with SQLITE_BUSY.
// With 20 ms steps the wait ends at count 250, after about 250 sleeps, which is 5 s.
int Busy(void* self, int count) {
  auto& s = *static_cast<tSqlSession*>(self);
  if (s.interrupted_ || count * kBusyStepMs >= kBusyLimitMs) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMs));
  if (s.pulse_ && !s.inPulse_ && !s.quiet_) {
    s.inPulse_ = true;
    s.pulse_();
    s.inPulse_ = false;
  }
  // An interrupt heard during the wait ends it with SQLITE_BUSY instead of waiting out the limit.
  return s.interrupted_ ? 0 : 1;
}

// The engine's temporary files (a sort that spills, a DISTINCT or GROUP BY
// table) lie outside every database and its page limit: a file system of
// the session's own counts what they hold and reports the disk full once
// they hold more than the limit together. Other files go to the system's
// own file system untouched.
thread_local tSqlSession* gRunning = nullptr;  // the session whose statement runs on this thread

// The engine hands every file szOsFile bytes. This header sits at the start, with base first so
// that a sqlite3_file pointer can be taken as a tTempFile, and the system's own file object
// follows right behind it; that is why szOsFile is the sum of both sizes.
struct tTempFile {
  sqlite3_file base;
  tSqlSession* session;
  sqlite3_int64 held;  // the file's end as far as it was written
  sqlite3_file* real;  // the system's file, behind this header
};

// Only temporary journals and transient databases are counted. The main, attached and result
// databases and their journals go to the system unchanged.
constexpr int kCountedFiles = SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB;

// The system's file system, which the session's passes everything to.
sqlite3_vfs* SystemVfs() {
  // Fetched once as the default file system; registering the session's file system does not make
  // it the default, so this stays the system's own.
  static sqlite3_vfs* const system = sqlite3_vfs_find(nullptr);
  return system;
}

tTempFile& TempOf(sqlite3_file* f) { return *reinterpret_cast<tTempFile*>(f); }

// Moves the session's total by the change in this file's end: held 4096 and end 8192 adds 4096,
// and Hold(t, 0) gives back all of it.
void Hold(tTempFile& t, sqlite3_int64 end) {
  t.session->tempBytes_ += end - t.held;
  t.held = end;
}

int TempClose(sqlite3_file* f) {
  tTempFile& t = TempOf(f);
  // The file's bytes are given back to the session total before the system file is closed.
  Hold(t, 0);
  return t.real->pMethods->xClose(t.real);
}
int TempRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return TempOf(f).real->pMethods->xRead(TempOf(f).real, buf, amount, offset);
}
int TempWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  tTempFile& t = TempOf(f);
  const sqlite3_int64 end = offset + amount;
  // Only growth past held is counted, so rewriting bytes already held costs nothing. A write that
  // would carry the total past LimitBytes is refused before anything is written, and EngineReason
  // then reports SQLITE_FULL as the limit message.
  if (end > t.held && t.session->tempBytes_ + (end - t.held) > t.session->LimitBytes) return SQLITE_FULL;
  const int rc = t.real->pMethods->xWrite(t.real, buf, amount, offset);
  if (rc == SQLITE_OK && end > t.held) Hold(t, end);
  return rc;
}
int TempTruncate(sqlite3_file* f, sqlite3_int64 size) {
  tTempFile& t = TempOf(f);
  const int rc = t.real->pMethods->xTruncate(t.real, size);
  // Only a shrink below held gives bytes back.
  if (rc == SQLITE_OK && size < t.held) Hold(t, size);
  return rc;
}
int TempSync(sqlite3_file* f, int flags) { return TempOf(f).real->pMethods->xSync(TempOf(f).real, flags); }
int TempFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return TempOf(f).real->pMethods->xFileSize(TempOf(f).real, size);
}
int TempLock(sqlite3_file* f, int level) { return TempOf(f).real->pMethods->xLock(TempOf(f).real, level); }
int TempUnlock(sqlite3_file* f, int level) { return TempOf(f).real->pMethods->xUnlock(TempOf(f).real, level); }
int TempCheckReserved(sqlite3_file* f, int* out) {
  return TempOf(f).real->pMethods->xCheckReservedLock(TempOf(f).real, out);
}
int TempFileControl(sqlite3_file* f, int op, void* arg) {
  return TempOf(f).real->pMethods->xFileControl(TempOf(f).real, op, arg);
}
int TempSectorSize(sqlite3_file* f) { return TempOf(f).real->pMethods->xSectorSize(TempOf(f).real); }
int TempDevice(sqlite3_file* f) { return TempOf(f).real->pMethods->xDeviceCharacteristics(TempOf(f).real); }

// Version 1 of the method table has no shared-memory or memory-map methods, so the engine uses
// neither on these files.
const sqlite3_io_methods kTempMethods = [] {
  sqlite3_io_methods m{};
  m.iVersion = 1;
  m.xClose = TempClose;
  m.xRead = TempRead;
  m.xWrite = TempWrite;
  m.xTruncate = TempTruncate;
  m.xSync = TempSync;
  m.xFileSize = TempFileSize;
  m.xLock = TempLock;
  m.xUnlock = TempUnlock;
  m.xCheckReservedLock = TempCheckReserved;
  m.xFileControl = TempFileControl;
  m.xSectorSize = TempSectorSize;
  m.xDeviceCharacteristics = TempDevice;
  return m;
}();

// Files of other kinds, and any file opened while no session's statement runs on this thread, go
// straight to the system, which fills the whole buffer itself.
int CountedOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  sqlite3_vfs* system = SystemVfs();
  if (!(flags & kCountedFiles) || !gRunning) return system->xOpen(system, name, file, flags, outFlags);
  tTempFile& t = TempOf(file);
  // pMethods stays null until the system open succeeds; a failed open then leaves nothing for the
  // engine to close.
  t.base.pMethods = nullptr;
  t.session = gRunning;
  t.held = 0;
  t.real = reinterpret_cast<sqlite3_file*>(&t + 1);
  const int rc = system->xOpen(system, name, t.real, flags, outFlags);
  if (rc == SQLITE_OK) t.base.pMethods = &kTempMethods;
  return rc;
}

// The session's file system, registered once, not as the default.
const char* CountedVfsName() {
  // Registered at most once per process, thread-safe through call_once; version 2 adds
  // xCurrentTimeInt64.
  static std::once_flag once;
  static sqlite3_vfs vfs{};
  std::call_once(once, [] {
    sqlite3_vfs* system = SystemVfs();
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(tTempFile)) + system->szOsFile;
    vfs.mxPathname = system->mxPathname;
    vfs.zName = "qir-user-sql";
    vfs.xOpen = CountedOpen;
    vfs.xDelete = [](sqlite3_vfs*, const char* n, int sync) { return SystemVfs()->xDelete(SystemVfs(), n, sync); };
    vfs.xAccess = [](sqlite3_vfs*, const char* n, int f, int* out) {
      return SystemVfs()->xAccess(SystemVfs(), n, f, out);
    };
    vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
      return SystemVfs()->xFullPathname(SystemVfs(), n, size, out);
    };
    // Loading extensions fails at the file-system level too: no library opens and no symbol is
    // found.
    vfs.xDlOpen = [](sqlite3_vfs*, const char*) -> void* { return nullptr; };
    vfs.xDlError = [](sqlite3_vfs*, int size, char* out) {
      if (size > 0) std::snprintf(out, static_cast<std::size_t>(size), "%s", "no extensions");
    };
    vfs.xDlSym = [](sqlite3_vfs*, void*, const char*) -> void (*)() { return nullptr; };
    vfs.xDlClose = [](sqlite3_vfs*, void*) {};
    vfs.xRandomness = [](sqlite3_vfs*, int n, char* out) { return SystemVfs()->xRandomness(SystemVfs(), n, out); };
    vfs.xSleep = [](sqlite3_vfs*, int us) { return SystemVfs()->xSleep(SystemVfs(), us); };
    vfs.xCurrentTime = [](sqlite3_vfs*, double* out) { return SystemVfs()->xCurrentTime(SystemVfs(), out); };
    vfs.xGetLastError = [](sqlite3_vfs*, int n, char* out) { return SystemVfs()->xGetLastError(SystemVfs(), n, out); };
    vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
      return SystemVfs()->xCurrentTimeInt64 ? SystemVfs()->xCurrentTimeInt64(SystemVfs(), out) : SQLITE_ERROR;
    };
    // Not the default, so only Open, which names this file system, puts a session's connection on
    // it.
    sqlite3_vfs_register(&vfs, 0);
  });
  return vfs.zName;
}

// The session whose statements run on this thread, for the files they open.
class tRunning {
 public:
  // Sets gRunning for the scope of one Execute and restores the previous value, so a session
  // running inside another on the same thread counts into its own total until it returns.
  explicit tRunning(tSqlSession* s) : previous_(gRunning) { gRunning = s; }
  ~tRunning() { gRunning = previous_; }
  tRunning(const tRunning&) = delete;
  tRunning& operator=(const tRunning&) = delete;

 private:
  tSqlSession* previous_;
};

// The first position from i on that is neither blank nor inside a comment.
std::size_t SkipBlanksAndComments(std::string_view sql, std::size_t i) {
  for (;;) {
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    if (sql.compare(i, 2, "--") == 0) {
      const std::size_t end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (sql.compare(i, 2, "/*") == 0) {
      const std::size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else {
      return i;
    }
  }
}

int Authorize(void* self, int action, const char* a3, const char* a4, const char* dbName, const char*) {
  auto& s = *static_cast<tSqlSession*>(self);
  auto refuse = [&](std::string_view why) {
    if (s.refusal_.empty()) s.refusal_ = std::string(why);
    return SQLITE_DENY;
  };
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      return s.allowOwn_ ? SQLITE_OK : refuse("Příkazy ATTACH a DETACH nejsou v dotazu dovoleny."_w);
    case SQLITE_PRAGMA:
      return s.allowOwn_ ? SQLITE_OK : refuse("Příkaz PRAGMA není v dotazu dovolen."_w);
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: {
      if (s.allowOwn_) return SQLITE_OK;
      // A savepoint's own operation is "BEGIN" for SAVEPOINT.
      std::string word = a3 ? a3 : "";
      if (action == SQLITE_SAVEPOINT && word == "BEGIN") word = "SAVEPOINT";
      return refuse(TransactionRefusal(word));
    }
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
      // Installation tables are refused only in the attached directory schemas; main, temp and the
      // result schema are not in schemas_.
      const auto it = dbName ? s.schemas_.find(dbName) : s.schemas_.end();
      if (it != s.schemas_.end() && a3 && IsInstallationTable(a3)) return refuse(InstallationRefusal());
      return SQLITE_OK;
    }
    case SQLITE_FUNCTION:
      // For SQLITE_FUNCTION the engine gives the function's name in the fourth argument.
      if (a4 && std::strcmp(a4, "load_extension") == 0) return refuse("Funkce load_extension není dovolena."_w);
      return SQLITE_OK;
    case SQLITE_CREATE_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE: {
      // For ALTER TABLE the engine gives the schema name in the third argument; the other actions
      // give it as dbName.
      const char* schema = action == SQLITE_ALTER_TABLE ? a3 : dbName;
      const auto it = schema ? s.schemas_.find(schema) : s.schemas_.end();
      // Structure may change only in the work directory's schema and in schemas the session has
      // not attached.
      if (it != s.schemas_.end() && !it->second->work)
        return refuse("Strukturu tabulek v adresářích dat dotaz měnit nesmí."_w);
      return SQLITE_OK;
    }
    default:
      return SQLITE_OK;
  }
}

void PreUpdate(void* self, sqlite3* db, int op, const char* zDb, const char* zName, sqlite3_int64,
               sqlite3_int64 newKey) {
  // Runs before each row change. It cannot stop the change; it records a refusal that Execute
  // checks once the statement is done, and Execute's fail rolls everything back.
  auto& s = *static_cast<tSqlSession*>(self);
  // Rows are noted only while Execute runs the statements of a change, which also keeps
  // RebuildKeys' own UPDATEs out.
  if (!s.noting_ || !zDb || !zName) return;
  const auto it = s.schemas_.find(zDb);
  if (it == s.schemas_.end() || it->second->work) return;
  const auto t = it->second->tables.find(Upper(zName));
  if (t == it->second->tables.end() || !t->second.declared) {
    if (s.refusal_.empty())
      s.refusal_ = std::string("Tabulka ["_w) + FromUtf8(zName) + std::string("] nemá popis věty, dotaz ji nesmí měnit."_w);
    return;
  }
  // For updates and deletes, a non-zero old W_LOCKREC value means the row is locked and records a
  // refusal.
  if (op != SQLITE_INSERT && t->second.lockColumn >= 0) {
    sqlite3_value* lock = nullptr;
    if (sqlite3_preupdate_old(db, t->second.lockColumn, &lock) == SQLITE_OK && lock &&
        sqlite3_value_int64(lock) != 0 && s.refusal_.empty())
      s.refusal_ = std::string("Záznam je zamčen jiným uživatelem"_w) + " [" + FromUtf8(zName) + "].";
  }
  // Inserts and updates note the row's new rowid for RebuildKeys; the set keeps a row changed
  // several times only once.
  if (op != SQLITE_DELETE) s.noted_.insert({zDb, zName, newKey});
}

// The field list of a declared record.
class tFieldsOnly final : public tSoubor {
 public:
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    DefineNoFile(name, description, recordLength, keyCount, keys);
  }
};

// Cuts a built key to its declared length, a negative length counting as 0, then drops trailing
// blanks: "AB  " with length 3 becomes "AB".
std::string_view StoredKey(std::string_view key, int length) {
  key = key.substr(0, static_cast<std::size_t>(std::max(length, 0)));
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  return key;
}

// The code of a table's file: its first four characters.
std::string CodeOf(std::string_view table) { return FromUtf8(table.substr(0, std::min<std::size_t>(4, table.size()))); }

// Any other name, STRn included, is a string.
tResultType TypeOfFieldType(std::string_view typeName) {
  const std::string t = Upper(typeName);
  if (t == "BYTE") return tResultType::SmallInt;
  if (t == "WORD") return tResultType::Word;
  if (t == "INTEGER" || t == "LONGINT") return tResultType::Integer;
  if (t == "REAL" || t == "SINGLE" || t == "DOUBLE") return tResultType::Float;
  if (t == "BOOLEAN") return tResultType::Boolean;
  if (t == "ANSISTRING") return tResultType::Memo;
  return tResultType::String;
}

// The type and length of a data file's field, when the column is one.
bool FieldOfDictionary(std::string_view table, std::string_view field, tResultColumn& column) {
  // Finds the record description by the table's code and matches the field name
  // case-insensitively. False when there is no record index row, no Describe or no such field;
  // CopyRows then falls back to the declared type or the stored value.
  const tRecordIndexRow* row = FindRecordIndexRow(CodeOf(table));
  if (!row || !row->Describe) return false;
  tFieldsOnly fields;
  row->Describe("", fields);
  const std::string wanted = Upper(FromUtf8(field));
  for (tFieldNode& f : fields.Fields) {
    if (Upper(f.Name.view()) != wanted) continue;
    ShortStr<15> typeName = f.TypeName;
    FieldTypeOfTypeName(typeName);  // aliases become STRn
    column.Type = TypeOfFieldType(typeName.view());
    // Only a string field gets a size, the n of STRn.
    if (column.Type == tResultType::String) column.Size = StringLengthOfTypeName(typeName.view());
    return true;
  }
  return false;
}

// Substring tests in this order: TIMESTAMP and DATETIME come first because they also contain DATE
// or TIME, so "DATETIME" gives DateTime, not Date. An expression column has no declared type and
// yields false.
bool TypeOfDeclared(const char* declared, tResultType& type) {
  if (!declared) return false;
  const std::string d = Upper(declared);
  if (d.find("TIMESTAMP") != std::string::npos || d.find("DATETIME") != std::string::npos) {
    type = tResultType::DateTime;
  } else if (d.find("DATE") != std::string::npos) {
    type = tResultType::Date;
  } else if (d.find("TIME") != std::string::npos) {
    type = tResultType::Time;
  } else if (d.find("BOOL") != std::string::npos) {
    type = tResultType::Boolean;
  } else {
    return false;
  }
  return true;
}

// Text and NULL both fall to String.
tResultType TypeOfStorage(int storage) {
  switch (storage) {
    case SQLITE_INTEGER:
      return tResultType::LargeInt;
    case SQLITE_FLOAT:
      return tResultType::Float;
    case SQLITE_BLOB:
      return tResultType::Blob;
    default:
      return tResultType::String;
  }
}

// Strings, dates and times get no declared type, so the result table gives them no affinity and
// keeps each value as it was bound.
const char* DeclaredTypeOf(tResultType type) {
  switch (type) {
    case tResultType::SmallInt:
    case tResultType::Integer:
    case tResultType::Word:
    case tResultType::LargeInt:
    case tResultType::Boolean:
      return "INTEGER";
    case tResultType::Float:
      return "REAL";
    case tResultType::Blob:
      return "BLOB";
    default:
      return "";
  }
}

// Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives characters: "Č", two
// bytes, counts as 1.
std::size_t Utf8Length(const unsigned char* p, int bytes) {
  std::size_t n = 0;
  for (int i = 0; i < bytes; ++i)
    if ((p[i] & 0xC0) != 0x80) ++n;
  return n;
}

// word must be given in upper case. The match must end at a non-alphanumeric character or at the
// end of the text, so "vacuum main" and "VACUUM;" match but "VACUUMX" does not.
bool StartsWithWord(std::string_view sql, std::string_view word) {
  std::size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  if (sql.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(sql[i + k])) != word[k]) return false;
  return sql.size() == i + word.size() || !std::isalnum(static_cast<unsigned char>(sql[i + word.size()]));
}

// The last word before position `at` (upper case), skipping blanks.
std::string WordBefore(const std::string& text, std::size_t at) {
  // Only letters and underscores make the word, so in "FROM  'x'" the word before the quote is
  // FROM.
  std::size_t end = at;
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  std::size_t begin = end;
  while (begin > 0 && (std::isalpha(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '_')) --begin;
  return Upper(std::string_view(text).substr(begin, end - begin));
}

}  // namespace

// ---------------------------------------------------------------------------

std::int32_t SqlLimitMb() {
  std::int32_t mb = 0;
  // A number that cannot be read, or that lies outside 1..kMaxSqlLimitMb, gives the default.
  if (ReadConfigNumber(kSqlLimitKey, 3, mb) && mb >= 1 && mb <= kMaxSqlLimitMb) return mb;
  return kDefaultSqlLimitMb;
}

std::string SqlLimitReason(std::int64_t limitBytes) {
  // limitBytes >> 20 shows whole MiB: 67108864 bytes is shown as 64.
  return std::string("Dotaz překročil povolený objem dat "_w) + std::to_string(limitBytes >> 20) +
         std::string(" MB (nastavení "_w) + std::string(kSqlLimitKey) +
         std::string(" v QIR.CFG), nebo je disk plný."_w);
}

std::string TransactionStatementOf(std::string_view sql) {
  // Returns the first transaction word that opens any statement of the text, or an empty string.
  // "SELECT 1; commit" gives "COMMIT".
  static const char* const kWords[] = {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"};
  std::size_t start = 0;
  while (start < sql.size()) {
    // The statement ends at the first ";" after which the engine would take
    // it as complete (a trigger's body holds its own).
    std::size_t end = sql.size();
    for (std::size_t semi = sql.find(';', start); semi != std::string_view::npos; semi = sql.find(';', semi + 1)) {
      // sqlite3_complete decides where a statement ends, so a ';' inside a string literal or a
      // trigger body does not split it. Text with no complete statement is taken whole.
      if (sqlite3_complete(std::string(sql.substr(start, semi + 1 - start)).c_str())) {
        end = semi + 1;
        break;
      }
    }
    // Comments are skipped only within this statement, so a comment cannot carry the search into
    // the next one.
    const std::size_t first = SkipBlanksAndComments(sql.substr(0, end), start);
    std::size_t last = first;
    while (last < end && std::isalpha(static_cast<unsigned char>(sql[last]))) ++last;
    const std::string word = Upper(sql.substr(first, last - first));
    for (const char* w : kWords)
      if (word == w) return word;
    start = end;
  }
  return {};
}

int AttachableDirectory(const std::string& nativeDir) {
  // 2 for the work directory, 1 for a directory at or below one of the eight data paths, 0
  // otherwise. The program directory is checked first, so it gives 0 even when it lies below a
  // data path.
  const std::string dir = Canonical(nativeDir);
  if (dir == NativeDir(WorkDir)) return 2;
  if (dir == NativeDir(GetProgramDir())) return 0;
  for (int i = 0; i < 8; ++i) {
    const std::string root = NativeDir(DataPath(ProgramInstallRecord, i));
    // A data path that is unset or is "/" is skipped, since "/" would take in every directory.
    if (!root.empty() && root != "/" && Within(dir, root)) return 1;
  }
  return 0;
}

// Table holds the path without its extension; CopyRows cut the ".DB" that is added back here.
std::string tSqlResult::FilePath() const { return NativePath(Table) + ".DB"; }

std::string tSqlResult::TableName() const {
  const std::string path = NativePath(Table);
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Clearing Table makes a second call do nothing, so the destructor's own call is harmless after an
// explicit Erase.
void tSqlResult::Erase() {
  if (!Table.empty()) EraseReportTable(Table);
  Table.clear();
}

tSqlResult::~tSqlResult() { Erase(); }

// The limit from the configuration in bytes: 64 MB gives 64 << 20 = 67108864.
tSqlSession::tSqlSession() : LimitBytes(static_cast<std::int64_t>(SqlLimitMb()) << 20) {}

tSqlSession::~tSqlSession() {
  if (db_) sqlite3_close_v2(db_);
}

// Opens at most once per session: an in-memory main database on the counting file system. On
// failure the half-opened handle is closed and db_ reset, so a later call tries again.
bool tSqlSession::Open(std::string& reason) {
  if (db_) return true;
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                      CountedVfsName()) != SQLITE_OK) {
    reason = db_ ? ErrorText(db_) : std::string("out of memory");
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  }
  // No extension loading, defensive mode, and schema contents not trusted to call functions with
  // side effects.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_busy_handler(db_, Busy, this);
  sqlite3_progress_handler(db_, 1000, Progress, this);
  sqlite3_set_authorizer(db_, Authorize, this);
  sqlite3_preupdate_hook(db_, PreUpdate, this);
  return true;
}

bool tSqlSession::Own(const std::string& sql) {
  // allowOwn_ holds only for this one exec, so the authorizer lets just this statement through.
  // Errors are not returned as text; callers read them through EngineReason.
  allowOwn_ = true;
  const bool ok = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  allowOwn_ = false;
  return ok;
}

void tSqlSession::RollBack() {
  // After some errors the engine has already ended the transaction, and a ROLLBACK would then
  // fail.
  if (sqlite3_get_autocommit(db_)) return;  // the engine has rolled back already
  // quiet_ keeps Progress from interrupting the rollback itself after an interrupt.
  quiet_ = true;
  Own("ROLLBACK");
  quiet_ = false;
}

// Lets the schema grow by at most LimitBytes beyond its present size. With 4096-byte pages and a
// 64 MiB limit, max_page_count becomes the current page count plus 16384.
void tSqlSession::Limit(const std::string& schema) {
  const auto value = [&](const char* pragma) {
    tStmt st;
    allowOwn_ = true;
    std::int64_t v = 0;
    if (sqlite3_prepare_v2(db_, ("PRAGMA " + QuoteIdent(schema) + "." + pragma).c_str(), -1, &st.st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st.st) == SQLITE_ROW)
      v = sqlite3_column_int64(st.st, 0);
    allowOwn_ = false;
    return v;
  };
  // The floor of 512 keeps a failed page_size read, which gives 0, from dividing by zero.
  const std::int64_t pageSize = std::max<std::int64_t>(value("page_size"), 512);
  const std::int64_t pages = value("page_count") + std::max<std::int64_t>(LimitBytes / pageSize, 1);
  Own("PRAGMA " + QuoteIdent(schema) + ".max_page_count = " + std::to_string(pages));
}

bool tSqlSession::Attach(const std::string& directory, bool work, std::string& schema, std::string& reason) {
  // A directory already attached is reused under its schema; directories are compared in their
  // canonical form.
  for (const auto& [name, s] : schemas_)
    if (s->dir == directory) {
      schema = name;
      return true;
    }
  const std::string file = directory + "/" + std::string(kDirDatabaseName);
  std::error_code ec;
  // A data directory must already hold its database file; the work directory's is created by the
  // open.
  if (!work && !std::filesystem::is_regular_file(file, ec)) {
    reason = std::string("V adresáři ["_w) + FromUtf8(directory) + std::string("] nejsou data."_w);
    return false;
  }
  // Schema numbers only grow, so a name is never reused within one session.
  schema = "usr" + std::to_string(nextSchema_++);
  allowOwn_ = true;
  tStmt attach;
  bool ok = sqlite3_prepare_v2(db_, ("ATTACH DATABASE ? AS " + QuoteIdent(schema)).c_str(), -1, &attach.st,
                               nullptr) == SQLITE_OK;
  if (ok) {
    const std::string uri = UriOf(file, work);
    sqlite3_bind_text(attach.st, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(attach.st) == SQLITE_DONE;
  }
  if (!ok) {
    allowOwn_ = false;
    reason = EngineReason();
    return false;
  }
  auto s = std::make_unique<tSchema>();
  s->name = schema;
  s->dir = directory;
  s->work = work;
  // Table details are gathered only for data directories; PreUpdate and Authorize treat the work
  // schema without them.
  if (!work) {
    tStmt names;
    sqlite3_prepare_v2(db_, ("SELECT name FROM " + QuoteIdent(schema) + ".sqlite_master WHERE type='table'").c_str(),
                       -1, &names.st, nullptr);
    std::vector<std::string> tables;
    // A failed listing leaves names.st null and the schema with no known tables.
    while (names.st && sqlite3_step(names.st) == SQLITE_ROW)
      tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(names.st, 0)));
    for (const std::string& table : tables) {
      tSchema::tTable info;
      tStmt columns;
      sqlite3_prepare_v2(db_, ("PRAGMA " + QuoteIdent(schema) + ".table_info(" + QuoteIdent(table) + ")").c_str(), -1,
                         &columns.st, nullptr);
      while (columns.st && sqlite3_step(columns.st) == SQLITE_ROW)
        if (Upper(reinterpret_cast<const char*>(sqlite3_column_text(columns.st, 1))) == "W_LOCKREC")
          info.lockColumn = sqlite3_column_int(columns.st, 0);
      const std::string code = CodeOf(table);
      info.declared = info.lockColumn >= 0 && FindRecordIndexRow(code) && FindFileCatalogEntry(code);
      s->tables[Upper(table)] = info;
    }
  }
  allowOwn_ = false;
  schemas_[schema] = std::move(s);
  return true;
}

bool tSqlSession::RewritePaths(const std::string& text, std::string& out, std::string& reason) {
  // Copies the text, looking only at quoted tokens. A double-quoted token holding '/' is always a
  // path; a single-quoted one is a path only right after FROM, JOIN, INTO, UPDATE, TABLE or
  // EXISTS, so WHERE x = 'a/b' stays a literal. Example: FROM "/data/firm/ABCD.DB" becomes FROM
  // "usr1"."ABCD".
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '"' && c != '\'') {
      out += c;
      ++i;
      continue;
    }
    // A quoted token; doubled quotes stand for one.
    std::string token;
    std::size_t j = i + 1;
    for (; j < text.size(); ++j) {
      if (text[j] == c) {
        if (j + 1 < text.size() && text[j + 1] == c) {
          token += c;
          ++j;
          continue;
        }
        break;
      }
      token += text[j];
    }
    // Just past the closing quote, or the end of the text when the quote is never closed.
    const std::size_t end = std::min(j + 1, text.size());
    static const char* kTableWords[] = {"FROM", "JOIN", "INTO", "UPDATE", "TABLE", "EXISTS"};
    bool path = token.find('/') != std::string::npos;
    if (path && c == '\'') {
      const std::string word = WordBefore(text, i);
      path = std::any_of(std::begin(kTableWords), std::end(kTableWords), [&](const char* w) { return word == w; });
    }
    if (!path) {
      out.append(text, i, end - i);
      i = end;
      continue;
    }
    std::string table = token;
    // A trailing ".DB", in any case, is dropped from the table name.
    if (table.size() > 3 && Upper(table.substr(table.size() - 3)) == ".DB") table.resize(table.size() - 3);
    const std::size_t slash = table.find_last_of('/');
    // A token like "/ABCD" has its slash at 0 and so names a table in "/".
    const std::string dir = Canonical(slash == 0 ? "/" : table.substr(0, slash));
    table = table.substr(slash + 1);
    const int kind = AttachableDirectory(dir);
    // A directory that may not be used, or a path ending in '/', is refused before anything is
    // attached.
    if (kind == 0 || table.empty()) {
      reason = std::string("Adresář ["_w) + FromUtf8(dir) + std::string("] nelze v dotazu použít."_w);
      return false;
    }
    if (IsInstallationTable(table)) {
      reason = InstallationRefusal();
      return false;
    }
    std::string schema;
    if (!Attach(dir, kind == 2, schema, reason)) return false;
    out += QuoteIdent(schema) + "." + QuoteIdent(table);
    i = end;
  }
  return true;
}

bool tSqlSession::RebuildKeys(std::string& reason) {
  // Built once per schema and upper-cased table on first use: the record's columns that the table
  // has, the record length, the key definitions, and prepared statements that read one row by
  // W_INDEX_PR and update its key columns.
  struct tPlan {
    std::string code;
    std::vector<tRecordColumn> columns;
    std::int32_t length = 0;
    tKeyTable keys{};
    int keyCount = 0;
    std::unique_ptr<tStmt> read, write;
  };
  std::map<std::pair<std::string, std::string>, tPlan> plans;
  // The noted rows are taken out and noted_ is left empty, so a later run starts without them.
  const std::set<tNoted> noted = std::move(noted_);
  noted_.clear();
  for (const tNoted& n : noted) {
    tPlan& plan = plans[{n.schema, Upper(n.table)}];
    const std::string target = QuoteIdent(n.schema) + "." + QuoteIdent(n.table);
    if (!plan.read) {
      plan.code = CodeOf(n.table);
      const tRecordIndexRow* row = FindRecordIndexRow(plan.code);
      tFieldsOnly fields;
      if (row && row->Describe) row->Describe("", fields);
      plan.columns = RecordColumnsOf(fields.Fields);
      // The record length is the furthest end of any field: a field at offset 10 with width 6
      // gives at least 16.
      for (const tRecordColumn& c : plan.columns) plan.length = std::max(plan.length, c.Offset + c.Width);
      GetFileKeyDefs(plan.code, plan.keys);
      // The key columns the table has.
      tStmt info;
      allowOwn_ = true;
      sqlite3_prepare_v2(db_, ("PRAGMA " + QuoteIdent(n.schema) + ".table_info(" + QuoteIdent(n.table) + ")").c_str(),
                         -1, &info.st, nullptr);
      std::set<std::string> present;
      while (info.st && sqlite3_step(info.st) == SQLITE_ROW)
        present.insert(Upper(reinterpret_cast<const char*>(sqlite3_column_text(info.st, 1))));
      allowOwn_ = false;
      // Key columns are counted from 1 while each is present, up to 9; with the first two present
      // and the third absent, keyCount is 2 whatever follows.
      for (int k = 1; k <= 9 && present.count(KeyColumnName(k).str()); ++k) plan.keyCount = k;
      std::string select = "SELECT ";
      std::size_t used = 0;
      for (const tRecordColumn& c : plan.columns) {
        if (!present.count(Upper(c.Name))) continue;
        select += (used++ ? "," : "") + QuoteIdent(c.Name);
      }
      // "1" keeps the SELECT valid when the table has none of the record's columns.
      if (used == 0) select += "1";
      select += " FROM " + target + " WHERE " + QuoteIdent("W_INDEX_PR") + "=?";
      std::string update = "UPDATE " + target + " SET ";
      for (int k = 1; k <= plan.keyCount; ++k)
        update += (k > 1 ? "," : "") + QuoteIdent(KeyColumnName(k).str()) + "=?";
      update += " WHERE " + QuoteIdent("W_INDEX_PR") + "=?";
      plan.read = std::make_unique<tStmt>();
      plan.write = std::make_unique<tStmt>();
      // Only the columns the table has are read; the others stay empty.
      std::vector<tRecordColumn> kept;
      for (const tRecordColumn& c : plan.columns)
        if (present.count(Upper(c.Name))) kept.push_back(c);
      // The read statement's columns and plan.columns must agree position by position, because
      // ReadRecordValue takes column c of the row for plan.columns[c].
      plan.columns = std::move(kept);
      if (sqlite3_prepare_v2(db_, select.c_str(), -1, &plan.read->st, nullptr) != SQLITE_OK ||
          (plan.keyCount > 0 && sqlite3_prepare_v2(db_, update.c_str(), -1, &plan.write->st, nullptr) != SQLITE_OK)) {
        reason = EngineReason();
        return false;
      }
    }
    // A table without key columns has nothing to rebuild.
    if (plan.keyCount == 0) continue;
    sqlite3_stmt* read = plan.read->st;
    sqlite3_reset(read);
    sqlite3_bind_int64(read, 1, n.rowid);
    const int rc = sqlite3_step(read);
    if (rc == SQLITE_DONE) continue;  // deleted again by the same statement
    if (rc != SQLITE_ROW) {
      reason = EngineReason();
      return false;
    }
    // Zero-filled, with 8 bytes of slack; fields the table lacks stay zero in the record.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(plan.length, 1)) + 8, 0);
    for (std::size_t c = 0; c < plan.columns.size(); ++c)
      ReadRecordValue(read, static_cast<int>(c), plan.columns[c], buffer.data());
    sqlite3_reset(read);
    sqlite3_stmt* write = plan.write->st;
    sqlite3_reset(write);
    for (int k = 1; k <= plan.keyCount; ++k) {
      const Str key = BuildFileKey(plan.code, static_cast<std::int16_t>(k), buffer.data());
      // Each built key is stored cut to its declared length and without trailing blanks.
      const std::string_view stored = StoredKey(key.view(), plan.keys[static_cast<std::size_t>(k)].Length);
      sqlite3_bind_blob(write, k, stored.data(), static_cast<int>(stored.size()), SQLITE_TRANSIENT);
    }
    // The rowid is bound after the key values, at the position of the WHERE's placeholder.
    sqlite3_bind_int64(write, plan.keyCount + 1, n.rowid);
    if (sqlite3_step(write) != SQLITE_DONE) {
      reason = EngineReason();
      sqlite3_reset(write);
      return false;
    }
    sqlite3_reset(write);
  }
  return true;
}

// Steps the first row: no row means success with Rows 0 and no file. A column's type comes from
// the data file's field, else from its declared type, else from the storage of its first value; a
// NULL there leaves the column unsettled until a later row shows a value.
bool tSqlSession::CopyRows(sqlite3_stmt* st, tSqlResult& result, std::string& reason) {
  result.Erase();
  result.Columns.clear();
  result.Rows = 0;
  int rc = sqlite3_step(st);
  if (rc == SQLITE_DONE) return true;
  if (rc != SQLITE_ROW) {
    reason = EngineReason();
    return false;
  }
  const int n = sqlite3_column_count(st);
  std::vector<bool> settled(static_cast<std::size_t>(n), true);
  for (int i = 0; i < n; ++i) {
    tResultColumn column;
    const char* name = sqlite3_column_name(st, i);
    column.Name = name ? name : "";
    const char* schema = sqlite3_column_database_name(st, i);
    const char* table = sqlite3_column_table_name(st, i);
    const char* origin = sqlite3_column_origin_name(st, i);
    const bool fromFile = schema && table && origin && schemas_.count(schema) && FieldOfDictionary(table, origin, column);
    if (!fromFile && !TypeOfDeclared(sqlite3_column_decltype(st, i), column.Type)) {
      const int storage = sqlite3_column_type(st, i);
      column.Type = TypeOfStorage(storage);
      settled[static_cast<std::size_t>(i)] = storage != SQLITE_NULL;
    }
    result.Columns.push_back(std::move(column));
  }

  const Str name = RandomNotExistKomplName(WorkDir, "SR", "DB");
  // No free name in the work directory leaves the result without a file.
  if (name.empty()) {
    reason = std::string("Výsledek dotazu nelze zapsat do pracovního adresáře."_w);
    return false;
  }
  // The random name ends in ".DB"; Table keeps it without those three characters.
  result.Table = Str(name.view().substr(0, name.size() - 3));
  const std::string table = result.TableName();
  allowOwn_ = true;
  tStmt attach;
  bool ok = sqlite3_prepare_v2(db_, "ATTACH DATABASE ? AS qir_result", -1, &attach.st, nullptr) == SQLITE_OK;
  if (ok) {
    const std::string uri = UriOf(result.FilePath(), false);
    sqlite3_bind_text(attach.st, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(attach.st) == SQLITE_DONE;
  }
  allowOwn_ = false;
  if (!ok) {
    reason = EngineReason();
    result.Erase();
    return false;
  }
  // The result database is held to the same growth limit as the schemas it reads.
  Limit(kResultSchema);
  // Column names of the table are unique; the result keeps the names as given.
  std::string create = "CREATE TABLE " + std::string(kResultSchema) + "." + QuoteIdent(table) + " (";
  std::string insert = "INSERT INTO " + std::string(kResultSchema) + "." + QuoteIdent(table) + " VALUES (";
  std::set<std::string> taken;
  for (int i = 0; i < n; ++i) {
    std::string col = result.Columns[static_cast<std::size_t>(i)].Name;
    if (col.empty()) col = "F" + std::to_string(i + 1);
    // An empty name becomes F<position>; a name already taken, in any case, gets _2, _3 and so on:
    // "A", "A", "a" become A, A_2 and a_3.
    for (int k = 2; taken.count(Upper(col)); ++k) col = result.Columns[static_cast<std::size_t>(i)].Name + "_" + std::to_string(k);
    taken.insert(Upper(col));
    create += (i ? "," : "") + QuoteIdent(col);
    // A column still unsettled after the first row gets no declared type.
    if (settled[static_cast<std::size_t>(i)]) {
      const char* declared = DeclaredTypeOf(result.Columns[static_cast<std::size_t>(i)].Type);
      if (*declared) create += std::string(" ") + declared;
    }
    insert += i ? ",?" : "?";
  }
  create += ")";
  insert += ")";
  tStmt put;
  ok = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
       sqlite3_prepare_v2(db_, insert.c_str(), -1, &put.st, nullptr) == SQLITE_OK;
  while (ok && rc == SQLITE_ROW) {
    for (int i = 0; i < n; ++i) {
      sqlite3_value* v = sqlite3_column_value(st, i);
      sqlite3_bind_value(put.st, i + 1, v);
      const int storage = sqlite3_value_type(v);
      tResultColumn& column = result.Columns[static_cast<std::size_t>(i)];
      if (!settled[static_cast<std::size_t>(i)] && storage != SQLITE_NULL) {
        column.Type = TypeOfStorage(storage);
        settled[static_cast<std::size_t>(i)] = true;
      }
      if (storage == SQLITE_TEXT && column.Type == tResultType::String) {
        const int bytes = sqlite3_value_bytes(v);
        // The byte count is an upper bound on the characters, so the characters are counted only
        // when the bytes exceed the current size; Size ends as the longest text in characters.
        if (bytes > column.Size) {
          const auto length = static_cast<int>(Utf8Length(sqlite3_value_text(v), bytes));
          column.Size = std::max(column.Size, length);
        }
      }
    }
    ok = sqlite3_step(put.st) == SQLITE_DONE;
    sqlite3_reset(put.st);
    ++result.Rows;
    if (ok) rc = sqlite3_step(st);
  }
  // A source row that failed to step ends the copy as an error.
  if (ok && rc != SQLITE_DONE) ok = false;
  if (!ok) reason = EngineReason();
  sqlite3_finalize(put.st);
  // Reset so the holder does not finalize the statement a second time.
  put.st = nullptr;
  return ok;
}

// With select, only the first statement of the text is prepared and run; the tail is not looked
// at. Without it, every statement runs in one write transaction and the keys of the rows changed
// are rebuilt before COMMIT.
bool tSqlSession::Execute(std::string_view text, bool select, tSqlResult* result, std::string& reason) {
  reason.clear();
  refusal_.clear();
  // Once interrupted_ is set, every later Execute of the session is refused.
  if (interrupted_) {
    reason = std::string(kSqlInterrupted);
    return false;
  }
  const tRunning running(this);
  const std::string utf8 = ToUtf8(text);
  // Transaction statements are refused before the session opens or attaches anything.
  if (const std::string word = TransactionStatementOf(utf8); !word.empty()) {
    reason = TransactionRefusal(word);
    return false;
  }
  if (!Open(reason)) return false;
  std::string sql;
  if (!RewritePaths(utf8, sql, reason)) return false;
  // Every schema's limit is set again from its present size before each run.
  for (const char* schema : {"main", "temp"}) Limit(schema);
  for (const auto& [name, schema] : schemas_) Limit(name);

  // An interrupt outranks a recorded refusal, which outranks the reason given; noting stops and
  // the transaction is rolled back.
  auto fail = [&](std::string why) {
    if (interrupted_) {
      why = std::string(kSqlInterrupted);
    } else if (!refusal_.empty()) {
      why = refusal_;
    }
    reason = std::move(why);
    noting_ = false;
    noted_.clear();
    RollBack();
    return false;
  };

  if (select) {
    tStmt st;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st.st, &tail) != SQLITE_OK) return fail(EngineReason());
    if (!st.st) return fail(std::string("Není uveden příkaz SQL."_w));
    // The rows are read and copied inside one transaction.
    if (!Own("BEGIN")) return fail(EngineReason());
    tSqlResult scratch;
    tSqlResult& into = result ? *result : scratch;
    const bool copied = CopyRows(st.st, into, reason);
    sqlite3_finalize(st.st);
    st.st = nullptr;
    if (!copied) {
      const std::string why = reason;
      // fail rolls back first; the result database is then detached and its file erased.
      fail(why);
      Own("DETACH DATABASE qir_result");
      into.Erase();
      return false;
    }
    quiet_ = true;
    const bool committed = Own("COMMIT");
    quiet_ = false;
    if (!committed) fail(EngineReason());
    Own("DETACH DATABASE qir_result");
    // A query without rows leaves no file, so the caller finds Table empty whenever Rows is 0.
    if (!committed || into.Rows == 0) into.Erase();
    return committed;
  }

  // IMMEDIATE takes the write lock before the first statement runs; another station's lock is
  // waited for through Busy, up to 5 s.
  if (!Own("BEGIN IMMEDIATE")) return fail(EngineReason());
  noted_.clear();
  noting_ = true;
  const char* next = sql.c_str();
  while (next && *next) {
    tStmt st;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, next, -1, &st.st, &tail) != SQLITE_OK) return fail(EngineReason());
    next = tail;
    if (!st.st) continue;  // blanks or a comment
    // The check reads the start of the statement's own text, after comments and blanks were
    // consumed by preparation.
    if (StartsWithWord(sqlite3_sql(st.st), "VACUUM")) return fail(std::string("Příkaz VACUUM není v dotazu dovolen."_w));
    int rc;
    // Rows a statement returns are stepped through and dropped.
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      std::string why = EngineReason();
      sqlite3_reset(st.st);
      return fail(why);
    }
    // A refusal from PreUpdate does not stop its statement, so it is checked after each statement.
    if (!refusal_.empty()) return fail(refusal_);
    // Nothing the statements may do ends the change; should the engine have
    // ended it, the key rebuild could no longer go with the rows.
    if (sqlite3_get_autocommit(db_)) return fail(std::string("Dotaz ukončil svou změnu dat."_w));
  }
  noting_ = false;
  // Runs with noting_ cleared, so its own UPDATEs are not noted again.
  if (!RebuildKeys(reason)) return fail(reason);
  quiet_ = true;
  const bool committed = Own("COMMIT");
  quiet_ = false;
  if (!committed) return fail(EngineReason());
  return true;
}

// SQLITE_FULL comes from a schema's page limit or from the counted temporary files, and both are
// reported as the data limit.
std::string tSqlSession::EngineReason() const {
  if (interrupted_) return std::string(kSqlInterrupted);
  if (sqlite3_errcode(db_) == SQLITE_FULL) return SqlLimitReason(LimitBytes);
  return ErrorText(db_);
}

}  // namespace qir
