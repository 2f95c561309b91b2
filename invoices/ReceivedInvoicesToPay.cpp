#include "invoices/ReceivedInvoicesToPay.h"

#include "ui/a_Select.h"

namespace qir {

// Until the received-invoice selector exists nothing is chosen.
bool SelectReceivedInvoicesToPay(std::string_view, bool, tFileLH*, tFileLFUF*, std::string_view,
                                 std::string_view, std::uint8_t, std::uint8_t, bool, bool, str15& chosenIdent,
                                 TSelectionFile*& selection, std::unique_ptr<TSelector>& selector,
                                 std::uint8_t, std::uint8_t&) {
  chosenIdent = str15();
  selection = nullptr;
  selector.reset();
  return false;
}

bool SelectReceivedInvoiceByVs(tFileLH*, tFileLFUF*, std::string_view, TReceivedInvoiceHeaderRec& header) {
  header = TReceivedInvoiceHeaderRec{};
  return false;
}

}  // namespace qir
