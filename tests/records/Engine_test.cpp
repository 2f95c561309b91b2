#include "records/Engine.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <optional>
#include <thread>
#include <vector>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "records/Files.h"
#include "records/Paths.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeUi.h"
#include "tests/support/Station.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::SpawnTest;
using test::tFakeUi;
using test::tStation;
using test::tTempWorld;
using test::tTerminated;
using test::WaitExit;
using test::WaitForFile;

std::string WorldPattern() {
  const char* parent = std::getenv("QIR_TEST_PARENT_ROOT");
  return std::string(parent ? parent : "/tmp") + "/qir-engine-XXXXXX";
}
QIR_FILE_ENVIRONMENT(new tTempWorld(WorldPattern()));

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A fresh folder under the test's own; ends with the separator.
std::string NewDir(const std::string& name) {
  static int serial = 0;
  const std::string dir = tTempWorld::root + "/" + name + std::to_string(++serial);
  fs::create_directories(dir);
  return dir + "/";
}

#pragma pack(push, 1)
struct tRow {
  str10 Code;  // key 1, unique
  std::int32_t Amount;
};
#pragma pack(pop)

class tRowFile : public tSoubor {
 public:
  tRowFile(std::string dir, std::string name) : dir_(std::move(dir)), name_(std::move(name)) {}
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    DefineNoFile(name, description, recordLength, keyCount, keys);
    YearDir = dir_;
    name = name_;
    recordLength = sizeof(tRow);
    keyCount = 1;
    keys[1].Length = 10;
    AddField("Code", "STR10");
    AddField("Amount", "LONGINT");
  }
  Str BuildKey(std::int16_t index, const void* source) override {
    if (index == 1) return CollationKey(static_cast<const tRow*>(source)->Code, 10);
    return tSoubor::BuildKey(index, source);
  }
  bool Add(const std::string& code) {
    tRow r{};
    r.Code = code;
    std::int32_t n = 0;
    return AddRec(n, &r);
  }

 private:
  std::string dir_, name_;
};

// The first row of a query on a database file of its own connection.
std::string Ask(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string answer;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return answer;
}

std::vector<std::string> SuperJournals(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("-mj") != std::string::npos) names.push_back(e.path().filename());
  return names;
}

// Sets the program directory (the installation) while it lives.
class tProgramDir {
 public:
  explicit tProgramDir(const std::string& dir) : saved_(Env("QIR_PROGRAM_DIR")) {
    ::setenv("QIR_PROGRAM_DIR", dir.c_str(), 1);
  }
  ~tProgramDir() {
    if (saved_.empty())
      ::unsetenv("QIR_PROGRAM_DIR");
    else
      ::setenv("QIR_PROGRAM_DIR", saved_.c_str(), 1);
  }

 private:
  std::string saved_;
};

// The next start of this process's engine (leftovers are cleared then).
void Restart() {
  tEngine::Get().Shutdown();
  ASSERT_NE(tEngine::Get().Db(), nullptr);
}

// ---------------------------------------------------------------------------
// A station killed in the middle of its commit

// Counts, once armed, every write of the files (a journal or super-journal
// created, a write, a truncation, a deletion) and kills the process just
// before the chosen one. It stands in for the default VFS of the process.
struct tKiller {
  sqlite3_vfs vfs{};
  sqlite3_vfs* real = nullptr;
  sqlite3_io_methods io{};
  int killAt = 0;  // 0: count only
  int count = 0;
  bool armed = false;

  void Tick() {
    if (armed && ++count == killAt) ::kill(::getpid(), SIGKILL);
  }
};
tKiller gKiller;

struct tKillFile {
  sqlite3_file file;
  sqlite3_file* real;  // the real VFS's file, right behind this one
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<tKillFile*>(f)->real; }

void InstallKiller(int killAt) {
  tKiller& k = gKiller;
  k.real = sqlite3_vfs_find(nullptr);
  k.killAt = killAt;
  sqlite3_io_methods& io = k.io;
  io.iVersion = 1;
  io.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
  io.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); };
  io.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    gKiller.Tick();
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
  };
  io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
    gKiller.Tick();
    return Real(f)->pMethods->xTruncate(Real(f), size);
  };
  io.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
  io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); };
  io.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
  io.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
  io.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); };
  io.xFileControl = [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); };
  io.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
  io.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };

  sqlite3_vfs& v = k.vfs;
  v = *k.real;
  v.zName = "kill-at";
  v.pNext = nullptr;
  v.szOsFile = static_cast<int>(sizeof(tKillFile)) + k.real->szOsFile;
  v.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    auto* kf = reinterpret_cast<tKillFile*>(f);
    kf->real = reinterpret_cast<sqlite3_file*>(kf + 1);
    if ((flags & SQLITE_OPEN_CREATE) && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL)))
      gKiller.Tick();
    const int rc = gKiller.real->xOpen(gKiller.real, name, kf->real, flags, out);
    kf->file.pMethods = kf->real->pMethods ? &gKiller.io : nullptr;
    return rc;
  };
  v.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
    gKiller.Tick();
    return gKiller.real->xDelete(gKiller.real, name, syncDir);
  };
  v.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
    return gKiller.real->xAccess(gKiller.real, name, flags, out);
  };
  v.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
    return gKiller.real->xFullPathname(gKiller.real, name, n, out);
  };
  sqlite3_vfs_register(&v, 1);
}

constexpr int kRowsBefore = 10;
constexpr int kRowsAdded = 20;

// The station that dies: appends kRowsAdded records to the table of
// directory 1 and, with QIR_TEST_BOTH, as many to that of directory 2, in
// one change, and counts the writes of its commit (written to "count" in
// directory 1) or is killed at QIR_TEST_KILL_AT.
TEST(EngineChild, DISABLED_Commit) {
  tFakeUi ui;
  InstallKiller(std::stoi(Env("QIR_TEST_KILL_AT")));
  WorkDir = Env("QIR_TEST_WORKDIR");
  const std::string d1 = Env("QIR_TEST_DIR1"), d2 = Env("QIR_TEST_DIR2");
  const bool both = Env("QIR_TEST_BOTH") == "1";
  tRowFile a(d1, "AAAA2024"), c(d2, "CCCC2024");
  ASSERT_TRUE(a.Init(1, 0));
  ASSERT_TRUE(c.Init(1, 0));  // open, attached, whether written or not
  tChange change;
  for (int i = 0; i < kRowsAdded; ++i) {
    ASSERT_TRUE(a.Add("N" + std::to_string(i)));
    if (both) {
      ASSERT_TRUE(c.Add("N" + std::to_string(i)));
    }
  }
  gKiller.armed = true;
  const bool saved = change.Commit();
  gKiller.armed = false;
  std::ofstream(d1 + "count") << gKiller.count;
  EXPECT_TRUE(saved);
}

// An installation: the program directory with two data directories in it,
// and the work directory of the station that dies, beside it.
struct tInstallation {
  std::string program = NewDir("inst");
  std::string d1 = program + "d1/", d2 = program + "d2/";
  std::string work = tTempWorld::root + "/prace" + std::to_string(::getpid()) + "_" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "/";

  tInstallation() {
    fs::create_directories(d1);
    fs::create_directories(d2);
    fs::create_directories(work);
    tRowFile a(d1, "AAAA2024"), c(d2, "CCCC2024");
    EXPECT_TRUE(a.Init(2, 0));
    EXPECT_TRUE(c.Init(2, 0));
    tChange change;
    for (int i = 0; i < kRowsBefore; ++i) EXPECT_TRUE(a.Add("K" + std::to_string(i)) && c.Add("K" + std::to_string(i)));
    EXPECT_TRUE(change.Commit());
  }
  pid_t Writer(bool both, int killAt) const {
    return SpawnTest("EngineChild.DISABLED_Commit",
                     {"QIR_PROGRAM_DIR=" + program, "QIR_TEST_WORKDIR=" + work, "QIR_TEST_DIR1=" + d1,
                      "QIR_TEST_DIR2=" + d2, "QIR_TEST_BOTH=" + std::string(both ? "1" : "0"),
                      "QIR_TEST_KILL_AT=" + std::to_string(killAt), "QIR_TEST_PARENT_ROOT=" + tTempWorld::root});
  }
  // The records as the record layer reads them (opening a table rolls back
  // what a dead station left half-written).
  static int Count(const std::string& dir, const char* name) {
    tRowFile f(dir, name);
    return f.Init(1, 0) ? f.UsedRecs() : -1;
  }
};

// Regression: SQLite wrote the super-journal of a change over several
// directories beside the station's private work database. The station that
// opened the data after the first one died mid-commit, not seeing that work
// directory, took the change as committed: half of it stayed, and a change
// writing one directory while another was open left it malformed.
TEST(CommitKillTest, EachChangeIsWholeOrAbsentForTheStationThatOpensTheDataNext) {
  tFakeUi ui;
  struct Case {
    const char* name;
    bool both;
  };
  const Case cases[] = {{"a change writing both directories", true},
                        {"a change writing one directory while the other is open", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int writes = 0;
    {
      tInstallation probe;
      ASSERT_EQ(WaitExit(probe.Writer(c.both, 0)), 0);
      std::ifstream(probe.d1 + "count") >> writes;
    }
    ASSERT_GT(writes, 3);
    bool wholeSeen = false;
    for (int k = 1; k <= writes + 1; ++k) {
      for (const bool deleted : {false, true}) {
        SCOPED_TRACE("killed at write " + std::to_string(k) + (deleted ? ", work directory deleted" : ""));
        tInstallation inst;
        EXPECT_EQ(WaitExit(inst.Writer(c.both, k)), k <= writes ? -1 : 0);
        // The dead station's work directory is out of reach of the one that
        // opens the data next.
        if (deleted)
          fs::remove_all(inst.work);
        else
          fs::rename(fs::path(inst.work).parent_path(), NewDir("elsewhere") + "work");
        {
          tProgramDir program(inst.program);
          Restart();
          const int n1 = tInstallation::Count(inst.d1, "AAAA2024");
          const int n2 = tInstallation::Count(inst.d2, "CCCC2024");
          EXPECT_TRUE(n1 == kRowsBefore || n1 == kRowsBefore + kRowsAdded) << n1;
          EXPECT_EQ(n2, c.both ? n1 : kRowsBefore);
          EXPECT_EQ(Ask(inst.d1 + "qir.sqlite", "PRAGMA integrity_check"), "ok");
          EXPECT_EQ(Ask(inst.d2 + "qir.sqlite", "PRAGMA integrity_check"), "ok");
          // Once the change is whole, every later kill leaves it whole.
          if (n1 == kRowsBefore + kRowsAdded) wholeSeen = true;
          EXPECT_TRUE(n1 == kRowsBefore + kRowsAdded || !wholeSeen);
          Restart();
          EXPECT_TRUE(SuperJournals(inst.program).empty());
        }
        EXPECT_TRUE(ui.fatalLines.empty());
        ui.fatalLines.clear();
      }
    }
    EXPECT_TRUE(wholeSeen);
  }
  Restart();
}


// ---------------------------------------------------------------------------
// Leftovers of dead stations

// A station that keeps its engine open with a work file, in the work
// directory QIR_TEST_WORKDIR, until it is killed.
TEST(EngineChild, DISABLED_Idle) {
  tFakeUi ui;
  WorkDir = Env("QIR_TEST_WORKDIR");
  tRowFile work(Env("QIR_TEST_WORKDIR"), ToUtf8(MakeTempFileNameOnly(WorkDir, "WK")));
  ASSERT_TRUE(work.Init(2, 0));
  ASSERT_TRUE(work.Add("W"));
  std::ofstream(Env("QIR_TEST_WORKDIR") + "ready") << "x";
  std::this_thread::sleep_for(std::chrono::seconds(60));
}

std::vector<std::string> WorkDatabases(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename();
    if (name.rfind("!DB", 0) == 0 || name.rfind("!WK", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LeftoverTest, WorkDatabaseOfADeadStationGoesAtTheNextStartWhileALiveOnesStays) {
  tFakeUi ui;
  const std::string shared = NewDir("sharedwork");
  const pid_t child = SpawnTest("EngineChild.DISABLED_Idle",
                                {"QIR_TEST_WORKDIR=" + shared, "QIR_TEST_PARENT_ROOT=" + tTempWorld::root});
  ASSERT_GT(child, 0);
  WaitForFile(shared + "ready");
  const std::vector<std::string> childs = WorkDatabases(shared);
  ASSERT_EQ(childs.size(), 2u) << "its work database and the name of its work file";
  const std::string ownWork = WorkDir.str();
  WorkDir = shared;
  Restart();  // a station starting with the same work directory
  std::vector<std::string> seen = WorkDatabases(shared);
  for (const auto& name : childs) EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
  ::kill(child, SIGKILL);
  WaitExit(child);
  Restart();
  seen = WorkDatabases(shared);
  for (const auto& name : childs) EXPECT_EQ(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
  EXPECT_EQ(seen.size(), 1u) << "this station's own work database stays";
  WorkDir = ownWork;
  Restart();
  EXPECT_TRUE(ui.log.empty());
}

TEST(LeftoverTest, SuperJournalGoesOnlyWhenNothingCanNameItAndItsOwnerIsGone) {
  tFakeUi ui;
  const std::string program = NewDir("program");
  const std::string data = NewDir("data");
  const std::string commit = program + std::string(kCommitDatabaseName);
  struct Case {
    const char* name;
    std::string content;  // the journals it lists
    bool ownerAlive;
    bool kept;
  };
  const Case cases[] = {
      {"listing a directory's journal that is gone", data + "qir.sqlite-journal" + '\0', false, false},
      {"empty (its owner died before filling it)", "", false, false},
      {"listing only its owner's work database", commit + "-journal" + '\0', false, false},
      {"listing a directory out of reach of this station", "/nowhere/qir.sqlite-journal" + std::string(1, '\0'),
       false, true},
      {"its owner is still in its commit", data + "qir.sqlite-journal" + '\0', true, true},
      {"its owner died before filling it, while another one commits", "", true, true},
  };
  std::vector<int> owners;
  int serial = 0;
  for (const Case& c : cases) {
    const std::string name = commit + "-mj00000" + std::to_string(++serial) + "900";
    std::ofstream(name, std::ios::binary) << c.content;
    if (c.ownerAlive) {
      // The owner's lock as the commit layer takes it.
      const int fd = ::open(name.c_str(), O_RDWR);
      struct flock fl {};
      fl.l_type = F_WRLCK;
      fl.l_len = 1;
      ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
      owners.push_back(fd);
    }
  }
  {
    tProgramDir dir(program);
    Restart();
  }
  serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(commit + "-mj00000" + std::to_string(++serial) + "900"), c.kept);
  }
  for (const int fd : owners) ::close(fd);
  Restart();
  EXPECT_TRUE(ui.log.empty());
}

// ---------------------------------------------------------------------------
// Locks of a change

// A station that holds a change open in directory 1 (one record added) until
// it is killed.
TEST(EngineChild, DISABLED_HoldChange) {
  tFakeUi ui;
  const std::string d1 = Env("QIR_TEST_DIR1");
  tRowFile a(d1, "AAAA2024");
  ASSERT_TRUE(a.Init(1, 0));
  tChange change;
  ASSERT_TRUE(a.Add("HELD"));
  std::ofstream(d1 + "ready") << "x";
  std::this_thread::sleep_for(std::chrono::seconds(60));
}

// Regression: a record lock tried once waited behind the wait window ("Čekám
// na zamčení věty č.1 ...") for as long as another station's change held the
// directory.
TEST(ChangeLockTest, RecordLockTriedOnceIsRefusedAtOnceWhileAnotherStationsChangeHoldsTheDirectory) {
  tFakeUi ui;
  const std::string d1 = NewDir("held");
  tRowFile a(d1, "AAAA2024");
  ASSERT_TRUE(a.Init(2, 0));
  ASSERT_TRUE(a.Add("A"));
  const pid_t child =
      SpawnTest("EngineChild.DISABLED_HoldChange", {"QIR_TEST_DIR1=" + d1, "QIR_TEST_PARENT_ROOT=" + tTempWorld::root});
  ASSERT_GT(child, 0);
  WaitForFile(d1 + "ready");
  struct Row {
    const char* name;
    bool inChange;
  };
  for (const Row row : {Row{"outside a change", false}, Row{"inside a change of this station", true}}) {
    SCOPED_TRACE(row.name);
    std::optional<tChange> change;
    if (row.inChange) change.emplace();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(a.LockRec(1, 1));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(250));
    EXPECT_EQ(a.ErrorNumber, kRecordLocked);
    EXPECT_EQ(ToUtf8(a.Message), "Soubor je zamčen jiným uživatelem.\r\ndatabase is locked");
    EXPECT_TRUE(a.HeldLocks.empty());
  }
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  ::kill(child, SIGKILL);
  WaitExit(child);
  EXPECT_TRUE(a.LockRec(1, 1));
  EXPECT_EQ(a.UsedRecs(), 1) << "the dead station's change is gone";
}

// Regression: a change write-locked every attached directory, so another
// station could not write a directory the change only read, and the change
// committed over both databases.
TEST(ChangeLockTest, ChangeLocksOnlyTheDirectoriesItWrites) {
  tFakeUi ui;
  const std::string d1 = NewDir("written"), d2 = NewDir("read");
  tRowFile a(d1, "AAAA2024"), c(d2, "CCCC2024");
  ASSERT_TRUE(a.Init(2, 0));
  ASSERT_TRUE(c.Init(2, 0));
  ASSERT_TRUE(c.Add("C1"));
  tStation other(d2), writer(d1);
  sqlite3_busy_timeout(other.db, 0);
  sqlite3_busy_timeout(writer.db, 0);
  {
    tChange change;
    ASSERT_TRUE(a.Add("A1"));
    std::int32_t n = 0;
    EXPECT_TRUE(c.FindKey(1, n, "C1"));
    EXPECT_EQ(c.UsedRecs(), 1);
    other.Exec("INSERT INTO CCCC2024 (W_INDEX_01, Code) VALUES (CAST('C2' AS BLOB), 'C2')");
    EXPECT_EQ(c.UsedRecs(), 2) << "the other station's record is seen inside the change";
    EXPECT_NE(sqlite3_exec(writer.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
        << "the written directory is locked";
    EXPECT_TRUE(change.Commit());
  }
  EXPECT_EQ(writer.Value("SELECT COUNT(*) FROM AAAA2024"), 1);
  EXPECT_TRUE(ui.log.empty());
}

// A change that waits for a directory sorting after those it holds waits as
// long as it takes; one waiting for a directory that sorts before one it
// holds may be half of a circle with another station's change, and gives up
// after a few rounds, throwing itself away.
TEST(ChangeLockTest, WaitForADirectoryEndsOnlyAgainstThePathOrder) {
  const std::string first = NewDir("order-a"), second = NewDir("order-b");
  tRowFile a(first, "AAAA2024"), b(second, "BBBB2024");
  {
    tFakeUi ui;
    ASSERT_TRUE(a.Init(2, 0));
    ASSERT_TRUE(b.Init(2, 0));
  }
  struct tReleasing : tFakeUi {
    tStation* holder = nullptr;
    int releaseAt = 0;
    bool WaitForFileAccess(std::string_view text, std::string_view line, bool esc) override {
      if (waits + 1 == releaseAt) holder->Exec("COMMIT");
      return tFakeUi::WaitForFileAccess(text, line, esc);
    }
  };
  struct Row {
    const char* name;
    bool againstOrder;  // b is written first, then a, which the other station holds
  };
  tEngine::Get().SetBusyTimeout(20);
  // The second row follows the first one's records.
  for (const Row row : {Row{"in path order", false}, Row{"against path order", true}}) {
    SCOPED_TRACE(row.name);
    tStation holder(row.againstOrder ? first : second);
    holder.Exec("BEGIN IMMEDIATE");
    tReleasing ui;
    ui.holder = &holder;
    ui.releaseAt = kCrossWaitRounds + 2;
    tChange change;
    if (row.againstOrder) {
      ASSERT_TRUE(b.Add("B2"));
      EXPECT_THROW(a.Add("A2"), tTerminated);
      EXPECT_EQ(ui.waits, kCrossWaitRounds - 1);
      ASSERT_GE(ui.fatalLines.size(), 2u);
      EXPECT_EQ(ui.fatalLines[1], "ADDREC");
      holder.Exec("COMMIT");
      EXPECT_EQ(b.UsedRecs(), 1) << "the change is thrown away whole";
    } else {
      ASSERT_TRUE(a.Add("A"));
      ASSERT_TRUE(b.Add("B"));
      EXPECT_TRUE(change.Commit());
      EXPECT_EQ(ui.waits, kCrossWaitRounds + 2);
      EXPECT_EQ(b.UsedRecs(), 1);
    }
  }
  tEngine::Get().SetBusyTimeout(2000);
}

// ---------------------------------------------------------------------------
// Read leases

class ReadLeaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.Init(2, 0));
    tChange change;
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(f.Add("R" + std::to_string(100 + i)));
    ASSERT_TRUE(change.Commit());
    sqlite3_busy_timeout(other.db, 0);  // a write of its own fails at once while anyone reads
    tEngine::Get().SetReadLeaseSpan(std::chrono::minutes(1));  // a lease ends only as the test says
  }
  void TearDown() override { tEngine::Get().SetReadLeaseSpan(kReadLeaseSpan); }
  // The other station's write, at once: false while a read holds the database.
  bool OtherWrites() {
    return sqlite3_exec(other.db, "UPDATE AAAA2024 SET Amount=Amount+1 WHERE Code='R100'", nullptr, nullptr,
                        nullptr) == SQLITE_OK;
  }
  struct tWriterUi : tFakeUi {
    std::function<void()> atWait;
    bool WaitForFileAccess(std::string_view text, std::string_view line, bool esc) override {
      if (atWait) atWait();
      return tFakeUi::WaitForFileAccess(text, line, esc);
    }
  } ui;
  std::string dir = NewDir("lease");
  tRowFile f{dir, "AAAA2024"};
  tStation other{dir};
  std::int32_t n = 0;
  Str key;
};

// The read-ahead of a walk and a look-up scope hold a read transaction; no
// window may wait for the user while it does, or another station could not
// commit meanwhile.
TEST_F(ReadLeaseTest, WindowInTheMiddleOfAWalkOrAScopeHoldsNoReadLock) {
  struct Row {
    const char* name;
    bool scope;
    bool waitWindow;  // the file-busy wait window, else a message
  };
  const Row rows[] = {{"a message in a walk", false, false},
                      {"the wait window in a walk", false, true},
                      {"a message in a look-up scope", true, false},
                      {"the wait window in a look-up scope", true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::optional<tReadScope> scope;
    if (row.scope) scope.emplace();
    f.ClearKey(1);
    if (row.scope) {
      ASSERT_TRUE(f.FindKey(1, n, "R150"));
      ASSERT_TRUE(f.FindKey(1, n, "R120"));
    } else {
      ASSERT_TRUE(f.NextKey(1, n, key));
      ASSERT_TRUE(f.NextKey(1, n, key));
    }
    ASSERT_FALSE(OtherWrites()) << "the read holds the database";
    bool written = false;
    ui.onWindow = ui.atWait = [&] { written = OtherWrites(); };
    if (row.waitWindow)
      WaitForFileAccess(f, "Čekám na přístup do souboru (BtGetRec)."_w, false);
    else
      ShowErrorMessage("zpráva"_w);
    ui.onWindow = ui.atWait = nullptr;
    EXPECT_TRUE(written) << "the other station committed while the window showed";
    // The walk and the scope go on after it, seeing the other station's change.
    const std::string code = "R120" + std::to_string(&row - rows);
    other.Exec("INSERT INTO AAAA2024 (W_INDEX_01, Code) VALUES (CAST('" + code + "' AS BLOB), '" + code + "')");
    if (row.scope) {
      EXPECT_TRUE(f.FindKey(1, n, code));
    } else {
      ASSERT_TRUE(f.NextKey(1, n, key));
      EXPECT_EQ(key, "R102      ");
    }
    tEngine::Get().EndReadLease();
  }
}

TEST_F(ReadLeaseTest, LookUpScopeIsEndedAfterABoundedTimeAndWhenItEnds) {
  tEngine::Get().SetReadLeaseSpan(std::chrono::milliseconds(500));
  {
    tReadScope scope;
    ASSERT_TRUE(f.FindKey(1, n, "R150"));
    ASSERT_FALSE(OtherWrites());
    // The other station waits for the read inside SQLite, as stations do, and
    // gets through once the lease's time is up.
    sqlite3_busy_timeout(other.db, 5000);
    const auto start = std::chrono::steady_clock::now();
    other.Exec("INSERT INTO AAAA2024 (W_INDEX_01, Code) VALUES (CAST('R999' AS BLOB), 'R999')");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    sqlite3_busy_timeout(other.db, 0);
    EXPECT_TRUE(f.FindKey(1, n, "R999")) << "the next look-up reads in a new lease";
    EXPECT_FALSE(OtherWrites());
  }
  EXPECT_TRUE(OtherWrites()) << "the scope's end ends its lease";
  ASSERT_TRUE(f.FindKey(1, n, "R150"));
  EXPECT_TRUE(OtherWrites()) << "a look-up outside a scope holds nothing";
  EXPECT_TRUE(ui.log.empty());
}

// A write of this process into a database its own read lease holds would
// wait for that lease: the lease ends first, and the walk reads afresh.
TEST_F(ReadLeaseTest, OwnWriteEndsTheLeaseOfWhatItWrites) {
  tRowFile g(dir, "AAAA2024");
  ASSERT_TRUE(g.Init(1, 0));
  const std::string second = NewDir("lease");
  tRowFile other2(second, "BBBB2024");
  ASSERT_TRUE(other2.Init(2, 0));
  tReadScope scope;
  f.ClearKey(1);
  ASSERT_TRUE(f.NextKey(1, n, key));
  const std::uint64_t lease = tEngine::Get().OpenLease();
  ASSERT_NE(lease, 0u);
  ASSERT_TRUE(other2.Add("X")) << "a write into another directory";
  EXPECT_EQ(tEngine::Get().OpenLease(), lease) << "leaves the lease open";
  ASSERT_TRUE(g.Add("R1000"));
  EXPECT_NE(tEngine::Get().OpenLease(), lease);
  ASSERT_TRUE(f.NextKey(1, n, key));
  EXPECT_EQ(key, "R1000     ");
  EXPECT_TRUE(ui.log.empty());
}

}  // namespace
}  // namespace qir
