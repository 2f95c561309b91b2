// B__CNB: the central bank's FV5 statements (identifiers beginning "0710")
// and its FS5 payment files, domestic "PRT" records ("0710/0") and foreign
// "PRZ" records ("0710/3").
//
// FV5: lines of ";"-separated fields, each trimmed; the first line begins
// "FV5". "HVY" lines open a statement (3 own account, 8 name, 12 date of the
// previous balance, 13 and 14 balances, 18 and 19 turnovers, 21 number, 22
// date), "PVY" lines are its items (6 account kind, 7 counter-account, 8
// its bank, 9 name, 11 kind UH, IN, SU or SI, 12 signed amount, 13-15
// symbols, 16 date); other lines are skipped. Amounts are hundredths, their
// commas ignored; dates ddmmyy of this century.
//
// FS5: "FS5;client;ddmmyy;NN;K;0;B", one record per order line, and
// "KON;count;total". NN numbers the files of a creation date, kept in a
// counter file of 15-byte records (date text and 32-bit count). A ";" inside
// a value is written "_", control characters as blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bank/formats/UnitEntries.h"

namespace qir {

struct tOrderOutputValues;
struct TPaymentOrderValueRec;

bool ReadStatementFv5Cnb(TStatementHeaderFile& headers, TStatementLineFile& lines,
                         const TBankParamBlock& block, bool printOnly);

bool WritePaymentOrdersFs5CnbDomestic(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                      TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                      str10& created);
bool WritePaymentOrdersFs5CnbForeign(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                     TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                     str10& created);

inline constexpr std::size_t kPrtFieldCount = 14;
inline constexpr std::size_t kPrzFieldCount = 25;

// The next field of the line up to ";" (the rest of the line for the last
// one), trimmed; it is taken off the line with its ";".
Str TakeFv5Field(std::string_view& line);

// directory + client number + "_" + ddmmyyyy + "_" + the day's file number
// (2 digits at least) + "." + extension, cut to 79. The client number is the
// values' name part.
ShortStr<79> BuildFs5FileName(const tOrderOutputValues& dialog);
// The date or number field was left with an accepted value: both are kept
// and the name is built anew.
void Fs5DialogFieldExit(tOrderOutputValues& dialog, std::string_view date, std::int32_t number);
// The output dialog: true with the confirmed date, name and file number.
bool AskFs5OutputFile(tOrderOutputValues& values);

// One record (without CR LF): number is its number in the file, created the
// creation date, payer the payer's name.
std::string PrtRecord(long number, std::string_view created, std::string_view payer,
                      const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& line);
std::string PrzRecord(long number, std::string_view created, std::string_view payer,
                      const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& line);

}  // namespace qir
