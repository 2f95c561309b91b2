#include "bank/formats/B__RAIF2.h"

#include "bank/formats/FixedRecordWriter.h"

namespace qir {

bool WritePaymentOrdersFixedRaif2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created) {
  return WriteFixedPaymentOrders(kFixedRaif2, selected, headers, lines, params, created);
}

}  // namespace qir
