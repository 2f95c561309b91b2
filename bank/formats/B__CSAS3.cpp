#include "bank/formats/B__CSAS3.h"

#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Csas3(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Csas3], headers, lines, block, {});
}

}  // namespace qir
