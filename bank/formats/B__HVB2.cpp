#include "bank/formats/B__HVB2.h"

#include "bank/formats/TaggedWriter.h"

namespace qir {

// Payment orders.
bool WritePaymentOrdersTaggedHvb2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created) {
  return WriteTaggedPaymentOrders(kTaggedHvb2, selected, headers, lines, params, created, {});
}

}  // namespace qir
