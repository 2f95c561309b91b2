// One row of a VAT-band grid: the band list and, beside it, the box with the
// kind of taxable supply. The row keeps the kind in step with the band
// (defaults by band, F8 toggle, F7 picker) and re-labels the list when the
// rates of the decisive date change. The owning dialog adds the amounts.
#pragma once

#include <QObject>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string_view>

#include "base/ComboItems.h"
#include "base/Str.h"
#include "base/Vat.h"

namespace qir {

class TComboBoxQIR;
class TPanelQIR;
class TDialogQIR;

// The six items of the band list for the rates, as VatRateItems writes them
// (band 3 dashed when out of use).
tComboItems VatBandRowItems(const tDPH_Sazba& rates, bool band3Unused, std::uint8_t decimals);

class tVatBandRow : public QObject {
 public:
  // No row (nullptr) when either control is missing.
  static tVatBandRow* Init(TComboBoxQIR* bandList, TPanelQIR* kindBox);

  void SetDefaults(const std::array<std::uint16_t, 6>& defaultKinds, std::uint8_t side);
  std::uint8_t BandIndex() const;
  double Rate() const;
  // Takes the period and date; false when the six rates are the same.
  bool SetRates(std::uint16_t month, std::uint16_t year, const tDPH_Sazba& rates, std::string_view date);

  void BandChanged();
  void Enter();
  // The list's own keys, then F8 and F7; true when the key was used.
  bool KeyDown(int& key, Qt::KeyboardModifiers shift);

  // The number shown in the kind box.
  std::uint16_t ShownKind() const;

  TComboBoxQIR* BandList = nullptr;
  TPanelQIR* KindBox = nullptr;
  std::uint16_t* KindWord = nullptr;
  std::array<std::uint16_t, 6> DefaultKinds{};
  std::uint8_t Side = 0;
  bool Band3Unused = false;
  std::uint16_t Month = 0, Year = 0;
  str10 Date;
  tDPH_Sazba Rates{};
  std::uint8_t Decimals = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  tVatBandRow(TComboBoxQIR* bandList, TPanelQIR* kindBox);
  void ShowKind(std::uint16_t kind);
  void F8Toggle();
  void F7Pick();
  bool connected_ = false;
};

// Builds the band list (bound to band, 28 columns, named PASMODPH + index)
// and the kind box (TYPDPH + index) and the row on them; nullptr without a
// dialog.
tVatBandRow* CreateVatBandRow(std::uint16_t col, std::uint16_t row, int rowIndex, TDialogQIR* dialog,
                              QWidget* parent, TComboBoxQIR*& bandList, std::uint8_t* band,
                              TPanelQIR*& kindBox, std::uint16_t* kind);

// In the payment grids the kind box stands beside the band list: the first
// run of six spaces of each item becomes one space (again after SetRates).
void ShortenBandItems(TComboBoxQIR& list);

}  // namespace qir
