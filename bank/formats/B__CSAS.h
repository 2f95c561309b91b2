// B__CSAS: the GPC statement reader of "0800/0".
#pragma once

#include <string_view>

#include "base/Str.h"

namespace qir {

struct TBankParamBlock;
class TStatementHeaderFile;
class TStatementLineFile;

// Reads a GPC statement file into the statement work files.
bool ReadStatementGpcCsas(TStatementHeaderFile& headers, TStatementLineFile& lines,
                          const TBankParamBlock& block);

}  // namespace qir

// The ABO payment-order writer of the unit.
namespace qir {

class tCollection;
class TPaymentOrderHeadersFile;
class TPaymentOrderLinesFile;

// Writes the chosen orders as an ABO file; true when the whole file stands
// under its name. created gets the confirmed creation date.
bool WritePaymentOrdersAboCsas(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                               TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created);

}  // namespace qir
