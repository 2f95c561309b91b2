// Bank 2600 and SEPA: both comma-separated statement readers over 100,000
// items in 100 statements beside the GPC reader on the same payments; the
// comma-separated order writer and both SEPA writers over 100,000 order lines
// (1,000 orders of 100, in euros) beside the ABO writer on the same work
// files. items/s is the figure to watch; GPC and ABO are the baselines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bank/formats/B__CITI.h"
#include "bank/formats/B__CITI2.h"
#include "bank/formats/B__CSAS.h"
#include "bank/formats/B__KB.h"
#include "bank/formats/B__SEPA.h"
#include "bank/formats/BankParams.h"
#include "bank/formats/PaymentOrderFiles.h"
#include "bank/formats/WriterFrame.h"
#include "base/Dates.h"
#include "base/Objects.h"
#include "base/RunState.h"
#include "bench/BenchOrders.h"
#include "bench/ReaderBench.h"
#include "codelists/CodeListFrame.h"
#include "partners/a_FiMaAd.h"
#include "records/Engine.h"
#include "records/FileKeys.h"
#include "records/Paths.h"

namespace qir::bench {
namespace {

// The payments as "2600/3" lines (csv2) or as lines of the other format.
std::string CitiFile(bool csv2) {
  // Each statement has one header line (record 1) followed by kItemsPerStatement item lines
  // (record 2), every line ending in \r\n. The two layouts differ in field order, in date form
  // (eight digits or slashed with a two-digit year) and in filler fields.
  std::string out;
  // The buffer has room for the longest item line; snprintf would cut off anything longer.
  char buf[400];
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    if (csv2)
      std::snprintf(buf, sizeof buf,
                    "1,\"%016d\",\"Firma s.r.o.\",\"CZK\",\"01032024\",\"05032024\",1000.00,\"+\"\r\n",
                    1234567890 + s);
    else
      std::snprintf(buf, sizeof buf, "1,\"%016d\",\"Firma s.r.o.\",05/03/24,\"%d\",1000.00,\"+\"\r\n",
                    1234567890 + s, s);
    out += buf;
    for (int i = 0; i < kItemsPerStatement; ++i) {
      // The item counter runs across statements, from 1 to 100,000. The amount is printed as
      // hellers / 100 and hellers % 100 padded to two digits, so 123456 prints as 1234.56. A
      // credit is written as 2 and anything else as 1.
      const tPayment p = Payment(++item);
      if (csv2)
        std::snprintf(
            buf, sizeof buf,
            "2,\"%d\",\"CZK\",\"\",\"%d\",\"05032024\",%lld.%02lld,%d,\"000000\",\"%010d\",\"0800\","
            "\"0308\",\"%010d\",\"%d\",\"Protistrana\"\r\n",
            p.item, p.item, p.hellers / 100, p.hellers % 100, p.credit ? 2 : 1, 156789 + p.item, p.item,
            p.item % 1000);
      else
        std::snprintf(
            buf, sizeof buf,
            "2,x,\"Protistrana\",x,\"%016d\",\"0800\",\"%d\",%lld.%02lld,x,x,x,x,05/03/24,05/03/24,%d,"
            "x,x,x,x,\"%010d\",\"%d\",\"\",\"0308\",\"\",\"\"\r\n",
            156789 + p.item, p.item, p.hellers / 100, p.hellers % 100, p.credit ? 2 : 1, p.item,
            p.item % 1000);
      out += buf;
    }
  }
  return out;
}

void BM_ReadGpcCsas(benchmark::State& state) {
  // A function-local static is initialised once, so the file is written on the first run only and
  // later repetitions read the same file.
  static const bool written = (BenchWorld().Write("vypis.gpc", GpcFile()), true);
  (void)written;
  ReadItems(state, "vypis.gpc", [](auto& h, auto& l, auto& b) { return ReadStatementGpcCsas(h, l, b); });
}
BENCHMARK(BM_ReadGpcCsas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadCsvCiti2(benchmark::State& state) {
  static const bool written = (BenchWorld().Write("vypis2.csv", CitiFile(true)), true);
  (void)written;
  ReadItems(state, "vypis2.csv", [](auto& h, auto& l, auto& b) { return ReadStatementCsvCiti2(h, l, b); });
}
BENCHMARK(BM_ReadCsvCiti2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadCsvCiti(benchmark::State& state) {
  static const bool written = (BenchWorld().Write("vypis.csv", CitiFile(false)), true);
  (void)written;
  ReadItems(state, "vypis.csv", [](auto& h, auto& l, auto& b) { return ReadStatementCsvCiti(h, l, b); });
}
BENCHMARK(BM_ReadCsvCiti)->Unit(benchmark::kMillisecond)->UseRealTime();

// The orders in euros to a German payee, paid from the own address FIRMA.
void EuroLine(TPaymentOrderRec& r) {
  r.MENA = "EUR";
  r.UHRADA_CIZI_MENA = 40 + r.RADEK_BPU + 0.5;
  // This must match the MATCH_CODE of the own-address record added in tWorld.
  r.MATCH_CODE_ODB = "FIRMA";
  r.IBAN = "DE89370400440532013000";
  r.SWIFT = "COBADEFF";
  r.ADR_FIRM_DOD = "Hauptstrasse 1";
  r.MESTO_FIRM_DOD = "Berlin";
  r.ISO_KOD_DOD = "DE";
}

struct tWorld : tOrderWorld {
  TBankParamBlock csv, sepa;

  // tOrderWorld passes every order line through EuroLine.
  tWorld() : tOrderWorld(kOrders, kLinesPerOrder, EuroLine) {
    std::filesystem::create_directory(dir + "2024");
    CodeListDataPath = dir;
    {
      // The own address FIRMA carries the IBAN and SWIFT that the orders' payer side is read from.
      auto own = OpenCodeListFile(kOwnAddressList, 2, 0);
      TOwnAddressRecord r{};
      r.MATCH_CODE = "FIRMA";
      r.NAZ_FIRM[0] = "Firma s.r.o.";
      r.IBAN = "CZ0801000000192000145399";  // the orders' own account 19-2000145399/0100
      r.SWIFT = "KOMBCZPP";
      own->AddRecord(&r);
      own->Done();
    }
    // Both blocks write to the same output directory. Only csv gets the card part and data-file
    // extension, and only sepa gets the output prefix and extension.
    for (TBankParamBlock* b : {&csv, &sepa}) b->Lines.push_back(Param(kParamOutputPath, out));
    csv.Lines.push_back(Param(kParamCardPart, "12345678"));
    csv.Lines.push_back(Param(kParamDataFileExt, "TXT"));
    sepa.Lines.push_back(Param(kParamOutputPrefix, "SEPA"));
    sepa.Lines.push_back(Param(kParamOutputExt, "XML"));
  }
};

tWorld& World() {
  // A single world is built on first use and shared by every writer benchmark, so all four writers
  // work on the same order files.
  static tWorld world;
  return world;
}

template <class tWrite>
void Writer(benchmark::State& state, tWrite write) {
  // RunWriter is given kLines so that items/s counts order lines.
  RunWriter(state, World(), kLines, write);
}

void BM_WriteAboKb(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersAboKb(w.all, w.headers, w.lines, w.abo, created);
  });
}
BENCHMARK(BM_WriteAboKb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteCsvCiti2(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersCsvCiti2(w.all, w.headers, w.lines, w.csv, created);
  });
}
BENCHMARK(BM_WriteCsvCiti2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteSepaPain00103(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    // The two SEPA writers differ only in the format they write and in the four-digit code passed
    // last, "0100" here and "2700" below.
    return WritePaymentOrdersSepaPain00103(w.all, w.headers, w.lines, w.sepa, created, "0100");
  });
}
BENCHMARK(BM_WriteSepaPain00103)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteSepaPain00102(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersSepaPain00102(w.all, w.headers, w.lines, w.sepa, created, "2700");
  });
}
BENCHMARK(BM_WriteSepaPain00102)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qir::bench
