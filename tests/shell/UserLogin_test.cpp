/*
 * Drives log-in and log-out against the USER install file in the demo's year data directory, using
 * the fixture's helpers that write, read and change its records. LogIn runs the start-up steps
 * (LogInUser to find the record, RecordLogin, then CloseUserInstallFile), and LogOut runs
 * LogOutUser then FinishLogOut; each returns false when its first step refuses. The tests check
 * which situations are refused and with what message, what the log-in fields hold after each step,
 * that a refusal writes nothing and leaves UserInstallFile closed, how stored passwords are
 * decoded, and how a fatal data error marks the record so the next log-in is refused.
 */
#include "shell/UserLogin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "records/Errors.h"
#include "shell/DataAreas.h"
#include "shell/InstallFiles.h"
#include "tests/shell/LoginWorld.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::kSupervisorName;
using test::tTerminated;

class UserLoginTest : public test::tLoginWorld {
 protected:
  // One log-in to the demo's data directory as start-up does it; the USER
  // file is closed again.
  bool LogIn() {
    TUserInstallRecord rec{};
    // recordNo receives the record LogInUser chose. It is passed on so that RecordLogin and
    // CloseUserInstallFile act on that same record.
    std::int32_t recordNo = 0;
    if (!LogInUser(rec, CurrentUserName, YearDir(), 0, recordNo)) return false;
    EXPECT_TRUE(RecordLogin(0, rec, recordNo));
    CloseUserInstallFile(rec, true, recordNo);
    return true;
  }
  bool LogOut() {
    TUserInstallRecord rec{};
    std::int32_t recordNo = 0;
    // LogOutUser also reports in alone whether any other record is logged in; this helper does not
    // use it.
    bool alone = false;
    if (!LogOutUser(rec, YearDir(), recordNo, alone)) return false;
    FinishLogOut(rec, recordNo);
    return true;
  }
  // The scrambled form of a password with the default setting.
  static std::string Scrambled(std::string_view plain) {
    std::string s(plain);
    // Each byte is raised by PasswordScramble.Offset and cast back to char. The decode test shows
    // the default offset is 128: 'h' (104) is stored as 232.
    for (char& c : s) c = static_cast<char>(static_cast<unsigned char>(c) + PasswordScramble.Offset);
    return s;
  }
  static TUserInstallRecord LoggedElsewhere(std::string_view name, std::string_view password,
                                            std::uint16_t state) {
    // Builds a record that appears logged in from station 7 on another disk with module U, on the
    // same day as the tests' own log-ins, so the other-day rule does not apply. State 1 is a
    // user's log-in and 3 the supervisor's exclusive one.
    TUserInstallRecord r = NewUser(name, password);
    r.Prihl_UzivatelPrihlasen = state;
    r.Prihl_PocetPrihlaseni_1uziv_1disk = 1;
    r.Prihl_CisloStanice = 7;
    r.Prihl_Disk_1uziv = "ABCDEF01";
    r.Prihl_Moduly = "U";
    r.Prihl_DatumCas_Year = 2024;
    r.Prihl_DatumCas_Month = 3;
    r.Prihl_DatumCas_Day = 5;
    return r;
  }
};

TEST_F(UserLoginTest, EmptyUserFileRefusesUsersAndTakesTheSupervisorForTheLogInOnly) {
  // With no records, a user's password cannot be found. The supervisor instead gets a new record
  // holding only log-in fields, and its log-out deletes that record again, leaving the file empty.
  WriteUsers(YearDir(), {});

  AsUser(kDemoFullPassword);
  EXPECT_FALSE(LogIn());
  EXPECT_TRUE(Logged("CHYBA: UŽIVATELSKÝ instalační soubor neobsahuje zadané heslo (")) << Log();
  EXPECT_FALSE(UserInstallFile) << "a refusal releases the USER file";

  AsSupervisor();
  ASSERT_TRUE(LogIn()) << Log();
  auto users = Users(YearDir());
  ASSERT_EQ(users.size(), 1u);
  const TUserInstallRecord& record = users[0].second;
  EXPECT_EQ(record.JmenoUzivatele, kSupervisorName);
  EXPECT_EQ(record.Prihl_UzivatelPrihlasen, 3);
  EXPECT_EQ(record.Prihl_CisloStanice, 1);
  EXPECT_EQ(record.Prihl_Moduly, "B");
  EXPECT_EQ(record.Prihl_DatumCas_Day, 5);
  // The shared file never holds the supervisor's password.
  EXPECT_TRUE(record.HesloUzivatele.empty());
  // The disk field holds this machine's volume serial, the same text VaultSerialText gives.
  EXPECT_EQ(record.Prihl_Disk_1uziv, VolumeSerialText().view());
  for (const auto& line : PathLoginTable[0].ForbiddenLines) EXPECT_TRUE(line.empty());

  ASSERT_TRUE(LogOut()) << Log();
  EXPECT_TRUE(Users(YearDir()).empty());
}

TEST_F(UserLoginTest, SameUserTwiceOnOneStationCountsTheLogInsAndTheLastLogOutClearsThem) {
  AsUser(kDemoFullPassword);
  ASSERT_TRUE(LogIn()) << Log();
  EXPECT_EQ(CurrentUserName, kDemoFullUser);
  EXPECT_EQ(CurrentIssuerName, "Jan Správce"_w);
  NewRun();
  // The second log-in adds to the same record: the count becomes 2 and Prihl_Moduly gets a second
  // B. Each log-out takes one back, and only the last clears the log-in fields, keeping the name
  // and password.
  ASSERT_TRUE(LogIn()) << Log();

  TUserInstallRecord r = User(YearDir(), kDemoFullUser);
  EXPECT_EQ(r.Prihl_UzivatelPrihlasen, 1);
  EXPECT_EQ(r.Prihl_PocetPrihlaseni_1uziv_1disk, 2);
  EXPECT_EQ(r.Prihl_Moduly, "BB");
  EXPECT_EQ(r.Prihl_Disk_1uziv, VolumeSerialText().view());
  EXPECT_EQ(r.Prihl_DatumCas_Hour, 10);

  ASSERT_TRUE(LogOut());
  r = User(YearDir(), kDemoFullUser);
  EXPECT_EQ(r.Prihl_PocetPrihlaseni_1uziv_1disk, 1);
  EXPECT_EQ(r.Prihl_Moduly, "B");
  EXPECT_EQ(r.Prihl_UzivatelPrihlasen, 1);

  ASSERT_TRUE(LogOut());
  r = User(YearDir(), kDemoFullUser);
  EXPECT_EQ(r.Prihl_UzivatelPrihlasen, 0);
  EXPECT_EQ(r.Prihl_PocetPrihlaseni_1uziv_1disk, 0);
  EXPECT_TRUE(r.Prihl_Moduly.empty());
  EXPECT_TRUE(r.Prihl_Disk_1uziv.empty());
  EXPECT_EQ(r.Prihl_CisloStanice, 0);
  EXPECT_EQ(r.Prihl_DatumCas_Year, 0);
  EXPECT_EQ(r.Prihl_DatumCas_Sec, 0);
  EXPECT_EQ(r.JmenoUzivatele, kDemoFullUser) << "only the log-in fields go";
}

// Each row: the USER file, the log-in, and the start of the refusal.
TEST_F(UserLoginTest, RefusesTheLogInInTheListedSituations) {
  const TUserInstallRecord full = NewUser(kDemoFullUser, kDemoFullPassword);
  TUserInstallRecord crashed = LoggedElsewhere(kDemoLimitedUser, kDemoLimitedPassword, 1);
  crashed.Prihl_Havarie = true;
  struct tCase {
    const char* name;
    std::vector<TUserInstallRecord> users;
    bool supervisor;
    const char* userName;  // CurrentUserName before the log-in
    const char* message;   // UTF-8
  };
  // A crash mark on any record refuses everyone. The entered password logged in on station 7 is
  // refused. A supervisor's state-3 record bars users and a second supervisor, and a supervisor
  // cannot log in beside a logged-in user. Passwords compare case-sensitively. A name already set
  // must match the record. The same name in other letters after the user's record, or the same
  // password twice, counts as a duplicate.
  const std::vector<tCase> cases = {
      {"a crash mark on another user's record",
       {full, crashed},
       false,
       "",
       "CHYBA: V UŽIVATELSKÉM instalačním souboru byla indikována havárie uživatele ("},
      {"the password logged in on another station",
       {LoggedElsewhere(kDemoFullUser, kDemoFullPassword, 1)},
       false,
       "",
       "CHYBA: V UŽIVATELSKÉM instalačním souboru je již pod Vámi zadaným heslem někdo přihlášen ("},
      {"a supervisor's record bars users",
       {full, LoggedElsewhere(kSupervisorName, "", 3)},
       false,
       "",
       "CHYBA: V UŽIVATELSKÉM instalačním souboru bylo indikováno výhradní přihlášení jiného uživatele - "
       "nelze "
       "provést přihlášení ("},
      {"a second supervisor",
       {full, LoggedElsewhere(kSupervisorName, "", 3)},
       true,
       "",
       "CHYBA: V UŽIVATELSKÉM instalačním souboru je již supervizor přihlášen ("},
      {"a supervisor beside a logged-in user",
       {LoggedElsewhere(kDemoFullUser, kDemoFullPassword, 1)},
       true,
       "",
       "CHYBA: V UŽIVATELSKÉM instalačním souboru bylo indikováno přihlášení jiného uživatele - nelze "
       "provést "
       "výhradní přihlášení ("},
      {"the password differs in letter case only",
       {NewUser(kDemoFullUser, "SPRAVCE")},
       false,
       "",
       "CHYBA: UŽIVATELSKÝ instalační soubor neobsahuje zadané heslo ("},
      {"another name than at the first path",
       {full},
       false,
       "JINY",
       ") obsahuje pro zadané heslo jiné jméno."},
      {"the same name in other letters after the user's record",
       {full, NewUser("spravce", "jine")},
       false,
       "",
       "CHYBA: UŽIVATELSKÝ instalační soubor obsahuje duplicitní definice uživatelů - jméno ("},
      {"the same password twice",
       {full, NewUser("KAREL", kDemoFullPassword)},
       false,
       "",
       "CHYBA: UŽIVATELSKÝ instalační soubor obsahuje duplicitní definice uživatelů - heslo ("},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    WriteUsers(YearDir(), c.users);
    if (c.supervisor) {
      AsSupervisor();
    } else {
      AsUser(kDemoFullPassword);
      // An empty CurrentUserName means no name is known yet; JINY is a name the record of the
      // password does not carry.
      CurrentUserName = c.userName;
    }
    EXPECT_FALSE(LogIn());
    EXPECT_TRUE(Logged(c.message)) << Log();
    EXPECT_FALSE(UserInstallFile);
    const auto after = Users(YearDir());
    // The record count must not change, even in the supervisor cases, where a successful log-in
    // would add a record.
    EXPECT_EQ(after.size(), c.users.size()) << "a refusal writes nothing";
  }
}

TEST_F(UserLoginTest, DuplicatePasswordMessageNamesNeitherThePasswordNorTheOtherUser) {
  // The refusal is seen by whoever typed the password.
  WriteUsers(YearDir(), {NewUser(kDemoFullUser, kDemoFullPassword), NewUser("KAREL", kDemoFullPassword)});
  AsUser(kDemoFullPassword);
  EXPECT_FALSE(LogIn());
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0].find("spravce"), std::string::npos) << ui.log[0];
  EXPECT_EQ(ui.log[0].find("KAREL"), std::string::npos) << ui.log[0];
}

TEST_F(UserLoginTest, RecordsWithoutRefusal) {
  struct tCase {
    const char* name;
    std::vector<TUserInstallRecord> users;
    const char* info;  // an information shown on the way; nullptr: none
  };
  // yesterday differs from LoggedElsewhere only by its day, so its log-in only informs. The
  // scrambled password is matched after decoding. A lower-case twin of the name placed before the
  // user's record is not a duplicate, unlike the same twin placed after it.
  TUserInstallRecord yesterday = LoggedElsewhere(kDemoLimitedUser, kDemoLimitedPassword, 1);
  yesterday.Prihl_DatumCas_Day = 4;
  TUserInstallRecord scrambled = NewUser(kDemoFullUser, "");
  scrambled.HesloUzivatele = Scrambled(kDemoFullPassword);
  const std::vector<tCase> cases = {
      {"a log-in of another day only informs",
       {NewUser(kDemoFullUser, kDemoFullPassword), yesterday},
       "V UŽIVATELSKÉM instalačním souboru bylo indikováno přihlášení jiného uživatele s odlišným datem ("},
      {"the scrambled form of the password", {scrambled}, nullptr},
      {"the same name before the user's record",
       {NewUser("spravce", "jine"), NewUser(kDemoFullUser, kDemoFullPassword)},
       nullptr},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    WriteUsers(YearDir(), c.users);
    AsUser(kDemoFullPassword);
    NewRun();
    // The information is shown while the USER file is locked: its caption
    // tells the user that others are blocked meanwhile.
    test::tGuiScript script;
    // The script expects the caption, the message and the current-date line in this order and
    // answers with Return. Pending() of 0 afterwards proves the information was shown; without
    // info, nothing is expected.
    if (c.info)
      script.Expect(" INFORMACE   [Blokujete ostatní uživatele !]")
          .Expect(c.info)
          .Expect("Akt.datum: 05.03.2024")
          .Key(Qt::Key_Return);
    ASSERT_TRUE(LogIn()) << Log();
    EXPECT_EQ(CurrentUserName, kDemoFullUser);
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_TRUE(ui.log.empty()) << Log();
    EXPECT_EQ(User(YearDir(), kDemoFullUser).Prihl_UzivatelPrihlasen, 1);
  }
}

TEST_F(UserLoginTest, DecodeStoredPasswordByTheSetting) {
  struct tCase {
    const char* name;
    std::string stored;
    const char* config;  // QIR.CFG lines; nullptr: the default setting
    std::string plain;
  };
  // Stored text is cut to 7 characters. With PRAH 200 and POSUN 100, bytes 204 and 201 lose 100
  // and become 'h' and 'e'. A non-numeric PRAH and a POSUN of 300 are both unusable, so the
  // default stays, and under it 232 and 229 also decode to 'h' and 'e'.
  const std::vector<tCase> cases = {
      {"plain", "heslo", nullptr, "heslo"},
      {"empty", "", nullptr, ""},
      {"scrambled", std::string{char(232), char(229), char(243), char(236), char(239)}, nullptr, "heslo"},
      {"cut to 7 characters", "abcdefghij", nullptr, "abcdefg"},
      {"a threshold and an offset of the installation", std::string{char(204), char(201)},
       "QIR_HESLO_KODOVANI_PRAH=200\r\nQIR_HESLO_KODOVANI_POSUN=100\r\n", "he"},
      {"unusable values keep the default", std::string{char(232), char(229)},
       "QIR_HESLO_KODOVANI_PRAH=abc\r\nQIR_HESLO_KODOVANI_POSUN=300\r\n", "he"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // QIR.CFG is written in the working directory with CRLF lines and truncated in each case, so
      // an earlier case's settings do not carry over into the next LoadPasswordScramble.
      std::ofstream cfg("QIR.CFG", std::ios::binary | std::ios::trunc);
      cfg << "QIR_TEMP=" << std::string(demo_.WorkDir) << "\r\n" << (c.config ? c.config : "");
    }
    LoadPasswordScramble();
    EXPECT_EQ(DecodeStoredPassword(c.stored), c.plain);
  }
}

TEST_F(UserLoginTest, LogOutFindsTheUsersOwnRecordNotAnotherOneWithTheSamePassword) {
  // The log-out took the last record of the password: a user added later
  // with the same password lost the log-in fields instead, and a supervisor's
  // log-out deleted such a user's record.
  struct tCase {
    const char* name;
    bool supervisor;
  };
  for (const tCase c : {tCase{"user", false}, tCase{"supervisor", true}}) {
    SCOPED_TRACE(c.name);
    WriteUsers(YearDir(), {NewUser(kDemoFullUser, kDemoFullPassword)});
    NewRun();
    if (c.supervisor) {
      AsSupervisor();
    } else {
      AsUser(kDemoFullPassword);
    }
    ASSERT_TRUE(LogIn()) << Log();
    // KAREL shares the password this run entered and is added after the log-in. The log-out must
    // still clear the user's own record and leave KAREL's record, with its password, in place.
    TUserInstallRecord later = NewUser("KAREL", EnteredPassword);
    later.Prihl_UzivatelPrihlasen = 0;
    AddUser(YearDir(), later);

    ASSERT_TRUE(LogOut()) << Log();
    const auto users = Users(YearDir());
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].second.JmenoUzivatele, kDemoFullUser);
    EXPECT_EQ(users[0].second.Prihl_UzivatelPrihlasen, 0);
    EXPECT_EQ(users[1].second.JmenoUzivatele, "KAREL");
    EXPECT_EQ(users[1].second.HesloUzivatele, EnteredPassword.view());
  }
}

TEST_F(UserLoginTest, SupervisorLogOutLeavesAnotherStationsSupervisorRecord) {
  AsSupervisor();
  ASSERT_TRUE(LogIn());
  // Only its own record (this station and disk) is the supervisor's.
  ChangeUser(YearDir(), kSupervisorName, [](TUserInstallRecord& r) { r.Prihl_CisloStanice = 9; });
  // With the station changed to 9, the record is no longer this run's, so the log-out finds
  // nothing, warns, keeps all three records and closes the file.
  EXPECT_FALSE(LogOut());
  EXPECT_TRUE(Logged("CHYBA: UŽIVATELSKÝ instalační soubor z neznámých důvodů neobsahuje Vaše přihlášení ("))
      << Log();
  EXPECT_EQ(Users(YearDir()).size(), 3u);
  EXPECT_FALSE(UserInstallFile);
}

TEST_F(UserLoginTest, LogOutAloneTellsWhetherAnotherRecordIsLoggedIn) {
  AsUser(kDemoFullPassword);
  ASSERT_TRUE(LogIn());
  struct tCase {
    const char* name;
    std::uint16_t otherState;
    bool alone;
  };
  for (const tCase& c : {tCase{"nobody else", 0, true}, tCase{"another user", 1, false}}) {
    SCOPED_TRACE(c.name);
    ChangeUser(YearDir(), kDemoLimitedUser,
               [&](TUserInstallRecord& r) { r.Prihl_UzivatelPrihlasen = c.otherState; });
    TUserInstallRecord rec{};
    std::int32_t recordNo = 0;
    // alone starts as the opposite of the expected value, so the check shows that LogOutUser sets
    // it. Setting the limited user's state to 1 creates another log-in.
    bool alone = !c.alone;
    ASSERT_TRUE(LogOutUser(rec, YearDir(), recordNo, alone));
    EXPECT_EQ(rec.JmenoUzivatele, kDemoFullUser);
    EXPECT_EQ(alone, c.alone);
    // Closing with false does not write the log-out, so the second case still finds the user's
    // record logged in.
    CloseUserInstallFile(rec, false, recordNo);
  }
}

TEST_F(UserLoginTest, LogOutWarnsWhenTheLogInCannotBeFound) {
  AsUser(kDemoFullPassword);
  CurrentUserName = kDemoFullUser;
  struct tCase {
    const char* name;
    Str path;
    const char* message;
  };
  const std::vector<tCase> cases = {
      {"directory", Str(root_) + "/none/", "CHYBA: Z neznámých důvodů neexistuje adresář ["},
      {"record", YearDir(),
       "CHYBA: UŽIVATELSKÝ instalační soubor z neznámých důvodů neobsahuje Vaše přihlášení ("},
  };
  // With the record renamed, no record holds this run's log-in, and a directory that does not
  // exist fails even earlier. Either way the call returns false, sets alone to false, adds the
  // warning about the next start and leaves the file closed.
  ChangeUser(YearDir(), kDemoFullUser, [](TUserInstallRecord& r) { r.JmenoUzivatele = "JINY"; });
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    TUserInstallRecord rec{};
    std::int32_t recordNo = 0;
    bool alone = true;
    EXPECT_FALSE(LogOutUser(rec, c.path, recordNo, alone));
    EXPECT_FALSE(alone);
    EXPECT_TRUE(Logged(c.message)) << Log();
    EXPECT_TRUE(Logged("Při dalším spuštění se pravděpodobně objeví problémy.")) << Log();
    EXPECT_FALSE(UserInstallFile);
  }
}

TEST_F(UserLoginTest, FatalDataErrorMarksTheCrashAndTheNextLogInIsRefused) {
  AsUser(kDemoFullPassword);
  // The log-in through OpenInstallFilesOfPaths sets path 0's UserLoggedIn. ReportFatalDataError
  // throws tTerminated after writing the crash mark and clearing every PathLoginTable entry.
  ASSERT_TRUE(OpenInstallFilesOfPaths()) << Log();
  ASSERT_EQ(PathLoginTable[0].UserLoggedIn, 1);

  EXPECT_THROW(ReportFatalDataError(9999, "GetRec", "EXAD2024", "1", "ABC", "7", "poškozená tabulka"),
               tTerminated);

  // The record keeps the log-in (who crashed, where and when) and carries the
  // mark; the run has nothing left to log out.
  const TUserInstallRecord r = User(YearDir(), kDemoFullUser);
  EXPECT_TRUE(r.Prihl_Havarie);
  EXPECT_EQ(r.Prihl_UzivatelPrihlasen, 1);
  EXPECT_EQ(r.Prihl_Moduly, "B");
  for (const tPathLoginEntry& entry : PathLoginTable) {
    EXPECT_EQ(entry.UserLoggedIn, 0);
    EXPECT_EQ(entry.DataFileOpen, 0);
  }

  NewRun();
  ui.log.clear();
  AsUser(kDemoLimitedPassword);
  // The next run, as another user, is refused, and the message shows who crashed, on which station
  // and when.
  EXPECT_FALSE(OpenInstallFilesOfPaths());
  EXPECT_TRUE(Logged("CHYBA: V UŽIVATELSKÉM instalačním souboru byla indikována havárie uživatele ("))
      << Log();
  EXPECT_TRUE(Logged("Uživatel : SPRAVCE")) << Log();
  EXPECT_TRUE(Logged("Stanice  : 001")) << Log();
  EXPECT_TRUE(Logged("Datum/čas: 05.03.2024 10:11:12")) << Log();
}

TEST_F(UserLoginTest, FatalDataErrorDuringALogInDoesNotWaitForItsOwnLock) {
  // The error came while this run held the USER file locked: the log-out
  // waited for that lock for ever.
  AsUser(kDemoFullPassword);
  // Marking path 0 as logged in and calling LogInUser directly leaves UserInstallFile open when
  // the error comes. ui.waits of 0 shows the error path did not wait for a lock, and afterwards
  // the file is closed with the crash mark written.
  PathLoginTable[0].UserLoggedIn = 1;
  CurrentUserName = kDemoFullUser;
  TUserInstallRecord rec{};
  std::int32_t recordNo = 0;
  ASSERT_TRUE(LogInUser(rec, CurrentUserName, YearDir(), 0, recordNo));
  ASSERT_TRUE(UserInstallFile);

  EXPECT_THROW(ReportFatalDataError(9999, "PutRec", "QIR-USER", "", "", "1", ""), tTerminated);
  EXPECT_FALSE(UserInstallFile);
  EXPECT_EQ(ui.waits, 0);
  EXPECT_TRUE(User(YearDir(), kDemoFullUser).Prihl_Havarie);
}

}  // namespace
}  // namespace qir
