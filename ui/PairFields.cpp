/*
 * Builds the two paired input fields on a dialog and runs their helps. InsertSUAE makes an
 * optional label and a TPrvekSuAe for each half and records them in the dialog's SuField, AeField,
 * SuLabel and AeLabel. When a help routine is given, it links both halves to each other so that a
 * double click on either calls SuAeHelp. InsertKurzField makes the optional currency combo or
 * label, the rate field and an optional quantity field. Each is created on the dialog and then
 * moved onto the panel. KurzHelp reads the doubles through the fields' data pointers, calls the
 * rate help with HelpKey, and writes back and redraws whatever the help returned.
 */
#include "ui/PairFields.h"

#include <memory>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/Validators.h"

namespace qir {
namespace {

// Account numbers: digits, and "?" for the code-list masks.
tValidator* AccountDigits() {
  // Created on the first call and shared by every string account half. The unique_ptr keeps the
  // validator until the program ends.
  static const std::unique_ptr<tValidator> validator = CharFilterValidator::Init(CharSetOf("0123456789?"));
  return validator.get();
}

// An "&" marks the accelerator and takes no column, so "&Account" (8 characters) takes 7. Only one
// "&" is subtracted.
int CaptionColumns(std::string_view caption) {
  const int n = static_cast<int>(caption.size());
  return caption.find('&') != std::string_view::npos ? n - 1 : n;
}

// The next control after `from` among the focusable children of its panel.
void FocusNextOnPanel(QWidget* from) {
  // Children are walked in their parent's order. Only widgets after `from` that are visible,
  // enabled and accept tab focus qualify. When none follows, focus stays where it is.
  QWidget* panel = from->parentWidget();
  if (!panel) return;
  bool passed = false;
  for (QObject* o : panel->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) continue;
    if (w == from) {
      passed = true;
      continue;
    }
    if (passed && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

// The geometry is read before reparenting and set again afterwards, so the control keeps its
// coordinates, now relative to the panel. The show is needed because Qt hides a widget whose
// parent changes. A null control or panel leaves the control where it is.
void MoveOnto(QWidget* control, QWidget* parentPanel) {
  if (!control || !parentPanel) return;
  const QRect bounds = control->geometry();
  control->setParent(parentPanel);
  control->setGeometry(bounds);
  control->show();
}

}  // namespace

// ---------------------------------------------------------------------------
// Account pair

void TPrvekSuAe::SuAeHelp() {
  // Only the focused half answers. Both halves must be linked, which InsertSUAE does only when a
  // help routine is given.
  if (!hasFocus() || !HelpRoutine || !SuPart || !AePart) return;
  tAccountPair pair;
  // The typed texts are converted with StrToLongSp and cut to 16 bits for the help's record.
  pair.Ae = static_cast<std::uint16_t>(StrToLongSp(AePart->Text()));
  pair.Su = static_cast<std::uint16_t>(StrToLongSp(SuPart->Text()));
  // When the help finds or chooses nothing, both fields keep what was typed.
  if (!HelpRoutine(&pair, nullptr)) return;
  // The AE half's "/Z" picture, or string data, selects WordToStrZ over WordToStr for both halves.
  const bool zeroFilled = AePart->HasPicture("/Z") || DataType == dtString;
  const auto shown = [zeroFilled](std::uint16_t v) { return zeroFilled ? WordToStrZ(v, 3) : WordToStr(v, 3); };
  AePart->ShowText(shown(pair.Ae));
  SuPart->ShowText(shown(pair.Su));
  // Focus then moves on: on a panel to the next sibling control, otherwise along the dialog's own
  // order.
  if (OnPanel)
    FocusNextOnPanel(this);
  else if (Dialog)
    FocusNextControl(*Dialog);
}

bool InsertSUAE(TDialogQIR& dialog, QWidget* parentPanel, std::uint8_t dataType, std::uint16_t suCol,
                std::uint16_t suRow, std::string_view suPicture, void* suData, std::string_view suCaption,
                std::string_view suHint, std::uint16_t aeCol, std::uint16_t aeRow, std::string_view aePicture,
                void* aeData, std::string_view aeCaption, std::string_view aeHint, tHelpRoutine help) {
  // The data size handed to InsertField for each half. An unknown type only shows the message and
  // goes on with size 0.
  std::int32_t size = 0;
  switch (dataType) {
    case dtString: size = 4; break;
    case dtWord: size = 2; break;
    case dtLongint: size = 4; break;
    default:
      ShowVclMessage("Nadefinujte typ SU, AE" + std::to_string(dataType) + "\" viz. Dialog metoda \"InsertSUAE\"");
      break;
  }

  // Builds one half. The label goes at col, and the 3-wide field is shifted right by the caption
  // width: caption "SU:" at column 2 puts the field at column 5. An empty caption leaves labelOut
  // null.
  const auto half = [&](std::uint16_t col, std::uint16_t row, std::string_view picture, void* data,
                        std::string_view caption, std::string_view hint, TLabelQIR*& labelOut) -> TPrvekSuAe* {
    int labelWidth = 0;
    labelOut = nullptr;
    if (!caption.empty()) {
      dialog.InsertLabel(col, row, caption, hint);
      labelOut = dialog.LastLabel;
      labelWidth = CaptionColumns(caption);
    }
    // The field stands on the panel when there is one. Only a field without a panel is added as a
    // dialog component.
    auto* field = new TPrvekSuAe(parentPanel ? parentPanel : static_cast<QWidget*>(&dialog));
    if (!parentPanel) dialog.AddComponent(field);
    dialog.InsertField(field, parentPanel, static_cast<std::uint16_t>(col + labelWidth), row, 3, 0, dataType,
                       picture, data, size, hint);
    // Linking, the double-click help and the digit filter are all set up only when a help routine
    // exists.
    if (help) {
      field->HelpRoutine = help;
      field->DoubleClickAction = [field] { field->SuAeHelp(); };
      field->OnPanel = parentPanel != nullptr;
      if (dataType == dtString) field->Validator = AccountDigits();
    }
    // The label's accelerator then moves focus into the field.
    if (labelOut) labelOut->setBuddy(field);
    return field;
  };

  // labelOut is bound to dialog.SuLabel itself, so the dialog's label pointer is written directly
  // (null for an empty caption).
  TPrvekSuAe* su = half(suCol, suRow, suPicture, suData, suCaption, suHint, dialog.SuLabel);
  dialog.SuField = su;
  TPrvekSuAe* ae = half(aeCol, aeRow, aePicture, aeData, aeCaption, aeHint, dialog.AeLabel);
  dialog.AeField = ae;
  // Both halves get the same su and ae pointers, so the help started from either half updates
  // both.
  if (help)
    for (TPrvekSuAe* f : {su, ae}) {
      f->SuPart = su;
      f->AePart = ae;
    }
  return su && ae;
}

// ---------------------------------------------------------------------------
// Exchange-rate pair

Str TPrvek_Kurz_Mnozstvi::HelpKey() const {
  // Later assignments win, so a label beats the combo and the combo beats CurrencyCode. With rate
  // kind 0 and currency "EUR" the key is "VEUR". Anything past four characters is cut off.
  Str currency = CurrencyCode;
  if (CurrencyCombo) currency = TrimStr(TextOf(CurrencyCombo->currentText()));
  if (CurrencyLabel) currency = TrimStr(TextOf(CurrencyLabel->text()));
  Str key = Str(RateKind != 0 ? "D" : "V") + currency;
  if (key.size() > 4) key.resize(4);
  return key;
}

void TPrvek_Kurz_Mnozstvi::KurzHelp() {
  if (!RateField || !RateHelpRoutine) return;
  // A field without a data pointer sends 0 to the help.
  double rate = RateField->Data ? *static_cast<double*>(RateField->Data) : 0;
  double quantity = QuantityField && QuantityField->Data ? *static_cast<double*>(QuantityField->Data) : 0;
  // The help gets rate and quantity by reference. When it returns false, nothing is written back.
  if (!RateHelpRoutine(HelpKey(), rate, quantity)) return;
  if (RateField->Data) *static_cast<double*>(RateField->Data) = rate;
  RateField->Refresh();
  // With a quantity field, focus goes there. Otherwise the rate field is entered again.
  if (QuantityField) {
    if (QuantityField->Data) *static_cast<double*>(QuantityField->Data) = quantity;
    QuantityField->Refresh();
    QuantityField->SetFocus();
  } else {
    RateField->EnterField();
  }
}

bool InsertKurzField(TDialogQIR& dialog, QWidget* parentPanel, std::uint16_t col, std::uint16_t row,
                     bool withCombo, TComboBoxQIR*& combo, tComboItems items, void* comboData, bool withLabel,
                     std::string_view currencyCode, TLabelQIR*& label, std::uint16_t rateCol, std::uint16_t rateRow,
                     std::uint16_t quantityCol, std::uint16_t quantityRow, double* rateData, double* quantityData,
                     TPrvek_Kurz_Mnozstvi*& rateField, TPrvek_Kurz_Mnozstvi*& quantityField, std::uint8_t rateKind,
                     tRateHelpRoutine help) {
  const str3 code(currencyCode);
  combo = nullptr;
  label = nullptr;
  if (withCombo) {
    // The combo is created with the dialog's column and row, then moved onto the panel with its
    // geometry kept. It is 4 wide and holds a 4-byte index.
    dialog.InsertComboBox(nullptr, nullptr, col, row, 4, std::move(items), comboData, 4, "");
    combo = dialog.LastComboBox;
    MoveOnto(combo, parentPanel);
    if (combo) UseDialogFont(*combo);
  }
  if (withLabel) {
    // The label is sized to its padded text before being moved, so it keeps that size on the
    // panel.
    dialog.InsertLabel(col, row, PadRight(code, 3), "");
    label = dialog.LastLabel;
    label->adjustSize();
    MoveOnto(label, parentPanel);
  }

  // Both fields belong to the dialog (they take part in its data transfer)
  // even when they stand on a panel.
  const auto link = [&](TPrvek_Kurz_Mnozstvi* f) {
    f->CurrencyCombo = combo;
    f->CurrencyLabel = label;
    f->CurrencyCode = code;
    f->RateHelpRoutine = help;
    f->RateKind = rateKind;
  };
  rateField = new TPrvek_Kurz_Mnozstvi(&dialog);
  dialog.AddComponent(rateField);
  // The rate field is 10 wide with 6 decimals. Its data size of 8 matches the double behind
  // rateData.
  dialog.InsertField(rateField, nullptr, rateCol, rateRow, 10, 6, dtReal, "", rateData, 8,
                     "nápověda z kurzovního lístku <F7>"_w);
  MoveOnto(rateField, parentPanel);
  link(rateField);
  // The rate field points to itself, so KurzHelp can be run on it. Only the rate field gets the
  // double-click action.
  rateField->RateField = rateField;
  TPrvek_Kurz_Mnozstvi* rate = rateField;
  rateField->DoubleClickAction = [rate] { rate->KurzHelp(); };

  quantityField = nullptr;
  // Only 255 for both column and row leaves out the quantity field; a single 255 still creates it.
  if (!(quantityCol == 255 && quantityRow == 255)) {
    quantityField = new TPrvek_Kurz_Mnozstvi(&dialog);
    dialog.AddComponent(quantityField);
    dialog.InsertField(quantityField, nullptr, quantityCol, quantityRow, 6, 0, dtReal, "", quantityData, 8, "");
    MoveOnto(quantityField, parentPanel);
    link(quantityField);
    quantityField->RateField = rateField;
    quantityField->QuantityField = quantityField;
  }
  // Set only after the quantity field exists. It stays null when there is none, which makes
  // KurzHelp re-enter the rate field.
  rateField->QuantityField = quantityField;
  return true;
}

}  // namespace qir
