#include "bank/formats/B__CRED.h"

#include "bank/formats/FixedRecordWriter.h"

namespace qir {

bool WritePaymentOrdersFixedCred(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created) {
  return WriteFixedPaymentOrders(kFixedCred, selected, headers, lines, params, created);
}

}  // namespace qir
