#include "bank/formats/OrderDialog.h"

#include <QEvent>

#include "bank/formats/WriterFrame.h"
#include "bank/formats/Writer_internal.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/Validators.h"

namespace qir {

tDialogVstup::tDialogVstup(const tOrderDialogLayout& layout, tOrderOutputValues& values)
    : TDialogQIR(nullptr), values_(values) {
  Setup(0, 0, layout.Cols, layout.Rows, kOrderDialogCaption, "");
  InsertPrvek(layout.LabelCol, 2, 10, 0, dtDate, "", &values_.Created, sizeof values_.Created,
              layout.DateLabel, "");
  dateField_ = LastField;
  if (layout.HasCode()) {
    InsertPrvek(layout.LabelCol, 4, 6, 0, dtString, "", &values_.Code, sizeof values_.Code, layout.CodeLabel,
                "");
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
  InsertField(nullptr, nullptr, layout.LabelCol, layout.NameFieldRow, 79, layout.NameVisible, dtString, "",
              &values_.FileName, sizeof values_.FileName, "");
  nameField_ = LastField;
  if (layout.NameLabelFocusesField && nameLabel) nameLabel->setBuddy(nameField_);
  InsertButtons(0, layout.ButtonRow, "", "", 0, layout.ButtonRow, "", "");
  SetFocusControl(dateField_);
}

tDialogVstup::~tDialogVstup() = default;

// The framework leaves the date field when another control takes the focus;
// the focus stays in the field when it refused its value.
bool tDialogVstup::eventFilter(QObject* watched, QEvent* event) {
  const bool leavingDate =
      event->type() == QEvent::FocusIn && watched != dateField_ && EnteredControl() == dateField_;
  const bool result = TDialogQIR::eventFilter(watched, event);
  if (leavingDate && EnteredControl() != dateField_) DateFieldLeft();
  return result;
}

void tDialogVstup::DateFieldLeft() {
  str10 date;
  dateField_->GetData(&date);
  OrderDateFieldExit(values_, date);
  nameField_->SetText(&values_.FileName);
}

bool RunOrderDialogWindow(const tOrderDialogLayout& layout, tOrderOutputValues& values) {
  TDialogQIR* dialog = new tDialogVstup(layout, values);
  const bool confirmed = dialog->Execute();
  FreeDialog(dialog);
  return confirmed;
}

}  // namespace qir
