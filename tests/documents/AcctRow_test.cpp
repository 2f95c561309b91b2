// The row panel of the accounting document in a test document: leaving the
// account, F10 and the Ctrl+M calculator in the amounts, which fields a line
// may edit, and the VAT data of a line (Ctrl D, Ctrl G, Ctrl Z).
#include "documents/AcctRow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPixmap>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "tests/documents/AcctDocHost.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// The tests of this file run in a temporary world made from the given mkdtemp-style directory
// template.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-udrow-XXXXXX"));

using test::tGuiScript;

// The chart holds 221/0 Banka, 221/1 Banka EUR, 311/0, 343/0, 343/2 and 518/0. The tests rely on
// 343/2 as the deduction account of the VAT kinds. TearDown resets DataInstallRecord because one
// test switches VAT payer status on.
class AcctRow : public test::tAcctHostWorld {
 protected:
  void SetUp() override {
    tAcctHostWorld::SetUp();
    AddAccountOf(221, 0, "Banka"_w);
    AddAccountOf(221, 1, "Banka EUR"_w, "EUR");
    // The extra true flag marks 311 as the account for which leaving the account field sets
    // JeSaldokontni to 2.
    AddAccountOf(311, 0, "Odběratelé"_w, "", true);
    AddAccountOf(343, 0, "DPH"_w);
    AddAccountOf(343, 2, "DPH odpočet"_w);
    AddAccountOf(518, 0, "Služby"_w);
  }
  void TearDown() override {
    DataInstallRecord = tDataInstallRecord{};
    tAcctHostWorld::TearDown();
  }
  // The header of a document in EUR at 25,50 for 1.
  static void Euro(TAcctDocHeader& h) {
    h.CurrencyIndex = 1;
    h.Rec.MENA = "EUR";
    h.Rec.KURZ = 25.5;
    h.Rec.MNOZSTVI = 1;
  }
  // Row j current, its line loaded.
  static tRadekUD& Current(test::tAcctHostDocument& doc, int j) {
    // The line is made current and loaded before the panel shows it, so the panel's fields show
    // line j's stored data before a test types into them.
    doc.L().SetCurrent(j, j);
    doc.L().LoadLine(j);
    doc.Row(j).ShowRecord(false);
    return doc.Row(j);
  }
  // Builds a VAT kind whose tax goes to 343/2. A nonzero linked value names the deduction kind
  // that is written into a new line next to the taxed one.
  static TVatKindRecord Kind(std::uint16_t no, const char* name, std::uint8_t band,
                             std::uint16_t linked = 0) {
    TVatKindRecord k{};
    k.DRUH_ZDPL = no;
    k.NAZEV_ZDPL = FromUtf8(name);
    k.PASMO_DPH = band;
    k.DRUH_ZDPL_ODPOCET = linked;
    k.SE_DPH = 343;
    k.AE_DPH = 2;
    return k;
  }
  void VatHeader(TAcctDocHeader& h) {
    // The rates are indexed by band: band 1 is 21 and band 2 is 12. So a base of 1000 in band 1
    // gives 210. The header's period 3/2024 is what a line with an empty period takes.
    h.VatRates = {0, 21, 12, 0, 0, 0};
    h.Rec.OBDOBI_DPH_MM = 3;
    h.Rec.OBDOBI_DPH_RRRR = 2024;
    h.Rec.DATUM_DPH = "15.03.2024";
  }
};

// An EUR account in a CZK document is refused with a message. SU and AE are reset to 0, and the
// field then shows "0". Accepted accounts copy currency, rate and currency kind from the account
// and the header. For example, 221/1 in the EUR document gets EUR at 25.5 with kind 2. An account
// missing from the chart is accepted with the home defaults.
TEST_F(AcctRow, LeavingTheAccountChecksItsCurrencyAgainstTheHeader) {
  struct tCase {
    const char* name;
    bool euroHeader;
    std::uint16_t su, ae;
    bool accepted;
    const char* mena;
    double kurz;
    std::uint8_t druhMeny, saldo;
  } cases[] = {
      {"EUR account in a CZK document", false, 221, 1, false, "", 1, 1, 0},
      {"EUR account in an EUR document", true, 221, 1, true, "EUR", 25.5, 2, 1},
      {"home account in an EUR document", true, 311, 0, true, "", 1, 1, 2},
      {"account not in the chart", false, 548, 9, true, "", 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& doc = NewDoc();
    if (c.euroHeader) Euro(doc.H());
    doc.Fill({LineWith(0, 0, 0, 0)});
    tRadekUD& row = Current(doc, 1);
    row.Su->ShowText(std::to_string(c.su));
    row.Ae->ShowText(std::to_string(c.ae));
    ui.log.clear();
    EXPECT_EQ(row.AccountExit(row.Ae), c.accepted);
    auto& l = doc.L().Line;
    if (c.accepted) {
      EXPECT_TRUE(ui.log.empty());
      EXPECT_EQ(l.UR_.SU, c.su);
    } else {
      ASSERT_EQ(ui.log.size(), 1u);
      EXPECT_EQ(
          ui.log[0],
          "INFORMACE: Nesoulad mezi cizí měnou určenou v záhlaví účetního dokladu a údajem ve Vámi vybraném "
          "účtu.\r\rNutno opravit !");
      EXPECT_EQ(l.UR_.SU, 0);
      EXPECT_EQ(l.UR_.AE, 0);
      EXPECT_EQ(TrimStr(row.Su->Text()).view(), "0");
    }
    EXPECT_EQ(ToUtf8(l.UR_.MENA), c.mena);
    EXPECT_EQ(l.UR_.KURZ, c.kurz);
    EXPECT_EQ(l.DruhMeny, c.druhMeny);
    EXPECT_EQ(l.JeSaldokontni, c.saldo);
  }
}

// A payment line (JeUhradou nonzero) keeps its EUR. Moving it to the home account 311 is refused
// with a message that names both currencies, and SU falls back to 0.
TEST_F(AcctRow, PaymentLineRefusesAnAccountOfAnotherCurrency) {
  auto& doc = NewDoc();
  auto pair = LineWith(221, 1, 100, 0);
  pair.UR_.MENA = "EUR";
  pair.JeUhradou = 7;
  doc.Fill({pair});
  tRadekUD& row = Current(doc, 1);
  row.Su->ShowText("311");
  row.Ae->ShowText("0");
  ui.log.clear();
  EXPECT_FALSE(row.AccountExit(row.Su));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0],
            "INFORMACE: Nesoulad mezi cizí měnou určenou v řádku účetního dokladu [EUR]\ra údajem ve Vámi "
            "vybraném účtu [].\r\rNutno opravit !");
  EXPECT_EQ(doc.L().Line.UR_.SU, 0);
}

TEST_F(AcctRow, F10BalancesTheGroup) {
  auto& doc = NewDoc();
  doc.Fill({LineWith(311, 0, 0, 100), LineWith(221, 0, 40, 0), LineWith(221, 0, 0, 0)});
  tRadekUD& row = Current(doc, 3);
  EXPECT_TRUE(row.AmountKeyDown(row.Md, vkF10, Qt::NoModifier));
  EXPECT_EQ(doc.L().Line.UR_.MA_DATI, 60);
  EXPECT_EQ(TrimStr(row.Md->Text()).view(), "60,00");
  doc.L().Line.UR_.MA_DATI = 0;
  EXPECT_TRUE(row.AmountKeyDown(row.Dal, vkF10, Qt::NoModifier));
  EXPECT_EQ(doc.L().Line.UR_.DAL, -60);
  // Other keys stay with the field.
  EXPECT_FALSE(row.AmountKeyDown(row.Md, vkF10, Qt::ShiftModifier));
  EXPECT_FALSE(row.AmountKeyDown(row.Md, 'M', Qt::ControlModifier));  // no foreign currency
}

TEST_F(AcctRow, CtrlMConvertsInTheCalculator) {
  auto& doc = NewDoc();
  Euro(doc.H());
  doc.Fill({LineWith(221, 0, 0, 0), LineWith(221, 1, 0, 0)});
  struct tCase {
    int line;
    const char* typed;
    const char* result;
    double amount;
  } cases[] = {
      {1, "10", "255,00", 255},  // the header's EUR into CZK at 25,50
      {2, "51", "2,00", 2},      // CZK into the account's EUR
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    tRadekUD& row = Current(doc, c.line);
    tGuiScript script;
    script.Expect("Výpočet ekvivalentu")
        .Inspect([&](QDialog& d) {
          auto* field = d.findChild<TPrvek*>(QStringLiteral("CASTKA"));
          ASSERT_TRUE(field);
          field->setText(QString::fromUtf8(c.typed));
          auto* result = d.findChild<TLabelQIR*>(QStringLiteral("VYSLEDEK"));
          ASSERT_TRUE(result);
          EXPECT_EQ(result->text().trimmed().toStdString(), c.result);
          // A picture of the calculator is saved for manual inspection.
          QPixmap(d.grab()).save(QStringLiteral("/tmp/d06l-calculator.png"));
        })
        .Key(Qt::Key_F2);
    EXPECT_TRUE(row.AmountKeyDown(row.Md, 'M', Qt::ControlModifier));
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(doc.L().Line.UR_.MA_DATI, c.amount);
  }
}

TEST_F(AcctRow, EditableFieldsFollowTheLine) {
  auto& doc = NewDoc();
  auto paired = LineWith(311, 0, 0, 100);
  paired.UR_.SALDO_PAR.Year = 2024;
  auto payment = LineWith(221, 1, 100, 0);
  payment.JeUhradou = 7;
  auto other = LineWith(518, 0, 5, 0);
  other.UR_.PRIJEM_ADR = 3;
  doc.Fill({paired, payment, other, LineWith(518, 0, 5, 0)});
  struct tCase {
    int line;
    bool accountLabel, amountLabel, vsLabel;
  } cases[] = {
      {1, true, true, true}, {2, false, true, false}, {3, true, true, true}, {4, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    tRadekUD& row = Current(doc, c.line);
    row.ZakazEditaciPolozek(true);
    EXPECT_EQ(row.Su->isHidden(), c.accountLabel);
    EXPECT_EQ(row.SuView->isHidden(), !c.accountLabel);
    EXPECT_EQ(row.Md->isHidden(), c.amountLabel);
    EXPECT_EQ(row.MdView->isHidden(), !c.amountLabel);
    EXPECT_EQ(row.Vs->isHidden(), c.vsLabel);
    if (c.accountLabel)
      EXPECT_EQ(row.SuView->text(), QStringLiteral("%1").arg(doc.L().Line.UR_.SU, 3, 10, QChar('0')));
  }
  // A read-only document shows every line as labels.
  auto& view = NewDoc({}, dfViewOnly);
  view.Fill({LineWith(518, 0, 5, 0)});
  tRadekUD& row = Current(view, 1);
  row.ZakazEditaciPolozek(true);
  EXPECT_TRUE(row.Su->isHidden());
  EXPECT_TRUE(row.Md->isHidden());
  EXPECT_TRUE(row.Poznamka->isHidden());
}

// Ctrl D is refused on a line carrying a currency. Ctrl D is also refused for a VAT payer before a
// tax document exists. Ctrl G is refused on a line with no VAT data. Each refusal shows exactly
// one message.
TEST_F(AcctRow, VatCommandsRefuseWhatTheyCantTake) {
  auto& doc = NewDoc();
  auto foreign = LineWith(221, 1, 10, 0);
  foreign.UR_.MENA = "EUR";
  doc.Fill({foreign, LineWith(518, 0, 10, 0)});
  {
    SCOPED_TRACE("Ctrl D on a line with a currency");
    tRadekUD& row = Current(doc, 1);
    ui.log.clear();
    row.EditLineVat();
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0],
              "INFORMACE: Zaúčtování daňového případu je možné pouze na účetním záznamu \revidujícím hodnoty "
              "v CZK !");
  }
  {
    SCOPED_TRACE("Ctrl D of a VAT payer before the tax document");
    DataInstallRecord.PlatceDPH = true;
    tRadekUD& row = Current(doc, 2);
    ui.log.clear();
    row.EditLineVat();
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(
        ui.log[0],
        "INFORMACE: Zaúčtování daňového případu je možné pouze na daňovém dokladu. \r\rPoužijte tlačítko "
        "\"Daňový doklad\".");
    // The payer flag is reset so the Ctrl G block runs as a non-payer.
    DataInstallRecord.PlatceDPH = false;
  }
  {
    SCOPED_TRACE("Ctrl G without VAT data");
    tRadekUD& row = Current(doc, 2);
    ui.log.clear();
    row.CorrectLineVat();
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0],
              "CHYBA: Řádek nenese daňové údaje.\rPro zadání daňových údajů použijte režim zadání DPH viz. "
              "<Ctrl D>.");
  }
}

TEST_F(AcctRow, CtrlZClearsOnlyTheVatData) {
  AddVatKind(Kind(101, "Tuzemsko základní", 1));
  auto& doc = NewDoc();
  auto vat = LineWith(343, 0, 210, 0);
  vat.UR_.TYP_DPH = 101;
  vat.UR_.ZAKLAD_MD = 1000;
  vat.UR_.MESIC_DPH = 3;
  vat.UR_.ROK_DPH = 2024;
  vat.UR_.PDP_VYK = "1";
  vat.UR_.VS1 = "FA1";
  doc.Fill({vat});
  tRadekUD& row = Current(doc, 1);
  // Ctrl Z clears the VAT kind, base, period, PDP_VYK and JeDPH but keeps the amount and the
  // variable symbol. Reloading the line checks the stored record rather than the panel.
  row.CancelLineVat();
  doc.L().LoadLine(1);
  const auto& r = doc.L().Line.UR_;
  EXPECT_EQ(r.TYP_DPH, 0);
  EXPECT_EQ(r.ZAKLAD_MD, 0);
  EXPECT_EQ(r.MESIC_DPH, 0);
  EXPECT_EQ(r.ROK_DPH, 0);
  EXPECT_TRUE(r.PDP_VYK.empty());
  EXPECT_EQ(r.MA_DATI, 210);
  EXPECT_EQ(ToUtf8(r.VS1), "FA1");
  EXPECT_EQ(doc.L().Line.JeDPH, 0);
}

TEST_F(AcctRow, CtrlDWritesTheVatLineFromThePreviousLinesAmount) {
  AddVatKind(Kind(101, "Tuzemsko základní", 1));
  auto& doc = NewDoc();
  VatHeader(doc.H());
  doc.Fill({LineWith(518, 0, 1000, 0), LineWith(343, 0, 0, 0)});
  tRadekUD& row = Current(doc, 2);
  tGuiScript script;
  // Typing kind 101 and pressing Return fills in the kind's name. The dialog takes the base 1000
  // from the previous line's debit and computes 1000 × 21 % = 210. After F2, the line is written
  // on 343 with the header's period, and the debit total becomes 1000 + 210 = 1210.
  script.Expect(" Daňové údaje pro 2. řádek ")
      .Type("101")
      .Key(Qt::Key_Return)
      .Inspect([](QDialog& d) {
        EXPECT_EQ(d.findChild<TLabelQIR*>(QStringLiteral("NAZEV"))->text().toStdString(),
                  "Tuzemsko základní");
        // The cast relies on the shown dialog being a tDialogZD. ControlsToData copies the
        // controls into VatMd and BaseMd so they can be read.
        auto& zd = static_cast<tDialogZD&>(d);
        zd.ControlsToData();
        EXPECT_EQ(zd.VatMd, 210);
        EXPECT_EQ(zd.BaseMd, 1000);
        QPixmap(d.grab()).save(QStringLiteral("/tmp/d06l-tDialogZD.png"));
      })
      .Key(Qt::Key_F2);
  row.EditLineVat();
  EXPECT_EQ(script.Pending(), 0u);
  doc.L().LoadLine(2);
  const auto& r = doc.L().Line.UR_;
  EXPECT_EQ(r.TYP_DPH, 101);
  EXPECT_EQ(r.MA_DATI, 210);
  EXPECT_EQ(r.ZAKLAD_MD, 1000);
  EXPECT_EQ(r.MESIC_DPH, 3);
  EXPECT_EQ(r.ROK_DPH, 2024);
  EXPECT_EQ(r.SU, 343);
  EXPECT_EQ(doc.L().Line.JeDPH, 1);
  EXPECT_EQ(doc.L().Totals.MD[0], 1210);
}

TEST_F(AcctRow, TheLinkedDeductionGoesIntoANewNextLine) {
  AddVatKind(Kind(102, "Přenesení výstup", 1, 103));
  AddVatKind(Kind(103, "Přenesení odpočet", 1));
  auto& doc = NewDoc();
  VatHeader(doc.H());
  auto base = LineWith(343, 0, 0, 0);
  base.UR_.ZAKLAD_MD = 500;
  doc.Fill({base, LineWith(518, 0, 77, 0)});
  tRadekUD& row = Current(doc, 1);
  tGuiScript script;
  script.Expect(" Daňové údaje pro 1. řádek ").Type("102").Key(Qt::Key_Return).Key(Qt::Key_F2);
  row.EditLineVat();
  EXPECT_EQ(script.Pending(), 0u);
  auto& l = doc.L();
  ASSERT_EQ(l.LineCount, 3);
  l.LoadLine(1);
  EXPECT_EQ(l.Line.UR_.TYP_DPH, 102);
  EXPECT_EQ(l.Line.UR_.MA_DATI, 105);
  l.LoadLine(2);
  EXPECT_EQ(l.Line.UR_.TYP_DPH, 103);
  EXPECT_EQ(l.Line.UR_.SU, 343);
  EXPECT_EQ(l.Line.UR_.AE, 2);
  EXPECT_EQ(l.Line.UR_.DAL, 105);
  EXPECT_EQ(l.Line.UR_.ZAKLAD_DAL, 500);
  // The line that held data moved down, whole.
  l.LoadLine(3);
  EXPECT_EQ(l.Line.UR_.SU, 518);
  EXPECT_EQ(l.Line.UR_.MA_DATI, 77);
}

TEST_F(AcctRow, CtrlGCorrectsTheAmountsAndKeepsTheRate) {
  AddVatKind(Kind(101, "Tuzemsko základní", 1));
  AddVatKind(Kind(105, "Tuzemsko snížená", 2));
  auto& doc = NewDoc();
  VatHeader(doc.H());
  auto vat = LineWith(343, 0, 210, 0);
  vat.UR_.TYP_DPH = 101;
  vat.UR_.ZAKLAD_MD = 1000;
  doc.Fill({vat});
  tRadekUD& row = Current(doc, 1);
  tGuiScript script;
  // During correction the base field is disabled. The VAT amount is changed to 209.50, and the
  // kind to 105 of band 2. The change of kind is refused because the band's rate differs, so the
  // kind stays 101 while the new amount is kept.
  script.Expect(" Daňové údaje pro 1. řádek ")
      .Inspect([](QDialog& d) {
        EXPECT_FALSE(d.findChild<TPrvek*>(QStringLiteral("ZAKLAD_MD"))->isEnabled());
        d.findChild<TPrvek*>(QStringLiteral("DPH_MD"))->setText("209,50");
        d.findChild<TPrvek*>(QStringLiteral("DRUH"))->setText("105");
      })
      .Key(Qt::Key_Return)
      .Key(Qt::Key_F2);
  ui.log.clear();
  row.CorrectLineVat();
  EXPECT_EQ(script.Pending(), 0u);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Nelze zadat druh zdanitelného plnění s jinou sazbou DPH!");
  doc.L().LoadLine(1);
  EXPECT_EQ(doc.L().Line.UR_.TYP_DPH, 101);
  EXPECT_EQ(doc.L().Line.UR_.MA_DATI, 209.5);
  EXPECT_EQ(doc.L().Line.UR_.MESIC_DPH, 3);  // the empty period took the header's
}

TEST_F(AcctRow, WindowWithLinesRendersToPng) {
  AddVatKind(Kind(101, "Tuzemsko základní", 1));
  auto& doc = NewDoc({true, false, false, true});
  auto paired = LineWith(311, 0, 0, 1210);
  paired.UR_.SALDO_PAR.Year = 2024;
  paired.UR_.VS1 = "240017";
  auto vat = LineWith(343, 0, 210, 0);
  vat.UR_.TYP_DPH = 101;
  doc.Fill({LineWith(221, 0, 1210, 0), paired, LineWith(518, 0, 1000, 0), vat});
  // Each row panel is refreshed and the rows are fitted to the line count. processEvents lets the
  // shown window lay out and paint before it is grabbed to a PNG.
  for (int j = 1; j <= 4; ++j) doc.L().RefreshRowPanel(1, j, j);
  doc.L().FitRowsToCount();
  doc.L().ShowTotals();
  doc.Window->show();
  QApplication::processEvents();
  EXPECT_TRUE(QPixmap(doc.Window->grab()).save(QStringLiteral("/tmp/d06l-window.png")));
  doc.Window->hide();
}

}  // namespace
}  // namespace qir
