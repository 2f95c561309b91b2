/*
 * Checks the calendar date picker at two levels: the pure function CalendarKey, which turns one
 * key on a start date into a step, and the modal window run by RunCalendar under a tGuiScript. The
 * window tests pin the clock in SetUp so "today" is always 14 July 2024. TearDown resets the clock
 * and the global CalendarYearBounds, which the window reads. The last test installs the field
 * helpers and drives the calculator through CalculatorHook.
 */
#include "ui/Kalendar.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>

#include "base/Dates.h"
#include "base/RunState.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tGuiScript;

TEST(CalendarKey, MovesAndJumps) {
  // The start is 31 March 2024, so moves cross a month end. Page Down clamps to 30 April, and Page
  // Up clamps to 29 February because 2024 is a leap year.
  const QDate start(2024, 3, 31);
  const QDate today(2024, 7, 14);
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    // first and last are the year bounds as padded day texts such as " 1. 4.2023". Ctrl+Home and
    // Ctrl+End jump to them. With empty bounds the key is still handled, but the date stays.
    const char* first;
    const char* last;
    QDate date;
    // A modal result of 0 marks a key that only moves. Enter gives mrOk and Esc gives mrBack, both
    // leaving the date at the start.
    int result;
    bool handled;
  } cases[] = {
      {"left", Qt::Key_Left, Qt::NoModifier, "", "", QDate(2024, 3, 30), 0, true},
      {"right into April", Qt::Key_Right, Qt::NoModifier, "", "", QDate(2024, 4, 1), 0, true},
      {"up a week", Qt::Key_Up, Qt::NoModifier, "", "", QDate(2024, 3, 24), 0, true},
      {"down a week", Qt::Key_Down, Qt::NoModifier, "", "", QDate(2024, 4, 7), 0, true},
      {"page down clamps the day", Qt::Key_PageDown, Qt::NoModifier, "", "", QDate(2024, 4, 30), 0, true},
      {"page up clamps to February", Qt::Key_PageUp, Qt::NoModifier, "", "", QDate(2024, 2, 29), 0, true},
      {"home is today", Qt::Key_Home, Qt::NoModifier, "", "", today, 0, true},
      {"enter", Qt::Key_Return, Qt::NoModifier, "", "", start, mrOk, true},
      {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "", "", start, mrOk, true},
      {"esc", Qt::Key_Escape, Qt::NoModifier, "", "", start, mrBack, true},
      {"ctrl home", Qt::Key_Home, Qt::ControlModifier, " 1. 4.2023", "31. 3.2024", QDate(2023, 4, 1), 0, true},
      {"ctrl end", Qt::Key_End, Qt::ControlModifier, " 1. 4.2023", "31. 3.2025", QDate(2025, 3, 31), 0, true},
      {"ctrl home without bounds", Qt::Key_Home, Qt::ControlModifier, "", "", start, 0, true},
      {"shift left is not a move", Qt::Key_Left, Qt::ShiftModifier, "", "", start, 0, false},
      {"other key", Qt::Key_A, Qt::NoModifier, "", "", start, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same start date and only computes a step, so no row affects the
    // next.
    const tCalendarStep step = CalendarKey(start, c.key, c.mods, today, c.first, c.last);
    EXPECT_EQ(step.Date, c.date);
    EXPECT_EQ(step.ModalResult, c.result);
    EXPECT_EQ(step.Handled, c.handled);
  }
}

class KalendarWindow : public ::testing::Test {
 protected:
  // A fixed local time makes Home and a window opened without a date land on 14 July 2024.
  void SetUp() override { SetClock([] { return tLocalDateTime{2024, 7, 14, 10, 0, 0, 0}; }); }
  void TearDown() override {
    // The clock and the global bounds are both reset so that a bound set by one test does not
    // reach the next.
    SetClock({});
    CalendarYearBounds = {};
  }
};

TEST_F(KalendarWindow, KeysMoveOnceAndEnterChooses) {
  // Only the first bound is set. Ctrl+Home then jumps to 1 January 2024 and Down adds a week,
  // giving 8 January.
  CalendarYearBounds.FirstDay = " 1. 1.2024";
  tGuiScript script;
  script.Expect("Kalendář")
      .Key(Qt::Key_Right)
      .Inspect([](QDialog& w) {
        // One day on, not two: the control does not repeat the move.
        EXPECT_EQ(dynamic_cast<TKalendarQIR&>(w).Date(), QDate(2024, 3, 6));
        EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/calendar.png")));
      })
      .Key(Qt::Key_Home, Qt::ControlModifier)
      .Key(Qt::Key_Down)
      .Key(Qt::Key_Return);
  QDate date(2024, 3, 5);
  // The chosen date is written back into date only because Enter ends the window with mrOk.
  EXPECT_EQ(RunCalendar("hint", date), mrOk);
  EXPECT_EQ(date, QDate(2024, 1, 8));
}

TEST_F(KalendarWindow, EscKeepsTheDate) {
  tGuiScript script;
  script.Key(Qt::Key_Home).Key(Qt::Key_Escape);
  QDate date(2024, 3, 5);
  // Home moves the shown date to today, but Esc returns mrBack and leaves the caller's date as it
  // was.
  EXPECT_EQ(RunCalendar("", date), mrBack);
  EXPECT_EQ(date, QDate(2024, 3, 5));
}

TEST_F(KalendarWindow, StartsTodayWithoutADate) {
  tGuiScript script;
  script.Key(Qt::Key_Return);
  // A default QDate is invalid, so the window starts on the pinned today and Enter returns 14 July
  // 2024.
  QDate date;
  EXPECT_EQ(RunCalendar("", date), mrOk);
  EXPECT_EQ(date, QDate(2024, 7, 14));
}

TEST_F(KalendarWindow, InstalledAsTheHelpersOfFields) {
  // Both hooks must be set before use. The calculator hook is then called directly with an empty
  // display; "6*7=" and F2 hand back "42".
  InstallCalendarAndCalculator();
  ASSERT_TRUE(CalendarHook());
  ASSERT_TRUE(CalculatorHook());
  tGuiScript script;
  script.Expect("Kalkulačka").Type("6*7=").Key(Qt::Key_F2);
  std::string display;
  EXPECT_EQ(CalculatorHook()(display), mrOk);
  EXPECT_EQ(display, "42");
}

}  // namespace
}  // namespace qir
