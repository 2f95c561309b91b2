/*
 * Connects this bank's formats to the shared code: ReadMt940Separated reads statements with the
 * kMt940Raif2 member set, and WriteFixedPaymentOrders writes orders with the kFixedRaif2 record
 * layout.
 */
#include "bank/formats/B__RAIF2.h"

#include "bank/formats/FixedRecordWriter.h"
#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Raif2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block) {
  // The empty last argument means no bank code is passed to the reader.
  return ReadMt940Separated(kMt940SeparatedMembers[kMt940Raif2], headers, lines, block, {});
}

bool WritePaymentOrdersFixedRaif2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created) {
  return WriteFixedPaymentOrders(kFixedRaif2, selected, headers, lines, params, created);
}

}  // namespace qir
