// The command-line parameters of the program, as windows-1250 texts.
// Parameter 1 is the password, 2 the customer station of a multi-version
// installation; a "/U" parameter anywhere chooses the fiscal year.
#pragma once

#include <string>
#include <vector>

#include "base/Str.h"

namespace qir {

// Takes the parameters (UTF-8 from the system) at program start.
void SetCommandLine(int argc, char** argv);
// Replaces the parameters (windows-1250), without the program name.
void SetCommandLineParams(std::vector<std::string> params);

int ParamCount();
// Parameter 1..ParamCount(); empty outside.
Str ParamStr(int index);

}  // namespace qir
