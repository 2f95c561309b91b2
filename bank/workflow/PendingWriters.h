// Payment-order writers whose formats this version does not write yet. Each
// has the signature of the writer that will replace it, so the writer table
// stays as it is: when a writer arrives in bank/formats, its stub here goes
// and its unit's header is included instead. A stub says that the format
// cannot be written and answers false, before any dialog.
#pragma once

#include <string_view>

#include "base/Str.h"

namespace qir {

class tCollection;
struct TBankParamBlock;
class TPaymentOrderHeadersFile;
class TPaymentOrderLinesFile;

#define QIR_PENDING_WRITER(name)                                                                           \
  bool name(const tCollection& selected, TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines, \
            const TBankParamBlock& params, str10& created);
#define QIR_PENDING_WRITER_CODE(name)                                                                      \
  bool name(const tCollection& selected, TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines, \
            const TBankParamBlock& params, str10& created, std::string_view bankCode);

// Comma-, semicolon- and pipe-separated files.
QIR_PENDING_WRITER(WritePaymentOrdersCsvErb1)
QIR_PENDING_WRITER(WritePaymentOrdersCsvErb2)
// Fixed-width and numbered records.
QIR_PENDING_WRITER(WritePaymentOrdersFixedGemf)
// Foreign payments: SWIFT MT100.
QIR_PENDING_WRITER_CODE(WritePaymentOrdersMt100Mccfa)

#undef QIR_PENDING_WRITER
#undef QIR_PENDING_WRITER_CODE

}  // namespace qir
