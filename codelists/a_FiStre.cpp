/*
 * Defines the cost-centre code list, its editor with its own duplicate test and print, the picker,
 * and one shared file object. Open and Close count the shared object's users. GetCostCentre
 * borrows it through tSharedFileUse, so a closed shared file is opened only for that call. The
 * shared object is created on first use inside Shared, so the list definition and every caller
 * refer to the same instance.
 */
#include "codelists/a_FiStre.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "records/Files.h"

namespace qir {
namespace {

constexpr tCodeListColumn kColumns[] = {
    {"Číslo"_w, "STRED", 5, tColumnForm::Digits},
    {"Název střediska"_w, "NAZ_STRED", 30},
    {"Popis", "POPIS", 50},
};

constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "&Středisko "_w, .Field = "STRED", .Max = 5},
    {.Row = 3, .Label = "&Název     "_w, .Field = "NAZ_STRED", .Max = 30},
    {.Row = 4, .Label = "&Popis     ", .Field = "POPIS", .Max = 50},
};

// A function-local static, built on first call, so every user of the cost-centre file shares one
// counted object.
tSharedCodeListFile& Shared() {
  static tSharedCodeListFile shared(kCostCentreList);
  return shared;
}

}  // namespace

const tCodeListDef kCostCentreList{
    .FileCode = "Stre",
    .Fields = FieldsOf<TCostCentreRecord>(),
    .RecordSize = sizeof(TCostCentreRecord),
    .RightsName = "Stre",
    .SortTitles = {"tříděno dle čísla střediska"_w, "tříděno dle názvu a čísla střediska"_w},
    .Columns = kColumns,
    .DialogCaption = "Středisko "_w,
    .DialogCols = 66,
    .DialogRows = 6,
    .DialogFields = kFields,
    .ButtonRow = 5,
    .ConfirmHint = "Uložení změn do souboru."_w,
    .BackHint = "Odchod bez uložení změn."_w,
    .DuplicateInDialog = "Pokoušíte se zadat již existující číslo střediska."_w,
    .DuplicateOnEdit = "Nelze zadat již existující číslo střediska."_w,
    .StatusText = "ČÍSELNÍKY - Číselník středisek"_w,
    .EditorCaption = "Aktualizace číselníku středisek"_w,
    .EditorWidth = 0,
    .EditorPlacement = 2,
};

// An edit that keeps its number cannot clash, so it returns 0 without a search. Otherwise the
// number alone is looked up by key 1, and 1 means taken; for example, changing 12 to 7 gives 1
// when centre 7 exists.
int tAktualizaceCisStredisek::DialogDuplicate(bool insert, const void* work) {
  const auto& typed = *static_cast<const TCostCentreRecord*>(work);
  if (!insert && typed.STRED == Current().STRED) return 0;
  std::int32_t recNo = 0;
  return File->FindKey(1, recNo, KeyOf(&typed, 1)) ? 1 : 0;
}

void tAktualizaceCisStredisek::PrintList() {
  PrintWithFormChoice(" Formulář pro opis číselníku středisek "_w, 32);
}

bool SelectCostCentre(std::int32_t& number, TCostCentreRecord* chosen) {
  // The picker starts at the number written as five places by LongToStrZ; on a choice, STRED is
  // copied back into number.
  return PickInto<tVyberStredisko>(
      {.Caption = " Vyberte si z číselníku středisek "_w, .Placement = 1, .StartText = LongToStrZ(number, 5)},
      number, &TCostCentreRecord::STRED, chosen);
}

bool OpenCostCentreFile() { return Shared().Open(2); }
void CloseCostCentreFile() { Shared().Close(); }
tCodeListFile* CostCentreFile() { return Shared().File(); }

// The record is cleared first, so every result except kCostCentreRead leaves it empty. The number
// goes in only after the file proves available, and ReadByKey on key 1 decides between read and
// missing.
std::uint8_t GetCostCentre(std::int32_t number, TCostCentreRecord& record) {
  record = TCostCentreRecord{};
  tSharedFileUse use(Shared(), 1);
  if (!use.File()) return kCostCentreFileMissing;
  record.STRED = number;
  return ReadByKey(*use.File(), 1, &record) ? kCostCentreRead : kCostCentreMissing;
}

void EditCostCentres() {
  tAktualizaceCisStredisek list;
  RunCodeListEditor(list);
}

}  // namespace qir
