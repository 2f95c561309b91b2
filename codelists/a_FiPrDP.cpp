#include "codelists/a_FiPrDP.h"

#include <cstdio>

#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Files.h"
#include "records/Paths.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr tCodeListColumn kColumns[] = {
    {"Označení zboží"_w, "Zbozi", 20},
    {"Název"_w, "Nazev", 100},
    {"MJ", "MJ", 10},
    {"Kód"_w, "Kod", 0, tColumnForm::Whole},
};

constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "Zboží  "_w, .Field = "Zbozi", .Max = 20, .Picture = "/C"},
    {.Row = 2, .Label = "Kód "_w, .Field = "Kod", .Max = 2, .Picture = "/C", .Col = 44},
    {.Row = 3, .Label = "Číselný kód harmonizovaného systému popisu a číselného označování zboží"_w},
    {.Row = 4, .Label = "Název  "_w, .Field = "Nazev", .Max = 100, .Width = 65},
    {.Row = 5, .Label = "MJ     ", .Field = "MJ", .Max = 10},
};

// Writes the export; false when any write fails.
bool WriteExport(tSoubor& file, std::uint16_t index, std::FILE* out) {
  file.ClearKey(index);
  std::int32_t recNo = 0;
  Str key;
  bool ok = true;
  while (ok && file.NextKey(index, recNo, key)) {
    TReverseChargeGoodsRecord r{};
    if (!file.GetRec(recNo, &r)) continue;
    const std::string line =
        r.Zbozi.str() + '\t' + r.Nazev.str() + '\t' + r.MJ.str() + '\t' + r.Kod.str() + "\r\n";
    ok = std::fwrite(line.data(), 1, line.size(), out) == line.size();
  }
  file.ClearKey(index);
  return ok;
}

}  // namespace

const tCodeListDef kReverseChargeGoodsList{
    .FileCode = "PrDP",
    .Fields = FieldsOf<TReverseChargeGoodsRecord>(),
    .RecordSize = sizeof(TReverseChargeGoodsRecord),
    .RightsName = "PrDP",
    .SortTitles = {"tříděno dle označení zboží"_w, "tříděno dle názvu a označení zboží"_w},
    .Columns = kColumns,
    .DialogCaption = "Seznam zboží, u kterého se při dodání použije režim přenesení daňové povinnosti"_w,
    .DialogCols = 78,
    .DialogRows = 7,
    .DialogFields = kFields,
    .ButtonRow = 6,
    .DuplicateInDialog = "Pokoušíte se zadat již existující označení zboží."_w,
    .DuplicateOnEdit = "Nelze zadat již existující označení zboží."_w,
    .DuplicateOnInsert = "Nelze zadat již existující PrDP."_w,
};

bool tAktualizaceCisPrDP::AcceptDialog(tCodeListDialog& dialog) {
  const auto& typed = *static_cast<const TReverseChargeGoodsRecord*>(dialog.Work);
  if (!TrimStr(typed.Zbozi).empty() && !TrimStr(typed.Kod).empty()) return true;
  ShowErrorMessage("Zadání zboží a kódu je povinné."_w);
  return false;
}

void tAktualizaceCisPrDP::PrintList() { ExportReverseChargeGoods(*this); }

void ExportReverseChargeGoods(tAktualizaceCisPrDP& list) {
  if (UserAccessLevel < 3 || AskYesNo("Klasický opis?"_w, "ano", "do .txt", 1)) {
    list.tCodeListOf::PrintList();
    return;
  }
  const Str name = list.File->GetFileName() + ".txt";
  // The messages name the file as the system writes it.
  const Str shown = FromUtf8(NativePath(name));
  std::FILE* out = std::fopen(NativePath(name).c_str(), "wb");
  bool written = out != nullptr;
  if (out) {
    written = WriteExport(*list.File, list.CurrentIndex, out);
    written = std::fclose(out) == 0 && written;
  }
  if (!written) {
    // A half-written export is worse than none.
    if (out) EraseFile(name);
    ShowErrorMessage(
        MessageLines({"Do souboru "_w + shown + " nelze zapsat.", "", "Export nebyl dokončen."_w}));
    return;
  }
  ShowInfoMessage(shown + "\rHOTOVO!");
}

bool SelectReverseChargeGoods(str20& goods, TReverseChargeGoodsRecord* chosen) {
  return PickInto<tVyberPrDP>(
      {.Caption =
           " Vyberte si z číselníku zboží, u kterého se při dodání použije režim přenesení daňové povinnosti"_w,
       .Placement = 247,
       .StartText = CollationKey(goods, 20)},
      goods, &TReverseChargeGoodsRecord::Zbozi, chosen);
}

}  // namespace qir
