#include "bank/formats/B__VOLKS.h"

#include "bank/formats/FixedRecordWriter.h"
#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Volks(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block) {
  return ReadMt940Separated(kMt940SeparatedMembers[kMt940Volks], headers, lines, block, {});
}

bool WritePaymentOrdersFixedVolks(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created) {
  return WriteFixedPaymentOrders(kFixedVolks, selected, headers, lines, params, created);
}

}  // namespace qir
