// qir_make_demo <folder>: writes a demo installation into an empty or new
// folder; its program directory is the folder itself. The print program of
// the build is linked into it as "Qir_Tisk.exe" and "Qir_PrMa.exe".
#include <cstdio>
#include <filesystem>

#include "bank/workflow/StatementDemo.h"
#include "base/Cp1250.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "reports/DemoForms.h"
#include "shell/DemoInstall.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qir_make_demo <folder>\n");
    return 2;
  }
  qir::tDemoInstallation made;
  bool ok = qir::MakeDemoInstallation(qir::FromUtf8(argv[1]), made);
  if (ok) ok = qir::WriteDemoForms(made);
  if (ok) ok = qir::WriteStatementDocumentDemo(made);
  qir::tEngine::Get().Shutdown();
  if (!ok) return 1;
#ifdef QIR_PRINT_PROGRAM
  const std::filesystem::path dir = qir::NativePath(made.ProgramDir);
  for (const char* name : {"Qir_Tisk.exe", "Qir_PrMa.exe"}) {
    std::error_code ec;
    std::filesystem::create_symlink(QIR_PRINT_PROGRAM, dir / name, ec);
    if (ec) std::fprintf(stderr, "qir_make_demo: %s: %s\n", name, ec.message().c_str());
  }
#endif
  std::printf("%s\n", qir::ToUtf8(made.ProgramDir).c_str());
  return 0;
}
