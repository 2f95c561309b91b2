/*
 * Chooses the fiscal year, the program date and the processed period, either from a /U
 * command-line parameter or through a dialog callback set with SetFiscalYearDialog. Both ways fill
 * CurrentFiscalYear and FiscalYearBounds from the chosen definition through FillFiscalYear.
 * ValidateFiscalYear and the VAT rates of ProgramDate must then pass before Accept copies the
 * bounds, the directory name and the VAT row table into the program's shared state. The date and
 * period held on entry come back when a parameter fails or a change-mode dialog is cancelled.
 * FiscalYearPreset keeps the dialog's date, period and list entry consistent while the user edits
 * any one of them.
 */
#include "shell/FiscalYear.h"

#include <string>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "shell/CmdLine.h"
#include "shell/InstallFiles.h"

namespace qir {

namespace {

// Empty until SetFiscalYearDialog is called; while it is empty, AskFiscalYear can take the year
// only from the command line.
tFiscalYearDialog gDialog;

// The number of a text of digits only; false for anything else.
bool DigitsValue(std::string_view s, std::uint16_t& value) {
  if (s.empty()) return false;
  std::uint32_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    // Accumulated in 32 bits and then cast to 16; the callers pass two or four characters, so the
    // value is at most 9999.
    n = n * 10 + static_cast<std::uint32_t>(c - '0');
  }
  value = static_cast<std::uint16_t>(n);
  return true;
}

// Uses a 1-based start position to match the date layout below, so Part("01.03.2024", 7, 4) is
// "2024". A start past the end gives an empty view.
std::string_view Part(std::string_view s, std::size_t from1, std::size_t count) {
  if (from1 > s.size()) return {};
  return s.substr(from1 - 1, count);
}

// The day and month are padded to width 2 by WordToStr, and the year is zero-padded to four digits
// by WordToStrZ.
str10 DateText(std::uint16_t day, std::uint16_t month, std::uint16_t year) {
  return WordToStr(day, 2) + "." + WordToStr(month, 2) + "." + WordToStrZ(year, 4);
}

// The definition (1..30) whose months hold the period; 0 for none and for a
// month outside 1..12.
int DefinitionOfPeriod(std::uint16_t month, std::uint16_t year) {
  if (month < 1 || month > 12) return 0;
  // Passes the month and year as zero-padded text, so 3/2024 becomes "03" and "2024".
  return FiscalYearIndexOf("", WordToStrZ(month, 2), WordToStrZ(year, 4));
}

// A document identification of the date's period, for the period tests.
Str PeriodIdent(std::string_view date) {
  // Takes the year from characters 7 to 10 and the month from characters 4 and 5, with spaces
  // turned to zeros, then adds nine zeros. So " 1. 3.2024" gives "202403000000000".
  return Str(Part(date, 7, 4)) + ReplaceChar(Part(date, 4, 2), ' ', '0') + "000000000";
}

void Accept() {
  // The accepted bounds become the calendar-year bounds and the directory name used by the rest of
  // the program, and the VAT row table is reloaded from the installation record.
  CalendarYearBounds.FirstDay = FiscalYearBounds.FirstDate;
  CalendarYearBounds.LastDay = FiscalYearBounds.LastDate;
  FiscalYearDirName = CurrentFiscalYear.Dir;
  LoadVatRowTable(VatRowInstallTableOf(ProgramInstallRecord), VatRowTable);
}

bool ChosenValuesPass() {
  // Because of short-circuit evaluation, the VAT rates are checked only once the fiscal year has
  // passed.
  return ValidateFiscalYear() && Sazby_DPH_OK(ProgramDate, true, WorkingDateVatRates);
}

// One command-line parameter; true when it chose the fiscal year. A
// parameter that fails leaves the date and the period as they were.
bool TakeFiscalYearParam(std::string_view param) {
  const Str s = UpperStr(TrimStr(param));
  // Only a parameter starting with /U (any case, outer spaces trimmed) chooses the year, and it
  // needs the four-character code after the /U.
  if (!s.view().starts_with("/U")) return false;
  std::string_view rest = s.view().substr(2);
  if (rest.size() < 4) return false;

  const str10 keptDate = ProgramDate;
  const tProcessedPeriod keptPeriod = ProcessedPeriod;
  auto giveUp = [&] {
    ProgramDate = keptDate;
    ProcessedPeriod = keptPeriod;
    CurrentFiscalYear = tCurrentFiscalYear{};
    return false;
  };

  // The layout is /U, the code, an optional MMYYYY and an optional ten-character date. So "/U2024"
  // sets only the code, while "/U202403202401.03.2024" also sets the period 03/2024 and the date.
  const str4 code = rest.substr(0, 4);
  rest.remove_prefix(4);
  if (rest.size() >= 6) {
    int day = 0, month = 0, year = 0;
    DecodeDateStr(ProgramDate, day, month, year);
    // A month or year part that is not all digits falls back to the month or year of the current
    // program date.
    if (!DigitsValue(rest.substr(0, 2), PeriodMonth)) PeriodMonth = static_cast<std::uint16_t>(month);
    if (!DigitsValue(rest.substr(2, 4), PeriodYear)) PeriodYear = static_cast<std::uint16_t>(year);
    rest.remove_prefix(6);
    // A date is read only when exactly ten characters follow; any other length is ignored, not
    // rejected.
    if (rest.size() == 10) {
      str10 date = rest;
      // Leading zeros of the day and month become spaces, so "01.03.2024" becomes " 1. 3.2024"
      // before it is validated.
      if (date[0] == '0') date[0] = ' ';
      if (date[3] == '0') date[3] = ' ';
      if (ValidateDateStr(date) != 0) {
        ShowErrorMessage("Neplatné datum pro program ["_w + Str(rest) + "].");
        return giveUp();
      }
      ProgramDate = date;
    }
  }

  CurrentFiscalYear.Dir = code;
  // An unknown code leaves the bounds untouched and ValidateFiscalYear then rejects it, so entry
  // is never 0 when it is used after the check.
  const int entry = FiscalYearIndexByCode(code);
  if (entry != 0) FillFiscalYear(entry);
  if (!ChosenValuesPass()) return giveUp();
  // The directory is named as the installation defines it, not as typed.
  CurrentFiscalYear.Dir = TrimStr(FiscalYearDef[entry - 1].Cesta);
  Accept();
  return true;
}

}  // namespace

void FillFiscalYear(int entry) {
  // A number outside 1..kFiscalYearDefCount leaves every field unchanged.
  if (entry < 1 || entry > kFiscalYearDefCount) return;
  const tFiscalYearDef& d = FiscalYearDef[entry - 1];
  // The neighbouring definitions give the previous and next year directories. The first definition
  // has no previous one and the last has no next one; those fields stay empty.
  CurrentFiscalYear.PrevDir = entry > 1 ? FiscalYearDef[entry - 2].Cesta : str4();
  CurrentFiscalYear.NextDir = entry < kFiscalYearDefCount ? FiscalYearDef[entry].Cesta : str4();
  tFiscalYearBounds& b = FiscalYearBounds;
  b.FirstDay = 1;
  b.FirstMonth = d.PocMes;
  b.FirstYear = d.PocRok;
  b.FirstDate = DateText(b.FirstDay, b.FirstMonth, b.FirstYear);
  b.LastMonth = d.KoncMes;
  b.LastYear = d.KoncRok;
  // The last day comes from the length of the last month, so a year ending in February 2024 ends
  // on day 29.
  b.LastDay = static_cast<std::uint16_t>(DaysInMonth(b.LastMonth, b.LastYear));
  b.LastDate = DateText(b.LastDay, b.LastMonth, b.LastYear);
}

bool ValidateFiscalYear() {
  const str4 code = CurrentFiscalYear.Dir;
  if (code.size() != 4) {
    ShowErrorMessage("Neplatné zadání hospodářského roku ["_w + code + "].");
    return false;
  }
  if (FiscalYearIndexByCode(code) == 0) {
    ShowErrorMessage("Zadaný hospodářský rok není definován v programovém instalačním souboru ["_w + code +
                     "].");
    return false;
  }
  // Month 13 of a year that spans two calendar years would lie inside it.
  if (PeriodMonth < 1 || PeriodMonth > 12) {
    ShowErrorMessage("Měsíc aktuálního účetního období musí být 1 až 12 ["_w + WordToStr(PeriodMonth, 0) +
                     "].");
    return false;
  }
  // Periods are compared as year * 100 + month. A year from 7/2024 to 6/2025 admits 3/2025,
  // because 202503 lies between 202407 and 202506.
  const std::int32_t period = PeriodYear * 100 + PeriodMonth;
  const tFiscalYearBounds& b = FiscalYearBounds;
  if (period < b.FirstYear * 100 + b.FirstMonth) {
    ShowErrorMessage("Aktuální účetní období je menší než počátek hospodářského roku."_w);
    return false;
  }
  if (period > b.LastYear * 100 + b.LastMonth) {
    ShowErrorMessage("Aktuální účetní období je větší než konec hospodářského roku."_w);
    return false;
  }
  // A date outside the year is not an error by itself: the user either accepts it (answer 1, true)
  // or goes back to the entry (false).
  if (DateOutsideFiscalYear(ProgramDate, false)) {
    const std::string text = std::string("Vámi zadané datum je mimo rozsah aktuálního "_w) + "\r" +
                             std::string("účetního (hospodářského) roku "_w) + std::string(code) + ".\r\r[ " +
                             std::string(b.FirstDate) + std::string(" až "_w) + std::string(b.LastDate) +
                             " ]";
    const std::vector<std::string> answers = {"&Akceptovat datum " + std::string(ProgramDate),
                                              std::string("<Esc>opakovat &zadání"_w)};
    return Ui().AskDecision(text, answers, 2) == 1;
  }
  return true;
}

void SetFiscalYearDialog(tFiscalYearDialog dialog) { gDialog = std::move(dialog); }

std::vector<Str> FiscalYearItems() {
  std::vector<Str> items;
  // The list position is the definition number minus 1: the definitions
  // are listed up to the first unused one.
  for (int i = 1; i <= kFiscalYearDefCount && !TrimStr(FiscalYearDef[i - 1].Cesta).empty(); ++i)
    items.push_back(FiscalYearText(i));
  return items;
}

bool AskFiscalYear(std::string_view title, bool changeMode, bool skipParams) {
  const str10 keptDate = ProgramDate;
  const tProcessedPeriod keptPeriod = ProcessedPeriod;
  // A new choice starts from an empty fiscal year, while change mode keeps the current one.
  if (!changeMode) CurrentFiscalYear = tCurrentFiscalYear{};

  // The first parameter that chooses a year ends the choice without showing the dialog.
  if (!skipParams)
    for (int i = 1; i <= ParamCount(); ++i)
      if (TakeFiscalYearParam(ParamStr(i))) return true;

  if (!gDialog) return false;
  const int found = DefinitionOfPeriod(PeriodMonth, PeriodYear);
  // The dialog starts on the definition that holds the current period, or on the first entry when
  // none does.
  int item = found == 0 ? 0 : found - 1;
  for (;;) {
    // A cancelled dialog gives false, and in change mode the date and period kept on entry are
    // restored.
    if (!gDialog(title, changeMode, item)) {
      if (changeMode) {
        ProgramDate = keptDate;
        ProcessedPeriod = keptPeriod;
      }
      return false;
    }
    if (!changeMode) {
      const std::vector<Str> items = FiscalYearItems();
      // The code is the first four characters of the chosen list text. A position outside the list
      // gives an empty code, which ValidateFiscalYear rejects.
      CurrentFiscalYear.Dir = item >= 0 && item < static_cast<int>(items.size())
                                  ? TrimStr(items[static_cast<std::size_t>(item)].view().substr(0, 4))
                                  : Str();
      if (const int entry = FiscalYearIndexByCode(CurrentFiscalYear.Dir); entry != 0) FillFiscalYear(entry);
    }
    // A failed check has already shown its message, and the dialog opens again on the current
    // item.
    if (ChosenValuesPass()) {
      Accept();
      return true;
    }
  }
}

void ChangeModuleDate() {
  // Returns quietly on success; on cancel it tells the user which date and period stay in force.
  if (AskFiscalYear("Změna data a účetního období jen pro stávající modul QIR"_w, true, true)) return;
  ShowInfoMessage("I nadále bude jako datum pro program akceptováno datum "_w + ProgramDate + "\r" +
                  " v účetním období "_w + WordToStr(PeriodMonth, 0) + "/" + WordToStr(PeriodYear, 0) + ".");
}

// Returns false after an info message when the edited value falls outside every definition, or
// outside the fixed fiscal year when the list is disabled.
bool FiscalYearPreset(tFiscalYearFields& f, tPresetFocus focus) {
  switch (focus) {
    case tPresetFocus::Date: {
      int day = 0, month = 0, year = 0;
      DecodeDateStr(f.Date, day, month, year);
      // An invalid date counts as outside every definition.
      const int k = ValidateDateStr(f.Date) == 0 ? DefinitionOfPeriod(static_cast<std::uint16_t>(month),
                                                                      static_cast<std::uint16_t>(year))
                                                 : 0;
      if (k == 0) {
        ShowInfoMessage("Datum je mimo rozsah tabulky přípustných hospodářských roků !"_w);
        return false;
      }
      if (f.ListEnabled) {
        f.Item = k - 1;
      } else if (k != f.Item + 1) {
        ShowInfoMessage(std::string("Datum je mimo rozsah "_w) + "\r" +
                        std::string("aktuálního hospodářského roku !"_w));
        return false;
      }
      f.Month = static_cast<std::uint16_t>(month);
      f.Year = static_cast<std::uint16_t>(year);
      return true;
    }
    case tPresetFocus::FiscalYearList: {
      const int k = f.Item + 1;
      if (k < 1 || k > kFiscalYearDefCount) return false;
      str10 d = f.Date;
      // A date whose period lies outside the newly chosen year is replaced: by today when today
      // falls inside that year, otherwise by the year's last day. If today is before that last
      // day, the first day is used instead; choosing 2025 during 2024 gives 1.1.2025.
      if (DocOutsideFiscalYearN(PeriodIdent(d), k, false)) {
        const str10 today = TodayStr();
        const tFiscalYearDef& def = FiscalYearDef[k - 1];
        if (!DocOutsideFiscalYearN(PeriodIdent(today), k, false)) {
          d = today;
        } else {
          d = DateText(static_cast<std::uint16_t>(DaysInMonth(def.KoncMes, def.KoncRok)), def.KoncMes,
                       def.KoncRok);
          if (DateToLong(today) < DateToLong(d)) d = DateText(1, def.PocMes, def.PocRok);
        }
      }
      f.Date = d;
      int day = 0, month = 0, year = 0;
      DecodeDateStr(d, day, month, year);
      f.Month = static_cast<std::uint16_t>(month);
      f.Year = static_cast<std::uint16_t>(year);
      return true;
    }
    case tPresetFocus::Month:
    case tPresetFocus::Year: {
      const int k = DefinitionOfPeriod(f.Month, f.Year);
      if (k == 0) {
        ShowInfoMessage("Účetní období je mimo rozsah tabulky přípustných hospodářských roků !"_w);
        return false;
      }
      if (f.ListEnabled) {
        f.Item = k - 1;
      } else if (k != f.Item + 1) {
        ShowInfoMessage("Účetní období je mimo rozsah zadaného hospodářského roku !"_w);
        return false;
      }
      int day = 0, month = 0, year = 0;
      DecodeDateStr(f.Date, day, month, year);
      // A date already in the chosen period is kept. Otherwise today is used if it lies in that
      // period, and failing that the first day of the month.
      if (month == f.Month && year == f.Year) return true;
      const str10 today = TodayStr();
      DecodeDateStr(today, day, month, year);
      f.Date = month == f.Month && year == f.Year ? today : DateText(1, f.Month, f.Year);
      return true;
    }
    case tPresetFocus::Other:
      break;
  }
  // Other focus changes nothing and gives false.
  return false;
}

}  // namespace qir
