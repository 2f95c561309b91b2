#include "bank/formats/B__HVB2.h"

#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Hvb2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Hvb2], headers, lines, block, {});
}

}  // namespace qir
