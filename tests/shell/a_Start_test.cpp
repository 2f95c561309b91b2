/*
 * Tests for the start and the end of the program and for the per-computer file of window slots.
 * They also cover how the command line gives the password and the customer station.
 * StationFileTest writes the slot record's raw bytes and reads them back, to check which slot
 * LoadWindowSlot takes, where it places the window and what FreeWindowSlot releases. StartupTest
 * runs RunStartup against the demo installation of tShellWorld with scripted dialogs and checks
 * the logged-in user, the globals and the PROGRAM file handle. EndStartup must undo all of these.
 */
#include "shell/a_Start.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "shell/CmdLine.h"
#include "shell/ExtraLogins.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::tGuiScript;
using test::tShellWorld;
namespace fs = std::filesystem;

// Passing this as parameter 2 lets the start skip the fiscal-year dialog; the test expects 5.
// 3.2024 as the program date and month 3.
constexpr const char* kYearParam = "/U202403202405.03.2024";

class StationFileTest : public tShellWorld {
 protected:
  // The file holds the record's in-memory bytes, so the test can set any field, including values
  // that no program would write.
  static void WriteStation(const tStationWindowRecord& r) {
    std::ofstream out(StationWindowFileName(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&r), sizeof r);
  }
  static tStationWindowRecord ReadStation() {
    // Zero-initialised, so a missing or short file reads as an empty record.
    tStationWindowRecord r{};
    std::ifstream in(StationWindowFileName(), std::ios::binary);
    in.read(reinterpret_cast<char*>(&r), sizeof r);
    return r;
  }
  static tStationWindowRecord Station(std::uint8_t direction, int taken) {
    tStationWindowRecord r{};
    // The reserved marker lets the tests check that saving a slot rewrites the record without
    // disturbing its other bytes.
    std::memcpy(r.Reserved, "RESERVED!!", 10);
    r.BaseTop = 100;
    r.BaseLeft = 50;
    r.CascadeDirection = direction;
    // The first `taken` slots are marked in use, so the next free slot is number taken + 1.
    for (int i = 0; i < taken; ++i) r.SlotInUse[i] = 1;
    return r;
  }
};

TEST_F(StationFileTest, NameCarriesTheComputerBesideTheProgram) {
  EXPECT_EQ(StationWindowFileName(), NativePath(demo_.ProgramDir + "qir_" + VolumeSerialText() + ".INI"));
}

TEST_F(StationFileTest, ThirdSlotCascadesInEveryDirection) {
  struct tCase {
    std::uint8_t direction;
    std::int32_t top, left;
  };
  // Slot 3 lies 40 pixels from the first window.
  const tCase cases[] = {{0, 60, 90},  {1, 140, 90}, {2, 140, 10}, {3, 60, 10}, {4, 100, 90},
                         {5, 100, 10}, {6, 60, 50},  {7, 140, 50}, {8, 100, 50}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(int(c.direction));
    // Slots 1 and 2 are in use, so the load must take slot 3, which is index 2.
    WriteStation(Station(c.direction, 2));
    std::int32_t top = 0, left = 0;
    ASSERT_TRUE(LoadWindowSlot(top, left));
    EXPECT_EQ(WindowSlot, 3);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(left, c.left);
    // The slot is recorded in the file at once, not only when the program closes.
    const tStationWindowRecord taken = ReadStation();
    EXPECT_EQ(taken.SlotInUse[2], 1);
    EXPECT_EQ(std::memcmp(taken.Reserved, "RESERVED!!", 10), 0);
    FreeWindowSlot();
    const tStationWindowRecord freed = ReadStation();
    // Freeing touches only this program's own slot; slot 2 still belongs to someone else.
    EXPECT_EQ(freed.SlotInUse[2], 0);
    EXPECT_EQ(freed.SlotInUse[1], 1);
    EXPECT_EQ(WindowSlot, 0);
  }
  // No dialog was shown in any of the nine cases.
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(StationFileTest, NoSlotIsTakenWithoutFileOrWithAllTaken) {
  std::int32_t top = 7, left = 7;
  EXPECT_FALSE(LoadWindowSlot(top, left));
  EXPECT_FALSE(fs::exists(StationWindowFileName()));  // never created

  WriteStation(Station(1, 30));
  // All 30 slots are taken, so nothing is claimed and WindowSlot stays 0.
  EXPECT_FALSE(LoadWindowSlot(top, left));
  EXPECT_EQ(WindowSlot, 0);
  // With no slot held, closing changes nothing in the file.
  FreeWindowSlot();
  const tStationWindowRecord after = ReadStation();
  EXPECT_EQ(std::count(after.SlotInUse, after.SlotInUse + 30, 1), 30);
}

TEST_F(StationFileTest, UnknownDirectionKeepsTheSlotUntilTheClose) {
  // Direction 9 matches none of the cascade rules: slot 1 is claimed but no position is given.
  WriteStation(Station(9, 0));
  std::int32_t top = 0, left = 0;
  EXPECT_FALSE(LoadWindowSlot(top, left));
  EXPECT_EQ(WindowSlot, 1);
  EXPECT_EQ(ReadStation().SlotInUse[0], 1);
  FreeWindowSlot();
  EXPECT_EQ(ReadStation().SlotInUse[0], 0);
}

// The base position is read from a file every program shares: a base at the
// integer limit made the cascade overflow.
TEST_F(StationFileTest, PositionBeyondTheIntegerRangeKeepsTheSlotWithoutPosition) {
  tStationWindowRecord r = Station(1, 29);
  // Adding the 40-pixel offset to INT32_MAX would leave the int32 range, so no position can be
  // computed.
  r.BaseTop = INT32_MAX;
  r.BaseLeft = INT32_MIN + 1;
  WriteStation(r);
  std::int32_t top = 7, left = 7;
  EXPECT_FALSE(LoadWindowSlot(top, left));
  // top and left keep their 7s, which shows the function returned before writing them.
  EXPECT_EQ(top, 7);
  EXPECT_EQ(left, 7);
  // Slot 30, the only free one, is still held and is released on close.
  EXPECT_EQ(WindowSlot, 30);
  FreeWindowSlot();
  EXPECT_EQ(ReadStation().SlotInUse[29], 0);
}

// A failed write erased the station file that every program of the suite on
// the computer shares; the new record now goes to a new file that replaces
// the old one only when it is whole.
TEST_F(StationFileTest, FailedWriteLeavesTheOldFileWhole) {
  WriteStation(Station(1, 2));
  // The writer puts 5 bytes of the record into the file and then reports failure. An in-place
  // write would therefore leave a cut-off file, which the checks below would catch.
  SetStationFileWriter([](int fd, const void* data, std::size_t) { return ::write(fd, data, 5) == 5 && false; });
  tGuiScript script;
  Str shown;
  // The message shows the path as PathText renders it, so the expected dialog text is built the
  // same way.
  ASSERT_TRUE(PathText(StationWindowFileName(), shown));
  script.Expect("Nepodařilo se uložit nastavení do souboru [" + ToUtf8(shown) + "].").Key(Qt::Key_Escape);
  std::int32_t top = 0, left = 0;
  // The failed save is reported in a dialog, which Escape closes, and the load still returns true.
  EXPECT_TRUE(LoadWindowSlot(top, left));
  EXPECT_EQ(script.Pending(), 0u);
  const tStationWindowRecord kept = ReadStation();
  // The file still holds the two-slot record from before the attempt.
  EXPECT_EQ(kept.SlotInUse[2], 0);
  EXPECT_EQ(kept.BaseTop, 100);
  // Nothing half-written stays beside it.
  for (const auto& entry : fs::directory_iterator(NativePath(demo_.ProgramDir)))
    EXPECT_EQ(entry.path().filename().string().find(".INI."), std::string::npos) << entry.path();
}

TEST(CommandLine, CustomerStationIsParameterTwoAsANumber) {
  struct tCase {
    const char* name;
    std::vector<std::string> params;
    std::uint16_t station;
  };
  // Only a whole decimal number that fits 16 bits counts. "x3", the year parameter and 70000 all
  // give 0.
  const tCase cases[] = {
      {"none", {}, 0},
      {"password only", {"heslo"}, 0},
      {"a number", {"heslo", "12"}, 12},
      {"not a number", {"heslo", "x3"}, 0},
      {"the year parameter", {"heslo", kYearParam}, 0},
      {"too large", {"heslo", "70000"}, 0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetCommandLineParams(c.params);
    EXPECT_EQ(CustomerStationParam(), c.station);
  }
  // The parameters are global, so they are cleared for the tests that follow.
  SetCommandLineParams({});
}

TEST(CommandLine, ParameterOneIsThePasswordAsItStands) {
  struct tCase {
    const char* name;
    const char* param;
    const char* password;
  };
  // The password is parameter 1 cut to the seven characters of str7, with spaces kept and no check
  // for the year parameter.
  const tCase cases[] = {
      {"plain", "spravce", "spravce"},
      {"cut to seven", "abcdefghij", "abcdefg"},
      {"not trimmed", " ab ", " ab "},
      {"the year parameter alone", "/U2024", "/U2024"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetCommandLineParams({c.param});
    str7 password;
    // When parameter 1 is present, AskPassword returns it without showing the dialog.
    EXPECT_TRUE(AskPassword(password));
    EXPECT_EQ(password, c.password);
  }
  SetCommandLineParams({});
}

class StartupTest : public tShellWorld {
 protected:
  void TearDown() override {
    // Every scripted dialog step must have been used, and this is checked before the world is torn
    // down.
    EXPECT_EQ(script_.Pending(), 0u);
    tShellWorld::TearDown();
  }
  // The USER record's log-in flag shows whether the start left this user logged in.
  bool LoggedIn(std::string_view user) { return User(user).Prihl_UzivatelPrihlasen != 0; }
  tGuiScript script_;
};

TEST_F(StartupTest, UserStartsFromTheCommandLineAndEndsClean) {
  SetCommandLineParams({"spravce", kYearParam});
  ASSERT_TRUE(RunStartup());
  EXPECT_TRUE(ui.log.empty()) << ui.log[0];
  // After the start, the current directory is the parent of the program folder.
  EXPECT_EQ(fs::current_path(), fs::path(NativePath(demo_.ProgramDir)).parent_path());
  EXPECT_EQ(AccessLevel, 1);
  EXPECT_EQ(CurrentUserName, "SPRAVCE");
  EXPECT_FALSE(ExclusiveLogin);
  EXPECT_EQ(StationNumber, 1);
  EXPECT_EQ(ProgramDate, " 5. 3.2024");
  EXPECT_EQ(CurrentFiscalYear.Dir, "2024");
  EXPECT_EQ(PeriodMonth, 3);
  EXPECT_EQ(ModuleDataRecord.NazevFirmy, "Demo firma s.r.o.             ");
  // The company name is padded with spaces to its full 30 characters.
  EXPECT_EQ(ModuleDataRecord.NazevFirmy.size(), 30u);
  EXPECT_EQ(HintHidePause, 10000);
  EXPECT_EQ(static_cast<std::uint8_t>(BoxCharCodes[0]), 129);
  EXPECT_EQ(static_cast<std::uint8_t>(BoxCharCodes[21]), 199);
  EXPECT_NE(ProgramInstallFile, nullptr);
  EXPECT_TRUE(LoggedIn("SPRAVCE"));

  EndStartup();
  EXPECT_FALSE(LoggedIn("SPRAVCE"));
  // Ending clears the user's list of modules as well as the log-in flag.
  EXPECT_EQ(User("SPRAVCE").Prihl_Moduly, "");
  EXPECT_EQ(ProgramInstallFile, nullptr);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(StartupTest, AccessLevelByPassword) {
  // This single line is what lets a password reach level 3; without it, the next test shows that
  // none does.
  WriteConfigLine("QIR_KOD_AUTORA=Xq7-k2Z");
  struct tCase {
    const char* name;
    const char* password;
    bool starts;
    std::uint8_t level;
    const char* user;
    const char* issuer;
  };
  const tCase cases[] = {
      {"user", "spravce", true, 1, "SPRAVCE", "Jan Správce"},
      {"supervisor", "SUPERV", true, 2, "Super-V", "Správce systému QIR"},
      {"author's code from the setting", "Xq7-k2Z", true, 3, "Autor-Q", "Autor systému QIR"},
      // The USER file then decides: no user has this password.
      {"supervisor in another case", "superv", false, 1, "", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty log so that one case's messages are not seen by the next.
    ui.log.clear();
    SetCommandLineParams({c.password, kYearParam});
    EXPECT_EQ(RunStartup(), c.starts);
    EXPECT_EQ(AccessLevel, c.level);
    EXPECT_EQ(CurrentUserName, c.user);
    EXPECT_EQ(CurrentIssuerName, FromUtf8(c.issuer));
    // Only levels 2 and 3 log in exclusively.
    EXPECT_EQ(ExclusiveLogin, c.level > 1);
    // A refused start has already released the PROGRAM file itself, so EndStartup is called only
    // after a successful one.
    if (c.starts) EndStartup();
    EXPECT_EQ(ProgramInstallFile, nullptr);
  }
}

// The author's code was built into the program; it is now a setting, and
// without the setting no password reaches level 3.
TEST_F(StartupTest, WithoutTheSettingNoPasswordIsTheAuthorsCode) {
  EXPECT_EQ(BuildMasterCode(), "");
  SetCommandLineParams({"Xq7-k2Z", kYearParam});
  EXPECT_FALSE(RunStartup());
  EXPECT_EQ(AccessLevel, 1);
  // The refusal never shows the password.
  ASSERT_FALSE(ui.log.empty());
  // Every line of the refusal message is searched for the typed password.
  for (const std::string& line : ui.log) EXPECT_EQ(line.find("Xq7-k2Z"), std::string::npos) << line;
}

// Parameter 1 is the password whatever it holds, an empty text too: with no
// supervisor password in the installation that must not be the supervisor.
TEST_F(StartupTest, EmptyParameterIsNoSupervisorOfAnInstallationWithoutOne) {
  // The installation is given an empty supervisor password, so the empty parameter would match it
  // if empty text were accepted.
  ChangeProgram([](TProgramInstallRecord& r) { r.HesloSupervizora.clear(); });
  SetCommandLineParams({"", kYearParam});
  EXPECT_FALSE(RunStartup());
  EXPECT_EQ(AccessLevel, 1);
  EXPECT_EQ(CurrentUserName, "");
  EXPECT_FALSE(ExclusiveLogin);
  ASSERT_EQ(ui.log.size(), 1u);
  // The single message says that the USER file does not hold the password.
  EXPECT_NE(ui.log[0].find("neobsahuje zadané heslo"), std::string::npos) << ui.log[0];
  EXPECT_EQ(ProgramInstallFile, nullptr);
}

TEST_F(StartupTest, EmptyCommandLineAndBlankPasswordEndWithoutMessage) {
  // A password made only of spaces, confirmed with F2, ends the start without a message, as if the
  // dialog had been cancelled.
  script_.Expect(" Zadání hesla").Expect("Zadejte heslo pro vstup do systému QIR").Type("   ").Key(Qt::Key_F2);
  EXPECT_FALSE(RunStartup());
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(ProgramInstallFile, nullptr);
  EXPECT_FALSE(LoggedIn("SPRAVCE"));
}

TEST_F(StartupTest, PasswordFromTheDialog) {
  script_.Expect(" Zadání hesla").Type("spravce").Key(Qt::Key_F2);
  // Without "/U" the fiscal year comes from its dialog.
  script_.Expect("Zadejte hospodářský rok pro vstup do modulu").Key(Qt::Key_F2);
  ASSERT_TRUE(RunStartup());
  EXPECT_EQ(CurrentUserName, "SPRAVCE");
  EXPECT_EQ(CurrentFiscalYear.Dir, "2024");
  EndStartup();
}

TEST_F(StartupTest, OtherDataVersionIsRefusedAndLeavesNobodyLoggedIn) {
  ChangeProgram([](TProgramInstallRecord& r) { r.CisloVerze = "2023W01"; });
  // Both records carry 2023W01, yet the message names 2024W01 as the program's version, so the
  // PROGRAM record alone does not settle the check.
  ChangeData([](TDataInstallRecord& r) { r.CisloVerze = "2023W01"; });
  SetCommandLineParams({"spravce", kYearParam});
  EXPECT_FALSE(RunStartup());
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "CHYBA: NESOUHLASÍ ČÍSLO VERZE.\r\rVerze dat: 2023W01\rVerze programu: 2024W01");
  // The log-ins of the refused start are undone and the PROGRAM file released.
  EXPECT_FALSE(LoggedIn("SPRAVCE"));
  EXPECT_EQ(ProgramInstallFile, nullptr);
}

TEST_F(StartupTest, MissingProgramDirectoryStopsTheStart) {
  ::setenv("QIR_PROGRAM_DIR", (root_ + "/nowhere/").c_str(), 1);
  SetCommandLineParams({"spravce", kYearParam});
  EXPECT_FALSE(RunStartup());
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "CHYBA: Knihovnu " + root_ + "/nowhere/ nelze nastavit jako aktuální.\r\rProgram nelze spustit.");
}

}  // namespace
}  // namespace qir

namespace qir {
namespace {

// A function that left its extended log-in open is reported at the end, and
// the log-in is ended before the PROGRAM file goes.
TEST_F(StartupTest, EndReportsAndEndsAnOpenExtendedLogin) {
  SetCommandLineParams({"spravce", kYearParam});
  ASSERT_TRUE(RunStartup());
  // Extra path number 2 occupies entry 1 of the table; the message later names it as {2}.
  ASSERT_TRUE(LoginExtraPath(demo_.YearDir, false, false, false, 2));
  ASSERT_TRUE(ExtraLoginTable[1].InUse());
  const std::string path = ToUtf8(ExtraLoginTable[1].ExtraPath);
  script_.Expect("Funkce rozšířeného přihlášení další cesty číslo {2} nebyla ukončena pro cestu [" + path + "].")
      .Expect("Funkce nebude provedena.")
      .Key(Qt::Key_Escape);
  EndStartup();
  // The log-in is ended before the user's own log-in and the PROGRAM file are released.
  EXPECT_FALSE(ExtraLoginTable[1].InUse());
  EXPECT_FALSE(LoggedIn("SPRAVCE"));
  EXPECT_EQ(ProgramInstallFile, nullptr);
}

}  // namespace
}  // namespace qir
