/*
 * Defines the currency list "MENY" and its maintenance and picker window on the generic code-list
 * frame, plus lookups and code helpers for other subsystems. Every lookup opens a file object of
 * its own, which closes when the returned pointer goes out of scope. Codes are compared through
 * Compared: the first three characters are turned into a three-wide collation key and then
 * trimmed. BuildCurrencyList and CheckForeignCurrency both walk key 1, one from the end to build
 * combo items and one from the start to count a position.
 */
#include "codelists/a_FiMena.h"

#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiStat.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// The header is the table's own: the code and the name share one title.
constexpr tCodeListColumn kColumns[] = {
    {"", "Mena", 3},
    {"", "Nazev", 30},
    {"", "Zeme", 30},
};

constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "Měna    "_w, .Field = "Mena", .Max = 3},
    {.Row = 3, .Label = "Název   "_w, .Field = "Nazev", .Max = 30},
    {.Row = 4, .Label = "Země    "_w, .Field = "Zeme", .Max = 30},
};

constexpr std::string_view kPickerHeader = " Zkratka a název měny"_w;
// The country column starts 36 characters in, after the picker's own title padded with blanks; the
// picker shows only the shorter title.
const Str kEditorHeader = PadRight(kPickerHeader, 36) + "Země"_w;

// The form in which codes compare.
Str Compared(std::string_view code) { return TrimStr(CollationKey(code.substr(0, 3), 3)); }

}  // namespace

const tCodeListDef kCurrencyList{
    .FileCode = "MENY",
    .Fields = FieldsOf<TCurrencyRecord>(),
    .RecordSize = sizeof(TCurrencyRecord),
    .RightsName = "MENY",
    .SortTitles = {"tříděno dle zkratky měny"_w},
    .Header = kEditorHeader,
    .Columns = kColumns,
    .DialogCaption = " Měna "_w,
    .DialogCols = 44,
    .DialogRows = 6,
    .DialogFields = kFields,
    .ButtonRow = 5,
    .ConfirmHint = "Uložení změn do souboru."_w,
    .BackHint = "Odchod bez uložení změn."_w,
    .DuplicateInDialog = "Pokoušíte se zadat již existující zkratku pro měnu."_w,
    .DuplicateOnEdit = "Nelze zadat již existující zkratku pro měnu."_w,
    .StatusText = "ČÍSELNÍKY - Číselník cizích měn"_w,
    .EditorCaption = "Aktualizace číselníku cizích měn"_w,
    .EditorWidth = 70,
    .EditorPlacement = 21,
};

bool tEditCisMen::Init(int width, int rows, std::string_view caption, std::string_view header,
                       std::string_view mode, std::uint16_t windowNumber) {
  // In picking mode the caller's header is replaced, because the picker does not show the country.
  return tCodeListOf::Init(width, rows, caption, Picking ? kPickerHeader : header, mode, windowNumber);
}

void tEditCisMen::ZrusVetu(int row) {
  if (Picking) {
    // Setting NothingDone instead of deleting leaves the row in place, so the picker can never
    // remove a currency.
    NothingDone = true;
    return;
  }
  tCodeListOf::ZrusVetu(row);
}

void tEditCisMen::AddDialogControls(tCodeListDialog& dialog) {
  dialog.setWindowTitle(QStr(dialog.Insert ? " Pořízení nové měny"_w : " Oprava existující měny"_w));
  // The handler gets the field's own str30 buffer, and the picked state name is written straight
  // into it.
  dialog.Field("Zeme")->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                                     return SelectStateByName(*static_cast<str30*>(data));
                                   }));
}

bool SelectCurrency(str3& code, TCurrencyRecord* chosen) {
  return PickInto<tVyberMenu>(
      {.Caption = " Vyberte měnu "_w, .Width = 0, .Placement = 22, .StartText = Str(code)}, code,
      &TCurrencyRecord::Mena, chosen);
}

void EditCurrencies() {
  tEditCisMen list;
  RunCodeListEditor(list);
}

bool OpenCurrencyFile(std::unique_ptr<TCurrencyFile>& file) {
  // Mode 2 is the one that opens the file for maintenance lookups; the list walks below use mode
  // 1.
  file = OpenCodeListFile(kCurrencyList, 2, 0);
  return file != nullptr;
}

bool FindCurrencyInFile(std::string_view code, tSoubor* file, TCurrencyRecord& record) {
  // The record is reset and given the code before the file is checked, so every failure hands back
  // a record with just the code.
  record = TCurrencyRecord{};
  record.Mena = code.substr(0, 3);
  if (!file) return false;
  // The read goes into a copy, so a failed read cannot leave partly read data in the caller's
  // record.
  TCurrencyRecord found = record;
  if (!ReadByKey(*file, 1, &found)) return false;
  record = found;
  return true;
}

bool FindCurrency(std::string_view code, TCurrencyRecord& record) {
  // The record is also set up here, so a failed open still returns just the code, as
  // FindCurrencyInFile would.
  record = TCurrencyRecord{};
  record.Mena = code.substr(0, 3);
  std::unique_ptr<TCurrencyFile> file;
  if (!OpenCurrencyFile(file)) return false;
  return FindCurrencyInFile(code, file.get(), record);
}

bool IsForeignCurrency(std::string_view code) {
  code = code.substr(0, 3);
  // For example "" or "   " trims to empty and counts as domestic.
  if (TrimStr(code).empty()) return false;  // the domestic currency
  // Both sides go through Compared: with a domestic code of "CZK", the code "czk" gives the same
  // key and is not foreign.
  return Compared(code) != Compared(NationalCurrencyCode);
}

bool SameCurrencyCode(std::string_view a, std::string_view b) { return Compared(a) == Compared(b); }

str3 NormalizeCurrencyCode(std::string_view code) {
  Str trimmed = TrimStr(code.substr(0, 3));
  // For example "  " becomes the trimmed domestic code, and " ab" becomes "ab " padded back to
  // three.
  if (trimmed.empty()) trimmed = TrimStr(NationalCurrencyCode);
  return str3(PadRight(trimmed, 3));
}

tComboItems BuildCurrencyList(std::string_view first) {
  tComboItems items;
  // The list must exist; it is not created for a pick list.
  if (auto file = OpenCodeListFile(kCurrencyList, 1, 0)) {
    file->ClearKey(1);
    std::int32_t recNo = 0;
    Str key;
    // The walk runs from the last key back to the first; `first` is added only after every listed
    // code.
    while (file->PrevKey(1, recNo, key)) {
      TCurrencyRecord r{};
      if (file->GetRec(recNo, &r)) items = AddComboItem(r.Mena, std::move(items));
    }
  }
  // `first` is added even when the file could not be opened, so the combo always has at least that
  // item.
  return AddComboItem(first, std::move(items));
}

int CheckForeignCurrency(std::string_view code) {
  code = code.substr(0, 3);
  // Domestic and empty codes return 0 at once, with no file access and no message.
  if (!IsForeignCurrency(code)) return 0;
  int position = 0;
  bool found = false;
  if (auto file = OpenCodeListFile(kCurrencyList, 1, 0)) {
    file->ClearKey(1);
    std::int32_t recNo = 0;
    Str key;
    // The walk stops at the first match. Only records that can be read are counted, so the
    // position matches the combo order of BuildCurrencyList.
    while (!found && file->NextKey(1, recNo, key)) {
      TCurrencyRecord r{};
      if (!file->GetRec(recNo, &r)) continue;
      ++position;
      found = SameCurrencyCode(r.Mena, code);
    }
  }
  if (found) return position;
  // This window also appears when the file cannot be opened, because `found` stays false then.
  ShowErrorMessage(MessageLines({"Cizí měna "_w + Str(code) + " neexistuje v číselníku "_w, "cizích měn."_w,
                                 "Bude dále reprezentována jako národní měna."_w, "",
                                 "UKONČETE PRÁCI A DOPLŇTE ČÍSELNÍK !"_w}));
  return 0;
}

}  // namespace qir
