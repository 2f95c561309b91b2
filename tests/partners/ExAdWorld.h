// The fixture of the address-book tests: a fresh folder that is the current
// directory, the code-list path of fiscal year 2024 in it, the work
// directory, a user of level 2, and helpers to fill and read the book.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "partners/a_ExAdDlg.h"
#include "partners/a_FiExAd.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "shell/InstallFiles.h"
#include "shell/UserLogin.h"
#include "shell/a_QirCfg.h"
#include "tests/support/FakeUi.h"
#include "ui/Screen.h"
#include "ui/a_Anc_EA.h"

namespace qir::test {

// Gives an address with a fixed ICO and city, so tests differ only by code, firm name and notes;
// both texts pass through FromUtf8 from UTF-8.
inline tExtAddress Address(std::string_view code, std::string_view firmUtf8,
                           std::string_view notesUtf8 = "") {
  tExtAddress a;
  a.Veta.MATCH_CODE = code;
  a.Veta.NAZ_FIRM[0] = FromUtf8(firmUtf8);
  a.Veta.ICO = "12345678";
  a.Veta.MESTO_FIRM = "Brno";
  a.Notes = FromUtf8(notesUtf8);
  return a;
}

class tExAdWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the Xs and creates a new folder; the trailing slash lets later paths be
    // joined by plain concatenation.
    char tmpl[] = "/tmp/qir-exad-XXXXXX";
    dir_ = std::string(::mkdtemp(tmpl)) + "/";
    previous_ = std::filesystem::current_path();
    // The folder becomes the current directory, so the relative QIR.CFG that Config writes lands
    // inside it.
    std::filesystem::current_path(dir_);
    std::filesystem::create_directories(dir_ + "2024");
    WorkDir = dir_;
    FiscalYearDirName = "2024";
    CodeListDataPath = dir_;
    ConfigFileName = "QIR.CFG";
    ConfigSwitches = tConfigSwitches{};
    ConfigSwitches.UnreliablePayerCheckOff = true;
    ConfigSwitches.AresCompanyDataOff = true;
    UserAccessLevel = 2;
    CurrentUserRecord = TUserInstallRecord{};
    ModuleDataRecord = TDataInstallRecord{};
    InstallExternalAddressBook();
    // The fixture owns the status bar and HeadStatusBar points into it, which is why TearDown
    // nulls that pointer before resetting the bar.
    statusBar = std::make_unique<TStatusBar>(4);
    HeadStatusBar = statusBar.get();
    StatusLevel = 0;
    PushStatusText("");
  }
  void TearDown() override {
    HeadStatusBar = nullptr;
    StatusLevel = 0;
    statusBar.reset();
    CodeListDataPath.clear();
    ConfigSwitches = tConfigSwitches{};
    UserAccessLevel = 1;
    // The engine is shut down and the old directory restored before the folder is removed;
    // remove_all takes an error_code so a failure there does not throw.
    tEngine::Get().Shutdown();
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Config(const std::string& utf8Lines) {
    std::ofstream("QIR.CFG", std::ios::binary) << FromUtf8(utf8Lines);
  }
  // NotesToWrite is set before AddRec so the notes are stored with the record; the record number
  // that AddRec fills in is returned.
  std::int32_t Add(const tExtAddress& a) {
    tExtAdresy file;
    file.Init(2, 0);
    EXPECT_TRUE(file.Ok);
    file.NotesToWrite = &a.Notes;
    std::int32_t recNo = 0;
    EXPECT_TRUE(file.AddRec(recNo, &a.Veta));
    file.Done();
    return recNo;
  }
  // Every address in the order of classifications.
  std::vector<tExtAddress> All() {
    std::vector<tExtAddress> all;
    tExtAdresy file;
    file.Init(2, 0);
    // ClearKey(3) starts key 3 from its beginning, and NextKey then walks it to the end, reading
    // each address by the record number it gives.
    file.ClearKey(3);
    std::int32_t recNo = 0;
    Str key;
    while (file.NextKey(3, recNo, key)) {
      tExtAddress a;
      file.ReadAddress(recNo, a);
      all.push_back(a);
    }
    file.Done();
    return all;
  }
  std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    for (const tExtAddress& a : All()) codes.push_back(ToUtf8(a.Veta.MATCH_CODE));
    return codes;
  }
  tFakeUi ui;
  std::unique_ptr<TStatusBar> statusBar;
  std::string dir_;
  std::filesystem::path previous_;
};

}  // namespace qir::test
