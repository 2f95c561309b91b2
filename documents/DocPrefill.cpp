// Prefills of an accounting document: the copy of a document of another
// year, an accounting case, an issued compensation and a payment order.
#include "documents/U_Radky.h"

namespace qir {

void TAcctDocLines::CopyDocumentFromYear() {}

void TAcctDocLines::PrefillFromAccountingCase(const TAccountingCaseRecord&) {}

bool TAcctDocLines::PrefillFromCompensation() { return false; }

bool TAcctDocLines::PrefillFromPaymentOrder() { return false; }

}  // namespace qir
