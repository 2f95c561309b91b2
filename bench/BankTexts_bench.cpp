// The column, English-text and fixed-position statement readers (banks
// 5500/4, 3800 and 2200) over 100,000 items in 100 statements beside the GPC
// reader on the same payments; their three order writers over 100,000 order
// lines (1,000 orders of 100) beside the ABO writer on the same work files.
// items/s is the figure to watch; GPC and ABO are the baselines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bank/formats/B__CSAS.h"
#include "bank/formats/B__HANA.h"
#include "bank/formats/B__KB.h"
#include "bank/formats/B__RAIF3.h"
#include "bank/formats/B__VEREB.h"
#include "bank/formats/BankParams.h"
#include "bank/formats/PaymentOrderFiles.h"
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

// width blanks with the texts at their 1-based positions.
std::string Rec(std::size_t width, const std::vector<std::pair<int, std::string>>& fields) {
  // The texts overwrite blanks in place; they are not inserted. A text that runs past width
  // lengthens the line, and a position beyond width + 1 makes replace throw std::out_of_range.
  std::string r(width, ' ');
  for (const auto& [pos, text] : fields) r.replace(static_cast<std::size_t>(pos) - 1, text.size(), text);
  return r;
}

// Both numbers are always passed, and the format uses only as many as it names. Output longer than
// 63 characters is cut off. For example, Fmt("%12lld,%02lld", 1234, 5) gives eight blanks followed
// by "1234,05".
std::string Fmt(const char* format, long long a, long long b = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

// The payments as column lines of "5500/4": one line per item, typed
// "O-GE-CC" with its separated items.
std::string ColumnFile() {
  // Each item is a 171-character fixed part followed, on the same line, by fields separated by the
  // byte 0x04.
  std::string out;
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    for (int i = 0; i < kItemsPerStatement; ++i) {
      const tPayment p = Payment(++item);
      out += Rec(171, {{1, Fmt("%lld", 1234567890 + s)},
                       {36, "CZK"},
                       {39, Fmt("%5lld", s)},
                       {49, "20240305"},
                       {57, "20240305"},
                       {65, "20240305"},
                       {73, p.credit ? "  " : "D "},
                       {75, Fmt("%12lld,%02lld", p.hellers / 100, p.hellers % 100)},
                       {90, Fmt("%12lld,%02lld", 1000, 0)},
                       {126, "O-GE-CC"},
                       {142, "Protistrana"}});
      // The literal is split after each "\x04" that is followed by a digit. Without the split, the
      // hex escape would swallow "0800" or "0308" into a single out-of-range character.
      out +=
          "\x04i2\x04i3\x04"
          "0800\x04i5\x04"
          "0308\x04i7\x04i8\x04" +
          Fmt("%016lld", 156789 + p.item) + "\x04Protistrana\x04i11\x04" + Fmt("%010lld", p.item % 1000) +
          "\x04i13\x04i14\x04i15\x04" + Fmt("%010lld", p.item) + "\r\n";
    }
  }
  return out;
}

// The payments as a printed statement of bank 3800.
std::string TextFile() {
  // Per statement, the file has an account line, a date line, a B/F balance line, the item lines
  // and a C/F balance line, each with its own width.
  std::string out;
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    out += Rec(75, {{1, "FIRMA S.R.O."},
                    {40, "A/C NO."},
                    {54, Fmt("%lld", 1234567890 + s)},
                    {64, "STAT.NO"},
                    {72, Fmt("%04lld", s)}}) +
           "\r\n";
    out += Rec(74, {{1, "DATE"}, {68, "05MAR24"}}) + "\r\n";
    out += Rec(76, {{1, "B/F BALANCE"}, {56, "           1,000.00"}}) + "\r\n";
    for (int i = 0; i < kItemsPerStatement; ++i) {
      const tPayment p = Payment(++item);
      out += Rec(76, {{1, "05MAR24"},
                      {9, "05MAR24"},
                      {26, Fmt("%010lld 0800 PLATBA %07lld", 156789 + p.item, p.item)},
                      {56, Fmt("%16lld.%02lld", p.hellers / 100, p.hellers % 100)},
                      {75, p.credit ? "  " : "DR"}}) +
             "\r\n";
    }
    out += Rec(76, {{1, "C/F BALANCE"}, {56, "           2,000.00"}}) + "\r\n";
  }
  return out;
}

// The payments as the fixed-position lines of bank 2200.
std::string FixedFile() {
  std::string out;
  int item = 0;
  for (int s = 1; s <= kStatements; ++s) {
    // The 126-character statement line carries s plus 1234567890 and, at position 108, the
    // statement number padded to four digits.
    out += Rec(126, {{1, Fmt("%lld", 1234567890 + s)},
                     {11, "000000"},
                     {19, "FIRMA S.R.O."},
                     {41, "040324"},
                     {48, "+0000000100000"},
                     {63, "+0000000200000"},
                     {108, Fmt("%04lld", s)},
                     {120, "050324"}}) +
           "\r\n";
    for (int i = 0; i < kItemsPerStatement; ++i) {
      const tPayment p = Payment(++item);
      out += Rec(113, {{1, Fmt("%010lld", 156789 + p.item)},
                       {11, "000000"},
                       {18, "050324"},
                       {25, "DOC"},
                       {29, Fmt("%06lld", p.item % 1000000)},
                       {36, Fmt(p.credit ? "+%012lld" : "-%012lld", p.hellers)},
                       {53, Fmt("%010lld", p.item % 1000)},
                       {64, "0800"},
                       {69, "0308"},
                       {74, Fmt("%010lld", p.item)},
                       {85, "050324"},
                       {93, "Protistrana"}}) +
             "\r\n";
    }
  }
  return out;
}

void BM_ReadGpcCsas(benchmark::State& state) {
  // The static makes the file be written once per process, on the first call, and the same holds
  // for each reader below.
  static const bool written = (BenchWorld().Write("vypis.gpc", GpcFile()), true);
  (void)written;
  ReadItems(state, "vypis.gpc", [](auto& h, auto& l, auto& b) { return ReadStatementGpcCsas(h, l, b); });
}
BENCHMARK(BM_ReadGpcCsas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadColumnsRaif3(benchmark::State& state) {
  static const bool written = (BenchWorld().Write("vypis.raif", ColumnFile()), true);
  (void)written;
  // The column reader also takes the text "5500" as an extra argument, which the other readers do
  // not.
  ReadItems(state, "vypis.raif",
            [](auto& h, auto& l, auto& b) { return ReadStatementColumnsRaif3(h, l, b, "5500"); });
}
BENCHMARK(BM_ReadColumnsRaif3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadTextVereb(benchmark::State& state) {
  static const bool written = (BenchWorld().Write("vypis.vereb", TextFile()), true);
  (void)written;
  ReadItems(state, "vypis.vereb", [](auto& h, auto& l, auto& b) { return ReadStatementTextVereb(h, l, b); });
}
BENCHMARK(BM_ReadTextVereb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFixedHana(benchmark::State& state) {
  static const bool written = (BenchWorld().Write("vypis.hana", FixedFile()), true);
  (void)written;
  ReadItems(state, "vypis.hana", [](auto& h, auto& l, auto& b) { return ReadStatementFixedHana(h, l, b); });
}
BENCHMARK(BM_ReadFixedHana)->Unit(benchmark::kMillisecond)->UseRealTime();

// Built with tOrderWorld's defaults, so every writer here runs over all 1,000 orders of the shared
// work files.
struct tWorld : tOrderWorld {
  TBankParamBlock raif3, vereb, hana;

  tWorld() : tOrderWorld() {
    for (TBankParamBlock* b : {&raif3, &vereb, &hana}) b->Lines.push_back(Param(kParamOutputPath, out));
    raif3.Lines.push_back(Param(kParamOutputPrefixCz, "RB"));
    raif3.Lines.push_back(Param(kParamOutputExtCz, "TXT"));
    // vereb and hana get the same data file name part and extension. Only vereb also gets a bank
    // identification code.
    for (TBankParamBlock* b : {&vereb, &hana}) {
      b->Lines.push_back(Param(kParamDataFilePart2, "AB"));
      b->Lines.push_back(Param(kParamDataFileExt, "TXT"));
    }
    vereb.Lines.push_back(Param(kParamBankIdCode, "3800"));
  }
};

tWorld& World() {
  static tWorld world;
  return world;
}

template <class tWrite>
void Writer(benchmark::State& state, tWrite write) {
  // Unlike BankRecords, nothing is removed before each run here, and every writer counts kLines =
  // 100,000 items.
  RunWriter(state, World(), kLines, write);
}

void BM_WriteAboKb(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersAboKb(w.all, w.headers, w.lines, w.abo, created);
  });
}
BENCHMARK(BM_WriteAboKb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteFixedRaif3(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersFixedRaif3(w.all, w.headers, w.lines, w.raif3, created);
  });
}
BENCHMARK(BM_WriteFixedRaif3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteFixedVereb(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersFixedVereb(w.all, w.headers, w.lines, w.vereb, created);
  });
}
BENCHMARK(BM_WriteFixedVereb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteCsvHana(benchmark::State& state) {
  Writer(state, [](tWorld& w, str10& created) {
    return WritePaymentOrdersCsvHana(w.all, w.headers, w.lines, w.hana, created);
  });
}
BENCHMARK(BM_WriteCsvHana)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qir::bench
