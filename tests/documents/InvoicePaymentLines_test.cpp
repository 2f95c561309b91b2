// Invoice payments in the accounting lines (F9, Alt F9): the payment line of
// a home invoice, the fully-paid question, the evidence line or deferred
// record of a payment in a currency, the limit of 16 currencies, the rate
// difference pair, the missing partner account, and the texts.
#include <gtest/gtest.h>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Text.h"
#include "documents/InvoicePaymentLines.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoicePaymentRecords.h"
#include "records/InvoiceRecords.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "tests/documents/AcctDocHost.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-udpay-XXXXXX"));

using test::tAcctHostDocument;

str15 Invoice(int n) { return test::DocIdentOf(n, 2, "0301"); }

class Payments : public test::tAcctHostWorld {
 protected:
  void SetUp() override {
    tAcctHostWorld::SetUp();
    AddAccountOf(311, 0, "Odběratelé"_w, "", true);
    // The partner accounts 311 and 321 are the accounts the payment lines land on in these tests;
    // 563 and 663 take the rate differences.
    AddAccountOf(321, 0, "Dodavatelé"_w, "", true);
    AddAccountOf(563, 0, "Kurzové ztráty"_w);
    AddAccountOf(663, 0, "Kurzové zisky"_w);
    // There is one off-balance evidence account per currency, EUR on analytic 1 and USD on 2; book
    // 1 points its POD entries at them, which is where the evidence line and the deferred record
    // get 999/1 and 999/2.
    AddAccountOf(999, 1, "Podrozvaha EUR"_w, "EUR", false, 'X');
    AddAccountOf(999, 2, "Podrozvaha USD"_w, "USD", false, 'X');
    // The invoice files the payments read besides those the lines hold.
    tFileFAPO fapo;
    // FAPO is only initialised and closed; no record is written to it.
    ASSERT_TRUE(fapo.Init(2, 0));
    fapo.Done();
    // Issued book 1 carries every account a payment needs: 311 for the customer, 563 and 663 for
    // rate differences, and one evidence account per currency. RateDifferencePairs shows 563
    // taking the debit of a positive issued difference and 663 the credit of a negative one.
    TIssuedInvoiceBookRecord book{};
    book.Cislo = 1;
    book.ODB.Su = 311;
    book.UCET_R_N.Su = 563;
    book.UCET_R_V.Su = 663;
    book.POD[0].Mena = "EUR";
    book.POD[0].Ucet.Su = 999;
    book.POD[0].Ucet.Ae = 1;
    book.POD[1].Mena = "USD";
    book.POD[1].Ucet.Su = 999;
    book.POD[1].Ucet.Ae = 2;
    AddIssuedBook(book);
    // Book 2 keeps only its number, so invoices booked in it have no customer account; this is
    // what drives the account picker in MissingCustomerAccount.
    book.Cislo = 2;  // a book without accounts
    book.ODB = {};
    book.POD[0] = {};
    book.POD[1] = {};
    AddIssuedBook(book);
    // The received book mirrors book 1 for suppliers: 321 and the same rate-difference accounts,
    // with no evidence accounts.
    tFileLKFD lkfd;
    ASSERT_TRUE(lkfd.Init(2, 0));
    TReceivedInvoiceBookRecord received{};
    received.CISLO = 1;
    received.DODAVATELE.Su = 321;
    received.UCET_R_N.Su = 563;
    received.UCET_R_V.Su = 663;
    ASSERT_TRUE(lkfd.AddRecord(&received));
    lkfd.Done();
  }
  // Each call opens the issued-book file, adds one record and closes it, so the two books above go
  // in one after the other.
  void AddIssuedBook(const TIssuedInvoiceBookRecord& b) {
    tFileFKFV fkfv;
    ASSERT_TRUE(fkfv.Init(2, 0));
    ASSERT_TRUE(fkfv.AddRecord(&b));
    fkfv.Done();
  }
  // A document in the home currency, or in EUR at 25,00 per unit.
  tAcctHostDocument& Doc(bool euro) {
    auto& doc = NewDoc();
    if (euro) {
      doc.H().CurrencyIndex = 1;
      doc.H().Rec.MENA = "EUR";
      doc.H().Rec.KURZ = 25;
      doc.H().Rec.MNOZSTVI = 1;
    }
    doc.H().OwnAddress.FIN_URAD = 1;  // no bank determined
    // The document starts with one empty line, which the first payment fills: one paid invoice
    // leaves LineCount at 1, not 2.
    doc.Fill({LineWith(0, 0, 0, 0)});
    return doc;
  }
  // The variable symbol is 240000 + n, so Invoice(1) carries 240001, the value the tests expect in
  // VS1 and in the fully-paid question. An empty currency with rate 1 makes a home invoice.
  static TIssuedInvoiceHeaderRec Issued(int n, double total, std::string_view currency = {}, double rate = 1,
                                        std::uint16_t book = 1) {
    TIssuedInvoiceHeaderRec h{};
    h.Identifikace = Invoice(n);
    h.KnihaVF = book;
    h.TYP = 1;
    h.VAR_SYM = str10(std::to_string(240000 + n));
    h.ODB1a = "Odběratel"_w;
    h.ODB1b = "Ulice 1"_w;
    h.ODB1c = "Praha";
    h.DatumOdeslani = "05.02.2024";
    h.CastkaCelkem = total;
    h.NazevMeny = currency;
    h.Kurz = rate;
    h.MnozstviKurzu = 1;
    return h;
  }
  // Stores the header in the lines' own issued-header file, the file the payment reads when the
  // chooser returns this invoice.
  static void Add(TAcctDocLines& l, const TIssuedInvoiceHeaderRec& h) {
    ASSERT_TRUE(l.IssuedHeaders->AddRecord(&h));
  }
  // A payment of the invoice by another document.
  static void Paid(TAcctDocLines& l, int n, double home, double inCurrency) {
    TIssuedInvoicePaymentRec p{};
    p.IdentifikaceFa = Invoice(n);
    p.IdentifikaceUD = test::DocIdentOf(99);
    p.RadekUD = 1;
    p.Uhrada = home;
    p.UHRADA_MENA = inCurrency;
    std::int32_t recNo = 0;
    ASSERT_TRUE(l.IssuedPayments->AddRec(recNo, &p));
  }
  // The chooser gives the invoices; the confirmation takes the proposal
  // and, when set, changes it; every confirmation is kept.
  void Answer(TAcctDocLines& l, std::vector<int> chosen,
              std::function<void(tInvoicePaymentConfirmation&)> change = {}) {
    // Choose ignores whether issued or received invoices are asked for and always succeeds.
    l.PaymentWindows.Choose = [chosen](bool, std::vector<str15>& out) {
      for (int n : chosen) out.push_back(Invoice(n));
      return true;
    };
    // Confirm applies the change before recording it, so confirmations holds what the payment code
    // goes on with; it grows over every call until a test clears it.
    l.PaymentWindows.Confirm = [this, change](tInvoicePaymentConfirmation& c) {
      if (change) change(c);
      confirmations.push_back(c);
      return true;
    };
  }
  // Leaves line n as the loaded line of the lines.
  static tEditUR At(TAcctDocLines& l, std::int32_t n) {
    l.LoadLine(n);
    return l.Line;
  }
  std::vector<tInvoicePaymentConfirmation> confirmations;
};

TEST_F(Payments, HomeInvoicePartlyPaidElsewhereGivesOneLineWithoutDialog) {
  auto& doc = Doc(false);
  auto& l = doc.L();
  Add(l, Issued(1, 1000));
  Paid(l, 1, 400, 400);
  Answer(l, {1});
  // A home invoice needs no confirmation window: the remaining 1000 - 400 = 600 goes straight to
  // DAL on the customer's 311, with JeUhradou 0 and JeFak 1.
  EXPECT_TRUE(l.PayIssuedInvoices());
  EXPECT_TRUE(confirmations.empty());
  ASSERT_EQ(l.LineCount, 1);
  const tEditUR pay = At(l, 1);
  EXPECT_EQ(pay.UR_.DRUH_VSTUPU, 1);
  EXPECT_EQ(pay.UR_.DAL, 600);
  EXPECT_EQ(pay.UR_.MA_DATI, 0);
  EXPECT_EQ(pay.UR_.SU, 311);
  EXPECT_EQ(pay.UR_.KLICVSTUPU.view(), Invoice(1).view());
  EXPECT_EQ(pay.UR_.VS1.view(), "240001");
  EXPECT_EQ(pay.UR_.POZNAMKA.view(), "Odběratel"_w);
  EXPECT_EQ(pay.JeUhradou, 0);
  EXPECT_EQ(pay.UhradaFa, 600);
  EXPECT_EQ(pay.JeFak, 1);
  EXPECT_EQ(l.Totals.DAL[0], 600);
}

TEST_F(Payments, FullyPaidInvoiceIsAskedAboutAndEscSkipsOnlyIt) {
  auto& doc = Doc(false);
  auto& l = doc.L();
  Add(l, Issued(1, 1000));
  Paid(l, 1, 1000, 1000);
  Add(l, Issued(2, 300));
  Answer(l, {1, 2});
  {
    // The script answers the question about invoice 1 with Esc; invoice 2 is still paid into the
    // empty line, so the skip touches only the fully paid invoice.
    test::tGuiScript script;
    script.Expect("Faktura vydaná 240001 již byla plně uhrazena!")
        .Expect("Přejete si i přesto provést a zaevidovat její úhradu?")
        .Key(Qt::Key_Escape);
    EXPECT_TRUE(l.PayIssuedInvoices());
  }
  ASSERT_EQ(l.LineCount, 1);
  EXPECT_EQ(At(l, 1).UR_.KLICVSTUPU.view(), Invoice(2).view());
  EXPECT_EQ(At(l, 1).UR_.DAL, 300);

  // "ANO" pays it anyway with what it still owes: nothing.
  Answer(l, {1});
  {
    test::tGuiScript script;
    // Answering ANO for invoice 1 adds a second line whose DAL is the remaining 1000 - 1000 = 0.
    script.Expect("již byla plně uhrazena!").Click("ANO");
    EXPECT_TRUE(l.PayIssuedInvoices());
  }
  ASSERT_EQ(l.LineCount, 2);
  EXPECT_EQ(At(l, 2).UR_.KLICVSTUPU.view(), Invoice(1).view());
  EXPECT_EQ(At(l, 2).UR_.DAL, 0);
}

TEST_F(Payments, FullyPaidQuestionText) {
  // An empty currency prints the amount in CZK with a thousands dot and a decimal comma, so 1000
  // becomes 1.000,00. The ident goes through FormatDocIdentByMask and the address parts are joined
  // by spaces.
  EXPECT_EQ(ToUtf8(FullyPaidQuestion(true, "240001", "202402030100041", "05.02.2024", "Odběratel"_w, "Ulice",
                                     "Praha", 1000, "")),
            "Faktura vydaná 240001 již byla plně uhrazena!\r\r" +
                ToUtf8(FormatDocIdentByMask("202402030100041", "*")) +
                " ze dne 05.02.2024\rOdběratel Ulice Praha\r1.000,00 CZK\r\r"
                "Přejete si i přesto provést a zaevidovat její úhradu?");
  // rfind at position 0 tests only the opening: false selects the received-invoice wording.
  EXPECT_EQ(
      ToUtf8(FullyPaidQuestion(false, "1", "x", "", "", "", "", 2.5, "EUR")).rfind("Faktura došlá 1 již", 0),
      0u);
}

// A EUR invoice paid in a EUR document: the evidence line in EUR follows
// the payment line; in a EUR document a USD invoice's evidence waits in
// vault group 44 for a document of its own.
TEST_F(Payments, EvidenceLineOrDeferredRecord) {
  CurrentUserName = "SPRAVCE";
  StationNumber = 1;
  // Deferred evidence records go into the document vault; clearing group 44 first makes the counts
  // below start from zero.
  ASSERT_TRUE(OpenVault(DocumentVault, kDocumentVault));
  VaultDelete(DocumentVault.get(), MakeVaultKey(44, kAllItems));
  {
    SCOPED_TRACE("EUR invoice");
    auto& doc = Doc(true);
    auto& l = doc.L();
    Add(l, Issued(1, 40, "EUR", 24));
    Answer(l, {1});
    EXPECT_TRUE(l.PayIssuedInvoices());
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0].Home, 960);
    EXPECT_EQ(confirmations[0].InCurrency, 40);
    EXPECT_EQ(confirmations[0].EvidenceAccount.SE, 999);
    ASSERT_EQ(l.LineCount, 2);
    // At rate 24, 40 EUR are 960 at home. The payment line takes 960 on DAL and keeps the 40 with
    // its currency in UhradaFa and MenaFa, while the evidence line swaps them: 40 on 999/1 and 960
    // in UhradaFa.
    const tEditUR pay = At(l, 1), evidence = At(l, 2);
    EXPECT_EQ(pay.JeUhradou, 1);
    EXPECT_EQ(pay.UhradaFa, 40);
    EXPECT_EQ(ToUtf8(pay.MenaFa), "EUR");
    EXPECT_EQ(pay.UR_.DAL, 960);
    EXPECT_EQ(evidence.UR_.DRUH_VSTUPU, 12);
    EXPECT_EQ(evidence.JeUhradou, 2);
    EXPECT_EQ(evidence.UR_.SU, 999);
    EXPECT_EQ(evidence.UR_.AE, 1);
    EXPECT_EQ(evidence.UR_.DAL, 40);
    EXPECT_EQ(evidence.UhradaFa, 960);
    EXPECT_EQ(evidence.UR_.KLICVSTUPU.view(), Invoice(1).view());
    // The invoice is in the document's own currency, so its evidence is a line here and nothing is
    // deferred.
    EXPECT_EQ(VaultCountBlobs(DocumentVault.get(), MakeVaultKey(44, kAllItems)), 0);
    EXPECT_TRUE(l.PaymentCurrencies.Entries[0].Mena.empty()) << "the document's own currency";
  }
  {
    SCOPED_TRACE("USD invoice");
    confirmations.clear();
    auto& doc = Doc(true);
    auto& l = doc.L();
    Add(l, Issued(2, 100, "USD", 22));
    // The confirmation's changes stick: 100 USD at the corrected rate 23 give 2300 at home on the
    // payment line, and kind 77 with rate 23 go into the USD entry of PaymentCurrencies.
    Answer(l, {2}, [](tInvoicePaymentConfirmation& c) {
      c.PaymentRate = 23;
      c.Home = 2300;
      c.DocumentKind = 77;
      c.DocRate = 26;  // the document's rate corrected in the window
    });
    EXPECT_TRUE(l.PayIssuedInvoices());
    ASSERT_EQ(l.LineCount, 1) << "no evidence line in this document";
    EXPECT_EQ(At(l, 1).UR_.DAL, 2300);
    EXPECT_EQ(ToUtf8(l.PaymentCurrencies.Entries[0].Mena), "USD");
    EXPECT_EQ(l.PaymentCurrencies.Entries[0].Kurz, 23);
    EXPECT_EQ(l.PaymentCurrencies.Entries[0].DruhDokladu, 77);
    ASSERT_EQ(VaultCountBlobs(DocumentVault.get(), MakeVaultKey(44, kAllItems)), 1);
    TAcctDocLineRec d{};
    // Item 0 of group 44 is the deferred evidence of the USD payment: in USD on 999/2, with its
    // home value 2300 in KomplUhr_Uhr and no invoice currency in KomplUhr_MFa.
    ASSERT_TRUE(VaultRead(DocumentVault.get(), MakeVaultKey(44, 0), &d, sizeof d));
    EXPECT_EQ(d.DRUH_VSTUPU, 12);
    EXPECT_EQ(ToUtf8(d.MENA), "USD");
    EXPECT_EQ(d.KURZ, 23);
    EXPECT_EQ(d.SU, 999);
    EXPECT_EQ(d.AE, 2);
    EXPECT_EQ(d.DAL, 100);
    EXPECT_EQ(d.KomplUhr_Uhr, 2300);
    EXPECT_EQ(d.KLICVSTUPU.view(), Invoice(2).view());
    EXPECT_EQ(d.VS1.view(), "240002");
    EXPECT_TRUE(d.KomplUhr_MFa.empty());

    // The next USD payment proposes the rate the document confirmed.
    Add(l, Issued(3, 10, "USD", 22));
    // Invoice 3 is issued at 22, yet the proposal takes 23, kind 77 and document rate 26 from what
    // this document confirmed before; its deferred record makes the count 2.
    Answer(l, {3});
    EXPECT_TRUE(l.PayIssuedInvoices());
    EXPECT_EQ(confirmations.back().PaymentRate, 23);
    EXPECT_EQ(confirmations.back().DocumentKind, 77);
    EXPECT_EQ(confirmations.back().DocRate, 26);
    EXPECT_EQ(doc.H().Rec.KURZ, 26);
    EXPECT_EQ(VaultCountBlobs(DocumentVault.get(), MakeVaultKey(44, kAllItems)), 2);
  }
  // Closes the vault opened at the start of the test.
  CloseVault(DocumentVault);
}

// A bank account in EUR that keeps its home equivalent: after the payment
// line and its evidence the payment's value in EUR on the bank's account,
// sides exchanged.
TEST_F(Payments, BankAccountEquivalentFollowsTheEvidence) {
  AddAccountOf(221, 2, "Devizový účet"_w, "EUR");
  auto& doc = Doc(true);
  auto& h = doc.H();
  // Resetting the own address drops the FIN_URAD that Doc set. The new address is a EUR bank
  // account that keeps its home equivalent and names kind 55 for the payment's documents.
  h.OwnAddress = {};
  h.OwnAddress.MENA = "EUR";
  h.OwnAddress.BS = "123456789";
  h.OwnAddress.ZVL_DISP = 100;
  h.OwnAddress.SE_UCTU_BANKA = 221;
  h.OwnAddress.AE_UCTU_BANKA = 2;
  h.OwnAddress.GENERUJ_PODROZVAHU_221 = true;
  h.OwnAddress.DRUH_DOK_PODROZVAHY_UHRAD = 55;
  auto& l = doc.L();
  Add(l, Issued(1, 40, "EUR", 24));
  Answer(l, {1});
  EXPECT_TRUE(l.PayIssuedInvoices());
  ASSERT_EQ(confirmations.size(), 1u);
  // The bank text joins BS, ZVL_DISP padded to four digits (100 as 0100) and MENA.
  EXPECT_EQ(ToUtf8(confirmations[0].BankText), "123456789 / 0100 EUR");
  EXPECT_EQ(confirmations[0].BankEquivalentAccount.SE, 221);
  EXPECT_EQ(confirmations[0].DocumentKind, 55);
  EXPECT_FALSE(confirmations[0].HomeBankAccount);
  // Three lines in order: the payment (kind 1), its evidence (12) and the bank equivalent (14,
  // JeUhradou 3) on 221/2 on MA_DATI against the payment's DAL; the cursor ends on the last one.
  ASSERT_EQ(l.LineCount, 3);
  EXPECT_EQ(At(l, 1).UR_.DRUH_VSTUPU, 1);
  EXPECT_EQ(At(l, 2).UR_.DRUH_VSTUPU, 12);
  const tEditUR bank = At(l, 3);
  EXPECT_EQ(bank.UR_.DRUH_VSTUPU, 14);
  EXPECT_EQ(bank.JeUhradou, 3);
  EXPECT_EQ(bank.UR_.SU, 221);
  EXPECT_EQ(bank.UR_.AE, 2);
  EXPECT_EQ(ToUtf8(bank.UR_.MENA), "EUR");
  EXPECT_EQ(bank.UR_.MA_DATI, 38.4);  // 960 at 25,00
  EXPECT_EQ(bank.UR_.DAL, 0);
  EXPECT_EQ(bank.UR_.KLICVSTUPU.view(), Invoice(1).view());
  EXPECT_EQ(l.CurrentLine, 3);
}

TEST_F(Payments, SeventeenthCurrencyIsRefusedAndKnownOnesGoOn) {
  auto& doc = Doc(true);
  auto& l = doc.L();
  const char* codes[] = {"USD", "GBP", "CHF", "PLN", "HUF", "JPY", "SEK", "NOK",
                         "DKK", "CAD", "AUD", "CNY", "RUB", "TRY", "BGN", "RON"};
  // Fills all 16 slots of PaymentCurrencies; GBP is among them, HRK is not.
  for (std::size_t i = 0; i < 16; ++i) {
    l.PaymentCurrencies.Entries[i].Mena = codes[i];
    l.PaymentCurrencies.Entries[i].Kurz = 20;
  }
  Add(l, Issued(1, 10, "HRK", 3));
  Add(l, Issued(2, 10, "GBP", 30));
  Answer(l, {1, 2});
  ui.log.clear();
  EXPECT_TRUE(l.PayIssuedInvoices());
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0],
            "CHYBA: Počet cizích měn při úhradách faktur je omezen na 16. \r\r"
            "Pro úhradu faktury vystavené v HRK použijte jiný účetní doklad !");
  ASSERT_EQ(confirmations.size(), 1u) << "only the GBP invoice is confirmed";
  ASSERT_EQ(l.LineCount, 1);
  EXPECT_EQ(At(l, 1).UR_.KLICVSTUPU.view(), Invoice(2).view());
}

// The rate difference the confirmation gives: two lines after the payment.
TEST_F(Payments, RateDifferencePairs) {
  // Each case gives the difference the confirmation returns and the sides expected on the partner
  // and counter lines. The amount goes in without its sign; the sign and the invoice side choose
  // the sides and the counter account.
  struct tCase {
    const char* name;
    bool issued;
    double d;
    std::uint16_t partnerSu;
    double partnerMd, partnerDal;
    std::uint16_t counterSu;
    double counterMd, counterDal;
  } cases[] = {
      {"issued, positive", true, 12.5, 311, 0, 12.5, 563, 12.5, 0},
      {"issued, negative", true, -7, 311, 7, 0, 663, 0, 7},
      {"received, positive", false, 12.5, 321, 12.5, 0, 663, 0, 12.5},
      {"received, negative", false, -7, 321, 0, 7, 563, 7, 0},
  };
  // Each case pays a fresh invoice number, so no case meets an invoice an earlier case stored.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    auto& doc = Doc(true);
    auto& l = doc.L();
    if (c.issued) {
      Add(l, Issued(n, 40, "EUR", 24));
    } else {
      TReceivedInvoiceHeaderRec h{};
      h.IDENTIFIKACE = Invoice(n);
      h.KFD = 1;
      h.TYP = 1;
      h.VAR_SYM = "250001";
      h.NAZ_FIRM_DOD[0] = "Dodavatel";
      h.CASTKA_CELKEM = 40;
      h.NAZEV_MENY = "EUR";
      h.KURZ = 24;
      h.MNOZSTVI_KURZU = 1;
      ASSERT_TRUE(l.ReceivedHeaders->AddRecord(&h));
    }
    const double d = c.d;
    // No off-balance evidence: the pair follows the payment line.
    Answer(l, {n}, [d](tInvoicePaymentConfirmation& k) {
      k.Difference = d;
      k.EvidenceAccount = {};
    });
    EXPECT_TRUE(c.issued ? l.PayIssuedInvoices() : l.PayReceivedInvoices());
    ASSERT_EQ(l.LineCount, 3);
    const tEditUR pay = At(l, 1), partner = At(l, 2), counter = At(l, 3);
    EXPECT_EQ(pay.UR_.DRUH_VSTUPU, c.issued ? 1 : 3);
    EXPECT_EQ(pay.JeUhradou, c.issued ? 1 : 4);
    EXPECT_EQ(partner.UR_.SU, c.partnerSu);
    EXPECT_EQ(partner.UR_.MA_DATI, c.partnerMd);
    EXPECT_EQ(partner.UR_.DAL, c.partnerDal);
    EXPECT_EQ(partner.UR_.DRUH_VSTUPU, c.issued ? 2 : 4);
    // The partner line is of type 11 and carries the invoice key and currency; the counter line is
    // an ordinary kind-0 line with the payment's VS1.
    EXPECT_EQ(partner.TypRadku, 11);
    EXPECT_EQ(ToUtf8(partner.MenaFa), "EUR");
    EXPECT_EQ(partner.UR_.KLICVSTUPU.view(), Invoice(n).view());
    EXPECT_EQ(counter.UR_.SU, c.counterSu);
    EXPECT_EQ(counter.UR_.MA_DATI, c.counterMd);
    EXPECT_EQ(counter.UR_.DAL, c.counterDal);
    EXPECT_EQ(counter.UR_.DRUH_VSTUPU, 0);
    EXPECT_EQ(counter.UR_.VS1.view(), pay.UR_.VS1.view());
  }
}

// Without the customer's account the chart is offered, message first, until
// an account is chosen; Esc in the chart leaves the invoice out.
TEST_F(Payments, MissingCustomerAccount) {
  auto& doc = Doc(false);
  auto& l = doc.L();
  // Both invoices are booked in book 2, which has no customer account.
  Add(l, Issued(1, 100, "", 1, 2));
  Add(l, Issued(2, 200, "", 1, 2));
  Answer(l, {1, 2});
  std::vector<std::uint16_t> presets;
  int calls = 0;
  // The picker is preset to 311 both times. The first call answers Esc and drops invoice 1; the
  // second picks 311/0 for invoice 2.
  l.PaymentWindows.PickAccount = [&](std::uint16_t& su, std::uint16_t& ae) {
    presets.push_back(su);
    if (++calls == 1) return false;  // Esc: the first invoice is left out
    su = 311;
    ae = 0;
    return true;
  };
  ui.log.clear();
  EXPECT_TRUE(l.PayIssuedInvoices());
  // One information goes before each picker; the first names the missing account 311.
  ASSERT_EQ(ui.log.size(), 2u);
  EXPECT_EQ(ui.log[0],
            "INFORMACE: Faktura není dokontována.\rChybí účet 311\r\"Pohledávky z obchodních vztahů\".\r\r"
            "Vyberte jej z účetního rozvrhu.");
  EXPECT_EQ(presets, (std::vector<std::uint16_t>{311, 311}));
  ASSERT_EQ(l.LineCount, 1);
  EXPECT_EQ(At(l, 1).UR_.KLICVSTUPU.view(), Invoice(2).view());
  EXPECT_EQ(At(l, 1).UR_.SU, 311);

  // MissingPaymentAccount for the other cases: advance invoices name 324 or 314 and the KFV or KFD
  // list, and a received non-advance invoice names 321. The preset is always the account named.
  struct tCase {
    bool issued, advance;
    const char* text;
    std::uint16_t preset;
  } texts[] = {
      {true, true,
       "Účet 324 \"Přijaté provozní zálohy\" není definován v číselníku KFV.\r\rVyberte jej z účetního "
       "rozvrhu.",
       324},
      {false, false,
       "Faktura není dokontována.\rChybí účet 321\r\"Závazky z obchodních vztahů\".\r\rVyberte jej z "
       "účetního rozvrhu.",
       321},
      {false, true,
       "Účet 314 \"Poskytnuté provozní zálohy\" není definován v číselníku KFD.\r\rVyberte jej z účetního "
       "rozvrhu.",
       314},
  };
  for (const auto& t : texts) {
    const tMissingAccount m = MissingPaymentAccount(t.issued, t.advance);
    EXPECT_EQ(ToUtf8(m.Text), t.text);
    EXPECT_EQ(m.Preset, t.preset);
  }
}

// Alt F9: a home received invoice gives MA_DATI on the supplier's account;
// an invoice that a compensation proposal offsets and the user leaves out
// gives nothing.
TEST_F(Payments, ReceivedInvoiceAndTheCompensationCheck) {
  auto& doc = Doc(false);
  auto& l = doc.L();
  TReceivedInvoiceHeaderRec h{};
  h.IDENTIFIKACE = Invoice(1);
  h.KFD = 1;
  h.VAR_SYM = "250001";
  h.NAZ_FIRM_DOD[0] = "Dodavatel";
  h.CASTKA_CELKEM = 500;
  ASSERT_TRUE(l.ReceivedHeaders->AddRecord(&h));
  Answer(l, {1});
  // A home received invoice also needs no confirmation: 500 goes to MA_DATI on the supplier's 321,
  // with kind 3 and the supplier's name as POZNAMKA.
  EXPECT_TRUE(l.PayReceivedInvoices());
  EXPECT_TRUE(confirmations.empty());
  ASSERT_EQ(l.LineCount, 1);
  const tEditUR pay = At(l, 1);
  EXPECT_EQ(pay.UR_.DRUH_VSTUPU, 3);
  EXPECT_EQ(pay.UR_.MA_DATI, 500);
  EXPECT_EQ(pay.UR_.DAL, 0);
  EXPECT_EQ(pay.UR_.SU, 321);
  EXPECT_EQ(pay.UR_.POZNAMKA.view(), "Dodavatel");
  EXPECT_EQ(pay.JeUhradou, 0);
  // Without compensation files every invoice passes the check.
  EXPECT_TRUE(l.ReceivedInvoiceNotInCompensation(h));
}

TEST_F(Payments, CancelledChoiceWritesNothing) {
  auto& doc = Doc(false);
  auto& l = doc.L();
  l.PaymentWindows.Choose = [](bool, std::vector<str15>&) { return false; };
  EXPECT_FALSE(l.PayIssuedInvoices());
  EXPECT_FALSE(l.PayReceivedInvoices());
  EXPECT_FALSE(l.IsLineToSave(1));
}

}  // namespace
}  // namespace qir
