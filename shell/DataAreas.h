// Opening the nine module data areas at start-up and leaving them at the end.
//
// Path index 0..8 follows the PROGRAM record: accounting, bank, warehouse,
// invoicing, received invoices, cash desk, fixed assets, code lists and the
// suite's common area (8, only checked to exist). For each area the DATA file
// of the fiscal-year directory is write-locked while the user is logged in
// through the USER file beside it; that lock serialises the log-ins of an
// area over all stations, and the paths are always taken in index order.
// A path that names the same directory as an earlier one shares its log-in.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/InstallRecs.h"

namespace qir {

// Logs the user in to every data area, checks the DATA records against the
// installation and each other and assembles ModuleDataRecord. False after
// the failing step's message; the log-ins made before it are undone.
bool OpenInstallFilesOfPaths();

// Path index repeats an earlier path (expanded, upper-cased): its entry of
// PathLoginTable takes the earlier entry's forbidden activities.
bool InheritDuplicatePath(std::uint8_t pathIndex);

// Checks the DATA record of path index (in the fiscal-year directory dir)
// against the PROGRAM record, the chosen fiscal year and the areas before it,
// and takes its part of the module's DATA record into module. On failure the
// path's USER and DATA files are released, the message shown, and false.
bool CheckDataInstallConsistency(const TProgramInstallRecord& program, TDataInstallRecord& module,
                                 const TDataInstallRecord& data, std::uint8_t pathIndex,
                                 std::string_view dir);

// The log-out of every data area logged in with the paths of program (at the
// program end, and to undo a start that failed). Its warnings come from the
// DATA and USER files; it goes on with the next path. The records layer's
// LogOutAllPaths() is the fatal-error log-out (LogOutAfterFatalError).
void LogOutAllPaths(const TProgramInstallRecord& program);

}  // namespace qir
