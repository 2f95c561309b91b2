// Progress displays of long operations: a plain progress bar on a window, and
// the progress panel at the bottom of a window with its texts, its bar and,
// on request, the red STOP panel with which the user stops the operation.
//
// Everything runs on the window thread: the step operations let pending
// window events run, which is also how a click on STOP or Esc reaches the
// operation. A stop requested during one step is reported by the next.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string_view>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QWidget;

namespace qir {

class TProgressBarPanel : public QObject {
 public:
  // A bar on parent at the given bounds; the hint is shown when not empty.
  // Nothing without a parent.
  static std::unique_ptr<TProgressBarPanel> Init(QWidget* parent, std::int32_t left, std::int32_t top,
                                                 std::int32_t width, std::int32_t height,
                                                 std::int32_t maximum, std::string_view hint);
  ~TProgressBarPanel() override;

  // Colour scheme 0: the bar moves into a new panel at the bottom of its
  // window. Otherwise, when asked, the bar itself keeps to the bottom of its
  // parent.
  void Dock(bool alignBottom);
  void Step();
  void StepWrap();  // back to 0 at the maximum
  void SetMax(std::int32_t maximum);
  void Done();

  std::int32_t Position() const { return position_; }
  std::int32_t Maximum() const { return maximum_; }

  QPointer<QProgressBar> Bar;
  QPointer<QFrame> DockPanel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TProgressBarPanel() = default;
  void Show();
  void AlignToBottom();
  std::int32_t position_ = 0;
  std::int32_t maximum_ = 0;
  bool alignBottom_ = false;
};

class TProgressWindow : public QObject {
 public:
  // The panel on owner (nullptr: the main window); nothing when there is no
  // window to stand on.
  static std::unique_ptr<TProgressWindow> Init(QWidget* owner, std::string_view text, std::string_view second,
                                               std::int32_t maximum, bool stop);
  static std::unique_ptr<TProgressWindow> InitOnMainForm(std::string_view text, std::string_view second,
                                                         std::int32_t maximum, bool stop);
  // Fills in "Čekejte, prosím, probíhá zpracování ..." where a text is
  // missing, unless the other text already asks the user to wait.
  static std::unique_ptr<TProgressWindow> InitWait(std::int32_t maximum, std::string_view text,
                                                   std::string_view second, bool stop);
  ~TProgressWindow() override;

  // Each returns false once the user has stopped the operation.
  bool Step();
  bool StepWrap();
  bool SetPosition(std::int32_t position);  // cut to the maximum
  void SetMax(std::int32_t maximum);
  // Removes the panel and gives the owner its keys back.
  void Done();

  // A click on STOP, or Esc: asks whether to stop.
  void StopClick();

  std::int32_t Position() const { return position_; }
  std::int32_t Maximum() const { return maximum_; }

  QPointer<QWidget> Owner;
  QPointer<QLabel> StopPanel;
  QPointer<QFrame> MainPanel;
  QProgressBar* Bar = nullptr;
  QLabel* TextLabel = nullptr;
  QLabel* SecondTextLabel = nullptr;
  QLineEdit* KeyCatcher = nullptr;
  bool Stopped = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TProgressWindow() = default;
  void Layout();
  void Show();
  void ActivateKeyCatcher();
  std::int32_t position_ = 0;
  std::int32_t maximum_ = 0;
  bool ownerKeysTaken_ = false;
};

// Copies a file behind a progress panel. 0 when the copy is whole; 8 without
// a buffer; the system's error number when the source cannot be opened, the
// target cannot be created, or a read or write fails; 20 when a write was
// short or the sizes differ. A failed copy leaves no target. Both files end
// with the attributes the source had, the target with its date stamp.
std::int32_t CopyFileWithProgress(std::string_view source, std::string_view target);

}  // namespace qir
