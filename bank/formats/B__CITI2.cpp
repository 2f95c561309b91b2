/*
 * Binds the B__CITI2 entry points to the shared Citi code: the reader passes the Csv2 format, and
 * the writer drops the headers file and calls WriteCiti2PaymentOrders.
 */
#include "bank/formats/B__CITI2.h"

#include "bank/formats/Citi.h"

namespace qir {

bool ReadStatementCsvCiti2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block) {
  return ReadCitiStatement(tCitiFormat::Csv2, headers, lines, block);
}

bool WritePaymentOrdersCsvCiti2(const tCollection& selected, TPaymentOrderHeadersFile&,
                                TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                str10& created) {
  return WriteCiti2PaymentOrders(selected, lines, params, created);
}

}  // namespace qir
