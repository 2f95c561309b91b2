// The accounting document of a statement of 10,000 credit items, each paying
// its own open issued invoice (one candidate per variable symbol, a posting
// row of kind 4). Against it, in the same run, the pairing of the same items
// alone, as the statement pairing does it (one read scope, invoice lines and
// books held open).
//   Pairing      SettleCreditItemWithIssuedInvoices for every item
//   Build        BuildStatementDocument up to the window: own address, kind,
//                posted-before search, bank-account lines, pairing, lines
//                stored and the totals; the window is not run
//   BuildAndSave the same and the save of the document (checks, locks,
//                header, 10,002 lines with their 10,000 invoice payments)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bank/workflow/B_Rol_BP.h"
#include "bank/workflow/StatementDocument.h"
#include "bank/workflow/b_ParFak.h"
#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/UiPort.h"
#include "bench/BenchApp.h"
#include "codelists/CodeListFrame.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiRozv.h"
#include "documents/AcctDocFiles.h"
#include "documents/U_Radky.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "partners/a_FiMaAd.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr int kItems = 10000;
constexpr const char* kAccount = "0000192000145399";

QApplication& App() { return bench::OffscreenApp("StatementDocument_bench"); }

// Messages are counted, decisions answered "go on": nothing waits.
class tQuietUi : public tUiPort {
 public:
  int ShowMessage(MessageKind, std::string_view, std::string_view) override {
    ++messages;
    return 2;
  }
  int AskDecision(std::string_view, const std::vector<std::string>&, int) override { return 1; }
  bool WaitForFileAccess(std::string_view, std::string_view, bool) override { return false; }
  void ShowFatalReport(const std::vector<std::string>&) override { ++messages; }
  void ProgressBegin(std::int32_t, std::string_view, std::string_view) override {}
  void ProgressStep() override {}
  void ProgressEnd() override {}
  [[noreturn]] void Terminate(int exitCode) override { std::exit(exitCode); }
  int messages = 0;
};

std::string Vs(int n) { return std::to_string(300000000 + n); }
str15 IdentOf(int n) {
  const std::string s = std::to_string(n);
  return str15("202403  12" + std::string(5 - s.size(), '0') + s);
}

struct tWorld {
  std::string root;
  tQuietUi ui;
  std::unique_ptr<TStatusBar> statusBar;
  TStatementHeaderFile headers;
  TStatementLineFile lines;
  TBankParamBlock block;
  std::vector<TStatementLineRec> items;

  tWorld() {
    App();
    SetUiPort(&ui);
    // A command runs in a level of the status text.
    statusBar = std::make_unique<TStatusBar>(4);
    HeadStatusBar = statusBar.get();
    PushStatusText("");
    char tmpl[] = "/tmp/qir-stmtdoc-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    for (const char* area : {"U", "F", "L", "B", "C"})
      std::filesystem::create_directories(root + "/" + area + "/2024");
    WorkDir = FromUtf8(root + "/");
    ProgramInstallRecord.CA_U_Cesta = FromUtf8(root + "/U");
    ProgramInstallRecord.CA_F_Cesta = FromUtf8(root + "/F");
    ProgramInstallRecord.CA_L_Cesta = FromUtf8(root + "/L");
    ProgramInstallRecord.CA_B_Cesta = FromUtf8(root + "/B");
    CodeListDataPath = FromUtf8(root + "/C/");
    CurrentFiscalYear.Dir = "2024";
    FiscalYearDirName = "2024";
    FiscalYearBounds.FirstDay = 1;
    FiscalYearBounds.FirstMonth = 1;
    FiscalYearBounds.FirstYear = 2024;
    FiscalYearBounds.LastDay = 31;
    FiscalYearBounds.LastMonth = 12;
    FiscalYearBounds.LastYear = 2024;
    NationalCurrencyCode = "CZK";
    UserAccessLevel = 1;
    {
      auto chart = OpenCodeListFile(kChartList, 2, 0);
      for (auto [su, ae] : {std::pair{221, 1}, {311, 1}, {311, 999}, {321, 999}}) {
        tVetaRozvrh r{};
        r.SE = static_cast<std::uint16_t>(su);
        r.AE = static_cast<std::uint16_t>(ae);
        r.NAZ_UCT = "Účet"_w;
        r.AKT_PAS = 'A';
        r.SALDO = su != 221;
        chart->AddRecord(&r);
      }
      auto kinds = OpenCodeListFile(kDocumentKindList, 2, 0);
      TDocumentKindRecord k{};
      k.CIS_DR_DOKL = 221;
      k.DRUH_VSTUPU = 1;
      k.NAPOCET = 1;
      kinds->AddRecord(&k);
      auto own = OpenOwnAddressFile(2);
      TOwnAddressRecord o{};
      o.BS = "19-2000145399";
      o.ZVL_DISP = 800;
      o.SE_UCTU_BANKA = 221;
      o.AE_UCTU_BANKA = 1;
      o.DRUH_DOK_UCTU_BANKA = 221;
      own->AddRecord(&o);
      std::unique_ptr<TBankCaseFile> cases;
      OpenBankCaseFile(cases);
    }
    {
      tZahlFakt issued;
      issued.Init(2, 0);
      tFileFAPO fapo;
      fapo.Init(2, 0);
      tFileFKFV books;
      books.Init(2, 0);
      tFileFaUF payments;
      payments.Init(2, 0);
      tFileLH received;
      received.Init(2, 0);
      tFileLFUF receivedPayments;
      receivedPayments.Init(2, 0);
      tFileLFPO lfpo;
      lfpo.Init(2, 0);
      tFileLKFD lkfd;
      lkfd.Init(2, 0);
      tChange change;
      for (int n = 1; n <= kItems; ++n) {
        std::int32_t recNo = 0;
        TIssuedInvoiceHeaderRec h{};
        h.Identifikace = IdentOf(n);
        h.TYP = 1;
        h.VAR_SYM = Vs(n);
        h.ODB1a = "Odběratel"_w;
        h.CastkaCelkem = h.NezaplacenaCastka = 100 + n % 1000;
        h.Kurz = h.MnozstviKurzu = 1;
        issued.AddRec(recNo, &h);
        TIssuedInvoiceLineRec l{};
        l.Identifikace = h.Identifikace;
        l.Radek = 1;
        l.UR.TypRadku = 4;
        l.UR.Se = 311;
        l.UR.Ae = 1;
        fapo.AddRec(recNo, &l);
      }
      change.Commit();
    }
    headers.Init(3, 0);
    lines.Init(3, 0);
    TStatementHeaderRec h{};
    h.CISLO_UCTU = kAccount;
    h.CISLO_VYPISU = 7;
    h.POCET_POLOZEK = kItems;
    h.DATUM_VYPISU = "15.03.2024";
    items.resize(kItems);
    for (int n = 1; n <= kItems; ++n) {
      TStatementLineRec& r = items[static_cast<std::size_t>(n - 1)];
      r.CISLO_UCTU_1 = kAccount;
      r.CISLO_VYPISU = 7;
      r.RADEK = static_cast<std::uint16_t>(n);
      r.VAR_SYM = Vs(n);
      r.CASTKA = 100 + n % 1000;
      r.KOD_UCTOVANI = 2;
      r.ZKR_NAZ = "Protistrana";
      r.DATUM_POLOZKY = "15.03.2024";
      h.OBR_KREDIT += r.CASTKA;
    }
    tChange change;
    headers.AddRecord(&h);
    for (auto& r : items) lines.AddRecord(&r);
    change.Commit();
  }
};

tWorld& World() {
  static tWorld* w = new tWorld;
  return *w;
}

void Pairing(benchmark::State& state) {
  tWorld& w = World();
  tZahlFakt issued;
  issued.Init(1, 0);
  tFileFAPO fapo;
  fapo.Init(1, 0);
  tFileFKFV books;
  books.Init(1, 0);
  int paired = 0;
  for (auto _ : state) {
    tReadScope scope;
    for (const TStatementLineRec& item : w.items) {
      TAcctDocLineRec line{};
      tInvoiceSelection selection;
      bool otherSide = false, advance = false;
      TIssuedInvoiceHeaderRec invoice{};
      TIssuedInvoiceBookRecord book{};
      const tSettleContext c{w.block, &issued, "1", "", &fapo, &books};
      SettleCreditItemWithIssuedInvoices(item, line, c, selection, otherSide, invoice, book, advance);
      paired += line.DRUH_VSTUPU == 1;
    }
  }
  if (paired != static_cast<int>(state.iterations()) * kItems) state.SkipWithError("pairing went wrong");
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(Pairing)->Unit(benchmark::kMillisecond)->Iterations(3);

void Build(benchmark::State& state) {
  tWorld& w = World();
  const bool save = state.range(0) == 1;
  std::int32_t lineCount = 0;
  bool saved = false;
  StatementDocumentRun = [&](TStatementDocument& d) {
    lineCount = d.AcctLines()->LineCount;
    if (!save) return 2;
    d.BuildIdentification();
    d.Header->InitNewHeader();
    saved = d.Save();
    return saved ? 1 : 2;
  };
  for (auto _ : state) BuildStatementDocument(w.headers, w.lines, ShortStr<18>(kAccount), "0800", 7, w.block);
  StatementDocumentRun = nullptr;
  if (lineCount != kItems + 1 || (save && !saved)) state.SkipWithError("the document went wrong");
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(Build)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Build)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qir
