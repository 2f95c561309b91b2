#include "bank/formats/B__WSPK.h"

#include "bank/formats/AboWriter.h"

namespace qir {

bool WritePaymentOrdersAboWspk(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                               TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created) {
  return WriteAboPaymentOrders(kAboMembers[kAboWspk], selected, headers, lines, params, created);
}

}  // namespace qir
