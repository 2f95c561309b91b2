// B__ING: the MT940 statement reader and the tagged-line payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of the identifiers beginning "3500", pages of a statement joined.
bool ReadStatementMt940Ing(TStatementHeaderFile& headers, TStatementLineFile& lines,
                           const TBankParamBlock& block);

// The tagged-line payment-order writer of every identifier beginning "3500" (bank/formats/TaggedWriter.h).
bool WritePaymentOrdersTaggedIng(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created);

}  // namespace qir
