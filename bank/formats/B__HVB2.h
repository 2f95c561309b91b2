// B__HVB2: the MT940 statement reader and the tagged-line payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "2700/3": SWIFT messages with MT940 text blocks.
bool ReadStatementMt940Hvb2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block);

// The tagged-line payment-order writer of "2700/3", "2700/4" and "2700/5" (bank/formats/TaggedWriter.h).
bool WritePaymentOrdersTaggedHvb2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created);

}  // namespace qir
