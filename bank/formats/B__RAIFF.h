// B__RAIFF: the MT940 statement reader and the tagged-line payment-order writer.
#pragma once

#include <string_view>

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "5500/0".
bool ReadStatementMt940Raiff(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block);

// The tagged-line payment-order writer of "5500/0" (bank/formats/TaggedWriter.h).
bool WritePaymentOrdersTaggedRaiff(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created);

}  // namespace qir
