// Shared by the end-to-end workflow tests: a fresh demo installation with
// the bank workflow's menu commands installed, and the main window opened
// on it up to the end of its start-up.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include "bank/workflow/BankWorkflow.h"
#include "shell/BANKA.h"
#include "shell/Trezor.h"
#include "tests/shell/ShellWorld.h"

namespace qir::test {

class tDemoWorkflowWorld : public tShellWorld {
 protected:
  void SetUp() override {
    tShellWorld::SetUp();
    FirstPaintDone = false;
    MainCommands = tMainCommands{};
    InstallVaultParams();
    InstallBankWorkflow();
  }
  void TearDown() override {
    MainCommands = tMainCommands{};
    FirstPaintDone = false;
    tShellWorld::TearDown();
  }
  // Shows the window and waits (5 s at most) until its start-up has run.
  static void Open(TBanka_Form& form) {
    form.show();
    QElapsedTimer timer;
    timer.start();
    while ((!FirstPaintDone || (!form.StartupDone && form.isVisible()) ||
            (form.StartupDone && !form.ParameterVaultOpen && form.isVisible())) &&
           timer.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
  }
};

}  // namespace qir::test
