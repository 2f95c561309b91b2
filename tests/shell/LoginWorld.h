// A fresh demo installation for the log-in tests: the program directory is
// current and QIR_PROGRAM_DIR, the PROGRAM file is open, the fiscal year 2024
// is chosen, the clock stands at 5 March 2024 10:11:12 and the program is the
// bank module. The window port is a recording fake.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
#include "tests/shell/DemoWorld.h"
#include "tests/support/FakeUi.h"

namespace qir::test {

namespace fs = std::filesystem;

inline constexpr std::string_view kSupervisorName = "Super-V";

class tLoginWorld : public tDemoWorld {
 protected:
  void SetUp() override {
    EnterWorld("qir-login-XXXXXX", true);
    if (HasFatalFailure()) return;
    ResetLoginState();
    ASSERT_TRUE(OpenProgramInstallFile(ProgramInstallRecord, 0));
    CopyProgramRecordToRuntime(ProgramInstallRecord, ProgramRuntimeRecord);
    FillRunStateFromProgram(ProgramRuntimeRecord);
    CurrentFiscalYear.Dir = kDemoFiscalYear;
    FiscalYearDirName = kDemoFiscalYear;
    FillFiscalYear(1);
  }

  void TearDown() override { LeaveWorld(); }

  // The demo's data directory of 2024 (ending with "/").
  const Str& YearDir() const { return demo_.YearDir; }

  // The state that start-up sets for an ordinary user or the supervisor.
  static void AsUser(std::string_view password) {
    AccessLevel = 1;
    EnteredPassword = password;
    CurrentUserName.clear();
    CurrentIssuerName.clear();
    ExclusiveLogin = false;
  }
  static void AsSupervisor() {
    AccessLevel = 2;
    EnteredPassword = kDemoSupervisorPassword;
    CurrentUserName = kSupervisorName;
    CurrentIssuerName = "Správce systému QIR";
    ExclusiveLogin = true;
  }
  // A new run of the program on this station: the log-in state of the last
  // run is gone, the USER files keep theirs.
  static void NewRun() {
    PathLoginTable = tPathLoginTable{};
    ExtraLoginTable = {};
    CurrentUserName.clear();
  }

  // The records of a USER file with their numbers.
  static std::vector<std::pair<std::int32_t, TUserInstallRecord>> Users(std::string_view dir) {
    std::vector<std::pair<std::int32_t, TUserInstallRecord>> users;
    tUserInstallFile file;
    if (!file.InitInDir(dir, 1, 0)) return users;
    file.ClearKey(0);
    Str key;
    std::int32_t n = 0;
    while (file.NextKey(0, n, key)) {
      TUserInstallRecord r{};
      file.GetRec(n, &r);
      users.emplace_back(n, r);
    }
    file.Done();
    return users;
  }
  static TUserInstallRecord User(std::string_view dir, std::string_view name) {
    for (const auto& [n, r] : Users(dir))
      if (r.JmenoUzivatele == name) return r;
    ADD_FAILURE() << "no user " << name;
    return {};
  }
  // Rewrites the USER file with these records.
  static void WriteUsers(std::string_view dir, const std::vector<TUserInstallRecord>& users) {
    tUserInstallFile file;
    ASSERT_TRUE(file.InitInDir(dir, 3, 0));
    for (const TUserInstallRecord& r : users) {
      std::int32_t n = 0;
      ASSERT_TRUE(file.AddRec(n, &r));
    }
    file.Done();
  }
  static void AddUser(std::string_view dir, const TUserInstallRecord& user) {
    tUserInstallFile file;
    ASSERT_TRUE(file.InitInDir(dir, 1, 0));
    std::int32_t n = 0;
    ASSERT_TRUE(file.AddRec(n, &user));
    file.Done();
  }
  static void ChangeUser(std::string_view dir, std::string_view name,
                         const std::function<void(TUserInstallRecord&)>& change) {
    for (auto [n, r] : Users(dir)) {
      if (r.JmenoUzivatele != name) continue;
      change(r);
      tUserInstallFile file;
      ASSERT_TRUE(file.InitInDir(dir, 1, 0));
      ASSERT_TRUE(file.PutRec(n, &r));
      file.Done();
      return;
    }
    ADD_FAILURE() << "no user " << name;
  }
  static TUserInstallRecord NewUser(std::string_view name, std::string_view password) {
    TUserInstallRecord r{};
    r.JmenoUzivatele = name;
    r.HesloUzivatele = password;
    return r;
  }

  static TDataInstallRecord Data(std::string_view dir) {
    TDataInstallRecord r{};
    tDataInstallFile file;
    if (file.InitInDir(dir, 1, 0)) {
      file.GetRec(1, &r);
      file.Done();
    }
    return r;
  }
  static void ChangeData(std::string_view dir, const std::function<void(TDataInstallRecord&)>& change) {
    TDataInstallRecord r = Data(dir);
    change(r);
    tDataInstallFile file;
    ASSERT_TRUE(file.InitInDir(dir, 1, 0));
    std::int32_t n = 1;
    ASSERT_TRUE(file.PutRec(n, &r));
    file.Done();
  }

  // A copy of the demo's data directory of 2024 (the DATA file, and the users
  // of the USER file without their log-ins) in a new folder under the root:
  // the directory of the year, ending with "/".
  Str CopyArea(std::string_view name, std::string_view year = kDemoFiscalYear) {
    const Str dir = Str(root_) + "/" + name + "/" + year + "/";
    fs::create_directories(NativePath(dir));
    const TDataInstallRecord data = Data(YearDir());
    tDataInstallFile file;
    EXPECT_TRUE(file.InitInDir(dir, 3, 0));
    std::int32_t n = 0;
    EXPECT_TRUE(file.AddRec(n, &data));
    file.Done();
    std::vector<TUserInstallRecord> users;
    for (const auto& [no, r] : Users(YearDir())) {
      TUserInstallRecord user = NewUser(r.JmenoUzivatele, r.HesloUzivatele);
      user.Vystavil = r.Vystavil;
      for (int k = 0; k < kForbiddenLineCount; ++k) user.ZakazaneCinnosti[k] = r.ZakazaneCinnosti[k];
      users.push_back(user);
    }
    WriteUsers(dir, users);
    return dir;
  }
  // The data path of a copied area (without its year).
  Str AreaPath(std::string_view name) const { return Str(root_) + "/" + name + "/"; }

  bool Logged(std::string_view text) const {
    for (const std::string& line : ui.log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::string Log() const {
    std::string all;
    for (const std::string& line : ui.log) all += line + "\n";
    return all;
  }

  tFakeUi ui;
};

}  // namespace qir::test
