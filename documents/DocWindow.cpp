/*
 * Runs the editing window of a document: it centres itself over the main form, builds an optional
 * bar of hot-key buttons and turns key presses into moves, line edits and clicks on the ending
 * buttons. A key arrives through eventFilter or keyPressEvent and goes to HandleKey, then to
 * KeyDown, or in a read-only window first to ReadOnlyKeyDown. KeyDown lets the lines filter and
 * dispatch it, maps Ctrl and Alt keys to commands, and then hands it to ActLines or ActHeader and
 * finally ActEverywhere. Each step sets the key to 0 once it has used it. A resizable window sizes
 * itself on its first activation, restores and saves its stored placement, and on each resize
 * rebuilds how many row panels are shown.
 */
#include "documents/DocWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/UiPort.h"
#include "documents/A_DokOkn.h"
#include "documents/DocLines.h"
#include "documents/DocNotes.h"
#include "shell/SuiteModules.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/PairFields.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/Validators.h"
#include "ui/a_Browse.h"

namespace qir {
namespace {

// These function keys are counted from vkF1, so they rely on the function keys having consecutive
// codes.
constexpr int kVkF3 = vkF1 + 2;
constexpr int kVkF5 = vkF1 + 4;
constexpr int kVkF6 = vkF1 + 5;
constexpr int kVkF11 = vkF1 + 10;
// The design size is used by FormActivate when no minimum width or client height was set.
constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 372;
// The minimum client height for resize modes 5 to 14 (see SetResizable).
constexpr std::int32_t kResizeMinimumHeight = 342;

// One hot-key button. The token is searched for in the key list, `which` indexes HotkeyButtons,
// and key with shift is replayed through the key handler on a click.
struct tHotkeyRow {
  std::string_view token;
  std::string_view hint;
  tPicture picture;
  tDocHotkey which;
  int key;
  Qt::KeyboardModifiers shift;
  bool changesLines;  // disabled in a read-only window
};

// The tokens in the order their buttons are placed.
const tHotkeyRow kHotkeyRows[] = {
    {"F1", "informace o existujících \"horkých klávesách\" <F1>"_w, tPicture::HotKeys, tDocHotkey::F1, vkF1,
     Qt::NoModifier, false},
    {"_DOWN", "posun o řádek dolů"_w, tPicture::MoveDown, tDocHotkey::Down, vkDown, Qt::NoModifier, false},
    {"_UP", "posun o řádek nahoru"_w, tPicture::MoveUp, tDocHotkey::Up, vkUp, Qt::NoModifier, false},
    {"PAGEDOWN", "posun o stranu dolů <PageDown>"_w, tPicture::PageDown, tDocHotkey::PageDown, vkNext,
     Qt::NoModifier, false},
    {"PAGEUP", "posun o stranu nahoru <PageUp>"_w, tPicture::PageUp, tDocHotkey::PageUp, vkPrior, Qt::NoModifier,
     false},
    {"CTRLEND", "posun na poslední řádek <Ctrl End>"_w, tPicture::LastRecord, tDocHotkey::CtrlEnd, vkEnd,
     Qt::ControlModifier, false},
    {"CTRLHOME", "posun na první řádek <Ctrl Home>"_w, tPicture::FirstRecord, tDocHotkey::CtrlHome, vkHome,
     Qt::ControlModifier, false},
    {"CTRLN", "vložení nového řádku na konec dokladu <Ctrl N>"_w, tPicture::AppendLine, tDocHotkey::CtrlN, 'N',
     Qt::ControlModifier, true},
    {"CTRLI", "vložení nového řádku na aktuální pozici <Ctrl I>"_w, tPicture::InsertLine, tDocHotkey::CtrlI, 'I',
     Qt::ControlModifier, true},
    {"CTRLU", "zrušení řádku na aktuální pozici <Ctrl U>"_w, tPicture::DeleteLine, tDocHotkey::CtrlU, 'U',
     Qt::ControlModifier, true},
    {"CTRLENTER", "poznámkový blok <Ctrl Enter>"_w, tPicture::Notes, tDocHotkey::CtrlEnter, vkReturn,
     Qt::ControlModifier, false},
    {"F7", "nápověda (číselník, kalendář) <F7>"_w, tPicture::Lookup, tDocHotkey::F7, vkF7, Qt::NoModifier, true},
    {"ALTF7", "kopie existujícího dokladu <Alt F7>"_w, tPicture::Copy, tDocHotkey::AltF7, vkF7, Qt::AltModifier,
     true},
};

// True when Shift, Ctrl and Alt are all released.
bool NoShift(Qt::KeyboardModifiers shift) { return ShiftStateOf(shift) == tShiftState::None; }

// Finds the nearest row panel that is the widget itself or one of its ancestors. Returns null for
// header controls and for a null widget.
TRadek* PanelOf(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (auto* row = qobject_cast<TRadek*>(const_cast<QWidget*>(p))) return row;
  return nullptr;
}

// Null, hidden and disabled buttons are all treated as unusable.
bool IsUsableButton(const QPushButton* b) { return b && b->isVisible() && b->isEnabled(); }

}  // namespace

TOknoDokladu::TOknoDokladu(QWidget* parent) : TClassOknoDokladu(parent) {
  // The placement group is the module number plus 400, for example module 3 gives group 403.
  PlacementGroup = static_cast<std::uint16_t>(ModuleNumber() + 400);
}

TOknoDokladu::~TOknoDokladu() {
  // The widgets die after this; nothing may call back into the document.
  Document = nullptr;
  Header = nullptr;
  Lines = nullptr;
}

// Prepares the window for a document run. Either of the two flags makes it read-only. closing_ and
// the initial focus are not reset here; showEvent handles them.
void TOknoDokladu::Init(std::uint16_t flags) {
  ReadOnly = (flags & (dfViewOnly | dfReadOnlySavable)) != 0;
  HotkeyButtons = {};
  HeaderFocusControl = nullptr;
  documentNote_.clear();
  KeysBlocked = false;
  Resizable = false;
  MinimumClientHeight = 0;
  MinimumWidth = 0;
  NoPlacementRestore = false;
  Prepared = false;
  ResizeMode = 0;
  PlacementGroup = static_cast<std::uint16_t>(ModuleNumber() + 400);
}

// The document, header and lines must be attached before keys are handled; most handlers do
// nothing while Document or Lines is null.
void TOknoDokladu::Attach(TDocument* document, TDocHeader* header, TDocLines* lines) {
  Document = document;
  Header = header;
  Lines = lines;
  if (QWidget* main = MainForm(); main && main != this) {
    // Centres the window over the main form. For example, a main centre of (500,400) and a 640×372
    // window gives a top-left of (180,214).
    const QPoint centre = main->frameGeometry().center() - QPoint(width() / 2, height() / 2);
    const QSize screen = ScreenSize();
    // The upper bound is kept at 0 or more so std::clamp gets a valid range even when the window
    // is wider or taller than the screen.
    move(std::clamp(centre.x(), 0, std::max(0, screen.width() - width())),
         std::clamp(centre.y(), 0, std::max(0, screen.height() - height())));
  }
}

// Only buttons flagged changesLines are enabled or disabled. Buttons not built, or already deleted
// (QPointer), are skipped.
void TOknoDokladu::SetReadOnly(bool readOnly) {
  ReadOnly = readOnly;
  for (const auto& row : kHotkeyRows)
    if (QPushButton* b = HotkeyButtons[static_cast<int>(row.which)]; b && row.changesLines)
      b->setEnabled(!readOnly);
}

void TOknoDokladu::SetResizable(bool allow, std::uint16_t mode) {
  if (allow) {
    Resizable = true;
    ResizeMode = mode;
    // Modes 5 to 14 get a minimum client height of 342. Every other mode gets no minimum.
    MinimumClientHeight = mode >= 5 && mode <= 14 ? kResizeMinimumHeight : 0;
    // The frame changes before the window shows: a shown window that
    // changes its frame is hidden, which would end its run.
    if (!isVisible()) MakeFormResizable(*this);
  } else {
    // Turning resizing off only clears the flags; the frame is not changed back.
    Resizable = false;
    ResizeMode = 0;
  }
}

// The target is used once, by the next showEvent. A control deleted before then falls back to the
// first enabled control.
void TOknoDokladu::SetInitialFocus(QWidget* control) {
  initialFocusSet_ = true;
  initialFocus_ = control;
}

void TOknoDokladu::EndWith(int result) {
  // closing_ is set before done() so closeEvent lets the close through instead of turning it into
  // Esc.
  closing_ = true;
  done(result);
}

// ---------------------------------------------------------------------------
// Hot-key bar

void TOknoDokladu::BuildHotkeyBar(QWidget* parent, std::uint8_t& counter, std::string_view keyList) {
  if (!parent) return;
  for (const auto& row : kHotkeyRows) {
    if (keyList.find(row.token) == std::string_view::npos) continue;
    QPushButton* button = AddButton(parent, counter, 0, 0);
    // A failed AddButton leaves that hot-key slot empty and the loop goes on.
    if (!button) continue;
    button->setToolTip(QStr(row.hint));
    button->setFocusPolicy(Qt::NoFocus);
    SetPicture(*button, row.picture);
    if (ReadOnly && row.changesLines) button->setEnabled(false);
    const int key = row.key;
    const Qt::KeyboardModifiers shift = row.shift;
    // Key and shift are captured by value, so each button replays its own key.
    connect(button, &QPushButton::clicked, this,
            [this, button, key, shift] { HotkeyButtonClick(button, key, shift); });
    HotkeyButtons[static_cast<int>(row.which)] = button;
  }
}

void TOknoDokladu::HotkeyButtonClick(QPushButton*, int key, Qt::KeyboardModifiers shift) {
  // In a read-only window whose focus is on a row's focus edit, the focus is first put on the
  // current row panel, so the replayed key acts from that row.
  if (ReadOnly && TagOf(FocusControl) == tgFocusEdit && Lines)
    if (TRadek* row = Lines->Row(Lines->CurrentRow)) {
      row->setFocus(Qt::OtherFocusReason);
      SyncFocus();
    }
  // The handlers take the key by reference, so a local copy is passed.
  int k = key;
  if (ReadOnly)
    ReadOnlyKeyDown(this, k, shift);
  else
    KeyDown(this, k, shift);
}

std::unique_ptr<TProgressBarPanel> TOknoDokladu::CreateProgressBar(std::int32_t maximum) {
  // Places the bar 2 px from the left, 46 px above the bottom and 17 px high, leaving 390 px free
  // on the right. A 640 px wide window gets a 250 px bar.
  return TProgressBarPanel::Init(this, 2, height() - 46, width() - 390, 17, maximum, "");
}

// form.Valid is set true before the exit check, so the result is false when ExitCheck fails or
// when something it runs clears form.Valid. A control that is not a TPrvek always passes.
bool TOknoDokladu::ValidateControl(TDialogQIR& form, QWidget* control) {
  if (auto* field = qobject_cast<TPrvek*>(control)) {
    form.Valid = true;
    if (!field->ExitCheck()) return false;
    return form.Valid;
  }
  return true;
}

void TOknoDokladu::RefreshSum() {
  auto* field = qobject_cast<TPrvek*>(focusWidget());
  // Only an input field tagged tgField with a sum link and value routine is reported.
  if (!field || TagOf(field) != tgField || !field->SumLink || !field->SumLink->ValueRoutine) return;
  // Fields that are not real numbers report 0. The false argument matches the call made before a
  // change in ActLines.
  double value = 0;
  if (field->DataType == dtReal) field->GetData(&value);
  field->SumLink->ValueRoutine(*field, false, value);
}

bool TOknoDokladu::LinesPageKeys(Qt::KeyboardModifiers shift, int key) {
  if (!Lines) return false;
  // PageDown always counts as used, even when the current row has no panel.
  if (key == vkNext && NoShift(shift)) {
    if (TRadek* row = Lines->Row(Lines->CurrentRow)) row->FocusFirstField();
    return true;
  }
  if (key == vkPrior && ShiftStateOf(shift) == tShiftState::Shift) {
    TRadek* first = Lines->Row(1);
    if (first && first->LineNumber == 1 && HeaderFocusControl) {
      HeaderFocusControl->setFocus(Qt::OtherFocusReason);
      SyncFocus();
      return true;
    }
  }
  return false;
}

// With flag false, and unless the field's row takes the key through its default control, the
// field's exit check runs and its sum routine gets the value with true. Otherwise, including every
// call with flag true, no exit check runs here: the result is the window's Valid. A summed field
// is then moved off depending on its tab position in the row.
bool TOknoDokladu::EnterCheck(bool flag, bool withValue) {
  auto* field = qobject_cast<TPrvek*>(focusWidget());
  if (!field || TagOf(field) != tgField) return true;
  TRadek* row = PanelOf(field);
  if (!flag && !(row && row->ActivateDefaultControl())) {
    Valid = true;
    if (!field->ExitCheck()) return false;
    if (withValue && field->SumLink && field->SumLink->ValueRoutine) {
      double value = 0;
      if (field->DataType == dtReal) field->GetData(&value);
      field->SumLink->ValueRoutine(*field, true, value);
    }
    return true;
  }
  if (!Valid) return false;
  if (field->SumLink) {
    const int order = row ? row->TabOrderOf(field) : -1;
    if (order == 0)
      ShowErrorMessage("a_Dokokn.Kontrola, součet je jediný editovatelný. Nepřípustné."_w);
    else if (order == 1)
      FocusNextControl(*this);
    else
      FocusPrev();
  }
  return true;
}

std::int32_t TOknoDokladu::RowOfTag(std::int32_t tag) const {
  // Tags run 10 per row: tag 23 gives row 2. With 5 row panels, any tag above 50, and any tag
  // below 10, gives 0.
  if (!Lines || tag <= 0 || tag > 10 * Lines->RowPanelCount()) return 0;
  return tag / 10;
}

std::int32_t TOknoDokladu::RowOfControl(const QWidget* control) const {
  TRadek* row = PanelOf(control);
  // Only panels of this window count. Anything else is treated as the header.
  if (!row || row->window() != this) return 0;
  std::int32_t r = RowOfTag(TagOf(row));
  // A panel whose tag gives no row falls back to its name: "LINE07" gives row 7.
  if (r == 0 && row->objectName().startsWith(QStringLiteral("LINE"))) r = row->objectName().mid(4, 2).toInt();
  return r;
}

bool TOknoDokladu::Editable() const {
  // Editing needs an attached document that is neither read-only in this window nor in view-only
  // or view mode.
  return Document && !ReadOnly && !Document->IsViewOnly() && !Document->IsViewMode();
}

int TOknoDokladu::ColumnOfFocus() const {
  QWidget* focus = focusWidget();
  TRadek* row = PanelOf(focus);
  if (!row) return 0;
  const std::int32_t tag = TagOf(focus);
  // The column is the control's tab position inside its row. A header control, or any control of
  // another kind, gives 0.
  if (tag == tgField || tag == tgComboBox || tag == tgFocusEdit) return row->TabOrderOf(focus);
  return 0;
}

void TOknoDokladu::KeepColumn(std::int32_t row, int column) {
  if (!Lines) return;
  if (TRadek* panel = Lines->Row(row)) panel->FocusFieldFrom(column);
}

void TOknoDokladu::ClickEndButton(QPushButton* button, bool takeFocus) {
  if (!IsUsableButton(button)) return;
  // With takeFocus the button gets the focus before the click, but only when its parent is shown,
  // so the click happens with the focus off the edited field.
  if (takeFocus && button->parentWidget() && button->parentWidget()->isVisible()) {
    button->setFocus(Qt::OtherFocusReason);
    SyncFocus();
  }
  button->click();
}

// ---------------------------------------------------------------------------
// Keys

void TOknoDokladu::KeyDown(QObject*, int& key, Qt::KeyboardModifiers shift) {
  // While keys are blocked every key is used up and dropped.
  if (KeysBlocked) {
    key = 0;
    return;
  }
  QWidget* focus = focusWidget();
  std::int32_t row = RowOfControl(focus);
  // Keys in a row panel beyond the created rows are dropped.
  if (Lines && row > Lines->CreatedRows) {
    key = 0;
    return;
  }
  // A header control with the focus is remembered, so Shift PageUp can return to it.
  if (row == 0 && focus && focus != this && !qobject_cast<QPushButton*>(focus)) HeaderFocusControl = focus;
  // The lines see the key first: their filter (a read-only window has asked
  // it already), then their dispatcher.
  if (Lines && !ReadOnly && Lines->KeyFilter(row, key, shift)) {
    key = 0;
    return;
  }
  // The filter may zero the key without reporting it as taken.
  if (key == 0) return;
  if (Lines && Lines->KeyDispatcher(row, key, shift)) {
    key = 0;
    return;
  }
  if (key == 0) return;

  // Keys with Ctrl or Alt become the window's commands.
  switch (ShiftStateOf(shift)) {
    case tShiftState::Alt:
      if (key == vkF1 + 3)
        key = vkEscape;
      else if (key == vkF7)
        key = kDocCmdCopyDocument;
      else
        break;
      shift = Qt::NoModifier;
      break;
    case tShiftState::Ctrl:
      if (key == vkReturn)
        key = kDocCmdNotes;
      else if (key == vkHome)
        key = kDocCmdFirstLine;
      else if (key == vkEnd)
        key = kDocCmdLastLine;
      else if (key == kVkF5)
        key = kDocCmdCopyLineAbove;
      else if (key == 'U')
        key = kDocCmdDeleteLine;
      else if (key == 'I')
        key = kDocCmdInsertLine;
      else if (key == 'N')
        key = kDocCmdNewLine;
      else
        break;
      shift = Qt::NoModifier;
      break;
    default:
      break;
  }
  // Row 0 means the header. ActEverywhere then gets whatever key is left unused.
  if (row > 0 && Lines)
    ActLines(row, key, shift);
  else
    ActHeader(key, shift);
  if (key != 0) ActEverywhere(key, shift);
  // A command reaches no control.
  if (key > 0xFFFF) key = 0;
}

void TOknoDokladu::ActLines(std::int32_t row, int& key, Qt::KeyboardModifiers shift) {
  const bool plain = NoShift(shift);
  // The column, and whether the focus is an input field, are read before any line operation moves
  // the focus.
  const int column = ColumnOfFocus();
  auto* field = qobject_cast<TPrvek*>(focusWidget());
  if (field && TagOf(field) != tgField) field = nullptr;
  // The moves keep the column of the focused control and need its value.
  const auto canMove = [&] { return column >= 0 && EnterCheck(true, true); };
  std::int32_t r = row;

  // Plain F5 copies into the focused field, found by its object name, from the line above. It then
  // acts as Enter, so the focus moves on as after typing.
  if (key == kVkF5 && plain) {
    if (!Editable()) {
      key = 0;
      return;
    }
    Lines->CopyFromLineAbove(row, column, TextOf(focusWidget() ? focusWidget()->objectName() : QString()));
    key = vkReturn;
    ActLines(row, key, Qt::NoModifier);
    key = 0;
  } else if (key == kDocCmdCopyLineAbove) {
    // Ctrl F5 copies the whole line above. The summed field's routine gets its old value with
    // false before the copy and its new value with true after it.
    if (Editable()) {
      double before = 0;
      const bool summed = field && field->SumLink && field->SumLink->ValueRoutine;
      if (summed && field->DataType == dtReal) field->GetData(&before);
      if (summed) field->SumLink->ValueRoutine(*field, false, before);
      Lines->CopyLineAbove(row);
      if (summed) {
        double after = 0;
        if (field->DataType == dtReal) field->GetData(&after);
        field->SumLink->ValueRoutine(*field, true, after);
      }
    }
    key = 0;
  } else if (key == vkF7 && plain && field) {
    bool enter = false;
    if (field->DoubleClickAction) {
      field->DoubleClickAction();
      // After a field's own double-click action Enter follows, except for TPrvekSuAe fields.
      // Otherwise Enter follows only when the code list was used.
      enter = !qobject_cast<TPrvekSuAe*>(field);
    } else {
      enter = Ciselnik(false);
    }
    key = 0;
    if (enter) {
      key = vkReturn;
      ActLines(row, key, Qt::NoModifier);
      key = 0;
    }
  } else if (key == kDocCmdCopyDocument) {
    key = 0;
    // Copying another document needs an editable window and a field that passes EnterCheck.
    if (!Editable() || !EnterCheck(true, true)) return;
    Lines->CopyDocument();
    if (TRadek* panel = Lines->Row(row)) panel->FocusFirstField();
    RefreshSum();
  } else if (key == kDocCmdNotes) {
    key = 0;
    if (Document && Document->CanEditNotes()) Lines->EditLineNotes();
  } else if (key == vkReturn && plain) {
    key = 0;
    // A window that cannot be edited ignores Enter on or after the last line, so Enter never
    // appends there.
    if (!Editable() && Lines->CurrentLine >= Lines->LineCount) return;
    if (auto* combo = qobject_cast<TComboBoxQIR*>(focusWidget())) {
      int k = vkReturn;
      // An open combo box may take the Enter itself.
      if (combo->KeyDown(k, shift)) return;
    }
    TRadek* panel = Lines->Row(row);
    if (!panel) return;
    QWidget* f = focusWidget();
    // Enter leaves the row only from the focus edit, from a row without a default control, or from
    // the default control's tab position. From any other control it just moves to the next
    // control.
    const bool finished = f == panel->FocusEdit || !panel->DefaultControl ||
                          panel->TabOrderOf(f) == panel->TabOrderOf(panel->DefaultControl);
    if (!finished) {
      FocusNextControl(*this);
      return;
    }
    if (!EnterCheck(true, true)) return;
    TRadek* below = Lines->Row(row + 1);
    if (below && row < Lines->RowsInUse && below->isVisible()) {
      below->FocusFirstField();
    } else {
      // AppendLine updates r to the row that shows the new line.
      Lines->AppendLine(r);
      if (TRadek* appended = Lines->Row(r)) {
        appended->PaintActive();
        appended->FocusFirstField();
        if (focusWidget() == appended) Lines->RecalcTotals();
      }
    }
    RefreshSum();
  } else if (key == vkDown && plain) {
    key = 0;
    if (!canMove()) return;
    TRadek* below = Lines->Row(row + 1);
    if (below && row < Lines->RowsInUse && below->isVisible()) {
      below->FocusFieldFrom(column);
    } else if (Editable() || Lines->CurrentLine < Lines->LineCount) {
      Lines->AppendLine(r);
      KeepColumn(r, column);
    }
    RefreshSum();
  } else if (key == vkUp && plain) {
    key = 0;
    if (!canMove()) return;
    // In row 1, Up scrolls the lines down by one instead of leaving the panels.
    if (row == 1)
      Lines->ScrollUp(1, r);
    else
      --r;
    KeepColumn(r, column);
  } else if (key == vkNext && plain) {
    key = 0;
    if (!canMove()) return;
    // A page is one row fewer than the created rows, so one row stays in view: with 8 rows it
    // scrolls 7 lines.
    Lines->ScrollDown(Lines->CreatedRows - 1, r);
    KeepColumn(r, column);
  } else if (key == vkPrior && plain) {
    key = 0;
    if (!canMove()) return;
    Lines->ScrollUp(Lines->CreatedRows - 1, r);
    KeepColumn(r, column);
  } else if (key == kDocCmdFirstLine) {
    key = 0;
    if (!canMove()) return;
    Lines->ScrollUp(Lines->CurrentLine - 1, r);
    KeepColumn(r, column);
    RefreshSum();
  } else if (key == kDocCmdLastLine) {
    key = 0;
    if (!canMove()) return;
    Lines->ScrollDown(Lines->LineCount - Lines->CurrentLine, r);
    KeepColumn(r, column);
    RefreshSum();
  } else if (key == kDocCmdDeleteLine) {
    key = 0;
    if (!Editable() || column < 0) return;
    // Decides afterwards whether the column is restored, or the field that still has the focus is
    // reformatted and re-entered.
    const bool panelHadFocus = focusWidget() == Lines->Row(row) || TagOf(focusWidget()) == tgFocusEdit;
    Lines->DeleteLine(r);
    if (TRadek* panel = Lines->Row(r)) {
      // The panel that now shows the next line gets its items enabled again and is painted active.
      panel->ZakazEditaciPolozek(false);
      panel->PaintActive();
      if (panelHadFocus) {
        KeepColumn(r, column);
      } else if (auto* f = qobject_cast<TPrvek*>(focusWidget())) {
        f->FormatText();
        f->EnterField();
      } else {
        KeepColumn(r, column);
      }
    }
  } else if (key == kDocCmdInsertLine) {
    key = 0;
    if (!Editable() || !canMove()) return;
    // The new line takes the current row, and the focus stays in the same column.
    Lines->InsertLine(row);
    KeepColumn(row, column);
  } else if (key == kDocCmdNewLine) {
    key = 0;
    if (!Editable() || !canMove()) return;
    // Ctrl N first scrolls to the last line, then appends after it.
    Lines->ScrollDown(Lines->LineCount - Lines->CurrentLine, r);
    Lines->AppendLine(r);
    if (TRadek* panel = Lines->Row(r)) panel->FocusFirstField();
    Lines->RecalcTotals();
  }
}

void TOknoDokladu::ActHeader(int& key, Qt::KeyboardModifiers shift) {
  const bool plain = NoShift(shift);
  auto* field = qobject_cast<TPrvek*>(focusWidget());
  if (field && TagOf(field) != tgField) field = nullptr;
  // In the header, F7 without a double-click action opens the code list with true. A non-field
  // focus does nothing, but the key is still used up.
  if (key == vkF7 && plain) {
    if (field && field->DoubleClickAction)
      field->DoubleClickAction();
    else if (field)
      Ciselnik(true);
    key = 0;
  } else if (key == kDocCmdCopyDocument) {
    ShowInfoMessage("Import existujících dokladů je možný pouze na řádcích dokladu."_w);
    key = 0;
  } else if (key == kDocCmdNotes) {
    key = 0;
    EditDocumentNote();
  } else if (key == vkReturn && plain) {
    // Enter and Up move between header controls. Down, PageDown, PageUp and F5 are used up there
    // with no effect.
    FocusNextControl(*this);
    key = 0;
  } else if (key == vkUp && plain) {
    FocusPrev();
    key = 0;
  } else if ((key == vkDown || key == vkNext || key == vkPrior || key == kVkF5) && plain) {
    key = 0;
  }
}

void TOknoDokladu::ActEverywhere(int& key, Qt::KeyboardModifiers shift) {
  // Only plain keys count, which includes the Ctrl and Alt keys KeyDown has already turned into
  // plain ones.
  if (!NoShift(shift) || !Document) return;
  switch (key) {
    case vkEscape:
      key = 0;
      // The key is used up even when the quit question is declined.
      if (!Document->AskQuit()) return;
      // Esc ends through the F3 button when it can be clicked. Otherwise the window ends itself
      // with result 2, which is also stored in the document.
      if (IsUsableButton(Document->F3Button))
        ClickEndButton(Document->F3Button, false);
      else {
        Document->EndResult = 2;
        EndWith(2);
      }
      return;
    case vkF1:
      key = 0;
      Document->ShowHotkeys();
      return;
    case vkF2:
      // F2, F4 and F6 move the focus to their button first. F3 clicks its button without moving
      // the focus.
      key = 0;
      ClickEndButton(Document->F2Button, true);
      return;
    case vkF4:
      key = 0;
      ClickEndButton(Document->F4Button, true);
      return;
    case kVkF6:
      key = 0;
      ClickEndButton(Document->F6Button, true);
      return;
    case kVkF3:
      key = 0;
      ClickEndButton(Document->F3Button, false);
      return;
    case kVkF11:
      key = 0;
      // F11 opens the focused field's own calculator, or the general one when no field has the
      // focus.
      if (auto* field = qobject_cast<TPrvek*>(focusWidget()); field && TagOf(field) == tgField)
        field->OpenCalculator();
      else
        ShowCalculator();
      return;
    default:
      return;
  }
}

void TOknoDokladu::ReadOnlyKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
  // A read-only window asks the lines' filter here, which is why KeyDown skips it when ReadOnly is
  // set.
  std::int32_t row = RowOfControl(focusWidget());
  if (Lines && Lines->KeyFilter(row, key, shift)) {
    key = 0;
    return;
  }
  const tShiftState s = ShiftStateOf(shift);
  bool passes = false;
  // Only viewing keys pass on: Alt F4; Ctrl Home, End and Enter; and the plain keys listed below.
  // F2, F3 and F4 pass only when the document has that button. Every other key is dropped.
  if (s == tShiftState::Alt) {
    passes = key == vkF1 + 3;
  } else if (s == tShiftState::Ctrl) {
    passes = key == vkHome || key == vkEnd || key == vkReturn;
  } else if (s == tShiftState::None) {
    switch (key) {
      case vkReturn:
      case vkDown:
      case vkUp:
      case vkNext:
      case vkPrior:
      case vkF1:
      case kVkF11:
      case vkEscape:
      case kDocCmdFirstLine:
      case kDocCmdLastLine:
        passes = true;
        break;
      case vkF2:
        passes = Document && Document->F2Button;
        break;
      case kVkF3:
        passes = Document && Document->F3Button;
        break;
      case vkF4:
        passes = Document && Document->F4Button;
        break;
      default:
        break;
    }
  }
  if (!passes) {
    key = 0;
    return;
  }
  KeyDown(sender, key, shift);
}

bool TOknoDokladu::HandleKey(QObject* sender, QKeyEvent* event) {
  int key = VirtualKeyOf(*event);
  // A key with no virtual-key code is left to normal processing.
  if (key == 0) return false;
  if (ReadOnly)
    ReadOnlyKeyDown(sender, key, event->modifiers());
  else
    KeyDown(sender, key, event->modifiers());
  // A key that is still non-zero was not used and goes on to the control.
  if (key != 0) return false;
  event->accept();
  return true;
}

void TOknoDokladu::EditDocumentNote() {
  if (!Document || !Document->CanEditNotes()) return;
  // The editor works on a copy, and the note is replaced only when it reports a change. The notes
  // mark is refreshed in either case.
  std::string text = documentNote_;
  double discount = 0;
  const str2 options = Lines ? Lines->NotesEditorOptions() : str2("\x01");
  if (EditNotes(text, discount, "00000000000000000000", 0, options, ReadOnly)) documentNote_ = text;
  Document->UpdateNotesMark();
}

// ---------------------------------------------------------------------------
// Events

bool TOknoDokladu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && Document) {
    auto* w = qobject_cast<QWidget*>(watched);
    // Only a key press to the focused widget of this window is taken over, and only with
    // KeyPreview set. An unused key returns false and goes on to the widget.
    if (w && w->window() == this && KeyPreview && w == focusWidget())
      return HandleKey(w, static_cast<QKeyEvent*>(event));
  }
  return TClassOknoDokladu::eventFilter(watched, event);
}

void TOknoDokladu::keyPressEvent(QKeyEvent* event) {
  // Handles keys that arrive while no child has the focus. The event is accepted even when no
  // handler used the key.
  if (Document && KeyPreview && (!focusWidget() || focusWidget() == this)) {
    HandleKey(this, event);
    event->accept();
    return;
  }
  TClassOknoDokladu::keyPressEvent(event);
}

void TOknoDokladu::FocusPassing(QWidget* from, QWidget* to) {
  // The focus edit is remembered as FocusControl for HotkeyButtonClick.
  if (TagOf(to) == tgFocusEdit) FocusControl = to;
  // A null or header "from" control counts as row 0, so the header's handler runs for it.
  if (HeaderFocusPassing && RowOfControl(from) == 0) HeaderFocusPassing(from, to);
  if (!Lines) return;
  TRadek* left = PanelOf(from);
  TRadek* entered = PanelOf(to);
  // Moving inside one row panel neither leaves nor enters it. Panels of other windows are ignored.
  if (left == entered) return;
  if (left && left->window() == this) left->Leave();
  if (entered && entered->window() == this) entered->Enter();
}

void TOknoDokladu::closeEvent(QCloseEvent* event) {
  // The close box asks like Esc; the window then ends through F3.
  if (closing_ || !Document || MinimizedAll) {
    TClassOknoDokladu::closeEvent(event);
    return;
  }
  event->ignore();
  int key = vkEscape;
  KeyDown(this, key, Qt::NoModifier);
}

void TOknoDokladu::showEvent(QShowEvent* event) {
  // Cleared on each show, so a window shown again turns its close box into Esc once more.
  closing_ = false;
  TClassOknoDokladu::showEvent(event);
  if (initialFocusSet_) {
    initialFocusSet_ = false;
    if (QWidget* target = initialFocus_.data()) {
      FocusControl = target;
      target->setFocus(Qt::OtherFocusReason);
      SyncFocus();
    } else {
      FocusFirstEnabled();
    }
  }
}

bool TOknoDokladu::event(QEvent* event) {
  // Activation is handled before the base class sees the event, deactivation after it.
  if (event->type() == QEvent::WindowActivate) FormActivate();
  const bool result = TClassOknoDokladu::event(event);
  if (event->type() == QEvent::WindowDeactivate) FormDeactivate();
  return result;
}

void TOknoDokladu::FormActivate() {
  // Runs once per resizable window. Prepared stays set, so later activations skip it.
  if (!Resizable || Prepared) return;
  Prepared = true;
  // A window without minimums uses the 640×372 design size.
  DesignWidth = MinimumWidth > 0 ? MinimumWidth : kDesignWidth;
  DesignHeight = MinimumClientHeight > 0 ? MinimumClientHeight : kDesignHeight;
  ApplySizeLimits();
  if (!NoPlacementRestore) {
    tStoredPlacement placement;
    if (LoadPlacement(PlacementGroup, ResizeMode, placement)) {
      if (placement.Maximised) {
        setWindowState(windowState() | Qt::WindowMaximized);
      } else {
        // The placement is of the client area, as SavePlacementOf keeps it.
        setGeometry(placement.Left, placement.Top, std::max(placement.Width, MinimumWidth),
                    std::max(placement.Height, MinimumClientHeight));
      }
    }
  }
  // The row panels are fitted to the restored size before the header adapts.
  if (Lines) FormCanResize(false);
  if (Header) Header->AdaptToWindow();
}

void TOknoDokladu::FormDeactivate() {
  // The placement is saved on every deactivation, so the last one is kept when the window ends.
  if (Resizable && Prepared) SavePlacementOf(*this, PlacementGroup, ResizeMode);
}

void TOknoDokladu::resizeEvent(QResizeEvent* event) {
  TClassOknoDokladu::resizeEvent(event);
  if (Lines) Lines->LinesPanelResized();
  // A spontaneous resize comes from the window system and counts as made by the user.
  if (Resizable) FormCanResize(event->spontaneous());
}

void TOknoDokladu::FormCanResize(bool byUser) {
  // Does nothing before a user resize is shown, or while there are no row panels.
  if (!Lines || !Lines->Row(1)) return;
  if (byUser && !isVisible()) return;
  // fit is the number of row panels the window can show, capped at the panels that exist. Nothing
  // changes when that count is unchanged.
  const std::int32_t fit = std::min(Lines->RowsFittingWindow(), Lines->RowPanelCount());
  if (fit <= 0 || fit == Lines->CreatedRows) return;
  // The rows are rebuilt with the focus outside them (a hidden row would
  // hand the focus to another one).
  const std::int32_t current = Lines->CurrentLine;
  const bool focusInLines = RowOfControl(focusWidget()) > 0;
  if (focusInLines) {
    if (Document && IsUsableButton(Document->F3Button)) {
      Document->F3Button->setFocus(Qt::OtherFocusReason);
      SyncFocus();
    } else if (TRadek* row = Lines->Row(Lines->CurrentRow)) {
      row->Leave();
      setFocus(Qt::OtherFocusReason);
    }
  }
  // Only a resize made by the program asks the lines to show their fitting rows here.
  if (!byUser) Lines->ShowRowsFittingWindow();

  Lines->CreatedRows = fit;
  for (std::int32_t r = fit + 1; r <= Lines->RowPanelCount(); ++r)
    if (TRadek* row = Lines->Row(r)) row->hide();
  Lines->CurrentLine = current;
  if (current > fit) {
    Lines->CurrentRow = fit;
    for (std::int32_t r = fit; r >= 1; --r) {
      TRadek* row = Lines->Row(r);
      row->LineNumber = current - (fit - r);
      Lines->LoadLine(row->LineNumber);
      row->ShowRecord(false);
      row->show();
    }
    Lines->RowsInUse = fit;
  } else {
    std::int32_t inUse = 1;
    for (std::int32_t r = 1; r <= fit; ++r) {
      TRadek* row = Lines->Row(r);
      const bool hasLine = r <= Lines->LineCount || r == 1;
      row->setVisible(hasLine);
      if (!hasLine) continue;
      row->LineNumber = r;
      Lines->LoadLine(r);
      row->ShowRecord(false);
      inUse = r;
    }
    Lines->RowsInUse = inUse;
    Lines->CurrentRow = current;
  }
  // The loop loaded other lines, so the current line is loaded last to make it the loaded record
  // again.
  Lines->LoadLine(current);
  Lines->ShowAllRows();
  // The focus taken off the rows above is given back to the first field of the current row, if
  // that row can take it.
  if (focusInLines) {
    TRadek* row = Lines->Row(Lines->CurrentRow);
    if (row && row->isVisible() && row->isEnabled()) row->FocusFirstField();
  }
}

}  // namespace qir
