#include "bank/formats/B__KB.h"

#include "bank/formats/Gpc.h"

namespace qir {

bool ReadStatementGpcKb(TStatementHeaderFile& headers, TStatementLineFile& lines,
                        const TBankParamBlock& block, std::string_view bankCode) {
  return ReadGpcStatement(kGpcMembers[kGpcKb], headers, lines, block, bankCode);
}

}  // namespace qir
