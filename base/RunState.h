// Run-time state that the application shell sets at start-up and log-in and
// that the lower layers read. Start values hold until the shell fills them.
#pragma once

#include <cstdint>

#include "base/Str.h"

namespace qir {

// 1 ordinary user, 2 supervisor, 3 author level.
inline std::uint8_t UserAccessLevel = 1;

// The 4-character directory name of the current fiscal year.
inline str4 FiscalYearDirName;

struct tProcessedPeriod {
  std::uint16_t Month = 0;
  std::uint16_t Year = 0;
};
inline tProcessedPeriod ProcessedPeriod;

struct tFiscalYearBounds {
  std::uint16_t FirstDay = 0, FirstMonth = 0, FirstYear = 0;
  std::uint16_t LastDay = 0, LastMonth = 0, LastYear = 0;
  str10 FirstDate;  // " 1. 1.2024"
  str10 LastDate;
};
inline tFiscalYearBounds FiscalYearBounds;

// The chart-of-accounts file code: "Roz" and one letter.
inline str4 ChartOfAccountsCode{"Rozp"};

}  // namespace qir
