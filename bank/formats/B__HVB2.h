// B__HVB2: the MT940 statement reader.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "2700/3": SWIFT messages with MT940 text blocks.
bool ReadStatementMt940Hvb2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block);

}  // namespace qir
