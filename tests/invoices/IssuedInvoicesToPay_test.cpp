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
#include "tests/invoices/ToPayWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Ident;
using test::IssuedHeader;
using test::tGuiScript;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-fvpay-XXXXXX"));

using ToPayTest = test::tToPayWorld<test::tIssuedToPay>;
using test::kThisDocument;

TEST_F(ToPayTest, LineShowsWhatIsOwedAndPaidElsewhere) {
  TIssuedInvoiceHeaderRec eur = IssuedHeader(1, 1000, "EUR", 25, 1);
  eur.TYP = 2;
  eur.Partner = "ALFA";
  Store({test::tIssuedToPay::PaidBy("202403021100001", 1, 2500, 100),
         test::tIssuedToPay::PaidBy(kThisDocument, 1, 5000, 200)},
        {eur});
  Run({true, false, kThisDocument});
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
  Store({test::tIssuedToPay::PaidBy(kThisDocument, 1, 1000, 1000)}, {IssuedHeader(1, 1000), IssuedHeader(2, 300)});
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
    std::unique_ptr<tSelekceFV_Uhrada> window;
    EXPECT_FALSE(SelectIssuedInvoicesToPay("", headers.get(), payments.get(), order, 0, window, selection, true,
                                           false, 0, "***", doc));
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(index, 5);
  }
}

}  // namespace
}  // namespace qir
