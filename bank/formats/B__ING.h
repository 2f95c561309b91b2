// B__ING: the MT940 statement reader.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of the identifiers beginning "3500", pages of a statement joined.
bool ReadStatementMt940Ing(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block);

}  // namespace qir
