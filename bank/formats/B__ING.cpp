/*
 * Sends statements to the MT940 reader's own ING entry point. Payment orders go to the shared
 * tagged-line writer with kTaggedIng and an empty bank code.
 */
#include "bank/formats/B__ING.h"

#include "bank/formats/Mt940.h"
#include "bank/formats/TaggedWriter.h"

namespace qir {

bool ReadStatementMt940Ing(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block) {
  return ReadMt940Ing(headers, lines, block);
}

// Payment orders.
bool WritePaymentOrdersTaggedIng(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created) {
  return WriteTaggedPaymentOrders(kTaggedIng, selected, headers, lines, params, created, {});
}

}  // namespace qir
