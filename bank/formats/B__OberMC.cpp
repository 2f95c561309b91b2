#include "bank/formats/B__OberMC.h"

#include "bank/formats/TaggedWriter.h"

namespace qir {

// Payment orders.
bool WritePaymentOrdersTaggedOberMc(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                    TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                    str10& created, std::string_view bankCode) {
  return WriteTaggedPaymentOrders(kTaggedOberMc, selected, headers, lines, params, created, bankCode);
}

}  // namespace qir
