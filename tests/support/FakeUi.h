// A recording stand-in for the window layer, for tests of base and records.
//
// Every call is recorded as one line ("CHYBA: text", "ROZHODNUTÍ: text", ...,
// converted to UTF-8 so that failures read well). Answers to decisions and
// waits are scripted; Terminate throws tTerminated.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/UiPort.h"

namespace qir::test {

struct tTerminated : std::runtime_error {
  explicit tTerminated(int code) : std::runtime_error("terminated"), exitCode(code) {}
  int exitCode;
};

class tFakeUi : public tUiPort {
 public:
  tFakeUi();   // installs itself
  ~tFakeUi() override;  // puts the previous port back

  int ShowMessage(MessageKind kind, std::string_view text, std::string_view second) override;
  int AskDecision(std::string_view text, const std::vector<std::string>& answers, int defaultAnswer) override;
  bool WaitForFileAccess(std::string_view waitText, std::string_view fileLine, bool breakable) override;
  void ShowFatalReport(const std::vector<std::string>& lines) override;
  void ShowDataWarning(const std::vector<std::string>& lines) override;
  void ShowNotice(std::string_view title, const std::vector<tNoticeRow>& rows,
                  std::string_view explanation) override;
  void ProgressBegin(std::int32_t maximum, std::string_view text, std::string_view second) override;
  void ProgressStep() override;
  void ProgressEnd() override;
  [[noreturn]] void Terminate(int exitCode) override;

  std::vector<std::string> log;       // UTF-8, one entry per call
  std::deque<int> decisions;          // answers of AskDecision; empty: the default answer
  std::deque<bool> waitBreaks;        // answers of WaitForFileAccess; empty: not broken
  int waits = 0;
  std::vector<std::string> fatalLines;  // UTF-8
  std::vector<std::string> warningLines;  // UTF-8
  std::vector<std::string> noticeRows;    // UTF-8, "caption | value"
  std::string noticeExplanation;          // UTF-8
  int progressSteps = 0;                  // Step calls of the progress window
  // Runs while a message, warning, notice or fatal report is shown (after it
  // is logged), as the user would still be reading it.
  std::function<void()> onWindow;

 private:
  tUiPort* previous_;
};

}  // namespace qir::test
