// The accounting document of a bank statement whose credit items each pay
// their own open issued invoice (one candidate per variable symbol, a
// posting row of kind 4). In the same run:
//   Pairing/10000  SettleCreditItemWithIssuedInvoices for every item, as the
//                  statement pairing does it (one read scope, invoice lines
//                  and books held open)
//   Build/10000    BuildStatementDocument up to the window: own address,
//                  kind, posted-before search, bank-account lines, pairing,
//                  lines stored and the totals; the window is not run
//   Path/n         the whole way of a statement file of n items: read from
//                  a GPC file into the work files, paired, built into a
//                  document and saved (checks, locks, header, the lines
//                  with their invoice payments)
// Build reads as a ratio to Pairing. Path reports us/item (the whole way),
// read_us/item and build_save_us/item, flat when the way grows linearly,
// and kB/line, the memory the run took at its peak for each line of the
// document. 99,998 items fill a document to its last line number (the bank
// line and the items: 99,999). Every run makes its own data directories, so
// repetitions and interleaving repeat the same work.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bank/formats/B__CSAS.h"
#include "bank/formats/BankInput.h"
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
// The own account as the GPC file writes it (16 digits) and as the
// statement work files keep it.
constexpr long long kGpcAccount = 192000145399;
constexpr const char* kAccount = "000019-2000145399";
constexpr std::uint16_t kStatementNo = 7;
// A statement holds at most 65,535 items; a larger file is several of them.
constexpr int kPerStatement = 50000;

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

// The resident memory of the process, sampled every 2 ms while the watch
// lives; Peak() is the highest seen, in kB.
class tRssWatch {
 public:
  tRssWatch() : thread_([this] {
      while (!stop_) {
        Sample();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }) {}
  ~tRssWatch() {
    stop_ = true;
    thread_.join();
  }
  long Peak() {
    Sample();
    return peak_;
  }
  static long Now() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
      std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
  }

 private:
  void Sample() {
    const long now = Now();
    for (long seen = peak_; now > seen && !peak_.compare_exchange_weak(seen, now);) {
    }
  }
  std::atomic<bool> stop_{false};
  std::atomic<long> peak_{0};
  std::thread thread_;
};

long long Vs(int n) { return 300000000LL + n; }
double Amount(int n) { return 100 + n % 1000; }
str15 IdentOf(int n) {
  char ident[16];
  std::snprintf(ident, sizeof ident, "202403  12%05d", n % 100000);
  return str15(std::string_view(ident, 15));
}

// A GPC file of the own account: statements numbered from kStatementNo of
// at most kPerStatement credit items, one item per invoice.
std::string GpcFile(int items) {
  std::string out;
  char buf[160];
  for (int first = 1, number = kStatementNo; first <= items; first += kPerStatement, ++number) {
    const int last = std::min(items, first + kPerStatement - 1);
    long long credit = 0;
    for (int n = first; n <= last; ++n) credit += static_cast<long long>(Amount(n) * 100);
    std::snprintf(buf, sizeof buf, "074%016lld%-20s%s%014d+%014lld+%014d+%014lld+%03d%s%14s\r\n", kGpcAccount,
                  "Firma s.r.o.", "140324", 0, credit, 0, credit, number, "150324", "");
    out += buf;
    for (int n = first; n <= last; ++n) {
      std::snprintf(buf, sizeof buf, "075%016lld%016d%13d%012lld%d%010lld00%04d%04d%010d%6s%-20s%5s%s\r\n",
                    kGpcAccount, 156789, n, static_cast<long long>(Amount(n) * 100), 2, Vs(n), 800, 308, 0, "",
                    "Protistrana", "", "150324");
      out += buf;
    }
  }
  return out;
}

// The data of one run: the code lists, `invoices` open issued invoices with
// their posting rows, the statement work files; erased at its end.
struct tWorld {
  std::string root;
  tQuietUi ui;
  tUiPort* previousUi = nullptr;
  std::unique_ptr<TStatusBar> statusBar;
  std::unique_ptr<TStatementHeaderFile> headers;
  std::unique_ptr<TStatementLineFile> lines;
  TBankParamBlock block;

  explicit tWorld(int invoices) {
    App();
    previousUi = SetUiPort(&ui);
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
      for (int n = 1; n <= invoices; ++n) {
        std::int32_t recNo = 0;
        TIssuedInvoiceHeaderRec h{};
        h.Identifikace = IdentOf(n);
        h.TYP = 1;
        h.VAR_SYM = std::to_string(Vs(n));
        h.ODB1a = "Odběratel"_w;
        h.CastkaCelkem = h.NezaplacenaCastka = Amount(n);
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
    headers = std::make_unique<TStatementHeaderFile>();
    lines = std::make_unique<TStatementLineFile>();
    headers->Init(3, 0);
    lines->Init(3, 0);
  }
  ~tWorld() {
    StatementDocumentRun = nullptr;
    headers->DeleteFile();
    lines->DeleteFile();
    headers.reset();
    lines.reset();
    tEngine::Get().Shutdown();
    PopStatusText();
    HeadStatusBar = nullptr;
    statusBar.reset();
    SetUiPort(previousUi);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // The statement of `count` credit items written straight into the work
  // files, as a reader leaves them.
  std::vector<TStatementLineRec> FillStatement(int count) {
    TStatementHeaderRec h{};
    h.CISLO_UCTU = kAccount;
    h.CISLO_VYPISU = kStatementNo;
    h.POCET_POLOZEK = static_cast<std::uint32_t>(count);
    h.DATUM_VYPISU = "15.03.2024";
    std::vector<TStatementLineRec> items(static_cast<std::size_t>(count));
    for (int n = 1; n <= count; ++n) {
      TStatementLineRec& r = items[static_cast<std::size_t>(n - 1)];
      r.CISLO_UCTU_1 = kAccount;
      r.CISLO_VYPISU = kStatementNo;
      r.RADEK = static_cast<std::uint16_t>(n);
      r.VAR_SYM = std::to_string(Vs(n));
      r.CASTKA = Amount(n);
      r.KOD_UCTOVANI = 2;
      r.ZKR_NAZ = "Protistrana";
      r.DATUM_POLOZKY = "15.03.2024";
      h.OBR_KREDIT += r.CASTKA;
    }
    tChange change;
    headers->AddRecord(&h);
    for (auto& r : items) lines->AddRecord(&r);
    change.Commit();
    return items;
  }

  // The document of statement `number`; `save` saves it, as F2 in its
  // window would. The line count of the document, or -1 when it went wrong.
  std::int32_t BuildDocument(bool save, std::uint16_t number = kStatementNo) {
    std::int32_t lineCount = -1;
    StatementDocumentRun = [&](TStatementDocument& d) {
      lineCount = d.AcctLines()->LineCount;
      if (!save) return 2;
      d.BuildIdentification();
      d.Header->InitNewHeader();
      if (!d.Save()) lineCount = -1;
      return lineCount < 0 ? 2 : 1;
    };
    BuildStatementDocument(*headers, *lines, ShortStr<18>(kAccount), "0800", number, block);
    StatementDocumentRun = nullptr;
    return lineCount;
  }
};

void Pairing(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  tWorld w(items);
  const std::vector<TStatementLineRec> statement = w.FillStatement(items);
  tZahlFakt issued;
  issued.Init(1, 0);
  tFileFAPO fapo;
  fapo.Init(1, 0);
  tFileFKFV books;
  books.Init(1, 0);
  int paired = 0;
  for (auto _ : state) {
    tReadScope scope;
    for (const TStatementLineRec& item : statement) {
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
  for (tSoubor* f : std::initializer_list<tSoubor*>{&issued, &fapo, &books}) f->Done();
  if (paired != static_cast<int>(state.iterations()) * items) state.SkipWithError("pairing went wrong");
  state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(Pairing)->Arg(kItems)->Unit(benchmark::kMillisecond)->Iterations(3);

void Build(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  tWorld w(items);
  w.FillStatement(items);
  bool right = true;
  for (auto _ : state) right = w.BuildDocument(false) == items + 1 && right;
  if (!right) state.SkipWithError("the document went wrong");
  state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(Build)->Arg(kItems)->Unit(benchmark::kMillisecond)->Iterations(3);

void Path(benchmark::State& state) {
  using tClock = std::chrono::steady_clock;
  const int items = static_cast<int>(state.range(0));
  tWorld w(items);
  const std::string file = w.root + "/vypis.gpc";
  std::ofstream(file, std::ios::binary) << GpcFile(items);
  SetBankFileChooser([&](const tBankFileRequest&, std::string& path) {
    path = file;
    return true;
  });
  tRssWatch rss;
  const long before = rss.Peak();
  double readSeconds = 0, buildSeconds = 0;
  bool right = true;
  for (auto _ : state) {
    const auto start = tClock::now();
    right = ReadStatementGpcCsas(*w.headers, *w.lines, w.block) && right;
    const auto read = tClock::now();
    for (int first = 1, number = kStatementNo; first <= items; first += kPerStatement, ++number) {
      const int count = std::min(items - first + 1, kPerStatement);
      right = w.BuildDocument(true, static_cast<std::uint16_t>(number)) == count + 1 && right;
    }
    readSeconds += std::chrono::duration<double>(read - start).count();
    buildSeconds += std::chrono::duration<double>(tClock::now() - read).count();
  }
  SetBankFileChooser(nullptr);
  if (!right) state.SkipWithError("the statement went wrong");
  const double perItem = 1e6 / static_cast<double>(state.iterations() * items);
  state.counters["us/item"] = (readSeconds + buildSeconds) * perItem;
  state.counters["read_us/item"] = readSeconds * perItem;
  state.counters["build_save_us/item"] = buildSeconds * perItem;
  state.counters["kB/line"] = static_cast<double>(rss.Peak() - before) / (std::min(items, kPerStatement) + 1);
  state.counters["messages"] = w.ui.messages;
}
BENCHMARK(Path)->Arg(kItems)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace qir
