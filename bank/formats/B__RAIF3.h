// B__RAIF3: the column statements of "5500/4", "6200/3", "6800/3" and
// "8040/0" and their fixed-record payment orders.
//
// Every line of a statement file is one item; the statement it belongs to
// is given by its account and number columns (1-based):
//
//    1-35  own account (its first 18     75-89   amount
//          characters are kept, without  90-104  balance after the item
//          trailing blanks)
//   36-38  name of the statement        126-141  item type: "GE-FT",
//   39-43  statement number                      "O-GE-CC" or "I-GE-CC"
//   49-56  statement date yyyymmdd      142-171  name of an item of no type
//   57-64  item date yyyymmdd
//   65-72  due date yyyymmdd
//   73-74  "D " or "RD": a debit
//
// Besides its columns a line carries items separated by the byte 4, from
// which the typed items take their counter-party. The opening balance is the
// first line's balance before its item; the closing one is computed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bank/formats/UnitEntries.h"

namespace qir {

// bankCode: the first four characters of the format identifier.
bool ReadStatementColumnsRaif3(TStatementHeaderFile& headers, TStatementLineFile& lines,
                               const TBankParamBlock& block, std::string_view bankCode);

// Records of 591 characters (bank/formats/FixedRecordWriter.h) with the
// payee's name at 272-291.
bool WritePaymentOrdersFixedRaif3(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created);

// The numbers of a column (1-based start, length; as far as the line
// reaches) with every blank removed. A whole number is an optional sign
// and digits. A real number keeps two characters after its decimal comma
// and drops the rest; it may have a decimal point instead. False when the
// column holds no such number (value 0).
bool ColumnToInt(std::string_view line, std::size_t start, std::size_t length, std::int32_t& value);
bool ColumnToReal(std::string_view line, std::size_t start, std::size_t length, double& value);

// Item n (from 1) of the items separated by the byte 4: item 1 starts at the
// line's first character, the last one ends at the line's end. At most 255
// characters; empty when the line has fewer items.
Str SeparatedItem(std::string_view line, std::size_t n);

}  // namespace qir
