/*
 * Tests building an accounting document from a bank statement, and saving it. The pure helpers
 * come first: matching account numbers, splitting the VS account setting, and finding the period
 * of a date. The StatementDoc fixture seeds a temporary world with a chart of accounts, document
 * kinds and invoice books, writes statement headers and items into work files, and calls
 * BuildStatementDocument. StatementDocumentRun replaces the interactive document run: it copies
 * the built lines into built and, when save is set, saves them with an optional write fault armed.
 * The save tests inject a fault at each write in turn, or kill a child process in the middle of a
 * save, and then compare table snapshots.
 */
#include "bank/workflow/StatementDocument.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QDialog>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bank/workflow/B_Rol_BP.h"
#include "bank/workflow/b_ParFak.h"
#include "bank/workflow/b_Vstup.h"
#include "bank/workflow/b_VyberFa.h"
#include "base/Rounding.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiRozv.h"
#include "documents/DocWindow.h"
#include "documents/U_Radky.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "partners/a_FiMaAd.h"
#include "records/Engine.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/a_QirCfg.h"
#include "tests/documents/AcctDocWorld.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SaveInvariants.h"
#include "tests/support/Station.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Ident;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-stmtdoc-XXXXXX"));

// The bank document kind. It is seeded with input type 1 and named by every own address that Own()
// returns. Kind 222 is seeded with input type 3 and stands for a kind of another module.
constexpr std::uint16_t kKind = 221;
// The own account in compact form. The statements use its 16-digit form 0000192000145399, which
// SameAccountNumber treats as the same account.
constexpr const char* kAccount = "19-2000145399";

std::string Utf(std::string_view w) { return ToUtf8(w); }

// ---------------------------------------------------------------------------
// Account numbers, settings and periods

TEST(StatementDocHelpers, AccountNumbersMatchWrittenEitherWay) {
  // Matching goes by the padded form. 19-123457 matches 0000190000123457 although their compact
  // forms, 19123457 and 190000123457, differ. The empty number does not match.
  const struct {
    const char *a, *b;
    bool same;
  } cases[] = {
      {"0000192000145399", "19-2000145399", true},
      {"000019-2000145399", "19-2000145399", true},
      {"19 - 2000145399", "192000145399", true},
      {"2000145399", "19-2000145399", false},
      // Zeros inside the number: the compact forms differ, the 16-digit ones
      // do not.
      {"0000190000123457", "19-123457", true},
      {"0000190000123457", "19-123458", false},
      {"", "19-123457", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(SameAccountNumber(c.a, c.b), c.same);
  }
  // Leading zeros and the dash are dropped, so 000019-2000145399 becomes 192000145399.
  ShortStr<18> compact;
  CompactAccountNumber("000019-2000145399", compact);
  EXPECT_EQ(compact, "192000145399");
}

TEST(StatementDocHelpers, VsAccountSettingSplitsIntoSymbolAndAccounts) {
  // The value is a symbol, an underscore, three digits of SU and the rest as AE, so 8888_123456
  // gives 8888, 123 and 456. Without an underscore the symbol is empty, a long symbol is cut to 15
  // characters, and the x in 1_31x999 ends SU at 31.
  const struct {
    const char* value;
    const char* vs;
    std::uint16_t su, ae;
  } cases[] = {
      {"123_311000", "123", 311, 0},
      {"8888_123456", "8888", 123, 456},
      {"1_31x999", "1", 31, 999},
      {"311100", "", 311, 100},
      {"1234567890123456789_311001", "123456789012345", 311, 1},
      {"5_", "5", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    str15 vs;
    // Both outputs start at 9, so the cases that expect 0 prove the outputs were written and not
    // left alone.
    std::uint16_t su = 9, ae = 9;
    ParseVsAccountSetting(c.value, vs, su, ae);
    EXPECT_EQ(vs, c.vs);
    EXPECT_EQ(su, c.su);
    EXPECT_EQ(ae, c.ae);
  }
}

TEST(StatementDocHelpers, PeriodOfADateOutsideTheYearIsTheProcessedOne) {
  FiscalYearBounds = tFiscalYearBounds{};
  FiscalYearBounds.FirstDay = 1;
  FiscalYearBounds.FirstMonth = 1;
  FiscalYearBounds.FirstYear = 2024;
  FiscalYearBounds.LastDay = 31;
  FiscalYearBounds.LastMonth = 12;
  FiscalYearBounds.LastYear = 2024;
  ProcessedPeriod.Year = 2024;
  ProcessedPeriod.Month = 5;
  // A date inside the fiscal year gives its own year and month. 15.03.2023 lies before the year's
  // first day, so the processed period 2024/05 comes back instead.
  std::uint16_t year = 0, month = 0;
  AccountingPeriodOfDate("15.03.2024", year, month);
  EXPECT_EQ(year, 2024);
  EXPECT_EQ(month, 3);
  AccountingPeriodOfDate("15.03.2023", year, month);
  EXPECT_EQ(year, 2024);
  EXPECT_EQ(month, 5);
  // The globals are reset so later tests see no bounds and no period.
  FiscalYearBounds = tFiscalYearBounds{};
  ProcessedPeriod = {};
}

// ---------------------------------------------------------------------------
// The world of a statement: own address, kind, chart, invoices, the
// statement work files, and the document run replaced by the test.

struct tItem {
  const char* vs;
  double amount;
  std::uint8_t code;  // 1 debit, 2 credit
  // The counterparty name, stored in ZKR_NAZ. A bank case that does not put its own name in the
  // note leaves this name in POZNAMKA.
  const char* name = "Protistrana";
};

class StatementDoc : public test::tAcctDocWorld {
 protected:
  void SetUp() override {
    tAcctDocWorld::SetUp();
    // The head status bar that the code reaches through HeadStatusBar, given an empty first text.
    // TearDown clears the pointer before freeing the bar.
    statusBar = std::make_unique<TStatusBar>(4);
    HeadStatusBar = statusBar.get();
    StatusLevel = 0;
    PushStatusText("");
    // In the child that AKilledSaveLeavesNothing spawns, this variable names the parent's root.
    // The child's paths then point at the parent's files, and Seed is skipped because the parent
    // has already seeded them.
    if (const char* parent = std::getenv("QIR_TEST_STMT_ROOT")) {
      root = parent;
      ProgramInstallRecord.CA_U_Cesta = FromUtf8(root + "/U");
      ProgramInstallRecord.CA_F_Cesta = FromUtf8(root + "/F");
      ProgramInstallRecord.CA_L_Cesta = FromUtf8(root + "/L");
      ProgramInstallRecord.CA_B_Cesta = FromUtf8(root + "/B");
      CodeListDataPath = FromUtf8(root + "/C/");
    }
    FiscalYearBounds.FirstDay = 1;
    FiscalYearBounds.LastDay = 31;
    // March 2024 is the processed period. It appears as 202403 in the identification and as
    // 03/2024 in the posted-before message.
    ProcessedPeriod.Year = 2024;
    ProcessedPeriod.Month = 3;
    DataInstallRecord.VatDecimals = 2;
    InvoiceSelectionMode = false;
    // An empty QIR.CFG, so no setting from an earlier test applies.
    Config("");
    if (!std::getenv("QIR_TEST_STMT_ROOT")) Seed();
    // Stands in for the interactive document. It counts the run, copies every line into built and
    // keeps the rate. Without save it returns 2 and writes nothing. With save it builds the
    // identification and a new header, keeps the header record and the shown kind text, and runs
    // the save with any write fault armed.
    StatementDocumentRun = [this](TStatementDocument& d) {
      ++runs;
      TAcctDocLines& l = *d.AcctLines();
      built.clear();
      for (std::int32_t n = 1; n <= l.LineCount; ++n) {
        l.LoadLine(n);
        built.push_back(l.Line);
      }
      rate = d.Rate;
      if (!save) return 2;
      EXPECT_TRUE(d.BuildIdentification());
      d.Header->InitNewHeader();
      header = d.AcctHeader()->Rec;
      kindShown = d.AcctHeader()->KindField ? d.AcctHeader()->KindField->text().toStdString() : "";
      if (fault) tEngine::Get().SetWriteFault(fault, faultAction);
      // A fault that ends the save throws tTerminated. Here the files are unlocked and closed
      // before the run reports failure.
      try {
        saved = d.Save();
      } catch (const test::tTerminated&) {
        saved = false;
        d.UnlockFiles();
        d.CloseFiles();
      }
      // The fault is disarmed after every save, whether it succeeded or not, so no later write is
      // hit.
      tEngine::Get().SetWriteFault(0);
      // Returns 1 for a saved document and 2 otherwise. runs and built are updated either way.
      return saved ? 1 : 2;
    };
    // Answers the rate question from rateAnswers, oldest pair first. An empty queue answers false,
    // as leaving the dialog would.
    StatementRateAnswer = [this](TStatementDocument&, double& r, double& u) {
      ++rateAsked;
      if (rateAnswers.empty()) return false;
      r = rateAnswers.front().first;
      u = rateAnswers.front().second;
      rateAnswers.erase(rateAnswers.begin());
      return true;
    };
  }
  void TearDown() override {
    // Fatal lines shown during the test become failures here.
    for (const auto& l : ui.fatalLines) ADD_FAILURE() << l;
    StatementDocumentRun = nullptr;
    StatementRateAnswer = nullptr;
    InvoiceChoosers = tInvoiceChoosers{};
    InvoiceSelectionMode = false;
    DataInstallRecord = tDataInstallRecord{};
    DataRuntimeRecord = tDataRuntimeRecord{};
    ProcessedPeriod = {};
    // The statement work files exist only if Statement ran.
    if (statementsMade) {
      statementHeaders.DeleteFile();
      statementLines.DeleteFile();
    }
    std::filesystem::remove(test::tTempWorld::root + "/QIR.CFG");
    HeadStatusBar = nullptr;
    StatusLevel = 0;
    statusBar.reset();
    tAcctDocWorld::TearDown();
  }

  void Config(const std::string& text) {
    // Writes the configuration file at the world's root, after FromUtf8 converts the text.
    std::ofstream(test::tTempWorld::root + "/QIR.CFG") << FromUtf8(text);
  }

  void Account(std::uint16_t su, std::uint16_t ae, char nature, std::string_view currency = {}) {
    auto chart = OpenCodeListFile(kChartList, 2, 0);
    ASSERT_TRUE(chart);
    tVetaRozvrh r{};
    r.SE = su;
    r.AE = ae;
    r.NAZ_UCT = "Účet"_w;
    r.AKT_PAS = static_cast<std::uint8_t>(nature);
    // Only 311 and 321 are saldo accounts.
    r.SALDO = su == 311 || su == 321;
    r.MENA = currency;
    ASSERT_TRUE(chart->AddRecord(&r));
  }
  void Kind(std::uint16_t number, std::uint8_t input) {
    auto kinds = OpenCodeListFile(kDocumentKindList, 2, 0);
    ASSERT_TRUE(kinds);
    TDocumentKindRecord r{};
    r.CIS_DR_DOKL = number;
    r.POPIS_DR_DOKL = "Banka";
    r.DRUH_VSTUPU = input;
    r.NAPOCET = 1;
    ASSERT_TRUE(kinds->AddRecord(&r));
  }
  // An own address on kAccount at bank 800, using kind kKind. A currency moves the bank account
  // from 221/1 to the EUR account 221/2. 221/3 is the national account, and ICO_BANKA becomes the
  // PARTNER of the national twin lines.
  TOwnAddressRecord Own(std::string_view currency = {}) {
    TOwnAddressRecord own{};
    own.MATCH_CODE = "BANKA";
    own.NAZ_FIRM[0] = "Vlastní firma"_w;
    own.BS = kAccount;
    own.ZVL_DISP = 800;
    own.SE_UCTU_BANKA = 221;
    own.AE_UCTU_BANKA = currency.empty() ? 1 : 2;
    own.SE_UCTU_BANKA_KC = 221;
    own.AE_UCTU_BANKA_KC = 3;
    own.DRUH_DOK_UCTU_BANKA = kKind;
    own.MENA = currency;
    own.ICO_BANKA = "45244782";
    return own;
  }
  void AddOwn(const TOwnAddressRecord& own) {
    auto file = OpenOwnAddressFile(2);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->AddRecord(&own));
  }
  void Seed() {
    // The chart. 311/999 and 321/999 take unpaired credits and debits, 324 appears in the advance
    // messages, 518 is the cases' account, 311/50 and 321/50 belong to the books, and 221/2 is in
    // EUR.
    for (auto [su, ae, nature] : {std::tuple{221, 1, 'A'},
                                  {221, 3, 'A'},
                                  {311, 0, 'A'},
                                  {311, 999, 'A'},
                                  {321, 0, 'P'},
                                  {321, 50, 'P'},
                                  {321, 999, 'P'},
                                  {324, 0, 'P'},
                                  {518, 0, 'N'},
                                  {311, 50, 'A'}})
      Account(static_cast<std::uint16_t>(su), static_cast<std::uint16_t>(ae), nature);
    Account(221, 2, 'A', "EUR");
    Kind(kKind, 1);
    Kind(222, 3);
    {
      tZahlFakt issued;
      ASSERT_TRUE(issued.Init(2, 0));
      tFileFaUF payments;
      ASSERT_TRUE(payments.Init(2, 0));
      tFileLH received;
      ASSERT_TRUE(received.Init(2, 0));
      tFileLFUF receivedPayments;
      ASSERT_TRUE(receivedPayments.Init(2, 0));
      tFileFKFV books;
      ASSERT_TRUE(books.Init(2, 0));
      TIssuedInvoiceBookRecord b{};
      b.Cislo = 7;
      b.TYP = 1;
      b.ODB.Su = 311;
      b.ODB.Ae = 50;
      ASSERT_TRUE(books.AddRecord(&b));
      tFileLKFD receivedBooks;
      ASSERT_TRUE(receivedBooks.Init(2, 0));
      TReceivedInvoiceBookRecord rb{};
      rb.CISLO = 4;
      rb.DODAVATELE.Su = 321;
      rb.DODAVATELE.Ae = 50;
      ASSERT_TRUE(receivedBooks.AddRecord(&rb));
      tFileFAPO fapo;
      ASSERT_TRUE(fapo.Init(2, 0));
      tFileLFPO lfpo;
      ASSERT_TRUE(lfpo.Init(2, 0));
    }
  }
  // An issued invoice with the given symbol and total, placed in book 7 unless another book is
  // named.
  void Issued(int number, std::string_view vs, double total, std::uint16_t book = 7) {
    tZahlFakt issued;
    ASSERT_TRUE(issued.Init(2, 0));
    auto h = test::IssuedHeader(number, total);
    h.VAR_SYM = vs;
    h.KnihaVF = book;
    ASSERT_TRUE(issued.AddRecord(&h));
  }
  void Received(int number, std::string_view vs, double total) {
    tFileLH received;
    ASSERT_TRUE(received.Init(2, 0));
    auto h = test::ReceivedHeader(number, total);
    h.VAR_SYM = vs;
    h.KFD = 4;
    ASSERT_TRUE(received.AddRecord(&h));
  }
  // The user marks these issued invoices, in this order, for an item.
  void MarkIssued(std::vector<int> numbers) {
    InvoiceSelectionMode = true;
    // The chooser fills a new selection with the numbers in order 1, 2 and so on, and returns the
    // header of the first. The build takes the other invoices from the selection.
    InvoiceChoosers.SelectIssued = [numbers](std::string_view, TIssuedInvoiceHeaderRec& h, tSoubor*, bool,
                                             const TStatementLineRec&, tInvoiceSelection& selection) {
      selection.reset(TSelectionFile::Create().release());
      int order = 0;
      for (int number : numbers) {
        TSelectionRec r;
        r.Poradi = ++order;
        r.Hash = number;
        r.KlicSel = Ident(number);
        EXPECT_TRUE(selection->AddRecord(&r));
      }
      return ReadIssuedInvoiceHeader(Ident(numbers.front()).view(), nullptr, h);
    };
  }
  void Case(std::uint16_t number, std::string_view vs, std::uint16_t su, std::uint16_t ae, bool nameToNote) {
    std::unique_ptr<TBankCaseFile> file;
    ASSERT_TRUE(OpenBankCaseFile(file));
    TBankCaseRecord r{};
    r.Cislo = number;
    r.Nazev = "Poplatky bance";
    r.VAR_SYM = vs;
    r.SE_PRIPADU = su;
    r.AE_PRIPADU = ae;
    r.NAZEV_DO_POZN = nameToNote;
    ASSERT_TRUE(file->AddRecord(&r));
  }

  // The statement of the account: header (unless withHeader is false) and
  // items, in new work files.
  void Statement(std::uint16_t number, double credit, double debit, const std::vector<tItem>& items,
                 bool withHeader = true, const char* account = "0000192000145399") {
    // The work files are created on the first call only. Later calls add to them, so one test can
    // hold several statements.
    if (!statementsMade) {
      statementsMade = true;
      ASSERT_TRUE(statementHeaders.Init(3, 0));
      ASSERT_TRUE(statementLines.Init(3, 0));
    }
    if (withHeader) {
      TStatementHeaderRec h{};
      h.CISLO_UCTU = account;
      h.CISLO_VYPISU = number;
      h.POCET_POLOZEK = static_cast<std::uint16_t>(items.size());
      h.OBR_KREDIT = credit;
      h.OBR_DEBET = debit;
      h.DATUM_VYPISU = "15.03.2024";
      ASSERT_TRUE(statementHeaders.AddRecord(&h));
    }
    // Items are numbered from 1 and dated 15.03.2024, which is inside the processed period.
    std::uint16_t line = 0;
    for (const tItem& i : items) {
      TStatementLineRec r{};
      r.CISLO_UCTU_1 = account;
      r.CISLO_VYPISU = number;
      r.RADEK = ++line;
      r.VAR_SYM = i.vs;
      r.CASTKA = i.amount;
      r.KOD_UCTOVANI = i.code;
      r.ZKR_NAZ = FromUtf8(i.name);
      r.DATUM_POLOZKY = "15.03.2024";
      ASSERT_TRUE(statementLines.AddRecord(&r));
    }
  }
  void Build(std::uint16_t number, const char* account = "0000192000145399") {
    // Builds the document of the statement with this number, on the given account at bank 0800.
    // The fixture's hook then records the result.
    BuildStatementDocument(statementHeaders, statementLines, ShortStr<18>(account), "0800", number, block);
  }

  test::tSaveTables Tables() const {
    // The tables the save must keep consistent. The chart lives under C/2024.
    test::tSaveTables t{Dir("U"), Dir("F"), Dir("L"), "2024"};
    t.chartDir = root + "/C/2024/";
    t.chartTable = "Rozp2024";
    return t;
  }
  // The accounting files made, so that a snapshot before the first save
  // compares with one after it.
  void MakeDocumentFiles() {
    tAcctDocHeaders h;
    tAcctDocLines l;
    ASSERT_TRUE(OpenAccountingDocumentFiles(h, l, false));
    CloseAccountingDocumentFiles(h, l);
  }
  std::vector<std::string> Snapshot() const {
    // Every table of the document, invoice, chart and code-list directories, used to compare the
    // state before and after a failed save.
    return test::TableSnapshot({Dir("U"), Dir("F"), Dir("L"), root + "/C/2024/", root + "/C/"});
  }

  std::unique_ptr<TStatusBar> statusBar;
  TStatementHeaderFile statementHeaders;
  TStatementLineFile statementLines;
  bool statementsMade = false;
  // Format parameters passed to the build. BankCasesAndPredefinedAccounts adds a line to it.
  TBankParamBlock block;
  std::vector<tEditUR> built;
  TAcctDocHeaderRec header{};
  std::string kindShown;
  int runs = 0, rateAsked = 0;
  double rate = 0;
  // Queued (rate, units) answers for the rate question.
  std::vector<std::pair<double, double>> rateAnswers;
  bool save = false, saved = false;
  // The write number at which the engine faults during the save. 0 arms no fault.
  int fault = 0;
  // Passed to the engine with the fault. The kill role raises SIGKILL here.
  std::function<void()> faultAction;
};

// ---------------------------------------------------------------------------
// Bank-account lines

TEST_F(StatementDoc, TurnoversGiveTheBankAccountLinesOnTheirSides) {
  AddOwn(Own());
  const struct {
    const char* name;
    double credit, debit;
    std::vector<std::pair<double, double>> lines;  // MA_DATI, DAL of the bank-account lines
  } cases[] = {
      {"no turnover", 0, 0, {}},
      {"credit", 100, 0, {{100, 0}}},
      {"debit", 0, 40, {{0, 40}}},
      {"both", 100.004, 40, {{100, 0}, {0, 40}}},
  };
  // Each case gets its own statement number, so statements from earlier cases do not join in. The
  // 100.004 credit gives a line of 100.
  std::uint16_t number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Statement(++number, c.credit, c.debit, {{"999", 5, 2}});
    Build(number);
    // One bank line for each nonzero turnover, plus the line of the single item.
    ASSERT_EQ(built.size(), c.lines.size() + 1);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(built[i].UR_.RADEK, static_cast<std::int32_t>(i + 1));
      EXPECT_EQ(built[i].UR_.SU, 221);
      EXPECT_EQ(built[i].UR_.AE, 1);
      EXPECT_DOUBLE_EQ(built[i].UR_.MA_DATI, c.lines[i].first);
      EXPECT_DOUBLE_EQ(built[i].UR_.DAL, c.lines[i].second);
      EXPECT_EQ(built[i].DruhMeny, 1);
    }
    // The item line follows; an unpaired credit goes to the predefined account.
    EXPECT_EQ(built.back().UR_.RADEK, static_cast<std::int32_t>(c.lines.size() + 1));
    EXPECT_EQ(built.back().UR_.SU, 311);
    EXPECT_EQ(built.back().UR_.AE, 999);
  }
  // A national account asks for no rate.
  EXPECT_EQ(rateAsked, 0);
}

TEST_F(StatementDoc, AForeignAccountGivesTwinLinesAtOneRate) {
  AddOwn(Own("EUR"));
  DataInstallRecord.PAP = true;
  DataRuntimeRecord.OperationCodes[2][0] = "601";
  DataRuntimeRecord.OperationCodes[2][1] = "651";
  // One answer: rate 25 per 1 unit. 100 EUR gives 2500 and 40 EUR gives 1000.
  rateAnswers = {{25, 1}};
  Statement(7, 100, 40, {});
  Build(7);
  EXPECT_EQ(rateAsked, 1) << "one statement, one rate";
  ASSERT_EQ(built.size(), 4u);
  const str15 own = "202403022100007";
  const struct {
    double md, dal;
    std::uint8_t druhMeny, mark;
    const char* key;
    std::int32_t partner;
    double uhr;
    const char* mfa;
    std::uint16_t ae;
    double kurz;
    // Each turnover gives an EUR line on 221/2 and a national twin on 221/3. Each line names the
    // other's line number in KomplUhr_Rad and the other's amount in KomplUhr_Uhr, negative on the
    // DAL side. Both lines of a pair share the key EUR1 or EUR2, and the PAP operation codes go
    // only on the national lines.
    const char* kod;
  } want[] = {
      {100, 0, 2, 8, "EUR1", 2, 2500, "", 2, 25, ""},
      {2500, 0, 1, 7, "EUR1", 1, 100, "EUR", 3, 1, "601"},
      {0, 40, 2, 8, "EUR2", 4, -1000, "", 2, 25, ""},
      {0, 1000, 1, 7, "EUR2", 3, -40, "EUR", 3, 1, "651"},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    const auto& l = built[i];
    EXPECT_DOUBLE_EQ(l.UR_.MA_DATI, want[i].md);
    EXPECT_DOUBLE_EQ(l.UR_.DAL, want[i].dal);
    EXPECT_EQ(l.DruhMeny, want[i].druhMeny);
    EXPECT_EQ(l.JeUhradou, want[i].mark);
    EXPECT_EQ(l.UR_.KLICVSTUPU, want[i].key);
    EXPECT_EQ(l.UR_.KomplUhr_Rad, want[i].partner);
    EXPECT_DOUBLE_EQ(l.UR_.KomplUhr_Uhr, want[i].uhr);
    EXPECT_EQ(l.UR_.KomplUhr_MFa, want[i].mfa);
    EXPECT_EQ(l.UR_.AE, want[i].ae);
    EXPECT_DOUBLE_EQ(l.UR_.KURZ, want[i].kurz);
    EXPECT_EQ(l.UR_.KOD, want[i].kod);
    EXPECT_EQ(l.UR_.PARTNER, i % 2 ? "45244782" : "");
    // The twins name this document, so that a saved pair keeps its marks.
    EXPECT_EQ(l.UR_.KomplUhr_UD, own);
  }
  EXPECT_EQ(built[0].UR_.MENA, "EUR");
}

TEST_F(StatementDoc, ARateNotGivenDropsTheDocument) {
  AddOwn(Own("EUR"));
  Statement(7, 100, 0, {});
  {
    SCOPED_TRACE("Esc");
    // With no queued answer, the rate question returns false and the document is dropped without
    // running.
    Build(7);
    EXPECT_EQ(runs, 0);
  }
  {
    SCOPED_TRACE("rate 0, then leave");
    rateAnswers = {{0, 1}};
    test::tGuiScript script;
    script.Expect("není korektní").Key(Qt::Key_Escape);
    Build(7);
    EXPECT_EQ(runs, 0);
  }
  {
    SCOPED_TRACE("units 0, corrected");
    // The first answer's 0 units is refused. Return goes back to the question, which then takes
    // the second answer.
    rateAnswers = {{25, 0}, {25, 1}};
    test::tGuiScript script;
    script.Expect("není korektní").Key(Qt::Key_Return);
    Build(7);
    EXPECT_EQ(runs, 1);
    EXPECT_DOUBLE_EQ(rate, 25);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_DOUBLE_EQ(built[1].UR_.MA_DATI, 2500);
  }
}

// ---------------------------------------------------------------------------
// Own address, kind, posted before, header

TEST_F(StatementDoc, WhatStopsTheDocumentIsSaid) {
  // The cases run in order on one world. First there is no own address, then one with the unseeded
  // kind 229, then record 1 is overwritten with kind 222, whose input type is not the bank's.
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"no own address", [] {},
       "INFORMACE: Pro práci s dokladem potřebujete aspoň jednu vlastní adresu k danému bankovnímu ústavu."},
      {"missing kind",
       [&] {
         auto own = Own();
         own.DRUH_DOK_UCTU_BANKA = 229;
         AddOwn(own);
       },
       "CHYBA: Druh dokladu 0229 ve Vámi zvolené/přiřazené vlastní adrese neexistuje !"},
      {"kind of another module",
       [&] {
         auto own = Own();
         own.DRUH_DOK_UCTU_BANKA = 222;
         auto file = OpenOwnAddressFile(2);
         ASSERT_TRUE(file);
         std::int32_t recNo = 1;
         ASSERT_TRUE(file->PutRec(recNo, &own));
       },
       "CHYBA: Druh dokladu 0222 ve Vámi zvolené vlastní adrese není z banky !"},
  };
  Statement(7, 0, 0, {{"1", 5, 2}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    ui.log.clear();
    Build(7);
    EXPECT_EQ(runs, 0);
    ASSERT_FALSE(ui.log.empty());
    // Only the start of the first message is compared.
    EXPECT_EQ(ui.log.front().substr(0, std::string(c.message).size()), c.message);
  }
}

TEST_F(StatementDoc, TwoOwnAddressesOfTheAccountOpenThePicker) {
  AddOwn(Own());
  auto second = Own();
  second.MATCH_CODE = "BANKA2";
  second.BS = "000019-2000145399";
  AddOwn(second);
  TOwnAddressRecord own{};
  test::tGuiScript script;
  // Esc on the picker leaves no address chosen and logs nothing.
  script.Key(Qt::Key_Escape);
  EXPECT_FALSE(FindOwnAddressOfAccount(own, "0000192000145399", "800"));
  EXPECT_EQ(script.Opened().size(), 1u);
  EXPECT_TRUE(ui.log.empty());
  // One of them of another bank: found without asking.
  auto file = OpenOwnAddressFile(2);
  ASSERT_TRUE(file);
  // With the second address at bank 100, only the first fits bank 800. That bank is written here
  // with a leading blank, and the address is taken without the picker.
  second.ZVL_DISP = 100;
  std::int32_t recNo = 2;
  ASSERT_TRUE(file->PutRec(recNo, &second));
  EXPECT_TRUE(FindOwnAddressOfAccount(own, "0000192000145399", " 800"));
  EXPECT_EQ(own.MATCH_CODE, "BANKA");
}

TEST_F(StatementDoc, AStatementPostedBeforeAsksFirst) {
  AddOwn(Own());
  Issued(1, "240001", 15000);
  Statement(7, 15000, 0, {{"240001", 15000, 2}});
  // The first build saves statement 7, so the later builds find it posted.
  save = true;
  Build(7);
  ASSERT_TRUE(saved);
  EXPECT_EQ(header.IDENTIFIKACE, "202403022100007");
  EXPECT_EQ(kindShown, " 221") << "the header shows the kind";
  EXPECT_EQ(Utf(header.POPIS.view()), "Výpis č.7 z účtu 0000192000145399");
  save = false;
  // Each answer to the decision is tried. Only 1 goes on to the document; 2 and 0 stop it.
  for (int answer : {2, 0, 1}) {
    SCOPED_TRACE(answer);
    runs = 0;
    ui.log.clear();
    ui.decisions = {answer};
    Build(7);
    ASSERT_FALSE(ui.log.empty());
    EXPECT_EQ(ui.log.front(), "ROZHODNUTÍ:  Bankovní výpis č.7 může být již zaúčtován (03/2024 0221/00007)")
        << ui.log.front();
    EXPECT_EQ(runs, answer == 1 ? 1 : 0);
  }
}

TEST_F(StatementDoc, WithoutAHeaderTheItemsAreStillPosted) {
  AddOwn(Own());
  // withHeader is false, so only the items are written.
  Statement(7, 100, 0, {{"1", 100, 2}}, false);
  Build(7);
  ASSERT_FALSE(ui.log.empty());
  EXPECT_EQ(ui.log.front(),
            "INFORMACE: VAROVÁNÍ - nelze přečíst hlavičku bankovního výpisu. Jedná se o vnitřní problém "
            "programu.");
  // Without a header there are no turnover lines, only the item line.
  ASSERT_EQ(built.size(), 1u);
  EXPECT_DOUBLE_EQ(built[0].UR_.DAL, 100);
}

TEST_F(StatementDoc, OnlyTheItemsOfTheChosenStatementAreTaken) {
  AddOwn(Own());
  // 12345 and 2345 share the key's four digits.
  Statement(12345, 0, 0, {{"1", 10, 2}});
  Statement(2345, 0, 0, {{"2", 20, 2}, {"3", 30, 2}});
  Build(12345);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_DOUBLE_EQ(built[0].UR_.DAL, 10);
  // Two items of statement 2345, and none of 12345.
  Build(2345);
  ASSERT_EQ(built.size(), 2u);
}

// Items are read in runs: statements longer than a run, between neighbours
// in the key order (the numbers before and after, another account), give
// each of their items once, in item order.
TEST_F(StatementDoc, EveryItemOfALongStatementGivesOneLineInItemOrder) {
  AddOwn(Own());
  const std::vector<tItem> neighbour = {{"1", 1, 2}, {"2", 2, 2}};
  // Statements 6 and 8, and statement 7 of another account, stay in the files for every count.
  Statement(6, 0, 0, neighbour);
  Statement(8, 0, 0, neighbour);
  Statement(7, 0, 0, neighbour, true, "0000192000145400");
  std::uint16_t number = 100;
  // The counts lie on both sides of 256 and beyond 512. Each long statement sits between
  // neighbours numbered one below and one above it.
  for (int count : {1, 255, 256, 257, 512, 600}) {
    SCOPED_TRACE(count);
    std::vector<std::string> symbols;
    for (int n = 1; n <= count; ++n) symbols.push_back(std::to_string(900000 + n));
    std::vector<tItem> items;
    for (int n = 1; n <= count; ++n) items.push_back({symbols[static_cast<std::size_t>(n - 1)].c_str(), 1.0 * n, 2});
    // The statements before and after this one in the key order.
    Statement(number, 0, 0, neighbour);
    Statement(static_cast<std::uint16_t>(number + 1), 0, 0, items);
    Statement(static_cast<std::uint16_t>(number + 2), 0, 0, neighbour);
    Build(static_cast<std::uint16_t>(number + 1));
    ASSERT_EQ(built.size(), static_cast<std::size_t>(count));
    for (int n = 1; n <= count; ++n) {
      const tEditUR& line = built[static_cast<std::size_t>(n - 1)];
      ASSERT_EQ(line.UR_.RADEK, n);
      ASSERT_DOUBLE_EQ(line.UR_.DAL, n) << "line " << n;
    }
    // Three numbers are used per count, so each count's statements are new.
    number = static_cast<std::uint16_t>(number + 3);
  }
  EXPECT_TRUE(ui.fatalLines.empty());
}

// ---------------------------------------------------------------------------
// Item lines

TEST_F(StatementDoc, BankCasesAndPredefinedAccounts) {
  AddOwn(Own());
  Case(1, "777", 518, 0, true);
  Issued(1, "777", 500);
  // The third item is of no known kind: no pairing, no account.
  Statement(7, 0, 0, {{"777", 500, 2}, {"888", 60, 1}, {"888", 5, 3}});
  {
    SCOPED_TRACE("cases first: the case wins over the invoice");
    // ANO puts bank cases before invoice pairing. Item 777 goes to case 1's account 518 with the
    // case name as its note, and the debit of 60 goes to the predefined 321/999.
    Config("PREDNOST_BANK_PRIPADU_PRED_FAKTUROU=ANO\r\n");
    Build(7);
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[0].UR_.SU, 518);
    EXPECT_EQ(built[0].UR_.DRUH_VSTUPU, 0);
    EXPECT_DOUBLE_EQ(built[0].UR_.DAL, 500);
    EXPECT_EQ(Utf(built[0].UR_.POZNAMKA.view()), "Poplatky bance");
    EXPECT_EQ(built[0].UR_.VS1, "777");
    EXPECT_EQ(built[1].UR_.SU, 321);
    EXPECT_EQ(built[1].UR_.AE, 999);
  }
  {
    SCOPED_TRACE("pairing first: the invoice is paid");
    Config("");
    // With the setting empty, the invoice with symbol 777 is paired instead, giving a line of
    // input type 1 on 311.
    Build(7);
    EXPECT_EQ(built[0].UR_.SU, 311);
    EXPECT_EQ(built[0].UR_.DRUH_VSTUPU, 1);
  }
  {
    SCOPED_TRACE("pairing first: an unpaired item on the predefined account reaches its case");
    // Case 2 does not put its name in the note, so the item's counterparty name goes there.
    Case(2, "888", 518, 0, false);
    Build(7);
    EXPECT_EQ(built[1].UR_.SU, 518);
    EXPECT_EQ(Utf(built[1].UR_.POZNAMKA.view()), "Protistrana");
    EXPECT_EQ(built[2].UR_.SU, 518) << "a line without an account reaches its case too";
  }
  {
    SCOPED_TRACE("predefined accounts of the format: cases still reached");
    // A format line gives a predefined debit account, yet item 888 still reaches case 2.
    block.Lines.push_back(FromUtf8("\"Preddefinovane SE pro debet [n1-3]\" \"395\""));
    Build(7);
    EXPECT_EQ(built[1].UR_.SU, 518);
  }
}

TEST_F(StatementDoc, TheVsSettingPostsItsSymbolToItsAccount) {
  AddOwn(Own());
  // Symbol 123 goes to 311/50. Symbol 124 stays on the predefined 311/999.
  Config("BANKA_VS_SU_AE=123_311050\r\n");
  Statement(7, 0, 0, {{"123", 70, 2, "Nájem garáže číslo 15 a 16"}, {"124", 80, 2}});
  Build(7);
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(built[0].UR_.SU, 311);
  EXPECT_EQ(built[0].UR_.AE, 50);
  // VS1 is expected to equal the first 15 characters of the note, which here is the long
  // counterparty name.
  EXPECT_EQ(built[0].UR_.VS1.view(), built[0].UR_.POZNAMKA.view().substr(0, 15));
  EXPECT_EQ(built[1].UR_.AE, 999);
}

TEST_F(StatementDoc, InvoicesMarkedForOneItemGiveALineEachAndAMessageWhenTheyDiffer) {
  AddOwn(Own());
  Issued(1, "555", 300);
  Issued(2, "555", 500);
  MarkIssued({1, 2});
  Statement(7, 1000, 0, {{"555", 1000, 2, "Odběratel"}});
  Build(7);
  // The bank line comes first, then one line per marked invoice in the marked order: 300, then
  // 500.
  ASSERT_EQ(built.size(), 3u);
  EXPECT_DOUBLE_EQ(built[1].UR_.DAL, 300);
  EXPECT_DOUBLE_EQ(built[2].UR_.DAL, 500);
  EXPECT_EQ(built[2].UR_.RADEK, 3);
  ASSERT_FALSE(ui.log.empty());
  const std::string& shown = ui.log.back();
  for (const char* part : {"výpis      1.000,00", "úhrady faktur         800,00", "řádek účetního dokladu 3",
                           "KORIGUJTE MANUÁLNĚ."})
    EXPECT_NE(shown.find(part), std::string::npos) << part << " in " << shown;
}

TEST_F(StatementDoc, EachAdvanceLineOfASplitItemAsksItsTaxDataWithItsOwnAmount) {
  AddOwn(Own());
  DataInstallRecord.PlatceDPH = true;
  Issued(1, "555", 300);
  Issued(2, "555", 500);
  MarkIssued({1, 2});
  Statement(7, 800, 0, {{"555", 800, 2}});
  std::vector<std::string> fields;
  test::tGuiScript script;
  // One tax-data dialog per advance line. Each dialog records the texts of its edit fields and is
  // left with Esc.
  for (int i = 0; i < 2; ++i)
    script.Expect("Doplnění daňových údajů při úhradě zálohové faktury vydané")
        .Inspect([&](QDialog& d) {
          std::string texts;
          for (const QLineEdit* e : d.findChildren<QLineEdit*>()) texts += e->text().toStdString() + "|";
          fields.push_back(texts);
        })
        .Key(Qt::Key_Escape);
  Build(7);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_NE(fields[0].find("300.00|"), std::string::npos) << fields[0];
  EXPECT_NE(fields[1].find("500.00|"), std::string::npos) << fields[1];
  // 800.00 would be the whole item's amount.
  for (const auto& f : fields) EXPECT_EQ(f.find("800.00|"), std::string::npos) << "not the whole item: " << f;
  EXPECT_EQ(runs, 1);
}

TEST_F(StatementDoc, AnAdvanceLineWithoutAnAccountMayBeLeftForTheUserToComplete) {
  AddOwn(Own());
  DataInstallRecord.PlatceDPH = true;
  {
    tFileFKFV books;
    ASSERT_TRUE(books.Init(2, 0));
    TIssuedInvoiceBookRecord b{};
    b.Cislo = 8;
    b.TYP = 2;  // advance invoices, no customer account
    ASSERT_TRUE(books.AddRecord(&b));
  }
  // Book 8 is of type 2 and has no customer account to post to.
  Issued(1, "555", 300, 8);
  Statement(7, 300, 0, {{"555", 300, 2}});
  test::tGuiScript script;
  script.Expect("Doplnění daňových údajů při úhradě zálohové faktury vydané").Key(Qt::Key_Escape);
  script.Key(Qt::Key_Escape);  // the chart of accounts, positioned at 324
  Build(7);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(runs, 1) << "the document is shown, its line check holds the line";
  ASSERT_EQ(built.size(), 2u);
  // SU 0 means the line has no account.
  EXPECT_EQ(built[1].UR_.SU, 0);
  std::string log;
  for (const auto& l : ui.log) log += l + "\n";
  EXPECT_NE(log.find("Účet 324 \"Přijaté provozní zálohy\" VS: 555"), std::string::npos) << log;
  EXPECT_NE(log.find("Řádek 2 účetního dokladu zůstává bez účtu"), std::string::npos) << log;
}

// ---------------------------------------------------------------------------
// The save

TEST_F(StatementDoc, TheSavedDocumentPaysItsInvoices) {
  AddOwn(Own());
  Issued(1, "240001", 15000);
  Received(1, "250001", 2500);
  Statement(7, 15000, 2500, {{"240001", 15000, 2}, {"250001", 2500, 1}});
  save = true;
  Build(7);
  ASSERT_TRUE(saved);
  // Two bank-account lines and two item lines.
  ASSERT_EQ(built.size(), 4u);
  test::ExpectSaveInvariants(Tables(), 0, "202403022100007");
  TIssuedInvoiceHeaderRec ih{};
  ASSERT_TRUE(ReadIssuedInvoiceHeader(Ident(1).view(), nullptr, ih));
  // Both invoices are left with nothing unpaid.
  EXPECT_NEAR(ih.NezaplacenaCastka, 0, 0.001);
  TReceivedInvoiceHeaderRec rh{};
  ASSERT_TRUE(ReadReceivedInvoiceHeader(Ident(1).view(), nullptr, rh));
  EXPECT_NEAR(rh.CASTKA_NEZAPL, 0, 0.001);
}

TEST_F(StatementDoc, AWriteFaultAnywhereInTheSaveLeavesNothing) {
  AddOwn(Own());
  Issued(1, "240001", 15000);
  Received(1, "250001", 2500);
  Statement(7, 15000, 2500, {{"240001", 15000, 2}, {"250001", 2500, 1}});
  save = true;
  MakeDocumentFiles();
  const auto before = Snapshot();
  int n = 1;
  // The fault moves one write later on each pass, until the save gets past all its writes. Every
  // failed pass must leave the tables as they were and no header locked.
  for (;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    fault = n;
    Build(7);
    if (saved) break;
    // The injected fault is reported as a data error; the save rolled back.
    ui.fatalLines.clear();
    // Fatal lines are cleared first, because TearDown would otherwise report them as failures.
    test::ExpectSameTables(before, Snapshot());
    {
      test::tStation f(Dir("F"));
      EXPECT_EQ(f.Value("SELECT count(*) FROM \"FAHL2024\" WHERE W_LOCKREC<>0"), 0);
    }
    // A bound on the number of passes.
    ASSERT_LT(n, 200);
  }
  EXPECT_GT(n, 6) << "header, lines and payments are written";
  test::ExpectSaveInvariants(Tables(), 0, "202403022100007");
}

TEST_F(StatementDoc, DISABLED_KillRole) {
  // Runs only as a child. Using the parent's root from QIR_TEST_STMT_ROOT, it kills itself at
  // write number QIR_TEST_KILL_AT of the save. The marker file is written only if Build returns.
  const int n = std::atoi(std::getenv("QIR_TEST_KILL_AT"));
  save = true;
  fault = n;
  faultAction = [] { ::raise(SIGKILL); };
  Statement(7, 15000, 2500, {{"240001", 15000, 2}, {"250001", 2500, 1}});
  Build(7);
  std::ofstream(root + "/saved") << "x";
}

TEST_F(StatementDoc, AKilledSaveLeavesNothing) {
  AddOwn(Own());
  Issued(1, "240001", 15000);
  Received(1, "250001", 2500);
  MakeDocumentFiles();
  const auto before = Snapshot();
  // Four kill points among the save's writes.
  for (int n : {1, 3, 5, 8}) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    const pid_t child =
        test::SpawnTest("StatementDoc.DISABLED_KillRole",
                        {"QIR_TEST_STMT_ROOT=" + root, "QIR_TEST_KILL_AT=" + std::to_string(n)});
    ASSERT_GT(child, 0);
    EXPECT_EQ(test::WaitExit(child), -1) << "the child was killed";
    // No marker, so Build did not return in the child.
    EXPECT_FALSE(std::filesystem::exists(root + "/saved"));
    // The accounting files are opened and closed before each snapshot, the same step
    // MakeDocumentFiles took before the first snapshot.
    tAcctDocHeaders h;
    tAcctDocLines l;
    ASSERT_TRUE(OpenAccountingDocumentFiles(h, l, false));
    CloseAccountingDocumentFiles(h, l);
    // Nothing of the killed save remains, whichever write it stopped at.
    test::ExpectSameTables(before, Snapshot());
    test::tStation f(Dir("F"));
    EXPECT_EQ(f.Value("SELECT count(*) FROM \"FAHL2024\" WHERE W_LOCKREC<>0"), 0) << "no lock on a header";
  }
}

}  // namespace
}  // namespace qir
