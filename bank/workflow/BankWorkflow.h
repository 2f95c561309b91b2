// The bank exchange workflow's entries into the main window's commands.
#pragma once

namespace qir {

// Fills the main window's commands served by the bank workflow; the program
// calls it once before the main window exists.
void InstallBankWorkflow();

// Installs every service of the layers above the shell that the program
// runs with (the listing, code lists, partners, invoices, documents and the
// bank workflow); the program calls it once before the main window exists.
void InstallModuleServices();

}  // namespace qir
