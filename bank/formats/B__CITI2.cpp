#include "bank/formats/B__CITI2.h"

#include "bank/formats/Citi.h"

namespace qir {

bool ReadStatementCsvCiti2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block) {
  return ReadCitiStatement(tCitiFormat::Csv2, headers, lines, block);
}

}  // namespace qir
