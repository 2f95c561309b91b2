// main() of QIR_BANK. The subsystems above the shell install their services
// here; the rest of the entry lives in the shell (shell/Qir_Bank.h).
#include <QApplication>

#include "bank/workflow/BankWorkflow.h"
#include "shell/Qir_Bank.h"

int main(int argc, char** argv) {
  // The parameters are the program's own (a password may read "-reverse"):
  // Qt is given only the program name, so it takes none of them away.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  qir::PrepareProgram(argc, argv);
  qir::InstallModuleServices();
  return qir::RunProgram();
}
