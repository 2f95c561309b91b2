#include "bank/workflow/BankWorkflow.h"

#include "bank/workflow/b_Vstup.h"
#include "bank/workflow/b_Vystup.h"
#include "shell/BANKA.h"

namespace qir {

void InstallBankWorkflow() {
  MainCommands.RunStatementImport = RunStatementImport;
  MainCommands.RunPaymentOrderExport = RunPaymentOrderExport;
}

}  // namespace qir
