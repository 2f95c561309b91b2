// The payment-order export over an LBPU of 100,000 unsent lines in 1,000
// orders: the filling of the order work files, and the stamp of every order
// in one change (the bank file named with it). items/s is the figure to
// watch; the stamp should be no slower than the filling of the same run.
// Every repetition starts from a new LBPU (the stamp: every iteration); run
// with --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bank/formats/PaymentOrderFiles.h"
#include "bank/formats/WriterFrame.h"
#include "bank/workflow/b_Vystup.h"
#include "base/Objects.h"
#include "base/RunState.h"
#include "bench/BenchOrders.h"
#include "records/Engine.h"
#include "records/FileKeys.h"
#include "records/Paths.h"

namespace qir {
namespace {

constexpr int kOrders = 1000;
constexpr int kLinesPerOrder = 100;
constexpr int kLines = kOrders * kLinesPerOrder;

struct tWorld {
  std::string dir;
  std::unique_ptr<tKeyedFile> orders;
  tSortedCollection all;

  tWorld() {
    tEngine::Get();  // made first, so that it outlives the world
    char tmpl[] = "/tmp/qir-export-bench-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    FiscalYearDirName = "2024";
    std::filesystem::create_directory(dir + "2024");
    for (int o = 1; o <= kOrders; ++o) {
      char key[16];
      std::snprintf(key, sizeof key, "01%05d00000", o);
      all.Insert(NewStr(key));
    }
  }
  ~tWorld() {
    if (orders) orders->DeleteFile();
    orders.reset();
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // A new LBPU of unsent lines.
  void Orders() {
    if (orders) orders->DeleteFile();
    orders = std::make_unique<tKeyedFile>("LBPU", dir + "2024/");
    orders->Init(3, 0);
    tChange change;
    for (int o = 1; o <= kOrders; ++o)
      for (int l = 1; l <= kLinesPerOrder; ++l) {
        const TPaymentOrderRec r = bench::OrderLine(o, l);
        orders->AddRecord(&r);
      }
    change.Commit();
  }
};

tWorld& World() {
  static tWorld world;
  return world;
}

struct tWorkFiles {
  TPaymentOrderLinesFile lines;
  TPaymentOrderHeadersFile headers;
  TPaymentOrderAccountsFile accounts;
  tWorkFiles() {
    lines.Init(3, 0);
    headers.Init(3, 0);
    accounts.Init(3, 0);
    lines.Lock(0);
    headers.Lock(0);
  }
  ~tWorkFiles() {
    lines.DeleteFile();
    headers.DeleteFile();
    accounts.DeleteFile();
  }
  bool Fill(tSoubor& orders) {
    std::uint16_t count = 0;
    return FillPaymentOrderWorkFiles(orders, "0100/0", lines, headers, accounts, count) &&
           lines.UsedRecs() == kLines + kOrders;
  }
};

void BM_FillWorkFiles(benchmark::State& state) {
  tWorld& w = World();
  w.Orders();
  for (auto _ : state) {
    state.PauseTiming();
    auto work = std::make_unique<tWorkFiles>();
    state.ResumeTiming();
    if (!work->Fill(*w.orders)) state.SkipWithError("the work files were not filled");
    state.PauseTiming();
    work.reset();
    state.ResumeTiming();
  }
  state.counters["items/s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FillWorkFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_StampAllOrders(benchmark::State& state) {
  tWorld& w = World();
  for (auto _ : state) {
    state.PauseTiming();
    w.Orders();
    tWorkFiles work;
    if (!work.Fill(*w.orders)) state.SkipWithError("the work files were not filled");
    const std::string temp = w.dir + "!BP00001.TMP", final = w.dir + "0503PRIK.TXT";
    std::filesystem::remove(final);
    std::ofstream(temp) << "HI\r\n";
    tOrderFileHold hold;
    hold.Keep(temp, final);
    state.ResumeTiming();
    if (!StampPaymentOrdersSent(*w.orders, w.all, " 5. 3.2024", work.lines, hold))
      state.SkipWithError("the orders were not stamped");
  }
  state.counters["items/s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StampAllOrders)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(3);

}  // namespace
}  // namespace qir
