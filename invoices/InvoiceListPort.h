// What the invoice lists ask of the layers above them: the attached
// documents of an invoice and the invoice's detail with its payments. The
// layers that own them fill the port at start-up; a service not filled does
// nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "records/InvoiceRecords.h"

namespace qir {

class tSoubor;

struct tInvoiceListPort {
  // The documents named in the invoice's DOKUMENTY fields, for viewing.
  std::function<void(const TIssuedInvoiceHeaderRec& header)> ShowIssuedInvoiceAttachments;
  // The invoice with its payments in `payments` (FaUF).
  std::function<void(const TIssuedInvoiceHeaderRec& header, tSoubor* payments)> ShowIssuedInvoiceDetail;
  // The off-balance evidence (KomplUhr_UD, KomplUhr_Rad) of line `line` of
  // accounting document `doc`; false when the line is not there.
  std::function<bool(std::string_view doc, std::int32_t line, str15& offBalanceDoc, std::int32_t& offBalanceLine)>
      ReadOffBalanceLine;
  // The same for a received invoice, with its header file (LFHL) and its
  // payments (LFUF), for viewing.
  std::function<void(const TReceivedInvoiceHeaderRec& header)> ShowReceivedInvoiceAttachments;
  std::function<void(const TReceivedInvoiceHeaderRec& header, tSoubor* headers, tSoubor* payments)>
      ShowReceivedInvoiceDetail;
};
inline tInvoiceListPort InvoiceListPort;

}  // namespace qir
