/*
 * Writes payment orders through the direct channel's shared writer, with kDirectForeign choosing
 * the foreign kind.
 */
#include "bank/formats/B__KB3.h"

#include "bank/formats/DirectChannel.h"

namespace qir {

// Payment orders.
bool WritePaymentOrdersDirectKb3(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created) {
  return WriteDirectPaymentOrders(kDirectForeign, selected, headers, lines, params, created);
}

}  // namespace qir
