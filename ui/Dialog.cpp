/*
 * Builds grid-based modal dialogs whose controls are bound to the caller's variables through raw
 * Data pointers. Setup sizes and places the window in grid units, and the Insert builders create
 * tagged controls, record them in components_ in insertion order, and install the dialog as their
 * event filter. Execute snapshots the bound bytes, runs the modal loop, and restores them when the
 * run ends with mrBack; done() copies controls to data on every ending. The event filter drives
 * focus bookkeeping: the exit handler of the control left and the enter handler of the new one run
 * through FocusEntered, and previewed keys go through FormKeyDown. Anchors recorded with
 * SetAnchors are reapplied on each resize.
 */
#include "ui/Dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <cstring>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/Fonts.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 372;
constexpr int kMaxHeight = 480;
// F11 is taken as the code ten above F1.
constexpr int kVkF11 = vkF1 + 10;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kFieldHeight = 18;

constexpr std::string_view kConfirmCaption = "  O.K.  ";
constexpr std::string_view kBackCaption = "  Zpět  "_w;
// The '&' marks the Z as the button's mnemonic; this caption is used when the back column is
// computed automatically.
constexpr std::string_view kBackCaptionHot = "  &Zpět  "_w;

// Fields, labels, combo, check and radio boxes count from 1 (0 counts as 1).
int GridLeft(int col) { return (std::max(col, 1) - 1) * kGridColumn; }
// For example, rows 0 and 1 both give pixel 0, and row 3 gives 2 × kGridRow.
int GridTop(int row) { return (std::max(row, 1) - 1) * kGridRow; }

bool NoModifiers(Qt::KeyboardModifiers shift) {
  // Only Shift, Ctrl and Alt count; other modifiers, such as keypad or Meta, do not block the
  // dialog keys.
  return (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::NoModifier;
}

// A control the tab order may stop at (tab stops are not required).
bool CanTakeFocus(const QWidget* w, const QWidget& form) {
  // The control must belong to this window and be visible and enabled within it. Focus proxies and
  // scroll bars are skipped, so a walk never stops on a widget that only forwards focus.
  return w && w != &form && w->window() == &form && w->isVisibleTo(&form) && w->isEnabled() &&
         w->focusPolicy() != Qt::NoFocus && !w->focusProxy() && !qobject_cast<const QScrollBar*>(w);
}

// The next (or previous) control in tab order after `from`; null when there is none.
QWidget* NextInTabOrder(QWidget& form, QWidget* from, bool forward) {
  // With no starting control, the walk begins at the form itself.
  QWidget* start = from ? from : &form;
  QWidget* w = start;
  while (true) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    // A walk that wraps back to its start, or reaches a null link, finds nothing.
    if (!w || w == start) break;
    if (CanTakeFocus(w, form)) return w;
  }
  return nullptr;
}

QWidget* CurrentFocus(QWidget& form) {
  // The application's focus widget is used only when it lies in this form. Otherwise the form's
  // remembered focus widget is used, which is what applies while the window is inactive.
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->window() == &form) return focus;
  return form.focusWidget();
}

void ShowDefineMessage(std::string_view text) {
  QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), QStr(text), QMessageBox::Ok);
  RunModal(box);
}

void SetInputColors(QWidget& control, const QColor& background, const QColor& text) {
  QPalette pal = control.palette();
  // An invalid colour leaves those palette roles as they are, so callers can change only the text
  // or only the background.
  if (background.isValid()) {
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Button, background);
    pal.setColor(QPalette::Window, background);
  }
  if (text.isValid()) {
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::WindowText, text);
  }
  control.setPalette(pal);
}

void SetHint(QWidget& control, std::string_view hint) {
  control.setToolTip(hint.empty() ? QString() : QStr(hint));
}

int CaptionColumns(std::string_view caption) {
  int n = static_cast<int>(caption.size());
  // One '&' is not displayed, because it marks the mnemonic, so it takes no column: "&Name" counts
  // 4. Only one '&' is subtracted.
  if (caption.find('&') != std::string_view::npos) --n;
  return n;
}

// The builders' argument that counts from 1: the column after a label.
std::uint16_t Column(int col) { return static_cast<std::uint16_t>(std::clamp(col, 0, 65535)); }

// The start every bound control shares: made unless given, added to the
// dialog when it has no other parent, placed on the grid in the dialog's
// font and choice colours.
template <class Control>
Control* PlaceBoundControl(TDialogQIR& dialog, Control* existing, QWidget* parent, std::uint16_t col,
                           std::uint16_t row, std::uint16_t width) {
  Control* control = existing;
  if (!control) {
    // Only controls created on the dialog itself enter components_. Those on a parent panel are
    // skipped by TransferControls and FocusFirstEnabled, though TakeSnapshot still finds them as
    // children.
    control = new Control(parent ? parent : &dialog);
    if (!parent) dialog.AddComponent(control);
  }
  control->Dialog = &dialog;
  // Four columns are added to the requested width to leave room for the drop button or the check
  // mark; the control is one grid row high.
  control->setGeometry(GridLeft(col), GridTop(row), (width + 4) * kGridColumn, kGridRow);
  control->setFont(dialog.font());
  SetInputColors(*control, ColorTable.ChoiceColor, ColorTable.ChoiceTextColor);
  return control;
}

// A check box or radio button bound to `data`, shown with the variable's
// value and focused.
template <class Button, class WatchFn>
Button* PlaceBoolButton(TDialogQIR& dialog, Button* existing, QWidget* parent, std::uint16_t col,
                        std::uint16_t row, std::uint16_t width, bool* data, std::string_view caption,
                        std::string_view hint, std::int32_t tag, WatchFn watch) {
  Button* button = PlaceBoundControl(dialog, existing, parent, col, row, width);
  button->setAutoFillBackground(true);
  // The caption is padded with one blank on each side.
  button->setText(QStr(" " + Str(caption) + " "));
  SetHint(*button, hint);
  SetTag(button, tag);
  button->Data = data;
  watch(button);
  button->show();
  // Data must be set before Load so the button shows the variable's current value.
  button->Load();
  button->setFocus(Qt::OtherFocusReason);
  return button;
}

// The label a labelled builder puts before its control; its width in columns
// (0 without a caption).
int PlaceLeadingLabel(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, std::string_view caption,
                      std::string_view hint, TLabelQIR*& label) {
  label = nullptr;
  // With no caption no label is made, and the control starts at col itself.
  if (caption.empty()) return 0;
  dialog.InsertLabel(col, row, caption, hint);
  label = dialog.LastLabel;
  return CaptionColumns(caption);
}

// Moves every bound variable into its control (toControls) or back.
void TransferControls(TDialogQIR& dialog, bool toControls) {
  // Walks the components in insertion order, so each Last pointer ends on the last control of its
  // kind that was transferred.
  for (const auto& c : dialog.Components()) {
    QWidget* w = c.data();
    if (!w) continue;
    switch (TagOf(w)) {
      case tgField:
        if (auto* f = qobject_cast<TPrvek*>(w)) {
          if (toControls)
            f->SetText(f->Data);
          else
            f->TextToData(f->Text());
          dialog.LastField = f;
        }
        break;
      case tgComboBox:
        if (auto* cb = qobject_cast<TComboBoxQIR*>(w)) {
          if (toControls)
            cb->SetDataDoItemIndex();
          else
            cb->SetItemIndexDoData();
          dialog.LastComboBox = cb;
        }
        break;
      case tgCheckBox:
        if (auto* cb = qobject_cast<TCheckBoxQIR*>(w)) {
          toControls ? cb->Load() : cb->Store();
          dialog.LastCheckBox = cb;
        }
        break;
      case tgRadioButton:
        if (auto* rb = qobject_cast<TRadioButtonQIR*>(w)) {
          toControls ? rb->Load() : rb->Store();
          dialog.LastRadioButton = rb;
        }
        break;
      default:
        break;
    }
  }
}

std::vector<QWidget*> ContainerComponents(QWidget& container) {
  std::vector<QWidget*> out;
  // A dialog's numbering follows components_, and a plain container's follows its direct widget
  // children. EnableTaggedButtons uses these 1-based positions.
  if (auto* dialog = qobject_cast<TDialogQIR*>(&container)) {
    for (const auto& c : dialog->Components()) out.push_back(c.data());
    return out;
  }
  for (QObject* child : container.children())
    if (auto* w = qobject_cast<QWidget*>(child)) out.push_back(w);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Window life

TDialogQIR::TDialogQIR(QWidget* parent) : TDialogQIR_Ancestor(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral(" DIALOG"));
  // A placeholder size; Setup replaces it with the real grid size.
  setFixedSize(192, 72);
  setFont(RoleFont(tFontRole::Message));
  SetWindowColors(*this, ColorTable.DialogColor, ColorTable.DialogTextColor);
}

TDialogQIR::~TDialogQIR() {
  entered_ = nullptr;
  // The children are deleted later by the QObject base. Removing the filters keeps their events
  // from reaching this dialog's eventFilter once its members are gone.
  for (QWidget* w : findChildren<QWidget*>()) w->removeEventFilter(this);
}

TDialogQIR* NewDialog(int col, int row, int cols, int rows, std::string_view caption, std::string_view hint) {
  // The dialog has no parent, so the caller owns it and must release it with FreeDialog.
  auto* dialog = new TDialogQIR(nullptr);
  dialog->Setup(col, row, cols, rows, caption, hint);
  return dialog;
}

void FreeDialog(TDialogQIR*& dialog) {
  if (dialog) {
    dialog->BeforeFree();
    // BeforeFree runs before delete, and the caller's pointer is set to null, so a second
    // FreeDialog call is harmless.
    delete dialog;
    dialog = nullptr;
  }
  // Pending events are processed even when the pointer was already null.
  ProcessMessages();
}

void TDialogQIR::Setup(int col, int row, int cols, int rows, std::string_view caption,
                       std::string_view hint) {
  // Every cached control pointer and state flag is reset, so a dialog set up again keeps nothing
  // from its previous layout.
  FocusControl = nullptr;
  LastField = nullptr;
  LastLabel = nullptr;
  ConfirmButton = nullptr;
  BackButton = nullptr;
  LastButton = nullptr;
  LastComboBox = nullptr;
  SuField = AeField = nullptr;
  SuLabel = AeLabel = nullptr;
  resizable_ = false;
  Valid = true;
  LastModalResult = 0;
  PlacementPending = false;
  Placement = {};
  MaxWidth = MaxHeight = 0;

  // Counted in 64 bits: any column and row count gives a size within the limits.
  const int width = static_cast<int>(std::clamp<std::int64_t>(
      cols == 0 ? kDefaultWidth : std::int64_t{cols} * kGridColumn, 0, kDefaultWidth));
  // Two grid rows are added for the caption and button area, and the height is capped at 480; for
  // example, rows 5 gives 7 × kGridRow. Zero columns or rows give the default 640 × 372.
  const int height = static_cast<int>(std::clamp<std::int64_t>(
      rows == 0 ? kDefaultHeight : std::int64_t{rows} * kGridRow + 2 * kGridRow, 0, kMaxHeight));
  // The old limits are lifted before the new fixed size is set, so the size stays fixed until
  // MakeFormResizable.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setFixedSize(width, height);
  // Column 0 together with row 0 asks for automatic placement; any other pair is taken as a grid
  // position.
  if (col == 0 && row == 0) {
    QWidget* owner = MainForm();
    const QRect area = owner && owner != this ? owner->frameGeometry() : QRect(QPoint(0, 0), ScreenSize());
    // Centred on its owner, but never partly off the screen.
    const QSize screen = ScreenSize();
    const QPoint centred = area.center() - QPoint(width / 2, height / 2);
    // The window is kept on screen: with an 800-pixel screen and a 640-pixel dialog, a centred x
    // of -50 becomes 0 and one of 300 becomes 160.
    move(std::clamp(centred.x(), 0, std::max(0, screen.width() - width)),
         std::clamp(centred.y(), 0, std::max(0, screen.height() - height)));
  } else {
    // The product is formed in 64 bits and clamped, so a large column or row cannot overflow int.
    const auto place = [](int n, int step) {
      return static_cast<int>(
          std::clamp<std::int64_t>(std::int64_t{n} * step, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    };
    move(place(col, kGridColumn), place(row, kGridRow));
  }
  SetWindowColors(*this, ColorTable.DialogColor, ColorTable.DialogTextColor);
  setWindowTitle(QStr(" " + TrimStr(caption)));
  SetHint(*this, hint);
  // The design size becomes the minimum size once the dialog is made resizable.
  DesignWidth = width;
  DesignHeight = height;
}

bool TDialogQIR::Execute() {
  // The snapshot is taken before the first run, so it holds the values from before any edit in
  // this Execute.
  TakeSnapshot();
  do {
    LastModalResult = RunModal(*this);
    ProcessMessages();
  } while (!ExecuteDone());
  // done() has already written the controls into the variables, so leaving with mrBack puts back
  // the snapshot values.
  if (LastModalResult == mrBack) RestoreSnapshot();
  return LastModalResult == mrOk;
}

void TDialogQIR::done(int result) {
  // Copies controls to data on every ending (confirm, back or close) before the base QDialog::done
  // ends the modal run.
  ControlsToData();
  TDialogQIR_Ancestor::done(result);
}

// The bound variables as Execute found them, for a run the user leaves.
void TDialogQIR::TakeSnapshot() {
  snapshot_.clear();
  const auto keep = [this](void* data, std::int32_t size) {
    // A null pointer or non-positive size is skipped. Combo boxes are kept only for 1, 2 or 4
    // bytes, and check and radio buttons for one bool each.
    if (!data || size <= 0) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    snapshot_.push_back({data, std::vector<unsigned char>(bytes, bytes + size)});
  };
  // findChildren also reaches controls placed on panels, which are not in components_.
  for (TPrvek* f : findChildren<TPrvek*>()) keep(f->Data, f->DataSize);
  for (TComboBoxQIR* c : findChildren<TComboBoxQIR*>())
    if (c->DataSize == 1 || c->DataSize == 2 || c->DataSize == 4) keep(c->Data, c->DataSize);
  for (TCheckBoxQIR* c : findChildren<TCheckBoxQIR*>()) keep(c->Data, sizeof(bool));
  for (TRadioButtonQIR* c : findChildren<TRadioButtonQIR*>()) keep(c->Data, sizeof(bool));
}

void TDialogQIR::RestoreSnapshot() {
  // The bytes are copied straight back, so every bound variable must still be alive when Execute
  // returns.
  for (const auto& s : snapshot_) std::memcpy(s.data, s.bytes.data(), s.bytes.size());
  snapshot_.clear();
}

// ---------------------------------------------------------------------------
// Data transfer

void TDialogQIR::DataToControls() { TransferControls(*this, true); }

void TDialogQIR::ControlsToData() { TransferControls(*this, false); }

void TDialogQIR::AddComponent(QWidget* control) {
  if (!control) return;
  // A duplicate is ignored, so the 1-based position of each control stays unique.
  for (const auto& c : components_)
    if (c == control) return;
  components_.emplace_back(control);
  Watch(control);
}

void TDialogQIR::Watch(QWidget* control) {
  if (control) control->installEventFilter(this);
}

// ---------------------------------------------------------------------------
// Focus

TDialogQIR* TDialogQIR::SetFocusControl(QWidget* control) {
  // Returns the dialog so calls can be chained.
  FocusControl = control;
  return this;
}

void TDialogQIR::ClearFocusControl() { FocusControl = nullptr; }

void FocusNextControl(QWidget& form) {
  QWidget* next = NextInTabOrder(form, CurrentFocus(form), true);
  if (!next) return;
  next->setFocus(Qt::TabFocusReason);
  // SyncFocus runs the enter and exit handlers at once, in case the FocusIn event has not yet
  // reached the filter.
  if (auto* dialog = qobject_cast<TDialogQIR*>(&form)) dialog->SyncFocus();
}

void TDialogQIR::FocusPrev() {
  QWidget* prev = NextInTabOrder(*this, CurrentFocus(*this), false);
  if (!prev) return;
  prev->setFocus(Qt::BacktabFocusReason);
  SyncFocus();
}

void TDialogQIR::FocusFirstEnabled() {
  for (const auto& c : components_) {
    QWidget* w = c.data();
    // Takes the first component, in insertion order, that is visible in the dialog, enabled and
    // one of the four bound kinds, and records it in the matching Last pointer.
    if (!w || !w->isVisibleTo(this) || !w->isEnabled()) continue;
    const std::int32_t tag = TagOf(w);
    if (tag != tgField && tag != tgComboBox && tag != tgCheckBox && tag != tgRadioButton) continue;
    if (auto* f = qobject_cast<TPrvek*>(w)) LastField = f;
    if (auto* cb = qobject_cast<TComboBoxQIR*>(w)) LastComboBox = cb;
    if (auto* cb = qobject_cast<TCheckBoxQIR*>(w)) LastCheckBox = cb;
    if (auto* rb = qobject_cast<TRadioButtonQIR*>(w)) LastRadioButton = rb;
    w->setFocus(Qt::OtherFocusReason);
    SyncFocus();
    return;
  }
}

bool TDialogQIR::IsUsableControl(const QWidget* control) {
  if (!control || !control->isVisible() || !control->isEnabled()) return false;
  // Only the immediate parent is checked, not ancestors further up.
  if (const QWidget* parent = control->parentWidget();
      parent && (!parent->isVisible() || !parent->isEnabled()))
    return false;
  return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control) ||
         qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control) ||
         qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control) ||
         qobject_cast<const QAbstractItemView*>(control);
}

void TDialogQIR::RefocusQuietly(QWidget* control) {
  if (!control) return;
  const bool was = inTransition_;
  // With inTransition_ set, FocusEntered returns at once, so neither the exit nor the enter
  // handler runs. The previous value is restored, so nested calls keep their own state.
  inTransition_ = true;
  control->setFocus(Qt::OtherFocusReason);
  inTransition_ = was;
  // The control is recorded as entered, so the next SyncFocus or FocusIn does not treat it as
  // newly entered.
  entered_ = control;
  FocusControl = control;
}

void TDialogQIR::SyncFocus() {
  QWidget* focus = focusWidget();
  // Nothing happens when the focused control is the one already entered.
  if (focus && focus != entered_) FocusEntered(focus);
}

// The leave handler of the control left runs when another one takes the
// focus; when it refuses, the focus goes back and the new control is not
// entered. Deactivating and activating the window enters and leaves nothing.
bool TDialogQIR::FocusEntered(QWidget* control) {
  // Returns early while a handler is moving the focus, or when the control is the one already
  // entered.
  if (inTransition_ || control == entered_) return true;
  QPointer<QWidget> target(control);
  const QPointer<QWidget> left = entered_;
  if (left) {
    inTransition_ = true;
    // inTransition_ is set during the exit handler, so focus changes it makes do not start another
    // transition.
    if (auto* field = qobject_cast<TPrvek*>(left.data()))
      field->ExitField();
    else if (auto* memo = qobject_cast<TMemoQIR*>(left.data()))
      memo->Exit();
    inTransition_ = false;
    // The move is refused when the exit handler took the focus elsewhere or deleted the target;
    // the filter then swallows the FocusIn.
    if (!target || focusWidget() != target) return false;
  }
  entered_ = target;
  FocusPassing(left.data(), control);
  // FocusPassing may move the focus on. The new control's enter handler then does not run, yet the
  // move still counts as accepted.
  if (!target || focusWidget() != target) return true;
  if (auto* field = qobject_cast<TPrvek*>(control))
    field->EnterField();
  else if (auto* combo = qobject_cast<TComboBoxQIR*>(control))
    combo->Enter();
  else if (auto* check = qobject_cast<TCheckBoxQIR*>(control))
    check->Enter();
  else if (auto* radio = qobject_cast<TRadioButtonQIR*>(control))
    radio->Enter();
  else if (auto* memo = qobject_cast<TMemoQIR*>(control))
    memo->Enter();
  return true;
}

void TDialogQIR::FormShow() {
  FocusControl = nullptr;
  // The walk ends when it comes round to the first control it reached (the
  // control it started from may itself be one the tab order passes over).
  QWidget* start = focusWidget();
  QWidget* first = nullptr;
  QWidget* w = start;
  // A null start fails IsUsableControl, so the walk then begins at the dialog itself.
  while (!IsUsableControl(w)) {
    w = NextInTabOrder(*this, w, true);
    if (!w || w == start || w == first) return;
    if (!first) first = w;
  }
  FocusControl = w;
  w->setFocus(Qt::OtherFocusReason);
}

void TDialogQIR::FormActivate() {
  // A stored placement is applied once, at the first activation after SetPlacement.
  if (PlacementPending) {
    PlacementPending = false;
    // A maximised placement ignores the stored coordinates.
    if (Placement.Maximized) {
      setWindowState(windowState() | Qt::WindowMaximized);
    } else {
      // Taken one by one: a stored placement may hold any 32-bit values.
      const QRect now = geometry();
      // A coordinate equal to kKeepPlacement keeps the current value, so a placement may set, for
      // example, only the position.
      const int width = Placement.Width != kKeepPlacement ? Placement.Width : now.width();
      const int left = Placement.Left != kKeepPlacement ? Placement.Left : now.x();
      const int height = Placement.Height != kKeepPlacement ? Placement.Height : now.height();
      const int top = Placement.Top != kKeepPlacement ? Placement.Top : now.y();
      // A dialog that cannot be resized is given the stored size as its new fixed size.
      if (!resizable_) setFixedSize(width, height);
      resize(width, height);
      move(left, top);
    }
  }
  // On activation the focus returns to the last control recorded, unless a transition is running
  // or that control can no longer take input.
  if (!inTransition_ && FocusControl && IsUsableControl(FocusControl)) {
    FocusControl->setFocus(Qt::OtherFocusReason);
    SyncFocus();
  }
}

void TDialogQIR::ForceActivate() { FormActivate(); }

void TDialogQIR::SetPlacement(bool maximized, std::int32_t left, std::int32_t top, std::int32_t width,
                              std::int32_t height) {
  Placement = {maximized, left, top, width, height};
  // Nothing moves yet; the placement waits for the next window activation.
  PlacementPending = true;
}

// ---------------------------------------------------------------------------
// Events

bool TDialogQIR::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  // Events of widgets in other windows pass on untouched.
  if (!w || w->window() != this) return TDialogQIR_Ancestor::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      // Unhandled keys propagate to the parent widgets, which are filtered too. Previewing only at
      // the focused control handles each key once.
      if (KeyPreview && w == focusWidget()) return PreviewKey(w, static_cast<QKeyEvent*>(event));
      break;
    case QEvent::KeyRelease:
      if (w == focusWidget()) FocusControl = w;
      break;
    case QEvent::FocusIn:
      // Returning true swallows the FocusIn when the exit handler of the control left refused the
      // move.
      if (!FocusEntered(w)) return true;
      break;
    default:
      break;
  }
  return TDialogQIR_Ancestor::eventFilter(watched, event);
}

bool TDialogQIR::PreviewKey(QWidget* control, QKeyEvent* event) {
  int key = VirtualKeyOf(*event);
  // A key with no virtual-key mapping is left to the control.
  if (key == 0) return false;
  FormKeyDown(control, key, event->modifiers());
  // FormKeyDown sets the key to 0 when it handled it. Only then is the event accepted and withheld
  // from the control.
  if (key != 0) return false;
  event->accept();
  return true;
}

bool TDialogQIR::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
      FormActivate();
      break;
    case QEvent::WindowDeactivate:
      // The bound variables are updated whenever the window loses activation, so code run in
      // another window sees the edits made so far.
      ControlsToData();
      break;
    default:
      break;
  }
  return TDialogQIR_Ancestor::event(event);
}

void TDialogQIR::showEvent(QShowEvent* event) {
  // Every child is watched again, including those added since the builders ran; AddComponent's
  // duplicate check does not apply here, and installing the same filter again only moves it to the
  // front.
  for (QWidget* w : findChildren<QWidget*>()) Watch(w);
  ApplySizeLimits();
  TDialogQIR_Ancestor::showEvent(event);
  // FormShow runs after the base show, when focus can be given.
  FormShow();
}

void TDialogQIR::keyPressEvent(QKeyEvent* event) {
  // Keys of the controls were seen already; the dialog's own keys come here.
  if (KeyPreview && (!focusWidget() || focusWidget() == this)) PreviewKey(this, event);
  // The key is always accepted, so it never reaches the dialog's parent.
  event->accept();
}

void TDialogQIR::keyReleaseEvent(QKeyEvent* event) {
  if (QWidget* focus = focusWidget()) FocusControl = focus;
  TDialogQIR_Ancestor::keyReleaseEvent(event);
}

void TDialogQIR::mousePressEvent(QMouseEvent* event) {
  // The focus is recorded only when the left button is the only one pressed.
  if (event->buttons() == Qt::LeftButton)
    if (QWidget* focus = focusWidget()) FocusControl = focus;
  TDialogQIR_Ancestor::mousePressEvent(event);
}

void TDialogQIR::FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
  if (NoModifiers(shift)) {
    QWidget* active = CurrentFocus(*this);
    auto* field = qobject_cast<TPrvek*>(active);
    // Only controls tagged as fields count, so a TPrvek created without the field tag is ignored.
    if (field && TagOf(field) != tgField) field = nullptr;
    if (key == vkF7) {
      if (field) {
        // F7 runs the field's double-click action (calendar for dates, calculator for reals) and
        // is consumed on any field, even without an action.
        if (field->DoubleClickAction) field->DoubleClickAction();
        key = 0;
      }
    } else if (key == kVkF11) {
      if (field)
        field->OpenCalculator();
      else
        ShowCalculator();
      key = 0;
    } else if (key == vkReturn || key == vkDown) {
      // A Handle hook returning true leaves the key unchanged and skips KeyDownHook, so the
      // control itself receives the key.
      if (key == vkDown ? HandleDown() : HandleEnter()) return;
      FocusNextControl(*this);
      key = 0;
    } else if (key == vkUp) {
      if (HandleUp()) return;
      FocusPrev();
      key = 0;
    } else if (key == vkEscape) {
      if (HandleEsc()) return;
      // Esc closes the window, which goes through the minimised-state close check of the ancestor.
      close();
      key = 0;
    } else if (key == vkF2) {
      if (ConfirmButton) {
        // F2 is consumed whenever a confirm button exists, but clicks it only when that button is
        // visible and enabled.
        key = 0;
        if (ConfirmButton->isVisible() && ConfirmButton->isEnabled()) ConfirmButton->click();
      }
    }
  }
  // KeyDownHook sees every key, including ones already zeroed here.
  KeyDownHook(sender, key, shift);
}

// ---------------------------------------------------------------------------
// Code-list help

bool TDialogQIR::Ciselnik(bool moveNext) {
  auto* field = qobject_cast<TPrvek*>(CurrentFocus(*this));
  if (!field || TagOf(field) != tgField) return false;
  LastField = field;
  // A plain help routine takes precedence; the indexed one is used only when the plain one is
  // absent.
  if (!field->HelpRoutine && !field->IndexedHelpRoutine) return false;
  const bool indexed = !field->HelpRoutine;

  // The routine starts from what the user typed.
  field->TextToData(field->Text());
  switch (field->DataType) {
    case dtWord:
    case dtLongint:
      break;
    case dtString: {
      Str text = field->Text();
      for (std::size_t i = text.size(); i > 0 && text[i - 1] == '?'; --i) text[i - 1] = ' ';
      field->TextToData(text);
      break;
    }
    default: {
      Str text("Nadefinujte zpracovani typu <");
      text += std::to_string(field->DataType);
      text += "> viz. Dialog metoda \"Ciselnik\"";
      text += indexed ? " s indexem." : ".";
      ShowDefineMessage(text);
      return false;
    }
  }
  // The routine writes its choice into Data. Only when it returns true is the field's text
  // refreshed from the variable.
  const bool chosen = indexed ? field->IndexedHelpRoutine(field->Data, field->HelpIndex, nullptr)
                              : field->HelpRoutine(field->Data, nullptr);
  if (!chosen) return false;
  field->SetText(field->Data);
  if (moveNext) FocusNextControl(*this);
  return true;
}

// ---------------------------------------------------------------------------
// Size and place

void TDialogQIR::ApplySizeLimits() {
  // A fixed-size dialog keeps the limits Setup gave it.
  if (!resizable_) return;
  const QSize screen = ScreenSize();
  setMinimumSize(DesignWidth, DesignHeight);
  // The minimum is the design size. The maximum is MaxWidth and MaxHeight when positive, otherwise
  // the screen size.
  setMaximumSize(MaxWidth > 0 ? MaxWidth : screen.width(), MaxHeight > 0 ? MaxHeight : screen.height());
}

bool TDialogQIR::FormCanResize(int& newWidth, int& newHeight) const {
  // A hidden window accepts any size unchanged; a visible one is clamped between the design size
  // and the maximum, and resizing is never refused.
  if (!isVisible()) return true;
  const QSize screen = ScreenSize();
  const int maxHeight = MaxHeight > 0 ? MaxHeight : screen.height();
  const int maxWidth = MaxWidth > 0 ? MaxWidth : screen.width();
  if (newHeight < DesignHeight) newHeight = DesignHeight;
  if (newWidth < DesignWidth) newWidth = DesignWidth;
  if (newHeight > maxHeight) newHeight = maxHeight;
  if (newWidth > maxWidth) newWidth = maxWidth;
  return true;
}

void MakeFormResizable(TDialogQIR& dialog) {
  // The size at this moment becomes the minimum size from now on.
  dialog.DesignWidth = dialog.width();
  dialog.DesignHeight = dialog.height();
  dialog.setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  dialog.resizable_ = true;
  dialog.setMinimumSize(0, 0);
  dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  dialog.ApplySizeLimits();
  for (QWidget* button :
       {static_cast<QWidget*>(dialog.ConfirmButton), static_cast<QWidget*>(dialog.BackButton)}) {
    if (!button) continue;
    // The two buttons move 27 pixels down and are anchored to the bottom-right corner, so they
    // follow it when the window grows.
    button->move(button->x(), button->y() + 27);
    dialog.SetAnchors(button, akRight | akBottom);
  }
}

void FitClientHeight(TDialogQIR& dialog) {
  if (!dialog.BackButton) return;
  // The window ends 6 pixels below the back button; without one it keeps its height.
  const int height = dialog.BackButton->y() + dialog.BackButton->height() + 6;
  // A dialog whose minimum and maximum are equal in both directions is fixed-size, so only
  // setFixedHeight can change its height.
  if (dialog.minimumWidth() == dialog.maximumWidth() && dialog.minimumHeight() == dialog.maximumHeight())
    dialog.setFixedHeight(height);
  else
    dialog.resize(dialog.width(), height);
}

void TDialogQIR::SetAnchors(QWidget* control, std::uint8_t anchors) {
  if (!control) return;
  // The geometry and parent size are stored now, and each resize works from them rather than from
  // the previous size, so repeated resizes do not drift.
  const QSize parentSize = control->parentWidget() ? control->parentWidget()->size() : size();
  for (auto& a : anchored_) {
    // Setting anchors again for the same control replaces its entry and takes a new base geometry.
    if (a.control == control) {
      a = {control, anchors, control->geometry(), parentSize};
      return;
    }
  }
  anchored_.push_back({control, anchors, control->geometry(), parentSize});
}

void TDialogQIR::SetLastAnchors(std::uint8_t anchors) {
  SetAnchors(LastLabel, anchors);
  SetAnchors(LastField, anchors);
}

void TDialogQIR::resizeEvent(QResizeEvent* event) {
  TDialogQIR_Ancestor::resizeEvent(event);
  for (const auto& a : anchored_) {
    QWidget* w = a.control.data();
    // Only controls directly on the dialog are moved; controls inside panels keep their place.
    if (!w || w->parentWidget() != this) continue;
    const int dx = width() - a.parentSize.width();
    const int dy = height() - a.parentSize.height();
    QRect g = a.bounds;
    // With a base of 600 × 400 grown to 700 × 450, a right-and-bottom anchor moves the control by
    // 100, 50, while a left-and-right anchor widens it by 100.
    if (a.anchors & akRight) {
      if (a.anchors & akLeft)
        g.setWidth(g.width() + dx);
      else
        g.moveLeft(g.left() + dx);
    }
    if (a.anchors & akBottom) {
      if (a.anchors & akTop)
        g.setHeight(g.height() + dy);
      else
        g.moveTop(g.top() + dy);
    }
    w->setGeometry(g);
  }
}

// ---------------------------------------------------------------------------
// Small operations

void ShowCalculator() {
  std::string display;
  // The hook gets an empty display string, and what it leaves there is discarded.
  if (const auto& hook = CalculatorHook()) hook(display);
}

void PageControlHotKey(QTabWidget& pages, int& key, Qt::KeyboardModifiers shift) {
  if (!NoModifiers(shift) || pages.count() == 0) return;
  // Page Down and Page Up wrap: with 3 pages, Page Down on page 2 goes to page 0. The key is not
  // zeroed.
  if (key == vkNext)
    pages.setCurrentIndex(pages.currentIndex() + 1 >= pages.count() ? 0 : pages.currentIndex() + 1);
  else if (key == vkPrior)
    pages.setCurrentIndex(pages.currentIndex() <= 0 ? pages.count() - 1 : pages.currentIndex() - 1);
}

QFont& SetDialogFont(QFont& font) {
  font = RoleFont(tFontRole::DialogData);
  return font;
}

void UseDialogFont(QWidget& control) {
  QFont font;
  control.setFont(SetDialogFont(font));
}

void ShiftBounds(QWidget* control, int leftDelta, int topDelta, int widthDelta, int heightDelta) {
  // A call with all deltas 0 changes nothing.
  if (!control || (leftDelta == 0 && topDelta == 0 && widthDelta == 0 && heightDelta == 0)) return;
  const QRect g = control->geometry();
  control->setGeometry(g.x() + leftDelta, g.y() + topDelta, g.width() + widthDelta, g.height() + heightDelta);
}

namespace {

void ShiftLastPair(QWidget* control, QWidget* label, int leftDelta, int topDelta, int widthDelta,
                   int heightDelta) {
  if (control) {
    const QRect g = control->geometry();
    // The control keeps its height; heightDelta applies only to the label.
    control->setGeometry(g.x() + leftDelta, g.y() + topDelta, g.width() + widthDelta, g.height());
  }
  ShiftBounds(label, leftDelta, topDelta, widthDelta, heightDelta);
}

}  // namespace

void ShiftLastField(TDialogQIR& dialog, int leftDelta, int topDelta, int widthDelta, int heightDelta) {
  ShiftLastPair(dialog.LastField, dialog.LastLabel, leftDelta, topDelta, widthDelta, heightDelta);
}

void ShiftLastCombo(TDialogQIR& dialog, int leftDelta, int topDelta, int widthDelta, int heightDelta) {
  ShiftLastPair(dialog.LastComboBox, dialog.LastLabel, leftDelta, topDelta, widthDelta, heightDelta);
}

void ShiftLastButtons(TDialogQIR& dialog, int leftDelta, int topDelta, int widthDelta, int heightDelta) {
  if (leftDelta == 0 && topDelta == 0 && widthDelta == 0 && heightDelta == 0) return;
  ShiftBounds(dialog.ConfirmButton, leftDelta, topDelta, widthDelta, heightDelta);
  ShiftBounds(dialog.BackButton, leftDelta, topDelta, widthDelta, heightDelta);
}

void PlaceOnGrid(QWidget* control, std::uint8_t col, std::uint8_t row, std::uint8_t cols, std::uint8_t rows) {
  if (!control) return;
  // Unlike GridLeft and GridTop, this counts from 0, and the 8-bit arguments limit it to 255 grid
  // units.
  control->setGeometry(col * kGridColumn, row * kGridRow, cols * kGridColumn, rows * kGridRow);
}

void SetButtonKind(QAbstractButton* button, std::uint8_t kind) {
  if (!button) return;
  // ModalResult is reset to 0. Default and auto-default are switched off, so Return does not press
  // the button through QDialog's default-button handling and FormKeyDown handles it instead.
  button->setIcon(Picture(PictureOfKind(kind)));
  if (auto* b = qobject_cast<TButtonQIR*>(button)) b->ModalResult = 0;
  if (auto* b = qobject_cast<QPushButton*>(button)) {
    b->setDefault(false);
    b->setAutoDefault(false);
  }
}

void EnableTaggedButtons(QWidget& container, tSavedButtons& saved, bool enable) {
  const std::vector<QWidget*> components = ContainerComponents(container);
  const auto component = [&](std::int32_t number) -> QWidget* {
    return number >= 1 && number <= static_cast<std::int32_t>(components.size()) ? components[number - 1]
                                                                                 : nullptr;
  };
  if (!enable) {
    // Disabling forgets any earlier record and records at most kCapacity tool buttons by 1-based
    // position, with their visible and enabled state.
    saved = {};
    int n = 0;
    for (std::size_t i = 0; i < components.size(); ++i) {
      auto* button = qobject_cast<QAbstractButton*>(components[i]);
      if (!button || TagOf(button) != tgToolButton) continue;
      if (n == tSavedButtons::kCapacity) break;
      saved.Entries[n++] = {static_cast<std::int32_t>(i + 1), !button->isHidden(),
                            button->isEnabledTo(button->parentWidget())};
    }
    bool any = false;
    for (int i = 0; i < n; ++i) any = any || (saved.Entries[i].Visible && saved.Entries[i].Enabled);
    // When no recorded button is both visible and enabled, nothing is disabled, though the record
    // is kept.
    if (!any) return;
    for (int i = 0; i < n; ++i)
      if (saved.Entries[i].Visible && saved.Entries[i].Enabled)
        if (QWidget* w = component(saved.Entries[i].Number)) w->setEnabled(false);
    return;
  }
  // Positions index the current component list, so adding or removing components between the two
  // calls changes which widgets they refer to. A Number of 0 ends the record.
  for (const auto& entry : saved.Entries) {
    if (entry.Number == 0) break;
    if (entry.Visible && entry.Enabled)
      if (QWidget* w = component(entry.Number)) w->setEnabled(true);
  }
  saved = {};
}

// ---------------------------------------------------------------------------
// Builders

bool TDialogQIR::InsertField(TPrvek* existing, QWidget* parentPanel, std::uint16_t col, std::uint16_t row,
                             std::uint16_t length, std::uint16_t decimals, std::uint8_t dataType,
                             std::string_view picture, void* data, std::int32_t dataSize,
                             std::string_view hint) {
  TPrvek* field = existing;
  if (!field) {
    // Without an existing field, the new one goes on the panel or on the dialog; only the latter
    // enters components_.
    field = new TPrvek(parentPanel ? parentPanel : this);
    if (!parentPanel) AddComponent(field);
  }
  LastField = field;
  field->Dialog = this;

  int dec = decimals;
  if (dataType == dtString) {
    // "/L" followed by digits sets the shown width of a string field. With length 60 and "/L20",
    // 20 columns are shown while up to 60 characters can be typed.
    if (const std::size_t l = picture.find("/L"); l != std::string_view::npos) {
      std::string_view digits = picture.substr(l + 2);
      digits = digits.substr(0, std::min(digits.find('\\'), digits.size()));
      // It stands for the decimals argument, a 16-bit count.
      dec = std::clamp<std::int32_t>(StrToLongInt(digits), 0, 65535);
    }
  }
  field->Picture = Str(picture);
  field->DataType = dataType;
  field->Length = length;
  field->Decimals = dec;
  field->Data = data;
  field->DataSize = dataSize;
  int maxLength = length;
  // The typed length is capped by type: a date takes exactly 10, a word at most 4 and a longint at
  // most 9.
  if (dataType == dtDate) maxLength = 10;
  if (dataType == dtWord) maxLength = std::min(maxLength, 4);
  if (dataType == dtLongint) maxLength = std::min(maxLength, 9);
  field->MaxTextLength = maxLength;
  const int w = dataType == dtString ? (dec != 0 && dec != length ? dec : length) : length;

  SetInputColors(*field, ColorTable.InputColor, ColorTable.InputTextColor);
  field->setFont(font());
  // Non-string fields and "/C" pictures use the fixed-pitch dialog data font, with an 8-pixel
  // margin; proportional strings get 10 extra pixels up to 5 columns and 2 beyond that.
  const bool fixedPitch = dataType != dtString || field->HasPicture("/C");
  int pixelWidth;
  if (fixedPitch) {
    pixelWidth = w * kGridColumn + 8;
    UseDialogFont(*field);
  } else {
    pixelWidth = w <= 5 ? w * kGridColumn + 10 : w * kGridColumn + 2;
  }
  field->setGeometry(GridLeft(col), GridTop(row), pixelWidth, kFieldHeight);
  field->setFrame(true);
  field->setTextMargins(0, 0, 0, 0);
  SetHint(*field, hint);
  SetTag(field, tgField);
  if (dataType == dtDate)
    field->DoubleClickAction = [field] { field->OpenCalendar(); };
  else if (dataType == dtReal)
    field->DoubleClickAction = [field] { field->OpenCalculator(); };
  Watch(field);
  field->show();
  field->setFocus(Qt::OtherFocusReason);
  // The variable's current value is shown, and that text is kept as EntryText.
  field->SetText(data);
  field->EntryText = field->Text();
  return true;
}

bool TDialogQIR::InsertLabelIn(QWidget* parentPanel, std::uint16_t col, std::uint16_t row,
                               std::string_view caption, std::string_view hint) {
  auto* label = new TLabelQIR(parentPanel ? parentPanel : this);
  if (!parentPanel) AddComponent(label);
  LastLabel = label;
  // The label sits 3 pixels below the row's top so its text lines up with the field; it is one
  // column per byte of the caption wide.
  label->setGeometry(GridLeft(col), GridTop(row) + 3, static_cast<int>(caption.size()) * kGridColumn,
                     kFieldHeight);
  label->SetCaption(caption);
  SetHint(*label, hint);
  label->setFont(font());
  SetWindowColors(*label, ColorTable.LabelColor, ColorTable.LabelTextColor);
  SetTag(label, tgLabel);
  label->show();
  return true;
}

bool TDialogQIR::InsertLabel(std::uint16_t col, std::uint16_t row, std::string_view caption,
                             std::string_view hint) {
  return InsertLabelIn(nullptr, col, row, caption, hint);
}

bool TDialogQIR::InsertButton(std::uint16_t col, std::uint16_t row, std::uint16_t /*reserved*/,
                              std::uint16_t rows, std::string_view caption, std::string_view hint) {
  auto* button = new TButtonQIR(this);
  AddComponent(button);
  LastButton = button;
  // Buttons count columns and rows from 0, unlike fields. A rows value of 0 gives the standard
  // height of 25.
  button->setGeometry(col * kGridColumn, row * kGridRow + 3, kButtonWidth,
                      rows == 0 ? kButtonHeight : rows * kGridRow);
  button->setText(QStr(TrimStr(caption)));
  SetHint(*button, hint);
  SetTag(button, tgButton);
  // The application palette keeps buttons out of the dialog colours. Only the bold, italic and
  // underline style is taken from the dialog font.
  button->setPalette(QApplication::palette());
  QFont f = button->font();
  f.setBold(font().bold());
  f.setItalic(font().italic());
  f.setUnderline(font().underline());
  button->setFont(f);
  button->show();
  button->setFocus(Qt::OtherFocusReason);
  return true;
}

bool TDialogQIR::InsertButtons(int confirmCol, int row, std::string_view confirmCaption,
                               std::string_view confirmHint, int backCol, int backRow,
                               std::string_view backCaption, std::string_view backHint) {
  const int windowColumns = width() / kGridColumn;
  int c = confirmCol;
  Str back(backCaption);
  bool ok = true;

  ConfirmButton = nullptr;
  // The confirm button is made only for a column of 0 or more and a row above 0.
  if (c >= 0 && row > 0) {
    Str caption(confirmCaption);
    if (caption.empty()) caption = kConfirmCaption;
    Str hint(confirmHint);
    // A hint without "<F2>" gets it appended, and an empty hint gets the default text.
    if (hint.empty())
      hint = "potvrzení zadaných údajů <F2>"_w;
    else if (std::string_view(hint).find("<F2>") == std::string_view::npos)
      hint = TrimStr(hint) + " <F2>";
    if (backRow > 0 && back.empty()) back = kBackCaption;
    if (c == 0) {
      // Column 0 computes the position: the window's columns minus one button and 2, less one more
      // button and 2 when a back caption exists, then halved without a back row or divided by
      // three with one.
      c = windowColumns - kButtonColumns - 2;
      if (!back.empty()) c -= kButtonColumns + 2;
      c = backRow == 0 ? c / 2 : c / 3;
      if (c < 0) c = 0;
    }
    ok = InsertButton(static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(row), 0, 0, caption, hint) &&
         ok;
    ConfirmButton = LastButton;
    SetTag(ConfirmButton, tgConfirm);
    SetButtonKind(ConfirmButton, 1);
  }

  BackButton = nullptr;
  // A back column of 0 mirrors the confirm column, placing the button kButtonColumns + 4 columns
  // in from the right of the window's column count.
  if (backCol == 0) {
    if (back.empty()) back = kBackCaptionHot;
    backCol = static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{windowColumns} - c - kButtonColumns - 4, INT32_MIN, INT32_MAX));
  }
  // The back button is made only for a column of 0 or more and a row above 0. Its hint gets
  // "<Esc>" the same way the confirm hint gets "<F2>".
  if (backCol >= 0 && backRow > 0) {
    if (back.empty()) back = kBackCaptionHot;
    Str hint(backHint);
    if (hint.empty())
      hint = "odchod <Esc>";
    else if (std::string_view(hint).find("<Esc>") == std::string_view::npos)
      hint = TrimStr(hint) + " <Esc>";
    ok = InsertButton(static_cast<std::uint16_t>(backCol), static_cast<std::uint16_t>(backRow), 0, 0, back,
                      hint) &&
         ok;
    BackButton = LastButton;
    SetTag(BackButton, tgBack);
    SetButtonKind(BackButton, 9);
  }
  return ok;
}

bool TDialogQIR::InsertComboBox(TComboBoxQIR* existing, QWidget* parent, std::uint16_t col, std::uint16_t row,
                                std::uint16_t width, tComboItems items, void* data, std::int32_t dataSize,
                                std::string_view hint) {
  TComboBoxQIR* combo = PlaceBoundControl(*this, existing, parent, col, row, width);
  LastComboBox = combo;
  SetHint(*combo, hint);
  combo->setEditable(false);
  SetTag(combo, tgComboBox);
  combo->Data = data;
  combo->DataSize = dataSize;
  Watch(combo);
  combo->show();
  combo->setFocus(Qt::OtherFocusReason);
  // With no items the combo stays empty, and SetItemIndex is not called.
  if (!items.empty()) {
    for (const Str& item : items) combo->addItem(QStr(item));
    combo->SetItemIndex(data);
  }
  return true;
}

bool TDialogQIR::InsertCheckBox(TCheckBoxQIR* existing, QWidget* parent, std::uint16_t col, std::uint16_t row,
                                std::uint16_t width, bool* data, std::string_view caption,
                                std::string_view hint) {
  LastCheckBox = PlaceBoolButton(*this, existing, parent, col, row, width, data, caption, hint, tgCheckBox,
                                 [this](QWidget* w) { Watch(w); });
  return true;
}

bool TDialogQIR::InsertRadioButton(TRadioButtonQIR* existing, QWidget* parent, std::uint16_t col,
                                   std::uint16_t row, std::uint16_t width, bool* data,
                                   std::string_view caption, std::string_view hint) {
  LastRadioButton = PlaceBoolButton(*this, existing, parent, col, row, width, data, caption, hint,
                                    tgRadioButton, [this](QWidget* w) { Watch(w); });
  return true;
}

bool TDialogQIR::InsertPanel(std::uint16_t col, std::uint16_t row, std::uint16_t cols, std::uint16_t rows,
                             std::string_view text) {
  auto* panel = new TPanelQIR(this);
  AddComponent(panel);
  LastPanel = panel;
  panel->setGeometry(col == 0 ? 1 : col * kGridColumn, row * kGridRow, cols * kGridColumn, rows * kGridRow);
  SetWindowColors(*panel, ColorTable.PanelColor, ColorTable.PanelTextColor);
  SetTag(panel, tgPanel);
  std::string_view rest = text;
  // A "BOLD_" prefix makes the panel bold and is removed; the rest becomes the hint.
  if (rest.substr(0, 5) == "BOLD_") {
    QFont f = font();
    f.setBold(true);
    panel->setFont(f);
    rest.remove_prefix(5);
  }
  SetHint(*panel, rest);
  panel->show();
  return true;
}

bool TDialogQIR::InsertBevel(std::uint16_t col, std::uint16_t row, std::uint16_t cols, std::uint16_t rows,
                             std::string_view text) {
  auto* bevel = new TBevelQIR(this);
  AddComponent(bevel);
  LastBevel = bevel;
  // Column 0 gives 1 pixel rather than 0.
  bevel->setGeometry(col == 0 ? 1 : col * kGridColumn, row * kGridRow, cols * kGridColumn, rows * kGridRow);
  SetTag(bevel, tgBevel);
  SetHint(*bevel, text);
  bevel->show();
  // The bevel is placed behind its siblings, so it frames the controls without covering them.
  bevel->lower();
  return true;
}

bool TDialogQIR::InsertPrvek(std::uint16_t col, std::uint16_t row, std::uint16_t length,
                             std::uint16_t decimals, std::uint8_t dataType, std::string_view picture,
                             void* data, std::int32_t dataSize, std::string_view labelCaption,
                             std::string_view hint) {
  TLabelQIR* label = nullptr;
  // The field starts right after the label's columns.
  const int labelWidth = PlaceLeadingLabel(*this, col, row, labelCaption, hint, label);
  if (!InsertField(nullptr, nullptr, Column(col + labelWidth), row, length, decimals, dataType, picture, data,
                   dataSize, hint))
    return false;
  // The label becomes the field's buddy, so its mnemonic moves the focus to the field.
  if (label) label->setBuddy(LastField);
  return true;
}

bool TDialogQIR::InsertComboBoxLabeled(std::uint16_t col, std::uint16_t row, std::uint16_t width,
                                       tComboItems items, void* data, std::int32_t dataSize,
                                       std::string_view labelCaption, std::string_view hint) {
  TLabelQIR* label = nullptr;
  const int labelWidth = PlaceLeadingLabel(*this, col, row, labelCaption, hint, label);
  if (!InsertComboBox(nullptr, nullptr, Column(col + labelWidth), row, width, std::move(items), data,
                      dataSize, hint))
    return false;
  if (label) label->setBuddy(LastComboBox);
  return true;
}

bool TDialogQIR::InsertPanelPrvek(QWidget* parent, std::uint16_t col, std::uint16_t row, int leftShift,
                                  int topShift, std::uint16_t length, std::uint16_t decimals,
                                  std::uint8_t dataType, std::string_view picture, int bevelStyle, void* data,
                                  std::int32_t dataSize, std::string_view caption, std::string_view hint) {
  TPanelQIR* panel = nullptr;
  const int captionLength = static_cast<int>(caption.size());
  if (!caption.empty()) {
    // The panel counts from 0, so col − 1 and row − 1 put it at the same pixel as a field at col
    // and row.
    InsertPanel(Column(col - 1), Column(row - 1), Column(captionLength), 1, hint);
    panel = LastPanel;
    panel->setText(QStr(" " + Str(caption)));
    // Moving to the given parent keeps the geometry measured on the dialog.
    if (parent) {
      const QRect g = panel->geometry();
      panel->setParent(parent);
      panel->setGeometry(g);
      panel->show();
    }
    panel->setFont(font());
    panel->SetBevelOuter(bevelStyle);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->setGeometry(panel->x() + leftShift, panel->y() + topShift, panel->width(), kFieldHeight);
  }
  // The field follows one column after the caption. It is built on the dialog and enters
  // components_ before any move to the parent.
  if (!InsertField(nullptr, nullptr, Column(col + captionLength + 1), row, length, decimals, dataType,
                   picture, data, dataSize, hint))
    return false;
  TPrvek* field = LastField;
  if (parent) {
    const QRect g = field->geometry();
    field->setParent(parent);
    field->setGeometry(g);
    field->show();
  }
  if (panel) {
    panel->LinkedControl = field;
    // With a caption panel, the field is aligned to the panel's top, which already includes
    // topShift.
    field->move(field->x(), panel->y());
  } else if (topShift != 0) {
    field->move(field->x(), field->y() + topShift);
  }
  if (leftShift != 0) field->move(field->x() + leftShift, field->y());
  return true;
}

}  // namespace qir
