/*
 * Defines the goods-category code list of the warehouse area, which builds its own two keys
 * through GoodsCategoryKey and the key table kKeys. It also provides a picker call that hands back
 * the chosen category.
 */
#include "codelists/a_FiKtg.h"

#include "base/Text.h"
#include "records/Files.h"

namespace qir {
namespace {

constexpr tCodeListColumn kColumns[] = {
    {"", "Kategorie", 3},
    {"", "Nazev", 30},
};

constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "Kategorie   ", .Field = "Kategorie", .Max = 3},
    {.Row = 3, .Label = "Název       "_w, .Field = "Nazev", .Max = 30},
};

// Entry 0 stays unset, and OwnKeyCount 2 uses entries 1 and 2. Key 2 is the name alone, so two
// categories with the same name share a key and duplicates must be allowed.
constexpr tKeyTable kKeys = [] {
  tKeyTable keys{};
  keys[1].Length = 3;
  keys[2].Length = 30;
  keys[2].Duplicates = 1;
  return keys;
}();

}  // namespace

Str GoodsCategoryKey(std::int16_t index, const void* record) {
  const auto& r = *static_cast<const TGoodsCategoryRecord*>(record);
  switch (index) {
    case -1:
      return KeyOfTypedText(record);
    case 1:
      // Both keys are built by CollationKey over the full field width, 3 or 30, which are the
      // lengths set in kKeys.
      return CollationKey(r.Kategorie, 3);
    case 2:
      return CollationKey(r.Nazev, 30);
    default:
      return {};
  }
}

const tCodeListDef kGoodsCategoryList{
    .FileCode = "SKTG",
    .Area = tDataArea::Warehouse,
    .Fields = FieldsOf<TGoodsCategoryRecord>(),
    .RecordSize = sizeof(TGoodsCategoryRecord),
    .OwnKey = GoodsCategoryKey,
    .OwnKeyCount = 2,
    .OwnKeys = kKeys,
    .RightsName = "SKTG",
    .SortTitles = {"tříděno dle označení katagorie"_w, "tříděno dle názvu kategorie"_w},
    .Header = " Označení a název kategorie zboží"_w,
    .Columns = kColumns,
    .DialogCaption = " Kategorie zboží "_w,
    .DialogCols = 50,
    .DialogRows = 5,
    .DialogFields = kFields,
    .ButtonRow = 4,
    .DuplicateInDialog = "Pokoušíte se zadat již existující kategorii."_w,
    .DuplicateOnEdit = "Nelze zadat již existující položku kategorie zboží."_w,
};

tEditujKtg::tEditujKtg(QWidget* parent) : tCodeListOf(kGoodsCategoryList, parent) {
  EnterEditsInModeA = true;
}

void tEditujKtg::GetTitle(Str& title) { title = "Opis číselníku kategorií zboží"_w; }

void tEditujKtg::GetHeaderLine(Str& header) { header = "Označení a název kategorie zboží"_w; }

void tEditujKtg::LineOfRecord(std::int32_t recNo, Str& line) {
  line.clear();
  // Reads its own record by number instead of using the current record. With no file, or a failed
  // read, the line stays empty.
  TGoodsCategoryRecord r{};
  if (!File || !File->GetRec(recNo, &r)) return;
  line = PadRight(r.Kategorie, 3) + " " + PadRight(r.Nazev, 30);
}

bool SelectGoodsCategory(str3& category, TGoodsCategoryRecord* chosen) {
  // The typed category is the start text, and Kategorie is the member written back into it.
  return PickInto<tVyberKtg>(
      {.Caption = " Vyberte kategorii zboží"_w, .Width = 0, .Placement = 123, .StartText = Str(category)},
      category, &TGoodsCategoryRecord::Kategorie, chosen);
}

}  // namespace qir
