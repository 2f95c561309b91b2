// The received-invoice lists over 100,000 headers with 3 payments each, 10 %
// of them unpaid: the opening and 20 Page Downs of the choice to pay as the
// document lines run it (by variable symbol, the document being edited
// skipped) and of the browser of unpaid invoices with a 20-column line.
// Against each, in the same run, the same moves of a plain TBrowser over the
// same table and key whose filter reads the header and passes the unpaid
// ones (the same 10 %). Each pair reads as a ratio: List / Plain.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/AcctValues.h"
#include "base/RunState.h"
#include "bench/BenchApp.h"
#include "invoices/ReceivedInvoiceList.h"
#include "invoices/ReceivedInvoicesToPay.h"
#include "records/Engine.h"
#include "records/InvoicePaymentRecords.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "ui/Keys.h"

namespace qir {
namespace {

constexpr int kInvoices = 100000;
constexpr std::string_view kOtherDoc = "202403  0221001";
constexpr std::string_view kThisDoc = "202403  0221999";
constexpr int kPageDowns = 20;

str15 IdentOf(int n) {
  std::string digits = std::to_string(n);
  return str15("202403  12" + std::string(5 - digits.size(), '0') + digits);
}

QApplication& App() { return bench::OffscreenApp("ReceivedInvoiceLists_bench"); }

void AddPayment(tSoubor& payments, int n, int line, std::string_view doc, double amount) {
  TReceivedInvoicePaymentRec p{};
  p.IDENTIFIKACE_FA = IdentOf(n);
  p.IDENTIFIKACE_UD = doc;
  p.RADEK_UD = line;
  p.UHRADA = amount;
  p.UHRADA_MENA = amount;
  std::int32_t recNo = 0;
  payments.AddRec(recNo, &p);
}

// Invoice n of 900 is unpaid when n % 10 is 0 (three payments of 100); the
// others are paid by three payments of 300. The document being edited
// pays one payment of invoices 1000k + 5.
struct tWorld {
  std::string dir;
  std::unique_ptr<tFileLH> headers;
  std::unique_ptr<tFileLFUF> payments;

  tWorld() {
    char tmpl[] = "/tmp/qir-lfd-bench-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    std::filesystem::create_directories(dir + "L/2024");
    std::filesystem::current_path(dir);
    // A 20-column line for the browser.
    std::ofstream(dir + "QIR.CFG", std::ios::binary)
        << "LFD_ROLOVANI_LH=01_13 02_07 03_04 04_10 06_10 07_10 09_30 13_25 21_10 22_10 25_15 26_20 28_14 "
           "30_03 31_14 32_15 34_14 35_28 37_07 42_15\r\n";
    ProgramInstallRecord.CA_L_Cesta = dir + "L";
    CurrentFiscalYear.Dir = "2024";
    FiscalYearDirName = "2024";
    FiscalYearBounds.FirstMonth = 1;
    FiscalYearBounds.FirstYear = 2024;
    FiscalYearBounds.LastMonth = 12;
    FiscalYearBounds.LastYear = 2024;
    NationalCurrencyCode = "CZK";
    headers = std::make_unique<tFileLH>();
    payments = std::make_unique<tFileLFUF>();
    headers->Init(3, 0);
    payments->Init(3, 0);
    tChange change;
    for (int n = 0; n < kInvoices; ++n) {
      const bool unpaid = n % 10 == 0;
      for (int line = 1; line <= 3; ++line)
        AddPayment(*payments, n, line, line == 3 && n % 1000 == 5 ? kThisDoc : kOtherDoc, unpaid ? 100 : 300);
      TReceivedInvoiceHeaderRec h{};
      h.IDENTIFIKACE = IdentOf(n);
      h.KFD = 1;
      h.TYP = 1;
      h.VAR_SYM = str10(std::to_string(2500000 + n));
      h.NAZ_FIRM_DOD[0] = "DODAVATEL " + std::to_string(n % 97);
      h.MATCH_DODAV = "M" + std::to_string(n % 97);
      h.CASTKA_CELKEM = 900;
      h.KURZ = 1;
      h.MNOZSTVI_KURZU = 1;
      h.CASTKA_UHRAD = unpaid ? 300 : 900;
      h.CASTKA_NEZAPL = h.NEZAPLACENO_CIZI_MENA = unpaid ? 600 : 0;
      headers->tSoubor::AddRecord(&h);
    }
    change.Commit();
  }
};

tWorld& World() {
  static tWorld* world = new tWorld();
  return *world;
}

// The opening as Execute does it before the window shows.
void Load(TBrowser& list) {
  list.CanExecute();
  if (!list.KeyPrefix.empty()) list.StopOutsidePrefix = !list.StopAtFirstRejected;
  list.RecordCount = 2147483647;
  list.PrvniNacteni();
  if (list.RecordCount > 0) list.FindBoundaryKeys();
  list.RedrawList();
}

// ---- the lists under test ------------------------------------------------

std::unique_ptr<tSelekceFD_Uhrada> BuildChoice() {
  App();
  tWorld& w = World();
  auto s = std::make_unique<tSelekceFD_Uhrada>();
  s->Setup(w.headers.get(), w.payments.get(), "", kThisDoc, 0, 3, false, "***", false, true);
  return s;
}

std::unique_ptr<tRolovaniLFD> BuildBrowser() {
  App();
  World();
  auto b = std::make_unique<tRolovaniLFD>();
  b->Init("Faktury", "", 0);
  b->PaymentStateMode = 1;
  b->CurrentIndex = 3;
  return b;
}

// ---- the plain list ------------------------------------------------------

// A TBrowser over the same headers: the header read, the unpaid ones passed.
class tPlainList : public TBrowser {
 public:
  explicit tPlainList(std::uint16_t index) : index_(index) {}
  bool OpenFile() override {
    DataFile = World().headers.get();
    IndexOfOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0};
    return true;
  }
  bool SetLength_BufferOfRecord_BufferOfHash() override {
    records_.assign(static_cast<std::size_t>(BufferRows) + 1, {});
    BufferOfHash.assign(static_cast<std::size_t>(BufferRows) + 1, 0);
    return true;
  }
  bool CanExecute() override {
    CurrentIndex = index_;
    return true;
  }
  bool AcceptRecord() override {
    RecordRead = DataFile->GetRec(CurrentRecNo, &current_);
    return RecordRead &&
           !AmountIsZero(current_.NAZEV_MENY, 0, current_.NEZAPLACENO_CIZI_MENA, current_.CASTKA_NEZAPL);
  }
  void LoadRow(int n) override {
    records_[static_cast<std::size_t>(n)] = current_;
    BufferOfHash[static_cast<std::size_t>(n)] = CurrentRecNo;
  }
  void CopyRow(int from, int to) override {
    records_[static_cast<std::size_t>(to)] = records_[static_cast<std::size_t>(from)];
    BufferOfHash[static_cast<std::size_t>(to)] = BufferOfHash[static_cast<std::size_t>(from)];
  }
  void FormatLine(int row, Str& line) override {
    line = records_[static_cast<std::size_t>(row)].VAR_SYM.view();
  }
  void KeyOfRow(int row, Str& key) override {
    key =
        DataFile->BuildKey(static_cast<std::int16_t>(CurrentIndex), &records_[static_cast<std::size_t>(row)]);
  }

 private:
  std::uint16_t index_;
  TReceivedInvoiceHeaderRec current_{};
  std::vector<TReceivedInvoiceHeaderRec> records_;
};

std::unique_ptr<tPlainList> BuildPlain(std::uint16_t index) {
  App();
  World();
  auto p = std::make_unique<tPlainList>(index);
  p->Init(0, 0, "Plain", "", "", 0);
  return p;
}

// ---- the benchmarks -------------------------------------------------------

template <class Build>
void Open(benchmark::State& state, Build build) {
  World();
  for (auto _ : state) {
    state.PauseTiming();
    auto list = build();
    state.ResumeTiming();
    Load(*list);
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
}

template <class Build>
void PageDowns(benchmark::State& state, Build build) {
  auto list = build();
  Load(*list);
  for (auto _ : state) {
    state.PauseTiming();
    list->Navigate(cmCtrlHome);
    state.ResumeTiming();
    for (int i = 0; i < kPageDowns; ++i) list->Navigate(vkNext);
  }
  state.SetItemsProcessed(state.iterations() * kPageDowns);
}

void BM_ChoiceOpen(benchmark::State& state) { Open(state, BuildChoice); }
void BM_ChoicePlainOpen(benchmark::State& state) {
  Open(state, [] { return BuildPlain(6); });
}
void BM_ChoicePageDown(benchmark::State& state) { PageDowns(state, BuildChoice); }
void BM_ChoicePlainPageDown(benchmark::State& state) {
  PageDowns(state, [] { return BuildPlain(6); });
}
void BM_BrowserOpen(benchmark::State& state) { Open(state, BuildBrowser); }
void BM_BrowserPlainOpen(benchmark::State& state) {
  Open(state, [] { return BuildPlain(3); });
}
void BM_BrowserPageDown(benchmark::State& state) { PageDowns(state, BuildBrowser); }
void BM_BrowserPlainPageDown(benchmark::State& state) {
  PageDowns(state, [] { return BuildPlain(3); });
}

BENCHMARK(BM_ChoiceOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoicePlainOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoicePageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoicePlainPageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowserOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowserPlainOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowserPageDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowserPlainPageDown)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
