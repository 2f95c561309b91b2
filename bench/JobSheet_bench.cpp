// AddJobSheetItem to an order that already holds 20,000 items of the type,
// against the same append to an order without items, in the same run; read
// the pair as a ratio Full / Empty. The next sequence number is found from
// the end of the order's items, not by walking them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/RunState.h"
#include "codelists/a_ZakList.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"

namespace qir {
namespace {

constexpr int kItems = 20000;

struct tWorld {
  std::string dir;
  std::unique_ptr<TJobSheetFile> file;
  TAcctDocHeaderRec header{};
  TAcctDocLineRec line{};
  int empties = 0;

  tWorld() {
    char tmpl[] = "/tmp/qir-bench-zapo-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    std::filesystem::create_directories(dir + "2024");
    WorkDir = dir;
    CodeListDataPath = dir;
    FiscalYearDirName = "2024";
    file = OpenJobSheetFile(2, 0);
    header.DATUM = " 1. 3.2024";
    line.IDENTIFIKACE = "UD0001";
    line.MA_DATI = 10;
    tChange change;
    Str key;
    for (int i = 0; i < kItems; ++i) AddJobSheetItem(*file, "FULL", 3, key, header, line);
    change.Commit();
  }
  ~tWorld() {
    file->Done();
    file.reset();
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

tWorld& World() {
  static tWorld world;
  return world;
}

void BM_AddToAnOrderOf20000Items(benchmark::State& state) {
  tWorld& w = World();
  Str key;
  for (auto _ : state) AddJobSheetItem(*w.file, "FULL", 3, key, w.header, w.line);
}

void BM_AddToAnOrderWithoutItems(benchmark::State& state) {
  tWorld& w = World();
  Str key;
  for (auto _ : state) AddJobSheetItem(*w.file, "E" + std::to_string(++w.empties), 3, key, w.header, w.line);
}

BENCHMARK(BM_AddToAnOrderWithoutItems)->Iterations(2000);
BENCHMARK(BM_AddToAnOrderOf20000Items)->Iterations(2000);

}  // namespace
}  // namespace qir
