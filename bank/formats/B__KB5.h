// B__KB5: the MT940 statement reader.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "0100/5".
bool ReadStatementMt940Kb5(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block, std::string_view bankCode);

}  // namespace qir
