#include "bank/formats/B__COMM2.h"

#include "bank/formats/TaggedWriter.h"

namespace qir {

// Payment orders.
bool WritePaymentOrdersTaggedComm2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created, std::string_view bankCode) {
  return WriteTaggedPaymentOrders(kTaggedComm2, selected, headers, lines, params, created, bankCode);
}

}  // namespace qir
