/*
 * Identifies the programs of the suite by file name, giving each one a module number and letter,
 * and caches the running program's number in gModuleNumber. Module letters lead to titles, and
 * path indices lead to data-area names. On top of the paths in ProgramInstallRecord and
 * CurrentFiscalYear, it builds the fiscal-year data directory and checks data paths for repeats.
 * It also reads the machine identification, compares data versions and starts other programs
 * detached.
 */
#include "shell/SuiteModules.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"

namespace qir {

namespace {

struct tSuiteProgram {
  std::string_view Name;  // file name without ".EXE"
  std::uint16_t Number;
  char Letter;
};

// QIR_TOOL has number 0, the same as an unknown name, so it gets letter N while ModuleNumber
// treats it as unknown. Letter X, for QIR_PAP, has no entry in kTitles and gets kUnknownTitle.
constexpr tSuiteProgram kPrograms[] = {
    {"QIR_UCTO", 1, 'U'},  {"QIR_SKLA", 2, 'M'},  {"QIR_FAKT", 3, 'F'},   {"QIR_LFD", 4, 'L'},
    {"QIR_POKL", 5, 'P'},  {"QIR_MAJ", 6, 'I'},   {"QIR_BANK", 7, 'B'},   {"QIR_SOUB", 8, 'R'},
    {"QIR_SPRV", 9, 'S'},  {"QIR_EDFO", 10, 'E'}, {"QIR_DUNEL", 11, 'G'}, {"QIR_ZLIST", 12, 'Z'},
    {"QIR_TASK", 13, 'T'}, {"QIR_PAP", 14, 'X'},  {"QIR_TOOL", 0, 'N'},
};

struct tModuleTitle {
  char Letter;
  std::string_view Title;  // windows-1250
};

constexpr tModuleTitle kTitles[] = {
    {'U', "Účetnictví"_w},         {'M', "Sklad - mtz"_w},        {'F', "Prodej - fakturace"_w},
    {'L', "Pořízení - LFD"_w},     {'P', "Pokladna"_w},           {'I', "Majetek"_w},
    {'B', "Bankovní výpisy"_w},    {'R', "Správce souborů"_w},    {'S', "Správce systému"_w},
    {'E', "Editor znak. form."_w}, {'G', "Editor graf. form."_w}, {'Z', "Zakázkový list"_w},
    {'T', "Úkolníček"_w},          {'N', "Nástroje systému"_w},
};
constexpr std::string_view kUnknownTitle = "Neznámý"_w;

constexpr std::string_view kDataAreaNames[] = {
    "účetnictví"_w, "banka"_w,   "sklad"_w,     "fakturace"_w, "likvidace faktur došlých"_w,
    "pokladna"_w,   "majetek"_w, "číselníky"_w,
};

// Example: C:\APPS\qir_bank.exe is cut after the last separator, upper-cased to QIR_BANK.EXE and
// stripped of .EXE, leaving QIR_BANK, which is number 7 with letter B. The suffix test runs after
// upper-casing, so a lower-case .exe is stripped too.
const tSuiteProgram* ProgramOf(std::string_view fileName) {
  const std::size_t sep = fileName.find_last_of("\\/");
  Str name = UpperStr(sep == std::string_view::npos ? fileName : fileName.substr(sep + 1));
  if (name.view().ends_with(".EXE")) name.resize(name.size() - 4);
  for (const tSuiteProgram& p : kPrograms)
    if (name == p.Name) return &p;
  return nullptr;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::uint16_t gModuleNumber = 0;

}  // namespace

std::uint16_t ModuleNumberOfProgram(std::string_view fileName) {
  const tSuiteProgram* p = ProgramOf(fileName);
  return p ? p->Number : 0;
}

char ModuleLetterOfProgram(std::string_view fileName) {
  const tSuiteProgram* p = ProgramOf(fileName);
  return p ? p->Letter : '#';
}

std::uint16_t ModuleNumber() {
  // Only a nonzero number is cached, so for an unknown program or QIR_TOOL the file name is looked
  // up again on every call.
  if (gModuleNumber == 0) gModuleNumber = ModuleNumberOfProgram(GetProgramFileName());
  return gModuleNumber;
}

char RunningModuleLetter() { return ModuleLetterOfProgram(GetProgramFileName()); }

str20 ModuleTitle(std::string_view text, bool byLetter) {
  // Not by letter: the text is cut or padded to 20 characters, so Sklad is followed by 15 spaces.
  if (!byLetter) return PadRight(text, 20);
  if (!text.empty())
    for (const tModuleTitle& t : kTitles)
      if (t.Letter == text.front()) return t.Title;
  return kUnknownTitle;
}

Str DataAreaName(std::uint8_t pathIndex) {
  // The top bit is masked off, so 0x82 gives index 2, sklad; indices 8 and above give the
  // undefined-area text.
  const std::uint8_t index = pathIndex & 0x7F;
  if (index < std::size(kDataAreaNames)) return kDataAreaNames[index];
  return "nedefinovaná datová oblast"_w;
}

bool YearDataDir(std::string_view path, str79& dir, bool quiet) {
  Str result = ReplaceChar(TrimStr(path), '\\', '/');
  if (!result.empty() && !IsSeparator(result.back())) result.push_back('/');
  // The + 1 is the slash added after the year directory. Example: F:/DATA/UCTO/ is 13 characters,
  // the year 2024 adds 4 and the slash 1, 18 in all. An empty path gets no separator and gives
  // just 2024/.
  const std::size_t length = result.size() + CurrentFiscalYear.Dir.size() + 1;
  if (length > str79::capacity()) {
    // Cut, the path would name another directory.
    if (!quiet)
      ShowErrorMessage("Cesta k datům hospodářského roku je delší než 79 znaků ["_w + result +
                     CurrentFiscalYear.Dir + "].");
    dir.clear();
    return false;
  }
  result.append(CurrentFiscalYear.Dir);
  result.push_back('/');
  dir = result;
  return true;
}

bool SamePathAs(std::uint8_t pathIndex) {
  // Index 0 has nothing before it, and 8 and above are not checked. Each index is compared with
  // every earlier one, so of two equal paths only the later one reports true.
  if (pathIndex == 0 || pathIndex >= kDataPathCount - 1) return false;
  const Str own = UpperStrCz(ExpandOrProgramPath(DataPath(ProgramInstallRecord, pathIndex)));
  for (int i = 0; i < pathIndex; ++i)
    if (UpperStrCz(ExpandOrProgramPath(DataPath(ProgramInstallRecord, i))) == own.view()) return true;
  return false;
}

str10 VolumeSerialFromFile(const std::string& nativePath) {
  std::ifstream in(nativePath);
  std::string line;
  // Only the first line counts, and it needs at least 8 characters. A line starting 3fa0c1d2 gives
  // 3FA0C1D2, while any non-hex character among the first 8 gives 00000000.
  if (in && std::getline(in, line) && line.size() >= 8) {
    str10 serial;
    for (int i = 0; i < 8; ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (!std::isxdigit(c)) return "00000000";
      serial.push_back(static_cast<char>(std::toupper(c)));
    }
    return serial;
  }
  return "00000000";
}

str10 VolumeSerialText() { return VolumeSerialFromFile("/etc/machine-id"); }

void SetChartFileCode(std::uint16_t firmCharacter) {
  static constexpr char kLetters[] = {'p', 'z', 'r', 'v', 'n', 'f'};
  // Values 6 and up leave ChartFileCode as it was; the value 2 gives Rozr.
  if (firmCharacter < std::size(kLetters)) ChartFileCode = Str("Roz") + kLetters[firmCharacter];
}

bool DataVersionMismatch(std::string_view dataVersion, str7& programVersion) {
  programVersion = ProgramDataVersion;
  // Both sides are trimmed and upper-cased, so 2024w01 followed by a space still matches.
  return UpperStr(TrimStr(dataVersion)) != UpperStr(TrimStr(ProgramDataVersion)).view();
}

bool RunModule(std::string_view exeName, const std::vector<std::string>& arguments) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path program = fs::absolute(NativePath(exeName), ec);
  const fs::file_status status = fs::status(program, ec);
  // The error code tested here is the one left by the status call. A directory of that name is
  // reported as missing, like a name that does not exist.
  if (ec || !fs::exists(status) || fs::is_directory(status)) {
    ShowErrorMessage("Modul " + Str(exeName) + " nelze nalézt."_w);
    return false;
  }
  QStringList args;
  // Each argument is converted with ToUtf8 before it becomes a QString.
  for (const std::string& a : arguments) args << QString::fromStdString(ToUtf8(a));
  // Detached: the started program runs on by itself and nothing here waits
  // for it; a start that fails is known at once.
  if (!QProcess::startDetached(QString::fromStdString(program.string()), args)) {
    ShowErrorMessage("Modul " + Str(exeName) + " nelze spustit."_w);
    return false;
  }
  return true;
}

}  // namespace qir
