// B__FIO: the ABO payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

bool WritePaymentOrdersAboFio(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                              TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created);

}  // namespace qir
