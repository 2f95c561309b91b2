// B__VOLK4: the tagged-line payment-order writer of "6800/4" and every identifier beginning "3100".
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// Payment orders (bank/formats/TaggedWriter.h).
bool WritePaymentOrdersTaggedVolk4(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created);

}  // namespace qir
