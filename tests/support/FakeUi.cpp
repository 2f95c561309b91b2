/*
 * A UI port for tests that replaces the real one for its lifetime and restores the previous one
 * when it is destroyed. Each call adds a UTF-8 line with a Czech caption to `log`. Answers come
 * from the queues `decisions` and `waitBreaks`, or from a default once a queue is empty. The
 * onWindow hook runs after each window-type call, so a script can react to it.
 */
#include "tests/support/FakeUi.h"

#include "base/Cp1250.h"

namespace qir::test {

// Each instance keeps the port it replaced, so nested fakes must be destroyed in reverse order.
tFakeUi::tFakeUi() : previous_(SetUiPort(this)) {}
tFakeUi::~tFakeUi() { SetUiPort(previous_); }

int tFakeUi::ShowMessage(MessageKind kind, std::string_view text, std::string_view second) {
  const char* caption = kind == MessageKind::Error ? "CHYBA" : kind == MessageKind::Prompt ? "VÝZVA" : "INFORMACE";
  std::string line = std::string(caption) + ": " + ToUtf8(text);
  // The second text is added after " | " only when it is not empty.
  if (!second.empty()) line += " | " + ToUtf8(second);
  log.push_back(line);
  if (onWindow) onWindow();
  return 2;
}

int tFakeUi::AskDecision(std::string_view text, const std::vector<std::string>&, int defaultAnswer) {
  log.push_back("ROZHODNUTÍ: " + ToUtf8(text));
  // Once the scripted answers run out, the caller's default answer is used.
  if (decisions.empty()) return defaultAnswer;
  const int answer = decisions.front();
  decisions.pop_front();
  return answer;
}

bool tFakeUi::WaitForFileAccess(std::string_view waitText, std::string_view fileLine, bool breakable) {
  ++waits;
  log.push_back("ČEKÁNÍ: " + ToUtf8(waitText) + " | " + ToUtf8(fileLine));
  if (waitBreaks.empty()) return false;
  const bool broken = waitBreaks.front();
  waitBreaks.pop_front();
  // A scripted break counts only when the wait can be broken, but the queue entry is used up
  // either way.
  return broken && breakable;
}

void tFakeUi::ShowFatalReport(const std::vector<std::string>& lines) {
  for (const auto& l : lines) fatalLines.push_back(ToUtf8(l));
  log.push_back("FATÁLNÍ CHYBA");
  if (onWindow) onWindow();
}

void tFakeUi::ShowDataWarning(const std::vector<std::string>& lines) {
  for (const auto& l : lines) warningLines.push_back(ToUtf8(l));
  // Only the first warning line goes into the log; all of them are kept in warningLines.
  log.push_back("VAROVÁNÍ: " + (lines.empty() ? std::string() : ToUtf8(lines.front())));
  if (onWindow) onWindow();
}

void tFakeUi::ShowNotice(std::string_view title, const std::vector<tNoticeRow>& rows,
                         std::string_view explanation) {
  for (const auto& row : rows) noticeRows.push_back(ToUtf8(row.caption) + " | " + ToUtf8(row.value));
  noticeExplanation = ToUtf8(explanation);
  log.push_back("UPOZORNĚNÍ: " + ToUtf8(title));
  if (onWindow) onWindow();
}

void tFakeUi::ProgressBegin(std::int32_t maximum, std::string_view text, std::string_view second) {
  std::string line = "POSTUP: " + ToUtf8(text);
  if (!second.empty()) line += " | " + ToUtf8(second);
  // The maximum is appended in brackets, and the steps are counted apart from the log.
  log.push_back(line + " (" + std::to_string(maximum) + ")");
}

void tFakeUi::ProgressStep() { ++progressSteps; }

void tFakeUi::ProgressEnd() { log.push_back("POSTUP: konec"); }

// Throwing instead of exiting lets a test catch the exit code and carry on.
void tFakeUi::Terminate(int exitCode) { throw tTerminated(exitCode); }

}  // namespace qir::test
