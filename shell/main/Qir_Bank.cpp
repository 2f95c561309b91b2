// main() of QIR_BANK. The subsystems above the shell install their services
// here; the rest of the entry lives in the shell (shell/Qir_Bank.h).
#include <QApplication>

#include "bank/workflow/BankWorkflow.h"
#include "reports/TextListing.h"
#include "shell/Qir_Bank.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qir::PrepareProgram(argc, argv);
  qir::InstallTextListing();
  qir::InstallBankWorkflow();
  return qir::RunProgram();
}
