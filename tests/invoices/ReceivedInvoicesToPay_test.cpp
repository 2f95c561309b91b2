// The choice of received invoices to pay: what is offered as unpaid with and
// without the document being edited, the messages, the sums of the marks,
// the instalments, the unpaid/all switch, single choice and the choice by
// variable symbol.
#include "invoices/ReceivedInvoicesToPay.h"

#include <gtest/gtest.h>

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
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"
#include "ui/SelectionFile.h"

namespace qir {
namespace {

using test::Ident;
using test::ReceivedHeader;
using test::tGuiScript;
using test::tInvoiceWorld;

const auto* const gWorld = ::testing::AddGlobalTestEnvironment(new test::tTempWorld("/tmp/qir-fdpay-XXXXXX"));

constexpr std::string_view kThisDocument =
    "2024030221"
    "00007";
constexpr std::string_view kOtherDocument =
    "2024030211"
    "00001";

class ReceivedToPayTest : public tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    SetScreenSize({1280, 800});
    ConfigSwitches = tConfigSwitches{};
  }
  void TearDown() override {
    if (selector) {
      if (auto* s = dynamic_cast<TSelector*>(selector.get())) s->ReleaseSelection();
      selector.reset();
    }
    headers.reset();
    payments.reset();
    SetScreenSize({});
    InvoiceListPort = tInvoiceListPort{};
    tInvoiceWorld::TearDown();
  }
  // Payments first, so that the headers' unpaid amounts count them.
  void Store(const std::vector<TReceivedInvoicePaymentRec>& paid,
             const std::vector<TReceivedInvoiceHeaderRec>& invoices) {
    payments = std::make_unique<tFileLFUF>();
    ASSERT_TRUE(payments->Init(2, 0));
    for (const auto& p : paid) {
      std::int32_t recNo = 0;
      ASSERT_TRUE(payments->AddRec(recNo, &p));
    }
    headers = std::make_unique<tFileLH>();
    ASSERT_TRUE(headers->Init(2, 0));
    headers->FileUF = payments.get();
    for (const auto& h : invoices) ASSERT_TRUE(headers->AddRecord(&h));
  }
  static TReceivedInvoicePaymentRec PaidBy(std::string_view doc, int number, double amount,
                                           double inCurrency) {
    TReceivedInvoicePaymentRec p = test::ReceivedPayment(number, 1, amount, inCurrency);
    p.IDENTIFIKACE_UD = doc;
    return p;
  }
  // Runs the choice; `inList` acts in the list, after which the script
  // presses `end`. The variable symbols of the rows come back.
  std::vector<std::string> Run(bool bySymbol, bool all, std::string_view doc,
                               std::function<void(QDialog&)> inList = {}, Qt::Key end = Qt::Key_Escape,
                               bool single = false, std::string_view currency = "***") {
    std::vector<std::string> symbols;
    rows.clear();
    tGuiScript script;
    script.Inspect([&](QDialog& d) {
      caption = d.windowTitle().toStdString();
      auto* list = d.findChild<QListWidget*>();
      for (int i = 0; list && i < list->count(); ++i) {
        rows.push_back(list->item(i)->text().toStdString());
        symbols.push_back(Trim(rows.back().substr(17, 10)));
      }
      if (inList) inList(d);
    });
    if (end != Qt::Key_unknown) script.Key(end);
    selection = nullptr;
    std::uint8_t order = 0;
    result = SelectReceivedInvoicesToPay("", single, headers.get(), payments.get(), doc, currency, 0, 3, all,
                                         bySymbol, chosen, selection, selector, instalments, order);
    sortOrder = order;
    EXPECT_EQ(script.Pending(), 0u);
    return symbols;
  }
  static std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
  }
  static std::string Sums(QDialog& d) {
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->text().startsWith(" Nezaplaceno:")) return l->text().toStdString();
    return {};
  }

  std::unique_ptr<tFileLFUF> payments;
  std::unique_ptr<tFileLH> headers;
  std::unique_ptr<TSelector> selector;
  TSelectionFile* selection = nullptr;
  str15 chosen;
  std::uint8_t instalments = 0;
  std::uint8_t sortOrder = 0;
  bool result = false;
  std::string caption;
  std::vector<std::string> rows;
};

TEST_F(ReceivedToPayTest, WithoutTheInvoiceFileNothingRuns) {
  std::uint8_t order = 3;
  TSelectionFile* file = reinterpret_cast<TSelectionFile*>(1);
  EXPECT_FALSE(SelectReceivedInvoicesToPay("", false, nullptr, nullptr, "", "***", 0, 3, false, true, chosen,
                                           file, selector, 0, order));
  EXPECT_EQ(file, nullptr);
  EXPECT_FALSE(selector);
  TReceivedInvoiceHeaderRec h = ReceivedHeader(1, 5);
  EXPECT_FALSE(SelectReceivedInvoiceByVs(nullptr, nullptr, "250001", h));
  EXPECT_EQ(h.IDENTIFIKACE, "");
  ASSERT_EQ(ui.log.size(), 2u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Soubor faktur došlých neexistuje nebo neobsahuje žádný záznam.");
}

TEST_F(ReceivedToPayTest, NothingToOfferIsTold) {
  Store({PaidBy(kOtherDocument, 1, 1000, 1000)}, {ReceivedHeader(1, 1000)});
  tGuiScript script;
  test::tRealWindows real;
  script.Expect("Vámi zadaným parametrům nevyhověla žádná data.")
      .Expect("Úhradu faktur nelze provést.")
      .Key(Qt::Key_Escape);
  std::uint8_t order = 0;
  EXPECT_FALSE(SelectReceivedInvoicesToPay("", false, headers.get(), payments.get(), "", "***", 0, 3, false,
                                           true, chosen, selection, selector, 0, order));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_FALSE(selector);
}

TEST_F(ReceivedToPayTest, UnpaidModeOffersWhatIsOpenApartFromTheDocument) {
  TReceivedInvoiceHeaderRec open = ReceivedHeader(1, 1000), paid = ReceivedHeader(2, 500),
                            flagged = ReceivedHeader(3, 800), partly = ReceivedHeader(4, 900),
                            byThis = ReceivedHeader(5, 700), eur = ReceivedHeader(6, 100, "EUR", 25, 1);
  flagged.PLNE_UHRAZENO = true;
  Store({PaidBy(kOtherDocument, 2, 500, 500), PaidBy(kOtherDocument, 4, 100, 100),
         PaidBy(kThisDocument, 5, 700, 700)},
        {open, paid, flagged, partly, byThis, eur});
  struct tRow {
    const char* name;
    bool bySymbol;
    std::string_view doc;
    std::vector<std::string> symbols;
  };
  // The currency argument limits nothing: the EUR invoice stays.
  const tRow cases[] = {
      {"by symbol, no document", true, "", {"250001", "250003", "250004", "250006"}},
      {"by name, no document", false, "", {"250001", "250003", "250004", "250006"}},
      {"by symbol, the document being edited", true, kThisDocument, {"250001", "250004", "250006", "250005"}},
      {"by name, the document being edited", false, kThisDocument, {"250001", "250004", "250006", "250005"}},
  };
  for (const tRow& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> symbols = Run(c.bySymbol, false, c.doc, {}, Qt::Key_Escape, false, "USD");
    // Key order 3 and 6 hold the flag before the name or symbol; the
    // flagged invoice is keyed unpaid by its amounts.
    if (!c.doc.empty()) {
      EXPECT_EQ(symbols, c.symbols);
    } else {
      std::sort(symbols.begin(), symbols.end());
      EXPECT_EQ(symbols, c.symbols);
    }
    EXPECT_EQ(caption, " Úhrada faktur došlých - vyberte neuhrazené faktury");
  }
  // The invoice the document alone pays: unpaid = total.
  Run(true, false, kThisDocument);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NE(rows[3].find("     700,00 CZK             0,00 "), std::string::npos) << rows[3];
  Run(true, true, "");
  EXPECT_EQ(rows.size(), 6u);
  EXPECT_EQ(caption, " Úhrada faktur došlých - vyberte faktury k úhradě");
}

TEST_F(ReceivedToPayTest, WithoutADocumentOrdersThreeAndSixKeepToUnpaidKeysUntilToggled) {
  TReceivedInvoiceHeaderRec flagged = ReceivedHeader(3, 800);
  flagged.PLNE_UHRAZENO = true;
  Store({PaidBy(kOtherDocument, 2, 500, 500)}, {ReceivedHeader(1, 1000), ReceivedHeader(2, 500)});
  for (bool bySymbol : {true, false}) {
    SCOPED_TRACE(bySymbol ? "order 6" : "order 3");
    std::vector<int> counts;
    std::string hint;
    std::string indexCaption;
    Run(bySymbol, false, "", [&](QDialog& d) {
      auto& s = dynamic_cast<tSelekceFD_Uhrada&>(d);
      EXPECT_EQ(s.KeyPrefix, "0");
      EXPECT_EQ(s.KeyPrefixIndex, bySymbol ? 6 : 3);
      indexCaption = s.AktualniIndex->text().toStdString();
      counts.push_back(s.ListBox->count());
      s.UnpaidButton->click();
      counts.push_back(s.ListBox->count());
      hint = s.UnpaidButton->toolTip().toStdString();
      s.UnpaidButton->click();
      counts.push_back(s.ListBox->count());
    });
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(hint.rfind("JSOU ZOBRAZENY VŠECHNY FAKTURY, bez ohledu na stav uhrazenosti", 0), 0u) << hint;
    EXPECT_NE(
        indexCaption.find(bySymbol ? "tříděno dle variabilního symbolu" : "tříděno dle názvu dodavatele"),
        std::string::npos)
        << indexCaption;
  }
}

TEST_F(ReceivedToPayTest, SumsOfTheMarksLeaveTheSixthForeignCurrencyOut) {
  const char* codes[] = {"", "EUR", "USD", "GBP", "CHF", "PLN", "HUF"};
  std::vector<TReceivedInvoiceHeaderRec> invoices;
  for (int i = 0; i < 7; ++i)
    invoices.push_back(ReceivedHeader(i + 1, 10 * (i + 1), codes[i], codes[i][0] ? 20 : 1, 1));
  invoices.push_back(ReceivedHeader(8, 5.5));
  Store({}, invoices);
  std::vector<std::string> seen;
  Run(true, false, "", [&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>();
    for (int i = 0; i < 8; ++i) QTest::keyClick(list, Qt::Key_Return);
    seen.push_back(Sums(d));
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/v06-to-pay.png"));
    QTest::keyClick(list, Qt::Key_F4);
    seen.push_back(Sums(d));
    QTest::keyClick(list, Qt::Key_F5);
    seen.push_back(Sums(d));
  });
  const std::string all = " Nezaplaceno: 15,50 CZK 20,00 EUR 30,00 USD 40,00 GBP 50,00 CHF 60,00 PLN ";
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], all);
  EXPECT_EQ(seen[1], " Nezaplaceno: 0,00 CZK ");
  EXPECT_EQ(seen[2], all);
}

TEST_F(ReceivedToPayTest, InstalmentsAskedBoundTheTotal) {
  TReceivedInvoiceHeaderRec h = ReceivedHeader(1, 300);
  h.PRSPLATNOST = true;
  for (int i = 0; i < 3; ++i) h.PS[i].PS_CASTKA = 100;
  h.MATCH_DODAV = "ALFA";
  Store({PaidBy(kOtherDocument, 1, 50, 50)}, {h});
  instalments = 2;
  std::string sums;
  Run(true, false, "", [&](QDialog& d) {
    QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_Return);
    sums = Sums(d);
  });
  ASSERT_EQ(rows.size(), 1u);
  // 100 + 100 - 50 paid.
  EXPECT_NE(rows[0].find("     150,00 CZK"), std::string::npos) << rows[0];
  EXPECT_NE(rows[0].find("12/00001    ALFA"), std::string::npos) << rows[0];
  EXPECT_EQ(sums, " Nezaplaceno: 150,00 CZK ");
}

TEST_F(ReceivedToPayTest, MultipleChoiceHandsTheMarksOver) {
  Store({}, {ReceivedHeader(1, 1000), ReceivedHeader(2, 300)});
  Run(
      true, false, "", [](QDialog& d) { QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_Return); },
      Qt::Key_F2);
  EXPECT_TRUE(result);
  ASSERT_TRUE(selector);
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->UsedRecs(), 1);
  EXPECT_EQ(sortOrder, 6);
  selector->ReleaseSelection();
  selector.reset();
  Run(true, false, "");
  EXPECT_FALSE(result);
  EXPECT_FALSE(selector);
}

TEST_F(ReceivedToPayTest, SingleChoiceEnterConfirmsTheRow) {
  Store({}, {ReceivedHeader(1, 1000), ReceivedHeader(2, 300)});
  Run(
      true, false, "",
      [](QDialog& d) {
        auto& s = dynamic_cast<tSelekceFD_Uhrada&>(d);
        EXPECT_TRUE(s.ButtonEnter->isHidden());
        QTest::keyClick(s.ListBox, Qt::Key_Down);
        QTest::keyClick(s.ListBox, Qt::Key_Return);
      },
      Qt::Key_unknown, true);
  EXPECT_TRUE(result);
  EXPECT_EQ(chosen, Ident(2));
  EXPECT_FALSE(selector);
  EXPECT_EQ(selection, nullptr);
}

TEST_F(ReceivedToPayTest, ByVariableSymbolListsEveryInvoiceOfTheNumber) {
  TReceivedInvoiceHeaderRec open = ReceivedHeader(1, 1000), paid = ReceivedHeader(2, 500),
                            other = ReceivedHeader(3, 10);
  paid.VAR_SYM = open.VAR_SYM;
  other.VAR_SYM = "2500010";
  Store({PaidBy(kOtherDocument, 2, 500, 500)}, {open, paid, other});
  std::vector<std::string> listed;
  tGuiScript script;
  script.Inspect([&](QDialog& d) {
    for (const std::string& r : [&] {
           std::vector<std::string> v;
           auto* list = d.findChild<QListWidget*>();
           for (int i = 0; list && i < list->count(); ++i) v.push_back(list->item(i)->text().toStdString());
           return v;
         }())
      listed.push_back(r);
    QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_Down);
  });
  script.Key(Qt::Key_F2);
  TReceivedInvoiceHeaderRec h = ReceivedHeader(9, 9);
  EXPECT_TRUE(SelectReceivedInvoiceByVs(headers.get(), payments.get(), "250001", h));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(listed.size(), 2u);
  EXPECT_EQ(h.IDENTIFIKACE, Ident(2));
}

TEST_F(ReceivedToPayTest, DetailAndAttachmentsGoThroughThePort) {
  TReceivedInvoiceHeaderRec h = ReceivedHeader(1, 1000);
  h.DOKUMENTY[0] = "/tmp/sken.pdf";
  Store({}, {h});
  std::string detail, attached;
  InvoiceListPort.ShowReceivedInvoiceDetail = [&](const TReceivedInvoiceHeaderRec& r, tSoubor* f,
                                                  tSoubor* p) {
    detail = std::string(r.VAR_SYM.view());
    EXPECT_EQ(f, headers.get());
    EXPECT_EQ(p, payments.get());
  };
  InvoiceListPort.ShowReceivedInvoiceAttachments = [&](const TReceivedInvoiceHeaderRec& r) {
    attached = std::string(r.DOKUMENTY[0].view());
  };
  Run(true, false, "", [&](QDialog& d) {
    QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_Return, Qt::ControlModifier);
    dynamic_cast<tSelekceFD_Uhrada&>(d).AttachmentsButton->click();
  });
  EXPECT_EQ(detail, "250001");
  EXPECT_EQ(attached, "/tmp/sken.pdf");
}

TEST_F(ReceivedToPayTest, ByNameTheListOpensAtTheSupplier) {
  std::vector<TReceivedInvoiceHeaderRec> invoices;
  const char* names[] = {"Alfa", "Beta", "Gama"};
  for (int i = 0; i < 3; ++i) {
    invoices.push_back(ReceivedHeader(i + 1, 100));
    invoices.back().NAZ_FIRM_DOD[0] = names[i];
  }
  Store({}, invoices);
  for (bool all : {false, true}) {
    SCOPED_TRACE(all ? "all invoices" : "unpaid only");
    std::string current;
    tGuiScript script;
    script.Inspect([&](QDialog& d) {
      auto* list = d.findChild<QListWidget*>();
      if (list && list->currentItem()) current = list->currentItem()->text().toStdString();
    });
    script.Key(Qt::Key_Escape);
    std::uint8_t order = 0;
    EXPECT_FALSE(SelectReceivedInvoicesToPay("Beta", false, headers.get(), payments.get(), "", "***", 0, 3,
                                             all, false, chosen, selection, selector, 0, order));
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_NE(current.find("250002"), std::string::npos) << current;
  }
}

}  // namespace
}  // namespace qir
