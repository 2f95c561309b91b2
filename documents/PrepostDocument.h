// The pre-posting of a factual document (a cash, stock or invoice document, a
// movement of fixed assets): the accounting lines the document will produce,
// shown as an accounting document in which the user checks, completes or
// adjusts them before the factual document is saved.
//
// The factual document's F6 (TDocument::GeneratePrepost) creates the
// pre-posting document, fills it with the generated lines (PutGeneratedLine
// through WritePrepostLine) and runs it. The generated lines can't be deleted
// or duplicated; the user may add lines after them (TypRadku 6). F2 and F4
// write nothing to the accounting files: they give the key back to the
// factual document, which takes the lines back (ReadPrepostLine) and saves
// itself; F3 goes back without the changes.
//
//   TDocument::SetPrepostFactory([](std::int32_t kind, tSoubor* h, tSoubor* l) {
//     std::unique_ptr<TPrepostDocument> d;
//     CreatePrepostDocument(kind, h, l, d);
//     return std::unique_ptr<TDocument>(std::move(d));
//   });
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "documents/AcctDocument.h"
#include "documents/AcctRow.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"

namespace qir {

class tSoubor;

// The caption of the pre-posting window of a kind (the factual document's
// PrepostKind), and the letter of its stamp switch
// (OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_ + letter).
std::string_view PrepostCaption(std::int32_t kind);
char PrepostStampLetter(std::int32_t kind);
// The letter of the stamp switch by the source header file's code (PDHl P,
// FAHL F, LFHL L, SDHl S); 0 for any other file.
char StampLetterOfFile(std::string_view fileName);

class TPrepostHeader : public TAcctDocHeader {
 public:
  // The header write of the accounting header: the source is stamped.
  bool WriteHeader() override;
  bool RewriteHeader() override;
  bool AfterWriteHeader() override;

  // The factual document's header in the source header file (found by
  // KeyIndex and the formatted identification) gets the working date and
  // the time in OKAMZIK_DATE / OKAMZIK_TIME when the switch of its file's
  // letter is "ANO" or "ano". False only when found and the rewrite failed.
  bool StampSource();

  tSoubor* SourceHeaders = nullptr;
};

class TPrepostLines : public TAcctDocLines {
 public:
  // The lines area and the lines, as TAcctDocLines::Create does.
  static std::unique_ptr<TPrepostLines> Create(TOknoDokladu& window);
  static std::unique_ptr<TPrepostLines> Create(TOknoDokladu& window, const tAcctLineSettings& settings);

  // ---- overridden operations ---------------------------------------------------
  void CreateRowPanels(std::int32_t& createdRows, TOknoDokladu& window) override;
  bool StoreLine(std::int32_t n) override;
  bool ClearLine(std::int32_t n) override;
  bool IsLineToSave(std::int32_t n) override;
  bool OpenFiles() override;
  void CloseFiles() override;
  void RefreshRowPanel(int flag, std::int32_t line, std::int32_t row) override;
  bool KeyDispatcher(std::int32_t& row, int& key, Qt::KeyboardModifiers& shift) override;
  void WritePrepostLine(std::int32_t n, const TAcctDocLineRec& line, std::uint16_t kind) override;
  bool ReadPrepostLine(std::int32_t n, TAcctDocLineRec& line, std::uint16_t& kind) override;

  // ---- own operations -----------------------------------------------------------
  // Line n from the generation: the record becomes the line (a type below
  // 256 its TypRadku, the account loaded), stored, made current and shown.
  void PutGeneratedLine(std::int32_t n, const TAcctDocLineRec& line, std::uint16_t type);
  // Line n is one of the generated lines.
  bool IsGeneratedLine(std::int32_t n) const { return n >= 1 && n <= PrepostLimit; }

  // The source header file is SDHl (stock) / LFHL (received invoices).
  bool StockMode = false;
  bool ReceivedInvoiceMode = false;
};

// The row panel of the pre-posting lines.
class tRadekPredkontace : public tRadekUD {
 public:
  using tRadekUD::tRadekUD;

  void Init(std::int32_t row, TDocLines& lines, TOknoDokladu& form) override;
  void AkcePredVstupemDoRadku() override;
  // flag: the row is the current one (a row that is not shows every field).
  void ZakazEditaciPolozek(bool flag) override;
  // The account picker limited to the line's currency for SU and AE.
  bool UcetniRozvrhCiziMena();

  TPrepostLines& PL() const;
};

class TPrepostDocument : public TAcctDocument {
 public:
  // The pre-posting of kind (not 0) over the factual document's header and
  // lines files; null when the window, header or lines can't be made.
  static std::unique_ptr<TPrepostDocument> New(std::int32_t kind, tSoubor* sourceHeaders,
                                               tSoubor* sourceLines);
  ~TPrepostDocument() override;

  // ---- overridden operations, in slot order ---------------------------------
  void Done() override;
  bool CreateHeader(TOknoDokladu& window) override;
  bool CreateLines(TOknoDokladu& window) override;
  void AfterCreate() override;
  bool OpenFiles() override;
  void CloseFiles() override;
  bool LockFilesBeforeSave(bool retry) override;
  void UnlockFiles() override;
  void SetIdentificationFromKey(std::string_view key) override;
  bool BuildIdentification() override;
  bool CheckIdentification() override;
  void ShowHotkeys() override;
  bool SaveCore() override;
  void Print() override;
  void PrintAfterSave() override;
  bool CanEditNotes() override;
  void HotkeyHelpList(TOknoDokladu& window, int mode) override;
  int RunAsPrepost(std::int32_t kind, tSoubor* headerFile, tSoubor* linesFile,
                   std::string_view ident) override;

  TPrepostHeader* PrepostHeader() const;
  TPrepostLines* PrepostLines() const;

  std::int32_t Kind = 0;
  tSoubor* SourceHeaders = nullptr;
  tSoubor* SourceLines = nullptr;
  // The VAT-kind file and the chart of accounts were opened by this document.
  bool VatKindsOpened = false;
  bool ChartOpened = false;

 private:
  bool done_ = false;
};

// The rows of the hot-key list of the pre-posting (key, description,
// where), the VAT-payer and PAP rows only when they apply.
std::vector<tHotkeyRow> PrepostHotkeyRows(bool vatPayer, bool papKept);
// The title of that list.
Str PrepostHotkeyTitle();

// Kind 0: "Neznámý druh vstupu !" and false; otherwise the document.
bool CreatePrepostDocument(std::int32_t kind, tSoubor* sourceHeaders, tSoubor* sourceLines,
                           std::unique_ptr<TPrepostDocument>& document);
// Runs the pre-posting window of the factual document `ident` (document
// null: one is created and freed here). endKey: kKeyF2 after F2, kKeyF4
// after F4, kKeyF3 otherwise; true when saved with F2 or F4.
bool RunPrepostDocument(std::int32_t kind, tSoubor* sourceHeaders, tSoubor* sourceLines, int& endKey,
                        std::string_view ident, TPrepostDocument* document);

}  // namespace qir
