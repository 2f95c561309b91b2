// The PAP checks of an accounting line: the two rule sets over a small chart,
// PAP rows and transaction codes, the decision of each finding, and the
// identification-number check.
#include <gtest/gtest.h>

#include <deque>

#include "base/Numbers.h"
#include "base/Rounding.h"
#include "codelists/a_FiPAP.h"
#include "codelists/a_FiRozv.h"
#include "documents/PapChecks.h"
#include "documents/PapCodes.h"
#include "records/AcctDocRecs.h"
#include "shell/a_QirCfg.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

using test::tGuiScript;

const std::string P = "Kontrola PAP\rPOMOCNÝ ANALYTICKÝ PŘEHLED\r\r";

// Builds a chart-of-accounts row with the given SE and AE, a name and 'A' in AKT_PAS; each test
// then sets the flags it needs, such as KOD, PARTNER, CojePartner or STAT_ANAL.
tVetaRozvrh Account(std::uint16_t su, std::uint16_t ae) {
  tVetaRozvrh r{};
  r.SE = su;
  r.AE = ae;
  r.NAZ_UCT = "Účet"_w;
  r.AKT_PAS = 'A';
  return r;
}

// Builds a transaction-code record; partner goes to the code's PARTNER2 flag, which the partner
// tests show makes partners required, and two goes to FILLER_STR.
TPapCodeRecord Code(std::string_view code, bool partner = false, std::string_view two = {}) {
  TPapCodeRecord r{};
  r.Kod = code;
  r.Nazev = "kód"_w;
  r.PARTNER2 = partner;
  r.FILLER_STR = two;
  return r;
}

// Rows of statement II on rows 1, 2, 3 ... (statement and row are a unique key).
TPapRowRecord Row(std::string_view code) {
  // The counter is static, so every row built anywhere in the test binary gets a new, higher row
  // number and no two rows ever share a key, even across tests.
  static std::uint16_t line = 0;
  TPapRowRecord r{};
  r.RADEK = ++line;
  r.STAT_ANAL = code;
  r.VYKAZ_I_II_III = 2;
  // Index 1 marks statement II, matching VYKAZ_I_II_III; the flags are indexed by statement number
  // minus one, as statement V uses index 4 below.
  r.VYKAZY[1] = true;
  return r;
}

// Builds the line to be checked; p1 and p2 are the partner numbers and stay empty unless given.
TPapCheckLine Line(std::uint16_t su, std::uint16_t ae, std::string_view kod, double debit, double credit,
                   std::string_view p1 = {}, std::string_view p2 = {}) {
  TPapCheckLine l{};
  l.SU = su;
  l.AE = ae;
  l.KOD = kod;
  l.MA_DATI = debit;
  l.DAL = credit;
  l.PARTNER = p1;
  l.PARTNER2 = p2;
  return l;
}

// The fixture opens a world with the PAP switch on and period 3/2024, and routes every finding to
// a recorder instead of the decision window.
class PapChecks : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    ChartOfAccountsCode = "Rozp";
    DataInstallRecord = tDataInstallRecord{};
    DataInstallRecord.PAP = true;
    ConfigSwitches = tConfigSwitches{};
    ProcessedPeriod = {3, 2024};
    // The recorder keeps each finding text as UTF-8 and answers from the queue; once the queue is
    // empty it answers 2, so unscripted findings are ignored and checking goes on.
    previous_ = SetPapDecision([this](std::string_view text) {
      shown.push_back(ToUtf8(text));
      if (answers.empty()) return 2;  // ~I~gnorovat
      const int a = answers.front();
      answers.pop_front();
      return a;
    });
  }
  void TearDown() override {
    // The previous decision is put back first, then each code-list file is closed repeatedly until
    // none is reported open, so no open handle leaks into the next test.
    SetPapDecision(previous_);
    while (ChartOfAccountsFile()) CloseChartOfAccounts();
    while (PapRowFile()) ClosePapRowFile();
    while (PapCodesFile()) ClosePapCodes();
    ChartOfAccountsCode = "Rozp";
    DataInstallRecord = tDataInstallRecord{};
    ConfigSwitches = tConfigSwitches{};
    ProcessedPeriod = {};
    tCodeListWorld::TearDown();
  }
  // The findings of one check of line 4 (or the line number given).
  std::vector<std::string> Findings(const TPapCheckLine& line, bool* result = nullptr, bool* skip = nullptr,
                                    std::int32_t number = 4) {
    // shown is cleared so only this call's findings are returned; the line number defaults to 4,
    // which is why the expected texts say "na řádku 4".
    shown.clear();
    bool s = false;
    // The skip flag is passed through a local that starts false, so the caller's pointers receive
    // whatever CheckPapLine left in it.
    const bool r = CheckPapLine(number, line, s);
    if (result) *result = r;
    if (skip) *skip = s;
    return shown;
  }

  std::vector<std::string> shown;  // UTF-8
  // Answer codes as the decision tests use them: 1 refuses the line, 2 or 0 ignores the finding, 3
  // passes and switches the check off.
  std::deque<int> answers;         // of the findings in turn; then "~I~gnorovat"

 private:
  tPapDecision previous_;
};

// An account on statement V: a debit amount limits the code to 501–520, 533 or 534, and a credit
// amount to 551–570, 583 or 584; a code outside group 5 is reported as not starting with 5.
TEST_F(PapChecks, SidesOfAStatementFiveAccount) {
  tVetaRozvrh a = Account(501, 0);
  a.KOD = true;
  a.VYKAZY[4] = true;  // statement V
  Add(kChartList, a);
  // Every code used is in the list, so no "not in the list" finding mixes with the side findings.
  for (const char* c : {"501", "533", "534", "535", "551", "583", "101"}) Add(kPapCodeList, Code(c));
  const std::string debit535 =
      P +
      "Kód transakce 535 na řádku 4\rmusí být v rozsahu 501 až 520, 533, 534 !\r\n\r\n"
      "důvod: strana MÁ DÁTI";
  const std::string credit535 =
      P +
      "Kód transakce 535 na řádku 4\rmusí být v rozsahu 551 až 570, 583, 584 !\r\n\r\n"
      "důvod: strana DAL";
  struct tCase {
    const char* name;
    const char* code;
    double debit, credit;
    std::vector<std::string> findings;
  };
  const tCase cases[] = {
      {"533 on the debit side", "533", 100, 0, {}},
      {"534 on the debit side", "534", 100, 0, {}},
      {"501 on the debit side", "501", 100, 0, {}},
      {"535 on the debit side", "535", 100, 0, {debit535}},
      {"535 with both amounts 0: no side test", "535", 0, 0, {}},
      {"535 with both amounts: both sides", "535", 100, 100, {debit535, credit535}},
      {"583 on the credit side", "583", 0, 50, {}},
      {"551 on the debit side", "551", 0.001, 0, {}},  // 0 at 2 decimals
      {"101 must begin with 5",
       "101",
       100,
       0,
       {P + "Kód transakce 101 na řádku 4\rmá začínat číslem 5 !\r\n\r\ndůvod: výkaz číslo " +
        ToUtf8(RomanNumeral(5))}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool result = false;
    EXPECT_EQ(Findings(Line(501, 0, c.code, c.debit, c.credit), &result), c.findings);
    // With no answers queued every finding is ignored, so the line must still pass.
    EXPECT_TRUE(result) << "every finding was ignored";
  }
}

// A line with code 535 and both amounts 10 yields a debit finding and then a credit finding; the
// answer to the first decides whether the second is reached.
TEST_F(PapChecks, AnswersOfTheDecision) {
  tVetaRozvrh a = Account(501, 0);
  a.KOD = true;
  a.VYKAZY[4] = true;
  Add(kChartList, a);
  Add(kPapCodeList, Code("535"));
  struct tCase {
    const char* name;
    int answer;
    bool result, skip;
    std::size_t findings;
  };
  const tCase cases[] = {
      {"~O~pravit refuses the line", 1, false, false, 1},
      {"~I~gnorovat goes on to the credit side", 2, true, false, 2},
      {"Esc as ~I~gnorovat", 0, true, false, 2},
      {"~N~ekontrolovat passes and switches the check off", 3, true, true, 1},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    answers = {c.answer};
    // Both outputs start at the opposite of the expected value, so the test proves they were
    // written.
    bool result = !c.result, skip = !c.skip;
    EXPECT_EQ(Findings(Line(501, 0, "535", 10, 10), &result, &skip).size(), c.findings);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(skip, c.skip);
  }
}

// Checks the account, the required code and the row of the account's statistical analytics, each
// giving its own finding.
TEST_F(PapChecks, MissingAccountCodeAndRow) {
  tVetaRozvrh coded = Account(518, 0);
  coded.KOD = true;
  coded.STAT_ANAL = "51899";
  Add(kChartList, coded);
  Add(kPapCodeList, Code("501"));
  struct tCase {
    const char* name;
    TPapCheckLine line;
    std::vector<std::string> findings;
  };
  const tCase cases[] = {
      {"an empty account passes", Line(0, 0, "", 1, 0), {}},
      {"an account not in the chart",
       Line(999, 0, "501", 1, 0),
       {P + "Účet 999 000 na řádku 4\rneexistuje v účtovém rozvrhu !"}},
      {"no code", Line(518, 0, "", 1, 0), {P + "Na řádku 4 není zadán povinný kód transakce !"}},
      {"a code not in the list, then the side tests",
       Line(518, 0, "599", 1, 0),
       {P + "Kód transakce 599 na řádku 4\rneexistuje v příslušném číselníku !",
        P + "Kód transakce 599 na řádku 4\rmusí být v rozsahu 501 až 520, 533, 534 !\r\n\r\ndůvod: strana MÁ "
            "DÁTI"}},
      {"a row not in the list",
       Line(518, 0, "501", 1, 0),
       {P + "Statistická analytika 51899 na řádku 4\rneexistuje v příslušném číselníku !"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Findings(c.line), c.findings);
  }
}

// Code against the row: the first digit of the code selects the group and the last two select a
// debit flag MDnn or a credit flag from DAL51 on, which must be set on the line's row.
TEST_F(PapChecks, CodeAgainstTheRow) {
  tVetaRozvrh a = Account(518, 0);
  a.KOD = true;
  a.STAT_ANAL = "518";
  Add(kChartList, a);
  tVetaRozvrh b = Account(518, 1);
  b.KOD = true;
  b.STAT_ANAL = "51801";
  Add(kChartList, b);
  // A row whose analytics equals the account number is treated as a sum row, and any line on it is
  // reported.
  TPapRowRecord sum = Row("518");
  Add(kPapRowList, sum);
  TPapRowRecord row = Row("51801");
  row.MD01[0] = true;   // 01 on the debit side
  row.DAL51[1] = true;  // 52 on the credit side
  Add(kPapRowList, row);
  for (const char* c : {"101", "102", "152", "151", "433", "483", "434", "100"}) Add(kPapCodeList, Code(c));
  // The finding for a code whose flag is not set on the row.
  const auto notAllowed = [](const char* code) {
    return P + code + "\rnepřípustný kód transakce pro IV až IX\rna řádku 4.";
  };
  struct tCase {
    const char* name;
    TPapCheckLine line;
    std::vector<std::string> findings;
  };
  const tCase cases[] = {
      {"a sum row always gives its finding",
       Line(518, 0, "101", 1, 0),
       {P + "statistická analytika 518 je \rsoučet stat.analytik \"neúčtovat\"\rna řádku 4."}},
      {"101 with the row's debit flag 01", Line(518, 1, "101", 1, 0), {}},
      {"102 without the flag", Line(518, 1, "102", 1, 0), {notAllowed("102")}},
      {"152 with the credit flag 52", Line(518, 1, "152", 0, 1), {}},
      {"151 without the flag", Line(518, 1, "151", 0, 1), {notAllowed("151")}},
      {"433 is an extra number of group 4", Line(518, 1, "433", 1, 0), {}},
      {"483 likewise, on the credit side", Line(518, 1, "483", 0, 1), {}},
      {"434 is not",
       Line(518, 1, "434", 1, 0),
       {notAllowed("434"), P + "Kód transakce 434 na řádku 4\rmusí být v rozsahu 401 až 420, 433 "
                               "!\r\n\r\ndůvod: strana MÁ DÁTI"}},
      {"nn 0 never is",
       Line(518, 1, "100", 1, 0),
       {P + "Kód transakce 100 na řádku 4\rmusí být v rozsahu 101 až 120,  !\r\n\r\ndůvod: strana MÁ DÁTI"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Findings(c.line), c.findings);
  }
}

// Two rule sets by working period: up to 2014 and from 2015; their texts differ, notably by the
// space before "!" in some messages.
TEST_F(PapChecks, PartnerTests) {
  // 311: partner 1 of assets and liabilities; 321: partner 1 of
  // transactions and partner 2; both with a code.
  tVetaRozvrh assets = Account(311, 0);
  assets.KOD = true;
  assets.PARTNER = true;
  assets.CojePartner = 1;
  Add(kChartList, assets);
  tVetaRozvrh transactions = Account(321, 0);
  transactions.KOD = true;
  transactions.PARTNER = true;
  transactions.CojePartner = 0;
  transactions.PARTNER2 = true;
  Add(kChartList, transactions);
  Add(kPapCodeList, Code("101", true));
  Add(kPapCodeList, Code("102", false));
  const std::string head = P + "Na řádku 4";
  struct tCase {
    const char* name;
    std::uint16_t year, month;
    TPapCheckLine line;
    std::vector<std::string> findings;
  };
  // From 2015 an asset/liability partner P1 is required on an account with CojePartner 1
  // regardless of the code; in 2014 only when a row or the code's flag requires it.
  const tCase cases[] = {
      {"2015: empty P1 of an asset account",
       2015,
       1,
       Line(311, 0, "102", 1, 0),
       {head + "\rnení zadán P1, povinný partner aktiv/pasiv!"}},
      {"2014: P1 not required without a row or the code's flag", 2014, 12, Line(311, 0, "102", 1, 0), {}},
      {"2014: required by the code",
       2014,
       12,
       Line(311, 0, "101", 1, 0),
       {head + "\rnení zadán P1, povinný partner aktiv/pasiv !"}},
      {"2015: P1 longer than 8",
       2015,
       1,
       Line(311, 0, "102", 1, 0, "123456789"),
       {head + "\rje zadán P1, partner aktiv/pasiv 123456789\rdelší než 8 znaků !"}},
      {"2014: P1 longer than 8",
       2014,
       1,
       Line(311, 0, "101", 1, 0, "123456789"),
       {head + "\rje zadán P1, povinný partner aktiv/pasiv 123456789\rdelší než 8 znaků !"}},
      {"2015: P1 fails modulo 11",
       2015,
       1,
       Line(311, 0, "102", 1, 0, "12345670"),
       {head + "\rje zadán P1, partner aktiv/pasiv 12345670\rnesedí na modulo 11 !"}},
      {"P1 valid", 2015, 1, Line(311, 0, "102", 1, 0, "12345679"), {}},
      {"P1 of 2 characters is not tested", 2015, 1, Line(311, 0, "102", 1, 0, "12"), {}},
      {"7 digits are not valid",
       2015,
       1,
       Line(311, 0, "102", 1, 0, "1234567"),
       {head + "\rje zadán P1, partner aktiv/pasiv 1234567\rnesedí na modulo 11 !"}},
      {"2015: transaction partner without the code's flag", 2015, 1, Line(321, 0, "102", 1, 0), {}},
      {"2015: transaction partners with the code's flag",
       2015,
       1,
       Line(321, 0, "101", 1, 0),
       {head + "\rnení zadán P1, povinný partner transakce!",
        head + "\rnení zadán povinný P2, partner transakce !"}},
      {"2015: P2 longer and P1 valid",
       2015,
       1,
       Line(321, 0, "101", 1, 0, "12345679", "123456789"),
       {head + "\rje zadán P2, partner transakce 123456789\rdelší než 8 znaků !"}},
      {"2014: P2 longer",
       2014,
       1,
       Line(321, 0, "101", 1, 0, "12345679", "123456789"),
       {head + "\rje povinný P2, partner transakce 123456789\rdelší než 8 znaků !"}},
      {"2014: P2 fails modulo 11",
       2014,
       1,
       Line(321, 0, "101", 1, 0, "12345679", "12345670"),
       {head + "\rje zadán P2, povinný partner transakce 12345670\rnesedí na modulo 11 !"}},
      {"2015: P2 fails modulo 11",
       2015,
       1,
       Line(321, 0, "101", 1, 0, "12345679", "12345670"),
       {head + "\rje zadán P2, partner transakce 12345670\rnesedí na modulo 11 !"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // ProcessedPeriod is month then year, and the year chosen here picks the rule set.
    ProcessedPeriod = {c.month, c.year};
    EXPECT_EQ(Findings(c.line), c.findings);
  }
}

// Exemptions per row: MD_NETESTP flags spare partner tests for one code ending and side under 2014
// rules, and a row with Konsolidace spares the account from 2015.
TEST_F(PapChecks, ExemptionsAndConsolidationRows) {
  tVetaRozvrh a = Account(321, 0);
  a.KOD = true;
  a.PARTNER = true;
  a.CojePartner = 0;
  a.STAT_ANAL = "32101";
  Add(kChartList, a);
  tVetaRozvrh b = Account(551, 0);
  b.KOD = true;
  b.PARTNER = true;
  b.STAT_ANAL = "55101";
  Add(kChartList, b);
  TPapRowRecord row = Row("32101");
  row.MD01[0] = true;
  row.MD_NETESTP01[0] = 1;  // partners of 01 on the debit side are not tested
  row.MD01[1] = true;
  Add(kPapRowList, row);
  TPapRowRecord consolidation = Row("55101");
  consolidation.MD01[1] = true;
  consolidation.Konsolidace = 1;
  Add(kPapRowList, consolidation);
  Add(kPapCodeList, Code("101", true));
  Add(kPapCodeList, Code("102", true));
  Add(kPapCodeList, Code("502", false));
  const std::string empty = P + "Na řádku 4\rnení zadán P1, povinný partner transakce !";
  struct tCase {
    const char* name;
    std::uint16_t year;
    TPapCheckLine line;
    std::size_t findings;
  };
  const tCase cases[] = {
      {"2014: 01 exempt on the row", 2014, Line(321, 0, "101", 1, 0), 0},
      {"2014: 02 is not", 2014, Line(321, 0, "102", 1, 0), 1},
      {"2015: no exemption for P1", 2015, Line(321, 0, "101", 1, 0), 1},
      {"2015: a consolidation row spares SE 551", 2015, Line(551, 0, "502", 1, 0), 0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessedPeriod = {6, c.year};
    EXPECT_EQ(Findings(c.line).size(), c.findings);
  }
  // Repeats the 2014 code-102 case to check the full text, not only the count.
  ProcessedPeriod = {6, 2014};
  EXPECT_EQ(Findings(Line(321, 0, "102", 1, 0)), std::vector<std::string>{empty});
}

// Accounts without KOD give no code finding; only PARTNER and consolidation rows decide whether P1
// is needed.
TEST_F(PapChecks, CodeLessAccounts) {
  tVetaRozvrh small = Account(50, 0);  // SE below 60
  small.PARTNER = true;
  small.STAT_ANAL = "05001";
  Add(kChartList, small);
  tVetaRozvrh large = Account(501, 0);
  large.PARTNER = true;
  large.STAT_ANAL = "50101";
  Add(kChartList, large);
  tVetaRozvrh none = Account(502, 0);
  Add(kChartList, none);
  TPapRowRecord k1 = Row("05001");
  k1.Konsolidace = 1;
  Add(kPapRowList, k1);
  TPapRowRecord k2 = Row("50101");
  k2.Konsolidace = 1;
  Add(kPapRowList, k2);
  const std::string empty = P + "Na řádku 4\rnení zadán P1, povinný partner transakce !";
  struct tCase {
    const char* name;
    std::uint16_t year;
    bool consolidation;
    std::uint16_t su;
    std::vector<std::string> findings;
  };
  const tCase cases[] = {
      {"without PARTNER the line passes", 2015, false, 502, {}},
      {"2015: consolidation row and SE below 60", 2015, false, 50, {}},
      {"2015: consolidation row and SE 501 needs P1", 2015, false, 501, {empty}},
      {"2014: consolidation row without the switch needs P1", 2014, false, 50, {empty}},
      {"2014: consolidation row with the switch", 2014, true, 501, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessedPeriod = {6, c.year};
    ConfigSwitches.PapConsolidation = c.consolidation;
    EXPECT_EQ(Findings(Line(c.su, 0, "", 1, 0)), c.findings);
  }
}

// On opening-balance documents only the asset/liability P1 is tested: from 2015 the cases test SE
// 60, 69 and 100 and spare 50 and 70; in 2014 SE 50 is tested too.
TEST_F(PapChecks, OpeningBalanceDocumentsTestPartnerOneOnly) {
  for (const std::uint16_t se : {50, 60, 69, 70, 100}) {
    tVetaRozvrh a = Account(se, 0);
    a.KOD = true;
    a.PARTNER = true;
    a.CojePartner = 1;
    // PARTNER2 is set so that a P2 finding would show up if opening documents still tested it.
    a.PARTNER2 = true;
    Add(kChartList, a);
  }
  tVetaRozvrh transactions = Account(101, 0);
  transactions.KOD = true;
  transactions.PARTNER = true;
  transactions.CojePartner = 0;
  Add(kChartList, transactions);
  struct tCase {
    const char* name;
    std::uint16_t year;
    std::uint16_t su;
    bool tested;
  };
  const tCase cases[] = {
      {"2015: SE 50", 2015, 50, false},          {"2015: SE 60", 2015, 60, true},
      {"2015: SE 69", 2015, 69, true},           {"2015: SE 70", 2015, 70, false},
      {"2015: SE 100", 2015, 100, true},         {"2014: SE 50", 2014, 50, true},
      {"transaction partner", 2015, 101, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessedPeriod = {1, c.year};
    TPapCheckLine l = Line(c.su, 0, "", 1, 0);  // no code: only partner 1 counts
    // The marker is set after the line is built, as BuildPapCheckLine clears it.
    l.Opening = kPapOpeningDocument;
    const std::vector<std::string> found = Findings(l);
    ASSERT_EQ(found.size(), c.tested ? 1u : 0u);
    if (c.tested) EXPECT_NE(found[0].find("není zadán P1, povinný partner aktiv/pasiv"), std::string::npos);
  }
}

// The rule set changes between December 2014 and January 2015; the ending of the message, with or
// without a space, shows which rule set ran.
TEST_F(PapChecks, RuleSetFollowsTheWorkingPeriod) {
  tVetaRozvrh a = Account(311, 0);
  a.KOD = true;
  a.PARTNER = true;
  a.CojePartner = 1;
  Add(kChartList, a);
  Add(kPapCodeList, Code("101", true));
  struct tCase {
    std::uint16_t month, year;
    const char* ending;
  };
  const tCase cases[] = {{12, 2014, " !"}, {1, 2015, "!"}, {11, 2014, " !"}, {2, 2015, "!"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    ProcessedPeriod = {c.month, c.year};
    EXPECT_EQ(
        Findings(Line(311, 0, "101", 1, 0)),
        std::vector<std::string>{P + "Na řádku 4\rnení zadán P1, povinný partner aktiv/pasiv" + c.ending});
  }
}

TEST_F(PapChecks, SkipOnLineThreeSilencesTheRest) {
  tVetaRozvrh a = Account(501, 0);
  a.KOD = true;
  Add(kChartList, a);
  bool skip = false;
  int checked = 0;
  answers = {2, 2, 3};
  for (std::int32_t n = 1; n <= 5; ++n) {
    if (skip) continue;
    ++checked;
    shown.clear();
    // Each line passes, because answers 2 and 3 both let the line through.
    EXPECT_TRUE(CheckPapLine(n, Line(501, 0, "", 1, 0), skip));
    EXPECT_EQ(shown, std::vector<std::string>{P + "Na řádku " + std::to_string(n) +
                                              " není zadán povinný kód transakce !"});
  }
  EXPECT_EQ(checked, 3);
}

// With no decision callback, CheckPapLine opens the decision window, here driven by a GUI script.
TEST_F(PapChecks, TheDecisionWindow) {
  tVetaRozvrh a = Account(501, 0);
  a.KOD = true;
  Add(kChartList, a);
  SetPapDecision(nullptr);
  struct tCase {
    const char* button;
    bool result, skip;
  };
  const tCase cases[] = {
      {"Opravit", false, false}, {"Ignorovat", true, false}, {"Nekontrolovat", true, true}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.button);
    tGuiScript script;
    script.Expect(" ROZHODNUTÍ   [Blokujete ostatní uživatele !]")
        .Expect("Na řádku 7 není zadán povinný kód transakce !")
        .Click(c.button);
    bool skip = false;
    EXPECT_EQ(CheckPapLine(7, Line(501, 0, "", 1, 0), skip), c.result);
    EXPECT_EQ(skip, c.skip);
    // No step of the script is left, so the window appeared and was answered exactly as scripted.
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// The identification-number check: eight characters with a modulo-11 check digit, a letter
// counting as 0; a few short or special values pass as listed.
TEST(IcoCheck, Numbers) {
  struct tCase {
    const char* ico;
    bool valid;
  };
  const tCase cases[] = {
      {"12345679", true},   // 112, remainder 2: 9
      {"12345670", false},  //
      {"70000000", true},   // remainder 1: 0
      {"70000001", false},  //
      {"00000001", true},   // remainder 0: 1
      {"00000000", false},  //
      {"00000111", true},   // listed
      {"444", true},        // listed
      {"555", false},       //
      {"1234567", false},   // 7 digits
      {"1234567X", false},  //
      {"A2345679", false},  // a letter counts 0: 104, remainder 5: 6
      {"A2345676", true},   //
      {"", false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.ico);
    EXPECT_EQ(IsValidIco(c.ico), c.valid);
  }
}

// BuildPapCheckLine copies the document line's fields into the check line.
TEST(PapCheckLine, BuiltFromTheDocumentLine) {
  TAcctDocLineRec line{};
  line.SU = 321;
  line.AE = 5;
  line.STREDISKO = 12;
  line.ZAKAZKA = "Z1";
  line.MA_DATI = 10.5;
  line.DAL = 2;
  line.VS1 = "123";
  line.POZNAMKA = "text";
  line.TYP_DPH = 7;
  line.MENA = "EUR";
  line.PARTNER = "12345679";
  line.PARTNER2 = "87654321";
  line.KOD = "501";
  line.PDP_VYK = "x";
  struct tCase {
    const char* name;
    const char* noteBefore;
  };
  for (const tCase& c : {tCase{"a note stays", "poznámka"}, tCase{"no note", ""}}) {
    SCOPED_TRACE(c.name);
    TPapCheckLine check{};
    check.Note = c.noteBefore;
    check.Opening = kPapOpeningDocument;
    BuildPapCheckLine(line, check);
    EXPECT_EQ(check.SU, 321);
    EXPECT_EQ(check.AE, 5);
    EXPECT_EQ(check.STREDISKO, 12);
    EXPECT_EQ(check.ZAKAZKA, "Z1");
    EXPECT_EQ(check.MA_DATI, 10.5);
    EXPECT_EQ(check.DAL, 2);
    EXPECT_EQ(check.VS1, "123");
    EXPECT_EQ(check.TYP_DPH, 7);
    EXPECT_EQ(check.MENA, "EUR");
    EXPECT_EQ(check.PARTNER, "12345679");
    EXPECT_EQ(check.PARTNER2, "87654321");
    EXPECT_EQ(check.KOD, "501");
    EXPECT_EQ(check.PDP_VYK, "x");
    // The opening marker is cleared while building, so a caller must set it afterwards.
    EXPECT_EQ(check.Opening, 0) << "the caller sets the marker";
    // Note keeps what it held before and does not take POZNAMKA.
    EXPECT_EQ(check.Note, c.noteBefore);
  }
}

}  // namespace
}  // namespace qir
