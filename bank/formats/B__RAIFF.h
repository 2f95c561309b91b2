// B__RAIFF: the tagged-line payment-order writer of "5500/0".
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// Payment orders (bank/formats/TaggedWriter.h).
bool WritePaymentOrdersTaggedRaiff(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created);

}  // namespace qir
