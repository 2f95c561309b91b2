// The choice of issued invoices to pay: what is offered as unpaid with and
// without the document being written, the captions and messages, the
// totals of the marks, the unpaid/all switch and what the entry returns.
#include "invoices/IssuedInvoicesToPay.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "invoices/InvoiceListPort.h"
#include "shell/a_QirCfg.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Ident;
using test::IssuedHeader;
using test::tGuiScript;
using test::tInvoiceWorld;

const auto* const gWorld = test::AddFileEnvironment(new test::tTempWorld("/tmp/qir-fvpay-XXXXXX"));

constexpr std::string_view kThisDocument =
    "2024030221"
    "00007";

class ToPayTest : public tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    SetScreenSize({1280, 800});
    ConfigSwitches = tConfigSwitches{};
  }
  void TearDown() override {
    selector.reset();
    headers.reset();
    payments.reset();
    SetScreenSize({});
    InvoiceListPort = tInvoiceListPort{};
    tInvoiceWorld::TearDown();
  }
  // Payments first, so that the headers' unpaid amounts count them.
  void Store(const std::vector<TIssuedInvoicePaymentRec>& paid,
             const std::vector<TIssuedInvoiceHeaderRec>& invoices) {
    payments = std::make_unique<tFileFaUF>();
    ASSERT_TRUE(payments->Init(2, 0));
    for (const auto& p : paid) {
      std::int32_t recNo = 0;
      ASSERT_TRUE(payments->AddRec(recNo, &p));
    }
    headers = std::make_unique<tZahlFakt>();
    ASSERT_TRUE(headers->Init(2, 0));
    headers->FileUF = payments.get();
    for (const auto& h : invoices) ASSERT_TRUE(headers->AddRecord(&h));
  }
  static TIssuedInvoicePaymentRec PaidBy(std::string_view doc, int number, double amount, double inCurrency) {
    TIssuedInvoicePaymentRec p = test::IssuedPayment(number, 1, amount, inCurrency);
    p.IdentifikaceUD = doc;
    return p;
  }
  // Runs the choice; `inList` acts in the list (after which the script
  // presses `end`). The variable symbols of the rows come back.
  std::vector<std::string> Run(bool bySymbol, bool all, std::string_view doc,
                               std::function<void(QDialog&)> inList = {}, Qt::Key end = Qt::Key_Escape,
                               std::string_view partner = "") {
    std::vector<std::string> symbols;
    tGuiScript script;
    script.Inspect([&](QDialog& d) {
      caption = d.windowTitle().toStdString();
      auto* list = d.findChild<QListWidget*>();
      for (int i = 0; list && i < list->count(); ++i) {
        rows.push_back(list->item(i)->text().toStdString());
        symbols.push_back(Trim(rows.back().substr(15, 10)));
      }
      if (inList) inList(d);
    });
    if (end != Qt::Key_unknown) script.Key(end);
    selection = nullptr;
    std::uint8_t order = 0;
    result = SelectIssuedInvoicesToPay(partner, headers.get(), payments.get(), order, instalments, selector,
                                       selection, bySymbol, all, 0, "***", doc);
    sortOrder = order;
    EXPECT_EQ(script.Pending(), 0u);
    return symbols;
  }
  static std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
  }
  static std::string Totals(QDialog& d) {
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->text().startsWith(" Nezaplaceno:")) return l->text().toStdString();
    return {};
  }

  std::unique_ptr<tFileFaUF> payments;
  std::unique_ptr<tZahlFakt> headers;
  std::unique_ptr<tSelekceFV_Uhrada> selector;
  TSelectionFile* selection = nullptr;
  std::uint8_t instalments = 0;
  std::uint8_t sortOrder = 0;
  bool result = false;
  std::string caption;
  std::vector<std::string> rows;
};

TEST_F(ToPayTest, WithoutTheInvoiceFileNothingRuns) {
  std::uint8_t order = 3;
  TSelectionFile* file = reinterpret_cast<TSelectionFile*>(1);
  EXPECT_FALSE(
      SelectIssuedInvoicesToPay("", nullptr, nullptr, order, 0, selector, file, true, false, 0, "***", ""));
  EXPECT_EQ(file, nullptr);
  EXPECT_FALSE(selector);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Soubor faktur vydaných neexistuje nebo neobsahuje jediný záznam.");
}

TEST_F(ToPayTest, UnpaidModeOffersWhatIsOpen) {
  TIssuedInvoiceHeaderRec open = IssuedHeader(1, 1000), paid = IssuedHeader(2, 500),
                          flagged = IssuedHeader(3, 800), partly = IssuedHeader(4, 900),
                          byThis = IssuedHeader(5, 700);
  flagged.PLNE_UHRAZENO = true;  // open by its amounts, yet marked as paid in full
  Store({PaidBy("202403021100001", 2, 500, 500), PaidBy("202403021100001", 4, 100, 100),
         PaidBy(kThisDocument, 5, 700, 700), PaidBy(kThisDocument, 3, 100, 100)},
        {open, paid, flagged, partly, byThis});
  struct tRow {
    const char* name;
    bool bySymbol;
    std::string_view doc;
    std::vector<std::string> symbols;
  };
  const tRow cases[] = {
      {"by symbol, no document", true, "", {"240001", "240004"}},
      {"by name, no document", false, "", {"240001", "240004"}},
      // The document's own payments do not count: the invoice it paid in full
      // is offered again.
      {"by symbol, the document being written", true, kThisDocument, {"240001", "240004", "240005"}},
      {"by name, the document being written", false, kThisDocument, {"240001", "240004", "240005"}},
  };
  for (const tRow& c : cases) {
    SCOPED_TRACE(c.name);
    rows.clear();
    EXPECT_EQ(Run(c.bySymbol, false, c.doc), c.symbols);
    EXPECT_FALSE(result);
    EXPECT_FALSE(selector);
    EXPECT_EQ(caption, " Úhrada faktur vydaných - vyberte neuhrazené faktury");
  }
  rows.clear();
  EXPECT_EQ(Run(true, true, "").size(), 5u);
  EXPECT_EQ(caption, " Úhrada faktur vydaných - vyberte faktury k úhradě");
}

// The mend: the unpaid start order limits the list to keys beginning "0",
// which an invoice paid in full by the document being written (paid flag
// "1") never has; with a document identification it is offered, after the
// unpaid ones in the order of its key.
TEST_F(ToPayTest, InvoicePaidInFullByTheDocumentIsOfferedInItsStartOrder) {
  Store({PaidBy(kThisDocument, 1, 1000, 1000)}, {IssuedHeader(1, 1000), IssuedHeader(2, 300)});
  rows.clear();
  EXPECT_EQ(Run(true, false, kThisDocument), (std::vector<std::string>{"240002", "240001"}));
  rows.clear();
  EXPECT_EQ(Run(true, false, ""), (std::vector<std::string>{"240002"}));
}

TEST_F(ToPayTest, NothingToOfferIsTold) {
  Store({PaidBy("202403021100001", 1, 1000, 1000)}, {IssuedHeader(1, 1000)});
  tGuiScript script;
  test::tRealWindows real;
  script.Expect("Vámi zadaným parametrům nevyhověly žádné faktury.")
      .Expect("Úhradu faktur nelze provést.")
      .Key(Qt::Key_Escape);
  std::uint8_t order = 0;
  EXPECT_FALSE(SelectIssuedInvoicesToPay("", headers.get(), payments.get(), order, 0, selector, selection,
                                         true, false, 0, "***", ""));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_FALSE(selector);
  EXPECT_EQ(selection, nullptr);
}

TEST_F(ToPayTest, ConfirmedMarksComeBackAndEscOrNoMarkGiveNothing) {
  Store({}, {IssuedHeader(1, 1000), IssuedHeader(2, 300)});
  Run(
      true, false, "", [](QDialog&) {}, Qt::Key_F2);
  EXPECT_TRUE(result);
  ASSERT_TRUE(selector);
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->UsedRecs(), 1);
  EXPECT_EQ(sortOrder, 5);
  selector->ReleaseSelection();
  selector.reset();

  Run(true, false, "");
  EXPECT_FALSE(result);
  EXPECT_FALSE(selector);
  EXPECT_EQ(selection, nullptr);

  // Closed as confirmed while nothing is marked.
  Run(
      true, false, "", [](QDialog& d) { d.done(mrOk); }, Qt::Key_unknown);
  EXPECT_FALSE(result);
  EXPECT_FALSE(selector);
}

TEST_F(ToPayTest, LineShowsWhatIsOwedAndPaidElsewhere) {
  TIssuedInvoiceHeaderRec eur = IssuedHeader(1, 1000, "EUR", 25, 1);
  eur.TYP = 2;
  eur.Partner = "ALFA";
  Store({PaidBy("202403021100001", 1, 2500, 100), PaidBy(kThisDocument, 1, 5000, 200)}, {eur});
  Run(true, false, kThisDocument);
  ASSERT_EQ(rows.size(), 1u);
  const std::string& r = rows[0];
  EXPECT_EQ(r.substr(0, 26), "  0000 03/2024 240001     ");
  // Owed in the currency apart from this document (1 000 - 100), paid by
  // the other document, the total and its home amount.
  for (const char* part :
       {" 900,00 EUR ", " 2.500,00 ", " 1.000,00 EUR ", " 25.000,00 CZK ", "12/00001   z  ALFA"})
    EXPECT_NE(r.find(part), std::string::npos) << part << " in " << r;
}

TEST_F(ToPayTest, InstalmentsDueBoundWhatTheLineAndTotalsOwe) {
  TIssuedInvoiceHeaderRec h = IssuedHeader(1, 300);
  h.PRSPLATNOST = true;
  for (int i = 0; i < 3; ++i) h.PS[i].PS_CASTKA = 100;
  Store({PaidBy("202403021100001", 1, 200, 200)}, {h});
  instalments = 2;
  std::string totals;
  Run(true, false, "", [&](QDialog& d) {
    QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_Return);
    totals = Totals(d);
  });
  ASSERT_EQ(rows.size(), 1u) << "still open: 100,00 of the third instalment";
  EXPECT_NE(rows[0].find("  0,00 CZK"), std::string::npos) << rows[0];
  EXPECT_EQ(totals, " Nezaplaceno: 0,00 CZK ");
}

TEST_F(ToPayTest, TotalsPerCurrencyLeaveTheSixthForeignOneOut) {
  const char* codes[] = {"", "EUR", "USD", "GBP", "CHF", "PLN", "HUF"};
  std::vector<TIssuedInvoiceHeaderRec> invoices;
  for (int i = 0; i < 7; ++i)
    invoices.push_back(IssuedHeader(i + 1, 10 * (i + 1), codes[i], codes[i][0] ? 20 : 1, 1));
  invoices.push_back(IssuedHeader(8, 5.5));
  Store({}, invoices);
  std::vector<std::string> seen;
  Run(true, false, "", [&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>();
    for (int i = 0; i < 8; ++i) QTest::keyClick(list, Qt::Key_Return);
    seen.push_back(Totals(d));
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/d08-to-pay.png"));
    QTest::keyClick(list, Qt::Key_F4);  // unmark all
    seen.push_back(Totals(d));
    QTest::keyClick(list, Qt::Key_F5);  // invert: all marked again
    seen.push_back(Totals(d));
    QTest::keyClick(list, Qt::Key_Return);  // unmark the last one (5,50 CZK)
    seen.push_back(Totals(d));
  });
  const std::string all = " Nezaplaceno: 15,50 CZK 20,00 EUR 30,00 USD 40,00 GBP 50,00 CHF 60,00 PLN ";
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], all);
  EXPECT_EQ(seen[1], " Nezaplaceno: 0,00 CZK ");
  EXPECT_EQ(seen[2], all);
  EXPECT_EQ(seen[3], " Nezaplaceno: 10,00 CZK 20,00 EUR 30,00 USD 40,00 GBP 50,00 CHF 60,00 PLN ");
}

TEST_F(ToPayTest, SwitchShowsAllInvoicesAndBack) {
  Store({PaidBy("202403021100001", 2, 500, 500)}, {IssuedHeader(1, 1000), IssuedHeader(2, 500)});
  std::vector<int> counts;
  std::string hint;
  Run(true, false, "", [&](QDialog& d) {
    auto* s = dynamic_cast<tSelekceFV_Uhrada*>(&d);
    ASSERT_NE(s, nullptr);
    counts.push_back(s->ListBox->count());
    s->UnpaidButton->click();
    counts.push_back(s->ListBox->count());
    hint = s->UnpaidButton->toolTip().toStdString();
    s->UnpaidButton->click();
    counts.push_back(s->ListBox->count());
  });
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(hint.rfind("JSOU ZOBRAZENY VŠECHNY FAKTURY, bez ohledu na stav uhrazenosti", 0), 0u) << hint;
}

TEST_F(ToPayTest, DetailAndAttachmentsGoThroughThePort) {
  TIssuedInvoiceHeaderRec h = IssuedHeader(1, 1000);
  h.DOKUMENTY[0] = "/tmp/sken.pdf";
  Store({}, {h});
  std::string detail, attached;
  InvoiceListPort.ShowIssuedInvoiceDetail = [&](const TIssuedInvoiceHeaderRec& r, tSoubor* p) {
    detail = std::string(r.VAR_SYM.view());
    EXPECT_EQ(p, payments.get());
  };
  InvoiceListPort.ShowIssuedInvoiceAttachments = [&](const TIssuedInvoiceHeaderRec& r) {
    attached = std::string(r.DOKUMENTY[0].view());
  };
  Run(true, false, "", [&](QDialog& d) {
    QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_Return, Qt::ControlModifier);
    dynamic_cast<tSelekceFV_Uhrada&>(d).AttachmentsButton->click();
  });
  EXPECT_EQ(detail, "240001");
  EXPECT_EQ(attached, "/tmp/sken.pdf");
}

// With the filters switch on, the parameters dialog does not move the list
// out of its start order, also where the start order has no prefix (the
// document being written paid an invoice in full).
TEST_F(ToPayTest, ParametersDialogKeepsTheStartOrder) {
  ConfigSwitches.AcctDocInvoiceFilters = true;
  Store({PaidBy(kThisDocument, 1, 1000, 1000)}, {IssuedHeader(1, 1000), IssuedHeader(2, 300)});
  for (std::string_view doc : {std::string_view(), kThisDocument}) {
    SCOPED_TRACE(doc.empty() ? "no document" : "the document being written");
    std::uint16_t index = 0;
    tGuiScript script;
    script.Expect("Zadejte parametry výběru faktur ke zpracování").Inspect([](QDialog& d) {
      EXPECT_EQ(d.findChildren<QComboBox*>().size(), 1);
      d.grab().save(QString::fromStdString(test::TestOutputDir() + "/d08-params-to-pay.png"));
    });
    script.Key(Qt::Key_F2);
    script.Inspect([&](QDialog& d) { index = dynamic_cast<tSelekceFV_Uhrada&>(d).CurrentIndex; });
    script.Key(Qt::Key_Escape);
    std::uint8_t order = 0;
    EXPECT_FALSE(SelectIssuedInvoicesToPay("", headers.get(), payments.get(), order, 0, selector, selection,
                                           true, false, 0, "***", doc));
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(index, 5);
  }
}

}  // namespace
}  // namespace qir
