#include "bank/formats/B__eBank.h"

#include "bank/formats/Gpc.h"

namespace qir {

bool ReadStatementGpcEbank(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block, std::string_view bankCode) {
  return ReadGpcStatement(kGpcMembers[kGpcEbank], headers, lines, block, bankCode);
}

}  // namespace qir
