// The comma-separated statements of bank 2600 and its two order files.
//
// Statements: every line carries its kind in item 1 (1 a statement header,
// 2 an item; other kinds are skipped). "2600/3" (CSV2) gives every
// statement the number 0; the other "2600" identifiers (CSV) read it from
// the header. The closing balance is always computed from the turnovers.
//
//   CSV2 header  2 account, 3 name, 5 last balance date ddmmyyyy, 6 date,
//                7 opening balance, 8 "-" when it is negative
//   CSV2 item    5 document, 6 date, 7 amount, 8 posting code (1 debit,
//                2 credit), 9+10 counter-account, 11 bank, 12 KS, 13 VS,
//                14 SS, 15 name
//   CSV  header  2 account, 3 name, 4 date dd?mm?yy, 5 number, 6 opening
//                balance, 7 "-" when it is negative
//   CSV  item    3 name, 5 counter-account, 6 bank, 7 document, 8 amount,
//                13 item date, 14 due date, 15 code (1 debit, 2 credit,
//                3 and 4 their reversals, amount negated), 20-24 symbols by
//                the code, 25 name replacing item 3
//
// Orders of "2600/3": a payment file of "1," records and a collection file
// of "2," records, 13 fields each, each file closed by "9,",count+1,total;
// a file that received no record is erased. Orders of the other "2600"
// identifiers: one file of tag and value lines, one block per order line,
// closed by the tag "-1".
#pragma once

#include <cstdint>
#include <string_view>

#include "bank/formats/UnitEntries.h"
#include "base/Str.h"

namespace qir {

struct tOrderOutputValues;

enum class tCitiFormat : std::uint8_t { Csv2, Csv };

bool ReadCitiStatement(tCitiFormat format, TStatementHeaderFile& headers, TStatementLineFile& lines,
                       const TBankParamBlock& block);

bool WriteCiti2PaymentOrders(const tCollection& selected, TPaymentOrderLinesFile& lines,
                             const TBankParamBlock& params, str10& created);
bool WriteCitiTagPaymentOrders(const tCollection& selected, TPaymentOrderLinesFile& lines,
                               const TBankParamBlock& params, str10& created);

// The names the dialogs propose.
// CSV2: path + "LCY" (payments) or "RFD" (collections) + "-" + card part +
// "-" + yyyymmdd + "-" + file number of 3 digits + "." + extension.
Str BuildCiti2FileName(const tOrderOutputValues& dialog, bool collections);
// CSV: path + assigned part + yymmdd + "." + extension, cut to 79.
Str BuildCitiFileName(const tOrderOutputValues& dialog);

// The output dialogs over the values (path, name part and extension set):
// true with the confirmed creation date, file number and names.
bool AskCiti2OutputFiles(tOrderOutputValues& values);
bool AskCitiOutputFile(tOrderOutputValues& values);

}  // namespace qir
