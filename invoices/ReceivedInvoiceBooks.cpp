/*
 * Defines the received-invoice book code list: its record side for the shared book machinery, its
 * file definition, its row text, the defaults and item conversion applied when a book is created
 * or stored, and the checks of VAT kinds and document kinds. The list class filters records by
 * password rights and, in picker form, by admitted kinds and types, then opens the three-tab
 * dialog to edit. EditReceivedInvoiceBook edits a copy of the current record and copies it back
 * only after a confirmation whose checks passed. StoreReceivedBookItems then turns the dialog's
 * items into record fields and resets fields the chosen options exclude.
 */
#include "invoices/ReceivedInvoiceBooks.h"

#include <QPushButton>
#include <QTabWidget>
#include <cstring>
#include <vector>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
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
#include "invoices/IssuedInvoiceBooks.h"
#include "shell/InstallFiles.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/PairFields.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {

// Pairs the row, new, copy, use and print routines with the record's number, last-document, date
// and validity members; StartBookNumbering, LoadBookItems and StoreBookItems take it to reach
// those members.
const tBookListSide<TReceivedInvoiceBookRecord> kReceivedBookSide{"Opis číselníku knih faktur došlých"_w,
                                                                  ReceivedBookRow,
                                                                  StartNewReceivedBook,
                                                                  StartReceivedBookCopy,
                                                                  ReceivedBookUse,
                                                                  PrintReceivedBookListWithForm,
                                                                  &TReceivedInvoiceBookRecord::CISLO,
                                                                  &TReceivedInvoiceBookRecord::POSL_DOKLAD,
                                                                  &TReceivedInvoiceBookRecord::ZE_DNE,
                                                                  &TReceivedInvoiceBookRecord::PLATI_OD,
                                                                  &TReceivedInvoiceBookRecord::PLATI_DO};

// The code list is kept in file "LKFD", which the factory opens under the program install's
// CA_L_Cesta path; EditorWidth matches the 115 passed to the editor's Init.
const tCodeListDef kReceivedBookList{
    .FileCode = "LKFD",
    .Fields = FieldsOf<TReceivedInvoiceBookRecord>(),
    .RecordSize = sizeof(TReceivedInvoiceBookRecord),
    .MakeFile = [](const tCodeListDef& def) -> std::unique_ptr<tCodeListFile> {
      return std::make_unique<tModuleCodeListFile>(def, ProgramInstallRecord.CA_L_Cesta);
    },
    .RightsName = "LKFD",
    .SortTitles = {"tříděno dle čísla knihy faktur došlých"_w},
    .DialogCaption = "Kniha faktur došlých"_w,
    .DuplicateInDialog = "Pokoušíte se zadat již existující knihu faktur došlých !"_w,
    .DuplicateOnEdit = "Nelze zadat již existující číslo knihy faktur došlých."_w,
    .StatusText = "Aktualizace číselníku knih faktur došlých"_w,
    .EditorCaption = "Aktualizace číselníku knih faktur došlých"_w,
    .EditorWidth = 115,
};

namespace {

// Indexed by the book's DRUH; index 3 has an empty name, and StoreReceivedBookItems and
// UpdateState turn kind 3 back into 0.
constexpr std::string_view kKindNames[] = {"Tuzemsko", "Odvod - odpočet DPH", "Ostatní", ""};

// Band 3 depends on the VAT regime of the working month and year, so it can change between periods
// for the same book.
bool Band3Shown() { return VatRegimeOfPeriod(WorkMonth(), WorkYear()) == 6; }
// The band's kind field is shown: band 5 never, band 3 only in regime 6.
bool BandShown(int band) { return band != 5 && (band != 3 || Band3Shown()); }

}  // namespace

// Kinds 0 to 3 give their name and anything above gives "?", always padded to 20 characters so
// list columns stay aligned.
Str ReceivedBookKindName(std::uint8_t kind) {
  return PadRight(kind < 4 ? FromUtf8(kKindNames[kind]) : Str("?"), 20);
}

// Builds one fixed-width list row: a 4-digit number, the name in 30, currency code, type name in
// 18, kind in 20 and the instalment flag in 20.
Str ReceivedBookRow(const TReceivedInvoiceBookRecord& book) {
  return " " + WordToStr(book.CISLO, 4) + " " + PadRight(book.NAZEV, 30) + "  " +
         Str(NormalizeCurrencyCode(book.ImplicitniMena)) + "  " + PadRight(BookTypeName(book.TYP), 18) +
         ReceivedBookKindName(book.DRUH) + " " +
         PadRight(book.SPLATKOVY_KALENDAR ? Str("Splátkový kalendář"_w) : Str(), 20);
}

// The record is reset before the defaults so a new book takes nothing over from the record it was
// started on.
void StartNewReceivedBook(TReceivedInvoiceBookRecord& book) {
  book = TReceivedInvoiceBookRecord{};
  book.PREDPLN_NAKLADY = true;
  book.NAKLADY.Su = 500;
  book.ZAO_NAKLAD.Su = 548;
  book.ZAO_VYNOSY.Su = 648;
  StartBookNumbering(kReceivedBookSide, book);
}

// A copy keeps every field of its source and only gets new numbering.
void StartReceivedBookCopy(TReceivedInvoiceBookRecord& book) { StartBookNumbering(kReceivedBookSide, book); }

void ApplyReceivedBookInsertDefaults(TReceivedInvoiceBookRecord& book) {
  // Defaults apply only while the number is still 0, so a copied record that already has a number
  // keeps its due-check days and due term.
  if (book.CISLO != 0) return;
  // Due checks after 14, 30, 45 and 60 days, with a 14-day default due term.
  book.KONTROLA[0] = 14;
  book.KONTROLA[1] = 30;
  book.KONTROLA[2] = 45;
  book.KONTROLA[3] = 60;
  book.SPLATNOST = 14;
}

tReceivedBookItems LoadReceivedBookItems(const TReceivedInvoiceBookRecord& book) {
  tReceivedBookItems items;
  LoadBookItems(kReceivedBookSide, book, items);
  // A non-payer always starts with default band 0, whatever the record holds.
  items.DefaultBand = DataInstallRecord.PlatceDPH ? book.IMPL_PASMO_DPH : 0;
  return items;
}

void StoreReceivedBookItems(const tReceivedBookItems& items, TReceivedInvoiceBookRecord& book) {
  StoreBookItems(kReceivedBookSide, items, book);
  // Instalments are only kept on advance books, so this runs before the next test, which then only
  // sees instalments that survived.
  if (!items.Advance) book.SPLATKOVY_KALENDAR = false;
  // An instalment book is forced to kind 0, the same as the disabled kind combo in the dialog.
  if (book.SPLATKOVY_KALENDAR) book.DRUH = 0;
  if (DataInstallRecord.PlatceDPH) {
    book.IMPL_PASMO_DPH = items.DefaultBand;
    // Kinds of bands that are hidden in the current period (band 5 always, band 3 outside regime
    // 6) are zeroed so no stale kind is stored.
    for (int band = 0; band < 6; ++band)
      if (!BandShown(band)) book.DPH.DPH[band] = 0;
  } else {
    // A non-payer keeps no VAT kinds and no default band.
    book.DPH = {};
    book.IMPL_PASMO_DPH = 0;
  }
  // Kind 3 has an empty name and is never stored.
  if (book.DRUH == 3) book.DRUH = 0;
}

Str CheckReceivedBookVatKinds(const TReceivedInvoiceBookRecord& book, Str* field) {
  // Kind 1 checks the VAT kinds as output supplies, every other kind as input supplies; the
  // dialog's help routine uses the same choice.
  const bool output = book.DRUH == 1;
  for (int band = 0; band < 6; ++band) {
    if (!BandShown(band)) continue;
    std::uint16_t kind = book.DPH.DPH[band];
    // The field name is set before each band's tests so that, on failure, the caller can focus the
    // band's field ("DPH0" to "DPH5").
    if (field) *field = "DPH" + PlainNumber(band);
    TVatKindRecord vat{};
    // The lookup comes before the zero test, so kind 0 also has to be found by GetVatKind or it is
    // refused.
    if (!GetVatKind(kind, vat))
      return "Vámi zadaná hodnota druhu DPH neexistuje v číselníku druhů zdanitelného plnení. ^N Prosím opravit ! ^C"_w;
    if (kind == 0) continue;
    // A kind found in the code list must belong to the band it is typed in; for example kind with
    // PASMO_DPH 2 typed in band 1 is refused.
    if (vat.PASMO_DPH != band)
      return "Vámi zadaná hodnota druhu DPH neodpovídajídá zadávanému pásmu. ^N Prosím opravit ! ^C"_w;
    // Whether the kind's form row is allowed is judged for the working month and year, not for the
    // book's validity.
    const bool allowed = output ? IsOutputVatRowAllowed(vat.RADEK_FORM, WorkMonth(), WorkYear())
                                : IsInputVatRowAllowed(vat.RADEK_FORM, WorkMonth(), WorkYear());
    if (!allowed) {
      const Str first =
          Str("Vámi zadaný druh DPH není "_w) + (output ? "uskutečněným"_w : "přijatým"_w) + " plněním."_w;
      return Str(MessageLines({first.view(), "(viz. klávesa <F7> číselník DPH)"_w, "Prosím opravit !"_w}));
    }
  }
  // An empty field name and empty text together mean every shown band passed.
  if (field) field->clear();
  return {};
}

Str CheckReceivedBookDocumentKinds(const TReceivedInvoiceBookRecord& book, bool advance, Str* field) {
  TDocumentKindRecord r{};
  if (field) *field = "DRUH_DOKLADU";
  // A zero kind is refused without a lookup; the cast to a signed 16-bit value is what
  // GetDocumentKind takes.
  if (book.DRUH_DOKLADU == 0 || !GetDocumentKind(static_cast<std::int16_t>(book.DRUH_DOKLADU), r))
    return "Vámi zadaný druh dokladu neexistuje !"_w;
  // Only document kinds whose input kind is 4 are accepted here.
  if (r.DRUH_VSTUPU != 4)
    return "Pro knihu faktur došlých je přípustný pouze druh dokladu se zadaným druhem vstupu LIKVIDACE !"_w;
  // The advance tax-document kind is checked last and may set its own field name, which is kept
  // when it returns a refusal.
  const Str r2 = CheckAdvanceTaxDocumentKind(book.DD_UhradZaloh, advance, field);
  if (!r2.empty()) return r2;
  if (field) field->clear();
  return {};
}

// ---------------------------------------------------------------------------
// The list

tEditaceKFD::tEditaceKFD(QWidget* parent) : tInvoiceBookList(kReceivedBookList, kReceivedBookSide, parent) {}

bool tEditaceKFD::AcceptRecord() {
  // Each call starts with the record marked as not read, as the filter reads the record itself
  // below.
  RecordRead = false;
  // Without bound code-list passwords every record is accepted without being read.
  if (!CodeListPasswordsBind()) return true;
  TReceivedInvoiceBookRecord r{};
  // A missing file or a failed read rejects the record rather than admitting it unchecked.
  if (!File || !File->GetRec(CurrentRecNo, &r)) return false;
  return CheckCodeListAccess(r.Prava);
}

bool tVyberKFD::AcceptRecord() {
  if (!tEditaceKFD::AcceptRecord()) return false;
  TReceivedInvoiceBookRecord r{};
  if (!File || !File->GetRec(CurrentRecNo, &r)) return false;
  // The bounds 8 come before the bitset tests because std::bitset::test throws for a position past
  // its size; larger kinds or types are simply rejected.
  return r.DRUH < 8 && r.TYP < 8 && AdmittedKinds.test(r.DRUH) && AdmittedTypes.test(r.TYP);
}

void tEditaceKFD::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  // In the editor every row is an edit; in a picker only Ctrl+Enter is, so plain picking skips the
  // edit-rights check.
  const bool editing = !Picking || Command == cmCtrlEnter;
  // Without the edit button's right the row is left unprocessed.
  if (editing && !Allowed(ButtonOprava, key, recNo)) return;
  tCodeListOf::ZpracujRadek(row, key, recNo);
}

bool tEditaceKFD::EditDialog(bool insert) { return EditReceivedInvoiceBook(*this, insert); }

void EditReceivedInvoiceBooks() {
  SetStatusBarText(kReceivedBookList.StatusText);
  tEditaceKFD list;
  // Execute runs only after a successful Init, but Done is called in both cases.
  if (list.Init(115, 0, kReceivedBookList.EditorCaption, "  Knihy faktur došlých "_w, CodeListEditorMode(),
                0))
    list.Execute();
  list.Done();
}

bool InitReceivedBookPicker(tVyberKFD& picker, std::bitset<8> kinds, std::bitset<8> types, int width) {
  // The admitted kinds and types are set only after Init succeeds; on failure the picker keeps its
  // own defaults.
  if (!picker.Init(width, 0, " Vyberte knihu faktur došlých "_w, "  Knihy faktur došlých"_w,
                   CodeListPickerMode("C"), 0))
    return false;
  picker.AdmittedKinds = kinds;
  picker.AdmittedTypes = types;
  return true;
}

bool PickReceivedInvoiceBook(Str& text, TReceivedInvoiceBookRecord* record) {
  tVyberKFD picker;
  // 0b111 admits kinds 0 to 2 and types 0 to 2, so kind 3 and higher never appear in this picker.
  return picker.PickInto(InitReceivedBookPicker(picker, std::bitset<8>(0b111), std::bitset<8>(0b111), 125),
                         text, record);
}

// ---------------------------------------------------------------------------
// The dialog

namespace {

constexpr int kCols = 80;
constexpr int kPageRows = 20;

// Works on references to the work and old records owned by EditReceivedInvoiceBook; the work
// record is only copied back to the list after the dialog ends with a passed confirmation.
class tDialogKFD : public tBookDialog {
 public:
  tDialogKFD(tEditaceKFD& list, bool insert, TReceivedInvoiceBookRecord& work,
             const TReceivedInvoiceBookRecord& old)
      : List(list), Insert(insert), Work(work), Old(old) {}

  tEditaceKFD& List;
  const bool Insert;
  TReceivedInvoiceBookRecord& Work;
  const TReceivedInvoiceBookRecord& Old;
  tReceivedBookItems Items;
  // One flag per band for the default-band radio buttons; the last checked one becomes DefaultBand
  // after the dialog.
  std::array<bool, 6> BandChecked{};
  TCheckBoxQIR* InstalmentCheck = nullptr;
  TPrvek* NameField = nullptr;
  kit::tAccountRow Costs, RoundCost, RoundRevenue;

  // Keeps the controls consistent: no instalments without an advance, kind forced to 0 under
  // instalments, kind 3 reset, and the cost and rounding rows shown only for non-advance books.
  void UpdateState() {
    if (CurrencyCombo) Items.Currency = CurrencyCombo->currentIndex();
    Items.Advance = AdvanceCheck->isChecked();
    if (!Items.Advance) InstalmentCheck->setChecked(false);
    kit::Show(InstalmentCheck, Items.Advance);
    if (InstalmentCheck->isChecked()) {
      KindCombo->setCurrentIndex(0);
      KindCombo->setEnabled(false);
    } else {
      KindCombo->setEnabled(true);
    }
    // Runs after the instalment branch so a disabled combo still cannot sit on the empty kind.
    if (KindCombo->currentIndex() == 3) KindCombo->setCurrentIndex(0);
    const bool centres = DataInstallRecord.CostCentresUsed;
    for (const kit::tAccountRow* r : {&Costs, &RoundCost, &RoundRevenue})
      kit::ShowRow(*r, !Items.Advance, centres);
    ShowAdvance(Items.Advance);
  }

  void FocusPassing(QWidget* from, QWidget* to) override {
    (void)to;
    // State is refreshed only when focus leaves one of these four controls, not on every change.
    if (from &&
        (from == AdvanceCheck || from == InstalmentCheck || from == NameField || from == CurrencyCombo))
      UpdateState();
  }

  bool ExecuteDone() override {
    // A dialog closed without confirming is let go with no checks.
    if (!Confirmed()) return true;
    Items.Advance = AdvanceCheck->isChecked();
    if (Work.CISLO == 0) return Refuse("Doplňte prosím číslo KFD."_w, "CISLO", 0);
    Str field;
    if (DataInstallRecord.PlatceDPH) {
      // Hidden bands are zeroed before the check, as StoreReceivedBookItems will do, so they can
      // neither fail it nor be stored.
      for (int band = 0; band < 6; ++band)
        if (!BandShown(band)) Work.DPH.DPH[band] = 0;
      const Str r = CheckReceivedBookVatKinds(Work, &field);
      // VAT refusals go to tab index 1, where the band fields are; the other refusals go to the
      // first tab.
      if (!r.empty()) return Refuse(r, field, 1);
    }
    Str r = CheckReceivedBookDocumentKinds(Work, Items.Advance, &field);
    if (!r.empty()) return Refuse(r, field, 0);
    r = CheckBookCashDesks(Work.POKLADNA_CASH, Work.POKLADNA_CARD, &field);
    if (!r.empty()) return Refuse(r, field, 0);
    // An edited book that keeps its number needs neither the in-use nor the duplicate test.
    if (!Insert && Work.CISLO == Old.CISLO) return true;
    if (!Insert) {
      // Renumbering an existing book is refused while its old number is in use.
      const Str refusal = BookInUseRefusal(ReceivedBookUse(Old.CISLO), true);
      if (!refusal.empty()) return Refuse(refusal, "CISLO", 0);
    }
    std::int32_t recNo = 0;
    // The duplicate search uses key 1 with the number as 4 zero-padded digits, e.g. 7 searched as
    // "0007".
    if (List.File && List.File->FindKey(1, recNo, WordToStrZ(Work.CISLO, 4))) {
      ShowErrorMessage(kReceivedBookList.DuplicateInDialog);
      Pages->setCurrentIndex(0);
      return false;
    }
    return true;
  }
};

}  // namespace

bool EditReceivedInvoiceBook(tEditaceKFD& list, bool insert) {
  // The old copy stays unchanged so ExecuteDone can compare numbers and test the old number's use.
  const TReceivedInvoiceBookRecord old = list.Current();
  TReceivedInvoiceBookRecord work = list.Current();
  if (!DataInstallRecord.PlatceDPH) work.IMPL_PASMO_DPH = 0;
  if (insert) ApplyReceivedBookInsertDefaults(work);
  tDialogKFD dialog(list, insert, work, old);
  auto& d = dialog;
  d.Items = LoadReceivedBookItems(work);
  // The radio for the stored default band starts checked; values 6 and above leave all radios
  // unchecked.
  if (d.Items.DefaultBand < 6) d.BandChecked[d.Items.DefaultBand] = true;
  const std::vector<QWidget*> pages = d.SetupPages(
      kCols, kPageRows, kReceivedBookList.DialogCaption, insert,
      {"    Evidenční údaje "_w, " Definice zaúčtování a DPH "_w, " Podrozvahová evidence k cizím měnám "_w});

  // ---- tab 1
  std::size_t mark = kit::Mark(d);
  TPrvek* number = kit::Field(d, 2, 1, "Číslo  "_w, 4, dtWord, &work.CISLO, sizeof(std::uint16_t));
  // Named controls let Refuse find a field by the names the checks return.
  d.Named.emplace_back("CISLO", number);
  d.NameField = kit::Field(d, 20, 1, "Název  "_w, 30, dtString, &work.NAZEV, sizeof(work.NAZEV), "/C");
  d.AdvanceCheck = kit::Check(d, 2, 2, 22, &d.Items.Advance, "Zálohová faktura"_w);
  d.InstalmentCheck = kit::Check(d, 26, 2, 24, &work.SPLATKOVY_KALENDAR, "Splátkový kalendář"_w);
  tComboItems kinds;
  // The names are added from index 3 down to 0.
  for (int k = 3; k >= 0; --k) kinds = AddComboItem(FromUtf8(kKindNames[k]), std::move(kinds));
  d.KindCombo = kit::Combo(d, 2, 3, 24, std::move(kinds), &work.DRUH, 1, "Druh likvidace");
  d.CurrencyCombo = kit::Combo(d, 2, 4, 8, BuildCurrencyList(NationalCurrencyCode), &d.Items.Currency,
                               sizeof(std::int32_t), "Implicitní měna     "_w);
  kit::Combo(d, 36, 4, 30, PaymentFormItems({}), &work.Implicitni_forma_uhrady, 1,
             "Implicitní forma úhrady"_w);
  kit::Field(d, 2, 5, "Implicitní splatnost faktury"_w, 2, dtWord, &work.SPLATNOST, sizeof(std::uint16_t));
  kit::Label(d, 36, 5, "dní"_w);
  TPrvek* supplier = kit::Field(d, 42, 5, "Implicitní dodavatel   "_w, 10, dtString,
                                &work.ImplicitniExtAdresa, sizeof(work.ImplicitniExtAdresa), "/C");
  supplier->HelpRoutine = kit::PartnerHelp();
  kit::ValidityRow(d, 6, "Platnost knihy od ", d.Items.FromMonth, d.Items.FromYear, d.Items.ToMonth,
                   d.Items.ToYear);
  kit::DueCheckRow(d, 7, "Splatnost kontrolovat po "_w, 28, work.KONTROLA, "ti, ", "ti dnech");
  kit::Field(d, 2, 8, "Konstantní symbol   "_w, 4, dtString, &work.IMPLICITNI_KS, sizeof(work.IMPLICITNI_KS),
             "/C /Z /M0123456789");
  TPrvek* docKind =
      kit::Field(d, 2, 9, "Druh dokladu faktury"_w, 4, dtWord, &work.DRUH_DOKLADU, sizeof(std::uint16_t));
  docKind->HelpRoutine = kit::DocumentKindHelp(4);
  d.Named.emplace_back("DRUH_DOKLADU", docKind);
  if (DataInstallRecord.PlatceDPH) {
    d.AddTaxDocKindRow(10, "Daňový doklad plateb zálohových faktur - druh"_w,
                       "číselná řada daňových dokladů k platbám zálohových faktur"_w, &work.DD_UhradZaloh);
  }
  kit::Field(d, 2, 11, "Číslo posledního dokladu"_w, 5, dtLongint, &work.POSL_DOKLAD, sizeof(std::int32_t));
  // The date label is left out when the stored date trims to "1. 1.1990".
  if (TrimStr(work.ZE_DNE) != "1. 1.1990") kit::Label(d, 36, 11, "ze dne " + Str(work.ZE_DNE));
  kit::CashDeskFields(d, {2, 12, "Pokladna hotovostních plateb"_w}, work.POKLADNA_CASH,
                      {2, 13, "              bezhotovostních plateb"_w}, work.POKLADNA_CARD);
  kit::MoveToPage(d, pages[0], mark);

  // ---- tab 2
  mark = kit::Mark(d);
  const bool centres = DataInstallRecord.CostCentresUsed;
  kit::Label(d, 2, 1, "Definice zaúčtování"_w);
  kit::Label(d, 26, 1, "SÚ"_w);
  kit::Label(d, 31, 1, "AE");
  if (centres) kit::Label(d, 38, 1, "Středisko"_w);
  // With cost centres unused, 0 is passed as the centre column.
  const std::uint16_t centreCol = centres ? 38 : 0;
  kit::AccountRow(d, 2, "  Dodavatelé"_w, 26, work.DODAVATELE.Su, work.DODAVATELE.Ae, &work.DODAVATELE.Stred,
                  centreCol);
  // The cost and both rounding rows are kept so UpdateState can hide them for advance books.
  d.Costs = kit::AccountRow(d, 3, "  Náklady"_w, 26, work.NAKLADY.Su, work.NAKLADY.Ae, &work.NAKLADY.Stred,
                            centreCol);
  d.PrefillCheck = kit::Check(d, 46, 3, 16, &work.PREDPLN_NAKLADY, " předplňovat "_w);
  d.RoundCost = kit::AccountRow(d, 4, "  Zaokrouhlení   náklady"_w, 26, work.ZAO_NAKLAD.Su,
                                work.ZAO_NAKLAD.Ae, &work.ZAO_NAKLAD.Stred, centreCol);
  d.RoundRevenue = kit::AccountRow(d, 5, "  -\"-            výnosy"_w, 26, work.ZAO_VYNOSY.Su,
                                   work.ZAO_VYNOSY.Ae, &work.ZAO_VYNOSY.Stred, centreCol);
  kit::AccountRow(d, 6, "  Rozdíly kurzové atd. náklady"_w, 26, work.UCET_R_N.Su, work.UCET_R_N.Ae,
                  &work.UCET_R_N.Stred, centreCol);
  kit::AccountRow(d, 7, "  -\"-            výnosy"_w, 26, work.UCET_R_V.Su, work.UCET_R_V.Ae,
                  &work.UCET_R_V.Stred, centreCol);
  if (DataInstallRecord.PlatceDPH) {
    kit::Label(d, 2, 9, "Druh zdanitelného plnění"_w);
    for (int band = 0; band < 6; ++band) {
      // Bands take rows 10 to 15, one row each.
      const auto row = static_cast<std::uint16_t>(10 + band);
      // Band 3 outside regime 6 shows dashes in place of its name and code; band 5 shows name and
      // code but never gets a field.
      const bool dashes = band == 3 && !Band3Shown();
      kit::Label(d, 4, row, dashes ? Str("---------") : BookBandName(band));
      kit::Label(d, 16, row,
                 dashes ? Str("---") : Str(TrimStr(VatKindCode(static_cast<std::uint8_t>(band)))));
      if (BandShown(band)) {
        TPrvek* f = kit::Field(d, 24, row, "", 3, dtWord, &work.DPH.DPH[band], sizeof(std::uint16_t));
        const auto b = static_cast<std::uint8_t>(band);
        TComboBoxQIR* kindCombo = d.KindCombo;
        // The side is read from the kind combo when help is opened, not when the dialog was built,
        // so changing the kind changes which VAT kinds are offered.
        f->HelpRoutine = [b, kindCombo](void* data, void*) {
          const std::uint8_t side = kindCombo->currentIndex() == 1 ? kVatSideOutput : kVatSideInput;
          return SelectVatKind(*static_cast<std::uint16_t*>(data), side, b, nullptr, WorkYear(), WorkMonth());
        };
        // The name matches what CheckReceivedBookVatKinds returns, so a refusal focuses this
        // field.
        d.Named.emplace_back("DPH" + PlainNumber(band), f);
      }
      d.InsertRadioButton(nullptr, nullptr, 32, row, 4, &d.BandChecked[band], "",
                          "příznak - implicitní druh zdanitelného plnění, zadejte kliknutím myši"_w);
      // Every band gets a radio, but hidden bands' radios are disabled so they cannot become the
      // default.
      d.LastRadioButton->setEnabled(BandShown(band));
    }
  }
  kit::Field(d, 2, 17, "Text zaokrouhlení"_w, 30, dtString, &work.TEXT_ZAOKROUHLENI,
             sizeof(work.TEXT_ZAOKROUHLENI), "/C");
  if (DataInstallRecord.PlatceDPH) {
    TLabelQIR* baseLabel = kit::Label(d, 2, 18, "Základ pro zápočet platby"_w);
    tComboItems base;
    base = AddComboItem(" bez DPH ", std::move(base));
    base = AddComboItem(" včetně DPH "_w, std::move(base));
    TComboBoxQIR* baseCombo = kit::Combo(d, 30, 18, 14, std::move(base), &work.Zapocet_ZakladBezDph, 1);
    // The base label and combo are kept together in NotAdvance.
    d.NotAdvance = {baseLabel, baseCombo};
  }
  kit::MoveToPage(d, pages[1], mark);

  // ---- tab 3
  mark = kit::Mark(d);
  kit::OffBalanceCurrencyRows(d, d.Items.OffBalanceCurrency, work.POD);
  kit::MoveToPage(d, pages[2], mark);

  d.InsertButtons(46, kPageRows + 1, "", "", 60, kPageRows + 1, "", "");
  if (UserAccessLevel > 1) {
    // Only users above access level 1 get the rights button; the click handler tests the level
    // again.
    TButtonQIR* rights = CreateAccessRightsButton(d, 8, (kPageRows + 1) * kGridRow);
    QObject::connect(rights, &QPushButton::clicked, &d, [&d, &work] {
      if (UserAccessLevel <= 1) return;
      // Controls are written into work first so the rights editor works on the record as currently
      // edited.
      d.ControlsToData();
      EditCodeListPasswords(work.Prava);
      d.ForceActivate();
    });
  }
  // Controls are filled before UpdateState so it reads the record's values, and the dialog opens
  // on the first tab at the number.
  d.DataToControls();
  d.UpdateState();
  d.Pages->setCurrentIndex(0);
  d.SetFocusControl(number);
  // After Esc the work copy is dropped and the list record stays as it was.
  if (!d.Execute()) return false;
  // The default band is the highest checked band, or 0 when none is checked, e.g. for a non-payer,
  // which has no radios.
  d.Items.DefaultBand = 0;
  for (int band = 0; band < 6; ++band)
    if (d.BandChecked[band]) d.Items.DefaultBand = static_cast<std::uint8_t>(band);
  // The prefill flag is read from its check box directly.
  work.PREDPLN_NAKLADY = d.PrefillCheck->isChecked();
  // Storing applies the instalment, kind and VAT rules before the record is copied back.
  StoreReceivedBookItems(d.Items, work);
  list.Current() = work;
  return true;
}

}  // namespace qir
