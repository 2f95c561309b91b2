// B__MCCFA: foreign payment orders as one file of SWIFT MT100 messages, for
// the identifiers 0100/6, 0300/5, 0800/4, 2700/6, 5500/5, 6200/6, 6800/5,
// 7500/5 and 8040/5 (the dispatcher passes the bank code, characters 1-4).
//
// File: lines end with CR LF, except that every message's closing "-}" is
// followed directly by "$" and the next message; the last "-}" by CR LF.
//   header   empty line, ":01:", ":02:" total of all lines, ":03:" number of
//            orders (5 digits), ":04:", ":05:" and three more lines of the
//            first line's own address, ":07:" file name upper-cased
//   message  one per order line, numbered through the file (6 digits):
//            "{1:F01" own bank, "XXXXAXXX0001", number "}{2:I100" receiver
//            (SWIFT or payee bank filled with "X" to 11) "AN1}{4:", then
//            :20: :32A: :50: :52D: (own account twice, currency pair, payment
//            title code and countries) [:57A:] :57D: :59: :70: :71A: :72:
//            (contact and title) and "-}"
// Bank 0800 writes the long form (:20: with 16 blanks, the own address
// after :50:, BN1/OUR/BN2, padded contact and title), bank 7500 takes EUR
// where the own address has no currency (else CZK).
//
// Texts are converted to the SWIFT character set: accents removed, every
// other character a blank, and no line of a value begins with ":" or "-", so
// no partner text can end a message or start a tag.
#pragma once

#include <string_view>

#include "bank/formats/UnitEntries.h"

namespace qir {

struct tOrderOutputValues;

bool WritePaymentOrdersMt100Mccfa(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                  TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                  str10& created, std::string_view bankCode);

// The proposed name: path + prefix + MM + DD + "." + extension, cut to 79.
ShortStr<79> BuildMt100FileName(const tOrderOutputValues& dialog);
// The output dialog over the values (path, prefix and extension set): true
// with the confirmed creation date and file name.
bool AskMt100OutputFile(tOrderOutputValues& values);

}  // namespace qir
