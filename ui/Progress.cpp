/*
 * Shows the progress of long operations in two forms and copies files with such a display.
 * TProgressBarPanel is a bare bar on a parent. It can be docked at the bottom of the window, and
 * its event filter keeps it there on each resize. TProgressWindow is a panel across the bottom of
 * the owner's free area with a title, a second text, a bar and an optional STOP label. With STOP,
 * it swallows the owner's keys and keeps a key catcher focused so that Esc asks whether to stop.
 * Step, StepWrap and SetPosition let pending events run and return false once a stop has been
 * confirmed. CopyFileWithProgress copies in 2048-byte blocks under such a window and returns 0 or
 * an error number.
 */
#include "ui/Progress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <vector>

#include "base/Cp1250.h"
#include "base/Str.h"
#include "base/Text.h"
#include "records/Paths.h"
#include "ui/Fonts.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Height of the progress window's panel in pixels. Layout places every child within it.
constexpr int kPanelHeight = 74;

// Takes every key while an operation runs; Esc goes to the stop question.
class tKeyCatcher final : public QLineEdit {
 public:
  // onEsc_ is called for a plain Esc press.
  tKeyCatcher(QWidget* parent, std::function<void()> onEsc) : QLineEdit(parent), onEsc_(std::move(onEsc)) {}

 protected:
  bool event(QEvent* event) override {
    // The owner's shortcuts must not start its commands either.
    if (event->type() == QEvent::ShortcutOverride) {
      // Accepting the override makes Qt deliver the key here as a key press instead of firing a
      // shortcut.
      event->accept();
      return true;
    }
    return QLineEdit::event(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Every key is accepted, so none reaches another widget. Only Esc with no Shift, Ctrl or Alt
    // starts the question; the keypad modifier is ignored.
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    event->accept();
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) onEsc_();
  }
  void keyReleaseEvent(QKeyEvent* event) override { event->accept(); }

 private:
  std::function<void()> onEsc_;
};

// Qt formats a bar's text on every value set to tell whether to repaint it,
// also when the text is not shown: these bars show none.
class tTextlessBar : public QProgressBar {
 public:
  using QProgressBar::QProgressBar;
  // With the text hidden, the empty string is returned without formatting anything.
  QString text() const override { return isTextVisible() ? QProgressBar::text() : QString(); }
};

void ShowBar(QProgressBar& bar, std::int32_t position, std::int32_t maximum) {
  // A zero range would make Qt's bar a busy indicator.
  const std::int32_t top = std::max<std::int32_t>(maximum, 1);
  const std::int32_t value = std::clamp<std::int32_t>(position, 0, std::max<std::int32_t>(maximum, 0));
  // A long run moves the bar by thousandths of its range: a smaller move
  // changes no pixel, and every value set costs the bar its text.
  const std::int64_t grain = top / 1000;
  // grain exceeds 1 only from a range of 2000 upwards. With range 500000 the grain is 500, so
  // moving from 1000 to 1300 is skipped. The ends 0 and maximum, and any change of range, are
  // always set.
  if (grain > 1 && bar.maximum() == top && value != 0 && value != maximum &&
      std::abs(static_cast<std::int64_t>(value) - bar.value()) < grain)
    return;
  bar.setRange(0, top);
  bar.setValue(value);
}

bool ContainsWaitWord(std::string_view text) {
  // Both sides are upper-cased the Czech way, so any letter case of the word is found.
  return UpperStrCz(text).view().find("ČEKEJ"_w) != std::string_view::npos;
}

// The bottom of the owner's free area: above the status bar of a main window.
int FreeBottom(QWidget& owner) {
  // Only a visible status bar that is a direct child of a main window shortens the area; otherwise
  // the owner's full height is used.
  if (auto* main = qobject_cast<QMainWindow*>(&owner)) {
    if (QStatusBar* bar = main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
        bar && bar->isVisible())
      return bar->y();
  }
  return owner.height();
}

}  // namespace

// ---------------------------------------------------------------------------
// TProgressBarPanel

std::unique_ptr<TProgressBarPanel> TProgressBarPanel::Init(QWidget* parent, std::int32_t left,
                                                           std::int32_t top, std::int32_t width,
                                                           std::int32_t height, std::int32_t maximum,
                                                           std::string_view hint) {
  // Without a parent there is no panel and the result is null.
  if (!parent) return nullptr;
  std::unique_ptr<TProgressBarPanel> panel(new TProgressBarPanel);
  panel->Bar = new tTextlessBar(parent);
  panel->Bar->setTextVisible(false);
  panel->Bar->setGeometry(left, top, width, height);
  panel->maximum_ = maximum;
  if (!hint.empty()) panel->Bar->setToolTip(QStr(hint));
  panel->Show();
  panel->Bar->show();
  return panel;
}

// Destroying the panel removes its bar from the window.
TProgressBarPanel::~TProgressBarPanel() { Done(); }

void TProgressBarPanel::Show() {
  if (Bar) ShowBar(*Bar, position_, maximum_);
}

// With colour scheme 0, the bar moves into a new frame across the whole window's bottom. Otherwise
// it stays on its parent and is aligned to that parent's bottom, but only when alignBottom is set.
// In both cases the filter installed here re-aligns it on every resize.
void TProgressBarPanel::Dock(bool alignBottom) {
  if (!Bar) return;
  if (ColorSchemeNumber == 0) {
    QWidget* window = Bar->window();
    DockPanel = new QFrame(window);
    DockPanel->setGeometry(0, window->height() - Bar->height(), window->width(), Bar->height());
    Bar->setParent(DockPanel);
    Bar->setGeometry(0, 0, DockPanel->width(), DockPanel->height());
    Bar->show();
    DockPanel->show();
    window->installEventFilter(this);
  } else if (alignBottom && Bar->parentWidget()) {
    alignBottom_ = true;
    AlignToBottom();
    Bar->parentWidget()->installEventFilter(this);
  }
  ProcessMessages();
}

void TProgressBarPanel::AlignToBottom() {
  if (DockPanel) {
    QWidget* window = DockPanel->parentWidget();
    DockPanel->setGeometry(0, window->height() - DockPanel->height(), window->width(), DockPanel->height());
    Bar->setGeometry(0, 0, DockPanel->width(), DockPanel->height());
  } else if (Bar && alignBottom_) {
    QWidget* parent = Bar->parentWidget();
    Bar->setGeometry(0, parent->height() - Bar->height(), parent->width(), Bar->height());
  }
}

// The filter only reacts to resizes and never consumes an event.
bool TProgressBarPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && Bar) AlignToBottom();
  return QObject::eventFilter(watched, event);
}

void TProgressBarPanel::Step() {
  if (!Bar) return;
  // Step stops at the maximum; StepWrap goes from the maximum back to 0.
  position_ = std::min(position_ + 1, maximum_);
  Show();
}

void TProgressBarPanel::StepWrap() {
  if (!Bar) return;
  position_ = position_ >= maximum_ ? 0 : position_ + 1;
  Show();
}

void TProgressBarPanel::SetMax(std::int32_t maximum) {
  if (!Bar) return;
  // A new maximum always starts the bar from 0.
  position_ = 0;
  maximum_ = maximum;
  Show();
}

void TProgressBarPanel::Done() {
  if (!Bar && !DockPanel) return;
  // The bar is taken out of the dock frame first, so deleting the frame does not delete the bar
  // with it. The bar is then deleted on its own.
  if (DockPanel && Bar) Bar->setParent(nullptr);
  delete DockPanel.data();
  delete Bar.data();
  ProcessMessages();
}

// ---------------------------------------------------------------------------
// TProgressWindow

std::unique_ptr<TProgressWindow> TProgressWindow::Init(QWidget* owner, std::string_view text,
                                                       std::string_view second, std::int32_t maximum,
                                                       bool stop) {
  // A null owner falls back to the main form. Without either, no window is made.
  if (!owner) owner = MainForm();
  if (!owner) return nullptr;
  std::unique_ptr<TProgressWindow> w(new TProgressWindow);
  w->Owner = owner;
  w->maximum_ = maximum;

  auto* panel = new QFrame(owner);
  w->MainPanel = panel;
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  // Light background with button-text colour, taken from the application palette.
  QPalette pal = QApplication::palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Light));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::ButtonText));
  panel->setPalette(pal);
  panel->setAutoFillBackground(true);

  if (stop) {
    auto* stopPanel = new QLabel(QStringLiteral("STOP"), panel);
    w->StopPanel = stopPanel;
    stopPanel->setAlignment(Qt::AlignCenter);
    stopPanel->setFont(RoleFont(tFontRole::DialogData));
    SetWindowColors(*stopPanel, Qt::red, {});
    stopPanel->setToolTip(
        QStr(" kliknutím sem \n nebo stiskem klávesy <Esc> \n zastavíte probíhající proces "_w));
    // Clicks on the STOP label reach eventFilter, which asks whether to stop.
    stopPanel->installEventFilter(w.get());

    TProgressWindow* self = w.get();
    w->KeyCatcher = new tKeyCatcher(panel, [self] { self->StopClick(); });
    // The catcher sits left of the panel, out of sight. It is still a visible widget, so
    // ActivateKeyCatcher can give it focus.
    w->KeyCatcher->setGeometry(-20, 0, 10, 10);
    // The owner's own key handling rests while the operation runs.
    owner->installEventFilter(w.get());
    w->ownerKeysTaken_ = true;
  }

  w->TextLabel = new QLabel(QStr(TrimStr(Str(text))), panel);
  w->TextLabel->setAlignment(Qt::AlignCenter);
  QFont title = RoleFont(tFontRole::ProgressText);
  title.setUnderline(true);
  w->TextLabel->setFont(title);

  w->SecondTextLabel = new QLabel(QStr(Str(second)), panel);
  w->SecondTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  w->SecondTextLabel->setFont(RoleFont(tFontRole::Form));

  w->Bar = new tTextlessBar(panel);
  w->Bar->setTextVisible(false);
  // Without STOP the owner is still watched, but only so the panel follows its size.
  if (!w->ownerKeysTaken_) owner->installEventFilter(w.get());  // follows the owner's size

  // The panel is laid out before it is shown and raised above the owner's other children. Events
  // are then processed so it paints before the work starts.
  w->Layout();
  w->Show();
  panel->show();
  panel->raise();
  w->ActivateKeyCatcher();
  ProcessMessages();
  return w;
}

std::unique_ptr<TProgressWindow> TProgressWindow::InitOnMainForm(std::string_view text,
                                                                 std::string_view second,
                                                                 std::int32_t maximum, bool stop) {
  return Init(MainForm(), text, second, maximum, stop);
}

std::unique_ptr<TProgressWindow> TProgressWindow::InitWait(std::int32_t maximum, std::string_view text,
                                                           std::string_view second, bool stop) {
  constexpr std::string_view kWaitText = "Čekejte, prosím, probíhá zpracování ..."_w;
  Str first(text);
  Str next(second);
  // With an empty title and a second text "Kopie souboru [x]", that text becomes the title and the
  // wait text becomes the second line. When either text already contains the wait word, no wait
  // text is added.
  if (first.empty() && !ContainsWaitWord(next)) {
    if (next.empty()) {
      first = kWaitText;
    } else {
      first = next;
      next = kWaitText;
    }
  }
  // A title such as "Import" with no second text gets the wait text below it. When both texts are
  // empty, the title is the wait text and the second line stays empty.
  if (next.empty() && !ContainsWaitWord(first)) next = kWaitText;
  return InitOnMainForm(first, next, maximum, stop);
}

TProgressWindow::~TProgressWindow() { Done(); }

// The panel spans the owner's width just above the free bottom. Its children sit at fixed offsets,
// with STOP at the right edge.
void TProgressWindow::Layout() {
  if (!MainPanel || !Owner) return;
  const int bottom = FreeBottom(*Owner);
  MainPanel->setGeometry(0, bottom - kPanelHeight, Owner->width(), kPanelHeight);
  const int w = MainPanel->width();
  if (StopPanel) StopPanel->setGeometry(w - 68, 2, 60, 16);
  TextLabel->setGeometry(5, 5, w - 10, 20);
  SecondTextLabel->setGeometry(10, 27, w - 20, 15);
  Bar->setGeometry(5, 49, w - 13, 17);
}

void TProgressWindow::Show() {
  if (Bar) ShowBar(*Bar, position_, maximum_);
}

void TProgressWindow::ActivateKeyCatcher() {
  // Only a catcher that still exists and is visible takes focus; without STOP there is none.
  if (KeyCatcher && KeyCatcher->isVisible()) KeyCatcher->setFocus(Qt::OtherFocusReason);
}

bool TProgressWindow::eventFilter(QObject* watched, QEvent* event) {
  // The event type is tested first: a watched widget that is being destroyed
  // still sends events, and is then no longer of its pointer's type.
  const QEvent::Type type = event->type();
  const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
  // While keys are taken, the owner's key presses, releases and shortcut overrides are consumed. A
  // resize always re-lays the panel out.
  if ((type == QEvent::Resize || key) && watched == Owner.data()) {
    if (type == QEvent::Resize) Layout();
    if (ownerKeysTaken_ && key) {
      event->accept();
      return true;
    }
  } else if (type == QEvent::MouseButtonPress && watched == StopPanel.data()) {
    StopClick();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void TProgressWindow::StopClick() {
  // A later "NE" withdraws a stop that no step has reported yet.
  Stopped = !AskYesNo("Opravdu chcete ukončit\rprobíhající proces ?"_w, "&NE", "<Esc>ano", 1);
}

// going is read before events run, so a stop confirmed during this call's ProcessMessages is
// reported by the next call.
bool TProgressWindow::Step() {
  const bool going = !Stopped;
  if (Bar) {
    // SetPosition may have put the position at the largest number.
    position_ = position_ >= maximum_ ? maximum_ : position_ + 1;
    Show();
  }
  ProcessMessages();
  // Processed events may have moved focus, so the catcher takes it back for Esc.
  ActivateKeyCatcher();
  return going;
}

bool TProgressWindow::StepWrap() {
  const bool going = !Stopped;
  if (Bar) {
    position_ = position_ >= maximum_ ? 0 : position_ + 1;
    Show();
  }
  ProcessMessages();
  ActivateKeyCatcher();
  return going;
}

// Positions above the maximum are capped here; positions below 0 are clamped by ShowBar. Unlike
// Step, this does not refocus the catcher.
bool TProgressWindow::SetPosition(std::int32_t position) {
  const bool going = !Stopped;
  if (Bar) {
    position_ = std::min(position, maximum_);
    Show();
  }
  ProcessMessages();
  return going;
}

void TProgressWindow::SetMax(std::int32_t maximum) {
  position_ = 0;
  maximum_ = maximum;
  Show();
}

void TProgressWindow::Done() {
  // The filter goes first, so the owner handles its keys again. Deleting the panel deletes its
  // children, so their pointers are cleared. A second call finds no panel and does nothing more.
  if (Owner) Owner->removeEventFilter(this);
  ownerKeysTaken_ = false;
  if (MainPanel) {
    delete MainPanel.data();
    Bar = nullptr;
    TextLabel = nullptr;
    SecondTextLabel = nullptr;
    KeyCatcher = nullptr;
    ProcessMessages();
  }
}

// ---------------------------------------------------------------------------
// CopyFileWithProgress

namespace {

// Results share the errno range: kNoBuffer when the buffer cannot be allocated, kIncomplete when
// fewer bytes were written or the final sizes differ.
constexpr std::size_t kCopyBlock = 2048;
constexpr std::int32_t kNoBuffer = 8;
constexpr std::int32_t kIncomplete = 20;

// The attributes of a file: its permission bits; "archive only" is a file
// the owner may read and write.
bool GetMode(const std::string& path, mode_t& mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  mode = st.st_mode & 07777;
  return true;
}

// Adds owner read and write. A missing file is left alone.
void MakeArchiveOnly(const std::string& path) {
  mode_t mode = 0;
  if (GetMode(path, mode)) ::chmod(path.c_str(), mode | S_IRUSR | S_IWUSR);
}

// Retries reads interrupted by a signal; WriteSome does the same for writes.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  ssize_t n;
  do n = ::read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return n;
}

ssize_t WriteSome(int fd, const char* buffer, std::size_t size) {
  ssize_t n;
  do n = ::write(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace

std::int32_t CopyFileWithProgress(std::string_view source, std::string_view target) {
  std::vector<char> buffer;
  try {
    buffer.resize(kCopyBlock);
  } catch (const std::bad_alloc&) {
    return kNoBuffer;
  }
  const std::string from = NativePath(source);
  const std::string to = NativePath(target);

  std::uint32_t stamp = 0;
  GetFileDateStamp(source, stamp);
  mode_t sourceMode = 0;
  const bool haveMode = GetMode(from, sourceMode);
  // Puts the source's original bits back on the source, and gives the target the same bits.
  const auto restoreModes = [&] {
    if (!haveMode) return;
    ::chmod(from.c_str(), sourceMode);
    ::chmod(to.c_str(), sourceMode);
  };
  // The source is made owner-readable so that the open below can read it.
  if (haveMode) MakeArchiveOnly(from);

  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    const int error = errno;
    if (haveMode) ::chmod(from.c_str(), sourceMode);
    return error;
  }
  // Truncating the target would destroy a source that is the same file.
  struct stat inStat {
  }, outStat{};
  // The same device and inode mean the same file, even under another path. The caller then gets
  // EBUSY.
  if (::fstat(in, &inStat) == 0 && ::stat(to.c_str(), &outStat) == 0 && inStat.st_dev == outStat.st_dev &&
      inStat.st_ino == outStat.st_ino) {
    ::close(in);
    if (haveMode) ::chmod(from.c_str(), sourceMode);
    return EBUSY;
  }
  // An existing target is made owner-writable so it can be truncated and rewritten.
  MakeArchiveOnly(to);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    restoreModes();
    return error;
  }

  // The bar counts bytes; very large files count in larger units.
  const std::int64_t size = inStat.st_size;
  int shift = 0;
  while ((size >> shift) > std::numeric_limits<std::int32_t>::max()) ++shift;
  // Made without STOP, so the copy cannot be stopped and SetPosition's result is not needed.
  auto progress = TProgressWindow::InitWait(static_cast<std::int32_t>(size >> shift), {},
                                            "Kopie souboru [" + Str(source) + "]", false);

  std::int32_t result = 0;
  std::int64_t written = 0;
  while (true) {
    const ssize_t got = ReadSome(in, buffer.data(), buffer.size());
    if (got < 0) {
      result = errno;
      break;
    }
    if (got == 0) break;
    const ssize_t put = WriteSome(out, buffer.data(), static_cast<std::size_t>(got));
    if (put < 0) {
      result = errno;
      break;
    }
    written += put;
    // A short write ends the copy with kIncomplete instead of writing the rest.
    if (put < got) {
      result = kIncomplete;
      break;
    }
    if (progress) progress->SetPosition(static_cast<std::int32_t>(written >> shift));
  }
  struct stat finalIn {
  }, finalOut{};
  // Even a loop without errors fails when the open files' sizes differ at the end.
  if (result == 0 &&
      (::fstat(in, &finalIn) != 0 || ::fstat(out, &finalOut) != 0 || finalIn.st_size != finalOut.st_size))
    result = kIncomplete;

  ::close(in);
  // A failing close of the target is reported when nothing failed before it.
  if (::close(out) != 0 && result == 0) result = errno;
  // On success the source's date stamp, read before the copy, goes onto the target. Any failure
  // erases the partial target.
  if (result == 0)
    SetFileDateStamp(target, stamp);
  else
    EraseFile(target);
  // The progress window closes before the permission bits are restored.
  progress.reset();
  restoreModes();
  return result;
}

}  // namespace qir
