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
#include "tests/invoices/ToPayWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"
#include "ui/SelectionFile.h"

namespace qir {
namespace {

using test::Ident;
using test::ReceivedHeader;
using test::tGuiScript;

// Tests where the received side of the to-pay choice differs from the issued side: the lookup by
// variable symbol without a file, single choice where Enter confirms the highlighted row, the
// symbol choice that lists each invoice with exactly that symbol, and the list by name that opens
// at the matching supplier. The fixture's Store writes payments and headers, and Run drives the
// selection dialog with a callback and then exposes result, selector and selection.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-fdpay-XXXXXX"));

using ReceivedToPayTest = test::tToPayWorld<test::tReceivedToPay>;
using test::kOtherDocument;

TEST_F(ReceivedToPayTest, WithoutTheInvoiceFileNoInvoiceOfASymbolIsChosen) {
  TReceivedInvoiceHeaderRec h = ReceivedHeader(1, 5);
  // With no files the lookup returns false, clears h's IDENTIFIKACE and logs exactly one
  // information message.
  EXPECT_FALSE(SelectReceivedInvoiceByVs(nullptr, nullptr, "250001", h));
  EXPECT_EQ(h.IDENTIFIKACE, "");
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Soubor faktur došlých neexistuje nebo neobsahuje žádný záznam.");
}

TEST_F(ReceivedToPayTest, SingleChoiceEnterConfirmsTheRow) {
  Store({}, {ReceivedHeader(1, 1000), ReceivedHeader(2, 300)});
  str15 chosen;
  test::tRunArgs args;
  args.single = true;
  args.chosen = &chosen;
  Run(
      args,
      [](QDialog& d) {
        auto& s = dynamic_cast<tSelekceFD_Uhrada&>(d);
        // In single choice there is no Enter button; Return in the list confirms the highlighted
        // row, here the second one.
        EXPECT_TRUE(s.ButtonEnter->isHidden());
        QTest::keyClick(s.ListBox, Qt::Key_Down);
        QTest::keyClick(s.ListBox, Qt::Key_Return);
      },
      Qt::Key_unknown);
  EXPECT_TRUE(result);
  EXPECT_EQ(chosen, Ident(2));
  // Single choice leaves neither a selector nor a selection behind.
  EXPECT_FALSE(selector);
  EXPECT_EQ(selection, nullptr);
}

TEST_F(ReceivedToPayTest, ByVariableSymbolListsEveryInvoiceOfTheNumber) {
  TReceivedInvoiceHeaderRec open = ReceivedHeader(1, 1000), paid = ReceivedHeader(2, 500),
                            other = ReceivedHeader(3, 10);
  // The paid invoice shares the symbol and is still listed. "2500010" only begins with "250001",
  // so the match must be exact and invoice 3 stays out.
  paid.VAR_SYM = open.VAR_SYM;
  other.VAR_SYM = "2500010";
  Store({test::tReceivedToPay::PaidBy(kOtherDocument, 2, 500, 500)}, {open, paid, other});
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
    // Down then F2 picks the second listed invoice, so h, which began as invoice 9, becomes
    // invoice 2.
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
    str15 chosen;
    EXPECT_FALSE(SelectReceivedInvoicesToPay("Beta", false, headers.get(), payments.get(), "", "***", 0, 3,
                                             all, false, chosen, selection, selector, 0, order));
    EXPECT_EQ(script.Pending(), 0u);
    // In both modes the list opens at Beta's invoice, whose row shows 250002, and Escape makes the
    // call return false.
    EXPECT_NE(current.find("250002"), std::string::npos) << current;
  }
}

}  // namespace
}  // namespace qir
