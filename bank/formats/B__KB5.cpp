/*
 * Routes MT940 statements to the shared subfield reader with the kMt940Kb5 entry, and payment
 * orders to the shared tagged-line writer with kTaggedKb5. Both calls pass the caller's bank code
 * through unchanged.
 */
#include "bank/formats/B__KB5.h"

#include "bank/formats/Mt940.h"
#include "bank/formats/TaggedWriter.h"

namespace qir {

bool ReadStatementMt940Kb5(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block, std::string_view bankCode) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Kb5], headers, lines, block, bankCode);
}

// Payment orders.
bool WritePaymentOrdersTaggedKb5(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created,
                                 std::string_view bankCode) {
  return WriteTaggedPaymentOrders(kTaggedKb5, selected, headers, lines, params, created, bankCode);
}

}  // namespace qir
