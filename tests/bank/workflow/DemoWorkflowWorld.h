// Shared by the end-to-end workflow tests: the main window on a fresh demo
// installation with the bank workflow's menu commands installed.
#pragma once

#include "bank/workflow/BankWorkflow.h"
#include "tests/shell/ShellWorld.h"

namespace qir::test {

class tDemoWorkflowWorld : public tMainWindowWorld {
 protected:
  void SetUp() override {
    tMainWindowWorld::SetUp();
    InstallBankWorkflow();
  }
};

}  // namespace qir::test
