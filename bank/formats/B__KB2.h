// B__KB2: the direct channel of "0100/3": its statement reader and its
// domestic payment-order writer (bank/formats/DirectChannel.h).
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// Statements. printOnly: the statement is only to be printed, so the
// channel program is not started.
bool ReadStatementDirectKb2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block, bool printOnly);

// Payment orders.
bool WritePaymentOrdersDirectKb2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created);

}  // namespace qir
