// The readers and writers of bank 1900, bank 0300 (KV) and the central bank
// (FV5, FS5). Readers: 100,000 items in 100 statements beside the GPC reader
// on as many items. Writers over the order work files of 100,000 lines
// (1,000 orders of 100) beside the ABO writer of B__KB on all of them; the
// 1900 and KV files number their records with four digits, so those two
// write the first 99 orders (9,900 lines) per file. items/s is the figure to
// watch; the GPC reader and the ABO writer are the baselines of the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bank/formats/B__CNB.h"
#include "bank/formats/B__COB.h"
#include "bank/formats/B__CSAS.h"
#include "bank/formats/B__KB.h"
#include "bank/formats/B__SG.h"
#include "bank/formats/BankParams.h"
#include "bench/BenchOrders.h"
#include "bench/ReaderBench.h"

namespace qir::bench {
namespace {

// ---------------------------------------------------------------------------
// Statement files of the generated payments

void Put(std::string& r, std::size_t pos, const std::string& text) { r.replace(pos - 1, text.size(), text); }

// Each statement is one header line followed by kItemsPerStatement item lines, and each line ends
// in CRLF. Every line starts as kSgRecordLength blanks, and Put overlays the texts at their
// 1-based positions. The item counter is not reset per statement, so Payment is called once for
// each number from 1 to the total and no two items share a payment.
std::string SgFile() {
  std::string out;
  char buf[64];
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    std::string h(kSgRecordLength, ' ');
    // The statement number is padded to three digits, so s = 7 becomes "007".
    std::snprintf(buf, sizeof buf, "%03d", s);
    Put(h, 14, "20240305");
    Put(h, 22, "10");
    Put(h, 24, buf);
    Put(h, 46, std::to_string(1234567890 + s));
    Put(h, 59, "000000000100000");
    Put(h, 74, "000000000150000");
    out += h + "\r\n";
    for (int i = 0; i < kItemsPerStatement; ++i) {
      const tPayment p = Payment(++item);
      std::string r(kSgRecordLength, ' ');
      // The amount in hellers is zero-padded to 14 digits, so 12345 becomes "00000000012345". It
      // is placed at position 128.
      std::snprintf(buf, sizeof buf, "%014lld", p.hellers);
      Put(r, 14, "20240304");
      Put(r, 22, p.credit ? "20" : "50");
      Put(r, 54, "20240306");
      Put(r, 68, "0308");
      Put(r, 72, "0000001234");
      std::snprintf(buf, sizeof buf, "%014lld", p.hellers);
      Put(r, 128, buf);
      // The item number is zero-padded to ten digits and placed at position 82.
      std::snprintf(buf, sizeof buf, "%010d", p.item);
      Put(r, 82, buf);
      Put(r, 342, "0001230004567890");
      Put(r, 358, "0000800");
      Put(r, 365, "Protistrana");
      out += r + "\r\n";
    }
  }
  return out;
}

// This format has no header line. Each statement is its 184-character item lines, then a closing
// line of "KV" and 117 zeros, which is 119 characters.
std::string KvFile() {
  std::string out;
  char buf[64];
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    // The per-statement number is padded to 16 digits, so s = 1 gives "0000001234567891". It is
    // written at position 83 of every item of that statement.
    std::snprintf(buf, sizeof buf, "%016d", 1234567890 + s);
    const std::string own = buf;
    for (int i = 0; i < kItemsPerStatement; ++i) {
      const tPayment p = Payment(++item);
      std::string r(184, ' ');
      Put(r, 1, "11240304080000");
      // Credits are marked "C" and debits "D" at position 16.
      Put(r, 16, p.credit ? "C" : "D");
      Put(r, 18, "DOKLAD");
      std::snprintf(buf, sizeof buf, "%015lld", p.hellers);
      Put(r, 30, buf);
      Put(r, 45, "240306");
      Put(r, 79, "0308");
      Put(r, 83, own);
      Put(r, 99, "Firma s.r.o.");
      std::snprintf(buf, sizeof buf, "%010d", p.item);
      Put(r, 129, buf);
      Put(r, 139, "0001230004567890");
      Put(r, 155, "Protistrana");
      Put(r, 175, "0000001234");
      out += r + "\r\n";
    }
    out += "KV" + std::string(117, '0') + "\r\n";
  }
  return out;
}

// The file is semicolon-separated. One file line comes first, then per statement one HVY line
// followed by one PVY line per item. The 256-byte buffer holds the longest of these lines.
std::string Fv5File() {
  std::string out = "FV5;0710;050324\r\n";
  char buf[256];
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    // Only two fields of the HVY line change from statement to statement: the third field, which
    // is s plus 1234567890 padded to 16 digits, and the 21st field, which is s itself.
    std::snprintf(buf, sizeof buf,
                  "HVY;1;%016d;4;5;6;7;Firma "
                  "s.r.o.;9;10;11;040324;100000;150000;15;16;17;50000;100000;20;%d;050324\r\n",
                  1234567890 + s, s);
    out += buf;
    for (int i = 0; i < kItemsPerStatement; ++i) {
      const tPayment p = Payment(++item);
      // The amount is written as signed hellers: a debit of 12345 becomes "-12345" and a credit
      // becomes "12345".
      std::snprintf(
          buf, sizeof buf,
          "PVY;2;3;4;5;D;0001230004567890;0800;Protistrana;10;UH;%s%lld;%010d;0308;0000001234;040324\r\n",
          p.credit ? "" : "-", p.hellers, p.item);
      out += buf;
    }
  }
  return out;
}

void BM_ReadGpcCsas(benchmark::State& state) {
  // The static is initialised on the first call, so the file is written once per process however
  // often the benchmark function runs. UseRealTime below times by wall clock, so time spent
  // waiting on the file counts.
  static const bool written = (BenchWorld().Write("vypis.gpc", GpcFile()), true);
  (void)written;
  ReadItems(state, "vypis.gpc", [](auto& h, auto& l, auto& b) { return ReadStatementGpcCsas(h, l, b); });
}
BENCHMARK(BM_ReadGpcCsas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadRecordsSg(benchmark::State& state) {
  static const bool written = (BenchWorld().Write("vypis.sg", SgFile()), true);
  (void)written;
  ReadItems(state, "vypis.sg", [](auto& h, auto& l, auto& b) { return ReadStatementRecordsSg(h, l, b); });
}
BENCHMARK(BM_ReadRecordsSg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadKvCob(benchmark::State& state) {
  static const bool written = (BenchWorld().Write("vypis.kv", KvFile()), true);
  (void)written;
  ReadItems(state, "vypis.kv", [](auto& h, auto& l, auto& b) { return ReadStatementKvCob(h, l, b); });
}
BENCHMARK(BM_ReadKvCob)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFv5Cnb(benchmark::State& state) {
  static const bool written = (BenchWorld().Write("vypis.fv5", Fv5File()), true);
  (void)written;
  ReadItems(state, "vypis.fv5",
            [](auto& h, auto& l, auto& b) { return ReadStatementFv5Cnb(h, l, b, false); });
}
BENCHMARK(BM_ReadFv5Cnb)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------
// Writers

constexpr int kNumberedOrders = 99;

// Built with tOrderWorld's defaults, which are 1,000 orders of 100 lines. On top of those it adds
// the first-99-order selection and the three bank parameter blocks.
struct tWorld : tOrderWorld {
  tCollection numbered;
  TBankParamBlock sg, kv, fs5;

  tWorld() {
    // The FS5 writer reads the own addresses of the fiscal year's data.
    std::filesystem::create_directories(dir + "2024");
    // This changes the process's working directory for the rest of the run, so every relative path
    // resolves under dir from here on.
    std::filesystem::current_path(dir);
    // OrderKey(7) gives "010000700000".
    for (int o = 1; o <= kNumberedOrders; ++o) numbered.Insert(NewStr(OrderKey(o)));
    // All three blocks write to the same folder that RunWriter empties between runs.
    for (TBankParamBlock* b : {&sg, &kv, &fs5}) b->Lines.push_back(Param(kParamOutputPath, out));
    sg.Lines.push_back(Param("Kmenove cislo uctu [N5]", "12345"));
    sg.Lines.push_back(Param("Jmeno souboru napoctu zprav v ramci roku [C]", dir + "zpravy.dat"));
    kv.Lines.push_back(Param("Pridelena cast nazvu datoveho souboru [C1-7]", "PLATBY"));
    kv.Lines.push_back(Param(kParamDataFileExt, "KV"));
    kv.Lines.push_back(Param("Cislo pobocky [N2]", "01"));
    kv.Lines.push_back(Param("Pridelene cislo klienta [N7]", "1234567"));
    kv.Lines.push_back(Param("Mapa pro polozky jednoho klienta [N4]", "0001"));
    fs5.Lines.push_back(Param(kParamDataFileExt, "TXT"));
    fs5.Lines.push_back(Param("Cislo klienta CNB [N4]", "1234"));
    fs5.Lines.push_back(Param(kParamCounterFile, dir + "den.dat"));
    // This replaces the runner that tOrderWorld installed. Any code is answered with '1's of the
    // layout's length, so a length of 4 gives "1111".
    SetOrderDialogRunner([](const tOrderDialogLayout& layout, tOrderOutputValues& values) {
      if (layout.HasCode()) values.Code = std::string(layout.CodeLength, '1');
      return true;
    });
  }
};

tWorld& World() {
  static tWorld world;
  return world;
}

// The counter files start anew with every run.
template <class tWrite>
void Writer(benchmark::State& state, int items, tWrite write) {
  tWorld& w = World();
  // The two removals run inside the timed part of RunWriter, so their cost is included in each
  // writer's time.
  RunWriter(state, w, items, [&](tWorld& world, str10& created) {
    std::error_code ec;
    std::filesystem::remove(world.dir + "zpravy.dat", ec);
    std::filesystem::remove(world.dir + "den.dat", ec);
    return write(world, created);
  });
}

void BM_WriteAboKb(benchmark::State& state) {
  // The writer runs over all 1,000 orders, which is kLines = 100,000 lines.
  Writer(state, kLines, [](tWorld& w, str10& created) {
    return WritePaymentOrdersAboKb(w.all, w.headers, w.lines, w.abo, created);
  });
}
BENCHMARK(BM_WriteAboKb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteRecordsSg(benchmark::State& state) {
  // The writer runs over the 99 orders in numbered: 99 × 100 = 9,900 lines.
  Writer(state, kNumberedOrders * kLinesPerOrder, [](tWorld& w, str10& created) {
    return WritePaymentOrdersRecordsSg(w.numbered, w.headers, w.lines, w.sg, created);
  });
}
BENCHMARK(BM_WriteRecordsSg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteKvCob(benchmark::State& state) {
  Writer(state, kNumberedOrders * kLinesPerOrder, [](tWorld& w, str10& created) {
    return WritePaymentOrdersKvCob(w.numbered, w.headers, w.lines, w.kv, created);
  });
}
BENCHMARK(BM_WriteKvCob)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteFs5Domestic(benchmark::State& state) {
  // Like ABO, the writer runs over all 1,000 orders.
  Writer(state, kLines, [](tWorld& w, str10& created) {
    return WritePaymentOrdersFs5CnbDomestic(w.all, w.headers, w.lines, w.fs5, created);
  });
}
BENCHMARK(BM_WriteFs5Domestic)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qir::bench
