#include "bank/formats/B__COMM2.h"

#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Comm2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block, std::string_view bankCode) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Comm2], headers, lines, block, bankCode);
}

}  // namespace qir
