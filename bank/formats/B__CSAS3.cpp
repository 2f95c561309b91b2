#include "bank/formats/B__CSAS3.h"

#include "bank/formats/TaggedWriter.h"

namespace qir {

// Payment orders.
bool WritePaymentOrdersTaggedCsas3(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created) {
  return WriteTaggedPaymentOrders(kTaggedCsas3, selected, headers, lines, params, created, {});
}

}  // namespace qir
