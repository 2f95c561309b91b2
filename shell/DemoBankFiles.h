// The bank part of the demo installation: the format definition file
// "QIR_BANK.INI" in the bank data path with a GPC, a semicolon and an MT940
// format, a sample statement file of each in <data>/vypisy/, and unsent
// payment orders of the demo account for the ABO export of "0800/0".
//
//   <data>/QIR_BANK.INI          "0800/0" GPC statements and ABO orders,
//                                "0800/9S" semicolon export, "0800/3" MT940,
//                                "2600/3" CSV, "2700/S" and "0300/S" SEPA,
//                                "5500/4" columns, "3800/0" English text,
//                                "2200/0" fixed positions
//   <data>/vypisy/demo.gpc       two statements (numbers 1 and 2) of one account
//   <data>/vypisy/demo_9s.csv    a heading and three items
//   <data>/vypisy/demo_mt940.sta statement 3 of the account in two blocks,
//                                three items
//   <data>/vypisy/demo_2600.txt  statement 0 of the account, two items ("2600/3")
//   <data>/vypisy/demo_5500.txt  statement 4 of the account, two items ("5500/4")
//   <data>/vypisy/demo_3800.txt  statement 5 of the account, two items ("3800/0")
//   <data>/vypisy/demo_2200.txt  statement 6 of the account, two items ("2200/0")
//   <data>/prikazy/              where the order files are written
//   <data>/2024/ LBPU2024        orders 1 (one line), 2 (three lines),
//                                3 (a collection), 4 (in EUR); 5 and 6 in EUR
//                                of the account at banks 2700 and 0300
//   <data>/2024/ BaPr2024        bank cases 1 (VS 555) and 2 (counter-account
//                                1234567890/0100)
#pragma once

#include <string_view>

namespace qir {

struct tDemoInstallation;

inline constexpr std::string_view kDemoStatementFolder = "vypisy/";
inline constexpr std::string_view kDemoGpcStatements = "demo.gpc";
inline constexpr std::string_view kDemoCsvStatements = "demo_9s.csv";
inline constexpr std::string_view kDemoMt940Statements = "demo_mt940.sta";
inline constexpr std::string_view kDemoCitiStatements = "demo_2600.txt";
inline constexpr std::string_view kDemoColumnStatements = "demo_5500.txt";
inline constexpr std::string_view kDemoTextStatements = "demo_3800.txt";
inline constexpr std::string_view kDemoFixedStatements = "demo_2200.txt";
// The own account of the GPC sample as the statement list shows it.
inline constexpr std::string_view kDemoGpcAccount = "000019-2000145399";
inline constexpr std::string_view kDemoOrderFolder = "prikazy/";

// Writes the files; false when one cannot be written (nothing is reported:
// the caller undoes the whole installation and says so).
bool WriteDemoBankFiles(const tDemoInstallation& made);

}  // namespace qir
