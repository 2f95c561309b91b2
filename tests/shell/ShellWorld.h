// A fresh demo installation for the tests of start-up, vaults and the main
// window: the program directory is QIR_PROGRAM_DIR (the test starts in
// another directory), the work directory is the demo's, the clock stands at
// 5 March 2024 10:11:12 and the program is the bank module. Messages of the
// lower layers go to a recording fake; everything the run opened is closed
// at the end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/Dates.h"
#include "base/RunState.h"
#include "records/Engine.h"
#include "records/Errors.h"
#include "records/Paths.h"
#include "shell/AccessRights.h"
#include "shell/CmdLine.h"
#include "shell/DemoInstall.h"
#include "shell/FiscalYear.h"
#include "shell/FiscalYearDialog.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "shell/a_Start.h"
#include "tests/support/FakeUi.h"
#include "ui/ParamStore.h"
#include "ui/Screen.h"

namespace qir::test {

namespace fs = std::filesystem;

class tShellWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "qir-shell-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    previous_ = fs::current_path();
    ASSERT_TRUE(MakeDemoInstallation(root_ + "/inst", demo_));
    ::setenv("QIR_PROGRAM_DIR", NativePath(demo_.ProgramDir).c_str(), 1);
    fs::current_path(root_);
    WorkDir = demo_.WorkDir;
    SetProgramFileName("QIR_BANK");
    SetClock([] { return tLocalDateTime{2024, 3, 5, 10, 11, 12, 0}; });
    SetCommandLineParams({});
    InstallFiscalYearDialog();
    StationNumber = 1;
  }

  void TearDown() override {
    CloseVault(DocumentVault);
    CloseVault(ParameterVault);
    CloseUserInstallFile(TUserInstallRecord{}, false, 0);
    CloseDataInstallFile(TDataInstallRecord{}, false);
    CloseProgramInstallFile(ProgramInstallRecord, false);
    ResetLoginState();
    SetLogOutAllPaths(nullptr);
    SetParamBackend(nullptr);
    SetStationFileWriter({});
    SetScreenSize({});
    SetCommandLineParams({});
    HeadStatusBar = nullptr;
    StatusLevel = 0;
    WindowSlot = 0;
    StationNumber = 0;
    ProgramInstallRecord = TProgramInstallRecord{};
    ModuleDataRecord = TDataInstallRecord{};
    CurrentFiscalYear = tCurrentFiscalYear{};
    SetClock({});
    tEngine::Get().Shutdown();
    ::unsetenv("QIR_PROGRAM_DIR");
    WorkDir.clear();
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The PROGRAM record of the demo, changed and written back.
  void ChangeProgram(const std::function<void(TProgramInstallRecord&)>& change) {
    tProgramInstallFile file;
    ASSERT_TRUE(file.InitInDir(demo_.ProgramDir, 1, 0));
    TProgramInstallRecord r{};
    ASSERT_TRUE(file.GetRec(1, &r));
    change(r);
    std::int32_t n = 1;
    ASSERT_TRUE(file.PutRec(n, &r));
    file.Done();
  }
  void ChangeData(const std::function<void(TDataInstallRecord&)>& change) {
    tDataInstallFile file;
    ASSERT_TRUE(file.InitInDir(demo_.YearDir, 1, 0));
    TDataInstallRecord r{};
    ASSERT_TRUE(file.GetRec(1, &r));
    change(r);
    std::int32_t n = 1;
    ASSERT_TRUE(file.PutRec(n, &r));
    file.Done();
  }
  TUserInstallRecord User(std::string_view name) {
    tUserInstallFile file;
    TUserInstallRecord found{};
    if (!file.InitInDir(demo_.YearDir, 1, 0)) return found;
    for (std::int32_t n = 1; n <= file.UsedRecs(); ++n) {
      TUserInstallRecord r{};
      if (file.GetRec(n, &r) && r.JmenoUzivatele == name) found = r;
    }
    file.Done();
    return found;
  }

  void WriteConfigLine(const std::string& line) {
    std::ofstream out(NativePath(demo_.ProgramDir + "QIR.CFG"), std::ios::binary | std::ios::app);
    out << line << "\r\n";
  }

  tFakeUi ui;
  std::string root_;
  fs::path previous_;
  tDemoInstallation demo_;
};

}  // namespace qir::test
