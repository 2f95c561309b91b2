// The chart of accounts: lookups, the charts of the kinds of accounting, the
// nature check, the list line and header, the pickers and the dialog.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "codelists/a_FiMena.h"
#include "codelists/a_FiPAP.h"
#include "codelists/a_FiRozv.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "shell/SuiteModules.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/support/ChildProcess.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tGuiScript;

// Captions the script waits for: the chart's list and its insert and edit dialogs.
constexpr const char* kList = "Účtový rozvrh - aktualizace";
constexpr const char* kInsert = " ÚČTOVÝ ROZVRH - přidání nového účtu";
constexpr const char* kEdit = " ÚČTOVÝ ROZVRH - oprava účtu";

// The nature is stored as the letter's code in AKT_PAS; a currency left empty shows as the
// national currency in the list line.
tVetaRozvrh Account(std::uint16_t su, std::uint16_t ae, std::string_view name, char nature = 'A',
                    std::string_view currency = {}, bool saldo = false) {
  tVetaRozvrh r{};
  r.SE = su;
  r.AE = ae;
  r.NAZ_UCT = FromUtf8(name);
  r.AKT_PAS = static_cast<std::uint8_t>(nature);
  r.MENA = currency;
  r.SALDO = saldo;
  return r;
}

// The field that has the focus gets the text.
std::function<void(QDialog&)> Retype(std::string text) {
  return [text](QDialog& d) {
    if (auto* edit = qobject_cast<QLineEdit*>(d.focusWidget())) edit->setText(QString::fromStdString(text));
  };
}

class Chart : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    // Every test runs with CZK as the national currency, the chart code "Rozp", a fresh install
    // record and 2024 as the first fiscal year.
    tCodeListWorld::SetUp();
    NationalCurrencyCode = "CZK";
    ChartOfAccountsCode = "Rozp";
    DataInstallRecord = tDataInstallRecord{};
    FiscalYearBounds.FirstYear = 2024;
  }
  void TearDown() override {
    while (ChartOfAccountsFile()) CloseChartOfAccounts();
    while (PapRowFile()) ClosePapRowFile();
    ChartOfAccountsCode = "Rozp";
    DataInstallRecord = tDataInstallRecord{};
    FiscalYearBounds = tFiscalYearBounds{};
    NationalCurrencyCode.clear();
    tCodeListWorld::TearDown();
  }
  std::vector<tVetaRozvrh> Stored() { return Records<tVetaRozvrh>(kChartList); }
  // Another user's chart object, for writing notes.
  std::unique_ptr<TChartOfAccountsFile> OtherChart() {
    // release hands the object to the new unique_ptr; the static_cast takes the chart list's file
    // to be a TChartOfAccountsFile.
    auto file = OpenCodeListFile(kChartList, 2, 0);
    return std::unique_ptr<TChartOfAccountsFile>(static_cast<TChartOfAccountsFile*>(file.release()));
  }
};

TEST_F(Chart, GetAccountTellsFoundMissingAndSyntheticWithAnalytics) {
  Add(kChartList, Account(311, 0, "Odběratelé"));
  Add(kChartList, Account(311, 1, "Odběratelé tuzemsko", 'A', "", true));
  Add(kChartList, Account(321, 0, "Dodavatelé", 'P'));
  Add(kChartList, Account(343, 0, "DPH", 'R'));
  struct tCase {
    const char* name;
    std::uint16_t su, ae;
    int result;
    const char* found;
  };
  // A synthetic account with AE 0 gives kAccountHasAnalytics when an analytic of the same SU
  // follows it in the chart, and kAccountFound when another SU or nothing follows; a miss gives
  // kAccountMissing and zeroes the record.
  const tCase cases[] = {
      {"synthetic with an analytic after it", 311, 0, kAccountHasAnalytics, "Odběratelé"},
      {"the analytic", 311, 1, kAccountFound, "Odběratelé tuzemsko"},
      {"missing analytic: zeroed record", 311, 5, kAccountMissing, ""},
      {"synthetic followed by another synthetic", 321, 0, kAccountFound, "Dodavatelé"},
      {"the last account", 343, 0, kAccountFound, "DPH"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A stale record shows whether the call overwrote every field.
    tVetaRozvrh r = Account(999, 999, "stale");
    EXPECT_EQ(GetAccount(c.su, c.ae, r), c.result);
    EXPECT_EQ(ToUtf8(r.NAZ_UCT), c.found);
    if (c.result == kAccountMissing) {
      const tVetaRozvrh zero{};
      EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0);
    }
    EXPECT_EQ(ChartOfAccountsFile(), nullptr) << "opened for the call only";
  }
  // The name comes back padded to 30 characters; a missing account's nature is '_'.
  EXPECT_EQ(ToUtf8(GetAccountName(311, 1)), test::Pad("Odběratelé tuzemsko", 30));
  EXPECT_EQ(GetAccountNature(321, 0), 'P');
  EXPECT_TRUE(GetAccountSaldoFlag(311, 1));
  EXPECT_FALSE(GetAccountSaldoFlag(311, 0));
  EXPECT_EQ(GetAccountNature(311, 5), '_');

  // The open shared chart is used and stays open.
  ASSERT_TRUE(OpenChartOfAccounts());
  tVetaRozvrh r{};
  EXPECT_EQ(GetAccount(311, 1, r), kAccountFound);
  EXPECT_NE(ChartOfAccountsFile(), nullptr);
  CloseChartOfAccounts();
  EXPECT_EQ(ChartOfAccountsFile(), nullptr);
}

// ---- another station's long changes --------------------------------------

// The analytic accounts 1 to 999 of these synthetic ones the other station
// adds in one change and takes out in the next.
constexpr std::uint16_t kBulkSynthetic[] = {501, 502, 504, 511};

// The other station: commits long changes to the chart of QIR_TEST_ROOT until
// the file "stop" appears, counting them in the file "rounds".
TEST(ChartStation, DISABLED_CommitsLongChanges) {
  // The fake UI prints its fatal lines to stderr when it is destroyed, so the child's output shows
  // them.
  struct tTellingUi : test::tFakeUi {
    ~tTellingUi() override {
      for (const std::string& line : fatalLines) std::fprintf(stderr, "%s\n", line.c_str());
    }
  } ui;
  // QIR_TEST_ROOT is the parent's test root, passed in by SpawnTest; the station works in its own
  // "station" directory under it.
  const std::string root = std::getenv("QIR_TEST_ROOT");
  CodeListDataPath = FromUtf8(root + "/");
  WorkDir = FromUtf8(root + "/station/");
  FiscalYearDirName = "2024";
  ChartOfAccountsCode = "Rozp";
  auto chart = OpenCodeListFile(kChartList, 2, 0);
  ASSERT_TRUE(chart);
  // A small page cache spills each change into the database early: the
  // station then holds the database's exclusive lock for most of the change.
  sqlite3* db = tEngine::Get().Db();
  // Lists every schema attached to the connection, then sets a cache of 16 pages for each one.
  std::vector<std::string> schemas;
  sqlite3_exec(
      db, "SELECT name FROM pragma_database_list",
      [](void* names, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(names)->emplace_back(values[0]);
        return 0;
      },
      &schemas, nullptr);
  for (const std::string& schema : schemas)
    sqlite3_exec(db, ("PRAGMA \"" + schema + "\".cache_size=16").c_str(), nullptr, nullptr, nullptr);
  // "ready" tells the parent that the chart is open and the caches are set.
  std::ofstream(root + "/ready") << "x";
  for (int round = 1; !std::filesystem::exists(root + "/stop"); ++round) {
    tChange change;
    // Four synthetic accounts times 999 analytics: 3996 records added or deleted in one change.
    for (const std::uint16_t su : kBulkSynthetic) {
      for (std::uint16_t ae = 1; ae <= 999; ++ae) {
        tVetaRozvrh r = Account(su, ae, "Spotřeba materiálu");
        // Odd rounds add the records and even rounds delete them, so each pair of rounds leaves
        // the chart as it was.
        if (round % 2 == 1)
          ASSERT_TRUE(chart->AddRecord(&r));
        else
          ASSERT_TRUE(chart->DeleteByKey(&r));
      }
    }
    ASSERT_TRUE(change.Commit());
    // The count goes to a temporary file that is renamed over "rounds", so the parent reads either
    // the old number or the new one, never a half-written one.
    std::ofstream(root + "/rounds.tmp") << round;
    std::filesystem::rename(root + "/rounds.tmp", root + "/rounds");
  }
  chart->Done();
}

// Regression: a station's save once read an account as missing ("Na účet 321
// 000 na řádku 4 nelze účtovat !") while another station committed to the
// chart's directory.
TEST_F(Chart, LookupsWaitForAnotherStationsCommitsAndFindEveryAccount) {
  Add(kChartList, Account(311, 0, "Odběratelé"));
  Add(kChartList, Account(311, 1, "Odběratelé tuzemsko"));
  Add(kChartList, Account(321, 0, "Dodavatelé", 'P'));
  Add(kChartList, Account(343, 0, "DPH", 'R'));
  struct tCase {
    std::uint16_t su, ae;
    int result;
  };
  const tCase cases[] = {{311, 0, kAccountHasAnalytics},
                         {311, 1, kAccountFound},
                         {321, 0, kAccountFound},
                         {343, 0, kAccountFound}};
  // The directory the station uses as its work directory.
  std::filesystem::create_directories(root + "/station");
  // The commits are met within the engine's wait and behind the wait window.
  tEngine::Get().SetBusyTimeout(20);
  // Runs the disabled station test by name in a child process, with the root in its environment.
  const pid_t station =
      test::SpawnTest("ChartStation.DISABLED_CommitsLongChanges", {"QIR_TEST_ROOT=" + root});
  ASSERT_GT(station, 0);
  // Lookups start only once the station has opened its chart.
  test::WaitForFile(root + "/ready");
  // A missing or empty "rounds" file reads as 0.
  const auto rounds = [&] {
    std::ifstream in(root + "/rounds");
    int n = 0;
    in >> n;
    return n;
  };
  int lookups = 0;
  std::vector<std::string> misses;
  const auto began = std::chrono::steady_clock::now();
  int exit = -2;  // the station's exit code once it has ended
  // Polls the child without blocking and keeps its exit code once reaped; a child that did not
  // exit normally counts as -1.
  const auto ended = [&] {
    int status = 0;
    if (exit == -2 && ::waitpid(station, &status, WNOHANG) == station)
      exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exit != -2;
  };
  // Looks up until six rounds are committed, the station ends, or 30 seconds pass.
  for (int pass = 0;
       rounds() < 6 && !ended() && std::chrono::steady_clock::now() - began < std::chrono::seconds(30);
       ++pass) {
    // Looked up as the posting does: the chart opened for the call, or held open.
    const bool held = pass % 2 == 1 && OpenChartOfAccounts();
    for (const tCase& c : cases) {
      tVetaRozvrh r{};
      const int result = GetAccount(c.su, c.ae, r);
      ++lookups;
      // A wrong result, or a record of another account, counts as a miss.
      if (result != c.result || r.SE != c.su || r.AE != c.ae)
        misses.push_back(std::to_string(c.su) + "/" + std::to_string(c.ae) + ": " + std::to_string(result));
    }
    if (held) CloseChartOfAccounts();
  }
  // "stop" ends the station's loop after its current round.
  std::ofstream(root + "/stop") << "x";
  // The exit code is taken from the earlier poll if that poll already saw the end; otherwise the
  // child is waited for.
  EXPECT_EQ(ended() ? exit : test::WaitExit(station), 0);
  // Puts back the busy timeout the other tests use.
  tEngine::Get().SetBusyTimeout(2000);
  EXPECT_GE(rounds(), 6) << "the other station's changes did not run";
  EXPECT_TRUE(misses.empty()) << misses.size() << " of " << lookups << ", first " << misses.front();
  // At least one lookup must have waited, as counted by the fake UI, or the run met no commit at
  // all.
  EXPECT_GT(ui.waits, 0) << "no lookup met a commit";
  EXPECT_TRUE(ui.fatalLines.empty());
}

TEST_F(Chart, WithoutAChartTheLookupsGiveTheirEmptyAnswers) {
  // A data path too long for the fiscal-year directory: the chart cannot be opened.
  CodeListDataPath = Str(std::string(78, 'x'));
  tVetaRozvrh r{};
  EXPECT_EQ(GetAccount(311, 0, r), kChartMissing);
  // The empty answers are a name of 30 blanks, nature '_' and no saldo flag.
  EXPECT_EQ(GetAccountName(311, 0), Str(std::string(30, ' ')));
  EXPECT_EQ(GetAccountNature(311, 0), '_');
  EXPECT_FALSE(GetAccountSaldoFlag(311, 0));
  EXPECT_FALSE(OpenChartOfAccounts());
}

TEST_F(Chart, EachKindOfAccountingKeepsItsOwnChart) {
  // Kind 1 uses the file code "Rozz" and kind 5 uses "Rozf"; Add and the lookups go to whichever
  // chart the last SetChartFileCode chose.
  SetChartFileCode(1);
  EXPECT_EQ(ChartFileCode, "Rozz");
  Add(kChartList, Account(211, 0, "Pokladna z"));
  SetChartFileCode(5);
  EXPECT_EQ(ChartFileCode, "Rozf");
  Add(kChartList, Account(211, 0, "Pokladna f"));
  Add(kChartList, Account(221, 0, "Banka f"));
  tVetaRozvrh r{};
  EXPECT_EQ(GetAccount(211, 0, r), kAccountFound);
  EXPECT_EQ(ToUtf8(r.NAZ_UCT), "Pokladna f");
  SetChartFileCode(1);
  EXPECT_EQ(GetAccount(211, 0, r), kAccountFound);
  EXPECT_EQ(ToUtf8(r.NAZ_UCT), "Pokladna z");
  EXPECT_EQ(GetAccount(221, 0, r), kAccountMissing);
  // Stored() reads the kind 1 chart, which holds only its own record.
  EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(Chart, NatureCheckKeepsOrCorrectsByClass) {
  struct tCase {
    const char* name;
    std::uint16_t su;
    std::uint16_t kind;
    std::uint16_t year;
    char given;
    bool fits;
    char result;
  };
  // Each case gives the nature to check and, when it does not fit, the letter it is replaced by;
  // for instance SU 21 in kind 0 with P does not fit and becomes A, while in kind 5 P fits.
  const tCase cases[] = {
      {"class 0 takes A and R", 21, 0, 2024, 'R', true, 'R'},
      {"class 0 takes P only in kind 5", 21, 0, 2024, 'P', false, 'A'},
      {"class 0 in kind 5 takes P", 21, 5, 2024, 'P', true, 'P'},
      {"class 1, kind 5: A or P", 111, 5, 2024, 'R', false, 'A'},
      {"class 1, other kinds: A or R", 111, 0, 2024, 'R', true, 'R'},
      {"classes 2 and 3: not N", 311, 0, 2024, 'N', false, 'R'},
      {"class 4, kinds 0 and 1: P or R", 411, 1, 2024, 'A', false, 'P'},
      {"kind 3 in 2009: class 4 only A", 472, 3, 2009, 'P', false, 'A'},
      {"kind 3 in 2009: 471 A", 471, 3, 2009, 'A', true, 'A'},
      {"kind 3 in 2010: 471 only A", 471, 3, 2010, 'P', false, 'A'},
      {"kind 3 in 2010: 472 only P", 472, 3, 2010, 'A', false, 'P'},
      {"kind 3 in 2010: 473 P", 473, 3, 2010, 'P', true, 'P'},
      {"kind 3 in 2010: 473 R", 473, 3, 2010, 'R', true, 'R'},
      {"kind 3 in 2010: 473 not A", 473, 3, 2010, 'A', false, 'P'},
      {"kind 3 in 2010: 465 A", 465, 3, 2010, 'P', false, 'A'},
      {"kind 3 in 2010: 491 Z", 491, 3, 2010, 'A', false, 'Z'},
      {"class 4, kind 5: A", 411, 5, 2024, 'P', false, 'A'},
      {"class 4, kind 2: N or M", 411, 2, 2024, 'A', false, 'M'},
      {"class 5, kind 5: P", 511, 5, 2024, 'N', false, 'P'},
      {"class 5, kind 5: 581 takes Z", 581, 5, 2024, 'Z', true, 'Z'},
      {"class 5: N or M", 501, 0, 2024, 'M', true, 'M'},
      {"class 5: not V", 501, 0, 2024, 'V', false, 'N'},
      {"class 6, kind 5: N or M", 601, 5, 2024, 'V', false, 'N'},
      {"class 6: V or W", 601, 0, 2024, 'W', true, 'W'},
      {"class 7, kind 5: V or W", 701, 5, 2024, 'A', false, 'V'},
      {"class 8, kind 5: N, M, V, W", 801, 5, 2024, 'W', true, 'W'},
      {"classes 7 and 8, kind 3: X", 801, 3, 2024, 'A', false, 'X'},
      {"700..719 other kinds: Z", 710, 0, 2024, 'X', false, 'Z'},
      {"720..899 other kinds: X", 750, 0, 2024, 'A', false, 'X'},
      {"class 9, kind 2: A, R, P", 901, 2, 2024, 'P', true, 'P'},
      {"960..969, kind 4: Z", 961, 4, 2024, 'A', false, 'Z'},
      {"970..999, kind 3 in 2009: X", 971, 3, 2009, 'A', false, 'X'},
      {"class 9, other kinds: X", 901, 0, 2024, 'A', false, 'X'},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // NatureIndex turns the letter into the index the check works on, and kNatureLetters turns the
    // index back into a letter.
    std::uint8_t nature = NatureIndex(static_cast<std::uint8_t>(c.given));
    std::uint8_t activity = 2;
    EXPECT_EQ(CheckAccountNature(c.su, nature, activity, c.kind, c.year), c.fits);
    EXPECT_EQ(kNatureLetters[nature], c.result);
    // Accounts outside the cost classes of kinds 3 and 4 leave the activity alone.
    EXPECT_EQ(activity, 2);
  }
  // Costs in kinds 3 and 4 need an activity; SU above 999 changes nothing.
  std::uint8_t nature = 3, activity = 0;
  // SU 501 in kind 3 fits, and its activity 0 is set to 1.
  EXPECT_TRUE(CheckAccountNature(501, nature, activity, 3, 2024));
  EXPECT_EQ(activity, 1);
  nature = 8;
  activity = 0;
  // SU 1000 is outside every class: the check fails and leaves both values as given.
  EXPECT_FALSE(CheckAccountNature(1000, nature, activity, 3, 2024));
  EXPECT_EQ(nature, 8);
  EXPECT_EQ(activity, 0);
}

TEST_F(Chart, NatureIndexAndTexts) {
  EXPECT_EQ(NatureIndex(' '), 0);
  EXPECT_EQ(NatureIndex('W'), 6);
  // An unknown letter gives index 8 and an empty text.
  EXPECT_EQ(NatureIndex('Q'), 8);
  EXPECT_EQ(ToUtf8(GetAccountNatureText('N')), "Nákladový-daňový");
  EXPECT_EQ(ToUtf8(GetAccountNatureText('X')), "Ostatní tj.podrozvahový,vnitrop. atd.");
  EXPECT_EQ(GetAccountNatureText('Q'), "");
}

TEST_F(Chart, ListLineAndHeaderFollowTheDataArea) {
  tVetaRozvrh r = Account(311, 1, "Odběratelé", 'A', "", true);
  r.CIZI_NAZEV_UCTU = "Customers";
  r.STAT_ANAL = "31101";
  r.PARTNER = true;
  r.KOD = true;
  r.VYKAZY[0] = true;
  r.VYKAZY[9] = true;
  r.PO_CINNOST = 2;
  // The plain line has SU and AE each as three digits with leading zeros, the name padded to 30,
  // saldo shown as "ano", the empty currency as CZK, the nature text padded to 23, and the foreign
  // name padded to 30.
  const std::string plain = " 311 001 " + test::Pad("Odběratelé", 30) + "  ano   CZK    " + test::Pad("Aktivní", 23) +
                            " " + "  " + test::Pad("Customers", 30) + " ";
  struct tCase {
    const char* name;
    std::uint16_t kind;
    bool pap;
    std::string notes;
    std::string begins;
    std::string after;  // what stands after the beginning, trimmed
  };
  // Each case gives the line's start and what follows it once trailing blanks are cut. The note is
  // shown in one pair of brackets with its CR LF dropped, kind 3 adds the activity column, and PAP
  // adds the statistical analytic and the flags, with VYKAZY[0] and [9] listed as 1 and 10.
  const tCase cases[] = {
      {"plain, no note: blanks to the end", 0, false, "", plain, ""},
      {"a two-line note in one pair of brackets", 0, false, FromUtf8("první\r\ndruhá"), plain, "[prvnídruhá]"},
      {"kind 3 shows the activity", 3, false, "",
       " 311 001 " + test::Pad("Odběratelé", 30) + "  ano   CZK    " + test::Pad("Aktivní", 23) + " Hosp " + "  ",
       "Customers"},
      {"the PAP columns", 0, true, "",
       " 311 001 " + test::Pad("Odběratelé", 30) + "  ano   CZK    " + test::Pad("Aktivní", 23) + " " + "  " +
           test::Pad("31101", 10) + " " + test::Pad("Customers", 30) + " " + "X  P-T     1 10 ",
       ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataInstallRecord.CharakterFirmy = c.kind;
    DataInstallRecord.PAP = c.pap;
    const std::string line = ToUtf8(ChartRowText(r, c.notes));
    // The line is always 255 characters long in the stored encoding, in every case.
    EXPECT_EQ(FromUtf8(line).size(), 255u);
    ASSERT_EQ(line.substr(0, c.begins.size()), c.begins);
    std::string rest = line.substr(c.begins.size());
    // Cuts the trailing blanks so that only real text follows the start.
    rest.erase(rest.find_last_not_of(' ') + 1);
    EXPECT_EQ(rest.substr(0, c.after.size()), c.after);
    // With nothing expected, the whole rest must be blank.
    if (c.after.empty()) {
      EXPECT_EQ(rest, "");
    }
  }

  DataInstallRecord = tDataInstallRecord{};
  const std::string header = ToUtf8(ChartHeaderLine());
  EXPECT_EQ(header, " SÚ  AE  " + test::Pad("Název účtu", 30) + "  Saldo Měna   " + test::Pad("Povaha účtu", 23) +
                        " " + "  " + test::Pad("Cizí název účtu ", 30) + " [Poznámkový blok]");
  // UCTO_CiziRec_UcRozvrhu picks the language named in the foreign name's heading, with 1 and 2
  // giving different ones.
  DataInstallRecord.UCTO_CiziRec_UcRozvrhu = 1;
  EXPECT_NE(ToUtf8(ChartHeaderLine()).find("Cizí název účtu (angličtina)"), std::string::npos);
  DataInstallRecord.UCTO_CiziRec_UcRozvrhu = 2;
  DataInstallRecord.PAP = true;
  DataInstallRecord.CharakterFirmy = 4;
  const std::string full = ToUtf8(ChartHeaderLine());
  EXPECT_NE(full.find("Cizí název účtu (němčina)"), std::string::npos);
  // PAP with kind 4 puts six blanks after the nature column and then the statistical analytic's
  // heading; the flag headings end the line, just before the note heading.
  EXPECT_NE(full.find(test::Pad("Povaha účtu", 23) + "      " + "  Stat.anal. "), std::string::npos);
  EXPECT_NE(full.find("KT P1   P2 Výkazy PAP [Poznámkový blok]"), std::string::npos);
}

TEST_F(Chart, NotesAreReadWithTheRecordAndShownInTheList) {
  {
    auto other = OtherChart();
    ASSERT_TRUE(other);
    const tVetaRozvrh r = Account(221, 1, "Banka");
    // AddRecord stores NotesToWrite with the record; GetRec reads the note back into Notes.
    other->NotesToWrite = FromUtf8("řádek 1\r\nřádek 2");
    ASSERT_TRUE(other->AddRecord(&r));
    other->Done();
  }
  auto chart = OtherChart();
  ASSERT_TRUE(chart);
  tVetaRozvrh r{};
  ASSERT_TRUE(chart->GetRec(1, &r));
  EXPECT_EQ(ToUtf8(chart->Notes), "řádek 1\r\nřádek 2");
  chart->Done();

  std::vector<std::string> rows;
  tGuiScript script;
  script.Expect(kList).Inspect([&](QDialog& d) { rows = Rows(d); }).Key(Qt::Key_Escape);
  EditChartOfAccounts();
  ASSERT_EQ(rows.size(), 1u);
  // The list shows the note in brackets with its line break dropped.
  EXPECT_NE(rows[0].find("[řádek 1řádek 2]"), std::string::npos) << rows[0];
  EXPECT_NE(StatusText().find("ČÍSELNÍKY - Účtový rozvrh"), std::string::npos) << StatusText();
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(Chart, MenuCommandRefusesWhileTheSharedChartIsOpen) {
  ASSERT_TRUE(OpenChartOfAccounts());
  // With the shared chart open, editing is refused with an info message and no dialog.
  EditChartOfAccounts();
  EXPECT_EQ(Messages(), std::vector<std::string>{"INFORMACE: Soubor účetní rozvrh je otevřen."});
  CloseChartOfAccounts();
}

TEST_F(Chart, DialogRefusesATakenAccountInTheDialogAndUnderTheLock) {
  Add(kChartList, Account(311, 0, "Odběratelé"));
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  // The focused field takes the SU, and Return moves to the AE field, which takes the AE; 311 000
  // is refused in the dialog itself.
  script.Expect(kInsert).Inspect(Retype("311")).Key(Qt::Key_Return).Inspect(Retype("0")).Key(Qt::Key_F2);
  script.Expect(kInsert).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditChartOfAccounts();
  EXPECT_EQ(Messages(), std::vector<std::string>{"CHYBA: Pokoušíte se zadat již existující číslo účtu."});
  EXPECT_EQ(script.Pending(), 0u);

  // Another user stores the same account while our dialog is confirmed.
  ui.log.clear();
  auto other = Other(kChartList);
  ASSERT_TRUE(other);
  // When the save starts waiting, the other user stores 311 002 and lets go, so the account turns
  // out to be taken only when our write is checked under the lock.
  ui.onFirstWait = [&] {
    const tVetaRozvrh theirs = Account(311, 2, "Cizí");
    other->AddRecord(&theirs);
    other->UnLock();
  };
  tGuiScript again;
  again.Expect(kList).Key(Qt::Key_Insert);
  again.Expect(kInsert).Inspect(Retype("311")).Key(Qt::Key_Return).Inspect(Retype("2"));
  // The table is held just before F2, so the save has to wait.
  again.Inspect([&](QDialog&) { ASSERT_TRUE(other->Lock(1)); }).Key(Qt::Key_F2);
  again.Expect(kInsert).Key(Qt::Key_Escape);
  again.Expect(kList).Key(Qt::Key_Escape);
  EditChartOfAccounts();
  other->Done();
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), "CHYBA: Nelze zadat již existující číslo účtu.");
  // The chart holds 311 000 and the other user's 311 002; our entry was not stored.
  EXPECT_EQ(Stored().size(), 2u);
  EXPECT_EQ(again.Pending(), 0u);
}

TEST_F(Chart, DialogStoresTheAccountWithItsNatureCurrencyAndNote) {
  // Two currencies in the list give the dialog's currency box its entries.
  for (const char* code : {"EUR", "USD"}) {
    TCurrencyRecord currency{};
    currency.Mena = code;
    Add(kCurrencyList, currency);
  }
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(kInsert).Inspect(Retype("221")).Key(Qt::Key_Return).Inspect(Retype("2"));
  script.Key(Qt::Key_Return).Inspect(Retype("Devizový účet"));
  script.Inspect([](QDialog& d) {
    // Picks " EUR" in whichever combo box lists it.
    for (QComboBox* c : d.findChildren<QComboBox*>())
      if (c->findText(" EUR") >= 0) c->setCurrentIndex(c->findText(" EUR"));
    for (QPlainTextEdit* memo : d.findChildren<QPlainTextEdit*>()) memo->setPlainText("pozn.\nB");
  });
  script.Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditChartOfAccounts();
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  const std::vector<tVetaRozvrh> all = Stored();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].SE, 221);
  EXPECT_EQ(all[0].AE, 2);
  EXPECT_EQ(ToUtf8(all[0].NAZ_UCT), "Devizový účet");
  EXPECT_EQ(all[0].MENA, "EUR");
  EXPECT_EQ(all[0].AKT_PAS, 'A') << "a new account's nature shows as A";
  auto chart = OtherChart();
  tVetaRozvrh r{};
  ASSERT_TRUE(chart->GetRec(1, &r));
  // The note is stored with its LF as typed.
  EXPECT_EQ(chart->Notes, "pozn.\nB");
  chart->Done();
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(Chart, PapStatementsAndTheStatisticalAnalytic) {
  DataInstallRecord.PAP = true;
  tVetaRozvrh stored = Account(501, 0, "Spotřeba materiálu", 'N');
  stored.STAT_ANAL = "50101";
  stored.KOD = true;
  stored.VYKAZY[1] = true;
  Add(kChartList, stored);
  struct tCase {
    const char* name;
    std::vector<int> ticked;  // statements ticked besides II.
    bool clearCode;           // the statistical analytic emptied
    std::vector<std::string> messages;
  };
  // Both messages start alike and end with the group of statements that clashed.
  const std::string kOnlyOne = "CHYBA: Výkazy PAP\x0eSmí být vybrán pouze jeden z výkazů\x0e";
  // Each case starts again from the stored record, since a rejected edit stores nothing: II with
  // XV and IV with V are refused, while IV with X is stored.
  const tCase cases[] = {
      {"II. with XV.", {15}, false, {kOnlyOne + "I., II., III. nebo XV."}},
      {"IV. with V.", {4, 5}, false, {kOnlyOne + "IV. až IX."}},
      {"IV. with X. passes", {4, 10}, false, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    tGuiScript script;
    script.Expect(kList).Key(Qt::Key_Return);
    script.Expect(kEdit).Inspect([&](QDialog& d) {
      // kRoman[n - 1] is the caption of statement n; boxes are matched exactly or with more words
      // after a blank.
      static const char* const kRoman[] = {"I.", "II.", "III.", "IV.", "V.",   "VI.",  "VII.", "VIII.",
                                           "IX.", "X.", "XI.", "XII.", "XIII.", "XIV.", "XV."};
      for (QCheckBox* b : d.findChildren<QCheckBox*>()) {
        const QString text = b->text().trimmed();
        for (int n : c.ticked) {
          const QString roman = QString::fromLatin1(kRoman[n - 1]);
          if (text == roman || text.startsWith(roman + " ")) b->setChecked(true);
        }
      }
    });
    script.Key(Qt::Key_F2);
    if (!c.messages.empty()) script.Expect(kEdit).Key(Qt::Key_Escape);
    script.Expect(kList).Key(Qt::Key_Escape);
    EditChartOfAccounts();
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(script.Pending(), 0u);
  }
  // Only the third case was stored, so II is still ticked along with IV at index 3 and X at index
  // 9, while XV at index 14 stays clear.
  tVetaRozvrh after = Stored().at(0);
  EXPECT_TRUE(after.KOD);
  EXPECT_TRUE(after.VYKAZY[1]);
  EXPECT_TRUE(after.VYKAZY[3]);
  EXPECT_TRUE(after.VYKAZY[9]);
  EXPECT_FALSE(after.VYKAZY[14]);

  // An empty statistical analytic clears the flags.
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Return);
  script.Expect(kEdit).Inspect([](QDialog& d) {
    // Finds the field showing the statistical analytic and empties it.
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
      if (e->text() == "50101") e->setText("");
  });
  script.Key(Qt::Key_F2).Expect(kList).Key(Qt::Key_Escape);
  EditChartOfAccounts();
  EXPECT_EQ(script.Pending(), 0u);
  after = Stored().at(0);
  EXPECT_EQ(after.STAT_ANAL, "");
  EXPECT_FALSE(after.KOD);
  // All 20 flags are cleared along with KOD.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(after.VYKAZY[i]) << i;
}

TEST_F(Chart, LeavingTheStatisticalAnalyticTakesTheChosenRowsFlags) {
  DataInstallRecord.PAP = true;
  // A PAP row whose flags the account has to take.
  TPapRowRecord row{};
  row.STAT_ANAL = "50101";
  row.VYKAZ_I_II_III = 2;
  row.KOD = true;
  row.PARTNER = true;
  row.CojePartner = 1;
  row.VYKAZY[1] = true;
  row.VYKAZY[5] = true;
  Add(kPapRowList, row);
  Add(kChartList, Account(501, 0, "Spotřeba materiálu", 'N'));
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Return);
  script.Expect(kEdit).Inspect([](QDialog& d) {
    // With PAP on, the edit dialog has three pages.
    auto* pages = d.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 3);
  });
  // Two PageDowns reach the last page; the focused field gets 50101, and Return leaves it, which
  // opens the PAP row picker.
  script.Key(Qt::Key_PageDown).Key(Qt::Key_PageDown).Inspect(Retype("50101")).Key(Qt::Key_Return);
  // Return takes the 50101 row; its KOD, PARTNER, CojePartner and VYKAZY are copied into the
  // account before F2 stores it.
  script.Expect(" Vyberte z číselníku pro výkazy PAP").Key(Qt::Key_Return);
  script.Expect(kEdit).Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditChartOfAccounts();
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  const tVetaRozvrh after = Stored().at(0);
  EXPECT_EQ(after.STAT_ANAL, "50101");
  EXPECT_TRUE(after.KOD);
  EXPECT_TRUE(after.PARTNER);
  EXPECT_EQ(after.CojePartner, 1);
  EXPECT_TRUE(after.VYKAZY[1]);
  EXPECT_TRUE(after.VYKAZY[5]);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(Chart, SelectAccountForCurrencyListsOnlyThatCurrency) {
  Add(kChartList, Account(221, 1, "Běžný účet"));
  Add(kChartList, Account(221, 2, "Devizový EUR", 'A', "EUR"));
  Add(kChartList, Account(221, 3, "Devizový USD", 'A', "USD"));
  ASSERT_TRUE(OpenChartOfAccounts());
  std::vector<std::string> rows;
  std::uint16_t su = 221, ae = 0;
  tVetaRozvrh chosen{};
  tGuiScript script;
  // Only the EUR account is listed, neither the one without a currency nor the USD one.
  script.Expect(" Vyberte si z číselníku účtů (pro měnu EUR) ").Inspect([&](QDialog& d) { rows = Rows(d); });
  script.Key(Qt::Key_Return);
  EXPECT_TRUE(SelectAccountForCurrency(su, ae, "EUR", &chosen));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(0, 9), " 221 002 ");
  // The chosen SU and AE are written back.
  EXPECT_EQ(su, 221);
  EXPECT_EQ(ae, 2);
  EXPECT_EQ(ToUtf8(chosen.NAZ_UCT), "Devizový EUR");
  EXPECT_EQ(script.Pending(), 0u);

  // With no account in GBP no picker opens: the call returns false after an info message.
  EXPECT_FALSE(SelectAccountForCurrency(su, ae, "GBP"));
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"INFORMACE: Účetní rozvrh neobsahuje žádný účet definovaný pro měnu GBP."});
  CloseChartOfAccounts();
}

TEST_F(Chart, AccountPairHelpPicksFromTheChartOpenOrNot) {
  Add(kChartList, Account(311, 0, "Odběratelé"));
  Add(kChartList, Account(321, 0, "Dodavatelé", 'P'));
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "shared chart open" : "closed");
    if (open) {
      ASSERT_TRUE(OpenChartOfAccounts());
    }
    // Return takes the row the picker opens at, which is 321 000 here.
    tAccountPair pair{0, 312};
    tGuiScript script;
    script.Expect(" Vyberte si z číselníku účtů ").Key(Qt::Key_Return);
    EXPECT_TRUE(AccountPairHelpRoutine()(&pair, nullptr));
    EXPECT_EQ(pair.Su, 321);
    EXPECT_EQ(pair.Ae, 0);
    // PackAccount puts the SU in the upper 16 bits and the AE in the lower ones, so 321 000 packs
    // to 321 × 65536 = 21037056.
    EXPECT_EQ(PackAccount(pair.Su, pair.Ae), (321u << 16));
    // The help leaves the shared chart open or closed, as it found it.
    EXPECT_EQ(ChartOfAccountsFile() != nullptr, open);
    if (open) CloseChartOfAccounts();
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(Chart, DialogPagesRenderedOffscreen) {
  DataInstallRecord.PAP = true;
  // PAP is on and the kind is 3, so all three pages show their fields.
  DataInstallRecord.CharakterFirmy = 3;
  Add(kChartList, Account(501, 0, "Spotřeba materiálu", 'N'));
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Return);
  for (int page = 0; page < 3; ++page) {
    script.Expect(kEdit).Inspect([page](QDialog& d) {
      // Each page is saved as an image in the working directory before PageDown moves to the next
      // page.
      d.grab().save(QString("chart_dialog_page%1.png").arg(page + 1));
      EXPECT_EQ(d.findChild<QTabWidget*>()->currentIndex(), page);
    });
    script.Key(Qt::Key_PageDown);
  }
  // Leaving the statistical analytic of the last page offers the PAP rows.
  script.Expect(" Vyberte z číselníku pro výkazy PAP").Key(Qt::Key_Escape);
  script.Expect(kEdit).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditChartOfAccounts();
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
