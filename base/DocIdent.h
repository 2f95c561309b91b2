// Document identification and the fiscal periods of the fiscal year being
// processed.
//
// A document is identified by 15 characters that also fix its accounting
// period:
//   1-4   year, 4 digits
//   5-6   month, 2 digits; two letters for a special period
//   7-10  series, right-aligned with spaces
//   11-15 number, 5 digits with leading zeros
// Months 91 to 98 are the closing periods of the fiscal year's last year.
// Series " O..." and " U..." (opening and closing balances), and month 00 of
// series "0000" in the fiscal year's first year, belong to every fiscal year.
// Where several document kinds share one file a kind digit stands in front
// (16 characters).
//
// The checks read FiscalYearBounds, FiscalYearDef and DataInstallRecord of
// the run-time state; their messages go to the information window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir {

using DocIdent = str15;

// The parsed identification. A month of 100 or more holds the two raw
// characters of a special period: the first in the low byte, the second in
// the high byte.
struct tDocIdentParts {
  std::uint16_t Year = 0;
  std::uint16_t Month = 0;
  str4 Series;  // as written, spaces included
  std::int32_t Number = 0;
};

struct tKindDocIdentParts {
  std::uint8_t Kind = 0;
  std::uint16_t Year = 0;
  std::uint16_t Month = 0;
  str4 Series;
  std::int32_t Number = 0;
};

// The identification of the parts (a number above 99999 gives more digits).
str20 FormatDocIdent(const tDocIdentParts& parts);
// Numbers read as far as they go (letters or spaces give 0); the month keeps
// its two raw characters when they are not a number.
tDocIdentParts ParseDocIdent(std::string_view text);
tKindDocIdentParts ParseKindDocIdent(std::string_view text);
// Series and number only (9 characters).
str20 DocIdentSeriesNumber(std::string_view text);

// Ordering keys: documents of other fiscal years ("0000") sort before those
// of the processed one ("0001"), then series and number. 13 characters; with
// the kind in front, 14.
str20 DocIdentOrderKey(std::string_view text);
str20 KindDocIdentOrderKey(std::string_view text);

// Display forms. Mask "" gives "FV/12", "RR" "03/24 FV/12", any other mask
// "03/2024 FV/12" (spaces removed), and "18" the fixed 18 characters
// "03/2024   FV/00012". An empty identification gives 10, 16 or 18 spaces.
str20 FormatDocIdentByMask(std::string_view text, std::string_view mask);
// The same for texts that must be exactly 15 characters: any other length
// counts as empty.
str20 FormatDocIdentByMaskW(std::string_view text, std::string_view mask);

// Fiscal-year definitions 1 to 30 (0: none). By code when one is given,
// else the definition whose periods hold the month and year.
std::uint8_t FiscalYearIndexOf(std::string_view code, std::string_view month, std::string_view year);
// The first definition whose trimmed code has 4 characters and equals the
// trimmed argument regardless of case.
std::uint16_t FiscalYearIndexByCode(std::string_view code);
// "2024  ( 1. 1.2024-31.12.2024)"; empty for an index outside 1..30.
Str FiscalYearText(int index);

// The processed fiscal year is 1 January to 31 December of one year.
bool FiscalYearIsCalendarYear();
// The period is already closed (not after the last closed period).
bool PeriodNotAfterConfigPeriod(std::uint16_t year, std::uint16_t month);

// Tests against the processed fiscal year; true means outside (or, for
// DocPeriodAllowed, allowed). With warn the information window says why.
bool DateOutsideFiscalYear(std::string_view date, bool warn);
bool PeriodOutsideFiscalYear(std::uint16_t month, std::uint16_t year, bool warn);
// A period inside the fiscal year (unless closingOnly), or a closing month
// 91..98 of its last year.
bool DocPeriodAllowed(std::uint16_t month, std::uint16_t year, bool closingOnly, bool warn);
bool DocOutsideFiscalYear(std::string_view text, bool warn);
// The same against definition number index (outside 1..30: outside, no
// message).
bool DocOutsideFiscalYearN(std::string_view text, int index, bool warn);

}  // namespace qir
