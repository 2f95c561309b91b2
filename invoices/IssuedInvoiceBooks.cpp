/*
 * Code list of issued invoice books (file FKFV). It covers the list and picker windows, the
 * four-page edit dialog and the checks that dialog runs before saving. tBookListSide and the
 * LoadBookItems/StoreBookItems templates are shared with the received-book side, and move
 * validity, type and currencies between a book record and the dialog's items. A book's number
 * cannot change, nor can the book be deleted, while invoice headers of the fiscal year name it
 * (BookUse walks them). EditIssuedInvoiceBook loops on a working copy until its number is new and
 * unused, and only then writes it back into the list's current record.
 */
#include "invoices/IssuedInvoiceBooks.h"

#include <QPushButton>
#include <QTabWidget>
#include <cstring>
#include <memory>
#include <vector>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "codelists/InvoiceBookPort.h"
#include "codelists/PartnerPort.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_FiStre.h"
#include "codelists/a_Fi_DPH.h"
#include "codelists/a_Hesla.h"
#include "invoices/BookDialogKit.h"
#include "invoices/BookPrint.h"
#include "invoices/CashDesks.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoiceBooks.h"
#include "records/InvoiceRecords.h"
#include "reports/r_ForFil.h"
#include "shell/InstallFiles.h"
#include "shell/a_QirCfg.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/PairFields.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {

// Side hooks and member pointers that the shared book templates use. They cover the row text,
// starting a new or copied book, the use check, form printing, and the number and validity fields
// that LoadBookItems and PickInto read through `side`.
const tBookListSide<TIssuedInvoiceBookRecord> kIssuedBookSide{"Opis číselníku knih faktur vydaných"_w,
                                                              IssuedBookRow,
                                                              StartNewIssuedBook,
                                                              StartIssuedBookCopy,
                                                              IssuedBookUse,
                                                              PrintIssuedBookListWithForm,
                                                              &TIssuedInvoiceBookRecord::Cislo,
                                                              &TIssuedInvoiceBookRecord::PoslDoklad,
                                                              &TIssuedInvoiceBookRecord::ZeDne,
                                                              &TIssuedInvoiceBookRecord::PlatiOd,
                                                              &TIssuedInvoiceBookRecord::PlatiDo};

const tCodeListDef kIssuedBookList{
    .FileCode = "FKFV",
    .Fields = FieldsOf<TIssuedInvoiceBookRecord>(),
    .RecordSize = sizeof(TIssuedInvoiceBookRecord),
    .MakeFile = [](const tCodeListDef& def) -> std::unique_ptr<tCodeListFile> {
      // The code-list file is opened under the module path CA_F_Cesta of the install record.
      return std::make_unique<tModuleCodeListFile>(def, ProgramInstallRecord.CA_F_Cesta);
    },
    .RightsName = "FKFV",
    .SortTitles = {"tříděno dle čísla knihy"_w},
    .DialogCaption = " Kniha faktur vydaných "_w,
    .DuplicateInDialog = "Pokoušíte se zadat již existující knihu faktur vydaných ! "_w,
    .DuplicateOnEdit = "Nelze zadat již existující číslo knihy."_w,
    .StatusText = "Aktualizace knih faktur vydaných"_w,
    .EditorCaption = "Aktualizace knih faktur vydaných"_w,
    .EditorWidth = 33,
};

namespace {

// Indexed by DRUH 0 to 3. IssuedBookKindName shows "?" for anything higher.
constexpr std::string_view kKindNames[] = {"Tuzemsko", "Dodávka do EU", "Ostatní vývoz", "Doklad o použití"};
// Indexed by TYP; index 2 is the advance book that LoadBookItems recognises. The second name
// carries trailing blanks to 16 characters like the rest.
constexpr std::string_view kTypeNames[] = {"QIR 95.5 a nižší", "Běžná faktura   ", "Zálohová faktura",
                                           "Všechny faktury"};

// The VAT kind row of band 3 is checked and edited only while the regime of the working month and
// year is 6.
bool Band3Shown() { return VatRegimeOfPeriod(WorkMonth(), WorkYear()) == 6; }

// Walks the headers of the fiscal year for one whose book field is the book.
template <class Rec>
tBookUse BookUse(std::string_view code, std::uint16_t book, std::uint16_t Rec::*field) {
  tInvoiceDataFile headers(code);
  // If the header file cannot be opened and ErrorNumber is 0, the book counts as unused; any other
  // failure gives Unknown, which refuses both delete and renumber.
  if (!headers.Init(1, 0)) return headers.ErrorNumber == 0 ? tBookUse::Unused : tBookUse::Unknown;
  tBookUse use = tBookUse::Unused;
  headers.ClearKey(1);
  std::int32_t recNo = 0;
  Str key;
  // This is a linear scan over index 1 that stops at the first header naming the book; a book no
  // header names costs a full pass.
  while (headers.NextKey(1, recNo, key)) {
    Rec r{};
    if (headers.GetRec(recNo, &r) && r.*field == book) {
      use = tBookUse::Used;
      break;
    }
  }
  headers.Done();
  return use;
}

}  // namespace

// Code-list passwords apply only when the configuration switch is on and the user's access level
// is exactly 1.
bool CodeListPasswordsBind() { return ConfigSwitches.CodeListPasswords && UserAccessLevel == 1; }

Str IssuedBookKindName(std::uint8_t kind) {
  return PadRight(kind < 4 ? FromUtf8(kKindNames[kind]) : Str("?"), 16);
}

Str BookTypeName(std::uint8_t type) { return PadRight(type < 4 ? FromUtf8(kTypeNames[type]) : Str("?"), 20); }

Str IssuedBookHeader() { return " Číslo a název knihy faktur vydaných"_w; }

Str IssuedBookRow(const TIssuedInvoiceBookRecord& book) {
  Str line = " " + WordToStr(book.Cislo, 4) + " " + PadRight(book.Nazev, 30) + "   " +
             IssuedBookKindName(book.DRUH) + " " + Str(NormalizeCurrencyCode(book.ImplicitniMena)) + "  " +
             BookTypeName(book.TYP) + " " + Str(book.TISK_FRM) + " " + Str(book.PREVIEW_FRM);
  // The row is cut to 255 characters, since the form names at its end can make it longer.
  return Str(line.view().substr(0, 255));
}

void StartNewIssuedBook(TIssuedInvoiceBookRecord& book) {
  // A new book starts from an empty record with revenue prefill on, then gets its number from
  // StartBookNumbering.
  book = TIssuedInvoiceBookRecord{};
  book.PredplnVynosy = true;
  StartBookNumbering(kIssuedBookSide, book);
}

// A copy keeps every field of its source; only the numbering starts again.
void StartIssuedBookCopy(TIssuedInvoiceBookRecord& book) { StartBookNumbering(kIssuedBookSide, book); }

void ApplyIssuedBookInsertDefaults(TIssuedInvoiceBookRecord& book) {
  // Number 0 marks a fresh record. It alone has its VAT kinds cleared and gets the number form and
  // the rounding defaults.
  if (book.Cislo == 0) {
    book.DPH = {};
    book.DPH_Naklad = {};
    book.DPH_Vynosy = {};
    book.TvarCislaFa = "DDRRMMCCCC";
    book.Zao = 2;
    book.JakZao = 1;
    book.JakZaoDPH = 2;
    book.JakaFaCastka = 1;
  }
  // Due days and the four check days (14, 30, 45, 60) are set on every insert, including copies.
  book.Splatnost = 14;
  book.KontrolaSpl[0] = 14;
  book.KontrolaSpl[1] = 30;
  book.KontrolaSpl[2] = 45;
  book.KontrolaSpl[3] = 60;
}

template <class Rec>
void LoadBookItems(const tBookListSide<Rec>& side, const Rec& book, tBookItems& items) {
  // A blank currency becomes item 0; any code is turned into its item by CheckForeignCurrency. The
  // off-balance slots below follow the same rule.
  items.Currency = TrimStr(book.ImplicitniMena).empty() ? 0 : CheckForeignCurrency(book.ImplicitniMena);
  items.Advance = book.TYP == 2;
  SplitValidity(book.*side.From, items.FromMonth, items.FromYear);
  SplitValidity(book.*side.To, items.ToMonth, items.ToYear);
  for (std::size_t i = 0; i < items.OffBalanceCurrency.size(); ++i)
    items.OffBalanceCurrency[i] =
        TrimStr(book.POD[i].Mena).empty() ? 0 : CheckForeignCurrency(book.POD[i].Mena);
}

template <class Rec>
void StoreBookItems(const tBookListSide<Rec>& side, const tBookItems& items, Rec& book) {
  book.*side.From = JoinValidity(items.FromMonth, items.FromYear);
  book.*side.To = JoinValidity(items.ToMonth, items.ToYear);
  // Only TYP 2 (advance) or 1 is written back, so types 0 and 3 become 1 once a book is saved.
  book.TYP = items.Advance ? 2 : 1;
  book.ImplicitniMena = CurrencyCodeOfItem(items.Currency);
  for (std::size_t i = 0; i < items.OffBalanceCurrency.size(); ++i) {
    // Slots whose item is 0 are cleared whole, not just their currency code.
    if (items.OffBalanceCurrency[i] > 0)
      book.POD[i].Mena = CurrencyCodeOfItem(items.OffBalanceCurrency[i]);
    else
      book.POD[i] = {};
  }
}

// Instantiated for both record types, since the received-book side uses the same conversion.
template void LoadBookItems(const tBookListSide<TIssuedInvoiceBookRecord>&, const TIssuedInvoiceBookRecord&,
                            tBookItems&);
template void LoadBookItems(const tBookListSide<TReceivedInvoiceBookRecord>&,
                            const TReceivedInvoiceBookRecord&, tBookItems&);
template void StoreBookItems(const tBookListSide<TIssuedInvoiceBookRecord>&, const tBookItems&,
                             TIssuedInvoiceBookRecord&);
template void StoreBookItems(const tBookListSide<TReceivedInvoiceBookRecord>&, const tBookItems&,
                             TReceivedInvoiceBookRecord&);

tIssuedBookItems LoadIssuedBookItems(const TIssuedInvoiceBookRecord& book) {
  tIssuedBookItems items;
  // The shared fields come first; the rest are issued-book items only.
  LoadBookItems(kIssuedBookSide, book, items);
  items.TotalRounding = TotalRoundingItem(book.Zao);
  items.VatRounding = static_cast<std::uint8_t>(RoundingCodeToItem(book.JakZaoDPH));
  items.ReverseCharge = ReverseChargeBandItem(book.IMPLICITNI_PASMO_PDP);
  SplitLines(book.UvodPolozkoveCasti, items.Intro);
  return items;
}

void StoreIssuedBookItems(const tIssuedBookItems& items, TIssuedInvoiceBookRecord& book) {
  StoreBookItems(kIssuedBookSide, items, book);
  book.Zao = TotalRoundingCode(items.TotalRounding);
  book.JakZaoDPH = RoundingItemToCode(items.VatRounding);
  // A book of a non-VAT payer keeps no VAT kinds in any of the three columns.
  if (!DataInstallRecord.PlatceDPH) {
    book.DPH = {};
    book.DPH_Naklad = {};
    book.DPH_Vynosy = {};
  }
  book.IMPLICITNI_PASMO_PDP = ReverseChargeBandOfItem(items.ReverseCharge);
  // The intro lines are joined into one field of at most 250 characters.
  book.UvodPolozkoveCasti = JoinLines(items.Intro, 250);
}

Str CheckIssuedBookVatKinds(const TIssuedInvoiceBookRecord& book, Str* field) {
  // Letters V, N and Z name the three VAT kind columns. With a band they form the field names the
  // dialog registers, e.g. "N2".
  const std::pair<char, const tVatKindsPerBandGroup*> columns[] = {
      {'V', &book.DPH}, {'N', &book.DPH_Naklad}, {'Z', &book.DPH_Vynosy}};
  const bool band3 = Band3Shown();
  for (const auto& [letter, kinds] : columns)
    for (int band = 0; band < 6; ++band) {
      // Band 3 is skipped unless shown, and kind 0 means the cell is unset, so neither is checked.
      if (band == 3 && !band3) continue;
      std::uint16_t kind = kinds->DPH[band];
      if (kind == 0) continue;
      // The field is named before the checks, so a failing check hands back the cell to refocus.
      // The first failing cell wins.
      if (field) *field = Str(std::string(1, letter)) + PlainNumber(band);
      TVatKindRecord vat{};
      if (!GetVatKind(kind, vat))
        return "Vámi zadaná hodnota druhu DPH neexistuje v číselníku druhů zdanitelného plnení. ^N Prosím opravit ! ^C"_w;
      // The kind must belong to the band of its row, e.g. a kind of band 1 entered in row 2 is
      // refused.
      if (vat.PASMO_DPH != band)
        return "Vámi zadaná hodnota druhu DPH nemá odpovídající pásmo DPH. ^N Prosím opravit ! ^C"_w;
      // The kind's form row must be allowed as output VAT for the working month and year.
      if (!IsOutputVatRowAllowed(vat.RADEK_FORM, WorkMonth(), WorkYear()))
        return Str(MessageLines({"Vámi zadaný druh DPH není uskutečněným plněním."_w,
                                 "(viz. klávesa <F7> číselník DPH)"_w, "Prosím opravit !"_w}));
    }
  if (field) field->clear();
  return {};
}

Str CheckIssuedBookDocumentKinds(const TIssuedInvoiceBookRecord& book, bool advance, Str* field) {
  // The tax-document kind for advance payments is checked first. Its refusal and field name are
  // returned as they stand.
  Str r = CheckAdvanceTaxDocumentKind(book.DD_UhradZaloh, advance, field);
  if (!r.empty()) return r;
  TDocumentKindRecord k{};
  if (field) *field = "DruhDokladu";
  // Kind 0 is refused like a kind missing from the code list.
  if (book.DruhDokladu == 0 || !GetDocumentKind(static_cast<std::int16_t>(book.DruhDokladu), k))
    return "Vámi zadaný druh dokladu neexistuje !"_w;
  // Only a document kind whose DRUH_VSTUPU is 3 may number issued invoices.
  if (k.DRUH_VSTUPU != 3)
    return "Pro knihu faktur vydaných je přípustný pouze druh dokladu se zadaným druhem vstupu FAKTURACE !"_w;
  if (field) field->clear();
  return {};
}

Str CheckAdvanceTaxDocumentKind(std::uint16_t kind, bool advance, Str* field) {
  // The check applies only to VAT payers and only to advance books; all other cases pass.
  if (!DataInstallRecord.PlatceDPH || !advance) return {};
  if (field) *field = "DD_UhradZaloh";
  TDocumentKindRecord r{};
  if (!GetDocumentKind(static_cast<std::int16_t>(kind), r)) return "Vámi zadaný druh dokladu neexistuje !"_w;
  // The tax documents of advance payments need a kind whose DRUH_VSTUPU is 0.
  if (r.DRUH_VSTUPU != 0)
    return "Pro daňové doklady úhrad zálohových faktur je přípustný pouze druh dokladu se zadaným druhem "
           "vstupu "
           "ÚČETNICTVÍ !"_w;
  return {};
}

Str CheckBookCashDesks(std::uint16_t cash, std::uint16_t card, Str* field) {
  TCashDeskRecord desk{};
  // Desk 0 means none and is not checked. The cash desk must exist and must not be flagged
  // BEZHOTOVOSTNE.
  if (cash != 0) {
    if (field) *field = "POKLADNA_CASH";
    const Str prefix = "Pokladna " + PlainNumber(cash);
    if (!ReadCashDesk(cash, desk)) return prefix + " neexistuje v číselníku pokladen."_w;
    if (desk.BEZHOTOVOSTNE) return prefix + " je určena k evidenci bezhovostních plateb např. kartou."_w;
  }
  // The card desk must exist and must be flagged BEZHOTOVOSTNE, the reverse of the cash desk. Both
  // desks share one read buffer.
  if (card != 0) {
    if (field) *field = "POKLADNA_CARD";
    const Str prefix = "Pokladna " + PlainNumber(card);
    if (!ReadCashDesk(card, desk)) return prefix + " neexistuje v číselníku pokladen."_w;
    if (!desk.BEZHOTOVOSTNE) return prefix + " NENÍ určena k evidenci bezhovostních plateb např. kartou."_w;
  }
  if (field) field->clear();
  return {};
}

tBookUse IssuedBookUse(std::uint16_t book) {
  // Issued invoice headers (FAHL) name their book in KnihaVF.
  return BookUse<TIssuedInvoiceHeaderRec>("FAHL", book, &TIssuedInvoiceHeaderRec::KnihaVF);
}

tBookUse ReceivedBookUse(std::uint16_t book) {
  // Received invoice headers (LFHL) name their book in KFD.
  return BookUse<TReceivedInvoiceHeaderRec>("LFHL", book, &TReceivedInvoiceHeaderRec::KFD);
}

Str BookInUseRefusal(tBookUse use, bool renumber) {
  // Unused gives an empty text, which callers take as permission.
  switch (use) {
    case tBookUse::Used:
      return renumber ? "Knihu, do níž jsou již vystaveny faktury, nelze přečíslovat."_w
                      : "Knihu, do níž jsou již vystaveny faktury, nelze zrušit."_w;
    case tBookUse::Unknown:
      return renumber ? "Faktury knihy nelze prověřit, knihu nelze přečíslovat."_w
                      : "Faktury knihy nelze prověřit, knihu nelze zrušit."_w;
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------
// The list

tEditCisKnihyFV::tEditCisKnihyFV(QWidget* parent)
    : tInvoiceBookList(kIssuedBookList, kIssuedBookSide, parent) {}

bool tEditCisKnihyFV::OpenFile() {
  // Every kind 0 to 3 is admitted at open; a picker may replace the set after Init.
  AdmittedKinds.reset();
  for (int k = 0; k <= 3; ++k) AdmittedKinds.set(k);
  return tCodeListOf::OpenFile();
}

bool tEditCisKnihyFV::AcceptRecord() {
  RecordRead = false;
  TIssuedInvoiceBookRecord r{};
  // RecordRead is cleared first, and a record that cannot be read is rejected.
  if (!File || !File->GetRec(CurrentRecNo, &r)) return false;
  // DRUH is checked below 8 before testing the 8-bit set; the user's rights in Prava must also
  // allow the book.
  return r.DRUH < 8 && AdmittedKinds.test(r.DRUH) && CheckCodeListAccess(r.Prava);
}

bool tVyberKFV_Druh_Typ::AcceptRecord() {
  if (!tVyberKnihuFV::AcceptRecord()) return false;
  TIssuedInvoiceBookRecord r{};
  if (!File || !File->GetRec(CurrentRecNo, &r)) return false;
  // Types are filtered the same way, on top of everything the book picker already checks.
  return r.TYP < 8 && AdmittedTypes.test(r.TYP);
}

template <class Rec>
bool tInvoiceBookList<Rec>::MayAct(const QPushButton* button) const {
  // An action needs a mode other than view-only and a visible button; a null button never acts.
  return this->AccessMode != kAccessViewOnly && button && !button->isHidden();
}

template <class Rec>
bool tInvoiceBookList<Rec>::Allowed(const QPushButton* button, Str& key, std::int32_t& recNo) {
  if (MayAct(button)) return true;
  // A refused action clears the key and record number and sets NothingDone, so the frame neither
  // moves nor reloads.
  key.clear();
  recNo = 0;
  this->NothingDone = true;
  return false;
}

template <class Rec>
void tInvoiceBookList<Rec>::PridejVetu(Str& key, std::int32_t& recNo) {
  if (!Allowed(this->ButtonPridani, key, recNo)) return;
  // Alt+F7 on a real row (record number above 0) adds a copy of that row; without one it is a
  // plain add.
  if (this->Command == cmAltF7 && this->RowNumber(this->CurrentRow) > 0) {
    // The copy is prepared in the scratch row, where the frame takes it from.
    const int saved = this->CurrentRow;
    this->Row(0) = this->Row(saved);
    Side.StartCopy(this->Row(0));
    // The scratch row carries the source's record number, and the cursor is restored after the
    // add.
    this->BufferOfHash[0] = this->RowNumber(saved);
    this->CurrentRow = 0;
    tCodeListOf<Rec>::PridejVetu(key, recNo);
    this->CurrentRow = saved;
    return;
  }
  tCodeListOf<Rec>::PridejVetu(key, recNo);
}

template <class Rec>
void tInvoiceBookList<Rec>::ZrusVetu(int row) {
  // Rights, a real row and the user's confirmation are all settled before the possibly long scan
  // of invoice headers.
  if (!MayAct(this->ButtonZruseni) || this->RowNumber(row) <= 0 || !ConfirmDeleteRecord()) {
    this->NothingDone = true;
    return;
  }
  this->Current() = this->Row(row);
  // A book that headers name, or whose headers cannot be read, is kept, and the user is told why.
  const Str refusal = BookInUseRefusal(Side.Use(this->Current().*Side.Number), false);
  if (!refusal.empty()) {
    ShowInfoMessage(refusal);
    this->NothingDone = true;
    return;
  }
  std::int32_t recNo = this->RowNumber(row);
  auto& file = this->File;
  file->RecNo = recNo;
  // If the record cannot be locked the delete is dropped. NothingDone is not set here.
  if (!file->LockRecForEdit(recNo, this->CurrentRecord())) return;
  // The file lock is taken over the record lock, the record is deleted by its key, and both locks
  // are released in the reverse order.
  file->Lock(0);
  file->DeleteByKey(this->CurrentRecord());
  file->UnLockAllRecs();
  file->UnLock();
}

template <class Rec>
bool tInvoiceBookList<Rec>::PickInto(bool initialised, Str& text, Rec* record) {
  bool chosen = false;
  if (initialised) {
    // The typed text becomes the 4-digit start key, e.g. " 12" gives "0012".
    this->StartKey = WordToStrZ(static_cast<std::uint16_t>(StrToWordInt(TrimStr(text))), 4);
    chosen = this->Execute() == mrOk;
  }
  if (chosen) {
    // On a choice, the text is replaced with the chosen book's 4-digit number, and the record is
    // copied when asked for.
    text = WordToStrZ(this->Current().*Side.Number, 4);
    if (record) *record = this->Current();
  }
  // Done runs even when Init failed, so the caller only passes on Init's result.
  this->Done();
  return chosen;
}

template <class Rec>
void tInvoiceBookList<Rec>::PrintList() {
  // The row under the cursor becomes the current record before printing, because the form print
  // reads it from there.
  std::memcpy(this->CurrentRecord(), this->RowRecord(this->CurrentRow), sizeof(Rec));
  // Printing with a form comes first; the plain list print is used only when that reports false.
  if (Side.PrintWithForm(this->File.get(), this->CurrentIndex)) return;
  tCodeListOf<Rec>::PrintList();
}

template class tInvoiceBookList<TIssuedInvoiceBookRecord>;
template class tInvoiceBookList<TReceivedInvoiceBookRecord>;

void tEditCisKnihyFV::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  // With EnterEdits, Enter is handled as Ctrl+Enter, i.e. it edits the row.
  if (EnterEdits && Command == vkReturn) Command = cmCtrlEnter;
  // A row is edited, not picked, outside picking, on Ctrl+Enter, or in a mode whose letters start
  // with "A" when EnterEditsInModeA is set. Editing needs the edit button's rights.
  const bool editing =
      !Picking || Command == cmCtrlEnter || (EnterEditsInModeA && ModeLetters.view().starts_with('A'));
  if (editing && !Allowed(ButtonOprava, key, recNo)) return;
  tCodeListOf::ZpracujRadek(row, key, recNo);
}

bool tEditCisKnihyFV::EditDialog(bool insert) { return EditIssuedInvoiceBook(*this, insert); }

// ---------------------------------------------------------------------------
// Entries

void EditIssuedInvoiceBooks(std::uint16_t book) {
  SetStatusBarText(kIssuedBookList.StatusText);
  tEditCisKnihyFV list;
  // The width 33 matches EditorWidth. The list opens positioned at `book`.
  if (list.Init(33, 0, kIssuedBookList.EditorCaption, IssuedBookHeader(), CodeListEditorMode(), 0)) {
    list.EnterEdits = true;
    list.StartKey = WordToStrZ(book, 4);
    list.Execute();
  }
  // Done runs whether or not Init succeeded.
  list.Done();
}

bool PickIssuedInvoiceBook(Str& text, TIssuedInvoiceBookRecord* record) {
  tVyberKnihuFV picker;
  return picker.PickInto(
      picker.Init(32, 0, " Vyberte knihu faktur vydaných "_w, IssuedBookHeader(), CodeListPickerMode("I"), 0),
      text, record);
}

bool SelectIssuedInvoiceBookOfKind(std::bitset<8> kinds, std::bitset<8> types, std::uint16_t& book,
                                   TIssuedInvoiceBookRecord& record) {
  // The record is reset first, so a caller that gets false sees an empty book.
  record = TIssuedInvoiceBookRecord{};
  tVyberKFV_Druh_Typ picker;
  // Only a type set holding just type 2 counts as advance-only and changes the caption.
  const bool advanceOnly = types == std::bitset<8>(1u << 2);
  bool chosen = false;
  if (picker.Init(
          206, 0,
          advanceOnly ? " Vyberte knihu zálohových faktur vydaných "_w : " Vyberte knihu faktur vydaných "_w,
          IssuedBookHeader(), CodeListPickerMode("I"), 0)) {
    picker.AdmittedTypes = types;
    picker.StartKey = WordToStrZ(book, 4);
    // OpenFile admitted every kind; the caller's kinds replace them.
    picker.AdmittedKinds = kinds;
    chosen = picker.Execute() == mrOk;
  }
  if (chosen) {
    record = picker.Current();
    book = record.Cislo;
  }
  picker.Done();
  return chosen;
}

// Installs the issued-book services into InvoiceBookPort for code outside this module.
void InstallInvoiceBooks() {
  InvoiceBookPort.ReadIssuedInvoiceBook = [](std::uint16_t book, TIssuedInvoiceBookRecord& record) {
    return ReadIssuedInvoiceBook(book, record);
  };
  InvoiceBookPort.SelectIssuedInvoiceBookOfKind = [](std::uint8_t kind, std::uint8_t type,
                                                     std::uint16_t& book, TIssuedInvoiceBookRecord* record) {
    TIssuedInvoiceBookRecord r{};
    // Kinds and types of 8 and above are refused, since they have no bit in the 8-bit sets; the
    // accepted pair becomes one-bit sets.
    if (kind >= 8 || type >= 8) return false;
    if (!SelectIssuedInvoiceBookOfKind(std::bitset<8>(1u << kind), std::bitset<8>(1u << type), book, r))
      return false;
    // The record is optional; `book` is set by the picker on success either way.
    if (record) *record = r;
    return true;
  };
}

// ---------------------------------------------------------------------------
// The dialog

namespace {

// The dialog's grid is 78 columns by 22 rows per page; the buttons sit one row below the last page
// row.
constexpr int kCols = 78;
constexpr int kPageRows = 22;

// A dialog over a working copy of the book. Items holds the values that combos and checks edit in
// their own form, and StoreIssuedBookItems writes them back after the dialog.
class tDialogKnihaFV : public tBookDialog {
 public:
  tDialogKnihaFV(bool insert, TIssuedInvoiceBookRecord& work) : Insert(insert), Work(work) {}

  const bool Insert;
  TIssuedInvoiceBookRecord& Work;
  tIssuedBookItems Items;
  TPrvek* NumberField = nullptr;
  TPrvek* DocKindField = nullptr;
  kit::tAccountRow Revenue, RoundCost, RoundRevenue;
  // The advance state when the dialog was built; tab 1 is laid out by it.
  bool AdvanceBefore = false;

  void UpdateState() {
    if (CurrencyCombo) Items.Currency = CurrencyCombo->currentIndex();
    // Kind 3 forces a domestic, non-advance book and locks both controls. If the currency combo
    // had focus, focus moves to the document kind field so it does not stay on a disabled control.
    const bool use = KindCombo && KindCombo->currentIndex() == 3;
    if (use) {
      Items.Currency = 0;
      AdvanceCheck->setChecked(false);
      const bool hadFocus = CurrencyCombo->hasFocus();
      CurrencyCombo->setCurrentIndex(0);
      AdvanceCheck->setEnabled(false);
      CurrencyCombo->setEnabled(false);
      if (hadFocus && DocKindField) DocKindField->setFocus();
    } else {
      AdvanceCheck->setEnabled(true);
      CurrencyCombo->setEnabled(true);
    }
    Items.Advance = AdvanceCheck->isChecked();
    // The revenue and rounding account rows are shown only for non-advance books.
    for (const kit::tAccountRow* r : {&Revenue, &RoundCost, &RoundRevenue}) kit::ShowRow(*r, !Items.Advance);
    ShowAdvance(Items.Advance);
  }

  void FocusPassing(QWidget* from, QWidget* to) override {
    (void)to;
    // The state is recomputed only when focus leaves the advance check, the kind combo or the
    // currency combo.
    if (from && (from == AdvanceCheck || from == KindCombo || from == CurrencyCombo)) UpdateState();
  }

  bool ExecuteDone() override {
    // A cancelled dialog closes without checks.
    if (!Confirmed()) return true;
    Items.Advance = AdvanceCheck->isChecked();
    // The checks run in order (number, VAT kinds for payers, document kinds, cash desks). The
    // first failure keeps the dialog open on the named field.
    if (Work.Cislo == 0) return Refuse("Doplňte prosím číslo KFV."_w, "Cislo", 0);
    Str field;
    if (DataInstallRecord.PlatceDPH) {
      const Str r = CheckIssuedBookVatKinds(Work, &field);
      if (!r.empty()) return Refuse(r, field, -1);
    }
    Str r = CheckIssuedBookDocumentKinds(Work, Items.Advance, &field);
    if (!r.empty()) return Refuse(r, field, 0);
    r = CheckBookCashDesks(Work.POKLADNA_CASH, Work.POKLADNA_CARD, &field);
    if (!r.empty()) return Refuse(r, field, 0);
    return true;
  }
};

}  // namespace

bool EditIssuedInvoiceBook(tEditCisKnihyFV& list, bool insert) {
  // `old` keeps the record as the list had it, to compare the number after each pass.
  const TIssuedInvoiceBookRecord old = list.Current();
  TIssuedInvoiceBookRecord work = list.Current();
  if (insert) ApplyIssuedBookInsertDefaults(work);
  // The dialog is built anew on every pass from `work`, so after a refused number the user returns
  // with all entries kept.
  for (;;) {
    tDialogKnihaFV dialog(insert, work);
    auto& d = dialog;
    d.Items = LoadIssuedBookItems(work);
    // Without VAT the invoiced-amount combo is not built (it sits in the payer block), so the
    // value is fixed to 1.
    if (!DataInstallRecord.PlatceDPH) work.JakaFaCastka = 1;
    d.AdvanceBefore = d.Items.Advance;
    const std::vector<QWidget*> pages =
        d.SetupPages(kCols, kPageRows, kIssuedBookList.DialogCaption, insert,
                     {"    Evidenční údaje "_w, " Definice zaúčtování, DPH a tisk.formulář "_w,
                      " Podrozvahová evidence k cizím měnám "_w,
                      " Text pro úvod položkové části faktury a zaokrouhlení "_w});

    // ---- tab 1
    std::size_t mark = kit::Mark(d);
    d.NumberField = kit::Field(d, 2, 1, "Číslo  "_w, 4, dtWord, &work.Cislo, sizeof(std::uint16_t));
    // Named links field names to controls; the checks return these names so Refuse can focus the
    // field.
    d.Named.emplace_back("Cislo", d.NumberField);
    kit::Field(d, 2, 2, "Název  "_w, 30, dtString, &work.Nazev, sizeof(work.Nazev), "/C");
    d.AdvanceCheck = kit::Check(d, 42, 1, 24, &d.Items.Advance, "Zálohová faktura"_w);
    tComboItems kinds;
    for (int k = 3; k >= 0; --k) kinds = AddComboItem(FromUtf8(kKindNames[k]), std::move(kinds));
    d.KindCombo = kit::Combo(d, 42, 2, 18, std::move(kinds), &work.DRUH, 1, "Druh fakturace");
    d.CurrencyCombo = kit::Combo(d, 2, 3, 8, BuildCurrencyList(NationalCurrencyCode), &d.Items.Currency,
                                 sizeof(std::int32_t), "Implicitní měna"_w);
    TPrvek* own =
        kit::Field(d, 32, 3, "Implicitní vlastní adresa"_w, 10, dtString, &work.VA, sizeof(work.VA), "/C");
    // F-key help picks an own address into VA.
    own->HelpRoutine = [](void* data, void*) {
      return SelectOwnPartnerByCode(*static_cast<str10*>(data), nullptr);
    };
    kit::Combo(d, 2, 4, 30, PaymentFormItems({}), &work.Implicitni_forma_uhrady, 1,
               "Implicitní forma úhrady"_w);
    d.DocKindField = kit::Field(d, 2, 5, "Druh dokladu", 4, dtWord, &work.DruhDokladu, sizeof(std::uint16_t),
                                "", "číselná řada faktur"_w);
    d.Named.emplace_back("DruhDokladu", d.DocKindField);
    d.DocKindField->HelpRoutine = kit::DocumentKindHelp(3);
    kit::Field(d, 24, 5, "Poslední doklad číslo"_w, 5, dtLongint, &work.PoslDoklad, sizeof(std::int32_t));
    if (TrimStr(work.ZeDne) != "1. 1.1990") kit::Label(d, 58, 5, "ze dne " + Str(work.ZeDne));
    if (DataInstallRecord.PlatceDPH) {
      d.AddTaxDocKindRow(6, "Druh pro daňový doklad plateb zálohových faktur"_w,
                         "číselná řada daňových dokladů plateb zálohových faktur"_w, &work.DD_UhradZaloh);
    }
    // The mask allows digits and the letters R, M, D, C and X in either case; they are put in
    // upper case after the dialog.
    kit::Field(d, 2, 7, "Variabilní symbol (tvar čísla faktury)"_w, 10, dtString, &work.TvarCislaFa,
               sizeof(work.TvarCislaFa), "/C /M0123456789RrMmDdCcXx");
    kit::Field(d, 2, 8, "Implicitní konstantní symbol"_w, 4, dtString, &work.ImplicitniKS,
               sizeof(work.ImplicitniKS), "/C /Z /M0123456789");
    // The tax-document number form is offered only when the book was not an advance book as the
    // dialog was built.
    if (!d.AdvanceBefore)
      kit::Field(d, 2, 9, "Daňový doklad (tvar čísla DD)"_w, 60, dtString, &work.TVAR_CISLA_DD,
                 sizeof(work.TVAR_CISLA_DD),
                 "/L38\\/C /M0123456789-AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz?");
    kit::Field(d, 2, 10, "Implicitní splatnost  "_w, 3, dtWord, &work.Splatnost, sizeof(std::uint16_t));
    kit::Label(d, 30, 10, "dní  "_w);
    TPrvek* customer = kit::Field(d, 40, 10, "Implicitní odběratel"_w, 10, dtString,
                                  &work.ImplicitniExtAdresa, sizeof(work.ImplicitniExtAdresa), "/C");
    customer->HelpRoutine = kit::PartnerHelp();
    kit::DueCheckRow(d, 11, "Splatnost kontrolovat    po "_w, 30, work.KontrolaSpl, "ti,", "ti dnech.");
    kit::ValidityRow(d, 12, "Platnost knihy  od "_w, d.Items.FromMonth, d.Items.FromYear, d.Items.ToMonth,
                     d.Items.ToYear, "/R");
    kit::Combo(d, 2, 13, 18, TotalRoundingItems(), &d.Items.TotalRounding, 1,
               "Zaokrouhlení celkové částky faktury"_w);
    kit::Combo(d, 58, 13, 14, RoundingDirectionItems(), &work.JakZao, 1);
    kit::CashDeskFields(d, {2, 14, "Pokladna hotovostních plateb  "_w}, work.POKLADNA_CASH,
                        {40, 14, "bezhotovostních plateb"_w}, work.POKLADNA_CARD);
    kit::Check(d, 2, 15, 70, &work.NeciselneZnakyVS,
               "Povolit na faktuře zadávat nečíselné znaky ve variabilním symbolu?"_w);
    // Every control created since the mark is moved onto the first page.
    kit::MoveToPage(d, pages[0], mark);

    // ---- tab 2
    mark = kit::Mark(d);
    kit::Label(d, 2, 1, "Definice zaúčtování"_w);
    kit::Label(d, 26, 1, "SÚ"_w);
    kit::Label(d, 31, 1, "AE");
    kit::Label(d, 38, 1, "Středisko"_w);
    kit::AccountRow(d, 2, "  Odběratelé"_w, 26, work.ODB.Su, work.ODB.Ae, &work.ODB.Stred, 38);
    d.Revenue = kit::AccountRow(d, 3, "  Výnosy"_w, 26, work.VYN.Su, work.VYN.Ae, &work.VYN.Stred, 38,
                                "u dokladu o použití náklady"_w);
    d.PrefillCheck = kit::Check(d, 46, 3, 16, &work.PredplnVynosy, " předplňovat "_w);
    d.RoundCost =
        kit::AccountRow(d, 4, "  Zaokrouhlení   náklady"_w, 26, work.ZN.Su, work.ZN.Ae, &work.ZN.Stred, 38);
    d.RoundRevenue =
        kit::AccountRow(d, 5, "  -\"-            výnosy"_w, 26, work.ZV.Su, work.ZV.Ae, &work.ZV.Stred, 38);
    kit::AccountRow(d, 6, "  Rozdíly kurzové atd. náklady"_w, 26, work.UCET_R_N.Su, work.UCET_R_N.Ae,
                    &work.UCET_R_N.Stred, 38);
    kit::AccountRow(d, 7, "  -\"-            výnosy"_w, 26, work.UCET_R_V.Su, work.UCET_R_V.Ae,
                    &work.UCET_R_V.Stred, 38);
    if (DataInstallRecord.PlatceDPH) {
      kit::Label(d, 2, 9, "Druh zdanitelného plnění"_w);
      const std::pair<std::uint16_t, std::string_view> heads[] = {
          {14, "Pásmo"_w}, {26, "Sazba"}, {34, "V"}, {40, "Zao N"}, {48, "Zao V"}};
      for (const auto& [col, text] : heads) kit::Label(d, col, 9, text);
      // Band 3 gets dashes and no fields while it is not shown, in step with
      // CheckIssuedBookVatKinds skipping it.
      const bool band3 = Band3Shown();
      for (int band = 0; band < 6; ++band) {
        const auto row = static_cast<std::uint16_t>(10 + band);
        const bool dashes = band == 3 && !band3;
        kit::Label(d, 14, row, dashes ? Str("---------") : BookBandName(band));
        if (dashes) continue;
        // Bands 1 to 4 show their VAT kind code and band 5 a reverse-charge combo; band 0 shows
        // neither.
        if (band >= 1 && band <= 4) kit::Label(d, 26, row, VatKindCode(static_cast<std::uint8_t>(band)));
        if (band == 5) {
          tComboItems items;
          for (std::string_view t : {"--", "S2", "S1", "ZS"}) items = AddComboItem(t, std::move(items));
          kit::Combo(d, 26, row, 6, std::move(items), &d.Items.ReverseCharge, 1, {},
                     "informativní údaj pro opis příjmového dokladu"_w);
        }
        const std::pair<std::uint16_t, std::pair<char, std::uint16_t*>> cells[] = {
            {34, {'V', &work.DPH.DPH[band]}},
            {40, {'N', &work.DPH_Naklad.DPH[band]}},
            {48, {'Z', &work.DPH_Vynosy.DPH[band]}}};
        for (const auto& [col, cell] : cells) {
          TPrvek* f = kit::Field(d, col, row, "", 3, dtWord, cell.second, sizeof(std::uint16_t));
          const auto b = static_cast<std::uint8_t>(band);
          // Each cell's help captures its own band by value, so the VAT kind picker offers kinds
          // of that band, the band the save check demands.
          f->HelpRoutine = [b](void* data, void*) {
            return SelectVatKind(*static_cast<std::uint16_t*>(data), kVatSideOutput, b, nullptr, WorkYear(),
                                 WorkMonth());
          };
          // Registered as letter plus band, e.g. "Z5", the names CheckIssuedBookVatKinds returns.
          d.Named.emplace_back(Str(std::string(1, cell.first)) + PlainNumber(band), f);
        }
      }
      kit::Combo(d, 56, 10, 10, VatBandItems(WorkingDate(), false), &work.ImplicitniPasmoDPH, 1,
                 "Implicitní pásmo DPH"_w);
      tComboItems amounts;
      amounts = AddComboItem(" bez DPH ", std::move(amounts));
      amounts = AddComboItem(" včetně DPH "_w, std::move(amounts));
      kit::Combo(d, 56, 12, 14, std::move(amounts), &work.JakaFaCastka, 1, "Fakturovaná částka"_w);
      kit::Combo(d, 56, 14, 14, RoundingModeItems(), &d.Items.VatRounding, 1, "Zaokrouhlení DPH    "_w);
      TLabelQIR* baseLabel = kit::Label(d, 2, 17, "Základ pro zápočet platby"_w);
      tComboItems base;
      base = AddComboItem(" bez DPH ", std::move(base));
      base = AddComboItem(" včetně DPH "_w, std::move(base));
      TComboBoxQIR* baseCombo = kit::Combo(d, 30, 17, 14, std::move(base), &work.Zapocet_ZakladBezDph, 1);
      d.NotAdvance.push_back(baseLabel);
      d.NotAdvance.push_back(baseCombo);
    }
    // The form picker filters by a kind taken from the live controls: one value for kind 3,
    // another for an advance book, a third otherwise. An empty choice leaves the field unchanged
    // and returns false.
    auto formHelp = [&d](bool preview) {
      return [&d, preview](void* data, void*) {
        TFormFile forms;
        if (!forms.Init(nullptr, nullptr, nullptr, nullptr)) return false;
        const std::uint16_t kind = d.KindCombo->currentIndex() == 3 ? 256
                                   : d.AdvanceCheck->isChecked()    ? 48
                                                                    : 12;
        Str title;
        forms.GetFormTitle(
            Str(" Vyberte formulář "_w) +
                (preview ? "pro kontrolní náhled před uložením faktury"_w : "pro tisk faktury"_w),
            3, title, kind);
        forms.Done();
        if (TrimStr(title).empty()) return false;
        *static_cast<ShortStr<255>*>(data) = title;
        return true;
      };
    };
    kit::Label(d, 2, 19, "Tiskový formulář"_w);
    TPrvek* form = kit::Field(d, 14, 19, "", 255, dtString, &work.TISK_FRM, sizeof(work.TISK_FRM), "/L62\\",
                              "implicitní tiskový formulář"_w);
    form->HelpRoutine = formHelp(false);
    TLabelQIR* previewLabel = kit::Label(d, 2, 20, "Formulář pro náhled"_w);
    TPrvek* preview = kit::Field(d, 14, 20, "", 255, dtString, &work.PREVIEW_FRM, sizeof(work.PREVIEW_FRM),
                                 "/L62\\", "implicitní tiskový formulář pro preview"_w);
    preview->HelpRoutine = formHelp(true);
    d.NotAdvance.push_back(previewLabel);
    d.NotAdvance.push_back(preview);
    kit::MoveToPage(d, pages[1], mark);

    // ---- tab 3
    mark = kit::Mark(d);
    kit::OffBalanceCurrencyRows(d, d.Items.OffBalanceCurrency, work.POD);
    kit::MoveToPage(d, pages[2], mark);

    // ---- tab 4
    mark = kit::Mark(d);
    kit::Label(d, 4, 1, "........10........20........30........40........50");
    for (int i = 0; i < 5; ++i)
      kit::Field(d, 4, static_cast<std::uint16_t>(2 + i), "", 50, dtString, &d.Items.Intro[i], sizeof(str50),
                 "/C");
    kit::Field(d, 4, 8, "Text zaokrouhlení"_w, 50, dtString, &work.TEXT_ZAOKROUHLENI,
               sizeof(work.TEXT_ZAOKROUHLENI), "/C");
    kit::MoveToPage(d, pages[3], mark);

    // ---- buttons
    d.InsertButtons(44, kPageRows + 1, "", "", 58, kPageRows + 1, "", "");
    // The rights button exists only above access level 1. Its handler checks the level again and
    // saves the controls into `work` before EditCodeListPasswords edits Prava.
    if (UserAccessLevel > 1) {
      TButtonQIR* rights = CreateAccessRightsButton(d, 8, (kPageRows + 1) * kGridRow);
      QObject::connect(rights, &QPushButton::clicked, &d, [&d, &work, rights] {
        if (UserAccessLevel <= 1) return;
        d.ControlsToData();
        if (EditCodeListPasswords(work.Prava) && rights->hasFocus()) rights->nextInFocusChain()->setFocus();
      });
    }
    // UpdateState must follow DataToControls, so the enabled state and the visible rows match the
    // loaded book.
    d.DataToControls();
    d.UpdateState();
    d.Pages->setCurrentIndex(0);
    d.SetFocusControl(d.NumberField);
    // A cancelled dialog returns false and leaves the list's current record as it was.
    if (!d.Execute()) return false;
    StoreIssuedBookItems(d.Items, work);
    // The number forms are kept in upper case (letters a-z).
    work.TvarCislaFa = UpperStr(work.TvarCislaFa);
    work.TVAR_CISLA_DD = UpperStr(work.TVAR_CISLA_DD);

    // An edit that keeps its number needs no duplicate check, since the book would find itself.
    if (!insert && work.Cislo == old.Cislo) break;
    if (!insert) {
      // A book that invoices name keeps its number.
      const Str refusal = BookInUseRefusal(IssuedBookUse(old.Cislo), true);
      if (!refusal.empty()) {
        ShowErrorMessage(refusal);
        // The number is put back and the dialog shown again, with the other entries kept.
        work.Cislo = old.Cislo;
        continue;
      }
    }
    std::int32_t recNo = 0;
    // A number already in index 1 is refused. On insert the defaults are applied again, which also
    // resets the due days and check days.
    if (list.File && list.File->FindKey(1, recNo, WordToStrZ(work.Cislo, 4))) {
      ShowErrorMessage(kIssuedBookList.DuplicateInDialog);
      if (insert) ApplyIssuedBookInsertDefaults(work);
      continue;
    }
    break;
  }
  // Only a passed dialog with a usable number reaches the list's current record.
  list.Current() = work;
  return true;
}

}  // namespace qir
