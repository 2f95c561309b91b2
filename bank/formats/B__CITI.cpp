/*
 * Binds the B__CITI entry points to the shared Citi code: the reader passes the Csv format, and
 * the writer drops the headers file and hands on the rest.
 */
#include "bank/formats/B__CITI.h"

#include "bank/formats/Citi.h"

namespace qir {

bool ReadStatementCsvCiti(TStatementHeaderFile& headers, TStatementLineFile& lines,
                          const TBankParamBlock& block) {
  return ReadCitiStatement(tCitiFormat::Csv, headers, lines, block);
}

bool WritePaymentOrdersFixedCiti(const tCollection& selected, TPaymentOrderHeadersFile&,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created) {
  return WriteCitiTagPaymentOrders(selected, lines, params, created);
}

}  // namespace qir
