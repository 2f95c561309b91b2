/*
 * Tests of the extended log-in to further data areas. LoginExtraPath logs the demo full user into
 * another area, and LogoutExtraPath frees it again. Each log-in is kept in one of two
 * ExtraLoginTable slots, chosen by function number 1 or 2. LoginExtraPathChecked adds questions
 * before the log-in and reports its outcome as a code. The fixture logs in the standard way first
 * and opens the install files of the standard paths. TearDown logs out any slot still in use
 * before logging out all standard paths. The cases cover the refusals and their messages, the
 * checks of the further data record, the questions asked, and how a fatal data error marks the
 * extended log-in.
 */
#include "shell/ExtraLogins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "records/Errors.h"
#include "shell/DataAreas.h"
#include "shell/InstallFiles.h"
#include "shell/UserLogin.h"
#include "tests/shell/LoginWorld.h"

namespace qir {
namespace {

using test::tTerminated;

class ExtraLoginsTest : public test::tLoginWorld {
 protected:
  void SetUp() override {
    tLoginWorld::SetUp();
    // Logged in as the demo full user, whose record the tests read in each area.
    AsUser(kDemoFullPassword);
    ASSERT_TRUE(OpenInstallFilesOfPaths()) << Log();
    // Cleared so each test sees only the messages of its own calls.
    ui.log.clear();
  }
  void TearDown() override {
    // Function number n lives in slot n-1; only numbers 1 and 2 exist, and extended log-ins must
    // be ended before the standard ones.
    for (std::uint8_t n = 1; n <= 2; ++n)
      if (ExtraLoginTable[n - 1].InUse()) LogoutExtraPath(n);
    LogOutAllPaths(ProgramInstallRecord);
    tLoginWorld::TearDown();
  }
  // Prihl_UzivatelPrihlasen of the full user's record in the area: 1 while logged in there, 0
  // otherwise.
  std::uint16_t LoginState(std::string_view dir) { return User(dir, kDemoFullUser).Prihl_UzivatelPrihlasen; }
};

TEST_F(ExtraLoginsTest, LogsInToAFurtherAreaAndOutAgain) {
  const Str further = CopyArea("other", "2023");
  // The last argument, function number 1, puts the log-in into slot 0.
  ASSERT_TRUE(LoginExtraPath(further, false, false, false, 1)) << Log();
  const tExtraLoginEntry& entry = ExtraLoginTable[0];
  EXPECT_EQ(entry.UserLoggedIn, 1);
  EXPECT_EQ(entry.DataFileOpen, 1);
  EXPECT_EQ(entry.ExtraPath, further.view());
  // The year folder of the area, the last folder of its path, is kept with the entry.
  EXPECT_EQ(entry.ExtraYearDir, "2023");
  const TUserInstallRecord r = User(further, kDemoFullUser);
  EXPECT_EQ(r.Prihl_UzivatelPrihlasen, 1);
  EXPECT_EQ(r.Prihl_Moduly, "B");
  // After a successful log-in the global user and data install files are closed again; the log-in
  // lives on in the area's user record and in the slot.
  EXPECT_FALSE(UserInstallFile);
  EXPECT_FALSE(DataInstallFile);

  LogoutExtraPath(1);
  // Logging out clears the flag in the area's user record and empties the slot, path included.
  EXPECT_EQ(LoginState(further), 0);
  EXPECT_FALSE(ExtraLoginTable[0].InUse());
  EXPECT_TRUE(ExtraLoginTable[0].ExtraPath.empty());
  EXPECT_TRUE(ui.log.empty()) << Log();
}

TEST_F(ExtraLoginsTest, RefusalsBeforeAnyFileIsOpened) {
  const Str further = CopyArea("other", "2023");
  const Str noYear = CopyArea("other", "jiny");
  // Number 2 is taken first, so that a case can meet a number already in use and a path already
  // logged in under it.
  ASSERT_TRUE(LoginExtraPath(CopyArea("second", "2022"), false, false, false, 2));
  struct tCase {
    const char* name;
    Str path;
    std::uint8_t number;
    const char* message;  // UTF-8
  };
  // Messages are matched with Logged, so each entry holds a distinctive fragment of its message.
  // Every case fails before any file is opened, so slot 0 stays free and both areas stay logged
  // out.
  const std::vector<tCase> cases = {
      {"number out of range", further, 3, "Číslo funkce je mimo rozsah."},
      {"number in use", further, 2,
       "CHYBA: Funkce rozšířeného přihlášení další cesty číslo {2} byla již použita pro cestu ["},
      {"a standard data path", DataPath(ProgramInstallRecord, 0), 1,
       "Cesta je již přihlášena standardním přihlášením."},
      {"missing directory", Str(root_) + "/none/2023/", 1, "CHYBA: Neexistuje adresář ["},
      {"no installation files", Str(root_) + "/", 1,
       "] nebyl nalezen DATOVÝ nebo UŽIVATELSKÝ instalační soubor."},
      {"no fiscal year in the path", noYear, 1, "] nelze zjistit rok účetního období. "},
  };
  // /none exists but /none/2023/ does not, so the missing-directory case fails on the year folder.
  // root_/ itself exists but holds no install files.
  test::fs::create_directories(test::fs::path(NativePath(Str(root_) + "/none")));
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    EXPECT_FALSE(LoginExtraPath(c.path, false, false, false, c.number));
    EXPECT_TRUE(Logged(c.message)) << Log();
    EXPECT_FALSE(ExtraLoginTable[0].InUse());
    EXPECT_EQ(LoginState(further), 0);
    EXPECT_EQ(LoginState(noYear), 0);
  }
  ui.log.clear();
  // Slot 2's path asked for under number 1 is refused with a message naming number 2.
  EXPECT_FALSE(LoginExtraPath(ExtraLoginTable[1].ExtraPath, false, false, false, 1));
  EXPECT_TRUE(Logged("Cesta je již přihlášena rozšířeným přihlášením číslo {2}.")) << Log();
}

TEST_F(ExtraLoginsTest, FiscalYearCodeOfTheInstallationIsAcceptedAsTheLastFolder) {
  // A last folder that is no year number, here "ab24", is accepted because it equals a fiscal year
  // code of the program record.
  ProgramInstallRecord.OBD[5].Cesta = "ab24";
  const Str further = CopyArea("other", "ab24");
  ASSERT_TRUE(LoginExtraPath(further, false, false, false, 1)) << Log();
  EXPECT_EQ(ExtraLoginTable[0].ExtraYearDir, "ab24");
}

TEST_F(ExtraLoginsTest, ChecksOfTheFurtherDataRecord) {
  struct tCase {
    const char* name;
    std::function<void(TDataInstallRecord&)> change;
    bool checkYear, checkVat;
    const char* message;  // UTF-8; nullptr: accepted
  };
  // The version is compared on every log-in. The year and its bounds, here OBD_PocMes, are
  // compared only when checkYear is set, and the VAT payer flag only when checkVat is set. A
  // nullptr message means the log-in must pass.
  const std::vector<tCase> cases = {
      {"version always", [](TDataInstallRecord& d) { d.CisloVerze = "X"; }, false, false,
       "CHYBA: Nesouhlasí číslo verze PROGRAMOVÉHO a DATOVÉHO instalačního souboru."},
      {"another year unchecked", [](TDataInstallRecord& d) { d.OBD_Cesta = "2023"; }, false, false, nullptr},
      {"another year checked", [](TDataInstallRecord& d) { d.OBD_Cesta = "2023"; }, true, false,
       "CHYBA: Nesouhlasí hospodářský rok \x0ePROGRAMOVÉHO [2024]\x0e"
       "a DATOVÉHO [2023]"},
      {"bounds checked", [](TDataInstallRecord& d) { d.OBD_PocMes = 4; }, true, false,
       "CHYBA: Nesouhlasí meze hospodářského roku PROGRAMOVÉHO a DATOVÉHO instalačního souboru."},
      {"VAT payer checked", [](TDataInstallRecord& d) { d.PlatceDPH = false; }, false, true,
       "CHYBA: Nesouhlasí nastavení plátce DPH mezi přiřazenými DATOVÝMI instalačními soubory."},
  };
  int k = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    // Each case gets its own copied area, so one case's change never reaches the next.
    const Str further = CopyArea("check" + std::to_string(++k), "2024");
    ChangeData(further, c.change);
    const bool ok = LoginExtraPath(further, false, c.checkYear, c.checkVat, 1);
    EXPECT_EQ(ok, c.message == nullptr) << Log();
    if (c.message) {
      EXPECT_TRUE(Logged(c.message)) << Log();
      EXPECT_EQ(LoginState(further), 0);
      EXPECT_FALSE(UserInstallFile);
      EXPECT_FALSE(DataInstallFile);
      EXPECT_FALSE(ExtraLoginTable[0].InUse());
    } else {
      // An accepted case is logged out so that number 1 is free for the next.
      LogoutExtraPath(1);
    }
  }
}

TEST_F(ExtraLoginsTest, ALaterClosedPeriodThereRaisesTheModules) {
  // The module's closed period is 3/2024 and the further area's is 6/2024. With the first argument
  // true, the later period is taken over and announced with both values.
  ModuleDataRecord.PosledniUzavrenyRok = 2024;
  ModuleDataRecord.PosledniUzavrenyMesic = 3;
  const Str further = CopyArea("other", "2024");
  ChangeData(further, [](TDataInstallRecord& d) {
    d.PosledniUzavrenyRok = 2024;
    d.PosledniUzavrenyMesic = 6;
  });
  ASSERT_TRUE(LoginExtraPath(further, true, false, false, 1)) << Log();
  EXPECT_TRUE(Logged("INFORMACE: Poslední uzavřené období bude zvýšeno z 03/2024 na 06/2024.")) << Log();
  EXPECT_EQ(ModuleDataRecord.PosledniUzavrenyMesic, 6);
}

TEST_F(ExtraLoginsTest, CheckedLoginAsksAndAnswers) {
  // YearDir is the area already logged in by the standard log-in.
  const Str bankYear = YearDir();
  const Str further = CopyArea("other", "2023");
  const Str empty = Str(root_) + "/empty/2023/";
  test::fs::create_directories(NativePath(empty));
  struct tCase {
    const char* name;
    Str path;
    const char* title;
    std::vector<int> answers;
    std::uint8_t result;
    const char* question;  // UTF-8; nullptr: none asked
    bool loggedIn;
  };
  // Answer 1 goes on, while 0 (Esc) and 2 decline. An empty title asks nothing. The standard area
  // is never logged in: it returns kExtraStandardArea on going on and kExtraDeclined on Esc. A
  // folder without install files returns kExtraNoInstallFiles without a question.
  const std::vector<tCase> cases = {
      {"standard area, no title", bankYear, "", {}, kExtraStandardArea, nullptr, false},
      {"standard area, go on",
       bankYear,
       "export externích adres přímo do",
       {1},
       kExtraStandardArea,
       "V A R O V Á N Í  !",
       false},
      {"standard area, Esc",
       bankYear,
       "export externích adres přímo do",
       {0},
       kExtraDeclined,
       "která je přihlášena jako datová oblast modulu účetnictví.",
       false},
      {"no installation files", empty, "import", {}, kExtraNoInstallFiles, nullptr, false},
      {"further area, no title", further, "", {}, kExtraLoggedIn, nullptr, true},
      {"further area, go on",
       further,
       "import externích adres přímo do",
       {1},
       kExtraLoggedIn,
       "U P O Z O R N Ě N Í  !",
       true},
      {"further area, declined",
       further,
       "import externích adres přímo do",
       {2},
       kExtraDeclined,
       "Tato funkce provede import externích adres přímo do",
       false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    // The fake UI answers the questions from this queue in order.
    ui.decisions.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(LoginExtraPathChecked(c.path, false, false, false, 1, Str(FromUtf8(c.title))), c.result);
    if (c.question) {
      EXPECT_TRUE(Logged(c.question)) << Log();
    } else {
      EXPECT_TRUE(ui.log.empty()) << Log();
    }
    EXPECT_EQ(ExtraLoginTable[0].InUse(), c.loggedIn);
    EXPECT_EQ(LoginState(further), c.loggedIn ? 1 : 0);
    // Freed so the next case finds number 1 unused.
    if (ExtraLoginTable[0].InUse()) LogoutExtraPath(1);
  }
}

TEST_F(ExtraLoginsTest, CheckedLoginKeepsInnerSpacesOfThePath) {
  // Every space was removed from the path, so a folder with a space in its
  // name could not be reached.
  const Str further = CopyArea("my data", "2023");
  // Two spaces before the path and one after are trimmed, and the inner space of "my data" stays,
  // so the area is reached.
  EXPECT_EQ(LoginExtraPathChecked("  " + further + " ", false, false, false, 1, ""), kExtraLoggedIn) << Log();
  EXPECT_EQ(LoginState(further), 1);
}

// A module path not used by this module whose year directory would be too
// long only fails to match: it used to show a message about an area the
// user never asked for.
TEST_F(ExtraLoginsTest, CheckedLoginComparesTooLongAreasQuietly) {
  const Str further = CopyArea("other", "2023");
  // Data path slot 3 gets "/" plus 76 characters; the log-in still succeeds and the log stays
  // empty.
  DataPath(ProgramInstallRecord, 3) = "/" + std::string(76, 'x');
  EXPECT_EQ(LoginExtraPathChecked(further, false, false, false, 1, ""), kExtraLoggedIn) << Log();
  EXPECT_TRUE(ui.log.empty()) << Log();
}

TEST_F(ExtraLoginsTest, FatalDataErrorMarksTheExtendedLogInToo) {
  const Str further = CopyArea("other", "2023");
  ASSERT_TRUE(LoginExtraPath(further, false, false, false, 2));
  // The fake ends the run by throwing tTerminated. Afterwards the full user's record has
  // Prihl_Havarie set in both the further area and the standard year area, and slot 1, number 2,
  // no longer counts the user as logged in.
  EXPECT_THROW(ReportFatalDataError(9999, "GetRec", "UDHL2023", "", "", "", ""), tTerminated);
  EXPECT_TRUE(User(further, kDemoFullUser).Prihl_Havarie);
  EXPECT_TRUE(User(YearDir(), kDemoFullUser).Prihl_Havarie);
  EXPECT_EQ(ExtraLoginTable[1].UserLoggedIn, 0);
}

TEST_F(ExtraLoginsTest, LogoutOfAWrongNumberWarnsOnly) {
  // Number 0 is out of range: two messages are shown and nothing else happens.
  LogoutExtraPath(0);
  EXPECT_TRUE(Logged("CHYBA: Funkci odhlášení rozšířeného přihlášení další cesty číslo {0} nelze provést."))
      << Log();
  EXPECT_TRUE(
      Logged("Číslo funkce je mimo rozsah. Jedná se o chybu programu, při dalším spuštění se mohou objevit "
             "problémy."))
      << Log();
}

}  // namespace
}  // namespace qir
