/*
 * Connects this bank's formats to the shared code: statements go to ReadMt940Subfields with this
 * bank's entry of the subfield-member table, and payment orders go to WriteTaggedPaymentOrders
 * with the kTaggedOberMc layout.
 */
#include "bank/formats/B__OberMC.h"

#include "bank/formats/Mt940.h"
#include "bank/formats/TaggedWriter.h"

namespace qir {

bool ReadStatementMt940OberMc(TStatementHeaderFile& headers, TStatementLineFile& lines,
                              const TBankParamBlock& block, std::string_view bankCode) {
  return ReadMt940Subfields(kMt940SubfieldMembers[kMt940OberMc], headers, lines, block, bankCode);
}

// Payment orders.
bool WritePaymentOrdersTaggedOberMc(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                    TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                    str10& created, std::string_view bankCode) {
  // bankCode is handed on unchanged; this file neither checks nor trims it.
  return WriteTaggedPaymentOrders(kTaggedOberMc, selected, headers, lines, params, created, bankCode);
}

}  // namespace qir
