/*
 * Connects this bank's formats to the shared code: ReadMt940Separated reads statements with the
 * kMt940Raiff member set, and WriteTaggedPaymentOrders writes orders with the kTaggedRaiff layout.
 */
#include "bank/formats/B__RAIFF.h"

#include "bank/formats/Mt940.h"
#include "bank/formats/TaggedWriter.h"

namespace qir {

bool ReadStatementMt940Raiff(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block) {
  return ReadMt940Separated(kMt940SeparatedMembers[kMt940Raiff], headers, lines, block, {});
}

// Payment orders.
bool WritePaymentOrdersTaggedRaiff(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created) {
  // No bank code is passed here, so the tagged writer gets an empty one.
  return WriteTaggedPaymentOrders(kTaggedRaiff, selected, headers, lines, params, created, {});
}

}  // namespace qir
