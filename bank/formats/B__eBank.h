// B__eBank: the GPC statement reader of "5500/7".
#pragma once

#include <string_view>

namespace qir {

struct TBankParamBlock;
class TStatementHeaderFile;
class TStatementLineFile;

// Reads a GPC statement file into the statement work files; bankCode is the
// first four characters of the format identifier.
bool ReadStatementGpcEbank(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block, std::string_view bankCode);

}  // namespace qir
