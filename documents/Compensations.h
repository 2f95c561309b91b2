// Compensation proposals: the header file UKoH and the lines file UKoP (the
// layouts of the accounting-document header and line), the check of an
// invoice being paid against the proposals, the deletion of a proposal that
// a saved document settles, the proposal list and the print of a proposal
// with a report-library template.
//
// In a proposal header IDENTIFIKACE is the proposal (series "Komp"),
// POZNAMKA the partner's name, ZAKAZKA the partner's classification,
// CELKEM_MD the compensated amount in the domestic currency and CELKEM_DAL
// the amount in the foreign currency MENA (empty MENA: domestic). In a line
// KLICVSTUPU holds the key of the invoice the line offsets.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "documents/AcctDocFiles.h"
#include "records/AcctDocRecs.h"
#include "ui/a_Browse.h"

namespace qir {

class tSoubor;

class TCompensationHeaderFile : public tKeyedFile {
 public:
  TCompensationHeaderFile() : TCompensationHeaderFile(AcctDocDirectory().view()) {}
  explicit TCompensationHeaderFile(std::string_view directory) : tKeyedFile("UKoH", directory) {}
};

class TCompensationLineFile : public tKeyedFile {
 public:
  TCompensationLineFile() : TCompensationLineFile(AcctDocDirectory().view()) {}
  explicit TCompensationLineFile(std::string_view directory) : tKeyedFile("UKoP", directory) {}
};

using tCompensationHeaders = std::unique_ptr<TCompensationHeaderFile>;
using tCompensationLines = std::unique_ptr<TCompensationLineFile>;

// The form type of the proposal print.
inline constexpr std::uint8_t kCompensationFormType = 56;

// Both files open (true) or both empty. Shared: created when missing, no
// waiting, "Soubory návrhů kompenzací nelze otevřít." on failure; exclusive:
// waiting, and on failure the question whether to try again.
bool OpenCompensationFiles(tCompensationHeaders& headers, tCompensationLines& lines, bool exclusive);
void CloseCompensationFiles(tCompensationHeaders& headers, tCompensationLines& lines);

// True when the user decided to leave the invoice (first 15 characters of
// the key) out of the payment because a proposal in the same currency
// offsets it. informOnly: every such proposal line is shown as an
// information and the result is false.
bool CheckInvoiceInCompensations(TCompensationLineFile& lines, std::string_view invoiceKey,
                                 std::string_view currency, std::string_view name, std::string_view varSymbol,
                                 bool informOnly);
// The text that names the proposal line offsetting the invoice.
Str CompensationUseText(const TAcctDocLineRec& line, std::string_view invoiceKey, std::string_view name,
                        std::string_view varSymbol);

// Deletes the proposal with all its lines as one change. Empty file objects
// are opened shared for the call. With lockFiles both tables are locked
// first (one try each; on a refusal the user may retry or end with
// "Konec"). True when the proposal is gone (or was never there); false when
// the files did not open, the user gave up or the change failed.
bool DeleteCompensationProposal(std::string_view identification, bool lockFiles,
                                tCompensationHeaders& headers, tCompensationLines& lines);

// The proposal list over the caller's files (or its own when null); true with
// the identification of the chosen row.
bool ChooseCompensationProposal(TCompensationHeaderFile* headers, TCompensationLineFile* lines,
                                str15& identification);

// The heading and the row text of the proposal list.
Str CompensationListHeading();
Str CompensationListLine(const TAcctDocHeaderRec& header);

// The user chooses a form of type 56; true with the template's name only
// when a report-library template was chosen.
bool ChooseCompensationForm(Str& templateName);

// One proposal into a print table (files given as null are opened for the
// call). Mode 1 or 3 prints it with the template under "Opis kompenzace"
// and gives true; another mode leaves the table unprinted, puts its full
// file name into tableName and gives false.
bool PrintCompensationWithTemplate(std::string_view identification, std::uint8_t mode,
                                   std::string_view templateName, tSoubor* headers, tSoubor* lines,
                                   tSoubor* notes, Str& tableName);

// The proposal list.
class tRolovaniKomp : public TBrowser {
 public:
  tRolovaniKomp(TCompensationHeaderFile* headers, TCompensationLineFile* lines, QWidget* parent = nullptr);
  ~tRolovaniKomp() override;

  bool OpenFile() override;
  bool SetLength_BufferOfRecord_BufferOfHash() override;
  void CloseFile() override;
  void IndexCaption(Str& caption) override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;
  void FormatLine(int row, Str& line) override;
  void KeyOfRow(int row, Str& key) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PrintList() override;

  TCompensationHeaderFile* Headers = nullptr;
  TCompensationLineFile* Lines = nullptr;
  bool OwnFiles = false;
  std::vector<TAcctDocHeaderRec> BufferOfRecord;
  bool Chosen = false;
  TAcctDocHeaderRec ChosenRecord{};

 private:
  tCompensationHeaders ownHeaders_;
  tCompensationLines ownLines_;
};

}  // namespace qir
