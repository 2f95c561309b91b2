/*
 * Checks the conversion between a typed bank account number and its sixteen-digit stored form, and
 * back again. NormalizeAccountNumber fills a ShortStr<16>, and FormatAccountNumber fills a
 * ShortStr<18> with a dash before the last ten digits. Each table case runs under SCOPED_TRACE, so
 * a failure names its case. The last test checks that formatting a stored number and normalizing
 * the result gives back the same digits.
 */
#include "ui/BankAccount.h"

#include <gtest/gtest.h>

namespace qir {
namespace {

// The stored form is a six-digit prefix and a ten-digit number, each padded with zeros on the
// left. For example, "19-2000" becomes 000019 followed by 0000002000.
TEST(NormalizeAccountNumber, TypedForms) {
  const struct {
    const char* name;
    const char* typed;
    const char* stored;
  } cases[] = {
      {"prefix and number", "12-1234567890", "0000121234567890"},
      {"ten digits", "1234567890", "0000001234567890"},
      {"fourteen digits", "12345678901234", "0012345678901234"},
      {"dash fourth from the end: six and three", "123456-789", "0000000123456789"},
      {"dash fourth from the end: five and four", "12345-6789", "0123450000006789"},
      {"spaces and letters skipped", " 12 - 12345x67890", "0000121234567890"},
      {"prefix of seven keeps its first six", "1234567-1234567890", "1234561234567890"},
      {"short number", "19-2000", "0000190000002000"},
      {"empty", "", "0000000000000000"},
      {"only the first 18 characters", "000012-1234567890999", "0000122345678909"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShortStr<16> result;
    NormalizeAccountNumber(c.typed, result);
    EXPECT_EQ(result.view(), c.stored);
  }
}

// Stored values of sixteen or more characters get a dash after the sixth. Ten or fewer stay as
// given, and eleven gives one digit, a dash, then ten.
TEST(FormatAccountNumber, StoredForms) {
  const struct {
    const char* name;
    const char* stored;
    const char* shown;
  } cases[] = {
      {"sixteen digits", "0000121234567890", "000012-1234567890"},
      {"zeros kept", "0000000000000001", "000000-0000000001"},
      {"ten unchanged", "1234567890", "1234567890"},
      {"shorter unchanged", "123", "123"},
      {"eleven", "01234567890", "0-1234567890"},
      {"only 16 characters count", "000012123456789099", "000012-1234567890"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShortStr<18> result;
    FormatAccountNumber(c.stored, result);
    EXPECT_EQ(result.view(), c.shown);
  }
}

TEST(AccountNumber, StoredFormSurvivesTheRoundTrip) {
  ShortStr<18> shown;
  ShortStr<16> stored;
  FormatAccountNumber("0000192000145399", shown);
  NormalizeAccountNumber(shown, stored);
  EXPECT_EQ(stored.view(), "0000192000145399");
}

}  // namespace
}  // namespace qir
