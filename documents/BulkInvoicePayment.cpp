#include "documents/BulkInvoicePayment.h"

namespace qir {

bool BulkInvoicePayment(TAcctDocLines&, TAcctDocHeader&, std::uint16_t, std::uint16_t, bool) { return false; }

}  // namespace qir
