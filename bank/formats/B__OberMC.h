// B__OberMC: the MT940 statement reader and the tagged-line payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "8040/4".
bool ReadStatementMt940OberMc(TStatementHeaderFile& headers, TStatementLineFile& lines,
                              const TBankParamBlock& block, std::string_view bankCode);

// The tagged-line payment-order writer of "8040/4" (bank/formats/TaggedWriter.h).
// bankCode is the first four characters of the format identifier.
bool WritePaymentOrdersTaggedOberMc(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                    TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                    str10& created, std::string_view bankCode);

}  // namespace qir
