/*
 * Tests the field validators and their check functions. A validator built by its Init holds
 * exactly one kind: character set, range or path. Each check returns whether the text is accepted
 * and reports a refusal through the message port. Every case creates its own tFakeUi, whose log
 * collects those messages. That way each case checks both the result and the exact message text,
 * or that no message was given.
 */
#include "ui/Validators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

using test::tFakeUi;

TEST(ValidatorsTest, ConstructorsSetExactlyOneKind) {
  const auto chars = CharFilterValidator::Init(CharSetOf("0123456789?"));
  // The three flags are summed as integers, so a total of 1 means exactly one kind is set.
  EXPECT_EQ(chars->IsCharSet + chars->IsRange + chars->IsPath, 1);
  EXPECT_TRUE(chars->IsCharSet);
  const auto range = RangeValidator::Init(-1, 5);
  EXPECT_EQ(range->IsCharSet + range->IsRange + range->IsPath, 1);
  EXPECT_TRUE(range->IsRange);
  // A numeric range leaves both date bounds empty, and CheckDateRange then compares against 0, as
  // the end of DateRangeComparesAsNumbers shows.
  EXPECT_TRUE(range->MinDate.empty());
  EXPECT_TRUE(range->MaxDate.empty());

  const struct {
    char c;
    bool in;
  } cases[] = {{'1', true}, {'?', true}, {'A', false}, {'-', false}, {'\0', false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.c));
    // Casting to unsigned char keeps codes above 127 positive when they index the set.
    EXPECT_EQ(InCharSet(*chars, static_cast<unsigned char>(c.c)), c.in);
  }
  // Every code has its own bit, the upper half too.
  EXPECT_TRUE(InCharSet(*CharFilterValidator::Init(CharSetOf("Ž"_w)), 0x8E));
}

TEST(ValidatorsTest, RangeBoundsAreInclusiveAndReportedFormatted) {
  const struct {
    const char* name;
    double min, max;
    const char* text;
    int width, decimals;
    bool ok;
    const char* message;  // UTF-8, nullptr: none
  } cases[] = {
      {"upper bound", 0, 12, "12", 2, 0, true, nullptr},
      {"lower bound", 0, 12, "0", 2, 0, true, nullptr},
      {"above", 0, 12, "13", 2, 0, false,
       "CHYBA: Maximální přípustná hodnota údaje je \x0E"
       "12 !\x03"},
      {"below with decimal comma", 0, 100, "-0,5", 8, 2, false,
       "CHYBA: Minimální přípustná hodnota údaje je     0,00 !\x03"},
      {"decimal point", 1.5, 2, "1.25", 5, 2, false,
       "CHYBA: Minimální přípustná hodnota údaje je  1,50 !\x03"},
      {"thousands in the bound", 0, 12345.5, "20000", 9, 1, false,
       "CHYBA: Maximální přípustná hodnota údaje je \x0E"
       " 12.345,5 !\x03"},
  };
  // The bound in the message is formatted with the field's width and decimals, using a decimal
  // comma and a dot for thousands. For example, 0 with width 8 and 2 decimals gives "    0,00",
  // and 12345.5 with width 9 and 1 decimal gives " 12.345,5". An input written with a decimal
  // point, "1.25", is still read as a number and refused below 1.5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fake per case keeps each log to the messages of that one check.
    tFakeUi fake;
    const auto v = RangeValidator::Init(c.min, c.max);
    EXPECT_EQ(
        CheckRange(*v, c.text, static_cast<std::uint8_t>(c.width), static_cast<std::uint8_t>(c.decimals)),
        c.ok);
    EXPECT_EQ(fake.log, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
}

TEST(ValidatorsTest, DateRangeComparesAsNumbers) {
  tValidator v;
  v.IsRange = 1;
  // The dates are day, month and year padded with blanks, compared as numbers. So " 1. 3.2024" is
  // above "29. 2.2024", and "31. 1.2024" is below " 1. 2.2024", in spite of its larger day.
  v.MinDate = " 1. 2.2024";
  v.MaxDate = "29. 2.2024";
  const struct {
    const char* name;
    const char* date;
    bool ok;
    const char* message;
  } cases[] = {
      {"inside", "15. 2.2024", true, nullptr},
      {"on the bounds", "29. 2.2024", true, nullptr},
      {"before", "31. 1.2024", false, "CHYBA: Minimální přípustná hodnota údaje je \x0E 1. 2.2024 !\x03"},
      {"after", " 1. 3.2024", false,
       "CHYBA: Maximální přípustná hodnota údaje je \x0E"
       "29. 2.2024 !\x03"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tFakeUi fake;
    EXPECT_EQ(CheckDateRange(v, c.date), c.ok);
    EXPECT_EQ(fake.log, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
  // Empty date bounds count as 0: every non-empty date is refused.
  tFakeUi fake;
  EXPECT_FALSE(CheckDateRange(*RangeValidator::Init(0, 1), " 1. 1.2024"));
  EXPECT_TRUE(CheckDateRange(*RangeValidator::Init(0, 1), ""));
}

TEST(ValidatorsTest, PathGetsItsBackslashWhileThereIsRoom) {
  tValidator v;
  v.IsPath = 1;
  // With a limit of 20, a path gets a trailing backslash only while it is shorter than 20. A
  // 20-character path has no room for one and is refused.
  v.MaxPathLength = 20;
  const std::string full =
      "CHYBA: Poslední znak musí být \"\\\".\x0EPoložka je plná - nelze automaticky doplnit.\x03";
  const struct {
    const char* name;
    std::string in;
    bool ok;
    std::string out;
    const char* message;
  } cases[] = {
      {"room left", "C:\\DATA\\BAN", true, "C:\\DATA\\BAN\\", nullptr},
      {"trimmed first", "  C:\\UCTO  ", true, "C:\\UCTO\\", nullptr},
      {"already ends with it", "C:\\DATA\\", true, "C:\\DATA\\", nullptr},
      {"empty", "   ", true, "", nullptr},
      {"full", std::string(20, 'A'), false, std::string(20, 'A'), full.c_str()},
      {"cut to 79 first", std::string(85, 'B') + "\\", false, std::string(79, 'B'), full.c_str()},
  };
  // CheckPath edits text in place: it trims blanks, cuts to 79 characters, then adds the backslash
  // if it fits. The 86-character case is first cut to 79 B's, which already pass the limit of 20,
  // so it is refused without a backslash. An all-blank path trims to empty and is accepted as it
  // is.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tFakeUi fake;
    Str text(c.in);
    EXPECT_EQ(CheckPath(v, text), c.ok);
    EXPECT_EQ(text.str(), c.out);
    EXPECT_EQ(fake.log, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
}

TEST(ValidatorsTest, SumLinkStartsWithEmptyCounters) {
  int owner = 0;
  // With no routines given, the link keeps only its owner pointer, and both counters start at 0.
  const auto link = SumLink::Init({}, {}, &owner);
  EXPECT_EQ(link->Owner, &owner);
  EXPECT_EQ(link->Counter1, 0);
  EXPECT_EQ(link->Counter2, 0);
  EXPECT_FALSE(link->ValueRoutine);
}

}  // namespace
}  // namespace qir
