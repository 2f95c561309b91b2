// The overview of an issued invoice: its caption, which parts it shows, that
// nothing typed is kept, and its payments button.
#include "invoices/InvoiceOverview.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <string>

#include "invoices/InvoiceListPort.h"
#include "invoices/InvoicePaymentList.h"
#include "invoices/IssuedInvoices.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Ident;
using test::IssuedHeader;
using test::tGuiScript;

// Every test in this file runs in a temporary world created from this folder pattern.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-v04view-XXXXXX"));

// Compares the whole label text with no trimming, so leading spaces must match exactly.
bool HasLabel(QWidget& w, const std::string& text) {
  for (QLabel* l : w.findChildren<QLabel*>())
    if (l->text().toStdString() == text) return true;
  return false;
}

class OverviewTest : public test::tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    SetScreenSize({1280, 800});
    // The install record is reset to its default, so each test sets PlatceDPH itself where it
    // matters.
    DataInstallRecord = tDataInstallRecord{};
  }
  void TearDown() override {
    SetScreenSize({});
    DataInstallRecord = tDataInstallRecord{};
    // The port is reset as well, because the last test fills it through InstallInvoiceOverviews.
    InvoiceListPort = tInvoiceListPort{};
    tInvoiceWorld::TearDown();
  }
};

TEST_F(OverviewTest, CaptionNamesTheTotalAndItsCurrency) {
  // The second argument picks the verb: false gives Prohlížení, true gives Doplnění. The total is
  // shown in the invoice's own currency, 1000 EUR, with dot thousands and comma decimals.
  EXPECT_EQ(ToUtf8(IssuedInvoiceOverviewCaption(IssuedHeader(1, 1000, "EUR", 25, 1), false)),
            " Prohlížení úhrad faktury vydané (faktura celkem 1.000,00 EUR)");
  EXPECT_EQ(ToUtf8(IssuedInvoiceOverviewCaption(IssuedHeader(1, 1234.5), true)),
            " Doplnění úhrad faktury vydané (faktura celkem 1.234,50 CZK)");
}

TEST_F(OverviewTest, PartsFollowTheInvoiceAndTheFirm) {
  struct tRow {
    const char* name;
    bool vatPayer;
    std::uint8_t form;
    bool periodic;
    const char* currency;
    bool dic, orders, currencyPanel;
    const char* dueLabel;
  };
  const tRow rows[] = {
      {"home, plain", false, 1, false, "", false, false, false, "Datum splatnosti"},
      {"credit note by orders", true, 2, false, "", true, true, false, "Datum splatnosti"},
      {"periodic due dates, foreign", true, 1, true, "EUR", true, false, true, "Průběžná splatnost do"},
  };
  // Each row sets the firm's VAT flag and the invoice's form, periodic flag and currency, then
  // checks the dialog's parts. In these rows only the VAT payers have the DIC_ODB field, only form
  // 2 has the orders button and only EUR has the MENA panel.
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    DataInstallRecord.PlatceDPH = r.vatPayer;
    TIssuedInvoiceHeaderRec h = IssuedHeader(1, 1000, r.currency, 25, 1);
    h.FORM_UHR = r.form;
    h.PRSPLATNOST = r.periodic;
    TDialogUhrad d(h, nullptr, false);
    EXPECT_EQ(d.findChild<TPrvek*>(QStringLiteral("DIC_ODB")) != nullptr, r.dic);
    EXPECT_EQ(d.OrdersButton != nullptr, r.orders);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("MENA")) != nullptr, r.currencyPanel);
    bool due = false;
    // Labels are trimmed before the comparison, so their padding does not matter.
    for (QLabel* l : d.findChildren<QLabel*>()) due = due || l->text().trimmed().toStdString() == r.dueLabel;
    EXPECT_TRUE(due) << r.dueLabel;
    // In none of these rows does the overview have a confirm button.
    EXPECT_EQ(d.ConfirmButton, nullptr);
    // &r - rows is the row's index, 0, 1 or 2, which names the screenshot. A copy also goes to
    // /tmp, overwriting any earlier one.
    const std::string render = test::TestOutputDir() + "/v04-overview-" + std::to_string(&r - rows) + ".png";
    d.show();
    d.grab().save(QString::fromStdString(render));
    std::filesystem::copy_file(render, "/tmp/v04-overview-" + std::to_string(&r - rows) + ".png",
                               std::filesystem::copy_options::overwrite_existing);
    d.hide();
  }
}

TEST_F(OverviewTest, TypedValuesAreNeverKeptAndTheMainButtonRunsTheListAndCloses) {
  auto payments = std::make_unique<tFileFaUF>();
  ASSERT_TRUE(payments->Init(2, 0));
  TIssuedInvoicePaymentRec p = test::IssuedPayment(1, 1, 300, 300);
  ASSERT_TRUE(payments->AddRecord(&p));
  const TIssuedInvoiceHeaderRec h = IssuedHeader(1, 1000);
  std::string listCaption;
  bool viewMode = false;
  tGuiScript script;
  script.Expect(" Prohlížení úhrad faktury vydané (faktura celkem 1.000,00 CZK)")
      .Inspect([](QDialog& d) {
        auto& o = dynamic_cast<TDialogUhrad&>(d);
        // Every field is overwritten with 999 and read back into the dialog's data. VAR_SYM still
        // equals the invoice's own value, so nothing typed is kept.
        for (TPrvek* f : d.findChildren<TPrvek*>()) f->setText("999");
        o.ControlsToData();
        EXPECT_EQ(o.Invoice.VAR_SYM, test::IssuedHeader(1, 1000).VAR_SYM) << "the list's copy stays";
      })
      .Key(Qt::Key_F2)  // nothing: no confirm button
      .Click("Prohlížení úhrad zvolené faktury")
      .Inspect([&](QDialog& d) {
        listCaption = d.windowTitle().toStdString();
        // Exact text with three leading spaces. Its presence shows the list opened in view mode,
        // matching the false passed to ShowIssuedInvoiceOverview.
        viewMode = HasLabel(d, "   Prohlížení úhrad");
      })
      .Key(Qt::Key_Escape);
  // The steps above are played against the windows this call opens. Pending of zero afterwards
  // means each step was used.
  EXPECT_TRUE(ShowIssuedInvoiceOverview(h, payments.get(), false));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(listCaption, " CELKEM K ÚHRADĚ 1.000,00 CZK");
  EXPECT_TRUE(viewMode);
  // Two windows in all, the overview and the list: closing the list with Escape also ended the
  // overview.
  EXPECT_EQ(script.Opened().size(), 2u) << "the overview closed after the list";

  // Fills the port's ShowIssuedInvoiceDetail, which TearDown clears again.
  InstallInvoiceOverviews();
  ASSERT_TRUE(InvoiceListPort.ShowIssuedInvoiceDetail);
}

}  // namespace
}  // namespace qir
