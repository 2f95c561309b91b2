// The choice of issued invoices to pay, where it differs from the received
// side (the cases of both sides are in InvoicesToPay_test): the line of an
// advance invoice in a currency and the parameters dialog.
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
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Ident;
using test::IssuedHeader;
using test::tGuiScript;
using test::tInvoiceWorld;

const auto* const gWorld = ::testing::AddGlobalTestEnvironment(new test::tTempWorld("/tmp/qir-fvpay-XXXXXX"));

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
