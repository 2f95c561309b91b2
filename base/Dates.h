// Dates and times.
//
// A date is the 10-character text " 5. 3.2024": day and month right-aligned
// in two columns with a space instead of a leading zero, "." in columns 3 and
// 6, the year in columns 7 to 10; an empty or blank text is no date. Dates
// compare as the number yyyymmdd (DateToLong). Every year divisible by 4 is a
// leap year: the suite's files were written by that rule.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/Str.h"

namespace qir {

inline constexpr char DateSeparator = '.';
inline constexpr std::array<std::uint8_t, 12> DaysOfMonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The working date of the run: set by the shell to today at start-up and to
// the date chosen with the fiscal year; empty until then.
inline str10 ProgramDate;
// WorkingDate gives ProgramDate (QIR_OKAMZIK_DATUM_PRO_PROGRAM).
inline bool UseProgramDate = false;

struct TimeStampRec {
  std::uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

// The local date and time as the clock gives it.
struct tLocalDateTime {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
using tClock = std::function<tLocalDateTime()>;
// Replaces the computer's clock (local time); an empty function restores it.
void SetClock(tClock clock);
tLocalDateTime ClockNow();

// The time of day; the date with the day of the week (1 Sunday .. 7 Saturday).
void DecodeNowTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                   std::uint16_t& millisecond);
void DecodeToday(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day, std::uint16_t& dayOfWeek);
str10 TodayStr();
// The date recorded as the moment of an operation: ProgramDate when
// UseProgramDate is on, else today.
str10 WorkingDate();

// The date text of the parts (all right-aligned with spaces), cut to 10.
str10 FormatDateParts(std::uint16_t day, std::uint16_t month, std::uint16_t year);
str10 MakeDateStr(std::uint16_t day, std::uint16_t month, std::uint16_t year);
// Day, month and year of a padded or unpadded date ("5.3.2024"); a part that
// is not a number gives 0.
void DecodeDateStr(std::string_view date, int& day, int& month, int& year);
// 0 valid, 1 bad day, 2 bad month, 3 bad year (also for an empty text).
int ValidateDateStr(std::string_view date);
// yyyymmdd from the fixed columns; 0 for a blank or unreadable text.
std::int32_t DateToLong(std::string_view date);
str10 LongToDateStr(std::int32_t value);
// 31, 30, 29 or 28; 0 for a month outside 1..12.
int DaysInMonth(int month, int year);
// The date that many days later / earlier; a date whose day or month is out
// of range comes back unchanged.
str10 AddDaysToDate(std::string_view date, std::uint16_t days);
str10 SubDaysFromDate(std::string_view date, std::uint16_t days);
// "07" -> "2007", "99" -> "1999" (50 belongs to the 1900s); empty when the
// text is not a number from 0 to 99.
str4 ExpandYear(std::string_view year2);
// Mask "RR" (any case): " 5. 3.24"; "RRRR": the date right-aligned in 10;
// any other mask: the date unchanged.
str10 DateByMask(std::string_view date, std::string_view mask);
// yyyy-mm-dd.
str10 DateToIso(std::string_view date);

// The digits with leading zeros to at least width (at most 40 characters).
Str WordToStrZ2(std::uint16_t value, int width);
// The current time in parts: 1 hh, 2 hh:mm, 3 hh:mm:ss, 4 hh:mm:ss:ms (ms at
// least 2 digits); any other count gives an empty text.
str12 NowTimeStr(int parts);
// yyyymmdd_hhmmss.
Str NowStampCompact();
// yyyy-mm-ddThh:mm:ssZ: the local time, followed by the letter Z.
Str NowStampIso();
// dd.mm.yyyy hh:mm:ss.
Str TimeStampToStr(const TimeStampRec& stamp);

}  // namespace qir
