#include "reports/UserSql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "base/Cp1250.h"
#include "tests/reports/UserSqlWorld.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

namespace fs = std::filesystem;

using test::tUserSqlWorld;

class UserSqlTest : public tUserSqlWorld {
 protected:
  // Runs a statement; the reason in UTF-8 (empty when it ran).
  std::string Run(const std::string& utf8, bool select = false, tSqlResult* result = nullptr) {
    std::string reason;
    const bool ok = session_.Execute(FromUtf8(utf8), select, result, reason);
    EXPECT_EQ(ok, reason.empty()) << ToUtf8(reason);
    return ToUtf8(reason);
  }

  TBankRecord Bank(int kod, std::string_view nameUtf8) {
    TBankRecord r{};
    r.KOD = static_cast<std::uint16_t>(kod);
    r.NAZEV = FromUtf8(nameUtf8);
    return r;
  }

  test::tFakeUi ui_;
  tSqlSession session_;
};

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

TEST_F(UserSqlTest, AStatementThatWouldBreakAKeyOrTouchALockedRecordChangesNothing) {
  // Two banks under one code: the unique index refuses, and the first row's
  // change goes back with it.
  std::string reason = Run("UPDATE " + BankTable() + " SET KOD = 100");
  EXPECT_NE(reason.find("UNIQUE"), std::string::npos) << reason;
  EXPECT_EQ(FindBank(1, Bank(800, "")), 1);

  tKeyedFile bank("BANK", BankDir());
  ASSERT_TRUE(bank.Init(1, 1));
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
  reason = Run("UPDATE \"" + BankDir() + "/ZZZZ2024\" SET A = 2");
  EXPECT_NE(reason.find("nemá popis věty"), std::string::npos) << reason;
  // Reading it is fine.
  tSqlResult result;
  EXPECT_EQ(Run("SELECT A FROM \"" + BankDir() + "/ZZZZ2024\"", true, &result), "");
  EXPECT_EQ(result.Rows, 1);
}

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
  ASSERT_EQ(sqlite3_open((BankDir() + "/" + std::string(kDirDatabaseName)).c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  const std::string file = result.FilePath();
  result.Erase();
  EXPECT_FALSE(fs::exists(file));
  // No row: no table file.
  ASSERT_EQ(Run("SELECT * FROM " + BankTable() + " WHERE KOD = 1", true, &result), "");
  EXPECT_EQ(result.Rows, 0);
  EXPECT_TRUE(result.Table.empty());
  for (const std::string& name : WorkFiles()) EXPECT_NE(name.rfind("!SR", 0), 0u) << name;
}

}  // namespace
}  // namespace qir
