// The output dialog of the payment-order writers, "Zadání hodnot pro výstup
// do banky": the creation date, the security code of the day (units whose
// file carries one) or the first item number of the day (the direct
// channel), and the output file name. Leaving the date field with
// an accepted date builds the file name anew from it.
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
  void DateFieldLeft();

  tOrderOutputValues& values_;
  TPrvek* dateField_ = nullptr;
  TPrvek* nameField_ = nullptr;
  std::unique_ptr<tValidator> digits_;
  std::unique_ptr<tValidator> range_;
};

}  // namespace qir
