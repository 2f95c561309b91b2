/*
 * Binds the shared GPC statement reader and the shared ABO payment-order writer to this unit's
 * member entries, kGpcUnion and kAboUnion; both functions only forward their arguments.
 */
#include "bank/formats/B__UNION.h"

#include "bank/formats/AboWriter.h"
#include "bank/formats/Gpc.h"

namespace qir {

bool ReadStatementGpcUnion(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block) {
  // No bank code is passed here; the empty view stands where other units hand on their own.
  return ReadGpcStatement(kGpcMembers[kGpcUnion], headers, lines, block, {});
}

bool WritePaymentOrdersAboUnion(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                str10& created) {
  return WriteAboPaymentOrders(kAboMembers[kAboUnion], selected, headers, lines, params, created);
}

}  // namespace qir
