// The statement printout: a bank file read as the import reads it, one
// statement chosen and printed through a print form of type 10 (BANKA).
// Nothing is posted.
//
// The form gets the statement through these acronyms.
//   header: CIS, POL (4 digits), CISUCTU_VYPIS, SME_VYPIS, CISUCTU_SME_VYPIS,
//           ZKRNAZEV_VYPIS, POCZUST, DEBET, KREDIT, KONZUST (amounts 14 wide,
//           2 decimals), DATPZUST, DATVYPISU
//   item:   RAD ("   1"), RADT ("   1."), CISUCTU_DODODB, SME_DODODB,
//           CISUCTU_SME_DODODB, ZKRNAZEV_DODODB, DOKLAD, DEBET, KREDIT,
//           DEBETKREDIT20 (the amount and six blanks for a debit, six blanks
//           and the amount for a credit), VARSYM, KS, SPECSYM, DATSPLAT, DATPOL
// ".SPEC" line CELASTRANA: the last page is not filled with blank lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "bank/formats/StatementFiles.h"
#include "reports/AkroOpis.h"
#include "reports/r_ForFil.h"

namespace qir {

// The form type of the statement printout.
inline constexpr std::uint8_t kStatementFormType = 10;

// The report output of one statement over the work files "BH" and "BR".
class TStatementReportOutput : public tAkroOpis {
 public:
  const std::type_info* GetTypeZahlaviFile() override;
  // The work files are always the creator's.
  void OpenFile() override {}
  void CloseFile() override {}
  void ReadExtraSections() override { ReadStatementSpec(); }
  void Run(std::string_view rest) override { PrintStatement(rest); }
  void BeforeReport() override;
  bool NextRecord() override;
  bool IsEnd() override;

  // Prints the statement of the key (account left-aligned in 18 characters
  // and the number as 4 digits); nothing when its header is missing.
  void PrintStatement(std::string_view key);
  // The ".SPEC" section: -1 without it, 1 when an end line was met, else the
  // number of form lines.
  std::int32_t ReadStatementSpec();

  TStatementHeaderRec Header{};
  TStatementLineRec Item{};

 private:
  bool haveItem_ = false;
  void ReadItem(std::int32_t recNo);
};

// The print-forms file of the statement printout.
class TStatementFormFile : public TFormFile {
 public:
  void PrintForm(std::string_view rest, const std::vector<Str>& formLines, const tFormListEntry& entry,
                 TTextListing* listing, tAcronymCollection* acronyms, std::vector<Str>* scriptLines) override;
  // The accounting notes (kind 5), or kind 1 when such a notes file was given.
  std::uint8_t NotesKind() override;
};

// The key of a statement in "BH" and of its first item in "BR".
Str StatementPrintKey(std::string_view account, std::uint16_t statementNo);

// Lets the user choose a form of type 10 and prints the statement with it.
void PrintStatementWithForm(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            std::string_view account, std::uint16_t statementNo);

// The menu command "Opis bankovního výpisu".
void RunStatementPrint();

}  // namespace qir
