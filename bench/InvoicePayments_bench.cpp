// Writing issued-invoice payments in one change, as a document save does,
// against the plain record-layer work of the same records in the same run
// (StoreByKey of the payment and PutRec of the header read by key): each
// pair reads as a ratio, Write / Plain.
//
//   ManyInvoices/1000   one payment of each of 1,000 invoices
//   OneInvoice/N        N payments of one invoice (N = 100, 1,000, 10,000);
//                       the header follows every payment, so a cost per
//                       payment that stays flat as N grows is linear growth
//
// "per_payment" is the time of one payment. Every round runs in a change that
// is thrown away at its end, so every round, repetition and interleaved run
// starts from the same files (1,000 headers, no payments):
//   InvoicePayments_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/RunState.h"
#include "invoices/InvoicePayments.h"
#include "invoices/IssuedInvoices.h"
#include "records/Engine.h"
#include "records/InvoicePaymentRecords.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

constexpr int kInvoices = 1000;
constexpr std::string_view kDoc = "202403  0221001";

str15 IdentOf(int n) {
  std::string digits = std::to_string(n);
  return str15("202403  12" + std::string(5 - digits.size(), '0') + digits);
}

// The paths and the 1,000 headers, made once for the run.
struct tWorld {
  std::string dir;

  tWorld() {
    char tmpl[] = "/tmp/qir-paybench-XXXXXX";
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

    tZahlFakt headers;
    tFileFaUF payments;
    headers.Init(3, 0);
    payments.Init(3, 0);
    headers.FileUF = &payments;
    tChange change;
    for (int n = 0; n < kInvoices; ++n) {
      TIssuedInvoiceHeaderRec h{};
      h.Identifikace = IdentOf(n);
      h.TYP = 1;
      h.FORM_UHR = 2;
      h.VAR_SYM = str10(std::to_string(2400000 + n));
      h.ODB1a = "ODBERATEL " + std::to_string(n % 97);
      h.CastkaCelkem = 100000;
      h.Kurz = 1;
      h.MnozstviKurzu = 1;
      headers.AddRecord(&h);
    }
    change.Commit();
  }
  ~tWorld() {
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

tWorld& World() {
  static tWorld* world = new tWorld();
  return *world;
}

// A file object takes its folder when it is made: the paths come first.
struct tPaths {
  tPaths() { World(); }
};

struct tFiles {
  tPaths paths;
  tZahlFakt headers;
  tFileFaUF payments;
  tFiles() {
    headers.Init(1, 0);
    payments.Init(1, 0);
  }
};

// Payment k of a round: of invoice k, or of invoice 0 by line k.
int InvoiceOf(bool oneInvoice, int k) { return oneInvoice ? 0 : k; }
int LineOf(bool oneInvoice, int k) { return oneInvoice ? k + 1 : 1; }

void Write(tFiles& f, bool oneInvoice, int payments) {
  for (int k = 0; k < payments; ++k)
    benchmark::DoNotOptimize(WriteIssuedInvoicePayment(
        &f.headers, &f.payments, IdentOf(InvoiceOf(oneInvoice, k)).view(), "2400000", kDoc,
        LineOf(oneInvoice, k), 10.5, 10.5, "", " 5. 3.2024", 1, 0, true, "", {}, nullptr, false));
}

void Plain(tFiles& f, bool oneInvoice, int payments) {
  for (int k = 0; k < payments; ++k) {
    const str15 ident = IdentOf(InvoiceOf(oneInvoice, k));
    TIssuedInvoicePaymentRec p{};
    p.IdentifikaceFa = ident;
    p.IdentifikaceUD = kDoc;
    p.RadekUD = LineOf(oneInvoice, k);
    p.Uhrada = 10.5;
    p.UHRADA_MENA = 10.5;
    p.Datum = " 5. 3.2024";
    benchmark::DoNotOptimize(f.payments.StoreByKey(&p, &p));
    TIssuedInvoiceHeaderRec h{};
    std::int32_t recNo = 0;
    if (f.headers.FindKey(1, recNo, ident.view()) && f.headers.GetRec(recNo, &h)) {
      h.CASTKA_PRIKAZU -= 10.5;
      h.NezaplacenaCastka -= 10.5;
      benchmark::DoNotOptimize(f.headers.PutRec(recNo, &h));
    }
  }
}

template <void (*Round)(tFiles&, bool, int)>
void Run(benchmark::State& state, bool oneInvoice) {
  const int payments = static_cast<int>(state.range(0));
  tFiles f;
  for (auto _ : state) {
    tChange change;  // thrown away at the end of the round
    Round(f, oneInvoice, payments);
  }
  const auto done = static_cast<double>(state.iterations()) * payments;
  state.SetItemsProcessed(static_cast<std::int64_t>(done));
  state.counters["per_payment"] =
      benchmark::Counter(done, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PaymentsWrite_ManyInvoices(benchmark::State& state) { Run<Write>(state, false); }
void BM_PaymentsPlain_ManyInvoices(benchmark::State& state) { Run<Plain>(state, false); }
void BM_PaymentsWrite_OneInvoice(benchmark::State& state) { Run<Write>(state, true); }
void BM_PaymentsPlain_OneInvoice(benchmark::State& state) { Run<Plain>(state, true); }

BENCHMARK(BM_PaymentsWrite_ManyInvoices)->Arg(kInvoices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentsPlain_ManyInvoices)->Arg(kInvoices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentsWrite_OneInvoice)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentsPlain_OneInvoice)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
