/*
 * Routes the unit's MT940 statements to the shared separated-field reader and its payment orders
 * to the shared fixed-record writer, each with this unit's table entry.
 */
#include "bank/formats/B__COMM.h"

#include "bank/formats/FixedRecordWriter.h"
#include "bank/formats/Mt940.h"

namespace qir {

bool ReadStatementMt940Comm(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block) {
  // The bank code argument is left empty.
  return ReadMt940Separated(kMt940SeparatedMembers[kMt940Comm], headers, lines, block, {});
}

bool WritePaymentOrdersFixedComm(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created) {
  return WriteFixedPaymentOrders(kFixedComm, selected, headers, lines, params, created);
}

}  // namespace qir
