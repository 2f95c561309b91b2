/*
 * Logs a user in and out through the USER installation file of a data directory, and marks the
 * user's records as crashed after a fatal data error. A log-in is a call sequence: LogInUser opens
 * and write-locks the file, scans every record through key 0 and returns the user's own record,
 * then RecordLogin or RecordExtraLogin writes the log-in fields through WriteLogin while the lock
 * is still held. A log-out pairs LogOutUser, which reopens the file and finds the run's record,
 * with FinishLogOut. Both paths share the global UserInstallFile, which CloseUserInstallFile
 * writes back, unlocks and drops. Every refusal releases the USER and DATA files before its
 * message is shown.
 */
#include "shell/UserLogin.h"

#include <cctype>
#include <filesystem>
#include <initializer_list>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Errors.h"
#include "records/Paths.h"
#include "shell/AccessRights.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "shell/a_QirCfg.h"
#include "ui/Screen.h"

namespace qir {

namespace {

// The line break inside message texts; Br wraps it into a one-character Str so that it can go into
// a Text list.
constexpr char kBr = kMessageLineBreak;
constexpr std::string_view kAdminModule = "\"SPRÁVCE SYSTÉMU\"."_w;
constexpr std::string_view kNoLegalLogOut = "Nelze provést legální odhlášení."_w;
constexpr std::string_view kLogOutDetail = "Při dalším spuštění se pravděpodobně objeví problémy."_w;
// The Prihl_UzivatelPrihlasen state of a supervisor's own log-in record. Such a record carries no
// password and is found only by name, station and disk.
constexpr std::uint16_t kSupervisorRecord = 3;

// A message text: the parts joined, cut to 255 characters.
Str Text(std::initializer_list<std::string_view> parts) {
  Str text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

Str Br() { return Str(std::string_view(&kBr, 1)); }

// Mode 0 gives the start-up refusal line. Any other mode gives the line of a path log-in and the
// function that follows it.
std::string_view ModeText(std::uint8_t mode) {
  return mode == 0 ? "Program nelze spustit." : "Přihlášení cesty a následnou funkci nelze provést."_w;
}

// An empty path counts as no directory. The error code keeps a filesystem failure from throwing,
// so that failure also reads as no directory.
bool IsDirectory(std::string_view path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(NativePath(path), ec);
}

void ShowError(std::string_view text, std::string_view detail) {
  Ui().ShowMessage(MessageKind::Error, text, detail);
}

// Releases the USER file and the caller's DATA file before a refusal is
// shown, so that other stations are not blocked while it waits.
void ReleaseFiles() {
  CloseUserInstallFile(TUserInstallRecord{}, false, 0);
  CloseDataInstallFile(TDataInstallRecord{}, false);
}

// The date and time of the record's first log-in, as text for the refusal messages.
Str DateTimeText(const TUserInstallRecord& r) {
  const TimeStampRec stamp{r.Prihl_DatumCas_Year, r.Prihl_DatumCas_Month, r.Prihl_DatumCas_Day,
                           r.Prihl_DatumCas_Hour, r.Prihl_DatumCas_Min,   r.Prihl_DatumCas_Sec};
  return TimeStampToStr(stamp);
}

// The user block of a record in the refusals; the short one has the name
// and the station only.
Str UserBlock(const TUserInstallRecord& r, bool full) {
  Str block = Text(
      {Br(), "Uživatel : "_w, r.JmenoUzivatele, Br(), "Stanice  : ", WordToStrZ(r.Prihl_CisloStanice, 3)});
  if (full) {
    const std::string_view modules = r.Prihl_Moduly;
    // The module letters are cut or padded to 20 characters so that the next line of the block
    // stays aligned.
    block.append(Text(
        {Br(), "Modul    : ", PadRight(modules.substr(0, 20), 20), Br(), "Datum/čas: "_w, DateTimeText(r)}));
  }
  return block;
}

Str AdminHint(std::string_view lead) { return Text({lead, Br(), kAdminModule}); }

// Puts every log-in field, the crash mark included, back to the not-logged-in state. Only the last
// log-out of a user uses it.
void ClearLoginFields(TUserInstallRecord& r) {
  r.Prihl_UzivatelPrihlasen = 0;
  r.Prihl_PocetPrihlaseni_1uziv_1disk = 0;
  r.Prihl_Disk_1uziv.clear();
  r.Prihl_CisloStanice = 0;
  r.Prihl_Moduly.clear();
  r.Prihl_DatumCas_Year = r.Prihl_DatumCas_Month = r.Prihl_DatumCas_Day = 0;
  r.Prihl_DatumCas_Hour = r.Prihl_DatumCas_Min = r.Prihl_DatumCas_Sec = 0;
  r.Prihl_Havarie = false;
}

// Starts a fresh log-in: the date and time of now, this run's station, and the running module as
// the only letter. The disk is left to the caller.
void StampFirstLogin(TUserInstallRecord& r) {
  std::uint16_t year = 0, month = 0, day = 0, dayOfWeek = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeToday(year, month, day, dayOfWeek);
  DecodeNowTime(hour, minute, second, ms);
  r.Prihl_DatumCas_Year = year;
  r.Prihl_DatumCas_Month = month;
  r.Prihl_DatumCas_Day = day;
  r.Prihl_DatumCas_Hour = hour;
  r.Prihl_DatumCas_Min = minute;
  r.Prihl_DatumCas_Sec = second;
  r.Prihl_CisloStanice = ProgramInstallRecord.CisloStanice;
  r.Prihl_Moduly = Str(1, RunningModuleLetter());
  r.Prihl_Havarie = false;
}

// The record update of a log-in (the file is locked).
bool WriteLogin(TUserInstallRecord& rec, std::int32_t& recordNo) {
  if (!UserInstallFile) return false;
  // A level-1 user updates its own record. An exclusive log-in always counts as a first one,
  // because check e of LogInUser refuses it when any record is logged in.
  if (AccessLevel == 1) {
    bool first = false;
    if (ExclusiveLogin) {
      rec.Prihl_UzivatelPrihlasen = 2;
      first = true;
    } else if (rec.Prihl_UzivatelPrihlasen == 0) {
      rec.Prihl_UzivatelPrihlasen = 1;
      first = true;
    }
    if (first) {
      StampFirstLogin(rec);
      rec.Prihl_PocetPrihlaseni_1uziv_1disk = 1;
      rec.Prihl_Disk_1uziv = VolumeSerialText();
    } else {
      // A further log-in from this station and disk: date, time, station
      // and disk stay those of the first.
      ++rec.Prihl_PocetPrihlaseni_1uziv_1disk;
      // For example, a user logged in once from the bank module has count 1 and letters "B"; a
      // second start of that module gives count 2 and "BB".
      rec.Prihl_Moduly.push_back(RunningModuleLetter());
    }
    return UserInstallFile->PutRec(recordNo, &rec);
  }
  // The supervisor's record for the time of the log-in. It carries no
  // password (the file is shared); station and disk identify it at the
  // log-out.
  rec = TUserInstallRecord{};
  rec.JmenoUzivatele = CurrentUserName;
  rec.Vystavil = CurrentIssuerName;
  rec.Prihl_UzivatelPrihlasen = kSupervisorRecord;
  StampFirstLogin(rec);
  rec.Prihl_Disk_1uziv = VolumeSerialText();
  recordNo = 0;
  return UserInstallFile->AddRec(recordNo, &rec);
}

// The record of the current log-in: found by the user's name, never by the
// password (another user may share it); a supervisor's only by its own
// state-3 record of this station and disk.
bool IsOwnLoginRecord(const TUserInstallRecord& r, const str10& disk) {
  // An empty CurrentUserName matches no record.
  if (CurrentUserName.empty() || r.JmenoUzivatele != CurrentUserName.view()) return false;
  if (AccessLevel == 1) return r.Prihl_UzivatelPrihlasen != kSupervisorRecord;
  return r.Prihl_UzivatelPrihlasen == kSupervisorRecord &&
         r.Prihl_CisloStanice == ProgramInstallRecord.CisloStanice && r.Prihl_Disk_1uziv == disk.view();
}

// LogOutUser finds the run's record and shows its own warning when it cannot. The log-in fields
// stay as they are, so the record remains logged in and also carries the crash mark.
void MarkCrash(std::string_view path) {
  TUserInstallRecord rec{};
  std::int32_t recordNo = 0;
  bool alone = false;
  if (!LogOutUser(rec, path, recordNo, alone)) return;
  rec.Prihl_Havarie = true;
  CloseUserInstallFile(rec, true, recordNo);
}

}  // namespace

void LoadPasswordScramble() {
  // The defaults are restored first, so a key that was removed since the last read does not keep
  // an older value.
  PasswordScramble = tPasswordScramble{};
  const auto read = [](std::string_view key, std::uint8_t& value) {
    const Str text = TrimStr(ReadConfigValue(key));
    std::int32_t number = 0;
    // Only a whole number from 1 to 255 is taken. A value of "300", "0" or "abc" keeps the
    // default, and " 200 " is trimmed to 200.
    if (!text.empty() && StrToIntExact(text, number) && number >= 1 && number <= 255)
      value = static_cast<std::uint8_t>(number);
  };
  read(kPasswordThresholdKey, PasswordScramble.Threshold);
  read(kPasswordOffsetKey, PasswordScramble.Offset);
}

void ResetLoginState() {
  // The USER file is closed first, so that no lock of an earlier log-in outlives the reset.
  CloseUserInstallFile(TUserInstallRecord{}, false, 0);
  AccessLevel = 1;
  EnteredPassword.clear();
  CurrentUserName.clear();
  CurrentIssuerName.clear();
  ExclusiveLogin = false;
  CurrentUserRecord = TUserInstallRecord{};
  PathLoginTable = tPathLoginTable{};
  ExtraLoginTable = {};
  SetRightsContext(0, tPathLoginTable{});
  InstallCodeListRights();
  LoadPasswordScramble();
  // From now on the fatal data-error report calls LogOutAfterFatalError.
  SetLogOutAllPaths(&LogOutAfterFatalError);
}

str7 DecodeStoredPassword(std::string_view stored) {
  str7 value(stored.substr(0, 7));
  // An empty value, or one whose first character is below Threshold, is stored plain and returned
  // as is. Otherwise each byte loses Offset modulo 256: with Offset 128, a stored 200 becomes 72
  // and a stored 100 becomes 228.
  if (value.empty() || value.At(1) < PasswordScramble.Threshold) return value;
  // Codes below the offset wrap round, as byte arithmetic does.
  for (char& c : value) c = static_cast<char>(static_cast<std::uint8_t>(c) - PasswordScramble.Offset);
  return value;
}

bool LogInUser(TUserInstallRecord& rec, str7& userName, std::string_view path, std::uint8_t mode,
               std::int32_t& recordNo) {
  // The outputs are reset first, so every refusal leaves rec empty and recordNo 0. A recordNo of 0
  // also means that the scan has not yet found the user's record.
  rec = TUserInstallRecord{};
  recordNo = 0;
  const std::string_view modeText = ModeText(mode);
  // A missing directory is reported before anything is opened, so no files are released on this
  // path.
  if (!IsDirectory(path)) {
    ShowErrorMessage(Text({"Neexistuje adresář ["_w, path, "].", Br(), modeText}));
    return false;
  }
  const Str file = Str(path) + UserInstallFileName();

  // A USER file left open by an earlier step is closed first, because the global holds only one.
  CloseUserInstallFile(TUserInstallRecord{}, false, 0);
  auto opened = std::make_unique<tUserInstallFile>();
  if (!opened->InitInDir(path, 1, 2)) {
    // The code reads an ErrorNumber of 0 after a failed open as a missing file and shows the
    // message about adding it. Any other number is shown as a file that cannot be opened.
    const bool missing = opened->ErrorNumber == 0;
    opened.reset();
    ReleaseFiles();
    if (missing) {
      ShowError(Text({"Neexistuje UŽIVATELSKÝ instalační soubor ("_w, file, "). ", Br(), Br(), modeText}),
                AdminHint("Pro doplnění nutno použít modul"_w));
    } else {
      ShowError(Text({"Nelze otevřít UŽIVATELSKÝ instalační soubor ("_w, file, ").", Br(), modeText, Br()}),
                Text({"Pro opravu nutno požít modul "_w, kAdminModule}));
    }
    return false;
  }
  UserInstallFile = std::move(opened);
  if (!UserInstallFile->Lock(2)) {
    ReleaseFiles();
    ShowErrorMessage(Text({"Nelze zamknout UŽIVATELSKÝ instalační soubor ("_w, file, ").", Br(), modeText,
                           Br(), "Program končí."_w}));
    return false;
  }

  // Today's date is for check b. The volume serial tells this disk apart in checks c and d.
  std::uint16_t year = 0, month = 0, day = 0, dayOfWeek = 0;
  DecodeToday(year, month, day, dayOfWeek);
  const str10 disk = VolumeSerialText();

  // The first failing check ends the scan: the files are released, then the
  // refusal is shown.
  const auto refuse = [&](const Str& text, const Str& detail) {
    ReleaseFiles();
    ShowError(text, detail);
    return false;
  };

  tSoubor& users = *UserInstallFile;
  users.ClearKey(0);
  Str key;
  std::int32_t n = 0;
  // The scan does not stop once the user's record is found: every record goes through checks a to
  // f, so a later crash mark or duplicate still refuses.
  while (users.NextKey(0, n, key)) {
    TUserInstallRecord r{};
    users.GetRec(n, &r);
    const bool loggedIn = r.Prihl_UzivatelPrihlasen != 0;

    // a. A crash mark anywhere bars the file.
    if (r.Prihl_Havarie) {
      return refuse(Text({"V UŽIVATELSKÉM instalačním souboru byla indikována havárie uživatele ("_w, file,
                          "). ", Br(), modeText, Br()}),
                    Text({UserBlock(r, true), Br(), Br(), AdminHint("Pro nápravu nutno použít modul"_w)}));
    }
    // b. A log-in of another day may be left by a crash: inform only.
    // The window is shown while the lock is held, and its caption says so.
    if (loggedIn &&
        (r.Prihl_DatumCas_Day != day || r.Prihl_DatumCas_Month != month || r.Prihl_DatumCas_Year != year)) {
      // Only information: the scan continues after the window is closed.
      ShowInfoWithTitleBlocking(
          Text(
              {"V UŽIVATELSKÉM instalačním souboru bylo indikováno přihlášení jiného uživatele s odlišným datem ("_w,
               file, "). Přesvědčte se, že tento nehavaroval."_w}),
          Text({UserBlock(r, true), Br(), "Akt.datum: ", WordToStrZ(day, 2), ".", WordToStrZ(month, 2), ".",
                WordToStrZ(year, 4), Br(), Br(), "Pokud daný uživatel havaroval, ukončete program "_w,
                "a pro nápravu nutno použít modul \"SPRÁVCE SYSTÉMU\"."_w}));
    }
    // c. The user's own record, by password. A supervisor's log-in record
    // is nobody's password record.
    if (AccessLevel == 1) {
      // Supervisor records are skipped because they hold no password to compare.
      const bool samePassword = r.Prihl_UzivatelPrihlasen != kSupervisorRecord &&
                                DecodeStoredPassword(r.HesloUzivatele) == EnteredPassword.view();
      // A second record with the entered password makes the log-in ambiguous.
      if (samePassword && recordNo != 0) {
        // Neither the password nor the other user is named: the message is
        // seen by whoever typed the password.
        return refuse(
            Text({"UŽIVATELSKÝ instalační soubor obsahuje duplicitní definice uživatelů - heslo ("_w, file,
                  "). ", Br(), modeText, Br()}),
            AdminHint("Pro nápravu nutno použít modul"_w));
      }
      // The name check compares trimmed upper-case names, so "novak" and "NOVAK " clash. It runs
      // only once the user's record has been found and userName may have been filled from it.
      if (!samePassword && recordNo != 0 &&
          UpperStr(TrimStr(userName)) == UpperStr(TrimStr(r.JmenoUzivatele)).view()) {
        return refuse(
            Text({"UŽIVATELSKÝ instalační soubor obsahuje duplicitní definice uživatelů - jméno ("_w, file,
                  ").", Br(), modeText, Br()}),
            Text({UserBlock(r, false), Br(), Br(), AdminHint("Pro nápravu nutno použít modul"_w)}));
      }
      if (samePassword) {
        // A log-in under this password from another station or disk is refused. One from the same
        // station and disk passes, and WriteLogin counts it as a further log-in.
        if (loggedIn && (r.Prihl_CisloStanice != ProgramInstallRecord.CisloStanice ||
                         r.Prihl_Disk_1uziv != disk.view())) {
          return refuse(
              Text({"V UŽIVATELSKÉM instalačním souboru je již pod Vámi zadaným heslem někdo přihlášen ("_w,
                    file, ").", Br(), modeText, Br()}),
              UserBlock(r, false));
        }
        recordNo = n;
        // The first log-in of the run takes the name from the record. Later log-ins, such as
        // extended ones, must find the same name, compared exactly and case-sensitively.
        if (userName.empty()) {
          userName = r.JmenoUzivatele;
          CurrentIssuerName = r.Vystavil;
          CurrentUserRecord = r;
        } else if (userName != r.JmenoUzivatele.view()) {
          return refuse(Text({"UŽIVATELSKÝ instalační soubor ("_w, file,
                              ") obsahuje pro zadané heslo jiné jméno."_w, Br(), modeText, Br()}),
                        Text({UserBlock(r, false), Br(), "Požadované jméno : "_w, userName, Br(), Br(),
                              AdminHint("Pro nápravu nutno použít modul"_w)}));
        }
      }
    } else if (r.JmenoUzivatele == userName.view()) {
      // d. One supervisor at a time.
      return refuse(Text({"V UŽIVATELSKÉM instalačním souboru je již supervizor přihlášen ("_w, file, ").",
                          Br(), modeText, Br()}),
                    UserBlock(r, true));
    }
    // e. An exclusive log-in needs a file in which nobody is logged in.
    if (ExclusiveLogin && loggedIn) {
      return refuse(
          Text({"V UŽIVATELSKÉM instalačním souboru bylo indikováno přihlášení jiného uživatele - nelze "
                "provést výhradní přihlášení ("_w,
                file, ").", Br(), modeText, Br()}),
          UserBlock(r, true));
    }
    // f. Nobody logs in beside an exclusive log-in or a supervisor.
    if (!ExclusiveLogin && r.Prihl_UzivatelPrihlasen > 1) {
      return refuse(
          Text({"V UŽIVATELSKÉM instalačním souboru bylo indikováno výhradní přihlášení jiného uživatele - "
                "nelze provést přihlášení ("_w,
                file, ").", Br(), modeText, Br()}),
          UserBlock(r, true));
    }
  }

  // A supervisor passes without a record and returns recordNo 0, which makes WriteLogin add one.
  if (AccessLevel == 1 && recordNo == 0) {
    return refuse(
        Text({"UŽIVATELSKÝ instalační soubor neobsahuje zadané heslo ("_w, file, ").", Br(), modeText, Br()}),
        AdminHint("Pro doplnění nutno použít modul"_w));
  }
  // The loop copy was local, so the user's record is read again into the output.
  if (recordNo != 0) users.GetRec(recordNo, &rec);
  return true;
}

bool RecordLogin(std::uint8_t pathIndex, TUserInstallRecord& rec, std::int32_t& recordNo) {
  if (!WriteLogin(rec, recordNo)) return false;
  // An index outside the table still writes the record but fills no entry. For a supervisor, the
  // forbidden lines come from the new record that WriteLogin built.
  if (pathIndex < kDataPathCount) {
    tPathLoginEntry& entry = PathLoginTable[pathIndex];
    entry.UserLoggedIn = 1;
    for (int k = 0; k < kForbiddenLineCount; ++k) entry.ForbiddenLines[k] = rec.ZakazaneCinnosti[k];
  }
  return true;
}

bool RecordExtraLogin(std::uint8_t number, TUserInstallRecord& rec, std::int32_t& recordNo) {
  if (!WriteLogin(rec, recordNo)) return false;
  // Numbers are 1-based. Any number outside 1 to the table size leaves the table untouched after
  // the record has been written.
  if (number >= 1 && number <= ExtraLoginTable.size()) ExtraLoginTable[number - 1].UserLoggedIn = 1;
  return true;
}

bool LogOutUser(TUserInstallRecord& rec, std::string_view path, std::int32_t& recordNo, bool& alone) {
  rec = TUserInstallRecord{};
  recordNo = 0;
  alone = false;
  const Str file = Str(path) + UserInstallFileName();
  if (!IsDirectory(path)) {
    ShowError(Text({"Z neznámých důvodů neexistuje adresář ["_w, path, "]. ", ").", Br(), kNoLegalLogOut, " ",
                    Br()}),
              kLogOutDetail);
    return false;
  }
  CloseUserInstallFile(TUserInstallRecord{}, false, 0);
  auto opened = std::make_unique<tUserInstallFile>();
  if (!opened->InitInDir(path, 1, 0)) {
    const bool missing = opened->ErrorNumber == 0;
    opened.reset();
    ShowError(Text({missing ? "UŽIVATELSKÝ instalační soubor z neznámých důvodů neexistuje ("_w
                            : "UŽIVATELSKÝ instalační soubor je z neznámých důvodů nečitelný ("_w,
                    file, ").", Br(), kNoLegalLogOut, Br()}),
              kLogOutDetail);
    return false;
  }
  UserInstallFile = std::move(opened);
  // A log-out opens the file with other arguments than a log-in, but it still locks it before the
  // scan.
  UserInstallFile->Lock(0);

  const str10 disk = VolumeSerialText();
  tSoubor& users = *UserInstallFile;
  alone = true;
  users.ClearKey(0);
  Str key;
  std::int32_t n = 0;
  // Only the first matching record becomes the run's record. Every other logged-in record,
  // including a second match, clears alone.
  while (users.NextKey(0, n, key)) {
    TUserInstallRecord r{};
    users.GetRec(n, &r);
    if (recordNo == 0 && IsOwnLoginRecord(r, disk)) {
      recordNo = n;
    } else if (r.Prihl_UzivatelPrihlasen != 0) {
      alone = false;
    }
  }
  if (recordNo == 0) {
    // Nothing stays open when the run's record is missing, and alone is false even if no other
    // record was logged in.
    CloseUserInstallFile(TUserInstallRecord{}, false, 0);
    alone = false;
    ShowError(Text({"UŽIVATELSKÝ instalační soubor z neznámých důvodů neobsahuje Vaše přihlášení ("_w, file,
                    ").", Br(), kNoLegalLogOut, Br()}),
              kLogOutDetail);
    return false;
  }
  users.GetRec(recordNo, &rec);
  return true;
}

void FinishLogOut(TUserInstallRecord& rec, std::int32_t recordNo) {
  if (!UserInstallFile) return;
  if (AccessLevel == 1) {
    // A count of 0 or 1 ends the user's last log-in here, so the fields are cleared.
    if (rec.Prihl_PocetPrihlaseni_1uziv_1disk <= 1) {
      ClearLoginFields(rec);
    } else {
      --rec.Prihl_PocetPrihlaseni_1uziv_1disk;
      // Only the first letter of the running module goes, compared without case: letters "BAB"
      // with module "b" become "AB".
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(RunningModuleLetter())));
      Str kept;
      bool removed = false;
      for (char c : rec.Prihl_Moduly) {
        if (!removed && std::toupper(static_cast<unsigned char>(c)) == static_cast<unsigned char>(letter)) {
          removed = true;
          continue;
        }
        kept.push_back(c);
      }
      rec.Prihl_Moduly = kept;
    }
    CloseUserInstallFile(rec, true, recordNo);
    return;
  }
  // The supervisor's record existed only for its log-in, so it is deleted and not written back.
  UserInstallFile->DeleteRec(recordNo);
  CloseUserInstallFile(rec, false, recordNo);
}

void CloseUserInstallFile(const TUserInstallRecord& rec, bool writeBack, std::int32_t recordNo) {
  if (!UserInstallFile) return;
  // With recordNo 0 nothing is written, even when writeBack is asked for.
  if (writeBack && recordNo != 0) WriteUserInstallRecord(*UserInstallFile, rec, recordNo);
  UserInstallFile->UnLock();
  UserInstallFile->Done();
  UserInstallFile.reset();
}

void LogOutAfterFatalError() {
  // A data error inside this log-out must not start it again.
  static bool running = false;
  if (running) return;
  running = true;

  // A log-in or log-out that was under way holds the USER and DATA files;
  // they are released first, or the log-out would wait on its own locks.
  CloseUserInstallFile(TUserInstallRecord{}, false, 0);
  CloseDataInstallFile(TDataInstallRecord{}, false);

  // A path that SamePathAs reports as repeated is skipped, so its USER file gets only one crash
  // mark. When the year directory cannot be built, no mark is written, but the flags are still
  // cleared.
  for (std::uint8_t i = 0; i < kDataPathCount; ++i) {
    tPathLoginEntry& entry = PathLoginTable[i];
    if (entry.UserLoggedIn == 0 || SamePathAs(i)) continue;
    str79 dir;
    if (YearDataDir(DataPath(ProgramInstallRecord, i), dir)) MarkCrash(dir);
    entry.UserLoggedIn = 0;
    entry.DataFileOpen = 0;
  }
  // Each extended log-in is marked in its own directory, which holds its own USER file.
  for (tExtraLoginEntry& extra : ExtraLoginTable) {
    if (extra.UserLoggedIn == 0) continue;
    MarkCrash(extra.ExtraPath);
    extra.UserLoggedIn = 0;
    extra.DataFileOpen = 0;
  }
  running = false;
}

}  // namespace qir
