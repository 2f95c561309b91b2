#include "bank/formats/B__COB2.h"

#include "bank/formats/TaggedWriter.h"

namespace qir {

// Payment orders.
bool WritePaymentOrdersTaggedCob2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created, std::string_view bankCode) {
  return WriteTaggedPaymentOrders(kTaggedCob2, selected, headers, lines, params, created, bankCode);
}

}  // namespace qir
