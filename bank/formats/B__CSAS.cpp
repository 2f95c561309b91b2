/*
 * Connects the unit's GPC statements and ABO payment orders to the shared GPC reader and ABO
 * writer, each given this unit's entry of its member table.
 */
#include "bank/formats/B__CSAS.h"

#include "bank/formats/AboWriter.h"
#include "bank/formats/Gpc.h"

namespace qir {

bool ReadStatementGpcCsas(TStatementHeaderFile& headers, TStatementLineFile& lines,
                          const TBankParamBlock& block) {
  // The reader is given an empty bank code.
  return ReadGpcStatement(kGpcMembers[kGpcCsas], headers, lines, block, {});
}

bool WritePaymentOrdersAboCsas(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                               TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created) {
  return WriteAboPaymentOrders(kAboMembers[kAboCsas], selected, headers, lines, params, created);
}

}  // namespace qir
