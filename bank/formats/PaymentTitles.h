// The payment-title code list of the foreign payments (LBPT, "Číselník
// platebních titulů"): the text of each numeric payment-title code that an
// order carries in STATISTICKY_KOD. The bank module only reads it. The file
// lies beside the payment orders (LBPU) in the fiscal-year directory of the
// bank data path; key 1 is CISLO as 3 digits.
#pragma once

#include <string_view>

#include "records/FileKeys.h"
#include "records/PaymentOrderRecords.h"

namespace qir {

// LBPT with its record, caption and key from the record index and the key
// catalogue.
class TPaymentTitleFile : public tKeyedFile {
 public:
  TPaymentTitleFile();
};

// The title of a code ("7" and "007" are the same): the record is cleared,
// LBPT is opened shared (created empty when missing) for this call alone,
// and the code (a text that is no number reads 0) is searched exactly. False
// when the file cannot be opened or has no such code; title then holds only
// CISLO.
bool FindPaymentTitle(std::string_view code, TPaymentTitleRecord& title);

}  // namespace qir
