#include "bank/formats/B__OberMC.h"

#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940OberMc(TStatementHeaderFile& headers, TStatementLineFile& lines,
                              const TBankParamBlock& block, std::string_view bankCode) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940OberMc], headers, lines, block, bankCode);
}

}  // namespace qir
