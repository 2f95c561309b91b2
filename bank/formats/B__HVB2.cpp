/*
 * Connects this unit's statement reader and payment-order writer to the shared MT940 and
 * tagged-line code. Each call is selected by this unit's member entry and passed an empty bank
 * code.
 */
#include "bank/formats/B__HVB2.h"

#include "bank/formats/Mt940.h"
#include "bank/formats/TaggedWriter.h"

namespace qir {

bool ReadStatementMt940Hvb2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Hvb2], headers, lines, block, {});
}

// Payment orders.
bool WritePaymentOrdersTaggedHvb2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created) {
  return WriteTaggedPaymentOrders(kTaggedHvb2, selected, headers, lines, params, created, {});
}

}  // namespace qir
