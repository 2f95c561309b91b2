#include "base/UiPort.h"

#include <cstdio>
#include <cstdlib>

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

}  // namespace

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

tUiPort& Ui() { return *gPort; }

tUiPort* SetUiPort(tUiPort* port) {
  tUiPort* previous = gPort;
  gPort = port ? port : &gPlainPort;
  return previous;
}

}  // namespace qir
