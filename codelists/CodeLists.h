// The code lists' entries into the main window's commands.
#pragma once

namespace qir {

// Fills the main window's commands served by the code lists; the program
// calls it once before the main window exists.
void InstallCodeLists();

}  // namespace qir
