// The payments of one received invoice: what sets the list and its dialog
// apart from the issued twin (texts, modes, placement, F10, the new payment,
// the VAT breakdown that stores at once), the header kept in step, and the
// list that never starts over a payment file that failed to open. The cases
// both sides share run over both in InvoicePaymentList_test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Dates.h"
#include "base/Text.h"
#include "invoices/InvoicePaymentList.h"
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

using test::Ident;
using test::ReceivedHeader;
using test::kDoc;
using test::NewEntry;
using test::tGuiScript;

// Tests the payment list of a received invoice (tEditujUhradyLFD) and its detail dialog
// (tDialogUFD) over temporary files. It covers widths and texts, what view mode refuses, the
// defaults of a new payment, the header's paid and unpaid sums after edits and deletes, the F10
// remainder, the guard against a payment file that failed to open, and the VAT breakdown. The
// fixture's Store writes a header with its payments, and Run opens the list in edit or view mode
// with scripted keys and inspections. StoredPayments and StoredHeader read back what was saved,
// while list and opened are used after a run to check the list object and the captions that
// appeared.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-v05list-XXXXXX"));

// The arguments are the line number, the amount in home currency, the amount in the invoice
// currency and an optional currency code.
TReceivedInvoicePaymentRec Paid(int line, double home, double inCurrency, std::string_view currency = {}) {
  return test::tReceivedList::MakePaid(line, home, inCurrency, currency);
}

// Invoice 1, with the supplier code DOD1 and book 4; the new-payment test expects DOD1 copied into
// the payment, and the breakdown test stores book 4.
TReceivedInvoiceHeaderRec Invoice(double total, std::string_view currency = {}, double rate = 1) {
  TReceivedInvoiceHeaderRec h = ReceivedHeader(1, total, currency, rate, 1);
  h.MATCH_DODAV = "DOD1";
  h.KFD = 4;
  return h;
}

// Each screenshot is also written to /tmp with a "received-" prefix.
std::function<void(QDialog&)> Shot(const char* name) {
  return test::SaveShotAs(name, std::string("/tmp/v05-received-") + name);
}
tDialogUF& Detail(QDialog& d) { return test::DetailOf<tDialogUFD>(d); }

// The received side's fixture; Enter reaches only the received detail dialog.
class ReceivedPaymentListTest : public test::tPaymentListWorld<test::tReceivedList> {
 protected:
  // Only a tDialogUFD detail takes the entry; any other top dialog is not filled.
  static std::function<void(QDialog&)> Enter(std::function<void(tDialogUF::tEntry&)> set) {
    return test::Enter<tDialogUFD>(std::move(set));
  }
};

// ---------------------------------------------------------------------------
// Texts

TEST_F(ReceivedPaymentListTest, WidthHeaderQuestionsAndLinesOfTheReceivedSide) {
  struct tWidth {
    const char* currency;
    int columns;
  };
  // Without a currency the list is 52 columns wide. Any currency, CZK included, widens it to 70
  // for the currency columns.
  for (const tWidth& w : {tWidth{"", 52}, tWidth{"EUR", 70}, tWidth{"CZK", 70}}) {
    SCOPED_TRACE(w.currency);
    tEditujUhradyLFD l(Invoice(1000, w.currency, 25));
    // The list's invoice view is filled from the header before the width and text queries, since
    // they read it.
    l.Invoice = l.InvoiceView();
    EXPECT_EQ(l.WindowColumns(), w.columns);
  }
  tEditujUhradyLFD euro(Invoice(1000, "EUR", 25));
  euro.Invoice = euro.InvoiceView();
  // Only the header asked for with true carries the payment-rate column.
  EXPECT_EQ(ToUtf8(euro.ColumnHeader(false)).find("Kurz úhrady"), std::string::npos);
  EXPECT_NE(ToUtf8(euro.ColumnHeader(true)).find("Kurz úhrady"), std::string::npos);
  EXPECT_EQ(ToUtf8(euro.OverpaymentQuestion()), "Celková úhrada přesahuje celkovou částku k úhradě.");
  EXPECT_EQ(ToUtf8(euro.DuplicateMessage()), "Nelze zadat již existující číslo dokladu úhrady.");

  // Rate differences without a home amount leave as many blanks as the home
  // amount with its code takes (15 + the shown code), so the rate columns
  // stay under their heading whatever the home code.
  for (const char* home : {"CZK", "Kč"}) {
    SCOPED_TRACE(home);
    // NationalCurrencyCode is a global; it is set back to CZK at the end of the test.
    NationalCurrencyCode = FromUtf8(home);
    for (std::uint8_t kind : {3, 4}) {
      TReceivedInvoicePaymentRec zero = Paid(1, 0, 6, "EUR"), paid = Paid(1, 150, 6, "EUR");
      zero.DRUH_UHRADY = paid.DRUH_UHRADY = kind;
      const Str blank = PaymentListLine(kReceivedPaymentSide, euro.Invoice, euro.ViewOf(&zero));
      const Str full = PaymentListLine(kReceivedPaymentSide, euro.Invoice, euro.ViewOf(&paid));
      // The line is 99 characters: 31 + 19 + 18 + 31. A zero home amount leaves everything from
      // position 50 blank, while 150 shows as "150,00" with the home code in the 18-wide field.
      EXPECT_EQ(blank.size(), 31u + 19 + 18 + 31) << ToUtf8(blank);
      EXPECT_EQ(TrimRightStr(blank.view().substr(31 + 19)).size(), 0u);
      EXPECT_EQ(ToUtf8(TrimStr(full.view().substr(31 + 19, 18))), std::string("150,00 ") + home);
    }
  }
  NationalCurrencyCode = "CZK";
}

// ---------------------------------------------------------------------------
// View mode

TEST_F(ReceivedPaymentListTest, ViewModeLetterHeaderAndRefusedInsertAndDelete) {
  // The second payment belongs to another invoice, so the list of invoice 1 must leave it out.
  Store(Invoice(1000, "EUR", 25), {Paid(1, 25500, 1000, "EUR"), test::ReceivedPayment(2, 1, 100, 100)});
  std::string header;
  int byKey2 = 0;
  bool centred = false;
  Run(false, [&](tGuiScript& s) {
    s.Inspect([&](QDialog& d) {
       header = list->Hlavicka->text().toStdString();
       const QSize screen = ScreenSize();
       // Centred means that x is within one pixel of (screen width − dialog width) / 2.
       centred = std::abs(d.x() - (screen.width() - d.width()) / 2) <= 1;
     })
        .Inspect(Shot("list-view.png"))
        .Key(Qt::Key_Insert)
        .Key(Qt::Key_Delete)
        .Key(Qt::Key_F10)
        .Key(Qt::Key_Return)
        .Expect(" Zobrazení detailu úhrady faktury došlé")
        .Inspect(Shot("detail-view.png"))
        .Expect("Kurz úhrady 25,500000 CZK za 1 EUR")
        .Inspect([](QDialog& d) {
          EXPECT_EQ(Detail(d).ConfirmButton, nullptr);
          EXPECT_EQ(d.findChild<TPrvek*>(QStringLiteral("VS")), nullptr) << "no variable symbol";
        })
        .Key(Qt::Key_Escape)
        // Key 2 may be chosen; the filter then reads each record.
        .Key(Qt::Key_F2, Qt::ControlModifier)
        .Inspect([&](QDialog& d) {
          // Ctrl+F2 switches the list to key 2, which is index 2.
          EXPECT_EQ(list->CurrentIndex, 2);
          byKey2 = d.findChild<QListWidget*>()->count();
        })
        .Key(Qt::Key_Escape);
  });
  EXPECT_EQ(byKey2, 1) << "only this invoice's payment";
  EXPECT_EQ(ToUtf8(list->ModeLetters), "L VYBER");
  EXPECT_EQ(header.find("Kurz úhrady"), std::string::npos) << header;
  EXPECT_TRUE(centred);
  EXPECT_EQ(opened.size(), 2u) << "the list and the detail only";
  EXPECT_EQ(StoredPayments().size(), 2u);
  // Insert and Delete read nothing: Work is as the list was made.
  list->Work = TReceivedInvoicePaymentRec{};
  // Cleared first, so only PridejVetu can set it again.
  list->NothingDone = false;
  Str key;
  std::int32_t recNo = 7;
  // In view mode the call only reports that nothing was done: the record number stays 7 and Work
  // stays all zero bytes.
  list->PridejVetu(key, recNo);
  EXPECT_TRUE(list->NothingDone);
  EXPECT_EQ(recNo, 7);
  const TReceivedInvoicePaymentRec zero{};
  EXPECT_EQ(std::memcmp(&list->Work, &zero, sizeof(zero)), 0);
}

// ---------------------------------------------------------------------------
// Edit mode

TEST_F(ReceivedPaymentListTest, ANewPaymentTakesTheReceivedDefaultsAndTheHeaderFollows) {
  TReceivedInvoiceHeaderRec h = Invoice(1000, "EUR", 25);
  h.VAR_SYM = "1234567890";
  Store(h, {});
  std::uint8_t inputKind = 0;
  bool placed = false;
  Run(true, [&](tGuiScript& s) {
    // In edit mode the list must sit at x 104 with its bottom at 696.
    s.Inspect([&](QDialog& d) { placed = d.x() == 104 && d.y() + d.height() == 696; })
        .Inspect(Shot("list-edit.png"))
        .Key(Qt::Key_Insert)
        .Expect("Úhrada faktury došlé")
        .Inspect([&](QDialog& d) { inputKind = Detail(d).Entry.InputKind; })
        .Inspect(Shot("detail-edit.png"))
        .Inspect(Enter([](tDialogUF::tEntry& e) { NewEntry(e, 1, 10000, 400); }))
        .Key(Qt::Key_F2)
        .Key(Qt::Key_Escape);
  });
  EXPECT_EQ(ToUtf8(list->ModeLetters), "Z_INS_ENTER_DEL");
  EXPECT_TRUE(placed) << "left + 4, bottom 4 pixels above the given top";
  // A new received payment takes input kind 4, and the stored record keeps it.
  EXPECT_EQ(inputKind, 4);
  const auto stored = StoredPayments();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].DRUH_VSTUPU, 4);
  // The payment's invoice number is the header's variable symbol.
  EXPECT_EQ(stored[0].CISLO_FA, "1234567890");
  EXPECT_EQ(stored[0].IDENTIFIKACE_FA, Ident(1));
  EXPECT_EQ(stored[0].MENA, "EUR");
  EXPECT_EQ(stored[0].DODAVATEL_MATCH_CODE, "DOD1");
  EXPECT_EQ(stored[0].DODAVATEL_NAZ_FIRM1, "Dodavatel"_w);
  EXPECT_EQ(stored[0].IDENTIFIKACE_UD, kDoc);
  EXPECT_DOUBLE_EQ(stored[0].UHRADA_MENA, 400);
  const TReceivedInvoiceHeaderRec after = StoredHeader();
  EXPECT_DOUBLE_EQ(after.CASTKA_UHRAD, 10000);
  EXPECT_DOUBLE_EQ(after.CASTKA_NEZAPL, 15000);
  EXPECT_DOUBLE_EQ(after.NEZAPLACENO_CIZI_MENA, 600);
}

// F10 compared the currency sums in whole units, so an EUR invoice paid
// 999,60 of 1 000,00 counted as paid.
TEST_F(ReceivedPaymentListTest, F10ComparesTheCurrencySumsAtTwoDecimals) {
  // 999.60 of 1000 EUR leaves 0.40 EUR, so F10 must open a detail for the remainder instead of
  // reporting the invoice as fully paid.
  Store(Invoice(1000, "EUR", 25), {Paid(1, 25000, 999.60, "EUR")});
  double home = -1, foreign = -1;
  Run(true, [&](tGuiScript& s) {
    s.Key(Qt::Key_F10)
        .Inspect([&](QDialog& d) {
          home = Detail(d).Entry.Amount;
          foreign = Detail(d).Entry.AmountInCurrency;
        })
        .Key(Qt::Key_Escape)
        .Key(Qt::Key_Escape);
  });
  EXPECT_FALSE(Logged("INFORMACE: Faktura již byla plně uhrazena."));
  EXPECT_DOUBLE_EQ(foreign, 0.40);
  // The remainder is given in the invoice currency only; the home amount stays 0.
  EXPECT_DOUBLE_EQ(home, 0);
}

TEST_F(ReceivedPaymentListTest, EditAndDeleteKeepTheHeaderInStepAndOverpaymentAsks) {
  // The invoice is 1000 CZK with 300 + 200 paid. Raising the first payment to 900 makes 900 + 200
  // = 1100, over the total, so closing the list asks the overpayment question. Deleting the second
  // payment then leaves 900 paid and 100 unpaid.
  Store(Invoice(1000), {Paid(1, 300, 300), Paid(2, 200, 200)});
  Run(true, [&](tGuiScript& s) {
    s.Key(Qt::Key_Return)
        .Inspect(Enter([](tDialogUF::tEntry& e) { e.Amount = 900; }))
        .Key(Qt::Key_F2)
        .Inspect([&](QDialog&) { EXPECT_DOUBLE_EQ(StoredHeader().CASTKA_UHRAD, 1100); })
        .Key(Qt::Key_Escape)
        .Expect("Celková úhrada přesahuje celkovou částku k úhradě.")
        .Key(Qt::Key_Return)  // " Opravit ": the list again
        .Key(Qt::Key_Down)
        .Key(Qt::Key_Delete)
        .Expect("Opravdu chcete tuto větu zrušit ?")
        .Key(Qt::Key_Return)
        .Key(Qt::Key_Escape);
  });
  const auto stored = StoredPayments();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(stored[0].UHRADA, 900);
  EXPECT_DOUBLE_EQ(StoredHeader().CASTKA_UHRAD, 900);
  EXPECT_DOUBLE_EQ(StoredHeader().CASTKA_NEZAPL, 100);
}

// The list ran over a payment file that failed to open; now it does not start.
TEST_F(ReceivedPaymentListTest, TheEditListDoesNotStartWhenItsPaymentFileCannotOpen) {
  Store(Invoice(1000), {Paid(1, 300, 300)});
  // The fixture's files are closed so that the only open of the payment file is the holder's.
  payments.reset();
  headers.reset();
  auto holder = std::make_unique<tFileLFUF>();  // another station's exclusive open
  ASSERT_TRUE(holder->Init(5, 1));
  ui.waitBreaks = {true};
  Run(true, [](tGuiScript&) {});
  // No dialog opened, so the list did not start without its payment file.
  EXPECT_TRUE(opened.empty());
  // Released last so that the payment file is free for later tests.
  holder.reset();
}

// ---------------------------------------------------------------------------
// The VAT breakdown

// It was offered in view mode too and closed the dialog as confirmed, so a
// list that only shows stored a payment; now edit mode only.
TEST_F(ReceivedPaymentListTest, TheVatBreakdownIsOfferedForAnUntaxedExistingPaymentInEditMode) {
  DataInstallRecord.PlatceDPH = true;
  TReceivedInvoiceHeaderRec h = Invoice(1000);
  h.TYP = 2;
  struct tRow {
    const char* name;
    bool edit, isNew, vatPayer;
    std::uint8_t typ, band;
    double settled;
    const char* taxDocument;
    bool offered;
  };
  // The first row is the only one offered: edit mode, an existing payment, a VAT payer, TYP 2,
  // band 0 in Pasmo[3], nothing settled in Pasmo[2], no tax document in Pasmo[4], and the date
  // 30.04.2004. Each other row changes one of these.
  const tRow rows[] = {
      {"existing, band 0, dated before May 2004", true, false, true, 2, 0, 0, "", true},
      {"view mode", false, false, true, 2, 0, 0, "", false},
      {"new payment", true, true, true, 2, 0, 0, "", false},
      {"no VAT payer", true, false, false, 2, 0, 0, "", false},
      {"ordinary invoice", true, false, true, 1, 0, 0, "", false},
      {"a stored band 1", true, false, true, 2, 1, 0, "", false},
      {"settled", true, false, true, 2, 0, 5, "", false},
      {"with a tax document", true, false, true, 2, 0, 0, "0012", false},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.name);
    DataInstallRecord.PlatceDPH = r.vatPayer;
    h.TYP = r.typ;
    tEditujUhradyLFD l(h);
    l.Invoice = l.InvoiceView();
    // Set after the list is built, so that this flag alone picks edit or view mode for the check.
    l.EditAllowed = r.edit;
    TReceivedInvoicePaymentRec p = Paid(1, 300, 300);
    p.DATUM = "30.04.2004";
    p.DD_ZFa.Pasmo[3].PasmoDPH = r.band;
    p.DD_ZFa.Pasmo[2].Zapocet_EUR = r.settled;
    p.DD_ZFa.Pasmo[4].Identifikace = r.taxDocument;
    l.Work = p;
    // The second argument marks the payment as new.
    tDialogUFD d(l, r.isNew);
    EXPECT_EQ(l.OffersVatBreakdown(d), r.offered);
  }
}

TEST_F(ReceivedPaymentListTest, AConfirmedBreakdownStoresThePaymentAtOnce) {
  DataInstallRecord.PlatceDPH = true;
  TReceivedInvoiceHeaderRec h = Invoice(1000);
  h.TYP = 2;
  h.DATUM_PRIJETI = "02.03.2024";
  TReceivedInvoicePaymentRec p = Paid(1, 300, 300);
  p.TYP = 2;
  // Band 0 holds the payment's full 300 with VAT and no line number, so the breakdown has
  // something to fill.
  p.DD_ZFa.Pasmo[0].Uhrada_VcDPH_Kc = 300;
  p.DD_ZFa.Pasmo[0].Radek = 0;
  Store(h, {p});
  {
    tFileLKFD books;  // the invoice's book with its kind of tax documents
    ASSERT_TRUE(books.Init(2, 0));
    TReceivedInvoiceBookRecord b{};
    // Number 4 matches the KFD that Invoice puts in the header, and TYP 2 matches the advance
    // invoice.
    b.CISLO = 4;
    b.TYP = 2;
    b.DD_UhradZaloh = 12;
    std::int32_t recNo = 0;
    ASSERT_TRUE(books.AddRec(recNo, &b));
    tFileLFPO lines;  // one untaxed line of the payment's amount
    ASSERT_TRUE(lines.Init(2, 0));
    TReceivedInvoiceLineRec l{};
    l.IDENTIFIKACE = Ident(1);
    l.RADEK = 1;
    l.VETA_UR.TypRadku = 1;
    l.CENA_S_DPH = l.CENA_BEZ_DPH = 300;
    ASSERT_TRUE(lines.AddRec(recNo, &l));
  }
  // The program date is fixed so that the breakdown has a known current date; it is switched off
  // again after the run.
  UseProgramDate = true;
  ProgramDate = "15.03.2024";
  Run(true, [&](tGuiScript& s) {
    s.Key(Qt::Key_Return)
        .Inspect(Shot("detail-breakdown.png"))
        .Inspect([](QDialog& d) {
          QLabel* label = Detail(d).HomeCodeLabel;
          // The home-code label shows a pointing hand only while the breakdown is offered, and
          // clicking it opens the breakdown.
          ASSERT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
          QTest::mouseClick(label, Qt::LeftButton);
        })
        .Expect(" Doplnění daňových údajů k úhradě zálohové faktury došlé")
        .Key(Qt::Key_F2)
        // The detail closed as confirmed; the list is on top again.
        .Inspect([&](QDialog& d) {
          EXPECT_EQ(dynamic_cast<tDialogUF*>(&d), nullptr);
          const auto stored = StoredPayments();
          ASSERT_EQ(stored.size(), 1u);
          EXPECT_DOUBLE_EQ(stored[0].DD_ZFa.Pasmo[0].Uhrada_EUR, 300);
          for (const auto& b : stored[0].DD_ZFa.Pasmo) {
            EXPECT_EQ(std::string(b.Identifikace.view()), "");
            EXPECT_EQ(b.Radek, 0);
          }
        })
        .Key(Qt::Key_Escape);
  });
  UseProgramDate = false;
  // The breakdown's caption must be among the captions opened during the run.
  EXPECT_NE(
      std::find(opened.begin(), opened.end(), " Doplnění daňových údajů k úhradě zálohové faktury došlé"),
      opened.end());
}

}  // namespace
}  // namespace qir
