// Bulk payment of invoices: the amount of an off-balance foreign-currency
// line split among chosen invoices of that currency, one payment line each.
#pragma once

#include <cstdint>

namespace qir {

class TAcctDocLines;
class TAcctDocHeader;

// variant: Ctrl F (true) or Ctrl R (false). True when payment lines were
// written.
bool BulkInvoicePayment(TAcctDocLines& lines, TAcctDocHeader& header, std::uint16_t month, std::uint16_t year,
                        bool variant);

}  // namespace qir
