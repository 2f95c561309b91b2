/*
 * Tests the start-up step that logs the user in to the data area of every data path in the program
 * install record and checks that those areas agree. Paths naming the same directory, even in
 * different letter case, are logged in once, and the repeated entries share the first entry's
 * rights. When one area's data install record differs in VAT payer, firm character, version or
 * fiscal year, the start fails with a message, and every login made up to that point is undone.
 * ModuleDataRecord gathers each of its settings from the path it belongs to. LogOutAllPaths must
 * not reduce the login count more than once.
 */
#include "shell/DataAreas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "shell/UserLogin.h"
#include "tests/shell/LoginWorld.h"

namespace qir {
namespace {

// Indexes into the program record's data paths; index 0 is the accounting path, which the other
// paths repeat in the demo.
constexpr std::uint8_t kBankPath = 1;
constexpr std::uint8_t kWarehousePath = 2;
constexpr std::uint8_t kInvoicingPath = 3;
constexpr std::uint8_t kCodeListPath = 7;
constexpr std::uint8_t kCommonPath = 8;

class DataAreasTest : public test::tLoginWorld {
 protected:
  // Data path index becomes a copy of the demo's area; returns its year
  // directory.
  Str SeparateArea(std::uint8_t index, std::string_view name) {
    const Str dir = CopyArea(name);
    DataPath(ProgramInstallRecord, index) = AreaPath(name);
    return dir;
  }
  std::uint16_t LoginState(std::string_view dir, std::string_view user) {
    // Returns the login flag of the user in the USER file of the given year directory.
    return User(dir, user).Prihl_UzivatelPrihlasen;
  }
};

TEST_F(DataAreasTest, OneDataDirectoryForAllPathsIsLoggedInOnce) {
  AsUser(kDemoLimitedPassword);
  ASSERT_TRUE(OpenInstallFilesOfPaths()) << Log();
  EXPECT_TRUE(ui.log.empty()) << Log();
  EXPECT_EQ(CurrentUserName, kDemoLimitedUser);

  const TUserInstallRecord r = User(YearDir(), kDemoLimitedUser);
  // One login counted, although every path points at this directory.
  EXPECT_EQ(r.Prihl_PocetPrihlaseni_1uziv_1disk, 1);
  EXPECT_EQ(r.Prihl_Moduly, "B");
  EXPECT_EQ(PathLoginTable[0].UserLoggedIn, 1);
  EXPECT_EQ(PathLoginTable[0].DataFileOpen, 1);
  for (std::uint8_t i = 1; i < kDataPathCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PathLoginTable[i].UserLoggedIn, 0);
    EXPECT_EQ(PathLoginTable[i].DataFileOpen, 0);
    // Paths after the first hold no login and no open data file, but they copy the forbidden lines
    // of path 0.
    EXPECT_EQ(PathLoginTable[i].ForbiddenLines[0], "B.1") << "a repeated path has the earlier path's rights";
  }
  EXPECT_EQ(ModuleDataRecord.NazevFirmy, "Demo firma s.r.o.");
  EXPECT_TRUE(ModuleDataRecord.PlatceDPH);
  EXPECT_EQ(ChartFileCode, "Rozp");
  // The user and data install files are closed again once start-up has finished with them.
  EXPECT_FALSE(UserInstallFile);
  EXPECT_FALSE(DataInstallFile);

  LogOutAllPaths(ProgramInstallRecord);
  EXPECT_EQ(LoginState(YearDir(), kDemoLimitedUser), 0);
  EXPECT_TRUE(ui.log.empty()) << Log();
}

TEST_F(DataAreasTest, PathsThatDifferOnlyInLetterCaseAreOneDataArea) {
  // The bank path names the accounting directory in capitals: the same data
  // area, logged in once, whose rights the bank entry shares.
  DataPath(ProgramInstallRecord, kBankPath) = UpperStr(DataPath(ProgramInstallRecord, 0));
  AsUser(kDemoLimitedPassword);
  ASSERT_TRUE(OpenInstallFilesOfPaths()) << Log();
  // The capitalised bank path is treated as a repeat of path 0: it is not logged in separately, it
  // shares path 0's rights, and the count stays at 1.
  EXPECT_EQ(PathLoginTable[kBankPath].UserLoggedIn, 0);
  EXPECT_EQ(PathLoginTable[kBankPath].ForbiddenLines, PathLoginTable[0].ForbiddenLines);
  EXPECT_EQ(User(YearDir(), kDemoLimitedUser).Prihl_PocetPrihlaseni_1uziv_1disk, 1);

  LogOutAllPaths(ProgramInstallRecord);
  EXPECT_EQ(LoginState(YearDir(), kDemoLimitedUser), 0);
  EXPECT_TRUE(ui.log.empty()) << Log();
}

TEST_F(DataAreasTest, EachSeparateAreaIsLoggedInAndOut) {
  const Str bank = SeparateArea(kBankPath, "bank");
  AsUser(kDemoFullPassword);
  ASSERT_TRUE(OpenInstallFilesOfPaths()) << Log();
  EXPECT_EQ(LoginState(YearDir(), kDemoFullUser), 1);
  EXPECT_EQ(LoginState(bank, kDemoFullUser), 1);
  EXPECT_EQ(PathLoginTable[kBankPath].UserLoggedIn, 1);
  // Only the separate bank area gets a second login.
  EXPECT_EQ(PathLoginTable[kWarehousePath].UserLoggedIn, 0) << "the warehouse repeats the accounting path";

  LogOutAllPaths(ProgramInstallRecord);
  EXPECT_EQ(LoginState(YearDir(), kDemoFullUser), 0);
  EXPECT_EQ(LoginState(bank, kDemoFullUser), 0);
  EXPECT_EQ(PathLoginTable[kBankPath].UserLoggedIn, 0);
}

// A start that failed at a later path left the earlier log-ins in their
// USER files; a supervisor's record then barred every other user.
TEST_F(DataAreasTest, ADifferingAreaStopsTheStartAndUndoesTheEarlierLogIns) {
  struct tCase {
    const char* name;
    std::function<void(TDataInstallRecord&)> change;
    const char* message;  // UTF-8
  };
  const std::vector<tCase> cases = {
      {"VAT payer", [](TDataInstallRecord& d) { d.PlatceDPH = false; },
       "CHYBA: Nesouhlasí nastavení PLÁTCE DPH mezi přiřazenými DATOVÝMI instalačními soubory. | Program "
       "nelze "
       "spustit.\x0e\x0ePro opravu nutno použít modul \"SPRÁVCE SYSTÉMU\"."},
      {"firm character", [](TDataInstallRecord& d) { d.CharakterFirmy = 1; },
       "CHYBA: Nesouhlasí nastavení CHARAKTERU FIRMY mezi přiřazenými DATOVÝMI instalačními soubory. | "},
      {"version", [](TDataInstallRecord& d) { d.CisloVerze = "1999A01"; },
       "CHYBA: Nesouhlasí číslo verze PROGRAMOVÉHO \x0e"
       "a DATOVÉHO instalačního souboru\x0e[ "},
      {"fiscal-year code", [](TDataInstallRecord& d) { d.OBD_Cesta = "2023"; },
       "CHYBA: Nesouhlasí cesty hospodářského roku [ 2024 ] PROGRAMOVÉHO \x0e"
       "a DATOVÉHO instalačního "
       "souboru. | Program nelze spustit.\x0e\x0ePro opravu nutno použít modul\x0e\"SPRÁVCE SYSTÉMU\"."},
      {"fiscal-year bounds", [](TDataInstallRecord& d) { d.OBD_KoncMes = 6; },
       "CHYBA: Nesouhlasí hospodářský rok PROGRAMOVÉHO\x0e"
       "a UŽIVATELSKÉHO instalačního souboru. | "},
  };
  // Kept so that each case can start from the unchanged paths before the warehouse path is pointed
  // at a new copy.
  const TProgramInstallRecord original = ProgramInstallRecord;
  for (const bool supervisor : {false, true}) {
    for (const tCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (supervisor ? " (supervisor)" : ""));
      ui.log.clear();
      NewRun();
      ProgramInstallRecord = original;
      const Str warehouse = SeparateArea(
          kWarehousePath, std::string("area") + std::to_string(&c - cases.data()) + (supervisor ? "s" : "u"));
      // Only the warehouse area's data record is changed, so the start fails at a later path,
      // after the accounting area is already logged in.
      ChangeData(warehouse, c.change);
      if (supervisor) {
        AsSupervisor();
      } else {
        AsUser(kDemoFullPassword);
      }
      EXPECT_FALSE(OpenInstallFilesOfPaths());
      EXPECT_TRUE(Logged(c.message)) << Log();
      EXPECT_FALSE(UserInstallFile);
      EXPECT_FALSE(DataInstallFile);
      // Nothing of the log-in is left in either area.
      for (const Str& dir : {YearDir(), warehouse}) {
        const auto users = Users(dir);
        // Both demo users must be present in each area, and neither may be left logged in.
        ASSERT_EQ(users.size(), 2u) << dir.str();
        for (const auto& [n, r] : users) EXPECT_EQ(r.Prihl_UzivatelPrihlasen, 0) << dir.str();
      }
      for (const tPathLoginEntry& entry : PathLoginTable) EXPECT_EQ(entry.UserLoggedIn, 0);
    }
  }
  // The accounting area takes the next user.
  NewRun();
  ProgramInstallRecord = original;
  AsUser(kDemoLimitedPassword);
  EXPECT_TRUE(OpenInstallFilesOfPaths()) << Log();
}

TEST_F(DataAreasTest, ModuleDataRecordTakesEachSettingFromItsArea) {
  // Each area gets different values, so the expectations show which area each setting comes from.
  ChangeData(YearDir(), [](TDataInstallRecord& d) {
    d.PosledniUzavrenyRok = 2023;
    d.PosledniUzavrenyMesic = 12;
    d.TvarCislaFaktury = "UCTO";
  });
  const Str invoicing = SeparateArea(kInvoicingPath, "fakt");
  ChangeData(invoicing, [](TDataInstallRecord& d) {
    d.PosledniUzavrenyRok = 2024;
    d.PosledniUzavrenyMesic = 3;
    d.TvarCislaFaktury = "FV####";
    d.NazevFirmy = "Fakturace";
  });
  const Str codeLists = SeparateArea(kCodeListPath, "cis");
  ChangeData(codeLists, [](TDataInstallRecord& d) {
    d.NazevFirmy = "Firma číselníků"_w;
    d.IcoFirmy = "87654321";
    d.PosledniUzavrenyRok = 2022;
    d.PosledniUzavrenyMesic = 6;
  });
  AsUser(kDemoFullPassword);
  ASSERT_TRUE(OpenInstallFilesOfPaths()) << Log();
  // The closed period and the invoice-number format come from the invoicing area; the firm name
  // and ICO come from the code-list area; the accounting area's values are overridden.
  EXPECT_EQ(ModuleDataRecord.PosledniUzavrenyRok, 2024);
  EXPECT_EQ(ModuleDataRecord.PosledniUzavrenyMesic, 3);
  EXPECT_EQ(ModuleDataRecord.TvarCislaFaktury, "FV####");
  EXPECT_EQ(ModuleDataRecord.NazevFirmy, "Firma číselníků"_w);
  EXPECT_EQ(ModuleDataRecord.IcoFirmy, "87654321");
  LogOutAllPaths(ProgramInstallRecord);
}

TEST_F(DataAreasTest, CommonAreaMustExistButNeedsNoInstallFiles) {
  const Str common = Str(root_) + "/common/";
  DataPath(ProgramInstallRecord, kCommonPath) = common;
  AsUser(kDemoFullPassword);
  // A common path whose directory is missing stops the start, and the accounting login made before
  // that is undone.
  EXPECT_FALSE(OpenInstallFilesOfPaths());
  EXPECT_TRUE(Logged("CHYBA: Neexistuje adresář [" + ToUtf8(common) + "].\x0eProgram nelze spustit."))
      << Log();
  EXPECT_EQ(User(YearDir(), kDemoFullUser).Prihl_UzivatelPrihlasen, 0);

  NewRun();
  ui.log.clear();
  test::fs::create_directories(NativePath(common));
  AsUser(kDemoFullPassword);
  EXPECT_TRUE(OpenInstallFilesOfPaths()) << Log();
  // Once the directory exists the start succeeds, and the common path never logs in.
  EXPECT_EQ(PathLoginTable[kCommonPath].UserLoggedIn, 0);
  LogOutAllPaths(ProgramInstallRecord);
}

TEST_F(DataAreasTest, LogOutAllPathsRunsOnce) {
  // A second log-out (a fatal error after the program end's log-out) must
  // not take another log-in of the same user away.
  AsUser(kDemoFullPassword);
  // Two runs log the same user in twice, so the count stands at 2.
  ASSERT_TRUE(OpenInstallFilesOfPaths());
  NewRun();
  ASSERT_TRUE(OpenInstallFilesOfPaths());
  // Two log-outs and a fatal-error log-out together may take away only one login.
  LogOutAllPaths(ProgramInstallRecord);
  LogOutAllPaths(ProgramInstallRecord);
  LogOutAfterFatalError();
  const TUserInstallRecord r = User(YearDir(), kDemoFullUser);
  // One login is left, and no crash flag is set.
  EXPECT_EQ(r.Prihl_PocetPrihlaseni_1uziv_1disk, 1);
  EXPECT_FALSE(r.Prihl_Havarie);
}

}  // namespace
}  // namespace qir
