// Bulk payment of invoices (Ctrl F / Ctrl R): the refusals of the line, the
// choice and its limit, the currencies of the marked invoices, the split
// dialog's checks, the lines written in the line's own currency and in
// another one (vault group 44, the document's currency table), the bank's
// equivalent, a share of 0, a cancelled advance, an invoice gone since it
// was marked and a full currency table.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QScrollArea>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Text.h"
#include "codelists/a_FiDrDo.h"
#include "documents/BulkInvoicePayment.h"
#include "documents/InvoicePaymentLines.h"
#include "invoices/BulkPaymentSplit.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "tests/documents/AcctDocHost.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-bulk-XXXXXX"));

using test::tAcctHostDocument;

// The tests tell invoices apart only by number n. All of them are February idents in series
// "0301".
str15 Invoice(int n) { return test::DocIdentOf(n, 2, "0301"); }

// The split dialog's fields: the shares and the account pairs of the grid
// (in row order), the fields under it.
struct tSplitFields {
  std::vector<TPrvek*> shares, pairs, below;
};
// Fields in the grid are sorted by DataType: real-number fields are the shares, and all others are
// the account pairs. below collects fields placed directly on the dialog, outside the grid, such
// as the document kind or the bank pair. Each list keeps the order in which findChildren returns
// the fields.
tSplitFields FieldsOf(QDialog& d) {
  tSplitFields f;
  QWidget* grid = d.findChild<QScrollArea*>()->widget();
  for (TPrvek* p : grid->findChildren<TPrvek*>()) (p->DataType == dtReal ? f.shares : f.pairs).push_back(p);
  for (TPrvek* p : d.findChildren<TPrvek*>())
    if (p->parentWidget() == &d) f.below.push_back(p);
  return f;
}
// Every label is followed by "|", so a test can match the end of one label, as in "…350,00  EUR|".
std::string LabelsOf(QDialog& d) {
  std::string all;
  for (QLabel* l : d.findChildren<QLabel*>()) all += l->text().toStdString() + "|";
  return all;
}
// The text is set directly, with no keystrokes, so no field-leave handling runs until a key such
// as Tab or F2 follows.
void Put(TPrvek* field, const char* text) { field->setText(QString::fromUtf8(text)); }

class Bulk : public test::tAcctHostWorld {
 protected:
  void SetUp() override {
    tAcctHostWorld::SetUp();
    AddAccountOf(311, 0, "Odběratelé"_w, "", true);
    AddAccountOf(321, 0, "Dodavatelé"_w, "", true);
    AddAccountOf(221, 2, "Devizový účet"_w, "EUR");
    AddAccountOf(999, 1, "Podrozvaha EUR"_w, "EUR", false, 'X');
    AddAccountOf(999, 2, "Podrozvaha USD"_w, "USD", false, 'X');
    AddAccountOf(999, 3, "Podrozvaha banka EUR"_w, "EUR", false, 'X');
    AddAccountOf(998, 0, "Podrozvaha CZK"_w, "", false, 'X');
    {
      auto kinds = OpenCodeListFile(kDocumentKindList, 2, 0);
      ASSERT_TRUE(kinds);
      TDocumentKindRecord k{};
      k.CIS_DR_DOKL = 77;
      k.POPIS_DR_DOKL = "Podrozvaha";
      ASSERT_TRUE(kinds->AddRecord(&k));
      kinds->Done();
    }
    tFileFAPO fapo;
    ASSERT_TRUE(fapo.Init(2, 0));
    fapo.Done();
    TIssuedInvoiceBookRecord book{};
    book.Cislo = 1;
    book.TYP = 1;
    book.ODB.Su = 311;
    book.POD[0].Mena = "EUR";
    book.POD[0].Ucet.Su = 999;
    book.POD[0].Ucet.Ae = 1;
    book.POD[0].Ucet.Stred = 12;
    tFileFKFV fkfv;
    ASSERT_TRUE(fkfv.Init(2, 0));
    ASSERT_TRUE(fkfv.AddRecord(&book));
    fkfv.Done();
    tFileLKFD lkfd;
    ASSERT_TRUE(lkfd.Init(2, 0));
    TReceivedInvoiceBookRecord received{};
    received.CISLO = 1;
    received.DODAVATELE.Su = 321;
    received.POD[0].Mena = "EUR";
    received.POD[0].Ucet.Su = 999;
    received.POD[0].Ucet.Ae = 1;
    ASSERT_TRUE(lkfd.AddRecord(&received));
    lkfd.Done();
    CurrentUserName = "SPRAVCE";
    StationNumber = 1;
    ASSERT_TRUE(OpenVault(DocumentVault, kDocumentVault));
    VaultDelete(DocumentVault.get(), MakeVaultKey(44, kAllItems));
  }
  void TearDown() override {
    // PlatceDPH is reset because AnAdvanceWithCancelledTaxDataIsLeftOut sets it and the setting
    // would otherwise leak into later tests.
    CloseVault(DocumentVault);
    DataInstallRecord.PlatceDPH = false;
    tAcctHostWorld::TearDown();
  }
  // A EUR document at 25,00 whose line 1 is `source`.
  tAcctHostDocument& Doc(const tEditUR& source) {
    // Each call adds a new document, but the invoice header files stay shared between documents.
    // This is why cases inside one test use different invoice numbers.
    auto& doc = NewDoc();
    doc.H().CurrencyIndex = 1;
    doc.H().Rec.MENA = "EUR";
    doc.H().Rec.KURZ = 25;
    doc.H().Rec.MNOZSTVI = 1;
    doc.H().OwnAddress.FIN_URAD = 1;  // no bank
    doc.Fill({source});
    return doc;
  }
  // The off-balance line to split: EUR at 25,00 or USD at 22,00.
  static tEditUR Source(double md, double dal, bool usd = false) {
    // EUR at 25 on 999/1, or USD at 22 on 999/2. Which one is used decides whether the split runs
    // in the line's own currency or in another one.
    tEditUR l = LineWith(999, usd ? 2 : 1, md, dal);
    l.UR_.MENA = usd ? "USD" : "EUR";
    l.UR_.KURZ = usd ? 22 : 25;
    return l;
  }
  void Issued(TAcctDocLines& l, int n, double unpaid, std::string_view currency = "EUR",
              std::uint8_t typ = 1) {
    TIssuedInvoiceHeaderRec h{};
    h.Identifikace = Invoice(n);
    h.KnihaVF = 1;
    h.TYP = typ;
    h.VAR_SYM = str10(std::to_string(240000 + n));
    h.ODB1a = "Odběratel"_w;
    // The invoice rate is 24, but the payments below are valued at the line's rate of 25 (share ×
    // 25). This shows the line's rate is used, not the invoice's.
    h.CastkaCelkem = unpaid;  // the header file works out what is unpaid
    h.NazevMeny = currency;
    h.Kurz = 24;
    h.MnozstviKurzu = 1;
    // FORM_UHR 3 reappears as FormaUhradyFa on the issued payments.
    h.FORM_UHR = 3;
    ASSERT_TRUE(l.IssuedHeaders->AddRecord(&h));
  }
  void Received(TAcctDocLines& l, int n, double unpaid) {
    TReceivedInvoiceHeaderRec h{};
    h.IDENTIFIKACE = Invoice(n);
    h.KFD = 1;
    h.TYP = 1;
    h.VAR_SYM = str10(std::to_string(250000 + n));
    h.NAZ_FIRM_DOD[0] = "Dodavatel";
    // The unpaid foreign amount is set outright, equal to the total.
    h.CASTKA_CELKEM = unpaid;
    h.NEZAPLACENO_CIZI_MENA = unpaid;
    h.NAZEV_MENY = "EUR";
    h.KURZ = 24;
    h.MNOZSTVI_KURZU = 1;
    ASSERT_TRUE(l.ReceivedHeaders->AddRecord(&h));
  }
  void Add(TAcctDocLines& l, bool issued, int n, double unpaid) {
    issued ? Issued(l, n, unpaid) : Received(l, n, unpaid);
  }
  // The chooser marks these invoices; the side it was asked for is kept.
  void Choose(TAcctDocLines& l, std::vector<int> marks) {
    // The lambda copies marks, so later changes to the caller's vector do not affect it. It
    // returns the invoices in the order given and records which side, issued or received, was
    // asked for.
    l.PaymentWindows.Choose = [this, marks](bool issued, std::vector<str15>& out) {
      asked.push_back(issued);
      for (int n : marks) out.push_back(Invoice(n));
      return true;
    };
  }
  static tEditUR At(TAcctDocLines& l, std::int32_t n) {
    // LoadLine makes line n the current line. A copy is returned so the check does not depend on
    // the lines that are loaded later.
    l.LoadLine(n);
    return l.Line;
  }
  std::uint16_t Deferred() { return VaultCountBlobs(DocumentVault.get(), MakeVaultKey(44, kAllItems)); }
  std::vector<bool> asked;
};

// Each refused line produces exactly one message. The chooser is never called, and the single line
// keeps its original amounts.
TEST_F(Bulk, LinesThatCannotBeSplitAreRefused) {
  struct tCase {
    const char* name;
    tEditUR line;
    const char* message;
  } cases[] = {
      {"home-currency line", LineWith(311, 0, 1000, 0),
       "INFORMACE: Hromadná platba faktur je přípustná pouze na řádku - podrozvahové evidenci cizí měny."},
      {"on-balance line in EUR",
       [] {
         // An on-balance EUR line with a rate is still refused, just like the home-currency lines.
         tEditUR l = LineWith(221, 2, 1000, 0);
         l.UR_.KURZ = 25;
         return l;
       }(),
       "INFORMACE: Hromadná platba faktur je přípustná pouze na řádku - podrozvahové evidenci cizí měny."},
      {"off-balance line in the home currency", LineWith(998, 0, 1000, 0),
       "INFORMACE: Hromadná platba faktur je přípustná pouze na řádku - podrozvahové evidenci cizí měny."},
      {"total 0", Source(0, 0),
       "INFORMACE: Pro hromadnou platbu faktur musíte definovat výši celkové úhrady \x0e(zápisem MD nebo "
       "DAL)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& doc = Doc(c.line);
    auto& l = doc.L();
    Choose(l, {1});
    ui.log.clear();
    EXPECT_FALSE(BulkInvoicePayment(l, doc.H(), 2, 2024, true));
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0], c.message);
    EXPECT_TRUE(asked.empty()) << "no choice offered";
    EXPECT_EQ(l.LineCount, 1);
    EXPECT_EQ(At(l, 1).UR_.MA_DATI, c.line.UR_.MA_DATI);
  }
}

// Ctrl F pays issued invoices from a DAL line, Ctrl R from an MD line; the
// other side pays received ones. The caption names the side.
TEST_F(Bulk, TheKeyAndTheSideOfTheLineChooseIssuedOrReceived) {
  // Ctrl F (variant true) takes issued invoices from DAL and received ones from MD. Ctrl R
  // (variant false) is the reverse.
  struct tCase {
    bool variant;
    double md, dal;
    bool issued;
  } cases[] = {
      {true, 0, 100, true},
      {true, 100, 0, false},
      {false, 100, 0, true},
      {false, 0, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.variant << " " << c.md << " " << c.dal);
    auto& doc = Doc(Source(c.md, c.dal));
    auto& l = doc.L();
    const int n = 1 + static_cast<int>(&c - cases);  // each case its own invoice
    Add(l, c.issued, n, 100);
    Choose(l, {n});
    asked.clear();
    test::tGuiScript script;
    script.Expect(c.issued ? "Hromadná úhrada faktur  vydaných" : "Hromadná úhrada faktur  došlých")
        .Key(Qt::Key_Escape);
    EXPECT_FALSE(BulkInvoicePayment(l, doc.H(), 2, 2024, c.variant));
    EXPECT_EQ(asked, std::vector<bool>{c.issued});
    EXPECT_EQ(l.LineCount, 1) << "Esc changes nothing";
    EXPECT_EQ(At(l, 1).UR_.DAL, c.dal);
  }
}

TEST_F(Bulk, AtMost255InvoicesTakePart) {
  // The 256 invoices are created only in the first pass, marked == 254. The later passes find them
  // because the header file is shared.
  for (int marked : {254, 255, 256}) {
    SCOPED_TRACE(marked);
    auto& doc = Doc(Source(0, 1000));
    auto& l = doc.L();
    if (marked == 254)
      for (int n = 1; n <= 256; ++n) Issued(l, n, 1);
    std::vector<int> marks;
    // The marks run from the highest number down, so the grid's first row is invoice `marked`.
    // Past the limit, the lowest-numbered mark is the one dropped.
    for (int n = marked; n >= 1; --n) marks.push_back(n);  // marked from the last
    Choose(l, marks);
    std::size_t rows = 0;
    std::string first, last;
    ui.log.clear();
    test::tGuiScript script;
    script.Expect("Hromadná úhrada faktur")
        .Inspect([&](QDialog& d) {
          rows = FieldsOf(d).shares.size();
          // The identifications: the grid's first column.
          std::vector<std::string> idents;
          // A label with x < 20 belongs to the grid's first column, which holds the invoice
          // identifications.
          for (QLabel* label : d.findChild<QScrollArea*>()->widget()->findChildren<QLabel*>())
            if (label->x() < 20) idents.push_back(label->text().toStdString());
          first = idents.front();
          last = idents.back();
          // The window is maximized only when there are more than 14 rows.
          EXPECT_EQ(d.isMaximized(), rows > 14);
          if (marked == 256)
            d.grab().save(QString::fromStdString(test::TestOutputDir() + "/v06-bulk-255.png"));
        })
        .Key(Qt::Key_Escape);
    BulkInvoicePayment(l, doc.H(), 2, 2024, true);
    EXPECT_EQ(rows, std::min(marked, 255));
    EXPECT_EQ(first, ToUtf8(FormatDocIdentByMask(Invoice(marked).view(), "*")));
    // The 256th mark (invoice 1) is dropped; the 255th (invoice 2) is the last row.
    EXPECT_EQ(last, ToUtf8(FormatDocIdentByMask(Invoice(marked == 256 ? 2 : 1).view(), "*")));
    // The limit message is shown as soon as 255 invoices are marked, not only when a mark is
    // actually dropped.
    if (marked >= 255) {
      ASSERT_EQ(ui.log.size(), 1u);
      EXPECT_EQ(ui.log[0], "INFORMACE: Hromadná úhrada je omezena maximálním počtem 255 dílčích faktur.");
    } else {
      EXPECT_TRUE(ui.log.empty());
    }
  }
}

TEST_F(Bulk, InvoicesOfTheHomeOrOfTwoCurrenciesEndTheRun) {
  struct tCase {
    const char* name;
    const char* second;
    const char* message;
  } cases[] = {
      {"home currency", "",
       "CHYBA: Funkce hromadné úhrady vyžaduje výběr faktur vystavených v jedné cizí měně. Úhrada faktur "
       "vystavených v národní měně je v tomto režimu nepřípustná."},
      {"two currencies", "USD",
       "CHYBA: Funkce hromadné úhrady vyžaduje výběr faktur vystavených v jedné cizí měně."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& doc = Doc(Source(0, 1000));
    auto& l = doc.L();
    const int b = 10 * static_cast<int>(&c - cases);  // each case its own invoices
    Issued(l, b + 1, 500);
    // An empty currency means the home currency. "USD" gives a second foreign currency beside EUR.
    // Either one ends the run before any dialog opens.
    Issued(l, b + 2, 500, c.second);
    Choose(l, {b + 1, b + 2});
    ui.log.clear();
    EXPECT_FALSE(BulkInvoicePayment(l, doc.H(), 2, 2024, true));  // no dialog opens
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0], c.message);
    EXPECT_EQ(l.LineCount, 1);
    EXPECT_EQ(At(l, 1).UR_.DAL, 1000);
  }
}

// Invoices in the line's own currency: the split must add up; each share
// gets a payment line at the line's rate and its evidence line; Ctrl F puts
// the first payment where the split line was, Ctrl R keeps that line.
TEST_F(Bulk, SplitInTheLinesOwnCurrency) {
  struct tCase {
    bool issued, variant;
  } cases[] = {{true, true}, {false, false}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.issued ? "issued" : "received")
                                    << (c.variant ? " Ctrl F" : " Ctrl R"));
    // Ctrl F: issued from DAL; Ctrl R: issued from MD.
    const bool dal = c.variant == c.issued;
    auto& doc = Doc(dal ? Source(0, 1000) : Source(1000, 0));
    auto& l = doc.L();
    const int b = 10 * static_cast<int>(&c - cases);  // each case its own invoices
    // 600 + 700 + 50 = 1350 against a total of 1000. The first F2 is therefore refused with a
    // difference of 350.
    Add(l, c.issued, b + 1, 600);
    Add(l, c.issued, b + 2, 700);
    Add(l, c.issued, b + 3, 50);
    Choose(l, {b + 1, b + 2, b + 3});
    std::vector<std::string> texts;
    ui.log.clear();
    {
      test::tGuiScript script;
      script.Expect("Hromadná úhrada faktur")
          .Inspect([&](QDialog& d) {
            texts.push_back(LabelsOf(d));
            const tSplitFields f = FieldsOf(d);
            EXPECT_EQ(f.pairs[0]->text().trimmed().toStdString(), "999");
            EXPECT_EQ(f.pairs[1]->text().trimmed().toStdString(), "1");
            EXPECT_TRUE(f.below.empty()) << "no bank pair, no document kind";
            if (c.issued && c.variant)
              d.grab().save(QString::fromStdString(test::TestOutputDir() + "/v06-bulk-same.png"));
          })
          .Key(Qt::Key_F2)  // 1 350,00 of 1 000,00
          .Inspect([&](QDialog& d) {
            const tSplitFields f = FieldsOf(d);
            // Shares of 600, 400 and 0 add up to 1000. Switching the pair to 311/0 gets the second
            // F2 refused because 311 is not kept in EUR. The third F2, after 999/1 is put back, is
            // accepted.
            Put(f.shares[1], "400,00");
            Put(f.shares[2], "0");
            Put(f.pairs[0], "311");  // not kept in EUR
            Put(f.pairs[1], "0");
          })
          .Key(Qt::Key_F2)
          .Inspect([&](QDialog& d) {
            texts.push_back(LabelsOf(d));
            const tSplitFields f = FieldsOf(d);
            Put(f.pairs[0], "999");
            Put(f.pairs[1], "1");
          })
          .Key(Qt::Key_F2);
      EXPECT_TRUE(BulkInvoicePayment(l, doc.H(), 2, 2024, c.variant));
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("Rozdíl" + std::string(13, ' ') + "350,00  EUR|"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Celkem" + std::string(11, ' ') + "1.350,00  EUR|"), std::string::npos)
        << texts[0];
    EXPECT_NE(texts[0].find("Kurz EUR|25,000000 CZK za 1 EUR"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("Rozdíl" + std::string(15, ' ') + "0,00  EUR|"), std::string::npos) << texts[1];
    ASSERT_EQ(ui.log.size(), 2u);
    EXPECT_EQ(ui.log[0], "INFORMACE: Hromadná úhrada nebyla plně rozdělena na dílčí úhrady.\x0e\x0eOPRAVTE.");
    EXPECT_EQ(
        ui.log[1],
        "INFORMACE: Účet 311 000 Odběratelé není určen k evidenci záznamů v měně [EUR].\x0e\x0eOPRAVTE.");

    const int first = c.variant ? 1 : 2;  // Ctrl F writes over the split line
    ASSERT_EQ(l.LineCount, first + 3) << "two payments with their evidence, none for the share of 0";
    if (!c.variant) {
      EXPECT_EQ(At(l, 1).UR_.SU, 999);
    }
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      const tEditUR pay = At(l, first + 2 * k), evidence = At(l, first + 2 * k + 1);
      // The payment is posted at home value share × 25: 15000 and 10000. The evidence line holds
      // the share itself in EUR on 999/1.
      const double share = k == 0 ? 600 : 400;
      EXPECT_EQ(pay.UR_.KLICVSTUPU.view(), Invoice(b + k + 1).view());
      EXPECT_EQ(pay.UR_.DRUH_VSTUPU, c.issued ? 1 : 3);
      EXPECT_EQ(pay.JeUhradou, c.issued ? 1 : 4);
      EXPECT_EQ(pay.UhradaFa, share);
      EXPECT_EQ(ToUtf8(pay.MenaFa), "EUR");
      EXPECT_EQ(c.issued ? pay.UR_.DAL : pay.UR_.MA_DATI, share * 25);
      EXPECT_EQ(c.issued ? pay.UR_.MA_DATI : pay.UR_.DAL, 0);
      EXPECT_EQ(pay.UR_.SU, c.issued ? 311 : 321);
      EXPECT_EQ(pay.UR_.RADEK, first + 2 * k);
      if (c.issued) {
        EXPECT_EQ(pay.FormaUhradyFa, 3);
      }
      EXPECT_EQ(evidence.UR_.DRUH_VSTUPU, c.issued ? 12 : 13);
      EXPECT_EQ(evidence.UR_.SU, 999);
      EXPECT_EQ(evidence.UR_.AE, 1);
      EXPECT_EQ(c.issued ? evidence.UR_.DAL : evidence.UR_.MA_DATI, share);
      EXPECT_EQ(evidence.UR_.KLICVSTUPU.view(), Invoice(b + k + 1).view());
    }
    // When the currencies match, nothing is deferred to group 44 and the currency table stays
    // empty.
    EXPECT_EQ(Deferred(), 0);
    EXPECT_TRUE(l.PaymentCurrencies.Entries[0].Mena.empty());
  }
}

// Leaving a share recalculates the sum and the difference at once.
TEST_F(Bulk, LeavingAShareRecalculates) {
  // Invoices of 600 and 700 against a total of 1000. Leaving share 0 at 300 gives 300 + 700 = 1000
  // and a difference of 0.
  auto& doc = Doc(Source(0, 1000));
  auto& l = doc.L();
  Issued(l, 1, 600);
  Issued(l, 2, 700);
  Choose(l, {1, 2});
  std::string after;
  test::tGuiScript script;
  script.Expect("Hromadná úhrada faktur")
      .Inspect([](QDialog& d) { Put(FieldsOf(d).shares[0], "300"); })
      .Key(Qt::Key_Tab)
      .Inspect([&](QDialog& d) { after = LabelsOf(d); })
      .Key(Qt::Key_Escape);
  EXPECT_FALSE(BulkInvoicePayment(l, doc.H(), 2, 2024, true));
  EXPECT_NE(after.find("Celkem" + std::string(11, ' ') + "1.000,00  EUR|"), std::string::npos) << after;
  EXPECT_NE(after.find("Rozdíl" + std::string(15, ' ') + "0,00  EUR|"), std::string::npos) << after;
  EXPECT_EQ(l.LineCount, 1);
}

// Invoices in EUR paid from a USD line of 1 000,00 at 22,00 split as
// 800,00 EUR: the rate 27,5 is shown, the document kind must be valid, the
// shares are converted at it, their evidence waits in vault group 44 and EUR
// enters the document's currency table.
TEST_F(Bulk, SplitInAnotherCurrency) {
  for (bool issued : {true, false}) {
    SCOPED_TRACE(issued ? "issued" : "received");
    VaultDelete(DocumentVault.get(), MakeVaultKey(44, kAllItems));
    // A USD line of 1000 at 22 is 22000 CZK. Shares of 500 + 300 = 800 EUR give a rate of 22000 /
    // 800 = 27.5.
    auto& doc = Doc(issued ? Source(1000, 0, true) : Source(0, 1000, true));
    auto& l = doc.L();
    // GBP already fills slot 0, so EUR is expected in slot 1.
    l.PaymentCurrencies.Entries[0].Mena = "GBP";
    Add(l, issued, 1, 500);
    Add(l, issued, 2, 300);
    Choose(l, {1, 2});
    std::string labels;
    ui.log.clear();
    {
      test::tGuiScript script;
      script.Expect("Hromadná úhrada faktur")
          .Inspect([&](QDialog& d) {
            labels = LabelsOf(d);
            ASSERT_EQ(FieldsOf(d).below.size(), 1u) << "the document kind";
            if (issued) d.grab().save(QString::fromStdString(test::TestOutputDir() + "/v06-bulk-other.png"));
          })
          .Key(Qt::Key_F2)  // kind 0
          .Inspect([&](QDialog& d) { Put(FieldsOf(d).below[0], "77"); })
          .Key(Qt::Key_F2);
      EXPECT_TRUE(BulkInvoicePayment(l, doc.H(), 2, 2024, false));
    }
    EXPECT_NE(labels.find("Kurz 27,500000 CZK za 1 EUR"), std::string::npos) << labels;
    EXPECT_NE(labels.find("Kurz USD"), std::string::npos) << labels;
    EXPECT_NE(labels.find("22,000000 CZK za 1 USD"), std::string::npos) << labels;
    EXPECT_NE(labels.find("22.000,00"), std::string::npos) << "the total at home" << labels;
    EXPECT_EQ(labels.find("Rozdíl"), std::string::npos);
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0],
              "INFORMACE: Druh dokladu 0000 není v příslušném číselníku nebo je nulový !\r\r"
              "Doplňte číselník nebo volte jinak.");

    // In another currency the evidence lines go to the vault instead of the document. Hence 1 + 2
    // lines: 500 × 27.5 = 13750 and 300 × 27.5 = 8250.
    ASSERT_EQ(l.LineCount, 3) << "the USD line and two payments, no evidence lines";
    const tEditUR second = At(l, 3);
    EXPECT_EQ(At(l, 2).UR_.KLICVSTUPU.view(), Invoice(1).view());
    EXPECT_EQ(issued ? At(l, 2).UR_.DAL : At(l, 2).UR_.MA_DATI, 13750);
    EXPECT_EQ(issued ? second.UR_.DAL : second.UR_.MA_DATI, 8250);
    EXPECT_EQ(second.UR_.DRUH_VSTUPU, issued ? 1 : 3);
    EXPECT_EQ(second.JeUhradou, issued ? 1 : 4);
    EXPECT_EQ(second.UhradaFa, 300);
    EXPECT_EQ(ToUtf8(second.MenaFa), "EUR");

    ASSERT_EQ(Deferred(), 2);
    // The record size must match what was stored, because VaultRead copies exactly sizeof d bytes.
    static_assert(sizeof(TAcctDocLineRec) == 331);
    TAcctDocLineRec d{};
    // Key 1 of group 44 holds invoice 2's evidence: 300 EUR at 27.5, with KomplUhr_Uhr 8250.
    // STREDISKO 12 comes from the issued book only.
    ASSERT_TRUE(VaultRead(DocumentVault.get(), MakeVaultKey(44, 1), &d, sizeof d));
    EXPECT_EQ(ToUtf8(d.MENA), "EUR");
    EXPECT_EQ(d.KURZ, 27.5);
    EXPECT_EQ(d.MNOZSTVI, 1);
    EXPECT_EQ(d.SU, 999);
    EXPECT_EQ(d.AE, 1);
    EXPECT_EQ(d.STREDISKO, issued ? 12 : 0);
    EXPECT_EQ(issued ? d.DAL : d.MA_DATI, 300);
    EXPECT_EQ(d.DRUH_VSTUPU, issued ? 12 : 13);
    EXPECT_EQ(d.KomplUhr_Uhr, 8250);
    EXPECT_EQ(d.KLICVSTUPU.view(), Invoice(2).view());

    const auto& e = l.PaymentCurrencies.Entries;
    EXPECT_EQ(ToUtf8(e[0].Mena), "GBP");
    EXPECT_EQ(ToUtf8(e[1].Mena), "EUR");
    EXPECT_EQ(e[1].Kurz, 27.5);
    EXPECT_EQ(e[1].Mnozstvi, 1);
    EXPECT_EQ(e[1].DruhDokladu, 77);
  }
}

// A bank account in EUR with its off-balance account: its pair is offered
// and each payment gets the bank's equivalent (kind 14 / 15) after its
// evidence.
TEST_F(Bulk, TheBanksPairAddsItsEquivalent) {
  for (bool issued : {true, false}) {
    SCOPED_TRACE(issued ? "issued" : "received");
    auto& doc = Doc(issued ? Source(0, 100) : Source(100, 0));
    // An own address in EUR with bank pair 999/3 and the generate flag makes the dialog offer that
    // pair below the grid.
    auto& own = doc.H().OwnAddress;
    own = {};
    own.MENA = "EUR";
    own.SE_UCTU_BANKA = 999;
    own.AE_UCTU_BANKA = 3;
    own.GENERUJ_PODROZVAHU_221 = true;
    auto& l = doc.L();
    Add(l, issued, 1, 100);
    Choose(l, {1});
    {
      test::tGuiScript script;
      script.Expect("Hromadná úhrada faktur")
          .Expect("Podrozvahová evidence úhrady - banka")
          .Inspect([&](QDialog& d) {
            const tSplitFields f = FieldsOf(d);
            ASSERT_EQ(f.below.size(), 2u);
            EXPECT_EQ(f.below[0]->text().trimmed().toStdString(), "999");
            EXPECT_EQ(f.below[1]->text().trimmed().toStdString(), "3");
          })
          .Key(Qt::Key_F2);
      EXPECT_TRUE(BulkInvoicePayment(l, doc.H(), 2, 2024, true));
    }
    ASSERT_EQ(l.LineCount, 3);
    EXPECT_EQ(At(l, 1).UR_.DRUH_VSTUPU, issued ? 1 : 3);
    EXPECT_EQ(At(l, 2).UR_.DRUH_VSTUPU, issued ? 12 : 13);
    const tEditUR bank = At(l, 3);
    // The bank's equivalent comes after the evidence line, on 999/3, with MD and DAL exchanged
    // relative to the payment.
    EXPECT_EQ(bank.UR_.DRUH_VSTUPU, issued ? 14 : 15);
    EXPECT_EQ(bank.UR_.SU, 999);
    EXPECT_EQ(bank.UR_.AE, 3);
    EXPECT_EQ(issued ? bank.UR_.MA_DATI : bank.UR_.DAL, 100) << "sides exchanged";
  }
}

TEST_F(Bulk, AnAdvanceWithCancelledTaxDataIsLeftOut) {
  // Being a VAT payer makes the advance (TYP 2) ask for tax data. Esc in that window drops the
  // advance, but the run still returns true.
  DataInstallRecord.PlatceDPH = true;
  auto& doc = Doc(Source(0, 1000));
  auto& l = doc.L();
  Issued(l, 1, 400, "EUR", 2);
  Issued(l, 2, 600);
  Choose(l, {1, 2});
  ui.log.clear();
  {
    test::tGuiScript script;
    script.Expect("Hromadná úhrada faktur").Key(Qt::Key_F2).Expect("daňových údajů").Key(Qt::Key_Escape);
    EXPECT_TRUE(BulkInvoicePayment(l, doc.H(), 2, 2024, true));
  }
  // The tax-data window tells what it lacks here; the refusal comes last.
  ASSERT_FALSE(ui.log.empty());
  EXPECT_EQ(ui.log.back(),
            "INFORMACE: K úhradě zálohové faktury 240001 nebyly korektně definovány daňové údaje. \r\r"
            "Úhrada nebude zapsána !");
  ASSERT_EQ(l.LineCount, 2);
  EXPECT_EQ(At(l, 1).UR_.KLICVSTUPU.view(), Invoice(2).view());
  // Only invoice 2 is written: 600 × 25 = 15000, followed by its evidence line.
  EXPECT_EQ(At(l, 1).UR_.DAL, 15000);
  EXPECT_EQ(At(l, 2).UR_.DRUH_VSTUPU, 12);
}

// An invoice deleted while the split was open: it is named and the others
// are written.
TEST_F(Bulk, AnInvoiceGoneSinceItWasMarkedIsNamed) {
  auto& doc = Doc(Source(0, 1000));
  auto& l = doc.L();
  Issued(l, 1, 400);
  Issued(l, 2, 600);
  Choose(l, {1, 2});
  ui.log.clear();
  {
    test::tGuiScript script;
    script.Expect("Hromadná úhrada faktur")
        .Inspect([&](QDialog&) {
          TIssuedInvoiceHeaderRec h{};
          // The invoice is deleted while the split window is still open, after it was marked but
          // before F2 writes the lines.
          ASSERT_TRUE(ReadIssuedInvoiceHeader(Invoice(1).view(), l.IssuedHeaders.get(), h));
          ASSERT_TRUE(l.IssuedHeaders->DeleteByKey(&h));
        })
        .Key(Qt::Key_F2);
    EXPECT_TRUE(BulkInvoicePayment(l, doc.H(), 2, 2024, true));
  }
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Faktura " + ToUtf8(FormatDocIdentByMask(Invoice(1).view(), "*")) +
                           " (VS 240001) již není v evidenci faktur.\r\rJejí dílčí úhrada 400,00 EUR nebude "
                           "zapsána, ostatní úhrady budou zapsány.");
  ASSERT_EQ(l.LineCount, 2);
  EXPECT_EQ(At(l, 1).UR_.KLICVSTUPU.view(), Invoice(2).view());
  EXPECT_EQ(At(l, 2).UR_.DRUH_VSTUPU, 12);
}

// All 16 entries of the currency table hold other currencies: the rate of
// the split could not be kept, so the run ends after the dialog with nothing
// written.
TEST_F(Bulk, AFullCurrencyTableEndsTheRunBeforeAnyLine) {
  auto& doc = Doc(Source(0, 1000, true));
  auto& l = doc.L();
  const char* codes[] = {"USD", "GBP", "CHF", "PLN", "HUF", "JPY", "SEK", "NOK",
                         "DKK", "CAD", "AUD", "CNY", "RUB", "TRY", "BGN", "RON"};
  // All 16 slots hold currencies other than EUR, so EUR has no slot to go into.
  for (std::size_t i = 0; i < 16; ++i) l.PaymentCurrencies.Entries[i].Mena = codes[i];
  const auto table = l.PaymentCurrencies.Entries;
  Issued(l, 1, 800);
  Choose(l, {1});
  ui.log.clear();
  {
    test::tGuiScript script;
    script.Expect("Hromadná úhrada faktur").Inspect([&](QDialog& d) { Put(FieldsOf(d).below[0], "77"); });
    script.Key(Qt::Key_F2);
    EXPECT_FALSE(BulkInvoicePayment(l, doc.H(), 2, 2024, true));
  }
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0],
            "CHYBA: Počet cizích měn při úhradách faktur je omezen na 16. \r\r"
            "Pro úhradu faktury vystavené v EUR použijte jiný účetní doklad !");
  ASSERT_EQ(l.LineCount, 1);
  // Nothing is written, nothing is deferred, and the table compares equal, slot by slot, to its
  // copy taken before the run.
  EXPECT_EQ(At(l, 1).UR_.DAL, 1000) << "Ctrl F left the line as it was";
  EXPECT_EQ(Deferred(), 0);
  for (std::size_t i = 0; i < 16; ++i)
    EXPECT_EQ(l.PaymentCurrencies.Entries[i].Mena.view(), table[i].Mena.view());
}

TEST(BulkSplit, SumsAndRates) {
  // NationalCurrencyCode supplies "CZK" in the balance text, and it is cleared at the end of the
  // test.
  NationalCurrencyCode = "CZK";
  tBulkPaymentSplit s;
  s.LineCurrency = "USD";
  s.LineRate = 22;
  s.Total = 1000;
  s.InvoiceCurrency = "EUR";
  s.Shares.push_back({Invoice(1), 0.105});
  s.Shares.push_back({Invoice(2), 0.105});
  // With two shares of 0.105, Shares[0] must read 0.22, and the test later uses indexes 1 and 2
  // for the shares. Each 0.105 rounds to 0.11 before it is added; without that rounding the sum
  // would be 0.21.
  s.Recalculate();
  EXPECT_DOUBLE_EQ(s.Shares[0].Castka, 0.22) << "rounded after each addition";
  s.Shares[1].Castka = s.Shares[2].Castka = 0;
  s.Recalculate();
  // With both shares at 0 there is no rate, and the text shows 0,000000.
  EXPECT_EQ(s.ImpliedRate(), 0) << "no shares yet";
  EXPECT_EQ(ToUtf8(BulkSplitBalanceText(s)), "Kurz 0,000000 CZK za 1 EUR");
  s.Shares[1].Castka = 700;
  s.Shares[2].Castka = 300;
  s.InvoiceUnits = 100;
  s.Recalculate();
  // 1000 USD at 22 is 22000 CZK for 700 + 300 = 1000 EUR. Per 100 units that is 22000 / 1000 × 100
  // = 2200, and a share of 300 is 300 × 22 = 6600.
  EXPECT_EQ(s.ImpliedRate(), 2200);
  EXPECT_EQ(s.ShareHome(300), 6600);
  // The currencies compare without regard to case, and ShareHome gives the same 6600.
  s.InvoiceCurrency = "usd";
  EXPECT_TRUE(s.SameCurrency());
  EXPECT_EQ(s.ShareHome(300), 6600);
  EXPECT_EQ(ToUtf8(BulkSplitCaption(false)), "Hromadná úhrada faktur  došlých");
  NationalCurrencyCode.clear();
}

}  // namespace
}  // namespace qir
