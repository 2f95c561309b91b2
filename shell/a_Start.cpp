/*
 * Starts and ends the module's run, and shares main-window positions among programs on one
 * computer through the station file. RunStartup takes its steps in a fixed order. Once the PROGRAM
 * file is open, each failure goes through FailAfterProgramFile, or through FailAfterLogin after
 * the data-area log-ins, to release what was taken; EndStartup undoes the same state at the close.
 * LoadWindowSlot and FreeWindowSlot each reread the station file, change one slot byte and write
 * it back through WriteStationFile. SetStationFileWriter can replace that function's byte write.
 */
#include "shell/a_Start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "records/Paths.h"
#include "shell/CmdLine.h"
#include "shell/DataAreas.h"
#include "shell/ExtraLogins.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "shell/Trezor.h"
#include "shell/a_QirCfg.h"
#include "ui/InputText.h"
#include "ui/Screen.h"

namespace qir {

namespace fs = std::filesystem;

namespace {

// Copied into BoxCharCodes from index 0 in this order at step 7 of RunStartup.
constexpr std::array<std::uint8_t, 22> kBoxCodes = {129, 133, 134, 135, 144, 149, 156, 160, 163, 165, 170,
                                                    172, 176, 178, 179, 182, 183, 184, 185, 186, 195, 199};

bool WriteAll(int fd, const void* data, std::size_t len) {
  const auto* p = static_cast<const char*>(data);
  // write may take fewer bytes than asked, so the loop continues from where it stopped; an error
  // or a write of zero bytes ends it with false.
  while (len > 0) {
    const ssize_t n = ::write(fd, p, len);
    if (n <= 0) return false;
    p += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

// Empty until SetStationFileWriter installs one; WriteStationFile then uses WriteAll.
tStationFileWriter gWriter;

// The number in characters from..from+count-1 (1-based) of a date text.
std::uint16_t DatePart(std::string_view date, std::size_t from, std::size_t count) {
  std::uint16_t value = 0;
  // from is 1-based, and a text too short for the span gives 0. Non-digits inside the span are
  // skipped, so a span " 3" reads as 3.
  if (date.size() < from - 1 + count) return 0;
  for (char c : date.substr(from - 1, count))
    if (c >= '0' && c <= '9') value = static_cast<std::uint16_t>(value * 10 + (c - '0'));
  return value;
}

bool MakeProgramDirCurrent() {
  const Str dir = GetProgramDir();
  std::error_code ec;
  // The error_code overload reports failure instead of throwing; names used later without a
  // directory, such as the configuration file, are looked up here.
  fs::current_path(NativePath(dir), ec);
  if (!ec) return true;
  ShowErrorMessage(MessageLines(
      {"Knihovnu "_w + dir + " nelze nastavit jako aktuální."_w, "", "Program nelze spustit."_w}, '\r'));
  return false;
}

// A start that fails after the log-ins leaves nothing behind: every data
// area is logged out and the PROGRAM file released.
bool FailAfterLogin() {
  LogOutAllPaths(ProgramInstallRecord);
  CloseProgramInstallFile(ProgramInstallRecord, false);
  return false;
}

bool FailAfterProgramFile() {
  CloseProgramInstallFile(ProgramInstallRecord, false);
  return false;
}

}  // namespace

std::uint16_t CustomerStationParam() {
  const Str p = ParamStr(2);
  // At most five digits, so value cannot overflow before the 65535 check; "70000" and "12a" both
  // give 0.
  if (p.empty() || p.size() > 5) return 0;
  std::uint32_t value = 0;
  for (char c : p) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value > 65535 ? 0 : static_cast<std::uint16_t>(value);
}

// Only the first 7 characters of the setting count, the same length as a password.
str7 BuildMasterCode() { return str7(ReadConfigValue(kMasterCodeKey).view().substr(0, 7)); }

bool AskPassword(str7& password) {
  if (ParamCount() >= 1) {
    // A given parameter 1 is taken as it stands, untrimmed and even when empty, and no dialog is
    // shown.
    password = ParamStr(1).view().substr(0, 7);
    return true;
  }
  password.clear();
  // Any dialog result other than 1 discards what was typed, so the function then answers false.
  if (InputTextDialog(" Zadání hesla"_w, "Zadejte heslo pro vstup do systému QIR"_w, password, 7, true,
                      false) != 1)
    password.clear();
  password = TrimStr(password);
  return !password.empty();
}

bool RunStartup() {
  // 1. The working date and period.
  ProgramDate = TodayStr();
  PeriodMonth = DatePart(ProgramDate, 4, 2);
  PeriodYear = DatePart(ProgramDate, 7, 4);
  // 2. The installation file names follow the default table type (ProgramInstallFileName).
  // 3.
  if (!MakeProgramDirCurrent()) return false;
  // 4. The log-in tables, and the log-in state with them.
  ResetLoginState();
  // 5.
  if (!OpenProgramInstallFile(ProgramInstallRecord, CustomerStationParam())) return false;
  // 6.
  CopyProgramRecordToRuntime(ProgramInstallRecord, ProgramRuntimeRecord);
  FillRunStateFromProgram(ProgramRuntimeRecord);
  SetColorScheme(ProgramInstallRecord.NastaveniBarev);
  ColorSchemeNumber = ProgramInstallRecord.NastaveniBarev;
  StationNumber = ProgramInstallRecord.CisloStanice;
  // 7.
  for (std::size_t i = 0; i < kBoxCodes.size(); ++i) BoxCharCodes[i] = static_cast<char>(kBoxCodes[i]);
  // 8.
  if (!AskPassword(EnteredPassword)) return FailAfterProgramFile();
  // 9.
  AccessLevel = 1;
  CurrentUserName.clear();
  CurrentIssuerName.clear();
  // The program file name can force an exclusive log-in: names containing QIR_SOUB or QIR_SPRV, in
  // any case, get one even at level 1.
  const Str program = UpperStr(GetProgramFileName());
  ExclusiveLogin = program.view().find("QIR_SOUB") != std::string_view::npos ||
                   program.view().find("QIR_SPRV") != std::string_view::npos;
  // 10. Parameter 1 may be empty: an installation without a supervisor
  // password has no supervisor log-in.
  if (!ProgramInstallRecord.HesloSupervizora.empty() &&
      EnteredPassword.view() == ProgramInstallRecord.HesloSupervizora.view()) {
    AccessLevel = 2;
    CurrentUserName = "Super-V";
    CurrentIssuerName = "Správce systému QIR"_w;
    ExclusiveLogin = true;
  }
  // 11. An empty code (no setting) never matches: the password is not empty.
  const str7 master = BuildMasterCode();
  // This is tested after the supervisor check, so a password equal to both codes ends at level 3.
  if (!master.empty() && EnteredPassword.view() == master.view()) {
    AccessLevel = 3;
    CurrentUserName = kAuthorUserName;
    CurrentIssuerName = "Autor systému QIR"_w;
    ExclusiveLogin = true;
  }
  // 12.
  if (!AskFiscalYear("Zadejte hospodářský rok pro vstup do modulu"_w, false, false))
    return FailAfterProgramFile();
  // 13.
  LoadVatRowTable(VatRowInstallTableOf(ProgramInstallRecord), VatRowTable);
  // 14. Undoes its own log-ins when it fails.
  if (!OpenInstallFilesOfPaths()) return FailAfterProgramFile();
  // 15.
  CopyDataRecordToRuntime(ModuleDataRecord, DataRuntimeRecord);
  FillRunStateFromData(DataRuntimeRecord);
  // 16.
  str7 programVersion;
  if (DataVersionMismatch(ModuleDataRecord.CisloVerze, programVersion)) {
    ShowErrorMessage(
        MessageLines({"NESOUHLASÍ ČÍSLO VERZE."_w, "", "Verze dat: "_w + ModuleDataRecord.CisloVerze,
                      "Verze programu: "_w + programVersion},
                     '\r'));
    // The data areas are already logged in here, so this failure also logs them out.
    return FailAfterLogin();
  }
  // 17.
  ModuleDataRecord.NazevFirmy = PadRight(ModuleDataRecord.NazevFirmy, 30);
  ModuleDataRecord.AdresaFirmy = PadRight(ModuleDataRecord.AdresaFirmy, 30);
  // 18.
  YearEndVatRegimeNot6 = VatRegimeNot6(FiscalYearBounds.LastMonth, FiscalYearBounds.LastYear);
  // 19.
  HintHidePause = 10000;
  return true;
}

void EndStartup() {
  // The report layer may never have installed its closer, so the empty std::function is checked
  // before the call.
  if (CloseReportFilesAtEnd) CloseReportFilesAtEnd();
  // Data areas log out first, then each leftover extended log-in is reported and logged out, and
  // the PROGRAM file is released last.
  LogOutAllPaths(ProgramInstallRecord);
  for (std::uint8_t n = 1; n <= ExtraLoginTable.size(); ++n) {
    const tExtraLoginEntry& entry = ExtraLoginTable[n - 1];
    if (!entry.InUse()) continue;
    // Each extended log-in still in use is reported with its number n, counted from 1, and its
    // path, before LogoutExtraPath ends it.
    ShowErrorWithCaption("Funkce rozšířeného přihlášení další cesty číslo {"_w + WordToStr(n, 0) +
                             "} nebyla ukončena pro cestu ["_w + entry.ExtraPath + "]." + '\x0E',
                         "Funkce nebude provedena."_w);
    LogoutExtraPath(n);
  }
  CloseProgramInstallFile(ProgramInstallRecord, false);
}

// ---------------------------------------------------------------------------
// Window slots

std::string StationWindowFileName() {
  // The name follows the program directory and the volume serial, so programs sharing both read
  // the same slots.
  return NativePath(GetProgramDir() + "qir_" + VolumeSerialText() + ".INI");
}

void SetStationFileWriter(tStationFileWriter writer) { gWriter = std::move(writer); }

bool ReadStationFile() {
  std::ifstream in(StationWindowFileName(), std::ios::binary);
  // A missing file is not created here, and the caller then takes no slot.
  if (!in) return false;
  tStationWindowRecord r{};
  in.read(reinterpret_cast<char*>(&r), sizeof r);
  // A short file is rejected as a whole, and StationWindowRecord keeps its old content.
  if (in.gcount() != static_cast<std::streamsize>(sizeof r)) return false;
  StationWindowRecord = r;
  return true;
}

bool WriteStationFile() {
  const std::string name = StationWindowFileName();
  // The temporary file lies in the same directory, so rename replaces the old file in one step on
  // the same file system.
  std::string temp = name + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  bool ok = fd >= 0;
  if (ok) {
    ok = gWriter ? gWriter(fd, &StationWindowRecord, sizeof StationWindowRecord)
                 : WriteAll(fd, &StationWindowRecord, sizeof StationWindowRecord);
    // close is checked too, since a delayed write error may show only there.
    ok = ::close(fd) == 0 && ok;
    // Other programs of the suite read the file too.
    if (ok) ::chmod(temp.c_str(), 0644);
    // rename runs only when every step before it succeeded, so the old file is never replaced by a
    // partial one; on any failure the temporary file is removed.
    ok = ok && ::rename(temp.c_str(), name.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
  }
  if (!ok) {
    Str shown;
    // When PathText cannot render the name, the message shows empty brackets.
    if (!PathText(name, shown)) shown.clear();
    ShowVclMessage("Nepodařilo se uložit nastavení do souboru ["_w + shown + "].");
  }
  return ok;
}

bool LoadWindowSlot(std::int32_t& top, std::int32_t& left) {
  // WindowSlot is cleared first, so every false answer before a slot is taken leaves it 0, and
  // FreeWindowSlot then does nothing.
  WindowSlot = 0;
  if (!ReadStationFile()) return false;
  int slot = 0;
  // The first slot whose byte is 0 wins; the loop stops as soon as one is found.
  for (int i = 1; i <= kWindowSlotCount && slot == 0; ++i)
    if (StationWindowRecord.SlotInUse[i - 1] == 0) slot = i;
  if (slot == 0) return false;
  WindowSlot = slot;
  // The slot is marked and written back before the position is worked out, so the other programs
  // see it taken even when no position follows.
  StationWindowRecord.SlotInUse[slot - 1] = 1;
  WriteStationFile();

  // Each slot moves 20 units further along the chosen direction. Slot 3 with direction 1 ({1, 1})
  // gives BaseTop + 40 and BaseLeft + 40, and direction 8 puts every window at the base.
  const std::int32_t d = (slot - 1) * 20;
  const std::int32_t t = StationWindowRecord.BaseTop, l = StationWindowRecord.BaseLeft;
  struct tStep {
    int dt, dl;
  };
  static constexpr tStep kDirections[] = {{-1, 1}, {1, 1},  {1, -1}, {-1, -1}, {0, 1},
                                          {0, -1}, {-1, 0}, {1, 0},  {0, 0}};
  const std::uint8_t direction = StationWindowRecord.CascadeDirection;
  if (direction >= std::size(kDirections)) return false;  // the slot stays taken until the close
  // Taken wide: a base near the integer limits gives no position rather
  // than one that wrapped round.
  const std::int64_t wideTop = std::int64_t{t} + kDirections[direction].dt * d;
  const std::int64_t wideLeft = std::int64_t{l} + kDirections[direction].dl * d;
  if (wideTop != static_cast<std::int32_t>(wideTop) || wideLeft != static_cast<std::int32_t>(wideLeft))
    return false;  // the slot stays taken until the close
  top = static_cast<std::int32_t>(wideTop);
  left = static_cast<std::int32_t>(wideLeft);
  return true;
}

void FreeWindowSlot() {
  // The file is read again, so slots that other programs took since the start are kept; without a
  // slot or a readable file nothing changes.
  if (WindowSlot == 0 || !ReadStationFile()) return;
  StationWindowRecord.SlotInUse[WindowSlot - 1] = 0;
  WriteStationFile();
  WindowSlot = 0;
}

}  // namespace qir
