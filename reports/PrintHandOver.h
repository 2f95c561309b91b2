// The two ways output leaves the system: a finished text listing goes where
// the common output settings send it (the print program "Qir_Tisk.exe", the
// print manager "Qir_PrMa.exe", or an export), and the data table of a
// report goes to the print program.
//
// The programs lie in the program directory and start without a shell and
// without waiting; from then on the files handed to them are theirs. Every
// value goes in an argument of its own, so no value can change the command
// line: joined with blanks, the arguments read as the suite's parameter text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "reports/OutputSettings.h"

namespace qir {

inline constexpr std::string_view kPrintProgramName = "Qir_Tisk.exe";
inline constexpr std::string_view kPrintManagerName = "Qir_PrMa.exe";

// /T /D<width> /P<portrait> /L<landscape> /N<file> /C"<caption>"
// /K"<report directory with its separator>" /Z<zoom> [/M]
std::vector<std::string> PrintProgramArguments(std::uint8_t width, std::uint8_t portraitLines,
                                               std::uint8_t landscapeLines, std::string_view fileName,
                                               std::string_view reportDir, std::string_view caption,
                                               const CommonOutputSettings& settings);
// <file> <K, L or 0> <width> /WIN
std::vector<std::string> PrintManagerArguments(std::string_view fileName, std::uint8_t codePage, int width);
// The heading values /1 to /15 of report data: company, address, national
// currency, issuer, IČO, DIČ, telephone, fax, the two register lines, waste
// disposal, licence, the user's mobile and e-mail, the preview text.
std::array<Str, 15> ReportHeadingValues();
// /N<table> /C"<caption>" /K"<template>" /Z<zoom> [/M] /1".." .. /15".." [/I"<index>"]
std::vector<std::string> ReportDataArguments(std::string_view table, std::string_view templateName,
                                             std::string_view caption, std::string_view index,
                                             const CommonOutputSettings& settings,
                                             const std::array<Str, 15>& headings);

// A finished listing to the output of the settings; kinds 2 to 5 erase the
// listing after the export.
void HandOverListing(std::uint8_t width, std::uint8_t portraitLines, std::uint8_t landscapeLines,
                     std::string_view fileName, std::string_view reportDir, std::string_view caption,
                     std::string_view partnerCode);
// The data table (a full path without extension) of a report to the print
// program; without the program the table is removed.
void HandOverReportData(std::string_view table, std::string_view templateName, std::string_view caption,
                        std::string_view index);

}  // namespace qir
