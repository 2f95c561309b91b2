// B__HVB4: the MT940 statement reader.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "2700/4".
bool ReadStatementMt940Hvb4(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block);

}  // namespace qir
