// Other programs that show what the registers answered: a web browser on an
// address, the desktop's own opener on an address or a file. A program is
// started with its arguments as a list, never through a shell; the address
// or path is always one argument.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qir {

// Starts `program` with `arguments`; an empty program means the desktop's
// opener of the one argument. False when nothing could be started.
using tOuterProgramStarter = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
// Tests put a recording fake here; an empty function restores the real one.
void SetOuterProgramStarter(tOuterProgramStarter starter);

// The browser named (windows-1250) on the address; an empty name, and the
// Windows browser "IExplore" that the settings may still name, give the
// desktop's opener.
bool OpenInBrowser(std::string_view browser, std::string_view address);
// The desktop's opener on an address or a file (windows-1250).
bool OpenWithDesktop(std::string_view target);

}  // namespace qir
