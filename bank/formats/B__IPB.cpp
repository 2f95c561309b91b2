/*
 * Binds the unit to shared code. GPC statements go through ReadGpcStatement with the kGpcIpb entry
 * and the caller's bank code; payment orders go through the ABO writer with kAboIpb.
 */
#include "bank/formats/B__IPB.h"

#include "bank/formats/AboWriter.h"
#include "bank/formats/Gpc.h"

namespace qir {

bool ReadStatementGpcIpb(TStatementHeaderFile& headers, TStatementLineFile& lines,
                         const TBankParamBlock& block, std::string_view bankCode) {
  return ReadGpcStatement(kGpcMembers[kGpcIpb], headers, lines, block, bankCode);
}

bool WritePaymentOrdersAboIpb(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                              TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created) {
  return WriteAboPaymentOrders(kAboMembers[kAboIpb], selected, headers, lines, params, created);
}

}  // namespace qir
