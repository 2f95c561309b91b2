// What the entry points of the bank units (B__KB, B__CSAS ...) work on.
//
// A statement reader reads the chosen bank file into the statement work
// files, by the parameter block of the chosen format. A payment-order writer
// writes the chosen orders (keys of the order-lines work file) into the
// bank's file and returns true only when the whole file stands under its
// name; created gets the confirmed creation date.
#pragma once

#include <string_view>

#include "base/Str.h"

namespace qir {

class tCollection;
struct TBankParamBlock;
class TStatementHeaderFile;
class TStatementLineFile;
class TPaymentOrderHeadersFile;
class TPaymentOrderLinesFile;

}  // namespace qir
