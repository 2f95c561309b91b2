/*
 * Runs the extended log-ins. LoginExtraPathChecked first compares the path with the module's own
 * year data directories. Only for any other directory does it call LoginExtraPath, which checks
 * the number and the path, takes the fiscal year from the last folder, opens the DATA file, logs
 * the user in to the USER file and checks the DATA record through CheckExtraPathData. Log-in and
 * log-out share the ExtraLoginTable entry at index number minus 1: LogoutExtraPath uses its
 * ExtraPath, DataFileOpen and UserLoggedIn, then resets the entry. Paths are compared as PathKey
 * forms (expanded, ending in a separator, upper-cased), so a difference in case or a missing final
 * separator does not hide a duplicate.
 */
#include "shell/ExtraLogins.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "shell/UserLogin.h"

namespace qir {

namespace {

constexpr std::string_view kAdminModule = "\"SPRÁVCE SYSTÉMU\"."_w;
constexpr std::string_view kProgramFault = "Jedná se o chybu programu, následnou funkci nelze provést."_w;

// Wraps the log-in number in braces for the messages, so 2 gives "{2}".
Str Number(std::uint8_t n) { return "{" + WordToStr(n, 0) + "}"; }

void ShowError(std::string_view text, std::string_view second) {
  Ui().ShowMessage(MessageKind::Error, text, second);
}

// An empty path counts as no directory, and a filesystem error goes into ec and gives false
// instead of throwing.
bool IsDirectory(std::string_view path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(NativePath(path), ec);
}

// The full path with a final separator, compared upper-cased.
Str Expanded(std::string_view path) { return AddOrRemoveBackslash(ExpandOrProgramPath(path), true); }
Str PathKey(std::string_view path) { return UpperStrCz(Expanded(path)); }

// Whether the table of a file type exists in dir. A table open elsewhere
// exists too; one whose database cannot be read (a fault taken as the input's
// by the caller) does not.
template <class TFile>
bool TableExists(std::string_view dir) {
  // A missing directory gives false without trying to open anything.
  if (!IsDirectory(dir)) return false;
  TFile file;
  // The table is released at once with Done, because only whether the open succeeds, or its error
  // number, matters here.
  if (file.InitInDir(dir, 1, 1)) {
    file.Done();
    return true;
  }
  return file.ErrorNumber == kOpenExclusiveRefused || file.ErrorNumber == kOpenSharedRefused;
}

// Both the DATA and the USER table must exist; if either is missing, the path cannot take an
// extended log-in.
bool InstallFilesExist(std::string_view dir) {
  return TableExists<tDataInstallFile>(dir) && TableExists<tUserInstallFile>(dir);
}

// Exactly four characters, each a decimal digit: "2024" passes, while "202" and "24A1" do not.
bool AllDigits(std::string_view s) {
  if (s.size() != 4) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The fallback for year folders that are not four digits: the code must be one of the fiscal-year
// directories in the program install record. An empty code never matches.
bool IsFiscalYearCode(std::string_view code) {
  if (code.empty()) return false;
  for (const tFiscalYearInstallBlock& year : ProgramInstallRecord.OBD)
    if (year.Cesta == code) return true;
  return false;
}

// The year is padded to four digits and the month to two, so that string order is time order:
// 03/2024 gives "202403", which sorts before 11/2024's "202411".
Str ClosedPeriodKey(const TDataInstallRecord& r) {
  return WordToStrZ(r.PosledniUzavrenyRok, 4) + WordToStrZ(r.PosledniUzavrenyMesic, 2);
}

Str ClosedPeriodText(const TDataInstallRecord& r) {
  return WordToStrZ(r.PosledniUzavrenyMesic, 2) + "/" + WordToStrZ(r.PosledniUzavrenyRok, 4);
}

// Releases the USER and DATA files without writing them back (false flags, record 0) and then
// shows the message. It returns false so callers can return its result directly.
bool Fail(std::string_view text, std::string_view second) {
  CloseUserInstallFile(TUserInstallRecord{}, false, 0);
  CloseDataInstallFile(TDataInstallRecord{}, false);
  ShowError(text, second);
  return false;
}

// Returns the number of the chosen answer. 1 is "Ano, pokračovat", the second answer is Esc, and
// callers treat only 1 as yes.
int AskToGoOn(std::string_view text) {
  const std::vector<std::string> answers{std::string(" ~A~no, pokračovat "_w),
                                         std::string(" <~Esc~>ukončit funkci "_w)};
  return Ui().AskDecision(text, answers, 2);
}

}  // namespace

bool CheckExtraPathData(const TDataInstallRecord& data, std::string_view path, bool checkLastClosed,
                        bool checkFiscalYear, bool checkVatPayer) {
  const Str cannotGoOn =
      MessageLines({"Přihlášení cesty "_w + Str(path), " a následnou funkci nelze provést."_w});
  const Str cannotGoOnRepair =
      MessageLines({"Přihlášení cesty "_w + Str(path), " a následnou funkci nelze provést."_w, "",
                    "Pro opravu nutno použít modul"_w, kAdminModule});
  // The version is always compared, ignoring case, before any of the optional checks.
  if (UpperStr(ProgramInstallRecord.CisloVerze) != UpperStr(data.CisloVerze).view()) {
    return Fail(
        "Nesouhlasí číslo verze PROGRAMOVÉHO a DATOVÉHO instalačního souboru. Data jsou pravděpodobně z "
        "jiné verze."_w,
        cannotGoOn);
  }
  if (checkFiscalYear) {
    if (UpperStr(CurrentFiscalYear.Dir) != UpperStr(data.OBD_Cesta).view()) {
      return Fail(
          MessageLines({"Nesouhlasí hospodářský rok "_w, "PROGRAMOVÉHO ["_w + CurrentFiscalYear.Dir + "]",
                        "a DATOVÉHO ["_w + data.OBD_Cesta + "]", "instalačního souboru."_w}),
          cannotGoOnRepair);
    }
    // All four bounds must match exactly, so a DATA record whose year starts or ends in another
    // month fails even when its directory code matched above.
    const tFiscalYearBounds& year = FiscalYearBounds;
    if (data.OBD_PocMes != year.FirstMonth || data.OBD_PocRok != year.FirstYear ||
        data.OBD_KoncMes != year.LastMonth || data.OBD_KoncRok != year.LastYear) {
      return Fail("Nesouhlasí meze hospodářského roku PROGRAMOVÉHO a DATOVÉHO instalačního souboru. "_w,
                  MessageLines({"Přihlášení cesty "_w + Str(path) + " a následnou funkci nelze provést."_w,
                                "", "Pro opravu nutno použít modul"_w, kAdminModule}));
    }
  }
  // The VAT payer flag is compared with the module's DATA record, not with the program
  // installation.
  if (checkVatPayer && ModuleDataRecord.PlatceDPH != data.PlatceDPH) {
    return Fail("Nesouhlasí nastavení plátce DPH mezi přiřazenými DATOVÝMI instalačními soubory. "_w,
                cannotGoOnRepair);
  }
  // This only ever raises the module's period. With the module at 06/2024 and the directory at
  // 09/2024, "202406" < "202409", so the module becomes 09/2024 after the info message; an earlier
  // period in the directory changes nothing.
  if (checkLastClosed && ClosedPeriodKey(ModuleDataRecord) < ClosedPeriodKey(data).view()) {
    Ui().ShowMessage(MessageKind::Info,
                     "Poslední uzavřené období bude zvýšeno z "_w + ClosedPeriodText(ModuleDataRecord) +
                         " na " + ClosedPeriodText(data) + ".",
                     "(Přihlášení cesty "_w + Str(path) + ").");
    ModuleDataRecord.PosledniUzavrenyRok = data.PosledniUzavrenyRok;
    ModuleDataRecord.PosledniUzavrenyMesic = data.PosledniUzavrenyMesic;
  }
  return true;
}

bool LoginExtraPath(std::string_view pathIn, bool checkLastClosed, bool checkFiscalYear, bool checkVatPayer,
                    std::uint8_t number) {
  // The path is expanded before any check, so the length limit and every comparison see the full
  // path with its final separator.
  const Str path = Expanded(pathIn);
  const Str tail = MessageLines(
      {"Rozšířené přihlášení cesty číslo "_w + Number(number) + " ", "a následnou funkci nelze provést."_w});
  // A str79 holds at most 79 characters, so a longer path is refused before anything is stored in
  // the entry.
  if (path.size() > str79::capacity()) {
    // Cut, the path would name another directory.
    ShowError(MessageLines({"Cesta ["_w + path + "] je delší než 79 znaků."_w, ""}), tail);
    return false;
  }
  const Str cannot = "Funkci rozšířeného přihlášení další cesty číslo "_w + Number(number) + " pro cestu [" +
                     path + "] nelze provést."_w;
  // Numbers are 1-based, and the table entry used is number minus 1.
  if (number < 1 || number > ExtraLoginTable.size()) {
    ShowError(MessageLines({cannot, ""}),
              "Číslo funkce je mimo rozsah. Jedná se o chybu programu, následnou funkci nelze provést."_w);
    return false;
  }
  tExtraLoginEntry& entry = ExtraLoginTable[number - 1];
  // A number still in use must first be ended with LogoutExtraPath.
  if (entry.InUse()) {
    ShowError(MessageLines({"Funkce rozšířeného přihlášení další cesty číslo "_w + Number(number) +
                                " byla již použita pro cestu ["_w + entry.ExtraPath + "].",
                            ""}),
              kProgramFault);
    return false;
  }
  const Str key = UpperStrCz(path);
  // A directory already logged in as one of the module's data paths must not get a second log-in,
  // so every data path of the program record is compared by its PathKey.
  for (int i = 0; i < kDataPathCount; ++i) {
    if (PathKey(DataPath(ProgramInstallRecord, i)) == key.view()) {
      ShowError(MessageLines({cannot, ""}),
                "Cesta je již přihlášena standardním přihlášením. "_w + Str(kProgramFault));
      return false;
    }
  }
  // The other of the two numbers: 2 for 1, and 1 for 2.
  const std::uint8_t other = number == 1 ? 2 : 1;
  const tExtraLoginEntry& otherEntry = ExtraLoginTable[other - 1];
  if (otherEntry.InUse() && PathKey(otherEntry.ExtraPath) == key.view()) {
    ShowError(MessageLines({cannot, ""}), "Cesta je již přihlášena rozšířeným přihlášením číslo "_w +
                                              Number(other) + ". " + kProgramFault);
    return false;
  }
  if (!IsDirectory(path)) {
    ShowErrorMessage(MessageLines({"Neexistuje adresář ["_w + path + "].", "",
                                   "Rozšířené přihlášení cesty číslo "_w + Number(number) + " ",
                                   "a následnou funkci nelze provést."_w}));
    return false;
  }
  if (!InstallFilesExist(path)) {
    ShowError(
        MessageLines(
            {"Na cestě ["_w + path + "] nebyl nalezen DATOVÝ nebo UŽIVATELSKÝ instalační soubor."_w, ""}),
        tail);
    return false;
  }

  // The fiscal year is the last folder of the path.
  const std::string_view folder = std::string_view(path).substr(0, path.size() - 1);
  // From "D:/QIR/DATA/2024/" the final separator is dropped and the last four characters give
  // "2024". A folder name shorter than four characters is taken whole.
  entry.ExtraYearDir = folder.substr(folder.size() >= 4 ? folder.size() - 4 : 0);
  if (!AllDigits(entry.ExtraYearDir) && !IsFiscalYearCode(entry.ExtraYearDir)) {
    ShowError("Z cesty ["_w + path + "] nelze zjistit rok účetního období. "_w,
              MessageLines({"Rozšíření přihlášení cesty číslo "_w + Number(number) + " ",
                            "a následnou funkci nelze provést."_w}));
    // Cleared so that this failure leaves no year in the entry.
    entry.ExtraYearDir.clear();
    return false;
  }

  entry.ExtraPath = path;
  TDataInstallRecord data{};
  // From here on the DATA file is open, and each failure below closes it again without writing.
  if (!OpenDataInstallFile(data, path, number)) return false;
  TUserInstallRecord user{};
  std::int32_t recordNo = 0;
  if (!LogInUser(user, CurrentUserName, path, number, recordNo)) {
    CloseDataInstallFile(data, false);
    return false;
  }
  if (!CheckExtraPathData(data, path, checkLastClosed, checkFiscalYear, checkVatPayer) ||
      !RecordExtraLogin(number, user, recordNo)) {
    CloseUserInstallFile(user, false, recordNo);
    CloseDataInstallFile(data, false);
    return false;
  }
  // On success the USER file is closed with its record written (true) and the DATA file without
  // writing. DataFileOpen then tells LogoutExtraPath to reopen the DATA file.
  CloseUserInstallFile(user, true, recordNo);
  CloseDataInstallFile(data, false);
  entry.DataFileOpen = 1;
  return true;
}

void LogoutExtraPath(std::uint8_t number) {
  if (number < 1 || number > ExtraLoginTable.size()) {
    ShowError(MessageLines({"Funkci odhlášení rozšířeného přihlášení další cesty číslo "_w + Number(number) +
                                " nelze provést."_w,
                            ""}),
              "Číslo funkce je mimo rozsah. Jedná se o chybu programu, při dalším spuštění se mohou objevit "
              "problémy."_w);
    return;
  }
  tExtraLoginEntry& entry = ExtraLoginTable[number - 1];
  TDataInstallRecord data{};
  // The DATA file is reopened only when the log-in got as far as setting DataFileOpen.
  const bool reopened = entry.DataFileOpen != 0 && ReopenDataInstallFile(data, entry.ExtraPath);
  bool alone = false;
  if (entry.UserLoggedIn != 0) {
    TUserInstallRecord user{};
    std::int32_t recordNo = 0;
    // alone comes from LogOutUser and is passed on to CloseDataInstallFile; a failed log-out
    // passes false instead.
    if (LogOutUser(user, entry.ExtraPath, recordNo, alone)) {
      FinishLogOut(user, recordNo);
    } else {
      alone = false;
    }
  }
  if (reopened) CloseDataInstallFile(data, alone);
  // The entry is reset in every case, even when a file could not be read, so the number can be
  // used again.
  entry = tExtraLoginEntry{};
}

std::uint8_t LoginExtraPathChecked(std::string_view pathIn, bool checkLastClosed, bool checkFiscalYear,
                                   bool checkVatPayer, std::uint8_t number, std::string_view title) {
  // Only the outer spaces go: a real path keeps its inner ones.
  const Str path = Expanded(AddOrRemoveBackslash(TrimStr(pathIn), true));
  const Str key = UpperStrCz(path);
  for (std::uint8_t i = 0; i < kDataPathCount; ++i) {
    str79 dir;
    // Only compared: an area whose year directory is too long to exist is
    // not the path, and no reason for a message.
    if (!YearDataDir(DataPath(ProgramInstallRecord, i), dir, true) || PathKey(dir) != key.view()) continue;
    // With no title the caller gets kExtraStandardArea without a question, and nothing is logged
    // in.
    if (title.empty()) return kExtraStandardArea;
    const int answer = AskToGoOn(MessageLines(
        {"V A R O V Á N Í  !"_w, "", "Tato funkce provede "_w + Str(title), "datové oblasti na cestě "_w,
         path + ",", "která je přihlášena jako datová oblast modulu "_w + DataAreaName(i) + ".", "",
         " Pokračovat ? "}));
    // Any answer other than 1 declines. Neither answer makes an extended log-in, because the
    // module already works on this area.
    return answer == 1 ? kExtraStandardArea : kExtraDeclined;
  }
  // Checked before logging in, so a directory without install files gives kExtraNoInstallFiles
  // quietly, with no message.
  if (!InstallFilesExist(path)) return kExtraNoInstallFiles;
  if (!LoginExtraPath(path, checkLastClosed, checkFiscalYear, checkVatPayer, number))
    return kExtraLoginFailed;
  if (title.empty()) return kExtraLoggedIn;
  const int answer =
      AskToGoOn(MessageLines({"U P O Z O R N Ě N Í  !"_w, "", "Tato funkce provede "_w + Str(title),
                              "datové oblasti na cestě "_w, path + ".", "", " Pokračovat ? "}));
  if (answer == 1) return kExtraLoggedIn;
  // A declined question undoes the log-in at once, so kExtraDeclined leaves no log-in made by this
  // call.
  LogoutExtraPath(number);
  return kExtraDeclined;
}

}  // namespace qir
