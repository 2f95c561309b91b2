#include "bank/formats/B__VOLK4.h"

#include "bank/formats/Mt940.h"
#include "bank/formats/TaggedWriter.h"

namespace qir {

bool ReadStatementMt940Volk4(TStatementHeaderFile& headers, TStatementLineFile& lines,
                             const TBankParamBlock& block, std::string_view bankCode) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Volk4], headers, lines, block, bankCode);
}

// Payment orders.
bool WritePaymentOrdersTaggedVolk4(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created) {
  return WriteTaggedPaymentOrders(kTaggedVolk4, selected, headers, lines, params, created, {});
}

}  // namespace qir
