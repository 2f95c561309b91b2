/*
 * Exercises RebuildTable on small tables. The rebuild must renumber rows in their stored order,
 * clear lock flags, remake keys and the index, and carry memos over. The tests also cover a
 * missing database or table, an empty table, an over-long record, a copy that fails, similarly
 * named tables of other files, a table held open elsewhere and a table in the work database. Each
 * fixture gets its own directory from NewDir under the tTempWorld root. Store creates a table
 * through tRowFile, then writes raw rows through a tStation; Contents and Tables read results back
 * through a fresh station.
 */
#include "records/Rebuild.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "records/Engine.h"
#include "records/Errors.h"
#include "records/Files.h"
#include "records/Paths.h"
#include "tests/support/FakeUi.h"
#include "tests/support/Station.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::tFakeUi;
using test::tStation;
using test::tTempWorld;
using test::tTerminated;

QIR_FILE_ENVIRONMENT(new tTempWorld("/tmp/qir-rebuild-XXXXXX"));

#pragma pack(push, 1)
// Packed so that the record length is the sum of the field sizes, with no padding between them.
struct tRow {
  str10 Code;
  std::int32_t Amount;
  std::uint32_t Poznamka;  // memo
};
#pragma pack(pop)

// A file of one unique key over Code, with a memo field.
class tRowFile : public tSoubor {
 public:
  tRowFile(std::string dir, std::string name) : dir_(std::move(dir)), name_(std::move(name)) {}
  // Public so a test can set it past kRebuildRecordLimit before Init.
  std::int32_t recordLength = sizeof(tRow);

  void DefineFile(Str& name, Str& description, std::int32_t& length, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    // DefineNoFile fills the outputs with their defaults first; the lines after it overwrite only
    // what this file needs.
    DefineNoFile(name, description, length, keyCount, keys);
    YearDir = dir_;
    name = name_;
    description = "Zkušební soubor"_w;
    length = recordLength;
    keyCount = 1;
    // One key, 10 bytes long, built from Code in BuildKey.
    keys[1].Length = 10;
    AddField("Code", "STR10");
    AddField("Amount", "LONGINT");
    AddField("Poznamka", "ANSISTRING");
  }
  Str BuildKey(std::int16_t index, const void* source) override {
    // CollationKey upper-cases, so codes that differ only in letter case get the same key; the
    // failed-copy test relies on that.
    if (index == 1) return CollationKey(static_cast<const tRow*>(source)->Code, 10);
    return tSoubor::BuildKey(index, source);
  }

 private:
  std::string dir_, name_;
};


class RebuildTest : public ::testing::Test {
 protected:
  tFakeUi ui;
  std::string dir = NewDir();

  static std::string NewDir() {
    // The steady clock tick count keeps each directory name distinct within the run, so no test
    // sees another's tables.
    const std::string d = tTempWorld::root + "/d" +
                          std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "/";
    fs::create_directories(d);
    return d;
  }
  // Creates the table and puts rows in as another station left them:
  // number, code, key bytes as stored, lock flag, memo (nullptr: none).
  struct tStored {
    int number;
    const char* code;
    const char* storedKey;
    int locked;
    const char* memo;
  };
  // The tRowFile scope creates the table with Init(2, 0) and closes it before the station writes.
  // Columns go in as number, stored key bytes, lock flag, code, amount and memo, the amount being
  // ten times the number: {3, "C", "stale", 1, ...} becomes 3, 'stale', 1, 'C', 30 and the memo.
  void Store(const std::string& name, const std::vector<tStored>& rows) {
    {
      tRowFile f(dir, name);
      ASSERT_TRUE(f.Init(2, 0));
    }
    tStation other(dir);
    for (const auto& r : rows)
      other.Exec("INSERT INTO " + QuoteIdent(name) + " VALUES (" + std::to_string(r.number) + ", CAST('" +
                 r.storedKey + "' AS BLOB), " + std::to_string(r.locked) + ", '" + r.code + "', " +
                 std::to_string(r.number * 10) + ", " +
                 (r.memo ? "'" + std::string(r.memo) + "'" : std::string("NULL")) + ")");
  }
  std::vector<std::string> Contents(const std::string& name) {
    // Each row comes back as its columns joined by '|', in record-number order.
    return tStation(dir).Rows("SELECT * FROM " + QuoteIdent(name) + " ORDER BY W_INDEX_PR");
  }
  std::vector<std::string> Tables() {
    return tStation(dir).Rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
  }
};

TEST_F(RebuildTest, RenumbersInOrderClearsLocksRebuildsKeysAndCarriesMemos) {
  // Numbers 3, 7 and 9, with a stale, an empty and a correct key, and two lock flags set.
  Store("ROWS2024",
        {{3, "C", "stale", 1, "první\r\npoznámka"}, {7, "A", "", 0, nullptr}, {9, "B", "B", 1, ""}});
  tRowFile f(dir, "ROWS2024");
  ASSERT_TRUE(f.Init(0, 0));
  ASSERT_TRUE(f.RebuildTable(true));
  EXPECT_TRUE(f.Ok);
  EXPECT_FALSE(f.Opened);
  // After the rebuild the numbers are 1, 2 and 3 in the old order, each key equals its code and
  // every lock flag is 0. The amounts 30, 70 and 90 stay, and a NULL memo stays apart from an
  // empty one.
  EXPECT_EQ(Contents("ROWS2024"),
            (std::vector<std::string>{"1|C|0|C|30|první\r\npoznámka", "2|A|0|A|70|NULL", "3|B|0|B|90|"}));
  EXPECT_EQ(Tables(), (std::vector<std::string>{"ROWS2024"})) << "nothing set aside is left";
  EXPECT_EQ(tStation(dir).Rows("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='ROWS2024'"),
            (std::vector<std::string>{"ROWS2024_INDEX_01"}));
  // One progress title carrying the row count, 3, and one end line; each row is one progress step.
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "POSTUP: Rekonstrukce indexů " + ToUtf8(f.GetFileName()) + " (3)", "POSTUP: konec"}));
  EXPECT_EQ(ui.progressSteps, 3);

  tRowFile g(dir, "ROWS2024");
  ASSERT_TRUE(g.Init(1, 0));
  std::int32_t n = 0;
  // The rebuilt index finds "A" at its new number 2.
  ASSERT_TRUE(g.FindKey(1, n, "A"));
  EXPECT_EQ(n, 2);
  std::string memo;
  ASSERT_TRUE(g.ReadMemo(1, 2, memo));
  EXPECT_EQ(memo, "první\r\npoznámka");
  // Record 3 carried a lock flag before the rebuild.
  EXPECT_TRUE(g.LockRec(1, 3)) << "the lock left by a stopped program is gone";
}

TEST_F(RebuildTest, NothingToRebuild) {
  struct Case {
    const char* name;
    bool database;  // the directory has a database (without the table)
  };
  for (const Case& c :
       {Case{"no database in the directory", false}, Case{"no table in the database", true}}) {
    SCOPED_TRACE(c.name);
    dir = NewDir();
    if (c.database) Store("OTHER", {});
    tRowFile f(dir, "ROWS2024");
    ASSERT_TRUE(f.Init(0, 0));
    EXPECT_TRUE(f.RebuildTable(true));
    // The directory database exists afterwards only where the case made it beforehand.
    EXPECT_EQ(fs::exists(dir + std::string(kDirDatabaseName)), c.database);
    if (c.database) {
      EXPECT_EQ(Tables(), (std::vector<std::string>{"OTHER"}));
    }
  }
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(RebuildTest, EmptyTableIsMadeAgainAndOpens) {
  Store("ROWS2024", {});
  tRowFile f(dir, "ROWS2024");
  ASSERT_TRUE(f.Init(0, 0));
  // The empty table is made again, the table list stays the same, and it opens with no rows.
  ASSERT_TRUE(f.RebuildTable(false));
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(Tables(), (std::vector<std::string>{"ROWS2024"}));
  tRowFile g(dir, "ROWS2024");
  ASSERT_TRUE(g.Init(1, 0));
  EXPECT_EQ(g.UsedRecs(), 0);
}

TEST_F(RebuildTest, RecordTooLongForTheBufferChangesNothing) {
  Store("ROWS2024", {{3, "C", "C", 1, "m"}});
  const auto before = Contents("ROWS2024");
  tRowFile f(dir, "ROWS2024");
  // One byte past the limit: the rebuild refuses with one error line and the stored rows stay as
  // they were.
  f.recordLength = kRebuildRecordLimit + 1;
  ASSERT_TRUE(f.Init(0, 0));
  EXPECT_FALSE(f.RebuildTable(true));
  EXPECT_EQ(
      ui.log,
      (std::vector<std::string>{"CHYBA: Při rekonstrukci indexů souboru " + ToUtf8(f.GetFileName()) +
                                " | došlo k přetečení pole pro čtení záznamu (příliš velká délka věty)"}));
  EXPECT_EQ(Contents("ROWS2024"), before);
}

// A failed copy (two rows whose keys are now equal) ends the program with
// the old table whole: the rebuild is one change.
TEST_F(RebuildTest, FailedCopyLeavesTheOldTableWhole) {
  // Codes "a" and "A" give the same collation key, so copying into the new unique index fails
  // partway.
  Store("ROWS2024", {{3, "a", "a", 1, "m"}, {7, "B", "B", 0, nullptr}, {9, "A", "A", 0, nullptr}});
  const auto before = Contents("ROWS2024");
  tRowFile f(dir, "ROWS2024");
  ASSERT_TRUE(f.Init(0, 0));
  // The fatal end arrives as a tTerminated exception from the test program. The fatal lines name
  // the procedure and carry the database's UNIQUE message.
  EXPECT_THROW(f.RebuildTable(true), tTerminated);
  ASSERT_GE(ui.fatalLines.size(), 7u);
  EXPECT_EQ(ui.fatalLines[kReportProcedure], "Rekonstrukce indexů");
  EXPECT_NE(ui.fatalLines[kReportExtra].find("UNIQUE"), std::string::npos) << ui.fatalLines[kReportExtra];
  EXPECT_EQ(ui.log.back(), "FATÁLNÍ CHYBA");
  EXPECT_NE(std::find(ui.log.begin(), ui.log.end(), "POSTUP: konec"), ui.log.end())
      << "the progress window is closed";
  // The old rows, the single table and the engine's change state are all as they were before the
  // rebuild.
  EXPECT_EQ(Contents("ROWS2024"), before);
  EXPECT_EQ(Tables(), (std::vector<std::string>{"ROWS2024"}));
  EXPECT_FALSE(tEngine::Get().InChange());
}

// Regression: the set-aside name took only the first 4 characters of the
// file's name, so the leftover of one file ("&NOVAK") was taken as the rows
// of another ("&NOVOTNY"), and the installation files erased each other's.
TEST_F(RebuildTest, LeftoversOfOtherFilesAreNeitherUsedNorErased) {
  struct Case {
    const char* rebuilt;
    const char* sibling;
    const char* leftover;  // a table set aside under the short name
  };
  // Each pair of names shares its first four characters, and the leftover is "!RE_" followed by
  // those four, so only a name compared in full tells them apart.
  const Case cases[] = {{"&NOVOTNY", "&NOVAK", "!RE_&NOV"}, {"QIR-USER", "QIR-DATA", "!RE_QIR-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rebuilt);
    dir = NewDir();
    Store(c.rebuilt, {{5, "OWN", "OWN", 0, nullptr}});
    Store(c.sibling, {{2, "SIBLING", "SIBLING", 0, nullptr}});
    Store(c.leftover, {{4, "LEFT", "LEFT", 0, nullptr}});
    const auto sibling = Contents(c.sibling);
    const auto leftover = Contents(c.leftover);
    tRowFile f(dir, c.rebuilt);
    ASSERT_TRUE(f.Init(0, 0));
    ASSERT_TRUE(f.RebuildTable(false));
    // Only the file's own row is kept, renumbered from 5 to 1 with its amount 50.
    EXPECT_EQ(Contents(c.rebuilt), (std::vector<std::string>{"1|OWN|0|OWN|50|NULL"}));
    EXPECT_EQ(Contents(c.sibling), sibling);
    EXPECT_EQ(Contents(c.leftover), leftover);
  }
}

TEST_F(RebuildTest, TableOpenElsewhereIsWaitedForAndEscLeavesItAlone) {
  Store("ROWS2024", {{3, "C", "C", 0, nullptr}});
  const auto before = Contents("ROWS2024");
  tRowFile open(dir, "ROWS2024");
  // This file keeps the table open, so the rebuild has to wait for it.
  ASSERT_TRUE(open.Init(1, 0));
  // The fake UI lets the first wait go on and breaks on the second, so there are two waits before
  // the rebuild gives up.
  ui.waitBreaks = {false, true};
  tRowFile f(dir, "ROWS2024");
  ASSERT_TRUE(f.Init(0, 0));
  EXPECT_FALSE(f.RebuildTable(true));
  EXPECT_EQ(f.ErrorNumber, 10140);
  EXPECT_EQ(ui.waits, 2);
  EXPECT_NE(ui.log.back().find("Čekám na přístup do souboru při jeho otevření (BtOpenFileBlock)."),
            std::string::npos);
  EXPECT_EQ(Contents("ROWS2024"), before);
  open.Done();
  ui.waitBreaks.clear();
  // Once the other file is closed, the same object rebuilds and the row numbered 3 becomes 1.
  EXPECT_TRUE(f.RebuildTable(false));
  EXPECT_EQ(Contents("ROWS2024"), (std::vector<std::string>{"1|C|0|C|30|NULL"}));
}

TEST_F(RebuildTest, WorkTableIsRebuiltInTheWorkDatabase) {
  // The process id keeps this work table's name apart from that of another test process running at
  // the same time.
  const std::string name = "!RB" + std::to_string(::getpid() % 100000);
  tRowFile w(tTempWorld::root + "/", name);
  ASSERT_TRUE(w.Init(2, 0));
  tRow r{};
  std::int32_t n = 0;
  for (const char* code : {"X", "Y", "Z"}) {
    r.Code = code;
    ASSERT_TRUE(w.AddRec(n, &r));
  }
  // Three rows, with one deleted and a lock left behind.
  ASSERT_TRUE(w.DeleteRec(1));
  ASSERT_TRUE(w.LockRec(1, 3));
  w.HeldLocks.clear();  // as a program that stopped while holding the lock
  w.Done();
  tRowFile defined(tTempWorld::root + "/", name);
  ASSERT_TRUE(defined.Init(0, 0));
  // A second object with the same definition rebuilds while w is closed. Afterwards two rows
  // remain, Z is number 2 and a lock on it can be taken.
  ASSERT_TRUE(defined.RebuildTable(false));
  ASSERT_TRUE(w.Init(1, 0));
  EXPECT_EQ(w.UsedRecs(), 2);
  ASSERT_TRUE(w.FindKey(1, n, "Z"));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(w.LockRec(1, 2));
  // No directory database appears in the root: the table was rebuilt in the work database, where
  // it lives.
  EXPECT_FALSE(fs::exists(tTempWorld::root + "/" + std::string(kDirDatabaseName)));
}

}  // namespace
}  // namespace qir
