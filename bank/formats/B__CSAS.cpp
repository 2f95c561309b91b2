#include "bank/formats/B__CSAS.h"

#include "bank/formats/Gpc.h"

namespace qir {

bool ReadStatementGpcCsas(TStatementHeaderFile& headers, TStatementLineFile& lines,
                          const TBankParamBlock& block) {
  return ReadGpcStatement(kGpcMembers[kGpcCsas], headers, lines, block, {});
}

}  // namespace qir
