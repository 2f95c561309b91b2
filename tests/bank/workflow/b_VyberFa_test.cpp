// The issued-invoice choosers of a statement item's variable symbol: what
// the pick list and the selector offer in the normal and credit-note modes,
// their rows, captions and item labels, the running total of the selector
// and what the entries hand back.
#include "bank/workflow/b_VyberFa.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Dial_Anc.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Ident;
using test::IssuedHeader;
using test::tGuiScript;

const auto* const gWorld =
    ::testing::AddGlobalTestEnvironment(new test::tTempWorld("/tmp/qir-vyberfa-XXXXXX"));

class ChooserTest : public test::tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    SetScreenSize({1280, 800});
    payments = std::make_unique<tFileFaUF>();
    ASSERT_TRUE(payments->Init(2, 0));
    headers = std::make_unique<tZahlFakt>();
    ASSERT_TRUE(headers->Init(2, 0));
    headers->FileUF = payments.get();
  }
  void TearDown() override {
    headers.reset();
    payments.reset();
    SetScreenSize({});
    tInvoiceWorld::TearDown();
  }

  // An invoice of the symbol; `paid` is recorded before the header so that
  // its unpaid amount counts it.
  TIssuedInvoiceHeaderRec Add(int number, std::string_view vs, double total, double paid = 0,
                              std::function<void(TIssuedInvoiceHeaderRec&)> adjust = {}) {
    TIssuedInvoiceHeaderRec h = IssuedHeader(number, total);
    h.VAR_SYM = vs;
    h.KnihaVF = 7;
    h.SPEC_SYM = "5566";
    if (adjust) adjust(h);
    if (paid != 0) {
      auto p = test::IssuedPayment(number, 1, paid, paid);
      std::int32_t recNo = 0;
      EXPECT_TRUE(payments->AddRec(recNo, &p));
    }
    EXPECT_TRUE(headers->AddRecord(&h));
    return h;
  }
  static TStatementLineRec Item() {
    TStatementLineRec item{};
    item.VAR_SYM = "123";
    item.CASTKA = 1234.5;
    item.ZKR_NAZ = "Protistrana s.r.o."_w;
    item.CISLO_UCTU_2 = "19-2000145399";
    item.SMER_KOD_UCTU = 800;
    item.KONST_SYM = "0308";
    item.SPECIF_SYM = "77";
    item.CISLO_DOKLADU = "DOK-1";
    return item;
  }
  static std::vector<std::string> Rows(QDialog& d) {
    std::vector<std::string> rows;
    auto* list = d.findChild<QListWidget*>();
    for (int i = 0; list && i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    return rows;
  }
  // The numbers of the invoices in the rows (the document number's end).
  static std::vector<int> Numbers(const std::vector<std::string>& rows) {
    std::vector<int> numbers;
    for (const std::string& r : rows) {
      const std::size_t at = r.find("12/0000");
      numbers.push_back(at == std::string::npos ? -1 : std::stoi(r.substr(at + 7, 1)));
    }
    return numbers;
  }
  static std::vector<std::string> InfoLabels(QDialog& d) {
    std::vector<std::string> texts;
    for (QLabel* l : d.findChildren<QLabel*>())
      if (TagOf(l) == 9) texts.push_back(l->text().toStdString());
    return texts;
  }
  static std::string TotalText(QDialog& d) {
    for (QLabel* l : d.findChildren<QLabel*>())
      if (TagOf(l) == 9 && l->text().startsWith(QStringLiteral("Úhrady"))) return l->text().toStdString();
    return {};
  }

  std::unique_ptr<tFileFaUF> payments;
  std::unique_ptr<tZahlFakt> headers;
};

TEST_F(ChooserTest, PickListOffersTheSymbolsOpenInvoicesByMode) {
  Add(1, "123", 1000);
  Add(2, "123", 800, 0, [](auto& h) { h.Storno = 1; });
  Add(3, "123", 700, 0, [](auto& h) { h.Storno = 2; });
  Add(4, "123", -500, 0, [](auto& h) { h.FORM_UHR = 2; });
  Add(5, "123", -300, 0, [](auto& h) {
    h.FORM_UHR = 2;
    h.Storno = 1;
  });
  Add(6, "123", 400, 400);  // paid in full
  Add(7, "1234", 900);
  Add(8, "0123", 900);
  struct tCase {
    const char* name;
    bool creditNotes;
    std::vector<int> numbers;
    std::vector<char> storno;
    const char* caption;
  };
  const tCase cases[] = {
      {"normal",
       false,
       {1, 2, 3, 4, 5},
       {' ', '*', '#', ' ', '*'},
       " Výběr faktury vydané pro danou platbu [ variabilní symbol 123 ]"},
      {"credit notes",
       true,
       {4},
       {' '},
       " Výběr faktury vydané - DOBROPISU pro danou platbu [ variabilní symbol 123 ]"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> rows;
    std::string caption, header;
    tGuiScript script;
    script.Inspect([&](QDialog& d) {
      rows = Rows(d);
      caption = d.windowTitle().toStdString();
      header = dynamic_cast<TBrowser&>(d).Hlavicka->text().toStdString();
    });
    script.Key(Qt::Key_Escape);
    TIssuedInvoiceHeaderRec buffer = IssuedHeader(99, 1);
    EXPECT_FALSE(PickIssuedInvoiceByVS("123", buffer, headers.get(), c.creditNotes, Item()));
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(buffer.Identifikace, Ident(99)) << "Esc leaves the buffer as it was";
    EXPECT_EQ(Numbers(rows), c.numbers);
    ASSERT_EQ(rows.size(), c.storno.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(FromUtf8(rows[i])[112], c.storno[i]) << rows[i];
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(
        header,
        " KFV  Úč.obd. Číslo fa  Odběratel                            Nezaplaceno  Faktura celkem        "
        "             Číslo dokladu Spec. sym.");
  }
}

TEST_F(ChooserTest, PickListHandsTheChosenInvoiceBack) {
  Add(1, "123", 1000);
  Add(2, "123", 800);
  tGuiScript script;
  script.Inspect([](QDialog& d) { QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_Down); });
  script.Key(Qt::Key_Return);
  TIssuedInvoiceHeaderRec buffer{};
  EXPECT_TRUE(PickIssuedInvoiceByVS("123", buffer, headers.get(), false, Item()));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(buffer.Identifikace, Ident(2));
  EXPECT_DOUBLE_EQ(buffer.NezaplacenaCastka, 800);
}

// The row: every piece at its width; the converted total only for an
// invoice with a currency.
TEST_F(ChooserTest, RowShowsTheInvoiceInFixedColumns) {
  NationalCurrencyCode = "CZK";
  TIssuedInvoiceHeaderRec eur = IssuedHeader(3, 1000, "EUR", 25, 1);
  eur.KnihaVF = 7;
  eur.VAR_SYM = "123";
  eur.ODB1a = "Odběratel a.s."_w;
  eur.NezaplacenaCastka = 20000;
  eur.Storno = 2;
  eur.TYP = 2;
  eur.SPEC_SYM = "5566";
  TIssuedInvoiceHeaderRec home = eur;
  home.NazevMeny = "";
  home.Storno = 0;
  home.TYP = 1;
  home.NezaplacenaCastka = 1000;
  const std::string eurRow = ToUtf8(ChooserInvoiceLine(IssuedChooserInvoice(eur)));
  const std::string homeRow = ToUtf8(ChooserInvoiceLine(IssuedChooserInvoice(home)));
  EXPECT_EQ(eurRow,
            " 0007 03/2024 123        Odběratel a.s.                      20.000,00 CZK       1.000,00 EUR "
            "     25.000,00 CZK#12/00003  z5566      ");
  EXPECT_EQ(homeRow,
            " 0007 03/2024 123        Odběratel a.s.                       1.000,00 CZK       1.000,00 CZK "
            "                   12/00003   5566      ");
  EXPECT_EQ(FromUtf8(eurRow).size(), ChooserInvoiceLine(IssuedChooserInvoice(home)).size());
}

TEST_F(ChooserTest, NothingToShowIsToldAndNothingChosen) {
  Add(1, "123", 400, 400);
  Add(2, "999", 100);
  for (bool selector : {false, true}) {
    SCOPED_TRACE(selector ? "selector" : "pick list");
    tGuiScript script;
    test::tRealWindows real;
    script.Expect("Žádná data nevyhověla parametrům.")
        .Expect("Řádek bankovního výpisu nebude spojen s fakturou vydanou.")
        .Key(Qt::Key_Escape);
    TIssuedInvoiceHeaderRec buffer{};
    tInvoiceSelection selection;
    EXPECT_FALSE(selector ? SelectIssuedInvoicesByVS("123", buffer, headers.get(), false, Item(), selection)
                          : PickIssuedInvoiceByVS("123", buffer, headers.get(), false, Item()));
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_FALSE(selection);
  }
}

TEST_F(ChooserTest, ItemLabelsShowWhatIsBeingPaired) {
  Add(1, "123", 1000);
  for (bool selector : {false, true}) {
    SCOPED_TRACE(selector ? "selector" : "pick list");
    std::vector<std::string> labels;
    int listBottom = 0, firstLabelTop = 0;
    tGuiScript script;
    script.Inspect([&](QDialog& d) {
      labels = InfoLabels(d);
      listBottom = d.findChild<QListWidget*>()->geometry().bottom();
      firstLabelTop = 1 << 20;
      for (QLabel* l : d.findChildren<QLabel*>())
        if (TagOf(l) == 9) firstLabelTop = std::min(firstLabelTop, l->y());
      EXPECT_EQ(d.findChild<QListWidget*>()->height(), 140);
      EXPECT_EQ(dynamic_cast<TBrowser&>(d).PageSize, 6);
      EXPECT_FALSE(dynamic_cast<TBrowser&>(d).ButtonSort->isEnabled());
      d.grab().save(QString::fromStdString(test::TestOutputDir() +
                                           (selector ? "/b09pick-selector.png" : "/b09pick-pick.png")));
    });
    script.Key(Qt::Key_Escape);
    TIssuedInvoiceHeaderRec buffer{};
    tInvoiceSelection selection;
    if (selector)
      SelectIssuedInvoicesByVS("123", buffer, headers.get(), false, Item(), selection);
    else
      PickIssuedInvoiceByVS("123", buffer, headers.get(), false, Item());
    EXPECT_EQ(script.Pending(), 0u);
    ASSERT_EQ(labels.size(), selector ? 3u : 2u);
    EXPECT_EQ(labels[0], "Ú H R A D A");
    EXPECT_EQ(labels[1],
              "Odběratel     : Protistrana s.r.o.\n"
              "Číslo účtu    : 19-2000145399/0800\n"
              "Částka        : 1.234,50\n"
              "Konst.symbol  : 0308\n"
              "Specif.symbol : 77\n"
              "Číslo dokladu : DOK-1");
    if (selector) {
      EXPECT_EQ(labels[2], "Úhrady celkem :           0,00 CZK");
    }
    EXPECT_GT(firstLabelTop, listBottom) << "the labels lie under the list";
  }
}

// Marks 100,00 and 250,50; the first unmarked; F5 inverts; then one mark
// and F2 with the cursor elsewhere.
TEST_F(ChooserTest, SelectorTotalsTheMarksAndHandsOneMarkBack) {
  Add(1, "123", 100);
  Add(2, "123", 250.5);
  Add(3, "123", 1000, 600);  // 400,00 unpaid
  std::vector<std::string> totals;
  std::string caption, header;
  tGuiScript script;
  script.Inspect([&](QDialog& d) {
    caption = d.windowTitle().toStdString();
    header = dynamic_cast<TBrowser&>(d).Hlavicka->text().toStdString();
    auto* list = d.findChild<QListWidget*>();
    QTest::keyClick(list, Qt::Key_Return);  // marks 1, moves down
    QTest::keyClick(list, Qt::Key_Return);  // marks 2
    totals.push_back(TotalText(d));
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);  // unmarks 1
    totals.push_back(TotalText(d));
    QTest::keyClick(list, Qt::Key_F5);  // 1 and 3 marked
    totals.push_back(TotalText(d));
    QTest::keyClick(list, Qt::Key_F4);  // none
    totals.push_back(TotalText(d));
    QTest::keyClick(list, Qt::Key_Return);  // marks 2, the cursor moves on to 3
  });
  script.Key(Qt::Key_F2);
  TIssuedInvoiceHeaderRec buffer{};
  tInvoiceSelection selection;
  EXPECT_TRUE(SelectIssuedInvoicesByVS("123", buffer, headers.get(), false, Item(), selection));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(caption, " Vyberte faktury vydané pro danou platbu [ variabilní symbol 123 ]");
  EXPECT_EQ(header,
            "x KFV  Úč.obd. Číslo fa   Odběratel                            Nezaplaceno  Faktura celkem      "
            "               Číslo dokladu Spec. sym.");
  EXPECT_EQ(totals, (std::vector<std::string>{
                        "Úhrady celkem :         350,50 CZK", "Úhrady celkem :         250,50 CZK",
                        "Úhrady celkem :         500,00 CZK", "Úhrady celkem :           0,00 CZK"}));
  EXPECT_EQ(buffer.Identifikace, Ident(2));
  EXPECT_FALSE(selection) << "one mark: no selection";
}

// Several marks hand the work file over in the order of marking, with key 1
// of each invoice; Esc gives nothing and erases it.
TEST_F(ChooserTest, SelectorHandsSeveralMarksOverAndErasesAnAbandonedFile) {
  Add(1, "123", 100);
  Add(2, "123", 200);
  Add(3, "123", 300);
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "F2" : "Esc");
    std::string fileName;
    std::string row;
    tGuiScript script;
    script.Inspect([&](QDialog& d) {
      auto& s = dynamic_cast<TSelector&>(d);
      fileName = test::tTempWorld::root + "/" + ToUtf8(s.SelectionFile->Name);
      auto* list = d.findChild<QListWidget*>();
      QTest::keyClick(list, Qt::Key_Down);
      QTest::keyClick(list, Qt::Key_Return);  // B
      QTest::keyClick(list, Qt::Key_Up);
      QTest::keyClick(list, Qt::Key_Up);
      QTest::keyClick(list, Qt::Key_Return);  // A
      QTest::keyClick(list, Qt::Key_Return);  // B again: unmarked
      QTest::keyClick(list, Qt::Key_Return);  // C
      QTest::keyClick(list, Qt::Key_Up);
      QTest::keyClick(list, Qt::Key_Return);  // B
      row = list->item(0)->text().toStdString();
    });
    script.Key(confirm ? Qt::Key_F2 : Qt::Key_Escape);
    TIssuedInvoiceHeaderRec buffer = IssuedHeader(99, 1);
    tInvoiceSelection selection;
    EXPECT_EQ(SelectIssuedInvoicesByVS("123", buffer, headers.get(), false, Item(), selection), confirm);
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(buffer.Identifikace, str15()) << "the buffer is cleared";
    EXPECT_EQ(row.substr(0, 6), "x 0007") << "the mark stands for the first blank";
    if (!confirm) {
      EXPECT_FALSE(selection);
      EXPECT_FALSE(std::filesystem::exists(fileName));
      continue;
    }
    ASSERT_TRUE(selection);
    EXPECT_TRUE(std::filesystem::exists(fileName));
    std::vector<std::string> keys;
    TSelectionRec r;
    std::int32_t recNo = 0;
    Str key;
    selection->ClearKey(1);
    while (selection->NextKey(1, recNo, key))
      if (selection->GetRec(recNo, &r)) keys.push_back(std::string(r.KlicSel.view()));
    EXPECT_EQ(keys, (std::vector<std::string>{std::string(Ident(1).view()), std::string(Ident(3).view()),
                                              std::string(Ident(2).view())}));
    selection.reset();
    EXPECT_FALSE(std::filesystem::exists(fileName));
  }
}

}  // namespace
}  // namespace qir
