// The file-busy wait window: shown between two attempts on a busy shared
// file, it closes itself after its waiting time (7 seconds) or earlier on Esc.
#pragma once

#include <QDialog>
#include <chrono>
#include <string_view>

class QLabel;
class QTimer;

namespace qir {

// True after the window was closed by the user rather than by its timer.
inline bool WaitBrokenByUser = false;

// The waiting time of the window; tests shorten it.
std::chrono::milliseconds FileWaitInterval();
void SetFileWaitInterval(std::chrono::milliseconds interval);

class TWaitMess_Form : public QDialog {
  Q_OBJECT
 public:
  explicit TWaitMess_Form(QWidget* parent = nullptr);

  QTimer* Timer1 = nullptr;
  QLabel* Label1 = nullptr;  // what is waited for
  QLabel* Label2 = nullptr;  // the file
  bool TimedOut = false;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TimeRun();
};

// One round of the wait: the window with the wait text and the file line
// ("Jedná se o soubor [...]."), shown modally until its timer or Esc closes
// it. True when the user broke the wait and escAllowed allows that.
bool WaitForFileAccess(std::string_view waitText, std::string_view fileLine, bool escAllowed);

}  // namespace qir
