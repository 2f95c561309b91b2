// B__KB: the GPC statement reader of "0100/0", "0600/0", "6800/7" and "3500..." and the unit's ABO
// payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// bankCode is the first four characters of the format identifier.
bool ReadStatementGpcKb(TStatementHeaderFile& headers, TStatementLineFile& lines,
                        const TBankParamBlock& block, std::string_view bankCode);
bool WritePaymentOrdersAboKb(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                             TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created);

}  // namespace qir
