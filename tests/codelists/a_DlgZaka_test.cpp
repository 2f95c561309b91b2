// The order dialog: caption, code checks, invoice books, supplier and
// customer through the ports, the end of an order and its revocation, the
// stamp of the totals, the fixed code and the recapitulation.
#include <gtest/gtest.h>

#include <QTabWidget>

#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "codelists/InvoiceBookPort.h"
#include "codelists/PartnerPort.h"
#include "codelists/a_DlgZaka.h"
#include "codelists/a_FiZaka.h"
#include "codelists/a_ZakList.h"
#include "records/Files.h"
#include "tests/codelists/CodeListWorld.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tGuiScript;

// The two titles of the order dialog: a new order and an existing one. The scripts tell the mode
// by which title is expected.
constexpr const char* kNew = "ZAKÁZKA (zakázkový list) - pořízení";
constexpr const char* kEdit = "ZAKÁZKA (zakázkový list)";

// A minimal order: the given code plus the name "Most", which the recapitulation test later
// expects as its title.
TOrderRecord Order(std::string_view code) {
  TOrderRecord r{};
  r.ZAKAZKA = code;
  r.NAZEV_ZAKAZKY = "Most";
  return r;
}

// The script hands over the top window as a QDialog. The cast reaches the order dialog's fields
// and throws std::bad_cast if another window is on top.
tDialogZakazek& Dialog(QDialog& w) { return dynamic_cast<tDialogZakazek&>(w); }

// Fixture that opens the order list file, sets CZK as the national currency and replaces the
// partner and invoice-book ports with lambdas. TearDown resets both ports to default-constructed
// values, so later tests see none of these answers.
class OrderDialog : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    NationalCurrencyCode = "CZK";
    list = std::make_unique<tAktualizaceZakazek>();
    ASSERT_TRUE(list->OpenFile());
    // The partner subsystem knows the customer E1 and the own address V1.
    PartnerPort.FindExternalAddress = [](std::string_view code, tVetaExtAdresa& a) {
      // Only the trimmed code E1 is found. Any other code, such as X9 in the customer test,
      // reports no address.
      if (TrimStr(code) != "E1") return false;
      a.MATCH_CODE = "E1";
      a.NAZ_FIRM[0] = "Alfa";
      a.NAZ_FIRM[1] = "divize";
      a.ADR_FIRM = "Dlouha 1";
      a.MESTO_FIRM = "Brno";
      a.PSC_FIRM = "60200";
      a.DEALER = "D1";
      return true;
    };
    PartnerPort.GetOwnAddress = [](std::string_view code, TOwnAddressRecord& a) {
      if (TrimStr(code) != "V1") return false;
      a.MATCH_CODE = "V1";
      a.NAZ_FIRM[0] = "Vlastni";
      a.NAZ_UST = "Banka";
      // BS "123" with ZVL_DISP 800 is what the dialog shows as the supplier account "123/0800":
      // the bank number written in four digits after a slash.
      a.BS = "123";
      a.ZVL_DISP = 800;
      return true;
    };
    // Books: 5 of advance invoices, 6 of ordinary ones.
    InvoiceBookPort.ReadIssuedInvoiceBook = [](std::uint16_t book, TIssuedInvoiceBookRecord& r) {
      // Book 5 gets TYP 2 and book 6 gets TYP 1. Every other number is not found, which the "no
      // such book" case relies on with book 7.
      if (book != 5 && book != 6) return false;
      r.Cislo = book;
      r.TYP = book == 5 ? 2 : 1;
      return true;
    };
  }
  void TearDown() override {
    // The list file is closed before the world's TearDown removes the temporary folder it lives
    // in.
    list->CloseFile();
    list.reset();
    PartnerPort = tPartnerPort{};
    InvoiceBookPort = tInvoiceBookPort{};
    NationalCurrencyCode.clear();
    tCodeListWorld::TearDown();
  }
  // Runs the dialog on a record as the list would.
  bool Run(const TOrderRecord& order, bool isNew) {
    // The dialog edits the list's current record in place. The tests read the result from
    // list->Current() and use the return value to tell a confirmed dialog from a cancelled one.
    list->Current() = order;
    return EditOrderDialog(*list, isNew);
  }
  std::unique_ptr<tAktualizaceZakazek> list;
};

TEST_F(OrderDialog, NewOrderTakesTheOnlyOwnAddress) {
  // The chooser always answers V1. The name and account then come from the GetOwnAddress fixture,
  // and the new order starts with FORM_UHR 9.
  PartnerPort.ChooseOwnAddress = [](std::string_view, bool, TOwnAddressRecord& a) {
    a.MATCH_CODE = "V1";
    return true;
  };
  tGuiScript script;
  script.Expect(kNew).Inspect([](QDialog& w) {
    EXPECT_EQ(w.windowTitle().toStdString(), kNew);
    tDialogZakazek& d = Dialog(w);
    EXPECT_EQ(d.Order.VA_CODE, "V1");
    EXPECT_EQ(d.SupplierName->text().toStdString(), "Vlastni");
    EXPECT_EQ(d.SupplierAccount->text().toStdString(), "123/0800");
    EXPECT_EQ(d.Order.FORM_UHR, 9);
    w.grab().save("/tmp/qir-order-dialog.png");
  });
  script.Key(Qt::Key_F2);
  ASSERT_TRUE(Run(Order("0000000001"), true));
  EXPECT_EQ(list->Current().VA_CODE, "V1");
  EXPECT_EQ(list->Current().VA_FIRMA, "Vlastni");
  EXPECT_EQ(list->Current().DATUM, "") << "no totals, no stamp";
  EXPECT_EQ(script.Pending(), 0u);
}

// No chooser is set here. The dialog still confirms, and the supplier code and name stay empty.
TEST_F(OrderDialog, NewOrderWithoutOwnAddressLeavesTheSupplierEmpty) {
  tGuiScript script;
  script.Expect(kNew).Key(Qt::Key_F2);
  ASSERT_TRUE(Run(Order("0000000001"), true));
  EXPECT_EQ(list->Current().VA_CODE, "");
  EXPECT_EQ(list->Current().VA_FIRMA, "");
}

// Z1 is added through a second open of the file, as another user would. Three messages follow: the
// first from leaving the emptied field with Return, the second from F2 on the empty code, and the
// third from F2 after typing the taken Z1. Escape then cancels, so Run returns false.
TEST_F(OrderDialog, CodeIsRequiredAndUnique) {
  test::tCodeListWorld::Add(kOrderList, Order("Z1"));
  tGuiScript script;
  // Leaving an emptied code field: the message, and the focus stays.
  script.Expect(kNew).Inspect([](QDialog& w) { Dialog(w).CodeField->setText(""); }).Key(Qt::Key_Return);
  script.Inspect([](QDialog& w) { EXPECT_TRUE(Dialog(w).CodeField->hasFocus()); });
  // Confirming an empty code, then a taken one.
  script.Key(Qt::Key_F2).Expect(kNew).Type("Z1").Key(Qt::Key_F2).Expect(kNew).Key(Qt::Key_Escape);
  EXPECT_FALSE(Run(Order("0000000001"), true));
  EXPECT_EQ(script.Pending(), 0u);
  const std::vector<std::string> expected = {"CHYBA: Vyplnění označení zakázky je povinné !",
                                             "CHYBA: Vyplnění označení zakázky je povinné !",
                                             "CHYBA: Pokoušíte se zadat již existující zakázku."};
  EXPECT_EQ(Messages(), expected);
}

// Each case edits Z1 with KFV as the invoice book and KFV_ZALOHY as the advance book, where 0
// means no book and passes. A refused book keeps the dialog open with the focus on the refused
// field, so Escape is needed and Run returns false.
TEST_F(OrderDialog, InvoiceBooksMustBeOfTheirKind) {
  struct tCase {
    const char* name;
    std::uint16_t book, advanceBook;
    const char* message;
  };
  const tCase cases[] = {
      {"no books", 0, 0, nullptr},
      {"books of their kinds", 6, 5, nullptr},
      {"advance book as the invoice book", 5, 0, "CHYBA: Kniha faktur vydaných 5 není určena k evidenci běžných faktur."},
      {"ordinary book as the advance book", 0, 6,
       "CHYBA: Kniha faktur vydaných 6 není určena k evidenci zálohových faktur."},
      {"no such book", 7, 0, "CHYBA: Kniha faktur vydaných 7 není určena k evidenci běžných faktur."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is cleared per case, so Messages() holds only this case's message.
    ui.log.clear();
    TOrderRecord o = Order("Z1");
    o.KFV = c.book;
    o.KFV_ZALOHY = c.advanceBook;
    tGuiScript script;
    script.Expect(kEdit).Key(Qt::Key_F2);
    if (c.message) {
      script.Expect(kEdit).Inspect([](QDialog& w) {
        tDialogZakazek& d = Dialog(w);
        EXPECT_TRUE(d.RefusedField && d.RefusedField->hasFocus());
      });
      script.Key(Qt::Key_Escape);
    }
    EXPECT_EQ(Run(o, false), c.message == nullptr);
    EXPECT_EQ(script.Pending(), 0u);
    if (c.message)
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    else
      EXPECT_TRUE(Messages().empty());
  }
}

// The first run confirms unchanged totals, so DATUM and CAS keep their old stamp. The second run
// raises FAKTUROVANO by 0.01 before F2, and the stamp becomes today's date and a new time.
TEST_F(OrderDialog, TotalsAreStampedOnlyWhenChanged) {
  TOrderRecord o = Order("Z1");
  o.FAKTUROVANO = 100;
  o.DATUM = " 1. 1.2024";
  o.CAS = "10:00:00";
  {
    tGuiScript script;
    script.Expect(kEdit).Key(Qt::Key_F2);
    ASSERT_TRUE(Run(o, false));
    EXPECT_EQ(list->Current().DATUM, " 1. 1.2024");
    EXPECT_EQ(list->Current().CAS, "10:00:00");
  }
  {
    tGuiScript script;
    script.Expect(kEdit).Inspect([](QDialog& w) {
      tDialogZakazek& d = Dialog(w);
      d.Order.FAKTUROVANO = 100.01;
      // DataToControls puts the changed total into the dialog's controls before F2 confirms.
      d.DataToControls();
    });
    script.Key(Qt::Key_F2);
    ASSERT_TRUE(Run(o, false));
    EXPECT_DOUBLE_EQ(list->Current().FAKTUROVANO, 100.01);
    EXPECT_EQ(list->Current().DATUM, TodayStr());
    EXPECT_NE(list->Current().CAS, "10:00:00");
  }
}

TEST_F(OrderDialog, EndingAnOrderConfirmsAtOnce) {
  tGuiScript script;
  // The end button opens a date prompt, and F2 there also ends the order dialog with no second
  // confirmation. The typed 15.3.2024 is stored as "15. 3.2024", with the month right-aligned in
  // two places.
  script.Expect(kEdit).Click("Ukončit zakázku");
  script.Expect("Ukončení zakázky").Expect("kde dni").Type("15.3.2024").Key(Qt::Key_F2);
  ASSERT_TRUE(Run(Order("Z1"), false));
  EXPECT_EQ(script.Pending(), 0u);
  const TOrderRecord& r = list->Current();
  EXPECT_EQ(r.PRIZNAK_UKONCENI, 1);
  EXPECT_EQ(r.PLATNOST_DO, "15. 3.2024");
  EXPECT_EQ(r.SKTERMIN, "15. 3.2024") << "an empty actual end takes the date";
}

TEST_F(OrderDialog, EndedOrderOffersTheRevocation) {
  TOrderRecord o = Order("Z1");
  o.PRIZNAK_UKONCENI = 1;
  o.PLATNOST_DO = "15. 3.2024";
  o.SKTERMIN = " 1. 3.2024";
  tGuiScript script;
  // The ended order shows its end date in the dialog. Return accepts the revocation question,
  // which clears the flag and PLATNOST_DO but keeps SKTERMIN.
  script.Expect(kEdit).Expect("Zakázka ukončena ke dni 15. 3.2024").Inspect([](QDialog& w) {
    RevokeOrderEnd(Dialog(w));
  });
  script.Expect("Chcete revokovat ukončení zakázky ?").Key(Qt::Key_Return);
  ASSERT_TRUE(Run(o, false));
  EXPECT_EQ(list->Current().PRIZNAK_UKONCENI, 0);
  EXPECT_EQ(list->Current().PLATNOST_DO, "");
  EXPECT_EQ(list->Current().SKTERMIN, " 1. 3.2024");
}

// Job-sheet items of Z1 are written through their own opens of the file. The first case has only a
// type-1 item, so the code stays an editable field. The second case adds a type-3 cost item, and
// the code becomes a label showing Z1.
TEST_F(OrderDialog, CodeOfAnOrderWithCostsIsALabel) {
  auto sheets = OpenJobSheetFile(2, 0);
  ASSERT_TRUE(sheets);
  tVetaZakazkaPolozky item{};
  item.ZAKAZKA = "Z1";
  item.TYP = 1;
  item.PORADI = 1;
  sheets->AddRecord(&item);
  sheets->Done();
  struct tCase {
    const char* name;
    std::uint8_t extraType;  // 0: none
    bool fixed;
  };
  for (const tCase& c : {tCase{"type-1 items only", 0, false}, tCase{"a cost item", 3, true}}) {
    SCOPED_TRACE(c.name);
    // This case builds on the file as the first case left it, so the order of the cases matters.
    if (c.extraType) {
      auto file = OpenJobSheetFile(2, 0);
      item.TYP = c.extraType;
      file->AddRecord(&item);
      file->Done();
    }
    tGuiScript script;
    script.Expect(kEdit).Inspect([&](QDialog& w) {
      tDialogZakazek& d = Dialog(w);
      EXPECT_EQ(d.CodeField == nullptr, c.fixed);
      EXPECT_EQ(d.CodeLabel != nullptr, c.fixed);
      if (d.CodeLabel) {
        EXPECT_EQ(d.CodeLabel->text().toStdString(), "Z1");
      }
    });
    script.Key(Qt::Key_Escape);
    EXPECT_FALSE(Run(Order("Z1"), false));
  }
}

TEST_F(OrderDialog, CustomerNameFollowsTheAddressBook) {
  TOrderRecord o = Order("Z1");
  o.EA_CODE = "X9";
  o.EA_FIRMA = "Alfa";
  tGuiScript script;
  // X9 is unknown to the address book, so opening the dialog first warns of the mismatch.
  // Confirming then replaces the stored name Alfa with the not-found text.
  script.Expect("Nesoulad mezi externí adresou (odběratel) zapsanou v zakázkovém listě").Key(Qt::Key_Return);
  script.Expect(kEdit).Key(Qt::Key_F2);
  ASSERT_TRUE(Run(o, false));
  EXPECT_EQ(ToUtf8(list->Current().EA_FIRMA), "údaj neexistuje !");

  // Leaving the code field takes the name, the dealer and the address lines.
  o.EA_CODE = "";
  o.EA_FIRMA = "";
  script.Expect(kEdit).Inspect([](QDialog& w) {
    tDialogZakazek& d = Dialog(w);
    d.CustomerField->setFocus();
    d.CustomerField->setText("E1");
    FocusNextControl(w);
  });
  script.Inspect([](QDialog& w) {
    tDialogZakazek& d = Dialog(w);
    EXPECT_EQ(d.CustomerLines[0]->text().toStdString(), "divize");
    EXPECT_EQ(d.CustomerLines[2]->text().toStdString(), "Brno 60200");
  });
  script.Key(Qt::Key_F2);
  ASSERT_TRUE(Run(o, false));
  EXPECT_EQ(list->Current().EA_FIRMA, "Alfa");
  EXPECT_EQ(list->Current().DEALER, "D1");
}

// 50 paid of 200 invoiced is 25 %, formatted through FormatAmount(8, 2, 25). PageDown switches to
// page 1 and back to 0. The stamp caption has two blanks because DATUM begins with a blank.
TEST_F(OrderDialog, RecapitulationShowsThePaidShare) {
  TOrderRecord o = Order("Z1");
  o.FAKTUROVANO = 200;
  o.Z_TOHO_UHRAZENO = 50;
  o.DATUM = " 1. 1.2024";
  o.CAS = "10:00:00";
  tGuiScript script;
  script.Expect(kEdit).Key(Qt::Key_PageDown).Inspect([](QDialog& w) {
    tDialogZakazek& d = Dialog(w);
    EXPECT_EQ(d.Pages->currentIndex(), 1);
    EXPECT_EQ(d.PercentLabel->text().toStdString(), "tj. " + ToUtf8(FormatAmount(8, 2, 25)) + " %");
    EXPECT_EQ(d.RecapTitle->text().toStdString(), "Most");
    w.grab().save("/tmp/qir-order-recap.png");
  });
  script.Expect("Okamžik aktualizace:  1. 1.2024 10:00:00");
  script.Key(Qt::Key_PageDown).Inspect([](QDialog& w) { EXPECT_EQ(Dialog(w).Pages->currentIndex(), 0); });
  script.Key(Qt::Key_Escape);
  EXPECT_FALSE(Run(o, false));
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
