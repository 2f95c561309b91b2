// B__ING: the tagged-line payment-order writer of every identifier beginning "3500".
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// Payment orders (bank/formats/TaggedWriter.h).
bool WritePaymentOrdersTaggedIng(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created);

}  // namespace qir
