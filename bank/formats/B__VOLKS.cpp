#include "bank/formats/B__VOLKS.h"

#include "bank/formats/FixedRecordWriter.h"

namespace qir {

bool WritePaymentOrdersFixedVolks(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created) {
  return WriteFixedPaymentOrders(kFixedVolks, selected, headers, lines, params, created);
}

}  // namespace qir
