/*
 * Builds and runs the output dialog of the payment-order writers. The constructor places its
 * fields by the layout over the edited values. The event filter notices when the focus leaves the
 * date or file-number field, and NameFieldsLeft then reads those fields back, rebuilds the names
 * with BuildOrderNames and shows them. RunOrderDialogWindow creates, executes and frees the dialog
 * and returns whether it was confirmed.
 */
#include "bank/formats/OrderDialog.h"

#include <QEvent>

#include "bank/formats/WriterFrame.h"
#include "bank/formats/Writer_internal.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/Validators.h"

namespace qir {

tDialogVstup::tDialogVstup(const tOrderDialogLayout& layout, tOrderOutputValues& values)
    : TDialogQIR(nullptr), layout_(layout), values_(values) {
  Setup(0, 0, layout.Cols, layout.Rows, kOrderDialogCaption, "");
  if (!layout.NoDate) {
    InsertPrvek(layout.LabelCol, 2, 10, 0, dtDate, "", &values_.Created, sizeof values_.Created,
                layout.DateLabel, "");
    // Kept for the name rebuild and the first focus; it stays null with NoDate.
    dateField_ = LastField;
  }
  if (layout.HasFileNumber()) {
    InsertPrvek(layout.LabelCol, layout.FileNumberRow, layout.FileNumberDigits, 0, dtLongint, "",
                &values_.FileNumber, sizeof values_.FileNumber, layout.FileNumberLabel, "");
    numberField_ = LastField;
    // Five or more digits allow 0..99999, fewer allow 0..999, so a 3-digit layout caps the number
    // at 999. The dialog's members own the validators, so they live as long as the fields using
    // them.
    fileNumberRange_ = RangeValidator::Init(0, layout.FileNumberDigits >= 5 ? 99999 : 999);
    LastField->SetHandler(hkValidator, fileNumberRange_.get());
    if (!layout.FileNumberNote.empty())
      InsertLabel(layout.LabelCol, layout.FileNumberRow + 1, layout.FileNumberNote, "");
  }
  if (layout.HasCode()) {
    InsertPrvek(layout.LabelCol, 4, layout.CodeLength, 0, dtString, "", &values_.Code, sizeof values_.Code,
                layout.CodeLabel, "");
    // The code field takes digits only.
    digits_ = CharFilterValidator::Init(CharSetOf("0123456789"));
    LastField->SetHandler(hkValidator, digits_.get());
  }
  if (layout.HasFirstNumber()) {
    InsertPrvek(layout.LabelCol, 4, 5, 0, dtLongint, "", &values_.FirstNumber, sizeof values_.FirstNumber,
                layout.FirstNumberLabel, "");
    range_ = RangeValidator::Init(0, 99999);
    LastField->SetHandler(hkValidator, range_.get());
    InsertLabel(layout.LabelCol, 5, layout.FirstNumberNote, "");
  }
  InsertLabel(layout.LabelCol, layout.NameLabelRow, layout.NameLabel, "");
  TLabelQIR* nameLabel = LastLabel;
  // Two names go on consecutive rows, 255 characters each; a single name is 79 characters.
  if (layout.TwoNames) {
    for (int k = 0; k < 2; ++k) {
      InsertField(nullptr, nullptr, layout.LabelCol, layout.NameFieldRow + k, 255, layout.NameVisible,
                  dtString, "", &values_.Names[k], sizeof values_.Names[k], "");
      names_[k] = LastField;
    }
  } else {
    InsertField(nullptr, nullptr, layout.LabelCol, layout.NameFieldRow, 79, layout.NameVisible, dtString, "",
                &values_.FileName, sizeof values_.FileName, "");
    names_[0] = LastField;
  }
  if (layout.NameLabelFocusesField && nameLabel) nameLabel->setBuddy(names_[0]);
  InsertButtons(0, layout.ButtonRow, "", "", 0, layout.ButtonRow, "", "");
  // The focus starts on the date when there is one, otherwise on the first name field.
  SetFocusControl(dateField_ ? dateField_ : names_[0]);
}

tDialogVstup::~tDialogVstup() = default;

// The framework leaves a field when another control takes the focus; the
// focus stays in the field when it refused its value. Leaving the date or
// the file number builds the names anew.
bool tDialogVstup::eventFilter(QObject* watched, QEvent* event) {
  QWidget* const entered = EnteredControl();
  // Worked out before the base filter runs, because that call can change the entered control; it
  // holds only when another widget takes the focus while the date or number field is entered.
  const bool leaving = event->type() == QEvent::FocusIn && watched != entered && entered != nullptr &&
                       (entered == dateField_ || entered == numberField_);
  const bool result = TDialogQIR::eventFilter(watched, event);
  // The names are rebuilt only when the entered control really changed, i.e. the field accepted
  // its value and gave up the focus.
  if (leaving && EnteredControl() != entered) NameFieldsLeft();
  return result;
}

void tDialogVstup::NameFieldsLeft() {
  if (dateField_) {
    str10 date;
    dateField_->GetData(&date);
    values_.Created = date;
  }
  if (numberField_) numberField_->GetData(&values_.FileNumber);
  BuildOrderNames(layout_, values_);
  if (layout_.TwoNames) {
    names_[0]->SetText(&values_.Names[0]);
    names_[1]->SetText(&values_.Names[1]);
  } else {
    names_[0]->SetText(&values_.FileName);
  }
}

bool RunOrderDialogWindow(const tOrderDialogLayout& layout, tOrderOutputValues& values) {
  TDialogQIR* dialog = new tDialogVstup(layout, values);
  const bool confirmed = dialog->Execute();
  // The result is taken before the dialog is freed.
  FreeDialog(dialog);
  return confirmed;
}

}  // namespace qir
