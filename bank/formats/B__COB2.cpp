/*
 * Binds this unit's MT940 statement reading and tagged-line order writing to the shared reader and
 * writer. It passes the unit's table entries, and hands on the bank code from the format
 * identifier unchanged.
 */
#include "bank/formats/B__COB2.h"

#include "bank/formats/Mt940.h"
#include "bank/formats/TaggedWriter.h"

namespace qir {

bool ReadStatementMt940Cob2(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block, std::string_view bankCode) {
  // The kMt940Cob2 entry selects this unit's subfield layout.
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940Cob2], headers, lines, block, bankCode);
}

// Payment orders.
bool WritePaymentOrdersTaggedCob2(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created, std::string_view bankCode) {
  return WriteTaggedPaymentOrders(kTaggedCob2, selected, headers, lines, params, created, bankCode);
}

}  // namespace qir
