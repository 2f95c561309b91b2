// F2 of an accounting document of 1,000 lines that pay 1,000 issued invoices
// (plus one balancing line), saved again over its stored version - checks,
// locks, history, the removal of the stored version with its payments, the
// header, the lines with their payments and the header rewrite, in one
// change - against the same records written bare through tSoubor in one
// change in the same run: the history copies, the stored lines and payments
// deleted, the header, the lines and the payments added and the invoice
// headers rewritten. The pair reads as a ratio. Each run makes its own data
// directories, so repetitions and interleaving repeat the same work.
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
#include "bench/BenchApp.h"
#include "codelists/CodeListFrame.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiRozv.h"
#include "documents/AcctDocFiles.h"
#include "documents/AcctDocument.h"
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

// Each of the 1,000 paying lines pays one invoice of 10, and one more line on account 221 carries
// their total: 1,000 × 10 = 10,000 on MA_DATI, against the DAL of the 311 lines.
constexpr int kPayingLines = 1000;
constexpr double kAmount = 10;

// Each tWorld calls this first, so the application object exists before the document and its
// window are built.
QApplication& App() { return bench::OffscreenApp("AcctDocumentSave_bench"); }

// Invoice n is built with month 2 and series "0301", and the document with month 3 and series
// "0012", all in year 2024. So Ident(n, 2, "0301") is exactly the key that paying line n names in
// KLICVSTUPU.
str15 Ident(int number, int month, std::string_view series) {
  tDocIdentParts p;
  p.Year = 2024;
  p.Month = static_cast<std::uint16_t>(month);
  p.Series = series;
  p.Number = number;
  return str15(FormatDocIdent(p).view());
}

struct tWorld {
  tWorld() {
    App();
    // mkdtemp replaces the trailing XXXXXX in the buffer itself, so every tWorld gets a fresh
    // directory and repeated runs never find each other's records.
    std::string pattern = (std::filesystem::temp_directory_path() / "qir-savedoc-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    WorkDir = root + "/";
    // Each area gets the fiscal-year subdirectory "2024", the name that CurrentFiscalYear.Dir and
    // FiscalYearDirName are set to below.
    for (const char* area : {"U", "F", "L", "C", "B"})
      std::filesystem::create_directories(root + "/" + area + "/2024");
    ProgramInstallRecord.CA_U_Cesta = FromUtf8(root + "/U");
    ProgramInstallRecord.CA_F_Cesta = FromUtf8(root + "/F");
    ProgramInstallRecord.CA_L_Cesta = FromUtf8(root + "/L");
    ProgramInstallRecord.CA_B_Cesta = FromUtf8(root + "/B");
    CodeListDataPath = FromUtf8(root + "/C/");
    ChartOfAccountsCode = "Rozp";
    CurrentFiscalYear.Dir = "2024";
    FiscalYearDirName = "2024";
    NationalCurrencyCode = "CZK";
    SetScreenSize({1024, 768});

    // The chart holds only the two accounts the lines post to, 221 and 311, and only 311 has SALDO
    // set.
    auto chart = OpenCodeListFile(kChartList, 2, 0);
    for (std::uint16_t su : {221, 311}) {
      tVetaRozvrh r{};
      r.SE = su;
      r.NAZ_UCT = "Účet"_w;
      r.SALDO = su == 311;
      r.AKT_PAS = 'A';
      chart->AddRecord(&r);
    }
    chart->Done();

    // The invoice file reaches the payments file through FileUF, so the payments file is opened
    // before that pointer is set.
    OpenAccountingDocumentFiles(headers, lines, false);
    OpenIssuedInvoicePaymentsFile(payments);
    invoices = std::make_unique<tZahlFakt>();
    invoices->Init(2, 0);
    invoices->FileUF = payments.get();
    {
      // All 1,000 invoice headers are added in one change and committed once, each with a total of
      // 1000 and a rate of 1.
      tChange change;
      for (int n = 1; n <= kPayingLines; ++n) {
        TIssuedInvoiceHeaderRec h{};
        h.Identifikace = Ident(n, 2, "0301");
        h.CastkaCelkem = 1000;
        h.Kurz = h.MnozstviKurzu = 1;
        invoices->AddRecord(&h);
      }
      change.Commit();
    }
    TDocumentKindRecord kind{};
    // The document is created with an empty kind record. Its identification (number 7, month 3,
    // series "0012") is parsed into parts, set on the document and copied into the header key.
    document = TAcctDocument::New(0, headers.get(), lines.get(), nullptr, nullptr, "", kind, 0, 0, 0);
    tDocIdentParts parts = ParseDocIdent(Ident(7, 3, "0012").view());
    document->SetIdentification(parts);
    auto& h = *document->AcctHeader();
    h.Rec.DATUM = " 6. 3.2024";
    CopyDocumentKeyParts(parts, h.Key, true);
    document->Window->DataToControls();
    auto& l = *document->AcctLines();
    for (int n = 1; n <= kPayingLines + 1; ++n) {
      tEditUR line{};
      line.UR_.KURZ = line.UR_.MNOZSTVI = 1;
      if (n <= kPayingLines) {
        line.UR_.SU = 311;
        line.UR_.DAL = kAmount;
        line.UR_.DRUH_VSTUPU = 1;
        line.UR_.KLICVSTUPU = Ident(n, 2, "0301");
        line.JeUhradou = 1;
        line.UhradaFa = kAmount;
      } else {
        line.UR_.SU = 221;
        line.UR_.MA_DATI = kAmount * kPayingLines;
      }
      l.Line = line;
      l.LoadLineAccount();
      l.StoreLine(n);
    }
    l.RecalcTotals();
    l.LoadLine(1);
    saved = document->Save();
  }
  ~tWorld() {
    // The document is finished before the files it writes to are closed, and the engine is shut
    // down before its directory is removed.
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
  tAcctDocHeaders headers;
  tAcctDocLines lines;
  std::unique_ptr<tFileFaUF> payments;
  std::unique_ptr<tZahlFakt> invoices;
  std::unique_ptr<TAcctDocument> document;
  bool saved = false;
};

void BM_SaveDocument(benchmark::State& state) {
  tWorld w;
  // When the first save failed, SkipWithError before the loop means no iteration runs.
  if (!w.saved) state.SkipWithError("the first save failed");
  for (auto _ : state) {
    // dfChecked is cleared before every Save, so each iteration starts from the same flags.
    w.document->SetFlags(w.document->Flags & ~dfChecked);
    if (!w.document->Save()) state.SkipWithError("the save failed");
  }
}

// The same records written bare in one change.
void BM_BareWrites(benchmark::State& state) {
  tWorld w;
  // Number 8 is not the stored document's number 7, so these writes never touch its records. On
  // the first iteration no header or line with this key exists yet, and every later iteration
  // removes what the previous one wrote.
  const str15 doc = Ident(8, 3, "0012");
  tAcctDocHeaderHistory hh;
  tAcctDocLineHistory lh;
  OpenDocumentHistoryFiles(hh, lh, false);
  // The history sequence number grows by one per iteration, so each iteration's history copies
  // carry their own number.
  std::int32_t poradi = 0;
  for (auto _ : state) {
    tChange change;
    ++poradi;
    const Str prefix = DocumentPrefix(0, doc.view());
    // The stored version: history copies, then the lines, payments and header go.
    std::int32_t recNo = 0;
    // Every round searches index 1 from the prefix again, because the record just found has been
    // deleted. The loop ends when nothing is found or the found key's first 16 characters differ
    // from the prefix.
    Str key = prefix;
    for (bool ok = w.lines->SearchKey(1, recNo, key);
         ok && key.view().substr(0, 16) == prefix.view().substr(0, 16);
         ok = w.lines->SearchKey(1, recNo, key = prefix)) {
      TAcctDocLineRec line{};
      w.lines->GetRec(recNo, &line);
      TAcctDocLineHistoryRec copy{};
      copy.UR = line;
      copy.PORADI = poradi;
      lh->AddRecord(&copy);
      w.lines->DeleteRec(recNo);
      // Only lines with DRUH_VSTUPU 1 have a payment record; the balancing line has none.
      if (line.DRUH_VSTUPU != 1) continue;
      TIssuedInvoicePaymentRec p{};
      p.IdentifikaceFa = line.KLICVSTUPU.view().substr(0, 15);
      p.IdentifikaceUD = doc;
      p.RadekUD = line.RADEK;
      std::int32_t n = 0;
      // The payment key is built from the invoice, the document and the line number. A payment
      // that is not found is passed over.
      if (w.payments->FindKey(1, n, w.payments->BuildKey(1, &p))) w.payments->DeleteRec(n);
    }
    TAcctDocHeaderRec header{};
    header.IDENTIFIKACE = doc;
    // On the first iteration no header exists, so nothing is copied to history and header keeps
    // only its identification.
    if (w.headers->FindKey(1, recNo, w.headers->BuildKey(1, &header))) {
      w.headers->GetRec(recNo, &header);
      TAcctDocHeaderHistoryRec copy{};
      copy.UH = header;
      copy.PORADI = poradi;
      hh->AddRecord(&copy);
      w.headers->DeleteRec(recNo);
    }
    // The new version.
    header.POCET_RADKU = kPayingLines + 1;
    // The header is added before the lines, and it is rewritten by key after them.
    w.headers->AddRecord(&header);
    // These are the same 1,001 lines as in tWorld. Each paying line adds its payment of 10 and
    // rewrites its invoice header through the qualified tSoubor::PutRec, which calls the base
    // version directly instead of any override in tZahlFakt.
    for (int n = 1; n <= kPayingLines + 1; ++n) {
      TAcctDocLineRec line{};
      line.IDENTIFIKACE = doc;
      line.RADEK = n;
      line.KURZ = line.MNOZSTVI = 1;
      if (n <= kPayingLines) {
        line.SU = 311;
        line.DAL = kAmount;
        line.DRUH_VSTUPU = 1;
        line.KLICVSTUPU = Ident(n, 2, "0301");
        TIssuedInvoicePaymentRec p{};
        p.IdentifikaceFa = line.KLICVSTUPU.view().substr(0, 15);
        p.IdentifikaceUD = doc;
        p.RadekUD = n;
        p.Uhrada = kAmount;
        w.payments->AddRecord(&p);
        TIssuedInvoiceHeaderRec h{};
        h.Identifikace = line.KLICVSTUPU.view().substr(0, 15);
        std::int32_t hn = 0;
        if (w.invoices->FindKey(1, hn, w.invoices->BuildKey(1, &h))) {
          w.invoices->GetRec(hn, &h);
          w.invoices->tSoubor::PutRec(hn, &h);
        }
      } else {
        line.SU = 221;
        line.MA_DATI = kAmount * kPayingLines;
      }
      w.lines->AddRecord(&line);
    }
    w.headers->StoreByKey(&header, &header);
    change.Commit();
  }
  // The history files stay open across all iterations and are closed only after the loop.
  CloseDocumentHistoryFiles(hh, lh);
}

// Both benchmarks run a fixed 5 iterations, and BareWrites is registered first.
BENCHMARK(BM_BareWrites)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace qir
