// The issued-invoice list and selector: the column catalogue of
// VFV_ROLOVANI_FH and the default line, the filters of both windows, the
// sort captions, the parameters dialog in its three forms, the notes mark
// and the choice of a row.
#include "invoices/IssuedInvoiceList.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Numbers.h"
#include "reports/NotesFiles.h"
#include "shell/a_QirCfg.h"
#include "tests/invoices/InvoiceListWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Ident;
using test::IssuedHeader;
using test::tGuiScript;

const auto* const gWorld =
    test::AddFileEnvironment(new test::tTempWorld("/tmp/qir-fhlist-XXXXXX"));

std::string U8(std::string_view cp1250) { return ToUtf8(cp1250); }

using InvoiceListTest = test::tInvoiceListWorld<tIssuedInvoiceRole>;

TIssuedInvoiceHeaderRec Full(int number) {
  TIssuedInvoiceHeaderRec h = IssuedHeader(number, 1234.5);
  h.KnihaVF = 7;
  h.Partner = "ALFA";
  h.ICO_ODB = "12345678";
  h.DatumOdeslani = " 5. 3.2024";
  h.CastkaCelkem = 1234.5;
  return h;
}

// ---------------------------------------------------------------------------
// Columns

TEST_F(InvoiceListTest, ConfiguredColumnsKeepKnownCodesInOrder) {
  const tInvoiceColumnLayout layout = ParseIssuedInvoiceColumns("01_13 99_10 35_14");
  ASSERT_EQ(layout.size(), 2u);
  EXPECT_EQ(layout[0].Code, 1);
  EXPECT_EQ(layout[1].Code, 35);
  EXPECT_EQ(layout[1].Width, 14);
  EXPECT_TRUE(ParseIssuedInvoiceColumns("").empty());
  // Entries are cut to five characters: "09_301" is column 9 of width 30.
  const tInvoiceColumnLayout cut = ParseIssuedInvoiceColumns("  09_301   04_05 ");
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].Width, 30);
  EXPECT_EQ(cut[1].Code, 4);
}

// Left open by the column table of 54 entries: further entries are ignored,
// never written past the table.
TEST_F(InvoiceListTest, EntriesPastTheFiftyFourthAreIgnored) {
  std::string value;
  for (int i = 0; i < 60; ++i) value += (i == 59 ? "37_03 " : "04_10 ");
  const tInvoiceColumnLayout layout = ParseIssuedInvoiceColumns(value);
  ASSERT_EQ(layout.size(), kMaxInvoiceColumns);
  for (const auto& e : layout) EXPECT_EQ(e.Code, 4);
}

TEST_F(InvoiceListTest, ColumnContentsFitTheirWidthOnTheirSide) {
  TIssuedInvoiceHeaderRec h = Full(3);
  h.NazevMeny = "EUR";
  h.Kurz = 25;
  h.MnozstviKurzu = 1;
  TIssuedInvoiceHeaderRec home = Full(4);
  struct tRow {
    const char* name;
    const char* layout;
    const TIssuedInvoiceHeaderRec* header;
    const char* line;  // UTF-8
  };
  const tRow rows[] = {
      {"period in 5 shows the two-digit year", "02_05", &h, "03/24 "},
      {"period in 7 shows the four-digit year", "02_07", &h, "03/2024 "},
      {"book led by zeros to the width", "03_06", &h, "000007 "},
      {"a date in 8 shows the two-digit year", "28_08", &h, " 5. 3.24 "},
      {"a date in 10 stays as stored", "28_10", &h, " 5. 3.2024 "},
      {"an amount is trimmed and padded on the left", "35_14", &h, "      1.234,50 "},
      {"an amount narrower than its text is cut", "35_04", &h, "1.23 "},
      {"a text column is padded on the right", "06_06", &h, "ALFA   "},
      {"the rate of a foreign invoice", "40_28", &h, " 25.000000 CZK za      1 EUR "},
      {"no rate for a domestic invoice", "40_05", &home, "      "},
      {"currency of a domestic invoice", "37_03", &home, "CZK "},
      {"instalments only with periodic due dates", "42_05", &h, "      "},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    const Str line = IssuedInvoiceColumnsLine(ParseIssuedInvoiceColumns(row.layout), *row.header);
    EXPECT_EQ(U8(line), row.line);
  }
}

TEST_F(InvoiceListTest, HeadingsAreAlignedAsTheirColumns) {
  const Str heading = IssuedInvoiceColumnsHeading(ParseIssuedInvoiceColumns("01_08 35_16 39_16 02_05"));
  EXPECT_EQ(U8(heading), "Doklad     Faktura celkem  Nezaplaceno CZK Úč.ob ");
}

TEST_F(InvoiceListTest, DefaultLine) {
  struct tRow {
    const char* name;
    std::function<void(TIssuedInvoiceHeaderRec&)> change;
    std::size_t at;      // 0-based byte position in the windows-1250 line
    std::string expect;  // windows-1250 bytes expected there
  };
  const tRow rows[] = {
      {"integrated", [](auto& h) { h.ImportUcto = 1; }, 5, std::string("ú"_w)},
      {"not integrated", [](auto&) {}, 5, " "},
      {"cancelled", [](auto& h) { h.Storno = 1; }, 13, "*"},
      {"cancelling", [](auto& h) { h.Storno = 2; }, 13, "#"},
      {"penalty", [](auto& h) { h.PriznakPenale = 'P'; }, 36, "~"},
      {"place of delivery for kind 3",
       [](auto& h) {
         h.DRUH = 3;
         h.MIST_URC = "Sklad Brno";
       },
       37, "Sklad Brno"},
      {"customer otherwise", [](auto& h) { h.MIST_URC = "Sklad Brno"; }, 37, std::string("Odběratel"_w)},
      {"domestic code without currency", [](auto&) {}, 83, "CZK "},
      {"the invoice currency", [](auto& h) { h.NazevMeny = "EUR"; }, 83, "EUR "},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    TIssuedInvoiceHeaderRec h = Full(12);
    row.change(h);
    const Str line = IssuedInvoiceDefaultLine(h);
    ASSERT_GE(line.size(), row.at + row.expect.size());
    EXPECT_EQ(std::string(line.view().substr(row.at, row.expect.size())), row.expect) << U8(line);
  }
  const Str line = IssuedInvoiceDefaultLine(Full(12));
  EXPECT_EQ(U8(line.view().substr(0, 36)), " 0007 03/2024 12/00012    240012    ");
}

TEST_F(InvoiceListTest, SortCaptions) {
  EXPECT_EQ(U8(IssuedInvoiceSortCaption(1, false)), "tříděno dle identifikace dokladu (RRRRMMDDDDCCCCC)");
  EXPECT_EQ(U8(IssuedInvoiceSortCaption(3, false)),
            "tříděno dle nezaplacenosti faktury (0,1) a názvu odběratele");
  EXPECT_EQ(U8(IssuedInvoiceSortCaption(3, true)), "tříděno dle názvu odběratele");
  EXPECT_EQ(U8(IssuedInvoiceSortCaption(5, false)),
            "tříděno dle nezaplacenosti faktury (0,1) a variabilního symbolu");
  EXPECT_EQ(U8(IssuedInvoiceSortCaption(5, true)), "tříděno dle variabilního symbolu");
  EXPECT_EQ(U8(IssuedInvoiceSortCaption(7, false)), "tříděno dle výše nezaplacené částky v CZK");
  for (std::uint16_t k = 1; k <= 7; ++k) EXPECT_FALSE(IssuedInvoiceSortCaption(k, false).empty()) << k;
}

// ---------------------------------------------------------------------------
// Filters

TEST_F(InvoiceListTest, ListFilter) {
  struct tRow {
    const char* name;
    std::function<void(tIssuedInvoiceSelection&, TIssuedInvoiceHeaderRec&)> set;
    bool passes;
  };
  const tRow rows[] = {
      {"no restriction", [](auto&, auto&) {}, true},
      {"book mask", [](auto& s, auto&) { s.Book = "0008"; }, false},
      {"book mask with wildcards", [](auto& s, auto&) { s.Book = "000?"; }, true},
      {"year and month",
       [](auto& s, auto&) {
         s.Year = "2024";
         s.Month = "03";
       },
       true},
      {"other month", [](auto& s, auto&) { s.Month = "04"; }, false},
      {"kind is the series", [](auto& s, auto&) { s.Kind = "  12"; }, true},
      {"number mask", [](auto& s, auto&) { s.Number = "24001?????"; }, true},
      {"send date in range",
       [](auto& s, auto&) {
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
    h.NezaplacenaCastka = h.NEZAPLACENO_CIZI_MENA = 1234.5;
    row.set(s, h);
    EXPECT_EQ(IssuedInvoiceListPasses(s, h), row.passes);
  }
}

TEST_F(InvoiceListTest, SelectorFilter) {
  struct tRow {
    const char* name;
    std::function<void(tIssuedInvoiceSelection&, tIssuedInvoiceAdmission&, TIssuedInvoiceHeaderRec&)> set;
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
         s.Currency = "EUR";
         h.NazevMeny = "EUR";
       },
       0, true},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    tIssuedInvoiceSelection s;
    tIssuedInvoiceAdmission a;
    TIssuedInvoiceHeaderRec h = Full(12);
    h.NezaplacenaCastka = h.NEZAPLACENO_CIZI_MENA = 1234.5;
    row.set(s, a, h);
    EXPECT_EQ(IssuedInvoiceSelectorPasses(s, a, h, row.keyFlag), row.passes);
  }
}

// ---------------------------------------------------------------------------
// The windows

TEST_F(InvoiceListTest, ListShowsConfiguredColumnsNotesAndPicksTheRow) {
  Config("VFV_ROLOVANI_FH=01_13 99_10 35_14");
  TIssuedInvoiceHeaderRec a = Full(1), b = Full(2), c = Full(3);
  c.KnihaVF = 9;
  Store({a, b, c});
  {
    auto notes = OpenNotesFile(4);
    ASSERT_TRUE(notes);
    TNoteRecord n{};
    n.Identifikace = Ident(2);
    n.Poradi = 1;
    n.Typ = 1;
    n.Popis = "upomínka"_w;
    ASSERT_TRUE(notes->AddRecord(&n));
  }
  tRolovaniFH list;
  ASSERT_TRUE(list.Init(80, 0, "Faktury vydané"_w, "hlavička", "V", 0));
  list.Notes = OpenNotesFile(4);
  list.Selection.Book = "0007";
  list.AccessMode = kAccessFull;
  std::vector<std::string> rows;
  std::string heading;
  tGuiScript script;
  script.Expect("Faktury vydané").Inspect([&](QDialog& d) {
    rows = Rows(d);
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->text().contains("Doklad")) heading = l->text().toStdString();
    Shot(d, "d08-invoice-list.png");
  });
  script.Key(Qt::Key_Down).Key(Qt::Key_Return);
  EXPECT_EQ(list.Execute(), mrOk);
  list.Done();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, 15), "  12/00001     ");
  EXPECT_EQ(rows[1].substr(0, 10), " !12/00002");
  EXPECT_NE(rows[0].find("1.234,50"), std::string::npos);
  EXPECT_EQ(heading.substr(0, 15), " Doklad        ");
  EXPECT_EQ(list.CurrentRecord.Identifikace, Ident(2));
}

TEST_F(InvoiceListTest, DialogNarrowsTheListAndTellsWhenNothingPasses) {
  Store({Full(1), Full(2)});
  // Confirmed with a number mask that fits nothing: the empty-list text.
  tRolovaniFH list;
  ASSERT_TRUE(list.Init(80, 0, "Faktury"_w, "", "V", 0));
  list.Selection.AskParameters = true;
  list.Selection.OfferShow = true;
  std::vector<std::string> texts;
  {
    tGuiScript script;
    test::tRealWindows real;
    script.Expect("Zadejte parametry výběru faktur ke zpracování").Inspect([&](QDialog& d) {
      Shot(d, "d08-params-list.png");
      auto fields = d.findChildren<TPrvek*>();
      ASSERT_GE(fields.size(), 2);
      fields[1]->setText("999");
      EXPECT_EQ(d.findChildren<QComboBox*>().size(), 1);
    });
    script.Key(Qt::Key_F2);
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
  selector.Selection.Currency = "CZK";
  std::vector<std::string> rows;
  tGuiScript script;
  script.Expect("Zadejte parametry výběru faktur ke zpracování").Inspect([&](QDialog& d) {
    EXPECT_EQ(d.findChildren<QComboBox*>().size(), 1);
    Shot(d, "d08-params-currency.png");
  });
  script.Key(Qt::Key_F2);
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

// A page filled around a record after all marks changed loads that record
// without a filter reading it first: each row must still hold the header of
// its own record number.
TEST_F(InvoiceListTest, RowsHoldTheirOwnRecordsAfterThePageIsFilledAround) {
  std::vector<TIssuedInvoiceHeaderRec> invoices;
  for (int n = 1; n <= 60; ++n) invoices.push_back(Full(n));
  Store(invoices);
  tSelekceFH selector;
  ASSERT_TRUE(selector.Setup("Výběr faktur"_w, "x", 1, 0));
  selector.Selection.Book = "0007";  // every row read by the filter
  int checked = 0;
  tGuiScript script;
  script.Expect("Výběr faktur")
      .Key(Qt::Key_PageDown)
      .Key(Qt::Key_PageDown)
      .Key(Qt::Key_Up)
      .Key(Qt::Key_F3)
      .Inspect([&](QDialog&) {
        for (int row = 1; row <= selector.LastRow; ++row) {
          TIssuedInvoiceHeaderRec stored{};
          ASSERT_TRUE(
              selector.DataFile->GetRec(selector.BufferOfHash[static_cast<std::size_t>(row)], &stored));
          EXPECT_EQ(selector.BufferOfRecord[static_cast<std::size_t>(row)].Identifikace, stored.Identifikace)
              << "row " << row;
          ++checked;
        }
      });
  script.Key(Qt::Key_Escape);
  EXPECT_FALSE(selector.Execute());
  selector.ReleaseSelection();
  EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace qir
