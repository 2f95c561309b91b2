/*
 * Drives tSqlSession, which runs user-written SQL on the data tables, and checks its guards. These
 * cover which paths a query may attach, which statements are refused, and how keys and record
 * locks stay in step with changed rows. They also cover how a result is copied into a typed table
 * file, how a running query is interrupted or stopped at a byte bound, and how that bound is read
 * from QIR.CFG. Most tests use the bank installation of tUserSqlWorld through Run, while the last
 * fixture runs hostile statements on a demo installation and compares every stored key with the
 * one the record layer builds.
 */
#include "reports/UserSql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "base/Cp1250.h"
#include "records/KeyCatalog.h"
#include "records/RecordIndex.h"
#include "shell/InstallRecs.h"
#include "tests/reports/UserSqlWorld.h"
#include "tests/shell/DemoWorld.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

namespace fs = std::filesystem;

using test::tUserSqlWorld;

// Each test gets its own session_, so tables created in the in-memory main database live across
// its Run calls.
class UserSqlTest : public tUserSqlWorld {
 protected:
  // Runs a statement; the reason in UTF-8 (empty when it ran).
  std::string Run(const std::string& utf8, bool select = false, tSqlResult* result = nullptr) {
    std::string reason;
    const bool ok = session_.Execute(FromUtf8(utf8), select, result, reason);
    // A statement ran exactly when no reason is given, and the two results must agree.
    EXPECT_EQ(ok, reason.empty()) << ToUtf8(reason);
    return ToUtf8(reason);
  }

  // Only the code and name are set, which is all the key lookups below read.
  TBankRecord Bank(int kod, std::string_view nameUtf8) {
    TBankRecord r{};
    r.KOD = static_cast<std::uint16_t>(kod);
    r.NAZEV = FromUtf8(nameUtf8);
    return r;
  }

  test::tFakeUi ui_;
  tSqlSession session_;
};

// A path becomes a table only when, after resolving .., it lies in a data path or the work
// directory. The .DB suffix is optional, quotes may be double or single, and the case of the name
// does not matter. A year folder without its database is refused, and a path that is only a string
// value is left alone.
TEST_F(UserSqlTest, PathsAreAttachedOnlyFromTheDataPathsAndTheWorkDirectory) {
  struct tCase {
    const char* what;
    std::string sql;
    bool runs;
  };
  const tCase cases[] = {
      {"a data table with .DB", "SELECT * FROM " + BankTable(), true},
      {"without .DB", "SELECT * FROM \"" + BankDir() + "/BANK2024\"", true},
      {"in single quotes after FROM", "SELECT * FROM '" + BankDir() + "/bank2024.db'", true},
      {"a path inside the data path that climbs out", "SELECT * FROM \"" + BankDir() + "/../../../prog/QIR\"", false},
      {"the program directory", "SELECT * FROM \"" + root_ + "/prog/QIR.DB\"", false},
      {"another directory", "SELECT * FROM \"" + root_ + "/elsewhere/X\"", false},
      {"a year folder without data", "SELECT * FROM \"" + root_ + "/data/b/2025/BANK2025\"", false},
      {"a text that is no table stays a text", "SELECT '" + root_ + "/prog/QIR' AS T", true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    tSqlResult result;
    // Each case runs as a select with a result, so a refusal and a run differ only by whether a
    // reason comes back.
    const std::string reason = Run(c.sql, true, &result);
    EXPECT_EQ(reason.empty(), c.runs) << reason;
  }
  EXPECT_NE(Run("SELECT * FROM \"" + root_ + "/prog/QIR\"", true).find("nelze v dotazu použít"), std::string::npos);
}

TEST_F(UserSqlTest, TheStatementsOwnAttachPragmaAndStructureChangesOfDataAreRefused) {
  struct tCase {
    std::string sql;
    const char* reason;
  };
  const tCase cases[] = {
      {"ATTACH DATABASE '" + root_ + "/prog/qir.sqlite' AS p", "ATTACH"},
      {"PRAGMA writable_schema = 1", "PRAGMA"},
      {"DROP TABLE " + BankTable(), "Strukturu tabulek"},
      {"ALTER TABLE " + BankTable() + " ADD COLUMN X INTEGER", "Strukturu tabulek"},
      {"CREATE INDEX \"" + BankDir() + "/I\" ON BANK2024 (KOD)", ""},
      {"SELECT load_extension('/tmp/x')", ""},
      {"VACUUM INTO 'copy.db'", "VACUUM"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.sql);
    const std::string reason = Run(c.sql);
    EXPECT_FALSE(reason.empty());
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
  // The bank list is whole.
  EXPECT_EQ(FindBank(1, Bank(800, "")), 1);
}

// Changing a row's code and name moves its entries under key 1 (code) and key 2 (name) to the new
// values and removes the old entries. An inserted row gets entries under both keys.
TEST_F(UserSqlTest, AnUpdateOfAKeyFieldLeavesTheTableWalkableUnderItsNewKeys) {
  EXPECT_EQ(Run("UPDATE " + BankTable() + " SET NAZEV = 'Banka Nová', KOD = 801 WHERE KOD = 800"), "");
  const std::int32_t n = FindBank(2, Bank(801, "Banka Nová"));
  EXPECT_GT(n, 0) << "found by the new name";
  EXPECT_EQ(FindBank(1, Bank(801, "")), n) << "found by the new code";
  EXPECT_EQ(FindBank(2, Bank(800, "Česká spořitelna")), 0) << "not by the old name";
  EXPECT_EQ(FindBank(1, Bank(800, "")), 0) << "not by the old code";
  // An insert gets its keys too.
  EXPECT_EQ(Run("INSERT INTO " + BankTable() + " (KOD, NAZEV, SWIFT) VALUES (5500, 'Raiffeisen', 'RZBC')"), "");
  EXPECT_GT(FindBank(1, Bank(5500, "")), 0);
  EXPECT_GT(FindBank(2, Bank(5500, "Raiffeisen")), 0);
}

// Setting every code to 100 collides with the existing 100 on the unique index. The whole
// statement goes back, so code 800 is still on record 1.
TEST_F(UserSqlTest, AStatementThatWouldBreakAKeyOrTouchALockedRecordChangesNothing) {
  // Two banks under one code: the unique index refuses, and the first row's
  // change goes back with it.
  std::string reason = Run("UPDATE " + BankTable() + " SET KOD = 100");
  EXPECT_NE(reason.find("UNIQUE"), std::string::npos) << reason;
  EXPECT_EQ(FindBank(1, Bank(800, "")), 1);

  tKeyedFile bank("BANK", BankDir());
  ASSERT_TRUE(bank.Init(1, 1));
  // A record lock held through the keyed file makes both an update of every row and a delete of
  // the locked row fail, and nothing of either stays.
  ASSERT_TRUE(bank.LockRec(1, 2));  // Komerční banka
  reason = Run("UPDATE " + BankTable() + " SET NAZEV = 'X'");
  EXPECT_NE(reason.find("zamčen"), std::string::npos) << reason;
  reason = Run("DELETE FROM " + BankTable() + " WHERE KOD = 100");
  EXPECT_NE(reason.find("zamčen"), std::string::npos) << reason;
  bank.UnLockRec(2);
  bank.Done();
  EXPECT_GT(FindBank(2, Bank(800, "Česká spořitelna")), 0);
  EXPECT_GT(FindBank(2, Bank(100, "Komerční banka")), 0);

  // A table of a data directory without a record declaration.
  Exec(BankDir() + "/" + std::string(kDirDatabaseName),
       "CREATE TABLE ZZZZ2024 (W_INDEX_PR INTEGER PRIMARY KEY, W_LOCKREC INTEGER, A INTEGER); "
       "INSERT INTO ZZZZ2024 VALUES (1, 0, 1)");
  // A table that follows the data layout but has no record declaration can be read but not
  // written.
  reason = Run("UPDATE \"" + BankDir() + "/ZZZZ2024\" SET A = 2");
  EXPECT_NE(reason.find("nemá popis věty"), std::string::npos) << reason;
  // Reading it is fine.
  tSqlResult result;
  EXPECT_EQ(Run("SELECT A FROM \"" + BankDir() + "/ZZZZ2024\"", true, &result), "");
  EXPECT_EQ(result.Rows, 1);
}

// Work-directory tables are the query's own to create, change and read, but dropping one that does
// not exist fails.
TEST_F(UserSqlTest, WorkTablesAreTheQuerysOwn) {
  const std::string table = "\"" + root_ + "/prace/POM\"";
  EXPECT_NE(Run("DROP TABLE " + table), "");
  EXPECT_EQ(Run("CREATE TABLE " + table + " AS SELECT KOD, NAZEV FROM " + BankTable()), "");
  EXPECT_EQ(Run("UPDATE " + table + " SET NAZEV = 'x' WHERE KOD = 300"), "");
  tSqlResult result;
  EXPECT_EQ(Run("SELECT NAZEV FROM " + table + " WHERE KOD = 300", true, &result), "");
  ASSERT_EQ(result.Rows, 1);
  // A table of the in-memory main database lives for the session.
  EXPECT_EQ(Run("CREATE TABLE t (a INTEGER)"), "");
  EXPECT_EQ(Run("INSERT INTO t VALUES (1), (2)"), "");
  EXPECT_EQ(Run("SELECT * FROM t", true, &result), "");
  EXPECT_EQ(result.Rows, 2);
}

// Result types follow the source. KOD gives Word, NAZEV gives String of its declared 50, KOD * 2
// gives LargeInt, and KOD / 3.0 gives Float. NULL gives an empty String, and a computed text gives
// String of its length, 5 for abcde.
TEST_F(UserSqlTest, TheRowsAreCopiedWithTheTypesOfTheirFieldsAndNoReadTransactionStays) {
  tSqlResult result;
  ASSERT_EQ(Run("SELECT KOD, NAZEV, KOD * 2 AS DVOJ, KOD / 3.0 AS TRETINA, NULL AS NIC, 'ab' || 'cde' AS T FROM " +
                    BankTable() + " ORDER BY KOD",
                true, &result),
            "");
  ASSERT_EQ(result.Rows, 3);
  ASSERT_EQ(result.Columns.size(), 6u);
  struct tExpected {
    const char* name;
    tResultType type;
    int size;
  };
  const tExpected expected[] = {{"KOD", tResultType::Word, 0},          {"NAZEV", tResultType::String, 50},
                                {"DVOJ", tResultType::LargeInt, 0},     {"TRETINA", tResultType::Float, 0},
                                {"NIC", tResultType::String, 0},        {"T", tResultType::String, 5}};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(result.Columns[i].Name, expected[i].name);
    EXPECT_EQ(result.Columns[i].Type, expected[i].type);
    EXPECT_EQ(result.Columns[i].Size, expected[i].size);
  }
  // The rows sit in their own table file in query order, so rowid order yields code 100 first.
  ASSERT_TRUE(fs::exists(result.FilePath()));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(result.FilePath().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, ("SELECT KOD, NAZEV FROM \"" + result.TableName() + "\" ORDER BY rowid").c_str(),
                               -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 100);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "Komerční banka");
  sqlite3_finalize(st);
  sqlite3_close(db);

  // Another station can write the data at once: nothing holds it.
  sqlite3* other = nullptr;
  // BEGIN EXCLUSIVE succeeding on another connection shows the session left no read transaction
  // open on the data.
  ASSERT_EQ(sqlite3_open((BankDir() + "/" + std::string(kDirDatabaseName)).c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  const std::string file = result.FilePath();
  // Erase deletes the result's file.
  result.Erase();
  EXPECT_FALSE(fs::exists(file));
  // No row: no table file.
  ASSERT_EQ(Run("SELECT * FROM " + BankTable() + " WHERE KOD = 1", true, &result), "");
  // A query with no rows leaves no table name and no work file starting with !SR.
  EXPECT_EQ(result.Rows, 0);
  EXPECT_TRUE(result.Table.empty());
  for (const std::string& name : WorkFiles()) EXPECT_NE(name.rfind("!SR", 0), 0u) << name;
}

}  // namespace
}  // namespace qir

namespace qir {
namespace {

// TransactionStatementOf returns, in upper case, the transaction keyword that begins a statement.
// It skips leading blanks and comments and splits only at semicolons outside strings. Keywords
// inside strings, quoted identifiers, trigger bodies or comments, and words that merely start with
// a keyword, give an empty result, as does empty text.
TEST(UserSqlText, StatementsThatBeginEndOrNestATransactionAreFound) {
  struct tCase {
    const char* sql;
    const char* word;
  };
  const tCase cases[] = {
      {"COMMIT", "COMMIT"},
      {"  commit;", "COMMIT"},
      {"UPDATE t SET a = 1; COMMIT; SELECT 1", "COMMIT"},
      {"/* první */ END TRANSACTION", "END"},
      {"-- komentář\nROLLBACK TO a", "ROLLBACK"},
      {"SAVEPOINT a; UPDATE t SET a = 1", "SAVEPOINT"},
      {"UPDATE t SET a = 'x;'; release a", "RELEASE"},
      {"BEGIN IMMEDIATE", "BEGIN"},
      {"SELECT 1;\nBegin;", "BEGIN"},
      {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO u VALUES (1); END; SELECT 1", ""},
      {"SELECT 'COMMIT; END' AS a", ""},
      {"SELECT \"BEGIN\" FROM t; SELECT [END] FROM u", ""},
      {"SELECT 1 -- ; COMMIT", ""},
      {"UPDATE t SET ending = 1; SELECT committed FROM t", ""},
      {"", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(TransactionStatementOf(c.sql), c.word);
  }
}

// Installation tables in a data directory's database stay out of reach by every route tried: by
// path, by lower-case file name, through the schema name attached for another table, and in
// writes. None of these routes yields a row.
TEST_F(UserSqlTest, TheInstallationFilesOfADataDirectoryStayOutOfReach) {
  Exec(BankDir() + "/" + std::string(kDirDatabaseName),
       "CREATE TABLE \"QIR-USER\" (W_INDEX_PR INTEGER PRIMARY KEY, W_LOCKREC INTEGER, JmenoUzivatele TEXT, "
       "HesloUzivatele TEXT); INSERT INTO \"QIR-USER\" VALUES (1, 0, 'SPRAVCE', 'tajne')");
  const std::string users = "\"" + BankDir() + "/QIR-USER\"";
  const std::string cases[] = {
      "SELECT HesloUzivatele FROM " + users,
      "SELECT * FROM '" + BankDir() + "/qir-user.db'",
      // Through the generated name of a directory attached for another table.
      "SELECT B.KOD, U.HesloUzivatele FROM " + BankTable() + " B, usr1.\"QIR-USER\" U",
      "UPDATE " + users + " SET HesloUzivatele = 'x'",
      "DELETE FROM \"" + BankDir() + "/QIR-DATA\"",
  };
  for (const std::string& sql : cases) {
    SCOPED_TRACE(sql);
    tSqlResult result;
    // Only texts starting with SELECT run as a select.
    const std::string reason = Run(sql, sql.rfind("SELECT", 0) == 0, &result);
    EXPECT_NE(reason.find("instalačních souborů"), std::string::npos) << reason;
    EXPECT_EQ(result.Rows, 0);
  }
}

// The longest pause between two pulses of a run, and their count.
struct tPulses {
  // The first pause is measured from construction, so it also covers the time before the first
  // pulse.
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration longest{};
  int count = 0;
  void operator()() {
    const auto now = std::chrono::steady_clock::now();
    longest = std::max(longest, now - last);
    last = now;
    ++count;
  }
};

// A second thread interrupts after 300 ms. Execute must then return kSqlInterrupted within a
// second, having pulsed more than 3 times with no gap of 250 ms. It must leave no result, no
// change and no usable session.
TEST_F(UserSqlTest, AnEndlessQueryIsBrokenOffAndItsChangeRolledBack) {
  const std::string endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c";
  struct tCase {
    const char* what;
    std::string sql;
    bool select;
  };
  // The third case cuts the 16 characters " SELECT x FROM c" off the endless text and appends a
  // select with LIMIT 1, so the CREATE finishes and only the INSERT runs forever. The final check
  // then finds no POM, which shows the whole run went back.
  const tCase cases[] = {
      {"rows copied into the result table", endless, true},
      {"the rows of a statement after a change", "UPDATE " + BankTable() + " SET NAZEV = 'X'; " + endless, false},
      {"a change that never ends",
       "CREATE TABLE \"" + root_ + "/prace/POM\" AS " + endless.substr(0, endless.size() - 16) +
           " SELECT x FROM c LIMIT 1; INSERT INTO \"" + root_ + "/prace/POM\" " + endless,
       false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    tSqlSession session;
    tPulses pulses;
    session.SetPulse([&] { pulses(); });
    std::chrono::steady_clock::time_point broken;
    std::thread user([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      // The time is taken before Interrupt is called, so the one-second limit covers the session's
      // whole reaction.
      broken = std::chrono::steady_clock::now();
      session.Interrupt();
    });
    tSqlResult result;
    std::string reason;
    const bool ran = session.Execute(FromUtf8(c.sql), c.select, &result, reason);
    const auto returned = std::chrono::steady_clock::now();
    user.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(reason, kSqlInterrupted);
    EXPECT_LT(returned - broken, std::chrono::seconds(1));
    // The windows kept living while the engine worked.
    EXPECT_GT(pulses.count, 3);
    EXPECT_LT(pulses.longest, std::chrono::milliseconds(250));
    // An interrupted statement leaves neither a result table nor an !SR work file.
    EXPECT_TRUE(result.Table.empty());
    for (const std::string& name : WorkFiles()) EXPECT_NE(name.rfind("!SR", 0), 0u) << name;
    // Nothing of the change stays, and the run takes no further statement.
    EXPECT_GT(FindBank(2, Bank(800, "Česká spořitelna")), 0);
    // An interrupted session refuses every later statement with the same reason.
    EXPECT_FALSE(session.Execute("SELECT 1", true, &result, reason));
    EXPECT_EQ(reason, kSqlInterrupted);
  }
  tSqlResult result;
  EXPECT_NE(Run("SELECT * FROM \"" + root_ + "/prace/POM\"", true, &result).find("no such table"), std::string::npos);
}

// rows(n) yields n rows of a number and a 50-digit text. Under a 1 MiB bound, each kind of write
// fails at 40000 or 1000000 rows and succeeds at 400, including the engine's temporary sort and
// DISTINCT files. Three POPIS values of 500000 characters need about 1.5 MB, while three of 5000
// need about 15 kB.
TEST_F(UserSqlTest, WhatAStatementWritesIsBounded) {
  // Rows of 40000 and of 400 numbers with a text of 50 characters each:
  // about 2.5 MB and 25 kB.
  const auto rows = [](int n) {
    return "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT " + std::to_string(n) +
           ") SELECT x, printf('%050d', x) AS t FROM c";
  };
  const std::string pom = "\"" + root_ + "/prace/POM\"";
  struct tCase {
    const char* what;
    std::string over, within;
    bool select;
  };
  const tCase cases[] = {
      {"the result table", rows(40000), rows(400), true},
      {"a table of the work directory", "CREATE TABLE " + pom + " AS " + rows(40000),
       "CREATE TABLE " + pom + " AS " + rows(400), false},
      {"a data table", "UPDATE " + BankTable() + " SET POPIS = printf('%.*c', 500000, 'x')",
       "UPDATE " + BankTable() + " SET POPIS = printf('%.*c', 5000, 'x')", false},
      {"a table of the run", "CREATE TABLE t AS " + rows(40000), "CREATE TABLE t AS " + rows(400), false},
      // About 60 MB sorted or set apart in the engine's temporary files, for
      // a result of one row.
      {"a sort", "SELECT x FROM (SELECT x, row_number() OVER (ORDER BY t DESC) AS r FROM (" + rows(1000000) +
                     ")) WHERE r = 1",
       "SELECT x FROM (SELECT x, row_number() OVER (ORDER BY t DESC) AS r FROM (" + rows(400) + ")) WHERE r = 1",
       true},
      {"a DISTINCT", "SELECT count(DISTINCT t) FROM (" + rows(1000000) + ")",
       "SELECT count(DISTINCT t) FROM (" + rows(400) + ")", true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    tSqlSession session;
    session.LimitBytes = 1 << 20;
    tSqlResult result;
    std::string reason;
    EXPECT_FALSE(session.Execute(FromUtf8(c.over), c.select, &result, reason));
    // The refusal text is built from the bound itself.
    EXPECT_EQ(reason, SqlLimitReason(1 << 20));
    EXPECT_TRUE(result.Table.empty());
    EXPECT_TRUE(session.Execute(FromUtf8(c.within), c.select, &result, reason)) << ToUtf8(reason);
  }
  for (const std::string& name : WorkFiles()) EXPECT_NE(name.rfind("!SR", 0), 0u) << name;
  // The message gives the bound in MB, here 100 for 100 << 20.
  EXPECT_EQ(ToUtf8(SqlLimitReason(100 << 20)),
            "Dotaz překročil povolený objem dat 100 MB (nastavení QIR_SQL_VYSLEDEK_MB v QIR.CFG), nebo je disk plný.");
}

// SqlLimitMb reads QIR_SQL_VYSLEDEK_MB from QIR.CFG in the current directory, ignoring the case of
// the key, spaces around = and other lines. Zero, negative, non-numeric and too-large values, as
// well as a missing line, give kDefaultSqlLimitMb.
TEST_F(UserSqlTest, TheBoundIsASettingOfTheConfiguration) {
  struct tCase {
    const char* line;
    std::int32_t mb;
  };
  const tCase cases[] = {
      {nullptr, kDefaultSqlLimitMb},
      {"QIR_SQL_VYSLEDEK_MB=5", 5},
      {"qir_sql_vysledek_mb = 2048", 2048},
      {"QIR_SQL_VYSLEDEK_MB=0", kDefaultSqlLimitMb},
      {"QIR_SQL_VYSLEDEK_MB=-3", kDefaultSqlLimitMb},
      {"QIR_SQL_VYSLEDEK_MB=mnoho", kDefaultSqlLimitMb},
      {"QIR_SQL_VYSLEDEK_MB=99999999", kDefaultSqlLimitMb},
  };
  const fs::path previous = fs::current_path();
  // The file is read from the current directory, so the test moves to the world's root and moves
  // back after the loop.
  fs::current_path(root_);
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "no line");
    fs::remove("QIR.CFG");
    // Each case writes a fresh QIR.CFG whose first line is another setting, so the key must be
    // found on a later line.
    if (c.line) std::ofstream("QIR.CFG", std::ios::binary) << "QIR_TEMP=x\r\n" << c.line << "\r\n";
    EXPECT_EQ(SqlLimitMb(), c.mb);
    // The session bound is the megabytes shifted by 20 in 64 bits. 2048 << 20 is 2147483648, which
    // is above the 32-bit maximum.
    EXPECT_EQ(tSqlSession().LimitBytes, static_cast<std::int64_t>(c.mb) << 20);
  }
  fs::current_path(previous);
}

}  // namespace
}  // namespace qir

namespace qir {
namespace {

// A fresh demo installation whose data the queries run on.
class UserSqlDemoTest : public test::tDemoWorld {
 protected:
  // EnterWorld builds the demo installation, and SetUp stops after a fatal failure there.
  // Otherwise it loads installation record 1 so that the session's data paths point into the demo.
  void SetUp() override {
    EnterWorld("qir-usersql-demo-XXXXXX", true);
    if (HasFatalFailure()) return;
    tProgramInstallFile file;
    ASSERT_TRUE(file.InitInDir(demo_.ProgramDir, 1, 0));
    ASSERT_TRUE(file.GetRec(1, &ProgramInstallRecord));
    file.Done();
    FiscalYearDirName = "2024";
    CurrentFiscalYear = {"2024", "2023", "2025"};
  }
  void TearDown() override {
    FiscalYearDirName = {};
    LeaveWorld();
  }

  std::string YearDir() const { return NativePath(demo_.YearDir); }
  // The bank table as a query names it, in double quotes.
  std::string Bank() const { return "\"" + YearDir() + "BANK2024\""; }

  // The record number the bank list finds under the code, 0 for none, and
  // the code of the record it finds.
  std::int32_t FindCode(int kod, int& found) {
    tKeyedFile bank("BANK", demo_.YearDir);
    EXPECT_TRUE(bank.Init(1, 1));
    TBankRecord r{};
    r.KOD = static_cast<std::uint16_t>(kod);
    std::int32_t n = 0;
    found = 0;
    // The code is looked up under key 1, and the record is read back to return the code it
    // actually holds.
    if (bank.FindKey(1, n, bank.BuildKey(1, &r))) {
      TBankRecord got{};
      EXPECT_TRUE(bank.GetRec(n, &got));
      found = got.KOD;
    } else {
      // A miss returns 0, whatever FindKey left in n.
      n = 0;
    }
    bank.Done();
    return n;
  }

  // Every key column of every declared table of the year directory against
  // the key that the record layer builds from the record it reads; the
  // number of tables compared.
  int CheckEveryKey() {
    int tables = 0;
    sqlite3* db = nullptr;
    // The year's database is opened read-only, so the check cannot change what it checks.
    EXPECT_EQ(sqlite3_open_v2((YearDir() + std::string(kDirDatabaseName)).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    std::vector<std::string> names;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const std::string& table : names) {
      const std::string code = table.substr(0, 4);
      const tRecordIndexRow* row = FindRecordIndexRow(code);
      // Only tables named by a four-character code plus 2024 that have both a record index row and
      // a file catalog entry are compared.
      if (table != code + "2024" || !row || !FindFileCatalogEntry(code)) continue;
      SCOPED_TRACE(table);
      tKeyedFile file(code, demo_.YearDir);
      if (!file.Init(1, 1)) {
        ADD_FAILURE() << "cannot open";
        continue;
      }
      ++tables;
      std::string columns = "W_INDEX_PR";
      // Each key column is named by KeyColumnName(k) for k from 1 to KeyCount and is read next to
      // the record number.
      for (int k = 1; k <= file.KeyCount; ++k) columns += ", " + QuoteIdent(KeyColumnName(k).str());
      sqlite3_prepare_v2(db, ("SELECT " + columns + " FROM " + QuoteIdent(table)).c_str(), -1, &st, nullptr);
      // The buffer has 16 bytes beyond the record length and is zeroed for each row, so no earlier
      // record's bytes reach the built key.
      std::vector<std::uint8_t> buffer(static_cast<std::size_t>(file.RecordLength) + 16);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const auto recNo = static_cast<std::int32_t>(sqlite3_column_int64(st, 0));
        std::fill(buffer.begin(), buffer.end(), 0);
        EXPECT_TRUE(file.GetRec(recNo, buffer.data()));
        for (int k = 1; k <= file.KeyCount; ++k) {
          std::string built = file.BuildKey(static_cast<std::int16_t>(k), buffer.data()).str();
          // The built key is cut to the key's length and stripped of trailing spaces, which is the
          // form compared with the stored column.
          built.resize(std::min<std::size_t>(built.size(), file.Keys[static_cast<std::size_t>(k)].Length));
          while (!built.empty() && built.back() == ' ') built.pop_back();
          const auto* stored = static_cast<const char*>(sqlite3_column_blob(st, k));
          EXPECT_EQ(std::string(stored ? stored : "", static_cast<std::size_t>(sqlite3_column_bytes(st, k))), built)
              << "record " << recNo << ", key " << k;
        }
      }
      sqlite3_finalize(st);
      file.Done();
    }
    sqlite3_close(db);
    return tables;
  }

  test::tFakeUi ui_;
};

// Each hostile text runs in a fresh session and must fail. Transaction words are refused wherever
// they stand, even after a comment or under EXPLAIN, and an error or unique conflict after an
// update undoes that update. Codes 800 and 100 must remain, 901 and 902 must never appear, and
// every stored key must match its record.
TEST_F(UserSqlDemoTest, HostileQueriesAreRefusedOrRolledBackWhole) {
  const std::string set901 = "UPDATE " + Bank() + " SET KOD = 901 WHERE KOD = 800";
  const std::string set902 = "UPDATE " + Bank() + " SET KOD = 902 WHERE KOD = 100";
  struct tCase {
    const char* what;
    std::string sql;
    const char* reason;  // a part of it (UTF-8)
  };
  const tCase cases[] = {
      {"COMMIT", "COMMIT", "Příkaz COMMIT není v dotazu dovolen"},
      {"ROLLBACK", set901 + "; ROLLBACK", "Příkaz ROLLBACK není"},
      {"END", set901 + ";\nEND TRANSACTION;", "Příkaz END není"},
      {"SAVEPOINT and RELEASE", "SAVEPOINT a; " + set901 + "; RELEASE a", "Příkaz SAVEPOINT není"},
      {"RELEASE", set901 + "; release a", "Příkaz RELEASE není"},
      {"BEGIN", "BEGIN; " + set901 + "; COMMIT", "Příkaz BEGIN není"},
      {"a COMMIT between two updates", set901 + "; COMMIT; " + set902, "Příkaz COMMIT není"},
      {"a COMMIT behind a comment", set901 + "; /* ; */ commit", "Příkaz COMMIT není"},
      {"a COMMIT that is only explained", set901 + "; EXPLAIN COMMIT", "Příkaz COMMIT není"},
      {"an update, a COMMIT and an error", set901 + "; COMMIT; SELECT no_such_function()", "Příkaz COMMIT není"},
      {"an update followed by an error", set901 + "; " + set902 + "; SELECT no_such_function()",
       "no such function"},
      {"an update that breaks a unique key", set901 + "; UPDATE " + Bank() + " SET KOD = 300 WHERE KOD = 100",
       "UNIQUE"},
      {"an update that fails by its own conflict rule",
       set901 + "; UPDATE OR ROLLBACK " + Bank() + " SET KOD = 300 WHERE KOD = 100", "UNIQUE"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    tSqlSession session;
    std::string reason;
    EXPECT_FALSE(session.Execute(FromUtf8(c.sql), false, nullptr, reason));
    EXPECT_NE(ToUtf8(reason).find(c.reason), std::string::npos) << ToUtf8(reason);
    int found = 0;
    EXPECT_GT(FindCode(800, found), 0);
    EXPECT_EQ(found, 800);
    EXPECT_GT(FindCode(100, found), 0);
    EXPECT_EQ(found, 100);
    EXPECT_EQ(FindCode(901, found), 0);
    EXPECT_EQ(FindCode(902, found), 0);
    // At least one table must have been compared, or the key check shows nothing.
    EXPECT_GE(CheckEveryKey(), 1);
  }

  // The same updates as one change of their own: the keys follow the rows.
  tSqlSession session;
  std::string reason;
  // Without a transaction word or an error, the two updates commit, and both rows are found under
  // their new codes.
  ASSERT_TRUE(session.Execute(FromUtf8(set901 + "; " + set902), false, nullptr, reason)) << ToUtf8(reason);
  int found = 0;
  EXPECT_EQ(FindCode(800, found), 0);
  EXPECT_GT(FindCode(901, found), 0);
  EXPECT_EQ(found, 901);
  EXPECT_GT(FindCode(902, found), 0);
  EXPECT_EQ(found, 902);
  EXPECT_GE(CheckEveryKey(), 1);
}

}  // namespace
}  // namespace qir
