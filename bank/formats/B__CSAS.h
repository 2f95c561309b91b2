// B__CSAS: the GPC statement reader of "0800/0".
#pragma once

#include <string_view>

namespace qir {

struct TBankParamBlock;
class TStatementHeaderFile;
class TStatementLineFile;

// Reads a GPC statement file into the statement work files.
bool ReadStatementGpcCsas(TStatementHeaderFile& headers, TStatementLineFile& lines,
                          const TBankParamBlock& block);

}  // namespace qir
