#include "shell/Qir_Bank.h"

#include <QApplication>

#include "records/Engine.h"
#include "records/Paths.h"
#include "shell/AccessRights.h"
#include "shell/BANKA.h"
#include "shell/CmdLine.h"
#include "shell/FiscalYearDialog.h"
#include "shell/SuiteModules.h"
#include "shell/Trezor.h"
#include "ui/Bmp.h"
#include "ui/Kalendar.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/WindowPort.h"

namespace qir {

void PrepareProgram(int argc, char** argv) {
  // The parameters hold the password: they are kept, never written anywhere.
  SetCommandLine(argc, argv);
  QApplication::setApplicationName(QStr("Banka QIR"));
  InstallQtCzechTranslations();
  InstallWindowPort();
  InstallFiscalYearDialog();
  InstallVaultParams();
  InstallCodeListRights();
  InstallCalendarAndCalculator();
  RunningModuleNumber = ModuleNumber();
  SetColorScheme(1);
  // QIR.CFG of the directory current at the start names the work directory.
  SettleWorkDir();
}

int RunProgram() {
  FirstPaintDone = false;
  int result = 0;
  {
    TBanka_Form form;
    BmpStore();
    form.show();
    result = QApplication::exec();
  }
  tEngine::Get().Shutdown();
  return result;
}

}  // namespace qir
