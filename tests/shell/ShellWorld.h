// A fresh demo installation for the tests of start-up, vaults and the main
// window: the program directory is QIR_PROGRAM_DIR (the test starts in
// another directory), the work directory is the demo's, the clock stands at
// 5 March 2024 10:11:12 and the program is the bank module. Messages of the
// lower layers go to a recording fake; everything the run opened is closed
// at the end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QTest>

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
#include "shell/BANKA.h"
#include "shell/CmdLine.h"
#include "shell/DemoInstall.h"
#include "shell/FiscalYear.h"
#include "shell/FiscalYearDialog.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "shell/a_Start.h"
#include "tests/shell/DemoWorld.h"
#include "tests/support/FakeUi.h"
#include "ui/ParamStore.h"
#include "ui/Screen.h"

namespace qir::test {

namespace fs = std::filesystem;

class tShellWorld : public tDemoWorld {
 protected:
  void SetUp() override {
    EnterWorld("qir-shell-XXXXXX", false);
    if (HasFatalFailure()) return;
    SetCommandLineParams({});
    InstallFiscalYearDialog();
    StationNumber = 1;
  }

  void TearDown() override {
    CloseVault(DocumentVault);
    CloseVault(ParameterVault);
    SetParamBackend(nullptr);
    SetStationFileWriter({});
    SetScreenSize({});
    SetCommandLineParams({});
    HeadStatusBar = nullptr;
    StatusLevel = 0;
    WindowSlot = 0;
    StationNumber = 0;
    LeaveWorld();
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
};

// The main window on the demo installation: no commands but those a test
// installs, the vault parameters in place.
class tMainWindowWorld : public tShellWorld {
 protected:
  void SetUp() override {
    tShellWorld::SetUp();
    FirstPaintDone = false;
    MainCommands = tMainCommands{};
    InstallVaultParams();
  }
  void TearDown() override {
    MainCommands = tMainCommands{};
    FirstPaintDone = false;
    tShellWorld::TearDown();
  }

  // Shows the form and lets the first paint run to its end: ready, or
  // closed, however long the start-up takes on a loaded machine.
  static void Open(TBanka_Form& form) {
    form.show();
    const bool ended = QTest::qWaitFor(
        [&] {
          return FirstPaintDone && (form.StartupDone || !form.isVisible()) &&
                 (!form.StartupDone || form.ParameterVaultOpen || !form.isVisible());
        },
        60'000);
    EXPECT_TRUE(ended) << "the first paint never ended";
    QApplication::processEvents();
  }
};

}  // namespace qir::test
