// B__VOLKS: the fixed-record payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

bool WritePaymentOrdersFixedVolks(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created);

}  // namespace qir
