// The same 100,000 payments (100 statements of 1,000) read by the MT940
// readers and, as the yardstick, by the GPC reader; items/s is the figure to
// watch, and the MT940 times are compared with the GPC time of the same run.
#include "bank/formats/B__CSAS.h"
#include "bank/formats/B__CSAS3.h"
#include "bank/formats/B__HVB2.h"
#include "bank/formats/B__ING.h"
#include "bank/formats/B__RAIF2.h"
#include "bench/ReaderBench.h"

namespace qir::bench {
namespace {

// Converts hellers to units and two decimals with a comma. For example, 123456 becomes "1234,56".
std::string Amount(long long hellers) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld,%02lld", hellers / 100, hellers % 100);
  return buf;
}

// Coded subfields, the detail over three lines.
std::string Csas3() {
  std::string out;
  char buf[200];
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    std::snprintf(buf, sizeof buf, ":20:STMT%d\r\n:25:0800/%d\r\n:28:%05d/001\r\n:60F:C240301CZK1000,00\r\n",
                  s, 1234567890 + s, s);
    out += buf;
    for (int i = 0; i < kItemsPerStatement; ++i) {
      // Payment(++item) numbers items consecutively across all statements, so each payment appears
      // once. Its credit flag chooses C or D in :61.
      const tPayment p = Payment(++item);
      std::snprintf(buf, sizeof buf,
                    ":61:2403050305%s%sNTRF\r\n:86:?20KS:0308?21VS:%d?22SS:%d?23%d/0800\r\n"
                    "?32Protistrana s.r.o. s delsim n\r\nazvem?33a textem zpravy\r\n",
                    p.credit ? "C" : "D", Amount(p.hellers).c_str(), p.item, p.item % 1000, 156789 + p.item);
      out += buf;
    }
    out += ":62F:C240305CZK1000,00\r\n-\r\n";
  }
  return out;
}

// Separated fields, the incoming kind with 17 fields.
std::string Raif2() {
  std::string out;
  char buf[240];
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    std::snprintf(buf, sizeof buf, ":20:240305\r\n:25:%010d\r\n:28:%03d\r\n:60F:C240301CZK1000,00\r\n",
                  1234567890 - s, s);
    out += buf;
    for (int i = 0; i < kItemsPerStatement; ++i) {
      const tPayment p = Payment(++item);
      std::snprintf(
          buf, sizeof buf,
          ":61:240305%s%sNTRF//I-GE-CC\r\nREF%d\r\n"
          ":86:X\x04X\x04"
          "0800\x04X\x04X\x04"
          "0308\x04%016d\x04Protistrana s.r.o.\x04X\x04X\x04X\x04%d\x04X\x04X\x04X\x04%d\x04X\x04\r\n",
          p.credit ? "C" : "D", Amount(p.hellers).c_str(), p.item, 156789 + p.item, p.item % 1000, p.item);
      out += buf;
    }
    out += ":62F:C240305CZK1000,00\r\n";
  }
  return out;
}

// Two pages per statement, "~" subfields over three lines.
std::string Ing() {
  std::string out;
  char buf[240];
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    for (int page = 1; page <= 2; ++page) {
      std::snprintf(buf, sizeof buf,
                    ":20:P%d/%d\r\n:25:INGBCZPP/%d\r\n:28C:%05d/%03d\r\n:60%s:C240301CZK1000,00\r\n", s, page,
                    1234567890 + s, s, page, page == 1 ? "F" : "M");
      out += buf;
      for (int i = 0; i < kItemsPerStatement / 2; ++i) {
        const tPayment p = Payment(++item);
        std::snprintf(buf, sizeof buf,
                      ":61:2403050305%s%sNTRF\r\n:86:NTRF\r\n~25 0308 %d %d~26Protistrana s.r.o.\r\n"
                      "~27Protistrana s.r.o. s delsim nazv\r\nem~28a textem zpravy\r\n",
                      p.credit ? "C" : "D", Amount(p.hellers).c_str(), p.item, p.item % 1000);
        out += buf;
      }
      out += page == 1 ? ":62M:C240305CZK1000,00\r\n" : ":62F:C240305CZK1000,00\r\n";
    }
  }
  return out;
}

// One SWIFT message per statement, label details over two lines.
std::string Hvb2() {
  std::string out;
  char buf[260];
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    std::snprintf(buf, sizeof buf,
                  "{1:F01BANKCZPPAXXX0000000000}{2:O940BANKCZPPXXXXN}{3:}{4:\r\n:20:M%d\r\n:25:2700/%d\r\n"
                  ":28:%05d/001\r\n:60F:C240301CZK1000,00\r\n",
                  s, 1234567890 + s, s);
    out += buf;
    for (int i = 0; i < kItemsPerStatement; ++i) {
      const tPayment p = Payment(++item);
      std::snprintf(
          buf, sizeof buf,
          ":61:2403050305%s%sNTRF\r\n//REF%d\r\n:86:NA %d/0800 PROTISTRANA:REF: %d  Protistrana s.r.o. "
          "VS: %d\r\nKS: 0308 SS: %d\r\n",
          p.credit ? "C" : "D", Amount(p.hellers).c_str(), p.item, 156789 + p.item, p.item, p.item,
          p.item % 1000);
      out += buf;
    }
    out += ":62F:C240305CZK1000,00\r\n-}{5:}\r\n";
  }
  return out;
}

// The files, written once.
void WriteFiles() {
  // Every benchmark calls WriteFiles, but this function-local static runs the lambda only once per
  // process, so the five files are written before the first read and never rewritten.
  static const bool written = [] {
    BenchWorld().Write("vypis.gpc", GpcFile());
    BenchWorld().Write("csas3.sta", Csas3());
    BenchWorld().Write("raif2.sta", Raif2());
    BenchWorld().Write("ing.sta", Ing());
    BenchWorld().Write("hvb2.sta", Hvb2());
    return true;
  }();
  (void)written;
}

// ReadItems receives a file name and a reader. GPC is the yardstick that the MT940 times of the
// same run are compared with.
void BM_Gpc(benchmark::State& state) {
  WriteFiles();
  ReadItems(state, "vypis.gpc", [](auto& h, auto& l, auto& b) { return ReadStatementGpcCsas(h, l, b); });
}
void BM_Mt940Csas3(benchmark::State& state) {
  WriteFiles();
  ReadItems(state, "csas3.sta", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Csas3(h, l, b); });
}
void BM_Mt940Raif2(benchmark::State& state) {
  WriteFiles();
  ReadItems(state, "raif2.sta", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Raif2(h, l, b); });
}
void BM_Mt940Ing(benchmark::State& state) {
  WriteFiles();
  ReadItems(state, "ing.sta", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Ing(h, l, b); });
}
void BM_Mt940Hvb2(benchmark::State& state) {
  WriteFiles();
  ReadItems(state, "hvb2.sta", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Hvb2(h, l, b); });
}
// UseRealTime reports wall-clock time, so file reading counts in every figure.
BENCHMARK(BM_Gpc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mt940Csas3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mt940Raif2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mt940Ing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mt940Hvb2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qir::bench
