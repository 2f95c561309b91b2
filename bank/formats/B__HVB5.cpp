/*
 * Reads MT940 statements through the shared subfield reader with the kMt940Hvb5 entry and no bank
 * code.
 */
#include "bank/formats/B__HVB5.h"

#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Hvb5(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Hvb5], headers, lines, block, {});
}

}  // namespace qir
