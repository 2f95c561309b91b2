/*
 * Binds the unit to shared code. GPC statements go through ReadGpcStatement with the kGpcKb entry
 * and the caller's bank code; payment orders go through the ABO writer with kAboKb.
 */
#include "bank/formats/B__KB.h"

#include "bank/formats/AboWriter.h"
#include "bank/formats/Gpc.h"

namespace qir {

bool ReadStatementGpcKb(TStatementHeaderFile& headers, TStatementLineFile& lines,
                        const TBankParamBlock& block, std::string_view bankCode) {
  return ReadGpcStatement(kGpcMembers[kGpcKb], headers, lines, block, bankCode);
}

bool WritePaymentOrdersAboKb(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                             TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created) {
  return WriteAboPaymentOrders(kAboMembers[kAboKb], selected, headers, lines, params, created);
}

}  // namespace qir
