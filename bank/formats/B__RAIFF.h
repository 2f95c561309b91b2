// B__RAIFF: the MT940 statement reader.
#pragma once

#include <string_view>

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "5500/0".
bool ReadStatementMt940Raiff(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block);

}  // namespace qir
