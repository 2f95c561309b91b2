// B__CSAS3: the MT940 statement reader.
#pragma once

#include <string_view>

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "0800/3".
bool ReadStatementMt940Csas3(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block);

}  // namespace qir
