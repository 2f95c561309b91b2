/*
 * Builds the document-kind code list on one shared, counted file instance. The list class opens it
 * through OpenDocumentKindFile and CloseDocumentKindFile, and GetDocumentKind uses the same
 * instance. PickKind runs a local list as a picker after setting its module filter and its
 * new-record module, while the maintenance command sets only the new-record module. GetModuleName
 * and BuildModuleNameList turn DRUH_VSTUPU values into fixed-width names for rows and combo boxes.
 */
#include "codelists/a_FiDrDo.h"

#include <array>
#include <utility>

#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "records/Files.h"
#include "ui/Dialog.h"

namespace qir {
namespace {

constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "&Druh dokladu         ", .Field = "CIS_DR_DOKL", .Max = 4},
    {.Row = 3, .Label = "&Popis druhu dokladu  ", .Field = "POPIS_DR_DOKL", .Max = 30},
};

// There are sixteen names, so a masked number from 16 to 127 falls outside the table and
// GetModuleName prints "#".
constexpr std::array<std::string_view, 16> kModuleNames = {
    "účetnictví"_w, "banka",  "sklady",  "fakturace",  "likvidace",  "pokladna",  "majetek",  "externí"_w,
    "@účetnictví"_w, "@banka", "@sklady", "@fakturace", "@likvidace", "@pokladna", "@majetek", "@externí"_w,
};
constexpr std::size_t kModuleNameWidth = 11;

// The modules a kind is entered in from the dialog (item index = module).
constexpr std::string_view kDialogModules[] = {
    "účetnictví"_w, "banka", "sklady (MTZ)", "fakturace (VFV)", "likvidace (LFD)", "pokladna", "majetek",
};
constexpr std::string_view kNumberings[] = {"v rámci roku"_w, "v rámci měsíce"_w};

// Walks from the last text to the first, each AddComboItem taking the items built so far.
// BuildModuleNameList uses the same walk and yields its names in order, so item i stands for value
// i.
template <std::size_t N>
tComboItems ComboOf(const std::string_view (&texts)[N]) {
  tComboItems items;
  for (std::size_t i = N; i-- > 0;) items = AddComboItem(texts[i], std::move(items));
  return items;
}

// A function-local static, built on first use and kept for the whole run, so every list and lookup
// here shares one counted instance.
tSharedCodeListFile& Shared() {
  static tSharedCodeListFile shared(kDocumentKindList);
  return shared;
}

const TDocumentKindRecord& KindOf(const void* record) { return *static_cast<const TDocumentKindRecord*>(record); }

// The picker of the kinds: the module filter and the module of new kinds
// (kAllModules: none), the start text, the placement.
bool PickKind(std::int16_t module, std::uint16_t placement, const Str& startText, TDocumentKindRecord& chosen) {
  tAktualizaceDruhuDokl list;
  const tPickRequest request{.Caption = " Vyberte si z číselníku druhů dokladu "_w,
                             .Placement = placement,
                             .StartText = startText,
                             .Mode = DocumentKindPickerMode(),
                             .Prepare = [module](tCodeListBrowser& b) {
                               auto& kinds = static_cast<tAktualizaceDruhuDokl&>(b);
                               kinds.Picking = true;
                               kinds.ModuleFilter = module;
                               kinds.NewRecordModule = module;
                             }};
  if (!RunPicker(list, request)) return false;
  chosen = list.Current();
  return true;
}

}  // namespace

const tCodeListDef kDocumentKindList{
    .FileCode = "DrDo",
    .Fields = FieldsOf<TDocumentKindRecord>(),
    .RecordSize = sizeof(TDocumentKindRecord),
    .RightsName = "DRDOKLADU",
    .SortTitles = {"tříděno dle čísla druhu dokladu"_w, "tříděno dle názvu a čísla druhu dokladu"_w},
    .Header = " Číslo a popis druhu dokladu           Druh vstupu    Číslování"_w,
    .DialogCaption = "Druh dokladu ",
    .DialogCols = 58,
    .DialogRows = 9,
    .DialogFields = kFields,
    .ButtonRow = 8,
    .ConfirmHint = "Uložení změn do souboru."_w,
    .BackHint = "Odchod bez uložení změn."_w,
    .DuplicateInDialog = "Pokoušíte se zadat již existující číslo druhu dokladu."_w,
    .DuplicateOnEdit = "Nelze zadat již existující číslo druhu dokladu."_w,
    .StatusText = "ČÍSELNÍKY - Číselník druhů dokladů"_w,
    .EditorCaption = "Aktualizace číselníku druhů dokladu"_w,
    .EditorWidth = 0,
    .EditorPlacement = 10,
};

tAktualizaceDruhuDokl::~tAktualizaceDruhuDokl() { CloseFile(); }

bool tAktualizaceDruhuDokl::OpenFile() {
  // Releases any earlier use first, so reopening leaves no extra count on the shared instance. The
  // filter and the new-record module go back to kAllModules here, so values set before opening do
  // not survive it.
  CloseFile();
  BufferOfHash.clear();
  ModuleFilter = kAllModules;
  NewRecordModule = kAllModules;
  if (!OpenDocumentKindFile()) return false;
  holdsShared_ = true;
  // Lent, not owned: the shared instance frees it with its last Close.
  File = std::shared_ptr<tCodeListFile>(std::shared_ptr<void>(), DocumentKindFile());
  DataFile = File.get();
  return true;
}

void tAktualizaceDruhuDokl::CloseFile() {
  // The pointers are dropped before the shared Close, so the list keeps nothing the last Close may
  // free. std::exchange makes a second CloseFile, such as the destructor's after an explicit
  // close, give up no second count.
  File.reset();
  DataFile = nullptr;
  if (std::exchange(holdsShared_, false)) CloseDocumentKindFile();
}

void tAktualizaceDruhuDokl::ApplyAccessRights() {
  tCodeListOf::ApplyAccessRights();
  // DocumentKindPickerMode gives "V" below user level 3, so such pickers open view-only.
  if (ModeLetters.view().starts_with('V')) AccessMode = kAccessViewOnly;
}

bool tAktualizaceDruhuDokl::AcceptRecord() {
  RecordRead = false;
  if (ModuleFilter == kAllModules) return true;
  // Read into a record of its own: the current record is the one under edit
  // or chosen.
  TDocumentKindRecord kind{};
  // A null file or an unreadable record rejects the row. The whole byte is compared, so a filter
  // of 1 does not take a kind stored as 0x81, which GetModuleName still names "banka".
  return File && File->GetRec(CurrentRecNo, &kind) && kind.DRUH_VSTUPU == ModuleFilter;
}

void tAktualizaceDruhuDokl::FormatRecord(const void* record, Str& line) {
  const TDocumentKindRecord& kind = KindOf(record);
  // The row is the number in 4, the description padded to 30, the module name in 11, then the
  // numbering. Both numbering texts have the same width, and NAPOCET 0 means the year, as item 0
  // of the numbering combo box does.
  line = " " + LongToStrZ(kind.CIS_DR_DOKL, 4) + " " + PadRight(kind.POPIS_DR_DOKL, 30) + "   " +
         GetModuleName(kind.DRUH_VSTUPU) + "    " +
         (kind.NAPOCET != 0 ? "v rámci měsíce"_w : "v rámci roku  "_w);
}

void tAktualizaceDruhuDokl::StartNewRecord(void* record) {
  // The int16 module is narrowed to a byte. With kAllModules the record stays as the frame
  // prepared it.
  if (NewRecordModule != kAllModules)
    static_cast<TDocumentKindRecord*>(record)->DRUH_VSTUPU = static_cast<std::uint8_t>(NewRecordModule);
}

void tAktualizaceDruhuDokl::AddDialogControls(tCodeListDialog& dialog) {
  auto& work = *static_cast<TDocumentKindRecord*>(dialog.Work);
  // A kind of a module the combo box does not offer (7 to 15) shows no item
  // and keeps its module unless another one is chosen.
  dialog.InsertComboBoxLabeled(4, 5, 20, ComboOf(kDialogModules), &work.DRUH_VSTUPU, 1, "Druh &vstupu          ",
                               "");
  dialog.InsertComboBoxLabeled(4, 7, 20, ComboOf(kNumberings), &work.NAPOCET, 1, "Čí&slování            "_w, "");
}

int tAktualizaceDruhuDokl::DialogDuplicate(bool insert, const void* work) {
  const TDocumentKindRecord& typed = KindOf(work);
  // An edit that keeps the number is not its own duplicate. Otherwise key 1 is built from the
  // typed record, and any hit counts as 1.
  if (!insert && typed.CIS_DR_DOKL == Current().CIS_DR_DOKL) return 0;
  std::int32_t recNo = 0;
  return File->FindKey(1, recNo, KeyOf(&typed, 1)) ? 1 : 0;
}

void tAktualizaceDruhuDokl::PrintList() {
  PrintWithFormChoice(" Formulář pro opis číselníku druhů dokladu"_w, 33);
}

bool OpenDocumentKindFile() { return Shared().Open(2); }
void CloseDocumentKindFile() { Shared().Close(); }
TDocumentKindFile* DocumentKindFile() { return Shared().File(); }

bool GetDocumentKind(std::int16_t kind, TDocumentKindRecord& record) {
  // The number is set first because ReadByKey looks up key 1 built from it. A negative kind wraps
  // in the cast, so -1 gives 65535.
  record = TDocumentKindRecord{};
  record.CIS_DR_DOKL = static_cast<std::uint16_t>(kind);
  tSharedFileUse use(Shared(), 2);
  const bool found = use.File() && ReadByKey(*use.File(), 1, &record);
  if (!found) {
    // Cleared again so that a failed read leaves nothing but the number, whatever the read wrote.
    record = TDocumentKindRecord{};
    record.CIS_DR_DOKL = static_cast<std::uint16_t>(kind);
  }
  return found;
}

std::string_view DocumentKindPickerMode() { return UserAccessLevel == 3 ? "I" : "V"; }

bool SelectDocumentKind(std::int16_t module, std::int32_t kind, TDocumentKindRecord& chosen) {
  // The three pickers differ only in their placement (7, 8 or 9) and in the module filter.
  return PickKind(module, 7, LongToStrZ(kind, 4), chosen);
}

bool DocumentKindFieldHelp(std::int16_t& kind, TDocumentKindRecord* chosen) {
  TDocumentKindRecord r{};
  if (!PickKind(kAllModules, 8, LongToStrZ(kind, 4), r)) return false;
  kind = static_cast<std::int16_t>(r.CIS_DR_DOKL);
  if (chosen) *chosen = r;
  return true;
}

bool DocumentKindTextFieldHelp(str4& kind, TDocumentKindRecord* chosen) {
  TDocumentKindRecord r{};
  if (!PickKind(kAllModules, 9, Str(kind), r)) return false;
  kind = LongToStrZ(r.CIS_DR_DOKL, 4);
  if (chosen) *chosen = r;
  return true;
}

void EditDocumentKinds(int module) {
  tAktualizaceDruhuDokl list;
  RunCodeListEditor(list, [module](tCodeListBrowser& b) {
    // Only the new-record module is set. ModuleFilter keeps its default, so every kind is listed.
    static_cast<tAktualizaceDruhuDokl&>(b).NewRecordModule = static_cast<std::int16_t>(module);
  });
}

ShortStr<11> GetModuleName(std::uint8_t module) {
  // Bit 7 is dropped: 0x81 gives "banka", and 0x90 gives 16 and so eleven "#".
  const std::uint8_t number = module & 0x7F;
  if (number >= kModuleNames.size()) return ShortStr<11>(kModuleNameWidth, '#');
  return PadRight(kModuleNames[number], kModuleNameWidth);
}

tComboItems BuildModuleNameList() {
  tComboItems items;
  for (std::size_t n = kModuleNames.size(); n-- > 0;)
    items = AddComboItem(GetModuleName(static_cast<std::uint8_t>(n)), std::move(items));
  return items;
}

}  // namespace qir
