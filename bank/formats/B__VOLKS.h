// B__VOLKS: the fixed-record payment-order writer.
#pragma once

#include "base/Str.h"

namespace qir {

class tCollection;
struct TBankParamBlock;
class TPaymentOrderHeadersFile;
class TPaymentOrderLinesFile;

// Writes the chosen orders as a file of fixed records; true when the whole
// file stands under its name. created gets the confirmed creation date.
bool WritePaymentOrdersFixedVolks(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created);

}  // namespace qir
