// main() of QIR_BANK. The subsystems above the shell install their services
// here; the rest of the entry lives in the shell (shell/Qir_Bank.h).
#include <QApplication>

#include "bank/workflow/BankWorkflow.h"
#include "codelists/CodeLists.h"
#include "documents/AcctDocFiles.h"
#include "documents/Attachments.h"
#include "documents/DocNotes.h"
#include "documents/PapCodes.h"
#include "invoices/InvoiceOverview.h"
#include "invoices/IssuedInvoiceBooks.h"
#include "partners/CodeListForms.h"
#include "partners/Partners.h"
#include "partners/a_ExAdDlg.h"
#include "reports/TextListing.h"
#include "reports/a_SQL.h"
#include "shell/Qir_Bank.h"

int main(int argc, char** argv) {
  // The parameters are the program's own (a password may read "-reverse"):
  // Qt is given only the program name, so it takes none of them away.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  qir::PrepareProgram(argc, argv);
  qir::InstallTextListing();
  qir::InstallUserSqlOutputs();
  qir::InstallCodeLists();
  qir::InstallPartners();
  qir::InstallCodeListForms();
  qir::InstallInvoiceBooks();
  qir::SetNotesFileNameAsk(qir::AskFileName);
  qir::InstallPapCodes();
  qir::InstallInvoiceAttachments();
  qir::InstallOffBalanceLineLookup();
  qir::InstallInvoiceOverviews();
  qir::InstallBankWorkflow();
  return qir::RunProgram();
}
