// A script of what the user does in the modal windows of a GUI test.
//
// The steps are queued before the code under test runs. Whenever a modal
// window is open (through RunModal), the script takes its next step and
// applies it to the window on top: check its caption or text, press a key,
// type, click a button, look at it. A step that opens a nested window (a
// message inside a dialog inside a list) goes on with the nested one; the
// steps after it act on whatever window is on top when they run.
//
// A step waits for what it needs, however long the machine takes: the
// window on top to be shown and active (keys and focus follow the active
// window). No step runs on a clock.
//
// Nothing hangs: a modal window that stays open with no step left for it, a
// window that never becomes active, or a step that does not fit its window
// fails the test, and from then on every window is closed as soon as it
// opens. The first two are judged after `idleLimit` without any progress, far
// beyond what a loaded machine needs. Steps left unused at the end fail the
// test too. Texts are UTF-8. The messages of base and records reach real
// windows only while a tRealWindows lives.
//
//   tGuiScript script;
//   script.Expect(" ROZHODNUTÍ").Expect("Opravdu").Key(Qt::Key_Escape);
//   EXPECT_EQ(AskDecision(...), 0);
#pragma once

#include <QObject>
#include <Qt>
#include <chrono>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/UiPort.h"
#include "ui/ModalRun.h"

class QDialog;
class QImage;
class QRect;
class QWidget;

namespace qir::test {

class tGuiScript final : public tModalObserver {
 public:
  explicit tGuiScript(std::chrono::milliseconds idleLimit = std::chrono::seconds(60));
  ~tGuiScript() override;
  tGuiScript(const tGuiScript&) = delete;
  tGuiScript& operator=(const tGuiScript&) = delete;

  // The window on top shows the text in its caption, a label, a button or a
  // text box (compared with runs of white space as one space).
  tGuiScript& Expect(std::string_view text);
  // A key to the focused control of the window on top.
  tGuiScript& Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Characters typed into the focused control.
  tGuiScript& Type(std::string_view text);
  // Clicks the button whose caption (without "&", trimmed) is the text.
  tGuiScript& Click(std::string_view caption);
  // The close box of the window on top.
  tGuiScript& Close();
  // Lets the test look at (or act on) the window on top.
  tGuiScript& Inspect(std::function<void(QDialog&)> look);
  // The window on top stands painted on the X server (see OnXServer): the
  // screen shows in its place what the window draws (a window never painted
  // shows what lay there before). Waits for it a while; the screen's pixels
  // go to TestOutputDir()/name.png.
  tGuiScript& Painted(std::string name);

  // Steps not yet taken.
  std::size_t Pending() const { return steps_.size(); }
  // Captions of the modal windows opened so far, in order (UTF-8).
  const std::vector<std::string>& Opened() const { return opened_; }
  // Results of the modal windows closed so far, in order.
  const std::vector<int>& Results() const { return results_; }

  void ModalOpened(QDialog& dialog) override;
  void ModalClosed(QDialog& dialog, int result) override;

 private:
  struct tStep {
    std::string what;                                 // for messages
    std::function<bool(QDialog&, std::string&)> act;  // false: the step failed, with the reason
  };

  tGuiScript& Add(std::string what, std::function<bool(QDialog&, std::string&)> act);
  void Tick();
  void Fail(const std::string& message, QDialog* window);

  void Schedule();

  QObject context_;  // pending ticks end with the script
  std::deque<tStep> steps_;
  std::set<std::size_t> busy_;  // depths of windows whose step is still running
  std::chrono::milliseconds idleLimit_;
  std::chrono::steady_clock::time_point lastProgress_;
  QDialog* activating_ = nullptr;  // the window whose activation is awaited
  int ticksAwaitingActivation_ = 0;
  bool failed_ = false;
  tModalObserver* previous_ = nullptr;
  std::vector<std::string> opened_;
  std::vector<int> results_;
};

// Routes the messages, decisions and waits of the lower layers
// (base/UiPort.h) to the real windows while it lives; the port installed
// before comes back afterwards.
class tRealWindows {
 public:
  tRealWindows();
  ~tRealWindows();
  tRealWindows(const tRealWindows&) = delete;
  tRealWindows& operator=(const tRealWindows&) = delete;

 private:
  tUiPort* previous_;
};

// Makes a modal window that opens with no script fail the test and close at
// once, instead of waiting for a user who never comes. The main of GUI tests
// calls it; a script takes over while it lives.
void FailUnscriptedWindows();

// Describes a window for failure messages: caption and visible texts (UTF-8).
std::string DescribeWindow(const QWidget& window);

// The folder for files a GUI test writes for people to look at (screenshots).
std::string TestOutputDir();

// What a user sees wrong in a window's layout, one line each (UTF-8): a
// control that overlaps a sibling, or that runs past its parent or the
// window. A label counts with what it shows (its text or picture), not its
// box; controls standing on a panel or bevel that holds them whole are on
// it, not over it. Every page of a tab or stack is looked at. Qt's composite
// controls (a combo box, a list, a spin box ...) count as one control: their
// parts are Qt's to lay out.
std::vector<std::string> LayoutFaults(const QWidget& window);
// Shown buttons whose caption (without "&", trimmed) has one to three
// characters and is none of the allowed words and key names.
std::vector<std::string> ShortButtonCaptions(const QWidget& window, const std::set<std::string>& allowed);

// Windows as an X server shows them. A window that a grab paints (the
// widget painting itself again) may still stand unpainted on a screen, so
// a test that must see the screen begins with
//
//   if (!test::OnXServer()) return;
//
// Under another platform the call runs the same test again in a process of
// its own under xvfb-run (Debian package xvfb) on the xcb platform and takes
// over its outcome; where xvfb-run is missing or Xvfb cannot start, the test
// is skipped with a message. On the X server it returns true.
bool OnXServer();
// What the screen shows in the rectangle (screen coordinates): under
// OnXServer the screen memory of Xvfb itself, read from the file it keeps
// it in. (Asked of the server, the root window's image shows a window that
// lies wholly over another one of the program black, painted or not.)
QImage ScreenPixels(const QRect& rect);

}  // namespace qir::test
