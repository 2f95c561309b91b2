// Loading the VAT kinds from the regimes' text files and the 343 accounts:
// the file names, a line as a kind, the loads by level, the accounts, a load
// that fails part-way, and the tool buttons with their questions.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QPushButton>
#include <fstream>

#include "base/Numbers.h"
#include "base/Vat.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_Fi_DPH.h"
#include "codelists/a_GenDPH.h"
#include "records/Files.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

using test::tGuiScript;

constexpr const char* kList = "Aktualizace číselníku druhů zdanitelného plnění";
// Fields are separated by semicolons: number, name, band in the file's own order (3 loads as band
// 1), account SE and AE, "ano" for the base flag, then the row.
constexpr const char* kLine101 = "101;Tuzemsko základní sazba;3;343;121;ano;1";

TVatKindRecord Kind(std::uint16_t number, std::string_view name, std::uint16_t su = 0, std::uint16_t ae = 0) {
  TVatKindRecord r{};
  r.DRUH_ZDPL = number;
  r.NAZEV_ZDPL = FromUtf8(name);
  r.SE_DPH = su;
  r.AE_DPH = ae;
  return r;
}

tVetaRozvrh Account(std::uint16_t su, std::uint16_t ae, std::string_view name) {
  tVetaRozvrh r{};
  r.SE = su;
  r.AE = ae;
  r.NAZ_UCT = FromUtf8(name);
  // Every account, including those the loads create, carries 'R', which ends each string that
  // Accounts returns.
  r.AKT_PAS = 'R';
  return r;
}

std::vector<Str> Lines(std::initializer_list<std::string_view> utf8) {
  std::vector<Str> lines;
  for (std::string_view l : utf8) lines.push_back(FromUtf8(l));
  return lines;
}

class VatGeneration : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    NationalCurrencyCode = "CZK";
    ProcessedPeriod = {6, 2020};
    FiscalYearBounds.FirstYear = 2020;
    ChartOfAccountsCode = "Rozp";
    ::setenv("QIR_PROGRAM_DIR", root.c_str(), 1);
  }
  void TearDown() override {
    while (VatKindFile()) CloseVatKindFile();
    while (ChartOfAccountsFile()) CloseChartOfAccounts();
    ::unsetenv("QIR_PROGRAM_DIR");
    ProcessedPeriod = tProcessedPeriod{};
    FiscalYearBounds = tFiscalYearBounds{};
    NationalCurrencyCode.clear();
    tCodeListWorld::TearDown();
  }
  // "kind name" of every stored kind.
  std::vector<std::string> Kinds() {
    std::vector<std::string> out;
    for (const TVatKindRecord& r : Records<TVatKindRecord>(kVatKindList))
      out.push_back(std::to_string(r.DRUH_ZDPL) + " " + ToUtf8(r.NAZEV_ZDPL));
    return out;
  }
  // "SU/AE name nature" of every account.
  std::vector<std::string> Accounts() {
    std::vector<std::string> out;
    for (const tVetaRozvrh& r : Records<tVetaRozvrh>(kChartList))
      out.push_back(ToUtf8(WordToStrZ(r.SE, 3) + "/" + WordToStrZ(r.AE, 3) + " " + r.NAZ_UCT + " ") +
                    static_cast<char>(r.AKT_PAS));
    return out;
  }
  // Loads as the tool button does once the questions are answered.
  void Load(const std::vector<Str>& lines, std::uint8_t level, bool deleteAll, bool fillChart) {
    ASSERT_TRUE(OpenVatKindFile());
    tCodeListFile& kinds = *VatKindFile();
    TChartOfAccountsFile* chart = nullptr;
    if (fillChart) {
      ASSERT_TRUE(OpenChartOfAccounts());
      chart = ChartOfAccountsFile();
    }
    // With Chart left null, no accounts are touched. The chart is closed before the kinds, the
    // reverse of the opening order.
    EXPECT_TRUE(LoadVatKinds(
        lines, kinds,
        {.Regime = VatRegimeOfCurrentPeriod(), .Level = level, .DeleteAll = deleteAll, .Chart = chart}));
    if (fillChart) CloseChartOfAccounts();
    CloseVatKindFile();
  }
  void WriteSource(const std::string& name, const std::string& utf8) {
    std::ofstream out(root + "/" + name, std::ios::binary);
    // Written in binary from the converted text, so the "\r\n" ending reaches the loader
    // unchanged.
    out << ToString(FromUtf8(utf8));
  }
  static std::string ToString(const Str& s) { return std::string(s.view()); }
};

TEST_F(VatGeneration, SourceFileByRegimeAndLevel) {
  struct tCase {
    int regime, level;
    const char* name;
  };
  // Level 2 gets no file in regimes 0 and 9, and regime 8 gets none at any level. Regime 134
  // yields the same name as regime 6.
  const tCase cases[] = {
      {0, 3, "DRPLNDPH.TXT"},          {0, 2, ""},
      {2, 3, "DPH2005.TXT"},           {3, 2, "DPH2009.TXT"},
      {6, 3, "DPH2022.TXT"},           {6, 2, "DPH2022.TXT"},
      {7, 3, "DPH2024.TXT"},           {8, 3, ""},
      {9, 3, "DPH2005_SLOVENSKO.TXT"}, {9, 2, ""},
      {134, 3, "DPH2022.TXT"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.regime) + "/" + std::to_string(c.level));
    EXPECT_EQ(
        VatSourceFileName(static_cast<std::uint8_t>(c.regime), static_cast<std::uint8_t>(c.level)).view(),
        c.name);
  }
  EXPECT_EQ(ToUtf8(VatSourceHint(6)), "vygenerování číselníku z textového souboru DPH2022.TXT")
      << "the hint names the file that is loaded";
}

TEST_F(VatGeneration, LineAsKind) {
  TVatKindRecord r{};
  ASSERT_TRUE(VatKindFromLine(FromUtf8(kLine101), 6, r));
  EXPECT_EQ(r.DRUH_ZDPL, 101);
  EXPECT_EQ(ToUtf8(r.NAZEV_ZDPL), "Tuzemsko základní sazba");
  EXPECT_EQ(r.PASMO_DPH, 1);
  EXPECT_EQ(r.SE_DPH, 343);
  EXPECT_EQ(r.AE_DPH, 121);
  EXPECT_TRUE(r.ZAKLAD_DPH);
  EXPECT_EQ(r.RADEK_FORM, 1);
  EXPECT_EQ(r.POVAHA, 0);

  // Fields are trimmed. "Ano" does not match "ano". "-40" becomes row 40 with the minus mark. "OO"
  // gives nature 2. "3x" keeps only "3". Band "1" loads as band 4.
  ASSERT_TRUE(VatKindFromLine(" 7 ; Dovoz ;1;343;7;Ano;-40;OO;8;314;1;2;pozn;3x;A4;1 ", 6, r));
  EXPECT_EQ(r.DRUH_ZDPL, 7);
  EXPECT_EQ(r.NAZEV_ZDPL, "Dovoz");
  EXPECT_EQ(r.PASMO_DPH, 4);
  EXPECT_FALSE(r.ZAKLAD_DPH) << "the comparison is exact";
  EXPECT_EQ(r.RADEK_FORM, 40 | kVatRowMinus);
  EXPECT_EQ(r.POVAHA, 2);
  EXPECT_EQ(r.DRUH_ZDPL_ODPOCET, 8);
  EXPECT_EQ(r.UCET_ZALOH_SU, 314);
  EXPECT_EQ(r.UCET_ZALOH_AE, 1);
  EXPECT_EQ(r.POVAHA_ZDPLNENI, 2);
  EXPECT_EQ(r.POZNAMKA, "pozn");
  EXPECT_EQ(r.KOD_PLNENI, "3");
  EXPECT_EQ(r.KON_VYKAZ, "A4");
  EXPECT_EQ(r.REZERVA[0].Word, 1);

  // Regime 1 writes the base flag as ".T.", and "E" gives nature 1. Empty fields leave their
  // values at zero. A blank line is rejected.
  ASSERT_TRUE(VatKindFromLine("5;x;9;;;.T.;;E", 1, r));
  EXPECT_EQ(r.PASMO_DPH, 0) << "a band outside the file's order";
  EXPECT_TRUE(r.ZAKLAD_DPH) << "regime 1 writes .T.";
  EXPECT_EQ(r.POVAHA, 1);
  EXPECT_FALSE(VatKindFromLine("   ", 6, r));
}

TEST_F(VatGeneration, LoadAtTheHighestLevelAddsKindsAndAccountsOnce) {
  // The blank line is skipped. Loading the same lines twice adds neither a kind nor an account a
  // second time. The accounts take the kind number as AE (343/101), not the AE field 121.
  Load(Lines({kLine101, "", "102;Snížená;2;343;122;ano;2"}), 3, false, true);
  Load(Lines({kLine101, "", "102;Snížená;2;343;122;ano;2"}), 3, false, true);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"101 Tuzemsko základní sazba", "102 Snížená"}));
  EXPECT_EQ(Accounts(), (std::vector<std::string>{"343/101 Tuzemsko základní sazba R", "343/102 Snížená R"}));
  auto chart = OpenCodeListFile(kChartList, 2, 0);
  ASSERT_TRUE(chart);
  auto* c = static_cast<TChartOfAccountsFile*>(chart.get());
  std::int32_t recNo = 0;
  ASSERT_TRUE(c->FindKey(1, recNo, "343101"));
  tVetaRozvrh account{};
  c->GetRec(recNo, &account);
  // GetRec leaves the account's notes in the file's Notes member; these hold the kind's name.
  EXPECT_EQ(ToUtf8(Str(c->Notes)), "Tuzemsko základní sazba");
  chart->Done();

  // DeleteAll empties the kind list before loading. With no chart given, the two accounts stay.
  Load(Lines({"103;Nová;3;343;123;ano;3"}), 3, true, false);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"103 Nová"})) << "deleted first";
  EXPECT_EQ(Accounts().size(), 2u) << "the chart was not asked for";
}

TEST_F(VatGeneration, LoadAtLevel2ReplacesTheRegimesRange) {
  for (const auto& [n, name] : std::vector<std::pair<int, const char*>>{
           {50, "nízký seznam"}, {150, "starý"}, {250, "starý"}, {850, "seznam"}})
    Add(kVatKindList, Kind(static_cast<std::uint16_t>(n), name));
  Load(Lines({"50;nízký soubor;3", "101;nový;3", "150;nový;3", "350;mimo;3", "850;soubor;3"}), 2, false,
       false);
  // Kinds 50 and 850 lie outside the regime's range, so they keep their list names and the file's
  // 50, 350 and 850 are skipped. Kinds 150 and 250 inside the range give way to the file's 101 and
  // 150.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"50 nízký seznam", "101 nový", "150 nový", "850 seznam"}));
}

TEST_F(VatGeneration, AccountsFromTheKinds) {
  Add(kChartList, Account(343, 0, "DPH"));
  Add(kChartList, Account(343, 1, "stará analytika"));
  Add(kChartList, Account(343, 121, "vlastní název"));
  Add(kChartList, Account(344, 1, "jiný účet"));
  Add(kVatKindList, Kind(101, "základní", 343, 121));
  Add(kVatKindList, Kind(102, "snížená", 343, 122));
  Add(kVatKindList, Kind(103, "bez účtu"));
  auto fill = [&](bool deleteFirst) {
    ASSERT_TRUE(OpenVatKindFile());
    ASSERT_TRUE(OpenChartOfAccounts());
    int steps = 0;
    EXPECT_TRUE(FillVatAccounts(*VatKindFile(), *ChartOfAccountsFile(), deleteFirst, [&] { ++steps; }));
    // The callback runs once per kind, including the kind with no account.
    EXPECT_EQ(steps, 3);
    CloseChartOfAccounts();
    CloseVatKindFile();
  };
  fill(false);
  // Without deletion, only the missing 343/122 is added, and 343/121 keeps its own name.
  EXPECT_EQ(Accounts(),
            (std::vector<std::string>{"343/000 DPH R", "343/001 stará analytika R", "343/121 vlastní název R",
                                      "343/122 snížená R", "344/001 jiný účet R"}));
  fill(true);
  // With deletion, 343's analytic accounts other than 000 are removed and rebuilt from the kinds.
  // Account 344 is untouched.
  EXPECT_EQ(Accounts(), (std::vector<std::string>{"343/000 DPH R", "343/121 základní R", "343/122 snížená R",
                                                  "344/001 jiný účet R"}));
}

// The load deleted the kinds first and then added line by line, each write
// on its own: a failure part-way left the list without its kinds. Now the
// whole load is one change.
TEST_F(VatGeneration, LoadThatFailsPartWayLeavesTheKindsAsTheyWere) {
  Add(kVatKindList, Kind(150, "starý"));
  Add(kVatKindList, Kind(250, "starý"));
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((root + "/2024/qir.sqlite").c_str(), &db), SQLITE_OK);
    // The trigger aborts the insert of kind 160, which makes the load fail after 101 and 150 were
    // already written.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TRIGGER fail_160 BEFORE INSERT ON \"DPH_2024\" WHEN NEW.\"DRUH_ZDPL\" = 160 "
                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // The throw leaves Load before it closes the kind file, hence the closing loop. The old kinds
  // must remain, and 101 must be absent.
  EXPECT_THROW(Load(Lines({"101;nový;3", "150;nový;3", "160;selže;3"}), 2, false, false), test::tTerminated);
  while (VatKindFile()) CloseVatKindFile();
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"150 starý", "250 starý"}));
}

TEST_F(VatGeneration, ToolButtonLoadsTheFileAfterItsQuestions) {
  UserAccessLevel = 3;
  WriteSource("DPH2022.TXT", std::string(kLine101) + "\r\n");
  tGuiScript script;
  script.Expect(kList).Inspect([](QDialog& w) { dynamic_cast<tAktualizaceDPH&>(w).GenerateButton->click(); });
  script.Expect("Zadejte soubor se vstupními daty [DPH2022.TXT]").Inspect([&](QDialog& d) {
    auto* edit = d.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // The prompt's default path is the regime's file under QIR_PROGRAM_DIR.
    EXPECT_EQ(edit->text().toStdString(), root + "/DPH2022.TXT");
  });
  script.Key(Qt::Key_F2);
  // Return answers yes to both questions: the kinds are deleted first and the chart is filled.
  script.Expect("Smazat stávající soubor ?").Key(Qt::Key_Return);
  script.Expect("Doplnit rozvrh ?").Key(Qt::Key_Return);
  script.Expect(kList).Inspect(
      [&](QDialog& w) { EXPECT_EQ(Rows(w).size(), 1u) << "the list shows the loaded kind"; });
  script.Inspect([](QDialog& w) { dynamic_cast<tAktualizaceDPH&>(w).Generate343Button->click(); });
  // Answering "only add" keeps 343/101 from the load and adds 343/121 from the kind's SE and AE
  // fields.
  script.Expect("Smazat věty 343 ze souboru?").Click("NE, jen doplnit");
  script.Expect(kList).Key(Qt::Key_Escape);
  EditVatKinds(0);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"101 Tuzemsko základní sazba"}));
  EXPECT_EQ(Accounts(), (std::vector<std::string>{"343/101 Tuzemsko základní sazba R",
                                                  "343/121 Tuzemsko základní sazba R"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"INFORMACE: HOTOVO!"}));
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(VatGeneration, ToolButtonEndsWithoutAFileOrARegimesFile) {
  UserAccessLevel = 3;
  tGuiScript script;
  script.Expect(kList).Inspect([](QDialog& w) { dynamic_cast<tAktualizaceDPH&>(w).GenerateButton->click(); });
  script.Expect("Zadejte soubor se vstupními daty [DPH2022.TXT]").Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditVatKinds(0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"INFORMACE: Soubor " + root +
                                                  "/DPH2022.TXT neexistuje.\x0e\x0e"
                                                  "Číselník druhů zdanitelných plnění nelze založit."}));
  EXPECT_TRUE(Kinds().empty());

  // Clears the messages gathered so far, so the Slovak check sees only its own.
  ui.log.clear();
  NationalCurrencyCode = "SK ";
  ProcessedPeriod = {6, 2003};
  tGuiScript slovak;
  slovak.Expect(kList).Inspect([](QDialog& w) { dynamic_cast<tAktualizaceDPH&>(w).GenerateButton->click(); });
  // For regime 8 no file prompt appears. The button goes straight back to the list and leaves one
  // message.
  slovak.Expect(kList).Key(Qt::Key_Escape);
  EditVatKinds(0);
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"INFORMACE: Pro režim přiznání 8 není definován vstup z textu."}));
}

}  // namespace
}  // namespace qir
