/*
 * Tests of MakeDemoInstallation. One test builds a demo installation and reopens its program, data
 * and user install files through the normal opening calls to check what they hold. The others
 * check that it refuses a folder that is not empty, a path too long and an empty name, and that it
 * accepts an existing empty folder. The fixture gives each test a fresh temporary folder as both
 * current directory and WorkDir. TearDown closes the global install files, shuts the engine down
 * and removes the folder, so no test sees another's state.
 */
#include "shell/DemoInstall.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Vat.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::tFakeUi;

class DemoInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "qir-demo-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the template must live in a writable std::string
    // whose buffer is passed. The returned string is the folder it created.
    root_ = ::mkdtemp(tmpl.data());
    previous_ = fs::current_path();
    fs::current_path(root_);
    // WorkDir ends in a slash, like every path the demo reports.
    WorkDir = root_ + "/";
  }
  void TearDown() override {
    // The install files are closed before the engine is shut down, and the old current directory
    // is restored before the temporary folder is removed.
    CloseProgramInstallFile(ProgramInstallRecord, false);
    CloseDataInstallFile(ModuleDataRecord, false);
    tEngine::Get().Shutdown();
    ::unsetenv("QIR_PROGRAM_DIR");
    WorkDir.clear();
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  tFakeUi ui;
  std::string root_;
  fs::path previous_;
};

TEST_F(DemoInstallTest, InstallationOpensAndHoldsTheDemoData) {
  tDemoInstallation demo;
  // Every returned path ends in a slash: root_/demo gives root_/demo/, the data folder below it
  // and the year folder 2024 below that.
  ASSERT_TRUE(MakeDemoInstallation(root_ + "/demo", demo));
  EXPECT_EQ(demo.ProgramDir, root_ + "/demo/");
  EXPECT_EQ(demo.DataPath, root_ + "/demo/data/");
  EXPECT_EQ(demo.YearDir, root_ + "/demo/data/2024/");

  // The program record: opened with the record lengths the files declare.
  ::setenv("QIR_PROGRAM_DIR", demo.ProgramDir.str().c_str(), 1);
  TProgramInstallRecord p{};
  // The open runs with QIR_PROGRAM_DIR pointing at the demo's program folder, set just above.
  ASSERT_TRUE(OpenProgramInstallFile(p, 0));
  EXPECT_EQ(ProgramInstallFile->RecordLength, 6916);
  str7 version;
  EXPECT_FALSE(DataVersionMismatch(p.CisloVerze, version));
  EXPECT_EQ(p.Prodejce, 0);
  EXPECT_EQ(p.HesloSupervizora, kDemoSupervisorPassword);
  // Every slot from 0 to kDataPathCount-1 holds the one data folder.
  for (int i = 0; i < kDataPathCount; ++i) EXPECT_EQ(DataPath(p, i), demo.DataPath) << i;
  // One data folder: every path after the first repeats it.
  ProgramInstallRecord = p;
  // SamePathAs takes only an index, so the record is first copied into the global
  // ProgramInstallRecord that it is checked against.
  for (std::uint8_t i = 1; i < kDataPathCount - 1; ++i) EXPECT_TRUE(SamePathAs(i)) << int(i);

  CopyProgramRecordToRuntime(p, ProgramRuntimeRecord);
  // The run state comes from the runtime copy of the program record, so the copy must be made
  // first; slots 0 and 1 then carry the two fiscal years.
  FillRunStateFromProgram(ProgramRuntimeRecord);
  EXPECT_EQ(FiscalYearDef[0].Cesta, "2024");
  EXPECT_EQ(FiscalYearDef[1].Cesta, "2025");
  // The rates cover both fiscal years.
  DataInstallRecord.PlatceDPH = true;
  tDPH_Sazba rates{};
  // The first and the last day of the two fiscal years, 2024 and 2025; both must give 21 at index
  // 1.
  for (const char* date : {" 1. 1.2024", "31.12.2025"}) {
    SCOPED_TRACE(date);
    EXPECT_TRUE(Sazby_DPH_OK(date, true, rates));
    EXPECT_DOUBLE_EQ(rates[1], 21);
  }
  // None of the steps above may show a message.
  EXPECT_TRUE(ui.log.empty());

  // The DATA and USER files of the fiscal year.
  TDataInstallRecord d{};
  ASSERT_TRUE(OpenDataInstallFile(d, demo.YearDir, 0));
  EXPECT_EQ(DataInstallFile->RecordLength, 2746);
  EXPECT_EQ(d.CisloVerze, p.CisloVerze);
  EXPECT_EQ(d.OBD_Cesta, "2024");
  EXPECT_TRUE(d.PlatceDPH);
  EXPECT_FALSE(d.NazevFirmy.empty());
  CloseDataInstallFile(d, false);

  tUserInstallFile users;
  ASSERT_TRUE(users.InitInDir(demo.YearDir, 1, 0));
  EXPECT_EQ(users.RecordLength, 1166);
  // User records are numbered from 1: record 1 is the full demo user with no forbidden activity,
  // record 2 the limited one with "B.1" forbidden first.
  ASSERT_EQ(users.UsedRecs(), 2);
  TUserInstallRecord u{};
  ASSERT_TRUE(users.GetRec(1, &u));
  EXPECT_EQ(u.JmenoUzivatele, kDemoFullUser);
  EXPECT_EQ(u.HesloUzivatele, kDemoFullPassword);
  EXPECT_EQ(u.ZakazaneCinnosti[0], "");
  ASSERT_TRUE(users.GetRec(2, &u));
  EXPECT_EQ(u.JmenoUzivatele, kDemoLimitedUser);
  EXPECT_EQ(u.HesloUzivatele, kDemoLimitedPassword);
  EXPECT_EQ(u.ZakazaneCinnosti[0], "B.1");
  users.Done();

  // The configuration names the work directory, which exists.
  fs::current_path(NativePath(demo.ProgramDir));
  EXPECT_EQ(ReadWorkDirSetting(), demo.WorkDir);
  EXPECT_TRUE(fs::is_directory(NativePath(demo.WorkDir)));
}

TEST_F(DemoInstallTest, NeverWritesOverAnything) {
  const std::string dir = root_ + "/used";
  fs::create_directories(dir);
  // A folder holding only a configuration file already counts as used.
  std::ofstream(dir + "/QIR.CFG") << "QIR_TEMP=/elsewhere/\n";
  tDemoInstallation demo;
  EXPECT_FALSE(MakeDemoInstallation(dir, demo));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "CHYBA: Demonstrační instalace se zakládá jen do prázdného adresáře [" + dir + "/].");
  // Still only the one file afterwards, so the refusal wrote nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(DemoInstallTest, RefusesAPathTooLongForTheDataPaths) {
  // root_ followed by 70 characters is refused, with one message, before any folder is created.
  const std::string dir = root_ + "/" + std::string(70, 'd');
  tDemoInstallation demo;
  EXPECT_FALSE(MakeDemoInstallation(dir, demo));
  EXPECT_EQ(ui.log.size(), 1u);
  EXPECT_FALSE(fs::exists(dir));
}

// An empty name failed without a word.
TEST_F(DemoInstallTest, RefusesAnEmptyNameWithAMessage) {
  tDemoInstallation demo;
  EXPECT_FALSE(MakeDemoInstallation("", demo));
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Demonstrační instalaci nelze založit []."});
  // The refusal names the empty path in empty brackets and leaves root_ empty.
  EXPECT_TRUE(fs::is_empty(root_));
}

TEST_F(DemoInstallTest, AnEmptyFolderIsUsed) {
  const std::string dir = root_ + "/empty";
  fs::create_directories(dir);
  tDemoInstallation demo;
  // A folder that exists but is empty is accepted and receives QIR.CFG.
  ASSERT_TRUE(MakeDemoInstallation(dir, demo));
  EXPECT_TRUE(fs::exists(dir + "/QIR.CFG"));
}

}  // namespace
}  // namespace qir
