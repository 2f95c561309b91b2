#include "codelists/a_FiRegi.h"

#include "base/Text.h"

namespace qir {
namespace {

constexpr tCodeListColumn kColumns[] = {
    {"Region", "Region", 8},
    {"Název"_w, "Nazev", 30},
    {"Popis", "Popis", 50},
};

constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "Region ", .Field = "Region", .Max = 8, .Picture = "/C"},
    {.Row = 3, .Label = "Název  "_w, .Field = "Nazev", .Max = 30},
    {.Row = 4, .Label = "Popis  ", .Field = "Popis", .Max = 50},
};

}  // namespace

const tCodeListDef kRegionList{
    .FileCode = "Reg_",
    .Fields = FieldsOf<TRegionRecord>(),
    .RecordSize = sizeof(TRegionRecord),
    .RightsName = "Reg_",
    .SortTitles = {"tříděno dle regionu"_w, "tříděno dle názvu a regionu"_w},
    .Columns = kColumns,
    .DialogCaption = "Region",
    .DialogCols = 65,
    .DialogRows = 6,
    .DialogFields = kFields,
    .ButtonRow = 5,
    .DuplicateInDialog = "Pokoušíte se zadat již existující region."_w,
    .DuplicateOnEdit = "Nelze zadat již existující region."_w,
    .StatusText = "ČÍSELNÍKY - Číselník regionů"_w,
    .EditorCaption = "Aktualizace číselníku regionů"_w,
    .EditorWidth = 70,
    .EditorPlacement = 233,
};

bool SelectRegion(str8& code, TRegionRecord* chosen) {
  return PickInto<tVyberRegion>(
      {.Caption = " Vyberte si z číselníku regionů"_w, .Placement = 232, .StartText = CollationKey(code, 8)},
      code, &TRegionRecord::Region, chosen);
}

bool RegionFieldHelp(str8& code, TRegionRecord* chosen) {
  str8 typed(ReplaceChar(ReplaceChar(code, '?', '0'), ' ', '0'));
  if (!SelectRegion(typed, chosen)) return false;
  code = typed;
  return true;
}

void EditRegions() {
  tAktualizaceCisRegion list;
  RunCodeListEditor(list);
}

}  // namespace qir
