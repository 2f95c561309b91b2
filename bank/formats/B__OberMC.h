// B__OberMC: the MT940 statement reader.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "8040/4".
bool ReadStatementMt940OberMc(TStatementHeaderFile& headers, TStatementLineFile& lines,
                              const TBankParamBlock& block, std::string_view bankCode);

}  // namespace qir
