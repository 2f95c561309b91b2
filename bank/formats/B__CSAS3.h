// B__CSAS3: the MT940 statement reader and the tagged-line payment-order writer.
#pragma once

#include <string_view>

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "0800/3".
bool ReadStatementMt940Csas3(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block);

// The tagged-line payment-order writer of "0800/3" (bank/formats/TaggedWriter.h).
bool WritePaymentOrdersTaggedCsas3(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created);

}  // namespace qir
