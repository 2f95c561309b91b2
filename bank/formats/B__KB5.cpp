#include "bank/formats/B__KB5.h"

#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Kb5(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block, std::string_view bankCode) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Kb5], headers, lines, block, bankCode);
}

}  // namespace qir
