#include "bank/formats/B__UNION.h"

#include "bank/formats/Gpc.h"

namespace qir {

bool ReadStatementGpcUnion(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block) {
  return ReadGpcStatement(kGpcMembers[kGpcUnion], headers, lines, block, {});
}

}  // namespace qir
