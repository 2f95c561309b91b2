// B__KB3: the foreign payment-order writer of the direct channel, "0100/4"
// (bank/formats/DirectChannel.h).
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// Payment orders.
bool WritePaymentOrdersDirectKb3(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created);

}  // namespace qir
