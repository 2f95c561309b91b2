#include "bank/formats/B__ING.h"

#include "bank/formats/TaggedWriter.h"

namespace qir {

// Payment orders.
bool WritePaymentOrdersTaggedIng(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created) {
  return WriteTaggedPaymentOrders(kTaggedIng, selected, headers, lines, params, created, {});
}

}  // namespace qir
