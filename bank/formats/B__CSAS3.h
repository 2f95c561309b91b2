// B__CSAS3: the tagged-line payment-order writer of "0800/3".
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// Payment orders (bank/formats/TaggedWriter.h).
bool WritePaymentOrdersTaggedCsas3(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created);

}  // namespace qir
