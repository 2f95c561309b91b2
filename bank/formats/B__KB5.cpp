#include "bank/formats/B__KB5.h"

#include "bank/formats/TaggedWriter.h"

namespace qir {

// Payment orders.
bool WritePaymentOrdersTaggedKb5(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created,
                                 std::string_view bankCode) {
  return WriteTaggedPaymentOrders(kTaggedKb5, selected, headers, lines, params, created, bankCode);
}

}  // namespace qir
