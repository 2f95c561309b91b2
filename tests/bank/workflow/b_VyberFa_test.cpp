// The invoice choosers of a statement item's variable symbol, issued and
// received: what the pick list and the selector offer in the normal and
// credit-note modes, their rows, captions and item labels, the running total
// of the selector and what the entries hand back.
#include "bank/workflow/b_VyberFa.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/ReceivedInvoices.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Dial_Anc.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Ident;
using test::IssuedHeader;
using test::ReceivedHeader;
using test::tGuiScript;

// The test environment is given a temporary-directory template, and the selector test builds the
// work file's path from test::tTempWorld::root, so the files the choosers create are looked for
// under that root.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-vyberfa-XXXXXX"));

// Each test gets four fresh files: the issued and received header files, each with its own payment
// file attached. The choosers then work on these headers, and Add fills both sides with the same
// invoices.
class ChooserTest : public test::tInvoiceWorld {
 protected:
  // The screen size is fixed so that the dialog geometry the label test checks (list height 140,
  // page size 6) comes out the same on every run. Each payment file is opened before its header
  // file, because the header file keeps a plain pointer to it in FileUF.
  void SetUp() override {
    tInvoiceWorld::SetUp();
    SetScreenSize({1280, 800});
    payments = std::make_unique<tFileFaUF>();
    ASSERT_TRUE(payments->Init(2, 0));
    headers = std::make_unique<tZahlFakt>();
    ASSERT_TRUE(headers->Init(2, 0));
    headers->FileUF = payments.get();
    receivedPayments = std::make_unique<tFileLFUF>();
    ASSERT_TRUE(receivedPayments->Init(2, 0));
    received = std::make_unique<tFileLH>();
    ASSERT_TRUE(received->Init(2, 0));
    received->FileUF = receivedPayments.get();
  }
  // The header files are reset before their payment files because each header file holds a raw
  // pointer taken from the payment file's unique_ptr. The screen size is restored before the base
  // world is torn down.
  void TearDown() override {
    received.reset();
    receivedPayments.reset();
    headers.reset();
    payments.reset();
    SetScreenSize({});
    tInvoiceWorld::TearDown();
  }

  // An invoice of the symbol on both sides alike; `paid` is recorded before
  // the header so that its unpaid amount counts it.
  void Add(int number, std::string_view vs, double total, double paid = 0, std::uint8_t storno = 0,
           std::uint8_t form = 0) {
    // Both sides get book 7 and special symbol "5566". The row checks depend on these, as " 0007"
    // at the start of a row and "5566" near its end. Storno and FORM_UHR are passed through
    // unchanged; the pick-list test pairs form 2 with negative totals for its credit-note cases.
    TIssuedInvoiceHeaderRec h = IssuedHeader(number, total);
    h.VAR_SYM = vs;
    h.KnihaVF = 7;
    h.SPEC_SYM = "5566";
    h.Storno = storno;
    h.FORM_UHR = form;
    TReceivedInvoiceHeaderRec r = ReceivedHeader(number, total);
    r.VAR_SYM = vs;
    r.KFD = 7;
    r.SPEC_SYM_DOD = "5566";
    r.STORNO = storno;
    r.FORM_UHR = form;
    // With no paid amount, no payment record is written. recNo only receives the new record
    // numbers and is reused for both files.
    if (paid != 0) {
      auto p = test::IssuedPayment(number, 1, paid, paid);
      auto q = test::ReceivedPayment(number, 1, paid, paid);
      std::int32_t recNo = 0;
      EXPECT_TRUE(payments->AddRec(recNo, &p));
      EXPECT_TRUE(receivedPayments->AddRec(recNo, &q));
    }
    EXPECT_TRUE(headers->AddRecord(&h));
    EXPECT_TRUE(received->AddRecord(&r));
  }
  // The pick list of a side for "123"; the buffer starts as invoice 99 and
  // its identification comes back in `ident`.
  bool Pick(bool receivedSide, bool creditNotes, str15& ident) {
    // The buffer starts as invoice 99, so a cancelled pick shows up as Ident(99) coming back. A
    // chosen invoice overwrites the buffer and so changes ident.
    if (receivedSide) {
      TReceivedInvoiceHeaderRec buffer = ReceivedHeader(99, 1);
      const bool chosen = PickReceivedInvoiceByVS("123", buffer, received.get(), creditNotes, Item());
      ident = buffer.IDENTIFIKACE;
      return chosen;
    }
    TIssuedInvoiceHeaderRec buffer = IssuedHeader(99, 1);
    const bool chosen = PickIssuedInvoiceByVS("123", buffer, headers.get(), creditNotes, Item());
    ident = buffer.Identifikace;
    return chosen;
  }
  // This is the same round trip through the selector, always outside credit-note mode. A single
  // mark comes back in the buffer, while several marks come back only through `selection`.
  bool Select(bool receivedSide, str15& ident, tInvoiceSelection& selection) {
    if (receivedSide) {
      TReceivedInvoiceHeaderRec buffer = ReceivedHeader(99, 1);
      const bool chosen = SelectReceivedInvoicesByVS("123", buffer, received.get(), false, Item(), selection);
      ident = buffer.IDENTIFIKACE;
      return chosen;
    }
    TIssuedInvoiceHeaderRec buffer = IssuedHeader(99, 1);
    const bool chosen = SelectIssuedInvoicesByVS("123", buffer, headers.get(), false, Item(), selection);
    ident = buffer.Identifikace;
    return chosen;
  }
  // Each field here shows up in the item label. For example, CISLO_UCTU_2 and SMER_KOD_UCTU 800
  // become "19-2000145399/0800", and CASTKA 1234.5 shows as "1.234,50".
  static TStatementLineRec Item() {
    TStatementLineRec item{};
    item.VAR_SYM = "123";
    item.CASTKA = 1234.5;
    item.ZKR_NAZ = "Protistrana s.r.o."_w;
    item.CISLO_UCTU_2 = "19-2000145399";
    item.SMER_KOD_UCTU = 800;
    item.KONST_SYM = "0308";
    item.SPECIF_SYM = "77";
    item.CISLO_DOKLADU = "DOK-1";
    return item;
  }
  // Rows gives an empty vector when the dialog has no list widget, so a missing list fails the
  // comparisons instead of crashing.
  static std::vector<std::string> Rows(QDialog& d) {
    std::vector<std::string> rows;
    auto* list = d.findChild<QListWidget*>();
    for (int i = 0; list && i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    return rows;
  }
  // The numbers of the invoices in the rows (the document number's end).
  static std::vector<int> Numbers(const std::vector<std::string>& rows) {
    std::vector<int> numbers;
    for (const std::string& r : rows) {
      const std::size_t at = r.find("12/0000");
      numbers.push_back(at == std::string::npos ? -1 : std::stoi(r.substr(at + 7, 1)));
    }
    return numbers;
  }
  // The labels tagged 9 are collected in child order. The label test expects "Ú H R A D A" first,
  // then the statement item, and, in the selector only, the running total third.
  static std::vector<std::string> InfoLabels(QDialog& d) {
    std::vector<std::string> texts;
    for (QLabel* l : d.findChildren<QLabel*>())
      if (TagOf(l) == 9) texts.push_back(l->text().toStdString());
    return texts;
  }
  // TotalText returns an empty string when no tagged label starts with "Úhrady", which is the case
  // in the pick list.
  static std::string TotalText(QDialog& d) {
    for (QLabel* l : d.findChildren<QLabel*>())
      if (TagOf(l) == 9 && l->text().startsWith(QStringLiteral("Úhrady"))) return l->text().toStdString();
    return {};
  }

  // Members are destroyed in reverse order of declaration. So even without TearDown, each header
  // file would go before the payment file it points to.
  std::unique_ptr<tFileFaUF> payments;
  std::unique_ptr<tZahlFakt> headers;
  std::unique_ptr<tFileLFUF> receivedPayments;
  std::unique_ptr<tFileLH> received;
};

// What tells the two sides apart.
struct tSide {
  const char* name;
  bool received;
  const char* pickCaption;
  const char* creditCaption;
  const char* pickHeader;
  const char* selectCaption;
  const char* selectHeader;
  const char* empty;
  const char* partner;
};
// Every chooser test loops over both entries, so one set of expectations checks the issued and the
// received chooser alike. Headers and captions are compared character for character, including
// leading and trailing blanks.
const tSide kSides[] = {
    {"issued", false, " Výběr faktury vydané pro danou platbu [ variabilní symbol 123 ]",
     " Výběr faktury vydané - DOBROPISU pro danou platbu [ variabilní symbol 123 ]",
     " KFV  Úč.obd. Číslo fa  Odběratel                            Nezaplaceno  Faktura celkem               "
     " "
     "     Číslo dokladu Spec. sym.",
     " Vyberte faktury vydané pro danou platbu [ variabilní symbol 123 ]",
     "x KFV  Úč.obd. Číslo fa   Odběratel                            Nezaplaceno  Faktura celkem             "
     " "
     "       Číslo dokladu Spec. sym.",
     "Řádek bankovního výpisu nebude spojen s fakturou vydanou.", "Odběratel"},
    {"received", true, " Výběr faktury došlé pro danou platbu [ variabilní symbol 123 ]",
     " Výběr faktury došlé - DOBROPISU pro danou platbu [ variabilní symbol 123 ]",
     " KFD  Úč.obd. Číslo fa   Dodavatel                            Nezaplaceno  Faktura celkem              "
     " "
     "      Číslo dokladu Spec. sym.",
     " Výběr faktury došlé pro danou platbu [ variabilní symbol 123 ]",
     "  KFD  Úč.obd. Číslo fa   Dodavatel                            Nezaplaceno  Faktura celkem             "
     " "
     "       Číslo dokladu Spec. sym.",
     "Řádek bankovního výpisu nebude spojen s fakturou došlou.", "Dodavatel"},
};

// Invoices 1–5 are open under "123". Invoice 6 is fully paid and so left out. Invoices 7 ("1234")
// and 8 ("0123") are left out too, which shows the symbol must match exactly, not by prefix or by
// numeric value. The normal mode lists 1–5 in the order they were added. The credit-note mode
// lists only invoice 4: negative total, form 2, storno 0.
TEST_F(ChooserTest, PickListOffersTheSymbolsOpenInvoicesByMode) {
  Add(1, "123", 1000);
  Add(2, "123", 800, 0, 1);
  Add(3, "123", 700, 0, 2);
  Add(4, "123", -500, 0, 0, 2);
  Add(5, "123", -300, 0, 1, 2);
  Add(6, "123", 400, 400);  // paid in full
  Add(7, "1234", 900);
  Add(8, "0123", 900);
  struct tCase {
    const char* name;
    bool creditNotes;
    std::vector<int> numbers;
    std::vector<char> storno;
  };
  // The storno column shows ' ' for storno 0, '*' for 1 and '#' for 2. Invoice 5 (form 2, storno
  // 1) appears only in the normal mode.
  const tCase cases[] = {
      {"normal", false, {1, 2, 3, 4, 5}, {' ', '*', '#', ' ', '*'}},
      {"credit notes", true, {4}, {' '}},
  };
  for (const tSide& side : kSides) {
    for (const tCase& c : cases) {
      SCOPED_TRACE(std::string(side.name) + " " + c.name);
      std::vector<std::string> rows;
      std::string caption, header;
      tGuiScript script;
      script.Inspect([&](QDialog& d) {
        rows = Rows(d);
        caption = d.windowTitle().toStdString();
        // dynamic_cast to a reference throws std::bad_cast if the dialog is not a TBrowser, which
        // fails the test instead of reading a wrong header.
        header = dynamic_cast<TBrowser&>(d).Hlavicka->text().toStdString();
      });
      script.Key(Qt::Key_Escape);
      str15 ident;
      // Esc closes the list, so the pick returns false. Pending() being 0 confirms that the dialog
      // actually opened and ran every scripted step.
      EXPECT_FALSE(Pick(side.received, c.creditNotes, ident));
      EXPECT_EQ(script.Pending(), 0u);
      EXPECT_EQ(ident, Ident(99)) << "Esc leaves the buffer as it was";
      EXPECT_EQ(Numbers(rows), c.numbers);
      ASSERT_EQ(rows.size(), c.storno.size());
      // The row is converted back from UTF-8 before indexing, so position 112 counts the row's own
      // characters, not the UTF-8 bytes of letters such as "ě".
      for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(FromUtf8(rows[i])[112], c.storno[i]) << rows[i];
      EXPECT_EQ(caption, c.creditNotes ? side.creditCaption : side.pickCaption);
      EXPECT_EQ(header, side.pickHeader);
    }
  }
}

TEST_F(ChooserTest, PickListHandsTheChosenInvoiceBack) {
  Add(1, "123", 1000);
  Add(2, "123", 800);
  for (const tSide& side : kSides) {
    SCOPED_TRACE(side.name);
    tGuiScript script;
    // Down then Return chooses the second row, invoice 2, on both sides.
    script.Inspect([](QDialog& d) { QTest::keyClick(d.findChild<QListWidget*>(), Qt::Key_Down); });
    script.Key(Qt::Key_Return);
    str15 ident;
    EXPECT_TRUE(Pick(side.received, false, ident));
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(ident, Ident(2));
  }
  // The buffer here starts zeroed and Return takes the first row, invoice 1. The unpaid amount and
  // book coming back show that the whole header is copied, not just its identification.
  TReceivedInvoiceHeaderRec buffer{};
  tGuiScript script;
  script.Key(Qt::Key_Return);
  EXPECT_TRUE(PickReceivedInvoiceByVS("123", buffer, received.get(), false, Item()));
  EXPECT_DOUBLE_EQ(buffer.CASTKA_NEZAPL, 1000) << "the whole header comes back";
  EXPECT_EQ(buffer.KFD, 7);
}

// The row: every piece at its width; the converted total only for an
// invoice with a currency. Both sides give the same row of the same invoice.
TEST_F(ChooserTest, RowShowsTheInvoiceInFixedColumns) {
  // Unpaid and converted amounts carry the national code. The unpaid 20000 of the EUR invoice
  // shows as "20.000,00 CZK".
  NationalCurrencyCode = "CZK";
  // With a rate of 25 per 1 unit, the EUR total of 1000 gives the converted column 1000 × 25 / 1 =
  // "25.000,00 CZK". The home invoice has no currency, so that column is blank and its total
  // carries CZK.
  TIssuedInvoiceHeaderRec eur = IssuedHeader(3, 1000, "EUR", 25, 1);
  eur.KnihaVF = 7;
  eur.VAR_SYM = "123";
  eur.ODB1a = "Odběratel a.s."_w;
  eur.NezaplacenaCastka = 20000;
  eur.Storno = 2;
  eur.TYP = 2;
  eur.SPEC_SYM = "5566";
  TIssuedInvoiceHeaderRec home = eur;
  home.NazevMeny = "";
  home.Storno = 0;
  home.TYP = 1;
  home.NezaplacenaCastka = 1000;
  // asReceived copies every field the row uses into a received header, so the received chooser
  // must build exactly the same row text as the issued one.
  const auto asReceived = [](const TIssuedInvoiceHeaderRec& h) {
    TReceivedInvoiceHeaderRec r =
        ReceivedHeader(3, h.CastkaCelkem, h.NazevMeny.view(), h.Kurz, h.MnozstviKurzu);
    r.KFD = h.KnihaVF;
    r.VAR_SYM = h.VAR_SYM;
    r.NAZ_FIRM_DOD[0] = h.ODB1a;
    r.CASTKA_NEZAPL = h.NezaplacenaCastka;
    r.STORNO = h.Storno;
    r.TYP = h.TYP;
    r.SPEC_SYM_DOD = h.SPEC_SYM;
    return r;
  };
  const std::string eurRow = ToUtf8(ChooserInvoiceLine(IssuedChooserInvoice(eur)));
  const std::string homeRow = ToUtf8(ChooserInvoiceLine(IssuedChooserInvoice(home)));
  // The flags sit between the columns: storno 2 puts '#' before the document number, and TYP 2
  // puts 'z' before the special symbol. The home invoice, with storno 0 and TYP 1, has blanks in
  // both places.
  EXPECT_EQ(eurRow,
            " 0007 03/2024 123        Odběratel a.s.                      20.000,00 CZK       1.000,00 EUR "
            "     25.000,00 CZK#12/00003  z5566      ");
  EXPECT_EQ(homeRow,
            " 0007 03/2024 123        Odběratel a.s.                       1.000,00 CZK       1.000,00 CZK "
            "                   12/00003   5566      ");
  // Comparing lengths shows that the row keeps a fixed width whether the converted column is
  // filled or blank.
  EXPECT_EQ(FromUtf8(eurRow).size(), ChooserInvoiceLine(IssuedChooserInvoice(home)).size());
  EXPECT_EQ(ToUtf8(ChooserInvoiceLine(ReceivedChooserInvoice(asReceived(eur)))), eurRow);
  EXPECT_EQ(ToUtf8(ChooserInvoiceLine(ReceivedChooserInvoice(asReceived(home)))), homeRow);
}

// Invoice 1 is fully paid and invoice 2 has another symbol, so nothing is left to show. Both the
// pick list and the selector then show the general message followed by the side's own message.
// Both return false and leave the selection empty.
TEST_F(ChooserTest, NothingToShowIsToldAndNothingChosen) {
  Add(1, "123", 400, 400);
  Add(2, "999", 100);
  for (const tSide& side : kSides) {
    for (bool selector : {false, true}) {
      SCOPED_TRACE(std::string(side.name) + (selector ? " selector" : " pick list"));
      tGuiScript script;
      test::tRealWindows real;
      script.Expect("Žádná data nevyhověla parametrům.").Expect(side.empty).Key(Qt::Key_Escape);
      str15 ident;
      tInvoiceSelection selection;
      EXPECT_FALSE(selector ? Select(side.received, ident, selection) : Pick(side.received, false, ident));
      EXPECT_EQ(script.Pending(), 0u);
      EXPECT_FALSE(selection);
    }
  }
}

TEST_F(ChooserTest, ItemLabelsShowWhatIsBeingPaired) {
  Add(1, "123", 1000);
  for (const tSide& side : kSides) {
    for (bool selector : {false, true}) {
      SCOPED_TRACE(std::string(side.name) + (selector ? " selector" : " pick list"));
      std::vector<std::string> labels;
      int listBottom = 0, firstLabelTop = 0;
      tGuiScript script;
      script.Inspect([&](QDialog& d) {
        labels = InfoLabels(d);
        listBottom = d.findChild<QListWidget*>()->geometry().bottom();
        // firstLabelTop starts far below any real coordinate so that the minimum finds the topmost
        // tagged label.
        firstLabelTop = 1 << 20;
        for (QLabel* l : d.findChildren<QLabel*>())
          if (TagOf(l) == 9) firstLabelTop = std::min(firstLabelTop, l->y());
        EXPECT_EQ(d.findChild<QListWidget*>()->height(), 140);
        EXPECT_EQ(dynamic_cast<TBrowser&>(d).PageSize, 6);
        EXPECT_FALSE(dynamic_cast<TBrowser&>(d).ButtonSort->isEnabled());
        const std::string png =
            std::string(side.received ? "/b09recv-" : "/b09pick-") + (selector ? "selector.png" : "pick.png");
        // The dialog is saved as an image in the test output directory, one file per side and
        // mode, for inspection by eye.
        d.grab().save(QString::fromStdString(test::TestOutputDir() + png));
      });
      script.Key(Qt::Key_Escape);
      str15 ident;
      tInvoiceSelection selection;
      if (selector)
        Select(side.received, ident, selection);
      else
        Pick(side.received, false, ident);
      EXPECT_EQ(script.Pending(), 0u);
      ASSERT_EQ(labels.size(), selector ? 3u : 2u);
      EXPECT_EQ(labels[0], "Ú H R A D A");
      // The partner label is padded so that its colon lines up with the other label lines. The
      // bank code 800 is shown zero-padded as "0800".
      EXPECT_EQ(labels[1], std::string(side.partner) +
                               "     : Protistrana s.r.o.\n"
                               "Číslo účtu    : 19-2000145399/0800\n"
                               "Částka        : 1.234,50\n"
                               "Konst.symbol  : 0308\n"
                               "Specif.symbol : 77\n"
                               "Číslo dokladu : DOK-1");
      if (selector) {
        EXPECT_EQ(labels[2], "Úhrady celkem :           0,00 CZK");
      }
      EXPECT_GT(firstLabelTop, listBottom) << "the labels lie under the list";
    }
  }
}

// Marks 100,00 and 250,50; the first unmarked; F5 inverts; then one mark
// and F2 with the cursor elsewhere.
TEST_F(ChooserTest, SelectorTotalsTheMarksAndHandsOneMarkBack) {
  Add(1, "123", 100);
  Add(2, "123", 250.5);
  // Invoice 3 has 1000 − 600 = 400,00 unpaid, which is the amount the total adds when it is
  // marked.
  Add(3, "123", 1000, 600);  // 400,00 unpaid
  for (const tSide& side : kSides) {
    SCOPED_TRACE(side.name);
    std::vector<std::string> totals;
    std::string caption, header;
    tGuiScript script;
    script.Inspect([&](QDialog& d) {
      caption = d.windowTitle().toStdString();
      header = dynamic_cast<TBrowser&>(d).Hlavicka->text().toStdString();
      auto* list = d.findChild<QListWidget*>();
      // Return toggles the mark on the cursor row and moves the cursor down one row.
      QTest::keyClick(list, Qt::Key_Return);  // marks 1, moves down
      QTest::keyClick(list, Qt::Key_Return);  // marks 2
      totals.push_back(TotalText(d));
      QTest::keyClick(list, Qt::Key_Up);
      QTest::keyClick(list, Qt::Key_Up);
      QTest::keyClick(list, Qt::Key_Return);  // unmarks 1
      totals.push_back(TotalText(d));
      // Inverting leaves invoices 1 and 3 marked, giving 100,00 + 400,00 = "500,00". This shows
      // the total adds up unpaid amounts, not invoice totals.
      QTest::keyClick(list, Qt::Key_F5);  // 1 and 3 marked
      totals.push_back(TotalText(d));
      QTest::keyClick(list, Qt::Key_F4);  // none
      totals.push_back(TotalText(d));
      // After F4 the cursor is still on row 2, so this marks invoice 2. F2 then hands back invoice
      // 2 in the buffer, not the invoice under the cursor.
      QTest::keyClick(list, Qt::Key_Return);  // marks 2, the cursor moves on to 3
    });
    script.Key(Qt::Key_F2);
    str15 ident;
    tInvoiceSelection selection;
    EXPECT_TRUE(Select(side.received, ident, selection));
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(caption, side.selectCaption);
    EXPECT_EQ(header, side.selectHeader);
    EXPECT_EQ(totals, (std::vector<std::string>{
                          "Úhrady celkem :         350,50 CZK", "Úhrady celkem :         250,50 CZK",
                          "Úhrady celkem :         500,00 CZK", "Úhrady celkem :           0,00 CZK"}));
    EXPECT_EQ(ident, Ident(2));
    EXPECT_FALSE(selection) << "one mark: no selection";
  }
}

// Several marks hand the work file over in the order of marking, with key 1
// of each invoice; Esc gives nothing and erases it.
TEST_F(ChooserTest, SelectorHandsSeveralMarksOverAndErasesAnAbandonedFile) {
  Add(1, "123", 100);
  Add(2, "123", 200);
  Add(3, "123", 300);
  for (const tSide& side : kSides) {
    for (bool confirm : {true, false}) {
      SCOPED_TRACE(std::string(side.name) + (confirm ? " F2" : " Esc"));
      std::string fileName;
      std::string row;
      tGuiScript script;
      script.Inspect([&](QDialog& d) {
        auto& s = dynamic_cast<TSelector&>(d);
        // The work file's name can only be read while the dialog exists. It is joined to the
        // temporary root so the file's existence can be checked after the dialog closes.
        fileName = test::tTempWorld::root + "/" + ToUtf8(s.SelectionFile->Name);
        auto* list = d.findChild<QListWidget*>();
        // Mark order: B(2), A(1), then B is unmarked, then C(3), then B again. Unmarking removes B
        // from its place, so re-marking puts it last: 1, 3, 2.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);  // B
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);  // A
        QTest::keyClick(list, Qt::Key_Return);  // B again: unmarked
        QTest::keyClick(list, Qt::Key_Return);  // C
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);  // B
        row = list->item(0)->text().toStdString();
      });
      script.Key(confirm ? Qt::Key_F2 : Qt::Key_Escape);
      str15 ident;
      tInvoiceSelection selection;
      EXPECT_EQ(Select(side.received, ident, selection), confirm);
      EXPECT_EQ(script.Pending(), 0u);
      // With several marks no single invoice is chosen, so the buffer comes back cleared on both
      // F2 and Esc.
      EXPECT_EQ(ident, str15()) << "the buffer is cleared";
      // A marked row's leading blank becomes 'x'. Row 0 is invoice 1, which is marked at the end.
      EXPECT_EQ(row.substr(0, 6), "x 0007") << "the mark stands for the first blank";
      if (!confirm) {
        EXPECT_FALSE(selection);
        EXPECT_FALSE(std::filesystem::exists(fileName));
        continue;
      }
      ASSERT_TRUE(selection);
      EXPECT_TRUE(std::filesystem::exists(fileName));
      std::vector<std::string> keys;
      TSelectionRec r;
      std::int32_t recNo = 0;
      Str key;
      // ClearKey(1) followed by NextKey(1, …) walks key 1 from its start. The expected order 1, 3,
      // 2 is the marking order, not the invoice order.
      selection->ClearKey(1);
      while (selection->NextKey(1, recNo, key))
        if (selection->GetRec(recNo, &r)) keys.push_back(std::string(r.KlicSel.view()));
      EXPECT_EQ(keys, (std::vector<std::string>{std::string(Ident(1).view()), std::string(Ident(3).view()),
                                                std::string(Ident(2).view())}));
      // Dropping the selection deletes its work file, as the existence check that follows
      // confirms.
      selection.reset();
      EXPECT_FALSE(std::filesystem::exists(fileName));
    }
  }
}

}  // namespace
}  // namespace qir
