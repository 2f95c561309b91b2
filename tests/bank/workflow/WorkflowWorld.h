// Shared by the workflow tests: a temporary folder that is both the bank
// data path (with the definition file) and the work directory, the recording
// window fake, and the reader's file dialog answered with a fixture file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bank/formats/BankInput.h"
#include "base/Cp1250.h"
#include "base/RunState.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "tests/support/FakeUi.h"
#include "ui/Screen.h"

namespace qir::test {

class tWorkflowWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qir-workflow-XXXXXX").string();
    root = ::mkdtemp(tmpl.data());
    ProgramInstallRecord = TProgramInstallRecord{};
    ProgramInstallRecord.CA_B_Cesta = FromUtf8(root + "/");
    WorkDir = FromUtf8(root + "/");
    CurrentFiscalYear.Dir = "2024";
    FiscalYearDirName = "2024";
    FiscalYearBounds.FirstYear = 2024;
    // A command of the main window runs in a level of the status text.
    statusBar = std::make_unique<TStatusBar>(4);
    HeadStatusBar = statusBar.get();
    StatusLevel = 0;
    PushStatusText("");
    SetBankFileChooser([this](const tBankFileRequest&, std::string& chosen) {
      if (input.empty()) return false;
      chosen = input;
      return true;
    });
  }
  void TearDown() override {
    SetBankFileChooser({});
    HeadStatusBar = nullptr;
    StatusLevel = 0;
    statusBar.reset();
    tEngine::Get().Shutdown();
    ProgramInstallRecord = TProgramInstallRecord{};
    CurrentFiscalYear = tCurrentFiscalYear{};
    FiscalYearDirName.clear();
    FiscalYearBounds = tFiscalYearBounds{};
    WorkDir.clear();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // A file of the folder, written as bytes; its path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = root + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }
  void Definition(const std::string& utf8) { Write("QIR_BANK.INI", FromUtf8(utf8)); }

  // The work-file names reserved in the work directory now.
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("!BH", 0) == 0 || name.rfind("!BR", 0) == 0) names.push_back(name);
    }
    return names;
  }

  // The text of the command's level in the status bar (UTF-8).
  std::string StatusText() const { return statusBar->PanelText(2).toStdString(); }

  tFakeUi ui;
  std::unique_ptr<TStatusBar> statusBar;
  std::string root;
  std::string input;  // what the reader's file dialog answers; empty: cancelled
};

}  // namespace qir::test
