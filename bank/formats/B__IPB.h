// B__IPB: the GPC statement reader of "5100...", "6000...", "2010...", "7940...", "0300/4", "7500/4".
#pragma once

#include <string_view>

namespace qir {

struct TBankParamBlock;
class TStatementHeaderFile;
class TStatementLineFile;

// Reads a GPC statement file into the statement work files; bankCode is the
// first four characters of the format identifier.
bool ReadStatementGpcIpb(TStatementHeaderFile& headers, TStatementLineFile& lines,
                         const TBankParamBlock& block, std::string_view bankCode);

}  // namespace qir
