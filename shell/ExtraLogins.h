// Extended log-ins: a function that works on the data of a further data
// directory (another fiscal year, another data area) logs the user in to
// that directory's USER file for its duration, exactly as to a module data
// area, so that other stations see the log-in. Two numbers exist (1 and 2);
// every caller ends its log-in with LogoutExtraPath of the same number.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/InstallRecs.h"

namespace qir {

// Results of LoginExtraPathChecked.
enum : std::uint8_t {
  kExtraNoInstallFiles = 0,  // no DATA or USER file on the path; nothing done
  kExtraStandardArea = 1,    // a data area of the module in this fiscal year; work on it directly
  kExtraLoggedIn = 2,
  kExtraLoginFailed = 3,
  kExtraDeclined = 4,
};

// Logs the user in to the data directory path (expanded; the last folder is
// its fiscal year) under extended log-in number 1 or 2, checking its DATA
// record: always the version, and on request the fiscal year, the VAT payer
// and the last closed period (a later one there raises the module's). False
// after the message.
bool LoginExtraPath(std::string_view path, bool checkLastClosed, bool checkFiscalYear, bool checkVatPayer,
                    std::uint8_t number);

// Ends extended log-in number 1 or 2 and clears its entry; warns and goes on
// through files that cannot be read.
void LogoutExtraPath(std::uint8_t number);

// LoginExtraPath with the questions to the user; title is the function's
// description (empty: no questions). Returns one of the results above.
std::uint8_t LoginExtraPathChecked(std::string_view path, bool checkLastClosed, bool checkFiscalYear,
                                   bool checkVatPayer, std::uint8_t number, std::string_view title);

// The checks of a further directory's DATA record against the installation
// and ModuleDataRecord. On failure the path's USER and DATA files are
// released, the message shown, and false.
bool CheckExtraPathData(const TDataInstallRecord& data, std::string_view path, bool checkLastClosed,
                        bool checkFiscalYear, bool checkVatPayer);

}  // namespace qir
