/*
 * Forwards the unit's MT940 statements to the shared subfield reader and its orders to the shared
 * tagged-line writer, both with an empty bank code and this unit's table entries.
 */
#include "bank/formats/B__CSAS3.h"

#include "bank/formats/Mt940.h"
#include "bank/formats/TaggedWriter.h"

namespace qir {

bool ReadStatementMt940Csas3(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Csas3], headers, lines, block, {});
}

// Payment orders.
bool WritePaymentOrdersTaggedCsas3(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created) {
  return WriteTaggedPaymentOrders(kTaggedCsas3, selected, headers, lines, params, created, {});
}

}  // namespace qir
