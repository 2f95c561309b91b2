// B__COB: the KV statements of every identifier beginning "0300" (but
// "0300/3" and "0300/4"), the KV order file ("0300/0") and the
// pipe-separated order file ("0300/6").
//
// KV statements: fixed-position lines; a line beginning "KV" (any case) is
// a control line. Items (1-based positions): 1-2 type, 3-8 date yymmdd, 9-12
// counter-account's bank, 16 side (A, C credit; D, N debit), 18-29 and 60-68
// document reference, 30-44 amount in hellers, 45-50 due date, 79-82
// constant symbol, 83-98 own account (16 digits), 99-118 its name, 129-138
// variable symbol, 139-154 counter-account, 155-174 its name, 175-184
// specific symbol. Consecutive items of one own account form a statement,
// numbered 1, 2, ... in the file. Types 13 and 14 are reversals: codes 5
// (credit side) and 4 (debit side), stored negative.
//
// KV orders: lines of 119 characters, CR LF, one per order line, and the
// control record "KV" with counts and totals unless "Generovat kontrolni
// soucet [ano/ne]" says "ne". The dialog asks for the 3-digit security code
// of the day, which lives only in the dialog and the control record.
//
// Pipe orders: one line of 28 fields per order line, each followed by "|".
// A "|" inside a value is written "_", control characters as blanks.
#pragma once

#include <string>
#include <string_view>

#include "bank/formats/UnitEntries.h"

namespace qir {

struct tOrderOutputValues;
struct TPaymentOrderValueRec;

bool ReadStatementKvCob(TStatementHeaderFile& headers, TStatementLineFile& lines,
                        const TBankParamBlock& block);

bool WritePaymentOrdersKvCob(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                             TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created);
bool WritePaymentOrdersPipeCob3(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created);

inline constexpr std::size_t kKvLineLength = 119;
inline constexpr std::size_t kPipeFieldCount = 28;

// path + name part + "." + extension, cut to 79.
ShortStr<79> BuildKvFileName(const tOrderOutputValues& dialog);
// The KV output dialog over the values (path, name part and extension set):
// true with the confirmed creation date, security code and file name.
bool AskKvOutputFile(tOrderOutputValues& values);

// One KV item line (without CR LF); number is the line's number in the file.
std::string KvOrderLine(long number, const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& line);
// One pipe-separated line (without CR LF).
std::string PipeOrderLine(const TPaymentOrderValueRec& head, const TPaymentOrderValueRec& line);

}  // namespace qir
