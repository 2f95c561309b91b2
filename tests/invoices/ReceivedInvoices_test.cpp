/*
 * Exercises received invoices on files in a temporary directory. Headers written after their
 * payments get their paid and unpaid amounts from those payments, and their keys carry a paid
 * flag. The open routines pair the header file with the payments file or the document lines file,
 * and ask or wait when another holder blocks them. The read helpers return amounts, totals and
 * book records. The fixture's Pay and Write store records through the real files, so Pay must run
 * before Write for the header write hook to find the payments.
 */
#include "invoices/ReceivedInvoices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "records/FieldDict.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

using test::Ident;
using test::ReceivedHeader;
using test::ReceivedPayment;
using test::tFakeUi;
using test::tInvoiceWorld;

// Every test in this file runs inside a temporary world whose root directory is made from this
// template.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-received-XXXXXX"));

class ReceivedTest : public tInvoiceWorld {
 protected:
  // Adds each payment as a new record; the record number AddRec hands back is not used. A failing
  // ASSERT_TRUE here leaves only this helper, not the test.
  void Pay(const std::vector<TReceivedInvoicePaymentRec>& payments) {
    tFileLFUF file;
    ASSERT_TRUE(file.Init(2, 0));
    for (const auto& p : payments) {
      std::int32_t recNo = 0;
      ASSERT_TRUE(file.AddRec(recNo, &p));
    }
  }
  // Each AddRecord runs the header write hook, which fills the paid and unpaid amounts from the
  // payments already stored.
  void Write(const std::vector<TReceivedInvoiceHeaderRec>& list) {
    tFileLH headers;
    ASSERT_TRUE(headers.Init(2, 0));
    for (const auto& h : list) ASSERT_TRUE(headers.AddRecord(&h));
  }
  // Looks a header up by its identification. EXPECT rather than ASSERT lets a missing header yield
  // the zeroed record, with the number in the failure message.
  TReceivedInvoiceHeaderRec Stored(int number) {
    TReceivedInvoiceHeaderRec h{};
    EXPECT_TRUE(ReadReceivedInvoiceHeader(Ident(number).view(), nullptr, h)) << number;
    return h;
  }
};

// Worked rows: 1000 EUR at 25 per 1 is 25000, and payments of 6000 and 4000 leave 15000 open; 240
// + 160 paid in the currency leave 600. At 25,50 per 100, 10000 JPY is 2550, so 510 paid leaves
// 2040, and 2000 paid in yen leaves 8000.
TEST_F(ReceivedTest, WriteHookStoresThePaidAndUnpaidAmounts) {
  struct tRow {
    const char* name;
    TReceivedInvoiceHeaderRec header;
    std::vector<std::pair<double, double>> payments;
    double paid, unpaid, unpaidInCurrency;
    const char* currency;
  };
  // A type 0 header built with EUR: the expectations show its currency cleared but its rate still
  // used, so 1000 at 25 less 5000 leaves 20000, and 1000 less 200 leaves 800.
  auto old = ReceivedHeader(0, 1000, "EUR", 25, 1);
  old.TYP = 0;
  // In the rounding row each running sum of 0.004 rounds back to 0, so the paid amount stays 0,
  // whereas an unrounded sum would reach 0.012.
  const tRow rows[] = {
      {"EUR at 25,00 per 1",
       ReceivedHeader(0, 1000, "EUR", 25, 1),
       {{6000, 240}, {4000, 160}},
       10000,
       15000,
       600,
       "EUR"},
      {"no payments", ReceivedHeader(0, 800), {}, 0, 800, 800, ""},
      {"every running sum is rounded",
       ReceivedHeader(0, 100),
       {{0.004, 0}, {0.004, 0}, {0.004, 0}},
       0,
       100,
       100,
       ""},
      {"type 0 loses its currency and keeps its rate", old, {{5000, 200}}, 5000, 20000, 800, ""},
      {"25,50 per 100", ReceivedHeader(0, 10000, "JPY", 25.5, 100), {{510, 2000}}, 510, 2040, 8000, "JPY"},
  };
  std::vector<TReceivedInvoicePaymentRec> payments;
  std::vector<TReceivedInvoiceHeaderRec> headers;
  int number = 0;
  for (const tRow& row : rows) {
    ++number;
    // Payments point at their invoice by the row number. The second argument counts all payments
    // so far, so it is unique across rows.
    for (const auto& [paid, inCurrency] : row.payments)
      payments.push_back(ReceivedPayment(number, static_cast<int>(payments.size()) + 1, paid, inCurrency));
    auto h = row.header;
    h.IDENTIFIKACE = Ident(number);
    // These stale values let the checks show that the hook replaces CASTKA_UHRAD but keeps
    // PLNE_UHRAZENO and CASTKA_PRIKAZU as stored.
    h.CASTKA_UHRAD = 999;
    h.PLNE_UHRAZENO = true;
    h.CASTKA_PRIKAZU = 42;
    headers.push_back(h);
  }
  // Payments go in first, because the hook reads them when Write adds each header.
  Pay(payments);
  Write(headers);
  number = 0;
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    const auto h = Stored(++number);
    EXPECT_DOUBLE_EQ(h.CASTKA_UHRAD, row.paid);
    EXPECT_DOUBLE_EQ(h.CASTKA_NEZAPL, row.unpaid);
    EXPECT_DOUBLE_EQ(h.NEZAPLACENO_CIZI_MENA, row.unpaidInCurrency);
    EXPECT_EQ(h.NAZEV_MENY, row.currency);
    EXPECT_TRUE(h.PLNE_UHRAZENO);
    EXPECT_DOUBLE_EQ(h.CASTKA_PRIKAZU, 42);
  }
  // None of the writes reported anything to the user.
  EXPECT_TRUE(ui.log.empty());
}

// The paid flag that starts keys 3 and 6 comes only from the open amount: the CZK amount when
// there is no currency, the currency amount otherwise. For example, 0.004 open counts as nothing,
// and with EUR, 250 open in CZK but 0 in EUR still gives '1'. PLNE_UHRAZENO never decides.
TEST_F(ReceivedTest, PaidFlagOfTheKeysFollowsTheOpenAmountAlone) {
  struct tRow {
    const char* name;
    const char* currency;
    double unpaid, unpaidInCurrency;
    bool marked;
    char paid;
  };
  const tRow rows[] = {
      {"open, though marked fully paid", "", 10, 10, true, '0'},
      {"nothing open, not marked", "", 0.004, 5, false, '1'},
      {"nothing open in the invoice currency", "EUR", 250, 0, false, '1'},
      {"open in the invoice currency", "EUR", 0, 0.01, true, '0'},
  };
  tFileLH headers;
  ASSERT_TRUE(headers.Init(2, 0));
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto h = ReceivedHeader(1, 0, row.currency);
    h.CASTKA_NEZAPL = row.unpaid;
    h.NEZAPLACENO_CIZI_MENA = row.unpaidInCurrency;
    h.PLNE_UHRAZENO = row.marked;
    EXPECT_EQ(headers.BuildKey(3, &h).view().front(), row.paid);
    EXPECT_EQ(headers.BuildKey(6, &h).view().front(), row.paid);
  }
}

// No headers file, or an empty one, is success with nothing opened. Headers without a payments
// file fail with one message. Both files open both pointers.
TEST_F(ReceivedTest, PaymentFilesForPaying) {
  struct tRow {
    const char* name;
    bool headers, anyHeader, payments;
    bool result, open;
    const char* message;
  };
  const tRow rows[] = {
      {"no received invoices", false, false, false, true, false, nullptr},
      {"an empty headers file", true, false, true, true, false, nullptr},
      {"no payments file", true, true, false, false, false,
       "INFORMACE: Nelze otevřít soubor úhrad faktur došlých."},
      {"both", true, true, true, true, true, nullptr},
  };
  int year = 2030;
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Each case in a fiscal-year folder of its own.
    CurrentFiscalYear.Dir = str4(std::to_string(++year));
    // Makes the year folder under the root before any file is written into it.
    std::filesystem::create_directories(root + "/L/" + std::to_string(year));
    ui.log.clear();
    if (row.headers)
      Write(row.anyHeader ? std::vector{ReceivedHeader(1, 10)} : std::vector<TReceivedInvoiceHeaderRec>{});
    if (row.payments) Pay({});
    std::unique_ptr<tFileLH> h;
    // p starts non-null, so the check below proves the open resets it when it opens nothing.
    std::unique_ptr<tFileLFUF> p = std::make_unique<tFileLFUF>();
    EXPECT_EQ(OpenReceivedInvoicePaymentFiles(h, p), row.result);
    EXPECT_EQ(h != nullptr, row.open);
    EXPECT_EQ(p != nullptr, row.open);
    if (row.message) {
      ASSERT_EQ(ui.log.size(), 1u);
      EXPECT_EQ(ui.log[0], row.message);
    } else {
      EXPECT_TRUE(ui.log.empty());
    }
  }
}

// Answers the retry question by letting the other station go first.
struct tReleasingUi : tFakeUi {
  // Keeps the answers offered and runs onAsk at most once before answering as the fake does.
  int AskDecision(std::string_view text, const std::vector<std::string>& answers,
                  int defaultAnswer) override {
    answerTexts = answers;
    // std::exchange empties onAsk before calling it, so a later question does not run it again.
    if (onAsk) std::exchange(onAsk, {})();
    return tFakeUi::AskDecision(text, answers, defaultAnswer);
  }
  std::function<void()> onAsk;
  std::vector<std::string> answerTexts;
};

// Scripted answer 1 retries and 2 gives up: {1, 1, 2} shows the question three times and fails,
// and 0 ends after one question. Each failure leaves both pointers null, and the first block
// records no wait.
TEST_F(ReceivedTest, ExclusiveOpenAsksAgainUntilTheUserGivesUp) {
  // Holding the lines file open here is what blocks the exclusive open.
  auto other = std::make_unique<tFileLFPO>();  // another station works in the lines
  ASSERT_TRUE(other->Init(2, 0));
  {
    SCOPED_TRACE("gives up");
    tReleasingUi asking;
    asking.decisions = {1, 1, 2};
    std::unique_ptr<tFileLH> h;
    std::unique_ptr<tFileLFPO> l;
    EXPECT_FALSE(OpenReceivedInvoiceDocumentFiles(h, l, true));
    EXPECT_EQ(asking.log,
              std::vector<std::string>(3, "ROZHODNUTÍ: Soubory LFD nelze otevřít pro exkluzivní přístup."));
    EXPECT_EQ(asking.answerTexts, (std::vector<std::string>{std::string("~P~okusit se o nové otevření"_w),
                                                            std::string("~Z~pět"_w)}));
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(l, nullptr);
    EXPECT_EQ(asking.waits, 0);
  }
  {
    SCOPED_TRACE("Esc");
    tReleasingUi asking;
    asking.decisions = {0};
    std::unique_ptr<tFileLH> h;
    std::unique_ptr<tFileLFPO> l;
    EXPECT_FALSE(OpenReceivedInvoiceDocumentFiles(h, l, true));
    EXPECT_EQ(asking.log.size(), 1u);
  }
  {
    SCOPED_TRACE("the other station closes meanwhile");
    tReleasingUi asking;
    // Closing the other holder while the question is shown lets the open succeed after a single
    // question.
    asking.onAsk = [&] { other.reset(); };
    std::unique_ptr<tFileLH> h;
    std::unique_ptr<tFileLFPO> l;
    EXPECT_TRUE(OpenReceivedInvoiceDocumentFiles(h, l, true));
    EXPECT_EQ(asking.log.size(), 1u);
    ASSERT_TRUE(h && l);
    // Held exclusively now: a shared open elsewhere is refused.
    tFileLFPO shared;
    // While the files are held exclusively a shared Init fails. After the close both pointers are
    // null and the same Init succeeds.
    EXPECT_FALSE(shared.Init(1, 1));
    CloseReceivedInvoiceDocumentFiles(h, l);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(l, nullptr);
    EXPECT_TRUE(shared.Init(1, 1));
  }
}

// With another shared holder of the headers file, the fake breaks the wait once, giving two
// messages, the second ending the action. After the holder's Done, the same call opens both files.
TEST_F(ReceivedTest, SharedOpenThatCannotWaitLongerEndsTheAction) {
  tFileLH other;
  ASSERT_TRUE(other.Init(5, 1));
  ui.waitBreaks = {true};
  std::unique_ptr<tFileLH> h;
  std::unique_ptr<tFileLFPO> l;
  EXPECT_FALSE(OpenReceivedInvoiceDocumentFiles(h, l, false));
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(l, nullptr);
  ASSERT_EQ(ui.log.size(), 2u);
  EXPECT_EQ(ui.log[1], "CHYBA: Soubory dokladu likvidace faktur došlých nelze otevřít. | Akce končí.");
  other.Done();
  EXPECT_TRUE(OpenReceivedInvoiceDocumentFiles(h, l, false));
  EXPECT_TRUE(h && l);
}

// Invoice 1 has payments 100.25 and 0.5, so 100.75 in CZK and 4 in EUR. Its header of 1000 EUR at
// 25 leaves 25000 - 100.75 = 24899.25 and 1000 - 4 = 996 open.
TEST_F(ReceivedTest, ReadsAndTotals) {
  Pay({ReceivedPayment(1, 1, 100.25, 4), ReceivedPayment(1, 2, 0.5, 0), ReceivedPayment(2, 1, 7, 7)});
  auto h = ReceivedHeader(1, 1000, "EUR", 25, 1);
  Write({h});
  {
    SCOPED_TRACE("unpaid");
    tFileLH headers;
    ASSERT_TRUE(headers.Init(1, 0));
    double unpaid = -1, inCurrency = -1;
    str10 vs = "x";
    str3 currency = "x";
    // Without a file the read fails here and still resets unpaid to 0 and the symbol to empty.
    EXPECT_FALSE(ReadReceivedInvoiceUnpaid(Ident(1).view(), nullptr, unpaid, vs, currency, inCurrency));
    EXPECT_EQ(unpaid, 0);
    EXPECT_EQ(vs, "");
    EXPECT_TRUE(ReadReceivedInvoiceUnpaid(Ident(1).view(), &headers, unpaid, vs, currency, inCurrency));
    EXPECT_DOUBLE_EQ(unpaid, 24899.25);
    EXPECT_EQ(vs, "250001");
    EXPECT_EQ(currency, "EUR");
    EXPECT_DOUBLE_EQ(inCurrency, 996);
    // An identification not in the file fails and clears the currency.
    EXPECT_FALSE(ReadReceivedInvoiceUnpaid(Ident(9).view(), &headers, unpaid, vs, currency, inCurrency));
    EXPECT_EQ(currency, "");
  }
  {
    SCOPED_TRACE("totals");
    tFileLFUF payments;
    ASSERT_TRUE(payments.Init(1, 0));
    // PaymentCount is -1 until a total is taken. Each call then overwrites it with that invoice's
    // count: 2 for invoice 1, 0 for invoice 3.
    EXPECT_EQ(payments.PaymentCount, -1);
    double inCurrency = -1;
    EXPECT_DOUBLE_EQ(TotalReceivedInvoicePayments(payments, Ident(1).view(), inCurrency), 100.75);
    EXPECT_DOUBLE_EQ(inCurrency, 4);
    EXPECT_EQ(payments.PaymentCount, 2);
    EXPECT_DOUBLE_EQ(TotalReceivedInvoicePayments(payments, Ident(3).view(), inCurrency), 0);
    EXPECT_EQ(payments.PaymentCount, 0);
  }
  {
    SCOPED_TRACE("books");
    TReceivedInvoiceBookRecord book{};
    // With no book file yet the read fails, but it still sets CISLO to the number asked for.
    EXPECT_FALSE(ReadReceivedInvoiceBook(nullptr, 3, book));
    EXPECT_EQ(book.CISLO, 3);
    tFileLKFD books;
    ASSERT_TRUE(books.Init(2, 0));
    TReceivedInvoiceBookRecord stored{};
    stored.CISLO = 3;
    stored.NAZEV = "Nákup"_w;
    stored.Prava.Heslo[9] = "HESLO10";
    std::int32_t recNo = 0;
    ASSERT_TRUE(books.AddRec(recNo, &stored));
    // Now that the file exists, the read with a null file finds the record.
    EXPECT_TRUE(ReadReceivedInvoiceBook(nullptr, 3, book));
    EXPECT_EQ(book.NAZEV, "Nákup"_w);
    // The field dump of this book record does not show the text stored in Prava.Heslo.
    for (const std::string& line : RecordDumpLines(books.Fields, &book))
      EXPECT_EQ(line.find("HESLO10"), std::string::npos) << line;
    // A number that is not in the file fails, sets CISLO to it and empties NAZEV.
    EXPECT_FALSE(ReadReceivedInvoiceBook(&books, 4, book));
    EXPECT_EQ(book.CISLO, 4);
    EXPECT_EQ(book.NAZEV, "");
  }
  EXPECT_TRUE(ui.log.empty());
}

}  // namespace
}  // namespace qir
