// A generated GPC file of 100,000 items (100 statements of 1,000) read into
// the statement work files; items/s is the figure to watch.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bank/formats/B__CSAS.h"
#include "bank/formats/BankInput.h"
#include "bank/formats/BankParams.h"
#include "bank/formats/StatementFiles.h"
#include "base/RunState.h"
#include "records/Engine.h"
#include "records/Paths.h"

namespace qir {
namespace {

constexpr int kStatements = 100;
constexpr int kItemsPerStatement = 1000;
constexpr int kItems = kStatements * kItemsPerStatement;

std::string HeaderLine(int statement) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "074%016d%-20s%s%014d+%014d+%014d+%014d+%03d%s%14s", 1234567890 + statement,
                "Firma s.r.o.", "010324", 100000, 200000, 50000, 150000, statement % 1000, "050324", "");
  return buf;
}

std::string ItemLine(int item) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "075%016d%016d%13d%012d%d%010d00%04d%04d%010d%6s%-20s%5s%s", 1234567890,
                156789 + item, item, 1000 + item, 1 + item % 2, item, 800, 308, item % 1000, "",
                "Protistrana", "", "050324");
  return buf;
}

struct tWorld {
  std::string dir;
  std::string file;
  tWorld() {
    char tmpl[] = "/tmp/qir-gpc-bench-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    FiscalYearBounds.FirstYear = 2024;
    file = dir + "vypis.gpc";
    std::ofstream out(file, std::ios::binary);
    int item = 0;
    for (int s = 1; s <= kStatements; ++s) {
      out << HeaderLine(s) << "\r\n";
      for (int i = 0; i < kItemsPerStatement; ++i) out << ItemLine(++item) << "\r\n";
    }
    SetBankFileChooser([this](const tBankFileRequest&, std::string& chosen) {
      chosen = file;
      return true;
    });
  }
  ~tWorld() {
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_ReadGpcStatements(benchmark::State& state) {
  static tWorld world;
  const TBankParamBlock block;
  for (auto _ : state) {
    TStatementHeaderFile headers;
    TStatementLineFile lines;
    headers.Init(3, 0);
    lines.Init(3, 0);
    if (!ReadStatementGpcCsas(headers, lines, block)) state.SkipWithError("the file was not read");
    state.PauseTiming();
    if (lines.UsedRecs() != kItems) state.SkipWithError("items missing");
    headers.DeleteFile();
    lines.DeleteFile();
    state.ResumeTiming();
  }
  state.counters["items/s"] = benchmark::Counter(kItems, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadGpcStatements)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qir
