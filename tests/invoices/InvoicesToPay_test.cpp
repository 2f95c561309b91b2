// The choices of issued and received invoices to pay, case by case over both
// sides: what the unpaid mode offers, the messages, the marks handed over,
// the line and the totals of the marks, the instalments, the unpaid/all
// switch and the detail and attachments ports. Each case names the texts of
// its side.
#include "invoices/InvoicesToPay.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "invoices/InvoiceListPort.h"
#include "invoices/IssuedInvoicesToPay.h"
#include "invoices/ReceivedInvoicesToPay.h"
#include "shell/a_QirCfg.h"
#include "tests/invoices/ToPayWorld.h"
#include "tests/support/Station.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"
#include "ui/SelectionFile.h"

namespace qir {
namespace {

using test::Ident;
using test::kOtherDocument;
using test::kThisDocument;
using test::tGuiScript;
using test::tIssuedToPay;
using test::tReceivedToPay;
using test::tRunArgs;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-topay-XXXXXX"));


template <class Side>
class ToPayTwins : public test::tToPayWorld<Side> {};

using Sides = ::testing::Types<tIssuedToPay, tReceivedToPay>;
TYPED_TEST_SUITE(ToPayTwins, Sides);

TYPED_TEST(ToPayTwins, WithoutTheInvoiceFileNothingRuns) {
  using Side = TypeParam;
  std::uint8_t order = 3;
  TSelectionFile* file = reinterpret_cast<TSelectionFile*>(1);
  EXPECT_FALSE(Side::Select(nullptr, nullptr, {}, 0, order, this->selector, file));
  EXPECT_EQ(file, nullptr);
  EXPECT_FALSE(this->selector);
  ASSERT_EQ(this->ui.log.size(), 1u);
  EXPECT_EQ(this->ui.log[0], Side::kMissingFile);
}

TYPED_TEST(ToPayTwins, NothingToOfferIsTold) {
  using Side = TypeParam;
  this->Store({Side::PaidBy(kOtherDocument, 1, 1000, 1000)}, {Side::MakeHeader(1, 1000)});
  tGuiScript script;
  test::tRealWindows real;
  script.Expect(Side::kNothing).Expect("Úhradu faktur nelze provést.").Key(Qt::Key_Escape);
  std::uint8_t order = 0;
  EXPECT_FALSE(
      Side::Select(this->headers.get(), this->payments.get(), {}, 0, order, this->selector, this->selection));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_FALSE(this->selector);
  EXPECT_EQ(this->selection, nullptr);
}

// Both sides offer, without the document being written, what is open by
// the stored amounts; with it, an invoice it paid in full is offered again.
TYPED_TEST(ToPayTwins, UnpaidModeOffersWhatIsOpen) {
  using Side = TypeParam;
  auto open = Side::MakeHeader(1, 1000), paid = Side::MakeHeader(2, 500), flagged = Side::MakeHeader(3, 800),
       partly = Side::MakeHeader(4, 900), byThis = Side::MakeHeader(5, 700),
       eur = Side::MakeHeader(6, 100, "EUR", 25);
  flagged.PLNE_UHRAZENO = true;  // open by its amounts, yet marked as paid in full
  this->Store({Side::PaidBy(kOtherDocument, 2, 500, 500), Side::PaidBy(kOtherDocument, 4, 100, 100),
               Side::PaidBy(kThisDocument, 5, 700, 700), Side::PaidBy(kThisDocument, 3, 100, 100)},
              {open, paid, flagged, partly, byThis, eur});
  const auto s = [this](std::vector<int> numbers) {
    std::vector<std::string> symbols;
    for (int n : numbers) symbols.push_back(this->Symbol(n));
    return symbols;
  };
  // The issued side's key carries PLNE_UHRAZENO in its paid flag; the
  // received side's does not, so there the stored amounts keep the flagged
  // invoice on offer without a document.
  const std::vector<std::string> withoutDocument = Side::Role::Issued ? s({1, 4, 6}) : s({1, 3, 4, 6});
  const std::vector<int> byName(std::begin(Side::kByNameWithDocument), std::end(Side::kByNameWithDocument));
  struct tRow {
    const char* name;
    bool bySymbol;
    std::string_view doc;
    std::vector<std::string> symbols;  // in the order of the list
  };
  // Keys 3 and 5 (6) hold the paid flag before the name or symbol: what the
  // document paid in full follows the unpaid ones; the issued list by name
  // with a document runs in key 6, by name and number.
  const tRow cases[] = {
      {"by symbol, no document", true, "", withoutDocument},
      {"by name, no document", false, "", withoutDocument},
      {"by symbol, the document being written", true, kThisDocument, s({1, 4, 6, 5})},
      {"by name, the document being written", false, kThisDocument, s(byName)},
  };
  for (const tRow& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(this->Run({c.bySymbol, false, c.doc, Side::kCurrency}), c.symbols);
    EXPECT_FALSE(this->result);
    EXPECT_FALSE(this->selector);
    EXPECT_EQ(this->caption, Side::kUnpaidCaption);
  }
  // The invoice the document alone pays: owed = total, nothing paid elsewhere.
  this->Run({true, false, kThisDocument});
  ASSERT_EQ(this->rows.size(), 4u);
  EXPECT_NE(this->rows[3].find(Side::kOwedThenPaid), std::string::npos) << this->rows[3];
  this->Run({true, true});
  EXPECT_EQ(this->rows.size(), 6u);
  EXPECT_EQ(this->caption, Side::kAllCaption);
}

// An invoice paid in full by the document being written is offered after
// the unpaid ones, in the order of its key (paid flag "1").
TYPED_TEST(ToPayTwins, InvoicePaidInFullByTheDocumentIsOfferedInItsStartOrder) {
  using Side = TypeParam;
  this->Store({Side::PaidBy(kThisDocument, 1, 1000, 1000)},
              {Side::MakeHeader(1, 1000), Side::MakeHeader(2, 300)});
  EXPECT_EQ(this->Run({true, false, kThisDocument}),
            (std::vector<std::string>{this->Symbol(2), this->Symbol(1)}));
  EXPECT_NE(this->rows[1].find("   1.000,00 CZK"), std::string::npos) << this->rows[1];
  EXPECT_EQ(this->Run({true, false, ""}), (std::vector<std::string>{this->Symbol(2)}));
}

TYPED_TEST(ToPayTwins, ConfirmedMarksComeBackAndEscOrNoMarkGiveNothing) {
  using Side = TypeParam;
  this->Store({}, {Side::MakeHeader(1, 1000), Side::MakeHeader(2, 300)});
  struct tRow {
    const char* name;
    bool markFirst;
  };
  for (const tRow& r : {tRow{"F2 marks the row under the cursor", false}, {"Enter marks, then F2", true}}) {
    SCOPED_TRACE(r.name);
    this->Run(
        {},
        [&](QDialog& d) {
          if (r.markFirst) QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_Return);
        },
        Qt::Key_F2);
    EXPECT_TRUE(this->result);
    ASSERT_TRUE(this->selector);
    ASSERT_NE(this->selection, nullptr);
    EXPECT_EQ(this->selection->UsedRecs(), 1);
    EXPECT_EQ(this->sortOrder, Side::kSymbolOrder);
    this->selector->ReleaseSelection();
    this->selector.reset();
  }

  this->Run({});
  EXPECT_FALSE(this->result);
  EXPECT_FALSE(this->selector);
  EXPECT_EQ(this->selection, nullptr);

  // Closed as confirmed while nothing is marked.
  this->Run(
      {}, [](QDialog& d) { d.done(mrOk); }, Qt::Key_unknown);
  EXPECT_FALSE(this->result);
  EXPECT_FALSE(this->selector);
}

TYPED_TEST(ToPayTwins, TotalsPerCurrencyLeaveTheSixthForeignOneOut) {
  using Side = TypeParam;
  const char* codes[] = {"", "EUR", "USD", "GBP", "CHF", "PLN", "HUF"};
  std::vector<typename Side::Header> invoices;
  for (int i = 0; i < 7; ++i)
    invoices.push_back(Side::MakeHeader(i + 1, 10 * (i + 1), codes[i], codes[i][0] ? 20 : 1));
  invoices.push_back(Side::MakeHeader(8, 5.5));
  this->Store({}, invoices);
  std::vector<std::string> seen;
  this->Run({}, [&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>();
    for (int i = 0; i < 8; ++i) QTest::keyClick(list, Qt::Key_Return);
    seen.push_back(this->Totals(d));
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/to-pay-" + Side::kName + ".png"));
    QTest::keyClick(list, Qt::Key_F4);  // unmark all
    seen.push_back(this->Totals(d));
    QTest::keyClick(list, Qt::Key_F5);  // invert: all marked again
    seen.push_back(this->Totals(d));
    QTest::keyClick(list, Qt::Key_Return);  // unmark the last one (5,50 CZK)
    seen.push_back(this->Totals(d));
  });
  const std::string all = " Nezaplaceno: 15,50 CZK 20,00 EUR 30,00 USD 40,00 GBP 50,00 CHF 60,00 PLN ";
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], all);
  EXPECT_EQ(seen[1], " Nezaplaceno: 0,00 CZK ");
  EXPECT_EQ(seen[2], all);
  EXPECT_EQ(seen[3], " Nezaplaceno: 10,00 CZK 20,00 EUR 30,00 USD 40,00 GBP 50,00 CHF 60,00 PLN ");
}

// The line owes, and the totals count, the first n instalments less what is
// paid in the currency; the unpaid filter still offers an invoice whose
// whole open amount is not zero.
TYPED_TEST(ToPayTwins, InstalmentsDueBoundWhatTheLineAndTotalsOwe) {
  using Side = TypeParam;
  struct tRow {
    const char* name;
    double paid;
    const char* owed;  // in the line
    const char* totals;
  };
  const tRow cases[] = {
      {"the two instalments due are paid", 200, "          0,00 CZK", " Nezaplaceno: 0,00 CZK "},
      {"a part of them is paid", 50, "        150,00 CZK", " Nezaplaceno: 150,00 CZK "},
  };
  for (const tRow& c : cases) {
    SCOPED_TRACE(c.name);
    auto h = Side::MakeHeader(1, 300);
    h.PRSPLATNOST = true;
    for (int i = 0; i < 3; ++i) h.PS[i].PS_CASTKA = 100;
    h.*Side::Role::PartnerCode = "ALFA";
    this->Store({Side::PaidBy(kOtherDocument, 1, c.paid, c.paid)}, {h});
    this->instalments = 2;
    std::string totals;
    this->Run({}, [&](QDialog& d) {
      QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_Return);
      totals = this->Totals(d);
    });
    ASSERT_EQ(this->rows.size(), 1u) << "still open: the third instalment";
    EXPECT_NE(this->rows[0].find(c.owed), std::string::npos) << this->rows[0];
    EXPECT_NE(this->rows[0].find(Side::kPartnerTail), std::string::npos) << this->rows[0];
    EXPECT_EQ(totals, c.totals);
  }
}

TYPED_TEST(ToPayTwins, SwitchShowsAllInvoicesAndBack) {
  using Side = TypeParam;
  this->Store({Side::PaidBy(kOtherDocument, 2, 500, 500)},
              {Side::MakeHeader(1, 1000), Side::MakeHeader(2, 500)});
  for (bool bySymbol : {true, false}) {
    SCOPED_TRACE(bySymbol ? "by symbol" : "by name");
    std::vector<int> counts;
    std::string hint, indexCaption;
    this->Run({bySymbol}, [&](QDialog& d) {
      auto& s = dynamic_cast<typename Side::Window&>(d);
      EXPECT_EQ(s.KeyPrefix, "0");
      EXPECT_EQ(s.KeyPrefixIndex, bySymbol ? Side::kSymbolOrder : 3);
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
    EXPECT_NE(indexCaption.find(bySymbol ? "tříděno dle variabilního symbolu" : Side::kByNameCaption),
              std::string::npos)
        << indexCaption;
  }
}

TYPED_TEST(ToPayTwins, DetailAndAttachmentsGoThroughThePort) {
  using Side = TypeParam;
  auto h = Side::MakeHeader(1, 1000);
  h.DOKUMENTY[0] = "/tmp/sken.pdf";
  this->Store({}, {h});
  std::string detail, attached;
  Side::Ports(detail, attached, this->headers.get(), this->payments.get());
  this->Run({}, [&](QDialog& d) {
    QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_Return, Qt::ControlModifier);
    dynamic_cast<typename Side::Window&>(d).AttachmentsButton->click();
  });
  EXPECT_EQ(detail, this->Symbol(1));
  EXPECT_EQ(attached, "/tmp/sken.pdf");
}

}  // namespace
}  // namespace qir
