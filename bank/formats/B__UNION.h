// B__UNION: the GPC statement reader of "3400..." formats.
#pragma once

#include <string_view>

namespace qir {

struct TBankParamBlock;
class TStatementHeaderFile;
class TStatementLineFile;

// Reads a GPC statement file into the statement work files.
bool ReadStatementGpcUnion(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block);

}  // namespace qir
