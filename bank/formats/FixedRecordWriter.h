// Fixed-record payment orders: one record of 591 characters per order line,
// ended by CR LF, with no header or trailer. Five bank units share one body
// and differ only in their row of kFixedMembers.
//
//   1-6    line number in the file, from 1     60-69  variable symbol
//   7-8    "11" payment, "32" collection       70-79  specific symbol, digits only
//   9-14   creation date YYMMDD                80-95  own account, 16 digits
//  15-18   own bank code                       96-111 counter-account, 16 digits
//  19-21   blanks                             112-271 blanks
//  22-25   counter-party bank code            272-291 blanks; partner's name
//  26-28   blanks                                     in the units that carry it
//  29-43   amount in hellers                  292-591 blanks
//  44-49   due date YYMMDD
//  50-59   constant symbol
//
// Number fields are filled with "0" on the left; every field keeps its
// width whatever its source holds.
#pragma once

#include <string_view>

#include "base/Str.h"

namespace qir {

class tCollection;
struct TBankParamBlock;
class TPaymentOrderHeadersFile;
class TPaymentOrderLinesFile;

inline constexpr std::size_t kFixedRecordLength = 591;

enum tFixedMemberIndex { kFixedRaif2, kFixedCred, kFixedComm, kFixedVolks, kFixedRaif3 };

// The body of the five writers. True only when the whole file was written
// and stands under its name; created holds the confirmed creation date.
bool WriteFixedPaymentOrders(tFixedMemberIndex member, const tCollection& selected,
                             TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines,
                             const TBankParamBlock& params, str10& created);

}  // namespace qir
