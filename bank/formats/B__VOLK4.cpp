#include "bank/formats/B__VOLK4.h"

#include "bank/formats/TaggedWriter.h"

namespace qir {

// Payment orders.
bool WritePaymentOrdersTaggedVolk4(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created) {
  return WriteTaggedPaymentOrders(kTaggedVolk4, selected, headers, lines, params, created, {});
}

}  // namespace qir
