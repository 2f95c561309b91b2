// Loading a stored accounting document of 5,000 lines, half of them paying
// issued invoices, into the lines of a document, against the bare reads of
// the same records in the same run: the UDPO lines by key 1, and for each
// paying line the invoice header and the payment record by FindKey and
// GetRec. The files stay open in both. The pair reads as a ratio.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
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
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "records/CodeListRecords.h"
#include "records/Engine.h"
#include "records/InvoicePaymentRecords.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/InstallRecs.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// The length of the stored document; each benchmark checks its own count against it after every
// pass. Only even-numbered lines pay invoices, so there are 2,500 invoice headers and 2,500
// payment records.
constexpr int kLines = 5000;

QApplication& App() { return bench::OffscreenApp("LoadDocument_bench"); }

using tDocument = bench::tBareAcctDocument;

// Builds a 15-character identification for year 2024 through FormatDocIdent. The document is
// Ident(7, 3, "0012") and invoice n is Ident(n, 2, "0301"), so the document and its invoices
// differ in month and series.
str15 Ident(int number, int month, std::string_view series) {
  tDocIdentParts p;
  p.Year = 2024;
  p.Month = static_cast<std::uint16_t>(month);
  p.Series = series;
  p.Number = number;
  return str15(FormatDocIdent(p).view());
}

// Built once by World() and torn down at static destruction. It holds one temporary root with U,
// F, L and C areas, and points the global paths there. It holds a chart of accounts 221 and 311,
// the kLines lines of one document, and the invoice and payment files those lines point to.
struct tWorld {
  tWorld() {
    App();
    std::string pattern = (std::filesystem::temp_directory_path() / "qir-loaddoc-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the pattern in place through data(), so the pattern must stay
    // a writable std::string.
    root = ::mkdtemp(pattern.data());
    WorkDir = root + "/";
    // Each area gets a 2024 subdirectory to match the FiscalYearDirName set below.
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

    // Only account 311 is marked SALDO, and only the paying lines are posted to it. Done closes
    // the chart before the document files are opened.
    auto chart = OpenCodeListFile(kChartList, 2, 0);
    for (std::uint16_t su : {221, 311}) {
      tVetaRozvrh r{};
      r.SE = su;
      r.NAZ_UCT = "Účet"_w;
      r.SALDO = su == 311;
      chart->AddRecord(&r);
    }
    chart->Done();

    // The invoice header file is linked to the payment file through FileUF, so both can be reached
    // from the invoice side.
    OpenAccountingDocumentFiles(headers, lines, false);
    OpenIssuedInvoicePaymentsFile(payments);
    invoices = std::make_unique<tZahlFakt>();
    invoices->Init(2, 0);
    invoices->FileUF = payments.get();
    doc = Ident(7, 3, "0012");
    // One change wraps every insert and is committed once after the loop.
    tChange change;
    for (int n = 1; n <= kLines; ++n) {
      TAcctDocLineRec l{};
      l.PRIZNAK = 1;
      l.IDENTIFIKACE = doc;
      l.RADEK = n;
      l.KURZ = l.MNOZSTVI = 1;
      std::int32_t recNo = 0;
      // Example: n = 2 adds invoice Ident(2, 2, "0301") with FORM_UHR 1, and a payment for that
      // invoice with document doc, RadekUD 2 and amount 100. It then adds a line on 311 for 100
      // with DRUH_VSTUPU 1, whose KLICVSTUPU is that invoice. n = 3 adds only a plain line on 221.
      if (n % 2 == 0) {
        const str15 invoice = Ident(n, 2, "0301");
        TIssuedInvoiceHeaderRec h{};
        h.Identifikace = invoice;
        h.FORM_UHR = 1;
        invoices->tSoubor::AddRec(recNo, &h);
        TIssuedInvoicePaymentRec p{};
        p.IdentifikaceFa = invoice;
        p.IdentifikaceUD = doc;
        p.RadekUD = n;
        p.Uhrada = 100;
        payments->AddRec(recNo, &p);
        l.SU = 311;
        l.DAL = 100;
        l.DRUH_VSTUPU = 1;
        l.KLICVSTUPU = invoice;
      } else {
        l.SU = 221;
        l.MA_DATI = 100;
      }
      lines->AddRec(recNo, &l);
    }
    change.Commit();
    // The document is built over the committed files and given the parsed identification of doc,
    // so LoadDocument can find its lines.
    document = tDocument::New(headers.get(), lines.get());
    parts = ParseDocIdent(doc.view());
    document->SetIdentification(parts);
  }
  // Teardown runs from the document down to the files, the chart and the engine, and only then
  // removes the directory.
  ~tWorld() {
    document->Done();
    document.reset();
    invoices.reset();
    payments.reset();
    CloseAccountingDocumentFiles(headers, lines);
    CloseChartOfAccounts();
    tEngine::Get().Shutdown();
    std::filesystem::remove_all(root);
  }
  std::string root;
  str15 doc;
  tDocIdentParts parts;
  tAcctDocHeaders headers;
  tAcctDocLines lines;
  std::unique_ptr<tFileFaUF> payments;
  std::unique_ptr<tZahlFakt> invoices;
  std::unique_ptr<tDocument> document;
};

tWorld& World() {
  static tWorld world;
  return world;
}

void BM_LoadDocument(benchmark::State& state) {
  auto& w = World();
  auto& l = w.document->L();
  // The id passed to LoadDocument is "1" followed by the 15-character document identification.
  const std::string id = "1" + std::string(w.doc.view());
  for (auto _ : state) {
    // LineCount is reset before each load so that every pass starts from an empty list. A final
    // count other than kLines marks the run as an error.
    l.LineCount = 0;
    l.LoadDocument(id);
    benchmark::DoNotOptimize(l.LineCount);
  }
  if (l.LineCount != kLines) state.SkipWithError("not every line was loaded");
}

// The same records read bare: the lines of the document by key 1, and for
// each paying line its invoice header and payment record.
void BM_BareReads(benchmark::State& state) {
  auto& w = World();
  // The walk stops at the first key whose first 16 characters differ from this document prefix, or
  // at the first failed read.
  const Str head = DocumentPrefix(1, w.doc.view());
  for (auto _ : state) {
    tReadScope scope;
    int count = 0;
    std::int32_t recNo = 0;
    Str key = head;
    TAcctDocLineRec line{};
    for (bool ok = w.lines->SearchKey(1, recNo, key); ok && key.view().substr(0, 16) == head.view();
         ok = w.lines->NextKey(1, recNo, key)) {
      w.lines->GetRec(recNo, &line);
      ++count;
      // Only the paying lines go on to the two lookups, which gives 2,500 header reads and 2,500
      // payment reads per pass.
      if (line.DRUH_VSTUPU != 1) continue;
      TIssuedInvoiceHeaderRec h{};
      // The header key is built from the first 15 characters of KLICVSTUPU. The payment key is
      // built from invoice, document and line, the same three fields the constructor wrote.
      h.Identifikace = line.KLICVSTUPU.view().substr(0, 15);
      std::int32_t n = 0;
      if (w.invoices->FindKey(1, n, w.invoices->BuildKey(1, &h))) w.invoices->GetRec(n, &h);
      TIssuedInvoicePaymentRec p{};
      p.IdentifikaceFa = h.Identifikace;
      p.IdentifikaceUD = line.IDENTIFIKACE;
      p.RadekUD = line.RADEK;
      if (w.payments->FindKey(1, n, w.payments->BuildKey(1, &p))) w.payments->GetRec(n, &p);
    }
    benchmark::DoNotOptimize(count);
    // The count is checked in every iteration, so a short walk fails the run instead of timing
    // less work.
    if (count != kLines) state.SkipWithError("not every line was read");
  }
}

BENCHMARK(BM_BareReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
