// Page moves of the external-address list over a book of 100,000 addresses,
// unfiltered and with the notes filter, which one address in 100 passes (so
// a page move reads about 1,200 records). The baseline walks the same index
// with the plain file object, reading each record with its notes: the cost
// per record read that a filtered move is measured against.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/RunState.h"
#include "bench/BenchApp.h"
#include "partners/a_FiExAd.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "ui/Keys.h"

namespace qir {
namespace {

constexpr int kAddresses = 100000;
constexpr int kNotesEvery = 100;

QApplication& App() { return bench::OffscreenApp("ExtAddressList_bench"); }

struct tWorld {
  std::string dir;
  tWorld() {
    char tmpl[] = "/tmp/qir-exad-bench-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    std::filesystem::create_directories(dir + "2024");
    WorkDir = dir;
    FiscalYearDirName = "2024";
    CodeListDataPath = dir;
    UserAccessLevel = 2;
    tExtAdresy file;
    file.Init(3, 0);
    const std::string notes = "poznamka";
    tChange change;
    for (int i = 0; i < kAddresses; ++i) {
      tVetaExtAdresa r{};
      char text[32];
      std::snprintf(text, sizeof text, "%010d", i);
      r.MATCH_CODE = text;
      std::snprintf(text, sizeof text, "FIRMA %06d", (i * 7919) % kAddresses);
      r.NAZ_FIRM[0] = text;
      r.MESTO_FIRM = "BRNO";
      file.NotesToWrite = i % kNotesEvery == 0 ? &notes : nullptr;
      std::int32_t n = 0;
      file.AddRec(n, &r);
    }
    file.NotesToWrite = nullptr;
    change.Commit();
    file.Done();
  }
  ~tWorld() {
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

tWorld& World() {
  static tWorld* world = new tWorld;
  return *world;
}

std::unique_ptr<tVyberExtAdresy> OpenList(bool notesFilter) {
  App();
  World();
  auto list = std::make_unique<tVyberExtAdresy>();
  SetupExternalAddressList(*list, "Bench", kExtAddressHeader, 0, "A");
  list->NotesFilter = notesFilter;
  list->ApplyAccessRights();
  list->RecordCount = 2147483647;
  list->PrvniNacteni();
  list->FindBoundaryKeys();
  list->RedrawList();
  return list;
}

// 20 Page Downs from the first page per iteration, timed per move.
void PageMoves(benchmark::State& state, bool notesFilter) {
  auto list = OpenList(notesFilter);
  for (auto _ : state) {
    state.PauseTiming();
    list->Navigate(cmCtrlHome);
    state.ResumeTiming();
    for (int i = 0; i < 20; ++i) list->Navigate(vkNext);
  }
  state.SetItemsProcessed(state.iterations() * 20);
  list->Done();
}

void BM_PageMoveUnfiltered(benchmark::State& state) { PageMoves(state, false); }
void BM_PageMoveNotesFilter(benchmark::State& state) { PageMoves(state, true); }

// The baseline: a walk of the name index reading every record with its
// notes, as many records as one filtered page move reads (12 pages' worth
// of a 1-in-100 filter: 1,200 records).
void BM_KeyWalkBaseline(benchmark::State& state) {
  World();
  tExtAdresy file;
  file.Init(2, 0);
  tExtAddress a;
  for (auto _ : state) {
    file.ClearKey(2);
    std::int32_t recNo = 0;
    Str key;
    for (int i = 0; i < 1200 && file.NextKey(2, recNo, key); ++i) file.ReadAddress(recNo, a);
  }
  state.SetItemsProcessed(state.iterations() * 1200);
  file.Done();
}

BENCHMARK(BM_KeyWalkBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageMoveUnfiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageMoveNotesFilter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
