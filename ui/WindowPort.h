// The real windows behind the window port of the lower layers
// (base/UiPort.h): messages, decisions, the file-busy wait, the data-error
// report and the notices of the record layer.
#pragma once

namespace qir {

class tUiPort;

// Installs the window port; the program calls it once the application object
// exists. Returns the previously installed port.
tUiPort* InstallWindowPort();

// The window port itself (not installed by this call).
tUiPort& WindowPort();

}  // namespace qir
