// Shared by the statement-reader benchmarks: 100,000 generated payments in
// 100 statements of 1,000, a temporary work directory whose files the file
// dialog answers with, and one reading of a file into fresh work files.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bank/formats/BankInput.h"
#include "bank/formats/BankParams.h"
#include "bank/formats/StatementFiles.h"
#include "base/RunState.h"
#include "records/Engine.h"
#include "records/Paths.h"

namespace qir::bench {

inline constexpr int kStatements = 100;
inline constexpr int kItemsPerStatement = 1000;
inline constexpr int kItems = kStatements * kItemsPerStatement;

// Payment n (from 1) of the generated files.
struct tPayment {
  int item;
  bool credit;
  long long hellers;
};
inline tPayment Payment(int item) { return {item, item % 2 == 0, 100000 + item}; }

// The payments as GPC lines.
inline std::string GpcFile() {
  std::string out;
  char buf[160];
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    std::snprintf(buf, sizeof buf, "074%016d%-20s%s%014d+%014d+%014d+%014d+%03d%s%14s\r\n", 1234567890 + s,
                  "Firma s.r.o.", "010324", 100000, 200000, 50000, 150000, s % 1000, "050324", "");
    out += buf;
    for (int i = 0; i < kItemsPerStatement; ++i) {
      const tPayment p = Payment(++item);
      std::snprintf(buf, sizeof buf, "075%016d%016d%13d%012lld%d%010d00%04d%04d%010d%6s%-20s%5s%s\r\n",
                    1234567890, 156789 + p.item, p.item, p.hellers, p.credit ? 2 : 1, p.item, 800, 308,
                    p.item % 1000, "", "Protistrana", "", "050324");
      out += buf;
    }
  }
  return out;
}

// The temporary work directory; the file dialog answers with `chosen`.
class tBenchWorld {
 public:
  tBenchWorld() {
    char tmpl[] = "/tmp/qir-reader-bench-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    FiscalYearBounds.FirstYear = 2024;
    SetBankFileChooser([this](const tBankFileRequest&, std::string& path) {
      path = chosen;
      return true;
    });
  }
  ~tBenchWorld() {
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir + name, std::ios::binary) << bytes;
  }

  std::string dir;
  std::string chosen;
};

inline tBenchWorld& BenchWorld() {
  static tBenchWorld world;
  return world;
}

// Reads file (of the work directory) into fresh work files per iteration.
template <class tRead>
void ReadItems(benchmark::State& state, const std::string& file, tRead read) {
  tBenchWorld& world = BenchWorld();
  world.chosen = world.dir + file;
  const TBankParamBlock block;
  for (auto _ : state) {
    TStatementHeaderFile headers;
    TStatementLineFile lines;
    headers.Init(3, 0);
    lines.Init(3, 0);
    if (!read(headers, lines, block)) state.SkipWithError("the file was not read");
    state.PauseTiming();
    if (lines.UsedRecs() != kItems) state.SkipWithError("items missing");
    headers.DeleteFile();
    lines.DeleteFile();
    state.ResumeTiming();
  }
  state.counters["items/s"] = benchmark::Counter(kItems, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace qir::bench
