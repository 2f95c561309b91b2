// A fresh demo installation per test in a temporary folder, with the
// program's environment pointed at it, and the shell's run-time state put
// back afterwards. The log-in and main-window fixtures build on it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/Dates.h"
#include "base/RunState.h"
#include "records/Engine.h"
#include "records/Errors.h"
#include "records/Paths.h"
#include "shell/DemoInstall.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "shell/UserLogin.h"

namespace qir::test {

class tDemoWorld : public ::testing::Test {
 protected:
  // Makes the installation under a folder named after `pattern` (ending in
  // XXXXXX); the current directory becomes the program directory when
  // `enterProgramDir`, else the folder itself. The clock stands at
  // 5 March 2024 10:11:12.
  void EnterWorld(const std::string& pattern, bool enterProgramDir) {
    std::string tmpl = (std::filesystem::temp_directory_path() / pattern).string();
    root_ = ::mkdtemp(tmpl.data());
    previous_ = std::filesystem::current_path();
    ASSERT_TRUE(MakeDemoInstallation(root_ + "/inst", demo_));
    ::setenv("QIR_PROGRAM_DIR", NativePath(demo_.ProgramDir).c_str(), 1);
    std::filesystem::current_path(enterProgramDir ? NativePath(demo_.ProgramDir) : root_);
    WorkDir = demo_.WorkDir;
    SetProgramFileName("QIR_BANK");
    SetClock([] { return tLocalDateTime{2024, 3, 5, 10, 11, 12, 0}; });
  }

  // Closes the installation files, logs out, puts the run-time state back
  // and removes the folder.
  void LeaveWorld() {
    CloseUserInstallFile(TUserInstallRecord{}, false, 0);
    CloseDataInstallFile(TDataInstallRecord{}, false);
    CloseProgramInstallFile(ProgramInstallRecord, false);
    ResetLoginState();
    SetLogOutAllPaths(nullptr);
    ProgramInstallRecord = TProgramInstallRecord{};
    ModuleDataRecord = TDataInstallRecord{};
    CurrentFiscalYear = tCurrentFiscalYear{};
    SetClock({});
    tEngine::Get().Shutdown();
    ::unsetenv("QIR_PROGRAM_DIR");
    WorkDir.clear();
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::string root_;
  std::filesystem::path previous_;
  tDemoInstallation demo_;
};

}  // namespace qir::test
