// The direct channel of bank 0100: a program of the bank, installed at the
// customer, that fetches statement files from the bank and sends payment
// files to it. The channel program is named by the format's parameters and
// started as that program with the parameter text split into its arguments,
// never through a shell.
//
// Statement file: one record per line, read whole; positions past the end of
// a short record are empty.
//   "51" statement   3-18 own account (16)      19-26 date YYYYMMDD
//                   27-29 number                30-37 date of the previous balance
//                   43-57 opening balance, 58 its sign; 59-73 closing, 74;
//                   75-89 debits, 90; 91-105 credits, 106 (hellers)
//                  107-136 account name
//   "52" item        8-23 own account (16)      24-39 counter-account (16)
//                   43-46 its bank code         47 code 0-3 (1 2 4 5 of the work files)
//                   51-65 amount in hellers     87-117 document number
//                  118-127 variable symbol     144-147 constant symbol
//                  148-157 specific symbol     176-183 item date, 184-191 due date
//                  210-239 payer, 240-269 payee, 440-469 counter-party name
//
// Payment file: windows-1250 lines ended by CR LF, each exactly 351
// characters (domestic orders) or 882 (foreign orders): "HI" header (the
// creation date YYMMDD at 12), one item line per order line ("01" domestic,
// "02" foreign; layouts in the .cpp), "TI" trailer (12 date, 18 number of
// items, 24 their total in hellers right-aligned in 18). Items are numbered
// within the creation date from the counter file: 15-byte records, one per
// date ever used, of the date (length byte and 10 characters) and the last
// number used (32-bit little-endian). Every field is cut to its width.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "bank/formats/UnitEntries.h"

namespace qir {

// Unless printOnly, starts the channel program first (when the parameters
// name one) and waits for the user's O.K.; then reads the statement file.
bool ReadDirectStatement(TStatementHeaderFile& headers, TStatementLineFile& lines,
                         const TBankParamBlock& block, bool printOnly);

enum tDirectKind { kDirectDomestic, kDirectForeign };
inline constexpr std::size_t kDirectLineLength[] = {351, 882};

// The writer of both kinds. True only when the whole file was written and
// its numbers reserved in the counter file; the channel program starts once
// the file stands under its name.
bool WriteDirectPaymentOrders(tDirectKind kind, const tCollection& selected,
                              TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines,
                              const TBankParamBlock& params, str10& created);

// A parameter text as a command line: blanks part the arguments, double or
// single quotes group words (and are dropped; the parameter file cannot
// hold a double quote inside a value), nothing else is special.
std::vector<std::string> SplitCommandLine(std::string_view text);

// Starts the channel program (RunModule unless a test replaced it; an empty
// function restores it).
using tChannelStarter =
    std::function<bool(std::string_view program, const std::vector<std::string>& arguments)>;
void SetDirectChannelStarter(tChannelStarter starter);

// Tests: the write-back of the counter record fails.
void SetDirectCounterWriteFault(bool fail);

}  // namespace qir
