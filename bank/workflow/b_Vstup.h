// Statement import: the menu entry, the dispatch of a format identifier to
// its statement reader, and the list from which the user chooses one of the
// statements read.
//
// A run: choice of the format and its parameters (b_Vybery), new statement
// work files "BH" and "BR" write-locked for the run, the reader of the
// identifier fills them, the user picks a statement, the statement goes on to
// the accounting document. The work files and the parameter block live
// exactly as long as the run and go on every way out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "bank/formats/BankParams.h"
#include "bank/formats/StatementFiles.h"
#include "base/Cp1250.h"
#include "base/Str.h"
#include "ui/a_Browse.h"

namespace qir {

// Several invoices may be marked for one statement item (on), or one invoice
// is picked (off). Set from BANKA_SELEKCE_FAKTUR at the start of each import.
inline bool InvoiceSelectionMode = false;

// What a reader gets besides the work files and the parameter block.
enum class tReaderExtra : std::uint8_t { None, BankCode, PrintFlag };

using tStatementReaderCall = bool (*)(TStatementHeaderFile& headers, TStatementLineFile& lines,
                                      const TBankParamBlock& block, std::string_view bankCode,
                                      bool printOnly);

// One row of the reader table: the first Length characters of the identifier
// equal Identifier. A row of 4 characters marked OtherVariants serves the
// bank code only when no row of 6 or 7 characters of the same code matches.
struct tStatementReaderRow {
  std::uint8_t Length;
  std::string_view Identifier;
  bool OtherVariants;
  std::string_view Reader;
  tReaderExtra Extra;
  tStatementReaderCall Read;
};

// The reader table, in the order in which the identifiers are tested.
const std::vector<tStatementReaderRow>& StatementReaders();
// The row that serves formatId, or nullptr when none does.
const tStatementReaderRow* FindStatementReader(std::string_view formatId);

// Reads the bank's file of formatId into new work files and lets the user
// choose a statement. True with the chosen statement's account and number.
// The work files are created here and left to the caller, who erases them
// whatever the result.
bool DispatchStatementReader(std::string_view formatId, const TBankParamBlock& block,
                             TStatementHeaderFile& headers, TStatementLineFile& lines, ShortStr<18>& account,
                             std::uint16_t& statementNo, bool printOnly);

// The step after the choice: unset, the statement's accounting document
// (BuildStatementDocument of bank/workflow/StatementDocument.h); tests put
// their own step here.
using tStatementDocumentBuilder =
    std::function<void(TStatementHeaderFile& headers, TStatementLineFile& lines, const ShortStr<18>& account,
                       std::string_view bankCode, std::uint16_t statementNo, const TBankParamBlock& block)>;
inline tStatementDocumentBuilder StatementDocumentStep;

// What one import or printout holds: the parameter block and the two work
// files, released and erased on every way out.
struct tStatementRun {
  std::unique_ptr<TBankParamBlock> block;
  TStatementHeaderFile headers;
  TStatementLineFile lines;
  ~tStatementRun();
};

// The menu command "Vstup bankovních výpisů".
void RunStatementImport();

// The statement list over the header work file: one row per statement in
// the order of account and statement number; Enter chooses the row.
class tVyberVypis : public TBrowser {
 public:
  explicit tVyberVypis(TStatementHeaderFile& headers, QWidget* parent = nullptr);

  bool OpenFile() override;
  bool SetLength_BufferOfRecord_BufferOfHash() override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;
  void FormatLine(int row, Str& line) override;
  void KeyOfRow(int row, Str& key) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;

  std::int32_t ChosenRecNo = 0;
  std::vector<TStatementHeaderRec> BufferOfRecord;

 private:
  TStatementHeaderFile& headers_;
};

// The row text of one statement in the list.
Str StatementListLine(const TStatementHeaderRec& header);

inline constexpr std::string_view kStatementListHeader =
    "Č.výp/Počet pol.        Číslo účtu Datum výp./Koneč.zůstatek Počáteční zůst/Datum               Debet "
    "        Kredit"_w;

}  // namespace qir
