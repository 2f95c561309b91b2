// The world of the document tests: two data directories with the test
// document's tables, a 1024 x 768 screen, the lower layers' messages recorded
// by the fake and the windows answered by a script.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "records/Engine.h"
#include "tests/documents/TestDocument.h"
#include "tests/support/FakeUi.h"
#include "tests/support/Station.h"
#include "tests/support/TempWorld.h"
#include "ui/Screen.h"

namespace qir::test {

inline std::string NewDocDir(const std::string& name) {
  const std::string dir = tTempWorld::root + "/" + name + std::to_string(::getpid()) + "_" +
                          std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  std::filesystem::create_directories(dir);
  return dir + "/";
}

// True when the process's work database holds a table of that name.
inline bool WorkTableExists(std::string_view name) {
  sqlite3* db = tEngine::Get().Db();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM main.sqlite_master WHERE type='table' AND name=?", -1, &st,
                     nullptr);
  const std::string utf8 = ToUtf8(name);
  sqlite3_bind_text(st, 1, utf8.c_str(), -1, SQLITE_TRANSIENT);
  const bool found = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
  sqlite3_finalize(st);
  return found;
}

class DocFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenSize({1024, 768});
    headDir = NewDocDir("head");
    lineDir = NewDocDir("lines");
    files = std::make_unique<tDocFiles>(headDir, lineDir);
    ASSERT_TRUE(files->Open());
    FailAtWrite(0);
  }
  void TearDown() override {
    FailAtWrite(0);
    files.reset();
    SetScreenSize({});
  }

  // Every row of the three tables as another station reads them, lock flags
  // and keys included.
  std::vector<std::string> Tables() {
    std::vector<std::string> all;
    for (auto [dir, table] : {std::pair{headDir, "DHDR2024"}, {lineDir, "DLIN2024"}, {lineDir, "DPAY2024"}}) {
      tStation station(dir);
      for (const std::string& row : station.Rows(std::string("SELECT * FROM \"") + table + "\" ORDER BY 1"))
        all.push_back(std::string(table) + ": " + row);
    }
    return all;
  }
  // Another object of each table takes its table lock at once.
  void ExpectNoTableLocked() {
    for (tDocTable::tKind kind : {tDocTable::Head, tDocTable::Line, tDocTable::Pay}) {
      tDocTable other(kind, kind == tDocTable::Head ? headDir : lineDir);
      ASSERT_TRUE(other.Init(2, 1));
      EXPECT_TRUE(other.Lock(1)) << tDocTable::NameOf(kind);
      other.UnLock();
      other.Done();
    }
  }
  // The stored lines of a key: "RADEK TEXT CASTKA" each.
  std::vector<std::string> StoredLines(std::string_view key) {
    tStation station(lineDir);
    return station.Rows("SELECT RADEK, TEXT, CASTKA FROM \"DLIN2024\" WHERE IDENT='" + std::string(key) +
                        "' ORDER BY RADEK");
  }
  long long StoredCount(std::string_view key) {
    tStation station(headDir);
    return station.Value("SELECT POCET FROM \"DHDR2024\" WHERE IDENT='" + std::string(key) + "'");
  }
  // What every save leaves: the header's line count n, lines 1..n without
  // gaps, each under the document's key, and an amount row for each line
  // with an amount.
  void ExpectSavedWhole(std::string_view key) {
    tStation lines(lineDir);
    const long long n = StoredCount(key);
    EXPECT_EQ(lines.Value("SELECT count(*) FROM \"DLIN2024\" WHERE IDENT='" + std::string(key) + "'"), n);
    for (long long i = 1; i <= n; ++i)
      EXPECT_EQ(lines.Value("SELECT count(*) FROM \"DLIN2024\" WHERE IDENT='" + std::string(key) +
                            "' AND RADEK=" + std::to_string(i)),
                1)
          << "line " << i;
    EXPECT_EQ(lines.Value("SELECT count(*) FROM \"DPAY2024\" WHERE IDENT='" + std::string(key) + "'"),
              lines.Value("SELECT count(*) FROM \"DLIN2024\" WHERE IDENT='" + std::string(key) +
                          "' AND CASTKA<>0"));
  }

  tFakeUi ui;
  std::string headDir, lineDir;
  std::unique_ptr<tDocFiles> files;
};

}  // namespace qir::test
