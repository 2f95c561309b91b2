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
  int ShowMessage(MessageKind kind, std::string_view text, std::string_view second) override {
    std::fprintf(stderr, "%s: %s%s%s\n", kind == MessageKind::Error ? "CHYBA" : "INFORMACE",
                 ToUtf8(text).c_str(), second.empty() ? "" : " ", ToUtf8(second).c_str());
    return 2;
  }
  int AskDecision(std::string_view text, const std::vector<std::string>&, int defaultAnswer) override {
    std::fprintf(stderr, "ROZHODNUTÍ: %s -> %d\n", ToUtf8(text).c_str(), defaultAnswer);
    return defaultAnswer;
  }
  bool WaitForFileAccess(std::string_view, std::string_view, bool) override { return false; }
  void ShowFatalReport(const std::vector<std::string>& lines) override {
    for (const auto& l : lines) std::fprintf(stderr, "%s\n", ToUtf8(l).c_str());
  }
  [[noreturn]] void Terminate(int exitCode) override { std::exit(exitCode); }
};

tPlainPort gPlainPort;
tUiPort* gPort = &gPlainPort;

int gHolds = 0;
std::deque<std::function<void(tUiPort&)>> gKept;

// Shows the kept windows through the installed port, oldest first.
void ShowKept() {
  while (gHolds == 0 && !gKept.empty()) {
    auto show = std::move(gKept.front());
    gKept.pop_front();
    show(*gPort);
  }
}

void ShowKeptNow() {
  const int holds = gHolds;
  gHolds = 0;
  ShowKept();
  gHolds = holds;
}

// Ui() while a hold is on.
class tHoldingPort final : public tUiPort {
 public:
  int ShowMessage(MessageKind kind, std::string_view text, std::string_view second) override {
    gKept.push_back([kind, t = std::string(text), s = std::string(second)](tUiPort& p) { p.ShowMessage(kind, t, s); });
    return 2;
  }
  int AskDecision(std::string_view text, const std::vector<std::string>& answers, int defaultAnswer) override {
    return gPort->AskDecision(text, answers, defaultAnswer);
  }
  bool WaitForFileAccess(std::string_view waitText, std::string_view fileLine, bool breakable) override {
    return gPort->WaitForFileAccess(waitText, fileLine, breakable);
  }
  void ShowFatalReport(const std::vector<std::string>& lines) override {
    ShowKeptNow();
    gPort->ShowFatalReport(lines);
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
  void ProgressBegin(std::int32_t maximum, std::string_view text, std::string_view second) override {
    gPort->ProgressBegin(maximum, text, second);
  }
  void ProgressStep() override { gPort->ProgressStep(); }
  void ProgressEnd() override { gPort->ProgressEnd(); }
  [[noreturn]] void Terminate(int exitCode) override {
    ShowKeptNow();
    gPort->Terminate(exitCode);
    std::abort();  // the port's Terminate does not return
  }
};

tHoldingPort gHoldingPort;

}  // namespace

void HoldInfoWindows() { ++gHolds; }

void ReleaseInfoWindows() {
  if (gHolds > 0) --gHolds;
  ShowKept();
}

void tUiPort::ShowDataWarning(const std::vector<std::string>& lines) {
  ShowMessage(MessageKind::Info, lines.empty() ? std::string_view() : lines.front(),
              lines.empty() ? std::string_view() : lines.back());
}

void tUiPort::ShowNotice(std::string_view title, const std::vector<tNoticeRow>& rows,
                         std::string_view explanation) {
  std::string text;
  for (const auto& row : rows) text += row.caption + " " + row.value + "\r";
  text += explanation;
  ShowMessage(MessageKind::Info, title, text);
}

std::string MessageLines(std::initializer_list<std::string_view> lines, char separator) {
  std::string text;
  bool first = true;
  for (std::string_view line : lines) {
    if (!first) text += separator;
    text += line;
    first = false;
  }
  return text;
}

tUiPort& Ui() { return gHolds > 0 ? static_cast<tUiPort&>(gHoldingPort) : *gPort; }

tUiPort* SetUiPort(tUiPort* port) {
  tUiPort* previous = gPort;
  gPort = port ? port : &gPlainPort;
  return previous;
}

}  // namespace qir
