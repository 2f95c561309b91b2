// What every program of the suite agrees on about the others: which module a
// program is (by its file name), the names of the modules and their data
// areas, the data directory of the current fiscal year, the identification
// of the computer, the version of the data, and how another program starts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/RunState.h"
#include "base/Str.h"
#include "shell/InstallRecs.h"

namespace qir {

// The version of the data this program works with.
inline constexpr std::string_view ProgramDataVersion = "2024W01";

// The module of a program file ("QIR_BANK", "QIR_BANK.EXE", any directory,
// any letter case): 7 for the bank module, 0 for a name it does not know.
std::uint16_t ModuleNumberOfProgram(std::string_view fileName);
// "U", "B", ... ; "#" for a name it does not know.
char ModuleLetterOfProgram(std::string_view fileName);

// The running program's number, found once and then remembered (a 0 is
// looked up again at the next call).
std::uint16_t ModuleNumber();
char RunningModuleLetter();

// byLetter: the title of the module whose letter begins text ("Neznámý" for
// another letter); otherwise text cut and padded to 20 characters.
str20 ModuleTitle(std::string_view text, bool byLetter);

// The name of data area 0..7 for messages; the top bit of the index is
// ignored.
Str DataAreaName(std::uint8_t pathIndex);

// The data directory of the current fiscal year under a data path, in the
// native form: "F:\DATA\UCTO " in 2024 gives "F:/DATA/UCTO/2024/". A result
// longer than 79 characters is refused with a message (none when `quiet`)
// and gives false.
bool YearDataDir(std::string_view path, str79& dir, bool quiet = false);

// Data path index (0..8) of ProgramInstallRecord repeats one of the paths
// before it, both expanded to full paths and upper-cased; false for 0 and 8.
bool SamePathAs(std::uint8_t pathIndex);

// The identification of this computer: the first 8 hexadecimal digits of
// /etc/machine-id in upper case, "00000000" when it cannot be read.
str10 VolumeSerialText();
str10 VolumeSerialFromFile(const std::string& nativePath);

// ChartFileCode (the chart-of-accounts file code) by the character of the
// firm: 0 "Rozp", 1 "Rozz", 2 "Rozr", 3 "Rozv", 4 "Rozn", 5 "Rozf"; other
// values leave it unchanged.
inline str4& ChartFileCode = ChartOfAccountsCode;
void SetChartFileCode(std::uint16_t firmCharacter);

// True when the data version, trimmed and upper-cased, differs from
// ProgramDataVersion; programVersion receives ProgramDataVersion.
bool DataVersionMismatch(std::string_view dataVersion, str7& programVersion);

// Starts another program with its arguments, without a shell and without
// waiting for it. A missing program or one that does not start is reported
// ("Modul ... nelze nalézt." / "... nelze spustit.") and gives false.
bool RunModule(std::string_view exeName, const std::vector<std::string>& arguments);

}  // namespace qir
