// B__VOLK4: the MT940 statement reader and the tagged-line payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "6800/4" and the identifiers beginning "3100".
bool ReadStatementMt940Volk4(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block, std::string_view bankCode);

// The tagged-line payment-order writer of "6800/4" and every identifier beginning "3100"
// (bank/formats/TaggedWriter.h).
bool WritePaymentOrdersTaggedVolk4(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created);

}  // namespace qir
