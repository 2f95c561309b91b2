#include "bank/workflow/BankWorkflow.h"

#include "bank/workflow/B_Rol_BP.h"
#include "bank/workflow/b_Opis.h"
#include "bank/workflow/b_Vstup.h"
#include "bank/workflow/b_Vystup.h"
#include "shell/BANKA.h"

namespace qir {

void InstallBankWorkflow() {
  MainCommands.RunStatementImport = RunStatementImport;
  MainCommands.RunPaymentOrderExport = RunPaymentOrderExport;
  MainCommands.RunStatementPrint = RunStatementPrint;
  MainCommands.RunBankCaseEditor = RunBankCaseEditor;
}

}  // namespace qir
