/*
 * Defines the postal code list "PSC_", ordered by code and town (key 1) or by town and code (key
 * 2), with its pickers, a lookup by town and the menu editor. Users at access level 3 also get an
 * import button in the editor.
 */
#include "codelists/a_FiPSC.h"

#include "base/RunState.h"
#include "base/Text.h"
#include "codelists/a_GenPSC.h"

namespace qir {
namespace {

constexpr tCodeListColumn kColumns[] = {
    {"PSČ"_w, "PSC", 10},
    {"Město"_w, "Mesto", 25},
};

constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "PSČ   "_w, .Field = "PSC", .Max = 10, .Picture = "/C"},
    {.Row = 3, .Label = "Město "_w, .Field = "Mesto", .Max = 25},
};

constexpr std::string_view kPickerCaption = " Vyberte si z číselníku poštovních směrovacích čísel"_w;

}  // namespace

const tCodeListDef kPostalCodeList{
    .FileCode = "PSC_",
    .Fields = FieldsOf<TPostalCodeRecord>(),
    .RecordSize = sizeof(TPostalCodeRecord),
    .RightsName = "PSC_",
    .SortTitles = {"tříděno dle PSČ a města"_w, "tříděno dle města a PSČ"_w},
    .Header = " PSČ        Město "_w,
    .Columns = kColumns,
    .DialogCaption = "Poštovní směrovací číslo"_w,
    .DialogCols = 50,
    .DialogRows = 5,
    .DialogFields = kFields,
    .ButtonRow = 4,
    .ConfirmHint = "Uložení změn do souboru."_w,
    .BackHint = "Odchod bez uložení změn."_w,
    .DuplicateInDialog = "Pokoušíte se zadat již existující kombinaci PSČ plus město."_w,
    .DuplicateOnEdit = "Nelze zadat již existující PSČ plus město."_w,
    .StatusText = "ČÍSELNÍKY - Číselník PSČ"_w,
    .EditorCaption = "Aktualizace číselníku poštovních směrovacích čísel"_w,
    .EditorWidth = 70,
    .EditorPlacement = 228,
};

bool SelectPostalCode(str10& psc, TPostalCodeRecord* chosen) {
  // Opens the picker in the default order at the 10-wide collation key of the code, and writes the
  // chosen PSC back.
  return PickInto<tVyberPSC>(
      {.Caption = kPickerCaption, .Placement = 239, .StartText = CollationKey(psc, 10)}, psc,
      &TPostalCodeRecord::PSC, chosen);
}

bool SelectPostalCodeByTown(ShortStr<25>& town, TPostalCodeRecord* chosen) {
  // Sort order 2 opens the picker in town order at the town's collation key, and writes the chosen
  // town back.
  return PickInto<tVyberPSC>(
      {.Caption = kPickerCaption, .Placement = 240, .SortOrder = 2, .StartText = CollationKey(town, 25)},
      town, &TPostalCodeRecord::Mesto, chosen);
}

bool GetPostalCodeByTown(std::string_view town, TPostalCodeRecord& record) {
  record = TPostalCodeRecord{};
  record.Mesto = town;
  auto file = OpenCodeListFile(kPostalCodeList, 1, 0);
  if (!file) return false;
  Str key = file->BuildKey(2, &record);
  std::int32_t recNo = 0;
  // The record counts only when its town equals the one asked for exactly, so a key position on a
  // different town gives false. On such a miss the record still holds what was read.
  const bool found = file->SearchKey(2, recNo, key) && file->GetRec(recNo, &record) && record.Mesto == town;
  // The file object is closed before returning, whatever the result.
  file->Done();
  return found;
}

std::unique_ptr<tCodeListFile> OpenPostalCodeFile() { return OpenCodeListFile(kPostalCodeList, 2, 0); }

void EditPostalCodes() {
  tAktualizaceCisPSC list;
  RunCodeListEditor(list, [](tCodeListBrowser& l) {
    // Only users at access level 3 get the import button.
    if (UserAccessLevel == 3) AddPostalCodeImportButton(static_cast<tAktualizaceCisPSC&>(l));
  });
}

}  // namespace qir
