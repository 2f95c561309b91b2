#include "bank/formats/B__COB2.h"

#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Cob2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block, std::string_view bankCode) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Cob2], headers, lines, block, bankCode);
}

}  // namespace qir
