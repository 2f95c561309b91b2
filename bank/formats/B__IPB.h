// B__IPB: the GPC statement reader of "5100...", "6000...", "2010...", "7940...", "0300/4", "7500/4" and the
// unit's ABO payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// bankCode is the first four characters of the format identifier.
bool ReadStatementGpcIpb(TStatementHeaderFile& headers, TStatementLineFile& lines,
                         const TBankParamBlock& block, std::string_view bankCode);
bool WritePaymentOrdersAboIpb(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                              TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created);

}  // namespace qir
