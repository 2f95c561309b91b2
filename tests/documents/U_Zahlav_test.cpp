// The header of the accounting document: the period-against-date check, the
// rate check and the opening balance of the bank account.
#include "documents/U_Zahlav.h"

#include <gtest/gtest.h>

#include "tests/documents/AcctDocWorld.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-header-XXXXXX"));

TDocumentKey Key(int year, int month, std::string_view series, int number = 0) {
  TDocumentKey k;
  k.Year = static_cast<std::uint16_t>(year);
  k.Month = static_cast<std::uint16_t>(month);
  k.Series = series;
  k.Number = number;
  return k;
}

TEST(HeaderChecks, PeriodAgainstDate) {
  struct tCase {
    int Year, Month;
    const char* Series;
    const char* Datum;
    bool Asks;
  } cases[] = {
      {2024, 3, "0012", "15.03.2024", false}, {2024, 3, "0012", "15.04.2024", true},
      {2024, 3, "0012", "15.03.2023", true},  {2024, 3, " O01", "15.04.2024", false},
      {2024, 3, " U01", "01.01.2025", false}, {2024, 3, "O012", "15.04.2024", true},
      {2024, 3, "0012", "15. 3.2024", false}, {2024, 3, "0012", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PeriodDateMismatch(Key(c.Year, c.Month, c.Series), c.Datum), c.Asks) << c.Series << c.Datum;
}

TEST(HeaderChecks, RateOfAForeignCurrency) {
  EXPECT_FALSE(RateIsInvalid(false, 0, 0));
  EXPECT_TRUE(RateIsInvalid(true, 0, 1));
  EXPECT_TRUE(RateIsInvalid(true, 0.0000004, 1));
  EXPECT_TRUE(RateIsInvalid(true, 25.3, 0));
  EXPECT_FALSE(RateIsInvalid(true, 25.3, 1));
}

class OpeningBalanceTest : public test::tAcctDocWorld {
 protected:
  void TearDown() override {
    CloseAccountingDocumentFiles(headers, lines);
    tAcctDocWorld::TearDown();
  }
  void Line(int month, int number, double md, double dal, std::uint16_t su = 221, std::uint16_t ae = 1,
            std::string_view series = "0012") {
    static int row = 0;
    auto l = test::LineOf(1, test::DocIdentOf(number, month, series), ++row, su, ae, md, dal);
    ASSERT_TRUE(lines->AddRecord(&l));
  }
  tAcctDocHeaders headers;
  tAcctDocLines lines;
};

// A kind numbered within the month: February's statement 7 counts for
// March's statement 3, and an edited statement leaves its own lines out.
TEST_F(OpeningBalanceTest, EarlierPeriodsWholeOwnPeriodBelowTheNumber) {
  ASSERT_TRUE(OpenAccountingDocumentFiles(headers, lines, false));
  Line(1, 1, 1000, 0);
  Line(2, 7, 0, 200.5);
  Line(3, 1, 50, 0);
  Line(3, 2, 0, 20);
  Line(3, 3, 999, 0);                  // the document itself
  Line(3, 4, 777, 0);                  // a later one of the same month
  Line(4, 1, 555, 0);                  // a later month
  Line(2, 1, 123, 0, 221, 2);          // another account
  Line(2, 1, 321, 0, 221, 1, "0013");  // another kind
  Line(91, 1, 1, 0);                   // a closing period

  EXPECT_DOUBLE_EQ(OpeningBalance(*lines, 10, 221, 1, "0012", Key(2024, 3, "0012", 3)),
                   10 + 1000 - 200.5 + 50 - 20);
  // Not numbered yet: the whole of its own period.
  EXPECT_DOUBLE_EQ(OpeningBalance(*lines, 0, 221, 1, "0012", Key(2024, 3, "0012", 0)),
                   1000 - 200.5 + 50 - 20 + 999 + 777);
  EXPECT_DOUBLE_EQ(OpeningBalance(*lines, 0, 221, 1, "0012", Key(2024, 1, "0012", 1)), 0);
  EXPECT_DOUBLE_EQ(OpeningBalance(*lines, 0, 221, 2, "0012", Key(2024, 12, "0012", 1)), 123);
  EXPECT_DOUBLE_EQ(OpeningBalance(*lines, 0, 221, 1, "0012", Key(2024, 92, "0012", 1)),
                   1000 - 200.5 + 50 - 20 + 999 + 777 + 555 + 1);
  EXPECT_DOUBLE_EQ(OpeningBalance(*lines, 5, 999, 9, "0012", Key(2024, 3, "0012", 3)), 5);
}

}  // namespace
}  // namespace qir
