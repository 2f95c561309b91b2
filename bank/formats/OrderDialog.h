// The output dialog of the payment-order writers, "Zadání hodnot pro výstup
// do banky": the creation date, the security code of the day (units whose
// file carries one) or the first item number of the day (the direct
// channel) or the number of the file within its day, and the output file
// name or names. Leaving the date or number field with an accepted value
// builds the names anew.
#pragma once

#include <memory>

#include "ui/Dialog.h"

namespace qir {

struct tOrderDialogLayout;
struct tOrderOutputValues;
struct tValidator;

class tDialogVstup : public TDialogQIR {
 public:
  // Lays the dialog out by the unit's layout over the values it edits.
  tDialogVstup(const tOrderDialogLayout& layout, tOrderOutputValues& values);
  ~tDialogVstup() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void NameFieldsLeft();

  const tOrderDialogLayout& layout_;
  tOrderOutputValues& values_;
  TPrvek* dateField_ = nullptr;
  TPrvek* numberField_ = nullptr;
  TPrvek* names_[2] = {nullptr, nullptr};
  std::unique_ptr<tValidator> digits_;
  std::unique_ptr<tValidator> range_;
  std::unique_ptr<tValidator> fileNumberRange_;
};

}  // namespace qir
