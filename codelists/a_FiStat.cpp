/*
 * Defines the state code list and its editor. kStateList holds the columns, the dialog fields and
 * the messages. EuStateTable pairs each EU VAT prefix with a name, built once at start-up.
 * OpenFile adds a tool button whose handler, AddEuStates, adds the missing EU states under a table
 * lock within one change. Pickers and lookups reach the same file by name (key 1) or by code (key
 * 2); each lookup opens its own file object for the call and closes it afterwards.
 */
#include "codelists/a_FiStat.h"

#include "base/Text.h"
#include "base/UiPort.h"
#include "records/DataHelpers.h"
#include "records/Engine.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// The code column has no title. The name column is 50 wide, while the dialog lets a name take only
// 30 characters.
constexpr tCodeListColumn kColumns[] = {
    {"", "ZkratkaDoDIC", 2},
    {"Název"_w, "Nazev", 50},
    {"Popis", "Popis", 100},
};

constexpr tDialogField kFields[] = {
    // The record keeps 30 characters of the name, so the field takes no more.
    {.Row = 2, .Label = "Název  "_w, .Field = "Nazev", .Max = 30},
    {.Row = 3,
     .Label = "Zkratka",
     .Field = "ZkratkaDoDIC",
     .Max = 2,
     .Picture = "/C",
     .Hint = "zkratka pro DIČ států Evropské UNIE"_w},
    {.Row = 4, .Label = "Popis  ", .Field = "Popis", .Max = 100, .Width = 65},
};

// The names in the order of the EU VAT prefixes (kEuVatPrefixes).
constexpr std::array<std::string_view, 30> kEuStateNames = {
    "Česká republika"_w,
    "Rakousko",
    "Belgie",
    "Kypr",
    "Německo"_w,
    "Dánsko"_w,
    "Estonsko",
    "Španělsko"_w,
    "Finsko",
    "Francie",
    "Spojené království Velká Británie"_w,
    "Řecko (stát)"_w,
    "Řecko (DIČ)"_w,
    "Maďarsko"_w,
    "Irsko",
    "Itálie"_w,
    "Litva",
    "Lucembursko",
    "Lotyšsko"_w,
    "Malta",
    "Nizozemí"_w,
    "Polsko",
    "Portugalsko",
    "Švédsko"_w,
    "Slovinsko",
    "Slovensko",
    "Bulharsko",
    "Rumunsko",
    "Chorvatsko",
    "Severní Irsko"_w,
};

}  // namespace

// Built at static initialization from two parallel arrays of 30 entries each, so prefix i always
// pairs with name i.
const std::array<tEuState, 30> EuStateTable = [] {
  std::array<tEuState, 30> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = {kEuVatPrefixes[i], kEuStateNames[i]};
  return table;
}();

const tCodeListDef kStateList{
    .FileCode = "Stat",
    .Fields = FieldsOf<TStateRecord>(),
    .RecordSize = sizeof(TStateRecord),
    .RightsName = "Stat",
    .SortTitles = {"tříděno dle názvu"_w, "tříděno dle zkratky a názvu"_w},
    .Columns = kColumns,
    .DialogCaption = "Stát"_w,
    .DialogCols = 78,
    .DialogRows = 6,
    .DialogFields = kFields,
    .ButtonRow = 5,
    .DuplicateInDialog = "Pokoušíte se zadat již existující stát."_w,
    .DuplicateOnEdit = "Nelze zadat již existující stát."_w,
    .StatusText = "ČÍSELNÍKY - Číselník států"_w,
    .EditorCaption = "Aktualizace číselníku států"_w,
    .EditorWidth = 70,
    .EditorPlacement = 256,
};

// The EU button is added only after a successful open; a failed open returns false without it.
bool tAktualizaceCisStatu::OpenFile() {
  if (!tCodeListOf::OpenFile()) return false;
  AddRightToolButton("EU", "doplnění o státy EU"_w, [this] { AddEuStates(); });
  return true;
}

void tAktualizaceCisStatu::AddEuStates() {
  // Nothing changes unless the question is answered yes. A refused table lock shows a message and
  // leaves the list as it was.
  if (!AskYesNo("Doplnit číselník o státy Evropské unie?"_w, "ANO", "<Esc>zpět"_w, 1)) return;
  if (!File->Lock(2)) {
    ShowInfoMessage("Číselník států nelze zamčít, jeho naplnění státy Evropské unie nebude provedeno."_w);
    return;
  }
  {
    tChange change;  // the states come in whole or not at all
    for (const tEuState& state : EuStateTable) {
      TStateRecord r{};
      r.Nazev = state.Name;
      r.ZkratkaDoDIC = state.Code;
      // A name longer than Nazev holds is cut there, so the whole name also goes into Popis; for
      // example "Spojené království Velká Británie" has 33 characters.
      if (state.Name.size() > r.Nazev.capacity()) r.Popis = state.Name;
      // A state of that name stays as it is.
      if (File->FindDuplicateKey(true, &r, &r) == 0) File->AddRecord(&r);
    }
    change.Commit();
  }
  File->UnLock();
  // The list is read again so the added states show.
  ButtonRefreshClick();
}

// The picker lists by name, starting at the collation key of the name given; on a choice, Nazev is
// copied back into name.
bool SelectStateByName(str30& name, TStateRecord* chosen) {
  return PickInto<tVyberStat>(
      {.Caption = " Vyberte si z číselníku států"_w, .Placement = 254, .StartText = CollationKey(name, 30)},
      name, &TStateRecord::Nazev, chosen);
}

// Sort order 2 lists by code, so the picker starts at the code's key and copies ZkratkaDoDIC back
// on a choice.
bool SelectStateByCode(str2& code, TStateRecord* chosen) {
  return PickInto<tVyberStat>({.Caption = " Vyberte si z číselníku států"_w,
                               .Placement = 255,
                               .SortOrder = 2,
                               .StartText = CollationKey(code, 2)},
                              code, &TStateRecord::ZkratkaDoDIC, chosen);
}

// Opens its own file object for the call and releases it with Done; when the file cannot be opened
// the result is false and the record holds only the name.
bool GetStateByName(std::string_view name, TStateRecord& record) {
  record = TStateRecord{};
  record.Nazev = name;
  auto file = OpenCodeListFile(kStateList, 2, 0);
  if (!file) return false;
  const bool found = ReadByKey(*file, 1, &record);
  file->Done();
  return found;
}

bool GetStateByCode(std::string_view code, TStateRecord& record) {
  record = TStateRecord{};
  record.ZkratkaDoDIC = code;
  auto file = OpenCodeListFile(kStateList, 2, 0);
  if (!file) return false;
  Str key = file->BuildKey(2, &record);
  std::int32_t recNo = 0;
  // The key search can stop on a record of another code, so the code read back is compared with
  // the one asked for before it counts as found.
  bool found = file->SearchKey(2, recNo, key) && file->GetRec(recNo, &record) && record.ZkratkaDoDIC == code;
  file->Done();
  // Clearing on failure keeps a neighbouring state read by GetRec out of the caller's record.
  if (!found) record = TStateRecord{};
  return found;
}

// The editor runs over a list object that lives only for the length of this call.
void EditStates() {
  tAktualizaceCisStatu list;
  RunCodeListEditor(list);
}

}  // namespace qir
