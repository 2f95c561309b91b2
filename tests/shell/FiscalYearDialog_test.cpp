/*
 * Drives the real fiscal-year dialog through a GUI script. Each Expect waits for a window with the
 * given title, Inspect reads or sets its controls, and Key sends a key: F2 confirms, Escape leaves
 * and F10 presets. SetUp defines the fiscal years 2023 to 2025 and one VAT rate row, stops the
 * clock at 20 March 2024 with period 3/2024 and installs the dialog, which TearDown removes again.
 * Results are read from the globals AskFiscalYear and ChangeModuleDate set, and messages from the
 * fake UI.
 */
#include "shell/FiscalYearDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "base/Vat.h"
#include "shell/CmdLine.h"
#include "shell/FiscalYear.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tFakeUi;
using test::tGuiScript;

constexpr std::string_view kTitle = "Zadejte hospodářský rok pro vstup do modulu";

// Fiscal years 2023 to 2025, today 20 March 2024; messages go to the fake.
class FiscalYearDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& d : FiscalYearDef) d = {};
    // Code, first month, first year, last month, last year: {"2023", 1, 2023, 12, 2023} is January
    // to December 2023.
    FiscalYearDef[0] = {"2023", 1, 2023, 12, 2023};
    FiscalYearDef[1] = {"2024", 1, 2024, 12, 2024};
    FiscalYearDef[2] = {"2025", 1, 2025, 12, 2025};
    VatRateTable = {};
    // From and to dates as yyyymmdd, then the rates.
    VatRateTable[0] = {20150101, 20251231, {21, 15, 10}};
    SetClock([] { return tLocalDateTime{2024, 3, 20, 10, 0, 0, 0}; });
    ProgramDate = TodayStr();
    PeriodMonth = 3;
    PeriodYear = 2024;
    CurrentFiscalYear = {};
    SetCommandLineParams({});
    InstallFiscalYearDialog();
  }
  void TearDown() override {
    SetFiscalYearDialog({});
    SetClock({});
  }
  // dynamic_cast to a reference throws std::bad_cast if the scripted window is some other dialog.
  static tOknoZadaniHR& Window(QDialog& d) { return dynamic_cast<tOknoZadaniHR&>(d); }

  tFakeUi ui;
};

TEST_F(FiscalYearDialogTest, ConfirmTakesThePreselectedYear) {
  tGuiScript script;
  script.Expect(kTitle)
      .Inspect([](QDialog& d) {
        tOknoZadaniHR& w = Window(d);
        // Index 1 is 2024, the year that holds today's date.
        EXPECT_EQ(w.YearList->currentIndex(), 1);
        EXPECT_TRUE(w.YearList->isEnabled());
        EXPECT_EQ(ToUtf8(w.DateField->Text()), "20. 3.2024");
        EXPECT_EQ(w.YearList->count(), 3);
      })
      .Key(Qt::Key_F2);
  ASSERT_TRUE(AskFiscalYear(FromUtf8(std::string(kTitle)), false, true));
  EXPECT_EQ(CurrentFiscalYear.Dir, "2024");
  EXPECT_EQ(FiscalYearDirName, "2024");
  // Every scripted step ran.
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(FiscalYearDialogTest, EscapeLeavesWithoutAYear) {
  tGuiScript script;
  script.Expect(kTitle).Key(Qt::Key_Escape);
  EXPECT_FALSE(AskFiscalYear(FromUtf8(std::string(kTitle)), false, true));
  EXPECT_EQ(CurrentFiscalYear.Dir, "");
}

TEST_F(FiscalYearDialogTest, F10OnTheListPresetsAFutureYearFromItsFirstDay) {
  tGuiScript script;
  script.Expect(kTitle)
      .Inspect([](QDialog& d) {
        tOknoZadaniHR& w = Window(d);
        // The preset button shows the circular arrows, no character.
        EXPECT_TRUE(w.PresetButton->text().isEmpty());
        EXPECT_EQ(w.PresetButton->icon().pixmap(21).toImage(), PicturePixmap(tPicture::Refresh, 21).toImage());
        // A picture of the dialog is saved into the test output folder.
        EXPECT_TRUE(d.grab().save(QString::fromStdString(test::TestOutputDir() + "/fiscal_year.png")));
        w.YearList->setFocus(Qt::OtherFocusReason);
        // With the list focused on 2025, F10 presets from the list: a future year gives its first
        // day, 1.1.2025, and period 1/2025.
        w.YearList->setCurrentIndex(2);
      })
      .Key(Qt::Key_F10)
      .Inspect([](QDialog& d) {
        tOknoZadaniHR& w = Window(d);
        EXPECT_EQ(ToUtf8(w.DateField->Text()), " 1. 1.2025");
        EXPECT_EQ(ToUtf8(w.MonthField->Text()), " 1");
        EXPECT_EQ(ToUtf8(w.YearField->Text()), "2025");
      })
      .Key(Qt::Key_F2);
  ASSERT_TRUE(AskFiscalYear(FromUtf8(std::string(kTitle)), false, true));
  EXPECT_EQ(CurrentFiscalYear.Dir, "2025");
  EXPECT_EQ(ProgramDate, " 1. 1.2025");
  EXPECT_EQ(PeriodMonth, 1);
  EXPECT_EQ(PeriodYear, 2025);
}

TEST_F(FiscalYearDialogTest, MonthThirteenIsNeverTaken) {
  tGuiScript script;
  script.Expect(kTitle)
      .Inspect([](QDialog& d) {
        tOknoZadaniHR& w = Window(d);
        w.MonthField->setFocus(Qt::OtherFocusReason);
        // The month field holds 13. F2 is refused by the field's own range with a message ending
        // "12 !", and Escape then leaves with PeriodMonth still 3.
        w.MonthField->ShowText("13");
      })
      .Key(Qt::Key_F2)
      .Key(Qt::Key_Escape);
  EXPECT_FALSE(AskFiscalYear(FromUtf8(std::string(kTitle)), false, true));
  // The field's own range refuses it before the dialog can be confirmed.
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_NE(ui.log[0].find("12 !"), std::string::npos) << ui.log[0];
  EXPECT_EQ(PeriodMonth, 3);
}

TEST_F(FiscalYearDialogTest, ChangeModeKeepsTheYear) {
  SetCommandLineParams({"/U2024"});
  // /U2024 chooses the year without a window. ChangeModuleDate then shows the dialog with the year
  // list disabled, and Escape keeps 2024 with an information message.
  ASSERT_TRUE(AskFiscalYear("t", false, false));
  tGuiScript script;
  script.Expect("Změna data a účetního období jen pro stávající modul QIR")
      .Inspect([](QDialog& d) { EXPECT_FALSE(Window(d).YearList->isEnabled()); })
      .Key(Qt::Key_Escape);
  ChangeModuleDate();
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0].rfind("INFORMACE: I nadále bude", 0), 0u);
  EXPECT_EQ(CurrentFiscalYear.Dir, "2024");
}

}  // namespace
}  // namespace qir
