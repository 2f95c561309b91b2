// main() of the print program, installed in the program directory as
// "Qir_Tisk.exe" and as "Qir_PrMa.exe" (reports/PrintProgram.h).
#include <QApplication>
#include <string>
#include <vector>

#include "reports/PrintProgram.h"
#include "ui/QtText.h"

int main(int argc, char** argv) {
  // Qt is given only the program name: a file name is the program's own.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  qir::InstallQtCzechTranslations();
  std::vector<std::string> args(argv + 1, argv + argc);
  return qir::RunPrintProgram(args);
}
