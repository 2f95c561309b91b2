// B__COB2: the MT940 statement reader.
#pragma once

#include <string_view>

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "0300/3", "0600/3" and the identifiers beginning "7500".
bool ReadStatementMt940Cob2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block, std::string_view bankCode);

}  // namespace qir
