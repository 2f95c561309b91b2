/*
 * Forwards the unit's MT940 statements to the shared subfield reader and its orders to the shared
 * tagged-line writer. The kMt940Comm2 and kTaggedComm2 entries select this unit's layouts.
 */
#include "bank/formats/B__COMM2.h"

#include "bank/formats/Mt940.h"
#include "bank/formats/TaggedWriter.h"

namespace qir {

bool ReadStatementMt940Comm2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block, std::string_view bankCode) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Comm2], headers, lines, block, bankCode);
}

// Payment orders.
bool WritePaymentOrdersTaggedComm2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created, std::string_view bankCode) {
  // The bankCode reaches the writer unchanged.
  return WriteTaggedPaymentOrders(kTaggedComm2, selected, headers, lines, params, created, bankCode);
}

}  // namespace qir
