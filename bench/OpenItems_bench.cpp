// The open-item list over a UDPO of 200,000 lines on 50 saldo accounts: one
// account's range of key 2 walked to its end through the chooser's
// acceptance test, against the bare walks of the same range.
//   BareKeyWalk          key 2 only, no record read
//   OpenItemWalk         the chooser without name or amount filter
//   BareReadingWalk      key 2 and every record read
//   OpenItemAmountWalk   the chooser with an amount filter
// The first pair and the second pair are compared as ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "bench/BenchApp.h"
#include "codelists/CodeListFrame.h"
#include "codelists/a_FiRozv.h"
#include "documents/AcctDocFiles.h"
#include "documents/OpenItemChoice.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

// AE is i % kAccounts + 1, so AE 7 comes from i % 50 == 6. That gives 4,000 of the 200,000 lines,
// the ones matching the chooser's filter of SU "311" and AE "007".
constexpr int kLines = 200000;
constexpr int kAccounts = 50;
constexpr std::string_view kPrefix = "311007";

QApplication& App() { return bench::OffscreenApp("OpenItems_bench"); }

// Holds a chart of 50 saldo analytics of account 311 and the line file. The chart is opened for
// the chooser only after both files are filled.
struct tWorld {
  std::string root;
  std::unique_ptr<TAcctDocLineFile> lines;

  tWorld() {
    App();
    char tmpl[] = "/tmp/qir-openitems-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    for (const char* area : {"U", "C"}) std::filesystem::create_directories(root + "/" + area + "/2024");
    WorkDir = FromUtf8(root + "/");
    ProgramInstallRecord.CA_U_Cesta = FromUtf8(root + "/U");
    CodeListDataPath = FromUtf8(root + "/C/");
    ChartOfAccountsCode = "Rozp";
    FiscalYearDirName = "2024";
    {
      auto chart = OpenCodeListFile(kChartList, 2, 0);
      tChange change;
      for (int a = 1; a <= kAccounts; ++a) {
        tVetaRozvrh r{};
        r.SE = 311;
        r.AE = static_cast<std::uint16_t>(a);
        r.SALDO = true;
        chart->AddRecord(&r);
      }
      change.Commit();
    }
    lines = std::make_unique<TAcctDocLineFile>();
    lines->Init(2, 0);
    tChange change;
    // Example: i = 123 gives identification "202403  2100012" and RADEK 4, since ten consecutive i
    // share one document. It gets AE 24 and VS1 100861. Because i is odd it gets MA_DATI 37.5 (123
    // % 9 is 6). Because 123 % 3 is 0, SALDO_PAR.Year is 2024.
    for (int i = 0; i < kLines; ++i) {
      TAcctDocLineRec l{};
      l.IDENTIFIKACE = "202403  21" + std::string(5 - std::to_string(i / 10 % 100000).size(), '0') +
                       std::to_string(i / 10 % 100000);
      l.RADEK = i % 10 + 1;
      l.SU = 311;
      l.AE = static_cast<std::uint16_t>(i % kAccounts + 1);
      l.VS1 = std::to_string(100000 + i * 7 % 90000);
      l.POZNAMKA = "Partner " + std::to_string(i % 300);
      if (i % 2)
        l.MA_DATI = i % 9 == 0 ? 100 : 37.5;
      else
        l.DAL = i % 11 == 0 ? 100 : 12;
      if (i % 3 == 0) l.SALDO_PAR.Year = 2024;
      lines->AddRecord(&l);
    }
    change.Commit();
    OpenChartOfAccounts();
  }
  ~tWorld() {
    CloseChartOfAccounts();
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

// Walks key 2 from kPrefix while keys still begin with it, and counts the keys for which visit
// returns true.
template <class Visit>
std::int64_t WalkRange(tSoubor& file, Visit visit) {
  Str key = kPrefix;
  std::int32_t recNo = 0;
  std::int64_t n = 0;
  bool found = file.SearchKey(2, recNo, key);
  while (found && key.view().substr(0, kPrefix.size()) == kPrefix) {
    if (visit(recNo, key)) ++n;
    found = file.NextKey(2, recNo, key);
  }
  return n;
}

// The same range walked as the list walks it: into the chooser's current
// key and record number, each key through its acceptance test.
std::int64_t ChooserWalk(tSoubor& file, tVyberSaldoUD& chooser) {
  chooser.CurrentKey = kPrefix;
  std::int64_t n = 0;
  bool found = file.SearchKey(2, chooser.CurrentRecNo, chooser.CurrentKey);
  while (found && chooser.CurrentKey.view().substr(0, kPrefix.size()) == kPrefix) {
    if (chooser.AcceptRecord()) ++n;
    found = file.NextKey(2, chooser.CurrentRecNo, chooser.CurrentKey);
  }
  return n;
}

// Both choosers use pairing state 3, and only the amount one limits amounts to exactly 100.
// DataFile is set to the same line file that is walked.
std::unique_ptr<tVyberSaldoUD> Chooser(bool amounts) {
  tOpenItemFilter filter;
  filter.SU = "311";
  filter.AE = "007";
  filter.PairingState = 3;
  if (amounts) filter.AmountFrom = filter.AmountTo = 100;
  auto chooser = std::make_unique<tVyberSaldoUD>(*World().lines, filter, 1);
  chooser->DataFile = World().lines.get();
  return chooser;
}

void BareKeyWalk(benchmark::State& state) {
  tSoubor& file = *World().lines;
  for (auto _ : state)
    benchmark::DoNotOptimize(WalkRange(file, [](std::int32_t, const Str&) { return true; }));
}

void OpenItemWalk(benchmark::State& state) {
  tSoubor& file = *World().lines;
  auto chooser = Chooser(false);
  std::int64_t listed = 0;
  for (auto _ : state) {
    listed = ChooserWalk(file, *chooser);
    benchmark::DoNotOptimize(listed);
  }
  // Reports the number listed in the last iteration, so that the pair compares walks that accept
  // the same records.
  state.counters["listed"] = static_cast<double>(listed);
}

void BareReadingWalk(benchmark::State& state) {
  tSoubor& file = *World().lines;
  TAcctDocLineRec rec{};
  for (auto _ : state)
    benchmark::DoNotOptimize(
        WalkRange(file, [&](std::int32_t recNo, const Str&) { return file.GetRec(recNo, &rec); }));
}

void OpenItemAmountWalk(benchmark::State& state) {
  tSoubor& file = *World().lines;
  auto chooser = Chooser(true);
  std::int64_t listed = 0;
  for (auto _ : state) {
    listed = ChooserWalk(file, *chooser);
    benchmark::DoNotOptimize(listed);
  }
  state.counters["listed"] = static_cast<double>(listed);
}

BENCHMARK(BareKeyWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenItemWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BareReadingWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenItemAmountWalk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
