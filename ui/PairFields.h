// Input fields that come in pairs with one help for both halves: the account
// (synthetic account "SU" and analytic part "AE", three digits each) and the
// exchange rate with the quantity of currency units it is quoted for. The
// help routines belong to the code lists; the callers pass them in.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/ComboItems.h"
#include "base/Str.h"
#include "ui/Prvek.h"

namespace qir {

class TDialogQIR;
class TComboBoxQIR;
class TLabelQIR;

// The record the account help gets (through its data argument) and fills.
struct tAccountPair {
  std::uint16_t Ae = 0;
  std::uint16_t Su = 0;
};

class TPrvekSuAe : public TPrvek {
  Q_OBJECT
 public:
  using TPrvek::TPrvek;

  TPrvekSuAe* SuPart = nullptr;
  TPrvekSuAe* AePart = nullptr;
  // The pair stands on a panel (a document line) rather than on the dialog.
  bool OnPanel = false;

  // The help of either half: shows and writes both.
  void SuAeHelp();
};

// Rate help: the key is "V" (or "D" for rate kind non-zero) and the currency;
// true when a rate was found or chosen.
using tRateHelpRoutine = std::function<bool(std::string_view key, double& rate, double& quantity)>;

class TPrvek_Kurz_Mnozstvi : public TPrvek {
  Q_OBJECT
 public:
  using TPrvek::TPrvek;

  str3 CurrencyCode;  // when no control names the currency
  TComboBoxQIR* CurrencyCombo = nullptr;
  TLabelQIR* CurrencyLabel = nullptr;
  TPrvek_Kurz_Mnozstvi* RateField = nullptr;
  TPrvek_Kurz_Mnozstvi* QuantityField = nullptr;
  tRateHelpRoutine RateHelpRoutine;
  std::uint8_t RateKind = 0;

  // The key the help routine gets.
  Str HelpKey() const;
  void KurzHelp();
};

// The account pair: data type 0 (str3), 2 (word) or 3 (longint). With a
// help routine (its data is a tAccountPair) the halves are linked and string
// halves accept only digits and "?".
bool InsertSUAE(TDialogQIR& dialog, QWidget* parentPanel, std::uint8_t dataType, std::uint16_t suCol,
                std::uint16_t suRow, std::string_view suPicture, void* suData, std::string_view suCaption,
                std::string_view suHint, std::uint16_t aeCol, std::uint16_t aeRow, std::string_view aePicture,
                void* aeData, std::string_view aeCaption, std::string_view aeHint, tHelpRoutine help);

// The exchange-rate pair: an optional currency combo box (4-byte index) or
// currency label, the rate field (10 characters, 6 decimals) and the
// quantity field (6, no decimals) unless its column and row are both 255.
// The rate and quantity variables are doubles.
bool InsertKurzField(TDialogQIR& dialog, QWidget* parentPanel, std::uint16_t col, std::uint16_t row,
                     bool withCombo, TComboBoxQIR*& combo, tComboItems items, void* comboData, bool withLabel,
                     std::string_view currencyCode, TLabelQIR*& label, std::uint16_t rateCol, std::uint16_t rateRow,
                     std::uint16_t quantityCol, std::uint16_t quantityRow, double* rateData, double* quantityData,
                     TPrvek_Kurz_Mnozstvi*& rateField, TPrvek_Kurz_Mnozstvi*& quantityField, std::uint8_t rateKind,
                     tRateHelpRoutine help);

}  // namespace qir
