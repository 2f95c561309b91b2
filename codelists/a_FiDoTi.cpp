/*
 * Defines the subsidy-title code list: its three columns, its edit dialog and the definition
 * record that binds them to file "UDoT", plus the picker call that hands back a chosen number.
 */
#include "codelists/a_FiDoTi.h"

#include "base/Numbers.h"
#include "base/Text.h"

namespace qir {
namespace {

constexpr tCodeListColumn kColumns[] = {
    {"Číslo"_w, "Cislo", 3, tColumnForm::Right},
    {"Název"_w, "Nazev", 30},
    {"Popis", "Popis", 100},
};

// The description takes up to 100 characters but is shown only 65 wide, inside the 78 columns of
// the dialog.
constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "Číslo  "_w, .Field = "Cislo", .Max = 3},
    {.Row = 3, .Label = "Název  "_w, .Field = "Nazev", .Max = 30},
    {.Row = 4, .Label = "Popis  ", .Field = "Popis", .Max = 100, .Width = 65},
};

}  // namespace

const tCodeListDef kSubsidyTitleList{
    .FileCode = "UDoT",
    .Fields = FieldsOf<TSubsidyTitleRecord>(),
    .RecordSize = sizeof(TSubsidyTitleRecord),
    .RightsName = "UDoT",
    .SortTitles = {"tříděno dle čísla"_w, "tříděno dle názvu a čísla"_w},
    .Columns = kColumns,
    .DialogCaption = "DOTAČNÍ TITUL"_w,
    .DialogCols = 78,
    .DialogRows = 6,
    .DialogFields = kFields,
    .ButtonRow = 5,
    .DuplicateInDialog = "Pokoušíte se zadat již existující dotační titul."_w,
    .DuplicateOnEdit = "Nelze zadat již existující dotační titul."_w,
};

bool SelectSubsidyTitle(std::int32_t& number, TSubsidyTitleRecord* chosen) {
  // The picker opens at the number written by LongToStrZ to width 3, and Cislo is the member
  // PickInto hands back into number.
  return PickInto<tVyberDotTitul>({.Caption = " Vyberte si z číselníku dotačních titulů"_w,
                                   .Placement = 259,
                                   .StartText = LongToStrZ(number, 3)},
                                  number, &TSubsidyTitleRecord::Cislo, chosen);
}

}  // namespace qir
