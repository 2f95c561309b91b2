// B__SEPA: SEPA credit-transfer initiation files, pain.001.001.02 and
// pain.001.001.03, written line by line from text templates. One payment
// block (PmtInf) per order line; the group header counts the lines and sums
// their amounts. Every value passes one XML text writer: control
// characters dropped, windows-1250 turned into UTF-8, the XML specials as
// entities; names lose their accents first.
#pragma once

#include <string_view>

#include "bank/formats/UnitEntries.h"
#include "base/Str.h"

namespace qir {

struct tOrderOutputValues;

// pain.001.001.02 (identifiers "2700/S..."), and pain.001.001.03 (every
// other "..../S..."). bankCode: the first four characters of the
// identifier ("0300" cuts InstrId to 16 characters).
bool WritePaymentOrdersSepaPain00102(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                     TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                     str10& created, std::string_view bankCode);
bool WritePaymentOrdersSepaPain00103(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                     TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                     str10& created, std::string_view bankCode);

// path + prefix + "_" + time stamp yyyymmdd_hhmmss + "." + extension, cut
// to 79 characters.
Str BuildSepaFileName(const tOrderOutputValues& dialog);
// The output dialog: the file name alone; the time stamp is taken when it
// opens, the creation date is the program's date.
bool AskSepaOutputFile(tOrderOutputValues& values);

}  // namespace qir
