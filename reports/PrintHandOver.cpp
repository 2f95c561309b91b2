/*
 * Builds the argument lists for the suite's print program and print manager, and hands a finished
 * listing, or a report's data table, to the output the common output settings choose. Each value
 * goes into an argument of its own, with the switches' quotes written around it. HandOverListing
 * loads the settings and dispatches on the output kind. A program that started keeps the listing,
 * while a failed start, an export or an unknown kind ends with the listing erased.
 * HandOverReportData adds the fifteen heading values and deletes the table's files when the print
 * program does not start.
 */
#include "reports/PrintHandOver.h"

#include <algorithm>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "reports/ExportI.h"
#include "reports/OutsidePrograms.h"
#include "shell/InstallFiles.h"
#include "shell/UserLogin.h"
#include "ui/Screen.h"

namespace qir {
namespace {

std::string Trimmed(std::string_view s) { return std::string(TrimView(s)); }

// A stored path in the native form: "\" separates folders as "/" does.
std::string NativeForm(std::string_view s) {
  // Trims and turns backslashes into slashes: " C:\rep\a.txt " becomes "C:/rep/a.txt".
  std::string r = Trimmed(s);
  std::replace(r.begin(), r.end(), '\\', '/');
  return r;
}

// The value is placed between quotes as given: ("/C", "Sales") gives /C"Sales".
std::string Quoted(std::string_view sw, std::string_view value) {
  return std::string(sw) + '"' + std::string(value) + '"';
}

void AddZoomAndMaximize(std::vector<std::string>& args, const CommonOutputSettings& settings) {
  // Zoom 100 with AddMaximize set gives "/Z100" and "/M".
  args.push_back("/Z" + std::to_string(settings.Zoom));
  if (settings.AddMaximize != 0) args.push_back("/M");
}

// Starts a program of the program directory with its arguments; false,
// after `missing` said so, when there is no such program, and false when it
// did not start (which it has said itself).
template <class Missing>
bool StartSuiteProgram(std::string_view name, const std::vector<std::string>& args, Missing&& missing) {
  // Presence is checked first so the caller's own message is shown for a missing program; a
  // program that fails to start reports through the starter instead.
  const Str program = GetProgramDir() + name;
  if (!FileExists(program)) {
    missing();
    return false;
  }
  return ProgramStarter().RunModule(program, args);
}

}  // namespace

std::vector<std::string> PrintProgramArguments(std::uint8_t width, std::uint8_t portraitLines,
                                               std::uint8_t landscapeLines, std::string_view fileName,
                                               std::string_view reportDir, std::string_view caption,
                                               const CommonOutputSettings& settings) {
  std::string dir = NativeForm(reportDir);
  // "C:\rep" becomes "C:/rep/"; an empty directory stays empty and gives /K"".
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::vector<std::string> args = {"/T",
                                   "/D" + std::to_string(width),
                                   "/P" + std::to_string(portraitLines),
                                   "/L" + std::to_string(landscapeLines),
                                   "/N" + NativeForm(fileName),
                                   Quoted("/C", Trimmed(caption)),
                                   Quoted("/K", dir)};
  AddZoomAndMaximize(args, settings);
  return args;
}

std::vector<std::string> PrintManagerArguments(std::string_view fileName, std::uint8_t codePage, int width) {
  // Code page 2 gives "K", 3 gives "L", anything else "0"; ("a.txt", 2, 80) gives {"a.txt", "K",
  // "80", "/WIN"}.
  return {NativeForm(fileName), codePage == 2 ? "K" : codePage == 3 ? "L" : "0", std::to_string(width), "/WIN"};
}

std::array<Str, 15> ReportHeadingValues() {
  // The order of the values is the order of the switches /1 to /15.
  const TDataInstallRecord& d = ModuleDataRecord;
  return {Str(d.NazevFirmy),      Str(d.AdresaFirmy),  Str(ProgramInstallRecord.ZnakMeny),
          Str(CurrentUserRecord.Vystavil), Str(d.IcoFirmy), Str(d.DIC),
          Str(d.TelefonFirmy),    Str(d.FaxFirmy),     Str(d.OBCH_REJ1),
          Str(d.OBCH_REJ2),       Str(d.LIKVIDACE_ODPADU), Str(d.LICENCE),
          Str(CurrentUserRecord.Mobil), Str(CurrentUserRecord.Mail), Str(d.Text_Preview)};
}

std::vector<std::string> ReportDataArguments(std::string_view table, std::string_view templateName,
                                             std::string_view caption, std::string_view index,
                                             const CommonOutputSettings& settings,
                                             const std::array<Str, 15>& headings) {
  std::vector<std::string> args = {"/N" + NativeForm(table), Quoted("/C", Trimmed(caption)),
                                   Quoted("/K", Trimmed(templateName))};
  AddZoomAndMaximize(args, settings);
  // Index n from 0 gives switch /n+1, so the values become /1 to /15.
  for (std::size_t n = 0; n < headings.size(); ++n)
    args.push_back(Quoted("/" + std::to_string(n + 1), Trimmed(headings[n])));
  // The test is on the value as given: blanks alone still name the switch.
  if (!index.empty()) args.push_back(Quoted("/I", Trimmed(index)));
  return args;
}

void HandOverListing(std::uint8_t width, std::uint8_t portraitLines, std::uint8_t landscapeLines,
                     std::string_view fileName, std::string_view reportDir, std::string_view caption,
                     std::string_view partnerCode) {
  CommonOutputSettings settings = DefaultListingSettings();
  LoadCommonOutputSettings(settings);
  switch (settings.OutputKind) {
    // The file stays for a program that started; a listing that no program
    // took would only stay behind in the work directory.
    case kOutputPrintProgram:
      // On success the print program owns the listing and it is kept; a missing program or a
      // failed start erases it.
      if (!StartSuiteProgram(
              kPrintProgramName,
              PrintProgramArguments(width, portraitLines, landscapeLines, fileName, reportDir, caption, settings),
              [] { ShowVclMessage("Neexistuje tiskový modul [Qir_Tisk.exe]. Funkci tisku nelze provést."_w); }))
        EraseFile(fileName);
      return;
    case kOutputPrintManager:
      // The print manager gets the install record's code page; the listing is handled like that of
      // the print program.
      if (!StartSuiteProgram(kPrintManagerName,
                             PrintManagerArguments(fileName, ProgramInstallRecord.CsKod_PrManDos, width), [] {
                               ShowErrorMessage("Neexistuje program Qir_PrMa.exe.\x0E\x0E"
                                                "Funkce nebude provedena."_w);
                             }))
        EraseFile(fileName);
      return;
    // The exports below read the listing and then fall through to the erase at the end.
    case kOutputTextFile:
      ExportListingToTextFile(fileName, settings);
      break;
    case kOutputWordProcessor:
      ExportListingToWordProcessor(fileName, settings);
      break;
    case kOutputSpreadsheet:
      ExportListingToSpreadsheet(fileName, settings);
      break;
    case kOutputHtml:
      ExportListingToHtml(fileName, settings, partnerCode);
      break;
    default:
      // No output takes it; it would only stay behind in the work directory.
      break;
  }
  // Reached after an export or an unknown kind; the two program cases returned earlier.
  EraseFile(fileName);
}

void HandOverReportData(std::string_view table, std::string_view templateName, std::string_view caption,
                        std::string_view index) {
  CommonOutputSettings settings = DefaultReportDataSettings();
  LoadCommonOutputSettings(settings);
  // The table's files are deleted only when the print program did not start; once started, it owns
  // them.
  if (!StartSuiteProgram(kPrintProgramName,
                         ReportDataArguments(table, templateName, caption, index, settings, ReportHeadingValues()),
                         [] {
                           ShowVclMessage("Neexistuje tiskový modul [Qir_Tisk.exe].\r\r"
                                          "Funkci tisku nelze provést."_w);
                         }))
    DeleteParadoxTableFiles(table);
}

}  // namespace qir
