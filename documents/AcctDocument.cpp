/*
 * Runs the accounting document's window from creation to print. Creation stamps the document flag
 * into the header, its key and the lines, and chooses either the caller's compensation files or
 * its own. OpenFiles and CloseFiles pair up the history, order, job-sheet and order-work files,
 * and BeforeCheck and AfterCheck bracket the line checks. A save first passes CanSave, which holds
 * every order collected in the order-work file. It then replaces the stored version after writing
 * it into history, and afterwards links off-balance documents and, for VAT payers, generates
 * advance tax documents. F4 and the print after F2 build a tAcctDocPrintSet of document keys and
 * hand it to PrintAcctDocuments.
 */
#include "documents/AcctDocument.h"

#include <QPushButton>
#include <algorithm>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiStre.h"
#include "codelists/a_FiZaka.h"
#include "codelists/a_ZakList.h"
#include "documents/DocWindow.h"
#include "documents/PapCodes.h"
#include "documents/Prepayments.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/WorkFiles.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/HotKeys.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {

namespace {

// The vault group whose items (kAllItems) CreateAcct deletes when a document vault exists.
constexpr std::uint16_t kHeaderVaultGroup = 24;
// A line's DAN_DOK_PL_ZAL counts as a tax-document identification only when its trimmed length is
// exactly this.
constexpr std::size_t kTaxDocIdentLength = 15;
// Left in PendingMessage by HoldOrders when an order in the work file cannot be read, found or is
// not free.
constexpr std::string_view kOrdersNotLocked =
    "K uložení účetního dokladu je nutné zamčít všechny použité zakázkové listy.\rTato akce se nezdařila.\r"
    "Doklad není možné uložit."_w;

// A missing file of the save: F2 ends with the file named.
bool FileMissing(std::string_view name) {
  // Always returns false, so OpenFiles can end with `return FileMissing(...)` in one step.
  ShowErrorMessage("Soubor "_w + Str(name) + " není k dispozici, doklad nelze uložit."_w);
  return false;
}

// The line is the payment of an advance whose tax document is issued with
// the document.
bool IsAdvanceTaxDocumentLine(const TAcctDocLineRec& r) {
  // An empty or shorter identification means no tax document was issued for the line.
  if (TrimStr(r.DAN_DOK_PL_ZAL).size() != kTaxDocIdentLength) return false;
  // Input kind 1 always qualifies and kind 3 never does; any other kind qualifies only with a
  // nonzero DAL. For example, kind 2 with DAL 500 gives true, and kind 2 with DAL 0 gives false.
  return r.DRUH_VSTUPU == 1 || (r.DRUH_VSTUPU != 3 && r.DAL != 0);
}

}  // namespace

TAcctDocument::TAcctDocument() = default;
TAcctDocument::~TAcctDocument() = default;

// Returns null when CreateAcct fails, so a caller gets either a fully set up document or none.
std::unique_ptr<TAcctDocument> TAcctDocument::New(std::int32_t creationValue, tSoubor* headers,
                                                  tSoubor* lines, tCompensationHeaders* compHeaders,
                                                  tCompensationLines* compLines, std::string_view caption,
                                                  const TDocumentKindRecord& kind, std::uint8_t docFlag,
                                                  std::uint8_t optionA, std::uint8_t keepNotesMark) {
  auto doc = std::make_unique<TAcctDocument>();
  if (!doc->CreateAcct(creationValue, headers, lines, compHeaders, compLines, caption, kind, docFlag, optionA,
                       keepNotesMark))
    return nullptr;
  return doc;
}

bool TAcctDocument::CreateAcct(std::int32_t creationValue, tSoubor* headers, tSoubor* lines,
                               tCompensationHeaders* compHeaders, tCompensationLines* compLines,
                               std::string_view caption, const TDocumentKindRecord& kind,
                               std::uint8_t docFlag, std::uint8_t optionA, std::uint8_t keepNotesMark) {
  Str title(caption);
  // With no caption given, the title is built from the trimmed name of module 0.
  if (title.empty()) title = " Pořízení účetního dokladu <"_w + TrimStr(GetModuleName(0).view()) + "> ";
  if (!Create(headers, lines, "", title)) return false;
  // Any items left in the header's vault group are dropped before the new document starts.
  if (DocumentVault) VaultDelete(DocumentVault.get(), MakeVaultKey(kHeaderVaultGroup, kAllItems));
  CreationValue = creationValue;
  DocumentKind = kind;
  OptionA = optionA;
  KeepNotesMark = keepNotesMark;
  // The flag goes to DocFlag, the record's PRIZNAK and the key's Flag, so keys built from the
  // record and from the header agree.
  if (TAcctDocHeader* h = AcctHeader()) {
    h->DocFlag = docFlag;
    h->Rec.PRIZNAK = docFlag;
    h->Key.Flag = docFlag;
  }
  // The lines get the same flag as the header.
  if (TAcctDocLines* l = AcctLines()) l->DocFlag = docFlag;
  // Both compensation files must be given to use the caller's; if either is null, both own members
  // are used, even the one that was given.
  OwnCompensationFiles = compHeaders == nullptr || compLines == nullptr;
  compHeaders_ = OwnCompensationFiles ? &ownCompHeaders_ : compHeaders;
  compLines_ = OwnCompensationFiles ? &ownCompLines_ : compLines;
  // The window may be resized only when the configuration allows it and the screen is larger than
  // 640×480 in both directions.
  if (Window && !ConfigSwitches.ForbidDocumentResize && ScreenSize().width() > 640 &&
      ScreenSize().height() > 480)
    Window->SetResizable(true, 1);
  return true;
}

// The cast relies on CreateHeader having made a TAcctDocHeader; it yields null when no header
// exists.
TAcctDocHeader* TAcctDocument::AcctHeader() const { return static_cast<TAcctDocHeader*>(Header.get()); }
TAcctDocLines* TAcctDocument::AcctLines() const { return static_cast<TAcctDocLines*>(Lines.get()); }

// The install switch decides whether OpenFiles needs the order, job-sheet and order-work files.
bool TAcctDocument::JobSheetsKept() { return ProgramInstallRecord.prZakazkovaCinnost; }

// ---------------------------------------------------------------------------
// Construction

bool TAcctDocument::CreateHeader(TOknoDokladu& window) { return MakeHeader<TAcctDocHeader>(window); }

bool TAcctDocument::CreateLines(TOknoDokladu& window) {
  // Lines that fail to create leave Lines untouched, and the document creation fails.
  auto lines = TAcctDocLines::Create(window);
  if (!lines) return false;
  lines->Owner = this;
  Lines = std::move(lines);
  return true;
}

void TAcctDocument::AfterCreate() {
  TAcctDocHeader* h = AcctHeader();
  if (!h || h->ToolButtons.empty()) return;
  // In a read-only document only the bank-account state (P), the
  // off-balance totals (F6) and the attached documents (the last button)
  // stay usable.
  if (Flags & (dfViewOnly | dfReadOnlySavable)) {
    // The bound i + 1 < size skips the last button, so the attached-documents button is never
    // disabled here.
    for (std::size_t i = 0; i + 1 < h->ToolButtons.size(); ++i) {
      QPushButton* b = h->ToolButtons[i];
      if (!b) continue;
      // The buttons show pictures: each is known by the key its hint names.
      const std::string hint = b->toolTip().toStdString();
      const std::string_view key = KeyOfHint(hint);
      if (key != "Ctrl P" && key != "F6") b->setEnabled(false);
    }
  }
  // The window's minimum width keeps the last button fully visible: its right edge plus 16 pixels.
  if (QPushButton* last = h->ToolButtons.back(); last && Window)
    Window->setMinimumWidth(last->x() + last->width() + 16);
}

// A view-only document has no F2, since it cannot be saved.
Str TAcctDocument::HotkeySet() { return (Flags & dfViewOnly) ? Str("F4_F3") : Str("F2_F4_F3"); }

// ---------------------------------------------------------------------------
// Files and locks

bool TAcctDocument::OpenFiles() {
  // The history files open first; any failure ends with a message naming both.
  if (!OpenDocumentHistoryFiles(HeaderHistory, LineHistory, false)) return FileMissing("UDHH, UDPH");
  if (JobSheetsKept()) {
    if (!OpenOrderFile()) return FileMissing("zakázek"_w);
    // The flag is set right after opening, so CloseFiles closes the order file even when a later
    // step fails.
    orderFileOpen_ = true;
    JobSheets = OpenJobSheetFile(2, 1);
    if (!JobSheets) return FileMissing("ZaPo");
    OrderWork = CreateOrderWorkFile();
    if (!OrderWork) return FileMissing("zakázek (pracovní)"_w);
  }
  // The lines get the job-sheet file, or null when job sheets are not kept.
  if (TAcctDocLines* l = AcctLines()) l->JobSheets = JobSheets.get();
  // Own compensation files are opened only when they are not open yet, so reopening a document
  // does not open them twice.
  if (OwnCompensationFiles && !*compHeaders_) OpenCompensationFiles(ownCompHeaders_, ownCompLines_, false);
  tSoubor* headers = Header ? Header->HeaderFile() : nullptr;
  tSoubor* lines = Lines ? Lines->LinesFile() : nullptr;
  if (!headers || !headers->Opened) return FileMissing("UDHL");
  if (!lines || !lines->Opened) return FileMissing("UDPO");
  // A search with an empty key on index 1 only positions the header file; its result is not used.
  Str empty;
  std::int32_t recNo = 0;
  headers->SearchKey(1, recNo, empty);
  Lines->LoadKeyIndex = 1;
  return true;
}

void TAcctDocument::CloseFiles() {
  CloseDocumentHistoryFiles(HeaderHistory, LineHistory);
  if (orderFileOpen_) {
    CloseOrderFile();
    orderFileOpen_ = false;
  }
  if (TAcctDocLines* l = AcctLines()) l->JobSheets = nullptr;
  JobSheets.reset();
  // The order-work file is deleted, not just closed, so the next opening starts with no held
  // orders.
  if (OrderWork) {
    OrderWork->DeleteFile();
    OrderWork.reset();
  }
  if (OwnCompensationFiles) {
    ownCompHeaders_.reset();
    ownCompLines_.reset();
  }
}

void TAcctDocument::BeforeCheck() {
  // The line checks look up accounts, orders, invoices and their payments
  // line by line: one read lease serves them (a window ends it).
  checkScope_.emplace();
  // Remembers whether the cost-centre file opened, so AfterCheck closes only what it opened.
  checkFilesOpen_ = OpenCostCentreFile();
  // AfterCheck closes the PAP codes on the same module switch.
  if (ModuleDataRecord.PAP) OpenPapCodes();
}

void TAcctDocument::AfterCheck() {
  if (checkFilesOpen_) CloseCostCentreFile();
  checkFilesOpen_ = false;
  if (ModuleDataRecord.PAP) ClosePapCodes();
  checkScope_.reset();
}

std::vector<tSoubor*> TAcctDocument::SaveFiles() {
  // Files that are not open go into the list as null entries, for example JobSheets when job
  // sheets are not kept.
  std::vector<tSoubor*> files;
  if (Header) files.push_back(Header->HeaderFile());
  TAcctDocLines* l = AcctLines();
  if (l) {
    files.push_back(l->LinesFile());
    files.push_back(l->IssuedHeaders.get());
    files.push_back(l->IssuedPayments.get());
    files.push_back(l->ReceivedHeaders.get());
    files.push_back(l->ReceivedPayments.get());
    files.push_back(l->Prepayments.get());
  }
  if (orderFileOpen_) files.push_back(OrderFile());
  files.push_back(JobSheets.get());
  if (l) {
    files.push_back(l->IssuedAdvances.get());
    files.push_back(l->ReceivedAdvances.get());
    files.push_back(l->NotesFile.get());
  }
  files.push_back(HeaderHistory.get());
  files.push_back(LineHistory.get());
  if (compHeaders_) files.push_back(compHeaders_->get());
  if (compLines_) files.push_back(compLines_->get());
  return files;
}

void TAcctDocument::UnlockFiles() {
  // Record locks on the order file are released before the base class unlocks the other files.
  if (orderFileOpen_ && OrderFile()) OrderFile()->UnLockAllRecs();
  TDocument::UnlockFiles();
}

// An order counts as locked when it is present in the order-work file under key 1.
bool TAcctDocument::OrderLocked(std::string_view order) const {
  if (!OrderWork) return false;
  TOrderRecord o{};
  o.ZAKAZKA = order;
  std::int32_t recNo = 0;
  return OrderWork->FindKey(1, recNo, OrderWork->BuildKey(1, &o).view());
}

bool TAcctDocument::LockOrder(std::string_view order) {
  if (!OrderWork) return false;
  // An order already in the work file is not looked up or locked again.
  if (OrderLocked(order)) return true;
  tSoubor* orders = OrderFile();
  if (!orders) return false;
  TOrderRecord o{};
  o.ZAKAZKA = order;
  std::int32_t recNo = 0;
  // The order must exist in the order file and be readable; otherwise nothing is added.
  if (!orders->FindKey(1, recNo, orders->BuildKey(1, &o).view()) || !orders->GetRec(recNo, &o)) return false;
  // One try. The flag is not kept: a station that dies before the save ends
  // would leave it set for good. The save holds the order instead (HoldOrders).
  if (!orders->LockRec(1, recNo)) return false;
  orders->UnLockRec(recNo);
  // Copying the order into the work file is what OrderLocked later checks and HoldOrders walks.
  return OrderWork->AddRecord(&o);
}

bool TAcctDocument::HoldOrders() {
  // Without job sheets there is nothing to hold, so the save may go on.
  if (!OrderWork || !OrderFile()) return true;
  tSoubor* orders = OrderFile();
  std::int32_t workRec = 0;
  Str key;
  // Walks the work file from its first key on index 1; the first order that cannot be read, found
  // or is not free stops the save.
  OrderWork->ClearKey(1);
  while (OrderWork->NextKey(1, workRec, key)) {
    TOrderRecord o{};
    std::int32_t recNo = 0;
    if (!OrderWork->GetRec(workRec, &o) || !orders->FindKey(1, recNo, orders->BuildKey(1, &o).view()) ||
        !orders->CheckRecFree(recNo)) {
      PendingMessage = kOrdersNotLocked;
      return false;
    }
  }
  return true;
}

// The save goes on only when every order used by the document is held.
bool TAcctDocument::CanSave() { return HoldOrders(); }

// ---------------------------------------------------------------------------
// Identification

Str TAcctDocument::DocumentKey() const {
  const std::uint8_t flag = AcctHeader() ? AcctHeader()->DocFlag : 0;
  Str key;
  // The flag contributes one digit, taken modulo 10: a flag of 12 gives '2'. The formatted
  // identification follows, and the whole key is cut to 20 characters.
  key.push_back(static_cast<char>('0' + flag % 10));
  key += FormatDocIdent(Identification).view();
  return Str(key.view().substr(0, 20));
}

bool TAcctDocument::CheckIdentification() {
  const Str key = DocumentKey();
  // An already-stored document whose key did not change needs no duplicate check.
  if (!IsNew && key == StoredKey) return true;
  tSoubor* file = Header ? Header->HeaderFile() : nullptr;
  if (!file) return true;
  TAcctDocHeaderRec probe{};
  // The probe record is rebuilt from the key: the first character back to the flag, the rest to
  // the identification.
  probe.PRIZNAK = static_cast<std::uint8_t>(key[0] - '0');
  probe.IDENTIFIKACE = key.view().substr(1);
  std::int32_t recNo = 0;
  // Any exact hit on the header key means a duplicate. The key is always built for index 1, and
  // the search uses the header's KeyIndex when it is nonzero.
  if (file->FindKey(Header->KeyIndex ? Header->KeyIndex : 1, recNo, file->BuildKey(1, &probe).view()))
    return false;
  const std::string_view series = Identification.Series.view();
  const Str digits = TrimStr(series);
  // Only a series of 1–4 digits is a document kind. For example, " 12" gives kind 12, while "A1"
  // skips the second check.
  if (!digits.empty() && digits.size() <= 4 &&
      digits.view().find_first_not_of("0123456789") == std::string_view::npos) {
    TDocumentKindRecord kind{};
    // The second check applies only to kinds whose NAPOCET is 0.
    if (GetDocumentKind(static_cast<std::int16_t>(StrToLongSp(digits.view())), kind) && kind.NAPOCET == 0) {
      // Key 2 allows duplicates: the first key at or after the year-order
      // key tells.
      const Str wanted = file->BuildKey(2, &probe);
      Str found = wanted;
      // SearchKey moves found to the first key at or after the wanted one; a matching prefix means
      // another document already has that key.
      if (file->SearchKey(2, recNo, found) && found.view().substr(0, wanted.size()) == wanted.view())
        return false;
    }
  }
  return true;
}

namespace {
// A field can take focus only when it exists, is visible and is enabled.
bool Usable(const TPrvek* field) { return field && field->isVisible() && field->isEnabled(); }
}  // namespace

void TAcctDocument::ReportDuplicateIdentification() {
  const TAcctDocHeader* h = AcctHeader();
  const bool visible = h && Usable(h->NumberField);
  // When the number field can be edited, the user is told to correct the identification; otherwise
  // it will be corrected.
  ShowInfoMessage("Identifikace Vámi ukládaného účetního dokladu v souboru již existuje.\r\r"_w +
                  Str(visible ? "O P R A V T E  !" : "Bude opravena !"));
}

void TAcctDocument::FocusIdentification() {
  TAcctDocHeader* h = AcctHeader();
  if (h && Usable(h->NumberField) && Window) {
    Window->RefocusQuietly(h->NumberField);
    return;
  }
  // When the number field cannot take focus, a new identification is built and shown instead.
  if (BuildIdentification()) ShowIdentification();
}

void TAcctDocument::ShowIdentification() {
  TAcctDocHeader* h = AcctHeader();
  if (!h) return;
  h->Identification = Identification;
  CopyDocumentKeyParts(h->Identification, h->Key, true);
  // The key's flag is set from DocFlag after the key parts are copied from the identification.
  h->Key.Flag = h->DocFlag;
  // The identification has no kind digit in front: its series is the kind.
  h->Kind = static_cast<std::uint16_t>(StrToLongSp(Identification.Series.view()));
  h->RefreshHeader();
}

void TAcctDocument::TaxableDay(str10& date) {
  const TAcctDocHeader* h = AcctHeader();
  // A non-blank DATUM_DPH of the header wins. Otherwise the working date is used, and only VAT
  // payers are told about it.
  if (h && !TrimStr(h->Rec.DATUM_DPH).empty()) {
    date = h->Rec.DATUM_DPH;
    return;
  }
  date = WorkingDate();
  if (DataInstallRecord.PlatceDPH)
    ShowInfoMessage("Nebyl definován den zdanitelného plnění. Zpracování proběhne s pravidly pro \r"_w +
                    Str(date.view()) + ".");
}

// ---------------------------------------------------------------------------
// The save

bool TAcctDocument::DeleteStoredDocument() {
  TAcctDocHeader* h = AcctHeader();
  TAcctDocLines* l = AcctLines();
  // Without a header or lines there is nothing stored to replace.
  if (!h || !l) return true;
  std::uint8_t flag = h->StoredRec.PRIZNAK;
  Str ident = TrimRightStr(h->StoredRec.IDENTIFIKACE.view());
  // A stored key of more than one character takes precedence over the stored record: its first
  // digit is the flag and the rest is the identification.
  if (StoredKey.size() > 1) {
    flag = static_cast<std::uint8_t>(StoredKey[0] - '0');
    ident = TrimRightStr(StoredKey.view().substr(1));
  }
  auto bar = CreateProgressBar(0, "");
  tSoubor* headers = h->HeaderFile();
  tSoubor* lines = l->LinesFile();
  // The stored version goes into the history files before it is deleted, so the replaced version
  // is kept.
  WriteDocumentHistory(flag, ident.view(), 1, LineHistory.get(), HeaderHistory.get(), bar.get(), lines,
                       headers);
  if (bar) bar->Done();
  // The document's job-sheet items are removed before the document itself.
  DeleteJobSheetItemsOfDocument(ident.view(), flag, lines, JobSheets.get());
  const tDocInvoiceFiles invoices{l->IssuedHeaders.get(), l->IssuedPayments.get(), l->ReceivedHeaders.get(),
                                  l->ReceivedPayments.get()};
  // Deletion fails when an invoice payment on one of its lines cannot be cancelled. The message is
  // left for the caller and the save stops with the document open.
  if (!DeleteAccountingDocument(ident.view(), flag, headers, lines, invoices)) {
    PendingMessage = "Uloženou verzi dokladu "_w + ident +
                     " nelze nahradit: úhradu faktury na jejím řádku nelze zrušit."_w + "\r" +
                     "Doklad nebyl uložen a zůstává otevřen."_w;
    return false;
  }
  // Prepayments of the document are deleted only when the stored PRIJEM_ADR is at most 1.
  if (h->StoredRec.PRIJEM_ADR <= 1 && l->Prepayments)
    DeletePrepaymentsOfDocument(*l->Prepayments, ident.view());
  return true;
}

bool TAcctDocument::Save() {
  TAcctDocLines* l = AcctLines();
  // The save reads are opened before the base save and closed after it, whatever its result.
  if (l) l->BeginSaveReads();
  const bool ok = TDocument::Save();
  if (l) l->EndSaveReads();
  return ok;
}

bool TAcctDocument::SaveCore() {
  // A line being edited past the last counted line is counted and stored first, so the save
  // includes it.
  if (Lines && Lines->CurrentLine > Lines->LineCount) {
    Lines->LineCount = Lines->CurrentLine;
    Lines->StoreLine(Lines->CurrentLine);
  }
  if (TAcctDocHeader* h = AcctHeader()) {
    // The header's totals and line count start from zero for the base save.
    h->Rec.CELKEM_MD = 0;
    h->Rec.CELKEM_DAL = 0;
    h->Rec.POCET_RADKU = 0;
  }
  // The generation enters the off-balance documents it creates in the
  // payment-currency table: a save that fails keeps the table as it was.
  TAcctDocLines* l = AcctLines();
  // A copy of the payment-currency table taken before the save, so a failed save can put it back.
  const std::optional<tPaymentCurrencyTable> currencies =
      l ? std::optional<tPaymentCurrencyTable>(l->PaymentCurrencies) : std::nullopt;
  GenerationNotices.clear();
  bool ok = false;
  {
    // A payment cancelled with the stored version and written again with
    // the line rewrites its invoice's header once.
    tHeldHeaderRewrites held{l ? l->IssuedHeaders.get() : nullptr, l ? l->ReceivedHeaders.get() : nullptr};
    ok = TDocument::SaveCore();
  }
  if (ok) {
    // The saved version is now the stored one.
    if (TAcctDocHeader* h = AcctHeader()) h->StoredRec = h->Rec;
    StoredKey = DocumentKey();
    IsNew = 0;
    // Generation notices are shown only after a successful save and are cleared either way.
    for (const Str& notice : GenerationNotices) ShowErrorMessage(notice);
  } else if (l && currencies) {
    l->PaymentCurrencies = *currencies;
  }
  GenerationNotices.clear();
  return ok;
}

bool TAcctDocument::AfterLinesSaved() {
  TAcctDocLines* l = AcctLines();
  if (!l) return true;
  // Held invoice headers are written, issued ones first; the received ones are skipped if that
  // fails, and an absent file counts as success.
  bool ok = !l->IssuedHeaders || l->IssuedHeaders->WriteHeld();
  if (ok) ok = !l->ReceivedHeaders || l->ReceivedHeaders->WriteHeld();
  return ok;
}

bool TAcctDocument::AfterSave() {
  // Both lists are emptied, so each save starts without earlier generated documents or history
  // marks.
  generatedDocs_.clear();
  historyWritten_.clear();
  // Cancelled links are released only after linking succeeds, and tax documents are generated only
  // after both and only for VAT payers.
  bool ok = LinkLinesAndOffBalance() && ReleaseCancelledLinks();
  if (ok && DataInstallRecord.PlatceDPH) ok = GenerateAdvanceTaxDocuments();
  // The current line is loaded again, since the save steps may have loaded other lines.
  if (Lines) Lines->LoadLine(Lines->CurrentLine);
  return ok;
}

void TAcctDocument::UpdateNotesMark() {
  // A nonzero KeepNotesMark leaves the header's notes mark as it is.
  if (KeepNotesMark) return;
  // The header's notes mark follows the document note of the window.
  TAcctDocHeader* h = AcctHeader();
  if (h && h->NotesButton && Window) h->NotesButton->setVisible(!Window->DocumentNote().empty());
}

// ---------------------------------------------------------------------------
// Printing

// The installation record keeps neither of the two print-mode switches of
// the accounting setup, so the forms of both kinds are offered (0x10).
void TAcctDocument::PrintDocuments(const tAcctDocPrintSet& set) {
  // Null files, when the header or lines are missing, are passed on unchanged.
  tSoubor* headers = Header ? Header->HeaderFile() : nullptr;
  tSoubor* lines = Lines ? Lines->LinesFile() : nullptr;
  tSoubor* notes = Lines ? Lines->NotesFile.get() : nullptr;
  PrintAcctDocuments(set, headers, lines, notes);
}

namespace {

// The key of a document with flag 0: "0" followed by the identification.
str20 DocKey(std::string_view identification) {
  str20 key("0");
  key += identification;
  return key;
}

// The advance tax documents of the lines ("0" + identification), the
// current line loaded again afterwards.
std::vector<str20> AdvanceTaxDocuments(TAcctDocLines& l) {
  std::vector<str20> keys;
  if (!DataInstallRecord.PlatceDPH) return keys;
  // Loading each line from 1 to LineCount replaces the loaded line, so the current one is loaded
  // again afterwards.
  for (std::int32_t n = 1; n <= l.LineCount; ++n) {
    l.LoadLine(n);
    if (IsAdvanceTaxDocumentLine(l.Line.UR_)) keys.push_back(DocKey(l.Line.UR_.DAN_DOK_PL_ZAL.view()));
  }
  l.LoadLine(l.CurrentLine);
  return keys;
}

}  // namespace

void TAcctDocument::Print() {
  tAcctDocPrintSet set;
  // With neither switch set, the mode is 0x10 and forms of both kinds are offered.
  set.PrintMode = AcctDocPrintMode(false, false);
  set.Documents.push_back(DocKey(FormatDocIdent(Identification).view()));
  if (TAcctDocLines* l = AcctLines()) {
    // Off-balance documents created by the save follow the document itself, one for each
    // payment-currency entry with a non-blank identification.
    for (const tPaymentCurrency& c : l->PaymentCurrencies.Entries)
      if (!TrimStr(c.Identifikace).empty()) set.Documents.push_back(DocKey(c.Identifikace.view()));
    set.TaxDocuments = AdvanceTaxDocuments(*l);
  }
  PrintDocuments(set);
}

void TAcctDocument::PrintAfterSave() {
  TAcctDocLines* l = AcctLines();
  if (!l) return;
  tAcctDocPrintSet set;
  set.PrintMode = AcctDocPrintMode(false, false);
  set.AfterSave = true;
  set.TaxDocuments = AdvanceTaxDocuments(*l);
  // The print after F2 runs only when some line issued an advance tax document; Documents stays
  // empty.
  if (!set.TaxDocuments.empty()) PrintDocuments(set);
}

// ---------------------------------------------------------------------------
// Hot keys

std::vector<tHotkeyRow> AcctDocumentHotkeyRows(bool vatPayer, bool papKept, bool subsidyTitles) {
  // Rows marked kAlways are always listed; the other marks depend on the VAT-payer, PAP and
  // subsidy-title switches.
  enum tWhen : std::uint8_t { kAlways, kVat, kPap, kSubsidy };
  struct tRow {
    const char* key;
    const char* description;
    const char* where;
    tWhen when;
  };
  // Each block starts with a heading row ("Klávesa" … "aktivní kde") and is separated from the
  // next by an empty row.
  static const tRow rows[] = {
      {"Klávesa", "ÚČETNÍ DOKLAD", "aktivní kde", kAlways},
      {"<F6>", "přepínání režimu zobrazení součtů podrozvahových účtů", "", kAlways},
      {"<F11>", "kalkulačka", "", kAlways},
      {"<Ctrl B>", "předplnění SÚ, AE banky z vlastní adresy", "", kAlways},
      {"<Ctrl P>", "zjištění počátečního stavu bank.účtu z vlastní adresy", "", kAlways},
      {"<Ctrl Enter>", "poznámkový blok", "údaje záhlaví, popř. jednotlivé řádky", kAlways},
      {"", "", "", kAlways},
      {"Klávesa", "ZÁHLAVÍ DOKLADU", "aktivní kde", kAlways},
      {"<F7>", "číselník druhů dokladů", "na údaji druh dokladu", kAlways},
      {"<F7>", "číselník zakázek", "na údaji zakázka", kAlways},
      {"<F7>", "kalendář", "na údajích datum", kAlways},
      {"<Shift F7>", "předplnění dokladu z číselníku účetních případů", "pouze na prázdné dokladě!", kAlways},
      {"", "", "", kAlways},
      {"Klávesa", "POLOŽKOVÁ ČÁST DOKLADU", "aktivní kde", kAlways},
      {"<F5>", "kopie aktuálního údaje z předchozího řádku", "", kAlways},
      {"<Shift F5>", "předplnění úhradami faktur na vybraném příkazu k úhradě", "", kAlways},
      {"<Ctrl F5>", "kopie předchozího řádku", "", kAlways},
      {"<Ctrl F6>", "přepočet částek MD a DAL (národní měna <-> cizí měna)", "", kAlways},
      {"<F7>", "číselník - účetní rozvrh", "na údajích SÚ, AE", kAlways},
      {"<F7>", "číselník středisek", "na údaji středisko", kAlways},
      {"<F7>", "číselník zakázek", "na údaji zakázka", kAlways},
      {"<F7>", "číselník externích adres", "na údaji poznámka", kAlways},
      {"<F7>", "kalkulačka", "na údajích MD, DAL", kAlways},
      {"<Alt F7>", "kopie existujícího účetního dokladu z akt.roku ", "", kAlways},
      {"<Ctrl F7>", "kopie existujícího účetního dokladu z minulých let", "", kAlways},
      {"<F8>", "předplnění řádků ze saldokontních záznamů účetnictví (úhrady fa)", "", kAlways},
      {"<Alt F8>", "převod saldokontních záznamů účetnictví do podrozvah.evidence", "", kAlways},
      {"<Ctrl F8>", "předplnění řádků ze saldokontních záznamů účetnictví, bez úhrad faktur", "", kAlways},
      {"<F9>", "úhrada faktury vydané", "", kAlways},
      {"<Alt F9>", "úhrada faktury došlé", "", kAlways},
      {"<Shift F9>", "předplnění dle kompenzace", "", kAlways},
      {"<F10>", "vyrovnání účetního dokladu", "na údajích MD, DAL", kAlways},
      {"<Alt F10>", "vyrovnání povinných podrozvah na účetním dokladu (viz. datový setup)",
       "příspěvkové organizace", kAlways},
      {"<Ctrl A>", "zadání IČO partnera TRANSAKCE pro PAP", "pouze na údaji partner!", kPap},
      {"<Ctrl A>", "nedaňové odúčtování DPH vypořádacím koeficientem při kráceném nároku na odpočet",
       "na záznamu o DPH tj. 343", kVat},
      {"<Ctrl C>", "krácení DPH poměrným koeficientem při plném nároku na odpočet",
       "na záznamu o DPH tj. 343", kVat},
      {"<Ctrl D>", "prohlížení / zadání DPH", "", kVat},
      {"<Ctrl J>", "odúčtování DPH při kráceném nároku na odpočet", "na záznamu o DPH tj. 343", kVat},
      {" -\"-", "poměrný & vypořádací koeficient §78a/odst.2c zákona o DPH", "", kVat},
      {"<Ctrl E>", "výpočet ZAÚČTOVANÉHO KREDITU / DEBETU", "", kAlways},
      {"<Ctrl F>", "hromadná platba faktur s rozpočtem na dílčí platby", "", kAlways},
      {"<Ctrl G>", "oprava DPH", "", kVat},
      {"<Ctrl I>", "vložení nového řádku na aktuální pozici", "", kAlways},
      {"<Ctrl K>", "hodnota úhrady fa došlé je/není příkazem k úhradě", "na řádku-úhradě faktury došlé",
       kAlways},
      {"<Ctrl L>", "platba předem s generováním daňového dokladu (bez faktury)",
       "na řádku s účtem v národní měně a vyplněné DAL (ne úhrada faktury)", kAlways},
      {"<Ctrl M>", "výpočet ekvivalentu hodnoty (výsledek dle měny vybraného SÚ, AE)",
       "na údajích MD, DAL \"kurzová počítačka\"", kAlways},
      {"<Ctrl N>", "vložení nového řádku na konec dokladu", "", kAlways},
      {"<Ctrl R>", "rozpočet úhrady - hromadná platba faktur s rozpočtem na dílčí platby", "", kAlways},
      {"<Ctrl S>", "zrušení spojení mezi řádkem účetního dokladu a fakturou (úhradou)", "", kAlways},
      {"<Ctrl T>", "zadání dotačního titulu", "", kSubsidy},
      {"<Ctrl U>", "zrušení řádku na aktuální pozici", "", kAlways},
      {"<Ctrl Z>", "zrušení DPH", "v řádku dokladu", kVat},
      {"<Ctrl Z>", "oprava základu DPH", "v režimu \"oprava DPH\" viz. Ctrl G", kVat},
  };
  std::vector<tHotkeyRow> out;
  for (const tRow& r : rows) {
    if ((r.when == kVat && !vatPayer) || (r.when == kPap && !papKept) ||
        (r.when == kSubsidy && !subsidyTitles))
      continue;
    tHotkeyRow row{FromUtf8(r.key), FromUtf8(r.description), FromUtf8(r.where)};
    // The Alt F7 row's description gets the fiscal-year directory name appended.
    if (std::string_view(r.key) == "<Alt F7>") row.Description += FiscalYearDirName.view();
    out.push_back(std::move(row));
  }
  return out;
}

void TAcctDocument::ShowHotkeys() {
  if (Window) HotkeyHelpList(*Window, 0);
}

void TAcctDocument::HotkeyHelpList(TOknoDokladu& window, int) {
  auto hotkeys = ShowDocumentHotKeys();
  if (!hotkeys) return;
  hotkeys->setWindowTitle(QStr(TrimStr("ÚČETNICTVÍ"_w) + ", seznam \"horkých kláves\" dokladu "_w));
  // Subsidy-title rows appear only when the firm's CharakterFirmy is 3.
  for (const tHotkeyRow& row : AcctDocumentHotkeyRows(DataInstallRecord.PlatceDPH, ModuleDataRecord.PAP,
                                                      DataInstallRecord.CharakterFirmy == 3))
    hotkeys->AddKey(row.Key.view(), row.Description.view(), row.Where.view());
  RemoveLastRow(hotkeys);
  // Focus returns to the document window after the list is shown.
  window.activateWindow();
}

}  // namespace qir
