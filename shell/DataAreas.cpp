/*
 * Logs the current user into the install files of each data path at start and out again at the
 * end. OpenInstallFilesOfPaths walks the paths in order. A path written like an earlier one
 * inherits that path's forbidden lines, the common area is only checked to exist, and every other
 * path has its DATA file opened, the user logged in through its USER file, and the DATA record
 * checked and merged into ModuleDataRecord. PathLoginTable records what was done for each path;
 * LogOutAllPaths undoes exactly that and clears the entries.
 */
#include "shell/DataAreas.h"

#include <filesystem>
#include <initializer_list>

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

constexpr std::string_view kNoStart = "Program nelze spustit.";
constexpr std::string_view kAdminModule = "\"SPRÁVCE SYSTÉMU\"."_w;
// Indices into the program record's data paths.
constexpr std::uint8_t kCommonArea = 8;
constexpr std::uint8_t kCodeListArea = 7;
constexpr std::uint8_t kInvoicingArea = 3;
constexpr std::uint8_t kReceivedInvoiceArea = 4;
constexpr std::uint8_t kFixedAssetsArea = 6;

// Builds the comparison key of a stored path: expanded, backslash-adjusted and upper-cased with
// Czech letters, so spellings that differ only in case compare equal.
Str PathKey(std::string_view stored) {
  return UpperStrCz(AddOrRemoveBackslash(ExpandOrProgramPath(stored), true));
}

// Path index repeats one of the paths before it; earlier is the first such.
bool RepeatedPath(const TProgramInstallRecord& program, std::uint8_t pathIndex, std::uint8_t& earlier) {
  // Path 0 has nothing before it and cannot repeat; an index past the last path is never a repeat.
  if (pathIndex == 0 || pathIndex >= kDataPathCount) return false;
  const Str own = PathKey(DataPath(program, pathIndex));
  // The scan starts at 0, so earlier receives the first matching path, not the nearest one.
  for (std::uint8_t j = 0; j < pathIndex; ++j) {
    if (PathKey(DataPath(program, j)) == own.view()) {
      earlier = j;
      return true;
    }
  }
  return false;
}

bool IsDirectory(std::string_view path) {
  std::error_code ec;
  return std::filesystem::is_directory(NativePath(path), ec);
}

// "yyyymm" of the last closed period, for ordering.
Str ClosedPeriodKey(const TDataInstallRecord& r) {
  // Zero padding makes text order match time order: year 2023, month 12 gives "202312", which
  // sorts before "202401".
  return WordToStrZ(r.PosledniUzavrenyRok, 4) + WordToStrZ(r.PosledniUzavrenyMesic, 2);
}

bool Fail(std::string_view text, std::string_view second) {
  // Both install files are closed before the message is shown.
  CloseUserInstallFile(TUserInstallRecord{}, false, 0);
  CloseDataInstallFile(TDataInstallRecord{}, false);
  Ui().ShowMessage(MessageKind::Error, text, second);
  return false;
}

// The start failed at some path: the areas logged in before it are left
// again, or their USER files would keep a log-in that nobody ends (and a
// supervisor's record would bar every other user).
bool FailStart() {
  LogOutAllPaths(ProgramInstallRecord);
  return false;
}

}  // namespace

bool InheritDuplicatePath(std::uint8_t pathIndex) {
  std::uint8_t earlier = 0;
  if (!RepeatedPath(ProgramInstallRecord, pathIndex, earlier)) return false;
  // Only the forbidden lines are copied; the repeated path's files are not opened or logged into
  // again.
  PathLoginTable[pathIndex].ForbiddenLines = PathLoginTable[earlier].ForbiddenLines;
  return true;
}

bool CheckDataInstallConsistency(const TProgramInstallRecord& program, TDataInstallRecord& module,
                                 const TDataInstallRecord& data, std::uint8_t pathIndex,
                                 std::string_view dir) {
  // Path 0 seeds the merged record, so the later checks compare every other path against it.
  if (pathIndex == 0) module = data;

  if (UpperStr(program.CisloVerze) != UpperStr(data.CisloVerze).view()) {
    return Fail(MessageLines({"Nesouhlasí číslo verze PROGRAMOVÉHO "_w, "a DATOVÉHO instalačního souboru"_w,
                              "[ " + Str(dir) + DataInstallFileName() + " ].", "",
                              "Data jsou pravděpodobně z jiné verze."_w}),
                kNoStart);
  }
  const Str repairByAdmin = MessageLines({kNoStart, "", "Pro opravu nutno použít modul"_w, kAdminModule});
  if (UpperStr(CurrentFiscalYear.Dir) != UpperStr(data.OBD_Cesta).view()) {
    return Fail(MessageLines({"Nesouhlasí cesty hospodářského roku [ "_w + CurrentFiscalYear.Dir +
                                  " ] PROGRAMOVÉHO "_w,
                              "a DATOVÉHO instalačního souboru."_w}),
                repairByAdmin);
  }
  const tFiscalYearBounds& year = FiscalYearBounds;
  if (data.OBD_PocMes != year.FirstMonth || data.OBD_PocRok != year.FirstYear ||
      data.OBD_KoncMes != year.LastMonth || data.OBD_KoncRok != year.LastYear) {
    return Fail(MessageLines(
                    {"Nesouhlasí hospodářský rok PROGRAMOVÉHO"_w, "a UŽIVATELSKÉHO instalačního souboru."_w}),
                repairByAdmin);
  }

  // The settings of an area come from the path written exactly as that
  // area's path.
  const std::string_view own = DataPath(program, pathIndex);
  if (own == DataPath(program, kCodeListArea).view()) {
    module.NazevFirmy = data.NazevFirmy;
    module.AdresaFirmy = data.AdresaFirmy;
    module.IcoFirmy = data.IcoFirmy;
    module.DIC = data.DIC;
    module.TelefonFirmy = data.TelefonFirmy;
    module.FaxFirmy = data.FaxFirmy;
  }

  const Str repairSameLine =
      MessageLines({kNoStart, "", "Pro opravu nutno použít modul "_w + Str(kAdminModule)});
  // Every area must agree with the merged record on VAT payer and firm character.
  if (module.PlatceDPH != data.PlatceDPH) {
    return Fail("Nesouhlasí nastavení PLÁTCE DPH mezi přiřazenými DATOVÝMI instalačními soubory."_w,
                repairSameLine);
  }
  if (module.CharakterFirmy != data.CharakterFirmy) {
    return Fail("Nesouhlasí nastavení CHARAKTERU FIRMY mezi přiřazenými DATOVÝMI instalačními soubory."_w,
                repairSameLine);
  }

  if (own == DataPath(program, kInvoicingArea).view()) module.TvarCislaFaktury = data.TvarCislaFaktury;
  if (own == DataPath(program, kReceivedInvoiceArea).view()) {
    module.PredDenPrUhr = data.PredDenPrUhr;
    module.PocetRadkuPrUhr = data.PocetRadkuPrUhr;
    module.CastkaHlaseni = data.CastkaHlaseni;
  }
  if (own == DataPath(program, kFixedAssetsArea).view()) {
    module.CislovaniMajetku = data.CislovaniMajetku;
    module.SE_UcetDanovychOdpisu = data.SE_UcetDanovychOdpisu;
    module.Pocet_znaku_budovy = data.Pocet_znaku_budovy;
  }
  // The module works up to the latest period that any area has closed.
  if (ClosedPeriodKey(module) < ClosedPeriodKey(data).view()) {
    module.PosledniUzavrenyRok = data.PosledniUzavrenyRok;
    module.PosledniUzavrenyMesic = data.PosledniUzavrenyMesic;
  }
  return true;
}

bool OpenInstallFilesOfPaths() {
  // Cleared first, so nothing from an earlier start survives into the merge.
  ModuleDataRecord = TDataInstallRecord{};
  const TProgramInstallRecord& program = ProgramInstallRecord;
  for (std::uint8_t i = 0; i < kDataPathCount; ++i) {
    if (InheritDuplicatePath(i)) continue;
    const str79& stored = DataPath(program, i);
    // The common area is only checked to exist; it gets no DATA or USER file.
    if (i == kCommonArea) {
      const Str expanded = ExpandOrProgramPath(stored);
      if (!IsDirectory(expanded)) {
        ShowErrorMessage(MessageLines({"Neexistuje adresář ["_w + expanded + "].", kNoStart}));
        return FailStart();
      }
      continue;
    }
    str79 dir;
    if (!YearDataDir(stored, dir)) return FailStart();
    TDataInstallRecord data{};
    if (!OpenDataInstallFile(data, dir, 0)) return FailStart();

    TUserInstallRecord user{};
    std::int32_t recordNo = 0;
    // On a failed log-in the DATA file of this path is closed before FailStart logs out the paths
    // already done.
    if (!LogInUser(user, CurrentUserName, dir, 0, recordNo)) {
      CloseDataInstallFile(data, false);
      return FailStart();
    }
    if (!CheckDataInstallConsistency(program, ModuleDataRecord, data, i, dir) ||
        !RecordLogin(i, user, recordNo)) {
      CloseUserInstallFile(user, false, recordNo);
      CloseDataInstallFile(data, false);
      return FailStart();
    }
    // Only a successful path closes the USER file with true; the failure paths above pass false.
    CloseUserInstallFile(user, true, recordNo);
    CloseDataInstallFile(data, false);
    // The DATA file is closed already; the flag tells LogOutAllPaths to reopen and close it again.
    PathLoginTable[i].DataFileOpen = 1;
  }
  // The chart code follows the firm character, which every area has agreed on.
  SetChartFileCode(ModuleDataRecord.CharakterFirmy);
  return true;
}

void LogOutAllPaths(const TProgramInstallRecord& program) {
  for (std::uint8_t i = 0; i < kDataPathCount; ++i) {
    // A repeated path shares the log-in of the earlier one.
    std::uint8_t earlier = 0;
    // The common area is never skipped as a repeat, but its entry is normally untouched, so the
    // next check skips it anyway.
    if (i != kCommonArea && RepeatedPath(program, i, earlier)) continue;
    tPathLoginEntry& entry = PathLoginTable[i];
    if (entry.UserLoggedIn == 0 && entry.DataFileOpen == 0) continue;
    str79 dir;
    if (YearDataDir(DataPath(program, i), dir)) {
      TDataInstallRecord data{};
      // The DATA file is reopened only for a path whose opening completed.
      const bool reopened = entry.DataFileOpen != 0 && ReopenDataInstallFile(data, dir);
      bool alone = false;
      if (entry.UserLoggedIn != 0) {
        TUserInstallRecord user{};
        std::int32_t recordNo = 0;
        if (LogOutUser(user, dir, recordNo, alone)) {
          FinishLogOut(user, recordNo);
        } else {
          // A failed log-out counts as not alone, so the DATA record is not written back.
          alone = false;
        }
      }
      // The DATA record is written back unchanged after the last user left.
      if (reopened) CloseDataInstallFile(data, alone);
    }
    // Logged out once: a later fatal error or a second call leaves it alone.
    entry.UserLoggedIn = 0;
    entry.DataFileOpen = 0;
  }
}

}  // namespace qir
