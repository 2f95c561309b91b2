// qir_make_demo <folder>: writes a demo installation into an empty or new
// folder; its program directory is the folder itself.
#include <cstdio>

#include "base/Cp1250.h"
#include "records/Engine.h"
#include "shell/DemoInstall.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qir_make_demo <folder>\n");
    return 2;
  }
  qir::tDemoInstallation made;
  const bool ok = qir::MakeDemoInstallation(qir::FromUtf8(argv[1]), made);
  qir::tEngine::Get().Shutdown();
  if (!ok) return 1;
  std::printf("%s\n", qir::ToUtf8(made.ProgramDir).c_str());
  return 0;
}
