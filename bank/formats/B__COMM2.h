// B__COMM2: the tagged-line payment-order writer of "6200/5".
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// Payment orders (bank/formats/TaggedWriter.h).
// bankCode is the first four characters of the format identifier.
bool WritePaymentOrdersTaggedComm2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created, std::string_view bankCode);

}  // namespace qir
