// B__CITI2: the comma-separated statement reader and order writer of "2600/3".
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

bool ReadStatementCsvCiti2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block);

// A payment file and a collection file (bank/formats/Citi.h).
bool WritePaymentOrdersCsvCiti2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                str10& created);

}  // namespace qir
