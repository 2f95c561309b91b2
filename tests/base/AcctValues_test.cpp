/*
 * Tests the account-value helpers. They cover rate conversion in both directions, the
 * rounding-mode, payment-form and settlement-kind lists, the zero-amount check by currency,
 * pairing-mark emptiness, off-balance account classification and the bank code list. Most tests
 * run rows under SCOPED_TRACE, so a failure names its row. The off-balance test writes the globals
 * DataInstallRecord and ProcessedPeriod, and its fixture restores them after the test. Texts come
 * back in windows-1250 and pass through ToUtf8 before they are compared with UTF-8 literals.
 */
#include "base/AcctValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"

namespace qir {
namespace {

// Keeps list order, so a whole list can be checked with one EXPECT_EQ against a vector of UTF-8
// literals.
std::vector<std::string> Utf8Texts(const tComboItems& items) {
  std::vector<std::string> out;
  for (const Str& item : items) out.push_back(ToUtf8(item));
  return out;
}

// Restores the chart kind and the processed year that the cases set.
class OffBalanceAccountTest : public ::testing::Test {
 protected:
  void TearDown() override {
    DataInstallRecord = savedRecord_;
    ProcessedPeriod = savedPeriod_;
  }

 private:
  // These copies are taken when gtest constructs the fixture, before the test body writes the
  // globals, so TearDown puts back the values from before the test.
  tDataInstallRecord savedRecord_ = DataInstallRecord;
  tProcessedPeriod savedPeriod_ = ProcessedPeriod;
};

TEST(ConvertByRate, ForeignToNational) {
  struct Row {
    const char* name;
    std::uint8_t decimals;
    double amount, quantity, rate, expected;
  } rows[] = {
      {"quantity and rate 1 leave the amount unrounded", 2, 100.123, 1, 1, 100.123},
      {"rate per 100 units", 2, 100, 100, 16.2, 16.20},
      {"rounded to 2 decimals", 2, 1234.567, 1, 25.5, 31481.46},
      {"quantity 0 gives 0", 2, 100, 0, 25, 0},
      {"quantity and rate 0 leave the amount", 2, 100, 0, 0, 100},
      {"quantity and rate near 1 at 2 decimals", 2, 100.123, 1.004, 0.996, 100.123},
      {"negative amount", 2, -1234.567, 1, 25.5, -31481.46},
      {"0 decimals", 0, 100, 3, 10, 333},
      {"99 decimals: not rounded", 99, 10, 3, 1, 10.0 / 3.0},
  };
  // Worked rows: 100 at rate 16.2 per 100 units gives 100 * 16.2 / 100 = 16.20. 1234.567 * 25.5 =
  // 31481.4585 rounds to 31481.46. At 0 decimals, 100 * 10 / 3 = 333.33 gives 333. Quantity 0
  // gives 0, but quantity and rate both 0 return the amount untouched.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_DOUBLE_EQ(ConvertByRateExt(r.decimals, r.amount, r.quantity, r.rate), r.expected);
    // ConvertByRate takes no decimals argument, so it is checked only on 2-decimal rows. This pins
    // it to ConvertByRateExt at 2 decimals.
    if (r.decimals == 2) {
      EXPECT_DOUBLE_EQ(ConvertByRate(r.amount, r.quantity, r.rate), r.expected);
    }
  }
}

// The inverse divides by the rate: 2550 / 25.5 * 1 = 100.00, and 100 * 100 / 16.2 = 617.283...
// rounds to 617.28. A zero rate must give 0 rather than a division result.
TEST(ConvertByRate, NationalToForeign) {
  struct Row {
    const char* name;
    std::uint8_t decimals;
    double amount, quantity, rate, expected;
  } rows[] = {
      {"one unit", 2, 2550, 1, 25.5, 100.00},
      {"rate per 100 units", 2, 100, 100, 16.2, 617.28},
      {"rate 0 gives 0", 2, 2550, 1, 0, 0},
      {"negative amount", 2, -2550, 1, 25.5, -100.00},
      {"99 decimals: not rounded", 99, 10, 1, 3, 10.0 / 3.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_DOUBLE_EQ(ConvertByRateInvExt(r.decimals, r.amount, r.quantity, r.rate), r.expected);
    if (r.decimals == 2) {
      EXPECT_DOUBLE_EQ(ConvertByRateInv(r.amount, r.quantity, r.rate), r.expected);
    }
  }
}

// The four items pair with codes 2, 1, 50 and 0 in that order. Codes 3 and 255 fall to item 0,
// which maps back to code 2. Item 4, past the list, also gives code 2.
TEST(RoundingModes, ItemsAndCodes) {
  EXPECT_EQ(Utf8Texts(RoundingModeItems()),
            (std::vector<std::string>{" na haléře", " na desetníky", " na padesátníky", " na koruny"}));
  struct Row {
    std::uint8_t code;
    std::uint16_t item;
    std::uint8_t back;
  } rows[] = {{2, 0, 2}, {1, 1, 1}, {50, 2, 50}, {0, 3, 0}, {3, 0, 2}, {255, 0, 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.code));
    EXPECT_EQ(RoundingCodeToItem(r.code), r.item);
    EXPECT_EQ(RoundingItemToCode(RoundingCodeToItem(r.code)), r.back);
  }
  EXPECT_EQ(RoundingItemToCode(4), 2);
}

// Codes without a form, here 9, 12 and 255, give a single space.
TEST(PaymentForms, TextsAndItems) {
  struct Row {
    std::uint8_t code;
    const char* text;
  } rows[] = {{0, "příkaz k úhradě"},  {1, "inkasní příkaz"}, {8, "směnkou"}, {9, " "},
              {10, "platební kartou"}, {11, "zápočtem"},      {12, " "},      {255, " "}};
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.code));
    EXPECT_EQ(ToUtf8(PaymentFormText(r.code)), r.text);
  }
  // PaymentFormItems puts the given list after its own entries: 12 forms plus the one passed item
  // make 13. The blank code 9 keeps its slot, so items 0, 9 and 11 match codes 0, 9 and 11.
  const std::vector<std::string> items = Utf8Texts(PaymentFormItems(AddComboItem("jiná"_w, {})));
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(items[0], " příkaz k úhradě");
  EXPECT_EQ(items[9], " ");
  EXPECT_EQ(items[11], " zápočtem");
  EXPECT_EQ(items[12], " jiná");
}

// Kinds 0 to 6 have texts, and 7 gets the unknown-kind text. The list has exactly one entry per
// known kind.
TEST(SettlementKinds, TextsAndItems) {
  EXPECT_EQ(ToUtf8(SettlementKindText(0)), "úhrada faktury");
  EXPECT_EQ(ToUtf8(SettlementKindText(3)), "kurzový rozdíl z neuhrazené pohledávky k rozvahovému dni");
  EXPECT_EQ(ToUtf8(SettlementKindText(6)), "skonto fa");
  EXPECT_EQ(ToUtf8(SettlementKindText(7)), "neznámý druh úhrady");
  const std::vector<std::string> items = Utf8Texts(SettlementKindItems());
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items.front(), " úhrada faktury");
  EXPECT_EQ(items[4], " kurzový rozdíl zaúčtovaný manuálně uživatelem");
  EXPECT_EQ(items.back(), " skonto fa");
}

// Empty or blank currency means national and reads the third amount. Any other code reads the
// second amount. The first amount never decides a row here. 0.004 counts as zero, while 0.01 and
// -0.005 do not.
TEST(AmountIsZero, ReadsTheAmountOfTheDocumentCurrency) {
  struct Row {
    const char* name;
    const char* currency;
    double first, second, third;
    bool expected;
  } rows[] = {
      {"national: third amount zero", "", 5, 5, 0.004, true},
      {"national: third amount not zero", "", 0, 0, 0.01, false},
      {"blank code is national", "   ", 0, 0, 0.01, false},
      {"foreign: second amount zero", "EUR", 5, 0, 100, true},
      {"foreign: second amount not zero", "EUR", 0, -0.005, 0, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(AmountIsZero(r.currency, r.first, r.second, r.third), r.expected);
  }
}

TEST(PairingMark, AnyWordMarksThePairing) {
  // Value-initialised, so every word is zero. Setting any one word, here index 5, flips both
  // predicates, which are each other's negation.
  tPairingMark mark{};
  EXPECT_TRUE(RecordIsEmpty(mark));
  EXPECT_FALSE(RecordIsNotEmpty(mark));
  mark[5] = 1;
  EXPECT_FALSE(RecordIsEmpty(mark));
  EXPECT_TRUE(RecordIsNotEmpty(mark));
}

// Per the rows, 701 is off-balance only for kinds 2 to 4. Groups 72, 79 and 97 and account 801 are
// off-balance for the kinds shown. 901 is off-balance for kinds 0, 1 and 5, and for kind 3 only
// from 2010. Unknown kind 7 never counts. 000/0 counts only with a non-empty code, even under kind
// 6.
TEST_F(OffBalanceAccountTest, ByChartKindAndYear) {
  struct Row {
    const char* name;
    std::uint16_t kind;
    std::uint16_t year;
    std::uint16_t synthetic, analytic;
    const char* code;
    bool expected;
  } rows[] = {
      {"701 kind 0", 0, 2024, 701, 0, "", false},
      {"701 kind 1", 1, 2024, 701, 0, "", false},
      {"701 kind 2", 2, 2024, 701, 0, "", true},
      {"701 kind 3", 3, 2024, 701, 0, "", true},
      {"701 kind 4", 4, 2024, 701, 0, "", true},
      {"701 kind 5", 5, 2024, 701, 0, "", false},
      {"721 kind 0: group 72", 0, 2024, 721, 0, "", true},
      {"799 kind 1: group 79", 1, 2024, 799, 0, "", true},
      {"801 kind 1", 1, 2024, 801, 0, "", true},
      {"901 kind 0", 0, 2024, 901, 0, "", true},
      {"901 kind 1", 1, 2024, 901, 0, "", true},
      {"901 kind 2", 2, 2024, 901, 0, "", false},
      {"901 kind 4", 4, 2024, 901, 0, "", false},
      {"901 kind 5", 5, 2024, 901, 0, "", true},
      {"901 kind 3 before 2010", 3, 2009, 901, 0, "", false},
      {"901 kind 3 from 2010", 3, 2010, 901, 0, "", true},
      {"971 kind 2: group 97", 2, 2024, 971, 0, "", true},
      {"971 kind 3 before 2010", 3, 2009, 971, 0, "", true},
      {"601 kind 5", 5, 2024, 601, 0, "", false},
      {"31 is class 0", 0, 2024, 31, 0, "", false},
      {"unknown kind", 7, 2024, 901, 0, "", false},
      {"account 000/0 with a code", 6, 2024, 0, 0, "ABC", true},
      {"account 000/0 without a code", 0, 2024, 0, 0, "", false},
      {"account 000/1 with a code", 0, 2024, 0, 1, "ABC", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // IsOffBalanceAccount reads these globals, so they are set before each call. The fixture
    // restores them afterwards.
    DataInstallRecord.CharakterFirmy = r.kind;
    ProcessedPeriod.Year = r.year;
    EXPECT_EQ(IsOffBalanceAccount(r.synthetic, r.analytic, r.code), r.expected);
  }
}

// The list separates lines with CR alone. Each line is a four-digit code, a space and the bank
// name.
TEST(BankCodeList, FortyLinesInTheirOrder) {
  const std::string text = ToUtf8(BankCodeListText());
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each CR ends a line and the search continues after it. The tail after the last CR becomes the
  // final line, so a trailing CR would add an empty 41st line and fail the count.
  for (std::size_t cr; (cr = text.find('\r', start)) != std::string::npos; start = cr + 1)
    lines.push_back(text.substr(start, cr - start));
  lines.push_back(text.substr(start));
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines.front(), "5400 ABN AMRO Bank N.V.");
  EXPECT_EQ(lines[8], "0710 Česká národní banka");
  EXPECT_EQ(lines[33], "8060 Stavební spořitelna České; spořitelny, a.s.");
  EXPECT_EQ(lines.back(), "0400 Živnostenská banka, a.s.");
  EXPECT_EQ(text.find('\n'), std::string::npos);
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    // Guarantees that line[4] exists and that a name follows the code.
    ASSERT_GT(line.size(), 5u);
    // The first non-digit at index 4 means exactly four leading digits.
    EXPECT_EQ(line.find_first_not_of("0123456789"), 4u);
    EXPECT_EQ(line[4], ' ');
  }
}

}  // namespace
}  // namespace qir
