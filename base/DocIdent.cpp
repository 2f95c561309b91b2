/*
 * Builds, parses, orders and checks document identifications and fiscal-year periods. An
 * identification has the year in columns 1-4, the month in 5-6 (two digits, or two raw bytes for a
 * month of 100 or more), the series in 7-10 and the number in 11-15; the kind variant puts a kind
 * digit in front. The order keys replace year and month by "0000" or "0001", so documents outside
 * the current fiscal year compare below those inside. The range checks read the shared
 * FiscalYearBounds and FiscalYearDef, and with warn set they show a message through
 * ShowInfoMessage.
 */
#include "base/DocIdent.h"

#include <algorithm>
#include <string>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"

namespace qir {

namespace {

// Placed between the lines of message texts and after their last line.
constexpr char kLineBreak = '\x0E';
constexpr char kEndMark = '\x03';

// Characters pos..pos+len-1 (1-based), as far as the text reaches.
std::string_view Copy(std::string_view s, std::size_t pos, std::size_t len) {
  if (pos < 1 || pos > s.size()) return {};
  return s.substr(pos - 1, len);
}

std::string_view Cut(std::string_view s, std::size_t n) { return s.substr(0, std::min(s.size(), n)); }

// Values are cast to 16 bits; Word has no width, Word2 width 2, and Zeros pads with zeros.
std::string Word(std::uint32_t value) { return std::string(WordToStr(static_cast<std::uint16_t>(value), 0)); }
std::string Word2(std::uint32_t value) {
  return std::string(WordToStr(static_cast<std::uint16_t>(value), 2));
}
std::string Zeros(std::uint32_t value, int width) {
  return std::string(WordToStrZ(static_cast<std::uint16_t>(value), width));
}

// Period(2024, 3) is 202403, so periods compare as numbers in calendar order.
std::int32_t Period(std::int32_t year, std::int32_t month) { return year * 100 + month; }

std::int32_t FirstPeriod() { return Period(FiscalYearBounds.FirstYear, FiscalYearBounds.FirstMonth); }
std::int32_t LastPeriod() { return Period(FiscalYearBounds.LastYear, FiscalYearBounds.LastMonth); }

// Months 91-98 are the closing periods, accepted only in the last year of a fiscal year.
bool IsClosingMonth(std::int32_t month) { return month >= 91 && month <= 98; }

// "[ 7/2023 až 6/2024 ]"
std::string BoundsText(std::uint32_t firstMonth, std::uint32_t firstYear, std::uint32_t lastMonth,
                       std::uint32_t lastYear) {
  return "[ " + Word(firstMonth) + "/" + Word(firstYear) + std::string(" až "_w) + Word(lastMonth) + "/" +
         Word(lastYear) + " ]";
}

std::string FiscalYearBoundsText() {
  return BoundsText(FiscalYearBounds.FirstMonth, FiscalYearBounds.FirstYear, FiscalYearBounds.LastMonth,
                    FiscalYearBounds.LastYear);
}

std::string ClosingPeriodsText() {
  const std::string year = Word(FiscalYearBounds.LastYear);
  return "[ 91/" + year + std::string(" až "_w) + "98/" + year + " ]";
}

std::string PeriodText(std::uint16_t month, std::uint16_t year) {
  return Word2(month) + "/" + Zeros(year, 4);
}

// The message head that names a document and its period.
std::string DocumentLines(std::string_view text) {
  return std::string("Účetní období dokladu "_w) + kLineBreak + std::string(FormatDocIdentByMask(text, "X")) +
         kLineBreak;
}

// The month of an identification reads as 0: "00", letters or spaces.
bool MonthReadsZero(std::string_view text, std::size_t monthPos) {
  return StrToLongInt(Copy(text, monthPos, 2)) == 0;
}

}  // namespace

// Month 3 gives "03"; a month of 100 or more is written as its two bytes, low byte first, which
// ParseDocIdent reads back when the two characters are not a number.
str20 FormatDocIdent(const tDocIdentParts& parts) {
  std::string s(WordToStrZ(parts.Year, 4));
  if (parts.Month < 100) {
    s += Zeros(parts.Month, 2);
  } else {
    s += static_cast<char>(parts.Month & 0xFF);
    s += static_cast<char>(parts.Month >> 8);
  }
  s += std::string(AlignStr(parts.Series, 4, ' ', 1));
  s += std::string(LongToStrZ(parts.Number, 5));
  return str20(s);
}

// Reads at most 20 characters by fixed columns, a missing column giving an empty view. When the
// month is not a non-negative number, its two characters become the month as low and high byte,
// the reverse of FormatDocIdent.
tDocIdentParts ParseDocIdent(std::string_view text) {
  text = Cut(text, 20);
  tDocIdentParts parts;
  if (text.empty()) return parts;
  parts.Year = static_cast<std::uint16_t>(StrToLongInt(Copy(text, 1, 4)));
  const std::string_view month = Copy(text, 5, 2);
  std::int32_t value = 0;
  if (StrToIntExact(month, value) && value >= 0) {
    parts.Month = static_cast<std::uint16_t>(value);
  } else {
    const auto lo = static_cast<unsigned char>(month.size() > 0 ? month[0] : 0);
    const auto hi = static_cast<unsigned char>(month.size() > 1 ? month[1] : 0);
    parts.Month = static_cast<std::uint16_t>(lo | hi << 8);
  }
  parts.Series = Copy(text, 7, 4);
  parts.Number = StrToLongSp(Copy(text, 11, 5));
  return parts;
}

tKindDocIdentParts ParseKindDocIdent(std::string_view text) {
  text = Cut(text, 20);
  tKindDocIdentParts parts;
  if (text.empty()) return parts;
  parts.Kind = static_cast<std::uint8_t>(StrToLongInt(Copy(text, 1, 1)));
  // Column 1 is the kind digit; the rest is a plain identification.
  const tDocIdentParts rest = ParseDocIdent(text.substr(1));
  parts.Year = rest.Year;
  parts.Month = rest.Month;
  parts.Series = rest.Series;
  parts.Number = rest.Number;
  return parts;
}

str20 DocIdentSeriesNumber(std::string_view text) {
  const tDocIdentParts parts = ParseDocIdent(text);
  return str20(AlignStr(parts.Series, 4, ' ', 1) + std::string_view(LongToStrZ(parts.Number, 5)));
}

// A month reading 0 is replaced before the test so that DocOutsideFiscalYear sees a real month: by
// the first fiscal month when the series is "0000" and the year is the first fiscal year, else by
// "01". The key holds the outside flag, series and number, without year and month.
str20 DocIdentOrderKey(std::string_view text) {
  std::string s(Cut(text, 20));
  if (MonthReadsZero(s, 5)) {
    if (s.size() > 4) s.erase(4, 2);
    const bool firstYearOpening =
        Copy(s, 5, 4) == "0000" && StrToLongInt(Copy(s, 1, 4)) == FiscalYearBounds.FirstYear;
    s.insert(std::min<std::size_t>(4, s.size()),
             firstYearOpening ? Zeros(FiscalYearBounds.FirstMonth, 2) : "01");
  }
  std::string key = DocOutsideFiscalYear(s, false) ? "0000" : "0001";
  key += Copy(s, 7, 4);
  key += Copy(s, 11, 5);
  return str20(key);
}

// The kind digit moves the month to columns 6-7. A zero month becomes "00" for series " O" plus
// the last two digits of the first date in the first year, "99" for " U" plus those of the last
// date in the last year; "01" goes in while the text is shorter than 16 characters, which for a
// full text means neither matched.
str20 KindDocIdentOrderKey(std::string_view text) {
  std::string s(Cut(text, 20));
  if (MonthReadsZero(s, 6)) {
    if (s.size() > 5) s.erase(5, 2);
    const std::int32_t year = StrToLongInt(Copy(s, 2, 4));
    const std::string opening = " O" + std::string(Copy(FiscalYearBounds.FirstDate, 9, 2));
    const std::string closing = " U" + std::string(Copy(FiscalYearBounds.LastDate, 9, 2));
    const std::size_t at = std::min<std::size_t>(5, s.size());
    if (Copy(s, 6, 4) == opening && year == FiscalYearBounds.FirstYear) s.insert(at, "00");
    if (Copy(s, 6, 4) == closing && year == FiscalYearBounds.LastYear) s.insert(at, "99");
    if (s.size() < 16) s.insert(at, "01");
  }
  std::string key(Copy(s, 1, 1));
  // Columns 2-16 are the plain identification that the fiscal-year test expects.
  key += DocOutsideFiscalYear(Copy(s, 2, 15), false) ? "0000" : "0001";
  key += Copy(s, 8, 4);
  key += Copy(s, 12, 5);
  return str20(key);
}

// Blank text gives spaces as wide as the masked form: 10 with no mask, 16 for "RR", 18 otherwise.
// Mask "18" keeps fixed widths from a text padded to 15; the others drop spaces: "202403  FA00017"
// with mask "X" gives "03/2024 FA/00017", with no mask "FA/00017", with "RR" "03/24 FA/00017".
str20 FormatDocIdentByMask(std::string_view text, std::string_view mask) {
  text = Cut(text, 20);
  mask = Cut(mask, 4);
  if (text.empty()) return str20(Spaces(mask.empty() ? 10 : mask == "RR" ? 16 : 18));
  const std::string month(Copy(text, 5, 2));
  if (mask == "18") {
    const std::string padded(PadRight(text, 15));
    return str20(std::string(Copy(padded, 5, 2)) + "/" + std::string(Copy(padded, 1, 4)) + " " +
                 std::string(Copy(padded, 7, 4)) + "/" + std::string(Copy(padded, 11, 5)));
  }
  const std::string seriesNumber = std::string(
      RemoveSpaces(std::string(TrimStr(Copy(text, 7, 4))) + "/" + std::string(Copy(text, 11, 5))));
  if (mask.empty()) return str20(seriesNumber);
  const std::string year(mask == "RR" ? Copy(text, 3, 2) : Copy(text, 1, 4));
  return str20(std::string(RemoveSpaces(month + "/" + year)) + " " + seriesNumber);
}

str20 FormatDocIdentByMaskW(std::string_view text, std::string_view mask) {
  // Only a text of exactly 15 characters is formatted; any other length gives the blank of the
  // mask.
  return FormatDocIdentByMask(text.size() == 15 ? text : std::string_view(), mask);
}

// A code takes precedence over month and year. Otherwise the month is capped at 12, so closing
// month 95 of 2024 is looked up as 202412, and the first definition whose range holds the period
// gives its 1-based index; 0 means none.
std::uint8_t FiscalYearIndexOf(std::string_view code, std::string_view month, std::string_view year) {
  code = Cut(code, 4);
  month = Cut(month, 2);
  year = Cut(year, 4);
  if (!code.empty()) return static_cast<std::uint8_t>(FiscalYearIndexByCode(code));
  if (month.empty() || year.empty() || month == "00" || year == "0000") return 0;
  const std::int32_t monthValue = std::min(StrToLongSp(month), 12);
  const std::int32_t period = Period(StrToLongSp(year), monthValue);
  for (int i = 0; i < kFiscalYearDefCount; ++i) {
    const tFiscalYearDef& def = FiscalYearDef[i];
    if (Period(def.PocRok, def.PocMes) <= period && period <= Period(def.KoncRok, def.KoncMes))
      return static_cast<std::uint8_t>(i + 1);
  }
  return 0;
}

// Only definitions whose trimmed Cesta has exactly 4 characters can match; case is ignored on both
// sides.
std::uint16_t FiscalYearIndexByCode(std::string_view code) {
  const Str wanted = UpperStr(TrimStr(code));
  for (int i = 0; i < kFiscalYearDefCount; ++i) {
    const Str own = UpperStr(TrimStr(FiscalYearDef[i].Cesta));
    if (own.size() == 4 && own == wanted.view()) return static_cast<std::uint16_t>(i + 1);
  }
  return 0;
}

// The end day is the length of the last month: a definition from 7/2023 to 6/2024 ends its text
// with "( 1. 7.2023-30. 6.2024)", two spaces after Cesta.
Str FiscalYearText(int index) {
  if (index < 1 || index > kFiscalYearDefCount) return {};
  const tFiscalYearDef& def = FiscalYearDef[index - 1];
  return Str(std::string(def.Cesta) + " " + " ( 1." + Word2(def.PocMes) + "." + Word(def.PocRok) + "-" +
             Word2(static_cast<std::uint32_t>(DaysInMonth(def.KoncMes, def.KoncRok))) + "." +
             Word2(def.KoncMes) + "." + Word(def.KoncRok) + ")");
}

// Both the numeric bounds and the date texts must agree; zeros in the first date read as spaces,
// so "01.01." and " 1. 1." both pass.
bool FiscalYearIsCalendarYear() {
  const tFiscalYearBounds& fy = FiscalYearBounds;
  return fy.FirstDay == 1 && fy.FirstMonth == 1 && fy.LastDay == 31 && fy.LastMonth == 12 &&
         fy.FirstYear == fy.LastYear && ReplaceChar(Copy(fy.FirstDate, 1, 6), '0', ' ') == " 1. 1." &&
         Copy(fy.LastDate, 1, 6) == "31.12." && Copy(fy.FirstDate, 7, 4) == Copy(fy.LastDate, 7, 4);
}

// Zero-padded yyyymm texts compare in period order: 2024/3 is "202403", set against the last
// closed year and month of DataInstallRecord.
bool PeriodNotAfterConfigPeriod(std::uint16_t year, std::uint16_t month) {
  const std::string period = Zeros(year, 4) + Zeros(month, 2);
  const std::string closed =
      Zeros(DataInstallRecord.PosledniUzavrenyRok, 4) + Zeros(DataInstallRecord.PosledniUzavrenyMesic, 2);
  return period <= closed;
}

// The bounds become yyyymmdd numbers to compare with DateToLong; a blank date gives 0 and lies
// outside.
bool DateOutsideFiscalYear(std::string_view date, bool warn) {
  const tFiscalYearBounds& fy = FiscalYearBounds;
  const std::int32_t value = DateToLong(date);
  const std::int32_t first = fy.FirstYear * 10000 + fy.FirstMonth * 100 + fy.FirstDay;
  const std::int32_t last = fy.LastYear * 10000 + fy.LastMonth * 100 + fy.LastDay;
  if (first <= value && value <= last) return false;
  if (warn) {
    ShowInfoMessage("Datum " + std::string(date) +
                    std::string(" je mimo rozsah právě zpracovávaného hospodářského roku."_w) + kLineBreak +
                    kLineBreak + "[ " + std::string(fy.FirstDate) + std::string(" až "_w) +
                    std::string(fy.LastDate) + " ]" + kEndMark);
  }
  return true;
}

bool PeriodOutsideFiscalYear(std::uint16_t month, std::uint16_t year, bool warn) {
  const std::int32_t period = Period(year, month);
  // A month outside 1..12 is rejected even inside the bounds: with 7/2023 to 6/2024, month 13 of
  // 2023 gives 202313, between the bounds, yet is outside.
  if (FirstPeriod() <= period && period <= LastPeriod() && month >= 1 && month <= 12) return false;
  if (warn) {
    ShowInfoMessage(std::string("Účetní období "_w) + PeriodText(month, year) +
                    std::string(" je mimo rozsah právě zpracovávaného hospodářského roku."_w) + kLineBreak +
                    kLineBreak + FiscalYearBoundsText() + kEndMark);
  }
  return true;
}

// With closingOnly the fiscal-year range is skipped and only months 91-98 of the last year pass;
// without it, either kind passes. The warning names the closing range alone or both ranges to
// match.
bool DocPeriodAllowed(std::uint16_t month, std::uint16_t year, bool closingOnly, bool warn) {
  if (!closingOnly && !PeriodOutsideFiscalYear(month, year, false)) return true;
  if (IsClosingMonth(month) && year == FiscalYearBounds.LastYear) return true;
  if (warn) {
    const std::string head = std::string("Účetní období "_w) + PeriodText(month, year) + " je mimo rozsah ";
    const std::string closingNote = std::string("pro doklady vyúčtování na konci hospodářského roku"_w);
    if (closingOnly) {
      ShowInfoMessage(head + kLineBreak + kLineBreak + ClosingPeriodsText() + kLineBreak + closingNote + "." +
                      kEndMark);
    } else {
      ShowInfoMessage(std::string("Účetní období "_w) + PeriodText(month, year) +
                      std::string(" je mimo rozsah právě zpracovávaného hospodářského roku."_w) + kLineBreak +
                      kLineBreak + FiscalYearBoundsText() + kLineBreak + kLineBreak + "a " +
                      ClosingPeriodsText() + kLineBreak + closingNote + kEndMark);
    }
  }
  return false;
}

// Kept inside, in this order: a period within the bounds, a closing month of the last year, a
// series starting " O" or " U", and a first-year text whose month and series are all zeros.
bool DocOutsideFiscalYear(std::string_view text, bool warn) {
  text = Cut(text, 15);
  const std::int32_t year = StrToLongInt(Copy(text, 1, 4));
  const std::int32_t month = StrToLongInt(Copy(text, 5, 2));
  const std::int32_t period = Period(year, month);
  const std::string_view seriesHead = Copy(text, 7, 2);
  if (FirstPeriod() <= period && period <= LastPeriod() && month >= 1 && month <= 12) return false;
  if (IsClosingMonth(month) && year == FiscalYearBounds.LastYear) return false;
  if (seriesHead == " O" || seriesHead == " U") return false;
  if (year == FiscalYearBounds.FirstYear && Copy(text, 5, 6) == "000000") return false;
  if (warn) {
    ShowInfoMessage(DocumentLines(text) +
                    std::string("je mimo rozsah právě zpracovávaného hospodářského roku."_w) + kLineBreak +
                    kLineBreak + FiscalYearBoundsText() + kEndMark);
  }
  return true;
}

// The same tests against the definition at the 1-based index instead of FiscalYearBounds; an index
// out of range counts as outside without a warning. The period is read here from columns 1-6 as a
// single number.
bool DocOutsideFiscalYearN(std::string_view text, int index, bool warn) {
  if (index < 1 || index > kFiscalYearDefCount) return true;
  text = Cut(text, 15);
  const tFiscalYearDef& def = FiscalYearDef[index - 1];
  const std::int32_t period = StrToLongSp(Copy(text, 1, 6));
  const std::int32_t year = StrToLongInt(Copy(text, 1, 4));
  const std::int32_t month = StrToLongInt(Copy(text, 5, 2));
  const std::string_view seriesHead = Copy(text, 7, 2);
  if (Period(def.PocRok, def.PocMes) <= period && period <= Period(def.KoncRok, def.KoncMes)) return false;
  if (IsClosingMonth(month) && year == def.KoncRok) return false;
  if (seriesHead == " O" || seriesHead == " U") return false;
  if (year == def.PocRok && Copy(text, 5, 6) == "000000") return false;
  if (warn) {
    ShowInfoMessage(DocumentLines(text) + std::string("je mimo rozsah hospodářského roku "_w) +
                    std::string(def.Cesta) + "." + kLineBreak + kLineBreak +
                    BoundsText(def.PocMes, def.PocRok, def.KoncMes, def.KoncRok) + kEndMark);
  }
  return true;
}

}  // namespace qir
