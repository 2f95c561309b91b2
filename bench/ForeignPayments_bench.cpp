// The foreign-payment writers over 100,000 order lines (1,000 orders of 100,
// in euros, with a payment title) beside the ABO writer on the same work
// files: SWIFT MT100 (about 25 lines per order line), the fixed "INT"
// records, the two ";" files of bank 2210 and the SEPA credit transfers.
// items/s is the figure to watch; ABO is the baseline of the same run.
// The SEPA growth runs write 10,000 and 40,000 one-line orders: the cost
// per payment stays flat when the writer grows linearly, and so does the
// peak memory it takes (rss_kB: the growth of the resident set over the
// run). Run with --benchmark_enable_random_interleaving=true; every
// repetition writes into an emptied output folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "bank/formats/B__ERB.h"
#include "bank/formats/B__GEMF.h"
#include "bank/formats/B__KB.h"
#include "bank/formats/B__MCCFA.h"
#include "bank/formats/B__SEPA.h"
#include "bank/formats/BankParams.h"
#include "bank/formats/PaymentTitles.h"
#include "base/RunState.h"
#include "bench/BenchOrders.h"
#include "codelists/CodeListFrame.h"
#include "partners/a_FiMaAd.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"

namespace qir::bench {
namespace {

// A euro payment to a German payee, paid from the own address FIRMA.
void ForeignLine(TPaymentOrderRec& r) {
  r.MENA = "EUR";
  r.UHRADA_CIZI_MENA = 40 + r.RADEK_BPU + 0.5;
  r.MATCH_CODE_ODB = "FIRMA";
  r.IBAN = "DE89 3704 0044 0532 0130 00";
  r.SWIFT = "COBADEFF";
  r.NAZ_FIRM2_DOD = "GmbH";
  r.ADR_FIRM_DOD = "Hauptstrasse 1";
  r.PSC_FIRM_DOD = "10115";
  r.MESTO_FIRM_DOD = "Berlin";
  r.ISO_KOD_DOD = "DE";
  r.ISO_KOD_BANKA = "DE";
  r.STATISTICKY_KOD = "110";
  r.ADRESA_BANKY[0] = "Commerzbank";
  r.ADRESA_BANKY[1] = "Kaiserplatz";
  r.ADRESA_BANKY[2] = "Frankfurt am Main";
  r.KONTAKTNI_OSOBA = "Jan Novak";
}

struct tWorld : tOrderWorld {
  TBankParamBlock mt100, gemf, erb;

  tWorld() : tOrderWorld(kOrders, kLinesPerOrder, ForeignLine) {
    std::filesystem::create_directory(dir + "2024");
    CodeListDataPath = dir;
    CurrentFiscalYear.Dir = "2024";
    ProgramInstallRecord.CA_B_Cesta = dir;
    {
      auto own = OpenCodeListFile(kOwnAddressList, 2, 0);
      TOwnAddressRecord r{};
      r.MATCH_CODE = "FIRMA";
      r.NAZ_FIRM[0] = "Firma s.r.o.";
      r.IBAN = "CZ0801000000192000145399";  // the orders' own account 19-2000145399/0100
      r.SWIFT = "KOMBCZPP";
      r.ADR_FIRM = "Dlouha 5";
      r.PSC_FIRM = "110 00";
      r.MESTO_FIRM = "Praha 1";
      own->AddRecord(&r);
      own->Done();
    }
    {
      TPaymentTitleFile titles;
      titles.Init(2, 0);
      TPaymentTitleRecord t{};
      t.CISLO = 110;
      t.POPIS = "Platba za zbozi";
      titles.AddRecord(&t);
      titles.Done();
    }
    for (TBankParamBlock* b : {&mt100, &gemf, &erb}) b->Lines.push_back(Param(kParamOutputPath, out));
    mt100.Lines.push_back(Param(kParamOutputPrefix, "ZAHR"));
    mt100.Lines.push_back(Param(kParamOutputExt, "TXT"));
    gemf.Lines.push_back(Param(kParamOutputPrefixCz, "ZAHR"));
    gemf.Lines.push_back(Param(kParamOutputExtCz, "TXT"));
    erb.Lines.push_back(Param(kParamOutputPrefix, "ERB"));
    erb.Lines.push_back(Param(kParamOutputExt, "CSV"));
    erb.Lines.push_back(Param(kParamOrgName, "Firma s.r.o."));
  }
};

tWorld& World() {
  static tWorld world;
  return world;
}

// The growth runs: 40,000 orders of one line; the first 10,000 or all.
struct tGrowthWorld : tOrderWorld {
  TBankParamBlock sepa;
  tCollection chosen[2];
  static constexpr int kCounts[2] = {10000, 40000};

  tGrowthWorld() : tOrderWorld(kCounts[1], 1, ForeignLine, 1) {
    World();  // the own address and the rest of the code lists
    sepa.Lines.push_back(Param(kParamOutputPath, out));
    sepa.Lines.push_back(Param(kParamOutputPrefix, "SEPA"));
    sepa.Lines.push_back(Param(kParamOutputExt, "XML"));
    for (int k = 0; k < 2; ++k)
      for (int o = 1; o <= kCounts[k]; ++o) chosen[k].Insert(NewStr(OrderKey(o)));
  }
};

tGrowthWorld& GrowthWorld() {
  static tGrowthWorld world;
  return world;
}

template <class tWrite>
void Writer(benchmark::State& state, tWrite write) {
  RunWriter(state, World(), kLines, write);
}

// A value of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const std::string& name) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  return 0;
}

void BM_WriteAboKb(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersAboKb(w.all, w.headers, w.lines, w.abo, created);
  });
}
BENCHMARK(BM_WriteAboKb)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_WriteMt100Mccfa(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersMt100Mccfa(w.all, w.headers, w.lines, w.mt100, created, "0100");
  });
}
BENCHMARK(BM_WriteMt100Mccfa)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_WriteFixedGemf(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersFixedGemf(w.all, w.headers, w.lines, w.gemf, created);
  });
}
BENCHMARK(BM_WriteFixedGemf)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_WriteCsvErb1(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersCsvErb1(w.all, w.headers, w.lines, w.erb, created);
  });
}
BENCHMARK(BM_WriteCsvErb1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_WriteSepaPain03(benchmark::State& state) {
  static TBankParamBlock sepa = [] {
    TBankParamBlock b;
    b.Lines.push_back(Param(kParamOutputPath, World().out));
    b.Lines.push_back(Param(kParamOutputPrefix, "SEPA"));
    b.Lines.push_back(Param(kParamOutputExt, "XML"));
    return b;
  }();
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersSepaPain00103(w.all, w.headers, w.lines, sepa, created, "0100");
  });
}
BENCHMARK(BM_WriteSepaPain03)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_SepaGrowth(benchmark::State& state) {
  tGrowthWorld& w = GrowthWorld();
  const int k = state.range(0) == tGrowthWorld::kCounts[0] ? 0 : 1;
  long rss = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts from the present size
    const long before = StatusKb("VmRSS");
    state.ResumeTiming();
    str10 created;
    if (!WritePaymentOrdersSepaPain00103(w.chosen[k], w.headers, w.lines, w.sepa, created, "0100"))
      state.SkipWithError("the file was not written");
    state.PauseTiming();
    rss = std::max(rss, StatusKb("VmHWM") - before);
    std::error_code ec;
    std::filesystem::remove_all(w.out, ec);
    std::filesystem::create_directory(w.out);
    state.ResumeTiming();
  }
  state.counters["per_payment"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["rss_kB"] = static_cast<double>(rss);
}
BENCHMARK(BM_SepaGrowth)
    ->Arg(tGrowthWorld::kCounts[0])
    ->Arg(tGrowthWorld::kCounts[1])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3);

void BM_WriteCsvErb2(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersCsvErb2(w.all, w.headers, w.lines, w.erb, created);
  });
}
BENCHMARK(BM_WriteCsvErb2)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

}  // namespace
}  // namespace qir::bench
