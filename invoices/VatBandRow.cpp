/*
 * Builds and runs the rows of a VAT-band grid. ItemText and VatBandRowItems write the band-list
 * labels from the rates. CreateVatBandRow puts the combo box and kind panel into a dialog, aligns
 * the labels and attaches a tVatBandRow. Band changes, focus and F7/F8 reach the row only after
 * the caller's SetDefaults has installed the event filter and OnChange hook. SetRates relabels the
 * existing items in place, so the list must already hold its items. The kind is kept both as panel
 * text and, when bound, through KindWord.
 */
#include "invoices/VatBandRow.h"

#include <QEvent>
#include <QKeyEvent>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "codelists/a_Fi_DPH.h"
#include "invoices/AdvancePaymentVat.h"
#include "shell/a_QirCfg.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {

namespace {

// Band 3 is the band that can be marked unused; its label then becomes dashes instead of a rate.
constexpr int kSecondReducedBand = 3;

// The label width is decimals + 4: with 2 decimals it is 6, so an unused band 3 reads "------" and
// band 0 reads "NED" padded to six. With 0 decimals the dash form is "---" and the codes stay
// unpadded.
std::string ItemText(const tDPH_Sazba& rates, bool band3Unused, std::uint8_t decimals, int band) {
  const int width = decimals + 4;
  std::string item;
  if (band == kSecondReducedBand && band3Unused) return decimals == 0 ? "---" : std::string(width, '-');
  if (band == 0 || band == 5) {
    const std::string_view code = band == 0 ? "NED" : "PDP";
    item = decimals > 0 ? std::string(PadRight(code, width)) : std::string(code);
  } else {
    // With no decimals the rate is two columns wide; otherwise it takes decimals + 3 columns, so a
    // 2-decimal rate fills five before the "%".
    item = decimals == 0 ? std::string(RealToStr(2, 0, rates[band]))
                         : std::string(RealToStr(decimals + 3, decimals, rates[band]));
    item += "%";
  }
  // The six-space run before the band name is the one ShortenBandItems later collapses to a single
  // space.
  item += "      " + std::string(TrimStr(VatBandNames[band]));
  // Labels are capped at 30 characters, name included.
  return item.substr(0, 30);
}

// One-digit rates of bands 1..4 get a leading space to align with two-digit ones.
std::string Aligned(std::string item, double rate, int band) {
  // Only shifts labels whose second character is a digit and that do not already start with two
  // spaces. Bands 0 and 5 never move.
  if (band >= 1 && band <= 4 && rate < 10 && item.size() >= 2 && item.substr(0, 2) != "  " &&
      item[1] >= '0' && item[1] <= '9')
    item.insert(item.begin(), ' ');
  return item;
}

}  // namespace

// Goes from the last band down to band 0. AddComboItem takes the list so far and returns the
// extended one, hence the move.
tComboItems VatBandRowItems(const tDPH_Sazba& rates, bool band3Unused, std::uint8_t decimals) {
  tComboItems items;
  for (int band = kVatBandCount - 1; band >= 0; --band)
    items = AddComboItem(ItemText(rates, band3Unused, decimals, band), std::move(items));
  return items;
}

// The band list is the QObject parent, so the row is deleted together with the list.
tVatBandRow::tVatBandRow(TComboBoxQIR* bandList, TPanelQIR* kindBox)
    : QObject(bandList), BandList(bandList), KindBox(kindBox) {}

// The constructor is private, so this is the only way to build a row; both controls are required.
tVatBandRow* tVatBandRow::Init(TComboBoxQIR* bandList, TPanelQIR* kindBox) {
  if (bandList == nullptr || kindBox == nullptr) return nullptr;
  return new tVatBandRow(bandList, kindBox);
}

// May be called again to change the defaults and side. The event filter and OnChange hook are
// installed only on the first call that has a list, guarded by connected_.
void tVatBandRow::SetDefaults(const std::array<std::uint16_t, 6>& defaultKinds, std::uint8_t side) {
  DefaultKinds = defaultKinds;
  Side = side;
  if (connected_ || BandList == nullptr) return;
  connected_ = true;
  BandList->installEventFilter(this);
  BandList->OnChange = [this](TComboBoxQIR&) { BandChanged(); };
}

std::uint8_t tVatBandRow::BandIndex() const {
  // The list position is mapped to a band by VatBandOfIndex; without a list the band is 0.
  return BandList == nullptr ? 0 : VatBandOfIndex(BandList->currentIndex());
}

double tVatBandRow::Rate() const { return Rates[BandIndex()]; }

// The month and year of the date are read from positions 3–4 and 6–9 of "dd.mm.yyyy". Shorter text
// gives 0. Band3Unused is refreshed even when the rates turn out equal and false is returned; the
// labels are then not rewritten.
bool tVatBandRow::SetRates(std::uint16_t month, std::uint16_t year, const tDPH_Sazba& rates,
                           std::string_view date) {
  Month = month;
  Year = year;
  Date = str10(date);
  const std::string_view d = Date.view();
  const std::uint16_t dateMonth =
      d.size() >= 5 ? static_cast<std::uint16_t>(StrToLongInt(d.substr(3, 2))) : 0;
  const std::uint16_t dateYear =
      d.size() >= 10 ? static_cast<std::uint16_t>(StrToLongInt(d.substr(6, 4))) : 0;
  Band3Unused = VatRegimeOfPeriod(dateMonth, dateYear) != 6;
  if (rates == Rates) return false;
  Rates = rates;
  Decimals = MaxVatRateDecimals(date);
  if (BandList != nullptr) {
    const int selected = BandList->currentIndex();
    int i = 0;
    // Only as many items as the list already holds are rewritten; extra labels are dropped.
    for (const Str& item : VatBandRowItems(Rates, Band3Unused, Decimals)) {
      if (i < BandList->count()) BandList->setItemText(i, QStr(item));
      ++i;
    }
    // The previous selection is restored if relabelling moved it.
    if (BandList->currentIndex() != selected) BandList->setCurrentIndex(selected);
  }
  return true;
}

std::uint16_t tVatBandRow::ShownKind() const {
  return KindBox == nullptr ? 0 : static_cast<std::uint16_t>(StrToLongInt(TrimStr(StrOf(KindBox->text()))));
}

// Writes both the panel and the bound word so they stay equal.
void tVatBandRow::ShowKind(std::uint16_t kind) {
  if (KindBox != nullptr) KindBox->setText(QStr(std::to_string(kind)));
  if (KindWord != nullptr) *KindWord = kind;
}

void tVatBandRow::BandChanged() {
  const int index = BandList != nullptr ? BandList->currentIndex() : 0;
  // The new band's default kind comes from DefaultKinds. The panel text comes from KindBoxText,
  // which also sees Band3Unused.
  const std::uint16_t kind = KindForBandChange(index, DefaultKinds, Band3Unused);
  if (KindBox != nullptr) KindBox->setText(QStr(KindBoxText(index, kind, Band3Unused)));
  if (KindWord != nullptr) *KindWord = kind;
}

void tVatBandRow::Enter() {
  if (BandList != nullptr && BandList->Dialog != nullptr) BandList->Dialog->SetFocusControl(BandList);
}

// The next kind follows from the shown one and the saved VAT-type settings.
void tVatBandRow::F8Toggle() { ShowKind(ToggleVatKind(ShownKind(), ReadVatTypeSettings())); }

void tVatBandRow::F7Pick() {
  std::uint16_t kind = ShownKind();
  const std::uint8_t band = BandIndex();
  // Clearing is offered only on band 0 with a non-zero kind, and only when the picker is
  // cancelled.
  const bool askToClear = band == 0 && kind != 0;
  TVatKindRecord chosen{};
  if (!SelectVatKind(kind, Side, band, &chosen, Year, Month)) {
    if (!askToClear) return;
    if (!AskYesNo(std::string("Chcete vynulovat druh zdanitelného plnění"_w) + "\r" +
                      std::string("pro stávající nedaňové pásmo ?"_w),
                  "ANO", "<Esc>ne", 1))
      return;
    kind = 0;
  }
  // After the picker succeeds, the kind as SelectVatKind leaves it is shown. After "ANO" in the
  // clear question, 0 is shown.
  ShowKind(kind);
}

bool tVatBandRow::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  // The list gets the key first. Only unmodified F7/F8 are taken here, and the key is zeroed so
  // the caller does not handle it again.
  if (BandList != nullptr && BandList->KeyDown(key, shift)) return true;
  const bool plain = (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (!plain) return false;
  if (key == Qt::Key_F8) {
    F8Toggle();
    key = 0;
    return true;
  }
  if (key == Qt::Key_F7) {
    F7Pick();
    key = 0;
    return true;
  }
  return false;
}

bool tVatBandRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == BandList) {
    if (event->type() == QEvent::FocusIn) {
      Enter();
    } else if (event->type() == QEvent::KeyPress) {
      auto* keyEvent = static_cast<QKeyEvent*>(event);
      int key = keyEvent->key();
      // Only F7/F8 presses go to KeyDown. Returning true keeps a used key from reaching the list;
      // everything else passes on.
      if ((key == Qt::Key_F7 || key == Qt::Key_F8) && KeyDown(key, keyEvent->modifiers())) return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

tVatBandRow* CreateVatBandRow(std::uint16_t col, std::uint16_t row, int rowIndex, TDialogQIR* dialog,
                              QWidget* parent, TComboBoxQIR*& bandList, std::uint8_t* band,
                              TPanelQIR*& kindBox, std::uint16_t* kind) {
  // Both out parameters are reset first; after a later failure they keep whatever was created.
  bandList = nullptr;
  kindBox = nullptr;
  if (dialog == nullptr) return nullptr;
  const str10 date = WorkingDate();
  std::uint8_t decimals = 0;
  tComboItems items = VatRateItems(date, decimals);
  int b = 0;
  for (Str& item : items) {
    // Each label is aligned by the working-date rate at its position; positions past the band
    // count use rate 0.
    item = Str(Aligned(std::string(item.view()), b < kVatBandCount ? WorkingDateVatRates[b] : 0, b));
    ++b;
  }
  dialog->InsertComboBox(nullptr, parent, col, row, 28, std::move(items), band, 1, "");
  bandList = dialog->LastComboBox;
  if (bandList == nullptr) return nullptr;
  bandList->setObjectName(QStringLiteral("PASMODPH%1").arg(rowIndex));
  ShiftBounds(bandList, 0, 1, 0, 0);
  QFont font = bandList->font();
  bandList->setFont(SetDialogFont(font));

  // The kind panel sits 5 columns right of the list, plus decimals + 1 when there are decimals:
  // with 2 decimals, col + 8.
  const int w = decimals == 0 ? 0 : decimals + 1;
  dialog->InsertPanel(static_cast<std::uint16_t>(col + 5 + w), static_cast<std::uint16_t>(row - 1), 4, 1,
                      "druh zdanitelného plnění"_w);
  kindBox = dialog->LastPanel;
  if (kindBox == nullptr) return nullptr;
  // The panel is moved under the grid's parent with its geometry kept and shown again, since a
  // reparented Qt widget is hidden.
  if (parent != nullptr) {
    const QRect g = kindBox->geometry();
    kindBox->setParent(parent);
    kindBox->setGeometry(g);
    kindBox->show();
  }
  ShiftBounds(kindBox, -2, 3, -1, -2);
  kindBox->setObjectName(QStringLiteral("TYPDPH%1").arg(rowIndex));
  kindBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The start text is the bound kind padded to three, or "  0" without one.
  kindBox->setText(QStr(PadLeft(std::to_string(kind != nullptr ? *kind : 0), 3)));
  kindBox->setFont(bandList->font());

  // The row starts with the working-date rates and the processed period. A later SetRates call
  // relabels the list only when the rates differ from these.
  tVatBandRow* r = tVatBandRow::Init(bandList, kindBox);
  if (r == nullptr) return nullptr;
  r->KindWord = kind;
  r->Month = ProcessedPeriod.Month;
  r->Year = ProcessedPeriod.Year;
  r->Date = date;
  r->Rates = WorkingDateVatRates;
  r->Decimals = decimals;
  return r;
}

// Only the first run of six spaces of each label is cut, so "NED      x" becomes "NED x"; labels
// without such a run are written back as they are.
void ShortenBandItems(TComboBoxQIR& list) {
  for (int i = 0; i < list.count(); ++i) {
    std::string item(StrOf(list.itemText(i)).view());
    if (const auto at = item.find("      "); at != std::string::npos) item.replace(at, 6, " ");
    list.setItemText(i, QStr(item));
  }
}

}  // namespace qir
