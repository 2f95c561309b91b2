#include "bank/formats/B__IPB.h"

#include "bank/formats/Gpc.h"

namespace qir {

bool ReadStatementGpcIpb(TStatementHeaderFile& headers, TStatementLineFile& lines,
                         const TBankParamBlock& block, std::string_view bankCode) {
  return ReadGpcStatement(kGpcMembers[kGpcIpb], headers, lines, block, bankCode);
}

}  // namespace qir
