// Page moves of the list browser over tables of 1,000 and 1,000,000 records:
// opening (first page, record count, boundaries), Ctrl+End, Ctrl+Home and
// Page Down. Each iteration is one move; the time per iteration is the time
// per page move and must not grow with the table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Text.h"
#include "bench/BenchApp.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"
#include "tests/ui/BrowseFixture.h"
#include "ui/Keys.h"
#include "ui/a_Browse.h"

namespace qir {
namespace {

using test::tItemFile;
using test::tItemRec;

class tBenchBrowser : public test::tItemRows<TBrowser> {
 public:
  explicit tBenchBrowser(tSoubor& file) : file_(file) {}
  bool OpenFile() override {
    DataFile = &file_;
    return true;
  }
  void ApplyAccessRights() override {
    AccessMode = kAccessFull;
    TBrowser::ApplyAccessRights();
  }
  void FormatLine(int row, Str& line) override {
    const tItemRec& r = BufferOfRecord[static_cast<std::size_t>(row)];
    line = r.Code + " " + r.Nazev;
  }
  void KeyOfRow(int row, Str& key) override {
    key = DataFile->BuildKey(static_cast<std::int16_t>(CurrentIndex),
                             &BufferOfRecord[static_cast<std::size_t>(row)]);
  }
  // What Execute does before the window shows.
  void Open() {
    ApplyAccessRights();
    RecordCount = 2147483647;
    PrvniNacteni();
    FindBoundaryKeys();
    RedrawList();
  }

 private:
  tSoubor& file_;
};

QApplication& App() { return bench::OffscreenApp("Browse_bench"); }

// One data directory for the run, with one table per size.
struct tWorld {
  std::string dir;
  std::map<int, std::unique_ptr<tItemFile>> files;

  tWorld() {
    char tmpl[] = "/tmp/qir-browse-bench-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
  }
  ~tWorld() {
    for (auto& [size, f] : files) f->Done();
    files.clear();
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  tSoubor& File(int size) {
    auto& f = files[size];
    if (f) return *f;
    f = std::make_unique<tItemFile>(dir, "B" + std::to_string(size));
    f->Init(3, 0);
    tChange change;
    for (int i = 0; i < size; ++i) {
      tItemRec r{};
      char code[16];
      std::snprintf(code, sizeof code, "C%08d", i);
      r.Code = code;
      r.Nazev = "NAZEV " + std::to_string(i % 977);
      std::int32_t n = 0;
      f->AddRec(n, &r);
    }
    change.Commit();
    return *f;
  }
};

tWorld& World() {
  static tWorld* world = new tWorld;
  return *world;
}

std::unique_ptr<tBenchBrowser> OpenBrowser(int size) {
  App();
  auto b = std::make_unique<tBenchBrowser>(World().File(size));
  b->Init(0, 0, "Bench", "", "A", 0);
  b->Open();
  return b;
}

void BM_Open(benchmark::State& state) {
  auto b = OpenBrowser(static_cast<int>(state.range(0)));
  for (auto _ : state) b->Open();
}

void BM_CtrlEnd(benchmark::State& state) {
  auto b = OpenBrowser(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    b->Navigate(cmCtrlEnd);
    state.PauseTiming();
    b->Navigate(cmCtrlHome);
    state.ResumeTiming();
  }
}

void BM_CtrlHome(benchmark::State& state) {
  auto b = OpenBrowser(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    b->Navigate(cmCtrlEnd);
    state.ResumeTiming();
    b->Navigate(cmCtrlHome);
  }
}

// 100 Page Downs from the first page per iteration, timed per move.
void BM_PageDown100(benchmark::State& state) {
  auto b = OpenBrowser(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    b->Navigate(cmCtrlHome);
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i) b->Navigate(vkNext);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}

BENCHMARK(BM_Open)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtrlEnd)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtrlHome)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDown100)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
