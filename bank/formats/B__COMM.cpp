#include "bank/formats/B__COMM.h"

#include "bank/formats/FixedRecordWriter.h"

namespace qir {

bool WritePaymentOrdersFixedComm(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created) {
  return WriteFixedPaymentOrders(kFixedComm, selected, headers, lines, params, created);
}

}  // namespace qir
