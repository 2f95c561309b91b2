// B__HANA: the fixed-position statements of every identifier beginning
// "2200" and their comma-separated payment orders.
//
// Statements: lines cut to 255 characters, told apart by their length: a
// header is longer than 113 characters, an item exactly 113; every other
// line is skipped. Amounts are in hellers with their sign, dates ddmmyy
// (1-based positions):
//   header  1-10 own account number, 11-16 its prefix, 19-38 name, 41-46
//           date of the previous statement, 48-61 opening and 63-76 closing
//           balance (both read, not computed), 108-111 statement number,
//           120-125 statement date
//   item    1-10 and 11-16 counter-account, 18-23 due date, 25-27 and 29-34
//           document, 36-48 amount (below 0 a debit), 53-62 specific
//           symbol, 64-67 bank code, 69-72 constant and 74-83 variable
//           symbol, 85-90 posting date, 93-112 name
//
// Orders: one line per order line, CR LF. After the kind ("UHRADA" or
// "INKASO" in double quotes) every field is ", " and its value, or a lone
// "," when it is empty: own account prefix and number, payee's number and
// prefix, bank code, specific and variable symbol, an always empty field,
// constant symbol, amount in hellers, due date YYMMDD.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

struct tOrderOutputValues;

bool ReadStatementFixedHana(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block);

bool WritePaymentOrdersCsvHana(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                               TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created);

// The proposed name: path + assigned part + yymmdd + "." + extension, cut
// to 79.
ShortStr<79> BuildHanaFileName(const tOrderOutputValues& dialog);
// The output dialog over the values (path, name part and extension set):
// true with the confirmed creation date and file name.
bool AskHanaOutputFile(tOrderOutputValues& values);

}  // namespace qir
