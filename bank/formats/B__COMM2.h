// B__COMM2: the MT940 statement reader.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "6200/5".
bool ReadStatementMt940Comm2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block, std::string_view bankCode);

}  // namespace qir
