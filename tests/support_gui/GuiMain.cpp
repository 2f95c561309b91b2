// The main of GUI tests: the application object on the offscreen platform,
// the colours of the program, and two guards against hanging: a modal window
// that no script answers fails its test and closes, and a test that runs
// too long (outside any window) ends the run.
#include <gtest/gtest.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTestTimeLimit = std::chrono::seconds(120);

std::atomic<Clock::rep> gDeadline{0};  // 0: no test running
std::mutex gNameMutex;
std::string gTestName;

class tHangGuard final : public ::testing::EmptyTestEventListener {
 public:
  tHangGuard() {
    std::thread([] {
      while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto deadline = gDeadline.load();
        if (deadline != 0 && Clock::now().time_since_epoch().count() > deadline) {
          std::lock_guard lock(gNameMutex);
          std::fprintf(stderr, "\n%s did not end within %lld s and was stopped.\n", gTestName.c_str(),
                       static_cast<long long>(kTestTimeLimit.count()));
          std::fflush(stderr);
          std::_Exit(3);
        }
      }
    }).detach();
  }
  void OnTestStart(const ::testing::TestInfo& info) override {
    {
      std::lock_guard lock(gNameMutex);
      gTestName = std::string(info.test_suite_name()) + "." + info.name();
    }
    gDeadline = (Clock::now() + kTestTimeLimit).time_since_epoch().count();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { gDeadline = 0; }
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::vector<std::string> args(argv, argv + argc);
  ::testing::InitGoogleTest(&argc, argv);
  if (const int apart = qir::test::RunFilesApart(args); apart >= 0) return apart;
  QApplication app(argc, argv);
  qir::SetColorScheme(1);
  qir::test::FailUnscriptedWindows();
  ::testing::UnitTest::GetInstance()->listeners().Append(new tHangGuard);
  return RUN_ALL_TESTS();
}
