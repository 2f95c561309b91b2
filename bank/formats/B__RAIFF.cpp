#include "bank/formats/B__RAIFF.h"

#include "bank/formats/TaggedWriter.h"

namespace qir {

// Payment orders.
bool WritePaymentOrdersTaggedRaiff(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                   TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                   str10& created) {
  return WriteTaggedPaymentOrders(kTaggedRaiff, selected, headers, lines, params, created, {});
}

}  // namespace qir
