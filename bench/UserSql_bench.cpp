// A user query's SELECT of 100,000 rows of a data table (the bank code list
// of a generated year): the rows copied into the result table and exported
// in mode 2 (the text file), beside a plain sqlite3 walk of the same SELECT
// that formats each row with snprintf into a file, in the same run. The
// query's way should stay within 3x the plain walk, also with the pulse that
// keeps the windows alive while the engine works.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "records/CodeListRecs.h"
#include "records/Engine.h"
#include "records/FileKeys.h"
#include "records/Paths.h"
#include "reports/A_SQL_sh.h"
#include "reports/UserSql.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

constexpr int kRows = 100000;
const char* kColumns = "KOD, NAZEV, SWIFT, POPIS";

struct tWorld {
  std::string root, dir;
  tWorld() {
    (void)&kBankRecordRows;
    char tmpl[] = "/tmp/qir-usersql-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    dir = root + "/data/2024";
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(root + "/prace");
    WorkDir = root + "/prace/";
    ProgramInstallRecord.CA_B_Cesta = root + "/data/";
    FiscalYearDirName = "2024";
    tKeyedFile bank("BANK", dir);
    bank.Init(3, 1);  // the table as the record layer makes it
    bank.Done();
    sqlite3* db = nullptr;
    sqlite3_open((dir + "/" + std::string(kDirDatabaseName)).c_str(), &db);
    sqlite3_exec(db,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                 "INSERT INTO BANK2024 (W_INDEX_PR, W_INDEX_01, W_INDEX_02, W_INDEX_03, KOD, NAZEV, SWIFT, POPIS) "
                 "SELECT i, printf('%05d', i), 'N' || i, 'S' || i, i % 65536, 'Banka č. ' || i, 'SWIFT' || (i % 97), "
                 "'Pobočka v ulici Dlouhá ' || i FROM n",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ~tWorld() {
    tEngine::Get().Shutdown();
    std::filesystem::remove_all(root);
  }
};

tWorld& World() {
  static tWorld world;
  return world;
}

void BM_PlainSqliteWalk(benchmark::State& state) {
  const std::string target = World().root + "/prace/plain.txt";
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((World().dir + "/" + std::string(kDirDatabaseName)).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT ") + kColumns + " FROM BANK2024").c_str(), -1, &st, nullptr);
    std::FILE* out = std::fopen(target.c_str(), "wb");
    char line[512];
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const int n = std::snprintf(line, sizeof line, "%5d %-50s %-30s %-100s\r\n", sqlite3_column_int(st, 0),
                                  reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                  reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                  reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
      std::fwrite(line, 1, static_cast<std::size_t>(n), out);
      ++rows;
    }
    std::fclose(out);
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (rows != kRows) state.SkipWithError("rows missing");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainSqliteWalk)->Unit(benchmark::kMillisecond);

// The query's way; with a pulse (here it only counts) like the one the run
// gives its windows, to show what keeping the windows alive costs.
void RunUserQuery(benchmark::State& state, bool withPulse) {
  const std::string sql = std::string("SELECT ") + kColumns + " FROM \"" + World().dir + "/BANK2024\"";
  const std::string target = World().root + "/prace/query.txt";
  tSqlSession session;
  std::int64_t pulses = 0;
  if (withPulse) session.SetPulse([&pulses] { ++pulses; });
  for (auto _ : state) {
    tSqlResult result;
    std::string reason;
    if (!session.Execute(FromUtf8(sql), true, &result, reason) || result.Rows != kRows ||
        !PrepisDoSouboru(result, {}, target, 2))
      state.SkipWithError("the query failed");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  if (withPulse)
    state.counters["pulses"] = benchmark::Counter(static_cast<double>(pulses), benchmark::Counter::kAvgIterations);
}

void BM_UserQueryCopyAndExport(benchmark::State& state) { RunUserQuery(state, false); }
BENCHMARK(BM_UserQueryCopyAndExport)->Unit(benchmark::kMillisecond);

void BM_UserQueryCopyAndExportWithPulse(benchmark::State& state) { RunUserQuery(state, true); }
BENCHMARK(BM_UserQueryCopyAndExportWithPulse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
