// The SIPO import of 10,000 payments against 5,000 partners and 20,000 issued
// invoices into the lines of a document, against the plain way of the same
// work in the same run: for each payment the partners of its SIPO number by
// key 9 of EXAD and their invoices by key 6 of FAHL through tSoubor, each
// record read, and one line stored per payment. Every partner has one open
// home-currency invoice and three settled ones and pays twice: the first
// payment pays the invoice, the second becomes a line without account, so
// both sides store 10,000 lines. The pair reads as a ratio.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "bench/BenchAcctDocument.h"
#include "bench/BenchApp.h"
#include "codelists/CodeListFrame.h"
#include "codelists/a_FiRozv.h"
#include "documents/A_DokOkn.h"
#include "documents/AcctDocFiles.h"
#include "documents/DocWindow.h"
#include "documents/SipoImport.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "records/AddressRecs.h"
#include "records/CodeListRecords.h"
#include "records/Engine.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"
#include "records/Paths.h"
#include "records/WorkSafe.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/InstallRecs.h"
#include "ui/Screen.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

// 5,000 partners with 4 invoices each make 20,000 invoice headers, and 2 payments each make the
// 10,000 payment lines both benchmarks must store.
constexpr int kPartners = 5000;
constexpr int kInvoicesPerPartner = 4;
constexpr int kPaymentsPerPartner = 2;

QApplication& App() { return bench::OffscreenApp("SipoImport_bench"); }

using tDocument = bench::tBareAcctDocument;

// Pads with leading zeros to the given width, e.g. Number(42, 5) gives "00042"; the width must be
// at least the digit count.
std::string Number(int n, int width) {
  std::string s = std::to_string(n);
  return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}
// Sipo(7) is "S000000007", always 10 characters for partner numbers below 10^9.
std::string Sipo(int partner) { return "S" + Number(partner, 9); }
std::string Name(int partner) { return "Odberatel " + Number(partner, 5); }
std::string Code(int partner) { return "P" + Number(partner, 5); }

struct tWorld {
  tWorld() {
    App();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of `pattern`,
    // and the resulting name becomes the root.
    std::string pattern = (std::filesystem::temp_directory_path() / "qir-sipo-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    WorkDir = root + "/";
    // Each area path below gets a "2024" folder, matching FiscalYearDirName.
    for (const char* area : {"U", "F", "L", "C"})
      std::filesystem::create_directories(root + "/" + area + "/2024");
    ProgramInstallRecord.CA_U_Cesta = FromUtf8(root + "/U");
    ProgramInstallRecord.CA_F_Cesta = FromUtf8(root + "/F");
    ProgramInstallRecord.CA_L_Cesta = FromUtf8(root + "/L");
    CodeListDataPath = FromUtf8(root + "/C/");
    ChartOfAccountsCode = "Rozp";
    CurrentFiscalYear.Dir = "2024";
    FiscalYearDirName = "2024";
    NationalCurrencyCode = "CZK";
    SetScreenSize({1024, 768});

    {
      // Seeds the chart with saldo account 311, invoice book 1 whose customer account is 311, and
      // one issued-invoice line; each file is closed with Done before the document files are
      // opened.
      auto chart = OpenCodeListFile(kChartList, 2, 0);
      tVetaRozvrh r{};
      r.SE = 311;
      r.NAZ_UCT = "Odběratelé"_w;
      r.SALDO = true;
      chart->AddRecord(&r);
      chart->Done();
      tFileFKFV books;
      books.Init(2, 0);
      TIssuedInvoiceBookRecord book{};
      book.Cislo = 1;
      book.ODB.Su = 311;
      books.AddRecord(&book);
      books.Done();
      tFileFAPO fapo;
      fapo.Init(2, 0);
      TIssuedInvoiceLineRec line{};
      line.Identifikace = "x";
      fapo.AddRecord(&line);
      fapo.Done();
    }
    // Fills `headers` and `lines`, which the document built below works on.
    OpenAccountingDocumentFiles(headers, lines, false);
    {
      tExtAdresy addresses;
      addresses.Init(2, 0);
      // All 5,000 address records are added under one change and committed once.
      tChange change;
      for (int p = 1; p <= kPartners; ++p) {
        tVetaExtAdresa a{};
        a.MATCH_CODE = Code(p);
        a.NAZ_FIRM[0] = Name(p);
        a.SIPO = Sipo(p);
        std::int32_t recNo = 0;
        addresses.tKeyedFile::AddRec(recNo, &a);
      }
      change.Commit();
      addresses.Done();
    }
    // The document must exist before the invoices, since they are written through its
    // IssuedHeaders file.
    document = tDocument::New(headers.get(), lines.get());
    {
      tSoubor& invoices = *document->L().IssuedHeaders;
      tChange change;
      int n = 0;
      // Partner p gets invoice numbers 4(p-1)+1 to 4p; only the first (i == 0) has 100 unpaid,
      // e.g. partner 2 owns 5 to 8 with 5 open.
      for (int p = 1; p <= kPartners; ++p)
        for (int i = 0; i < kInvoicesPerPartner; ++i) {
          tDocIdentParts parts;
          parts.Year = 2024;
          parts.Month = 2;
          parts.Series = "0301";
          parts.Number = ++n;
          TIssuedInvoiceHeaderRec h{};
          h.Identifikace = FormatDocIdent(parts).view();
          h.KnihaVF = 1;
          h.TYP = 1;
          h.VAR_SYM = Number(n, 10);
          h.ODB1a = Name(p);
          h.Partner = Code(p);
          h.CastkaCelkem = 100;
          h.NezaplacenaCastka = i == 0 ? 100 : 0;
          std::int32_t recNo = 0;
          invoices.tSoubor::AddRec(recNo, &h);
        }
      change.Commit();
    }
    file = root + "/SIPO.txt";
    std::ofstream out(file, std::ios::binary);
    // The outer loop over k writes every partner's first payment (dated 05.03.2024) before any
    // second one (06.03.2024); both dates fall within the import range 20240301 to 20240331.
    for (int k = 0; k < kPaymentsPerPartner; ++k)
      for (int p = 1; p <= kPartners; ++p)
        out << Number(p, 6) << Sipo(p) << "032024"
            << "001"
            << "   100,00" << Number(5 + k, 2) << ".03.2024\r\n";
  }
  // The document is finished before its files are closed, and the engine is shut down before the
  // directory is removed.
  ~tWorld() {
    document->Done();
    document.reset();
    CloseAccountingDocumentFiles(headers, lines);
    CloseChartOfAccounts();
    tEngine::Get().Shutdown();
    std::filesystem::remove_all(root);
  }
  // The lines back to one empty line in a new work safe.
  void ResetLines() {
    auto& l = document->L();
    tWorkSafeFields fields;
    const std::int32_t size = l.LineRecordSize(fields);
    TWorkSafe::ResetAll(l.WorkSafe, size, fields);
    l.LineCount = 0;
    l.ClearLine(1);
    l.SetCurrent(1, 1);
  }
  std::string root, file;
  tAcctDocHeaders headers;
  tAcctDocLines lines;
  std::unique_ptr<tDocument> document;
};

tWorld& World() {
  static tWorld world;
  return world;
}

void BM_SipoImport(benchmark::State& state) {
  auto& w = World();
  auto& l = w.document->L();
  for (auto _ : state) {
    // The reset is kept out of the timed part so only the import is measured.
    state.PauseTiming();
    w.ResetLines();
    state.ResumeTiming();
    ImportSipoFile(l, FromUtf8(w.file), 20240301, 20240331);
    benchmark::DoNotOptimize(l.LineCount);
  }
  // Checked once after the loop, so only the last iteration's line count is tested.
  if (l.LineCount < kPartners * kPaymentsPerPartner) state.SkipWithError("not every payment made a line");
}

// The same look-ups through tSoubor and one line stored per payment.
void BM_PlainLookupsAndStores(benchmark::State& state) {
  auto& w = World();
  auto& l = w.document->L();
  tExtAdresy addresses;
  addresses.Init(1, 1);
  tSoubor& invoices = *l.IssuedHeaders;
  for (auto _ : state) {
    state.PauseTiming();
    w.ResetLines();
    state.ResumeTiming();
    std::int32_t line = 0;
    for (int k = 0; k < kPaymentsPerPartner; ++k)
      for (int p = 1; p <= kPartners; ++p) {
        tVetaExtAdresa probe{};
        probe.SIPO = Sipo(p);
        // The probe carries only the SIPO number; the walk keeps going while the first 10 key
        // characters stay equal to this start.
        const Str start = addresses.BuildKey(9, &probe).view().substr(0, 10);
        Str key = start;
        std::int32_t recNo = 0;
        double open = 0;
        for (bool found = addresses.SearchKey(9, recNo, key);
             found && key.view().substr(0, 10) == start.view(); found = addresses.NextKey(9, recNo, key)) {
          tVetaExtAdresa a{};
          addresses.tKeyedFile::GetRec(recNo, &a);
          TIssuedInvoiceHeaderRec h{};
          // Key 6 is built from the partner's name alone, and every header whose first 30 key
          // characters match is read; for one partner the unpaid sums give 100 + 0 + 0 + 0 = 100.
          h.ODB1a = a.NAZ_FIRM[0];
          const Str first = invoices.BuildKey(6, &h).view().substr(0, 30);
          Str invoiceKey = first;
          std::int32_t invoiceRec = 0;
          for (bool more = invoices.SearchKey(6, invoiceRec, invoiceKey);
               more && invoiceKey.view().substr(0, 30) == first.view();
               more = invoices.NextKey(6, invoiceRec, invoiceKey)) {
            invoices.GetRec(invoiceRec, &h);
            open += h.NezaplacenaCastka;
          }
        }
        // The line buffer is cleared before each store so no field carries over from the previous
        // payment.
        l.Line = {};
        l.Line.UR_.DAL = k == 0 ? open : 100;
        l.StoreLine(++line);
      }
    benchmark::DoNotOptimize(l.LineCount);
  }
  addresses.Done();
}

// A fixed 3 iterations each, since every iteration rewrites 10,000 lines.
BENCHMARK(BM_SipoImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainLookupsAndStores)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qir
