// Ctrl P in the lines of a bank document: the opening balance from the own
// address and the earlier documents of the bank's kind, this document's
// debit and credit, the linked invoice, the cache, the window and the
// printout.
#include "documents/BankAccountState.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "invoices/IssuedInvoices.h"
#include "partners/a_FiMaAd.h"
#include "tests/documents/AcctDocHost.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "tests/ui/FakeListing.h"

namespace qir {
namespace {

using test::DocIdentOf;
using test::HeaderOf;
using test::LineOf;
using test::tGuiScript;

// Every stored header, line and own-address record below is written into the files under this
// temporary root.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-bankstate-XXXXXX"));

// The listing's lines with its box-drawing codes as the characters they draw.
std::vector<std::string> Drawn(const std::vector<std::string>& lines) {
  // kBox lists the drawn characters in the same order as the first 11 entries of BoxCharCodes. A
  // byte found among those entries is replaced by the kBox string at the same index. Every other
  // byte is converted on its own with ToUtf8.
  static const char* const kBox[] = {"─", "│", "┼", "┌", "┐", "└", "┘", "├", "┤", "┬", "┴"};
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string drawn;
    // The golden text is UTF-8, so each line is first turned back into single-byte codes with
    // FromUtf8. Without this, the byte-by-byte lookup would not match the listing's codes.
    for (char c : FromUtf8(line)) {
      const auto* at = std::find(BoxCharCodes.begin(), BoxCharCodes.begin() + 11, c);
      drawn +=
          at != BoxCharCodes.begin() + 11 ? kBox[at - BoxCharCodes.begin()] : ToUtf8(std::string_view(&c, 1));
    }
    out.push_back(drawn);
  }
  return out;
}

class BankStateTest : public test::tAcctHostWorld {
 protected:
  // Account 221/1 is the bank account. The own address ties document kind 12 to that account and
  // gives an opening balance of 1000. The bank name, branch and account number appear in the
  // printout's header lines.
  void SetUp() override {
    tAcctHostWorld::SetUp();
    AddAccountOf(221, 1, "Bankovní účet"_w);
    TOwnAddressRecord own{};
    own.MATCH_CODE = "BANKA";
    own.DRUH_DOK_UCTU_BANKA = 12;
    own.SE_UCTU_BANKA = 221;
    own.AE_UCTU_BANKA = 1;
    own.POCATECNI_STAV_UCTU = 1000;
    own.BS = "19-2000145399";
    own.NAZ_UST = "Česká banka"_w;
    own.NAZ_POBOC = "Brno";
    own.ZVL_DISP = 800;
    AddOwn(own);
  }
  // An ASSERT inside this void helper ends only the helper. The test's later checks still run.
  static void AddOwn(const TOwnAddressRecord& own) {
    auto file = OpenCodeListFile(kOwnAddressList, 2, 0);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->AddRecord(&own));
    file->Done();
  }
  // A stored line (and, for line 1, its header dated the 5th) of 2024/month.
  void Stored(int month, int number, double md, double dal, std::uint16_t su = 221, std::uint16_t ae = 1,
              std::string_view series = "0012") {
    const str15 ident = DocIdentOf(number, month, series);
    const std::int32_t row = ++rows[std::string(ident.view())];
    if (row == 1) {
      auto h = HeaderOf(1, ident.view());
      // A month below 10 is padded with a space, so March gives " 5. 3.2024". This is the LastDate
      // format the tests expect.
      h.DATUM = Str(" 5.") + (month < 10 ? " " : "") + std::to_string(month) + ".2024";
      ASSERT_TRUE(headers->AddRecord(&h));
    }
    auto l = LineOf(1, ident.view(), row, su, ae, md, dal);
    ASSERT_TRUE(lines->AddRecord(&l));
  }
  // The document being written: 2024/month, kind 12, its number and lines.
  test::tAcctHostDocument& Document(int month, int number, const std::vector<tEditUR>& docLines) {
    // Every document is in 2024, series "0012", kind 12. Only the month, the number and the lines
    // differ between tests.
    test::tAcctHostDocument& d = NewDoc();
    d.H().Key.Year = 2024;
    d.H().Key.Month = static_cast<std::uint16_t>(month);
    d.H().Key.Series = "0012";
    d.H().Key.Number = number;
    d.H().Kind = 12;
    d.Fill(docLines);
    return d;
  }
  // The fixture's cache is passed on every call, so a second State call can take the opening
  // balance from it instead of reading the stored lines again.
  tBankAccountState State(test::tAcctHostDocument& d) {
    tBankAccountState s;
    EXPECT_TRUE(BankAccountStateOf(d.L(), cache, s));
    return s;
  }

  // The cache lives as long as the test, which lets ASecondUseReadsNoStoredLine see a stale value
  // until it is invalidated.
  std::map<std::string, std::int32_t> rows;
  tBankStateCache cache;
};

TEST_F(BankStateTest, FirstStatementOfTheYearStartsAtTheOwnAddressBalance) {
  // There are no stored lines, so the opening balance is the own address's 1000. MD 500 on 221/1
  // is the credit and DAL 200 the debit, while the 311 line is ignored: the closing balance is
  // 1000 + 500 − 200 = 1300.
  auto& d = Document(1, 1, {LineWith(221, 1, 500, 0), LineWith(221, 1, 0, 200), LineWith(311, 0, 999, 0)});
  const tBankAccountState s = State(d);
  EXPECT_DOUBLE_EQ(s.Opening, 1000);
  EXPECT_DOUBLE_EQ(s.Credit, 500);
  EXPECT_DOUBLE_EQ(s.Debit, 200) << "the line on 311 changes nothing";
  EXPECT_DOUBLE_EQ(s.Closing, 1300);
  EXPECT_FALSE(s.HasLast);
  EXPECT_EQ(s.Currency, "CZK");
  EXPECT_EQ(d.L().CurrentLine, 1);
  EXPECT_EQ(d.L().Line.UR_.MA_DATI, 500) << "the current line is read again";
}

// The mend: statements numbered within the month. February's statement 7
// counts for March's statement 3, as do the lower numbers of March; the
// document itself, later ones, other accounts and kinds do not.
TEST_F(BankStateTest, EarlierMonthsCountWholeAndTheOwnMonthBelowTheNumber) {
  // Counted lines: Jan 400, Feb 7 +300 and −100, and March 1 −50, giving an opening of 1550 and a
  // closing of 1560. Skipped are the 311 line, the stored copy of March 3, March 4, April 1 and
  // series 0013.
  Stored(1, 2, 400, 0);
  Stored(2, 7, 300, 0);
  Stored(2, 7, 0, 100);
  Stored(3, 1, 0, 50);
  Stored(3, 1, 70, 0, 311, 0);           // another account
  Stored(3, 3, 999, 0);                  // the document as stored before
  Stored(3, 4, 777, 0);                  // later in March
  Stored(4, 1, 555, 0);                  // a later month
  Stored(2, 9, 321, 0, 221, 1, "0013");  // another kind
  auto& d = Document(3, 3, {LineWith(221, 1, 10, 0)});
  const tBankAccountState s = State(d);
  EXPECT_DOUBLE_EQ(s.Opening, 1000 + 400 + 300 - 100 - 50);
  EXPECT_DOUBLE_EQ(s.Closing, 1000 + 400 + 300 - 100 - 50 + 10);
  EXPECT_TRUE(s.HasLast);
  // The last counted document is March's statement 1, so that is the one reported along with its
  // header date.
  EXPECT_EQ(s.LastDocument, "03/2024 0012/00001");
  EXPECT_EQ(s.LastDate, " 5. 3.2024");
  // The header's debit/credit dialog counts by the same rule.
  EXPECT_DOUBLE_EQ(OpeningBalance(*lines, 1000, 221, 1, "0012", d.H().Key), s.Opening);
}

TEST_F(BankStateTest, ASecondUseReadsNoStoredLine) {
  // The first State call reads February 1 and caches 1000 + 300 = 1300. The line added afterwards
  // is not seen while the cache is in use.
  Stored(2, 1, 300, 0);
  auto& d = Document(3, 1, {});
  EXPECT_DOUBLE_EQ(State(d).Opening, 1300);
  Stored(2, 2, 50, 0);
  EXPECT_DOUBLE_EQ(State(d).Opening, 1300) << "from the cache";
  // Su no longer matches the bank's account 221, so the cache is rebuilt and now includes the
  // later 50: 1350.
  cache.Su = 0;  // another bank: rebuilt
  EXPECT_DOUBLE_EQ(State(d).Opening, 1350);
}

TEST_F(BankStateTest, WithoutAnOwnAddressOfTheKindNothingIsShown) {
  // No own address defines kind 21, which comes from series "0021". BankAccountStateOf returns
  // false and logs a single message naming 21.
  auto& d = Document(3, 1, {});
  d.H().Key.Series = "0021";
  tBankAccountState s;
  EXPECT_FALSE(BankAccountStateOf(d.L(), cache, s));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(
      ui.log[0],
      "INFORMACE: Nebyla nalezena vlastní adresa na níž by byl definován druh dokladu pro banku číslo 21."
      "\x0e\x0eZobrazení stavu na účtu nebude provedeno.");
}

// The window shows what was computed; "Opis" prints, Esc does not.
TEST_F(BankStateTest, WindowShowsTheStateAndOpisPrints) {
  // Opening 1000 + 300 = 1300 from February's statement 1. The document's DAL 200 is the debit, so
  // the closing balance is 1100.
  Stored(2, 1, 300, 0);
  auto& d = Document(3, 1, {LineWith(221, 1, 0, 200)});
  // Both passes run on the same document. F2 ("Opis") must print the listing, and Esc must close
  // the window without printing.
  for (bool print : {false, true}) {
    SCOPED_TRACE(print ? "Opis" : "Esc");
    test::tFakeListings listings;
    std::vector<std::string> texts;
    tGuiScript script;
    script.Expect("Stav bankovního účtu").Inspect([&](QDialog& w) {
      for (QLabel* l : w.findChildren<QLabel*>())
        if (!l->text().trimmed().isEmpty()) texts.push_back(l->text().trimmed().toStdString());
      w.grab().save(QString::fromStdString(test::TestOutputDir() + "/d10-bank-state.png"));
    });
    script.Key(print ? Qt::Key_F2 : Qt::Key_Escape);
    ShowBankAccountState(d.L(), cache);
    // Pending() == 0 shows that every queued expectation and key was used up by the window.
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(listings.log.printed, print);
    for (const char* text : {"POČÁTEČNÍ STAV 221/001", "1.300,00 CZK", "ze dne", "5. 2.2024",
                             "02/2024 0012/00001", "200,00 CZK", "1.100,00 CZK", "KONEČNÝ ZŮSTATEK"})
      EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(text)), texts.end()) << text;
  }
}

// The printout of a state with an earlier document and an issued invoice
// in a foreign currency on the current line.
TEST_F(BankStateTest, PrintoutMatchesTheGoldenListing) {
  // Opening 1300 plus credit 2500 gives a closing balance of 3800. The linked invoice block adds a
  // foreign-currency amount beside its home-currency value.
  Stored(2, 1, 300, 0);
  auto& d = Document(3, 2, {LineWith(221, 1, 2500, 0)});
  // The test opens the issued-invoice header file itself and adds invoice 4. Line kind 1 with the
  // key of invoice 4 links the current line to it.
  d.L().IssuedHeaders = std::make_unique<tZahlFakt>();
  ASSERT_TRUE(d.L().IssuedHeaders->Init(2, 0));
  TIssuedInvoiceHeaderRec inv = test::IssuedHeader(4, 1000, "EUR", 25, 1);
  inv.VAR_SYM = "240004";
  inv.ODB1a = "Odběratel a.s."_w;
  ASSERT_TRUE(d.L().IssuedHeaders->AddRecord(&inv));
  d.L().Line.UR_.DRUH_VSTUPU = 1;
  d.L().Line.UR_.KLICVSTUPU = test::Ident(4).view();
  test::tFakeListings listings;
  PrintBankAccountState(State(d));
  ASSERT_TRUE(listings.log.printed);
  const std::vector<std::string> golden = {
      "<header>",
      "┌─────────────────────────── Stav bankovního účtu ───────────────────────────┐",
      "│                           221/001 Bankovní účet                            │",
      "│                    Česká banka Brno 19-2000145399/0800                     │",
      "├────────────────────────────────────────────────────────────────────────────┤",
      "│ Počáteční stav :       1.300,00 CZK   ze dne :  5. 2.2024                  │",
      "│ Debet          :           0,00 CZK   doklad : 02/2024 0012/00001          │",
      "│ Kredit         :       2.500,00 CZK                                        │",
      "│ KONEČNÝ STAV   :       3.800,00 CZK                                        │",
      "│                  ──────────────────                                        │",
      "│                                                                            │",
      "│ Spojeno s fakturou vydanou                                                 │",
      "│ Doklad faktury : 03/2024 12/00004                                          │",
      "│ Číslo faktury  : 240004                                                    │",
      "│ Odběratel      : Odběratel a.s.                                            │",
      "│ Částka faktury :     25.000,00 CZK        1.000,00 EUR                     │",
      "│ Zbývá uhradit  :       25.000,00 CZK      1.000,00 EUR                     │",
      "└────────────────────────────────────────────────────────────────────────────┘",
  };

  EXPECT_EQ(Drawn(listings.log.lines), golden);

  // The window's invoice block holds the same values.
  std::vector<std::string> texts;
  tGuiScript script;
  script.Inspect([&](QDialog& w) {
    for (QLabel* l : w.findChildren<QLabel*>()) texts.push_back(l->text().trimmed().toStdString());
    w.grab().save(QString::fromStdString(test::TestOutputDir() + "/d10-bank-state-invoice.png"));
  });
  script.Key(Qt::Key_Escape);
  ShowBankAccountState(d.L(), cache);
  EXPECT_EQ(script.Pending(), 0u);
  for (const char* text : {"SPOJENO S FAKTUROU VYDANOU", "03/2024 12/00004", "240004", "Odběratel a.s.",
                           "25.000,00 CZK", "1.000,00 EUR"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(text)), texts.end()) << text;
  // The listing is 78 characters wide: the box's inner width plus its two borders.
  EXPECT_EQ(listings.log.width, 78);
}

// An open item whose key names no invoice: its variable symbol and note
// stand in the block; an invoice line whose invoice is gone shows no block.
TEST_F(BankStateTest, OpenItemWithoutInvoiceShowsSymbolAndNote) {
  // Line kind 4 marks an open item. Its key is shown formatted as 02/2024 0012/00003, and VS1
  // appears without its padding spaces.
  auto& d = Document(3, 1, {LineWith(221, 1, 100, 0)});
  d.L().Line.UR_.DRUH_VSTUPU = 4;
  d.L().Line.UR_.KLICVSTUPU = "202402001200003";
  d.L().Line.UR_.VS1 = "  7788  ";
  d.L().Line.UR_.POZNAMKA = "záloha"_w;
  test::tFakeListings listings;
  tBankAccountState s = State(d);
  EXPECT_EQ(s.Link, tBankStateLink::OpenItem);
  PrintBankAccountState(s);
  const std::vector<std::string> lines = Drawn(listings.log.lines);
  ASSERT_GE(lines.size(), 5u);
  // The last line is the closing border. The four lines before it form the link block.
  const std::vector<std::string> block(lines.end() - 5, lines.end() - 1);
  EXPECT_EQ(block, (std::vector<std::string>{
                       "│ Spojeno se saldokontem                                                     │",
                       "│ Doklad         : 02/2024 0012/00003                                        │",
                       "│ Variab.symbol 1: 7788                                                      │",
                       "│ Poznámka - VS2 : záloha                                                    │",
                   }));

  // Kind 3 needs the received-invoice header file. That file was never opened here, so the link
  // falls back to None.
  d.L().Line.UR_.DRUH_VSTUPU = 3;
  EXPECT_EQ(State(d).Link, tBankStateLink::None) << "no received-invoice file open";
}

}  // namespace
}  // namespace qir
