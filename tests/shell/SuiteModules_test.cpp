/*
 * Checks the suite-module helpers: mapping a program's file name to a module number and letter,
 * module titles and data-area names, building the year's data directory, comparing data paths,
 * reading a volume serial, the chart file code and the data version check, and starting module
 * programs. Several tests change process-wide state (the program file name, CurrentFiscalYear,
 * ProgramInstallRecord, the working directory, ChartFileCode) and clear or restore it at the end,
 * so later tests start from the same state. Files are made in temporary folders, and a small shell
 * script records the arguments it was started with.
 */
#include "shell/SuiteModules.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "base/Cp1250.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::tFakeUi;

// Makes a unique directory under the system temp directory with mkdtemp, which replaces the X's of
// the template in place; that is why tmpl.data() is passed. The destructor removes the whole tree
// through the error_code overload, so cleanup does not throw.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "qir-mod-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

TEST(SuiteModules, ProgramsAreKnownByTheirFileName) {
  struct tCase {
    const char* file;
    std::uint16_t number;
    char letter;
  };
  // Directory parts with either separator and an .EXE extension are dropped, and letter case is
  // ignored. Any other suffix or extension gives number 0 and letter '#'. QIR_TOOL has number 0
  // but its own letter 'N', so number 0 alone does not mean an unknown program.
  const tCase cases[] = {
      {"QIR_BANK", 7, 'B'},  {"/opt/qir/bin/QIR_BANK", 7, 'B'},
      {"qir_bank", 7, 'B'},  {"C:\\QIR\\QIR_BANK.EXE", 7, 'B'},
      {"QIR_BANK2", 0, '#'}, {"QIR_BANK.OLD", 0, '#'},
      {"QIR_UCTO", 1, 'U'},  {"QIR_PAP", 14, 'X'},
      {"QIR_TOOL", 0, 'N'},  {"shell_SuiteModules_test", 0, '#'},
      {"", 0, '#'},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(ModuleNumberOfProgram(c.file), c.number);
    EXPECT_EQ(ModuleLetterOfProgram(c.file), c.letter);
  }
}

TEST(SuiteModules, RunningProgramIsRecognised) {
  // The test binary's own name is no module, so the running module is unknown and its title is the
  // unknown title.
  SetProgramFileName("shell_test");
  EXPECT_EQ(ModuleNumber(), 0);
  EXPECT_EQ(RunningModuleLetter(), '#');
  EXPECT_EQ(ToUtf8(ModuleTitle(std::string(1, RunningModuleLetter()), true)), "Neznámý");
  // A number not found is looked up again; one found is kept for the run.
  SetProgramFileName("QIR_BANK");
  EXPECT_EQ(ModuleNumber(), 7);
  EXPECT_EQ(RunningModuleLetter(), 'B');
  SetProgramFileName("QIR_UCTO");
  // Nothing here resets the kept number, so the order of these calls decides the result.
  EXPECT_EQ(ModuleNumber(), 7);
}

TEST(SuiteModules, TitlesAndDataAreaNames) {
  EXPECT_EQ(ToUtf8(ModuleTitle("B", true)), "Bankovní výpisy");
  EXPECT_EQ(ToUtf8(ModuleTitle("X", true)), "Neznámý");
  EXPECT_EQ(ToUtf8(ModuleTitle("", true)), "Neznámý");
  // With false, the title is the given text itself, padded or cut to 20 characters: "abc" gains 17
  // spaces, and the 22-character text loses its last two.
  EXPECT_EQ(ModuleTitle("abc", false), "abc                 ");
  EXPECT_EQ(ModuleTitle("0123456789012345678901", false), "01234567890123456789");

  EXPECT_EQ(ToUtf8(DataAreaName(1)), "banka");
  EXPECT_EQ(ToUtf8(DataAreaName(0x81)), "banka");  // the top bit is ignored
  EXPECT_EQ(ToUtf8(DataAreaName(4)), "likvidace faktur došlých");
  // 8 has no name and gives the undefined-area text, while 0x81 maps to 1 by dropping bit 7.
  EXPECT_EQ(ToUtf8(DataAreaName(8)), "nedefinovaná datová oblast");
}

TEST(SuiteModules, YearDataDirectory) {
  tFakeUi ui;
  // YearDataDir appends the fiscal year's directory to the path, so the year is set before the
  // cases and cleared after them.
  CurrentFiscalYear.Dir = "2024";
  struct tCase {
    const char* name;
    std::string path;
    bool ok;
    std::string dir;
  };
  // Spaces at either end are trimmed, backslashes become slashes, and a slash is added only if one
  // is missing. For the limit, "/" plus 72 'a' plus "/" plus the four-character year plus "/" is
  // 1+72+1+4+1 = 79 characters. One more 'a' gives 80, and the call then returns false, empties
  // dir and logs one message.
  const tCase cases[] = {
      {"spaces trimmed, separator added", "F:\\DATA\\UCTO ", true, "F:/DATA/UCTO/2024/"},
      {"a final separator kept", "/srv/qir/data/", true, "/srv/qir/data/2024/"},
      {"inner spaces kept", " /srv/Moje Data", true, "/srv/Moje Data/2024/"},
      {"empty path", "", true, "2024/"},
      {"exactly 79 characters", "/" + std::string(72, 'a'), true, "/" + std::string(72, 'a') + "/2024/"},
      {"one more is refused", "/" + std::string(73, 'a'), false, ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    // dir starts as "old" so that each case shows it is overwritten, including being emptied on
    // refusal.
    str79 dir = "old";
    EXPECT_EQ(YearDataDir(c.path, dir), c.ok);
    EXPECT_EQ(dir, c.dir);
    EXPECT_EQ(ui.log.size(), c.ok ? 0u : 1u);
  }
  CurrentFiscalYear = {};
}

TEST(SuiteModules, SamePathAs) {
  TempFolder cwd;
  const fs::path previous = fs::current_path();
  // Relative data paths are taken against the working directory, so the test moves into a fresh
  // folder and goes back to the previous one at the end.
  fs::current_path(cwd.path);
  ProgramInstallRecord = {};
  DataPath(ProgramInstallRecord, 0) = "/srv/qir/data/";
  DataPath(ProgramInstallRecord, 1) = "/srv/QIR/DATA";
  DataPath(ProgramInstallRecord, 2) = "/srv/qir/data";
  DataPath(ProgramInstallRecord, 3) = "/srv/QIR/Data/";
  DataPath(ProgramInstallRecord, 4) = "data\\";
  DataPath(ProgramInstallRecord, 5) = " " + cwd.path + "/data/";
  DataPath(ProgramInstallRecord, 8) = "/srv/qir/data/";
  // A path is reported only when it equals an earlier one, ignoring case and a leading space. Path
  // 0 is false although path 3 later matches it. Path 3 matches path 0, path 4 matches nothing as
  // written, and path 5 is path 4 made absolute under the folder. Index 8 equals path 0 but is
  // excluded.
  EXPECT_FALSE(SamePathAs(0));
  EXPECT_FALSE(SamePathAs(1));  // differs from path 0 by the final separator
  EXPECT_TRUE(SamePathAs(2));   // equals path 1 but for the letter case
  EXPECT_TRUE(SamePathAs(3));
  EXPECT_FALSE(SamePathAs(4));
  EXPECT_TRUE(SamePathAs(5));   // the relative path 4 in full
  EXPECT_FALSE(SamePathAs(8));  // never for the common area
  fs::current_path(previous);
  ProgramInstallRecord = {};
}

// Only the first eight characters count, and they are upper-cased when all are hexadecimal. Fewer
// characters, a non-hex one among them (the 'z' here), or no file give eight zeros.
TEST(SuiteModules, VolumeSerial) {
  TempFolder dir;
  struct tCase {
    const char* name;
    const char* content;  // nullptr: no file
    const char* serial;
  };
  const tCase cases[] = {
      {"first eight digits in upper case", "0a1b2c3d4e5f60718293a4b5c6d7e8f9\n", "0A1B2C3D"},
      {"too short", "0a1b2c\n", "00000000"},
      {"not hexadecimal", "0a1b2c3z4e5f\n", "00000000"},
      {"no file", nullptr, "00000000"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.path + "/machine-id";
    fs::remove(file);
    if (c.content) std::ofstream(file) << c.content;
    EXPECT_EQ(VolumeSerialFromFile(file), c.serial);
  }
  // The serial of the machine running the test differs between machines, so only its length of
  // eight is checked.
  EXPECT_EQ(VolumeSerialText().size(), 8u);
}

TEST(SuiteModules, ChartFileCodeAndDataVersion) {
  // ChartFileCode is global; it is saved here and put back at the end for later tests.
  const str4 kept = ChartFileCode;
  const char* codes[] = {"Rozp", "Rozz", "Rozr", "Rozv", "Rozn", "Rozf"};
  for (std::uint16_t kind = 0; kind < 6; ++kind) {
    SetChartFileCode(kind);
    EXPECT_EQ(ChartFileCode, codes[kind]);
  }
  // Kind 6 gives the same code as kind 5 and also sets ChartOfAccountsCode.
  SetChartFileCode(6);
  EXPECT_EQ(ChartFileCode, "Rozf");
  EXPECT_EQ(ChartOfAccountsCode, "Rozf");
  ChartFileCode = kept;

  str7 version;
  // A matching version yields false and writes its normalised form (leading space dropped, letter
  // upper-cased) to version. An older version or empty text is a mismatch.
  EXPECT_FALSE(DataVersionMismatch(" 2024w01", version));
  EXPECT_EQ(version, "2024W01");
  EXPECT_TRUE(DataVersionMismatch("2023W01", version));
  EXPECT_TRUE(DataVersionMismatch("", version));
}

// A program that writes its arguments, one per line, into a file.
std::string WriteArgsScript(const std::string& dir, const std::string& out) {
  // The list goes to a .part file that is then renamed, so WaitForFile, which only waits for the
  // file to exist, never reads a half-written list.
  const std::string script = dir + "/args.sh";
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " << out << ".part\nmv " << out
                        << ".part " << out << "\n";
  ::chmod(script.c_str(), 0755);
  return script;
}

// However long the started program takes on a loaded machine (a minute at
// most: it did not start).
std::string WaitForFile(const std::string& file) {
  // 2400 tries of 25 ms make the minute. If the file never appears, the failed stream yields an
  // empty string and the comparison fails instead of hanging.
  for (int i = 0; i < 2400 && !fs::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SuiteModules, RunModuleStartsWithoutAShell) {
  tFakeUi ui;
  TempFolder dir;
  const std::string out = dir.path + "/args.txt";
  const std::string script = WriteArgsScript(dir.path, out);
  const std::string marker = dir.path + "/pwned";
  // Arguments reach the program as they are: nothing is split or expanded.
  ASSERT_TRUE(RunModule(FromUtf8(script), {"a b", "x; touch " + marker, FromUtf8("Příkaz")}));
  EXPECT_EQ(WaitForFile(out), "a b\nx; touch " + marker + "\nPříkaz\n");
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_TRUE(ui.log.empty());
}

TEST(SuiteModules, RunModuleReportsWhatDoesNotStart) {
  tFakeUi ui;
  TempFolder dir;
  const std::string plain = dir.path + "/plain.txt";
  std::ofstream(plain) << "no program\n";
  ::chmod(plain.c_str(), 0644);
  struct tCase {
    const char* name;
    std::string exe;
    std::string message;
  };
  // A missing path and a directory both give the "nelze nalézt" message. An existing file without
  // execute permission (0644) gives "nelze spustit". Each refusal returns false and logs exactly
  // one message.
  const tCase cases[] = {
      {"missing", dir.path + "/none", "CHYBA: Modul " + dir.path + "/none nelze nalézt."},
      {"a directory", dir.path, "CHYBA: Modul " + dir.path + " nelze nalézt."},
      {"not a program", plain, "CHYBA: Modul " + plain + " nelze spustit."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    EXPECT_FALSE(RunModule(FromUtf8(c.exe), {}));
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0], c.message);
  }
}

}  // namespace
}  // namespace qir
