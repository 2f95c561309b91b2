#include "bank/formats/B__ING.h"

#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Ing(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block) {
  return ReadMt940Ing(headers, lines, block);
}

}  // namespace qir
