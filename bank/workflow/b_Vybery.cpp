/*
 * Builds the bank-format pick list from the opener lines of the definition file, then runs the
 * common start of a bank run. tRolovaniMem reads the file through a tBankInputFile that exists
 * only between OpenSource and CloseSource, and each NextLine call yields the next "# > " opener as
 * one list line. PickBankInstitution fills the list, takes a single entry without showing it and
 * cuts the identifier from the chosen line. StartBankRun checks that the file exists, then picks
 * the format and loads its block.
 */
#include "bank/workflow/b_Vybery.h"

#include "bank/formats/BankInput.h"
#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "shell/InstallFiles.h"
#include "ui/ModalRun.h"
#include "ui/Screen.h"

namespace qir {

namespace {

constexpr std::string_view kFunctionEnds = "Funkce končí."_w;
constexpr std::uint16_t kFormatListWindow = 60;

}  // namespace

Str BankDefinitionFile() { return Str(ProgramInstallRecord.CA_B_Cesta) + kBankDefinitionFileName; }

struct tRolovaniMem::tSource {
  tBankInputFile file;
};

tRolovaniMem::tRolovaniMem(std::string_view fileName, QWidget* parent)
    : TRolMem(parent), fileName_(fileName) {}

tRolovaniMem::~tRolovaniMem() = default;

// A fresh source is made on every open, so a reopened list reads the file from its start again.
bool tRolovaniMem::OpenSource() {
  source_ = std::make_unique<tSource>();
  if (source_->file.Open(fileName_)) return true;
  Ui().ShowMessage(MessageKind::Error,
                   "Nelze otevřít parametrický soubor definice bankovních ústavů [QIR_BANK.INI]."_w,
                   kFunctionEnds);
  return false;
}

void tRolovaniMem::CloseSource() { source_.reset(); }

void tRolovaniMem::NextLine(int n, Str& line) {
  line.clear();
  if (!source_) return;
  Str raw;
  // Reading resumes where the last call stopped and skips every line that is not an opener; at end
  // of file `line` stays empty.
  while (ReadTextLine(source_->file, raw)) {
    const Str trimmed = TrimStr(raw);
    // Five characters after trimming is the shortest line that can hold the marker and one more
    // character.
    if (trimmed.size() < 5 || trimmed.view().substr(0, 4) != "# > ") continue;
    const Str rest = TrimStr(trimmed.view().substr(4));
    if (rest.empty()) continue;
    line = " " + rest;
    return;
  }
}

bool PickBankInstitution(Str& formatId) {
  formatId.clear();
  tRolovaniMem list(BankDefinitionFile(), MainForm());
  if (!list.Init(70, 11, " Výběr bankovního ústavu "_w, " Banka    Název bankovního ústavu"_w,
                 kFormatListWindow)) {
    list.Done();
    return false;
  }
  Str chosen;
  if (list.Count == 0) {
    list.Done();
    Ui().ShowMessage(MessageKind::Error,
                     "Parametrický soubor definice bankovních ústavů [QIR_BANK.INI] neobsahuje jediný "
                     "bankovní ústav."_w,
                     kFunctionEnds);
    return false;
  }
  if (list.Count == 1) {
    chosen = list.Line(0);
  } else {
    const int result = list.Execute();
    if (result == mrOk) chosen = list.SelectedLine();
  }
  list.Done();
  if (chosen.empty()) return false;
  // Trimming drops the blank that NextLine put in front: " ABCDEFG name" gives "ABCDEFG".
  formatId = TrimStr(chosen).view().substr(0, 7);
  return true;
}

bool LoadBankParameters(std::string_view formatId, TBankParamBlock& block) {
  return LoadBankParametersFile(BankDefinitionFile(), formatId, block);
}

bool StartBankRun(std::string_view statusText, Str& formatId, std::unique_ptr<TBankParamBlock>& block) {
  SetStatusBarText(statusText);
  // Checked before the list, so a missing file gets this message rather than the open failure in
  // OpenSource.
  if (!FileExists(BankDefinitionFile())) {
    Ui().ShowMessage(MessageKind::Error,
                     "Neexistuje parametrický soubor [QIR_BANK.INI] definice bankovních ústavů"_w,
                     kFunctionEnds);
    return false;
  }
  if (!PickBankInstitution(formatId)) return false;
  block = std::make_unique<TBankParamBlock>();
  return LoadBankParameters(formatId, *block);
}

}  // namespace qir
