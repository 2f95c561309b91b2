/*
 * Forwards both directions to the direct channel. Statements are passed on unchanged, printOnly
 * included. Payment orders go to WriteDirectPaymentOrders, with kDirectDomestic choosing the
 * domestic kind.
 */
#include "bank/formats/B__KB2.h"

#include "bank/formats/DirectChannel.h"

namespace qir {

// Statements.
bool ReadStatementDirectKb2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block, bool printOnly) {
  return ReadDirectStatement(headers, lines, block, printOnly);
}

// Payment orders.
bool WritePaymentOrdersDirectKb2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created) {
  return WriteDirectPaymentOrders(kDirectDomestic, selected, headers, lines, params, created);
}

}  // namespace qir
