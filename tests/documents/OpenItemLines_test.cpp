// Lines from open items (F8, Ctrl F8) and their transfer to an off-balance
// account (Alt F8), with the real chooser, questions and account dialog
// answered by script: the paired invoice line, the exchanged sides of an
// item without invoice, the fully-paid item, the variable-symbol question,
// the rate difference, and the refusals of Alt F8.
#include "documents/OpenItemLines.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Text.h"
#include "codelists/a_FiRozv.h"
#include "documents/Compensations.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/InvoicePaymentRecords.h"
#include "records/InvoiceRecords.h"
#include "tests/documents/AcctDocHost.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// Tests the lines that PrefillFromOpenItems (F8 when passed true, Ctrl F8 when false) and
// TransferToOffBalance write into a host document. Each test makes a document with Doc and stores
// open items with Item and invoices with Issued or by hand. It then queues in a tGuiScript the
// windows it expects and the keys or clicks that answer them, and calls the method, inside which
// those windows open. Written reads back the lines the document would save, and ui.log holds the
// information and error messages shown. Stored items stay in the lines file for the whole test, so
// loops pick their own item by symbol or add it only once.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-openitemlines-XXXXXX"));

using test::tAcctHostDocument;
using test::tGuiScript;

// The same n always yields the same ident, which is how an item's IDENTIFIKACE points at the
// invoice header stored under that number.
str15 Invoice(int n) { return test::DocIdentOf(n, 2, "0301"); }

class OpenItemLines : public test::tAcctHostWorld {
 protected:
  void SetUp() override {
    // 311, 321 and 325 get the last flag set and 221 does not. 999/1 and 999/2 are marked 'X';
    // TransferToOffBalanceAccount accepts 999/1 but refuses 221 as not off-balance and 999/2 for
    // its currency EUR.
    tAcctHostWorld::SetUp();
    AddAccountOf(311, 0, "Odběratelé"_w, "", true);
    AddAccountOf(321, 0, "Dodavatelé"_w, "", true);
    AddAccountOf(325, 0, "Ostatní závazky"_w, "", true);
    AddAccountOf(221, 0, "Banka"_w);
    AddAccountOf(999, 1, "Podrozvaha"_w, "", false, 'X');
    AddAccountOf(999, 2, "Podrozvaha EUR"_w, "EUR", false, 'X');
  }
  tAcctHostDocument& Doc(bool euro = false) {
    // A euro document gets currency index 1 and EUR at rate 25 per 1, which TransferToOffBalance
    // refuses. The one blank line from Fill is not a line to save, so Written starts empty.
    auto& doc = NewDoc();
    if (euro) {
      doc.H().CurrencyIndex = 1;
      doc.H().Rec.MENA = "EUR";
      doc.H().Rec.KURZ = 25;
      doc.H().Rec.MNOZSTVI = 1;
    }
    doc.H().OwnAddress.FIN_URAD = 1;
    doc.Fill({LineWith(0, 0, 0, 0)});
    return doc;
  }
  // A stored line of another document: the open item.
  void Item(std::string_view ident, std::int32_t row, std::uint16_t su, const char* vs, double md, double dal,
            const char* note, std::function<void(TAcctDocLineRec&)> more = {}) {
    TAcctDocLineRec r = test::LineOf(0, ident, row, su, 0, md, dal);
    r.VS1 = vs;
    r.POZNAMKA = FromUtf8(note);
    // Rate and quantity 1 keep the line amounts equal to home amounts; `more` edits the record
    // before it is stored.
    r.KURZ = r.MNOZSTVI = 1;
    if (more) more(r);
    ASSERT_TRUE(lines->AddRecord(&r));
  }
  // An issued invoice, its payments by other documents first (the header
  // keeps what is unpaid when it is written).
  static void Issued(TAcctDocLines& l, int n, double total, const char* vs, double paidHome = 0,
                     std::string_view currency = {}, double rate = 1, double paidInCurrency = 0) {
    // A payment record is written only when something is paid. UHRADA_MENA takes the home amount
    // for a home invoice and paidInCurrency for a foreign one; the paying document is ident 99,
    // row n.
    if (paidHome != 0 || paidInCurrency != 0) {
      TIssuedInvoicePaymentRec p{};
      p.IdentifikaceFa = Invoice(n);
      p.IdentifikaceUD = test::DocIdentOf(99);
      p.RadekUD = n;
      p.Uhrada = paidHome;
      p.UHRADA_MENA = currency.empty() ? paidHome : paidInCurrency;
      std::int32_t recNo = 0;
      ASSERT_TRUE(l.IssuedPayments->AddRec(recNo, &p));
    }
    TIssuedInvoiceHeaderRec h{};
    h.Identifikace = Invoice(n);
    h.KnihaVF = 1;
    h.TYP = 1;
    h.VAR_SYM = vs;
    h.ODB1a = "Odběratel"_w;
    h.CastkaCelkem = total;
    h.NazevMeny = currency;
    h.Kurz = rate;
    h.MnozstviKurzu = 1;
    // Form 3 shows up as FormaUhradyFa on the paying line.
    h.FORM_UHR = 3;
    ASSERT_TRUE(l.IssuedHeaders->AddRecord(&h));
  }
  // The filter as the line pre-fills it, then the list: Enter on the first
  // `marks` rows (list order), F2.
  static void Choose(tGuiScript& script, int marks) {
    script.Expect(" Zadání parametrů pro vyhledání saldokont").Key(Qt::Key_F2);
    script.Expect(" Vyberte saldokontní údaje");
    for (int i = 0; i < marks; ++i) script.Key(Qt::Key_Return);
    script.Key(Qt::Key_F2);
  }
  static tEditUR At(TAcctDocLines& l, std::int32_t n) {
    // LoadLine puts line n into l.Line; the value returned is a copy, so it stays as it is when
    // the next line is loaded.
    l.LoadLine(n);
    return l.Line;
  }
  // The lines with data, in order.
  static std::vector<tEditUR> Written(TAcctDocLines& l) {
    std::vector<tEditUR> out;
    // Lines run from 1 to LineCount; those IsLineToSave rejects, such as the blank one from Doc,
    // are left out.
    for (std::int32_t n = 1; n <= l.LineCount; ++n)
      if (l.IsLineToSave(n)) out.push_back(At(l, n));
    return out;
  }
};

// F8 pairs an item of an unpaid home invoice with it: kind 2, DAL the
// unpaid amount; the item's VAT, links and keys are not taken over.
TEST_F(OpenItemLines, ItemOfUnpaidIssuedInvoiceBecomesItsPayment) {
  auto& doc = Doc();
  auto& l = doc.L();
  // A total of 1000 with 400 paid elsewhere leaves 600. That is the DAL expected on the payment
  // line, because the item sits on MD.
  Issued(l, 1, 1000, "240001", 400);
  // Each field set here other than the account, symbol and centre is expected to come back cleared
  // on the new line.
  Item(Invoice(1).view(), 1, 311, "240001", 1000, 0, "Odběratel", [](TAcctDocLineRec& r) {
    r.PRIJEM_ADR = 3;
    r.TYP_DPH = 5;
    r.ZAKLAD_MD = 800;
    r.MESIC_DPH = 2;
    r.KLICVSTUPU = "XYZ";
    r.DRUH_VSTUPU = 9;
    r.DAN_DOK_PL_ZAL = test::DocIdentOf(7);
    r.KomplUhr_UD = test::DocIdentOf(8);
    r.KomplUhr_Rad = 2;
    r.KomplUhr_Uhr = 40;
    r.KomplUhr_MFa = "EUR";
    r.STREDISKO = 12;
  });
  {
    tGuiScript script;
    Choose(script, 1);
    EXPECT_TRUE(l.PrefillFromOpenItems(true));
    EXPECT_EQ(script.Pending(), 0u);
  }
  const auto written = Written(l);
  ASSERT_EQ(written.size(), 1u);
  const tEditUR& p = written[0];
  // Kind 2 marks the payment of an issued invoice, and KLICVSTUPU takes the invoice ident. MenaFa
  // stays blank for a home invoice, and Totals.DAL[0] carries the 600.
  EXPECT_EQ(p.UR_.DRUH_VSTUPU, 2);
  EXPECT_EQ(p.UR_.DAL, 600);
  EXPECT_EQ(p.UR_.MA_DATI, 0);
  EXPECT_EQ(p.UR_.SU, 311);
  EXPECT_EQ(p.UR_.KLICVSTUPU.view(), Invoice(1).view());
  EXPECT_EQ(p.UR_.VS1.view(), "240001");
  EXPECT_EQ(p.UR_.STREDISKO, 12);
  EXPECT_EQ(p.UR_.PRIJEM_ADR, 0);
  EXPECT_EQ(p.UR_.TYP_DPH, 0);
  EXPECT_EQ(p.UR_.ZAKLAD_MD, 0);
  EXPECT_EQ(p.UR_.MESIC_DPH, 0);
  EXPECT_TRUE(p.UR_.DAN_DOK_PL_ZAL.empty());
  EXPECT_TRUE(p.UR_.KomplUhr_UD.empty());
  EXPECT_EQ(p.UR_.KomplUhr_Rad, 0);
  EXPECT_EQ(p.UR_.KomplUhr_Uhr, 0);
  EXPECT_TRUE(p.UR_.KomplUhr_MFa.empty());
  EXPECT_EQ(p.JeFak, 1);
  EXPECT_EQ(p.JeSaldokontni, 2);
  EXPECT_EQ(p.JeUhradou, 0);
  EXPECT_EQ(p.FormaUhradyFa, 3);
  EXPECT_TRUE(TrimStr(p.MenaFa).empty());
  EXPECT_EQ(l.Totals.DAL[0], 600);
}

// Without an invoice, and always with Ctrl F8, the item comes with its
// sides exchanged and kind 0.
TEST_F(OpenItemLines, ItemWithoutInvoiceAndCtrlF8ExchangeTheSides) {
  struct tCase {
    const char* name;
    bool withPayments;
    bool invoiceItem;
    double md, dal;
  } cases[] = {
      {"F8, no invoice", true, false, 250, 0},
      {"F8, no invoice, DAL side", true, false, 0, 80},
      {"Ctrl F8, an invoice's item", false, true, 1000, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    auto& doc = Doc();
    auto& l = doc.L();
    Issued(l, n, 1000, "240001");
    // The F8 cases point the item at a document that is no invoice. The Ctrl F8 case points it at
    // invoice n, and still no invoice line results.
    const str15 ident = c.invoiceItem ? Invoice(n) : test::DocIdentOf(50 + n);
    // Symbols 771, 772 and 773 differ per case, so typing the case's symbol into the third filter
    // field lists only its item among those left by earlier cases.
    const std::string vs = "77" + std::to_string(n);
    Item(ident.view(), 3, 325, vs.c_str(), c.md, c.dal, "Jiný",
         [](TAcctDocLineRec& r) { r.DRUH_VSTUPU = 1; });
    {
      tGuiScript script;
      script.Expect(" Zadání parametrů pro vyhledání saldokont").Inspect([vs](QDialog& d) {
        d.findChildren<TPrvek*>()[2]->setText(QString::fromStdString(vs));  // this case's item only
      });
      script.Key(Qt::Key_F2).Expect(" Vyberte saldokontní údaje").Key(Qt::Key_F2);
      EXPECT_TRUE(l.PrefillFromOpenItems(c.withPayments));
    }
    const auto written = Written(l);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].UR_.SU, 325);
    // The sides swap: MD 250 becomes DAL 250 on the new line, and DAL 80 becomes MD 80. The item's
    // kind 1 becomes 0, KLICVSTUPU stays empty and IDENTIFIKACE keeps the item's document.
    EXPECT_EQ(written[0].UR_.MA_DATI, c.dal);
    EXPECT_EQ(written[0].UR_.DAL, c.md);
    EXPECT_EQ(written[0].UR_.DRUH_VSTUPU, 0);
    EXPECT_TRUE(written[0].UR_.KLICVSTUPU.empty());
    EXPECT_EQ(written[0].UR_.IDENTIFIKACE.view(), ident.view());
    EXPECT_EQ(written[0].JeFak, 0);
  }
}

// A paid invoice gives the information and no line; the next item goes on.
TEST_F(OpenItemLines, FullyPaidInvoiceGivesNoLineAndTheOthersGoOn) {
  auto& doc = Doc();
  auto& l = doc.L();
  // Invoice 1 is paid in full (500 of 500); invoice 2 is not paid at all.
  Issued(l, 1, 500, "240001", 500);
  Issued(l, 2, 300, "240002");
  Item(Invoice(1).view(), 1, 311, "240001", 500, 0, "Prvni");
  Item(Invoice(2).view(), 1, 311, "240002", 300, 0, "Druhy");
  // Cleared so that only the messages of this call are counted.
  ui.log.clear();
  {
    tGuiScript script;
    Choose(script, 2);
    EXPECT_TRUE(l.PrefillFromOpenItems(true));
  }
  ASSERT_EQ(ui.log.size(), 1u);
  // The symbol and note are joined with \r; a header with no currency is reported in CZK.
  EXPECT_EQ(ui.log[0],
            "INFORMACE: Vámi vybraná faktura \r240001\rPrvni\rvystavená v CZK již byla zcela uhrazena.");
  const auto written = Written(l);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].UR_.KLICVSTUPU.view(), Invoice(2).view());
  EXPECT_EQ(written[0].UR_.DAL, 300);
  // The message itself carries no "INFORMACE: " prefix; the logged entries above have it.
  EXPECT_EQ(OpenItemPaidMessage("1", "x", "EUR"),
            "Vámi vybraná faktura \r1\rx\rvystavená v EUR již byla zcela uhrazena."_w);
}

// The item's variable symbol is not its invoice's: the question names both;
// "ANO" looks the symbol up (none: the information, and the question again),
// "<Esc>ne, pokračovat" keeps the invoice found first.
TEST_F(OpenItemLines, DifferingSymbolIsAskedAbout) {
  auto& doc = Doc();
  auto& l = doc.L();
  Issued(l, 1, 1000, "240001");
  Issued(l, 2, 700, "240777");
  const str15 item = Invoice(1);
  // The item points at invoice 1 by its document but carries 240555, which no invoice has, so the
  // question comes up.
  Item(item.view(), 4, 311, "240555", 1000, 0, "Odběratel");
  const std::string question = ToUtf8(FormatDocIdentByMask(item.view(), "*")) +
                               " ř.4\r311 000 Odběratel\r\rNesoulad variabilního symbolu na saldokontním "
                               "záznamu [240555]\r a na nalezené faktuře vydané [240001].\r\rHledat fakturu "
                               "dle variabilního symbolu ?";
  TAcctDocLineRec r{};
  r.IDENTIFIKACE = item;
  r.RADEK = 4;
  r.SU = 311;
  r.POZNAMKA = "Odběratel"_w;
  r.VS1 = "240555";
  // The flag picks the wording for issued ("vydané") or received ("došlé") invoices. The question
  // opens with the formatted ident, row 4, account 311 000 and the note.
  EXPECT_EQ(ToUtf8(OpenItemSymbolQuestion(r, true, "240001")), question);
  EXPECT_NE(ToUtf8(OpenItemSymbolQuestion(r, false, "240001")).find("na nalezené faktuře došlé [240001]"),
            std::string::npos);
  ui.log.clear();
  {
    tGuiScript script;
    Choose(script, 1);
    // "ANO" searches for 240555, finds nothing, logs the information and asks again. The second
    // answer keeps invoice 1, so the full 1000 goes to DAL.
    script.Expect("Nesoulad variabilního symbolu").Expect("[240555]").Expect("[240001]").Click("ANO");
    script.Expect("Hledat fakturu").Click("<Esc>ne, pokračovat");
    EXPECT_TRUE(l.PrefillFromOpenItems(true));
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0],
            "INFORMACE: Faktura vydaná s variabilním symbolem 240555 neexistuje v datech fakturace.");
  auto written = Written(l);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].UR_.KLICVSTUPU.view(), Invoice(1).view());
  EXPECT_EQ(written[0].UR_.DAL, 1000);

  // With an invoice of the item's symbol "ANO" takes that one.
  auto& second = Doc();
  auto& m = second.L();
  // The item's symbol 240777 belongs to invoice 2, so "ANO" pays invoice 2 instead and DAL is its
  // 700.
  Item(Invoice(1).view(), 5, 311, "240777", 1000, 0, "Jiný");
  {
    tGuiScript script;
    script.Expect(" Zadání parametrů pro vyhledání saldokont").Inspect([](QDialog& d) {
      d.findChildren<TPrvek*>()[2]->setText("240777");
    });
    script.Key(Qt::Key_F2).Expect(" Vyberte saldokontní údaje").Key(Qt::Key_F2);
    script.Expect("[240777]").Click("ANO");
    EXPECT_TRUE(m.PrefillFromOpenItems(true));
    EXPECT_EQ(script.Pending(), 0u);
  }
  written = Written(m);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].UR_.KLICVSTUPU.view(), Invoice(2).view());
  EXPECT_EQ(written[0].UR_.DAL, 700);
}

// A compensation proposal offsets the invoice: the user leaves it out (the
// default) and the item gives no line, or pays it (Esc) and it does.
TEST_F(OpenItemLines, InvoiceOfACompensationProposal) {
  {
    // The proposal is written and the files closed before the loop, so both cases meet the same
    // proposal for invoice 1 with DAL 500.
    tCompensationHeaders headers;
    tCompensationLines proposals;
    ASSERT_TRUE(OpenCompensationFiles(headers, proposals, false));
    TAcctDocLineRec c{};
    c.IDENTIFIKACE = test::DocIdentOf(1, 3, "Komp");
    c.RADEK = 1;
    c.KLICVSTUPU = Invoice(1);
    c.DAL = 500;
    c.VS1 = "240001";
    ASSERT_TRUE(proposals->AddRecord(&c));
    CloseCompensationFiles(headers, proposals);
  }
  // The answers are queued into ui.decisions. An empty queue takes the default, which leaves the
  // invoice out; the answer 0 keeps it and gives one line.
  struct tCase {
    const char* name;
    std::deque<int> answers;
    std::size_t lines;
  } cases[] = {{"left out", {}, 0}, {"paid", {0}, 1}};
  bool itemAdded = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& doc = Doc();
    auto& l = doc.L();
    // The invoice and item are stored once; the lines file keeps them, so the second document's
    // choice finds the same item.
    if (!itemAdded) {
      Issued(l, 1, 500, "240001");
      Item(Invoice(1).view(), 1, 311, "240001", 500, 0, "Odběratel");
      itemAdded = true;
    }
    ui.log.clear();
    ui.decisions = c.answers;
    {
      tGuiScript script;
      Choose(script, 1);
      EXPECT_TRUE(l.PrefillFromOpenItems(true));
    }
    // In either case the proposal is reported exactly once.
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_NE(ui.log[0].find("již byla použita v návrhu kompenzace"), std::string::npos) << ui.log[0];
    EXPECT_EQ(Written(l).size(), c.lines);
  }
}

// An invoice in EUR still owing in EUR: the rate difference is confirmed
// and becomes the line; leaving the window gives no line.
TEST_F(OpenItemLines, ForeignInvoiceGivesTheConfirmedRateDifference) {
  auto& doc = Doc();
  auto& l = doc.L();
  // Paying 1200 home for 50 EUR leaves 50 EUR and 2500 - 1200 = 1300 CZK unpaid, the two amounts
  // the confirmation window shows.
  Issued(l, 1, 100, "240001", 1200, "EUR", 25, 50);  // 2 500 home, half paid at 24
  Item(Invoice(1).view(), 1, 311, "240001", 2500, 0, "Odběratel");
  // Both passes use the same document. The first pass writes nothing, so the second pass's line
  // count starts from zero.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "left");
    tGuiScript script;
    Choose(script, 1);
    script.Expect(" Potvrzení výše kurzového rozdílu").Expect("50,00 EUR").Expect("1.300,00 CZK");
    // The typed 35 replaces the offered difference and becomes the DAL of the line.
    if (confirm)
      script.Inspect([](QDialog& d) { d.findChild<TPrvek*>()->setText("35"); }).Key(Qt::Key_F2);
    else
      script.Key(Qt::Key_Escape);
    // Leaving the confirmation still returns true, only without a line.
    EXPECT_TRUE(l.PrefillFromOpenItems(true));
    EXPECT_EQ(script.Pending(), 0u);
    const auto written = Written(l);
    ASSERT_EQ(written.size(), confirm ? 1u : 0u);
    if (!confirm) continue;
    EXPECT_EQ(written[0].UR_.DRUH_VSTUPU, 2);
    EXPECT_EQ(written[0].UR_.DAL, 35);
    EXPECT_EQ(written[0].UR_.MA_DATI, 0);
    // The line keeps the invoice currency EUR and form 3, and UhradaFa is 0.
    EXPECT_EQ(ToUtf8(written[0].MenaFa), "EUR");
    EXPECT_EQ(written[0].FormaUhradyFa, 3);
    EXPECT_EQ(written[0].UhradaFa, 0);
  }
}

// An item of a received invoice: kind 4, MA_DATI the unpaid amount.
TEST_F(OpenItemLines, ItemOfReceivedInvoice) {
  auto& doc = Doc();
  auto& l = doc.L();
  TReceivedInvoiceHeaderRec h{};
  h.IDENTIFIKACE = Invoice(1);
  // A received header with total 480 and no form of payment, hence FormaUhradyFa 0 below.
  h.KFD = 1;
  h.TYP = 1;
  h.VAR_SYM = "250001";
  h.NAZ_FIRM_DOD[0] = "Dodavatel";
  h.CASTKA_CELKEM = 480;
  h.KURZ = h.MNOZSTVI_KURZU = 1;
  ASSERT_TRUE(l.ReceivedHeaders->AddRecord(&h));
  // The item is on DAL of 321, so the payment goes to MA_DATI.
  Item(Invoice(1).view(), 2, 321, "250001", 0, 480, "Dodavatel");
  {
    tGuiScript script;
    Choose(script, 1);
    EXPECT_TRUE(l.PrefillFromOpenItems(true));
  }
  const auto written = Written(l);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].UR_.DRUH_VSTUPU, 4);
  EXPECT_EQ(written[0].UR_.MA_DATI, 480);
  EXPECT_EQ(written[0].UR_.DAL, 0);
  EXPECT_EQ(written[0].UR_.SU, 321);
  EXPECT_EQ(written[0].FormaUhradyFa, 0);
}

// A received invoice of another symbol: "ANO" opens the choice of the
// received invoices of the item's symbol; the chosen one is paid, leaving
// the choice gives no line.
TEST_F(OpenItemLines, DifferingSymbolOfReceivedInvoiceChoosesByIt) {
  for (const bool choose : {true, false}) {
    SCOPED_TRACE(choose ? "chosen" : "left");
    auto& doc = Doc();
    auto& l = doc.L();
    // Invoices 1 and 2 in the first pass, 3 and 4 in the second, since the headers of the first
    // pass stay stored.
    const int first = choose ? 1 : 3;
    for (int n : {first, first + 1}) {
      TReceivedInvoiceHeaderRec h{};
      h.IDENTIFIKACE = Invoice(n);
      h.KFD = 1;
      h.TYP = 1;
      h.VAR_SYM = str10(std::to_string(250000 + n));
      h.NAZ_FIRM_DOD[0] = "Dodavatel";
      h.CASTKA_CELKEM = 100 * n;
      h.KURZ = h.MNOZSTVI_KURZU = 1;
      ASSERT_TRUE(l.ReceivedHeaders->AddRecord(&h));
    }
    const std::string other = std::to_string(250000 + first + 1);
    // The item points at invoice `first` but carries the symbol of first + 1, so the question
    // names the found invoice's symbol.
    Item(Invoice(first).view(), 1, 321, other.c_str(), 0, 100, "Dodavatel");
    {
      tGuiScript script;
      script.Expect(" Zadání parametrů pro vyhledání saldokont").Inspect([other](QDialog& d) {
        d.findChildren<TPrvek*>()[2]->setText(QString::fromStdString(other));
      });
      script.Key(Qt::Key_F2).Expect(" Vyberte saldokontní údaje").Key(Qt::Key_F2);
      script.Expect("na nalezené faktuře došlé [" + std::to_string(250000 + first) + "]").Click("ANO");
      // After "ANO" the choice of received invoices with the item's symbol opens. F2 takes invoice
      // first + 1, whose total of 100 × 2 = 200 becomes MA_DATI; Escape gives no line.
      script.Expect("faktur došlých").Key(choose ? Qt::Key_F2 : Qt::Key_Escape);
      EXPECT_TRUE(l.PrefillFromOpenItems(true));
      EXPECT_EQ(script.Pending(), 0u);
    }
    const auto written = Written(l);
    ASSERT_EQ(written.size(), choose ? 1u : 0u);
    if (!choose) continue;
    EXPECT_EQ(written[0].UR_.KLICVSTUPU.view(), Invoice(first + 1).view());
    EXPECT_EQ(written[0].UR_.DRUH_VSTUPU, 4);
    EXPECT_EQ(written[0].UR_.MA_DATI, 200);
  }
}

TEST_F(OpenItemLines, CancelledChoiceWritesNothing) {
  auto& doc = Doc();
  auto& l = doc.L();
  Item(test::DocIdentOf(5).view(), 1, 311, "1", 10, 0, "A");
  {
    tGuiScript script;
    // Leaving the list makes the call return false.
    script.Expect(" Zadání parametrů pro vyhledání saldokont").Key(Qt::Key_F2);
    script.Expect(" Vyberte saldokontní údaje").Key(Qt::Key_Escape);
    EXPECT_FALSE(l.PrefillFromOpenItems(false));
  }
  {
    tGuiScript script;
    // Escape on the filter ends the call at once. Each call opens its own filter; the second comes
    // from TransferToOffBalance, which also returns false.
    script.Expect(" Zadání parametrů pro vyhledání saldokont").Key(Qt::Key_Escape);
    script.Expect(" Zadání parametrů pro vyhledání saldokont").Key(Qt::Key_Escape);
    EXPECT_FALSE(l.PrefillFromOpenItems(true));
    EXPECT_FALSE(l.TransferToOffBalance());
  }
  EXPECT_TRUE(Written(l).empty());
}

// ---- Alt F8 ----------------------------------------------------------------------------

TEST_F(OpenItemLines, TransferRefusedInForeignDocument) {
  auto& doc = Doc(true);
  auto& l = doc.L();
  Item(test::DocIdentOf(5).view(), 1, 311, "1", 10, 0, "A");
  ui.log.clear();
  tGuiScript script;  // no window opens
  // The document is in EUR, so the refusal is logged and false returned before the choice opens.
  EXPECT_FALSE(l.TransferToOffBalance());
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0],
            "CHYBA: Doklad je vystaven v cizí měně,\x0e"
            "funkci nelze provést.");
  EXPECT_TRUE(Written(l).empty());
}

// The account dialog refuses, in order, a missing account, one that is not
// off-balance and one in another currency, each time staying open with the
// focus on SU; then the items move onto the account with their sides.
TEST_F(OpenItemLines, TransferToOffBalanceAccount) {
  auto& doc = Doc();
  auto& l = doc.L();
  // The first item is a payment line (kind 1) with an address, an invoice key and compensation
  // links, so the test shows what the transfer keeps and what it clears.
  Item(test::DocIdentOf(5).view(), 2, 311, "1001", 150, 0, "ALFA", [](TAcctDocLineRec& r) {
    r.DRUH_VSTUPU = 1;
    r.PRIJEM_ADR = 3;
    r.KLICVSTUPU = Invoice(1);
    // A payment line linked to its off-balance evidence in its document.
    r.KomplUhr_UD = test::DocIdentOf(5);
    r.KomplUhr_Rad = 3;
    r.KomplUhr_Uhr = 6;
    r.KomplUhr_MFa = "EUR";
  });
  Item(test::DocIdentOf(6).view(), 1, 321, "2001", 0, 90, "BETA");
  // AE "0" and "" both appear as 000 in the messages. The first three entries are refused in this
  // order, and the fourth, 999/1, is taken.
  struct tEntry {
    const char *su, *ae, *error;
  } entries[] = {
      {"998", "0", "CHYBA: Účet 998/000 neexistuje v účtovém rozvrhu."},
      {"221", "", "CHYBA: Účet 221/000 není podrozvahový."},
      {"999", "2", "CHYBA: Lze vybrat pouze účet v národní měně."},
      {"999", "1", nullptr},
  };
  ui.log.clear();
  std::vector<std::string> errors;
  bool focusOnSu = true;
  {
    tGuiScript script;
    Choose(script, 2);
    for (const auto& e : entries) {
      script.Expect(" Zadejte podrozvahový účet ")
          .Expect("na který se provede převod :")
          .Inspect([&, e](QDialog& d) {
            const auto fields = d.findChildren<TPrvek*>();
            ASSERT_GE(fields.size(), 2);
            // Focus is checked on each window after the first, once a refusal has been logged.
            if (!errors.empty() || !ui.log.empty())
              focusOnSu = focusOnSu && QApplication::focusWidget() == fields[0];
            // Only the first window is checked for empty fields and captured.
            if (ui.log.empty()) {
              EXPECT_TRUE(fields[0]->text().isEmpty());
              EXPECT_TRUE(fields[1]->text().isEmpty());
              d.grab().save(QString::fromStdString(test::TestOutputDir() + "/d09-offbalance-account.png"));
            }
            fields[0]->setText(QString::fromUtf8(e.su));
            fields[1]->setText(QString::fromUtf8(e.ae));
          });
      script.Key(Qt::Key_F2);
    }
    // One call runs the choice and all four account windows.
    EXPECT_TRUE(l.TransferToOffBalance());
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_EQ(ui.log.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(ui.log[i], entries[i].error);
  EXPECT_TRUE(focusOnSu);
  const auto written = Written(l);
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].UR_.SU, 999);
  EXPECT_EQ(written[0].UR_.AE, 1);
  // The sides are kept: MD 150 stays MA_DATI 150 on 999/1, and DAL 90 stays DAL. Kind and address
  // are cleared, the invoice key stays, and the compensation links are dropped.
  EXPECT_EQ(written[0].UR_.MA_DATI, 150);
  EXPECT_EQ(written[0].UR_.DAL, 0);
  EXPECT_EQ(written[0].UR_.VS1.view(), "1001");
  EXPECT_EQ(written[0].UR_.DRUH_VSTUPU, 0);
  EXPECT_EQ(written[0].UR_.PRIJEM_ADR, 0);
  EXPECT_EQ(written[0].UR_.KLICVSTUPU.view(), Invoice(1).view());
  EXPECT_TRUE(written[0].UR_.KomplUhr_UD.empty()) << "the item's link stays with the item";
  EXPECT_EQ(written[0].UR_.KomplUhr_Rad, 0);
  EXPECT_TRUE(written[0].UR_.KomplUhr_MFa.empty());
  EXPECT_EQ(written[0].JeUhradou, 0);
  EXPECT_EQ(written[1].UR_.SU, 999);
  EXPECT_EQ(written[1].UR_.DAL, 90);
  EXPECT_EQ(written[1].UR_.MA_DATI, 0);
  // The header note names the account of the first item. MD[1] and MD[2] together hold the 150,
  // while MD[0] stays 0.
  EXPECT_EQ(ToUtf8(doc.H().Rec.POZNAMKA), "Převod z účtu 311/000");
  EXPECT_EQ(l.Totals.MD[1] + l.Totals.MD[2], 150);
  EXPECT_EQ(l.Totals.MD[0], 0);
}

TEST_F(OpenItemLines, EscInTheAccountDialogChangesNothing) {
  auto& doc = Doc();
  auto& l = doc.L();
  Item(test::DocIdentOf(5).view(), 1, 311, "1", 10, 0, "A");
  {
    tGuiScript script;
    Choose(script, 1);
    // Escape on the account window after the choice ends the transfer with false; no line and no
    // header note remain.
    script.Expect(" Zadejte podrozvahový účet ").Key(Qt::Key_Escape);
    EXPECT_FALSE(l.TransferToOffBalance());
  }
  EXPECT_TRUE(Written(l).empty());
  EXPECT_TRUE(doc.H().Rec.POZNAMKA.empty());
}

}  // namespace
}  // namespace qir
