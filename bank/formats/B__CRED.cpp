/*
 * Sends this unit's MT940 statements to the shared separated-field reader with the caller's bank
 * code, and its payment orders to the shared fixed-record writer, which takes no bank code.
 */
#include "bank/formats/B__CRED.h"

#include "bank/formats/FixedRecordWriter.h"
#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Cred(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block, std::string_view bankCode) {
  return ReadMt940Separated(kMt940SeparatedMembers[kMt940Cred], headers, lines, block, bankCode);
}

bool WritePaymentOrdersFixedCred(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created) {
  // The kFixedCred entry picks this unit's record layout.
  return WriteFixedPaymentOrders(kFixedCred, selected, headers, lines, params, created);
}

}  // namespace qir
