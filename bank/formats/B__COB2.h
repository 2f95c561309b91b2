// B__COB2: the MT940 statement reader and the tagged-line payment-order writer.
#pragma once

#include <string_view>

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "0300/3", "0600/3" and the identifiers beginning "7500".
bool ReadStatementMt940Cob2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block, std::string_view bankCode);

// The tagged-line payment-order writer of "0300/3", "7500/7" and "0600/3" (bank/formats/TaggedWriter.h).
// bankCode is the first four characters of the format identifier.
bool WritePaymentOrdersTaggedCob2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created, std::string_view bankCode);

}  // namespace qir
