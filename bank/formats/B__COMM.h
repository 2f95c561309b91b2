// B__COMM: the fixed-record payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

bool WritePaymentOrdersFixedComm(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created);

}  // namespace qir
