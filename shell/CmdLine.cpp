/*
 * Keeps the parameters in one file-local vector that each setter replaces wholesale; ParamStr
 * reads it by 1-based index.
 */
#include "shell/CmdLine.h"

#include "base/Cp1250.h"

namespace qir {

namespace {
std::vector<std::string> gParams;
}  // namespace

void SetCommandLine(int argc, char** argv) {
  std::vector<std::string> params;
  // argv[0], the program name, is skipped, so parameter 1 is gParams[0].
  for (int i = 1; i < argc; ++i) params.push_back(FromUtf8(argv[i]));
  gParams = std::move(params);
}

void SetCommandLineParams(std::vector<std::string> params) { gParams = std::move(params); }

int ParamCount() { return static_cast<int>(gParams.size()); }

Str ParamStr(int index) {
  if (index < 1 || index > ParamCount()) return {};
  return Str(gParams[static_cast<std::size_t>(index - 1)]);
}

}  // namespace qir
