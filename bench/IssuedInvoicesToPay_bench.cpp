// The choice of issued invoices to pay over 100,000 invoices, 10 % of them
// unpaid, with and without the identification of the document being written
// (which pays ten invoices in full and ten in part): opening, 100 Page Downs
// and Ctrl+End, each timed per move. Against it, in the same run, the plain
// record-layer walk of the same keys: from the first to the last key each
// move shows, every header read and its payments summed. Each pair reads as a
// ratio: Choice / Plain.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/RunState.h"
#include "bench/BenchApp.h"
#include "invoices/InvoicePayments.h"
#include "invoices/IssuedInvoicesToPay.h"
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

str15 IdentOf(int n) {
  std::string digits = std::to_string(n);
  return str15("202403  12" + std::string(5 - digits.size(), '0') + digits);
}

QApplication& App() { return bench::OffscreenApp("IssuedInvoicesToPay_bench"); }

void AddPayment(tSoubor& payments, int n, std::string_view doc, double amount) {
  TIssuedInvoicePaymentRec p{};
  p.IdentifikaceFa = IdentOf(n);
  p.IdentifikaceUD = doc;
  p.RadekUD = 1;
  p.Uhrada = amount;
  p.UHRADA_MENA = amount;
  std::int32_t recNo = 0;
  payments.AddRec(recNo, &p);
}

// Invoice n is unpaid when n % 10 is 0; the others are paid by another
// document. This document pays invoices 10000k + 5 in full and 10000k in
// part (100 of 1 000).
struct tWorld {
  std::string dir;
  std::unique_ptr<tZahlFakt> headers;
  std::unique_ptr<tFileFaUF> payments;

  tWorld() {
    char tmpl[] = "/tmp/qir-topay-bench-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    std::filesystem::create_directories(dir + "F/2024");
    ProgramInstallRecord.CA_F_Cesta = dir + "F";
    CurrentFiscalYear.Dir = "2024";
    FiscalYearDirName = "2024";
    FiscalYearBounds.FirstMonth = 1;
    FiscalYearBounds.FirstYear = 2024;
    FiscalYearBounds.LastMonth = 12;
    FiscalYearBounds.LastYear = 2024;
    NationalCurrencyCode = "CZK";
    headers = std::make_unique<tZahlFakt>();
    payments = std::make_unique<tFileFaUF>();
    headers->Init(3, 0);
    payments->Init(3, 0);
    tChange change;
    for (int n = 0; n < kInvoices; ++n) {
      const bool unpaid = n % 10 == 0;
      const bool byThis = n % 10000 == 5;
      const bool partly = n % 10000 == 0;
      if (byThis)
        AddPayment(*payments, n, kThisDoc, 1000);
      else if (!unpaid)
        AddPayment(*payments, n, kOtherDoc, 1000);
      if (partly) AddPayment(*payments, n, kThisDoc, 100);
      TIssuedInvoiceHeaderRec h{};
      h.Identifikace = IdentOf(n);
      h.TYP = 1;
      h.VAR_SYM = str10(std::to_string(2400000 + n));
      h.ODB1a = "ODBERATEL " + std::to_string(n % 97);
      h.CastkaCelkem = 1000;
      h.Kurz = 1;
      h.MnozstviKurzu = 1;
      h.NezaplacenaCastka = h.NEZAPLACENO_CIZI_MENA = unpaid ? (partly ? 900 : 1000) : 0;
      headers->tSoubor::AddRecord(&h);
    }
    change.Commit();
  }
};

tWorld& World() {
  static tWorld* world = new tWorld();
  return *world;
}

// The window built as SelectIssuedInvoicesToPay builds it.
std::unique_ptr<tSelekceFV_Uhrada> Build(bool withDocument) {
  App();
  tWorld& w = World();
  auto s = std::make_unique<tSelekceFV_Uhrada>(*w.headers, w.payments.get());
  s->Prepare("", true, false, 0, "***", withDocument ? kThisDoc : std::string_view());
  return s;
}

// The opening of the list as Execute does it before the window shows.
void Load(tSelekceFV_Uhrada& list) {
  tSelekceFV_Uhrada* s = &list;
  s->CanExecute();
  if (!s->KeyPrefix.empty()) s->StopOutsidePrefix = !s->StopAtFirstRejected;
  s->RecordCount = 2147483647;
  s->PrvniNacteni();
  s->FindBoundaryKeys();
  s->RedrawList();
}

std::unique_ptr<tSelekceFV_Uhrada> Open(bool withDocument) {
  auto s = Build(withDocument);
  Load(*s);
  return s;
}

// The keys a move walks: from the first key it shows to its last shown
// record, or to the end of the index when the list is not bounded by a key
// prefix and the move looks for the list's last record (the opening and
// Ctrl+End).
struct tWalk {
  Str from;
  std::int32_t to = 0;  // 0: to the end of the index
};
struct tMove {
  std::vector<tWalk> walks;
};

tWalk Page(tSelekceFV_Uhrada& s, bool toEnd) {
  tWalk w;
  s.KeyOfRow(1, w.from);
  w.to = toEnd ? 0 : s.BufferOfHash[static_cast<std::size_t>(std::max(s.LastRow, 1))];
  return w;
}

// The moves of a run: open, 100 Page Downs, Ctrl+End.
std::vector<tMove> Moves(bool withDocument) {
  auto s = Open(withDocument);
  const bool unbounded = s->KeyPrefix.empty();
  std::vector<tMove> moves;
  moves.push_back({{Page(*s, false), {s->LastKey, unbounded ? 0 : s->LastRecNo}}});
  for (int i = 0; i < 100; ++i) {
    s->Navigate(vkNext);
    moves.push_back({{Page(*s, false)}});
  }
  s->Navigate(cmCtrlEnd);
  moves.push_back({{Page(*s, unbounded)}});
  s->ReleaseSelection();
  return moves;
}

// The plain walk of one move's keys in key 5.
void PlainMove(const tMove& m) {
  tWorld& w = World();
  for (const tWalk& walk : m.walks) {
    std::int32_t recNo = 0;
    Str key = walk.from;
    if (!w.headers->FindKey(5, recNo, key)) continue;
    for (;;) {
      TIssuedInvoiceHeaderRec h{};
      w.headers->GetRec(recNo, &h);
      double inCurrency = 0;
      benchmark::DoNotOptimize(SumIssuedInvoicePayments(w.payments.get(), h.Identifikace, "", inCurrency));
      if (recNo == walk.to || !w.headers->NextKey(5, recNo, key)) break;
    }
  }
}

// The window's construction (widgets, selection work file) is left out.
void BM_ChoiceOpen(benchmark::State& state) {
  World();
  for (auto _ : state) {
    state.PauseTiming();
    auto s = Build(state.range(0) != 0);
    state.ResumeTiming();
    Load(*s);
    state.PauseTiming();
    s->ReleaseSelection();
    s.reset();
    state.ResumeTiming();
  }
}

void BM_PlainOpen(benchmark::State& state) {
  const auto moves = Moves(state.range(0) != 0);
  for (auto _ : state) PlainMove(moves.front());
}

void BM_ChoicePageDown(benchmark::State& state) {
  auto s = Open(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    s->Navigate(cmCtrlHome);
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i) s->Navigate(vkNext);
  }
  state.SetItemsProcessed(state.iterations() * 100);
  s->ReleaseSelection();
}

void BM_PlainPageDown(benchmark::State& state) {
  const auto moves = Moves(state.range(0) != 0);
  for (auto _ : state)
    for (int i = 1; i <= 100; ++i) PlainMove(moves[static_cast<std::size_t>(i)]);
  state.SetItemsProcessed(state.iterations() * 100);
}

void BM_ChoiceCtrlEnd(benchmark::State& state) {
  auto s = Open(state.range(0) != 0);
  for (auto _ : state) {
    s->Navigate(cmCtrlEnd);
    state.PauseTiming();
    s->Navigate(cmCtrlHome);
    state.ResumeTiming();
  }
  s->ReleaseSelection();
}

void BM_PlainCtrlEnd(benchmark::State& state) {
  const auto moves = Moves(state.range(0) != 0);
  for (auto _ : state) PlainMove(moves.back());
}

// Argument: 0 without, 1 with the document identification.
BENCHMARK(BM_ChoiceOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoicePageDown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPageDown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoiceCtrlEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCtrlEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
