// The document lines against the bare record operations under them, on the
// same data in the same run: the totals of 10,000 lines against a walk of
// the work safe by its numbers, and the save of 10,000 lines against the
// same records appended in one change. Each pair reads as a ratio.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchApp.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "tests/documents/TestDocument.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr int kLines = 10000;

// The window layer needs an application object; made once, offscreen.
QApplication& App() { return bench::OffscreenApp("Doc_bench"); }

struct tWorld {
  tWorld() {
    App();
    std::string pattern = (std::filesystem::temp_directory_path() / "qir-docbench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    WorkDir = root + "/";
    std::filesystem::create_directories(root + "/head");
    std::filesystem::create_directories(root + "/lines");
    SetScreenSize({1024, 768});
    files = std::make_unique<test::tDocFiles>(root + "/head/", root + "/lines/");
    files->Open();
    doc = test::tTestDocument::New(*files);
    doc->SetIdent("202403 ZKU00007");
    auto& lines = doc->L();
    for (int n = 1; n <= kLines; ++n) {
      lines.Buf = {"řádek"_w, 0, {}};  // no amount: the save writes the lines only
      lines.StoreLine(n);
    }
  }
  ~tWorld() {
    doc->Done();
    doc.reset();
    files.reset();
    tEngine::Get().Shutdown();
    std::filesystem::remove_all(root);
  }
  // Empties the stored lines.
  void ResetLines() {
    files->lines.Done();
    files->lines.Init(3, 0);
  }
  std::string root;
  std::unique_ptr<test::tDocFiles> files;
  std::unique_ptr<test::tTestDocument> doc;
};

tWorld& World() {
  static tWorld world;
  return world;
}

void BM_RecalcTotals(benchmark::State& state) {
  auto& lines = World().doc->L();
  for (auto _ : state) {
    lines.RecalcTotals();
    benchmark::DoNotOptimize(lines.Sum);
  }
}
BENCHMARK(BM_RecalcTotals)->Unit(benchmark::kMillisecond);

void BM_WorkSafeWalk(benchmark::State& state) {
  auto& lines = World().doc->L();
  for (auto _ : state) {
    double sum = 0;
    test::tTestLine line{};
    for (int n = 1; n <= kLines; ++n) {
      lines.WorkSafe->GetByKey(n, &line);
      sum += line.CASTKA;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WorkSafeWalk)->Unit(benchmark::kMillisecond);

// The reads SaveLines makes, alone: every line of the safe inside a change.
void BM_WorkSafeWalkInChange(benchmark::State& state) {
  auto& lines = World().doc->L();
  for (auto _ : state) {
    tChange change;
    test::tTestLine line{};
    for (int n = 1; n <= kLines; ++n) lines.WorkSafe->GetByKey(n, &line);
    change.Commit();
  }
}
BENCHMARK(BM_WorkSafeWalkInChange)->Unit(benchmark::kMillisecond);

void BM_SaveLines(benchmark::State& state) {
  tWorld& world = World();
  auto& lines = world.doc->L();
  for (auto _ : state) {
    state.PauseTiming();
    world.ResetLines();
    state.ResumeTiming();
    tChange change;
    lines.SaveLines();
    change.Commit();
  }
}
BENCHMARK(BM_SaveLines)->Unit(benchmark::kMillisecond);

void BM_BareAddRec(benchmark::State& state) {
  tWorld& world = World();
  for (auto _ : state) {
    state.PauseTiming();
    world.ResetLines();
    state.ResumeTiming();
    tChange change;
    for (int n = 1; n <= kLines; ++n) {
      test::tDocLineRec line{"D202403 ZKU00007", n, "řádek"_w, 0};
      std::int32_t recNo = 0;
      world.files->lines.AddRec(recNo, &line);
    }
    change.Commit();
  }
}
BENCHMARK(BM_BareAddRec)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
