// The fiscal-year dialog: the working date, the fiscal year and the
// accounting period, with a preset (F10) that fills the other fields from
// the focused one. InstallFiscalYearDialog makes AskFiscalYear use it.
#pragma once

#include <memory>
#include <string_view>

#include "ui/Dialog.h"

namespace qir {

class TPrvek;
class TComboBoxQIR;
class TButtonQIR;
struct tValidator;

class tOknoZadaniHR : public TDialogQIR {
  Q_OBJECT
 public:
  // Binds ProgramDate, PeriodMonth and PeriodYear; item is the position of
  // the fiscal year in the list (disabled in change mode).
  tOknoZadaniHR(std::string_view title, bool changeMode, int item);
  ~tOknoZadaniHR() override;

  int Item() const { return item_; }
  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
  // The preset from the control that has the focus.
  void Preset();

  TPrvek* DateField = nullptr;
  TComboBoxQIR* YearList = nullptr;
  TPrvek* MonthField = nullptr;
  TPrvek* YearField = nullptr;
  TButtonQIR* PresetButton = nullptr;

 private:
  std::int32_t item_ = 0;
  std::unique_ptr<tValidator> monthRange_;
};

void InstallFiscalYearDialog();

}  // namespace qir
