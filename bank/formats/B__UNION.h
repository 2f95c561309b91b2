// B__UNION: the GPC statement reader of "3400..." formats and the unit's ABO payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

bool ReadStatementGpcUnion(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block);
bool WritePaymentOrdersAboUnion(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created);

}  // namespace qir
