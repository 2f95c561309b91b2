/*
 * Writes ABO payment orders by passing every argument to the shared ABO writer, with kAboFio
 * selecting this unit's member entry.
 */
#include "bank/formats/B__FIO.h"

#include "bank/formats/AboWriter.h"

namespace qir {

bool WritePaymentOrdersAboFio(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                              TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created) {
  return WriteAboPaymentOrders(kAboMembers[kAboFio], selected, headers, lines, params, created);
}

}  // namespace qir
