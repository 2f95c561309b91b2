/*
 * Defines the dealer code list: its own two keys built by DealerKey, the columns, the dialog
 * fields and the header. The editor class appends a dealer's goods categories to each listed line.
 * It also adds the category fields to the edit dialog, each with a help handler that opens the
 * goods-category picker. SelectDealer opens the dealer picker and copies back the chosen code.
 */
#include "codelists/a_FiDeal.h"

#include <string>

#include "base/Text.h"
#include "codelists/a_FiKtg.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

constexpr tCodeListColumn kColumns[] = {
    {"", "Dealer", 4},
    {"", "Jmeno", 30},
    {"", "Popis", 50},
};

constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "Dealer", .Field = "Dealer", .Max = 4, .Picture = "/C"},
    {.Row = 3, .Label = "Jméno "_w, .Field = "Jmeno", .Max = 30},
    {.Row = 4, .Label = "Popis ", .Field = "Popis", .Max = 50},
};

// Key 1 is 4 characters long, the dealer code. Key 2 is 34 characters long, the 30-character name
// followed by the 4-character code, as DealerKey builds it, and has Duplicates set.
constexpr tKeyTable kKeys = [] {
  tKeyTable keys{};
  keys[1].Length = 4;
  keys[2].Length = 34;
  keys[2].Duplicates = 1;
  return keys;
}();

// The name part is padded to 37 and the description to 50, then comes the category title, so the
// header lines up with the categories that FormatRecord appends.
const Str kHeader =
    PadRight(" Označení a jméno dealera"_w, 37) + PadRight("Popis", 50) + " Kategorie zboží"_w;

constexpr std::string_view kCategoryHint = "kategorie zadané po plné masce ???? budo ignorovány !"_w;
// Category i goes to column i / 7 and row 6 + i % 7. For example, i = 9 gives column 1 (x 29) and
// row 8.
constexpr int kCategoryRows = 7;
constexpr std::uint16_t kCategoryColumns[] = {4, 29, 44};
constexpr int kLabelGap = 50;  // pixels between a category's label and its field

}  // namespace

// Index -1 gives the key of the typed text. Key 2 puts the name first, so dealers with equal names
// sort by code. Any other index gives an empty key.
Str DealerKey(std::int16_t index, const void* record) {
  const auto& r = *static_cast<const TDealerRecord*>(record);
  switch (index) {
    case -1:
      return KeyOfTypedText(record);
    case 1:
      return CollationKey(r.Dealer, 4);
    case 2:
      return CollationKey(r.Jmeno, 30) + CollationKey(r.Dealer, 4);
    default:
      return {};
  }
}

const tCodeListDef kDealerList{
    .FileCode = "SDEA",
    .Area = tDataArea::Warehouse,
    .Fields = FieldsOf<TDealerRecord>(),
    .RecordSize = sizeof(TDealerRecord),
    .OwnKey = DealerKey,
    .OwnKeyCount = 2,
    .OwnKeys = kKeys,
    .RightsName = "SDEA",
    .SortTitles = {"tříděno dle označení dealera"_w, "tříděno dle jména a označení dealera"_w},
    .Header = kHeader,
    .Columns = kColumns,
    .DialogCaption = " DEALER",
    .DialogCols = 64,
    .DialogRows = 14,
    .DialogFields = kFields,
    .ButtonRow = 13,
    .DuplicateInDialog = "Pokoušíte se zadat již existujícího dealera."_w,
    .DuplicateOnEdit = "Pokoušíte se zadat již existujícího dealera."_w,
};

tEditujDealer::tEditujDealer(QWidget* parent) : tCodeListOf(kDealerList, parent) { EnterEditsInModeA = true; }

// Each non-empty category is appended padded to 3 characters plus a space. Empty ones are skipped,
// so the line shows only the filled categories.
void tEditujDealer::FormatRecord(const void* record, Str& line) {
  tCodeListOf::FormatRecord(record, line);
  line += " ";
  for (const str3& category : static_cast<const TDealerRecord*>(record)->KtgZbozi)
    if (!category.empty()) line += PadRight(category, 3) + " ";
}

// The fields bind straight to the elements of work.KtgZbozi in dialog.Work, so edits land in the
// working record.
void tEditujDealer::AddDialogControls(tCodeListDialog& dialog) {
  auto& work = *static_cast<TDealerRecord*>(dialog.Work);
  const tHelpRoutine help = [](void* data, void*) {
    return SelectGoodsCategory(*static_cast<str3*>(data), nullptr);
  };
  int firstFieldLeft = 0;
  for (int i = 0; i < static_cast<int>(std::size(work.KtgZbozi)); ++i) {
    const int column = i / kCategoryRows;
    const auto row = static_cast<std::uint16_t>(6 + i % kCategoryRows);
    const std::uint16_t col = kCategoryColumns[column];
    str3& data = work.KtgZbozi[i];
    if (i == 0) {
      // The first one shows an empty category as the full mask "???".
      dialog.InsertPrvek(col, row, 3, 0, dtString, "/C/?", &data, sizeof data, "Kategorie zboží"_w,
                         kCategoryHint);
      // The first field's x is remembered so that the later column-0 fields line up under it.
      firstFieldLeft = dialog.LastField->x();
    } else {
      const Str caption = PadLeft(std::to_string(i + 1), 2) + ".";
      dialog.InsertLabel(col, row, caption, "");
      TLabelQIR* label = dialog.LastLabel;
      dialog.InsertField(nullptr, nullptr, col, row, 3, 0, dtString, "/C", &data, sizeof data, kCategoryHint);
      TPrvek* field = dialog.LastField;
      // In the first column the labels stand left of the fields under the
      // first one; in the others the fields stand right of their labels.
      if (column == 0) label->move(firstFieldLeft - kLabelGap, label->y());
      // The fields of columns 1 and 2 are placed kLabelGap right of their own labels.
      field->move(column == 0 ? firstFieldLeft : label->x() + kLabelGap, field->y());
      label->setBuddy(field);
    }
    // Every category field, the first included, gets the help routine. It receives that field's
    // str3 and opens the goods-category picker on it.
    dialog.LastField->SetHandler(hkHelp, help);
  }
}

void tEditujDealer::GetTitle(Str& title) { title = "Opis číselníku dealerů"_w; }

// The picker starts at the current dealer code as text. On a choice, it copies back the Dealer
// field and, when asked, the whole record.
bool SelectDealer(str4& dealer, TDealerRecord* chosen) {
  return PickInto<tVyberDealer>(
      {.Caption = " Vyberte dealera"_w, .Width = 0, .Placement = 216, .StartText = Str(dealer)}, dealer,
      &TDealerRecord::Dealer, chosen);
}

}  // namespace qir
