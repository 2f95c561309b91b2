#include "bank/formats/B__RAIFF.h"

#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Raiff(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block) {
  return ReadMt940Separated(kMt940SeparatedMembers[kMt940Raiff], headers, lines, block, {});
}

}  // namespace qir
