// The choice of a bank format: the pick list of the formats defined in
// "QIR_BANK.INI" and the loading of the chosen format's parameters. Every
// bank run (statement import, statement printout, payment-order export)
// starts with StartBankRun.
//
// The definition file lies directly in the bank module's data path
// (CA_B_Cesta), not in a fiscal-year folder. An opener line "# > " carries
// the format identifier (7 characters: bank code, "/", variant, one more)
// and the bank's name; see bank/formats/BankParams.h for the parameter lines.
#pragma once

#include <memory>
#include <string_view>

#include "bank/formats/BankParams.h"
#include "base/Str.h"
#include "ui/A_RolMem.h"

namespace qir {

// The definition file of the installation: CA_B_Cesta + "QIR_BANK.INI".
Str BankDefinitionFile();

// The list of the formats: one line per opener, in file order, each a blank
// and the opener's text.
class tRolovaniMem : public TRolMem {
 public:
  explicit tRolovaniMem(std::string_view fileName, QWidget* parent = nullptr);
  ~tRolovaniMem() override;

  bool OpenSource() override;
  void CloseSource() override;
  void NextLine(int n, Str& line) override;

 private:
  struct tSource;
  Str fileName_;
  std::unique_ptr<tSource> source_;
};

// Lets the user choose a format (one defined format is taken without the
// list). True with the chosen line's first 7 characters, trimmed before the
// cut, so a six-character identifier comes with the blank after it.
bool PickBankInstitution(Str& formatId);

// Loads the block of formatId from the installation's definition file.
bool LoadBankParameters(std::string_view formatId, TBankParamBlock& block);

// The common start of a bank run: the status text, the existence of the
// definition file, the choice of the format and the loading of its block.
// False when the run must end; every refusal has shown its message. The
// block exists afterwards whenever the loading was reached.
bool StartBankRun(std::string_view statusText, Str& formatId, std::unique_ptr<TBankParamBlock>& block);

}  // namespace qir
