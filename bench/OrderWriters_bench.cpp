// The payment-order writers over 100,000 order lines (1,000 orders of 100)
// in the order work files: the tagged-line writer of B__ING and the ABO
// writer of B__KB on the same orders, the direct channel's writer on 99,999
// of them (the numbers of one date); and the direct channel's statement
// reader on 100,000 "52" records beside the GPC reader on as many items.
// items/s is the figure to watch; the ABO writer and the GPC reader are the
// baselines of the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bank/formats/B__CSAS.h"
#include "bank/formats/B__ING.h"
#include "bank/formats/B__KB.h"
#include "bank/formats/B__KB2.h"
#include "bank/formats/BankInput.h"
#include "bank/formats/BankParams.h"
#include "bank/formats/PaymentOrderFiles.h"
#include "bank/formats/StatementFiles.h"
#include "bank/formats/WriterFrame.h"
#include "base/Dates.h"
#include "base/Objects.h"
#include "base/RunState.h"
#include "bench/BenchOrders.h"
#include "bench/ReaderBench.h"
#include "records/Engine.h"
#include "records/FileKeys.h"
#include "records/Paths.h"

namespace qir::bench {
namespace {

constexpr int kOrders = 1000;
constexpr int kLinesPerOrder = 100;
constexpr int kLines = kOrders * kLinesPerOrder;
constexpr int kDirectLines = 99999;

std::string Fit(const std::string& s, std::size_t width) {
  std::string r = s.substr(0, width);
  r.resize(width, ' ');
  return r;
}

struct tWorld {
  std::string dir;
  std::unique_ptr<tKeyedFile> orders;
  TPaymentOrderLinesFile lines;
  TPaymentOrderHeadersFile headers;
  TPaymentOrderAccountsFile accounts;
  tCollection all;     // the 1,000 orders of 100 lines
  tCollection direct;  // 999 of them and one of 99 lines
  TBankParamBlock tagged, abo, kb2;

  tWorld() {
    tEngine::Get();  // made first, so that it outlives the worlds
    dir = BenchWorld().dir;
    ProgramDate = " 5. 3.2024";
    FiscalYearBounds.FirstYear = 2024;
    std::filesystem::create_directory(dir + "out");
    FiscalYearDirName = "2024";
    orders = std::make_unique<tKeyedFile>("LBPU", dir);
    orders->Init(3, 0);
    lines.Init(3, 0);
    headers.Init(3, 0);
    accounts.Init(3, 0);
    {
      tChange change;
      for (int o = 1; o <= kOrders + 1; ++o)
        for (int l = 1; l <= (o <= kOrders ? kLinesPerOrder : kLinesPerOrder - 1); ++l) {
          const TPaymentOrderRec r = OrderLine(o, l);
          orders->AddRecord(&r);
        }
      change.Commit();
    }
    std::uint16_t count = 0;
    FillPaymentOrderWorkFiles(*orders, "0100/0", lines, headers, accounts, count);
    for (int o = 1; o <= kOrders + 1; ++o) {
      char key[16];
      std::snprintf(key, sizeof key, "01%05d00000", o);
      if (o <= kOrders) all.Insert(NewStr(key));
      if (o != 1) direct.Insert(NewStr(key));
    }

    const std::string out = dir + "out/";
    for (TBankParamBlock* b : {&tagged, &abo, &kb2}) b->Lines.push_back(Param(kParamOutputPath, out));
    tagged.Lines.push_back(Param(kParamOutputPrefix, "PRIK"));
    tagged.Lines.push_back(Param(kParamOutputExt, "TXT"));
    for (TBankParamBlock* b : {&abo, &kb2}) {
      b->Lines.push_back(Param(kParamDataFilePart, "PRIK"));
      b->Lines.push_back(Param(kParamDataFileExt, "TXT"));
    }
    AddAboParams(abo);
    kb2.Lines.push_back(Param(kParamCounterFile, dir + "citac.dat"));
    kb2.Lines.push_back(Param(kParamOrgName, "Firma s.r.o."));
    kb2.Lines.push_back(Param(kParamStationNumber, "123456"));
    kb2.Lines.push_back(Param(kParamKbClientNumber, "1234567890"));
    SetOrderDialogRunner([](const tOrderDialogLayout& layout, tOrderOutputValues& values) {
      if (layout.HasCode()) values.Code = "123456";
      return true;
    });
  }
  ~tWorld() {
    SetOrderDialogRunner({});
    orders->DeleteFile();
    lines.DeleteFile();
    headers.DeleteFile();
    accounts.DeleteFile();
  }
};

tWorld& World() {
  static tWorld world;
  return world;
}

template <class tWrite>
void Writer(benchmark::State& state, int items, tWrite write) {
  tWorld& w = World();
  for (auto _ : state) {
    str10 created;
    if (!write(w, created)) state.SkipWithError("the file was not written");
    state.PauseTiming();
    std::error_code ec;
    std::filesystem::remove_all(w.dir + "out", ec);
    std::filesystem::create_directory(w.dir + "out");
    std::filesystem::remove(w.dir + "citac.dat", ec);
    state.ResumeTiming();
  }
  state.counters["items/s"] = benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WriteAboKb(benchmark::State& state) {
  Writer(state, kLines, [](tWorld& w, str10& created) {
    return WritePaymentOrdersAboKb(w.all, w.headers, w.lines, w.abo, created);
  });
}
BENCHMARK(BM_WriteAboKb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteTaggedIng(benchmark::State& state) {
  Writer(state, kLines, [](tWorld& w, str10& created) {
    return WritePaymentOrdersTaggedIng(w.all, w.headers, w.lines, w.tagged, created);
  });
}
BENCHMARK(BM_WriteTaggedIng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteDirectKb2(benchmark::State& state) {
  Writer(state, kDirectLines, [](tWorld& w, str10& created) {
    return WritePaymentOrdersDirectKb2(w.direct, w.headers, w.lines, w.kb2, created);
  });
}
BENCHMARK(BM_WriteDirectKb2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The payments of the GPC file as the direct channel's "51" and "52" records.
std::string DirectFile() {
  std::string out;
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    char number[4];
    std::snprintf(number, sizeof number, "%03d", s % 1000);
    const std::string account = "000001" + std::to_string(1234567890 + s);
    out += Fit("51" + account + "20240305" + number + "20240304" + std::string(5, ' ') +
                   "000000000100000+000000000200000+000000000050000+000000000150000+Firma s.r.o.",
               136) +
           "\r\n";
    for (int i = 0; i < kItemsPerStatement; ++i) {
      const tPayment p = Payment(++item);
      char amount[16], vs[11];
      std::snprintf(amount, sizeof amount, "%015lld", p.hellers);
      std::snprintf(vs, sizeof vs, "%010d", p.item);
      std::string r(470, ' ');
      const auto put = [&r](int pos, const std::string& text) { r.replace(pos - 1, text.size(), text); };
      put(1, "52");
      put(8, account);
      put(24, "0001230004567890");
      put(43, "0800");
      put(47, p.credit ? "1" : "0");
      put(51, amount);
      put(87, "DOKLAD " + std::to_string(p.item));
      put(118, vs);
      put(144, "0308");
      put(148, "0000001234");
      put(176, "2024030520240310");
      put(210, "Platce s.r.o.");
      put(240, "Prijemce s.r.o.");
      put(440, "Protistrana");
      out += r + "\r\n";
    }
  }
  return out;
}

void BM_ReadGpcCsas(benchmark::State& state) {
  static const bool written = (BenchWorld().Write("vypis.gpc", GpcFile()), true);
  (void)written;
  ReadItems(state, "vypis.gpc", [](auto& h, auto& l, auto& b) { return ReadStatementGpcCsas(h, l, b); });
}
BENCHMARK(BM_ReadGpcCsas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadDirectKb2(benchmark::State& state) {
  static const bool written = (BenchWorld().Write("vypis.kb", DirectFile()), true);
  (void)written;
  ReadItems(state, "vypis.kb",
            [](auto& h, auto& l, auto& b) { return ReadStatementDirectKb2(h, l, b, true); });
}
BENCHMARK(BM_ReadDirectKb2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qir::bench
