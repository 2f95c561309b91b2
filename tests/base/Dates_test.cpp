/*
 * Tests the date helpers. They work on fixed "dd.mm.yyyy" text with space padding, a yyyymmdd
 * number, ISO text, lenient parsing, validation codes, day arithmetic, two-digit years, masks and
 * texts taken from the clock. ClockTest replaces the clock through SetClock with a fixed time. Its
 * TearDown restores the system clock and the ProgramDate and UseProgramDate globals. CheckRows,
 * from the test support header, runs each lambda and compares its text with the expected one.
 */
#include "base/Dates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/TextRows.h"

namespace qir {
namespace {

using test::CheckRows;
using test::S;

TEST(DateText, BuildConvertAndBack) {
  struct Row {
    const char* name;
    std::uint16_t day, month, year;
    std::string text;
    std::int32_t number;
    std::string iso;
  } rows[] = {
      {"padded day and month", 5, 3, 2024, " 5. 3.2024", 20240305, "2024-03-05"},
      {"two-digit day and month", 31, 12, 1999, "31.12.1999", 19991231, "1999-12-31"},
      {"no date", 0, 0, 0, " 0. 0.   0", 0, "0000-00-00"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(FormatDateParts(r.day, r.month, r.year)), r.text);
    EXPECT_EQ(S(MakeDateStr(r.day, r.month, r.year)), r.text);
    EXPECT_EQ(DateToLong(r.text), r.number);
    EXPECT_EQ(S(LongToDateStr(r.number)), r.text);
    EXPECT_EQ(S(DateToIso(r.text)), r.iso);
  }
  // A five-digit year keeps only its first four digits.
  EXPECT_EQ(S(FormatDateParts(5, 3, 12345)), " 5. 3.1234");
}

// Day, month and year are read at fixed columns, so unpadded "5.3.2024" misses them and gives 0.
// Zero padding reads like space padding.
TEST(DateText, DateToLongReadsFixedColumns) {
  struct Row {
    const char* name;
    std::string_view text;
    std::int32_t expected;
  } rows[] = {
      {"empty", "", 0},
      {"blank", "          ", 0},
      {"unpadded text does not fit the columns", "5.3.2024", 0},
      {"letters", "ab.cd.efgh", 0},
      {"zero-led", "05.03.2024", 20240305},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(DateToLong(r.text), r.expected);
  }
}

TEST(DateText, DecodeReadsPaddedAndUnpadded) {
  struct Row {
    const char* name;
    std::string_view text;
    int day, month, year;
  } rows[] = {
      {"padded", " 5. 3.2024", 5, 3, 2024},
      {"unpadded", "5.3.2024", 5, 3, 2024},
      {"a part that is not a number", "x5.3.2024", 0, 3, 2024},
      {"missing year", "5.3", 5, 3, 0},
      {"only the first 10 characters", "05.03.20245", 5, 3, 2024},
      {"empty", "", 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Starting at -1 shows that every output is written, even for empty text, where all three
    // become 0.
    int d = -1, m = -1, y = -1;
    DecodeDateStr(r.text, d, m, y);
    EXPECT_EQ(d, r.day);
    EXPECT_EQ(m, r.month);
    EXPECT_EQ(y, r.year);
  }
}

// Codes: 0 valid, 1 bad day, 2 bad month, 3 bad year. Year is judged first, so empty text reports
// 3. Leap years follow plain divisibility by four, which makes 29. 2.2100 valid.
TEST(DateText, Validate) {
  struct Row {
    const char* name;
    std::string_view text;
    int expected;
  } rows[] = {
      {"leap day", "29. 2.2024", 0},
      {"no leap day", "29. 2.2023", 1},
      {"every fourth year is leap", "29. 2.2100", 0},
      {"30 February", "30. 2.2024", 1},
      {"31 April", "31. 4.2024", 1},
      {"bad month", " 1.13.2024", 2},
      {"month 0", " 1. 0.2024", 2},
      {"year 0", " 1. 1.   0", 3},
      {"empty", "", 3},
      {"day 0", " 0. 1.2024", 1},
      {"unpadded", "5.3.2024", 0},
      // A negative month used to index the month table before its start.
      {"negative month", " 1.-1.2024", 2},
      {"negative day", "-1. 1.2024", 1},
      {"negative year", " 1. 1.  -5", 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(ValidateDateStr(r.text), r.expected);
  }
}

TEST(DateText, DaysInMonth) {
  EXPECT_EQ(DaysInMonth(2, 1900), 29);
  EXPECT_EQ(DaysInMonth(2, 2023), 28);
  EXPECT_EQ(DaysInMonth(4, 2023), 30);
  EXPECT_EQ(DaysInMonth(12, 2023), 31);
  // Months outside 1 to 12 give 0, and the day arithmetic then returns its input unchanged.
  EXPECT_EQ(DaysInMonth(0, 2023), 0);
  EXPECT_EQ(DaysInMonth(13, 2023), 0);
}

// An invalid day such as 0 or 32 comes back unchanged. Adding 0 only normalises the padding. 15.
// 3.2024 minus 365 days lands on 16. 3.2023 because the span holds 29. 2.2024.
TEST(DayArithmetic, AddAndSubtract) {
  CheckRows({
      {"add within a month", [] { return AddDaysToDate(" 5. 3.2024", 30); }, " 4. 4.2024"},
      {"add over the year end", [] { return AddDaysToDate("31.12.2023", 1); }, " 1. 1.2024"},
      {"add to a leap day", [] { return AddDaysToDate("30. 1.2024", 30); }, "29. 2.2024"},
      {"add over a short February", [] { return AddDaysToDate("28. 2.2023", 1); }, " 1. 3.2023"},
      {"add 0 pads the text", [] { return AddDaysToDate("5.3.2024", 0); }, " 5. 3.2024"},
      {"add to day 0", [] { return AddDaysToDate(" 0. 1.2024", 5); }, " 0. 1.2024"},
      {"add to day 32", [] { return AddDaysToDate("32. 1.2024", 5); }, "32. 1.2024"},
      {"sub to a leap day", [] { return SubDaysFromDate(" 5. 3.2024", 5); }, "29. 2.2024"},
      {"sub over the year start", [] { return SubDaysFromDate(" 1. 1.2024", 1); }, "31.12.2023"},
      {"sub within a month", [] { return SubDaysFromDate("15. 3.2024", 14); }, " 1. 3.2024"},
      {"sub a year over a leap day", [] { return SubDaysFromDate("15. 3.2024", 365); }, "16. 3.2023"},
      {"sub from day 0", [] { return SubDaysFromDate(" 0. 1.2024", 5); }, " 0. 1.2024"},
  });
}

// A month outside 1..12 has no length, so the day walk never ended.
TEST(DayArithmetic, BadMonthComesBackUnchanged) {
  EXPECT_EQ(S(AddDaysToDate(" 1.13.2024", 40)), " 1.13.2024");
  EXPECT_EQ(S(AddDaysToDate(" 1. 0.2024", 40)), " 1. 0.2024");
  EXPECT_EQ(S(SubDaysFromDate(" 1.13.2024", 40)), " 1.13.2024");
  EXPECT_EQ(S(SubDaysFromDate(" 1. 0.2024", 40)), " 1. 0.2024");
}

TEST(DayArithmetic, SubtractUndoesAdd) {
  for (const char* start : {" 1. 1.2024", "29. 2.2024", "31.12.2023", "15. 7.1999"}) {
    // Counts reach 65535, the top of the 16-bit argument. The result must stay valid, lie later
    // and reverse exactly.
    for (std::uint16_t days : {1, 28, 29, 59, 365, 366, 1461, 65535}) {
      SCOPED_TRACE(std::string(start) + " +" + std::to_string(days));
      const str10 later = AddDaysToDate(start, days);
      EXPECT_EQ(ValidateDateStr(later), 0);
      EXPECT_GT(DateToLong(later), DateToLong(start));
      EXPECT_EQ(S(SubDaysFromDate(later, days)), start);
    }
  }
}

// Two-digit years 00 to 49 expand to 20xx and 50 to 99 to 19xx. Only the first two characters
// count, and non-numbers or negatives give empty text. Mask rr cuts the year to two digits, RRRR
// right-aligns to 10 characters, and other masks leave the text. WordToStrZ2 zero-pads but never
// cuts.
TEST(DateText, YearsMasksAndIso) {
  CheckRows({
      {"2000s", [] { return ExpandYear("07"); }, "2007"},
      {"1900s", [] { return ExpandYear("99"); }, "1999"},
      {"49", [] { return ExpandYear("49"); }, "2049"},
      {"50 belongs to the 1900s", [] { return ExpandYear("50"); }, "1950"},
      {"one digit", [] { return ExpandYear("7"); }, "2007"},
      {"first two characters only", [] { return ExpandYear("071"); }, "2007"},
      {"not a number", [] { return ExpandYear("xy"); }, ""},
      {"negative", [] { return ExpandYear("-5"); }, ""},
      {"empty", [] { return ExpandYear(""); }, ""},
      {"mask rr", [] { return DateByMask(" 5. 3.2024", "rr"); }, " 5. 3.24"},
      {"mask RRRR", [] { return DateByMask(" 5. 3.2024", "RRRR"); }, " 5. 3.2024"},
      {"mask RRRR aligns", [] { return DateByMask("5.3.2024", "RRRR"); }, "  5.3.2024"},
      {"other mask", [] { return DateByMask("5.3.2024", "DD"); }, "5.3.2024"},
      {"iso", [] { return DateToIso(" 5. 3.2024"); }, "2024-03-05"},
      {"word with zeros", [] { return WordToStrZ2(7, 3); }, "007"},
      {"word wider than the width", [] { return WordToStrZ2(12345, 2); }, "12345"},
      {"time stamp",
       [] {
         return TimeStampToStr({2024, 3, 5, 9, 5, 7});
       },
       "05.03.2024 09:05:07"},
  });
}

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures this and reads now_ on each call, so a test that changes now_ moves the
    // clock for every later call.
    SetClock([this] { return now_; });
  }
  void TearDown() override {
    // An empty function returns the helpers to the system clock.
    SetClock({});
    ProgramDate = savedDate_;
    UseProgramDate = savedUse_;
  }
  tLocalDateTime now_{2024, 3, 5, 9, 5, 7, 42};
  str10 savedDate_ = ProgramDate;
  bool savedUse_ = UseProgramDate;
};

TEST_F(ClockTest, TimeTexts) {
  CheckRows({
      {"no parts", [] { return NowTimeStr(0); }, ""},
      {"hours", [] { return NowTimeStr(1); }, "09"},
      {"minutes", [] { return NowTimeStr(2); }, "09:05"},
      {"seconds", [] { return NowTimeStr(3); }, "09:05:07"},
      {"milliseconds", [] { return NowTimeStr(4); }, "09:05:07:42"},
      {"too many parts", [] { return NowTimeStr(5); }, ""},
      {"compact stamp", [] { return NowStampCompact(); }, "20240305_090507"},
      {"iso stamp", [] { return NowStampIso(); }, "2024-03-05T09:05:07Z"},
      {"today", [] { return TodayStr(); }, " 5. 3.2024"},
  });
  now_.Millisecond = 5;
  // Milliseconds are padded to at least two digits, not three.
  EXPECT_EQ(S(NowTimeStr(4)), "09:05:07:05");
  now_.Millisecond = 999;
  EXPECT_EQ(S(NowTimeStr(4)), "09:05:07:999");
}

TEST_F(ClockTest, DecodeNowAndToday) {
  std::uint16_t h = 0, mi = 0, s = 0, ms = 0;
  DecodeNowTime(h, mi, s, ms);
  EXPECT_EQ(h, 9);
  EXPECT_EQ(mi, 5);
  EXPECT_EQ(s, 7);
  EXPECT_EQ(ms, 42);
  std::uint16_t y = 0, m = 0, d = 0, dow = 0;
  DecodeToday(y, m, d, dow);
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(d, 5);
  // Day-of-week numbering starts with Sunday as 1.
  EXPECT_EQ(dow, 3);  // Tuesday
  now_ = {2024, 3, 10, 0, 0, 0, 0};
  DecodeToday(y, m, d, dow);
  EXPECT_EQ(dow, 1);  // Sunday
}

TEST_F(ClockTest, WorkingDateFollowsTheSwitch) {
  ProgramDate = "31.12.2023";
  UseProgramDate = false;
  // WorkingDate gives ProgramDate only while UseProgramDate is set, and otherwise today's date
  // from the clock.
  EXPECT_EQ(S(WorkingDate()), " 5. 3.2024");
  UseProgramDate = true;
  EXPECT_EQ(S(WorkingDate()), "31.12.2023");
}

TEST(SystemClock, GivesAValidDate) {
  SetClock({});
  // The real time is unknown, so only the shape and validity of the results are checked.
  EXPECT_EQ(ValidateDateStr(TodayStr()), 0);
  EXPECT_EQ(NowTimeStr(3).size(), 8u);
}

}  // namespace
}  // namespace qir
