// The program entry of QIR_BANK: the window layer's services, the parameter
// vault and the rights hook are installed, the main window is created and the
// message loop runs until it closes.
#pragma once

namespace qir {

// Everything the program installs before the main window exists; the
// application object must exist. Returns nothing: no step can fail.
void PrepareProgram(int argc, char** argv);

// Creates the main window and the picture store, runs the message loop and
// releases the data engine at the end; the process's exit code.
int RunProgram();

}  // namespace qir
