// B__COMM: the MT940 statement reader and the fixed-record payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "6200/0".
bool ReadStatementMt940Comm(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block);

bool WritePaymentOrdersFixedComm(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created);

}  // namespace qir
