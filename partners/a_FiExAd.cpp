/*
 * The code list of external addresses: parsing and formatting of configurable columns, the list
 * and picker tVyberExtAdresy with its own filters and tool buttons, and lookup functions by
 * classification. SetupExternalAddressList reads the EXTADRESY_F7 setting into Columns,
 * initialises the picker, resets the filters and adds the tool buttons. Every filter change goes
 * through FilterChanged, which recounts and redraws. AcceptRecord reads a record only while a
 * filter is active, and LoadRow reuses that read. Editing, adding and deleting need
 * ExternalAddressBookAllowed and a mode other than view-only. InstallExternalAddressBook wires the
 * lookups into PartnerPort and the edit command into MainCommands.
 */
#include "partners/a_FiExAd.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/CodeListPrint.h"
#include "codelists/PartnerPort.h"
#include "partners/CodeListForms.h"
#include "partners/a_ARES_List.h"
#include "partners/a_ARES_Payer.h"
#include "partners/a_ExAdDlg.h"
#include "partners/a_ExAdExIm.h"
#include "partners/a_ExAdOpis.h"
#include "records/Files.h"
#include "shell/BANKA.h"
#include "shell/UserLogin.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/SelectionFile.h"

namespace qir {
namespace {

constexpr std::string_view kPickerCaption = " Vyberte si z číselníku externích adres "_w;
constexpr std::uint16_t kListLayout = 17;
constexpr std::uint16_t kPickerLayout = 18;
constexpr std::uint16_t kNameIndex = 2;
constexpr std::uint16_t kCodeIndex = 3;

// Indexed by POVAHA 0..3; used by column L and by the nature-filter dialog.
constexpr std::array<std::string_view, 4> kNatureNames = {"neurčeno"_w, "odběratel"_w, "dodavatel"_w,
                                                          "ostatní"_w};

// Letters are case-sensitive, so 'a' and 'A' are different columns; the result is null for a
// letter outside the table.
const tExtAddressColumnDef* ColumnDef(char letter) {
  for (const tExtAddressColumnDef& d : ExtAddressColumnTable)
    if (d.Letter == letter) return &d;
  return nullptr;
}

Str BankConnectionText(const tVetaExtAdresa& r) {
  const Str account = TrimRightStr(r.BS);
  // Empty only when the account is blank and ZVL_DISP is 0; a nonzero ZVL_DISP without an account
  // still gives "/" followed by it.
  if (account.empty() && r.ZVL_DISP == 0) return {};
  return account + "/" + WordToStrZ(r.ZVL_DISP, 4);
}

void ShowFilterResult(std::int32_t records) {
  // With at least one record, only the short notice is shown; with none, the message also says
  // that no data matched.
  if (records > 0) {
    ShowVclMessage("Filtr byl nastaven.");
    return;
  }
  ShowInfoMessage(
      MessageLines({"Filtr byl nastaven.", "", "Vámi zadaným parametrům "_w, "nevyhověla žádná data."_w}));
}

// The field of a key that SelectExternalAddressField hands back.
Str FieldOfKey(std::uint8_t key, const tVetaExtAdresa& r) {
  // The key numbers are the picker sort items 1..9, and each returns the field that orders that
  // key, e.g. 5 gives ICO; anything else gives an empty text.
  switch (key) {
    case 1:
      return Str(r.MESTO_FIRM);
    case 2:
      return Str(r.NAZ_FIRM[0]);
    case 3:
      return Str(r.MATCH_CODE);
    case 4:
      return Str(r.PSC_FIRM);
    case 5:
      return Str(r.ICO);
    case 6:
      return Str(r.DIC_FIRM);
    case 7:
      return Str(r.PRIJEM[0]);
    case 8:
      return Str(r.SPZvozu);
    case 9:
      return Str(r.SIPO);
    default:
      return {};
  }
}

// Runs a picker in the order of `index`, opened at `text`. A preset record
// goes into the file's preset buffer. True with the chosen address.
bool RunPicker(std::uint16_t index, std::string_view text, const tVetaExtAdresa* preset,
               tExtAddress& chosen) {
  auto list = std::make_unique<tVyberExtAdresy>(MainForm());
  // The mode letter depends on the address-book right.
  const std::string_view mode = ExternalAddressBookAllowed() ? "I" : "V";
  if (!SetupExternalAddressList(*list, kPickerCaption, kExtAddressHeader, kPickerLayout, mode)) return false;
  // The record goes into the book's preset buffer only when it carries kPresetMark in
  // RizeniEditace.
  if (preset && preset->RizeniEditace == kPresetMark) {
    list->AddressFile->Preset = tExtAddress{};
    list->AddressFile->Preset.Veta = *preset;
  }
  // Opens in the asked order, positioned at the given text.
  list->CurrentIndex = index;
  list->TypedKey = text;
  // Only mrOk counts as a choice; the chosen address is copied before Done, and the list is freed
  // on return.
  const bool picked = list->Execute() == mrOk;
  if (picked) chosen = list->SelectedAddress;
  list->Done();
  return picked;
}

bool ValidSortItem(std::uint8_t item) {
  // Sort items 1..9 are the picker orders; e.g. 0 or 10 gives the error naming the number.
  if (item >= 1 && item <= 9) return true;
  ShowErrorMessage("Třídící údaj číslo "_w + LongToStr(item, 0) +
                   ": je v číselníku externích adres nereálné, prosím opravte !"_w);
  return false;
}

}  // namespace

// clang-format off
const std::array<tExtAddressColumnDef, 30> ExtAddressColumnTable = {{
    {'A', 'R', "Zatřídění"_w},          {'B', 'R', "Název firmy 1"_w},      {'C', 'R', "Název firmy 2"_w},
    {'D', 'R', "Název firmy 3"_w},      {'E', 'R', "Adresa"},               {'F', 'R', "Město"_w},
    {'G', 'R', "PSČ"_w},                {'H', 'R', "Stát"_w},               {'I', 'R', "Region"},
    {'J', 'R', "ICO"},                  {'K', 'R', "DIČ"_w},                {'L', 'R', "Povaha"},
    {'M', 'R', "Telefon"},              {'N', 'R', "Fax"},                  {'O', 'R', "Příjemce 1"_w},
    {'P', 'R', "Příjemce 2"_w},         {'Q', 'R', "Příjemce 3"_w},         {'R', 'R', "Konečný příjemce 1"_w},
    {'S', 'R', "Konečný příjemce 2"_w}, {'T', 'R', "Bankovní ústav"_w},     {'U', 'L', "Bankovní spojení"_w},
    {'V', 'R', "Obálka název firmy 1"_w}, {'W', 'R', "Obálka název firmy 2"_w}, {'X', 'R', "Obálka název firmy 3"_w},
    {'Y', 'R', "Obálka adresa"_w},      {'Z', 'R', "Obálka město"_w},       {'a', 'R', "Název firmy 4"_w},
    {'b', 'R', "Příjemce 4"_w},         {'c', 'R', "Konečný příjemce 3"_w}, {'d', 'R', "SPZ"},
}};
// clang-format on

std::vector<tExtAddressColumn> ParseExtAddressColumns(std::string_view value) {
  std::vector<tExtAddressColumn> columns;
  std::string rest(value);
  // The appended blank ends the last token too, so "A10 B30" yields two tokens, and the loop ends
  // when no blank is left.
  rest.push_back(' ');
  std::size_t space;
  while ((space = rest.find(' ')) != std::string::npos) {
    const std::string token = rest.substr(0, space);
    rest.erase(0, space + 1);
    // Empty tokens from repeated blanks, and tokens with unknown letters, are skipped before the
    // count check, so they take no slot.
    if (token.empty() || !ColumnDef(token[0])) continue;
    // Once kMaxExtAddressColumns known columns are collected, the rest of the value is ignored.
    if (columns.size() == kMaxExtAddressColumns) break;
    // The width is the one or two characters after the letter: "Q5" gives width 5, "B30" width 30
    // and "F123" width 12; the & 0xFF keeps the low byte.
    const std::string width = token.substr(1, 2);
    columns.push_back({token[0], static_cast<std::uint8_t>(StrToLongInt(width) & 0xFF)});
  }
  return columns;
}

Str ExtAddressColumnText(char letter, const tVetaExtAdresa& r) {
  switch (letter) {
    case 'A':
      return Str(r.MATCH_CODE);
    case 'B':
      return Str(r.NAZ_FIRM[0]);
    case 'C':
      return Str(r.NAZ_FIRM[1]);
    case 'D':
      return Str(r.NAZ_FIRM[2]);
    case 'E':
      return Str(r.ADR_FIRM);
    case 'F':
      return Str(r.MESTO_FIRM);
    case 'G':
      return Str(r.PSC_FIRM);
    case 'H':
      return Str(r.Stat);
    case 'I':
      return Str(r.Region);
    case 'J':
      return Str(r.ICO);
    case 'K':
      return Str(r.DIC_FIRM);
    case 'L':
      // A nature outside 0..3 shows as an empty text.
      return r.POVAHA < kNatureNames.size() ? Str(kNatureNames[r.POVAHA]) : Str();
    case 'M':
      return Str(r.TELEF);
    case 'N':
      return Str(r.FAX);
    case 'O':
      return Str(r.PRIJEM[0]);
    case 'P':
      return Str(r.PRIJEM[1]);
    case 'Q':
      return Str(r.PRIJEM[2]);
    case 'R':
      return Str(r.KON_PRIJM1);
    case 'S':
      return Str(r.KON_PRIJM2);
    case 'T':
      return Str(r.NAZ_UST);
    case 'U':
      return BankConnectionText(r);
    case 'V':
      return Str(r.Obalka.OBALKA_Firma[0]);
    case 'W':
      return Str(r.Obalka.OBALKA_Firma[1]);
    case 'X':
      return Str(r.Obalka.OBALKA_Firma[2]);
    case 'Y':
      return Str(r.Obalka.OBALKA_Ulice);
    case 'Z':
      return Str(r.Obalka.OBALKA_Mesto);
    case 'a':
      return Str(r.NAZ_FIRM4);
    case 'b':
      return Str(r.PRIJEM4);
    case 'c':
      return Str(r.KON_PRIJM3);
    case 'd':
      return Str(r.SPZvozu);
    // An unknown letter gives an empty text.
    default:
      return {};
  }
}

Str ExtAddressColumnsHeader(const std::vector<tExtAddressColumn>& columns) {
  // One leading blank lines the titles up with the mark character of each row.
  Str header(" ");
  for (const tExtAddressColumn& c : columns) {
    // The result of ColumnDef is not checked for null: the columns must hold letters of the table,
    // which ParseExtAddressColumns ensures by keeping only known letters.
    const tExtAddressColumnDef* d = ColumnDef(c.Letter);
    // 'L' columns are aligned with mode 1 and the rest with 0; each column is followed by a blank,
    // as in the rows.
    header += AlignStr(d->Title, c.Width, ' ', d->Alignment == 'L' ? 1 : 0) + " ";
  }
  return header;
}

Str ExtAddressColumnsLine(const std::vector<tExtAddressColumn>& columns, const tExtAddress& address) {
  // '!' marks an address with notes; the same widths and alignments as in the header keep the
  // columns under their titles.
  Str line(address.Notes.empty() ? " " : "!");
  for (const tExtAddressColumn& c : columns) {
    const tExtAddressColumnDef* d = ColumnDef(c.Letter);
    line +=
        AlignStr(ExtAddressColumnText(c.Letter, address.Veta), c.Width, ' ', d->Alignment == 'L' ? 1 : 0) +
        " ";
  }
  return line;
}

// Either the GDPR right of the current user or an access level of at least 2.
bool ExternalAddressBookAllowed() { return CurrentUserRecord.OpravneniGDPR || UserAccessLevel >= 2; }

// ---------------------------------------------------------------------------
// The list

tVyberExtAdresy::tVyberExtAdresy(QWidget* parent) : Ancestor_tVyberExtAdresy(parent) {}

tVyberExtAdresy::~tVyberExtAdresy() = default;

bool tVyberExtAdresy::OpenAddressFile() {
  // Shared, created when missing, without waiting.
  if (!Ancestor_tVyberExtAdresy::OpenAddressFile()) {
    // On failure the object is closed and dropped and DataFile is cleared, so the list holds no
    // pointer to a closed book.
    if (AddressFile) AddressFile->Done();
    AddressFile.reset();
    DataFile = nullptr;
    return false;
  }
  return true;
}

void tVyberExtAdresy::ApplyAccessRights() {
  // Without the right, the mode is forced to view-only. With it, an undecided mode is settled by
  // the EXAD code-list rights, and falls to full when they leave it undecided. This happens before
  // the ancestor applies the mode.
  if (!ExternalAddressBookAllowed()) {
    // Without the right the list only chooses, whatever keys reach it.
    AccessMode = kAccessViewOnly;
  } else if (AccessMode == kAccessUndecided) {
    CheckCodeListRights("EXAD", AccessMode);
    if (AccessMode == kAccessUndecided) AccessMode = kAccessFull;
  }
  Ancestor_tVyberExtAdresy::ApplyAccessRights();
  const bool allowed = ExternalAddressBookAllowed();
  for (QToolButton* b : {ButtonPrint, ButtonPrintScreen})
    if (b) b->setEnabled(allowed);
}

bool tVyberExtAdresy::FilterActive() const {
  // Active when any filter differs from its reset value: notes off, validity 0, kind 2 and all
  // four natures.
  return NotesFilter || ValidityFilter != 0 || KindFilter != 2 ||
         !(NatureFilter[0] && NatureFilter[1] && NatureFilter[2] && NatureFilter[3]);
}

bool tVyberExtAdresy::PassesFilter(const tExtAddress& a) const {
  if (NotesFilter && a.Notes.empty()) return false;
  // Validity 1 needs PLATNOST 0, and validity 2 needs PLATNOST 1.
  if (ValidityFilter == 1 && a.Veta.PLATNOST != 0) return false;
  if (ValidityFilter == 2 && a.Veta.PLATNOST != 1) return false;
  // A nature outside 0..3 has no flag here and passes.
  if (a.Veta.POVAHA < NatureFilter.size() && !NatureFilter[a.Veta.POVAHA]) return false;
  // Kind 0 or 1 must equal TYP; kind 2 passes every address.
  if (KindFilter <= 1 && a.Veta.TYP != KindFilter) return false;
  return true;
}

bool tVyberExtAdresy::AcceptRecord() {
  if (!Ancestor_tVyberExtAdresy::AcceptRecord()) return false;
  // Without an active filter nothing is read here, and LoadRow leaves the row to the ancestor.
  if (!FilterActive() || !AddressFile || CurrentRecNo <= 0) return true;
  // The read address and its number are kept, and RecordRead tells LoadRow it may reuse them.
  AddressFile->ReadAddress(CurrentRecNo, accepted_);
  acceptedRecNo_ = CurrentRecNo;
  RecordRead = true;
  return PassesFilter(accepted_);
}

void tVyberExtAdresy::LoadRow(int n) {
  // A record the filter has just read is not read again.
  if (!RecordRead || acceptedRecNo_ != CurrentRecNo || CurrentRecNo <= 0) {
    Ancestor_tVyberExtAdresy::LoadRow(n);
    return;
  }
  SelectedAddress = accepted_;
  BufferOfRecord[static_cast<std::size_t>(n)] = accepted_;
  BufferOfHash[static_cast<std::size_t>(n)] = CurrentRecNo;
}

void tVyberExtAdresy::FormatLine(int row, Str& line) {
  // Without columns from EXTADRESY_F7, the ancestor's fixed layout is used.
  if (Columns.empty()) {
    Ancestor_tVyberExtAdresy::FormatLine(row, line);
    return;
  }
  // SelectedAddress is set to the row being drawn, which ExtAddressColumnsLine then formats.
  SelectedAddress = BufferOfRecord[static_cast<std::size_t>(row)];
  line = ExtAddressColumnsLine(Columns, SelectedAddress);
}

void tVyberExtAdresy::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  // The row is edited when the mode letters hold 'A' or on Ctrl+Enter; otherwise the ancestor
  // handles it.
  const bool edit = ModeLetters.view().find('A') != std::string_view::npos || Command == cmCtrlEnter;
  if (!edit) {
    Ancestor_tVyberExtAdresy::ZpracujRadek(row, key, recNo);
    return;
  }
  // The outputs are cleared and NothingDone is set first, so every early return reports that
  // nothing changed.
  key.clear();
  recNo = 0;
  NothingDone = true;
  if (!ExternalAddressBookAllowed() || AccessMode == kAccessViewOnly || RecordCount <= 0 || !AddressFile)
    return;
  // A copy of the buffered row and its record number is edited; the buffer itself is not touched
  // here.
  tExtAddress address = BufferOfRecord[static_cast<std::size_t>(row)];
  std::int32_t number = BufferOfHash[static_cast<std::size_t>(row)];
  if (!EditExternalAddressRecord(*AddressFile, false, number, address)) return;
  NothingDone = false;
  recNo = number;
  // The saved record's number and its key in the current order are handed back, so the list can go
  // to it.
  key = AddressFile->BuildKey(static_cast<std::int16_t>(CurrentIndex), &address.Veta);
}

void tVyberExtAdresy::PridejVetu(Str& key, std::int32_t& recNo) {
  key.clear();
  recNo = 0;
  NothingDone = true;
  if (!ExternalAddressBookAllowed() || AccessMode == kAccessViewOnly || !AddressFile) return;
  tExtAddress address;
  std::int32_t number = 0;
  bool saved;
  // Alt+F7 with at least one row starts from the current row; any other add starts from an empty
  // address.
  if (Command == cmAltF7 && RecordCount > 0) {
    // A copy never takes the preset.
    address = BufferOfRecord[static_cast<std::size_t>(CurrentRow)];
    const std::int32_t mark = AddressFile->Preset.Veta.RizeniEditace;
    AddressFile->Preset.Veta.RizeniEditace = 0;
    saved = EditExternalAddressRecord(*AddressFile, true, number, address);
    // The saved mark returns only when the edit left the preset unmarked. With mark 5, the mark is
    // cleared to 0, and if the dialog leaves 0 it is set back to 5; a mark set during the edit
    // stays.
    if (AddressFile->Preset.Veta.RizeniEditace == 0) AddressFile->Preset.Veta.RizeniEditace = mark;
  } else {
    saved = EditExternalAddressRecord(*AddressFile, true, number, address);
  }
  if (!saved) return;
  NothingDone = false;
  recNo = number;
  key = AddressFile->BuildKey(static_cast<std::int16_t>(CurrentIndex), &address.Veta);
}

void tVyberExtAdresy::ZrusVetu(int row) {
  NothingDone = true;
  if (!ExternalAddressBookAllowed() || AccessMode == kAccessViewOnly || RecordCount <= 0 || !AddressFile)
    return;
  if (!ConfirmDeleteRecord()) return;
  tExtAddress address = BufferOfRecord[static_cast<std::size_t>(row)];
  std::int32_t recNo = BufferOfHash[static_cast<std::size_t>(row)];
  // A record that vanished, changed or is locked elsewhere stays (reported).
  if (!AddressFile->LockRecForEdit(recNo, &address.Veta)) return;
  // The file lock is needed for the delete. The record locks are released in both branches, but
  // the file lock only when it was taken.
  if (AddressFile->Lock(0)) {
    // NothingDone clears only when the delete succeeded.
    if (AddressFile->DeleteByKey(&address.Veta)) NothingDone = false;
    AddressFile->UnLockAllRecs();
    AddressFile->UnLock();
  } else {
    AddressFile->UnLockAllRecs();
  }
}

void tVyberExtAdresy::PrintList() {
  if (!ExternalAddressBookAllowed() || !AddressFile) return;
  // The bar is sized by the used records of the book.
  std::unique_ptr<TProgressBarPanel> bar = CreateProgressBarAbove(AddressFile->UsedRecs(), "");
  const tCodeListFilters filters{.ValidityFilter = ValidityFilter,
                                 .NotesOnlyFilter = NotesFilter,
                                 .NatureFilter = NatureFilter,
                                 .TypeFilter = KindFilter};
  Str templateName;
  // There are three outcomes. The form prints the list; or no form printed but a template name
  // came back, and the report library prints the filtered addresses; or no form printed and no
  // name came back, and the ancestor's list print runs.
  const bool printed =
      PrintExtAddressesWithForm(AddressFile.get(), CurrentIndex, filters, bar.get(), templateName);
  if (!printed && !templateName.empty()) {
    // A report-library template: the addresses the filter passes, in the
    // list's order.
    if (std::unique_ptr<TSelectionFile> selection = SelectFiltered()) {
      PrintExternalAddressesReport(selection.get(), AddressFile.get(), bar.get(), templateName);
      // The temporary selection file is deleted once it has been printed.
      selection->DeleteFile();
    }
  }
  // The bar is closed before the ancestor's print runs.
  if (bar) bar->Done();
  if (!printed && templateName.empty()) Ancestor_tVyberExtAdresy::PrintList();
}

std::unique_ptr<TSelectionFile> tVyberExtAdresy::SelectFiltered() {
  if (!AddressFile) return nullptr;
  auto selection = TSelectionFile::Create();
  if (!selection) return nullptr;
  auto bar = CreateProgressBarAbove(AddressFile->UsedRecs(), "");
  std::int32_t recNo = 0;
  Str key;
  std::int32_t order = 0;
  // Walks the whole book in the list's current order, keeping the addresses that pass the list
  // filter.
  AddressFile->ClearKey(CurrentIndex);
  tExtAddress a;
  while (AddressFile->NextKey(CurrentIndex, recNo, key)) {
    if (!AddressFile->ReadAddress(recNo, a) || !PassesFilter(a)) continue;
    TSelectionRec s;
    // Order numbers run 1, 2, 3 in walk order; KlicSel holds the key-3 key that
    // TExternalAddressPrintJob::AddAddress looks up.
    s.Poradi = ++order;
    s.Hash = recNo;
    s.KlicSel = AddressFile->BuildKey(kCodeIndex, &a.Veta);
    // A failed add ends the walk, and the addresses added so far are returned.
    if (!selection->AddRecord(&s)) break;
  }
  return selection;
}

// ---- filters --------------------------------------------------------------

void tVyberExtAdresy::FilterChanged(std::string_view busyText) {
  // The steps run in this order: recount, find the boundary keys, resync the current record, load
  // the first page and redraw; the final message then reflects the new count.
  auto busy = ShowBusyWindow(busyText);
  if (busy && busy->Window()) busy->Window()->setWindowTitle(QStr(" Č e k e j t e"_w));
  RecordCount = CountRecords();
  FindBoundaryKeys();
  ResyncCurrentRecord();
  PrvniNacteni();
  RedrawList();
  if (busy) busy->Done();
  busy.reset();
  ShowFilterResult(RecordCount);
}

void tVyberExtAdresy::ToggleNotesFilter() {
  NotesFilter = !NotesFilter;
  FilterChanged(NotesFilter
                    ? "Probíhá nastavení filtru na existenci údajů v poznámkovém bloku externí adresy"_w
                    : "Probíhá zrušení filtru na existenci údajů v poznámkovém bloku externí adresy"_w);
}

void tVyberExtAdresy::SetValidityFilter(std::uint8_t value) {
  static constexpr std::array<std::string_view, 3> kTexts = {
      "VŠECHNY externí adresy."_w, "pouze PLATNÉ externí adresy."_w, "pouze NEPLATNÉ externí adresy."_w};
  // Values above 2 are ignored, and no refilter runs.
  if (value > 2) return;
  ValidityFilter = value;
  FilterChanged(MessageLines({"Probíhá nastavení filtru"_w, "", kTexts[value]}));
}

void tVyberExtAdresy::SetKindFilter(std::uint8_t value) {
  static constexpr std::array<std::string_view, 3> kTexts = {"běžná adresa"_w, "kmenová adresa"_w,
                                                             "všechny adresy"_w};
  if (value > 2) return;
  KindFilter = value;
  FilterChanged(MessageLines({"Probíhá nastavení filtru"_w, "", kTexts[value]}));
}

namespace {

// A pop-up menu of choices under a button, the current one checked.
void PopUpChoices(QToolButton* under, std::span<const std::string_view> items, std::uint8_t current,
                  const std::function<void(std::uint8_t)>& choose) {
  // A local menu: exec blocks until the menu closes, so the lambdas may capture choose by
  // reference.
  QMenu menu(under);
  for (std::size_t i = 0; i < items.size(); ++i) {
    QAction* a = menu.addAction(QStr(items[i]));
    a->setCheckable(true);
    a->setChecked(i == current);
    QObject::connect(a, &QAction::triggered, &menu, [&choose, i] { choose(static_cast<std::uint8_t>(i)); });
  }
  // Below the button, or at the cursor when there is no button.
  menu.exec(under ? under->mapToGlobal(QPoint(0, under->height())) : QCursor::pos());
}

}  // namespace

void tVyberExtAdresy::ShowValidityFilterMenu() {
  static constexpr std::array<std::string_view, 3> kItems = {
      "&všechny externí adresy"_w, "pouze &platné externí adresy"_w, "pouze &neplatné externí adresy"_w};
  // ToolButtons[1] is the validity button, the second one that SetupExternalAddressList adds.
  PopUpChoices(ToolButtons.size() > 1 ? ToolButtons[1] : nullptr, kItems, ValidityFilter,
               [this](std::uint8_t v) { SetValidityFilter(v); });
}

void tVyberExtAdresy::ShowKindFilterMenu() {
  static constexpr std::array<std::string_view, 3> kItems = {
      "pouze &běžné externí adresy"_w, "pouze &kmenové externí adresy"_w, "&všechny externí adresy"_w};
  // ToolButtons[3] is the kind button, the fourth one added.
  PopUpChoices(ToolButtons.size() > 3 ? ToolButtons[3] : nullptr, kItems, KindFilter,
               [this](std::uint8_t v) { SetKindFilter(v); });
}

bool tVyberExtAdresy::AskNatureFilter() {
  TDialogQIR dialog(this);
  dialog.Setup(0, 0, 34, 6, "Povaha adresy (filtr)", "");
  std::array<bool, 4> flags = NatureFilter;
  // The check boxes are bound to a plain bool array, so NatureFilter changes only on confirmation.
  bool b[4] = {flags[0], flags[1], flags[2], flags[3]};
  for (int i = 0; i < 4; ++i) {
    dialog.InsertCheckBox(nullptr, nullptr, 10, 1, 16, &b[i],
                          " " + Str(kNatureNames[static_cast<std::size_t>(i)]) + " ", "");
    // Placed by pixel: box i goes to y 8 + 19·i, so the third box sits at 46.
    dialog.LastCheckBox->move(dialog.LastCheckBox->x(), 8 + i * 19);
  }
  dialog.InsertButtons(4, 5, "", "", 19, 5, "", "");
  // A cancel keeps the filter and skips the refilter; a confirmation always refilters, even when
  // nothing changed.
  if (!dialog.Execute()) return false;
  for (int i = 0; i < 4; ++i) NatureFilter[static_cast<std::size_t>(i)] = b[i];
  FilterChanged("Probíhá nastavení filtru."_w);
  return true;
}

// ---- tool buttons ---------------------------------------------------------

QToolButton* tVyberExtAdresy::AddListTool(tPicture picture, std::string_view hint,
                                          std::function<void()> action) {
  // Numbers start at 1 and the button is pushed after it is created, so ToolButtons[k] holds
  // button k + 1.
  QToolButton* b = AddToolButton(static_cast<int>(ToolButtons.size()) + 1);
  SetPicture(*b, picture);
  b->setToolTip(QStr(hint));
  // With the list as the connection's context, the connection ends when the list is destroyed.
  connect(b, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
  ToolButtons.push_back(b);
  return b;
}

bool SetupExternalAddressList(tVyberExtAdresy& list, std::string_view caption, std::string_view header,
                              std::uint16_t layout, std::string_view mode) {
  // Columns come from the EXTADRESY_F7 setting; when it yields none, the caller's header and the
  // ancestor's row layout are used.
  list.Columns = ParseExtAddressColumns(ReadConfigValue("EXTADRESY_F7"));
  const Str columnsHeader = list.Columns.empty() ? Str(header) : ExtAddressColumnsHeader(list.Columns);
  // A failed InitPicker returns before any filter or button is set.
  if (!list.InitPicker(caption, columnsHeader, mode, layout)) return false;
  // The filters start at their reset values, so FilterActive is false and AcceptRecord reads
  // nothing extra.
  list.NotesFilter = false;
  list.ValidityFilter = 0;
  list.NatureFilter = {true, true, true, true};
  list.KindFilter = 2;

  // The buttons capture the list by pointer; their connections end with the list.
  tVyberExtAdresy* l = &list;
  list.AddListTool(tPicture::Filter, "nastavení/zrušení filtru na povahu adresy"_w,
                   [l] { l->AskNatureFilter(); });
  list.AddListTool(tPicture::Filter, "nastavení/zrušení filtru na platné adresy"_w,
                   [l] { l->ShowValidityFilterMenu(); });
  list.AddListTool(tPicture::Filter, "nastavení/zrušení filtru na existenci údajů v poznámkovém bloku"_w,
                   [l] { l->ToggleNotesFilter(); });
  list.AddListTool(tPicture::Filter, "nastavení/zrušení filtru typ povahy"_w,
                   [l] { l->ShowKindFilterMenu(); });
  list.AddListTool(tPicture::Export, "export adres do zadaného adresáře"_w,
                   [l] { ExportExternalAddresses(*l); });
  list.AddListTool(tPicture::Import, "import adres ze zadaného adresáře"_w,
                   [l] { ImportExternalAddresses(*l); });
  // The payer buttons are added only while the unreliable-payer check is on; the list's controls
  // are disabled while a payer list runs.
  if (!ConfigSwitches.UnreliablePayerCheckOff) {
    auto payerList = [l](bool listed) {
      l->EnableControls(false);
      ListUnreliablePayers(listed, l->AddressFile.get());
      l->EnableControls(true);
    };
    list.AddListTool(
        tPicture::UnreliablePayers,
        MessageLines({"seznam nespolehlivých plátců"_w, "obsažených v číselníku externích adres"_w}),
        [payerList] { payerList(true); });
    list.AddListTool(tPicture::StateEmblem, "vyhledání a zobrazení údajů evidovaných v Registru plátců DPH"_w,
                     [] { OpenVatPayerRegistryPage(); });
    list.AddListTool(tPicture::UnreliablePayers, "seznam nespolehlivých plátců"_w,
                     [payerList] { payerList(false); });
  }
  return true;
}

// ---------------------------------------------------------------------------
// Entry points

void EditExternalAddresses() {
  if (!ExternalAddressBookAllowed()) {
    ShowInfoMessage("Nemáte oprávnění pracovat s číselníkem externích adres!"_w);
    return;
  }
  SetStatusBarText("ČÍSELNÍKY - Číselník externích adres"_w);
  auto list = std::make_unique<tVyberExtAdresy>(MainForm());
  if (!SetupExternalAddressList(*list, "Číselník externích adres - aktualizace"_w, kExtAddressHeader,
                                kListLayout, "A"))
    return;
  list->WaitText = "Čekejte, připravuji soubor k aktualizaci."_w;
  list->Execute();
  list->Done();
}

bool SelectExternalAddress(str30& name, tVetaExtAdresa* record) {
  tExtAddress chosen;
  if (!RunPicker(kNameIndex, name, record, chosen)) return false;
  // With a record, the whole chosen record goes there and name stays; without one, name gets the
  // first name line.
  if (record)
    *record = chosen.Veta;
  else
    name = chosen.Veta.NAZ_FIRM[0];
  return true;
}

bool ChooseExternalAddressByCode(str10& code, tVetaExtAdresa* record) {
  tExtAddress chosen;
  if (!RunPicker(kCodeIndex, code, record, chosen)) return false;
  if (record)
    *record = chosen.Veta;
  else
    code = chosen.Veta.MATCH_CODE;
  return true;
}

bool SelectExternalAddressBySortKey(std::uint8_t sortItem, std::string_view text, tVetaExtAdresa& record) {
  if (!ValidSortItem(sortItem)) return false;
  tExtAddress chosen;
  // The '?' marks are dropped from the opening text; record is the preset source and also receives
  // the choice.
  if (!RunPicker(sortItem, RemoveChar(text, '?'), &record, chosen)) return false;
  record = chosen.Veta;
  return true;
}

bool SelectExternalAddressField(Str& text, std::uint8_t sortItem, tVetaExtAdresa* record) {
  if (!ValidSortItem(sortItem)) return false;
  tExtAddress chosen;
  if (!RunPicker(sortItem, RemoveChar(text, '?'), record, chosen)) return false;
  // The text becomes the chosen address's field for that order, e.g. sort item 6 gives DIC_FIRM.
  text = FieldOfKey(sortItem, chosen.Veta);
  if (record) *record = chosen.Veta;
  return true;
}

bool FindExternalAddressIn(std::string_view code, tExtAdresy* file, tVetaExtAdresa& record) {
  // The record is cleared first, so every failure leaves it empty.
  record = tVetaExtAdresa{};
  if (TrimStr(code).empty() || !file) return false;
  tVetaExtAdresa probe{};
  probe.MATCH_CODE = code.substr(0, 10);
  const Str built = file->BuildKey(kCodeIndex, &probe);
  // Trailing blanks are cut for the search. The trimmed comparison below accepts only a key with
  // the same classification, not a neighbouring key the search may have stopped at.
  Str key = TrimRightStr(built);
  std::int32_t recNo = 0;
  if (!file->SearchKey(kCodeIndex, recNo, key)) return false;
  if (TrimStr(key) != TrimStr(built)) return false;
  return file->GetRec(recNo, &record);
}

bool FindExternalAddress(std::string_view code, tVetaExtAdresa& record) {
  record = tVetaExtAdresa{};
  if (TrimStr(code).empty()) return false;
  tExtAdresy file;
  if (file.PathRefused) return false;
  // A short-lived book object; once created, it is closed by Done on every path.
  file.Init(1, 0);
  if (!file.Ok) {
    file.Done();
    return false;
  }
  const bool found = FindExternalAddressIn(code, &file, record);
  file.Done();
  return found;
}

TButtonQIR* CreatePartnerInfoButton(TDialogQIR* dialog, QWidget* parent, std::uint16_t col,
                                    std::uint16_t row) {
  if (!dialog) return nullptr;
  dialog->InsertButton(col, row, 0, 1, "", "podrobné informace o partnerovi viz. číselník externích adres"_w);
  TButtonQIR* b = dialog->LastButton;
  if (parent) b->setParent(parent);
  // Moved one unit right and 13 up, and made square at the button's height.
  b->setGeometry(b->x() + 1, b->y() - 13, b->height(), b->height());
  SetPicture(*b, tPicture::PartnerInfo);
  b->setLayoutDirection(Qt::RightToLeft);
  // Returned hidden; the caller decides when to show it.
  b->hide();
  return b;
}

void InstallExternalAddressBook() {
  // Installs the lookups and pickers in PartnerPort and the edit command in MainCommands.
  PartnerPort.FindExternalAddressIn = FindExternalAddressIn;
  PartnerPort.ChooseExternalAddressByCode = ChooseExternalAddressByCode;
  PartnerPort.FindExternalAddress = FindExternalAddress;
  PartnerPort.SelectExternalAddress = SelectExternalAddress;
  MainCommands.EditExternalAddresses = EditExternalAddresses;
}

}  // namespace qir
