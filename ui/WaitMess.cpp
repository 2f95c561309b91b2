/*
 * Shows the modal file-busy wait window and records how it was closed. WaitForFileAccess builds a
 * TWaitMess_Form, sets its colours, texts, caption and the timer interval from gInterval, then
 * runs it modally. showEvent resets TimedOut and starts the single-shot timer; TimeRun marks a
 * timeout and closes; Esc closes without that mark. Every close passes through done, which stops
 * the timer and sets the global WaitBrokenByUser from TimedOut, read by WaitForFileAccess after
 * the modal run returns.
 */
#include "ui/WaitMess.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "base/Cp1250.h"
#include "base/Str.h"
#include "ui/Fonts.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Shared by every wait window; a change applies to later waits, because the interval is copied
// into the timer before the modal run.
std::chrono::milliseconds gInterval{7000};

}  // namespace

std::chrono::milliseconds FileWaitInterval() { return gInterval; }
void SetFileWaitInterval(std::chrono::milliseconds interval) { gInterval = interval; }

TWaitMess_Form::TWaitMess_Form(QWidget* parent) : QDialog(parent) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFixedSize(370, 94);
  SetWindowColors(*this, Qt::red, {});
  setFont(RoleFont(tFontRole::WaitWindow));

  Timer1 = new QTimer(this);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &TWaitMess_Form::TimeRun);

  Label1 = new QLabel(this);
  Label1->setGeometry(6, 9, 357, 45);
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1->setWordWrap(true);
  Label1->setFont(RoleFont(tFontRole::WaitText));

  Label2 = new QLabel(this);
  Label2->setGeometry(4, 60, 363, 22);
  Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TWaitMess_Form::showEvent(QShowEvent* event) {
  // Reset on each show, so a form shown again does not report an earlier timeout.
  TimedOut = false;
  // An interval of zero or less leaves the timer stopped.
  if (Timer1->interval() > 0) Timer1->start();
  QDialog::showEvent(event);
}

void TWaitMess_Form::TimeRun() {
  TimedOut = true;
  done(mrBack);
}

void TWaitMess_Form::keyPressEvent(QKeyEvent* event) {
  // Esc closes the window whatever its caption says.
  if (event->key() == Qt::Key_Escape) {
    done(mrBack);
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TWaitMess_Form::done(int result) {
  // Every way of closing ends here: timer, Esc, the close box.
  Timer1->stop();
  // TimeRun sets TimedOut before it calls done, so any other way of closing counts as broken by
  // the user.
  WaitBrokenByUser = !TimedOut;
  QDialog::done(result);
}

bool WaitForFileAccess(std::string_view waitText, std::string_view fileLine, bool escAllowed) {
  TWaitMess_Form form;
  SetWindowColors(form, ColorTable.ErrorColor, ColorTable.ErrorTextColor);
  form.Label1->setText(QStr(waitText));
  form.Label2->setText(QStr(ShortStr<100>(fileLine)));
  if (escAllowed) {
    form.setWindowTitle(QStr("Čekání na přístup - MOŽNO přerušit klávesou <Esc>"_w));
  } else {
    form.setWindowTitle(QStr("Čekání na přístup - NELZE přerušit"_w));
    // setWindowFlags replaces all flags: only the title bar is kept, without the close box.
    form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  }
  if (QWidget* main = MainForm())
    form.move(main->frameGeometry().center() - QPoint(form.width() / 2, form.height() / 2));
  // The interval is set after construction but before RunModal, so showEvent starts the timer with
  // it.
  form.Timer1->setInterval(static_cast<int>(FileWaitInterval().count()));
  RunModal(form);
  ProcessMessages();
  // Without escAllowed the result is false even after Esc closed the window, so the caller keeps
  // waiting.
  return escAllowed && WaitBrokenByUser;
}

}  // namespace qir
