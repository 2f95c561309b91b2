#include "records/Engine.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "base/Cp1250.h"
#include "base/UiPort.h"
#include "records/Errors.h"
#include "records/Paths.h"

namespace qir {
namespace fs = std::filesystem;

namespace {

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
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  statements_.clear();
}

sqlite3_stmt* tDirDb::Statement(const std::string& sql, tEngineError& err) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3* db = tEngine::Get().Db();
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
  statements_.emplace(sql, stmt);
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

bool tEngine::EnsureOpen(tEngineError& err) {
  if (db_) return true;
  // The work database is created exclusively under a fresh name, so no other
  // process ever opens it.
  const Str dir = WorkDir;
  const Str name = RandomNotExistKomplName(dir, "DB", "");
  if (name.empty()) {
    err = {false, "Cannot create the work database."};
    return false;
  }
  workDbPath_ = fs::absolute(fs::path(NativePath(name))).string();
  const int rc = sqlite3_open_v2(workDbPath_.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    Fill(err, db_, rc);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    ::unlink(workDbPath_.c_str());
    return false;
  }
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
  sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, kMaxAttached);
  sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  workDb_ = std::shared_ptr<tDirDb>(new tDirDb());
  workDb_->schema_ = "\"main\"";
  workDb_->dir_ = Canonical(fs::path(workDbPath_).parent_path().string());
  workDb_->work_ = true;
  return true;
}

void tEngine::SetBusyTimeout(int milliseconds) {
  busyTimeoutMs_ = milliseconds;
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

bool tEngine::Exec(const std::string& sql, tEngineError& err) {
  if (!EnsureOpen(err)) return false;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  Fill(err, db_, rc);
  return false;
}

bool tEngine::DetachIdle(tEngineError& err) {
  if (depth_ == 0) {
    for (auto it = dirs_.begin(); it != dirs_.end(); ++it) {
      if (it->second.use_count() > 1) continue;  // a table of it is open
      it->second->FinalizeAll();
      if (!Exec("DETACH DATABASE " + it->second->schema_, err)) return false;
      dirs_.erase(it);
      return true;
    }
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
  sqlite3_stmt* attach = nullptr;
  const std::string sql = "ATTACH DATABASE ?1 AS " + entry->schema_;
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &attach, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(attach, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(attach);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) Fill(err, db_, rc);
  sqlite3_finalize(attach);
  if (rc != SQLITE_OK) return nullptr;
  // Shared files need the rollback journal: a WAL file cannot be shared over
  // a network disk.
  tEngineError ignored;
  Exec("PRAGMA " + entry->schema_ + ".journal_mode=DELETE", ignored);
  dirs_[dir] = entry;
  // Attached inside a change: its write lock is taken now, as the change took
  // those of the others when it began. Once the change has read the database
  // (opening a table does), the lock could no longer be waited for, while the
  // commit of another process's change would wait for that read to end.
  if (depth_ > 0 && !sqlite3_get_autocommit(db_)) {
    for (;;) {
      tEngineError e;
      if (Exec(WriteLockSql(entry->schema_), e) || !e.busy) break;  // another failure shows at the first write
      WaitForChange();
    }
  }
  return entry;
}

bool tEngine::IsWorkTable(const std::string& nativeDir, std::string_view name) {
  if (name.empty() || name.front() != '!') return false;
  return Canonical(nativeDir) == Canonical(WorkDir.empty() ? std::string(".") : NativePath(WorkDir));
}

std::shared_ptr<tDirDb> tEngine::OpenTableDir(const std::string& nativeDir, std::string_view name,
                                              bool create, tEngineError& err) {
  err = {};
  if (!IsWorkTable(nativeDir, name)) return OpenDir(nativeDir, create, err);
  if (!EnsureOpen(err)) return nullptr;
  return workDb_;
}

void tEngine::AbandonChange() {
  if (depth_ == 0) return;
  abandoned_ = true;
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  EndHold();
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
  if (!db_) return;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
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
  db_ = nullptr;
  ::unlink(workDbPath_.c_str());
  ::unlink((workDbPath_ + "-journal").c_str());
  depth_ = 0;
  EndHold();
}

// ---------------------------------------------------------------------------
// tChange

tChange::tChange() {
  tEngine& e = tEngine::Get();
  // No directory can be detached while the change runs: an idle one makes
  // room now for a directory that the change opens first.
  if (e.depth_ == 0 && static_cast<int>(e.dirs_.size()) >= kMaxAttached) {
    tEngineError ignored;
    e.DetachIdle(ignored);
  }
  if (e.depth_++ > 0) return;
  e.abandoned_ = false;
  // The write lock of every attached database is taken now, so the change
  // cannot fail half-way for want of a lock that another process holds. They
  // are taken in the order of the directories' paths, the same in every
  // process whatever order it attached them in: a process that waits for one
  // holds only locks that come before it, so two changes that begin never
  // wait on each other.
  for (;;) {
    std::vector<std::pair<std::string, std::string>> order;
    for (const auto& [dir, entry] : e.dirs_) order.emplace_back(dir, entry->Schema());
    std::sort(order.begin(), order.end());
    tEngineError err;
    bool locked = e.Exec("BEGIN", err);
    for (std::size_t i = 0; locked && i < order.size(); ++i) locked = e.Exec(WriteLockSql(order[i].second), err);
    if (locked) {
      e.BeginHold();
      return;
    }
    if (e.db_ && !sqlite3_get_autocommit(e.db_)) sqlite3_exec(e.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!err.busy) {
      e.depth_ = 0;
      ended_ = true;
      ReportFatalDataError(9999, "BEGIN TRANSACTION", "", "", "", "", err.text);
      return;
    }
    WaitForChange();
  }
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
  e.EndHold();
}

bool tChange::Commit() {
  if (ended_) return false;
  ended_ = true;
  tEngine& e = tEngine::Get();
  if (e.depth_ == 0) return false;
  if (--e.depth_ > 0) return !e.abandoned_;
  if (e.abandoned_) {
    if (!sqlite3_get_autocommit(e.db_)) sqlite3_exec(e.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    e.EndHold();
    return false;
  }
  for (;;) {
    tEngineError err;
    if (e.Exec("COMMIT", err)) {
      e.EndHold();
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
    e.EndHold();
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
