// Lines from the open items of saldo accounts (F8, Ctrl F8) and their
// transfer to an off-balance account (Alt F8).
#include "documents/U_Radky.h"

namespace qir {

bool TAcctDocLines::PrefillFromOpenItems(bool) { return false; }

bool TAcctDocLines::TransferToOffBalance() { return false; }

}  // namespace qir
