/*
 * Tests the prepayment VAT rules for a received payment line, first without windows and then
 * through the dialog that EditReceivedPrepaymentVat opens. The window-free tests call
 * RecalculatePrepaymentBands, CorrectPrepaymentTax, SubjectSearchOf, CheckPrepaymentConfirmation
 * and WriteBackPrepayment directly on tPaymentVatGroup bands. The PrepaymentTest fixture fills
 * shared global state: rate tables, a working date of 15.03.2026, rounding, a document kind of 12
 * and six VAT kinds. TearDown resets that state so later tests start clean. Dialog tests queue
 * tGuiScript steps before the call, and those steps then act on each window the call opens.
 */
#include "invoices/PrepaymentVat.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Vat.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_Fi_DPH.h"
#include "invoices/VatBandRow.h"
#include "partners/a_FiExAd.h"
#include "records/CodeListRecords.h"
#include "shell/InstallFiles.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/a_Anc_EA.h"
#include "ui/a_Browse.h"

namespace qir {
namespace {

using test::tGuiScript;

// Builds the tail that every expected refusal message ends with: two 0x0e bytes and then the
// request text, so each case only spells out its own sentence.
std::string Fix() { return std::string("\x0e\x0e") + std::string("Opravte, prosím."_w); }

// Returns a band with its number, its VAT kind and one amount, leaving the tax, base and rate at
// zero so that the code under test has to derive them.
tPaymentVatBand Band(std::uint8_t band, std::uint16_t kind, double amount) {
  tPaymentVatBand b{};
  b.PasmoDPH = band;
  b.DruhDPH = kind;
  // Both amount fields get the same figure, so the result does not depend on which field a
  // recalculation reads.
  b.Uhrada_EUR = b.Uhrada_VcDPH_Kc = amount;
  return b;
}

// ---------------------------------------------------------------------------
// Window-free part

TEST(PrepaymentBands, RecalculationKeepsTheBaseInLineWithTheTax) {
  // Band 0 has no kind, band 1 holds 1210 at 21 % and band 2 holds a negative -112 at 12 %, so the
  // test covers a zero rate, a positive amount and a negative amount.
  tPaymentVatGroup bands{};
  bands.Pasmo[0] = Band(0, 0, 1000);
  bands.Pasmo[1] = Band(1, 101, 1210);
  bands.Pasmo[2] = Band(2, 201, -112);
  // Both arrays are indexed by band number: band 1 maps to 21 % and kind 101, band 2 maps to 12 %
  // and kind 201.
  const std::array<double, 5> rates{0, 21, 12, 0, 0};
  const std::array<std::uint16_t, 5> kinds{0, 101, 201, 0, 0};
  // The flag in the setup is tried on and off; these amounts give whole-cent taxes either way, so
  // both runs share the expectations.
  for (bool rateMethod : {true, false}) {
    SCOPED_TRACE(rateMethod);
    tPaymentVatGroup b = bands;
    // Passing the same group as the kept state and as the output, with no sender, means no field
    // counts as changed, so every tax is computed from its rate.
    const double sum = RecalculatePrepaymentBands({2, rateMethod}, tAdvanceSender::None, b, rates, kinds, b);
    // The returned sum is 1000 + 1210 - 112 = 2098.
    EXPECT_DOUBLE_EQ(sum, 2098.00);
    // The tax comes out of the gross amount: 1210 × 21 / 121 = 210, which leaves a base of 1000.
    EXPECT_DOUBLE_EQ(b.Pasmo[1].Uhrada_DPH_Kc, 210.00);
    EXPECT_DOUBLE_EQ(b.Pasmo[1].Uhrada_BezDPH_EUR, 1000.00);
    // The sign survives the calculation: -112 × 12 / 112 = -12, which leaves a base of -100.
    EXPECT_DOUBLE_EQ(b.Pasmo[2].Uhrada_DPH_Kc, -12.00);
    EXPECT_DOUBLE_EQ(b.Pasmo[2].Uhrada_BezDPH_EUR, -100.00);
    EXPECT_DOUBLE_EQ(b.Pasmo[0].Uhrada_DPH_Kc, 0);
    // The band takes its rate from rates[1].
    EXPECT_DOUBLE_EQ(b.Pasmo[1].SazbaDPH, 21);
  }
  // Formats the sum 1200 and the difference 1200 - 1000 = 200 with a thousands dot, a decimal
  // comma and fixed-width padding.
  EXPECT_EQ(ToUtf8(PrepaymentDifferenceText(1200, 1000)), "      1.200,00        Rozdíl:          200,00");
}

// A corrected tax stays while its band's amount is unchanged, and the base
// follows the correction at once (a confirmation right after it stores a
// base that adds up with its tax).
TEST(PrepaymentBands, CorrectedTaxMovesTheBaseAndSurvivesAnUnchangedAmount) {
  tPaymentVatGroup b{};
  b.Pasmo[1] = Band(1, 101, 1210);
  const std::array<double, 5> rates{0, 21, 0, 0, 0};
  const std::array<std::uint16_t, 5> kinds{0, 101, 0, 0, 0};
  // The first pass sets the base and the tax of 210 from the 21 % rate.
  RecalculatePrepaymentBands({}, tAdvanceSender::None, b, rates, kinds, b);
  // The base follows the typed tax: 1210 - 209.50 = 1000.50.
  CorrectPrepaymentTax(b.Pasmo[1], 209.50);
  EXPECT_DOUBLE_EQ(b.Pasmo[1].Uhrada_DPH_Kc, 209.50);
  EXPECT_DOUBLE_EQ(b.Pasmo[1].Uhrada_BezDPH_EUR, 1000.50);
  // Keeps a copy of the corrected state for the later passes to compare against.
  const tPaymentVatGroup kept = b;
  // With Amount as the sender and an amount equal to the kept one, the amount counts as unchanged,
  // so the corrected tax is kept.
  RecalculatePrepaymentBands({}, tAdvanceSender::Amount, kept, rates, kinds, b);
  EXPECT_DOUBLE_EQ(b.Pasmo[1].Uhrada_DPH_Kc, 209.50);
  // With no sender the tax is computed again from the rate, giving 1210 × 21 / 121 = 210.
  RecalculatePrepaymentBands({}, tAdvanceSender::None, kept, rates, kinds, b);
  EXPECT_DOUBLE_EQ(b.Pasmo[1].Uhrada_DPH_Kc, 210.00);
}

// Each control name maps to a picker order and a search text taken from the line.
TEST(PrepaymentSubject, PickerOrderAndTextByControlName) {
  tEditUR line{};
  line.SUBJEKT_DD_MATCH_CODE = "ALFA";
  line.SUBJEKT_DD_DIC = "CZ12345678";
  line.SUBJEKT_DD_NAZ_FIRM[0] = "Alfa s.r.o.";
  // The second name line differs from the first, which shows that NAZ_FIRM3 and ADR_FIRM also
  // search by the first name line (order 2).
  line.SUBJEKT_DD_NAZ_FIRM[1] = "druhý řádek"_w;
  line.SUBJEKT_DD_PSC_FIRM = "110 00";
  line.SUBJEKT_DD_MESTO_FIRM = "Praha";
  const struct {
    const char* name;
    int order;
    const char* text;
  } cases[] = {
      {"MATCH_CODE", 3, "ALFA"},      {"DIC", 6, "CZ12345678"},        {"PSC_FIRM", 4, "110 00"},
      {"MESTO_FIRM", 1, "Praha"},     {"NAZ_FIRM1", 2, "Alfa s.r.o."}, {"NAZ_FIRM3", 2, "Alfa s.r.o."},
      {"ADR_FIRM", 2, "Alfa s.r.o."},
  };
  for (const auto& c : cases) {
    const tSubjectSearch s = SubjectSearchOf(c.name, line);
    EXPECT_EQ(s.Order, c.order) << c.name;
    EXPECT_EQ(s.Text.view(), c.text) << c.name;
  }
}

// ---------------------------------------------------------------------------
// With code lists: checks, write-back, the dialog

class PrepaymentTest : public test::tCodeListWorld {
 protected:
  // The rate periods run from 2013 to 2023 and from 2024 onward, so the working date in 2026
  // selects 21/12/0 while a date in 2023 would select 21/15/10.
  void SetUp() override {
    tCodeListWorld::SetUp();
    VatRateTable = {};
    VatRateTable[0] = {20130101, 20231231, {21, 15, 10}};
    VatRateTable[1] = {20240101, 20991231, {21, 12, 0}};
    ProgramDate = "15.03.2026";
    UseProgramDate = true;
    ProcessedPeriod = {3, 2026};
    // Runs only after the tables and the date are set, because it fills WorkingDateVatRates from
    // them for 15.03.2026.
    Sazby_DPH_OK("15.03.2026", false, WorkingDateVatRates);
    NationalCurrencyCode = "CZK";
    DataRuntimeRecord = tDataRuntimeRecord{};
    DataRuntimeRecord.Record.ZaokrouhleniDPH = 2;
    // 12 is the document kind the dialog starts with; write-back stores it as "0012".
    DataRuntimeRecord.Record.UCTO_DDD = 12;
    // Each kind is given as number, band, form row, VAT account and advance account. Kinds 110,
    // 111 and 112 each zero out one of the last three, so each trips its own confirmation rule.
    Add(kVatKindList, Kind(101, 1, 65535, 343, 324));
    Add(kVatKindList, Kind(5, 0, 65535, 343, 324));
    Add(kVatKindList, Kind(110, 1, 0, 343, 324));
    Add(kVatKindList, Kind(111, 1, 65535, 0, 324));
    Add(kVatKindList, Kind(112, 1, 65535, 343, 0));
    Add(kVatKindList, Kind(201, 2, 65535, 343, 324));
  }
  void TearDown() override {
    while (VatKindFile()) CloseVatKindFile();
    VatRateTable = {};
    VatRowTable = {};
    UseProgramDate = false;
    DataRuntimeRecord = tDataRuntimeRecord{};
    tCodeListWorld::TearDown();
  }
  static TVatKindRecord Kind(std::uint16_t number, std::uint8_t band, std::uint16_t row,
                             std::uint16_t vatAccount, std::uint16_t advanceAccount) {
    TVatKindRecord r{};
    r.DRUH_ZDPL = number;
    r.NAZEV_ZDPL = "Tuzemsko"_w;
    r.PASMO_DPH = band;
    r.RADEK_FORM = row;
    r.SE_DPH = vatAccount;
    r.UCET_ZALOH_SU = advanceAccount;
    return r;
  }
  // Adds a chart account whose KOD and PARTNER flags decide, under the PAP rule, which of the
  // line's code and partner write-back fills.
  static void Account(std::uint16_t su, std::uint16_t ae, bool kod, bool partner) {
    tVetaRozvrh a{};
    a.SE = su;
    a.AE = ae;
    a.NAZ_UCT = "Zálohy"_w;
    a.KOD = kod;
    a.PARTNER = partner;
    Add(kChartList, a);
  }
  // A failing ASSERT in a void helper returns only from the helper; the calling test goes on with
  // the record missing.
  static void Address(const char* code, const char* ico, const char* dic, const char* name) {
    tExtAdresy file;
    file.Init(2, 0);
    ASSERT_TRUE(file.Ok);
    tVetaExtAdresa a{};
    a.MATCH_CODE = code;
    a.ICO = ico;
    a.DIC_FIRM = dic;
    a.NAZ_FIRM[0] = FromUtf8(name);
    a.ADR_FIRM = "Dlouhá 5"_w;
    a.MESTO_FIRM = "Brno";
    a.PSC_FIRM = "602 00";
    std::int32_t recNo = 0;
    // The record number is an out-parameter of AddRec.
    ASSERT_TRUE(file.AddRec(recNo, &a));
    file.Done();
  }
  // A credit line of 1 000,00 on account 324/1 whose stored data differ from
  // what the dialog starts with.
  static tEditUR CreditLine() {
    // Account 324/1 with a credit of 1 000,00. The tax date and period (1.1.2025, 1/2025) differ
    // from the working ones, so the dialog tests can see them replaced with 15.03.2026 and 3/2026.
    tEditUR line{};
    line.UR_.SU = 324;
    line.UR_.AE = 1;
    line.UR_.DAL = 1000;
    line.UR_.VS1 = "2026001";
    // The note "Beta a.s." is what the dialog shows as the subject name in NAZ_FIRM1.
    line.UR_.POZNAMKA = "Beta a.s.";
    line.DatumDPH = " 1. 1.2025";
    line.ObdobiDPH_Mesic = 1;
    line.ObdobiDPH_Rok = 2025;
    line.TextPoznamky = {};
    return line;
  }
  // Collects every logged message that contains the given text, so a test can count how often a
  // refusal was shown.
  std::vector<std::string> MessagesWith(const std::string& utf8) const {
    std::vector<std::string> found;
    for (const auto& m : ui.log)
      if (m.find(utf8) != std::string::npos) found.push_back(m);
    return found;
  }
};

// Calls CheckPrepaymentConfirmation on one payment per case, ordered by the rule number it should
// trip.
TEST_F(PrepaymentTest, ConfirmationChecksInTheirOrder) {
  struct tCase {
    const char* what;
    std::vector<tPaymentVatBand> bands;
    double sum;
    std::uint16_t docKind;
    tPrepaymentCheck verdict;
    int rule, band;
    std::string message;
  };
  // The shared start of the rule 3 to 6 messages, which put the kind number and name after a
  // carriage return.
  const std::string head = std::string("Druh zdanitelného plnění "_w) + "\r";
  // The sum check (rule 0) comes before every band check. Band is the index in Pasmo of the band
  // at fault and is -1 when the sum differs or the check passes. Rule 7 reports band 1 because
  // that band's kind needs a document kind. A band whose amount is zero is skipped even though it
  // has no kind.
  const tCase cases[] = {
      {"sum differs",
       {Band(0, 0, 800)},
       800,
       12,
       tPrepaymentCheck::SumDiffers,
       0,
       -1,
       std::string("Součet dílčích plateb není platbou celkovou !"_w) + Fix()},
      {"whole payment in band 0 without a kind, no document kind",
       {Band(0, 0, 1000)},
       1000,
       0,
       tPrepaymentCheck::Passed,
       0,
       -1,
       ""},
      {"band 0 with a kind of band 0 needs no document kind",
       {Band(0, 5, 1000)},
       1000,
       0,
       tPrepaymentCheck::Passed,
       0,
       -1,
       ""},
      {"band 1 without a kind",
       {Band(0, 0, 800), Band(1, 0, 200)},
       1000,
       12,
       tPrepaymentCheck::BandRefused,
       1,
       1,
       std::string("Nezadán druh zd.plnění pro "_w) + "\r" + std::string("ZÁKLADNÍ SAZBA DPH ."_w) + Fix()},
      {"unknown kind",
       {Band(1, 999, 1000)},
       1000,
       12,
       tPrepaymentCheck::BandRefused,
       2,
       0,
       std::string("Druh zdanitelného plnění 999 neexistuje !"_w) + Fix()},
      {"kind of another band",
       {Band(1, 201, 1000)},
       1000,
       12,
       tPrepaymentCheck::BandRefused,
       3,
       0,
       head + "201 Tuzemsko\r" + std::string("nemá pásmo DPH ZÁKLADNÍ SAZBA DPH ."_w) + Fix()},
      {"not a supply made",
       {Band(1, 110, 1000)},
       1000,
       12,
       tPrepaymentCheck::BandRefused,
       4,
       0,
       head + "110 Tuzemsko\r" + std::string(" není uskutečněným zd.plněním !"_w) + Fix()},
      {"no VAT account",
       {Band(1, 111, 1000)},
       1000,
       12,
       tPrepaymentCheck::BandRefused,
       5,
       0,
       head + "111 Tuzemsko\r" + std::string(" nemá definován účet DPH !"_w) + Fix()},
      {"no advance VAT account",
       {Band(1, 112, 1000)},
       1000,
       12,
       tPrepaymentCheck::BandRefused,
       6,
       0,
       head + "112 Tuzemsko\r" + std::string(" nemá definován účet evidované zálohové DPH !"_w) + Fix()},
      {"band 1 with a valid kind and document kind 0",
       {Band(0, 0, 800), Band(1, 101, 200)},
       1000,
       0,
       tPrepaymentCheck::DocumentKind,
       7,
       1,
       std::string("Není zadán druh dokladu pro daňové doklady úhrad plateb předem !"_w) + Fix()},
      {"band 1 with a valid kind and a document kind",
       {Band(0, 0, 800), Band(1, 101, 200)},
       1000,
       12,
       tPrepaymentCheck::Passed,
       0,
       -1,
       ""},
      {"an empty band with band 1 and no kind is skipped",
       {Band(0, 0, 1000), Band(1, 0, 0)},
       1000,
       0,
       tPrepaymentCheck::Passed,
       0,
       -1,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tPaymentVatGroup bands{};
    // Bands not listed in a case stay zero and therefore empty.
    for (std::size_t i = 0; i < c.bands.size(); ++i) bands.Pasmo[i] = c.bands[i];
    // The total is 1000 and the period 3/2026 is the working one, so only the bands, the sum and
    // the document kind vary.
    const auto r = CheckPrepaymentConfirmation(c.sum, 1000, c.docKind, 3, 2026, bands);
    EXPECT_EQ(r.Verdict, c.verdict);
    EXPECT_EQ(r.Rule, c.rule);
    EXPECT_EQ(r.Band, c.band);
    EXPECT_EQ(r.Message, c.message);
    // Only the missing-account rules 5 and 6 ask for the VAT-kind list; rules 1 to 6 return the
    // focus to the band, while rules 0 and 7 do not.
    EXPECT_EQ(r.OpenKindList(), c.rule == 5 || c.rule == 6);
    EXPECT_EQ(r.FocusBand(), c.rule >= 1 && c.rule <= 6);
    // The bands walked carry the document kind.
    if (c.verdict == tPrepaymentCheck::Passed) {
      // On a pass, every one of the five bands, including the empty ones, gets the document kind
      // as four digits, for example 12 gives "0012".
      for (const auto& b : bands.Pasmo) EXPECT_EQ(b.Identifikace.view(), WordToStrZ(c.docKind, 4).view());
    }
  }
}

TEST_F(PrepaymentTest, WriteBackWithThePapRule) {
  // Account 324/1 needs both the code and the partner, 324/2 needs neither, and 324/3 needs only
  // the code.
  Account(324, 1, true, true);
  Account(324, 2, false, false);
  Account(324, 3, true, false);
  DataRuntimeRecord.Record.PAP = true;
  // P05 is the only entry whose partner flag is set, and it is the code that every filling case
  // expects.
  DataRuntimeRecord.OperationCodes[0] = {"A01", "A02", "A03", "A04", "P05", "A06"};
  DataRuntimeRecord.PapPartnerFlags[0] = {0, 0, 0, 0, 1, 0};
  struct tCase {
    const char* what;
    bool pap;
    std::uint16_t ae;
    const char* dic;
    const char* kod;
    const char* partner;
  };
  const tCase cases[] = {
      {"code and partner from the tax number", true, 1, "CZ12345678", "P05", "12345678"},
      {"a tax number of one character gives an empty partner", true, 1, "C", "P05", ""},
      {"an account that needs neither keeps both", true, 2, "CZ12345678", "OLD", "87654321"},
      {"an account that needs the code only", true, 3, "CZ12345678", "P05", "87654321"},
      {"an account not in the chart needs neither", true, 9, "CZ12345678", "OLD", "87654321"},
      {"PAP off", false, 1, "CZ12345678", "OLD", "87654321"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // PAP is set in every iteration because the global keeps its value from the previous case.
    DataRuntimeRecord.Record.PAP = c.pap;
    tEditUR line = CreditLine();
    line.UR_.AE = c.ae;
    // Old values are planted so the cases that keep them can tell a kept value from a written one.
    line.UR_.KOD = "OLD";
    line.UR_.PARTNER = "87654321";
    line.SUBJEKT_DD_DIC = c.dic;
    line.SUBJEKT_DD_NAZ_FIRM[0] = "Gama spol. s r.o.";
    line.DD_ZFa_.Pasmo[0] = Band(0, 0, 1000);
    // Document kind 12 goes into every band as "0012". The note, BEZ_ZALOHY and the band amounts
    // are written whatever the PAP outcome.
    WriteBackPrepayment(12, line);
    EXPECT_EQ(line.UR_.KOD.view(), c.kod);
    EXPECT_EQ(line.UR_.PARTNER.view(), c.partner);
    EXPECT_EQ(line.UR_.POZNAMKA.view(), "Gama spol. s r.o.");
    EXPECT_TRUE(line.BEZ_ZALOHY);
    for (const auto& b : line.DD_ZFa_.Pasmo) EXPECT_EQ(b.Identifikace.view(), "0012");
    EXPECT_DOUBLE_EQ(line.DD_ZFa_.Pasmo[0].Uhrada_VcDPH_Kc, 1000);
  }
}

// The dialog's controls by name.
template <class T>
T* Named(QDialog& d, const char* name) {
  // Looks up a child control by object name; the result is null when no child matches, and the
  // callers dereference it.
  return d.findChild<T*>(QString::fromLatin1(name));
}

std::string TextOfPanel(QDialog& d, const char* name) { return TextOf(Named<TPanelQIR>(d, name)->text()); }

// Throws std::bad_cast when the window on screen is not the prepayment dialog.
tDialog_PPP& Ppp(QDialog& d) { return dynamic_cast<tDialog_PPP&>(d); }

TEST_F(PrepaymentTest, OpensWithTheWholePaymentInBand0AndEscLeavesTheLine) {
  tEditUR line = CreditLine();
  // The stored line already holds 200 in band 1, so the dialog opens with 1000 + 200 = 1200
  // against a payment of 1000.
  line.DD_ZFa_.Pasmo[1] = Band(1, 101, 200);
  // An old identification shows that Esc leaves even that field untouched.
  line.DD_ZFa_.Pasmo[1].Identifikace = "stará";
  // A copy of the line, compared byte by byte once the dialog has closed.
  const tEditUR before = line;
  std::string difference;
  tGuiScript script;
  script.Expect("Daňové údaje k přijaté platbě předem").Expect("Subjekt daňového dokladu");
  script.Inspect([&](QDialog& d) {
    tDialog_PPP& p = Ppp(d);
    // The whole credit of 1000 goes into band 0, next to the band 1 amount kept from the stored
    // line.
    EXPECT_DOUBLE_EQ(p.Line.DD_ZFa_.Pasmo[0].Uhrada_VcDPH_Kc, 1000);
    EXPECT_DOUBLE_EQ(p.Line.DD_ZFa_.Pasmo[1].Uhrada_VcDPH_Kc, 200);
    // The date and period are the working ones, not the stored 1.1.2025 and 1/2025.
    EXPECT_EQ(p.Line.DatumDPH.view(), "15.03.2026");
    EXPECT_EQ(p.Line.ObdobiDPH_Mesic, 3);
    EXPECT_EQ(p.Line.ObdobiDPH_Rok, 2026);
    EXPECT_EQ(p.DocumentKind, 12);
    EXPECT_EQ(TextOf(Named<TPrvek>(d, "NAZ_FIRM1")->text()), "Beta a.s.");
    // Band 1 at 21 %: 200 × 21 / 121 = 34.71.
    EXPECT_EQ(TextOfPanel(d, "DPH_1"), "         34,71");
    // The text is captured while the dialog is open and checked after the call returns.
    difference = TextOf(p.DifferenceLine->text());
    EXPECT_TRUE(d.grab().save(QString::fromStdString(test::TestOutputDir() + "/prepayment_vat.png")));
  });
  // F2 with 1200 against 1000 trips the sum rule; the dialog stays open, which the later edits
  // depend on.
  script.Key(Qt::Key_F2).Inspect([&](QDialog& d) {
    // Refused: the dialog is still open with the user's data, and more is
    // edited before the user leaves.
    tDialog_PPP& p = Ppp(d);
    EXPECT_DOUBLE_EQ(p.Line.DD_ZFa_.Pasmo[1].Uhrada_VcDPH_Kc, 200);
    // A typed value reaches p.Line only when the field is left, so each ShowText is followed by
    // focusing another control.
    p.VsField->setFocus();
    p.VsField->ShowText("999");
    p.CodeField->setFocus();
    p.CodeField->ShowText("XY");
    p.Rows[2].BandList->setFocus();
    // Choosing index 2 in row 2's band list sets that band's PasmoDPH to 2.
    p.Rows[2].BandList->setCurrentIndex(2);
    p.Rows[2].Payment->setFocus();
    p.Rows[2].Payment->ShowText("50");
    p.Rows[3].Payment->setFocus();
    EXPECT_EQ(p.Line.UR_.VS1.view(), "999");
    EXPECT_DOUBLE_EQ(p.Line.DD_ZFa_.Pasmo[2].Uhrada_VcDPH_Kc, 50);
    EXPECT_EQ(p.Line.DD_ZFa_.Pasmo[2].PasmoDPH, 2);
  });
  script.Key(Qt::Key_Escape);
  // Esc makes the call return false.
  EXPECT_FALSE(EditReceivedPrepaymentVat(line));
  EXPECT_EQ(ToUtf8(difference), "      1.200,00        Rozdíl:          200,00");
  EXPECT_EQ(MessagesWith(ToUtf8(std::string("Součet dílčích plateb není platbou celkovou !"_w))).size(), 1u);
  // However much was edited inside the dialog, the caller's line must be byte for byte as it was.
  EXPECT_EQ(std::memcmp(&line, &before, sizeof line), 0);
}

TEST_F(PrepaymentTest, DateAndPeriodExits) {
  // One row of VAT rows covering 2020/01 to 2099/12, so a period in 2019 has none.
  VatRowTable = {};
  VatRowTable[0].OdObdobi = 202001;
  VatRowTable[0].DoObdobi = 209912;
  tEditUR line = CreditLine();
  std::string item;
  tGuiScript script;
  script.Expect("Daňové údaje k přijaté platbě předem").Inspect([&](QDialog& d) {
    tDialog_PPP& p = Ppp(d);
    p.Rows[0].BandList->setFocus();
    p.Rows[0].BandList->setCurrentIndex(2);
    p.Rows[0].Payment->setFocus();
    // Band 2 at 12 %: 1000 × 12 / 112 = 107.142… which rounds to 107.14.
    EXPECT_DOUBLE_EQ(p.Line.DD_ZFa_.Pasmo[0].Uhrada_DPH_Kc, 107.14);
    // A date of other rates relabels every row and recalculates.
    p.DateField->setFocus();
    // A date in 2023 falls in the first rate period, where band 2 has 15 %.
    p.DateField->ShowText("15.03.2023");
    p.MonthField->setFocus();
    EXPECT_DOUBLE_EQ(p.Line.DD_ZFa_.Pasmo[0].SazbaDPH, 15);
    // The same 1000 at 15 %: 1000 × 15 / 115 = 130.43, which leaves a base of 869.57.
    EXPECT_DOUBLE_EQ(p.Line.DD_ZFa_.Pasmo[0].Uhrada_DPH_Kc, 130.43);
    EXPECT_DOUBLE_EQ(p.Line.DD_ZFa_.Pasmo[0].Uhrada_BezDPH_EUR, 869.57);
    // Row 4 was never touched, yet its list is relabelled with the new rate as well.
    item = TextOf(p.Rows[4].BandList->itemText(2));
    // A period without VAT rows is refused and keeps the focus.
    p.MonthField->ShowText("12");
    p.YearField->setFocus();
    p.YearField->ShowText("2019");
    // Leaving the year after 12/2019 is refused, so the focus stays on the year field and the
    // dialog is marked invalid.
    p.Rows[0].BandList->setFocus();
    EXPECT_EQ(d.focusWidget(), p.YearField);
    EXPECT_FALSE(p.Valid);
  });
  script.Key(Qt::Key_Escape);
  EXPECT_FALSE(EditReceivedPrepaymentVat(line));
  EXPECT_NE(ToUtf8(item).find("15% 1.SNÍŽENÁ SAZBA DPH"), std::string::npos) << ToUtf8(item);
  // The period message is logged exactly once.
  EXPECT_EQ(MessagesWith("Pro období").size(), 1u);
}

TEST_F(PrepaymentTest, RefusedBandGoesBackToItsListAndAMissingAccountOpensTheKinds) {
  tEditUR line = CreditLine();
  std::vector<std::string> captions;
  tGuiScript script;
  script.Expect("Daňové údaje k přijaté platbě předem").Inspect([&](QDialog& d) {
    tDialog_PPP& p = Ppp(d);
    p.Rows[1].BandList->setFocus();
    p.Rows[1].BandList->setCurrentIndex(1);
    // Kind 111 has no VAT account, so confirming it trips rule 5.
    p.Rows[1].KindBox->setText("111");
    p.Rows[1].Payment->setFocus();
    p.Rows[1].Payment->ShowText("121");
    p.Rows[0].Payment->setFocus();
    // 879 + 121 = 1000, so the sum check passes and the kind checks are reached.
    p.Rows[0].Payment->ShowText("879");
    p.VsField->setFocus();
  });
  // Rule 5: the message, then the VAT-kind list, then the dialog again.
  script.Key(Qt::Key_F2).Inspect([&](QDialog& w) { captions.push_back(TextOf(w.windowTitle())); });
  script.Key(Qt::Key_Escape).Inspect([&](QDialog& d) {
    tDialog_PPP& p = Ppp(d);
    // Closing the list returns to the dialog with the focus on the refused row's band list.
    EXPECT_EQ(d.focusWidget(), p.Rows[1].BandList);
    // With kind 0 and an amount of 121, row 1 now trips rule 1, which opens no list.
    p.Rows[1].KindBox->setText("0");
    p.Rows[1].BandList->setFocus();
    p.VsField->setFocus();
  });
  // Rule 1: no VAT-kind list.
  script.Key(Qt::Key_F2).Inspect([&](QDialog& d) { EXPECT_EQ(d.focusWidget(), Ppp(d).Rows[1].BandList); });
  script.Key(Qt::Key_Escape);
  EXPECT_FALSE(EditReceivedPrepaymentVat(line));
  // Exactly one caption shows that only the rule 5 refusal opened the list.
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_NE(captions[0].find("zdaniteln"), std::string::npos) << captions[0];
  EXPECT_EQ(MessagesWith(" nemá definován účet DPH !").size(), 1u);
  EXPECT_EQ(MessagesWith("Nezadán druh zd.plnění pro").size(), 1u);
}

TEST_F(PrepaymentTest, F10InTheLastBandFillsTheRestExactly) {
  tEditUR line = CreditLine();
  // An amount with a cent, so the fill-in must be exact to the cent.
  line.UR_.DAL = 1000.01;
  // 333.33 + 222.22 + 111.11 + 0.07 = 666.73, so F10 in band 4 must give 1000.01 - 666.73 =
  // 333.28.
  const char* const shares[] = {"333,33", "222,22", "111,11", "0,07"};
  tGuiScript script;
  script.Expect("Daňové údaje k přijaté platbě předem").Inspect([&](QDialog& d) {
    tDialog_PPP& p = Ppp(d);
    for (int i = 0; i < 4; ++i) {
      TPrvek* f = p.Rows[i].Payment;
      f->setFocus();
      f->ShowText(shares[i]);
    }
    p.Rows[4].Payment->setFocus();
  });
  script.Key(Qt::Key_F10).Inspect([&](QDialog& d) {
    tDialog_PPP& p = Ppp(d);
    EXPECT_DOUBLE_EQ(p.Line.DD_ZFa_.Pasmo[4].Uhrada_VcDPH_Kc, 333.28);
    EXPECT_DOUBLE_EQ(p.SumOfBands, 1000.01);
    // F10 leaves the focus in the field it filled.
    EXPECT_EQ(d.focusWidget(), p.Rows[4].Payment);
  });
  script.Key(Qt::Key_F2);
  ASSERT_TRUE(EditReceivedPrepaymentVat(line));
  double sum = 0;
  // Rounding at each step keeps floating-point drift out of the comparison with 1000.01.
  for (const auto& b : line.DD_ZFa_.Pasmo) sum = Rounded(2, sum + b.Uhrada_VcDPH_Kc);
  EXPECT_DOUBLE_EQ(sum, 1000.01);
  EXPECT_TRUE(line.BEZ_ZALOHY);
  EXPECT_EQ(line.UR_.POZNAMKA.view(), "Beta a.s.");
}

// "Korekce DPH" moves the base with the tax, and a confirmation right after
// stores a base that adds up with it.
TEST_F(PrepaymentTest, TaxCorrectionThenConfirmationStoresAMatchingBase) {
  tEditUR line = CreditLine();
  // 1210 at 21 % gives a tax of exactly 210 before the correction.
  line.UR_.DAL = 1210;
  tGuiScript script;
  script.Expect("Daňové údaje k přijaté platbě předem").Inspect([&](QDialog& d) {
    tDialog_PPP& p = Ppp(d);
    // The whole payment into band 1 with its kind.
    p.Rows[0].BandList->setCurrentIndex(1);
    p.Rows[0].KindBox->setText("101");
    // The band and the kind are set without moving the focus, so the recalculation is called
    // directly with the band list as its sender.
    p.Recalculate(p.Rows[0].BandList);
    EXPECT_DOUBLE_EQ(p.Line.DD_ZFa_.Pasmo[0].Uhrada_DPH_Kc, 210);
    // Clicking the tax control opens the "Korekce DPH" dialog.
    QTest::mouseClick(p.Rows[0].Tax, Qt::LeftButton);
  });
  script.Expect("Korekce DPH").Inspect([](QDialog& d) {
    EXPECT_TRUE(
        d.grab().save(QString::fromStdString(test::TestOutputDir() + "/prepayment_tax_correction.png")));
    // Takes the first TPrvek in the correction dialog, which receives the new tax.
    auto* f = d.findChild<TPrvek*>();
    f->setFocus();
    f->ShowText("209,99");
  });
  script.Key(Qt::Key_F2).Inspect([&](QDialog& d) {
    EXPECT_EQ(TextOfPanel(d, "DPH_0"), "        209,99");
    // The base follows the correction at once: 1210 - 209.99 = 1000.01.
    EXPECT_DOUBLE_EQ(Ppp(d).Line.DD_ZFa_.Pasmo[0].Uhrada_BezDPH_EUR, 1000.01);
  });
  // The second F2 confirms the main dialog: the sum is 1210, band 1 has kind 101 and the document
  // kind is 12.
  script.Key(Qt::Key_F2);
  ASSERT_TRUE(EditReceivedPrepaymentVat(line));
  const auto& b = line.DD_ZFa_.Pasmo[0];
  EXPECT_EQ(b.PasmoDPH, 1);
  EXPECT_EQ(b.DruhDPH, 101);
  EXPECT_DOUBLE_EQ(b.Uhrada_DPH_Kc, 209.99);
  EXPECT_DOUBLE_EQ(b.Uhrada_BezDPH_EUR, 1000.01);
  EXPECT_EQ(b.Identifikace.view(), "0012");
}

TEST_F(PrepaymentTest, SubjectCodeFillsTheSubjectAndMovesToTheBands) {
  Address("ALFA", "12345678", "CZ12345678", "Alfa s.r.o.");
  DataRuntimeRecord.Record.PAP = true;
  struct tCase {
    const char* code;
    bool known;
  };
  // Tries one match code that is in the address file and one that is not.
  for (const tCase c : {tCase{"ALFA", true}, tCase{"NIKDO", false}}) {
    SCOPED_TRACE(c.code);
    tEditUR line = CreditLine();
    // An old partner, which only a known code may replace.
    line.UR_.PARTNER = "staré"_w;
    tGuiScript script;
    script.Expect("Daňové údaje k přijaté platbě předem").Inspect([&](QDialog& d) {
      tDialog_PPP& p = Ppp(d);
      p.CodeField->setFocus();
      p.CodeField->ShowText(c.code);
    });
    script.Key(Qt::Key_Return).Inspect([&](QDialog& d) {
      tDialog_PPP& p = Ppp(d);
      if (c.known) {
        EXPECT_EQ(p.Line.SUBJEKT_DD_DIC.view(), "CZ12345678");
        EXPECT_EQ(p.Line.SUBJEKT_DD_NAZ_FIRM[0].view(), "Alfa s.r.o.");
        EXPECT_EQ(p.Line.SUBJEKT_DD_MESTO_FIRM.view(), "Brno");
        // With PAP on, a known code sets the partner to the address's ICO.
        EXPECT_EQ(p.Line.UR_.PARTNER.view(), "12345678");
        EXPECT_EQ(TextOf(Named<TPrvek>(d, "NAZ_FIRM1")->text()), "Alfa s.r.o.");
        // A known code moves the focus on to the first band list.
        EXPECT_EQ(d.focusWidget(), p.Rows[0].BandList);
      } else {
        EXPECT_EQ(p.Line.SUBJEKT_DD_DIC.view(), "");
        EXPECT_EQ(p.Line.SUBJEKT_DD_NAZ_FIRM[0].view(), "Beta a.s.");
        EXPECT_EQ(p.Line.UR_.PARTNER.view(), "staré"_w);
        // An unknown code changes nothing and keeps the focus away from the bands.
        EXPECT_NE(d.focusWidget(), p.Rows[0].BandList);
      }
    });
    script.Key(Qt::Key_Escape);
    EXPECT_FALSE(EditReceivedPrepaymentVat(line));
  }
}

TEST_F(PrepaymentTest, DoubleClickOpensTheAddressPickerInTheFieldsOrder) {
  Address("ALFA", "12345678", "CZ12345678", "Alfa s.r.o.");
  Address("BETA", "87654321", "CZ87654321", "Beta a.s.");
  DataRuntimeRecord.Record.PAP = true;
  struct tCase {
    const char* field;
    int order;
  };
  for (const tCase c : {tCase{"DIC", 6}, tCase{"PSC_FIRM", 4}, tCase{"NAZ_FIRM2", 2}}) {
    SCOPED_TRACE(c.field);
    tEditUR line = CreditLine();
    // "CZ8" positions the picker by tax number; of the two addresses only "CZ87654321" begins with
    // it.
    line.SUBJEKT_DD_DIC = "CZ8";
    int order = -1;
    tGuiScript script;
    script.Expect("Daňové údaje k přijaté platbě předem").Inspect([&](QDialog& d) {
      TPrvek* f = Named<TPrvek>(d, c.field);
      f->setFocus();
      QTest::mouseDClick(f, Qt::LeftButton);
    });
    script.Inspect([&](QDialog& picker) {
      // Records the browser's CurrentIndex, which must match the order SubjectSearchOf gives for
      // the field (6, 4 and 2).
      if (auto* list = dynamic_cast<TBrowser*>(&picker)) order = list->CurrentIndex;
    });
    if (std::string(c.field) == "DIC") {
      // Positioned at "CZ8": Beta is chosen.
      script.Key(Qt::Key_Return).Inspect([&](QDialog& d) {
        tDialog_PPP& p = Ppp(d);
        EXPECT_EQ(p.Line.SUBJEKT_DD_MATCH_CODE.view(), "BETA");
        EXPECT_EQ(p.Line.UR_.PARTNER.view(), "87654321");
      });
    } else {
      // Esc in the picker chooses nothing, so the match code stays empty.
      script.Key(Qt::Key_Escape).Inspect([&](QDialog& d) {
        EXPECT_EQ(Ppp(d).Line.SUBJEKT_DD_MATCH_CODE.view(), "");
      });
    }
    script.Key(Qt::Key_Escape);
    EXPECT_FALSE(EditReceivedPrepaymentVat(line));
    EXPECT_EQ(order, c.order);
  }
}

}  // namespace
}  // namespace qir
