// B__CRED: the MT940 statement reader and the fixed-record payment-order writer.
#pragma once

#include "bank/formats/UnitEntries.h"

namespace qir {

// The MT940 statement reader of "2700/0" and the identifiers beginning "8080".
bool ReadStatementMt940Cred(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const TBankParamBlock& block, std::string_view bankCode);

bool WritePaymentOrdersFixedCred(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                 TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                 str10& created);

}  // namespace qir
