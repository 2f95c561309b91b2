// B__CSAS2: account histories exported as text with ";" between the fields,
// one item per line after a heading line ("0800/9S", "0800/9G"). The export
// has no statement structure, so a file makes one statement of the account
// that the variant is bound to, numbered by the month of the accounting
// period and dated by the working date.
//
// column  0800/9S                         0800/9G
//   1     counter-party name (fallback)   date (due date and item date)
//   2     due date                        counter-party name
//   3     amount, negative for money out  not read
//   4     counter-account "number/bank"   not read
//   5     item date                       counter-account "number/bank"
//   6     variable symbol                 not read
//   7     not read                        amount, negative for money out
//   8     name or text                    not read
//   9     constant symbol                 constant symbol
//  10     specific symbol                 specific symbol
//  11                                     variable symbol
//  12                                     second name (fallback)
#pragma once

#include <cstddef>

#include "bank/formats/UnitEntries.h"

namespace qir {

// Both variants take the statement's own account from the format's block
// ("Cislo vlastniho uctu [C1-18]", required); "0800/9G" also its optional
// counter-account marker ("Znacka protiuctu [c6]").
bool ReadStatementCsvCsas9S(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block);
bool ReadStatementCsvCsas9G(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block);

// Takes the next column off the rest of a line: the text before the first
// ";", trimmed, and the rest after it; the last column comes untrimmed and
// leaves the rest empty. The column is cut to capacity.
Str TakeSemicolonField(std::string_view& rest, std::size_t capacity);

}  // namespace qir
