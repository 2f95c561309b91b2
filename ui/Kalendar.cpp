/*
 * Runs the date-picking dialog behind date fields and turns keys into calendar moves. CalendarKey
 * is a pure mapping from a key and the current date to a tCalendarStep. TKalendarQIR feeds it
 * every key press, both through an event filter on the month calendar and its children and through
 * its own key handler. It then applies the new date and ends the dialog when the step carries a
 * modal result. RunCalendar opens the dialog on a given date and copies the choice back;
 * InstallCalendarAndCalculator registers it, together with the calculator, as the field helpers.
 */
#include "ui/Kalendar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "ui/Kalkul.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {

QDate DateOfText(std::string_view date) {
  int d = 0, m = 0, y = 0;
  DecodeDateStr(date, d, m, y);
  return QDate(y, m, d);
}

tCalendarStep CalendarKey(QDate date, int qtKey, Qt::KeyboardModifiers modifiers, QDate today,
                          std::string_view firstDay, std::string_view lastDay) {
  tCalendarStep step{date, 0, true};
  // Dropping the keypad flag lets the keypad's Enter and arrows count as unmodified keys.
  const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier) {
    switch (qtKey) {
      case Qt::Key_Return:
      case Qt::Key_Enter: step.ModalResult = mrOk; return step;
      case Qt::Key_Escape: step.ModalResult = mrBack; return step;
      case Qt::Key_Left: step.Date = date.addDays(-1); return step;
      case Qt::Key_Right: step.Date = date.addDays(1); return step;
      case Qt::Key_Up: step.Date = date.addDays(-7); return step;
      case Qt::Key_Down: step.Date = date.addDays(7); return step;
      // QDate clamps the day, so 31 January with Page Down gives the last day of February.
      case Qt::Key_PageUp: step.Date = date.addMonths(-1); return step;
      case Qt::Key_PageDown: step.Date = date.addMonths(1); return step;
      case Qt::Key_Home: step.Date = today; return step;
      default: break;
    }
  } else if (mods == Qt::ControlModifier && (qtKey == Qt::Key_Home || qtKey == Qt::Key_End)) {
    const QDate bound = DateOfText(qtKey == Qt::Key_Home ? firstDay : lastDay);
    // An unset or unreadable bound leaves the date as it is, but the key still counts as handled.
    if (bound.isValid()) step.Date = bound;
    return step;
  }
  // Any other key, including arrows with Shift or Ctrl, goes on to the calendar.
  step.Handled = false;
  return step;
}

namespace {

QDate Today() {
  const tLocalDateTime now = ClockNow();
  return QDate(now.Year, now.Month, now.Day);
}

}  // namespace

TKalendarQIR::TKalendarQIR(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("KalendarQIR"));
  setWindowTitle(QStr("Kalendář"_w));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  setToolTip(QStr("stisk klávesy <HOME> způsobí návrat na aktuální systémové datum počítače"_w));
  Kalendar = new QCalendarWidget(this);
  Kalendar->setObjectName(QStringLiteral("Kalendar"));
  Kalendar->setFirstDayOfWeek(Qt::Monday);
  Kalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  Kalendar->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
  // The Qt month calendar needs more room than the system's did.
  const QSize size = Kalendar->sizeHint().expandedTo(QSize(155, 153));
  setFixedSize(size);
  Kalendar->setGeometry(0, 0, size.width(), size.height());
  connect(Kalendar, &QCalendarWidget::activated, this, [this] { KalendarDblClick(); });
  // The dialog sees the keys before the calendar (key preview).
  for (QWidget* w : Kalendar->findChildren<QWidget*>()) w->installEventFilter(this);
  Kalendar->installEventFilter(this);
  Kalendar->setFocus();
}

QDate TKalendarQIR::Date() const { return Kalendar->selectedDate(); }

void TKalendarQIR::SetDate(QDate date) {
  if (date.isValid()) Kalendar->setSelectedDate(date);
}

void TKalendarQIR::KalendarDblClick() { done(mrOk); }

void TKalendarQIR::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
  const tCalendarStep step =
      CalendarKey(Date(), key, shift, Today(), CalendarYearBounds.FirstDay, CalendarYearBounds.LastDay);
  if (!step.Handled) return;
  // The moves are made here once; the control would repeat them.
  key = 0;
  // Applied before done(), so Date() already holds the step's date when RunCalendar reads it.
  if (step.Date.isValid() && step.Date != Date()) SetDate(step.Date);
  if (step.ModalResult != 0) done(step.ModalResult);
}

bool TKalendarQIR::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(event);
    int key = e->key();
    FormKeyDown(key, e->modifiers());
    // Swallowing a used key keeps the calendar from making the same move a second time.
    if (key == 0) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TKalendarQIR::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  FormKeyDown(key, event->modifiers());
  // Only keys the handler left alone reach QDialog's own handling.
  if (key != 0) QDialog::keyPressEvent(event);
}

int RunCalendar(std::string_view hint, QDate& date) {
  TKalendarQIR window(QApplication::activeWindow());
  if (!hint.empty()) window.Kalendar->setToolTip(QStr(hint));
  // An invalid date opens the calendar on today.
  window.SetDate(date.isValid() ? date : Today());
  const int result = RunModal(window);
  // The caller's date changes only on confirmation.
  if (result == mrOk) date = window.Date();
  return result;
}

void InstallCalendarAndCalculator() {
  SetCalendarHook(RunCalendar);
  SetCalculatorHook(RunCalculator);
}

}  // namespace qir
