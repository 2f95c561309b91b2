#include "bank/workflow/b_VyberFa.h"

namespace qir {

void tSelectionEraser::operator()(TSelectionFile* file) const {
  if (!file) return;
  file->DeleteFile();
  delete file;
}

// The list windows come with the invoice lists they derive from; until then
// nothing can be shown and nothing is chosen.

bool PickIssuedInvoiceByVS(std::string_view, TIssuedInvoiceHeaderRec&, tSoubor*, bool,
                           const TStatementLineRec&) {
  return false;
}

bool PickReceivedInvoiceByVS(std::string_view, TReceivedInvoiceHeaderRec&, tSoubor*, bool,
                             const TStatementLineRec&) {
  return false;
}

bool SelectIssuedInvoicesByVS(std::string_view, TIssuedInvoiceHeaderRec& invoice, tSoubor*, bool,
                              const TStatementLineRec&, tInvoiceSelection& selection) {
  invoice = TIssuedInvoiceHeaderRec{};
  selection.reset();
  return false;
}

bool SelectReceivedInvoicesByVS(std::string_view, TReceivedInvoiceHeaderRec& invoice, tSoubor*, bool,
                                const TStatementLineRec&, tInvoiceSelection& selection) {
  invoice = TReceivedInvoiceHeaderRec{};
  selection.reset();
  return false;
}

}  // namespace qir
