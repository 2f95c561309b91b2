// The line tools of the accounting document, called on the lines object: the
// re-posting of a reduced VAT deduction (Ctrl A, Ctrl C, Ctrl J), the
// balancing of the compulsory off-balance accounts (Alt F10), the search in
// the lines, the bank-account turnover, the PAP partner and state order, the
// subsidy title, the rate calculator and the buttons that stand for keys.
#include "documents/LineTools.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/Vat.h"
#include "shell/InstallFiles.h"
#include "shell/a_QirCfg.h"
#include "tests/documents/AcctDocHost.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// Every test in this file runs inside the temporary world built from this directory template; the
// globals touched below are reset per fixture test, not by this environment.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-linetools-XXXXXX"));

using test::tAcctHostDocument;
using test::tGuiScript;

// The code under test returns CP1250 text, so each message is turned into UTF-8 before it is
// compared with the UTF-8 literals here; a raw comparison would fail on every accented letter.
std::string U8(std::string_view cp1250) { return ToUtf8(cp1250); }

// ---------------------------------------------------------------------------
// Computations

TEST(LineToolsValues, SettlementCoefficientAndItsRefusal) {
  // The same coefficient arrives as a percentage (60 for 2024) or as a fraction (0.6 for 2010),
  // and both give 0.6; the refusal texts below tie the percent form to 2024 and the fraction form
  // to 2010.
  EXPECT_DOUBLE_EQ(SettlementCoefficient(60, 2024), 0.6);
  EXPECT_DOUBLE_EQ(SettlementCoefficient(0.6, 2010), 0.6);
  struct Row {
    double ks;
    bool usable;
  };
  // The usable range is 0 to 0.94 inclusive: 0.949 is already refused, as is any negative value,
  // and from 0.95 up the message treats the claim as 100%.
  for (const Row r : {Row{0, true}, Row{0.6, true}, Row{0.94, true}, Row{0.949, false}, Row{0.95, false},
                      Row{0.96, false}, Row{-0.01, false}}) {
    SCOPED_TRACE(r.ks);
    EXPECT_EQ(SettlementCoefficientUsable(r.ks), r.usable);
  }
  // The double space before the number and the \r separators belong to the expected text, so these
  // strings must match byte for byte.
  EXPECT_EQ(U8(SettlementRefusal(0.95, 2024)),
            "Přeúčtování kráceného odpočtu DPH při koeficientu  95% nemá smysl.\r\r"
            "Povolený koeficient: 0 až 94%\rKoeficient vyšší nebo roven 95% -> 100%");
  EXPECT_EQ(U8(SettlementRefusal(0.95, 2010)),
            "Přeúčtování kráceného odpočtu DPH při koeficientu  0.95 nemá smysl.\r\r"
            "Povolený koeficient: 0 až 0,94\rKoeficient vyšší nebo roven 0,95 -> 1");
  // Mode 1 refuses zero and anything above 1, while mode 2 accepts zero and refuses only negatives
  // or values above 1, each with its own message.
  EXPECT_TRUE(VatCoefficientRefusal(1, 0.25).empty());
  EXPECT_EQ(U8(VatCoefficientRefusal(1, 0)), "Koeficient krácení DPH nesmí být nula ani vyšší než 1.");
  EXPECT_EQ(U8(VatCoefficientRefusal(1, 1.01)), "Koeficient krácení DPH nesmí být nula ani vyšší než 1.");
  EXPECT_TRUE(VatCoefficientRefusal(2, 0).empty());
  EXPECT_EQ(U8(VatCoefficientRefusal(2, -0.1)),
            "Koeficient krácení DPH nesmí být menší nula ani vyšší než 1.");
}

// One line is matched against each set of search parameters; the result is 1 to 3 for a text
// field, 4 to 7 for an amount field and 0 for no hit, as the rows show.
TEST(LineToolsValues, SearchMatchOfALine) {
  TAcctDocLineRec line{};
  line.VS1 = "abc123";
  line.POZNAMKA = "Šťastná cesta"_w;
  line.MA_DATI = 100;
  // 100.004 tells an exact comparison from one rounded to 2 decimals: the second amount field
  // (DAL) matches 100 only after rounding, giving 5.
  line.DAL = 100.004;
  // ZAKLAD_DAL 150 is the value the range rows test, so a range ending at 150 matches (bounds
  // inclusive) and one starting at 151 does not.
  line.ZAKLAD_DAL = 150;
  struct Row {
    const char* name;
    const char* text;
    std::array<bool, 3> textFields;
    double from, to;
    std::array<bool, 4> amountFields;
    int match;
  };
  const Row rows[] = {
      {"text in VS1 whatever the case", "ABC", {true, false, false}, 0, 0, {}, 1},
      {"text in the note, upper-cased", "ŠŤASTNÁ", {true, true, false}, 0, 0, {}, 2},
      {"text in a field switched off", "abc", {false, true, true}, 0, 0, {}, 0},
      {"exact amount", "", {}, 100, 0, {true, false, false, false}, 4},
      {"exact amount at 2 decimals", "", {}, 100, 0, {false, true, false, false}, 5},
      {"amount not exact", "", {}, 100.01, 0, {true, true, false, false}, 0},
      {"within a range", "", {}, 120, 200, {false, false, false, true}, 7},
      {"a range bound", "", {}, 50, 150, {false, false, false, true}, 7},
      {"outside a range", "", {}, 151, 200, {true, true, true, true}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TSearchParameters p;
    p.Text = FromUtf8(r.text);
    // The search flags follow from the inputs, so a row with an empty text searches no text and a
    // row with from 0 searches no amount.
    p.SearchText = r.text[0] != 0;
    p.TextInLines = r.textFields;
    p.SearchNumber = r.from != 0;
    p.Value = r.from;
    p.ValueTo = r.to;
    p.NumberInLines = r.amountFields;
    // For example "text in the note": VS1 "abc123" does not contain ŠŤASTNÁ, the note matches
    // case-insensitively, so the second text field gives 2.
    EXPECT_EQ(LineSearchMatch(p, line), r.match);
  }
}

// Buttons are found by their full hint, key in angle brackets included; the three found ones go to
// different targets, and the F9 payment hint has no button here, so nullptr.
TEST(LineToolsValues, KeyButtonsByTheirHints) {
  const tKeyButton* f10 = KeyButtonOfHint("vyrovnání účetního dokladu, platné na údajích MD, DAL <F10>"_w);
  ASSERT_TRUE(f10);
  EXPECT_EQ(f10->Target, tKeyTarget::RowPanel);
  const tKeyButton* s =
      KeyButtonOfHint("zrušení spojení mezi řádkem účetního dokladu a fakturou (úhradou) <Ctrl S>"_w);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Target, tKeyTarget::LineKeys);
  EXPECT_EQ(s->Key, 'S');
  const tKeyButton* k =
      KeyButtonOfHint("příznak vystavení fiktivního příkazu k úhradě faktury došlé <Ctrl K>"_w);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->Target, tKeyTarget::Window);
  EXPECT_EQ(KeyButtonOfHint("úhrada faktury vydané <F9>"_w), nullptr);
}

// ---------------------------------------------------------------------------
// The tools on the lines

constexpr std::uint16_t kReducedKind = 30;
// Kind 30 is built below with nature 2 and kind 31 with nature 1, both on form row 40; the tests
// use them as the reduced and the full claim, and kind 32 on row 1 as an output row.
constexpr std::uint16_t kFullKind = 31;

class LineTools : public test::tAcctHostWorld {
 protected:
  // The records set here are process-wide globals, so each test starts from empty ones: a VAT
  // payer with a coefficient of 60 and accounts 518 and 343.
  void SetUp() override {
    tAcctHostWorld::SetUp();
    ConfigSwitches = tConfigSwitches{};
    DataInstallRecord = tDataInstallRecord{};
    DataInstallRecord.PlatceDPH = true;
    ModuleDataRecord = TDataInstallRecord{};
    ModuleDataRecord.KoeficientDPH = 60;
    DataRuntimeRecord = tDataRuntimeRecord{};
    tVatRowInstallTable install{};
    // The row table's period runs from 202001 to 202912 and so covers the 2024 periods that
    // VatDocument uses.
    install[0].OdObdobi = 202001;
    install[0].DoObdobi = 202912;
    install[0].UZP = "00001";
    install[0].PZP = "00040";
    LoadVatRowTable(install, VatRowTable);
    AddAccountOf(518, 0, "Ostatní služby"_w);
    AddAccountOf(343, 0, "DPH"_w);
    AddVatKind(Kind(kReducedKind, 40, 2));
    AddVatKind(Kind(kFullKind, 40, 1));
    AddVatKind(Kind(32, 1, 2));  // an output row
  }
  // Tests change PAP, the off-balance mask and the coefficient; clearing them here keeps the next
  // test from inheriting those settings.
  void TearDown() override {
    VatRowTable = {};
    ModuleDataRecord = TDataInstallRecord{};
    DataInstallRecord = tDataInstallRecord{};
    DataRuntimeRecord = tDataRuntimeRecord{};
    ConfigSwitches = tConfigSwitches{};
    tAcctHostWorld::TearDown();
  }
  // SE_DPH 343 ties every kind to the VAT account of the document's VAT line.
  static TVatKindRecord Kind(std::uint16_t no, std::uint16_t row, std::uint8_t nature) {
    TVatKindRecord k{};
    k.DRUH_ZDPL = no;
    k.NAZEV_ZDPL = "Přijatá plnění"_w;
    k.PASMO_DPH = 1;
    k.RADEK_FORM = row;
    k.POVAHA_ZDPLNENI = nature;
    k.SE_DPH = 343;
    return k;
  }
  // A cost line and the VAT line of 1 000,00 after it; the VAT line current.
  tAcctHostDocument& VatDocument(std::uint16_t kind = kReducedKind) {
    // The header reports VAT for March 2024 while the VAT line says February; CtrlJ below shows
    // which of the two the new VAT line takes.
    auto& doc = NewDoc();
    doc.H().Rec.OBDOBI_DPH_MM = 3;
    doc.H().Rec.OBDOBI_DPH_RRRR = 2024;
    tEditUR cost = LineWith(518, 0, 4000, 0);
    cost.UR_.STREDISKO = 5;
    tEditUR vat = LineWith(343, 0, 1000, 0);
    vat.UR_.ZAKLAD_MD = 4000;
    vat.UR_.TYP_DPH = kind;
    vat.UR_.MESIC_DPH = 2;
    vat.UR_.ROK_DPH = 2024;
    vat.UR_.VS1 = "VS-1";
    vat.UR_.STREDISKO = 7;
    vat.ObdobiDPH_Mesic = 2;
    vat.ObdobiDPH_Rok = 2024;
    doc.Fill({cost, vat});
    Current(doc, 2);
    return doc;
  }
  // The line is loaded before it is made current so that the edit buffer and the current index
  // agree.
  static void Current(tAcctHostDocument& doc, std::int32_t n) {
    doc.L().LoadLine(n);
    doc.L().SetCurrent(n, n);
  }
  // After reading line n the current line is loaded back, so the edit buffer again holds the line
  // the cursor is on and later calls see the right data.
  static TAcctDocLineRec LineAt(tAcctHostDocument& doc, std::int32_t n) {
    doc.L().LoadLine(n);
    TAcctDocLineRec r = doc.L().Line.UR_;
    doc.L().LoadLine(doc.L().CurrentLine);
    return r;
  }
  // Only lines that would be saved are counted, so empty rows at the end of the grid do not change
  // the count.
  static std::int32_t LinesWithData(tAcctHostDocument& doc) {
    std::int32_t count = 0;
    for (std::int32_t n = 1; n <= doc.L().LineCount; ++n)
      if (doc.L().IsLineToSave(n)) ++count;
    doc.L().LoadLine(doc.L().CurrentLine);
    return count;
  }
  // A message counts only if a log entry equals it in full.
  bool Logged(const std::string& text) const { return std::count(ui.log.begin(), ui.log.end(), text) > 0; }
  // Answers the coefficient dialog with the value.
  static void AnswerCoefficient(tGuiScript& script, const char* value) {
    // The dialog must hold exactly one input field; F2 confirms the typed value.
    script.Expect("Zadejte poměrný koeficient pro krácení DPH").Inspect([value](QDialog& d) {
      auto fields = d.findChildren<TPrvek*>();
      ASSERT_EQ(fields.size(), 1);
      fields[0]->setText(value);
    });
    script.Key(Qt::Key_F2);
  }
};

TEST_F(LineTools, CtrlAWithTheSettlementCoefficient) {
  auto& doc = VatDocument();
  doc.L().ReduceVatDeduction(0);
  ASSERT_EQ(LinesWithData(doc), 4);
  const TAcctDocLineRec minus = LineAt(doc, 3), plus = LineAt(doc, 4);
  EXPECT_EQ(minus.SU, 343);
  EXPECT_DOUBLE_EQ(minus.MA_DATI, -400);
  EXPECT_EQ(minus.Rozpocet_343_koef, 1);
  EXPECT_EQ(minus.TYP_DPH, 0) << "marks 1 and 2 carry no VAT data";
  EXPECT_EQ(minus.STREDISKO, 7);
  EXPECT_EQ(minus.VS1, "VS-1");
  EXPECT_EQ(plus.SU, 0) << "the account is left to the user";
  EXPECT_DOUBLE_EQ(plus.MA_DATI, 400);
  EXPECT_EQ(plus.Rozpocet_343_koef, 2);
  EXPECT_EQ(doc.L().CurrentLine, 2);
  EXPECT_DOUBLE_EQ(doc.L().Totals.MD[0], 5000);
}

// Each refusal leaves only the two original lines and logs an INFORMACE message; the VAT document
// is rebuilt per row after the coefficient is set.
TEST_F(LineTools, CtrlARefusals) {
  struct Row {
    const char* name;
    double coefficient;
    std::uint16_t kind;
    const char* message;
  };
  const Row rows[] = {
      {"95 %", 95, kReducedKind,
       "INFORMACE: Přeúčtování kráceného odpočtu DPH při koeficientu  95% nemá smysl.\r\r"
       "Povolený koeficient: 0 až 94%\rKoeficient vyšší nebo roven 95% -> 100%"},
      {"a kind with the full claim", 60, kFullKind,
       "INFORMACE: Krácení DPH koeficientem vypořádacím vyžaduje druh zdanitelného plnění určený k evidenci "
       "přijatých plnění s \"kráceným\" nárokem na odpočet."},
      {"an output row", 60, 32,
       "INFORMACE: Přeúčtování kráceného odpočtu DPH je možné pouze na přijatých zdanitelných plněních."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ModuleDataRecord.KoeficientDPH = r.coefficient;
    ui.log.clear();
    auto& doc = VatDocument(r.kind);
    doc.L().ReduceVatDeduction(0);
    EXPECT_EQ(LinesWithData(doc), 2);
    EXPECT_TRUE(Logged(r.message)) << ::testing::PrintToString(ui.log);
  }
  {
    // Without a VAT payer the tool returns without any line or message.
    SCOPED_TRACE("no VAT payer: nothing, silently");
    DataInstallRecord.PlatceDPH = false;
    ModuleDataRecord.KoeficientDPH = 60;
    ui.log.clear();
    auto& doc = VatDocument();
    doc.L().ReduceVatDeduction(0);
    EXPECT_EQ(LinesWithData(doc), 2);
    EXPECT_TRUE(ui.log.empty());
  }
}

// Mode 2 with 0.25: 1000 × 0.25 = 250 goes as −250 on 343 with base −4000 × 0.25 = −1000 (mark 3,
// kind kept) and +250 on 518 (mark 4). The remaining 750 × (1 − 0.6) = 300 gives the settlement
// pair −300 and +300 (marks 1 and 2).
TEST_F(LineTools, CtrlJMakesTheProportionalAndTheSettlementPair) {
  auto& doc = VatDocument();
  tGuiScript script;
  AnswerCoefficient(script, "0,25");
  doc.L().ReduceVatDeduction(2);
  ASSERT_EQ(LinesWithData(doc), 6);
  struct Want {
    std::uint16_t su;
    double md, base;
    std::uint8_t mark;
    std::uint16_t vatKind;
  };
  const Want want[] = {
      {343, -250, -1000, 3, kReducedKind}, {518, 250, 0, 4, 0}, {343, -300, 0, 1, 0}, {518, 300, 0, 2, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TAcctDocLineRec r = LineAt(doc, 3 + i);
    EXPECT_EQ(r.SU, want[i].su);
    EXPECT_DOUBLE_EQ(r.MA_DATI, want[i].md);
    EXPECT_DOUBLE_EQ(r.ZAKLAD_MD, want[i].base);
    EXPECT_EQ(r.Rozpocet_343_koef, want[i].mark);
    EXPECT_EQ(r.TYP_DPH, want[i].vatKind);
  }
  // The minus line with the VAT data is reported in the header's period.
  const TAcctDocLineRec first = LineAt(doc, 3);
  // The minus line's record takes the header's March, not the February of the copied VAT line.
  EXPECT_EQ(first.MESIC_DPH, 3);
  EXPECT_EQ(first.ROK_DPH, 2024);
  // The line's edit buffer is marked as a VAT line, and its period fields still show February
  // although the record holds March.
  doc.L().LoadLine(3);
  EXPECT_EQ(doc.L().Line.JeDPH, 1);
  EXPECT_EQ(doc.L().Line.ObdobiDPH_Mesic, 2);
}

// With 0 the proportional pair is skipped and the settlement pair works on the full 1000: 1000 ×
// 0.4 = 400.
TEST_F(LineTools, CtrlJWithZeroMakesOnlyTheSettlementPair) {
  auto& doc = VatDocument();
  tGuiScript script;
  AnswerCoefficient(script, "0");
  doc.L().ReduceVatDeduction(2);
  ASSERT_EQ(LinesWithData(doc), 4);
  EXPECT_DOUBLE_EQ(LineAt(doc, 3).MA_DATI, -400);
  EXPECT_EQ(LineAt(doc, 3).Rozpocet_343_koef, 1);
}

// Mode 1 is refused unless the module coefficient is 100; at 100 a zero answer hits the same
// refusal as VatCoefficientRefusal(1, 0).
TEST_F(LineTools, CtrlCNeedsTheFullClaimAndAnAdmittedCoefficient) {
  {
    SCOPED_TRACE("below 100 %");
    auto& doc = VatDocument();
    doc.L().ReduceVatDeduction(1);
    EXPECT_EQ(LinesWithData(doc), 2);
    EXPECT_TRUE(
        Logged("INFORMACE: Krácení DPH zadaným koeficientem je přípustné pouze při plném nároku na odpočet, "
               "čili při "
               "koeficientu krácení nároku na odpočet = DPH 100%."));
  }
  ModuleDataRecord.KoeficientDPH = 100;
  {
    SCOPED_TRACE("a coefficient of 0");
    auto& doc = VatDocument(kFullKind);
    tGuiScript script;
    AnswerCoefficient(script, "0");
    doc.L().ReduceVatDeduction(1);
    EXPECT_EQ(LinesWithData(doc), 2);
    EXPECT_TRUE(Logged("INFORMACE: Koeficient krácení DPH nesmí být nula ani vyšší než 1."));
  }
  {
    SCOPED_TRACE("0,3 of the full claim");
    auto& doc = VatDocument(kFullKind);
    tGuiScript script;
    // 0.3 of the full claim: 1000 × 0.3 = 300 and base 4000 × 0.3 = 1200 leave as a minus line,
    // and the counter line has no account and mark 4.
    AnswerCoefficient(script, "0,3");
    doc.L().ReduceVatDeduction(1);
    ASSERT_EQ(LinesWithData(doc), 4);
    EXPECT_DOUBLE_EQ(LineAt(doc, 3).MA_DATI, -300);
    EXPECT_DOUBLE_EQ(LineAt(doc, 3).ZAKLAD_MD, -1200);
    EXPECT_EQ(LineAt(doc, 4).SU, 0);
    EXPECT_EQ(LineAt(doc, 4).Rozpocet_343_koef, 4);
  }
}

TEST_F(LineTools, AltF10BalancesTheCompulsoryOffBalanceAccounts) {
  struct Row {
    const char* name;
    const char* mask;
    std::vector<tEditUR> lines;
    const char* message;  // empty: a balancing line
  };
  const Row rows[] = {
      {"no mask",
       "???",
       {LineWith(971, 0, 100, 0)},
       "INFORMACE: V datovém instalačním souboru nejsou definovány povinné podrozvahy."},
      {"equal sums",
       "97?",
       {LineWith(971, 0, 1234.5, 0), LineWith(972, 0, 0, 1234.5), LineWith(311, 0, 5, 0)},
       "INFORMACE: Účty 97? ??? jsou vyrovnané!\r1.234,50 CZK"},
      {"nothing on the accounts",
       "97?",
       {LineWith(311, 0, 5, 0)},
       "INFORMACE: Na účty 97? ??? nebylo účtováno!"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    DataRuntimeRecord.OffBalanceCode = r.mask;
    ui.log.clear();
    auto& doc = NewDoc();
    doc.Fill(r.lines);
    doc.L().BalanceOffBalanceAccounts(false);
    EXPECT_EQ(LinesWithData(doc), static_cast<std::int32_t>(r.lines.size()));
    EXPECT_TRUE(Logged(r.message)) << ::testing::PrintToString(ui.log);
  }
  {
    // 100 on the debit side against 30 on the credit side leaves 70, posted as a credit on account
    // 979/1 taken from OffBalanceNumbers.
    SCOPED_TRACE("different sums: the difference on the balancing account");
    DataRuntimeRecord.OffBalanceCode = "97?";
    DataRuntimeRecord.OffBalanceNumbers = {979, 1};
    auto& doc = NewDoc();
    doc.Fill({LineWith(971, 0, 100, 0), LineWith(972, 0, 0, 30)});
    Current(doc, 2);
    doc.L().BalanceOffBalanceAccounts(false);
    ASSERT_EQ(LinesWithData(doc), 3);
    EXPECT_EQ(doc.L().CurrentLine, 3) << "the line where leaving the last line puts the cursor";
    const TAcctDocLineRec r = LineAt(doc, 3);
    EXPECT_EQ(r.SU, 979);
    EXPECT_EQ(r.AE, 1);
    EXPECT_DOUBLE_EQ(r.DAL, 70);
    EXPECT_DOUBLE_EQ(r.MA_DATI, 0);
    // Lines 1 and 2 stay as they were.
    EXPECT_DOUBLE_EQ(LineAt(doc, 1).MA_DATI, 100);
    EXPECT_DOUBLE_EQ(LineAt(doc, 2).DAL, 30);
  }
}

TEST_F(LineTools, FindInLinesFindsOnlyTheExactAmountOrNothing) {
  auto& doc = NewDoc();
  doc.Fill({LineWith(311, 0, 99.99, 0), LineWith(311, 0, 100.01, 0), LineWith(311, 0, 0, 100),
            LineWith(311, 0, 100, 0), LineWith(311, 0, 100, 0)});
  auto& p = doc.L().LineSearch;
  p.SearchNumber = true;
  p.Value = 100;
  p.ValueTo = 0;
  p.NumberInLines = {true, false, false, false};
  p.Start = 0;
  {
    tGuiScript script;
    script.Expect("Zadejte hledaný údaj").Key(Qt::Key_F2);
    doc.L().FindInLines();
  }
  EXPECT_EQ(doc.L().CurrentLine, 4);
  EXPECT_DOUBLE_EQ(doc.L().Line.UR_.MA_DATI, 100);
  {
    SCOPED_TRACE("from the next line");
    doc.L().LineSearch.Start = 1;
    tGuiScript script;
    script.Expect("Zadejte hledaný údaj").Key(Qt::Key_F2);
    doc.L().FindInLines();
    EXPECT_EQ(doc.L().CurrentLine, 5);
  }
  {
    SCOPED_TRACE("no further match");
    tGuiScript script;
    script.Expect("Zadejte hledaný údaj").Key(Qt::Key_F2);
    doc.L().FindInLines();
    EXPECT_EQ(doc.L().CurrentLine, 5);
    EXPECT_TRUE(Logged("INFORMACE: Zadaný údaj nebyl nalezen!"));
  }
  // Nothing of the lines changed on the way.
  EXPECT_DOUBLE_EQ(LineAt(doc, 1).MA_DATI, 99.99);
  EXPECT_DOUBLE_EQ(LineAt(doc, 3).DAL, 100);
}

// Only lines on the own bank account 221/1 count: debits 100.1 + 0.2 = 100.30 and credit 30; the
// 221/2 and 311 lines are left out.
TEST_F(LineTools, BankAccountTurnoverSumsTheOwnAccountsLines) {
  auto& doc = NewDoc();
  doc.H().OwnAddress.SE_UCTU_BANKA = 221;
  doc.H().OwnAddress.AE_UCTU_BANKA = 1;
  doc.H().OwnAddress.MENA = "";
  AddAccountOf(221, 1, "Banka"_w);
  doc.Fill({LineWith(221, 1, 100.1, 0), LineWith(221, 1, 0.2, 30), LineWith(221, 2, 500, 0),
            LineWith(311, 0, 0, 70.3)});
  std::vector<std::string> labels;
  std::string caption;
  tGuiScript script;
  script.Expect("Stav účtu 221/001 Banka").Inspect([&](QDialog& d) {
    caption = d.windowTitle().toStdString();
    for (QLabel* l : d.findChildren<QLabel*>()) labels.push_back(l->text().toStdString());
    // The dialog image goes to the test output directory; no assertion depends on it.
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/d10-account-state.png"));
  });
  script.Click("O.K.");
  doc.L().ShowBankAccountTurnover();
  // The amounts are right-aligned with leading spaces, so the label must match with that padding.
  EXPECT_NE(std::find(labels.begin(), labels.end(), "        100,30 CZK"), labels.end())
      << ::testing::PrintToString(labels);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "         30,00 CZK"), labels.end());
  EXPECT_EQ(doc.L().CurrentLine, 1);
  EXPECT_DOUBLE_EQ(doc.L().Line.UR_.MA_DATI, 100.1);
}

TEST_F(LineTools, PapPartnerStateOrderAndSubsidyTitle) {
  AddAccountOf(311, 0, "Odběratelé"_w);
  {
    SCOPED_TRACE("an account without the partner mark");
    auto& doc = NewDoc();
    doc.Fill({LineWith(311, 0, 1, 0)});
    // Account 311 has no partner mark in the chart, so only the message appears.
    doc.L().EditPapPartner();
    EXPECT_TRUE(
        Logged("INFORMACE: Účet 311/000 Odběratelé\rpodle zadání v účetním rozvrhu nevyžaduje zadání "
               "partnera TRANSAKCE "
               "pro PAP."));
  }
  {
    SCOPED_TRACE("the partner starts from PARTNER");
    auto& doc = NewDoc();
    tEditUR l = LineWith(311, 0, 1, 0);
    l.UR_.PARTNER = "12345678";
    doc.Fill({l});
    // The partner mark is set on the current line's buffer after Fill, so only this document's
    // line requires the partner.
    doc.L().Line.ROZ_.PARTNER2 = true;
    std::string start;
    tGuiScript script;
    script.Expect("Zadejte IČO partnera TRANSAKCE pro PAP").Inspect([&](QDialog& d) {
      auto fields = d.findChildren<TPrvek*>();
      ASSERT_EQ(fields.size(), 1);
      start = fields[0]->text().toStdString();
      fields[0]->setText("87654321");
    });
    script.Key(Qt::Key_F2);
    doc.L().EditPapPartner();
    // The dialog starts from PARTNER, and the typed value is stored in PARTNER2, not in PARTNER.
    EXPECT_EQ(start, "12345678");
    EXPECT_EQ(LineAt(doc, 1).PARTNER2, "87654321");
  }
  {
    SCOPED_TRACE("a state order only on a PAP account");
    auto& doc = NewDoc();
    doc.Fill({LineWith(311, 0, 1, 0)});
    doc.L().EditStateOrder();
    EXPECT_TRUE(Logged("INFORMACE: Na řádku s účtem 311 není zadání státní zakázky vyžadováno."));
    // Only after PAP is switched on and 311 is listed among the PAP order accounts does the prompt
    // open; the order text is stored in PLATBA_PREDEM.
    DataInstallRecord.PAP = true;
    ConfigSwitches.PapOrders[0] = 311;
    tGuiScript script;
    script.Expect("Zadejte státní zakázku pro PAP").Inspect([](QDialog& d) {
      d.findChildren<TPrvek*>().at(0)->setText("SZ-2024");
    });
    script.Key(Qt::Key_F2);
    doc.L().EditStateOrder();
    EXPECT_EQ(LineAt(doc, 1).PLATBA_PREDEM, "SZ-2024");
  }
  {
    SCOPED_TRACE("the subsidy title after the prompt; the case marks cleared");
    auto& doc = NewDoc();
    tEditUR l = LineWith(311, 0, 1, 0);
    l.UR_.UcPripad_Cislo = 4;
    l.UR_.UcPripad_MD = true;
    doc.Fill({l});
    ui.log.clear();
    std::string start;
    tGuiScript script;
    script.Expect("Zadejte dotační titul").Inspect([&](QDialog& d) {
      auto fields = d.findChildren<TPrvek*>();
      ASSERT_EQ(fields.size(), 1);
      start = fields[0]->text().toStdString();
      fields[0]->setText("12");
    });
    script.Key(Qt::Key_F2);
    doc.L().EditSubsidyTitle();
    EXPECT_EQ(TrimStr(start), "4");
    ASSERT_FALSE(ui.log.empty());
    // The VÝZVA prompt must be the first log entry, so it comes before the title dialog.
    EXPECT_EQ(ui.log[0].rfind("VÝZVA: Pokud chcete evidovat dotační tituly", 0), 0u);
    const TAcctDocLineRec r = LineAt(doc, 1);
    // The field starts from the case number 4; after entering 12 the number becomes 12 and the MD
    // case mark is cleared.
    EXPECT_EQ(r.UcPripad_Cislo, 12);
    EXPECT_FALSE(r.UcPripad_MD);
  }
}

TEST_F(LineTools, RateCalculatorNeedsAForeignCurrencyAndAnAmountField) {
  auto& doc = NewDoc();
  doc.Fill({LineWith(311, 0, 1, 0)});
  // The header's button reaches the tool; a hint of no tool is not taken.
  EXPECT_TRUE(HeaderToolButton(doc.H(), "kurzová počítačka <Ctrl M>"_w));
  EXPECT_TRUE(Logged("INFORMACE: Kurzový přepočet má smysl pouze pokud je definována cizí měna dokladu."));
  EXPECT_FALSE(HeaderToolButton(doc.H(), "úhrada faktury vydané <F9>"_w));
  doc.H().CurrencyIndex = 1;
  doc.H().Rec.MENA = "EUR";
  doc.L().RateCalculatorButton();
  // With EUR set, the currency check passes and the tool refuses because the calculation applies
  // only to the MÁ DÁTI or DAL fields.
  EXPECT_TRUE(Logged("INFORMACE: Kurzový přepočet má smysl pouze na údajích MÁ DÁTI nebo DAL."));
}

}  // namespace
}  // namespace qir
