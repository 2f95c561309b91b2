// The choice of received invoices to pay, where it differs from the issued
// side (the cases of both sides are in InvoicesToPay_test): single choice,
// the choice by variable symbol and the list opened at the supplier.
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

TEST_F(ReceivedToPayTest, WithoutTheInvoiceFileNoInvoiceOfASymbolIsChosen) {
  TReceivedInvoiceHeaderRec h = ReceivedHeader(1, 5);
  EXPECT_FALSE(SelectReceivedInvoiceByVs(nullptr, nullptr, "250001", h));
  EXPECT_EQ(h.IDENTIFIKACE, "");
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Soubor faktur došlých neexistuje nebo neobsahuje žádný záznam.");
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
