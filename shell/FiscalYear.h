// The fiscal year, the accounting period and the working date of the run.
//
// They come from a "/U" command-line parameter ("/U" + code (4) [+ month (2)
// + year (4) [+ date (10)]]) without any question, or else from the
// fiscal-year dialog. The fiscal-year code names the directory of the year in
// every data area, so only a code of the installation's own definitions is
// ever accepted, and then in the definition's own spelling.
//
// The state: ProgramDate (base/Dates.h); the period, the bounds of the year
// and the calendar bounds in base/RunState.h (ProcessedPeriod,
// FiscalYearBounds, CalendarYearBounds, FiscalYearDirName); the rates of the
// working date in base/Vat.h (WorkingDateVatRates, VatRowTable).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "base/RunState.h"
#include "base/Str.h"

namespace qir {

// The chosen fiscal year and the codes of the definitions either side of it.
// Its bounds are FiscalYearBounds.
struct tCurrentFiscalYear {
  str4 Dir;
  str4 PrevDir;
  str4 NextDir;
};
inline tCurrentFiscalYear CurrentFiscalYear;

// The current accounting period.
inline std::uint16_t& PeriodMonth = ProcessedPeriod.Month;
inline std::uint16_t& PeriodYear = ProcessedPeriod.Year;

// Fills FiscalYearBounds and the neighbouring codes from definition 1..30.
void FillFiscalYear(int entry);

// Tests the chosen year, period and working date; the first failing test
// shows its message and gives false. A working date outside the year passes
// only when the user accepts it.
bool ValidateFiscalYear();

// The fiscal-year dialog as the window layer supplies it: it shows and edits
// ProgramDate, PeriodMonth, PeriodYear and the position of the fiscal year in
// FiscalYearItems() (the list is disabled in change mode). False for Esc.
using tFiscalYearDialog = std::function<bool(std::string_view title, bool changeMode, int& item)>;
void SetFiscalYearDialog(tFiscalYearDialog dialog);

// The defined fiscal years 1..n as the dialog lists them.
std::vector<Str> FiscalYearItems();

// Lets the fiscal year, period and working date be chosen: from the first
// valid "/U" parameter unless skipParams, else from the dialog until its
// values pass or it is left with Esc. Change mode keeps the fiscal year and
// restores the old date and period on Esc. True when chosen.
bool AskFiscalYear(std::string_view title, bool changeMode, bool skipParams);

// The tool button's change of the working date and period.
void ChangeModuleDate();

// The preset (F10) of the dialog: fills the other fields from the focused
// one. True when it filled them (the focus then moves to the confirm
// button); false after an information message or for another control.
enum class tPresetFocus { Date, FiscalYearList, Month, Year, Other };
struct tFiscalYearFields {
  str10 Date;
  int Item = 0;  // position in FiscalYearItems()
  bool ListEnabled = true;
  std::uint16_t Month = 0;
  std::uint16_t Year = 0;
};
bool FiscalYearPreset(tFiscalYearFields& fields, tPresetFocus focus);

}  // namespace qir
