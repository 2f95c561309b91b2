// Rewriting one issued-invoice header in a FAHL of 100,000 invoices whose
// FaUF holds 300,000 payments (0 to 10 per invoice): delete by key and
// AddRecord with the recomputation from the payments, against a bare delete
// and the record layer's plain append of the same record, in the same run.
// Each pair reads as a ratio: Rewrite / Bare. "Commit" runs every rewrite as
// a change of its own (what one payment costs), "Batch" runs 1,000 rewrites
// per change (what the sums themselves cost).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/RunState.h"
#include "invoices/IssuedInvoices.h"
#include "records/Engine.h"
#include "records/InvoicePaymentRecords.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

constexpr int kInvoices = 100000;
// Payments per invoice, repeating: 30 per 10 invoices, at most 10.
constexpr int kPaymentPattern[10] = {0, 1, 2, 3, 4, 5, 0, 2, 3, 10};
constexpr int kBatch = 1000;

str15 IdentOf(int n) {
  std::string digits = std::to_string(n);
  return str15("202403  12" + std::string(5 - digits.size(), '0') + digits);
}

struct tWorld {
  std::string dir;
  std::vector<TIssuedInvoiceHeaderRec> withTen;  // invoices with 10 payments

  tWorld() {
    char tmpl[] = "/tmp/qir-invbench-XXXXXX";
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

    tZahlFakt headers;
    tFileFaUF payments;
    headers.Init(3, 0);
    payments.Init(3, 0);
    tChange change;
    for (int n = 0; n < kInvoices; ++n) {
      TIssuedInvoiceHeaderRec h{};
      h.Identifikace = IdentOf(n);
      h.TYP = 1;
      h.VAR_SYM = str10(std::to_string(2400000 + n));
      h.ODB1a = "ODBERATEL " + std::to_string(n % 997);
      h.CastkaCelkem = 1000 + n % 5000;
      h.NazevMeny = n % 3 == 0 ? "EUR" : "";
      h.Kurz = n % 3 == 0 ? 25 : 1;
      h.MnozstviKurzu = 1;
      const int count = kPaymentPattern[n % 10];
      for (int line = 1; line <= count; ++line) {
        TIssuedInvoicePaymentRec p{};
        p.IdentifikaceFa = h.Identifikace;
        p.IdentifikaceUD = "202403  21" + std::string("00001");
        p.RadekUD = line;
        p.Uhrada = 10.5 * line;
        p.UHRADA_MENA = 0.42 * line;
        std::int32_t recNo = 0;
        payments.AddRec(recNo, &p);
      }
      headers.tSoubor::AddRecord(&h);
      if (count == 10) withTen.push_back(h);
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

struct tFiles {
  tZahlFakt headers;
  tFileFaUF payments;
  tFiles() {
    headers.Init(1, 0);
    payments.Init(1, 0);
    headers.FileUF = &payments;  // as the payment writer links its open file
  }
};

// The rewrite with the recomputation from the invoice's 10 payments.
void Rewrite(tFiles& f, const TIssuedInvoiceHeaderRec& h) { benchmark::DoNotOptimize(f.headers.RewriteRecord(&h)); }

// The same two writes without the sums.
void Bare(tFiles& f, const TIssuedInvoiceHeaderRec& h) {
  tChange change;
  f.headers.DeleteByKey(&h);
  f.headers.tSoubor::AddRecord(&h);
  benchmark::DoNotOptimize(change.Commit());
}

template <void (*Step)(tFiles&, const TIssuedInvoiceHeaderRec&)>
void BM_Commit(benchmark::State& state) {
  const auto& headers = World().withTen;
  tFiles f;
  std::size_t i = 0;
  for (auto _ : state) Step(f, headers[i++ % headers.size()]);
  state.SetItemsProcessed(state.iterations());
}

template <void (*Step)(tFiles&, const TIssuedInvoiceHeaderRec&)>
void BM_Batch(benchmark::State& state) {
  const auto& headers = World().withTen;
  tFiles f;
  std::size_t i = 0;
  for (auto _ : state) {
    tChange change;
    for (int k = 0; k < kBatch; ++k) Step(f, headers[i++ % headers.size()]);
    benchmark::DoNotOptimize(change.Commit());
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_HeaderRewrite_Commit(benchmark::State& state) { BM_Commit<Rewrite>(state); }
void BM_HeaderBare_Commit(benchmark::State& state) { BM_Commit<Bare>(state); }
void BM_HeaderRewrite_Batch(benchmark::State& state) { BM_Batch<Rewrite>(state); }
void BM_HeaderBare_Batch(benchmark::State& state) { BM_Batch<Bare>(state); }

BENCHMARK(BM_HeaderRewrite_Commit);
BENCHMARK(BM_HeaderBare_Commit);
BENCHMARK(BM_HeaderRewrite_Batch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderBare_Batch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
