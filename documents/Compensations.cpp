#include "documents/Compensations.h"

namespace qir {

// Until the proposals are kept no file opens, no invoice is held back and
// nothing is chosen.
bool OpenCompensationFiles(tCompensationHeaders& headers, tCompensationLines& lines, bool) {
  headers.reset();
  lines.reset();
  return false;
}

bool CheckInvoiceInCompensations(TCompensationLineFile&, std::string_view, std::string_view, std::string_view,
                                 std::string_view, bool) {
  return false;
}

void DeleteCompensationProposal(std::string_view, bool, tCompensationHeaders&, tCompensationLines&) {}

bool ChooseCompensationProposal(TCompensationHeaderFile*, TCompensationLineFile*, str15& identification) {
  identification = str15();
  return false;
}

}  // namespace qir
