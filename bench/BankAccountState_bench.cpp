// The first Ctrl P of a bank statement (the balance of the earlier
// statements of the bank's kind and the last of them, no cache yet) over a
// UDPO of 100,000 lines: 2,000 statements of kind 12, 50 lines each, half of
// them on the bank account 221/001, numbered within the month. The
// statement asked about is the last one of December, so every other one
// counts. Same run:
//   KeyOneWalk         the plain key-1 walk of UDPO, keys only
//   KeyOneReadingWalk  the key-1 walk reading every record
//   FirstCtrlP         BuildBankStateCache from an empty cache
// FirstCtrlP / KeyOneWalk is the figure asked for (at most 2).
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
#include "documents/BankAccountState.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

constexpr int kStatements = 2000;
constexpr int kLinesPerStatement = 50;

QApplication& App() { return bench::OffscreenApp("BankAccountState_bench"); }

struct tWorld {
  std::string root;
  std::unique_ptr<TAcctDocHeaderFile> headers;
  std::unique_ptr<TAcctDocLineFile> lines;
  TDocumentKey last;

  tWorld() {
    App();
    char tmpl[] = "/tmp/qir-bankstate-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    std::filesystem::create_directories(root + "/U/2024");
    WorkDir = FromUtf8(root + "/");
    ProgramInstallRecord.CA_U_Cesta = FromUtf8(root + "/U");
    FiscalYearDirName = "2024";
    headers = std::make_unique<TAcctDocHeaderFile>();
    headers->Init(2, 0);
    lines = std::make_unique<TAcctDocLineFile>();
    lines->Init(2, 0);
    tChange change;
    constexpr int perMonth = kStatements / 12 + 1;
    for (int s = 0; s < kStatements; ++s) {
      tDocIdentParts p;
      p.Year = 2024;
      p.Month = static_cast<std::uint16_t>(s / perMonth + 1);
      p.Series = "0012";
      p.Number = s % perMonth + 1;
      const str20 ident = FormatDocIdent(p);
      TAcctDocHeaderRec h{};
      h.IDENTIFIKACE = ident.view();
      h.DATUM = " 5. 3.2024";
      headers->AddRecord(&h);
      for (int r = 1; r <= kLinesPerStatement; ++r) {
        TAcctDocLineRec l{};
        l.IDENTIFIKACE = ident.view();
        l.RADEK = r;
        l.SU = r % 2 ? 221 : 311;
        l.AE = r % 2 ? 1 : 0;
        l.VS1 = std::to_string(100000 + (s * 50 + r) * 7 % 90000);
        if (r % 4 < 2)
          l.MA_DATI = 37.5;
        else
          l.DAL = 12.25;
        lines->AddRecord(&l);
      }
      last.Year = p.Year;
      last.Month = p.Month;
      last.Series = p.Series;
      last.Number = p.Number;
    }
    change.Commit();
  }
  ~tWorld() {
    headers.reset();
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
std::int64_t WalkKeyOne(tSoubor& file, Visit visit) {
  Str key;
  std::int32_t recNo = 0;
  std::int64_t n = 0;
  file.ClearKey(1);
  while (file.NextKey(1, recNo, key))
    if (visit(recNo)) ++n;
  return n;
}

void KeyOneWalk(benchmark::State& state) {
  tSoubor& file = *World().lines;
  std::int64_t n = 0;
  for (auto _ : state) {
    n = WalkKeyOne(file, [](std::int32_t) { return true; });
    benchmark::DoNotOptimize(n);
  }
  state.counters["lines"] = static_cast<double>(n);
}

void KeyOneReadingWalk(benchmark::State& state) {
  tSoubor& file = *World().lines;
  TAcctDocLineRec rec{};
  for (auto _ : state)
    benchmark::DoNotOptimize(WalkKeyOne(file, [&](std::int32_t recNo) { return file.GetRec(recNo, &rec); }));
}

void FirstCtrlP(benchmark::State& state) {
  tWorld& w = World();
  tBankStateCache cache;
  for (auto _ : state) {
    cache = tBankStateCache{};
    cache.Su = 221;
    cache.Ae = 1;
    cache.Kind = 12;
    BuildBankStateCache(*w.lines, w.headers.get(), w.last, cache);
    // The cache itself, not its double: the register form of DoNotOptimize
    // garbles a double on this compiler.
    benchmark::DoNotOptimize(&cache);
    benchmark::ClobberMemory();
  }
  state.counters["earlier"] = cache.Earlier;
  state.counters["last"] = std::stod(std::string(cache.LastNumber.view()));
}

BENCHMARK(KeyOneWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(KeyOneReadingWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstCtrlP)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
