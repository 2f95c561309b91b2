// B__CITI: the comma-separated statement reader and the tag-and-value order
// writer of every identifier beginning "2600" but "2600/3".
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

bool ReadStatementCsvCiti(TStatementHeaderFile& headers, TStatementLineFile& lines,
                          const TBankParamBlock& block);

// One file of tag and value lines (bank/formats/Citi.h).
bool WritePaymentOrdersFixedCiti(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created);

}  // namespace qir
