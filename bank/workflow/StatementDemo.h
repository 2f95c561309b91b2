// What the demo installation needs for a statement to end in a saved
// document: the own address of the demo account with its bank account and
// bank document kind, the predefined accounts of unpaired items, and open
// invoices with the variable symbols of the demo's GPC statements.
#pragma once

#include "shell/DemoInstall.h"

namespace qir {

// Adds them to a demo installation just written; false when a file could
// not be written.
bool WriteStatementDocumentDemo(const tDemoInstallation& made);

}  // namespace qir
