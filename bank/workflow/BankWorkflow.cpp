/*
 * Connects the bank workflow to the shell. InstallBankWorkflow stores the four bank entry points
 * (statement import, payment-order export, statement print, bank-case editor) into MainCommands.
 * InstallModuleServices calls every layer's installer once, the bank workflow last.
 */
#include "bank/workflow/BankWorkflow.h"

#include "bank/workflow/B_Rol_BP.h"
#include "bank/workflow/b_Opis.h"
#include "bank/workflow/b_Vstup.h"
#include "bank/workflow/b_Vystup.h"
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
#include "shell/BANKA.h"

namespace qir {

void InstallBankWorkflow() {
  MainCommands.RunStatementImport = RunStatementImport;
  MainCommands.RunPaymentOrderExport = RunPaymentOrderExport;
  MainCommands.RunStatementPrint = RunStatementPrint;
  MainCommands.RunBankCaseEditor = RunBankCaseEditor;
}

void InstallModuleServices() {
  InstallTextListing();
  InstallUserSqlOutputs();
  InstallCodeLists();
  InstallPartners();
  InstallCodeListForms();
  InstallInvoiceBooks();
  // The notes module gets AskFileName as its file-name question; this is a setter, not an
  // installer.
  SetNotesFileNameAsk(AskFileName);
  InstallPapCodes();
  InstallInvoiceAttachments();
  InstallOffBalanceLineLookup();
  InstallInvoiceOverviews();
  InstallBankWorkflow();
}

}  // namespace qir
