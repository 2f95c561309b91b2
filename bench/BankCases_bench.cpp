// Bank-case matching: 100,000 statement items against 999 cases. Most items
// match a case of a high number (VS, counter-account or KS) or none at all,
// so the walk in number order goes far. Measured in the same run:
//   MatcherPerStatement  the cases read once from the file, then every item
//                        matched (tBankCaseMatcher);
//   MatcherPer50Items    the same with the cases read again every 50 items;
//   WalkInMemory         the plain way: the cases in memory, each item walks
//                        them in number order with the four trimmed tests;
//   MatchBankCasePerItem MatchBankCase as it stands (file opened and read per
//                        item), on 200 items.
// Read the items per second of each as ratios to WalkInMemory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bank/workflow/B_Rol_BP.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

constexpr int kCases = 999;
constexpr int kItems = 100000;

struct tWorld {
  std::string dir;
  std::vector<TBankCaseRecord> cases;
  std::vector<TStatementLineRec> items;

  tWorld() {
    char tmpl[] = "/tmp/qir-bench-bapr-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    ProgramInstallRecord.CA_B_Cesta = dir;
    FiscalYearDirName = "2024";
    std::filesystem::create_directories(dir + "2024");
    for (int n = 1; n <= kCases; ++n) {
      TBankCaseRecord c{};
      c.Cislo = static_cast<std::uint16_t>(n);
      c.Nazev = "Pripad " + std::to_string(n);
      switch (n % 4) {
        case 0:
          c.VAR_SYM = std::to_string(100000 + n);
          break;
        case 1:
          c.SPEC_SYM = std::to_string(200000 + n);
          break;
        case 2:
          c.PROTIUCET = "19-" + std::to_string(300000 + n);
          c.KOD_BANKY = 800;
          break;
        default:
          c.KONST_S = std::to_string(1000 + n % 9000);
          break;
      }
      c.SE_PRIPADU = 321;
      cases.push_back(c);
    }
    std::unique_ptr<TBankCaseFile> file;
    if (OpenBankCaseFile(file)) {
      tChange change;
      for (const TBankCaseRecord& c : cases) file->AddRecord(&c);
      change.Commit();
      file->Done();
    }
    // One item in four matches a case above 900, the rest none.
    for (int i = 0; i < kItems; ++i) {
      TStatementLineRec r{};
      const int n = 900 + i % 99;
      r.VAR_SYM = std::to_string(i % 4 == 0 && n % 4 == 0 ? 100000 + n : 500000 + i % 1000);
      r.SPECIF_SYM = i % 3 == 0 ? "7" : "";
      r.CISLO_UCTU_2 = i % 4 == 2 ? "19-" + std::to_string(300000 + 902 + 4 * (i % 24)) : "123456789";
      r.SMER_KOD_UCTU = 800;
      r.KONST_SYM = i % 5 == 0 ? "0308" : "";
      items.push_back(r);
    }
  }
  ~tWorld() {
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

tWorld& World() {
  static tWorld world;
  return world;
}

bool Same(std::string_view a, std::string_view b) {
  const std::string_view t = TrimView(a);
  return !t.empty() && t == TrimView(b);
}

void BM_MatcherPerStatement(benchmark::State& state) {
  tWorld& w = World();
  std::int64_t matched = 0;
  for (auto _ : state) {
    tBankCaseMatcher matcher;
    matcher.Load();
    for (const TStatementLineRec& item : w.items) {
      TBankCaseRecord found;
      matched += matcher.Match(item, found);
    }
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  state.counters["matched"] = static_cast<double>(matched) / static_cast<double>(state.iterations());
}

// Statements of 50 items: the cases read again for each.
void BM_MatcherPer50Items(benchmark::State& state) {
  tWorld& w = World();
  constexpr int kStatement = 50, kSome = 2000;
  for (auto _ : state) {
    tBankCaseMatcher matcher;
    for (int i = 0; i < kSome; ++i) {
      if (i % kStatement == 0) matcher.Load();
      TBankCaseRecord found;
      benchmark::DoNotOptimize(matcher.Match(w.items[static_cast<std::size_t>(i)], found));
    }
  }
  state.SetItemsProcessed(state.iterations() * kSome);
}

void BM_WalkInMemory(benchmark::State& state) {
  tWorld& w = World();
  std::int64_t matched = 0;
  for (auto _ : state) {
    for (const TStatementLineRec& item : w.items) {
      for (const TBankCaseRecord& c : w.cases) {
        if (Same(item.VAR_SYM, c.VAR_SYM) || Same(item.SPECIF_SYM, c.SPEC_SYM) ||
            (Same(item.CISLO_UCTU_2, c.PROTIUCET) && item.SMER_KOD_UCTU == c.KOD_BANKY) ||
            Same(item.KONST_SYM, c.KONST_S)) {
          ++matched;
          break;
        }
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  state.counters["matched"] = static_cast<double>(matched) / static_cast<double>(state.iterations());
}

void BM_MatchBankCasePerItem(benchmark::State& state) {
  tWorld& w = World();
  constexpr int kSome = 200;
  for (auto _ : state) {
    for (int i = 0; i < kSome; ++i) {
      TBankCaseRecord found;
      benchmark::DoNotOptimize(MatchBankCase(w.items[static_cast<std::size_t>(i)], found));
    }
  }
  state.SetItemsProcessed(state.iterations() * kSome);
}

BENCHMARK(BM_MatcherPerStatement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatcherPer50Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchBankCasePerItem)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
