/*
 * Builds the fiscal-year dialog over the shared ProgramDate, PeriodMonth and PeriodYear and a
 * local copy of the list position, and plugs it into SetFiscalYearDialog. The F10 key and the
 * preset button both lead to Preset. Preset gathers the four controls into a tFiscalYearFields,
 * lets FiscalYearPreset fill them from the focused one, writes them back and moves the focus to
 * the confirm button. Item() is read only after Execute returns.
 */
#include "shell/FiscalYearDialog.h"

#include <QFont>
#include <QPalette>
#include <QString>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "shell/FiscalYear.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/Prvek.h"
#include "ui/Validators.h"

namespace qir {

namespace {

// The fiscal years in list order; each item begins with its code.
tComboItems YearItems() {
  const std::vector<Str> items = FiscalYearItems();
  tComboItems list;
  // Walking backwards while pushing to the front keeps the order of FiscalYearItems(), so a combo
  // position equals the position in that list.
  for (auto it = items.rbegin(); it != items.rend(); ++it) list.push_front(*it);
  return list;
}

// True only when none of Shift, Ctrl and Alt is held; other modifier bits are ignored.
bool NoModifier(Qt::KeyboardModifiers shift) {
  return (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

}  // namespace

tOknoZadaniHR::tOknoZadaniHR(std::string_view title, bool changeMode, int item) : item_(item) {
  Setup(0, 0, 66, 8, title, "");

  InsertLabel(4, 2, "Datum jen pro daný modul QIR"_w, "");
  InsertField(nullptr, nullptr, 29, 2, 10, 0, dtDate, "", &ProgramDate, sizeof(ProgramDate),
              "zadejte aktuální datum pro práci v aktuálním modulu systému QIR"_w);
  DateField = LastField;

  InsertComboBoxLabeled(4, 4, 30, YearItems(), &item_, sizeof(item_), "Hospodářský rok          "_w, "");
  YearList = LastComboBox;
  if (LastLabel) LastLabel->move(LastLabel->x(), LastLabel->y() - 1);
  // Change mode keeps the fiscal year: the module is logged in to its data.
  if (changeMode) YearList->setEnabled(false);

  // Only the months 1 to 12 can be entered.
  monthRange_ = RangeValidator::Init(1, 12);
  InsertPrvek(4, 6, 2, 0, dtWord, "", &PeriodMonth, sizeof(PeriodMonth), "Aktuální účetní období   "_w, "");
  MonthField = LastField;
  // The validator stays owned by monthRange_ for the dialog's whole life, because the field is
  // given only its raw pointer.
  MonthField->SetHandler(hkValidator, monthRange_.get());
  InsertPrvek(32, 6, 4, 0, dtWord, "/R", &PeriodYear, sizeof(PeriodYear), "/", "");
  YearField = LastField;

  InsertButtons(
      0, 7, "",
      changeMode ? "změnit datum a účetní období dle zadání <F2>"_w : "vstoupit do modulu systému QIR"_w, 0,
      7, "", "odchod");

  InsertButton(0, 0, 0, 0, "q", "přednastavení hodnot dle zadaného údaje na aktuální pozici <F10>"_w);
  PresetButton = LastButton;
  PresetButton->setGeometry(490, 9, 25, 25);
  PresetButton->setText(QString());
  SetPicture(*PresetButton, tPicture::Refresh);  // the circular arrows of the preset
  // The field that has the focus is the one the preset starts from.
  PresetButton->setFocusPolicy(Qt::NoFocus);
  PresetButton->OnClick = [this](TButtonQIR&) { Preset(); };

  SetFocusControl(DateField);
  DateField->setFocus(Qt::OtherFocusReason);
}

tOknoZadaniHR::~tOknoZadaniHR() = default;

void tOknoZadaniHR::KeyDownHook(QObject* /*sender*/, int& key, Qt::KeyboardModifiers shift) {
  if (key == vkF10 && NoModifier(shift)) {
    // Clearing the key marks F10 as consumed, so only Preset acts on it.
    key = 0;
    Preset();
  }
}

void tOknoZadaniHR::Preset() {
  QWidget* focus = focusWidget();
  tPresetFocus which = tPresetFocus::Other;
  if (focus == DateField)
    which = tPresetFocus::Date;
  else if (focus == YearList)
    which = tPresetFocus::FiscalYearList;
  else if (focus == MonthField)
    which = tPresetFocus::Month;
  else if (focus == YearField)
    which = tPresetFocus::Year;
  // A focused field whose own exit check fails stops the preset, so an invalid entry is never used
  // as its source.
  if (auto* field = qobject_cast<TPrvek*>(focus); field && !field->ExitCheck()) return;

  tFiscalYearFields fields;
  DateField->GetData(&fields.Date);
  fields.Item = YearList->currentIndex();
  // The enabled state tells FiscalYearPreset whether the fiscal year may be changed; in change
  // mode the list is disabled.
  fields.ListEnabled = YearList->isEnabled();
  MonthField->GetData(&fields.Month);
  YearField->GetData(&fields.Year);
  if (!FiscalYearPreset(fields, which)) return;

  DateField->SetText(&fields.Date);
  YearList->setCurrentIndex(fields.Item);
  MonthField->SetText(&fields.Month);
  YearField->SetText(&fields.Year);
  // ConfirmButton may be null, so the focus moves only when the dialog has one.
  if (ConfirmButton) ConfirmButton->setFocus(Qt::OtherFocusReason);
}

void InstallFiscalYearDialog() {
  SetFiscalYearDialog([](std::string_view title, bool changeMode, int& item) {
    tOknoZadaniHR dialog(title, changeMode, item);
    const bool confirmed = dialog.Execute();
    // The caller's item is written only on confirmation, so Esc leaves its fiscal-year position as
    // it was.
    if (confirmed) item = dialog.Item();
    return confirmed;
  });
}

}  // namespace qir
