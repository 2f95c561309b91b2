// The table engine under the record files: SQLite.
//
// Two connections per process. The writing connection makes every change;
// the reading connection reads what no open change of this process has
// locked, so that a read never holds a lock a change must wait for.
//
// The main database of the writing connection is the process's own work
// database (a temporary name in the work directory, erased at the end of the
// run): it holds the work files, the tables of the work directory whose names
// are temporary names ("!" + prefix + digits). It is opened under the commit
// name of the installation ("qir-commit.sqlite" in the program directory): a
// change over several databases commits through a super-journal that SQLite
// writes beside the main database's name, and a journal that names a
// super-journal is rolled back only while that file exists. Named in the
// program directory, it lies where every station of the installation finds it
// under the same name, so the station that opens a data directory after
// another one died in the middle of such a commit rolls back what was
// written, wherever the dead station's work directory was. A work database
// or super-journal left by a dead process is cleared when the next process
// starts, once nothing can name it any more.
//
// The database of every data directory ("qir.sqlite" in that directory; the
// vault files of the work directory are in the work directory's one) is
// attached to both connections while a table of it is open, at most
// kMaxAttached at once, idle ones being detached when room is needed.
//
// A change that writes several tables, in one directory or several, runs in
// one tChange scope and is saved whole or not at all (rollback journal, so
// several processes share the files). It write-locks a directory when it
// first writes into it, and no other: a change that writes one directory
// commits as a one-database transaction.
//
// Reads through the reading connection share a read lease while one is open:
// one read transaction, opened by a key walk's read-ahead or a read scope
// (tReadScope), so that later reads cost an index probe rather than a
// transaction. A lease ends after a bounded time (kReadLeaseSpan; a thread of
// the engine ends it even while the program does something else), before any
// window of the window port shows, before this process writes a database the
// lease has read, and at the end of a walk or scope; the next read opens a
// new one. So no reader keeps another station's commit waiting for long.
//
// Opens and table locks are advisory fcntl locks on a lock file per table
// beside the database (open-file-description locks: they belong to one open
// of the file and vanish when the process dies): byte 0 is the open (read
// lock shared, write lock exclusive), byte 1 the table lock (read or write).
// Tables of the work database lock within the process only.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qir {

// The database file of a data directory.
inline constexpr std::string_view kDirDatabaseName = "qir.sqlite";
// The commit name of the installation, in the program directory: super-journals
// lie beside it, named by it + "-mj" and random digits.
inline constexpr std::string_view kCommitDatabaseName = "qir-commit.sqlite";
// Directory databases attached at once.
inline constexpr int kMaxAttached = 10;
// Rounds of the wait window a change waits for a directory that sorts before
// one it has already locked (see tEngine::PrepareWrite).
inline constexpr int kCrossWaitRounds = 3;
// The longest a read lease lasts.
inline constexpr std::chrono::milliseconds kReadLeaseSpan{25};

// What a failed engine call left: busy (worth another attempt after a wait)
// or any other failure, with the engine's own text and its primary result
// code (SQLITE_CONSTRAINT for a key that another row has, SQLITE_CORRUPT for
// a damaged file, ...; 0 when the failure is not the engine's). thrownAway:
// a write refused because the change it belongs to was thrown away already.
struct tEngineError {
  bool busy = false;
  std::string text;
  int code = 0;
  bool thrownAway = false;
};

// One directory database. Shared by the tables open in it; while any holder
// keeps it, it stays attached.
class tDirDb {
 public:
  ~tDirDb();
  const std::string& Schema() const { return schema_; }  // quoted, ready for SQL
  const std::string& Directory() const { return dir_; }   // native, canonical
  bool IsWorkDatabase() const { return work_; }
  // True while the open change holds this database's write lock.
  bool WriteLocked() const { return writeLocked_; }

  // A prepared statement for sql on the writing connection, or on the reading
  // one, kept for the life of the attachment. Callers step it once through
  // and reset it (tStatement does both).
  sqlite3_stmt* Statement(const std::string& sql, tEngineError& err, bool writer = true);

 private:
  friend class tEngine;
  std::string schema_;
  std::string dir_;
  bool work_ = false;
  bool writeLocked_ = false;
  std::unordered_map<std::string, sqlite3_stmt*> statements_[2];  // [0] reading, [1] writing
  void FinalizeAll();
};

class tEngine {
 public:
  // The process's engine; the connections open on first use.
  static tEngine& Get();
  ~tEngine();

  // The writing connection (benchmarks and fault tests); nullptr when it
  // cannot open.
  sqlite3* Db();
  // The reading connection.
  sqlite3* ReadDb();

  // The database of a native directory. create false: a directory without a
  // database file gives nullptr and an empty error text (nothing is created).
  std::shared_ptr<tDirDb> OpenDir(const std::string& nativeDir, bool create, tEngineError& err);
  // The database that holds table `name` (windows-1250) of a native
  // directory: the work database for a temporary name in the work directory,
  // else the directory's database as OpenDir gives it.
  std::shared_ptr<tDirDb> OpenTableDir(const std::string& nativeDir, std::string_view name, bool create,
                                       tEngineError& err);
  // True when table `name` of a native directory lies in the work database.
  static bool IsWorkTable(const std::string& nativeDir, std::string_view name);

  // True when reads of dir go through the writing connection: the work
  // database, and a directory the open change has written (the reads see the
  // change's own writes). Every other read goes through the reading
  // connection and holds no lock once it is done.
  bool ReadsThroughWriter(const tDirDb& dir) const { return dir.work_ || (depth_ > 0 && dir.writeLocked_); }

  // A read through the reading connection: while it lives, this thread has
  // that connection to itself. With `lease`, or inside a read scope, the read
  // opens the read lease when none is open; without, it joins one that is
  // open and otherwise runs in a transaction of its own. A read of a database
  // that goes through the writing connection needs none of this (empty).
  class tRead {
   public:
    tRead() = default;
    tRead(tRead&& other) noexcept : engine_(other.engine_) { other.engine_ = nullptr; }
    tRead(const tRead&) = delete;
    tRead& operator=(const tRead&) = delete;
    tRead& operator=(tRead&&) = delete;
    ~tRead();

   private:
    friend class tEngine;
    explicit tRead(tEngine* engine) : engine_(engine) {}
    tEngine* engine_ = nullptr;
  };
  tRead BeginRead(const tDirDb& dir, bool lease);
  // The open read lease, or 0. Each lease has a number of its own, so rows
  // read in a lease are known to be unchanged while it is still open.
  std::uint64_t OpenLease() const { return leaseId_.load(std::memory_order_acquire); }
  // Ends the read lease now (before a window, a write, at the end of a walk).
  void EndReadLease();
  // The end of a key walk: its lease ends unless a read scope holds it.
  void WalkEnded();
  // How long a read lease lasts at most (kReadLeaseSpan).
  void SetReadLeaseSpan(std::chrono::milliseconds span);
  // The count of rows written through the writing connection into table
  // `name` (UTF-8, any case) of dir: rows read through that connection are
  // unchanged while it and the change they run in are. The address stays
  // valid for the engine's life.
  const std::int64_t* TableWrites(const tDirDb& dir, std::string_view name);
  std::uint64_t ChangeSerial() const { return changeSerial_; }

  // Makes a write into dir ready. Inside a change, takes the directory's
  // write lock when the change does not hold it yet. A busy directory is
  // waited for behind the wait window; when the change already holds a
  // directory whose path sorts after this one, two stations may each hold
  // what the other waits for, so the wait ends after kCrossWaitRounds rounds
  // with err.busy false (the caller's fatal report throws the change away and
  // lets the other station go on). once: a single attempt, busy gives false
  // with err.busy. Outside a change the write is its own transaction and
  // nothing is taken here. Inside a change whose transaction is gone (thrown
  // away after a fault) every write is refused with err.thrownAway: written
  // on its own it would be saved while the rest of the change is not.
  bool PrepareWrite(tDirDb& dir, bool once, tEngineError& err);

  // How long SQLite itself retries a busy file before the call reports busy.
  void SetBusyTimeout(int milliseconds);
  int BusyTimeout() const { return busyTimeoutMs_; }

  // Runs statements without results on the writing connection.
  bool Exec(const std::string& sql, tEngineError& err);

  // Change scope bookkeeping (see tChange).
  bool InChange() const { return depth_ > 0; }
  // Writes an owner holds back outside a change (a work file filled in
  // runs): `write` runs when the next outermost change begins, before its
  // transaction, so that change's rollback cannot take them. An owner is
  // listed once; Release takes it off the list without running it.
  void HoldWritesUntilChange(const void* owner, std::function<void()> write);
  void ReleaseHeldWrites(const void* owner);
  // True while this process holds an open change's transaction. Meanwhile
  // the information windows, which wait for the user, are kept until it ends.
  bool HoldsTransaction() const { return holding_; }
  // The write-fault seam of the fault tests: the n-th row write (append,
  // rewrite, delete) of every change that opens from now on fails as an
  // engine error, as a full disk would; 0 ends it. With an action, the
  // action runs instead (a kill test ends the process there).
  void SetWriteFault(int n, std::function<void()> action = {}) {
    writeFault_ = n;
    writeFaultAction_ = std::move(action);
  }
  // Called by each row write: true (with err filled) when it is the one
  // to fail.
  bool WriteFaultHits(tEngineError& err);

  // Throws away the open change at once (before a fatal report is shown, so no
  // transaction stays open behind a window); the scopes then end as failed,
  // and the writes made in them until they end are refused.
  void AbandonChange();

  // Closes the connections and erases the work database (end of the run),
  // with the empty files that reserved the names of its tables.
  void Shutdown();

 private:
  friend class tChange;
  friend class tReadScope;
  tEngine() = default;
  bool EnsureOpen(tEngineError& err);
  bool Attach(sqlite3* db, const std::string& file, const std::string& schema, tEngineError& err);
  bool DetachIdle(tEngineError& err);
  // After the change's commit or rollback: its locks are gone.
  void EndChange();
  bool ExecOn(sqlite3* db, const std::string& sql, tEngineError& err);
  // Every row the writing connection inserts, updates or deletes (each
  // statement names its row, so no bulk delete passes by it).
  static void OnRowWritten(void* engine, int op, const char* schema, const char* table, long long rowid);
  std::int64_t& TableWriteCount(std::string_view schema, std::string_view table);

  sqlite3* db_ = nullptr;   // writing
  sqlite3* rdb_ = nullptr;  // reading
  std::string workDbPath_;
  int workDbLock_ = -1;  // held while the run lasts: the work database is in use
  std::shared_ptr<tDirDb> workDb_;
  // Attached directories; one is idle when no table holds it, and stays
  // attached until its room is needed.
  std::unordered_map<std::string, std::shared_ptr<tDirDb>> dirs_;
  // The directories the open change has write-locked, in locking order.
  std::vector<tDirDb*> locked_;
  int nextSchema_ = 1;
  int busyTimeoutMs_ = 2000;
  int depth_ = 0;
  std::uint64_t changeSerial_ = 0;
  // Rows written per "schema.table" (lower case); the last one hit is kept,
  // as writes come in runs into one table.
  std::unordered_map<std::string, std::int64_t> tableWrites_;
  std::string lastWritten_;
  std::int64_t* lastWrites_ = nullptr;
  bool abandoned_ = false;
  bool rolledBack_ = false;  // the open change's transaction is gone
  bool holding_ = false;
  int writeFault_ = 0;
  std::function<void()> writeFaultAction_;
  int changeWrites_ = 0;  // row writes of the open change
  std::vector<std::pair<const void*, std::function<void()>>> heldWrites_;

  // The read lease. leaseMutex_ guards the reading connection between this
  // thread's reads and the lease thread, which ends a lease on time.
  std::mutex leaseMutex_;
  std::condition_variable leaseChanged_;
  std::thread leaseThread_;
  bool leaseOpen_ = false;
  bool stopLeaseThread_ = false;
  std::atomic<std::uint64_t> leaseId_{0};
  std::uint64_t nextLeaseId_ = 1;
  std::chrono::steady_clock::time_point leaseEnds_;
  std::chrono::milliseconds leaseSpan_ = kReadLeaseSpan;
  std::vector<const tDirDb*> leaseRead_;  // the databases read in the lease
  int scopes_ = 0;
  bool inRead_ = false;        // this thread is inside a tRead
  bool endAfterRead_ = false;  // the lease is to end when that read is done
  void EndLeaseLocked();
  void WatchLeases();
  void EndLeaseIfRead(const tDirDb& dir);
  void BeginHold();
  // After the transaction's commit or rollback: shows the kept windows.
  void EndHold();
};

// A transaction over everything written while it lives. Scopes nest: an inner
// scope joins the outer one, and the whole change is saved by the outermost
// Commit, or thrown away when any scope ends without Commit. The write locks
// of the directories are taken at their first write (tEngine::PrepareWrite)
// and the commit waits behind the wait window (it closes by itself) while
// another process reads the files. Messages, data warnings and notices raised
// inside wait for the user, so they are shown when the outermost scope has
// ended (after its commit or rollback), in order.
class tChange {
 public:
  tChange();
  ~tChange();
  tChange(const tChange&) = delete;
  tChange& operator=(const tChange&) = delete;

  // True when the change is saved (or, for an inner scope, still whole).
  // A failure other than busy is reported as a fatal data error.
  bool Commit();

 private:
  bool ended_ = false;
};

// A read scope: look-ups that run in a loop (a walk that looks up another
// file per record, a pairing, a posting) share one read lease while it lives,
// so each costs an index probe rather than a transaction. The lease still ends
// after its bounded time, before a window and before a write of what it has
// read, and the next look-up opens a new one. Scopes nest.
class tReadScope {
 public:
  tReadScope();
  ~tReadScope();
  tReadScope(const tReadScope&) = delete;
  tReadScope& operator=(const tReadScope&) = delete;
};

// Steps a cached statement through one use and resets it on every way out.
class tStatement {
 public:
  explicit tStatement(sqlite3_stmt* s) : s_(s) {}
  ~tStatement();
  tStatement(const tStatement&) = delete;
  tStatement& operator=(const tStatement&) = delete;
  sqlite3_stmt* get() const { return s_; }
  void BindInt(int i, std::int64_t v);
  void BindDouble(int i, double v);
  void BindText(int i, std::string_view utf8);
  void BindBlob(int i, std::string_view bytes);  // never NULL, also when empty
  void BindNull(int i);
  // SQLITE_ROW, SQLITE_DONE or the error code; err filled on error.
  int Step(tEngineError& err);

 private:
  sqlite3_stmt* s_;
};

// The advisory lock file of one table: a read lock for a shared open, a write
// lock for an exclusive one, on byte `slot`.
class tLockFile {
 public:
  tLockFile() = default;
  ~tLockFile();
  tLockFile(const tLockFile&) = delete;
  tLockFile& operator=(const tLockFile&) = delete;

  // 0 locked, 1 held elsewhere in a conflicting way, -1 error (text in err).
  int TryLock(const std::string& nativePath, bool exclusive, tEngineError& err, int slot = 0);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The table lock of one object: none, read or write. Taking a write lock
// over a read lock of the same object converts it; taking a read lock while
// holding the write lock keeps the write lock.
class tTableLock {
 public:
  tTableLock() = default;
  ~tTableLock();
  tTableLock(const tTableLock&) = delete;
  tTableLock& operator=(const tTableLock&) = delete;

  // lockFile: the table's lock file; empty for a table of the work database,
  // which is locked within the process under `key`. 0 granted, 1 refused
  // (another object or process holds a conflicting lock; err.text "File is
  // locked."), -1 error (text in err).
  int Take(const std::string& lockFile, const std::string& key, bool exclusive, tEngineError& err);
  void Release();
  bool Held() const { return level_ != 0; }

 private:
  int fd_ = -1;
  std::string key_;
  int level_ = 0;  // 1 read, 2 write
};

// Erases the empty file that reserved a temporary name (a work table's name),
// and nothing else.
void EraseReservationFile(const std::string& nativePath);

// "name" with inner quotes doubled: every identifier goes through it.
std::string QuoteIdent(std::string_view name);

}  // namespace qir
