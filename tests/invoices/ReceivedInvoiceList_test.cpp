// The received-invoice browser and selector, where they differ from the
// issued ones: the column setting LFD_ROLOVANI_LH and its limits, the
// filters of both windows with the reads they spare, the selection dialogs
// with their start prefix and currency choice, the selector's heading and
// the tool buttons.
#include "invoices/ReceivedInvoiceList.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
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
using test::ReceivedHeader;
using test::tGuiScript;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-lfdlist-XXXXXX"));

// Converts CP1250 output to UTF-8 so it can be compared with the UTF-8 literals here.
std::string U8(std::string_view cp1250) { return ToUtf8(cp1250); }

// Heading expected whenever no usable column setting is configured.
constexpr const char* kBuiltInHeading = test::tReceivedListSide::kHeading;

using ReceivedListTest = test::tInvoiceListWorld<tReceivedInvoiceRole>;

// A fully populated header from the list side; its book 7, total 1.234,50 and number 250001 are
// what the expectations below rely on.
TReceivedInvoiceHeaderRec Full(int number) { return test::tReceivedListSide::Full(number); }

// ---------------------------------------------------------------------------
// Columns and lines

TEST_F(ReceivedListTest, NoUsableSettingGivesTheBuiltInHeading) {
  // Three unusable settings: no setting, an empty value, and tokens whose codes 99 and 77 and the
  // stray x are not accepted; each yields an empty layout and an empty heading.
  for (const char* setting : {"", "LFD_ROLOVANI_LH=", "LFD_ROLOVANI_LH=99_10 77_05 x"}) {
    SCOPED_TRACE(setting);
    Config(setting);
    tInvoiceColumnLayout layout;
    EXPECT_EQ(LoadReceivedInvoiceColumns(layout), "");
    EXPECT_TRUE(layout.empty());
  }
  EXPECT_EQ(U8(ReceivedInvoiceDefaultHeading()), kBuiltInHeading);
}

TEST_F(ReceivedListTest, ConfiguredColumnsAreReadFromTheSetting) {
  // Tokens are code_width pairs; 99_10 is dropped, leaving columns 01, 03 and 21 at widths 13, 6
  // and 8.
  Config("LFD_ROLOVANI_LH=01_13 99_10 03_06 21_08");
  tInvoiceColumnLayout layout;
  const Str heading = LoadReceivedInvoiceColumns(layout);
  ASSERT_EQ(layout.size(), 3u);
  EXPECT_EQ(U8(heading), " Doklad           KFD Přijatá  ");
  EXPECT_EQ(U8(FormatReceivedInvoiceColumns(layout, Full(3))), "  12/00003     000007  5. 3.24 ");
}

// The mend: past 43 valid tokens the setting is ignored, and the heading and
// the line never exceed 255 characters.
TEST_F(ReceivedListTest, SurplusTokensAreIgnoredAndLinesStayWithin255) {
  std::string value;
  // 43 tokens of code 39 at width 60, then seven of code 01; the layout stops at
  // kMaxReceivedInvoiceColumns, so every kept column is code 39.
  for (int i = 0; i < 50; ++i) value += (i >= 43 ? "01_13 " : "39_60 ");
  const tInvoiceColumnLayout layout = ParseReceivedInvoiceColumns(value);
  ASSERT_EQ(layout.size(), kMaxReceivedInvoiceColumns);
  for (const auto& e : layout) EXPECT_EQ(e.Code, 39);
  // 43 columns of 60 would give 2580 characters, so both the heading and the formatted line are
  // cut to exactly 255.
  EXPECT_EQ(ReceivedInvoiceColumnsHeading(layout).size(), 255u);
  EXPECT_EQ(FormatReceivedInvoiceColumns(layout, Full(1)).size(), 255u);
}

// ---------------------------------------------------------------------------
// Filters

// A header source that counts its reads.
struct tSource {
  TReceivedInvoiceHeaderRec h;
  int reads = 0;
  // The returned source captures this, so the tSource must outlive every call; each call bumps
  // reads, which lets a test prove the header was or was not fetched.
  tHeaderSource Get() {
    return [this] {
      ++reads;
      return &h;
    };
  }
};

// A filter case: what it sets on the filter and on the header, the sort
// order and the key under test.
struct tFilterRow {
  // One filter case: a name, what it sets on a fresh filter and on a fresh header, the sort order,
  // the key and the expected outcome.
  const char* name;
  std::function<void(tReceivedInvoiceFilter&)> filter;
  std::function<void(TReceivedInvoiceHeaderRec&)> header;
  std::uint16_t order;
  const char* key;
  bool passes;
};

// Each row starts from a default filter and a fresh Full(1) header, so settings never leak between
// rows; passes is either the browser or the selector predicate.
template <std::size_t N, class Passes>
void ExpectFilterRows(const tFilterRow (&rows)[N], Passes passes) {
  for (const tFilterRow& row : rows) {
    SCOPED_TRACE(row.name);
    tReceivedInvoiceFilter f;
    row.filter(f);
    tSource s{Full(1)};
    row.header(s.h);
    EXPECT_EQ(passes(f, row.order, row.key, s.Get()), row.passes);
  }
}

TEST_F(ReceivedListTest, BrowserFilter) {
  // Mode 1 admits unpaid invoices; paid sets both unpaid amounts, home and foreign, to 0.
  const auto unpaidMode = [](tReceivedInvoiceFilter& f) { f.PaymentStateMode = 1; };
  const auto paid = [](TReceivedInvoiceHeaderRec& h) { h.CASTKA_NEZAPL = h.NEZAPLACENO_CIZI_MENA = 0; };
  // In the browser, mode 1 refuses cancelled (STORNO 1) and cancelling (STORNO 2) invoices and
  // ignores the supplier mask, receipt dates and integration filter; at order 3 the key's first
  // character stands in for the paid state.
  const tFilterRow rows[] = {
      {"mode 1: unpaid passes", unpaidMode, [](auto&) {}, 1, "", true},
      {"mode 1: paid is refused", unpaidMode, paid, 1, "", false},
      {"mode 1: cancelled unpaid is refused", unpaidMode, [](auto& h) { h.STORNO = 1; }, 1, "", false},
      {"mode 1: cancelling unpaid is refused", unpaidMode, [](auto& h) { h.STORNO = 2; }, 1, "", false},
      {"mode 1 skips the supplier masks, dates and integration",
       [](tReceivedInvoiceFilter& f) {
         f.PaymentStateMode = 1;
         f.SupplierNameMask = "Jiný"_w;
         f.TestReceiptDate = true;
         f.IntegrationFilter = 2;
       },
       [](auto&) {}, 1, "", true},
      {"mode 2 passes paid", [](tReceivedInvoiceFilter& f) { f.PaymentStateMode = 2; }, paid, 1, "", true},
      {"order 3: the key's flag decides, not the amounts", unpaidMode, paid, 3, "0Dodavatel", true},
      {"order 3: key flag 1 is paid", unpaidMode, [](auto&) {}, 3, "1Dodavatel", false},
      {"mode 0: supplier mask", [](tReceivedInvoiceFilter& f) { f.SupplierNameMask = "Jiný"_w; },
       [](auto&) {}, 1, "", false},
      {"mode 0: receipt date outside",
       [](tReceivedInvoiceFilter& f) {
         f.TestReceiptDate = true;
         // The receipt range is given as yyyymmdd numbers, here April 2024, which the expected
         // outcome shows Full(1)'s receipt date falls outside.
         f.ReceiptFromLong = 20240401;
         f.ReceiptToLong = 20240430;
       },
       [](auto&) {}, 1, "", false},
      {"mode 0: integrated only", [](tReceivedInvoiceFilter& f) { f.IntegrationFilter = 2; }, [](auto&) {}, 1,
       "", false},
      {"foreign currency only", [](tReceivedInvoiceFilter& f) { f.ForeignCurrencyOnly = true; }, [](auto&) {},
       1, "", false},
      {"book mask", [](tReceivedInvoiceFilter& f) { f.KfdMask = "0007"; }, [](auto&) {}, 1, "", true},
      {"typed only", [](tReceivedInvoiceFilter& f) { f.TypedOnly = true; }, [](auto& h) { h.TYP = 0; }, 1, "",
       false},
  };
  ExpectFilterRows(rows, ReceivedInvoiceBrowserPasses);
}

// Answers that follow from the sort key alone must not fetch the header: the period mask at order
// 1, the order 6 key and the order 3 flag all leave reads at 0.
TEST_F(ReceivedListTest, KeyAnswersWithoutReadingTheHeader) {
  tReceivedInvoiceFilter f;
  f.PeriodYearMask = "2024";
  tSource s{Full(1)};
  const Str key = Ident(1);
  EXPECT_TRUE(ReceivedInvoiceBrowserPasses(f, 1, key.view(), s.Get()));
  EXPECT_TRUE(ReceivedInvoiceSelectorPasses(f, 1, key.view(), s.Get()));
  f.PeriodYearMask = "2023";
  EXPECT_FALSE(ReceivedInvoiceSelectorPasses(f, 1, key.view(), s.Get()));
  f = tReceivedInvoiceFilter{};
  f.PaymentStateMode = 1;
  EXPECT_TRUE(ReceivedInvoiceSelectorPasses(f, 6, "0250001", s.Get()));
  EXPECT_FALSE(ReceivedInvoiceSelectorPasses(f, 3, "1Dodavatel", s.Get()));
  EXPECT_EQ(s.reads, 0);
  // Every test that needs the header reads it once.
  f = tReceivedInvoiceFilter{};
  // These masks need the header; the combined test passes and fetches it at least once.
  f.KfdMask = "0007";
  f.InvoiceNumberMask = "25????????";
  f.TypedOnly = true;
  f.SupplierNameMask = "Dod???????????????????????????";
  f.DruhSet = 0b11;
  EXPECT_TRUE(ReceivedInvoiceSelectorPasses(f, 4, "250001", s.Get()));
  EXPECT_GE(s.reads, 1);
}

TEST_F(ReceivedListTest, SelectorFilter) {
  // Mode 3 admits unpaid invoices and paid advances (TYP 2) whose offset ZAPOCTENO is below the
  // total: 1000 is below 1.234,50 and passes, 1234.5 equals it and is refused.
  const auto mode3 = [](tReceivedInvoiceFilter& f) { f.PaymentStateMode = 3; };
  const auto paid = [](TReceivedInvoiceHeaderRec& h) { h.CASTKA_NEZAPL = h.NEZAPLACENO_CIZI_MENA = 0; };
  const tFilterRow rows[] = {
      {"mode 3: a paid advance not fully offset", mode3,
       [&](auto& h) {
         paid(h);
         h.TYP = 2;
         h.ZAPOCTENO = 1000;
       },
       1, "", true},
      {"mode 3: a paid ordinary invoice", mode3, paid, 1, "", false},
      {"mode 3: a fully offset advance", mode3,
       [&](auto& h) {
         paid(h);
         h.TYP = 2;
         h.ZAPOCTENO = 1234.5;
       },
       1, "", false},
      {"mode 3: unpaid", mode3, [](auto&) {}, 1, "", true},
      {"mode 1 keeps a cancelled invoice", [](tReceivedInvoiceFilter& f) { f.PaymentStateMode = 1; },
       [](auto& h) { h.STORNO = 1; }, 1, "", true},
      {"mode 2 keeps a cancelling invoice", [](tReceivedInvoiceFilter& f) { f.PaymentStateMode = 2; },
       [&](auto& h) {
         paid(h);
         h.STORNO = 2;
       },
       1, "", true},
      {"mode 1 skips the sets and the currency mask",
       [](tReceivedInvoiceFilter& f) {
         f.PaymentStateMode = 1;
         f.DruhSet = 0b1;
         f.CurrencyMask = "EUR";
       },
       [](auto& h) { h.DRUH = 5; }, 1, "", true},
      {"DRUH 5 at the start sets", [](tReceivedInvoiceFilter&) {}, [](auto& h) { h.DRUH = 5; }, 1, "", true},
      {"DRUH 5 once DruhSet changes", [](tReceivedInvoiceFilter& f) { f.DruhSet = 0b1111; },
       [](auto& h) { h.DRUH = 5; }, 1, "", false},
      {"DRUH 5 once TypSet changes", [](tReceivedInvoiceFilter& f) { f.TypSet = 0b11; },
       [](auto& h) { h.DRUH = 5; }, 1, "", false},
      {"DRUH 5 once the currency kind changes", [](tReceivedInvoiceFilter& f) { f.CurrencyKind = 0; },
       [](auto& h) { h.DRUH = 5; }, 1, "", false},
      {"DRUH 5 in the set", [](tReceivedInvoiceFilter& f) { f.DruhSet = 0b100111; },
       [](auto& h) { h.DRUH = 5; }, 1, "", true},
      {"currency kind 1 refuses a home invoice", [](tReceivedInvoiceFilter& f) { f.CurrencyKind = 1; },
       [](auto&) {}, 1, "", false},
      {"empty mask: an invoice without a code", [](tReceivedInvoiceFilter& f) { f.CurrencyMask = ""; },
       [](auto&) {}, 1, "", true},
      {"empty mask refuses a coded one", [](tReceivedInvoiceFilter& f) { f.CurrencyMask = ""; },
       [](auto& h) { h.NAZEV_MENY = "CZK"; }, 1, "", false},
      {"national mask: without a code", [](tReceivedInvoiceFilter& f) { f.CurrencyMask = "CZK"; },
       [](auto&) {}, 1, "", true},
      {"national mask: coded CZK", [](tReceivedInvoiceFilter& f) { f.CurrencyMask = "CZK"; },
       [](auto& h) { h.NAZEV_MENY = "CZK"; }, 1, "", true},
      {"EUR mask refuses USD", [](tReceivedInvoiceFilter& f) { f.CurrencyMask = "EUR"; },
       [](auto& h) { h.NAZEV_MENY = "USD"; }, 1, "", false},
  };
  ExpectFilterRows(rows, ReceivedInvoiceSelectorPasses);
}

// ---------------------------------------------------------------------------
// The dialogs

TEST_F(ReceivedListTest, ConfirmedDialogRestrictsOrderOneToTheYear) {
  // Confirming with F2 sets the list's key prefix at order 1: a specific year gives prefix 2024
  // and index 1, all years gives an empty prefix and index 0.
  struct tRow {
    const char* name;
    bool allYears;
    const char* prefix;
  };
  const tRow rows[] = {{"year 2024", false, "2024"}, {"year ????", true, ""}};
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    tRolovaniLFD list;
    tReceivedInvoiceFilter f;
    f.AskSelection = true;
    f.AllYears = row.allYears;
    tGuiScript script;
    script.Expect("Zadejte parametry výběru faktur ke zpracování").Inspect([&](QDialog& d) {
      if (!row.allYears) Shot(d, "v06-params-browser.png");
    });
    script.Key(Qt::Key_F2);
    EXPECT_TRUE(AskReceivedInvoiceSelection(list, f, tReceivedInvoiceDialogForm::Browser));
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(list.KeyPrefix, row.prefix);
    // A non-empty prefix is detected by its first character.
    EXPECT_EQ(list.KeyPrefixIndex, row.prefix[0] ? 1 : 0);
  }
}

// A fiscal year from July 2024 to June 2025 covers two calendar years, so the current-year
// restriction leaves the fourth digit open as 202?; no script is set up because AskSelection stays
// at its default.
TEST_F(ReceivedListTest, FiscalYearNotACalendarYearOpensTheFourthDigit) {
  FiscalYearBounds.FirstMonth = 7;
  FiscalYearBounds.FirstDate = " 1. 7.2024";
  FiscalYearBounds.LastYear = 2025;
  FiscalYearBounds.LastMonth = 6;
  FiscalYearBounds.LastDate = "30. 6.2025";
  tRolovaniLFD list;
  tReceivedInvoiceFilter f;
  f.CurrentFiscalYearOnly = true;
  EXPECT_TRUE(AskReceivedInvoiceSelection(list, f, tReceivedInvoiceDialogForm::Browser));
  EXPECT_EQ(f.PeriodYearMask, "202?");
}

TEST_F(ReceivedListTest, CurrencyDialogNationalItemListsInvoicesWithoutCode) {
  tSelekceLFD selector;
  tReceivedInvoiceFilter f;
  f.AskSelection = true;
  tGuiScript script;
  script.Expect("Zadejte parametry výběru faktur ke zpracování").Inspect([&](QDialog& d) {
    Shot(d, "v06-params-currency.png");
    auto combos = d.findChildren<QComboBox*>();
    ASSERT_EQ(combos.size(), 1);
    EXPECT_EQ(combos[0]->itemText(0).toStdString(), " ???");
    EXPECT_EQ(combos[0]->itemText(1).toStdString(), " CZK");
    combos[0]->setCurrentIndex(1);
  });
  script.Key(Qt::Key_F2);
  EXPECT_TRUE(AskReceivedInvoiceSelection(selector, f, tReceivedInvoiceDialogForm::SelectorWithCurrency));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(f.CurrencyMask, "");
  tSource home{Full(1)}, coded{Full(2)};
  coded.h.NAZEV_MENY = "CZK";
  EXPECT_TRUE(ReceivedInvoiceSelectorPasses(f, 1, "", home.Get()));
  EXPECT_FALSE(ReceivedInvoiceSelectorPasses(f, 1, "", coded.Get()));

  // Cancelled: the masks back to their wildcards.
  f.AskSelection = true;
  f.KfdMask = "0007";
  tGuiScript cancel;
  // Escape makes the call return false and puts the book and currency masks back to their
  // wildcards, discarding the 0007 set before.
  cancel.Expect("Zadejte parametry výběru faktur ke zpracování").Key(Qt::Key_Escape);
  EXPECT_FALSE(AskReceivedInvoiceSelection(selector, f, tReceivedInvoiceDialogForm::SelectorWithCurrency));
  EXPECT_EQ(f.KfdMask, "????");
  EXPECT_EQ(f.CurrencyMask, "???");
}

// ---------------------------------------------------------------------------
// The windows

TEST_F(ReceivedListTest, SelectorHeadingWithColumnsBeginsWithTheMark) {
  // Columns 04 and 28 at widths 10 and 14; the selector heading puts the mark column "x " in front
  // of them.
  Config("LFD_ROLOVANI_LH=04_10 28_14");
  Store({Full(1)});
  tSelekceLFD selector;
  ASSERT_TRUE(selector.Setup("Výběr faktur"_w, "hlavička", 1, 0));
  EXPECT_EQ(U8(selector.HeaderLine), "x Var.symbol Faktura celkem ");
  std::vector<std::string> rows;
  tGuiScript script;
  script.Expect("Výběr faktur").Inspect([&](QDialog& d) {
    rows = Rows(d);
    Shot(d, "v06-selector.png");
  });
  script.Key(Qt::Key_Escape);
  EXPECT_FALSE(selector.Execute());
  selector.ReleaseSelection();
  ASSERT_EQ(rows.size(), 1u);
  // Each selector row begins with two blanks under the mark column, then the configured columns.
  EXPECT_EQ(rows[0].substr(0, 28), "  250001           1.234,50 ");
}

TEST_F(ReceivedListTest, IssueMomentAndLegendFromTheToolButtons) {
  TReceivedInvoiceHeaderRec a = Full(1), b = Full(2);
  a.OKAMZIK_DATE = " 6. 3.2024";
  a.OKAMZIK_TIME = "10:15:00";
  Store({a, b});
  tRolovaniLFD list;
  ASSERT_TRUE(list.Init("Faktury došlé"_w, "V", 0));
  list.AccessMode = kAccessFull;
  // The calendar tool button stays hidden in this list.
  EXPECT_TRUE(list.CalendarButton->isHidden());
  tGuiScript script;
  // While the list is open: issue moment of the first row, move down, issue moment of the second
  // row, then the legend, which opens its own window that the next steps close.
  script.Expect("Faktury došlé").Inspect([&](QDialog&) {
    list.IssueMomentButton->click();
    QTest::keyClick(list.ListBox, Qt::Key_Down);
    list.IssueMomentButton->click();
    list.LegendButton->click();
  });
  script.Expect("Vysvětlení zobrazených příznaků")
      .Expect("Zálohová fa se zakázaným zápočtem.")
      .Inspect([](QDialog& d) { Shot(d, "v06-legend.png"); });
  script.Key(Qt::Key_Escape).Key(Qt::Key_Escape);
  list.Execute();
  list.Done();
  EXPECT_EQ(script.Pending(), 0u);
  // ui.log records the shown messages in order; invoice 1 reports its stored date and time,
  // invoice 2, which has none, reports that the moment was not defined.
  ASSERT_GE(ui.log.size(), 2u);
  EXPECT_EQ(
      ui.log[0],
      "INFORMACE: Faktura došlá 03/2024 12/00001\r\rokamžik vyhotovení dokladu: \rdatum  6. 3.2024\rčas "
      "10:15:00");
  EXPECT_EQ(ui.log[1],
            "INFORMACE: Faktura došlá 03/2024 12/00002\r\rokamžik vyhotovení dokladu: NEBYL DEFINOVÁN");
}

}  // namespace
}  // namespace qir
