// The calendar of date fields: picks a date with the usual day, week and
// month moves, and jumps to today and to the first and last day of the
// fiscal year being processed (CalendarYearBounds, base/RunState.h).
#pragma once

#include <QDate>
#include <QDialog>
#include <string_view>

class QCalendarWidget;

namespace qir {

// What a key does in the calendar: the date it moves to and the modal
// result it ends the window with (0: the window stays).
struct tCalendarStep {
  QDate Date;
  int ModalResult = 0;
  bool Handled = false;
};
// Keys without modifiers: Enter 1, Esc 2, Left/Right a day, Up/Down a week,
// Page Up/Down a month (the day clamped), Home today. With Ctrl alone:
// Home the first, End the last day of the fiscal year when it is set.
tCalendarStep CalendarKey(QDate date, int qtKey, Qt::KeyboardModifiers modifiers, QDate today,
                          std::string_view firstDay, std::string_view lastDay);

// The date of a date text, invalid for a blank or impossible one.
QDate DateOfText(std::string_view date);

class TKalendarQIR : public QDialog {
  Q_OBJECT
 public:
  explicit TKalendarQIR(QWidget* parent = nullptr);

  QCalendarWidget* Kalendar = nullptr;

  QDate Date() const;
  void SetDate(QDate date);
  // The key handler; key 0 afterwards means used.
  void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
  void KalendarDblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// Shows the calendar at `date` (an invalid one leaves today) with the hint;
// returns the modal result and, after 1, the chosen date.
int RunCalendar(std::string_view hint, QDate& date);

// Installs the calendar and the calculator as the helpers of input fields
// (ui/Prvek.h); the program calls it once at start-up.
void InstallCalendarAndCalculator();

}  // namespace qir
