// B__HVB2: the tagged-line payment-order writer of "2700/3", "2700/4" and "2700/5".
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// Payment orders (bank/formats/TaggedWriter.h).
bool WritePaymentOrdersTaggedHvb2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created);

}  // namespace qir
