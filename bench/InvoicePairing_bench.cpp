// Pairing of 100,000 statement items with 100,000 open invoices (50,000
// issued in FAHL, 50,000 received in LFHL, each with a posting row of kind 4
// in FAPO / LFPO). 90 % of the items match one invoice of their side, 10 %
// match none, so both passes search for them. Against it, in the same run,
// the same key searches and reads with plain prepared SQLite statements.
//   Settle/1    the settling operations as a statement document calls them,
//               inside one read scope, with the invoice lines held open
//   Settle/0    the same with the lines opened for every read
//   PlainSqlite first and second candidate of index 5/6 and the header, the
//               posting row by index 1 of the lines; for unmatched items the
//               other side's search too
// Counters: items per second, resident memory after 10,000 and 100,000 items.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bank/workflow/b_ParFak.h"
#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "bench/BenchApp.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

constexpr int kInvoicesPerSide = 50000;
constexpr int kItems = 100000;

QApplication& App() { return bench::OffscreenApp("InvoicePairing_bench"); }

double ResidentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

str15 IdentOf(int n) {
  const std::string s = std::to_string(n);
  return str15("202403  12" + std::string(5 - s.size(), '0') + s);
}
std::string IssuedVs(int n) { return "1" + std::to_string(100000000 + n).substr(1); }
std::string ReceivedVs(int n) { return "2" + std::to_string(100000000 + n).substr(1); }

struct tItem {
  TStatementLineRec Rec{};
  bool Credit = true;
};

struct tWorld {
  std::string root;
  std::unique_ptr<tZahlFakt> issued;
  std::unique_ptr<tFileLH> received;
  std::vector<tItem> items;
  TBankParamBlock block;

  tWorld() {
    App();
    char tmpl[] = "/tmp/qir-pairing-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    for (const char* area : {"F", "L"}) std::filesystem::create_directories(root + "/" + area + "/2024");
    WorkDir = FromUtf8(root + "/");
    ProgramInstallRecord.CA_F_Cesta = FromUtf8(root + "/F");
    ProgramInstallRecord.CA_L_Cesta = FromUtf8(root + "/L");
    CurrentFiscalYear.Dir = "2024";
    FiscalYearDirName = "2024";
    NationalCurrencyCode = "CZK";
    issued = std::make_unique<tZahlFakt>();
    issued->Init(2, 0);
    received = std::make_unique<tFileLH>();
    received->Init(2, 0);
    {
      tFileFAPO fapo;
      fapo.Init(2, 0);
      tFileLFPO lfpo;
      lfpo.Init(2, 0);
      tChange change;
      for (int n = 1; n <= kInvoicesPerSide; ++n) {
        std::int32_t recNo = 0;
        TIssuedInvoiceHeaderRec h{};
        h.Identifikace = IdentOf(n);
        h.TYP = 1;
        h.VAR_SYM = IssuedVs(n);
        h.ODB1a = "Odběratel"_w;
        h.CastkaCelkem = h.NezaplacenaCastka = 100 + n % 1000;
        issued->AddRec(recNo, &h);
        TIssuedInvoiceLineRec l{};
        l.Identifikace = h.Identifikace;
        l.Radek = 1;
        l.UR.TypRadku = 4;
        l.UR.Se = 311;
        l.UR.Ae = 1;
        fapo.AddRec(recNo, &l);

        TReceivedInvoiceHeaderRec r{};
        r.IDENTIFIKACE = IdentOf(n);
        r.TYP = 1;
        r.VAR_SYM = ReceivedVs(n);
        r.NAZ_FIRM_DOD[0] = "Dodavatel"_w;
        r.CASTKA_CELKEM = r.CASTKA_NEZAPL = 100 + n % 1000;
        received->AddRec(recNo, &r);
        TReceivedInvoiceLineRec rl{};
        rl.IDENTIFIKACE = r.IDENTIFIKACE;
        rl.RADEK = 1;
        rl.VETA_UR.TypRadku = 4;
        rl.VETA_UR.Se = 321;
        rl.VETA_UR.Ae = 1;
        lfpo.AddRec(recNo, &rl);
      }
      change.Commit();
    }
    // 45,000 credit items on issued invoices, 45,000 debit items on received
    // ones, and every tenth item matching nothing, credit and debit in turn.
    items.resize(kItems);
    for (int i = 0; i < kItems; ++i) {
      tItem& it = items[static_cast<std::size_t>(i)];
      const int n = i / 2 % kInvoicesPerSide + 1;
      it.Credit = i % 2 == 0;
      it.Rec.CASTKA = 100 + n % 1000;
      it.Rec.ZKR_NAZ = "Protistrana";
      it.Rec.DATUM_POLOZKY = " 5. 3.2024";
      if (i % 20 == 18 || i % 20 == 19)
        it.Rec.VAR_SYM = "9" + std::to_string(i);
      else
        it.Rec.VAR_SYM = it.Credit ? IssuedVs(n) : ReceivedVs(n);
    }
  }
};

tWorld& World() {
  static tWorld* w = new tWorld;
  return *w;
}

void Report(benchmark::State& state, double tenK, double hundredK) {
  state.SetItemsProcessed(state.iterations() * kItems);
  state.counters["RSS_10k_MiB"] = tenK;
  state.counters["RSS_100k_MiB"] = hundredK;
}

void Settle(benchmark::State& state) {
  tWorld& w = World();
  // Argument 1: the invoice lines held open for the statement; 0: opened
  // for every read.
  tFileFAPO fapoFile;
  tFileLFPO lfpoFile;
  tSoubor* fapo = nullptr;
  tSoubor* lfpo = nullptr;
  if (state.range(0) == 1) {
    fapoFile.Init(1, 0);
    lfpoFile.Init(1, 0);
    fapo = &fapoFile;
    lfpo = &lfpoFile;
  }
  double tenK = 0, hundredK = 0;
  int paired = 0;
  for (auto _ : state) {
    tReadScope scope;
    for (int i = 0; i < kItems; ++i) {
      const tItem& it = w.items[static_cast<std::size_t>(i)];
      TAcctDocLineRec line{};
      tInvoiceSelection selection;
      bool otherSide = false;
      if (it.Credit) {
        TIssuedInvoiceHeaderRec invoice{};
        TIssuedInvoiceBookRecord book{};
        bool advance = false;
        const tSettleContext c{w.block, w.issued.get(), "1", "", fapo};
        SettleCreditItemWithIssuedInvoices(it.Rec, line, c, selection, otherSide, invoice, book, advance);
        if (otherSide)
          SettleCreditItemWithReceivedInvoices(it.Rec, line, {w.block, w.received.get(), "1", "", lfpo});
      } else {
        const tSettleContext c{w.block, w.received.get(), "1", "", lfpo};
        SettleDebitItemWithReceivedInvoices(it.Rec, line, c, selection, otherSide);
        if (otherSide)
          SettleDebitItemWithIssuedInvoices(it.Rec, line, {w.block, w.issued.get(), "1", "", fapo});
      }
      paired += line.DRUH_VSTUPU != 0;
      if (i + 1 == 10000) tenK = ResidentMiB();
    }
    hundredK = ResidentMiB();
  }
  if (paired != static_cast<int>(state.iterations()) * kItems / 10 * 9)
    state.SkipWithError("pairing went wrong");
  Report(state, tenK, hundredK);
}
BENCHMARK(Settle)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same searches and reads on plain prepared statements, one read
// transaction for the run.
struct tPlainSide {
  sqlite3_stmt* candidates = nullptr;  // first and second key >= prefix
  sqlite3_stmt* header = nullptr;      // the whole header row
  sqlite3_stmt* posting = nullptr;     // the lines of the invoice in key 1 order

  tPlainSide(sqlite3* db, const std::string& headers, const std::string& index, const std::string& lines,
             const std::string& kind) {
    sqlite3_prepare_v2(db,
                       ("SELECT W_INDEX_PR, " + index + " FROM \"" + headers + "\" WHERE " + index +
                        " >= ?1 ORDER BY " + index + ", W_INDEX_PR LIMIT 2")
                           .c_str(),
                       -1, &candidates, nullptr);
    sqlite3_prepare_v2(db, ("SELECT * FROM \"" + headers + "\" WHERE W_INDEX_PR = ?1").c_str(), -1, &header,
                       nullptr);
    sqlite3_prepare_v2(db,
                       ("SELECT *, " + kind + " FROM \"" + lines +
                        "\" WHERE W_INDEX_01 >= ?1 ORDER BY W_INDEX_01, W_INDEX_PR")
                           .c_str(),
                       -1, &posting, nullptr);
  }
  ~tPlainSide() {
    sqlite3_finalize(candidates);
    sqlite3_finalize(header);
    sqlite3_finalize(posting);
  }

  // The unique candidate of the prefix and its posting row; false when none.
  bool Pair(const std::string& prefix) {
    sqlite3_bind_blob(candidates, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_TRANSIENT);
    std::int64_t first = 0;
    int found = 0;
    while (sqlite3_step(candidates) == SQLITE_ROW) {
      const auto* key = static_cast<const char*>(sqlite3_column_blob(candidates, 1));
      const int size = sqlite3_column_bytes(candidates, 1);
      if (size < static_cast<int>(prefix.size()) || std::string_view(key, prefix.size()) != prefix) break;
      if (found++ == 0) first = sqlite3_column_int64(candidates, 0);
    }
    sqlite3_reset(candidates);
    if (found == 0) return false;
    sqlite3_bind_int64(header, 1, first);
    std::string ident;
    if (sqlite3_step(header) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(header); ++c)
        benchmark::DoNotOptimize(sqlite3_column_value(header, c));
      // Key 1 of a header is its identification.
      ident.assign(static_cast<const char*>(sqlite3_column_blob(header, 1)), sqlite3_column_bytes(header, 1));
    }
    sqlite3_reset(header);
    sqlite3_bind_blob(posting, 1, ident.data(), static_cast<int>(ident.size()), SQLITE_TRANSIENT);
    const int kindColumn = sqlite3_column_count(posting) - 1;
    while (sqlite3_step(posting) == SQLITE_ROW) {
      const auto* key = static_cast<const char*>(sqlite3_column_blob(posting, 1));
      if (sqlite3_column_bytes(posting, 1) < 15 || std::string_view(key, 15) != ident) break;
      if (sqlite3_column_int(posting, kindColumn) == 4) {
        for (int c = 0; c < kindColumn; ++c) benchmark::DoNotOptimize(sqlite3_column_value(posting, c));
        break;
      }
    }
    sqlite3_reset(posting);
    return true;
  }
};

void PlainSqlite(benchmark::State& state) {
  tWorld& w = World();
  sqlite3* f = nullptr;
  sqlite3* l = nullptr;
  sqlite3_open_v2((w.root + "/F/2024/" + std::string(kDirDatabaseName)).c_str(), &f, SQLITE_OPEN_READONLY,
                  nullptr);
  sqlite3_open_v2((w.root + "/L/2024/" + std::string(kDirDatabaseName)).c_str(), &l, SQLITE_OPEN_READONLY,
                  nullptr);
  double tenK = 0, hundredK = 0;
  int paired = 0;
  {
    tPlainSide issued(f, "FAHL2024", "W_INDEX_05", "FAPO2024", "URTypRadku");
    tPlainSide received(l, "LFHL2024", "W_INDEX_06", "LFPO2024", "VETA_URTypRadku");
    for (auto _ : state) {
      sqlite3_exec(f, "BEGIN", nullptr, nullptr, nullptr);
      sqlite3_exec(l, "BEGIN", nullptr, nullptr, nullptr);
      for (int i = 0; i < kItems; ++i) {
        const tItem& it = w.items[static_cast<std::size_t>(i)];
        std::string prefix = "0";
        prefix += CollationKey(it.Rec.VAR_SYM, 10).view();
        tPlainSide& own = it.Credit ? issued : received;
        tPlainSide& other = it.Credit ? received : issued;
        if (own.Pair(prefix) || other.Pair(prefix)) ++paired;
        if (i + 1 == 10000) tenK = ResidentMiB();
      }
      sqlite3_exec(f, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_exec(l, "COMMIT", nullptr, nullptr, nullptr);
      hundredK = ResidentMiB();
    }
  }
  sqlite3_close(f);
  sqlite3_close(l);
  if (paired != static_cast<int>(state.iterations()) * kItems / 10 * 9)
    state.SkipWithError("pairing went wrong");
  Report(state, tenK, hundredK);
}
BENCHMARK(PlainSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qir
