/*
 * Handles dates as the fixed-column date texts: splits them into day, month and year, validates
 * them, turns them into the yyyymmdd number or ISO form and back, and walks them by days. Every
 * function that needs the present moment reads ClockNow, which calls the function stored by
 * SetClock when one is set and the local system clock otherwise, so a test can fix the time. Date
 * texts are built by FormatDateParts, whose padded layout DecodeDateStr and the column readers
 * expect.
 */
#include "base/Dates.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <utility>

#include "base/Numbers.h"
#include "base/Text.h"

namespace qir {

namespace {

// A function-local static, so the slot exists before the first SetClock or ClockNow call whatever
// the order of static initialisation.
tClock& ClockSlot() {
  static tClock clock;
  return clock;
}

tLocalDateTime SystemNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t tt = system_clock::to_time_t(now);
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, hence the additions below.
  localtime_r(&tt, &tm);
  tLocalDateTime t;
  t.Year = tm.tm_year + 1900;
  t.Month = tm.tm_mon + 1;
  t.Day = tm.tm_mday;
  t.Hour = tm.tm_hour;
  t.Minute = tm.tm_min;
  t.Second = tm.tm_sec;
  // The milliseconds come from the same time point as the rest: an epoch count of 1712345678901 ms
  // gives 901.
  t.Millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return t;
}

// Copy(s, pos, count) with 1-based pos, clipped to the text.
std::string_view Columns(std::string_view s, std::size_t pos, std::size_t count) {
  // Callers pass pos of at least 1; a pos past the end gives an empty view and substr clips count,
  // so Columns(" 5. 3.2024", 7, 4) is "2024" and an 8-character text gives only "20".
  if (pos > s.size()) return {};
  return s.substr(pos - 1, count);
}

// Zero-padded to 2 and 4 digits through WordToStrZ2, after a cast to 16 bits.
std::string Z2(int value) { return std::string(WordToStrZ2(static_cast<std::uint16_t>(value), 2)); }
std::string Z4(int value) { return std::string(WordToStrZ2(static_cast<std::uint16_t>(value), 4)); }

bool IsLeapYear(int year) { return year % 4 == 0; }

// A date that day arithmetic can walk from.
bool Walkable(int day, int month) { return day >= 1 && day <= 31 && month >= 1 && month <= 12; }

}  // namespace

void SetClock(tClock clock) { ClockSlot() = std::move(clock); }

tLocalDateTime ClockNow() { return ClockSlot() ? ClockSlot()() : SystemNow(); }

void DecodeNowTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                   std::uint16_t& millisecond) {
  const tLocalDateTime t = ClockNow();
  hour = static_cast<std::uint16_t>(t.Hour);
  minute = static_cast<std::uint16_t>(t.Minute);
  second = static_cast<std::uint16_t>(t.Second);
  millisecond = static_cast<std::uint16_t>(t.Millisecond);
}

void DecodeToday(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day, std::uint16_t& dayOfWeek) {
  using namespace std::chrono;
  const tLocalDateTime t = ClockNow();
  year = static_cast<std::uint16_t>(t.Year);
  month = static_cast<std::uint16_t>(t.Month);
  day = static_cast<std::uint16_t>(t.Day);
  const year_month_day ymd{std::chrono::year{t.Year}, std::chrono::month{static_cast<unsigned>(t.Month)},
                           std::chrono::day{static_cast<unsigned>(t.Day)}};
  // c_encoding numbers Sunday 0 to Saturday 6; adding 1 gives the 1..7 of the header.
  dayOfWeek = static_cast<std::uint16_t>(weekday{sys_days{ymd}}.c_encoding() + 1);
}

str10 TodayStr() {
  const tLocalDateTime t = ClockNow();
  return FormatDateParts(static_cast<std::uint16_t>(t.Day), static_cast<std::uint16_t>(t.Month),
                         static_cast<std::uint16_t>(t.Year));
}

str10 WorkingDate() { return UseProgramDate ? ProgramDate : TodayStr(); }

str10 FormatDateParts(std::uint16_t day, std::uint16_t month, std::uint16_t year) {
  Str s = WordToStr(day, 2);
  s += DateSeparator;
  s += WordToStr(month, 2);
  s += DateSeparator;
  s += WordToStr(year, 4);
  return str10(s);
}

str10 MakeDateStr(std::uint16_t day, std::uint16_t month, std::uint16_t year) {
  return FormatDateParts(day, month, year);
}

// Only the first 10 characters count and spaces are dropped, so " 5. 3.2024" and "5.3.2024" both
// give 5, 3, 2024. Each pass reads up to the next separator; once none is left, the whole rest is
// read and erased, so the parts after it read as 0.
void DecodeDateStr(std::string_view date, int& day, int& month, int& year) {
  std::string t(date.substr(0, 10));
  std::erase(t, ' ');
  int parts[3] = {0, 0, 0};
  for (int& part : parts) {
    const auto sep = t.find(DateSeparator);
    std::int32_t v = 0;
    StrToIntExact(std::string_view(t).substr(0, sep), v);
    part = v;
    t.erase(0, sep == std::string::npos ? std::string::npos : sep + 1);
  }
  day = parts[0];
  month = parts[1];
  year = parts[2];
}

// The year is checked first, then the month, then the day, so a text bad in several parts reports
// the year. 29. 2.2023 fails February's 28 and then IsLeapYear, giving 1.
int ValidateDateStr(std::string_view date) {
  int day = 0, month = 0, year = 0;
  DecodeDateStr(date, day, month, year);
  // Negative parts are as bad as zero ones (a month below 1 must never
  // index the month table).
  if (year <= 0) return 3;
  if (month < 1 || month > 12) return 2;
  if (day < 1) return 1;
  if (day <= DaysOfMonth[month - 1]) return 0;
  if (month != 2) return 1;
  if (!IsLeapYear(year)) return 1;
  return day <= 29 ? 0 : 1;
}

// Reads the columns, not the separators, so it needs the padded form: " 5. 3.2024" gives "2024" +
// " 3" + " 5", the spaces become zeros, and the result is 20240305.
std::int32_t DateToLong(std::string_view date) {
  if (TrimStr(date).empty()) return 0;
  std::string t;
  t += Columns(date, 7, 4);
  t += Columns(date, 4, 2);
  t += Columns(date, 1, 2);
  std::replace(t.begin(), t.end(), ' ', '0');
  std::int32_t v = 0;
  return StrToIntExact(t, v) ? v : 0;
}

// With the text at least 8 digits wide, the last two digits are the day, the two before them the
// month and the four before those the year: 20240305 gives 5, 3, 2024.
str10 LongToDateStr(std::int32_t value) {
  const std::string s(LongToStrZ(value, 10));
  const std::size_t n = s.size();
  const auto part = [&](std::size_t from, std::size_t count) {
    return static_cast<std::uint16_t>(StrToLongInt(std::string_view(s).substr(from, count)));
  };
  return FormatDateParts(part(n - 2, 2), part(n - 4, 2), part(n - 8, 4));
}

int DaysInMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return DaysOfMonth[month - 1];
}

// All the days go onto the day, then whole month lengths come off, rolling the year after
// December: 30.12.2023 plus 5 gives day 35, less 31 is 4 January 2024.
str10 AddDaysToDate(std::string_view date, std::uint16_t days) {
  int d = 0, m = 0, y = 0;
  DecodeDateStr(date, d, m, y);
  // A month out of range would have no length and the walk no end.
  if (!Walkable(d, m)) return str10(date);
  d += days;
  while (d > DaysInMonth(m, y)) {
    d -= DaysInMonth(m, y);
    if (++m > 12) {
      m = 1;
      ++y;
    }
  }
  return FormatDateParts(static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(m),
                         static_cast<std::uint16_t>(y));
}

// When fewer days are taken than the day number, only the day drops. Otherwise the walk leaves the
// month, removes whole months while the rest is at least a month long, and counts the remainder
// back from that month's end: 3. 3.2024 minus 5 leaves 2, and February 2024 has 29, giving 27
// February.
str10 SubDaysFromDate(std::string_view date, std::uint16_t days) {
  int d = 0, m = 0, y = 0;
  DecodeDateStr(date, d, m, y);
  if (!Walkable(d, m)) return str10(date);
  int left = days;
  const auto previousMonth = [&] {
    if (--m < 1) {
      m = 12;
      --y;
    }
  };
  if (left < d) {
    d -= left;
  } else {
    left -= d;
    previousMonth();
    while (left >= DaysInMonth(m, y)) {
      left -= DaysInMonth(m, y);
      previousMonth();
    }
    d = DaysInMonth(m, y) - left;
  }
  return FormatDateParts(static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(m),
                         static_cast<std::uint16_t>(y));
}

// Only the first two characters count, so "2024" reads as 20 and gives 2020.
str4 ExpandYear(std::string_view year2) {
  std::int32_t v = 0;
  if (!StrToIntExact(year2.substr(0, 2), v) || v < 0 || v > 99) return {};
  return str4(WordToStr(static_cast<std::uint16_t>(v < 50 ? 2000 + v : 1900 + v), 4));
}

str10 DateByMask(std::string_view date, std::string_view mask) {
  const str10 d(date);
  const Str m = UpperStr(mask);
  // Erasing the two characters at offset 6 drops the century: " 5. 3.2024" becomes " 5. 3.24"; a
  // text shorter than 7 characters is only padded.
  if (m == "RR") {
    std::string s(d.view());
    if (s.size() >= 7) s.erase(6, 2);
    return str10(PadLeft(s, 8));
  }
  if (m == "RRRR") return str10(PadLeft(d, 10));
  return d;
}

// Built from the fixed columns like DateToLong, spaces turned to zeros: " 5. 3.2024" gives
// "2024-03-05".
str10 DateToIso(std::string_view date) {
  std::string t;
  t += Columns(date, 7, 4);
  t += '-';
  t += Columns(date, 4, 2);
  t += '-';
  t += Columns(date, 1, 2);
  std::replace(t.begin(), t.end(), ' ', '0');
  return str10(t);
}

Str WordToStrZ2(std::uint16_t value, int width) { return WordToStrZ(value, width); }

str12 NowTimeStr(int parts) {
  if (parts < 1 || parts > 4) return {};
  const tLocalDateTime t = ClockNow();
  std::string s = Z2(t.Hour);
  if (parts >= 2) s += ":" + Z2(t.Minute);
  if (parts >= 3) s += ":" + Z2(t.Second);
  // Width 2 is a minimum: 7 ms shows as "07", 123 as "123".
  if (parts == 4) s += ":" + std::string(WordToStrZ2(static_cast<std::uint16_t>(t.Millisecond), 2));
  return str12(s);
}

Str NowStampCompact() {
  const tLocalDateTime t = ClockNow();
  return Str(Z4(t.Year) + Z2(t.Month) + Z2(t.Day) + "_" + Z2(t.Hour) + Z2(t.Minute) + Z2(t.Second));
}

Str NowStampIso() {
  const tLocalDateTime t = ClockNow();
  return Str(Z4(t.Year) + "-" + Z2(t.Month) + "-" + Z2(t.Day) + "T" + Z2(t.Hour) + ":" + Z2(t.Minute) + ":" +
             Z2(t.Second) + "Z");
}

Str TimeStampToStr(const TimeStampRec& stamp) {
  return Str(Z2(stamp.Day) + "." + Z2(stamp.Month) + "." + Z4(stamp.Year) + " " + Z2(stamp.Hour) + ":" +
             Z2(stamp.Minute) + ":" + Z2(stamp.Second));
}

}  // namespace qir
