// The rate lookup over five years of daily rates of 33 currencies (60,000
// rates). A day between two rates late in the range (a weekend: the Friday's
// rate) against the lookup of a day that has its own rate, in the same run;
// read the pair as a ratio BetweenRates / ExactDay. The scan of every rate
// of the currency up to the day, which the lookup replaces, is shown beside.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Dates.h"
#include "base/RunState.h"
#include "codelists/a_FiKurz.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"

namespace qir {
namespace {

constexpr int kCurrencies = 33;

struct tWorld {
  std::string dir;
  std::unique_ptr<TExchangeRateFile> file;
  std::vector<std::string> codes;

  tWorld() {
    char tmpl[] = "/tmp/qir-bench-kurz-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    CodeListDataPath = dir;
    FiscalYearDirName = "2024";
    std::filesystem::create_directories(dir + "2024");
    for (int c = 0; c < kCurrencies; ++c)
      codes.push_back(std::string{char('A' + c / 26), char('A' + c % 26), 'X'});
    OpenExchangeRateFile(file);
    tChange change;
    // Working days from 2020 to 2024.
    str10 day = " 1. 1.2020";
    for (int n = 0; n < 5 * 365; ++n, day = AddDaysToDate(day, 1)) {
      const int weekday = n % 7;  // 1 January 2020 was a Wednesday
      if (weekday == 3 || weekday == 4) continue;
      for (const std::string& code : codes) {
        TExchangeRateRecord r{};
        r.Mena = code;
        r.ZeDne = day;
        r.ZeDneL = DateToLong(day);
        r.Mnozstvi = 1;
        r.DEVIZY = r.VALUTY = 20 + n % 100 / 10.0;
        file->AddRecord(&r);
      }
    }
    change.Commit();
  }
  ~tWorld() {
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

// Friday 20 December 2024 has a rate; Sunday the 22nd takes it.
constexpr std::string_view kFriday = "20.12.2024";
constexpr std::string_view kSunday = "22.12.2024";

void Lookups(benchmark::State& state, std::string_view date) {
  tWorld& w = World();
  std::size_t c = 0;
  for (auto _ : state) {
    TExchangeRateRecord r{};
    const bool found = FindExchangeRate(w.codes[c++ % w.codes.size()], date, w.file.get(), r);
    if (!found || r.ZeDneL != 20241220) state.SkipWithError("wrong rate");
    benchmark::DoNotOptimize(r);
  }
}

void BM_ExactDay(benchmark::State& state) { Lookups(state, kFriday); }
void BM_BetweenRates(benchmark::State& state) { Lookups(state, kSunday); }

// Every rate of the currency read in key order until the first later one.
void BM_ScanOfTheCurrency(benchmark::State& state) {
  tWorld& w = World();
  std::size_t c = 0;
  for (auto _ : state) {
    TExchangeRateRecord want{}, r{}, candidate{};
    want.Mena = w.codes[c++ % w.codes.size()];
    want.ZeDneL = DateToLong(kSunday);
    Str key = w.file->BuildKey(1, &want).view().substr(0, 3);
    const Str part = key;
    std::int32_t recNo = 0;
    w.file->ClearKey(1);
    bool more = w.file->SearchKey(1, recNo, key);
    while (more && key.view().substr(0, 3) == part.view()) {
      w.file->GetRec(recNo, &r);
      if (RateDateOf(r) > want.ZeDneL) break;
      candidate = r;
      more = w.file->NextKey(1, recNo, key);
    }
    if (candidate.ZeDneL != 20241220) state.SkipWithError("wrong rate");
  }
}

BENCHMARK(BM_ExactDay);
BENCHMARK(BM_BetweenRates);
BENCHMARK(BM_ScanOfTheCurrency)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace qir
