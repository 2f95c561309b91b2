// B__RAIF2: the MT940 statement reader and the fixed-record payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "5500/3".
bool ReadStatementMt940Raif2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block);

bool WritePaymentOrdersFixedRaif2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created);

}  // namespace qir
