#include "bank/formats/B__VOLK4.h"

#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Volk4(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block, std::string_view bankCode) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Volk4], headers, lines, block, bankCode);
}

}  // namespace qir
