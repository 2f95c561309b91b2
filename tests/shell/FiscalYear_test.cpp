/*
 * Tests the fiscal-year choice without a window. SetFiscalYearDialog is replaced by a script of
 * steps, and messages and decisions go through the fake UI. SetUp resets every global these
 * functions read or write: the year table, VAT rates, clock, date, period, bounds and command
 * line. A /U parameter chooses year, period and date with no dialog. A refused one shows exactly
 * one message and falls back to the dialog, which is shown again until its values pass. The
 * remaining tests cover ChangeModuleDate, the order of ValidateFiscalYear's checks,
 * FillFiscalYear's bounds and FiscalYearPreset's field rules.
 */
#include "shell/FiscalYear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "base/Vat.h"
#include "shell/CmdLine.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

using test::tFakeUi;

// Three calendar years 2023 to 2025, the rates of 2015 on, today 20 March
// 2024 and the period of today.
class FiscalYearTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& d : FiscalYearDef) d = {};
    // Code, first month, first year, last month, last year.
    FiscalYearDef[0] = {"2023", 1, 2023, 12, 2023};
    FiscalYearDef[1] = {"2024", 1, 2024, 12, 2024};
    FiscalYearDef[2] = {"2025", 1, 2025, 12, 2025};
    VatRateTable = {};
    VatRateTable[0] = {20150101, 20231231, {21, 15, 10}};
    // Two rate rows split at 2024. For a 2024 date, WorkingDateVatRates[2] reads this row's second
    // rate, 12.
    VatRateTable[1] = {20240101, 20251231, {21, 12, 0}};
    // The rate check applies to a VAT payer, so the flag is set.
    DataInstallRecord.PlatceDPH = true;
    SetClock([] { return tLocalDateTime{2024, 3, 20, 10, 0, 0, 0}; });
    ProgramDate = TodayStr();
    PeriodMonth = 3;
    PeriodYear = 2024;
    CurrentFiscalYear = {};
    FiscalYearBounds = {};
    CalendarYearBounds = {};
    FiscalYearDirName.clear();
    SetCommandLineParams({});
    SetFiscalYearDialog({});
  }
  void TearDown() override {
    SetClock({});
    SetFiscalYearDialog({});
    SetCommandLineParams({});
  }

  // The dialog as a script: each call runs the next step; a step that
  // returns false is Esc.
  using tStep = std::function<bool(bool changeMode, int& item)>;
  // Each dialog call records its title in UTF-8 and runs the next step. Once the steps run out, a
  // call returns false like Esc, so Dialog({}) makes every dialog an Esc.
  void Dialog(std::vector<tStep> steps) {
    steps_ = std::move(steps);
    calls_ = 0;
    SetFiscalYearDialog([this](std::string_view title, bool changeMode, int& item) {
      titles_.push_back(ToUtf8(title));
      if (calls_ >= steps_.size()) return false;
      return steps_[calls_++](changeMode, item);
    });
  }

  tFakeUi ui;
  std::vector<tStep> steps_;
  std::size_t calls_ = 0;
  std::vector<std::string> titles_;
};

TEST_F(FiscalYearTest, UParameterChoosesWithoutDialog) {
  struct tCase {
    const char* name;
    std::vector<std::string> params;
    const char* dir;
    std::uint16_t month, year;
    const char* date;
  };
  // After /U come a four-character code, optionally a two-digit month and four-digit year, then
  // optionally a date: "/U202403202405.03.2024" gives code 2024, period 03/2024 and date
  // 05.03.2024, shown as " 5. 3.2024". Lower-case /u works too.
  const tCase cases[] = {
      {"code, period and date", {"heslo", "/U202403202405.03.2024"}, "2024", 3, 2024, " 5. 3.2024"},
      {"code alone keeps today's period", {"/u2024"}, "2024", 3, 2024, "20. 3.2024"},
      {"a month that is no number is the working date's", {"/U2024XX2024"}, "2024", 3, 2024, "20. 3.2024"},
      {"a period without a date", {"/U2024052024"}, "2024", 5, 2024, "20. 3.2024"},
      {"spaces around, the first valid parameter wins",
       {" /U2030", " /U2024 ", "/U2023"},
       "2024",
       3,
       2024,
       "20. 3.2024"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp is run again so each case starts from the same globals.
    SetUp();
    Dialog({});
    SetCommandLineParams(c.params);
    ASSERT_TRUE(AskFiscalYear("Zadejte hospodářský rok pro vstup do modulu"_w, false, false));
    EXPECT_TRUE(titles_.empty());
    EXPECT_EQ(CurrentFiscalYear.Dir, c.dir);
    EXPECT_EQ(FiscalYearDirName, c.dir);
    EXPECT_EQ(PeriodMonth, c.month);
    EXPECT_EQ(PeriodYear, c.year);
    EXPECT_EQ(ProgramDate, c.date);
    // Bounds and neighbours follow the chosen year: 1.1 to 31.12.2024, previous 2023, next 2025.
    EXPECT_EQ(FiscalYearBounds.FirstDate, " 1. 1.2024");
    EXPECT_EQ(FiscalYearBounds.LastDate, "31.12.2024");
    EXPECT_EQ(CalendarYearBounds.FirstDay, " 1. 1.2024");
    EXPECT_EQ(CalendarYearBounds.LastDay, "31.12.2024");
    EXPECT_EQ(CurrentFiscalYear.PrevDir, "2023");
    EXPECT_EQ(CurrentFiscalYear.NextDir, "2025");
    EXPECT_DOUBLE_EQ(WorkingDateVatRates[2], 12);
  }
}

TEST_F(FiscalYearTest, RefusedUParameterLeadsToTheDialog) {
  struct tCase {
    const char* name;
    std::string param;
    std::string message;  // the one message shown
  };
  // The code is the four characters after /U, so "/U../.." gives "../.". Month 13 and month 0 fail
  // the range 1 to 12. "012025" lies after the year 2024 and "122023" before it.
  const tCase cases[] = {
      {"undefined code", "/U2030",
       "CHYBA: Zadaný hospodářský rok není definován v programovém instalačním souboru [2030]."},
      {"month 13 (a year over two calendar years would hold it)", "/U2024132024",
       "CHYBA: Měsíc aktuálního účetního období musí být 1 až 12 [13]."},
      {"month 0", "/U2024002025", "CHYBA: Měsíc aktuálního účetního období musí být 1 až 12 [0]."},
      {"a date that does not exist", "/U202402202431.02.2024",
       "CHYBA: Neplatné datum pro program [31.02.2024]."},
      {"a period after the year", "/U2024012025",
       "CHYBA: Aktuální účetní období je větší než konec hospodářského roku."},
      {"a period before the year", "/U2024122023",
       "CHYBA: Aktuální účetní období je menší než počátek hospodářského roku."},
      {"a path in place of the code", "/U../..",
       "CHYBA: Zadaný hospodářský rok není definován v programovém instalačním souboru [../.]."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ui.log.clear();
    titles_.clear();
    Dialog({[](bool, int&) { return false; }});
    SetCommandLineParams({c.param});
    EXPECT_FALSE(AskFiscalYear("Zadejte hospodářský rok pro vstup do modulu"_w, false, false));
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0], c.message);
    // Exactly one dialog call follows the refusal.
    ASSERT_EQ(titles_.size(), 1u);
    EXPECT_EQ(titles_[0], "Zadejte hospodářský rok pro vstup do modulu");
    // Nothing of the refused parameter stays.
    EXPECT_EQ(CurrentFiscalYear.Dir, "");
    EXPECT_EQ(FiscalYearDirName, "");
    EXPECT_EQ(PeriodMonth, 3);
    EXPECT_EQ(PeriodYear, 2024);
    EXPECT_EQ(ProgramDate, "20. 3.2024");
  }
}

TEST_F(FiscalYearTest, NotAUParameter) {
  Dialog({});
  // "X/U2024" does not start with /U, and "/U202" is too short for a code. Neither counts: no
  // message, and the dialog opens once.
  SetCommandLineParams({"X/U2024", "/U202"});
  EXPECT_FALSE(AskFiscalYear("t", false, false));
  EXPECT_EQ(titles_.size(), 1u);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(FiscalYearTest, CodeIsTakenInTheInstallationsSpelling) {
  // The code names a directory: a case-insensitive match must not carry the
  // typed spelling into the data paths.
  FiscalYearDef[1].Cesta = "hr24";
  SetCommandLineParams({"/Uhr24"});
  ASSERT_TRUE(AskFiscalYear("t", false, false));
  EXPECT_EQ(CurrentFiscalYear.Dir, "hr24");
  EXPECT_EQ(FiscalYearDirName, "hr24");
}

TEST_F(FiscalYearTest, DateOutsideTheYearNeedsConsent) {
  // Date 05.01.2025 with period 12/2024 lies outside the year 2024 and needs a decision: answer 2
  // refuses and leads to the dialog, answer 1 keeps the date.
  SetCommandLineParams({"/U202412202405.01.2025"});
  Dialog({[](bool, int&) { return false; }});
  ui.decisions = {2};
  EXPECT_FALSE(AskFiscalYear("t", false, false));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(
      ui.log[0],
      "ROZHODNUTÍ: Vámi zadané datum je mimo rozsah aktuálního \rúčetního (hospodářského) roku 2024.\r\r"
      "[  1. 1.2024 až 31.12.2024 ]");
  EXPECT_EQ(titles_.size(), 1u);

  // SetUp again resets the globals and removes the scripted dialog.
  SetUp();
  SetCommandLineParams({"/U202412202405.01.2025"});
  ui.decisions = {1};
  EXPECT_TRUE(AskFiscalYear("t", false, false));
  EXPECT_EQ(ProgramDate, " 5. 1.2025");
}

TEST_F(FiscalYearTest, UndefinedRatesLeadToTheDialog) {
  // A 2024 row with only its first rate defined counts as rates not properly defined.
  VatRateTable[1].Rates = {21, 0, 0};
  SetCommandLineParams({"/U2024"});
  Dialog({[](bool, int&) { return false; }});
  EXPECT_FALSE(AskFiscalYear("t", false, false));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_NE(ui.log[0].find("není korektně definováno DPH"), std::string::npos);
  EXPECT_EQ(titles_.size(), 1u);
}

TEST_F(FiscalYearTest, DialogRepeatsUntilTheValuesPass) {
  // Step 1 picks 2025 while the period stays 3/2024, before the year starts. That gives one
  // message and a second dialog call showing item 2, where step 2 enters a period and date inside
  // 2025.
  Dialog({
      [](bool changeMode, int& item) {
        EXPECT_FALSE(changeMode);
        EXPECT_EQ(item, 1);  // the year that holds the period
        item = 2;            // 2025, while the period stays 3/2024
        return true;
      },
      [](bool, int& item) {
        EXPECT_EQ(item, 2);  // shown again with the values entered
        PeriodMonth = 2;
        PeriodYear = 2025;
        ProgramDate = "10. 2.2025";
        return true;
      },
  });
  // The third argument true skips the command line and goes straight to the dialog.
  ASSERT_TRUE(AskFiscalYear("t", false, true));
  EXPECT_EQ(calls_, 2u);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "CHYBA: Aktuální účetní období je menší než počátek hospodářského roku.");
  EXPECT_EQ(CurrentFiscalYear.Dir, "2025");
  EXPECT_EQ(CurrentFiscalYear.PrevDir, "2024");
  // 2025 is the last defined year, so there is no next one.
  EXPECT_EQ(CurrentFiscalYear.NextDir, "");
  EXPECT_EQ(CalendarYearBounds.LastDay, "31.12.2025");
}

TEST_F(FiscalYearTest, SkipParamsIgnoresTheCommandLine) {
  SetCommandLineParams({"/U2024"});
  Dialog({[](bool, int&) { return false; }});
  EXPECT_FALSE(AskFiscalYear("t", false, true));
  EXPECT_EQ(titles_.size(), 1u);
}

TEST_F(FiscalYearTest, ChangeModuleDate) {
  SetCommandLineParams({"/U2024"});
  ASSERT_TRUE(AskFiscalYear("t", false, false));

  // Esc: the old date and period come back, and the user is told which hold.
  Dialog({[](bool changeMode, int&) {
    EXPECT_TRUE(changeMode);
    ProgramDate = " 1. 6.2024";
    PeriodMonth = 6;
    return false;
  }});
  ChangeModuleDate();
  EXPECT_EQ(titles_.back(), "Změna data a účetního období jen pro stávající modul QIR");
  EXPECT_EQ(ProgramDate, "20. 3.2024");
  EXPECT_EQ(PeriodMonth, 3);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0],
            "INFORMACE: I nadále bude jako datum pro program akceptováno datum 20. 3.2024\r v účetním období "
            "3/2024.");

  // Confirmed: the new date and period hold, the fiscal year stays.
  ui.log.clear();
  // The item is ignored in change mode, so the year stays 2024.
  Dialog({[](bool, int& item) {
    item = 2;  // the list is disabled in change mode
    ProgramDate = " 1. 6.2024";
    PeriodMonth = 6;
    return true;
  }});
  ChangeModuleDate();
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(ProgramDate, " 1. 6.2024");
  EXPECT_EQ(PeriodMonth, 6);
  EXPECT_EQ(CurrentFiscalYear.Dir, "2024");
}

TEST_F(FiscalYearTest, ValidationOrder) {
  struct tCase {
    const char* name;
    const char* dir;
    std::uint16_t month;
    const char* message;
  };
  const tCase cases[] = {
      {"short code", "202", 3, "CHYBA: Neplatné zadání hospodářského roku [202]."},
      {"unknown code", "1999", 3,
       "CHYBA: Zadaný hospodářský rok není definován v programovém instalačním souboru [1999]."},
      {"month", "2024", 13, "CHYBA: Měsíc aktuálního účetního období musí být 1 až 12 [13]."},
      {"all pass", "2024", 3, nullptr},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    // FillFiscalYear numbers the definitions from 1, so 2 is 2024; compare FillFiscalYear(4) with
    // FiscalYearDef[3] below.
    FillFiscalYear(2);
    CurrentFiscalYear.Dir = c.dir;
    PeriodMonth = c.month;
    // The checks run as the cases list them: code length, then code defined, then month; only the
    // first failure is shown.
    EXPECT_EQ(ValidateFiscalYear(), c.message == nullptr);
    if (c.message) {
      ASSERT_EQ(ui.log.size(), 1u);
      EXPECT_EQ(ui.log[0], c.message);
    } else {
      EXPECT_TRUE(ui.log.empty());
    }
  }
}

TEST_F(FiscalYearTest, YearFill) {
  // July 2025 to February 2028; 2028 is a leap year, so February ends on the 29th. The previous
  // slot gives PrevDir 2025, and the empty fifth slot leaves NextDir empty.
  FiscalYearDef[3] = {"2526", 7, 2025, 2, 2028};
  FillFiscalYear(4);
  EXPECT_EQ(FiscalYearBounds.FirstDate, " 1. 7.2025");
  EXPECT_EQ(FiscalYearBounds.LastDay, 29);  // every fourth year is a leap year
  EXPECT_EQ(FiscalYearBounds.LastDate, "29. 2.2028");
  EXPECT_EQ(CurrentFiscalYear.PrevDir, "2025");
  EXPECT_EQ(CurrentFiscalYear.NextDir, "");
  // One item per defined year, each starting with its code.
  const std::vector<Str> items = FiscalYearItems();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[3].view().substr(0, 4), "2526");
}

TEST_F(FiscalYearTest, Preset) {
  struct tCase {
    const char* name;
    tPresetFocus focus;
    tFiscalYearFields in;
    bool filled;
    tFiscalYearFields out;
    const char* message;
  };
  // Fields are date, list item, a flag that is false in the change-mode cases, month and year.
  // Focus on the date picks the year and period that hold it. Focus on the list gives a past
  // year's last day, a future year's first day, or today for today's year, and keeps a date
  // already inside. Focus on month or year gives that period's first day, today for today's
  // period, or keeps a date inside it. Other controls do nothing.
  const tCase cases[] = {
      {"date chooses year and period",
       tPresetFocus::Date,
       {" 5. 4.2025", 1, true, 3, 2024},
       true,
       {" 5. 4.2025", 2, true, 4, 2025},
       nullptr},
      {"date outside every year",
       tPresetFocus::Date,
       {" 5. 4.2030", 1, true, 3, 2024},
       false,
       {" 5. 4.2030", 1, true, 3, 2024},
       "INFORMACE: Datum je mimo rozsah tabulky přípustných hospodářských roků !"},
      {"date of another year in change mode",
       tPresetFocus::Date,
       {" 5. 4.2025", 1, false, 3, 2024},
       false,
       {" 5. 4.2025", 1, false, 3, 2024},
       "INFORMACE: Datum je mimo rozsah \raktuálního hospodářského roku !"},
      {"date of the year in change mode",
       tPresetFocus::Date,
       {" 5. 4.2024", 1, false, 3, 2024},
       true,
       {" 5. 4.2024", 1, false, 4, 2024},
       nullptr},
      {"a past year gives its last day",
       tPresetFocus::FiscalYearList,
       {"20. 3.2024", 0, true, 3, 2024},
       true,
       {"31.12.2023", 0, true, 12, 2023},
       nullptr},
      {"a future year gives its first day",
       tPresetFocus::FiscalYearList,
       {"20. 3.2024", 2, true, 3, 2024},
       true,
       {" 1. 1.2025", 2, true, 1, 2025},
       nullptr},
      {"the year of today gives today",
       tPresetFocus::FiscalYearList,
       {" 5. 6.2025", 1, true, 6, 2025},
       true,
       {"20. 3.2024", 1, true, 3, 2024},
       nullptr},
      {"a date inside the year stays",
       tPresetFocus::FiscalYearList,
       {" 5. 6.2024", 1, true, 1, 2023},
       true,
       {" 5. 6.2024", 1, true, 6, 2024},
       nullptr},
      {"period of another month gives its first day",
       tPresetFocus::Month,
       {"20. 3.2024", 1, true, 7, 2025},
       true,
       {" 1. 7.2025", 2, true, 7, 2025},
       nullptr},
      {"period of today's month gives today",
       tPresetFocus::Year,
       {" 1. 7.2025", 2, true, 3, 2024},
       true,
       {"20. 3.2024", 1, true, 3, 2024},
       nullptr},
      {"period of the date keeps it",
       tPresetFocus::Month,
       {"15. 7.2025", 2, true, 7, 2025},
       true,
       {"15. 7.2025", 2, true, 7, 2025},
       nullptr},
      {"month 13",
       tPresetFocus::Month,
       {"20. 3.2024", 1, true, 13, 2024},
       false,
       {"20. 3.2024", 1, true, 13, 2024},
       "INFORMACE: Účetní období je mimo rozsah tabulky přípustných hospodářských roků !"},
      {"period of another year in change mode",
       tPresetFocus::Month,
       {"20. 3.2024", 1, false, 1, 2025},
       false,
       {"20. 3.2024", 1, false, 1, 2025},
       "INFORMACE: Účetní období je mimo rozsah zadaného hospodářského roku !"},
      {"another control",
       tPresetFocus::Other,
       {"20. 3.2024", 1, true, 3, 2024},
       false,
       {"20. 3.2024", 1, true, 3, 2024},
       nullptr},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    tFiscalYearFields f = c.in;
    // True when the fields were filled. A refusal leaves every field as it was and shows one
    // INFORMACE message.
    EXPECT_EQ(FiscalYearPreset(f, c.focus), c.filled);
    EXPECT_EQ(f.Date, c.out.Date);
    EXPECT_EQ(f.Item, c.out.Item);
    EXPECT_EQ(f.Month, c.out.Month);
    EXPECT_EQ(f.Year, c.out.Year);
    if (c.message) {
      ASSERT_EQ(ui.log.size(), 1u);
      EXPECT_EQ(ui.log[0], c.message);
    } else {
      EXPECT_TRUE(ui.log.empty());
    }
  }
}

}  // namespace
}  // namespace qir
