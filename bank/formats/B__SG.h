// B__SG: the numbered-record statements of every identifier beginning
// "1900" and their order files.
//
// Statements: records of exactly 670 characters; CR, LF and character 26
// are skipped wherever they stand. Positions 22-23 give the record type:
//   "10"  statement header: 14-21 date yyyymmdd, 24-26 number, 46-55 own
//         account, 59-73 opening and 74-88 closing balance (13 + 2 digits)
//   "22" "31"-"33" "41"-"44" "48" "49"  credit item; "52" "61"-"63"
//         "71"-"74" "78" "79" debit item: 14-21 posting date, 54-61 due
//         date, 128-141 amount, the name at 167-201 (credits) or 446-480
//   "20" "21" credit and "50" "51" debit item with a counter-party: 68-71
//         constant, 72-81 specific and 82-91 variable symbol, 342-357
//         counter-account (prefix 6, number 10), 358-364 its bank, 365-384
//         the name
//   "90"  accepted and ignored
// With "Pretridit dle castky [ano/ne]" = ANO the items of each statement are
// ordered by their amount, rising (ties in file order), and numbered from 1.
//
// Orders: one record of 437 characters per order line, CR LF, no header.
// The name is path + "PO" + the account stem + "." + the message number of
// the year, kept in a counter file of 4-byte records (16-bit year, 16-bit
// number, little-endian). The writer shows no dialog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bank/formats/UnitEntries.h"

namespace qir {

class tBankInputFile;
struct TPaymentOrderRec;
struct TPaymentOrderValueRec;

bool ReadStatementRecordsSg(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block);

bool WritePaymentOrdersRecordsSg(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created);

inline constexpr std::size_t kSgRecordLength = 670;
inline constexpr std::size_t kSgOrderLength = 437;

// The fields of a statement record (1-based positions): the text trimmed; a
// whole number with its blanks removed; a real number of an integer part of
// `width` and a decimal part of `decimals` characters. False (value 0) when
// the field is no number.
Str SgRecordText(std::string_view record, std::size_t pos, std::size_t width);
bool SgRecordInt(std::string_view record, std::size_t pos, std::size_t width, std::int32_t& value);
bool SgRecordReal(std::string_view record, std::size_t pos, std::size_t width, std::size_t decimals,
                  double& value);

// The first (line 1) or second note line of a payment order's received
// invoice, trimmed; empty without note.
Str GetPaymentOrderNote(const TPaymentOrderRec& order, std::int32_t line);

// One order record of 437 characters (without CR LF).
std::string SgOrderRecord(std::int32_t message, std::int32_t number, std::string_view slovakBanks,
                          const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& line);

}  // namespace qir
