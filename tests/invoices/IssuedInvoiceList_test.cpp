// The issued-invoice list and selector, where they differ from the received
// ones: the filters of both windows and the parameters dialog in its three
// forms.
#include "invoices/IssuedInvoiceList.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "tests/invoices/InvoiceListWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tGuiScript;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-fhlist-XXXXXX"));

using InvoiceListTest = test::tInvoiceListWorld<tIssuedInvoiceRole>;

// Every row below starts from Full(12), so each case changes only the fields it names.
TIssuedInvoiceHeaderRec Full(int number) { return test::tIssuedListSide::Full(number); }

// ---------------------------------------------------------------------------
// Filters

TEST_F(InvoiceListTest, ListFilter) {
  // One case of the list filter: its name for the failure trace, a change made to a fresh
  // selection and header, and whether IssuedInvoiceListPasses must then admit the header.
  struct tRow {
    const char* name;
    std::function<void(tIssuedInvoiceSelection&, TIssuedInvoiceHeaderRec&)> set;
    bool passes;
  };
  // Most cases come in pairs, one that admits and one that refuses, so each filter's boundary is
  // pinned from both sides.
  const tRow rows[] = {
      {"no restriction", [](auto&, auto&) {}, true},
      {"book mask", [](auto& s, auto&) { s.Book = "0008"; }, false},
      {"book mask with wildcards", [](auto& s, auto&) { s.Book = "000?"; }, true},
      {"year and month",
       [](auto& s, auto&) {
         // This row passes and the next one, with month 04, fails, so the Full(12) header is dated
         // March 2024.
         s.Year = "2024";
         s.Month = "03";
       },
       true},
      {"other month", [](auto& s, auto&) { s.Month = "04"; }, false},
      {"kind is the series", [](auto& s, auto&) { s.Kind = "  12"; }, true},
      {"number mask", [](auto& s, auto&) { s.Number = "24001?????"; }, true},
      {"send date in range",
       [](auto& s, auto&) {
         // Send dates are compared as yyyymmdd numbers with both ends included: 20240301 to
         // 20240305 admits the header and 20240301 to 20240304 refuses it, so its send date is
         // 20240305.
         s.TestSendDate = true;
         s.SendFromLong = 20240301;
         s.SendToLong = 20240305;
       },
       true},
      {"send date after the range",
       [](auto& s, auto&) {
         s.TestSendDate = true;
         s.SendFromLong = 20240301;
         s.SendToLong = 20240304;
       },
       false},
      {"not sent: refused for a range from a date",
       [](auto& s, auto& h) {
         // With the send date cleared, a range starting at 20240301 refuses the header, while the
         // next row, which leaves the lower bound at its default, admits it.
         h.DatumOdeslani.clear();
         s.TestSendDate = true;
         s.SendFromLong = 20240301;
         s.SendToLong = 20240331;
       },
       false},
      {"not sent: admitted for a range from 0",
       [](auto& s, auto& h) {
         h.DatumOdeslani.clear();
         s.TestSendDate = true;
         s.SendToLong = 20240331;
       },
       true},
      {"unpaid mode refuses a cancelled invoice",
       [](auto& s, auto& h) {
         // Storno refuses the header both in unpaid mode 1 and in paid mode 2, even though its
         // open 1234.5 would otherwise admit it in mode 1.
         s.UnpaidMode = 1;
         h.Storno = 1;
       },
       false},
      {"paid mode refuses a cancelled invoice",
       [](auto& s, auto& h) {
         s.UnpaidMode = 2;
         h.Storno = 2;
       },
       false},
      {"unpaid mode admits an open invoice", [](auto& s, auto&) { s.UnpaidMode = 1; }, true},
      {"paid mode refuses an open invoice", [](auto& s, auto&) { s.UnpaidMode = 2; }, false},
      {"paid mode admits a paid one",
       [](auto& s, auto& h) {
         // Only the home amount is cleared; the amount in currency stays at 1234.5, and paid mode
         // 2 still admits the header.
         s.UnpaidMode = 2;
         h.NezaplacenaCastka = 0;
       },
       true},
      {"TYP restriction",
       [](auto& s, auto& h) {
         s.TypedOnly = true;
         h.TYP = 0;
       },
       false},
      {"classification", [](auto& s, auto&) { s.Classification = "BETA??????"; }, false},
      {"name", [](auto& s, auto&) { s.Name = "Odb" + std::string(27, '?'); }, true},
      {"customer IČO", [](auto& s, auto&) { s.CustomerIco = "1234567?"; }, true},
      {"Zobrazit 1 refuses an integrated invoice",
       [](auto& s, auto& h) {
         // ImportUcto values 1 and 3 both count as integrated, and the untouched Full header
         // counts as not integrated.
         s.Show = 1;
         h.ImportUcto = 1;
       },
       false},
      {"Zobrazit 1 admits a not integrated one", [](auto& s, auto&) { s.Show = 1; }, true},
      {"Zobrazit 2 refuses a not integrated one", [](auto& s, auto&) { s.Show = 2; }, false},
      {"Zobrazit 2 admits an integrated one",
       [](auto& s, auto& h) {
         s.Show = 2;
         h.ImportUcto = 3;
       },
       true},
      {"fiscal-year restriction",
       [](auto& s, auto& h) {
         // Year and month are wildcards, so only FiscalYearOnly decides; an identification from
         // March 2023 falls outside the fiscal year, which the dialog test finds preset to 2024.
         s.Year = "????";
         s.Month = "0?";
         s.FiscalYearOnly = true;
         h.Identifikace = "202303  1200001";
       },
       false},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    tIssuedInvoiceSelection s;
    TIssuedInvoiceHeaderRec h = Full(12);
    // Both unpaid amounts are set before the row's change, so the default case is an open invoice
    // and a row can still zero them.
    h.NezaplacenaCastka = h.NEZAPLACENO_CIZI_MENA = 1234.5;
    row.set(s, h);
    EXPECT_EQ(IssuedInvoiceListPasses(s, h), row.passes);
  }
}

TEST_F(InvoiceListTest, SelectorFilter) {
  struct tRow {
    const char* name;
    std::function<void(tIssuedInvoiceSelection&, tIssuedInvoiceAdmission&, TIssuedInvoiceHeaderRec&)> set;
    // With 0 the amounts decide; with '1', unpaid mode 1 refuses the open header and paid mode 2
    // admits it, so the flag overrides the amounts.
    char keyFlag;
    bool passes;
  };
  const auto paid = [](TIssuedInvoiceHeaderRec& h) { h.NezaplacenaCastka = h.NEZAPLACENO_CIZI_MENA = 0; };
  const tRow rows[] = {
      {"no restriction", [](auto&, auto&, auto&) {}, 0, true},
      {"IČO mask", [](auto& s, auto&, auto&) { s.Ico = "87654321"; }, 0, false},
      {"mode 1 by the amounts", [](auto& s, auto&, auto&) { s.UnpaidMode = 1; }, 0, true},
      {"mode 1 by the key's flag", [](auto& s, auto&, auto&) { s.UnpaidMode = 1; }, '1', false},
      {"mode 2 by the key's flag", [](auto& s, auto&, auto&) { s.UnpaidMode = 2; }, '1', true},
      {"mode 3: paid advance invoice in no compensation",
       [&](auto& s, auto&, auto& h) {
         // Mode 3 admits a paid header only when TYP is 2 and PRIZNAK_ZAPOCTU is 0, and it admits
         // the open ordinary one.
         s.UnpaidMode = 3;
         h.TYP = 2;
         paid(h);
       },
       0, true},
      {"mode 3: paid advance invoice in a compensation",
       [&](auto& s, auto&, auto& h) {
         s.UnpaidMode = 3;
         h.TYP = 2;
         h.PRIZNAK_ZAPOCTU = 1;
         paid(h);
       },
       0, false},
      {"mode 3: paid ordinary invoice",
       [&](auto& s, auto&, auto& h) {
         s.UnpaidMode = 3;
         paid(h);
       },
       0, false},
      {"mode 3: unpaid ordinary invoice", [](auto& s, auto&, auto&) { s.UnpaidMode = 3; }, 0, true},
      {"DRUH outside the admitted set", [](auto&, auto& a, auto&) { a.Kinds.reset(0); }, 0, false},
      {"TYP outside the admitted set", [](auto&, auto& a, auto&) { a.Types.reset(1); }, 0, false},
      {"only foreign invoices", [](auto&, auto& a, auto&) { a.CurrencyMode = 1; }, 0, false},
      {"only domestic invoices", [](auto&, auto& a, auto&) { a.CurrencyMode = 0; }, 0, true},
      {"domestic code matches an invoice without currency", [](auto& s, auto&, auto&) { s.Currency = "CZK"; },
       0, true},
      {"other code", [](auto& s, auto&, auto&) { s.Currency = "EUR"; }, 0, false},
      {"the invoice's code",
       [](auto& s, auto&, auto& h) {
         // An empty NazevMeny counts as CZK, so Currency CZK admits the Full header, and EUR
         // admits only a header whose NazevMeny is EUR.
         s.Currency = "EUR";
         h.NazevMeny = "EUR";
       },
       0, true},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    tIssuedInvoiceSelection s;
    // The default admission passes Full(12). Clearing bit 0 of Kinds or bit 1 of Types refuses it,
    // so its DRUH is 0 and its TYP is 1.
    tIssuedInvoiceAdmission a;
    TIssuedInvoiceHeaderRec h = Full(12);
    h.NezaplacenaCastka = h.NEZAPLACENO_CIZI_MENA = 1234.5;
    row.set(s, a, h);
    EXPECT_EQ(IssuedInvoiceSelectorPasses(s, a, h, row.keyFlag), row.passes);
  }
}

// ---------------------------------------------------------------------------
// The windows

TEST_F(InvoiceListTest, DialogNarrowsTheListAndTellsWhenNothingPasses) {
  Store({Full(1), Full(2)});
  // Confirmed with a number mask that fits nothing: the empty-list text.
  tRolovaniFH list;
  ASSERT_TRUE(list.Init(80, 0, "Faktury"_w, "", "V", 0));
  // AskParameters makes Execute open the parameters dialog first; with OfferShow set that dialog
  // has one combo box, and the selector's dialog, without it, has none.
  list.Selection.AskParameters = true;
  list.Selection.OfferShow = true;
  std::vector<std::string> texts;
  {
    // The steps are queued before Execute and used in order while it runs; Pending at 0 shows that
    // every expected window appeared.
    tGuiScript script;
    test::tRealWindows real;
    script.Expect("Zadejte parametry výběru faktur ke zpracování").Inspect([&](QDialog& d) {
      Shot(d, "d08-params-list.png");
      auto fields = d.findChildren<TPrvek*>();
      ASSERT_GE(fields.size(), 2);
      // The second field is the number mask, which is read back from Selection.Number after Done.
      fields[1]->setText("999");
      EXPECT_EQ(d.findChildren<QComboBox*>().size(), 1);
    });
    script.Key(Qt::Key_F2);
    // After F2 confirms, the empty result shows a two-line message; Escape closes it and Execute
    // returns 0.
    script.Expect("Vámi zadaným parametrům").Expect("nevyhověla žádná data.").Key(Qt::Key_Escape);
    EXPECT_EQ(list.Execute(), 0);
    EXPECT_EQ(script.Pending(), 0u);
  }
  list.Done();
  EXPECT_EQ(list.Selection.Number.view().substr(0, 3), "999");
  // The year preset of a calendar fiscal year, and the start at its key.
  EXPECT_EQ(list.Selection.Year, "2024");
  EXPECT_EQ(list.KeyPrefix, "2024");
  EXPECT_EQ(list.CurrentIndex, 1);
}

// After Execute fails on Escape and ReleaseSelection runs, the masks set beforehand are back to
// full-width question marks (four for Book, ten for Ico) and the send-date test is off.
TEST_F(InvoiceListTest, CancelledSelectorDialogReturnsEveryMaskToWildcards) {
  Store({Full(1)});
  tSelekceFH selector;
  ASSERT_TRUE(selector.Setup("Výběr faktur"_w, "x", 1, 0));
  selector.Selection.AskParameters = true;
  selector.Selection.Book = "0007";
  selector.Selection.Ico = "12345678";
  tGuiScript script;
  script.Expect("Zadejte parametry výběru faktur ke zpracování").Inspect([&](QDialog& d) {
    Shot(d, "d08-params-selector.png");
    EXPECT_EQ(d.findChildren<QComboBox*>().size(), 0);
  });
  script.Key(Qt::Key_Escape);
  EXPECT_FALSE(selector.Execute());
  selector.ReleaseSelection();
  EXPECT_EQ(selector.Selection.Book, "????");
  EXPECT_EQ(selector.Selection.Ico, "??????????");
  EXPECT_EQ(selector.Selection.Year, "????");
  EXPECT_FALSE(selector.Selection.TestSendDate);
}

TEST_F(InvoiceListTest, SelectorWithCurrencyMarksAndKeepsTheChosenCurrency) {
  TIssuedInvoiceHeaderRec eur = Full(2);
  eur.NazevMeny = "EUR";
  eur.Kurz = 25;
  Store({Full(1), eur, Full(3)});
  class tWithCurrency : public tSelekceFH {
   public:
    bool CanExecute() override { return AskSelectionParametersWithCurrency(); }
  } selector;
  ASSERT_TRUE(selector.Setup("Výběr faktur"_w, "x", 1, 0));
  selector.Selection.AskParameters = true;
  // Currency CZK matches the two headers that have no currency, so the selector lists two rows and
  // leaves out the EUR header.
  selector.Selection.Currency = "CZK";
  std::vector<std::string> rows;
  tGuiScript script;
  script.Expect("Zadejte parametry výběru faktur ke zpracování").Inspect([&](QDialog& d) {
    EXPECT_EQ(d.findChildren<QComboBox*>().size(), 1);
    Shot(d, "d08-params-currency.png");
  });
  script.Key(Qt::Key_F2);
  // Return marks the first row with Setup's mark 'x' before the rows are read; F2 then confirms,
  // and the selection file holds that one record.
  script.Expect("Výběr faktur").Key(Qt::Key_Return).Inspect([&](QDialog& d) {
    rows = Rows(d);
    Shot(d, "d08-invoice-selector.png");
  });
  script.Key(Qt::Key_F2);
  EXPECT_TRUE(selector.Execute());
  ASSERT_EQ(rows.size(), 2u) << "the EUR invoice is left out";
  EXPECT_EQ(rows[0].substr(0, 1), "x");
  EXPECT_EQ(selector.SelectionFile->UsedRecs(), 1);
  selector.ReleaseSelection();
}

}  // namespace
}  // namespace qir
