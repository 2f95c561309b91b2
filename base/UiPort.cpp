/*
 * Routes each window request of the lower layers to one installed port, with Ui() choosing a
 * wrapper port on every call. While the hold count is above zero Ui() returns the holding port,
 * which queues info-only windows as closures and forwards the rest. Otherwise, while the hook is
 * armed, it returns the hook port, which runs the hook once and then forwards. In the remaining
 * case it returns the installed port itself. Queued windows are shown oldest first when the last
 * hold ends, or earlier, just before a fatal report or Terminate.
 */
#include "base/UiPort.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "base/Cp1250.h"

namespace qir {
namespace {

// Used before the window layer is up (and by command-line tools).
class tPlainPort final : public tUiPort {
 public:
  // Returns 2, the result of O.K. or Esc in a message window, so callers continue as if the
  // message were confirmed.
  int ShowMessage(MessageKind kind, std::string_view text, std::string_view second) override {
    std::fprintf(stderr, "%s: %s%s%s\n", kind == MessageKind::Error ? "CHYBA" : "INFORMACE",
                 ToUtf8(text).c_str(), second.empty() ? "" : " ", ToUtf8(second).c_str());
    return 2;
  }
  // The answers are ignored; the default answer is logged and returned as if the user had chosen
  // it.
  int AskDecision(std::string_view text, const std::vector<std::string>&, int defaultAnswer) override {
    std::fprintf(stderr, "ROZHODNUTÍ: %s -> %d\n", ToUtf8(text).c_str(), defaultAnswer);
    return defaultAnswer;
  }
  // Always reports that the wait was not broken.
  bool WaitForFileAccess(std::string_view, std::string_view, bool) override { return false; }
  void ShowFatalReport(const std::vector<std::string>& lines) override {
    for (const auto& l : lines) std::fprintf(stderr, "%s\n", ToUtf8(l).c_str());
  }
  [[noreturn]] void Terminate(int exitCode) override { std::exit(exitCode); }
};

tPlainPort gPlainPort;
// The installed port; SetUiPort never leaves it null.
tUiPort* gPort = &gPlainPort;

// Number of nested holds; kept windows are shown only when it is zero.
int gHolds = 0;
// Kept windows as closures that own copies of their texts, so the caller's buffers may go away
// before they are shown.
std::deque<std::function<void(tUiPort&)>> gKept;

void (*gWindowHook)() = nullptr;
bool gHookArmed = false;

// Disarms before calling, so the hook runs once per arming even if it opens a window itself
// through Ui().
void RunWindowHook() {
  if (!gHookArmed) return;
  gHookArmed = false;
  if (gWindowHook) gWindowHook();
}

// Shows the kept windows through the installed port, oldest first.
void ShowKept() {
  // Rechecks the hold count on each pass: a kept window that takes a new hold stops the drain and
  // leaves the rest queued.
  while (gHolds == 0 && !gKept.empty()) {
    // Taken off the queue before it is shown, so a window queued while it shows goes in behind the
    // others.
    auto show = std::move(gKept.front());
    gKept.pop_front();
    RunWindowHook();
    show(*gPort);
  }
}

// Drains the queue whatever the hold count, then restores the count so the holds still on stay in
// force.
void ShowKeptNow() {
  const int holds = gHolds;
  gHolds = 0;
  ShowKept();
  gHolds = holds;
}

// Ui() while the window hook is armed: runs it, then the installed port.
class tHookPort : public tUiPort {
 public:
  int ShowMessage(MessageKind kind, std::string_view text, std::string_view second) override {
    RunWindowHook();
    return gPort->ShowMessage(kind, text, second);
  }
  int AskDecision(std::string_view text, const std::vector<std::string>& answers, int defaultAnswer) override {
    RunWindowHook();
    return gPort->AskDecision(text, answers, defaultAnswer);
  }
  bool WaitForFileAccess(std::string_view waitText, std::string_view fileLine, bool breakable) override {
    RunWindowHook();
    return gPort->WaitForFileAccess(waitText, fileLine, breakable);
  }
  void ShowFatalReport(const std::vector<std::string>& lines) override {
    RunWindowHook();
    gPort->ShowFatalReport(lines);
  }
  void ShowDataWarning(const std::vector<std::string>& lines) override {
    RunWindowHook();
    gPort->ShowDataWarning(lines);
  }
  void ShowNotice(std::string_view title, const std::vector<tNoticeRow>& rows,
                  std::string_view explanation) override {
    RunWindowHook();
    gPort->ShowNotice(title, rows, explanation);
  }
  void ProgressBegin(std::int32_t maximum, std::string_view text, std::string_view second) override {
    RunWindowHook();
    gPort->ProgressBegin(maximum, text, second);
  }
  // Step and End run no hook; only the start of a progress window does.
  void ProgressStep() override { gPort->ProgressStep(); }
  void ProgressEnd() override { gPort->ProgressEnd(); }
  [[noreturn]] void Terminate(int exitCode) override {
    RunWindowHook();
    gPort->Terminate(exitCode);
    std::abort();  // the port's Terminate does not return
  }
};

tHookPort gHookPort;

// Ui() while a hold is on: the windows that only inform are kept, the others
// go to the installed port as with the hook.
class tHoldingPort final : public tHookPort {
 public:
  // Returns 2 at once while the message waits in the queue; decisions, waits and progress are
  // inherited from tHookPort and still run the hook.
  int ShowMessage(MessageKind kind, std::string_view text, std::string_view second) override {
    gKept.push_back([kind, t = std::string(text), s = std::string(second)](tUiPort& p) { p.ShowMessage(kind, t, s); });
    return 2;
  }
  void ShowFatalReport(const std::vector<std::string>& lines) override {
    // The kept windows come first, so the report appears after the messages that led up to it.
    ShowKeptNow();
    tHookPort::ShowFatalReport(lines);
  }
  void ShowDataWarning(const std::vector<std::string>& lines) override {
    gKept.push_back([lines](tUiPort& p) { p.ShowDataWarning(lines); });
  }
  void ShowNotice(std::string_view title, const std::vector<tNoticeRow>& rows,
                  std::string_view explanation) override {
    gKept.push_back([t = std::string(title), rows, e = std::string(explanation)](tUiPort& p) {
      p.ShowNotice(t, rows, e);
    });
  }
  [[noreturn]] void Terminate(int exitCode) override {
    ShowKeptNow();
    tHookPort::Terminate(exitCode);
  }
};

tHoldingPort gHoldingPort;

}  // namespace

void HoldInfoWindows() { ++gHolds; }

void ReleaseInfoWindows() {
  // Never goes below zero; when other holds remain, ShowKept finds the count above zero and shows
  // nothing.
  if (gHolds > 0) --gHolds;
  ShowKept();
}

void tUiPort::ShowDataWarning(const std::vector<std::string>& lines) {
  // A single line appears as both text and second; an empty list shows two empty texts.
  ShowMessage(MessageKind::Info, lines.empty() ? std::string_view() : lines.front(),
              lines.empty() ? std::string_view() : lines.back());
}

void tUiPort::ShowNotice(std::string_view title, const std::vector<tNoticeRow>& rows,
                         std::string_view explanation) {
  std::string text;
  // A row ("Doklad", "17") adds "Doklad 17\r"; the explanation follows the last row.
  for (const auto& row : rows) text += row.caption + " " + row.value + "\r";
  text += explanation;
  ShowMessage(MessageKind::Info, title, text);
}

std::string MessageLines(std::initializer_list<std::string_view> lines, char separator) {
  std::string text;
  bool first = true;
  for (std::string_view line : lines) {
    // The separator goes only between lines; an empty list gives an empty string.
    if (!first) text += separator;
    text += line;
    first = false;
  }
  return text;
}

tUiPort& Ui() {
  // A hold takes precedence over the hook, but the holding port derives from tHookPort, so the
  // windows it forwards still run the hook.
  if (gHolds > 0) return gHoldingPort;
  if (gHookArmed) return gHookPort;
  return *gPort;
}

void SetWindowHook(void (*hook)()) { gWindowHook = hook; }

void ArmWindowHook() { gHookArmed = true; }

tUiPort* SetUiPort(tUiPort* port) {
  tUiPort* previous = gPort;
  // A null port restores the plain port.
  gPort = port ? port : &gPlainPort;
  return previous;
}

}  // namespace qir
