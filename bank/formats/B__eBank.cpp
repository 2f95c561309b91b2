#include "bank/formats/B__eBank.h"

#include "bank/formats/AboWriter.h"
#include "bank/formats/Gpc.h"

namespace qir {

bool ReadStatementGpcEbank(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block, std::string_view bankCode) {
  return ReadGpcStatement(kGpcMembers[kGpcEbank], headers, lines, block, bankCode);
}

bool WritePaymentOrdersAboEbank(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                str10& created) {
  return WriteAboPaymentOrders(kAboMembers[kAboEbank], selected, headers, lines, params, created);
}

}  // namespace qir
