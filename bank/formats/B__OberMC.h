// B__OberMC: the tagged-line payment-order writer of "8040/4".
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// Payment orders (bank/formats/TaggedWriter.h).
// bankCode is the first four characters of the format identifier.
bool WritePaymentOrdersTaggedOberMc(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                    TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                    str10& created, std::string_view bankCode);

}  // namespace qir
