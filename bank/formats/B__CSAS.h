// B__CSAS: the GPC statement reader of "0800/0" and the unit's ABO payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

bool ReadStatementGpcCsas(TStatementHeaderFile& headers, TStatementLineFile& lines,
                          const TBankParamBlock& block);
bool WritePaymentOrdersAboCsas(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                               TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created);

}  // namespace qir
