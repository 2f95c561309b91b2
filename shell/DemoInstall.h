// The demo installation: a program directory with the PROGRAM file and the
// configuration, one data folder that all nine data paths name, and the
// fiscal-year folder 2024 with the DATA and USER files. Written through the
// record-file layer; used by the tests and the program qir_make_demo.
//
//   <root>/             QIR.DB (one record), QIR.CFG (QIR_TEMP),
//                       psc_demo.txt (postal codes to rebuild the list from)
//   <root>/data/2024/   QIR-DATA.DB, QIR-USER.DB (two users), sample regions,
//                       states, cost centres and postal codes, the currencies
//                       EUR, USD and GBP with their rates of 1, 4 and 5 March
//   <root>/temp/        the work directory
//   <root>/sestavy/     the report directory (CA_T_Cesta) with the user SQL
//                       queries "Banky" (every module) and "Meny" (U and F)
//   <root>/             UKod.txt (the PAP transaction codes; data/2024/ holds
//                       them too, and the DATA file names them for the kinds
//                       of posting, used once its PAP flag is set)
//   <root>/             kody_bank_CR.csv (the bank list a supervisor reloads the
//                       banks from); data/2024/ also holds sample banks and
//                       document kinds
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Str.h"

namespace qir {

// The passwords of the demo (also in README.md).
inline constexpr std::string_view kDemoSupervisorPassword = "SUPERV";
inline constexpr std::string_view kDemoFullUser = "SPRAVCE";  // every right
inline constexpr std::string_view kDemoFullPassword = "spravce";
inline constexpr std::string_view kDemoLimitedUser = "UCETNI";  // "B.1" forbidden
inline constexpr std::string_view kDemoLimitedPassword = "ucetni";

inline constexpr std::string_view kDemoFiscalYear = "2024";
// The postal-code file of the program directory.
inline constexpr std::string_view kDemoPostalCodeFile = "psc_demo.txt";
// The PAP transaction codes of the program directory, and the codes of the
// kinds of posting in the data installation (groups 1 to 3).
inline constexpr std::string_view kDemoPapCodeFile = "UKod.txt";
inline constexpr std::string_view kDemoPapCodesConfigured =
    "501  502  503  504  551  552  "
    "551  552  503  504  501  502  "
    "601  651  ";
// The bank list of the program directory.
inline constexpr std::string_view kDemoBankListFile = "kody_bank_CR.csv";
// The document kind of the module banka for the statements of the demo's own
// account (bank 0800, 19-2000145399).
inline constexpr std::uint16_t kDemoBankDocumentKind = 21;
// The firm's accounts at the banks of the SEPA blocks (2700 and 0300) and
// the codes of their own addresses, which carry their IBAN and BIC.
inline constexpr std::string_view kDemoOwnAccount2700 = "2108154713";
inline constexpr std::string_view kDemoOwnAddress2700 = "DEMO2700";
inline constexpr std::string_view kDemoOwnAccount0300 = "117451923";
inline constexpr std::string_view kDemoOwnAddress0300 = "DEMO0300";

struct tDemoInstallation {
  Str ProgramDir;  // each ends with "/"
  Str DataPath;
  Str YearDir;
  Str WorkDir;
  Str ReportDir;
};

// Writes a demo installation into root (a windows-1250 path; created when
// missing, and it must be empty so that nothing is overwritten). On failure
// it shows why, leaves no half-written installation and gives false.
bool MakeDemoInstallation(std::string_view root, tDemoInstallation& made);

}  // namespace qir
