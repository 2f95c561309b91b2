/*
 * Checks the issued-invoice header file tZahlFakt and the helpers around it. Payments are stored
 * first with Pay, and then AddRecord's write hook recomputes the header's unpaid amounts from
 * them, both in the home currency and in the invoice currency; PutRec stores a header unchanged.
 * Further tests cover the keys built on the open amount, the order in which the three document
 * files open and what a failure leaves open, and reads of books, lines and headers with or without
 * an open file.
 */
#include "invoices/IssuedInvoices.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/FieldDict.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::Ident;
using test::IssuedHeader;
using test::IssuedPayment;
using test::tGuiScript;
using test::tInvoiceWorld;
using test::tRealWindows;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-issued-XXXXXX"));

// Opens the header file for each test and closes it in TearDown before the base world is torn
// down.
class IssuedTest : public tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    headers = std::make_unique<tZahlFakt>();
    ASSERT_TRUE(headers->Init(2, 0));
  }
  void TearDown() override {
    headers.reset();
    tInvoiceWorld::TearDown();
  }
  // Writes the payments through a payments file opened just for the call. Callers run it before
  // adding the header, because the write hook reads the payments at that point.
  void Pay(const std::vector<TIssuedInvoicePaymentRec>& payments) {
    tFileFaUF file;
    ASSERT_TRUE(file.Init(2, 0));
    for (const auto& p : payments) {
      std::int32_t recNo = 0;
      ASSERT_TRUE(file.AddRec(recNo, &p));
    }
  }
  // Uses EXPECT rather than ASSERT, so a missing header reports its number and the zeroed record
  // is returned.
  TIssuedInvoiceHeaderRec Stored(int number) {
    TIssuedInvoiceHeaderRec h{};
    EXPECT_TRUE(FindIssuedInvoiceHeaderIn(Ident(number).view(), headers.get(), h)) << number;
    return h;
  }

  std::unique_ptr<tZahlFakt> headers;
};

TEST_F(IssuedTest, WriteHookRecomputesTheUnpaidAmountsFromThePayments) {
  struct tPay {
    double paid, inCurrency;
  };
  struct tRow {
    const char* name;
    double total;
    const char* currency;
    double rate, units;
    std::vector<tPay> payments;
    double unpaid, unpaidInCurrency;
  };
  // EUR row: 1000 at 25 is 25000 CZK, less 6000 + 4000 paid gives 15000, and 1000 − (240 + 160)
  // gives 600. JPY row: 10000 × 25.5 / 100 = 2550. Last row: 1234.56 × 24.125 = 29783.76. In the
  // rounding row each 0.004 rounds to 0, so the 100 stays whole instead of 99.988.
  const tRow rows[] = {
      {"EUR at 25,00 per 1, paid 10 000,00 CZK / 400,00 EUR", 1000, "EUR", 25, 1, {{6000, 240}, {4000, 160}}, 15000,
       600},
      {"rate and units 1/1 leave the total", 5000, "", 1, 1, {{1200, 1200}}, 3800, 3800},
      {"rate and units 0/0 leave the total", 5000, "", 0, 0, {}, 5000, 5000},
      {"25,50 per 100 units", 10000, "JPY", 25.5, 100, {}, 2550, 10000},
      {"every running sum is rounded", 100, "", 1, 1, {{0.004, 0.004}, {0.004, 0.004}, {0.004, 0.004}}, 100, 100},
      {"no payments", 1234.56, "EUR", 24.125, 1, {}, 29783.76, 1234.56},
  };
  // Each row gets its own invoice number and payments; headers are appended in turn, so the record
  // number equals that number.
  int number = 0;
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    ++number;
    std::vector<TIssuedInvoicePaymentRec> payments;
    for (const tPay& p : row.payments)
      payments.push_back(IssuedPayment(number, static_cast<int>(payments.size()) + 1, p.paid, p.inCurrency));
    Pay(payments);
    auto h = IssuedHeader(number, row.total, row.currency, row.rate, row.units);
    // Both values are set before adding and come back unchanged, since the hook rewrites only the
    // unpaid amounts.
    h.PLNE_UHRAZENO = true;
    h.CASTKA_PRIKAZU = 321.5;
    ASSERT_TRUE(headers->AddRecord(&h));
    const auto stored = Stored(number);
    EXPECT_DOUBLE_EQ(stored.NezaplacenaCastka, row.unpaid);
    EXPECT_DOUBLE_EQ(stored.NEZAPLACENO_CIZI_MENA, row.unpaidInCurrency);
    EXPECT_TRUE(stored.PLNE_UHRAZENO);
    EXPECT_DOUBLE_EQ(stored.CASTKA_PRIKAZU, 321.5);
    EXPECT_EQ(headers->RecNo, number);
  }
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(IssuedTest, OnlyTheWriteHookRecomputesAndEmptiesTheOrderSheetOfAUseDocument) {
  Pay({IssuedPayment(1, 1, 100, 100), IssuedPayment(2, 1, 100, 100)});
  auto use = IssuedHeader(1, 500);
  // Adding this DRUH 3 header empties its order sheet and recomputes 500 − 100 = 400, while the
  // ordinary header keeps ZL-8.
  use.DRUH = 3;
  use.ZAKAZKOVY_LIST = "ZL-7";
  ASSERT_TRUE(headers->AddRecord(&use));
  EXPECT_EQ(Stored(1).ZAKAZKOVY_LIST, "");
  EXPECT_DOUBLE_EQ(Stored(1).NezaplacenaCastka, 400);

  auto ordinary = IssuedHeader(2, 500);
  ordinary.ZAKAZKOVY_LIST = "ZL-8";
  ASSERT_TRUE(headers->AddRecord(&ordinary));
  EXPECT_EQ(Stored(2).ZAKAZKOVY_LIST, "ZL-8");

  // PutRec stores the record as given.
  use.NezaplacenaCastka = 12345;
  use.NEZAPLACENO_CIZI_MENA = 678;
  std::int32_t recNo = 1;
  ASSERT_TRUE(headers->PutRec(recNo, &use));
  EXPECT_EQ(Stored(1).ZAKAZKOVY_LIST, "ZL-7");
  EXPECT_DOUBLE_EQ(Stored(1).NezaplacenaCastka, 12345);
  EXPECT_DOUBLE_EQ(Stored(1).NEZAPLACENO_CIZI_MENA, 678);
}

TEST_F(IssuedTest, SumaUhradGivesTheSumsOfTheInvoiceAlone) {
  Pay({IssuedPayment(1, 1, 10.25, 1), IssuedPayment(1, 2, 20.5, 2), IssuedPayment(2, 1, 99, 9)});
  double paid = -1, inCurrency = -1;
  // Only invoice 1's payments count: 10.25 + 20.5 = 30.75 and 1 + 2 = 3. Invoice 3 has none, so
  // both outputs are set to 0 rather than left at −1.
  EXPECT_TRUE(headers->SumaUhrad(IssuedHeader(1, 0), paid, inCurrency));
  EXPECT_DOUBLE_EQ(paid, 30.75);
  EXPECT_DOUBLE_EQ(inCurrency, 3);
  EXPECT_TRUE(headers->SumaUhrad(IssuedHeader(3, 0), paid, inCurrency));
  EXPECT_DOUBLE_EQ(paid, 0);
  EXPECT_DOUBLE_EQ(inCurrency, 0);
}

TEST_F(IssuedTest, KeysOrderByTheAmountStillOpen) {
  Pay({IssuedPayment(3, 1, 150, 150), IssuedPayment(4, 1, 100, 100)});
  for (const auto& h : {IssuedHeader(1, 100), IssuedHeader(2, 5000), IssuedHeader(3, 100), IssuedHeader(4, 100)})
    ASSERT_TRUE(headers->AddRecord(&h));
  std::vector<std::string> order;
  std::int32_t recNo = 0;
  Str key;
  // Key 7 reads in descending order of the open amount (5000, 100, 0, −50); the identification
  // follows the key's first 20 characters.
  headers->ClearKey(7);
  while (headers->NextKey(7, recNo, key)) order.push_back(std::string(key.view().substr(20)));
  // 5000 open, 100 open, nothing open, 50 overpaid.
  EXPECT_EQ(order, (std::vector<std::string>{std::string(Ident(2).view()), std::string(Ident(1).view()),
                                             std::string(Ident(4).view()), std::string(Ident(3).view())}));

  struct tRow {
    const char* name;
    TIssuedInvoiceHeaderRec header;
    char paid;
  };
  // The first character of keys 3 and 5 is the paid flag. The EUR header gets '1' because its
  // 0.004 open in currency counts as nothing, even with 2500 CZK open, while 0.01 open gives '0'.
  auto marked = IssuedHeader(0, 100);
  marked.PLNE_UHRAZENO = true;
  auto euro = IssuedHeader(0, 100, "EUR", 25, 1);
  euro.NEZAPLACENO_CIZI_MENA = 0.004;
  euro.NezaplacenaCastka = 2500;
  auto open = IssuedHeader(0, 100);
  open.NezaplacenaCastka = 0.01;
  const tRow rows[] = {
      {"marked fully paid", marked, '1'},
      {"nothing open in the invoice currency", euro, '1'},
      {"a heller open", open, '0'},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(headers->BuildKey(3, &row.header).view().front(), row.paid);
    EXPECT_EQ(headers->BuildKey(5, &row.header).view().front(), row.paid);
  }
}

TEST_F(IssuedTest, DocumentFilesOpenInOrderAndStopAtTheFirstFailure) {
  struct tRow {
    const char* held;
    std::function<std::unique_ptr<tSoubor>()> make;
    const char* message;
    bool headersOpen, linesOpen;
  };
  const tRow rows[] = {
      {"FAHL", [] { return std::make_unique<tZahlFakt>(); },
       "CHYBA: Soubor záhlaví faktur vydaných nelze otevřít, práce končí. ^C", false, false},
      {"FAPO", [] { return std::make_unique<tFileFAPO>(); },
       "CHYBA: Soubor řádky faktur vydaných nelze otevřít, práce končí. ^C", true, false},
      {"FAFP", [] { return std::make_unique<tFileFAFP>(); },
       "CHYBA: Soubor fakturační položky na řádcích vydaných faktur nelze otevřít, práce končí. ^C", true, true},
  };
  // The fixture's header file is closed so that each holder can take its file alone.
  headers.reset();
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.held);
    ui.log.clear();
    auto holder = row.make();  // another station's exclusive open
    ASSERT_TRUE(holder->Init(5, 1));
    ui.waitBreaks = {true};
    std::unique_ptr<tZahlFakt> h;
    std::unique_ptr<tFileFAPO> l;
    std::unique_ptr<tFileFAFP> i;
    // The files open as headers, lines, items and stop at the first failure: files already opened
    // stay open, the failing one stays null, and the log's second line holds the error.
    EXPECT_FALSE(OpenIssuedInvoiceDocumentFiles(h, l, i));
    ASSERT_EQ(ui.log.size(), 2u);
    EXPECT_EQ(ui.log[1], row.message);
    EXPECT_EQ(h != nullptr, row.headersOpen);
    EXPECT_EQ(l != nullptr, row.linesOpen);
    EXPECT_EQ(i, nullptr);
    if (h) {
      EXPECT_TRUE(h->Ok);
    }
    // Closing resets every opened file, so the next row starts with all of them null.
    CloseIssuedInvoiceDocumentFiles(h, l, i);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(l, nullptr);
  }
  ui.log.clear();
  std::unique_ptr<tZahlFakt> h;
  std::unique_ptr<tFileFAPO> l;
  std::unique_ptr<tFileFAFP> i;
  // With no holder, all three files open and nothing is logged.
  EXPECT_TRUE(OpenIssuedInvoiceDocumentFiles(h, l, i));
  EXPECT_TRUE(h && l && i);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(IssuedTest, SettlementsFileHeldElsewhereIsNotAvailable) {
  tFileFaZF holder;
  ASSERT_TRUE(holder.Init(5, 1));
  ui.waitBreaks = {true};
  std::unique_ptr<tFileFaZF> file;
  // A held settlements file leaves the pointer null and logs that it is not available; once the
  // holder closes, the file opens.
  EXPECT_FALSE(OpenAdvanceSettlementsFile(file));
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(ui.log.back(), "CHYBA: Soubor zápočtů záloh do běžných faktur vydaných není k dispozici.");
  holder.Done();
  EXPECT_TRUE(OpenAdvanceSettlementsFile(file));
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->Ok);
}

TEST_F(IssuedTest, TheEndMarkOfAMessageIsNotShown) {
  tRealWindows windows;
  tFileFAPO holder;
  ASSERT_TRUE(holder.Init(5, 1));
  tGuiScript script;
  // The real windows show the wait first, which Escape leaves, and then the error, whose labels
  // must not contain the ^C end mark that the logged text keeps.
  script.Expect("MOŽNO přerušit").Key(Qt::Key_Escape);
  script.Expect("Soubor řádky faktur vydaných")
      .Inspect([](QDialog& d) {
        for (const QLabel* label : d.findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains("^C"));
      })
      .Key(Qt::Key_Return);
  std::unique_ptr<tZahlFakt> h;
  std::unique_ptr<tFileFAPO> l;
  std::unique_ptr<tFileFAFP> i;
  headers.reset();
  EXPECT_FALSE(OpenIssuedInvoiceDocumentFiles(h, l, i));
  // The header file opened before the lines file failed, and it stays open.
  EXPECT_NE(h, nullptr);
}

TEST_F(IssuedTest, BookReads) {
  {
    SCOPED_TRACE("no books file");
    TIssuedInvoiceBookRecord book{};
    book.Nazev = "zbytek";
    // Without a books file the read fails, yet it still sets the asked number and clears the name
    // left in the record.
    EXPECT_FALSE(ReadIssuedInvoiceBook(5, book));
    EXPECT_EQ(book.Cislo, 5);
    EXPECT_EQ(book.Nazev, "");
  }
  std::unique_ptr<tFileFKFV> books;
  ASSERT_TRUE(OpenIssuedInvoiceBooksFile(books));
  TIssuedInvoiceBookRecord stored{};
  stored.Cislo = 5;
  stored.Nazev = "Tuzemsko"_w;
  stored.Prava.Heslo[0] = "TAJNE1";
  std::int32_t recNo = 0;
  ASSERT_TRUE(books->AddRec(recNo, &stored));
  {
    SCOPED_TRACE("found");
    TIssuedInvoiceBookRecord book{};
    EXPECT_TRUE(ReadIssuedInvoiceBook(5, book));
    EXPECT_EQ(book.Nazev, "Tuzemsko"_w);
    EXPECT_TRUE(ReadIssuedInvoiceBookIn(*books, 5, book));
    EXPECT_EQ(book.Nazev, "Tuzemsko"_w);
    // The book's passwords stay out of a dump of what was read.
    for (const std::string& line : RecordDumpLines(books->Fields, &book))
      EXPECT_EQ(line.find("TAJNE1"), std::string::npos) << line;
  }
  {
    SCOPED_TRACE("missing book");
    // Starting from a full record shows that a failed read clears the name and the password and
    // sets the asked number.
    TIssuedInvoiceBookRecord book = stored;
    EXPECT_FALSE(ReadIssuedInvoiceBook(6, book));
    EXPECT_EQ(book.Cislo, 6);
    EXPECT_EQ(book.Nazev, "");
    EXPECT_EQ(book.Prava.Heslo[0], "");
  }
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(IssuedTest, LineReadTakesTheFirstLineThatCarriesTheReceivable) {
  {
    SCOPED_TRACE("no lines file");
    TIssuedInvoiceLineRec line{};
    EXPECT_FALSE(ReadIssuedInvoiceLine(Ident(1).view(), nullptr, line));
  }
  tFileFAPO lines;
  ASSERT_TRUE(lines.Init(2, 0));
  auto add = [&](int number, int row, int kind, std::string_view text) {
    const TIssuedInvoiceLineRec l = test::IssuedLine(number, row, kind, text);
    std::int32_t recNo = 0;
    ASSERT_TRUE(lines.AddRec(recNo, &l));
  };
  // Invoice 1's lines are added out of row order; the read returns row 2, the lowest row of kind
  // 4, not row 3, which was added first.
  add(1, 3, 4, "second receivable");
  add(1, 1, 1, "revenue");
  add(1, 2, 4, "receivable");
  add(2, 1, 4, "another invoice");
  add(3, 1, 1, "no receivable");
  struct tRow {
    int number;
    bool withFile;
    bool found;
    const char* text;
  };
  const tRow rows[] = {{1, true, true, "receivable"},     {1, false, true, "receivable"}, {2, true, true, "another invoice"},
                       {3, true, false, ""},               {4, false, false, ""}};
  for (const tRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.number << (row.withFile ? " in the open file" : " opened for the call"));
    TIssuedInvoiceLineRec line{};
    line.TextRadku = "stale";
    // When nothing is found the text is still overwritten, so "stale" never survives; a null file
    // makes the read open one for the call.
    EXPECT_EQ(ReadIssuedInvoiceLine(Ident(row.number).view(), row.withFile ? &lines : nullptr, line), row.found);
    EXPECT_EQ(line.TextRadku, row.text);
  }
}

TEST_F(IssuedTest, HeaderReadsAndPaymentTotals) {
  Pay({IssuedPayment(1, 1, 10.5, 1.25), IssuedPayment(1, 2, 20, 2), IssuedPayment(2, 1, 5, 5)});
  auto h = IssuedHeader(1, 100);
  ASSERT_TRUE(headers->AddRecord(&h));
  headers.reset();

  TIssuedInvoiceHeaderRec read{};
  // With a null file the Find variant fails, while the Read variant opens the file for the call
  // and accepts the identification padded with five spaces.
  EXPECT_FALSE(FindIssuedInvoiceHeaderIn(Ident(1).view(), nullptr, read));
  EXPECT_TRUE(ReadIssuedInvoiceHeader(Ident(1) + "     ", nullptr, read));
  // 69.5 is 100 less the 10.5 + 20 paid, as recomputed when the header was added.
  EXPECT_DOUBLE_EQ(read.NezaplacenaCastka, 69.5);
  // Invoice 2 has payments but no header, so the read fails and clears the identification.
  EXPECT_FALSE(ReadIssuedInvoiceHeader(Ident(2).view(), nullptr, read));
  EXPECT_EQ(read.Identifikace, "");

  double inCurrency = -1;
  // 30.5 is 10.5 + 20 and 3.25 is 1.25 + 2; invoice 2's payment is left out.
  EXPECT_DOUBLE_EQ(TotalIssuedInvoicePayments(nullptr, Ident(1).view(), inCurrency), 30.5);
  EXPECT_DOUBLE_EQ(inCurrency, 3.25);
  tFileFaUF payments;
  ASSERT_TRUE(payments.Init(1, 0));
  EXPECT_DOUBLE_EQ(TotalIssuedInvoicePayments(&payments, Ident(2).view(), inCurrency), 5);
  EXPECT_DOUBLE_EQ(inCurrency, 5);
  EXPECT_EQ(payments.PaymentCount, -1);  // the issued total counts nothing
  payments.Done();
  // Another fiscal year, whose folder has no payments file yet.
  std::filesystem::create_directories(root + "/F/2025");
  // Pointing the fiscal year at a folder without a payments file gives totals of 0 and no message.
  CurrentFiscalYear.Dir = "2025";
  EXPECT_DOUBLE_EQ(TotalIssuedInvoicePayments(nullptr, Ident(1).view(), inCurrency), 0);
  EXPECT_DOUBLE_EQ(inCurrency, 0);
  EXPECT_TRUE(ui.log.empty());
}

}  // namespace
}  // namespace qir
