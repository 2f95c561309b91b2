// The accounting document: a TDocument whose header is the accounting header
// (TAcctDocHeader) and whose lines are the accounting lines (TAcctDocLines),
// saved into UDHL and UDPO.
//
// The save. Save opens the files (history, orders and job sheets when job
// sheets are kept, the compensation proposals), takes the table locks in the
// fixed order of SaveFiles with one try each, and runs the checks, whose
// questions are asked before anything is written. SaveCore then writes, in
// the one change of TDocument::SaveCore: the history copy of the stored
// version, the removal of its job-sheet items, of the document with its
// invoice payments and of its prepayments, the header, every line with its
// payment, prepayment, job-sheet item and settled proposal, the notes, the
// header again with its totals and line count, and AfterSave. The invoice
// headers whose payments the removal and the lines move are held from the
// start of the change and each rewritten once after the lines
// (AfterLinesSaved), before AfterSave reads them. A step that
// fails throws the whole change away; its message is shown afterwards and the
// document stays open as it was before F2.
//
//   auto doc = TAcctDocument::New(0, udhl, udpo, nullptr, nullptr, "", kind, 0, 0, 0);
//   doc->Run();  doc->Done();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "documents/A_DokOkn.h"
#include "documents/AcctDocFiles.h"
#include "documents/AcctDocPrint.h"
#include "documents/Compensations.h"
#include "records/CodeListRecords.h"
#include "records/Engine.h"

namespace qir {

class TAcctDocHeader;
class TAcctDocLines;
class TJobSheetFile;
class tWorkFile;
struct tPaymentCurrency;

// The vault groups of the accounting lines: the off-balance records of
// payments whose evidence goes to an off-balance document of its own (44,
// one TAcctDocLineRec each), and the links to such documents cancelled in
// the document (45, one tCancelledLink each).
inline constexpr std::uint16_t kDeferredOffBalanceGroup = 44;
inline constexpr std::uint16_t kCancelledLinkGroup = 45;

// A cancelled link: the link group of a line as stored.
#pragma pack(push, 1)
struct tCancelledLink {
  str15 KomplUhr_UD;
  std::int32_t KomplUhr_Rad = 0;
  double KomplUhr_Uhr = 0;
  str3 KomplUhr_MFa;
};
#pragma pack(pop)
static_assert(sizeof(tCancelledLink) == 32);

class TAcctDocument : public TDocument {
 public:
  TAcctDocument();
  ~TAcctDocument() override;

  // The document over the header and lines files; compensation files given
  // as null are opened by the save. An empty caption names module 0. Null
  // when the window, the header or the lines cannot be made.
  static std::unique_ptr<TAcctDocument> New(std::int32_t creationValue, tSoubor* headers, tSoubor* lines,
                                            tCompensationHeaders* compHeaders, tCompensationLines* compLines,
                                            std::string_view caption, const TDocumentKindRecord& kind,
                                            std::uint8_t docFlag, std::uint8_t optionA,
                                            std::uint8_t keepNotesMark);

  // ---- overridden operations, in slot order ---------------------------------
  bool CreateHeader(TOknoDokladu& window) override;
  bool CreateLines(TOknoDokladu& window) override;
  void AfterCreate() override;
  Str HotkeySet() override;
  bool OpenFiles() override;
  void CloseFiles() override;
  void BeforeCheck() override;
  void AfterCheck() override;
  bool CheckIdentification() override;
  void FocusIdentification() override;
  void ReportDuplicateIdentification() override;
  void TaxableDay(str10& date) override;
  void ShowIdentification() override;
  // The save reads each line of the work file once (TAcctDocLines::BeginSaveReads).
  bool Save() override;
  void ShowHotkeys() override;
  void PrintAfterSave() override;
  bool DeleteStoredDocument() override;
  bool CanSave() override;
  bool SaveCore() override;
  bool AfterLinesSaved() override;
  void Print() override;
  bool AfterSave() override;
  void UpdateNotesMark() override;
  void HotkeyHelpList(TOknoDokladu& window, int mode) override;
  void UnlockFiles() override;
  std::vector<tSoubor*> SaveFiles() override;

  // ---- own operations -------------------------------------------------------
  // The print of F4 and of the tax documents after F2 (PrintAcctDocuments
  // over the document's header, lines and notes files).
  virtual void PrintDocuments(const tAcctDocPrintSet& set);
  // Creation with the document's own constructor steps (the bank statement
  // creates its own type and calls this).
  bool CreateAcct(std::int32_t creationValue, tSoubor* headers, tSoubor* lines,
                  tCompensationHeaders* compHeaders, tCompensationLines* compLines, std::string_view caption,
                  const TDocumentKindRecord& kind, std::uint8_t docFlag, std::uint8_t optionA,
                  std::uint8_t keepNotesMark);

  TAcctDocHeader* AcctHeader() const;
  TAcctDocLines* AcctLines() const;
  // The document flag digit and identification (key 1 of UDHL).
  Str DocumentKey() const;
  // The order is in the work list of orders locked by this save.
  bool OrderLocked(std::string_view order) const;
  // Tries the order record's lock once and enters the order in the work
  // list; true when it is there already.
  bool LockOrder(std::string_view order);
  // Inside the save's change: every order of the work list is free of other
  // stations' locks and stays so until the change ends; false (with the
  // pending message) when one is not.
  bool HoldOrders();
  // The compensation files in use (the caller's or the document's own).
  tCompensationHeaders* CompensationHeaders() const { return compHeaders_; }
  tCompensationLines* CompensationLines() const { return compLines_; }
  // Job sheets are kept (the program installation's job-order activity).
  static bool JobSheetsKept();

  // ---- documents generated on save (GeneratedDocuments.cpp) ------------------
  // Inside the save's change, after the lines are stored. Each returns false
  // when a write fails (the save then keeps nothing); a refusal that the
  // user is told of (a full number series) leaves that payment without its
  // record and goes on.
  // The links between the paired lines of the saved document, and the
  // off-balance document of each foreign currency of the payment-currency
  // table with the deferred records of the payments.
  bool LinkLinesAndOffBalance();
  // The off-balance lines whose links were cancelled in the document (vault
  // group 45) go to the account of UCTO_ZRUSENA_PODROZVAHA_UCET, emptied.
  bool ReleaseCancelledLinks();
  // A VAT payer: one tax document per paid advance of the lines.
  bool GenerateAdvanceTaxDocuments();
  // The stored header of the identification (flag 0): with take, read into
  // rec (an empty record and false when there is none); without, rec is
  // written, replacing the stored one or added. False when a write fails.
  bool UpdateStoredHeader(std::string_view ident, TAcctDocHeaderRec& rec, bool take);
  // The same for one stored line.
  bool UpdateStoredLine(std::string_view ident, std::int32_t line, TAcctDocLineRec& rec, bool take);
  // The history copy of an off-balance document, once per save and before
  // this save changes it; a document this save created has none.
  void WriteOffBalanceHistory(std::string_view ident);
  // The messages of the generation, shown once the save is committed.
  std::vector<Str> GenerationNotices;

  // ---- data -------------------------------------------------------------------
  TDocumentKindRecord DocumentKind{};
  std::uint8_t OptionA = 0;
  std::uint8_t KeepNotesMark = 0;
  std::int32_t CreationValue = 0;
  tAcctDocHeaderHistory HeaderHistory;
  tAcctDocLineHistory LineHistory;
  std::unique_ptr<tWorkFile> OrderWork;
  std::unique_ptr<TJobSheetFile> JobSheets;
  bool OwnCompensationFiles = false;
  // A pre-posting document: the order locks of the line check are skipped.
  bool PrepostMark = false;

 private:
  tCompensationHeaders* compHeaders_ = nullptr;
  tCompensationLines* compLines_ = nullptr;
  tCompensationHeaders ownCompHeaders_;
  tCompensationLines ownCompLines_;
  bool orderFileOpen_ = false;
  bool checkFilesOpen_ = false;
  std::optional<tReadScope> checkScope_;
  // The off-balance documents of this save: created by it, history written.
  std::set<Str> generatedDocs_, historyWritten_;
};

// The rows of the hot-key list of the accounting document for a firm that is
// or is not a VAT payer (key, description, where; an empty key and
// description separate the groups).
struct tHotkeyRow {
  Str Key, Description, Where;
};
std::vector<tHotkeyRow> AcctDocumentHotkeyRows(bool vatPayer, bool papKept, bool subsidyTitles);

}  // namespace qir
