// The payments of one invoice. Over both sides, case by case: view and edit
// mode, F10, the over-payment question, the delete rules, a key stored
// elsewhere, the header kept in step in one change and the cancelling
// document's banner. The issued side alone: its texts, the duplicate and
// band checks of its dialog, its VAT breakdown rule and the two services of
// the document lines.
#include "invoices/InvoicePaymentList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Rounding.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/Engine.h"
#include "tests/invoices/PaymentListWorld.h"
#include "tests/support/Station.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Enter;
using test::Ident;
using test::IssuedHeader;
using test::NewEntry;
using test::tGuiScript;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-v04list-XXXXXX"));

// Builds an issued payment for the given line. An empty currency means a home payment, as the
// stored MENA in the insert test shows.
TIssuedInvoicePaymentRec Paid(int line, double home, double inCurrency, std::string_view currency = {}) {
  return test::tIssuedList::MakePaid(line, home, inCurrency, currency);
}

// Each label text is followed by '|', so a single find over the result searches all labels.
std::string LabelTexts(QDialog& d) {
  std::string all;
  for (QLabel* l : d.findChildren<QLabel*>()) all += l->text().toStdString() + "|";
  return all;
}

// Returns a script step that hands SaveShotAs the name and a copy path under /tmp.
std::function<void(QDialog&)> Shot(const std::string& name) { return test::SaveShotAs(name, "/tmp/v04-" + name); }
tDialogUF& Detail(QDialog& d) { return test::DetailOf(d); }

using PaymentListTest = test::tPaymentListWorld<test::tIssuedList>;

// ---------------------------------------------------------------------------
// Texts

TEST_F(PaymentListTest, CaptionWidthHeaderAndLinesFollowTheCurrency) {
  tEditujUhradyFa euro(IssuedHeader(1, 1000, "EUR", 25, 1));
  // The list's Invoice is filled from its own view before Caption, WindowColumns and the lines are
  // asked for.
  euro.Invoice = euro.InvoiceView();
  // 1000 EUR at the rate 25 gives the home amount 25.000,00 CZK, shown after "tj.".
  EXPECT_EQ(ToUtf8(euro.Caption()), " CELKEM K ÚHRADĚ 1.000,00 EUR tj. 25.000,00 CZK");
  // A currency invoice is 70 columns wide against 52 for a home invoice; its lines also carry the
  // currency amount and the rate.
  EXPECT_EQ(euro.WindowColumns(), 70);
  EXPECT_NE(ToUtf8(euro.ColumnHeader(false)).find("Kurz úhrady"), std::string::npos);
  const TIssuedInvoicePaymentRec inEuro = Paid(1, 25500, 1000, "EUR");
  // 1000 EUR paid for 25500 CZK yields the rate 25500 / 1000 = 25,5, printed with six decimals per
  // 1 EUR.
  const std::string line = ToUtf8(PaymentListLine(kIssuedPaymentSide, euro.Invoice, euro.ViewOf(&inEuro)));
  EXPECT_EQ(line,
            " 03/2024 0021/00001 10.03.2024       1.000,00 EUR      25.500,00 CZK 25,500000 CZK za 1 EUR");

  tEditujUhradyFa home(IssuedHeader(1, 1000));
  home.Invoice = home.InvoiceView();
  EXPECT_EQ(ToUtf8(home.Caption()), " CELKEM K ÚHRADĚ 1.000,00 CZK");
  EXPECT_EQ(home.WindowColumns(), 52);
  const TIssuedInvoicePaymentRec p = Paid(1, 400, 400);
  EXPECT_EQ(ToUtf8(PaymentListLine(kIssuedPaymentSide, home.Invoice, home.ViewOf(&p))),
            " 03/2024 0021/00001 10.03.2024         400,00 CZK ");

  // Rate differences: each zero amount leaves its place blank.
  struct tRow {
    const char* name;
    double home, inCurrency;
    const char* tail;
  };
  const tRow rows[] = {
      {"both zero", 0, 0, "                                     "},
      {"home only", 150, 0, "                           150,00 CZK"},
      {"currency only", 0, 6, "          6,00 EUR                   "},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    TIssuedInvoicePaymentRec d = Paid(1, r.home, r.inCurrency, "EUR");
    // DRUH_UHRADY 3 is the kind that the delete test names a rate difference.
    d.DRUH_UHRADY = 3;
    const std::string l = ToUtf8(PaymentListLine(kIssuedPaymentSide, euro.Invoice, euro.ViewOf(&d)));
    // Characters 31 to 67 hold the currency amount, 18 wide, then the home amount, 19 wide. For
    // "home only" that is 18 blanks, then nine blanks and 150,00 CZK.
    EXPECT_EQ(l.substr(31, 37), r.tail);
  }
}

// ---------------------------------------------------------------------------
// Edit mode

TEST_F(PaymentListTest, AnotherPaymentsDocumentAndLineAreRefusedAndUnchangedOnesAccepted) {
  Store(IssuedHeader(1, 1000), {Paid(1, 300, 300), Paid(2, 200, 200)});
  Run(true, [&](tGuiScript& s) {
    s.Key(Qt::Key_Return)
        .Inspect(Enter([](tDialogUF::tEntry& e) { e.Line = 2; }))
        .Key(Qt::Key_F2)
        .Inspect([&](QDialog& d) {
          EXPECT_TRUE(Logged("INFORMACE: Pokoušíte se zadat již existující číslo a řádek účetního dokladu."));
          EXPECT_NE(dynamic_cast<tDialogUF*>(&d), nullptr) << "the dialog stays";
        })
        .Inspect(Enter([](tDialogUF::tEntry& e) {
          e.Line = 1;
          e.Amount = 250;
        }))
        .Key(Qt::Key_F2)
        .Key(Qt::Key_Escape);
  });
  const auto stored = StoredPayments();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_DOUBLE_EQ(stored[0].Uhrada, 250);
  // Unpaid: 1000 - 250 - 200 = 550.
  EXPECT_DOUBLE_EQ(StoredHeader().NezaplacenaCastka, 550);
}

// ---------------------------------------------------------------------------
// The detail dialog's rules

TEST_F(PaymentListTest, TheVatBreakdownIsOfferedFrom1May2004WithoutLinesOrSettlements) {
  DataInstallRecord.PlatceDPH = true;
  TIssuedInvoiceHeaderRec h = IssuedHeader(1, 1000);
  h.TYP = 2;
  tEditujUhradyFa list(h);
  list.Invoice = list.InvoiceView();
  list.EditAllowed = true;
  struct tRow {
    const char* name;
    const char* date;
    int line;
    double settled;
    bool edit;
    bool offered;
  };
  const tRow rows[] = {
      {"1 May 2004", " 1.05.2004", 0, 0, true, true},
      {"30 April 2004", "30.04.2004", 0, 0, true, false},
      {"a band with a line", " 1.05.2004", 3, 0, true, false},
      {"a settled band", " 1.05.2004", 0, 5, true, false},
      {"view mode", " 1.05.2004", 0, 0, false, false},
  };
  // Each row builds its own dialog with EditAllowed set first, so one condition differs from the
  // offered case. The breakdown is offered from 1.05.2004 on, and 30.04.2004 is the day before. A
  // line in band 1, a settled amount in band 4 or view mode each withdraw the offer.
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    list.EditAllowed = r.edit;
    tDialogUF d(list, false);
    d.Entry.Date = r.date;
    d.VatBands.Pasmo[1].Radek = r.line;
    d.VatBands.Pasmo[4].Zapocet_EUR = r.settled;
    EXPECT_EQ(list.OffersVatBreakdown(d), r.offered);
  }
}

TEST_F(PaymentListTest, BandsThatDoNotAddUpToThePaymentAreRefused) {
  DataInstallRecord.PlatceDPH = true;
  TIssuedInvoiceHeaderRec h = IssuedHeader(1, 1000);
  h.TYP = 2;
  TIssuedInvoicePaymentRec p = Paid(1, 300, 300);
  p.TYP = 2;
  p.DD_ZFa.Pasmo[0].Identifikace = "202403  DD00001";
  // Bands of 100 and 150 add up to 250 against a payment of 300, so F2 is refused with the
  // mismatch message.
  p.DD_ZFa.Pasmo[0].Uhrada_EUR = 100;
  p.DD_ZFa.Pasmo[1].Uhrada_EUR = 150;
  Store(h, {p});
  Run(true, [&](tGuiScript& s) {
    s.Key(Qt::Key_Return)
        .Key(Qt::Key_F2)
        .Inspect([&](QDialog& d) {
          EXPECT_TRUE(Logged("INFORMACE: Nesoulad mezi částkou platby a součtem dílčích daňových plateb"));
          // Detail is called on the window still open after the refusal. The two Escapes then
          // close it and the list.
          Detail(d);
        })
        .Key(Qt::Key_Escape)
        .Key(Qt::Key_Escape);
  });
}

// ---------------------------------------------------------------------------
// Both sides, case by case

template <class Side>
class PaymentListTwins : public test::tPaymentListWorld<Side> {};

using Sides = ::testing::Types<test::tIssuedList, test::tReceivedList>;
// Each typed test below runs once for the issued side and once for the received side.
TYPED_TEST_SUITE(PaymentListTwins, Sides);

TYPED_TEST(PaymentListTwins, ViewModeWithoutPaymentsOnlySaysSo) {
  using Side = TypeParam;
  this->Store(Side::MakeHeader(1000), {});
  tGuiScript script;
  typename Side::List list(this->invoice);
  // The last argument false opens the list in view mode. With no payments no window opens, and
  // only the message is logged.
  Side::Run(list, this->headers.get(), this->payments.get(), false);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(this->Logged("INFORMACE: Tato faktura dosud nebyla hrazena."));
  EXPECT_TRUE(script.Opened().empty());
}

TYPED_TEST(PaymentListTwins, ViewModeShowsTheDetailReadOnlyWithThePaymentRate) {
  using Side = TypeParam;
  // 1000 EUR at the rate 25, paid by one payment of 1000 EUR for 25500 CZK. The detail therefore
  // shows the payment's own rate, 25,5, not the invoice's rate.
  this->Store(Side::MakeHeader(1000, "EUR", 25), {Side::MakePaid(1, 25500, 1000, "EUR")});
  const std::string shot = std::string(Side::kName) + "-";
  std::vector<bool> enabled;
  this->Run(false, [&](tGuiScript& s) {
    s.Inspect([](QDialog& d) {
       auto* list = d.findChild<QListWidget*>();
       ASSERT_NE(list, nullptr);
       EXPECT_EQ(list->count(), 1);
       EXPECT_EQ(d.windowTitle().toStdString(), " CELKEM K ÚHRADĚ 1.000,00 EUR tj. 25.000,00 CZK");
     })
        .Inspect(Shot(shot + "list-view.png"))
        .Key(Qt::Key_Return)
        .Expect(Side::kViewDialog)
        .Inspect(Shot(shot + "detail-view.png"))
        .Expect("Kurz úhrady 25,500000 CZK za 1 EUR")
        .Inspect([&](QDialog& d) {
          tDialogUF& u = Detail(d);
          // In view mode both amount fields are disabled and the detail has no confirm button.
          enabled = {u.AmountField->isEnabled(), u.AmountInCurrencyField->isEnabled()};
          EXPECT_EQ(u.ConfirmButton, nullptr);
        })
        .Key(Qt::Key_Escape)
        // Insert and Delete change nothing in view mode.
        .Key(Qt::Key_Insert)
        .Key(Qt::Key_Delete)
        .Key(Qt::Key_Escape);
  });
  EXPECT_EQ(enabled, (std::vector<bool>{false, false}));
  // Insert and Delete in view mode left the one payment in place.
  EXPECT_EQ(this->StoredPayments().size(), 1u);
}

TYPED_TEST(PaymentListTwins, InsertStoresAHomePaymentAndTheHeaderFollowsAtOnce) {
  using Side = TypeParam;
  using Role = typename Side::Role;
  this->Store(Side::MakeHeader(1000), {});
  this->Run(true, [&](tGuiScript& s) {
    s.Key(Qt::Key_Insert)
        .Expect(Side::kDialog)
        .Inspect(Enter([](tDialogUF::tEntry& e) { NewEntry(e, 1, 400); }))
        .Key(Qt::Key_F2)
        .Key(Qt::Key_Escape);
  });
  const auto stored = this->StoredPayments();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].MENA, "");
  // For a home payment the amount in currency equals the home amount, 400, and MENA stays empty.
  EXPECT_DOUBLE_EQ(stored[0].UHRADA_MENA, 400);
  // Role's member pointers reach each side's own field names, so one test checks both record
  // types.
  EXPECT_DOUBLE_EQ(stored[0].*Role::Paid, 400);
  EXPECT_EQ(stored[0].*Role::PayingDoc, "202403002100001");
  EXPECT_EQ(stored[0].DRUH_VSTUPU, Side::kNewInputKind);
  EXPECT_EQ(stored[0].*Role::InvoiceNumber, this->invoice.VAR_SYM);
  EXPECT_EQ(stored[0].VS, "") << "the symbol is never written";
  // 1000 - 400 = 600 is unpaid in the stored header.
  EXPECT_DOUBLE_EQ(Side::Unpaid(this->StoredHeader()), 600);
}

TYPED_TEST(PaymentListTwins, EditAndDeleteKeepTheHeaderInStep) {
  using Side = TypeParam;
  // 1000 EUR at 25 is 25000 CZK. The payments are 300 EUR for 7500 and 200 EUR for 5000.
  this->Store(Side::MakeHeader(1000, "EUR", 25),
              {Side::MakePaid(1, 7500, 300, "EUR"), Side::MakePaid(2, 5000, 200, "EUR")});
  const std::string shot = std::string(Side::kName) + "-";
  this->Run(true, [&](tGuiScript& s) {
    s.Inspect(Shot(shot + "list-edit.png"))
        .Key(Qt::Key_Return)
        .Inspect(Shot(shot + "detail-edit.png"))
        .Inspect([](QDialog& d) {
          auto* vs = d.findChild<TPrvek*>(QStringLiteral("VS"));
          // Side::kVsRow tells whether this side's detail has a VS field at all.
          if (Side::kVsRow) {
            ASSERT_NE(vs, nullptr);
            EXPECT_FALSE(vs->isEnabled()) << "the symbol is shown only";
          } else {
            EXPECT_EQ(vs, nullptr) << "no variable symbol";
          }
          EXPECT_TRUE(Detail(d).AmountField->isEnabled());
        })
        .Inspect(Enter([](tDialogUF::tEntry& e) {
          // The first payment becomes 400 EUR for 10000 CZK.
          e.Amount = 10000;
          e.AmountInCurrency = 400;
        }))
        .Key(Qt::Key_F2)
        .Inspect([&](QDialog&) {
          // Read while the list is still open, so the header was rewritten together with the
          // payment. Unpaid: 1000 - 400 - 200 = 400 EUR and 25000 - 10000 - 5000 = 10000 CZK.
          EXPECT_DOUBLE_EQ(this->StoredHeader().NEZAPLACENO_CIZI_MENA, 400);
          EXPECT_DOUBLE_EQ(Side::Unpaid(this->StoredHeader()), 10000);
        })
        .Key(Qt::Key_Down)
        .Key(Qt::Key_Delete)
        .Expect("Opravdu chcete tuto větu zrušit ?")
        .Key(Qt::Key_Return)
        .Key(Qt::Key_Escape);
  });
  const auto stored = this->StoredPayments();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(stored[0].UHRADA_MENA, 400);
  EXPECT_EQ(stored[0].MENA, "EUR");
  // After the second payment is deleted: 1000 - 400 = 600 EUR and 25000 - 10000 = 15000 CZK
  // unpaid.
  EXPECT_DOUBLE_EQ(this->StoredHeader().NEZAPLACENO_CIZI_MENA, 600);
  EXPECT_DOUBLE_EQ(Side::Unpaid(this->StoredHeader()), 15000);
}

TYPED_TEST(PaymentListTwins, F10RefusesAPaidInvoiceAndOtherwiseOffersTheRest) {
  using Side = TypeParam;
  // 1000 EUR paid of 1000: F10 only logs the message, and no dialog joins the list.
  this->Store(Side::MakeHeader(1000, "EUR", 25), {Side::MakePaid(1, 25000, 1000, "EUR")});
  this->Run(true, [](tGuiScript& s) { s.Key(Qt::Key_F10).Key(Qt::Key_Escape); });
  EXPECT_TRUE(this->Logged("INFORMACE: Faktura již byla plně uhrazena."));
  EXPECT_EQ(this->opened.size(), 1u) << "no dialog";

  // 300 EUR paid for 7500 CZK: F10 offers the rest, 1000 - 300 = 700 EUR and 25000 - 7500 = 17500
  // CZK.
  this->Store(Side::MakeHeader(1000, "EUR", 25), {Side::MakePaid(1, 7500, 300, "EUR")});
  double home = 0, foreign = 0;
  this->Run(true, [&](tGuiScript& s) {
    s.Key(Qt::Key_F10)
        .Inspect([&](QDialog& d) {
          home = Detail(d).Entry.Amount;
          foreign = Detail(d).Entry.AmountInCurrency;
        })
        .Key(Qt::Key_Escape)
        .Key(Qt::Key_Escape);
  });
  EXPECT_DOUBLE_EQ(home, 17500);
  EXPECT_DOUBLE_EQ(foreign, 700);
}

// F10 in the amount of an existing payment counted that payment as paid and
// so shrank it to the rest beyond itself. The received side tops up from
// the year field too; the issued side's year field leaves F10 alone.
TYPED_TEST(PaymentListTwins, F10InAnExistingPaymentLeavesThatPaymentOutOfTheSums) {
  using Side = TypeParam;
  struct tRow {
    const char* name;
    bool inYear;
    bool topsUp;
  };
  // Each row puts the focus in the amount field or the year field of the first payment, then
  // presses F10. That payment is 300 of the two, on a total of 1000.
  for (const tRow& r : {tRow{"amount", false, true}, tRow{"year", true, Side::kTopUpInYear}}) {
    SCOPED_TRACE(r.name);
    this->Store(Side::MakeHeader(1000), {Side::MakePaid(1, 300, 300), Side::MakePaid(2, 500, 500)});
    double amount = 0;
    this->Run(true, [&](tGuiScript& s) {
      s.Key(Qt::Key_Return)
          .Inspect([&](QDialog& d) {
            tDialogUF& u = Detail(d);
            (r.inYear ? static_cast<QWidget*>(u.YearField) : u.AmountField)->setFocus();
          })
          .Key(Qt::Key_F10)
          .Inspect([&](QDialog& d) {
            // ControlsToData moves the field texts into Entry, so the amount F10 put into the
            // field is the one read.
            Detail(d).ControlsToData();
            amount = Detail(d).Entry.Amount;
          })
          .Key(Qt::Key_F2)
          .Key(Qt::Key_Escape);
    });
    // A top-up sets the first payment to 1000 - 500 = 500, its own 300 left out of the sum, and
    // then nothing is unpaid. Without a top-up it stays 300, and 1000 - 300 - 500 = 200 is unpaid.
    EXPECT_DOUBLE_EQ(amount, r.topsUp ? 500 : 300);
    const auto h = this->StoredHeader();
    EXPECT_DOUBLE_EQ(Side::Unpaid(h), r.topsUp ? 0 : 200);
    // if constexpr drops this check for the issued side, so only the received header needs
    // CASTKA_UHRAD.
    if constexpr (!Side::Role::Issued) EXPECT_DOUBLE_EQ(h.CASTKA_UHRAD, r.topsUp ? 1000 : 800);
  }
}

TYPED_TEST(PaymentListTwins, AnOverpaymentAsksAndCorrectingRunsTheListAgain) {
  using Side = TypeParam;
  struct tRow {
    const char* name;
    double total, paid;
  };
  for (const tRow& r :
       {tRow{"positive total", 1000, 1200}, tRow{"negative total, paid below it", -1000, -1500}}) {
    SCOPED_TRACE(r.name);
    this->Store(Side::MakeHeader(r.total), {Side::MakePaid(1, r.paid, r.paid)});
    this->Run(true, [](tGuiScript& s) {
      s.Key(Qt::Key_Escape)
          .Expect(Side::kOverpayment)
          .Key(Qt::Key_Return)  // " Opravit ": the list again
          .Key(Qt::Key_Escape)
          .Expect(Side::kOverpayment)
          .Key(Qt::Key_Escape);
    });
  }
  // -500 paid on -1000 stays within the total, so leaving the list asks nothing.
  this->Store(Side::MakeHeader(-1000), {Side::MakePaid(1, -500, -500)});
  this->Run(true, [](tGuiScript& s) { s.Key(Qt::Key_Escape); });
  EXPECT_EQ(this->opened.size(), 1u) << "paid less than a negative total: no question";
}

TYPED_TEST(PaymentListTwins, DeletingRateDifferencesAndSettledAdvancesNeedsLevel3) {
  using Side = TypeParam;
  // DRUH_UHRADY 3 marks a rate difference. TYP 2 with a settled amount in band 2 marks an advance
  // already settled.
  typename Side::Payment rate = Side::MakePaid(1, 100, 0);
  rate.DRUH_UHRADY = 3;
  typename Side::Payment settled = Side::MakePaid(1, 100, 100);
  settled.TYP = 2;
  settled.DD_ZFa.Pasmo[2].Zapocet_EUR = 50;
  struct tRow {
    const char* name;
    typename Side::Payment payment;
    int level;
    const char* message;  // nullptr: deleted
  };
  const tRow rows[] = {
      {"rate difference", rate, 1,
       "INFORMACE: Rušení kurzového rozdílu k rozvahovému dni je v tomto režimu nepřípustné. \r\rK tomuto "
       "účelu "
       "slouží speciální chod: Ostatní funkce.Kurzové rozdíly.Revokace !"},
      {"settled advance", settled, 2,
       "INFORMACE: Rušení platby zálohové faktury, která již byla započtena do faktury běžné je nepřípustné "
       "!"},
      {"rate difference at level 3", rate, 3, nullptr},
      {"settled advance at level 3", settled, 3, nullptr},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    // The log is cleared for each row, so Logged sees only this row's message.
    this->ui.log.clear();
    // Levels 1 and 2 refuse the deletions. Level 3 lets both go, with the confirmation asked
    // first.
    UserAccessLevel = static_cast<std::uint8_t>(r.level);
    this->Store(Side::MakeHeader(1000), {r.payment});
    this->Run(true, [&](tGuiScript& s) {
      s.Key(Qt::Key_Delete);
      if (!r.message) s.Expect("Opravdu chcete tuto větu zrušit ?").Key(Qt::Key_Return);
      s.Key(Qt::Key_Escape);
    });
    if (r.message) {
      EXPECT_TRUE(this->Logged(r.message));
      EXPECT_EQ(this->StoredPayments().size(), 1u);
    } else {
      EXPECT_TRUE(this->StoredPayments().empty());
      // With the one payment deleted, the header's unpaid amount is back to the full 1000.
      EXPECT_DOUBLE_EQ(Side::Unpaid(this->StoredHeader()), 1000);
    }
  }
}

TYPED_TEST(PaymentListTwins, APaymentByTheCancellingDocumentShowsTheBanner) {
  using Side = TypeParam;
  using Role = typename Side::Role;
  typename Side::Header h = Side::MakeHeader(1000);
  // The header names Ident(8) as its cancelling document, and the payment is paid by that same
  // document. The detail announces this with the banner.
  h.*Role::Storno = 1;
  h.*Role::StornoIdent = Ident(8);
  typename Side::Payment p = Side::MakePaid(1, 300, 300);
  p.*Role::PayingDoc = Ident(8);
  this->Store(h, {p});
  std::string labels;
  this->Run(false, [&](tGuiScript& s) {
    s.Key(Qt::Key_Return)
        .Inspect([&](QDialog& d) { labels = LabelTexts(d); })
        .Key(Qt::Key_Escape)
        .Key(Qt::Key_Escape);
  });
  EXPECT_NE(labels.find("FAKTURA JE STORNOVÁNA FAKTUROU 03/2024 12/00008 !"), std::string::npos) << labels;
}

// A second object stores the same key between the dialog and the write.
template <class Side>
class tRacedList : public Side::List {
 public:
  using Side::List::List;
  // Lets the base dialog run first. A refused dialog returns false before anything is stored
  // elsewhere.
  bool EditPayment(bool newPayment) override {
    if (!Side::List::EditPayment(newPayment)) return false;
    // raced counts the calls, so only the first accepted dialog is raced.
    if (raced++ == 0) {
      typename Side::PaymentFile other;
      other.Init(2, 0);
      // A copy of the entry being written keeps its key. The amount 1 tells the other object's
      // record apart.
      auto copy = this->Work;
      Side::SetAmount(copy, 1);
      other.AddRecord(&copy);
    }
    return true;
  }
  int raced = 0;
};

TYPED_TEST(PaymentListTwins, AKeyStoredElsewhereBeforeTheWriteIsRefused) {
  using Side = TypeParam;
  this->Store(Side::MakeHeader(1000), {});
  tGuiScript script;
  // Insert, enter a payment, F2: the write meets the key stored by tRacedList. The duplicate
  // message is logged and the dialog opens again.
  script.Key(Qt::Key_Insert)
      .Inspect(Enter([](tDialogUF::tEntry& e) { NewEntry(e, 4, 100); }))
      .Key(Qt::Key_F2)
      .Expect(Side::kDialog)  // the dialog again
      .Key(Qt::Key_Escape)
      .Key(Qt::Key_Escape);
  tRacedList<Side> list(this->invoice);
  Side::Run(list, this->headers.get(), this->payments.get(), true);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(this->Logged(Side::kDuplicate));
  const auto stored = this->StoredPayments();
  // Only the other object's record is stored; the list wrote nothing of its own.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(Side::Amount(stored[0]), 1) << "the other object's payment stays";
}

// The list wrote the payment file alone and left the header's paid and
// unpaid amounts stale; each change now rewrites the header with it, and a
// failure or a header locked elsewhere leaves both as they were.
template <class List>
class tWriter : public List {
 public:
  using List::List;
  using List::WriteWithHeader;
};

// Each row makes one write fail, either through a trigger that aborts a statement on the payment
// or header table, or by holding the header's lock in a second file object. Afterwards the payment
// of 300 and the unpaid 700 must be exactly as stored.
TYPED_TEST(PaymentListTwins, AFailedWriteOrALockedHeaderChangesNothing) {
  using Side = TypeParam;
  const std::string payments = Side::kPaymentTable, headers = Side::kHeaderTable;
  struct tRow {
    const char* name;
    std::string trigger;  // empty: the header locked elsewhere
    int op;               // 0 insert, 1 edit, 2 delete
  };
  const tRow rows[] = {
      {"insert, payment fails", "BEFORE INSERT ON \"" + payments + "\"", 0},
      {"insert, header append fails", "BEFORE INSERT ON \"" + headers + "\"", 0},
      {"edit, header delete fails", "BEFORE DELETE ON \"" + headers + "\"", 1},
      {"delete, header append fails", "BEFORE INSERT ON \"" + headers + "\"", 2},
      {"insert, header locked", "", 0},
      {"edit, header locked", "", 1},
      {"delete, header locked", "", 2},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    this->ui.log.clear();
    this->Store(Side::MakeHeader(1000), {Side::MakePaid(1, 300, 300)});
    const auto old = Side::MakePaid(1, 300, 300);
    auto changed = r.op == 0 ? Side::MakePaid(5, 100, 100) : Side::MakePaid(1, 50, 50);
    std::unique_ptr<typename Side::HeaderFile> other;
    if (!r.trigger.empty()) {
      // The trigger aborts each matching statement in the side's area with an error until it is
      // dropped below.
      test::tStation(this->Dir(Side::kArea))
          .Exec("CREATE TRIGGER fail " + r.trigger + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    } else {
      other = std::make_unique<typename Side::HeaderFile>();
      ASSERT_TRUE(other->Init(2, 0));
      // A second header file finds the invoice's header by key 1 and locks its record, so the
      // list's own lock on it fails.
      std::int32_t recNo = 0;
      ASSERT_TRUE(other->FindKey(1, recNo, Ident(1).view()));
      ASSERT_TRUE(other->LockRec(1, recNo));
    }
    tWriter<typename Side::List> writer(this->invoice);
    writer.Invoice = writer.InvoiceView();
    // The writer uses the fixture's payment file, and is detached from it again after the call.
    writer.DataFile = this->payments.get();
    bool result = true;
    try {
      // Insert has no old record and delete has no changed one. A tTerminated thrown out of the
      // write also counts as a failure.
      result = writer.WriteWithHeader(r.op, r.op == 0 ? nullptr : &old, r.op == 2 ? nullptr : &changed);
    } catch (const test::tTerminated&) {
      result = false;
    }
    writer.DataFile = nullptr;
    EXPECT_FALSE(result);
    // Dropped before the next row's Store.
    if (!r.trigger.empty()) test::tStation(this->Dir(Side::kArea)).Exec("DROP TRIGGER fail");
    if (r.trigger.empty()) {
      // The lock message ends with the delete wording or the insert-and-edit wording. If the check
      // fails, the last log line is printed.
      EXPECT_TRUE(this->Logged(
          "INFORMACE: UPOZORNĚNÍ !\x0e" + std::string(Side::kLockedInvoice) +
          "03/2024 12/00001) nelze zamknout !\r" +
          std::string(r.op == 2 ? "Úhrada faktury nebude zrušena." : "Úhrada faktury nebude provedena.")))
          << (this->ui.log.empty() ? "" : this->ui.log.back());
    }
    // The second object's lock is released before the stored state is read.
    other.reset();
    const auto after = this->StoredPayments();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_DOUBLE_EQ(Side::Amount(after[0]), 300);
    // Unpaid 1000 - 300 = 700: the header is as it was before the write.
    EXPECT_DOUBLE_EQ(Side::Unpaid(this->StoredHeader()), 700);
  }
}

// ---------------------------------------------------------------------------
// Services of the document lines

TEST_F(PaymentListTest, OpenPaymentFilesAndReadUnpaid) {
  // With nothing stored the call succeeds but leaves both files unopened.
  std::unique_ptr<tZahlFakt> h;
  std::unique_ptr<tFileFaUF> p;
  EXPECT_TRUE(OpenIssuedInvoicePaymentFiles(h, p)) << "an empty FAHL";
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(p, nullptr);

  TIssuedInvoiceHeaderRec inv = IssuedHeader(1, 1000, "EUR", 25, 1);
  Store(inv, {Paid(1, 5000, 200, "EUR")});
  // The outputs are preset to 1 and "x" so that the test sees them overwritten.
  double unpaid = 1, unpaidInCurrency = 1;
  str10 vs = "x";
  str3 currency = "x";
  EXPECT_TRUE(
      ReadIssuedInvoiceUnpaid(Ident(1).view(), headers.get(), unpaid, vs, currency, unpaidInCurrency));
  // 1000 EUR at 25 is 25000 CZK. A payment of 5000 CZK and 200 EUR leaves 20000 and 800 unpaid.
  EXPECT_DOUBLE_EQ(unpaid, 20000);
  EXPECT_DOUBLE_EQ(unpaidInCurrency, 800);
  EXPECT_EQ(vs, inv.VAR_SYM);
  EXPECT_EQ(currency, "EUR");
  // An unknown invoice returns false and clears unpaid and vs. A null header file returns false
  // too.
  EXPECT_FALSE(
      ReadIssuedInvoiceUnpaid(Ident(2).view(), headers.get(), unpaid, vs, currency, unpaidInCurrency));
  EXPECT_EQ(unpaid, 0);
  EXPECT_EQ(vs, "");
  EXPECT_FALSE(ReadIssuedInvoiceUnpaid(Ident(1).view(), nullptr, unpaid, vs, currency, unpaidInCurrency));

  EXPECT_TRUE(OpenIssuedInvoicePaymentFiles(h, p));
  EXPECT_NE(h, nullptr);
  EXPECT_NE(p, nullptr);
  h.reset();
  p.reset();
  // Every file object is released, so only the holder below has the payment file open.
  payments.reset();
  headers.reset();
  auto holder = std::make_unique<tFileFaUF>();  // another station's exclusive open
  ASSERT_TRUE(holder->Init(5, 1));
  ui.log.clear();
  ui.waitBreaks = {true};
  // With the payment file held exclusively, the open fails, logs the message and leaves both
  // pointers null.
  EXPECT_FALSE(OpenIssuedInvoicePaymentFiles(h, p));
  EXPECT_TRUE(Logged("INFORMACE: Nelze otevřít soubor úhrad faktur vydaných."));
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(p, nullptr);
}

}  // namespace
}  // namespace qir
