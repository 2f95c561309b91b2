// The one point through which every modal window of the program runs.
//
// A modal window ends with the system's modal results: 1 confirmed or chosen,
// 2 back (Esc, the close box, O.K. of a message), 100 x n for answer n of a
// decision window. Qt's "rejected" (0) therefore comes back as 2.
//
// The point keeps the stack of open modal windows and tells an observer when
// one opens and closes; the GUI test harness is that observer and acts on the
// window on top of the stack.
#pragma once

#include <vector>

class QDialog;

namespace qir {

inline constexpr int mrOk = 1;
inline constexpr int mrBack = 2;

// Shows the dialog modally and returns its modal result (never 0).
int RunModal(QDialog& dialog);

// The open modal windows, the innermost last.
const std::vector<QDialog*>& ModalWindows();

// Lets pending window events run (repaints, timers, queued clicks).
void ProcessMessages();

class tModalObserver {
 public:
  virtual ~tModalObserver() = default;
  // Called before the window's modal loop starts (the window is not shown yet).
  virtual void ModalOpened(QDialog& dialog) = 0;
  // Called after the loop has ended, with the result RunModal returns.
  virtual void ModalClosed(QDialog& dialog, int result) = 0;
};

// Installs the observer (nullptr: none); returns the previous one.
tModalObserver* SetModalObserver(tModalObserver* observer);

}  // namespace qir
