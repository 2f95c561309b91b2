/*
 * Shared building blocks for paged booking dialogs. tModuleCodeListFile binds a code list to a
 * given data path and year directory. Small converters map stored codes to combo indices and back,
 * and split and join validity numbers and 5×50 text blocks. The kit helpers place labels, fields,
 * combos, check boxes and account rows on a TDialogQIR at grid positions. Mark and MoveToPage must
 * bracket the insertions that belong to one tab page. tPagedDialog finds fields by name so Refuse
 * can switch to the field's page, and tBookDialog builds the tab pages and toggles the
 * advance-only controls.
 */
#include "invoices/BookDialogKit.h"

#include <QTabWidget>
#include <QWidget>
#include <string>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "codelists/PartnerPort.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_FiStre.h"
#include "invoices/CashDesks.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/PairFields.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/a_Anc_EA.h"

namespace qir {

tModuleCodeListFile::tModuleCodeListFile(const tCodeListDef& def, std::string_view dataPath)
    : tCodeListFile(def), dataPath_(dataPath), yearDir_(CodeListYearDir(dataPath)) {
  // An empty year directory from CodeListYearDir marks the path as refused.
  PathRefused = yearDir_.empty();
}

void tModuleCodeListFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                     std::uint8_t& keyCount, tKeyTable& keys) {
  // The base definition runs first; its directories are then replaced with the path this object
  // was built with.
  tCodeListFile::DefineFile(name, description, recordLength, keyCount, keys);
  DataDir = dataPath_;
  YearDir = yearDir_;
}

std::uint8_t TotalRoundingItem(std::int32_t code) {
  // Codes outside 0–255 map to item 0.
  return code < 0 || code > 255
             ? 0
             : static_cast<std::uint8_t>(RoundingCodeToItem(static_cast<std::uint8_t>(code)));
}

std::int32_t TotalRoundingCode(std::int32_t item) {
  // Items outside 0–0xFFFF map to code 2.
  return item < 0 || item > 0xFFFF ? 2 : RoundingItemToCode(static_cast<std::uint16_t>(item));
}

tComboItems TotalRoundingItems() {
  tComboItems items;
  // AddComboItem returns the list with the text appended, so the item index follows this order.
  for (std::string_view t : {" na koruny "_w, " na padesátníky "_w, " na desetníky "_w, " na haléře "_w})
    items = AddComboItem(t, std::move(items));
  return items;
}

tComboItems RoundingDirectionItems() {
  tComboItems items;
  for (std::string_view t : {" dolů "_w, std::string_view(" matematicky "), std::string_view(" nahoru ")})
    items = AddComboItem(t, std::move(items));
  return items;
}

// Bands 1–3 map to items 0–2, and any other band to item 3. ReverseChargeBandOfItem maps item 3
// back to band 0, so band 4 does not come back as 4.
std::uint8_t ReverseChargeBandItem(std::uint8_t band) {
  switch (band) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 3:
      return 2;
    default:
      return 3;
  }
}

std::uint8_t ReverseChargeBandOfItem(std::int32_t item) {
  switch (item) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 3;
    default:
      return 0;
  }
}

// Reads value as digits YYYYMM after left-padding to five digits: 123407 gives year 1234 and month
// 7.
void SplitValidity(std::int32_t value, std::int32_t& month, std::int32_t& year) {
  std::string text = std::to_string(value);
  if (text.size() < 5) text.insert(0, 5 - text.size(), '0');
  year = std::stoi(text.substr(0, 4));
  month = std::stoi(text.substr(4, 2));
}

// Packs year and month as year·100 + month: year 1234, month 7 gives 123407.
std::int32_t JoinValidity(std::int32_t month, std::int32_t year) { return year * 100 + month; }

// Each line is a 50-character slice, right-trimmed. Slices past the end are empty, and text beyond
// 250 characters is dropped.
void SplitLines(std::string_view text, std::array<str50, 5>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t from = i * 50;
    lines[i] = from < text.size() ? TrimRightStr(text.substr(from, 50)) : Str();
  }
}

// Each line is padded to 50 before joining, so line boundaries survive; the result is cut to
// capacity.
Str JoinLines(const std::array<str50, 5>& lines, std::size_t capacity) {
  Str joined;
  for (const str50& line : lines) joined += PadRight(line, 50);
  return Str(joined.view().substr(0, capacity));
}

// Item 0 or below returns empty, as does an item past the list's end. Otherwise the result is the
// trimmed entry's first three characters.
Str CurrencyCodeOfItem(std::int32_t item) {
  if (item <= 0) return {};
  std::int32_t i = 0;
  for (const Str& text : BuildCurrencyList("")) {
    if (i++ == item) return Str(TrimStr(text).view().substr(0, 3));
  }
  return {};
}

Str BookBandName(int band) {
  static const std::string_view kNames[] = {"NEDAŇOVÉ ", "ZÁKLAD.S.", "1.SNÍŽ.S.",
                                            "2.SNÍŽ.S.", "OSVOBOZ. ", "PŘENES.DP"};
  // Bands outside 0–5 get an empty name.
  return band >= 0 && band < 6 ? FromUtf8(kNames[band]) : Str();
}

Str PlainNumber(std::int64_t value) { return Str(std::to_string(value)); }

namespace kit {

// The component count before insertion; pass it to MoveToPage once the page's controls are
// inserted.
std::size_t Mark(TDialogQIR& dialog) { return dialog.Components().size(); }

// Only components added since mark and still parented directly to the dialog are moved. Geometry
// is kept, and show() is called again because Qt hides a widget when its parent changes.
void MoveToPage(TDialogQIR& dialog, QWidget* page, std::size_t mark) {
  const auto& all = dialog.Components();
  for (std::size_t i = mark; i < all.size(); ++i) {
    QWidget* w = all[i];
    if (!w || w->parentWidget() != &dialog) continue;
    const QRect g = w->geometry();
    const bool hidden = w->isHidden();
    w->setParent(page);
    w->setGeometry(g);
    if (!hidden) w->show();
  }
}

// The tab widget takes ownership of the new page.
QWidget* AddPage(QTabWidget& pages, std::string_view caption) {
  auto* page = new QWidget;
  pages.addTab(page, QStr(caption));
  return page;
}

TLabelQIR* Label(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, std::string_view text,
                 std::string_view hint) {
  dialog.InsertLabel(col, row, text, hint);
  return dialog.LastLabel;
}

// With a label, the field starts one column past the label's length: a 5-character label at column
// 2 puts the field at column 8. The label becomes the field's buddy.
TPrvek* Field(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, std::string_view label,
              std::uint16_t length, std::uint8_t type, void* data, std::int32_t size,
              std::string_view picture, std::string_view hint, std::uint16_t decimals) {
  std::uint16_t fieldCol = col;
  if (!label.empty()) {
    dialog.InsertLabel(col, row, label, hint);
    fieldCol = static_cast<std::uint16_t>(col + label.size() + 1);
  }
  dialog.InsertField(nullptr, nullptr, fieldCol, row, length, decimals, type, picture, data, size, hint);
  if (!label.empty()) dialog.LastLabel->setBuddy(dialog.LastField);
  return dialog.LastField;
}

// The combo is placed after its label like Field, but no buddy is set.
TComboBoxQIR* Combo(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, std::uint16_t width,
                    tComboItems items, void* data, std::int32_t size, std::string_view label,
                    std::string_view hint) {
  std::uint16_t comboCol = col;
  if (!label.empty()) {
    dialog.InsertLabel(col, row, label, hint);
    comboCol = static_cast<std::uint16_t>(col + label.size() + 1);
  }
  dialog.InsertComboBox(nullptr, nullptr, comboCol, row, width, std::move(items), data, size, hint);
  return dialog.LastComboBox;
}

TCheckBoxQIR* Check(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, std::uint16_t width, bool* data,
                    std::string_view caption, std::string_view hint) {
  dialog.InsertCheckBox(nullptr, nullptr, col, row, width, data, caption, hint);
  return dialog.LastCheckBox;
}

TCheckBoxQIR* Check(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, std::uint16_t width,
                    tBoolean* data, std::string_view caption, std::string_view hint) {
  static_assert(sizeof(tBoolean) == sizeof(bool));
  // Normalises the stored value to 0 or 1 before the check box reads it as a bool.
  data->Value = data->Value != 0 ? 1 : 0;
  return Check(dialog, col, row, width, reinterpret_cast<bool*>(data), caption, hint);
}

// The caption goes at column 2 and the AE field five columns right of SU. A cost-centre field with
// its help is added only when centre is given and centreCol is positive.
tAccountRow AccountRow(TDialogQIR& dialog, std::uint16_t row, std::string_view label, std::uint16_t suCol,
                       std::uint16_t& su, std::uint16_t& ae, std::int32_t* centre, std::uint16_t centreCol,
                       std::string_view hint) {
  tAccountRow r;
  if (!label.empty()) r.Caption = Label(dialog, 2, row, label, hint);
  InsertSUAE(dialog, nullptr, dtWord, suCol, row, "/Z", &su, "", hint, static_cast<std::uint16_t>(suCol + 5),
             row, "/Z", &ae, "", hint, AccountPairHelpRoutine());
  r.Su = dialog.SuField;
  r.Ae = dialog.AeField;
  if (centre && centreCol > 0) {
    dialog.InsertField(nullptr, nullptr, centreCol, row, 5, 0, dtLongint, "", centre, sizeof(std::int32_t),
                       hint);
    r.Centre = dialog.LastField;
    r.Centre->HelpRoutine = [](void* data, void*) {
      return SelectCostCentre(*static_cast<std::int32_t*>(data));
    };
  }
  return r;
}

void ShowRow(const tAccountRow& row, bool shown, bool centreShown) {
  Show(row.Su, shown);
  Show(row.Ae, shown);
  // The centre field is visible only when the row and the centre are both shown.
  Show(row.Centre, shown && centreShown);
  if (row.Caption) row.Caption->setVisible(shown);
}

// Hidden controls are also disabled; a null control is ignored.
void Show(QWidget* control, bool shown) {
  if (!control) return;
  control->setVisible(shown);
  control->setEnabled(shown);
}

// Ten currency rows on rows 2–11, each with a currency combo, an account pair and a cost centre.
void OffBalanceCurrencyRows(TDialogQIR& d, std::array<std::int32_t, 10>& currencies,
                            tBookCurrencyBlock (&blocks)[10]) {
  Label(d, 2, 1, "Zahraniční měna"_w);
  Label(d, 26, 1, "SÚ"_w);
  Label(d, 31, 1, "AE");
  Label(d, 38, 1, "Středisko"_w);
  for (int i = 0; i < 10; ++i) {
    const auto row = static_cast<std::uint16_t>(2 + i);
    Label(d, 2, row, "     " + LongToStr(i + 1, 2) + ".");
    TComboBoxQIR* combo = Combo(d, 12, row, 8, BuildCurrencyList(""),
                                &currencies[static_cast<std::size_t>(i)], sizeof(std::int32_t));
    tBookCurrencyBlock& entry = blocks[i];
    InsertSUAE(d, nullptr, dtWord, 26, row, "/Z", &entry.Ucet.Su, "", "", 31, row, "/Z", &entry.Ucet.Ae, "",
               "", [&d, &entry, combo](void*, void*) {
                 std::uint16_t su = entry.Ucet.Su, ae = entry.Ucet.Ae;
                 const bool opened = OpenChartOfAccounts();
                 const bool chosen =
                     SelectAccountForCurrency(su, ae, CurrencyCodeOfItem(combo->currentIndex()));
                 // The chart of accounts is closed only if this call opened it.
                 if (opened) CloseChartOfAccounts();
                 if (!chosen) return false;
                 // Controls are copied to data first, so the reload after the new account is set
                 // keeps the user's other edits. It returns false even when an account was chosen.
                 d.ControlsToData();
                 entry.Ucet.Su = su;
                 entry.Ucet.Ae = ae;
                 d.DataToControls();
                 return false;
               });
    TPrvek* centre = Field(d, 38, row, "", 5, dtLongint, &entry.Ucet.Stred, sizeof(std::int32_t));
    centre->HelpRoutine = [](void* data, void*) {
      return SelectCostCentre(*static_cast<std::int32_t*>(data));
    };
  }
}

}  // namespace kit
// ---------------------------------------------------------------------------
// The paged dialog

TPrvek* tPagedDialog::NamedField(std::string_view name) const {
  // Returns the first field registered under name, or null when none matches.
  for (const auto& [n, f] : Named)
    if (n == name) return f;
  return nullptr;
}

void tPagedDialog::KeyDownHook(QObject*, int& key, Qt::KeyboardModifiers shift) {
  // Keys are offered to the tab widget so its hot keys switch pages.
  if (Pages) PageControlHotKey(*Pages, key, shift);
}

// Returns false so callers can write `return Refuse(...)`. A field found by name overrides page
// with the page that contains it, and is then refocused.
bool tPagedDialog::Refuse(std::string_view message, std::string_view field, int page) {
  ShowErrorMessage(message);
  Valid = false;
  if (page >= 0) Pages->setCurrentIndex(page);
  if (TPrvek* f = NamedField(field)) {
    for (int i = 0; i < Pages->count(); ++i)
      if (Pages->widget(i)->isAncestorOf(f)) Pages->setCurrentIndex(i);
    RefocusQuietly(f);
  }
  return false;
}

std::vector<QWidget*> tBookDialog::SetupPages(int cols, int pageRows, std::string_view caption, bool insert,
                                              std::initializer_list<std::string_view> pages) {
  // The window is three rows taller than a page, and its title adds an insert or edit suffix to
  // the upper-cased caption.
  Setup(0, 0, static_cast<std::uint16_t>(cols), static_cast<std::uint16_t>(pageRows + 3),
        UpperStrCz(caption) + (insert ? " - pořízení"_w : " - oprava"_w), "");
  Pages = new QTabWidget(this);
  Pages->setGeometry(0, 0, cols * kGridColumn, pageRows * kGridRow + 28);
  Pages->setFocusPolicy(Qt::NoFocus);
  std::vector<QWidget*> made;
  // Pages are returned in the order of their captions.
  for (std::string_view page : pages) made.push_back(kit::AddPage(*Pages, page));
  return made;
}

bool tBookDialog::Confirmed() {
  // Data is taken from the controls only when the dialog ended with OK.
  if (LastModalResult != mrOk) return false;
  ControlsToData();
  return true;
}

void tBookDialog::ShowAdvance(bool advance) {
  // For an advance the prefill check is unchecked before it is hidden and disabled.
  if (advance) PrefillCheck->setChecked(false);
  kit::Show(PrefillCheck, !advance);
  for (QWidget* w : TaxDocKind) w->setVisible(advance);
  for (QWidget* w : NotAdvance) w->setVisible(!advance);
}

void tBookDialog::AddTaxDocKindRow(std::uint16_t row, std::string_view label, std::string_view hint,
                                   std::uint16_t* kind) {
  TLabelQIR* l = kit::Label(*this, 2, row, label, hint);
  TPrvek* f = kit::Field(*this, 50, row, "", 4, dtWord, kind, sizeof(std::uint16_t));
  f->HelpRoutine = kit::DocumentKindHelp(0);
  // The name lets Refuse find this field; TaxDocKind is replaced, not appended to.
  Named.emplace_back("DD_UhradZaloh", f);
  TaxDocKind = {l, f};
}

namespace kit {

tHelpRoutine DocumentKindHelp(std::int16_t module) {
  return [module](void* data, void*) {
    auto& k = *static_cast<std::uint16_t*>(data);
    TDocumentKindRecord chosen{};
    // The field keeps its value unless a kind is chosen; then it takes the chosen CIS_DR_DOKL.
    if (!SelectDocumentKind(module, k, chosen)) return false;
    k = chosen.CIS_DR_DOKL;
    return true;
  };
}

tHelpRoutine PartnerHelp() {
  return [](void* data, void*) { return ChoosePartnerByCode(*static_cast<str10*>(data), nullptr); };
}

tHelpRoutine CashDeskHelp() {
  return [](void* data, void*) { return PickCashDesk(*static_cast<std::uint16_t*>(data)); };
}

void ValidityRow(TDialogQIR& d, std::uint16_t row, std::string_view label, std::int32_t& fromMonth,
                 std::int32_t& fromYear, std::int32_t& toMonth, std::int32_t& toYear,
                 std::string_view yearPicture) {
  Label(d, 2, row, label);
  Field(d, 22, row, "", 2, dtLongint, &fromMonth, sizeof(std::int32_t));
  Label(d, 26, row, "/");
  Field(d, 28, row, "", 4, dtLongint, &fromYear, sizeof(std::int32_t), yearPicture);
  Label(d, 35, row, "do ");
  Field(d, 39, row, "", 2, dtLongint, &toMonth, sizeof(std::int32_t));
  Label(d, 43, row, "/");
  Field(d, 45, row, "", 4, dtLongint, &toYear, sizeof(std::int32_t), yearPicture);
}

void DueCheckRow(TDialogQIR& d, std::uint16_t row, std::string_view label, std::uint16_t col,
                 std::uint16_t* days, std::string_view between, std::string_view after) {
  Label(d, 2, row, label);
  // days must hold four values: fields nine columns apart, each followed five columns on by
  // `between`, and by `after` for the last.
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<std::uint16_t>(col + i * 9);
    Field(d, c, row, "", 3, dtWord, &days[i], sizeof(std::uint16_t));
    Label(d, static_cast<std::uint16_t>(c + 5), row, i < 3 ? between : after);
  }
}

void CashDeskFields(tPagedDialog& d, const tFieldPlace& cash, std::uint16_t& cashDesk,
                    const tFieldPlace& card, std::uint16_t& cardDesk) {
  const std::pair<const tFieldPlace*, std::uint16_t*> desks[] = {{&cash, &cashDesk}, {&card, &cardDesk}};
  const char* names[] = {"POKLADNA_CASH", "POKLADNA_CARD"};
  // Both desk fields share the cash-desk help and are registered by name for Refuse.
  for (int i = 0; i < 2; ++i) {
    const tFieldPlace& p = *desks[i].first;
    TPrvek* f = Field(d, p.Col, p.Row, p.Label, 4, dtWord, desks[i].second, sizeof(std::uint16_t));
    f->HelpRoutine = CashDeskHelp();
    d.Named.emplace_back(names[i], f);
  }
}

}  // namespace kit
}  // namespace qir
