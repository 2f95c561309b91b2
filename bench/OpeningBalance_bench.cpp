// The opening balance of a bank account over a UDPO of 100,000 lines of that
// account (12 months of statements of its kind, with lines of another kind
// among them), against the bare walks of the same key-2 range in the same run.
//   BareKeyWalk       key 2 only, no record read
//   BareReadingWalk   key 2 and every record read
//   OpeningBalance    the balance before statement 50 of December
// OpeningBalance / BareKeyWalk is the figure asked for (at most 1.3).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/RunState.h"
#include "bench/BenchApp.h"
#include "documents/AcctDocFiles.h"
#include "documents/U_Zahlav.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

constexpr int kLines = 100000;
constexpr std::string_view kPrefix = "221001";

QApplication& App() { return bench::OffscreenApp("OpeningBalance_bench"); }

struct tWorld {
  std::string root;
  std::unique_ptr<TAcctDocLineFile> lines;

  tWorld() {
    App();
    char tmpl[] = "/tmp/qir-openingbalance-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    std::filesystem::create_directories(root + "/U/2024");
    WorkDir = FromUtf8(root + "/");
    ProgramInstallRecord.CA_U_Cesta = FromUtf8(root + "/U");
    FiscalYearDirName = "2024";
    lines = std::make_unique<TAcctDocLineFile>();
    lines->Init(2, 0);
    tChange change;
    for (int i = 0; i < kLines; ++i) {
      tDocIdentParts p;
      p.Year = 2024;
      p.Month = static_cast<std::uint16_t>(i % 12 + 1);
      p.Series = i % 10 == 0 ? "0013" : "0012";
      p.Number = i / 12 % 100 + 1;
      TAcctDocLineRec l{};
      l.IDENTIFIKACE = FormatDocIdent(p).view();
      l.RADEK = i / 1200 + 1;
      l.SU = 221;
      l.AE = 1;
      l.VS1 = std::to_string(100000 + i * 7 % 90000);
      if (i % 2)
        l.MA_DATI = 37.5;
      else
        l.DAL = 12.25;
      lines->AddRecord(&l);
    }
    change.Commit();
  }
  ~tWorld() {
    lines.reset();
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

tWorld& World() {
  static tWorld world;
  return world;
}

template <class Visit>
std::int64_t WalkRange(tSoubor& file, Visit visit) {
  Str key = kPrefix;
  std::int32_t recNo = 0;
  std::int64_t n = 0;
  bool found = file.SearchKey(2, recNo, key);
  while (found && key.view().substr(0, kPrefix.size()) == kPrefix) {
    if (visit(recNo)) ++n;
    found = file.NextKey(2, recNo, key);
  }
  return n;
}

void BareKeyWalk(benchmark::State& state) {
  tSoubor& file = *World().lines;
  std::int64_t n = 0;
  for (auto _ : state) {
    n = WalkRange(file, [](std::int32_t) { return true; });
    benchmark::DoNotOptimize(n);
  }
  state.counters["lines"] = static_cast<double>(n);
}

void BareReadingWalk(benchmark::State& state) {
  tSoubor& file = *World().lines;
  TAcctDocLineRec rec{};
  for (auto _ : state)
    benchmark::DoNotOptimize(WalkRange(file, [&](std::int32_t recNo) { return file.GetRec(recNo, &rec); }));
}

void OpeningBalanceWalk(benchmark::State& state) {
  tSoubor& file = *World().lines;
  TDocumentKey doc;
  doc.Year = 2024;
  doc.Month = 12;
  doc.Series = "0012";
  doc.Number = 50;
  double balance = 0;
  for (auto _ : state) {
    balance = OpeningBalance(file, 1000, 221, 1, "0012", doc);
    benchmark::DoNotOptimize(balance);
  }
  state.counters["balance"] = balance;
}

BENCHMARK(BareKeyWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BareReadingWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(OpeningBalanceWalk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
