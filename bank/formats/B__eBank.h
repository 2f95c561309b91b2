// B__eBank: the GPC statement reader of "5500/7" and the unit's ABO payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// bankCode is the first four characters of the format identifier.
bool ReadStatementGpcEbank(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block, std::string_view bankCode);
bool WritePaymentOrdersAboEbank(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created);

}  // namespace qir
