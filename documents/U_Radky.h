// The lines of the accounting document: the rules of the column layout, the
// row geometry, the payment marks of stored lines, the totals groups and the
// payment-currency table. The lines object TAcctDocLines builds on these.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "documents/AcctHelpers.h"
#include "documents/BankAccountState.h"
#include "documents/DocLines.h"
#include "documents/LineKeys.h"
#include "records/AcctDocRecs.h"
#include "records/CodeListRecords.h"

class QWidget;

namespace qir {

class TAcctDocHeader;
struct tBankLinePrefill;
class TLabelQIR;
class tRadekUD;
class tZahlFakt;
class tFileLH;
class tFileFaUF;
class tFileLFUF;
class tFileFaZF;
class tFileLFPO;
class TPrepaymentFile;
class TJobSheetFile;
class TCompensationHeaderFile;
class TCompensationLineFile;
struct TIssuedInvoiceHeaderRec;
struct TReceivedInvoiceHeaderRec;
struct TPaymentOrderRec;
struct TIssuedInvoiceBookRecord;
struct tInvoicePaymentConfirmation;

// What the column layout depends on: the company settings (cost centres and
// orders kept in accounting documents, the PAP overview) and whether the
// document window may be resized.
struct tAcctLineSettings {
  bool CostCentres = false;  // Strediska_v_UcDok
  bool Orders = false;       // Zakazky_v_UcDok
  bool Pap = false;          // PAP
  bool MayResize = true;     // QIR_ZAKAZ_RESIZE_DOKLADU off on a large screen
};
// The company's settings and the window switch.
tAcctLineSettings CompanyAcctLineSettings();

// The column-width table of the lines (characters, entries 0 to 12).
struct tAcctLineLayout {
  TDocLines::tColumnWidths Widths{};
  // The running width that decided the note column.
  int Total = 12;
  // The index of the variable-symbol and of the note column.
  int VsColumn = 0, NoteColumn = 0;
  // The client width of the window in pixels when the columns do not fit
  // 78 characters; 0 keeps the window's width.
  int ClientWidth = 0;
};

tAcctLineLayout AcctLineColumns(const tAcctLineSettings& s);
// The window may be resized: the switch is off and the screen is larger
// than 640 × 480.
bool DocumentMayResize(bool forbidSwitch, int screenWidth, int screenHeight);
// The headings, one per width entry (index 1..12; unused entries empty).
void AcctLineHeadings(const tAcctLineSettings& s, const tAcctLineLayout& layout,
                      TDocLines::tColumnHeadings& headings);

// Row panel j (1-based) of the lines area.
struct tRowGeometry {
  int Left = 2, Top = 0, Width = 0, Height = 22, Tag = 0;
};
tRowGeometry AcctRowGeometry(int j, int areaWidth);

// The payment mark JeUhradou of a stored line (0 when it has none).
std::uint8_t PaymentMarkOf(const TAcctDocLineRec& r);
// Lines with marks 2, 3, 5, 6, 7 and 8 can't take the focus.
bool IsMarkEnterable(std::uint8_t mark);
// Kinds 9, 10 and 11 come only with stored documents and lock every line.
bool IsLockingKind(std::uint8_t druhVstupu);
// The line belongs to an invoice (kinds 1 to 4 and 9, 10).
bool IsInvoiceKind(std::uint8_t druhVstupu);
// SALDO_PAR holds a pairing.
bool IsPaired(const TAcctDocLineRec& r);

// The totals group of a line: ordinary accounts, off-balance accounts kept
// in the home currency, off-balance accounts kept in a foreign currency.
enum class tTotalsGroup : std::uint8_t { Ordinary, OffBalanceHome, OffBalanceForeign };
tTotalsGroup TotalsGroupOf(const tEditUR& line);

// The six totals of the lines and the off-balance display mode (F6).
struct tAcctLineTotals {
  std::array<double, 3> MD{}, DAL{};
  std::uint8_t Mode = 1;  // 1 home-currency, 2 foreign-currency off-balance
  // Adds (sign +1) or takes away (−1) the amounts of a line, rounded to 2
  // decimals.
  void Add(tTotalsGroup g, double md, double dal, int sign = 1);
  void Clear();
  // F6: only with a foreign currency chosen in the header (its currency box
  // on another item than the first); true when the mode changed.
  bool Toggle(bool foreignCurrencyChosen);
  // The off-balance pair the mode shows.
  double OffMD() const;
  double OffDAL() const;
  // The label of the off-balance currency: "[ CZK ] " in mode 1, "[ EUR ]"
  // with the header's currency in mode 2.
  Str OffLabel(std::string_view homeCurrency, std::string_view headerCurrency) const;
};

// The currencies of the document's invoice payments whose counterpart lies
// in another document: 16 entries, an empty currency is free.
struct tPaymentCurrency {
  str3 Mena;
  double Kurz = 0, Mnozstvi = 0;
  std::uint16_t DruhDokladu = 0;  // characters 7 to 10 of the identification
  str15 Identifikace;
};
struct tPaymentCurrencyTable {
  std::array<tPaymentCurrency, 16> Entries{};
  // Enters the currency unless it is there or the table is full; false when
  // full with other currencies.
  bool Enter(std::string_view mena, std::string_view identifikace);
  void Clear() { Entries = {}; }
};

// The refusal of Ctrl U on a paired line (three message lines).
std::array<std::string_view, 3> PairedLineRefusal(bool saldoAccount);

// ---- the lines object ----------------------------------------------------------

// The lines of the accounting document: tEditUR records in the lines work
// file, tRadekUD row panels, three totals groups on the totals panel, and
// the stored lines of an edited document with their invoice payments.
class TAcctDocLines : public TDocLines {
 public:
  TAcctDocLines();
  ~TAcctDocLines() override;

  // The lines area on the window (column 0, row 7, the whole width) and the
  // lines on it; null when the area or the base lines can't be made.
  // `settings` defaults to the company settings and the window switch.
  static std::unique_ptr<TAcctDocLines> Create(TOknoDokladu& window);
  static std::unique_ptr<TAcctDocLines> Create(TOknoDokladu& window, const tAcctLineSettings& settings);
  // The construction of Create on an object made by the caller (a lines type
  // deriving from these); false when the area or the base lines can't be made.
  bool Build(TOknoDokladu& window, const tAcctLineSettings& settings);

  // ---- overridden operations of TDocLines -----------------------------------
  void Done() override;
  void DoneErase() override;
  void CreateRowPanels(std::int32_t& createdRows, TOknoDokladu& window) override;
  std::int32_t LineRecordSize(tWorkSafeFields& fields) override;
  bool StoreLine(std::int32_t n) override;
  bool ClearLine(std::int32_t n) override;
  bool LoadLine(std::int32_t n) override;
  bool IsLineToSave(std::int32_t n) override;
  bool IsLineEnterable(std::int32_t n) override;
  void DeleteLine(std::int32_t& row) override;
  bool TakeOverFromRow(std::int32_t row, int tabOrder) override;
  void ClearLineState() override;
  void ColumnHeadings(tColumnHeadings& headings) override;
  Str LineKeyText(std::int32_t n) override;
  bool LoadStoredLine(std::int32_t recNo) override;
  bool LoadDocument(std::string_view identifier) override;
  std::uint8_t NotesKind() override;
  str20 NotesKey() override;
  str2 NotesEditorOptions() override;
  void GetLineNoteText(std::int32_t n, std::string& text) override;
  void SetLineNoteText(std::int32_t n, const std::string& text) override;
  bool OpenFiles() override;
  void CloseFiles() override;
  void RefreshRowPanel(int flag, std::int32_t line, std::int32_t row) override;
  void CreateTotalsPanel(TOknoDokladu& window) override;
  Str LineStatusText() override;
  // The keys of the lines (documents/LineKeys.cpp): the filter sees every key
  // first, the dispatcher those the window does not handle itself.
  bool KeyDispatcher(std::int32_t& row, int& key, Qt::KeyboardModifiers& shift) override;
  bool KeyFilter(std::int32_t& row, int& key, Qt::KeyboardModifiers& shift) override;
  void ClearTotals() override;
  void ShowTotals() override;

  // ---- own operations ---------------------------------------------------------
  // The chart record, currency kind, saldo mark and VAT kind of the current
  // line's account and VAT kind.
  void LoadLineAccount();
  // Between these two calls (a save) each line is decoded from the work file
  // once and kept packed: the checks, the writes, the notes, the links and
  // the documents generated on save read that copy. A line stored meanwhile
  // is read afresh; EndSaveReads drops the copies.
  void BeginSaveReads();
  void EndSaveReads();
  // Between these two calls lines are stored one after another (a stored
  // document loaded, a statement filled in): each account and VAT kind is
  // looked up once, the amounts of each line stored are kept so that
  // RecalcTotals reads no line back, and the messages of missing invoices
  // wait. EndFill shows them; line n read before it gives only its amounts.
  void BeginFill();
  void EndFill();
  // GetAccount; during a fill or a save each account found is asked for once.
  int AccountOf(std::uint16_t su, std::uint16_t ae, tVetaRozvrh& account);
  // F6: the off-balance totals between the home and the header's currency.
  void ToggleTotalsMode();
  // The bank-account line of the header's debit/credit dialog into the
  // current line: account and currency loaded, the rate of the header's
  // currency, the turnover; the row and the totals shown again.
  void FillBankLine(const tBankLinePrefill& prefill);
  // ---- equivalent lines and invoice payments ---------------------------------
  // The value of the current line in the document's other currency on the
  // next line. su = ae = 0 with same sides, an empty key and kind 0 is the
  // user's equivalent (Ctrl F6): both lines get the key of the currency and
  // the equivalent counter. The invoice payments pass the account, the
  // invoice as key and kind 12 to 15. True when a line was written; a
  // refusal is shown and changes no line.
  bool GenerateEquivalentLine(std::uint16_t su, std::uint16_t ae, bool sameSides, std::string_view key,
                              std::uint8_t kind);
  // The new line at the current line takes the other ledger account of the
  // document's bank account when the line above is on the bank's account
  // (toHome: the foreign account above gives the home one, else back).
  void SetEquivalentBankAccount(bool toHome);
  // F9 and Alt F9: the chosen issued or received invoices paid by lines
  // from the current line on (payment line, off-balance evidence or its
  // deferred record, bank-account equivalent, rate difference); true when a
  // payment line was written.
  bool PayIssuedInvoices();
  bool PayReceivedInvoices();
  // The home-currency payment line of one invoice in the line buffer, in the
  // form of F9 and Alt F9 without their confirmation: the partner's account
  // (the invoice's partner line, else the book's), kind 1 or 3, the invoice
  // as key, the amount on DAL (issued) or MA_DATI and as UhradaFa, the PAP
  // code of an invoice or advance invoice. A caller that holds the book or
  // the open FAPO passes them.
  void FillInvoicePaymentLine(const TIssuedInvoiceHeaderRec& header, double amount,
                              const TIssuedInvoiceBookRecord* book = nullptr,
                              tSoubor* invoiceLines = nullptr);
  void FillInvoicePaymentLine(const TReceivedInvoiceHeaderRec& header, double amount);
  // False when the user leaves the invoice out because a compensation
  // proposal offsets it; true without compensation files.
  virtual bool IssuedInvoiceNotInCompensation(const TIssuedInvoiceHeaderRec& header);
  virtual bool ReceivedInvoiceNotInCompensation(const TReceivedInvoiceHeaderRec& header);
  // The sort orders last used in the choosers of issued and received
  // invoices.
  std::uint8_t IssuedSortOrder = 0, ReceivedSortOrder = 0;
  // The compensation proposals, opened by the first check.
  std::unique_ptr<TCompensationHeaderFile> CompensationHeaders;
  std::unique_ptr<TCompensationLineFile> CompensationLines;
  // The windows of the payments; unset: the choosers, the confirmation of
  // the invoices layer, the chart of accounts (tests put their own here).
  struct tPaymentWindows {
    // The identifications of the chosen invoices in the order of choice.
    std::function<bool(bool issued, std::vector<str15>& chosen)> Choose;
    std::function<bool(tInvoicePaymentConfirmation&)> Confirm;
    std::function<bool(std::uint16_t& su, std::uint16_t& ae)> PickAccount;
  } PaymentWindows;

  // The accounting header of the document (null before the document links it).
  TAcctDocHeader* AcctHeader() const;
  tRadekUD* AcctRow(std::int32_t row) const;

  // ---- line tools (documents/LineTools.cpp) --------------------------------------
  // Ctrl E: the MD and DAL sums of the own bank account's lines.
  void ShowBankAccountTurnover();
  // Alt F10: the difference of the compulsory off-balance accounts onto the
  // balancing account; fromButton gives the focus back to the window.
  void BalanceOffBalanceAccounts(bool fromButton);
  // Ctrl A (mode 0), Ctrl C (1), Ctrl J (2) on a VAT line: the pairs of
  // re-posting lines after the last line.
  void ReduceVatDeduction(std::uint8_t mode);
  // Ctrl A in the PAP field: PARTNER2 of the line.
  void EditPapPartner();
  // The PAP button: the state order (PLATBA_PREDEM) of a line on a PAP account.
  void EditStateOrder();
  // Ctrl T: the subsidy title (UcPripad_Cislo) of the line.
  void EditSubsidyTitle();
  // The search button: the next line matching LineSearch becomes current.
  void FindInLines();
  // The rate-calculator button (Ctrl M in MD or DAL).
  void RateCalculatorButton();
  // A tool-bar button that stands for a key (by its hint); false for a hint
  // that is none of them.
  bool PassButtonKey(std::string_view hint);
  // The criteria of FindInLines, kept for the whole edit.
  TSearchParameters LineSearch;

  // ---- line keys (documents/LineKeys.cpp) ----------------------------------------
  // Ctrl P: the balance of the earlier documents, kept while the document lives.
  tBankStateCache BankStateCache;
  // The operations of other units that the keys start; unset: the operations
  // themselves (tests put their own here).
  std::function<bool(tLineOperation)> LineOperations;

  // ---- open items (documents/OpenItemLines.cpp) --------------------------------
  // F8 (withPayments) and Ctrl F8: lines from the chosen open items; true
  // when the chooser was confirmed with an item marked.
  bool PrefillFromOpenItems(bool withPayments);
  // Alt F8: the open items of the line moved to an off-balance account; true
  // when the user confirmed an account.
  bool TransferToOffBalance();

  // ---- prefills and copies (documents/DocPrefill.cpp) ----------------------------
  // Alt F7: a document of the current fiscal year copied into the lines.
  void CopyDocument() override;
  // Ctrl F7: a document of another fiscal year copied into the lines.
  void CopyDocumentFromYear();
  // Shift F7: header and lines from the picked accounting case.
  void PrefillFromAccountingCase(const TAccountingCaseRecord& accountingCase);
  // Shift F9: lines from an issued compensation; true when lines were made.
  bool PrefillFromCompensation();
  // Shift F5: lines from the invoice payments of a chosen payment order.
  bool PrefillFromPaymentOrder();
  // The line of one payment-order item that pays a home-currency invoice;
  // false when the item makes none.
  bool PaymentOrderItemLine(const TPaymentOrderRec& item);
  // The document counts as empty: at most one line and that without data,
  // no description, note or variable symbol in the header.
  bool DocumentIsEmpty();
  // The extended log-in 1 of Ctrl F7's year directory and its end (unset:
  // LoginExtraPath and LogoutExtraPath; tests put their own here).
  std::function<bool(std::string_view path)> YearLogin;
  std::function<void()> YearLogout;

  // ---- SIPO import (documents/SipoImport.cpp) -------------------------------------
  // The "předplnění SIPO" button: the payments of a SIPO file as invoice
  // payment lines.
  void ImportSipo();

  // ---- checks and save of the lines (AcctLineSave.cpp) ----------------------
  // Clears the marks and the payments counted by the pass.
  void BeforeCheck() override;
  bool CheckLine(std::int32_t n) override;
  bool BalanceCheck() override;
  // The current line (renumbered n) with its payment, prepayment, job-sheet
  // item and settled proposal, inside the save's change; false (with the
  // document's pending message) when a part of it cannot be written.
  bool WriteLineOnSave(std::int32_t n) override;
  // Before the delete key removes the current line: true = refused or
  // already handled.
  bool ConfirmDeleteInvoiceLines();
  // The line books a job-sheet item of an existing order: its record and
  // the item type.
  bool OrderItemOfLine(TOrderRecord& order, std::uint8_t& type);
  // What the earlier lines of this pass pay to each invoice (home currency,
  // invoice currency), by invoice key and side.
  std::map<Str, std::pair<double, double>> CheckedPayments;

  // ---- data ------------------------------------------------------------------
  tEditUR Line{};        // the current line
  std::string NoteText;  // its note (TextPoznamky)
  tAcctLineSettings Settings;
  tAcctLineLayout Layout;
  tAcctLineTotals Totals;
  tPaymentCurrencyTable PaymentCurrencies;
  std::uint8_t DocFlag = 0;
  bool Locked = false;          // a stored line of kind 9, 10 or 11 was loaded
  bool HasPrepayments = false;  // a stored line carries PLATBA_PREDEM
  bool VatCheckSuppressed = false;
  bool ErrorMark = false, PapCheckMark = false;
  std::int32_t HighestKeyNumber = 0;
  bool CopyFilters = false, AllIssuedInvoices = false, AllReceivedInvoices = false, SubsidyTitles = false;
  // The invoice-side files, open while the lines live (null when unusable).
  std::unique_ptr<tZahlFakt> IssuedHeaders;
  std::unique_ptr<tFileFaUF> IssuedPayments;
  std::unique_ptr<tFileFaZF> IssuedAdvances;
  std::unique_ptr<tFileLH> ReceivedHeaders;
  std::unique_ptr<tFileLFUF> ReceivedPayments;
  std::unique_ptr<tFileLFPO> ReceivedAdvances;
  std::unique_ptr<TPrepaymentFile> Prepayments;
  // The document's job-sheet file, when it has one (owned by the document).
  TJobSheetFile* JobSheets = nullptr;
  // The labels of the totals panel.
  TLabelQIR *OrdinaryMD = nullptr, *OrdinaryDAL = nullptr, *OrdinaryDiff = nullptr, *HomeLabel = nullptr;
  TLabelQIR *OffMD = nullptr, *OffDAL = nullptr, *OffDiff = nullptr, *OffLabel = nullptr;

 private:
  // Notes of the lines by line number (the work file keeps the record only).
  std::map<std::int32_t, std::string> notes_;
  bool filesOpen_ = false;
  // While a stored document loads: what the totals need of each line stored
  // (the base recounts them right after the walk), and the accounts and VAT
  // kinds looked up so far.
  struct tLoadedAmounts {
    double Md = 0, Dal = 0;
    std::uint8_t Nature = 0, DruhMeny = 0;
  };
  bool loading_ = false;
  // The lines read since BeginSaveReads, packed, by number ("" not read;
  // a first byte 0 for a line the work file does not hold).
  bool saveReads_ = false;
  std::vector<std::string> saveReadLines_;
  std::string* SaveReadOf(std::int32_t n);
  std::vector<Str> pendingMessages_;
  std::map<std::int32_t, tLoadedAmounts> loadedAmounts_;
  std::map<std::uint32_t, std::pair<int, tVetaRozvrh>> loadedAccounts_;
  std::map<std::uint16_t, TVatKindRecord> loadedVatKinds_;
  // Reads the payment of an invoice line into the current line; false when
  // it is missing.
  void LoadIssuedInvoiceData(std::int32_t lineNo);
  void LoadReceivedInvoiceData(std::int32_t lineNo);
  void LoadPrepayment(std::int32_t lineNo);
  void ReportMissing(const Str& text);
  void EmptyLine(std::int32_t n);
};

// The year of Ctrl F7: "Zadejte rok z nějž má být provedena kopie účetního
// dokladu" over the configured fiscal years (1..30, the last first), the
// current one preselected; true on F2 with the chosen definition's number.
bool AskCopyYear(std::uint8_t& fiscalYear);

}  // namespace qir
