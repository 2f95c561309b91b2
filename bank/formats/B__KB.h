// B__KB: the GPC statement reader of "0100/0", "0600/0", "6800/7" and "3500...".
#pragma once

#include <string_view>

namespace qir {

struct TBankParamBlock;
class TStatementHeaderFile;
class TStatementLineFile;

// Reads a GPC statement file into the statement work files; bankCode is the
// first four characters of the format identifier.
bool ReadStatementGpcKb(TStatementHeaderFile& headers, TStatementLineFile& lines,
                        const TBankParamBlock& block, std::string_view bankCode);

}  // namespace qir
