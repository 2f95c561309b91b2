#include "reports/OutsidePrograms.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/Cp1250.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::tGuiScript;

// The desktop's opener stood in for by a small script of the test's own,
// which exits as it is told; the file it opens is written in a temporary
// folder and kept for the run like an exported file.
class FileOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "qir-opener-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    file_ = dir_ + "/sestava.xlsx";
    std::ofstream(file_) << "x";
    previous_ = SetDesktopOpener("xdg-open");
  }
  void TearDown() override {
    SetDesktopOpener(previous_);
    EraseFilesKeptForRun();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // An opener script that exits with `code`, after `seconds`.
  std::string Opener(int code, int seconds = 0) {
    const std::string path = dir_ + "/opener-" + std::to_string(code);
    std::ofstream(path) << "#!/bin/sh\nsleep " << seconds << "\nexit " << code << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }

  test::tRealWindows real_;
  std::string dir_, file_, previous_;
};

TEST_F(FileOpenerTest, AFileThatNoProgramOpensIsNamedAndStays) {
  const struct {
    const char* name;
    bool opened;
    const char* says;  // the message, empty when none
  } rows[] = {
      {"opened", true, ""},
      {"no program for the file", false, "pro tento druh souboru není nastaven program"},
      {"no opener", false, "chybí program"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (std::string(row.name) == "opened") SetDesktopOpener(Opener(0));
    if (std::string(row.name) == "no program for the file") SetDesktopOpener(Opener(3));
    if (std::string(row.name) == "no opener") SetDesktopOpener(dir_ + "/nothing-here");
    KeepUntilRunEnd(FromUtf8(file_));
    tGuiScript script;
    if (*row.says) script.Expect(" CHYBA").Expect(row.says).Expect(file_).Expect("zůstává uložen").Key(Qt::Key_Escape);
    EXPECT_EQ(FileOpener().OpenFile(FromUtf8(file_)), row.opened);
    EXPECT_EQ(script.Pending(), 0u);
    EraseFilesKeptForRun();
    // A file that was opened goes with the run; one that nothing opened stays.
    EXPECT_EQ(fs::exists(file_), !row.opened);
    std::ofstream(file_) << "x";
  }
}

// An opener still at work after the wait hands the file over; when it then
// fails, the user is told as well.
TEST_F(FileOpenerTest, AnOpenerThatFailsLaterIsReported) {
  SetDesktopOpener(Opener(4, 7));
  KeepUntilRunEnd(FromUtf8(file_));
  tGuiScript script;
  EXPECT_TRUE(FileOpener().OpenFile(FromUtf8(file_)));
  script.Expect("nelze jej otevřít").Expect(file_).Key(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return script.Pending() == 0; }, 20000));
  EraseFilesKeptForRun();
  EXPECT_TRUE(fs::exists(file_));
}

}  // namespace
}  // namespace qir
