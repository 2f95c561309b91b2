// B__VEREB: the English-text statements of every identifier beginning
// "3800" and their fixed-record payment orders.
//
// Statements: a printed statement in columns, lines cut to 255 characters,
// words tested in upper case (1-based positions):
//   header     trimmed to 75 characters, holding "A/C NO." and "STAT.NO":
//              1-30 name, 54-63 own account, 72-75 statement number; the
//              line after it is the date line, 68-74 statement date ddMMMyy
//   balance    76 characters holding "B/F BALANCE" (opening) or "C/F
//              BALANCE" (closing): 56-74 amount, 75-76 "DR" when negative
//   item       any other line of 76 characters: 1-7 posting date, 9-15
//              value date, 26-55 description (trailing digits the variable
//              symbol, the rest the name), 26-35 and 37-40 counter-account
//              and its bank (debits), 56-74 amount, 75-76 "DR" a debit
// Both balances are read, not computed.
//
// Orders: one record of 181 characters per order line, CR LF, no header or
// trailer.
//    1-6   line number from 1             50-59  constant symbol
//    7-8   "11" payment, "32" collection  60-69  variable symbol
//    9-14  issue date YYMMDD              70-79  specific symbol; zeros when
//   15-18  bank identification                   it is no number
//   22-25  payee's bank code              80-95  own account, 16 digits
//   29-43  amount in hellers              96-111 payee's account, 16 digits
//   44-49  due date YYMMDD               112-181 blanks
// A collection swaps the two bank codes and the two accounts. Number fields
// are filled with "0" on the left.
#pragma once

#include <string_view>

#include "bank/formats/UnitEntries.h"

namespace qir {

struct tOrderOutputValues;

bool ReadStatementTextVereb(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block);

bool WritePaymentOrdersFixedVereb(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created);

// "01" to "12" for the English month abbreviations JAN to DEC (in any case);
// false with "00" for any other text.
bool MonthNumberOfName(std::string_view name, str2& number);

// The proposed name: path + assigned part + yymmdd + "." + extension, cut
// to 79.
ShortStr<79> BuildVerebFileName(const tOrderOutputValues& dialog);
// The output dialog over the values (path, name part and extension set):
// true with the confirmed creation date and file name.
bool AskVerebOutputFile(tOrderOutputValues& values);

}  // namespace qir
