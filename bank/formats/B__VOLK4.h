// B__VOLK4: the MT940 statement reader.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "6800/4" and the identifiers beginning "3100".
bool ReadStatementMt940Volk4(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block, std::string_view bankCode);

}  // namespace qir
