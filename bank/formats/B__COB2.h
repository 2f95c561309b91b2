// B__COB2: the tagged-line payment-order writer of "0300/3", "7500/7" and "0600/3".
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// Payment orders (bank/formats/TaggedWriter.h).
// bankCode is the first four characters of the format identifier.
bool WritePaymentOrdersTaggedCob2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created, std::string_view bankCode);

}  // namespace qir
