#include "records/Engine.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "base/Cp1250.h"
#include "base/UiPort.h"
#include "records/Errors.h"
#include "records/Paths.h"

namespace qir {
namespace fs = std::filesystem;

namespace {

// The page cache of each database on the writing connection, as SQLite
// takes it (negative: in KiB); pages take memory only once they are used.
constexpr int kWriteCacheKiB = -32768;

std::string Canonical(const std::string& nativeDir) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(fs::path(nativeDir), ec), ec);
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

void Fill(tEngineError& err, sqlite3* db, int rc) {
  err.busy = (rc & 0xff) == SQLITE_BUSY;
  err.text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  err.code = rc & 0xff;
}

// Waits once behind the wait window (it closes by itself) while the
// databases are busy.
void WaitForChange() {
  Ui().WaitForFileAccess("Čekám na přístup do souboru (BtTransaction)."_w, {}, false);
}

// Takes the write lock of an attached database inside the open transaction
// without writing to it: the pragma opens a write transaction on that
// database only, and frees nothing unless the database is in incremental
// auto-vacuum mode, which ours never are.
std::string WriteLockSql(const std::string& schema) { return "PRAGMA " + schema + ".incremental_vacuum"; }

std::string WorkDirNative() { return WorkDir.empty() ? std::string(".") : NativePath(WorkDir); }

// The work database's name: "!DB" and five digits.
bool IsWorkDatabaseName(std::string_view name) {
  if (name.size() != 8 || name.substr(0, 3) != "!DB") return false;
  return std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The open-file-description lock on byte 0 of a work database: its owner
// holds it for the whole run, and it vanishes when the owner dies. SQLite
// locks the file far beyond that byte, so the two never meet.
bool TakeOwnerLock(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool SameFile(int fd, const std::string& path) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A path as an SQLite file URI.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[static_cast<unsigned char>(c) >> 4];
      uri += hex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  return uri;
}

// The tables of a database as its file stands, read without rolling back a
// journal or taking a lock (the database of a dead process, about to go).
std::vector<std::string> TableNamesAsStored(const std::string& path) {
  std::vector<std::string> names;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((FileUri(path) + "?immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                      nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &s, nullptr) == SQLITE_OK)
      while (sqlite3_step(s) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
  }
  sqlite3_close_v2(db);
  return names;
}

// The work databases that processes ended without erasing (killed ones):
// each one whose owner lock can be taken, with its journal and the files
// that reserved its tables' names. Nothing can name them any more: a
// super-journal that listed one of their journals decides nothing for it,
// as no one ever opens the database again.
void ClearDeadWorkDatabases(const std::string& dir, const std::string& own) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsWorkDatabaseName(name)) continue;
    const std::string path = entry.path().string();
    if (Canonical(path) == Canonical(own)) continue;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    if (TakeOwnerLock(fd) && SameFile(fd, path)) {
      for (const auto& table : TableNamesAsStored(path)) EraseReservationFile(dir + "/" + table);
      ::unlink((path + "-journal").c_str());
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
}

// True when the journal would be played back and names the super-journal:
// its header is written (SQLite leaves the first byte zero until the journal
// is synced, and never plays such a journal back) and the record at its end
// gives the super-journal's name with a matching checksum.
bool JournalNamesSuper(const std::string& journal, const std::string& super) {
  std::ifstream in(journal, std::ios::binary);
  if (!in) return false;
  const std::string j((std::istreambuf_iterator<char>(in)), {});
  if (j.size() < 16 || j[0] == 0) return false;
  auto read32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(j[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(j[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(j[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(j[at + 3]));
  };
  static constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  const std::size_t size = j.size();
  const std::uint32_t length = read32(size - 16);
  if (length == 0 || length > size - 16 || std::memcmp(j.data() + size - 8, kMagic, 8) != 0) return false;
  const std::string name = j.substr(size - 16 - length, length);
  std::uint32_t sum = read32(size - 12);
  for (char c : name) sum -= static_cast<std::uint32_t>(static_cast<signed char>(c));
  return sum == 0 && name.c_str() == super;
}

// Super-journals of changes that never finished, beside the commit name.
// Each is owner-locked by the process whose commit it serves (see
// tCommitVfs); one whose lock can be taken has no living owner, and it goes
// unless a journal can still name it: a hot journal of a listed database
// that names it, or a listed directory out of reach of this station (another
// one may see a journal there). The work database's journal is listed under
// the commit name: it belongs to the dead process alone and is never played
// back (its database is erased at that process's directory's next start).
void ClearOrphanSuperJournals(const std::string& commitName) {
  const fs::path anchor(commitName);
  const std::string prefix = anchor.filename().string() + "-mj";
  const std::string workJournal = commitName + "-journal";
  constexpr std::string_view kSuffix = "-journal";
  std::error_code ec;
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(anchor.parent_path(), ec))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
  for (const std::string& super : found) {
    const int fd = ::open(super.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    if (TakeOwnerLock(fd) && SameFile(fd, super)) {
      std::ifstream in(super, std::ios::binary);
      const std::string content((std::istreambuf_iterator<char>(in)), {});
      bool named = false;
      for (std::size_t from = 0; from < content.size() && !named;) {
        std::size_t to = content.find('\0', from);
        if (to == std::string::npos) to = content.size();
        const std::string journal = content.substr(from, to - from);
        from = to + 1;
        if (journal.empty() || journal == workJournal) continue;
        if (journal.size() <= kSuffix.size() ||
            journal.compare(journal.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0 ||
            !fs::is_directory(fs::path(journal).parent_path(), ec) || JournalNamesSuper(journal, super))
          named = true;
      }
      if (!named) ::unlink(super.c_str());
    }
    ::close(fd);
  }
}

// The commit name of the writing connection's main database, which is the
// work database. SQLite writes the super-journal of a change over several
// databases beside the main database, under its name + "-mj" and random
// digits, and names it in every journal of the change; a journal that names
// a super-journal is rolled back only while that file exists. The work
// directory may be local to the station, cleared on restart or out of reach
// of the station that opens the data next, so the work database is opened
// under a name in the program directory, where every station of the
// installation finds the super-journal under the same name. A thin layer over
// the default VFS maps that name and its journal's to the work database's
// real files; every other file, the super-journals among them, goes to the
// default VFS as it is named.
struct tCommitVfs {
  sqlite3_vfs vfs{};
  sqlite3_vfs* base = nullptr;
  // Kept for the life of the connection: SQLite holds on to the names it opened.
  std::string virtualMain, virtualJournal, realMain, realJournal;
  // The owner locks of the super-journals of this process's commits, held
  // from their creation until they are erased.
  std::unordered_map<std::string, int> supers;

  const char* Map(const char* name) const {
    if (!name) return name;
    if (virtualMain == name) return realMain.c_str();
    if (virtualJournal == name) return realJournal.c_str();
    return name;
  }
};
tCommitVfs gCommitVfs;

sqlite3_vfs* Base() { return gCommitVfs.base; }

// A super-journal is created here, owner-locked before SQLite writes a byte
// of it, so that a process clearing leftovers never takes it for a dead
// one's. One that such a process took and erased between the creation and
// the lock is created again.
int VfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if (name && (flags & SQLITE_OPEN_SUPER_JOURNAL) && (flags & SQLITE_OPEN_CREATE)) {
    int fd = -1;
    for (int attempt = 0; attempt < 1000 && fd < 0; ++attempt) {
      fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) {
        if (errno != EEXIST) return SQLITE_CANTOPEN;
        ::usleep(1000);  // being erased by the process that took it
        continue;
      }
      if (!TakeOwnerLock(fd) || !SameFile(fd, name)) {
        ::close(fd);
        fd = -1;
      }
    }
    if (fd < 0) return SQLITE_CANTOPEN;
    const int rc = Base()->xOpen(Base(), name, file, flags & ~SQLITE_OPEN_EXCLUSIVE, outFlags);
    if (rc != SQLITE_OK) {
      ::unlink(name);
      ::close(fd);
      return rc;
    }
    gCommitVfs.supers[name] = fd;
    return rc;
  }
  return Base()->xOpen(Base(), gCommitVfs.Map(name), file, flags, outFlags);
}
int VfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
  const int rc = Base()->xDelete(Base(), gCommitVfs.Map(name), syncDir);
  if (auto it = gCommitVfs.supers.find(name); it != gCommitVfs.supers.end()) {
    ::close(it->second);  // the file is gone first: its lock never shows free
    gCommitVfs.supers.erase(it);
  }
  return rc;
}
int VfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return Base()->xAccess(Base(), gCommitVfs.Map(name), flags, out);
}
int VfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return Base()->xFullPathname(Base(), name, size, out);
}
void* VfsDlOpen(sqlite3_vfs*, const char* name) { return Base()->xDlOpen(Base(), name); }
void VfsDlError(sqlite3_vfs*, int size, char* out) { Base()->xDlError(Base(), size, out); }
void (*VfsDlSym(sqlite3_vfs*, void* lib, const char* symbol))(void) { return Base()->xDlSym(Base(), lib, symbol); }
void VfsDlClose(sqlite3_vfs*, void* lib) { Base()->xDlClose(Base(), lib); }
int VfsRandomness(sqlite3_vfs*, int size, char* out) { return Base()->xRandomness(Base(), size, out); }
int VfsSleep(sqlite3_vfs*, int microseconds) { return Base()->xSleep(Base(), microseconds); }
int VfsCurrentTime(sqlite3_vfs*, double* now) { return Base()->xCurrentTime(Base(), now); }
int VfsGetLastError(sqlite3_vfs*, int size, char* out) {
  return Base()->xGetLastError ? Base()->xGetLastError(Base(), size, out) : 0;
}
int VfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return Base()->xCurrentTimeInt64(Base(), now); }

// Registers the layer over the default VFS of the moment; its name.
const char* CommitVfs() {
  static const bool registered = [] {
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    gCommitVfs.base = base;
    sqlite3_vfs& v = gCommitVfs.vfs;
    v.iVersion = 2;
    v.szOsFile = base->szOsFile;
    v.mxPathname = base->mxPathname;
    v.zName = "qir-commit";
    v.xOpen = VfsOpen;
    v.xDelete = VfsDelete;
    v.xAccess = VfsAccess;
    v.xFullPathname = VfsFullPathname;
    v.xDlOpen = VfsDlOpen;
    v.xDlError = VfsDlError;
    v.xDlSym = VfsDlSym;
    v.xDlClose = VfsDlClose;
    v.xRandomness = VfsRandomness;
    v.xSleep = VfsSleep;
    v.xCurrentTime = VfsCurrentTime;
    v.xGetLastError = VfsGetLastError;
    v.xCurrentTimeInt64 = base->iVersion >= 2 ? VfsCurrentTimeInt64 : nullptr;
    return sqlite3_vfs_register(&v, 0) == SQLITE_OK;
  }();
  return registered ? gCommitVfs.vfs.zName : nullptr;
}

// The directory of the commit name: the program directory; a station that
// cannot write there keeps it in its work directory, and its changes over
// several directories are then rolled back after a crash only while that
// directory is in reach.
std::string CommitDirectory() {
  const Str program = GetProgramDir();
  if (!program.empty()) {
    const std::string dir = NativePath(program);
    if (::access(dir.c_str(), W_OK) == 0) return dir;
  }
  return WorkDirNative() + "/";
}

}  // namespace

void EraseReservationFile(const std::string& nativePath) {
  struct stat st {};
  if (::lstat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
    ::unlink(nativePath.c_str());
}

// ---------------------------------------------------------------------------
// tDirDb

tDirDb::~tDirDb() { FinalizeAll(); }

void tDirDb::FinalizeAll() {
  for (auto& statements : statements_) {
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    statements.clear();
  }
}

sqlite3_stmt* tDirDb::Statement(const std::string& sql, tEngineError& err, bool writer) {
  auto& statements = statements_[writer ? 1 : 0];
  auto it = statements.find(sql);
  if (it != statements.end()) return it->second;
  sqlite3* db = writer ? tEngine::Get().Db() : tEngine::Get().ReadDb();
  if (!db) {
    err = {false, "The database engine is not available."};
    return nullptr;
  }
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                    nullptr);
  if (rc != SQLITE_OK) {
    Fill(err, db, rc);
    sqlite3_finalize(stmt);
    return nullptr;
  }
  statements.emplace(sql, stmt);
  return stmt;
}

// ---------------------------------------------------------------------------
// tEngine

tEngine& tEngine::Get() {
  static tEngine engine;
  return engine;
}

tEngine::~tEngine() { Shutdown(); }

sqlite3* tEngine::Db() {
  tEngineError err;
  return EnsureOpen(err) ? db_ : nullptr;
}

sqlite3* tEngine::ReadDb() {
  tEngineError err;
  return EnsureOpen(err) ? rdb_ : nullptr;
}

bool tEngine::ExecOn(sqlite3* db, const std::string& sql, tEngineError& err) {
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  Fill(err, db, rc);
  return false;
}

bool tEngine::Attach(sqlite3* db, const std::string& file, const std::string& schema, tEngineError& err) {
  sqlite3_stmt* attach = nullptr;
  const std::string sql = "ATTACH DATABASE ?1 AS " + schema;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &attach, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(attach, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(attach);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) Fill(err, db, rc);
  sqlite3_finalize(attach);
  return rc == SQLITE_OK;
}

bool tEngine::EnsureOpen(tEngineError& err) {
  if (db_) return true;
  // No memory statistics: they take a global mutex on every allocation.
  // Only possible before the library's first use; otherwise it stays as is.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
  const std::string workDir = WorkDirNative();
  // The work database is created exclusively under a fresh name and locked
  // for the run, so no other process ever opens or erases it meanwhile.
  int lockFd = -1;
  for (int attempt = 0; attempt < 100 && lockFd < 0; ++attempt) {
    const Str name = RandomNotExistKomplName(WorkDir, "DB", "");
    if (name.empty()) break;
    workDbPath_ = fs::absolute(fs::path(NativePath(name))).string();
    const int fd = ::open(workDbPath_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) break;
    // Another process clearing leftovers may have taken the new file first.
    if (TakeOwnerLock(fd) && SameFile(fd, workDbPath_))
      lockFd = fd;
    else
      ::close(fd);
  }
  if (lockFd < 0) {
    err = {false, "Cannot create the work database."};
    return false;
  }

  auto fail = [&](sqlite3* db, int rc) {
    Fill(err, db, rc);
    sqlite3_close_v2(db_);
    sqlite3_close_v2(rdb_);
    db_ = rdb_ = nullptr;
    ::unlink(workDbPath_.c_str());
    ::close(lockFd);
    return false;
  };
  const char* vfs = CommitVfs();
  if (!vfs) {
    err = {false, "Cannot register the commit layer."};
    return fail(nullptr, SQLITE_ERROR);
  }
  // The name under which the work database is opened (see tCommitVfs).
  std::string commitName(static_cast<std::size_t>(Base()->mxPathname) + 1, '\0');
  const std::string wanted = CommitDirectory() + std::string(kCommitDatabaseName);
  if (Base()->xFullPathname(Base(), wanted.c_str(), static_cast<int>(commitName.size()), commitName.data()) !=
      SQLITE_OK) {
    err = {false, "Cannot name the commit database."};
    return fail(nullptr, SQLITE_ERROR);
  }
  commitName.resize(std::strlen(commitName.c_str()));
  gCommitVfs.virtualMain = commitName;
  gCommitVfs.virtualJournal = commitName + "-journal";
  gCommitVfs.realMain = workDbPath_;
  gCommitVfs.realJournal = workDbPath_ + "-journal";
  int rc = sqlite3_open_v2(commitName.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, vfs);
  if (rc != SQLITE_OK) return fail(db_, rc);
  sqlite3_update_hook(db_, &tEngine::OnRowWritten, this);
  rc = sqlite3_open_v2(":memory:", &rdb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(rdb_, rc);
  for (sqlite3* db : {db_, rdb_}) {
    sqlite3_busy_timeout(db, busyTimeoutMs_);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, kMaxAttached);
    // Databases of directories the user names (an address exchange folder)
    // are outside input: their schema is not trusted and loads no code.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  }
  // The work database is scratch space of this process alone, erased after a
  // crash: its journal stays in memory (a change still rolls it back) and it
  // is never synced, so a change that writes a work file and one directory
  // commits that directory as a one-database transaction.
  // No other connection ever opens it, so its lock is kept once taken: a
  // read outside a change does not take and drop the file lock again.
  // Its cache holds a large work file whole, so that it is not read back
  // from the file while it is walked or filled.
  sqlite3_exec(db_,
               ("PRAGMA main.journal_mode=MEMORY; PRAGMA main.synchronous=OFF; PRAGMA main.locking_mode=EXCLUSIVE; "
                "PRAGMA main.cache_size=" +
                std::to_string(kWriteCacheKiB))
                   .c_str(),
               nullptr, nullptr, nullptr);
  // The reading connection never writes (a hot journal it meets is still
  // rolled back).
  sqlite3_exec(rdb_, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
  workDb_ = std::shared_ptr<tDirDb>(new tDirDb());
  workDb_->schema_ = "\"main\"";
  workDb_->dir_ = Canonical(fs::path(workDbPath_).parent_path().string());
  workDb_->work_ = true;
  workDbLock_ = lockFd;

  ClearDeadWorkDatabases(workDir, workDbPath_);
  ClearOrphanSuperJournals(commitName);
  SetWindowHook([] { tEngine::Get().EndReadLease(); });
  return true;
}

void tEngine::SetBusyTimeout(int milliseconds) {
  busyTimeoutMs_ = milliseconds;
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
  std::lock_guard<std::mutex> lock(leaseMutex_);
  if (rdb_) sqlite3_busy_timeout(rdb_, milliseconds);
}

bool tEngine::Exec(const std::string& sql, tEngineError& err) {
  if (!EnsureOpen(err)) return false;
  return ExecOn(db_, sql, err);
}

bool tEngine::DetachIdle(tEngineError& err) {
  for (auto it = dirs_.begin(); it != dirs_.end(); ++it) {
    tDirDb& dir = *it->second;
    if (it->second.use_count() > 1 || dir.writeLocked_) continue;  // a table of it is open, or the change wrote it
    EndReadLease();  // a database in a transaction cannot be detached
    std::lock_guard<std::mutex> lock(leaseMutex_);
    dir.FinalizeAll();
    tEngineError e;
    if (!ExecOn(db_, "DETACH DATABASE " + dir.schema_, e)) continue;  // still in the change's transaction
    ExecOn(rdb_, "DETACH DATABASE " + dir.schema_, e);
    dirs_.erase(it);
    return true;
  }
  err = {false, "Too many data directories are open at once."};
  return false;
}

std::shared_ptr<tDirDb> tEngine::OpenDir(const std::string& nativeDir, bool create, tEngineError& err) {
  err = {};
  if (!EnsureOpen(err)) return nullptr;
  const std::string dir = Canonical(nativeDir);
  if (auto it = dirs_.find(dir); it != dirs_.end()) return it->second;

  const std::string file = dir + "/" + std::string(kDirDatabaseName);
  std::error_code ec;
  if (!create && !fs::exists(file, ec)) return nullptr;
  if (static_cast<int>(dirs_.size()) >= kMaxAttached && !DetachIdle(err)) return nullptr;

  auto entry = std::shared_ptr<tDirDb>(new tDirDb());
  entry->schema_ = QuoteIdent("D" + std::to_string(nextSchema_++));
  entry->dir_ = dir;
  if (!Attach(db_, file, entry->schema_, err)) return nullptr;
  std::lock_guard<std::mutex> lock(leaseMutex_);
  if (!Attach(rdb_, file, entry->schema_, err)) {
    tEngineError ignored;
    ExecOn(db_, "DETACH DATABASE " + entry->schema_, ignored);
    return nullptr;
  }
  // Shared files need the rollback journal: a WAL file cannot be shared over
  // a network disk.
  tEngineError ignored;
  ExecOn(db_, "PRAGMA " + entry->schema_ + ".journal_mode=DELETE", ignored);
  // A change that writes many rows keeps them in memory until it commits:
  // with the default cache it writes pages out early, which syncs the
  // journal each time and locks other stations' readers out before the
  // commit does.
  ExecOn(db_, "PRAGMA " + entry->schema_ + ".cache_size=" + std::to_string(kWriteCacheKiB), ignored);
  dirs_[dir] = entry;
  return entry;
}

bool tEngine::IsWorkTable(const std::string& nativeDir, std::string_view name) {
  if (name.empty() || name.front() != '!') return false;
  return Canonical(nativeDir) == Canonical(WorkDirNative());
}

std::shared_ptr<tDirDb> tEngine::OpenTableDir(const std::string& nativeDir, std::string_view name,
                                              bool create, tEngineError& err) {
  err = {};
  if (!IsWorkTable(nativeDir, name)) return OpenDir(nativeDir, create, err);
  if (!EnsureOpen(err)) return nullptr;
  return workDb_;
}

bool tEngine::PrepareWrite(tDirDb& dir, bool once, tEngineError& err) {
  err = {};
  // The commit would wait for this process's own read of the database.
  EndLeaseIfRead(dir);
  if (depth_ == 0) return true;
  if (!db_) {
    err = {false, "The database engine is not available."};
    return false;
  }
  // The engine also rolls a transaction back by itself after some failures
  // (a full disk, an I/O error).
  if (rolledBack_ || sqlite3_get_autocommit(db_)) {
    err = {false, "The change was thrown away.", SQLITE_ABORT, true};
    return false;
  }
  if (dir.writeLocked_) return true;
  // Waiting for a directory that sorts before one this change holds may be
  // half of a circle: the other station holds this one and waits for ours.
  // Locks taken in path order never close a circle, so only these waits end.
  const bool crossing =
      !dir.work_ && std::any_of(locked_.begin(), locked_.end(), [&](const tDirDb* held) {
        return !held->work_ && held->dir_ > dir.dir_;
      });
  if (once) sqlite3_busy_timeout(db_, 0);
  bool locked = false;
  for (int rounds = 1;; ++rounds) {
    tEngineError e;
    locked = ExecOn(db_, WriteLockSql(dir.schema_), e);
    if (locked) {
      dir.writeLocked_ = true;
      locked_.push_back(&dir);
      break;
    }
    if (!e.busy || once) {
      err = e;
      break;
    }
    if (crossing && rounds >= kCrossWaitRounds) {
      err = {false, std::string("Soubor je zamčen jiným uživatelem.\r\n"_w) + e.text};
      break;
    }
    WaitForChange();
  }
  if (once) sqlite3_busy_timeout(db_, busyTimeoutMs_);
  return locked;
}

void tEngine::EndChange() {
  ++changeSerial_;
  for (tDirDb* dir : locked_) dir->writeLocked_ = false;
  locked_.clear();
  EndHold();
}

void tEngine::AbandonChange() {
  if (depth_ == 0) return;
  abandoned_ = true;
  rolledBack_ = true;
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  EndChange();
}

void tEngine::BeginHold() {
  if (holding_) return;
  holding_ = true;
  HoldInfoWindows();
}

void tEngine::EndHold() {
  if (!holding_) return;
  holding_ = false;
  ReleaseInfoWindows();
}

void tEngine::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(leaseMutex_);
    EndLeaseLocked();
    stopLeaseThread_ = true;
    leaseChanged_.notify_all();
  }
  if (leaseThread_.joinable()) leaseThread_.join();
  stopLeaseThread_ = false;
  scopes_ = 0;
  if (!db_) return;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  for (tDirDb* dir : locked_) dir->writeLocked_ = false;
  locked_.clear();
  // The names of the work tables were reserved by empty files beside the work
  // database; they go with it.
  if (workDb_) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM main.sqlite_master WHERE type='table'", -1, &s, nullptr) ==
        SQLITE_OK)
      while (sqlite3_step(s) == SQLITE_ROW)
        EraseReservationFile(workDb_->dir_ + "/" + reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
  }
  for (auto& [dir, entry] : dirs_) entry->FinalizeAll();
  if (workDb_) workDb_->FinalizeAll();
  dirs_.clear();
  workDb_.reset();
  sqlite3_close_v2(db_);
  sqlite3_close_v2(rdb_);
  db_ = rdb_ = nullptr;
  ::unlink(workDbPath_.c_str());
  ::unlink((workDbPath_ + "-journal").c_str());
  // A super-journal whose erasure failed stays for the next start to judge.
  for (const auto& [name, fd] : gCommitVfs.supers) ::close(fd);
  gCommitVfs.supers.clear();
  // The owner lock goes last: until the file is gone no one may take it for a
  // dead process's.
  if (workDbLock_ >= 0) ::close(workDbLock_);
  workDbLock_ = -1;
  depth_ = 0;
  EndHold();
}

// ---------------------------------------------------------------------------
// The read lease

tEngine::tRead tEngine::BeginRead(const tDirDb& dir, bool lease) {
  if (ReadsThroughWriter(dir) || !rdb_) return tRead();
  leaseMutex_.lock();
  inRead_ = true;
  const auto now = std::chrono::steady_clock::now();
  if (leaseOpen_ && now >= leaseEnds_) EndLeaseLocked();
  if (!leaseOpen_ && (lease || scopes_ > 0) && sqlite3_exec(rdb_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
    leaseOpen_ = true;
    leaseId_.store(nextLeaseId_++, std::memory_order_release);
    leaseEnds_ = now + leaseSpan_;
    if (!leaseThread_.joinable()) leaseThread_ = std::thread([this] { WatchLeases(); });
    leaseChanged_.notify_all();
    ArmWindowHook();
  }
  if (leaseOpen_ && std::find(leaseRead_.begin(), leaseRead_.end(), &dir) == leaseRead_.end())
    leaseRead_.push_back(&dir);
  return tRead(this);
}

tEngine::tRead::~tRead() {
  if (!engine_) return;
  engine_->inRead_ = false;
  if (engine_->endAfterRead_) {
    engine_->endAfterRead_ = false;
    engine_->EndLeaseLocked();
  }
  engine_->leaseMutex_.unlock();
}

void tEngine::EndLeaseLocked() {
  if (!leaseOpen_) return;
  sqlite3_exec(rdb_, "COMMIT", nullptr, nullptr, nullptr);
  leaseOpen_ = false;
  leaseId_.store(0, std::memory_order_release);
  leaseRead_.clear();
  leaseChanged_.notify_all();
}

void tEngine::EndReadLease() {
  if (OpenLease() == 0) return;
  if (inRead_) {
    endAfterRead_ = true;
    return;
  }
  std::lock_guard<std::mutex> lock(leaseMutex_);
  EndLeaseLocked();
}

void tEngine::EndLeaseIfRead(const tDirDb& dir) {
  if (OpenLease() == 0 || inRead_) return;
  std::lock_guard<std::mutex> lock(leaseMutex_);
  if (std::find(leaseRead_.begin(), leaseRead_.end(), &dir) != leaseRead_.end()) EndLeaseLocked();
}

void tEngine::SetReadLeaseSpan(std::chrono::milliseconds span) {
  std::lock_guard<std::mutex> lock(leaseMutex_);
  leaseSpan_ = span;
}

void tEngine::WalkEnded() {
  if (scopes_ == 0) EndReadLease();
}

std::int64_t& tEngine::TableWriteCount(std::string_view schema, std::string_view table) {
  std::string key;
  key.reserve(schema.size() + table.size() + 1);
  for (const char c : schema) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  key += '.';
  for (const char c : table) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (lastWrites_ && key == lastWritten_) return *lastWrites_;
  lastWrites_ = &tableWrites_[key];  // nodes stay where they are
  lastWritten_ = std::move(key);
  return *lastWrites_;
}

const std::int64_t* tEngine::TableWrites(const tDirDb& dir, std::string_view name) {
  std::string_view schema = dir.Schema();
  if (schema.size() >= 2 && schema.front() == '"' && schema.back() == '"')
    schema = schema.substr(1, schema.size() - 2);
  return &TableWriteCount(schema, name);
}

void tEngine::OnRowWritten(void* engine, int, const char* schema, const char* table, long long) {
  ++static_cast<tEngine*>(engine)->TableWriteCount(schema, table);
}

// The lease thread: ends each lease when its time is up, whatever this
// process is doing meanwhile (a window of its own, a long computation).
void tEngine::WatchLeases() {
  std::unique_lock<std::mutex> lock(leaseMutex_);
  while (!stopLeaseThread_) {
    if (!leaseOpen_) {
      leaseChanged_.wait(lock);
      continue;
    }
    const auto ends = leaseEnds_;
    leaseChanged_.wait_until(lock, ends);
    if (leaseOpen_ && std::chrono::steady_clock::now() >= leaseEnds_) EndLeaseLocked();
  }
}

tReadScope::tReadScope() { ++tEngine::Get().scopes_; }

tReadScope::~tReadScope() {
  tEngine& e = tEngine::Get();
  if (e.scopes_ > 0 && --e.scopes_ == 0) e.EndReadLease();
}

// ---------------------------------------------------------------------------
// tChange

void tEngine::HoldWritesUntilChange(const void* owner, std::function<void()> write) {
  for (auto& held : heldWrites_)
    if (held.first == owner) {
      held.second = std::move(write);
      return;
    }
  heldWrites_.emplace_back(owner, std::move(write));
}

void tEngine::ReleaseHeldWrites(const void* owner) {
  std::erase_if(heldWrites_, [owner](const auto& held) { return held.first == owner; });
}

tChange::tChange() {
  tEngine& e = tEngine::Get();
  // Held-back writes go first, each in a change of its own (which finds
  // the list empty).
  while (e.depth_ == 0 && !e.heldWrites_.empty()) {
    const std::function<void()> write = std::move(e.heldWrites_.front().second);
    e.heldWrites_.erase(e.heldWrites_.begin());
    write();
  }
  // A directory the change writes stays attached until the change ends: an
  // idle one makes room now for a directory that the change opens first.
  if (e.depth_ == 0 && static_cast<int>(e.dirs_.size()) >= kMaxAttached) {
    tEngineError ignored;
    e.DetachIdle(ignored);
  }
  if (e.depth_++ > 0) return;
  e.abandoned_ = false;
  e.rolledBack_ = false;
  e.changeWrites_ = 0;
  ++e.changeSerial_;
  // No lock yet: each directory is write-locked at the change's first write
  // into it (tEngine::PrepareWrite).
  tEngineError err;
  if (!e.Exec("BEGIN", err)) {
    e.depth_ = 0;
    ended_ = true;
    ReportFatalDataError(9999, "BEGIN TRANSACTION", "", "", "", "", err.text);
    return;
  }
  e.BeginHold();
}

tChange::~tChange() {
  if (ended_) return;
  tEngine& e = tEngine::Get();
  if (e.depth_ == 0) return;
  if (--e.depth_ > 0) {
    e.abandoned_ = true;  // the outer scope throws the whole change away
    return;
  }
  if (e.db_ && !sqlite3_get_autocommit(e.db_)) sqlite3_exec(e.db_, "ROLLBACK", nullptr, nullptr, nullptr);
  e.EndChange();
}

bool tEngine::WriteFaultHits(tEngineError& err) {
  if (writeFault_ <= 0 || depth_ == 0 || ++changeWrites_ != writeFault_) return false;
  if (writeFaultAction_) {
    writeFaultAction_();
    return false;
  }
  err.busy = false;
  err.text = "disk I/O error (injected write fault)";
  err.code = SQLITE_IOERR;
  return true;
}

bool tChange::Commit() {
  if (ended_) return false;
  ended_ = true;
  tEngine& e = tEngine::Get();
  if (e.depth_ == 0) return false;
  if (--e.depth_ > 0) return !e.abandoned_;
  if (e.abandoned_) {
    if (!sqlite3_get_autocommit(e.db_)) sqlite3_exec(e.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    e.EndChange();
    return false;
  }
  for (;;) {
    tEngineError err;
    if (e.Exec("COMMIT", err)) {
      e.EndChange();
      return true;
    }
    // Readers of another process still hold the files; the change stays
    // whole in the journal until they leave. The wait window closes by
    // itself, so it never leaves the change waiting on the user.
    if (err.busy) {
      WaitForChange();
      continue;
    }
    if (!sqlite3_get_autocommit(e.db_)) sqlite3_exec(e.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    e.EndChange();
    ReportFatalDataError(9999, "COMMIT", "", "", "", "", err.text);
    return false;
  }
}

// ---------------------------------------------------------------------------
// tStatement

tStatement::~tStatement() {
  if (s_) sqlite3_reset(s_);
}

void tStatement::BindInt(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
void tStatement::BindDouble(int i, double v) { sqlite3_bind_double(s_, i, v); }
void tStatement::BindText(int i, std::string_view utf8) {
  sqlite3_bind_text(s_, i, utf8.data() ? utf8.data() : "", static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}
void tStatement::BindBlob(int i, std::string_view bytes) {
  sqlite3_bind_blob(s_, i, bytes.data() ? bytes.data() : "", static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}
void tStatement::BindNull(int i) { sqlite3_bind_null(s_, i); }

int tStatement::Step(tEngineError& err) {
  const int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) return rc;
  Fill(err, sqlite3_db_handle(s_), rc);
  sqlite3_reset(s_);
  return rc;
}

// ---------------------------------------------------------------------------
// tLockFile

tLockFile::~tLockFile() { Release(); }

int tLockFile::TryLock(const std::string& nativePath, bool exclusive, tEngineError& err, int slot) {
  Release();
  const int fd = ::open(nativePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    err = {false, std::string("Cannot open the lock file: ") + std::strerror(errno)};
    return -1;
  }
  struct flock fl {};
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = slot;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) {
    fd_ = fd;
    return 0;
  }
  const int e = errno;
  ::close(fd);
  if (e == EAGAIN || e == EACCES) {
    err = {true, "Table is busy."};
    return 1;
  }
  err = {false, std::string("Cannot lock the table: ") + std::strerror(e)};
  return -1;
}

void tLockFile::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// ---------------------------------------------------------------------------
// tTableLock

namespace {
// Table locks of the work database: held within the process only.
struct tLocalLock {
  int readers = 0;
  bool writer = false;
};
std::unordered_map<std::string, tLocalLock>& LocalLocks() {
  static std::unordered_map<std::string, tLocalLock> locks;
  return locks;
}
constexpr int kTableLockSlot = 1;
}  // namespace

tTableLock::~tTableLock() { Release(); }

int tTableLock::Take(const std::string& lockFile, const std::string& key, bool exclusive, tEngineError& err) {
  const int wanted = exclusive ? 2 : 1;
  if (level_ >= wanted) return 0;
  if (lockFile.empty()) {
    tLocalLock& l = LocalLocks()[key];
    const int otherReaders = l.readers - (level_ == 1 ? 1 : 0);
    if (l.writer || (exclusive && otherReaders > 0)) {
      err = {true, "File is locked."};
      return 1;
    }
    if (level_ == 1) --l.readers;
    if (exclusive)
      l.writer = true;
    else
      ++l.readers;
    key_ = key;
    level_ = wanted;
    return 0;
  }
  int fd = fd_;
  if (fd < 0) {
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      err = {false, std::string("Cannot open the lock file: ") + std::strerror(errno)};
      return -1;
    }
  }
  struct flock fl {};
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kTableLockSlot;
  fl.l_len = 1;
  // A refused conversion leaves the read lock held as it was.
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) {
    fd_ = fd;
    level_ = wanted;
    return 0;
  }
  const int e = errno;
  if (fd_ < 0) ::close(fd);
  if (e == EAGAIN || e == EACCES) {
    err = {true, "File is locked."};
    return 1;
  }
  err = {false, std::string("Cannot lock the table: ") + std::strerror(e)};
  return -1;
}

void tTableLock::Release() {
  if (level_ != 0 && fd_ < 0) {
    auto it = LocalLocks().find(key_);
    if (it != LocalLocks().end()) {
      if (level_ == 2)
        it->second.writer = false;
      else
        --it->second.readers;
      if (!it->second.writer && it->second.readers == 0) LocalLocks().erase(it);
    }
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  level_ = 0;
  key_.clear();
}

std::string QuoteIdent(std::string_view name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  q += '"';
  return q;
}

}  // namespace qir
