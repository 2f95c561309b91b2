// Deleting old rates: 40,000 rates (20 currencies, every day from 2019 to
// mid-2024), deleted up to 31 December 2023 keeping the rates of every
// 31 December, against deleting the same records by their record numbers in
// one change, in the same run; read the pair as a ratio UpToDate / ByRecNo.
// Each iteration fills a fresh file first (not timed).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Dates.h"
#include "base/RunState.h"
#include "codelists/a_FiKurz.h"
#include "codelists/a_KurzCNB.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"

namespace qir {
namespace {

constexpr int kCurrencies = 20;
constexpr int kDays = 2000;
constexpr std::int32_t kLimit = 20231231;

struct tRoot {
  std::string dir;
  int next = 0;
  tRoot() {
    char tmpl[] = "/tmp/qir-bench-delkurz-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    FiscalYearDirName = "2024";
  }
  ~tRoot() {
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A new data path with a filled rate file.
  std::unique_ptr<TExchangeRateFile> Fill() {
    const std::string data = dir + std::to_string(next++) + "/";
    std::filesystem::create_directories(data + "2024");
    CodeListDataPath = data;
    std::unique_ptr<TExchangeRateFile> file;
    OpenExchangeRateFile(file);
    tChange change;
    str10 day = " 1. 1.2019";
    for (int n = 0; n < kDays; ++n, day = AddDaysToDate(day, 1)) {
      for (int c = 0; c < kCurrencies; ++c) {
        TExchangeRateRecord r{};
        r.Mena = std::string{char('A' + c), 'X', 'X'};
        r.ZeDne = day;
        r.ZeDneL = DateToLong(day);
        r.Mnozstvi = 1;
        r.DEVIZY = r.VALUTY = 20 + n % 100 / 10.0;
        file->AddRecord(&r);
      }
    }
    change.Commit();
    return file;
  }
};

tRoot& Root() {
  static tRoot root;
  return root;
}

void BM_UpToDate(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TExchangeRateFile> file = Root().Fill();
    file->Lock(0);
    state.ResumeTiming();
    const std::int32_t deleted = DeleteRatesUpTo(*file, kLimit, true);
    state.PauseTiming();
    if (deleted <= 0) state.SkipWithError("nothing deleted");
    file->UnLock();
    file.reset();
    state.ResumeTiming();
  }
}

void BM_ByRecNo(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TExchangeRateFile> file = Root().Fill();
    std::vector<std::int32_t> numbers;
    file->ClearKey(2);
    std::int32_t recNo = 0;
    Str key;
    while (file->NextKey(2, recNo, key)) {
      TExchangeRateRecord r{};
      file->GetRec(recNo, &r);
      if (r.ZeDneL > kLimit) break;
      if (r.ZeDne.view().substr(0, 6) != "31.12.") numbers.push_back(recNo);
    }
    file->Lock(0);
    state.ResumeTiming();
    {
      tChange change;
      for (const std::int32_t n : numbers) file->DeleteRec(n);
      change.Commit();
    }
    state.PauseTiming();
    file->UnLock();
    file.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_UpToDate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ByRecNo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qir

