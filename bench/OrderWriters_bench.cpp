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

constexpr int kDirectLines = 99999;

std::string Fit(const std::string& s, std::size_t width) {
  std::string r = s.substr(0, width);
  r.resize(width, ' ');
  return r;
}

// One order more, of 99 lines: the direct channel writes orders 2 to 1,001,
// the numbers of one date.
struct tWorld : tOrderWorld {
  tCollection direct;
  TBankParamBlock tagged, kb2;

  tWorld() : tOrderWorld(kOrders + 1, kLinesPerOrder - 1) {
    for (int o = 2; o <= kOrders + 1; ++o) direct.Insert(NewStr(OrderKey(o)));
    for (TBankParamBlock* b : {&tagged, &kb2}) b->Lines.push_back(Param(kParamOutputPath, out));
    tagged.Lines.push_back(Param(kParamOutputPrefix, "PRIK"));
    tagged.Lines.push_back(Param(kParamOutputExt, "TXT"));
    kb2.Lines.push_back(Param(kParamDataFilePart, "PRIK"));
    kb2.Lines.push_back(Param(kParamDataFileExt, "TXT"));
    kb2.Lines.push_back(Param(kParamCounterFile, dir + "citac.dat"));
    kb2.Lines.push_back(Param(kParamOrgName, "Firma s.r.o."));
    kb2.Lines.push_back(Param(kParamStationNumber, "123456"));
    kb2.Lines.push_back(Param(kParamKbClientNumber, "1234567890"));
  }
};

tWorld& World() {
  static tWorld world;
  return world;
}

// The direct channel's counter file starts anew with every run.
template <class tWrite>
void Writer(benchmark::State& state, int items, tWrite write) {
  tWorld& w = World();
  RunWriter(state, w, items, [&](tWorld& world, str10& created) {
    std::error_code ec;
    std::filesystem::remove(world.dir + "citac.dat", ec);
    return write(world, created);
  });
}

void BM_WriteAboKb(benchmark::State& state) {
  Writer(state, kLines, [](tWorld& w, str10& created) {
    return WritePaymentOrdersAboKb(w.all, w.headers, w.lines, w.abo, created);
  });
}
BENCHMARK(BM_WriteAboKb)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_WriteTaggedIng(benchmark::State& state) {
  Writer(state, kLines, [](tWorld& w, str10& created) {
    return WritePaymentOrdersTaggedIng(w.all, w.headers, w.lines, w.tagged, created);
  });
}
BENCHMARK(BM_WriteTaggedIng)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_WriteDirectKb2(benchmark::State& state) {
  Writer(state, kDirectLines, [](tWorld& w, str10& created) {
    return WritePaymentOrdersDirectKb2(w.direct, w.headers, w.lines, w.kb2, created);
  });
}
BENCHMARK(BM_WriteDirectKb2)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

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
BENCHMARK(BM_ReadGpcCsas)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_ReadDirectKb2(benchmark::State& state) {
  static const bool written = (BenchWorld().Write("vypis.kb", DirectFile()), true);
  (void)written;
  ReadItems(state, "vypis.kb",
            [](auto& h, auto& l, auto& b) { return ReadStatementDirectKb2(h, l, b, true); });
}
BENCHMARK(BM_ReadDirectKb2)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

}  // namespace
}  // namespace qir::bench
