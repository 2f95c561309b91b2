/*
 * Defines the cash-desk code list and its companion files, then builds the list and the edit
 * dialogs on top of them. The look-ups open each file through OpenOwn and close it again,
 * including the scan of document headers that decides whether a desk already has documents. Combo
 * indices and stored codes are mapped by LoadCashDeskItems and StoreCashDeskItems, which
 * EditCashDesk calls around the dialog. Validation lives in free functions (VAT kinds, document
 * kinds, EET settings) so that the dialog's ExecuteDone and anything else can share it. The list
 * class tEditCisPokladen limits inserting, editing and deleting by access mode, visible buttons
 * and per-record rights, and delegates the record dialog to EditCashDesk. EditCashDesk edits a
 * copy of list.Current() and writes the copy back only on confirmation.
 */
#include "invoices/CashDesks.h"

#include <QLineEdit>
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
#include "codelists/CodeListPrint.h"
#include "codelists/PartnerPort.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_FiStre.h"
#include "codelists/a_Fi_DPH.h"
#include "codelists/a_Hesla.h"
#include "invoices/BookDialogKit.h"
#include "invoices/BookPrint.h"
#include "records/DataHelpers.h"
#include "records/Files.h"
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
namespace {
// A factory for the file type named by the template argument. The definition passed in is not
// used.
template <class File>
std::unique_ptr<tCodeListFile> MakeFileOf(const tCodeListDef&) {
  return std::make_unique<File>();
}
}  // namespace

// The list's own definition: its file code, record layout, rights name and the texts of its
// dialog. The other definitions below describe files only.
const tCodeListDef kCashDeskList{
    .FileCode = "POKL",
    .Fields = FieldsOf<TCashDeskRecord>(),
    .RecordSize = sizeof(TCashDeskRecord),
    .MakeFile = MakeFileOf<tFilePOKL>,
    .RightsName = "POKL",
    .SortTitles = {"tříděno dle čísla pokladny"_w},
    .DialogCaption = " Číselník pokladen "_w,
    .DuplicateInDialog = "Pokoušíte se zadat již existující číslo pokladny."_w,
    .DuplicateOnEdit = "Nelze zadat již existující číslo pokladny. ^C"_w,
};
const tCodeListDef kCashDocHeaderFile{.FileCode = "PDHl",
                                      .Fields = FieldsOf<TCashDocHeaderRec>(),
                                      .RecordSize = sizeof(TCashDocHeaderRec),
                                      .MakeFile = MakeFileOf<tFilePDHl>};
const tCodeListDef kCashDocLineFile{.FileCode = "PDPo",
                                    .Fields = FieldsOf<TCashDocLineRec>(),
                                    .RecordSize = sizeof(TCashDocLineRec),
                                    .MakeFile = MakeFileOf<tFilePDPo>};
const tCodeListDef kCashCaseFile{.FileCode = "POPr",
                                 .Fields = FieldsOf<TCashCaseRecord>(),
                                 .RecordSize = sizeof(TCashCaseRecord),
                                 .MakeFile = MakeFileOf<tFilePOPr>};
const tCodeListDef kPaymentPurposeFile{.FileCode = "PCUP",
                                       .Fields = FieldsOf<TPaymentPurposeRecord>(),
                                       .RecordSize = sizeof(TPaymentPurposeRecord),
                                       .MakeFile = MakeFileOf<tFilePCUP>};

// All five files are opened under the same installation path.
tFilePOKL::tFilePOKL() : tModuleCodeListFile(kCashDeskList, ProgramInstallRecord.CA_P_Cesta) {}
tFilePDHl::tFilePDHl() : tModuleCodeListFile(kCashDocHeaderFile, ProgramInstallRecord.CA_P_Cesta) {}
tFilePDPo::tFilePDPo() : tModuleCodeListFile(kCashDocLineFile, ProgramInstallRecord.CA_P_Cesta) {}
tFilePOPr::tFilePOPr() : tModuleCodeListFile(kCashCaseFile, ProgramInstallRecord.CA_P_Cesta) {}
tFilePCUP::tFilePCUP() : tModuleCodeListFile(kPaymentPurposeFile, ProgramInstallRecord.CA_P_Cesta) {}

namespace {

template <class File>
std::unique_ptr<tCodeListFile> OpenOwn(std::uint8_t waitMode = 0) {
  auto file = std::make_unique<File>();
  if (file->PathRefused) return nullptr;
  file->Init(2, waitMode);
  std::unique_ptr<tCodeListFile> base(std::move(file));
  FreeFailedFile(base);
  return base;
}

// Passwords restrict access only when the configuration enables them and the user is at level 1.
bool PasswordsBind() { return ConfigSwitches.CodeListPasswords && UserAccessLevel == 1; }

}  // namespace

// Under password binding, pickers open in mode "V" and the editor in "Z_ENTER" instead of the
// given or default mode.
std::string_view CodeListPickerMode(std::string_view normal) { return PasswordsBind() ? "V" : normal; }
std::string_view CodeListEditorMode() { return PasswordsBind() ? "Z_ENTER" : "A"; }

// ---------------------------------------------------------------------------
// Files and look-ups

bool OpenCashDeskFile(std::unique_ptr<tCodeListFile>& file) {
  file = OpenOwn<tFilePOKL>();
  return file != nullptr;
}

// Returns false with a fully zeroed record when the file cannot be opened. If the desk is simply
// missing, the record is zeroed but keeps the requested number. Only a found desk returns true.
bool ReadCashDesk(std::uint16_t number, TCashDeskRecord& record) {
  record = TCashDeskRecord{};
  std::unique_ptr<tCodeListFile> file;
  if (!OpenCashDeskFile(file)) return false;
  record.Pokladna = number;
  const bool found = ReadByKey(*file, 1, &record);
  if (!found) {
    record = TCashDeskRecord{};
    record.Pokladna = number;
  }
  file->Done();
  return found;
}

// The line file is opened only after the header file opens. If the line file fails, the header
// file is closed again, so on false neither file is left open.
bool OpenCashDocumentFiles(std::unique_ptr<tCodeListFile>& headers, std::unique_ptr<tCodeListFile>& lines) {
  headers = OpenOwn<tFilePDHl>();
  if (!headers) {
    ShowErrorMessage("Soubor pokladna(záhlaví) nelze otevřít, práce končí. ^C"_w);
    return false;
  }
  lines = OpenOwn<tFilePDPo>();
  if (!lines) {
    ShowErrorMessage("Soubor pokladna(řádky) nelze otevřít, práce končí. ^C"_w);
    CloseCashDocumentFiles(headers, lines);
    return false;
  }
  return true;
}

// Accepts null pointers, so it can clean up after a partial open.
void CloseCashDocumentFiles(std::unique_ptr<tCodeListFile>& headers, std::unique_ptr<tCodeListFile>& lines) {
  for (auto* f : {&headers, &lines}) {
    if (*f) (*f)->Done();
    f->reset();
  }
}

// Returns Unknown when the files cannot be opened. Otherwise it walks every header in key order
// until one belongs to the desk, so a desk without documents costs a full scan.
tCashDeskDocuments FindCashDeskDocuments(std::uint16_t number, std::string_view waitText) {
  std::unique_ptr<tCodeListFile> headers, lines;
  if (!OpenCashDocumentFiles(headers, lines)) return tCashDeskDocuments::Unknown;
  auto wait = ShowBusyWindow(waitText);
  tCashDeskDocuments result = tCashDeskDocuments::None;
  headers->ClearKey(1);
  std::int32_t recNo = 0;
  Str key;
  while (headers->NextKey(1, recNo, key)) {
    TCashDocHeaderRec h{};
    if (headers->GetRec(recNo, &h) && h.Pokladna == number) {
      result = tCashDeskDocuments::Some;
      break;
    }
  }
  // The busy window is removed before the files are closed.
  wait.reset();
  CloseCashDocumentFiles(headers, lines);
  return result;
}

bool CashDeskHasDocuments(std::uint16_t number) {
  // Unknown counts as having documents. A desk whose documents cannot be checked is treated like
  // one that has some.
  return FindCashDeskDocuments(number, "Kontrola existence pokladních dokladů."_w) !=
         tCashDeskDocuments::None;
}

// ---------------------------------------------------------------------------
// Values of a desk

void StartNewCashDesk(TCashDeskRecord& desk) {
  // Starts from a zeroed record, then presets the posting accounts and the rounding codes that a
  // new desk offers.
  desk = TCashDeskRecord{};
  desk.SE = 211;
  desk.SE_Vynos = 648;
  desk.SE_Naklad = 548;
  desk.Su_KurzZisk = 663;
  desk.Su_KurzZtrata = 563;
  desk.ZaokrouhleniDPH = 2;
  desk.ZaoPD_NaKolik = 50;
  desk.ZaoPD_Typ = 1;
}

// A copy keeps every setting of its source except the last document numbers and their dates.
void StartCashDeskCopy(TCashDeskRecord& desk) {
  desk.PoslDokladP = 0;
  desk.PoslDokladV = 0;
  desk.DatumPoslP.clear();
  desk.DatumPoslV.clear();
}

// Converts stored codes to the dialog's combo indices. A blank currency code gives index 0, the
// home currency. Two of the reverse-charge mappings: expense value 2 gives index 1 and 3 gives
// index 2, while any other value gives index 0.
tCashDeskItems LoadCashDeskItems(const TCashDeskRecord& desk) {
  tCashDeskItems items;
  items.Currency = TrimStr(desk.KodMeny).empty() ? 0 : CheckForeignCurrency(desk.KodMeny);
  items.CumulateP = desk.KumulovatDphP ? 1 : 0;
  items.CumulateV = desk.KumulovatDphV ? 1 : 0;
  items.DocRounding = TotalRoundingItem(desk.ZaoPD_NaKolik);
  items.DocDirection = desk.ZaoPD_Typ;
  items.VatRounding =
      static_cast<std::uint8_t>(RoundingCodeToItem(static_cast<std::uint8_t>(desk.ZaokrouhleniDPH)));
  items.ReverseP = ReverseChargeBandItem(desk.IMPLICITNI_PASMO_PDP_P);
  // Stored 2 becomes index 1, stored 3 becomes index 2, and anything else becomes index 0.
  items.ReverseV = desk.IMPLICITNI_PASMO_PDP_V == 2 ? 1 : desk.IMPLICITNI_PASMO_PDP_V == 3 ? 2 : 0;
  items.WarehouseSale = desk.PolozkovyProdejZeSkladu ? 1 : 0;
  return items;
}

// The reverse of LoadCashDeskItems. A foreign-currency desk ignores the rounding items and always
// gets fixed rounding codes. Only a home-currency desk stores what the user chose.
void StoreCashDeskItems(const tCashDeskItems& items, std::string_view currencyCode, TCashDeskRecord& desk) {
  desk.KumulovatDphP = items.CumulateP == 1;
  desk.KumulovatDphV = items.CumulateV == 1;
  desk.KodMeny = items.Currency > 0 ? TrimStr(currencyCode) : Str();
  if (items.Currency > 0) {
    desk.ZaokrouhleniDPH = 2;
    desk.ZaoPD_NaKolik = 2;
    desk.ZaoPD_Typ = 1;
  } else {
    desk.ZaokrouhleniDPH = RoundingItemToCode(items.VatRounding);
    desk.ZaoPD_NaKolik = static_cast<std::uint8_t>(TotalRoundingCode(items.DocRounding));
    desk.ZaoPD_Typ = items.DocDirection;
  }
  desk.IMPLICITNI_PASMO_PDP_P = ReverseChargeBandOfItem(items.ReverseP);
  // Index 1 is stored as 2 and index 2 as 3. Index 0 and anything else are stored as 1, so a
  // loaded value outside 2..3 comes back as 1.
  desk.IMPLICITNI_PASMO_PDP_V = items.ReverseV == 1 ? 2 : items.ReverseV == 2 ? 3 : 1;
  desk.PolozkovyProdejZeSkladu = items.WarehouseSale == 1;
}

tEetCheck CheckEetSettings(const TCashDeskRecord& desk) {
  tEetCheck check;
  // A desk that is not fiscal passes without any check.
  if (!desk.Fiskalizacni) return check;
  // Only the first missing value is reported, in this order: operation number, certificate name,
  // password, server. The response-limit warning is raised only when all four are present and the
  // limit is below 2.
  if (desk.Cislo_provoz == 0)
    check.Refusal = "Číslo provozovny musí být vyplněné."_w;
  else if (TrimStr(desk.Cert_jmeno).empty())
    check.Refusal = "Není zadán certifikát."_w;
  else if (TrimStr(desk.Cert_heslo).empty())
    check.Refusal = "Není zadáno heslo certifikátu."_w;
  else if (TrimStr(desk.Fisk_server).empty())
    check.Refusal = "Není zadán fislalizační server."_w;
  else
    check.WarnLimit = desk.Tech_Pauza < 2;
  return check;
}

namespace {

// One column of the VAT grid: its field-name letter, the kinds and the side.
struct tVatColumn {
  char Letter;
  // Points into a six-entry table indexed by band. Only bands First..Last of that table are read.
  const std::uint16_t* Kinds;
  int First, Last;
  bool Expense;  // input VAT
  bool Reverse;  // reverse-charge column
};

// Band 3 is offered only when the regime of the working period is 6. Both the VAT check and the
// dialog grid use this test, so they skip the same band.
bool Band3Shown() { return VatRegimeOfPeriod(WorkMonth(), WorkYear()) == 6; }

}  // namespace

Str CheckCashDeskVatKinds(const TCashDeskRecord& desk, Str* field) {
  // Only bands 1 to 3 have a reverse-charge kind, so the R column checks just those.
  const std::uint16_t reverse[6] = {
      0, desk.DRUH_ZDPL_PDP_V_ZSD, desk.DRUH_ZDPL_PDP_V_SS1, desk.DRUH_ZDPL_PDP_V_SS2, 0, 0};
  const tVatColumn columns[] = {{'P', desk.DphP.DPH, 0, 5, false, false},
                                {'V', desk.DphV.DPH, 0, 4, true, false},
                                {'R', reverse, 1, 3, true, true},
                                {'N', desk.DphZaoN.DPH, 0, 5, false, false},
                                {'Z', desk.DphZaoV.DPH, 0, 5, false, false}};
  const bool band3 = Band3Shown();
  for (const tVatColumn& c : columns)
    for (int band = c.First; band <= c.Last; ++band) {
      // A hidden band 3 is skipped even if a kind is stored in it.
      if (band == 3 && !band3) continue;
      std::uint16_t kind = c.Kinds[band];
      if (kind == 0) continue;
      const Str number = PlainNumber(kind);
      const Str prefix = "Vámi zadaný druh DPH ["_w + number + "] ";
      // The name is set before the checks, so on refusal it identifies the failing cell. For
      // example, column 'V' and band 2 give the name under which EditCashDesk registered that
      // field.
      if (field) *field = Str(std::string(1, c.Letter)) + PlainNumber(band);
      TVatKindRecord vat{};
      if (!GetVatKind(kind, vat))
        return prefix + "neexistuje v číselníku druhů zdanitelného plnění."_w + "\x0e" + "Prosím opravit !"_w;
      if (vat.PASMO_DPH != band)
        return prefix + "nemá pásmo DPH odpovídající zadávanému pásmu."_w + "\x0e\x0e" +
               "Prosím opravit !\x0e"_w;
      // A reverse-charge column accepts only kinds marked for the deduction regime.
      if (c.Reverse && vat.DRUH_ZDPL_ODPOCET == 0)
        return prefix + "není určen pro režim přenesené daňové povinnost (odvod-odpočet)."_w + "\x0e\x0e" +
               "Prosím opravit !\x0e"_w;
      // An input kind marked for the deduction regime skips the form-row check. Every kind that
      // reaches this point in the R column is marked, so reverse-charge cells are never
      // row-checked.
      if (c.Expense && vat.DRUH_ZDPL_ODPOCET != 0) continue;
      const bool allowed = c.Expense ? IsInputVatRowAllowed(vat.RADEK_FORM, WorkMonth(), WorkYear())
                                     : IsOutputVatRowAllowed(vat.RADEK_FORM, WorkMonth(), WorkYear());
      if (!allowed)
        return prefix + "není podle číselníku druhů zdanitelného plnění "_w +
               (c.Expense ? "přijatým "_w : "uskutečněným "_w) + "zdanitelným plněním."_w +
               "Prosím opravit !"_w;
    }
  // On success the field name is cleared and an empty text is returned.
  if (field) field->clear();
  return {};
}

Str CheckCashDeskDocumentKinds(const TCashDeskRecord& desk, Str* field) {
  // Both the receipt kind and the expense kind are required. The first one that is zero, missing,
  // or not of entry kind 5 refuses the desk.
  const std::pair<std::uint16_t, std::string_view> kinds[] = {{desk.DruhDokladuP, "DruhDokladuP"},
                                                              {desk.DruhDokladuV, "DruhDokladuV"}};
  for (const auto& [kind, name] : kinds) {
    if (field) *field = name;
    TDocumentKindRecord r{};
    if (kind == 0 || !GetDocumentKind(static_cast<std::int16_t>(kind), r))
      return "Vámi zadaný druh dokladu neexistuje !"_w;
    if (r.DRUH_VSTUPU != 5)
      return "Pro číselník pokladen je přípustný pouze druh dokladu se zadaným druhem vstupu POKLADNA !"_w;
  }
  if (field) field->clear();
  return {};
}

// ---------------------------------------------------------------------------
// The list

Str CashDeskHeader() {
  return " Číslo a název pokladny            Konečný zůstatek        SÚ  AE  Konečný zůstatek "_w +
         Str(NationalCurrencyCode) + "  SÚ  AE"_w;
}

Str CashDeskRow(const TCashDeskRecord& desk) {
  // Domestic desk: its SU/AE pair follows the balance, then 30 spaces fill the place of a foreign
  // desk's extra columns. Foreign desk: the foreign-currency pair, the balance in the national
  // currency and the home pair.
  Str line = " " + WordToStrZ(desk.Pokladna, 4) + " " + PadRight(desk.Nazev, 30) + " " +
             FormatAmount(14, 2, desk.KonZustatek) + " " + Str(NormalizeCurrencyCode(desk.KodMeny)) + "   ";
  if (IsForeignCurrency(desk.KodMeny)) {
    line += WordToStrZ(desk.SU_CiziMena, 3) + " " + WordToStrZ(desk.AE_CiziMena, 3) + " " +
            FormatAmount(17, 2, desk.KonZustatekKc) + " " + Str(NationalCurrencyCode) + " " +
            WordToStrZ(desk.SE, 3) + " " + WordToStrZ(desk.AE, 3) + " ";
  } else {
    line += WordToStrZ(desk.SE, 3) + " " + WordToStrZ(desk.AE, 3) + " " + Str(std::string(30, ' '));
  }
  return line;
}

bool tEditCisPokladen::AcceptRecord() {
  // Without password binding every record is accepted. With it, a record that cannot be read is
  // rejected, and a readable one is accepted only if its rights allow access.
  RecordRead = false;
  if (!PasswordsBind()) return true;
  TCashDeskRecord r{};
  if (!File || !File->GetRec(CurrentRecNo, &r)) return false;
  return CheckCodeListAccess(r.Prava);
}

void tEditCisPokladen::FormatRecord(const void* record, Str& line) {
  line = CashDeskRow(*static_cast<const TCashDeskRecord*>(record));
}

void tEditCisPokladen::GetTitle(Str& title) { title = "Opis číselníku pokladen"_w; }

bool tEditCisPokladen::MayInsert() const {
  // Each action needs both an access mode other than view-only and its button present and visible.
  // Hiding a button therefore also blocks the action.
  return AccessMode != kAccessViewOnly && ButtonPridani && !ButtonPridani->isHidden();
}
bool tEditCisPokladen::MayEdit() const {
  return AccessMode != kAccessViewOnly && ButtonOprava && !ButtonOprava->isHidden();
}
bool tEditCisPokladen::MayDelete() const {
  return AccessMode != kAccessViewOnly && ButtonZruseni && !ButtonZruseni->isHidden();
}

void tEditCisPokladen::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  // In a picker, Enter edits instead of picking when the mode starts with 'A'. Ctrl+Enter always
  // edits.
  const bool enterEdits = ModeLetters.view().starts_with('A');
  const bool editing = !Picking || Command == cmCtrlEnter || enterEdits;
  // A refused edit clears the key and record number and marks that nothing was done.
  if (editing && !MayEdit()) {
    key.clear();
    recNo = 0;
    NothingDone = true;
    return;
  }
  // Enter is turned into Ctrl+Enter so that the base class takes the edit path.
  if (Picking && enterEdits && Command == vkReturn) Command = cmCtrlEnter;
  tCodeListOf::ZpracujRadek(row, key, recNo);
}

void tEditCisPokladen::StartNewRecord(void* record) {
  StartNewCashDesk(*static_cast<TCashDeskRecord*>(record));
}

void tEditCisPokladen::PridejVetu(Str& key, std::int32_t& recNo) {
  if (!MayInsert()) {
    key.clear();
    recNo = 0;
    NothingDone = true;
    return;
  }
  // Alt+F7 on a real row inserts a copy of that row instead of an empty desk.
  if (Command == cmAltF7 && RowNumber(CurrentRow) > 0) {
    // The copy starts from the current row without its last documents.
    std::memcpy(CurrentRecord(), RowRecord(CurrentRow), sizeof(TCashDeskRecord));
    StartCashDeskCopy(Current());
    // The prepared copy goes into row 0, and CurrentRow points at it while the base insert runs.
    // The source row number is recorded for row 0, and the previous current row is restored
    // afterwards.
    std::memcpy(RowRecord(0), CurrentRecord(), sizeof(TCashDeskRecord));
    const int saved = CurrentRow;
    CurrentRow = 0;
    BufferOfHash[0] = RowNumber(saved);
    tCodeListOf::PridejVetu(key, recNo);
    CurrentRow = saved;
    return;
  }
  tCodeListOf::PridejVetu(key, recNo);
}

void tEditCisPokladen::ZrusVetu(int row) {
  // Deletion needs the right to delete, a real row and the user's confirmation.
  if (!MayDelete() || RowNumber(row) <= 0 || !ConfirmDeleteRecord()) {
    NothingDone = true;
    return;
  }
  const TCashDeskRecord desk = Row(row);
  // Documents on the desk, or documents that cannot be checked, both block deletion.
  switch (FindCashDeskDocuments(desk.Pokladna, "Vyhledávání dokladů rušené pokladny."_w)) {
    case tCashDeskDocuments::Some:
      ShowInfoMessage("Pokladnu, na níž jsou již vystaveny doklady nelze zrušit. ^C"_w);
      NothingDone = true;
      return;
    case tCashDeskDocuments::Unknown:
      ShowInfoMessage("Doklady pokladny nelze prověřit, pokladnu nelze zrušit."_w);
      NothingDone = true;
      return;
    case tCashDeskDocuments::None:
      break;
  }
  Current() = desk;
  std::int32_t recNo = RowNumber(row);
  // If the record cannot be locked, nothing is deleted. Otherwise the whole file is locked around
  // the delete by key and both locks are released.
  if (!File->LockRecForEdit(recNo, CurrentRecord())) return;
  File->Lock(0);
  File->DeleteByKey(CurrentRecord());
  File->UnLockAllRecs();
  File->UnLock();
}

void tEditCisPokladen::PrintList() {
  // The current row is copied into the current record so that the form print sees the highlighted
  // desk. The plain list is printed only when no form was printed.
  std::memcpy(CurrentRecord(), RowRecord(CurrentRow), sizeof(TCashDeskRecord));
  if (PrintCashDeskListWithForm(File.get(), CurrentIndex)) return;
  tCodeListOf::PrintList();
}

bool tEditCisPokladen::EditDialog(bool insert) { return EditCashDesk(*this, insert); }

bool InitCashDeskList(tEditCisPokladen& list, std::string_view caption, std::string_view mode, int width) {
  // An explicit width wins. Otherwise modes starting with 'I' get 70 columns and all others get
  // 69.
  const int columns = mode.starts_with('I') ? 70 : 69;
  return list.Init(width > 0 ? width : columns, 0, caption, CashDeskHeader(), mode, 0);
}

bool PickCashDesk(std::uint16_t& number, TCashDeskRecord* record) {
  tVyberCisPokladen picker;
  bool chosen = false;
  if (InitCashDeskList(picker, " Vyberte si z číselníku pokladen "_w, CodeListPickerMode("I"), 70)) {
    // The picker starts at the current number, formatted to four digits.
    picker.StartKey = WordToStrZ(number, 4);
    chosen = picker.Execute() == mrOk;
  }
  // The number and the record are taken only on confirmation, and the picker is released either
  // way.
  if (chosen) {
    number = picker.Current().Pokladna;
    if (record) *record = picker.Current();
  }
  picker.Done();
  return chosen;
}

// ---------------------------------------------------------------------------
// The dialogs

namespace {

// "Implicitní tiskové formuláře": the three form names of a desk.
bool EditCashDeskForms(TCashDeskRecord& desk) {
  TDialogQIR dialog;
  dialog.Setup(0, 0, 82, 8, "Implicitní tiskové formuláře"_w, "");
  Str receipt = desk.TiskovyFormularPPD, expense = desk.TiskovyFormularVPD,
      preview = desk.TiskovyFormularPreviewPPD;
  struct tRow {
    std::uint16_t Row;
    std::string_view Label;
    Str* Text;
    std::uint16_t Kind;
    std::string_view Title, Hint;
  };
  const tRow rows[] = {
      {1, "Příjem    "_w, &receipt, 2, " Vyberte formulář pro opis příjmového pokladního dokladu"_w,
       "implicitní tiskový formulář"_w},
      {2, "Výdaj     "_w, &expense, 4, " Vyberte formulář pro opis výdajového pokladního dokladu"_w,
       "implicitní tiskový formulář"_w},
      {4, "Náhled    "_w, &preview, 2, " Vyberte formulář pro náhled příjmového pokladního dokladu"_w,
       "implicitní tiskový formulář pro náhled příjmového dokladu"_w},
  };
  // Editable copies of the three names, up to 255 characters each. The desk is updated from them
  // only when the dialog is confirmed.
  std::vector<ShortStr<255>> texts(3);
  for (int i = 0; i < 3; ++i) {
    texts[i] = *rows[i].Text;
    TPrvek* f = kit::Field(dialog, 2, rows[i].Row, rows[i].Label, 255, dtString, &texts[i], 256, "/L62\\",
                           rows[i].Hint);
    const tRow r = rows[i];
    // The row is captured by value. The help opens the forms file and asks for a form of the row's
    // kind. An empty title counts as a failed help and leaves the field as it was.
    f->HelpRoutine = [r](void* data, void*) {
      TFormFile forms;
      if (!forms.Init(nullptr, nullptr, nullptr, nullptr)) return false;
      Str title;
      forms.GetFormTitle(r.Title, 0, title, r.Kind);
      forms.Done();
      if (TrimStr(title).empty()) return false;
      *static_cast<ShortStr<255>*>(data) = title;
      return true;
    };
  }
  dialog.InsertButtons(0, 6, "", "", 0, 6, "", "");
  if (!dialog.Execute()) return false;
  desk.TiskovyFormularPPD = texts[0];
  desk.TiskovyFormularVPD = texts[1];
  desk.TiskovyFormularPreviewPPD = texts[2];
  return true;
}

class tDialogEet : public TDialogQIR {
 public:
  // The limit is edited through a 32-bit copy, because the field is typed as a long integer.
  explicit tDialogEet(TCashDeskRecord& work) : work_(work), Limit(work.Tech_Pauza) {}
  bool ExecuteDone() override {
    if (LastModalResult != mrOk) return true;
    ControlsToData();
    // The limit is written back before the check, so CheckEetSettings sees the value that was
    // typed.
    work_.Tech_Pauza = static_cast<std::uint8_t>(Limit);
    const tEetCheck check = CheckEetSettings(work_);
    // A refusal keeps the dialog open. A short limit only warns and still accepts.
    if (!check.Refusal.empty()) {
      ShowErrorMessage(check.Refusal);
      return false;
    }
    if (check.WarnLimit) ShowInfoMessage("Mezní doba odezvy by měla být alespoň 2 sekundy."_w);
    return true;
  }

 private:
  TCashDeskRecord& work_;

 public:
  std::int32_t Limit = 0;  // one digit, typed as a number
};

// "Nastavení parametrů k EET.": on confirmation the working copy takes the values.
bool EditCashDeskEet(TCashDeskRecord& desk) {
  // The dialog edits a copy, and desk takes the copy only on confirmation.
  TCashDeskRecord work = desk;
  tDialogEet dialog(work);
  dialog.Setup(0, 0, 76, 11, "Nastavení parametrů k EET."_w, "");
  kit::Check(dialog, 2, 1, 30, &work.Fiskalizacni, "Fiskalizační pokladna? "_w);
  kit::Field(dialog, 2, 2, "ID provozovny    ", 6, dtLongint, &work.Cislo_provoz, sizeof(work.Cislo_provoz),
             "", "Přidělené ID provozovny"_w);
  TPrvek* cert = kit::Field(dialog, 2, 3, "Certifikát       "_w, 255, dtString, &work.Cert_jmeno,
                            sizeof(work.Cert_jmeno), "/L50\\", "Cesta a jméno certifikátu"_w);
  // The "..." button lets the certificate field browse for a file.
  dialog.InsertButton(71, 3, 0, 1, "...", "nápověda, předplnění dle vybraného souboru"_w);
  QObject::connect(dialog.LastButton, &QPushButton::clicked, &dialog, [cert] { cert->BrowseFile(); });
  TPrvek* password = kit::Field(dialog, 2, 4, "Heslo            ", 60, dtString, &work.Cert_heslo,
                                sizeof(work.Cert_heslo), "/L50\\", "Heslo certifikátu"_w);
  password->setEchoMode(QLineEdit::Password);
  password->setStyleSheet("lineedit-password-character: 42");
  tComboItems modes;
  modes = AddComboItem("Zjednodušený "_w, std::move(modes));
  modes = AddComboItem("Běžný        "_w, std::move(modes));
  kit::Combo(dialog, 2, 5, 16, std::move(modes), &work.Rezim, sizeof(work.Rezim), "Režim EET        "_w);
  kit::Check(dialog, 2, 6, 30, &work.Overeni, "Ověřovací mód"_w,
             "Při zaškrtnutí bude EET pracovat v testovacím (ověřovacím módu)"_w);
  kit::Field(dialog, 2, 7, "Fiskal. server   ", 255, dtString, &work.Fisk_server, sizeof(work.Fisk_server),
             "/L50\\", "HTTPS adresa fiskalizačního servru"_w);
  kit::Field(dialog, 2, 8, "Mezní doba odezvy"_w, 1, dtLongint, &dialog.Limit, sizeof(dialog.Limit), "",
             "Mezní doba odezvy pro fisklizaci v sekundách (min. 2)"_w);
  dialog.InsertButtons(0, 10, "", "", 0, 10, "", "");
  dialog.DataToControls();
  if (!dialog.Execute()) return false;
  desk = work;
  return true;
}

class tDialogPokladna : public TDialogQIR {
 public:
  tDialogPokladna(tEditCisPokladen& list, bool insert, TCashDeskRecord& work)
      : List(list), Insert(insert), Work(work) {}

  tEditCisPokladen& List;
  const bool Insert;
  TCashDeskRecord& Work;
  // Combo indices of the desk. LoadCashDeskItems fills them before the dialog is built, and
  // StoreCashDeskItems turns them back into codes after confirmation.
  tCashDeskItems Items;
  // Set for an existing desk that has documents. Its number and currency are then shown as text
  // only and kept unchanged.
  bool HasDocuments = false;
  TPrvek* NumberField = nullptr;
  TComboBoxQIR* CurrencyCombo = nullptr;
  TComboBoxQIR* VatRoundingCombo = nullptr;
  TLabelQIR* VatRoundingLabel = nullptr;
  TLabelQIR* CurrencyCaption = nullptr;
  std::vector<TLabelQIR*> CurrencyLabels;
  // Shown only while a foreign currency is chosen.
  std::vector<QWidget*> ForeignControls;
  std::vector<QWidget*> VatControls;
  // Fields registered under the names the validators return, so a refusal can focus the offending
  // control.
  std::vector<std::pair<Str, TPrvek*>> Named;

  TPrvek* Named_(std::string_view name) const {
    for (const auto& [n, f] : Named)
      if (n == name) return f;
    return nullptr;
  }

  Str CurrencyCode() const {
    // Empty for the home currency and for any index outside the combo.
    if (!CurrencyCombo || Items.Currency <= 0 || Items.Currency >= CurrencyCombo->count()) return {};
    return TrimStr(StrOf(CurrencyCombo->itemText(Items.Currency)));
  }

  void UpdateCashDeskDialogState() {
    // The index is read from the combo only while the combo is enabled. Otherwise the loaded
    // Items.Currency stays in use.
    if (CurrencyCombo && CurrencyCombo->isEnabled()) Items.Currency = CurrencyCombo->currentIndex();
    const bool foreign = Items.Currency > 0;
    const Str code = foreign ? CurrencyCode() : Str(NationalCurrencyCode);
    if (CurrencyCaption) CurrencyCaption->setText(foreign ? QStr(code) : QString());
    for (TLabelQIR* l : CurrencyLabels) l->setText(QStr(code));
    for (QWidget* w : ForeignControls) kit::Show(w, foreign);
    for (QWidget* w : VatControls) kit::Show(w, DataInstallRecord.PlatceDPH);
    // The VAT rounding choice is offered only to a VAT payer with a home-currency desk.
    // StoreCashDeskItems ignores it for foreign desks anyway.
    kit::Show(VatRoundingCombo, DataInstallRecord.PlatceDPH && !foreign);
    if (VatRoundingLabel) VatRoundingLabel->setVisible(DataInstallRecord.PlatceDPH && !foreign);
  }

  void FocusPassing(QWidget* from, QWidget* to) override {
    (void)to;
    // Only leaving the currency combo can change what is shown.
    if (from && from == CurrencyCombo) UpdateCashDeskDialogState();
  }

  bool ExecuteDone() override {
    if (LastModalResult != mrOk) return true;
    ControlsToData();
    // Checks run in this order: number, VAT kinds (only for VAT payers), document kinds, then
    // duplicate number. The first failure keeps the dialog open.
    if (Work.Pokladna == 0) {
      ShowErrorMessage("Doplňte prosím číslo pokladny."_w);
      if (NumberField) RefocusQuietly(NumberField);
      return false;
    }
    Str field;
    if (DataInstallRecord.PlatceDPH) {
      const Str refusal = CheckCashDeskVatKinds(Work, &field);
      if (!refusal.empty()) return Refuse(refusal, field);
    }
    const Str kindRefusal = CheckCashDeskDocumentKinds(Work, &field);
    if (!kindRefusal.empty()) return Refuse(kindRefusal, field);
    if (List.File && List.File->FindDuplicateKey(Insert, List.CurrentRecord(), &Work) != 0) {
      ShowInfoMessage(List.Def.DuplicateInDialog);
      // The number field is re-enabled for correction only when the number is editable at all,
      // that is, when the desk has no documents.
      if (NumberField && !HasDocuments) {
        NumberField->setEnabled(true);
        RefocusQuietly(NumberField);
      }
      return false;
    }
    return true;
  }

  bool Refuse(std::string_view message, std::string_view field) {
    ShowErrorMessage(message);
    // Valid is cleared so the dialog stays open, and the named field, if one is registered, takes
    // the focus.
    Valid = false;
    if (TPrvek* f = Named_(field)) RefocusQuietly(f);
    return false;
  }
};

}  // namespace

bool EditCashDesk(tEditCisPokladen& list, bool insert) {
  TCashDeskRecord work = list.Current();
  tDialogPokladna dialog(list, insert, work);
  // Only an existing desk can have documents. An insert never locks its number or currency.
  if (!insert) dialog.HasDocuments = CashDeskHasDocuments(work.Pokladna);
  // A new desk starts with empty VAT kind tables. An insert that already carries a number, as an
  // Alt+F7 copy does, keeps the kinds of its source.
  if (insert && work.Pokladna == 0) {
    work.DphP = {};
    work.DphV = {};
    work.DphZaoN = {};
    work.DphZaoV = {};
  }
  dialog.Items = LoadCashDeskItems(work);
  const Str caption = UpperStrCz(kCashDeskList.DialogCaption) + (insert ? " - pořízení"_w : " - oprava"_w);
  dialog.Setup(0, 0, 85, 32, caption, "");
  auto& d = dialog;
  // 1-4: number, corresponding desk, name, currency
  d.NumberField = kit::Field(d, 2, 1, "POKLADNA    ", 4, dtWord, &work.Pokladna, sizeof(std::uint16_t));
  // With documents the number is shown as a label and the hidden field is not edited. After
  // confirmation the number is restored from the list anyway.
  if (dialog.HasDocuments) {
    kit::Show(d.NumberField, false);
    kit::Label(d, 15, 1, WordToStrZ(work.Pokladna, 4));
  }
  TPrvek* corresponding = kit::Field(d, 2, 2, "Číslo pokladny pro bezhotovostní/hotovostní platby "_w, 4,
                                     dtWord, &work.KorespondujiciPokladna, sizeof(std::uint16_t));
  corresponding->HelpRoutine = [](void* data, void*) {
    return PickCashDesk(*static_cast<std::uint16_t*>(data));
  };
  kit::Field(d, 2, 3, "Název       "_w, 30, dtString, &work.Nazev, sizeof(work.Nazev));
  d.CurrencyCombo = kit::Combo(d, 2, 4, 8, BuildCurrencyList(NationalCurrencyCode), &d.Items.Currency,
                               sizeof(d.Items.Currency), "Kód měny  "_w);
  if (dialog.HasDocuments) {
    const Str shown = d.Items.Currency > 0 ? Str(TrimStr(work.KodMeny)) : Str(NationalCurrencyCode);
    kit::Show(d.CurrencyCombo, false);
    kit::Label(d, 13, 4, shown);
  }
  // 5: balances
  kit::Field(d, 2, 5, "Počáteční zůstatek "_w, 14, dtReal, &work.PocZustatek, sizeof(double), "", "", 2);
  d.CurrencyLabels.push_back(kit::Label(d, 37, 5, "XXX"));
  kit::Field(d, 44, 5, "Konečný zůstatek   "_w, 14, dtReal, &work.KonZustatek, sizeof(double), "", "", 2);
  d.CurrencyLabels.push_back(kit::Label(d, 79, 5, "XXX"));
  // 7-9: posting
  kit::Label(d, 2, 7, "Definice zaúčtování"_w);
  kit::Label(d, 24, 7, "Pokladna");
  d.CurrencyCaption = kit::Label(d, 34, 7, "XXX");
  kit::Label(d, 46, 7, "Rozdíly zaokrouhlení"_w);
  kit::Label(d, 46, 8, "Náklad"_w);
  kit::Label(d, 56, 8, "Výnos"_w);
  kit::Label(d, 2, 9, "Syntetický účet"_w);
  kit::Label(d, 2, 10, "Analytická evidence"_w);
  // Places SU on row 9 and AE on row 10 in the same column, and returns both fields so they can be
  // shown or hidden together.
  auto pair = [&d](std::uint16_t col, std::uint16_t& su, std::uint16_t& ae, tHelpRoutine help) {
    InsertSUAE(d, nullptr, dtWord, col, 9, "/Z", &su, "", "", col, 10, "/Z", &ae, "", "", std::move(help));
    return std::pair<TPrvek*, TPrvek*>(d.SuField, d.AeField);
  };
  pair(24, work.SE, work.AE, AccountPairHelpRoutine());
  // The help offers only accounts in the desk's chosen currency. It writes the pair into work and
  // refreshes the controls itself, then returns false.
  auto foreign = pair(34, work.SU_CiziMena, work.AE_CiziMena, [&d, &work](void*, void*) {
    std::uint16_t su = work.SU_CiziMena, ae = work.AE_CiziMena;
    if (!SelectAccountForCurrency(su, ae, d.CurrencyCode())) return false;
    work.SU_CiziMena = su;
    work.AE_CiziMena = ae;
    d.DataToControls();
    return false;
  });
  d.ForeignControls.push_back(foreign.first);
  d.ForeignControls.push_back(foreign.second);
  pair(46, work.SE_Naklad, work.AE_Naklad, AccountPairHelpRoutine());
  pair(56, work.SE_Vynos, work.AE_Vynos, AccountPairHelpRoutine());
  // 12-14: the document rows
  kit::Label(d, 2, 12, "Definice dokladu");
  kit::Label(d, 14, 12, "Druh");
  kit::Label(d, 20, 12, "Číslo"_w);
  kit::Label(d, 28, 12, "Poslední pohyb"_w);
  // The default bands are edited in local bytes and copied back into work after confirmation.
  std::array<std::uint8_t, 2> bands{work.IMPL_PASMO_DPH_P, work.IMPL_PASMO_DPH_V};
  struct tDocRow {
    std::uint16_t Row;
    std::string_view Label;
    std::string_view Name;
    std::uint16_t* Kind;
    std::int32_t* Last;
    const str10* Date;
    std::uint8_t* Band;
    std::uint8_t* Cumulate;
    std::uint8_t* Reverse;
    bool Receipt;
  };
  const tDocRow docRows[] = {{13, "Příjem"_w, "DruhDokladuP", &work.DruhDokladuP, &work.PoslDokladP,
                              &work.DatumPoslP, &bands[0], &d.Items.CumulateP, &d.Items.ReverseP, true},
                             {14, "Výdaj"_w, "DruhDokladuV", &work.DruhDokladuV, &work.PoslDokladV,
                              &work.DatumPoslV, &bands[1], &d.Items.CumulateV, &d.Items.ReverseV, false}};
  if (DataInstallRecord.PlatceDPH) {
    kit::Label(d, 40, 12, "Implicitní pásmo DPH"_w);
    kit::Label(d, 62, 12, "Kumulovat DPH");
    kit::Label(d, 72, 12, "Pásmo DPH pro PDP"_w);
  }
  for (const tDocRow& r : docRows) {
    kit::Label(d, 2, r.Row, r.Label);
    TPrvek* kind = kit::Field(d, 14, r.Row, "", 4, dtWord, r.Kind, sizeof(std::uint16_t));
    kind->HelpRoutine = [](void* data, void*) {
      auto& k = *static_cast<std::uint16_t*>(data);
      TDocumentKindRecord chosen{};
      // Only document kinds of entry kind 5 are offered, the same kind that
      // CheckCashDeskDocumentKinds requires.
      if (!SelectDocumentKind(5, k, chosen)) return false;
      k = chosen.CIS_DR_DOKL;
      return true;
    };
    // Registered under the name that CheckCashDeskDocumentKinds reports, so a refused kind gets
    // the focus.
    d.Named.emplace_back(Str(r.Name), kind);
    kit::Field(d, 20, r.Row, "", 5, dtLongint, r.Last, sizeof(std::int32_t));
    kit::Label(d, 28, r.Row, TrimStr(*r.Date).empty() ? Str("bez pohybu") : Str(*r.Date));
    if (DataInstallRecord.PlatceDPH) {
      d.VatControls.push_back(kit::Combo(d, 40, r.Row, 20, VatBandItems(WorkingDate(), true), r.Band, 1));
      tComboItems yesNo;
      yesNo = AddComboItem("ANO", std::move(yesNo));
      yesNo = AddComboItem("NE", std::move(yesNo));
      d.VatControls.push_back(kit::Combo(d, 62, r.Row, 8, std::move(yesNo), r.Cumulate, 1));
      tComboItems reverse;
      // Only the receipt combo has an extra first item. The receipt's index is therefore mapped by
      // ReverseChargeBandItem, while the expense's three items map to the stored values 1 to 3.
      if (r.Receipt) reverse = AddComboItem("neurčeno"_w, std::move(reverse));
      for (std::string_view t : {"2.SNÍŽ.S."_w, "1.SNÍŽ.S."_w, "ZÁKLAD.S."_w})
        reverse = AddComboItem(t, std::move(reverse));
      d.VatControls.push_back(kit::Combo(
          d, 72, r.Row, 12, std::move(reverse), r.Reverse, 1, {},
          r.Receipt ? "informativní údaj pro opis příjmového dokladu"_w
                    : "předplnění pásma DPH při použití klávesy <Ctrl F9> na výdajovém dokladu"_w));
    }
  }
  // 16-22: VAT kinds
  if (DataInstallRecord.PlatceDPH) {
    // Only bands 1 to 3 have a reverse-charge cell, which matches the R column range in
    // CheckCashDeskVatKinds.
    std::uint16_t* reverseKinds[6] = {
        nullptr, &work.DRUH_ZDPL_PDP_V_ZSD, &work.DRUH_ZDPL_PDP_V_SS1, &work.DRUH_ZDPL_PDP_V_SS2, nullptr,
        nullptr};
    kit::Label(d, 2, 16, "Daň z přidané hodnoty"_w);
    const std::pair<std::uint16_t, std::string_view> heads[] = {
        {14, "Pásmo"_w}, {26, "Příjem"_w}, {32, "Výdaj"_w}, {38, "PDP"}, {44, "Zao N"}, {50, "Zao V"}};
    for (const auto& [col, text] : heads) kit::Label(d, col, 16, text);
    const bool band3 = Band3Shown();
    // One row per band, rows 17 to 22. A hidden band 3 gets a dash label and no fields.
    for (int band = 0; band < 6; ++band) {
      const auto row = static_cast<std::uint16_t>(17 + band);
      kit::Label(d, 14, row, band == 3 && !band3 ? Str("---------") : BookBandName(band));
      if (band == 3 && !band3) continue;
      struct tCell {
        std::uint16_t Col;
        char Letter;
        std::uint16_t* Kind;
        std::uint8_t Side;
      };
      std::vector<tCell> cells{{26, 'P', &work.DphP.DPH[band], kVatSideOutput}};
      // Band 5 has no expense cell, which matches the V column's range of bands 0 to 4 in the
      // check.
      if (band != 5) cells.push_back({32, 'V', &work.DphV.DPH[band], kVatSideInput});
      if (reverseKinds[band]) cells.push_back({38, 'R', reverseKinds[band], kVatSideInput});
      cells.push_back({44, 'N', &work.DphZaoN.DPH[band], kVatSideOutput});
      cells.push_back({50, 'Z', &work.DphZaoV.DPH[band], kVatSideOutput});
      for (const tCell& c : cells) {
        TPrvek* f = kit::Field(d, c.Col, row, "", 3, dtWord, c.Kind, sizeof(std::uint16_t));
        const auto b = static_cast<std::uint8_t>(band);
        const std::uint8_t side = c.Side;
        // The help offers only VAT kinds of the cell's band and side for the working period.
        f->HelpRoutine = [b, side](void* data, void*) {
          return SelectVatKind(*static_cast<std::uint16_t*>(data), side, b, nullptr, WorkYear(), WorkMonth());
        };
        // The name is the column letter plus the band, built the same way as in
        // CheckCashDeskVatKinds.
        d.Named.emplace_back(Str(std::string(1, c.Letter)) + PlainNumber(band), f);
      }
    }
  }
  // 24-26: exchange differences, domestic balances, overpayment
  d.ForeignControls.push_back(kit::Label(d, 2, 24, "Kurzové rozdíly"_w));
  d.ForeignControls.push_back(kit::Label(d, 18, 24, "Zisk"));
  InsertSUAE(d, nullptr, dtWord, 24, 24, "/Z", &work.Su_KurzZisk, "", "", 29, 24, "/Z", &work.Ae_KurzZisk, "",
             "", AccountPairHelpRoutine());
  d.ForeignControls.push_back(d.SuField);
  d.ForeignControls.push_back(d.AeField);
  d.ForeignControls.push_back(kit::Label(d, 35, 24, "Ztráta"_w));
  InsertSUAE(d, nullptr, dtWord, 42, 24, "/Z", &work.Su_KurzZtrata, "", "", 47, 24, "/Z", &work.Ae_KurzZtrata,
             "", "", AccountPairHelpRoutine());
  d.ForeignControls.push_back(d.SuField);
  d.ForeignControls.push_back(d.AeField);
  d.ForeignControls.push_back(kit::Label(d, 2, 25, "Počáteční zůstatek "_w + Str(NationalCurrencyCode)));
  d.ForeignControls.push_back(
      kit::Field(d, 24, 25, "", 14, dtReal, &work.PocZustatekKc, sizeof(double), "", "", 2));
  d.ForeignControls.push_back(kit::Label(d, 42, 25, "Konečný zůstatek "_w + Str(NationalCurrencyCode)));
  d.ForeignControls.push_back(
      kit::Field(d, 64, 25, "", 14, dtReal, &work.KonZustatekKc, sizeof(double), "", "", 2));
  kit::Label(d, 2, 26, "Účet přeplatek"_w);
  InsertSUAE(d, nullptr, dtWord, 24, 26, "/Z", &work.SU_preplatekEUR, "", "", 29, 26, "/Z",
             &work.AE_preplatekEUR, "", "", AccountPairHelpRoutine());
  // 27: rounding
  kit::Combo(d, 2, 27, 18, TotalRoundingItems(), &d.Items.DocRounding, 1, "Zaokrouhlení dokladu"_w);
  tComboItems directions;
  for (std::string_view t : {" dolů"_w, std::string_view(" matematicky"), std::string_view(" nahoru")})
    directions = AddComboItem(t, std::move(directions));
  kit::Combo(d, 42, 27, 14, std::move(directions), &d.Items.DocDirection, 1);
  d.VatRoundingLabel = kit::Label(d, 58, 27, "Zaokrouhlení DPH"_w);
  d.VatRoundingCombo = kit::Combo(d, 58 + 17, 27, 9, RoundingModeItems(), &d.Items.VatRounding, 1);
  // 28: cost centre, own address, cashless
  TPrvek* centre = kit::Field(d, 2, 28, "Středisko"_w, 5, dtLongint, &work.Stredisko, sizeof(std::int32_t));
  centre->HelpRoutine = [](void* data, void*) { return SelectCostCentre(*static_cast<std::int32_t*>(data)); };
  TPrvek* own = kit::Field(d, 22, 28, "Vlastní adresa"_w, 10, dtString, &work.Moje_MATCH_CODE,
                           sizeof(work.Moje_MATCH_CODE));
  own->HelpRoutine = [](void* data, void*) {
    return SelectOwnPartnerByCode(*static_cast<str10*>(data), nullptr);
  };
  kit::Check(d, 52, 28, 32, &work.BEZHOTOVOSTNE, "Bezhotovostní platby (kartou)"_w);
  // 30: buttons
  int col = 0;
  // Users above level 1 get the rights button first, and the later buttons move 20 columns to the
  // right.
  if (UserAccessLevel > 1) {
    TButtonQIR* rights = CreateAccessRightsButton(d, 8, 30 * kGridRow);
    // The current edits reach work before the rights editor opens. The level is checked again when
    // the button is clicked.
    QObject::connect(rights, &QPushButton::clicked, &d, [&d, &work] {
      if (UserAccessLevel <= 1) return;
      d.ControlsToData();
      EditCodeListPasswords(work.Prava);
      d.ForceActivate();
    });
    col = 20;
  }
  d.InsertButton(static_cast<std::uint16_t>(col), 30, 0, 1, "Tiskové formuláře"_w,
                 "implicitní tiskové formuláře"_w);
  QObject::connect(d.LastButton, &QPushButton::clicked, &d, [&d, &work] {
    // Reading the controls first lets the forms dialog and the EET dialog start from the
    // unconfirmed edits in work.
    d.ControlsToData();
    EditCashDeskForms(work);
    d.ForceActivate();
  });
  col += 20;
  // The EET button appears only for users above level 1 and only when the company is subject to
  // EET.
  if (UserAccessLevel > 1 && DataRuntimeRecord.Record.FirmaPodlehaEET) {
    d.InsertButton(static_cast<std::uint16_t>(col), 30, 0, 1, "EET", "zadání údajů k EET"_w);
    QObject::connect(d.LastButton, &QPushButton::clicked, &d, [&d, &work] {
      if (UserAccessLevel <= 1) return;
      d.ControlsToData();
      EditCashDeskEet(work);
      d.ForceActivate();
    });
  }
  d.InsertButtons(60, 30, "", "", 72, 30, "", "");
  d.DataToControls();
  // Runs once after the data reaches the controls, so the initial currency sets which controls are
  // visible.
  d.UpdateCashDeskDialogState();
  // When the number cannot be edited, focus starts on the corresponding-desk field.
  d.SetFocusControl(dialog.HasDocuments ? static_cast<QWidget*>(corresponding) : d.NumberField);
  if (!d.Execute()) return false;
  work.IMPL_PASMO_DPH_P = bands[0];
  work.IMPL_PASMO_DPH_V = bands[1];
  // The currency code is taken from the combo's text at the chosen index, and is empty for the
  // home currency.
  StoreCashDeskItems(d.Items, d.CurrencyCode(), work);
  if (dialog.HasDocuments) {
    // Number and currency of a desk with documents stay as they were.
    work.Pokladna = list.Current().Pokladna;
    work.KodMeny = list.Current().KodMeny;
  }
  // The list receives the edited record only here, after confirmation.
  list.Current() = work;
  return true;
}

}  // namespace qir
