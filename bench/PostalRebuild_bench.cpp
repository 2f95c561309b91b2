// The postal-code rebuild of 20,000 lines into an empty list, against the
// plainest way of storing the same pairs: AddRecord of each in one change.
// Both open the list's file object and fill an empty table in the same run;
// read the pair as a ratio Rebuild / AddRecord.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "codelists/a_FiPSC.h"
#include "codelists/a_GenPSC.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"

namespace qir {
namespace {

constexpr int kLines = 20000;

std::string PscOf(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d %02d", 100 + i / 100, i % 100);
  return buf;
}
std::string TownOf(int i) { return FromUtf8("Obec číslo ") + std::to_string(i); }

struct tWorld {
  std::string dir;
  std::string input;
  std::vector<TPostalCodeRecord> pairs;
  int round = 0;

  tWorld() {
    char tmpl[] = "/tmp/qir-bench-psc-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    FiscalYearDirName = "2024";
    input = dir + "psc.txt";
    std::ofstream out(input, std::ios::binary);
    out << FromUtf8("PSČ\tObec\tOkres\r\n");
    for (int i = 0; i < kLines; ++i) {
      out << PscOf(i) << '\t' << TownOf(i) << "\tokres\r\n";
      TPostalCodeRecord r{};
      r.PSC = PscOf(i);
      r.Mesto = TownOf(i);
      pairs.push_back(r);
    }
  }
  ~tWorld() {
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A fresh data path with an empty fiscal-year folder.
  void NewDataPath() {
    const std::string path = dir + "r" + std::to_string(++round) + "/";
    std::filesystem::create_directories(path + "2024");
    CodeListDataPath = path;
  }
};

tWorld& World() {
  static tWorld world;
  return world;
}

// One timed round per iteration: the list's file object on an empty table,
// filled by `fill`.
template <class Fill>
void Rounds(benchmark::State& state, Fill fill) {
  tWorld& w = World();
  for (auto _ : state) {
    state.PauseTiming();
    w.NewDataPath();
    state.ResumeTiming();
    auto file = OpenPostalCodeFile();
    fill(w, *file);
    if (file->UsedRecs() != kLines) state.SkipWithError("pairs lost");
    file->Done();
  }
}

void BM_PostalRebuild(benchmark::State& state) {
  Rounds(state, [](tWorld& w, tSoubor& file) {
    std::FILE* in = std::fopen(w.input.c_str(), "rb");
    TPostalCodeRecord work{};
    RebuildPostalCodes(in, file, false, work, {});
    std::fclose(in);
  });
}

void BM_AddRecordInOneChange(benchmark::State& state) {
  Rounds(state, [](tWorld& w, tSoubor& file) {
    tChange change;
    for (const TPostalCodeRecord& r : w.pairs) file.AddRecord(&r);
    change.Commit();
  });
}

BENCHMARK(BM_PostalRebuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AddRecordInOneChange)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace qir
