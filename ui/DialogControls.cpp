/*
 * Implements the bound dialog controls on top of Qt widgets and ties them to a TDialogQIR through
 * tags, SyncFocus and the dialog's Valid, KeyPreview and FocusControl fields. Caption controls
 * share one right-button path: StartCopy puts the cleaned caption on the clipboard and swaps in
 * highlight colours, EndCopy restores them on release, and only a left release that was not a copy
 * reaches Kliknuti. Combo boxes move an item index between the widget and a variable of DataSize
 * bytes, and report any other size in a message box. Buttons and the memo reach their window to
 * press its confirm or back button, hand focus on or close it, and these paths do nothing when
 * that window is not a TDialogQIR.
 */
#include "ui/DialogControls.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <cstring>

#include "base/Text.h"
#include "ui/Dialog.h"
#include "ui/Fonts.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// True when none of Shift, Ctrl and Alt is held; other modifier bits, such as the keypad flag, do
// not count.
bool NoModifiers(Qt::KeyboardModifiers shift) {
  return (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::NoModifier;
}

// Shows a modal information box, titled with the application name, that names the unhandled size
// in angle brackets and the calling method in quotes; for example, size 3 from GetItemIndex shows
// "<3>" and "\"GetItemIndex\"".
void ShowDefineSizeMessage(std::int32_t size, std::string_view operation) {
  Str text("Nadefinujte zpracovani SizeData <");
  text += std::to_string(size);
  text += "> viz. Dialog metoda \"";
  text += operation;
  text += "\".";
  QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), QStr(text), QMessageBox::Ok);
  RunModal(box);
}

// Right button alone: the caption goes to the clipboard and the control
// shows the highlight colours until the button is released.
bool StartCopy(QLabel& control, QMouseEvent* event, tHighlightSave& saved, bool& highlighted) {
  // The right button must be both the button that changed and the only one held. A right press
  // made while the left button is down falls through to the normal handling.
  if (event->button() != Qt::RightButton || event->buttons() != Qt::RightButton) return false;
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(ClipboardCaption(control.text()));
  const QPalette pal = control.palette();
  // Records whether the label had no palette of its own. setPalette below sets WA_SetPalette, so
  // EndCopy clears it again to let the label follow its parent's palette once more.
  saved.ParentColor = !control.testAttribute(Qt::WA_SetPalette);
  saved.AutoFill = control.autoFillBackground();
  saved.Color = pal.color(QPalette::Window);
  saved.FontColor = pal.color(QPalette::WindowText);
  QPalette lit = pal;
  lit.setColor(QPalette::Window, QApplication::palette().color(QPalette::Highlight));
  lit.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::HighlightedText));
  // Auto-fill is needed so that the highlight Window colour is actually painted behind the label's
  // text.
  control.setAutoFillBackground(true);
  control.setPalette(lit);
  highlighted = true;
  return true;
}

void EndCopy(QLabel& control, const tHighlightSave& saved, bool& highlighted) {
  // A release with no copy in progress changes nothing.
  if (!highlighted) return;
  QPalette pal = control.palette();
  pal.setColor(QPalette::Window, saved.Color);
  pal.setColor(QPalette::WindowText, saved.FontColor);
  control.setPalette(pal);
  control.setAutoFillBackground(saved.AutoFill);
  if (saved.ParentColor) control.setAttribute(Qt::WA_SetPalette, false);
  highlighted = false;
}

// Option 1 enables the control, option 2 shows it.
void SetControlOption(QWidget& control, std::uint16_t& options, std::uint16_t option, bool on) {
  // The bits are kept exactly as given. For example, Options 3 with option 2 switched off becomes
  // 1 and hides the control. Only the values 1 and 2 act on the widget; any other bit is just
  // recorded.
  if (on)
    options |= option;
  else
    options &= static_cast<std::uint16_t>(~option);
  if (option == 1) control.setEnabled(on);
  if (option == 2) control.setVisible(on);
}

// Leaves the focus where it was when the control is hidden or disabled.
void FocusIfUsable(QWidget& control) {
  if (control.isVisible() && control.isEnabled()) control.setFocus();
}

// Only a TPrvek tagged tgField that has a DoubleClickAction runs it. A null pointer or any other
// widget is ignored, since qobject_cast of null yields null.
void RunDoubleClickOf(QWidget* control) {
  auto* field = qobject_cast<TPrvek*>(control);
  if (field && TagOf(field) == tgField && field->DoubleClickAction) field->DoubleClickAction();
}

}  // namespace

// Steps run in this order: "&" and line feeds are removed, carriage returns become spaces, then
// spaces are trimmed from both ends. For example, " &Name:\r\n" becomes "Name:". Only spaces are
// trimmed, not tabs.
QString ClipboardCaption(const QString& caption) {
  QString text = caption;
  text.remove(QLatin1Char('&'));
  text.remove(QLatin1Char('\n'));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  while (text.startsWith(QLatin1Char(' '))) text.remove(0, 1);
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

// ---------------------------------------------------------------------------
// Caption controls

void tCaptionLabel::mousePressEvent(QMouseEvent* event) {
  // A press that does not start a copy gets QLabel's own handling.
  if (!StartCopy(*this, event, Saved, Highlighted)) QLabel::mousePressEvent(event);
}

void tCaptionLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Highlighted is read before EndCopy clears it, so the release that ends a copy never also
  // counts as a click.
  const bool wasCopy = Highlighted;
  EndCopy(*this, Saved, Highlighted);
  // The click needs a left release inside the control, so dragging off the control before letting
  // go cancels it.
  if (!wasCopy && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    Kliknuti();
  QLabel::mouseReleaseEvent(event);
}

void tCaptionLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  // QLabel still receives the event after DblKliknuti has run.
  if (event->button() == Qt::LeftButton) DblKliknuti();
  QLabel::mouseDoubleClickEvent(event);
}

// ---------------------------------------------------------------------------
// Label

TLabelQIR::TLabelQIR(QWidget* parent) : tCaptionLabel(parent) {
  SetTag(this, tgLabel);
  // Plain text, so a caption is never read as rich-text markup.
  setTextFormat(Qt::PlainText);
}

void TLabelQIR::SetCaption(std::string_view caption) { setText(QStr(caption)); }

// Focuses the buddy only when it is visible and enabled. SyncFocus runs either way, so the dialog
// reconciles its own record of the focus after every click.
void TLabelQIR::Kliknuti() {
  QWidget* target = buddy();
  if (target && target->isVisible() && target->isEnabled()) target->setFocus(Qt::MouseFocusReason);
  if (auto* dialog = qobject_cast<TDialogQIR*>(window())) dialog->SyncFocus();
}

void TLabelQIR::DblKliknuti() { RunDoubleClickOf(buddy()); }

void TLabelQIR::SetOption(std::uint16_t option, bool on) { SetControlOption(*this, Options, option, on); }

void TLabelQIR::UseDialogFont() { qir::UseDialogFont(*this); }

// ---------------------------------------------------------------------------
// Combo box

TComboBoxQIR::TComboBoxQIR(QWidget* parent) : QComboBox(parent) {
  SetTag(this, tgComboBox);
  // activated fires only for an item the user picks, not for setCurrentIndex. For that reason
  // SearchFirstLetter calls OnChange itself.
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
    if (OnChange) OnChange(*this);
  });
}

namespace {

// Reads 1 and 2 bytes as unsigned and 4 bytes as signed, using memcpy so no alignment is needed. A
// null value or any other size returns false and leaves index alone.
bool ReadIndex(const void* value, std::int32_t size, std::int32_t& index) {
  if (!value) return false;
  switch (size) {
    case 1:
      index = *static_cast<const std::uint8_t*>(value);
      return true;
    case 2: {
      std::uint16_t v;
      std::memcpy(&v, value, 2);
      index = v;
      return true;
    }
    case 4:
      std::memcpy(&index, value, 4);
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace {

// Selects the item the variable holds (none when out of range).
void SelectIndexOf(TComboBoxQIR& combo, const void* value, std::string_view operation) {
  // The size is checked before the pointer, so a wrong DataSize is reported even when the value is
  // null.
  if (combo.DataSize != 1 && combo.DataSize != 2 && combo.DataSize != 4) {
    ShowDefineSizeMessage(combo.DataSize, operation);
    return;
  }
  // An out-of-range value clears the selection. For example, 7 with five items, or a negative
  // 4-byte value, selects -1.
  std::int32_t index = -1;
  if (ReadIndex(value, combo.DataSize, index))
    combo.setCurrentIndex(index >= 0 && index < combo.count() ? index : -1);
}

}  // namespace

void TComboBoxQIR::SetItemIndex(const void* value) { SelectIndexOf(*this, value, "SetItemIndex"); }

// A null value does nothing and shows no size message. With nothing selected, 1 and 2 bytes
// receive 0 while 4 bytes receive -1. An index too large for 1 or 2 bytes, such as 300 into one
// byte, is also written as 0.
void TComboBoxQIR::GetItemIndex(void* value) const {
  if (!value) return;
  const std::int32_t index = currentIndex();
  switch (DataSize) {
    case 1:
      *static_cast<std::uint8_t*>(value) = index >= 0 && index <= 255 ? static_cast<std::uint8_t>(index) : 0;
      break;
    case 2: {
      const std::uint16_t v = index >= 0 && index <= 65535 ? static_cast<std::uint16_t>(index) : 0;
      std::memcpy(value, &v, 2);
      break;
    }
    case 4:
      std::memcpy(value, &index, 4);
      break;
    default:
      ShowDefineSizeMessage(DataSize, "GetItemIndex");
      break;
  }
}

void TComboBoxQIR::SetDataDoItemIndex() { SelectIndexOf(*this, Data, "SetDataDoItemIndex"); }

// Unlike GetItemIndex, this leaves a 1- or 2-byte Data untouched when nothing is selected; only a
// 4-byte Data receives -1.
void TComboBoxQIR::SetItemIndexDoData() {
  if (DataSize != 1 && DataSize != 2 && DataSize != 4) {
    ShowDefineSizeMessage(DataSize, "SetItemIndexDoData");
    return;
  }
  if (!Data) return;
  const std::int32_t index = currentIndex();
  if (DataSize == 4) {
    std::memcpy(Data, &index, 4);
    return;
  }
  if (index < 0) return;  // nothing selected: the variable keeps its value
  if (DataSize == 1)
    *static_cast<std::uint8_t*>(Data) = static_cast<std::uint8_t>(index);
  else {
    const auto v = static_cast<std::uint16_t>(index);
    std::memcpy(Data, &v, 2);
  }
}

void TComboBoxQIR::SetOption(std::uint16_t option, bool on) { SetControlOption(*this, Options, option, on); }

void TComboBoxQIR::UseDialogFont() { qir::UseDialogFont(*this); }

// Keeps the index the control had on entry in EntryIndex and makes this control the dialog's
// FocusControl. Without a Dialog, only the index is kept.
void TComboBoxQIR::Enter() {
  EntryIndex = currentIndex();
  if (Dialog) Dialog->FocusControl = this;
}

namespace {

// Works on the 8-bit text from TextOf. Returns 0 for empty or all-space text; a tab counts as a
// first character.
char FirstNonSpace(const QString& text) {
  const std::string t = TextOf(text);
  for (char c : t)
    if (c != ' ') return c;
  return 0;
}

// Upper-cases the single byte through UpperStrCz and keeps the byte itself if the result comes
// back empty.
char UpperCz(char c) {
  const Str upper = UpperStrCz(std::string_view(&c, 1));
  return upper.empty() ? c : upper[0];
}

}  // namespace

// Typing the exact first letter of the current item does nothing. Otherwise the search starts
// again from the first item and compares both characters with and without upper-casing. So 'a'
// with the current item "Apple" still goes on to select the first item whose first non-space
// character is 'a' or 'A', and calls OnChange. Items with no non-space character are skipped.
void TComboBoxQIR::SearchFirstLetter(char key) {
  if (FirstNonSpace(currentText()) == key) return;
  const char upperKey = UpperCz(key);
  for (int i = 0; i < count(); ++i) {
    const char first = FirstNonSpace(itemText(i));
    if (first == 0) continue;
    const char upperFirst = UpperCz(first);
    if (first == key || first == upperKey || upperFirst == key || upperFirst == upperKey) {
      setCurrentIndex(i);
      if (OnChange) OnChange(*this);
      return;
    }
  }
}

// Only a bare left arrow is used. It sets key to 0 and returns true even when no Dialog is set to
// move the focus back.
bool TComboBoxQIR::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  if (key != vkLeft || !NoModifiers(shift)) return false;
  key = 0;
  if (Dialog) Dialog->FocusPrev();
  return true;
}

void TComboBoxQIR::SetFocus() { FocusIfUsable(*this); }

// The left-arrow path applies only when LeftArrowMovesBack is set; otherwise the left arrow keeps
// the combo box's own behaviour.
void TComboBoxQIR::keyPressEvent(QKeyEvent* event) {
  if (LeftArrowMovesBack) {
    int key = VirtualKeyOf(*event);
    if (KeyDown(key, event->modifiers())) {
      event->accept();
      return;
    }
  }
  // One printable character above space, not DEL and typed without Ctrl or Alt, goes to the
  // first-letter search and is consumed. Space, control keys and shortcuts fall through to
  // QComboBox.
  const QString typed = event->text();
  if (typed.size() == 1 && typed[0].unicode() > 32 && typed[0].unicode() != 127 &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    // A character that does not become exactly one byte is swallowed without a search.
    const std::string byte = TextOf(typed);
    if (byte.size() == 1) SearchFirstLetter(byte[0]);
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Check box and radio button

template <class Button>
void tBoolButton<Button>::Load() {
  // Load and Store do nothing while Data is null.
  if (Data) this->setChecked(*Data);
}

template <class Button>
void tBoolButton<Button>::Store() {
  if (Data) *Data = this->isChecked();
}

template <class Button>
void tBoolButton<Button>::Enter() {
  EntryChecked = this->isChecked();
  if (Dialog) Dialog->FocusControl = this;
}

template <class Button>
void tBoolButton<Button>::SetFocus() {
  FocusIfUsable(*this);
}

// These explicit instantiations match the extern declarations in the header, so these member
// definitions serve both button types.
template class tBoolButton<QCheckBox>;
template class tBoolButton<QRadioButton>;

TCheckBoxQIR::TCheckBoxQIR(QWidget* parent) : tBoolButton(parent) { SetTag(this, tgCheckBox); }

void TCheckBoxQIR::UseDialogFont() { qir::UseDialogFont(*this); }

TRadioButtonQIR::TRadioButtonQIR(QWidget* parent) : tBoolButton(parent) {
  SetTag(this, tgRadioButton);
  // Each radio button stands for its own boolean; the caller decides what
  // goes together.
  setAutoExclusive(false);
}

// ---------------------------------------------------------------------------
// Panel and bevel

TPanelQIR::TPanelQIR(QWidget* parent) : tCaptionLabel(parent) {
  SetTag(this, tgPanel);
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignCenter);
  // A new panel starts raised.
  SetBevelOuter(2);
}

// Any value other than 1 or 2 removes the frame, not only 0. The line width is reset to 1 in every
// case.
void TPanelQIR::SetBevelOuter(int style) {
  switch (style) {
    case 1:
      setFrameStyle(QFrame::Panel | QFrame::Sunken);
      break;
    case 2:
      setFrameStyle(QFrame::Panel | QFrame::Raised);
      break;
    default:
      setFrameStyle(QFrame::NoFrame);
      break;
  }
  setLineWidth(1);
}

// Unlike the label, the panel calls SyncFocus only when the linked control actually took the
// focus.
void TPanelQIR::Kliknuti() {
  if (LinkedControl && LinkedControl->isVisible() && LinkedControl->isEnabled()) {
    LinkedControl->setFocus(Qt::MouseFocusReason);
    if (auto* dialog = qobject_cast<TDialogQIR*>(window())) dialog->SyncFocus();
  }
}

void TPanelQIR::DblKliknuti() { RunDoubleClickOf(LinkedControl); }

// When the linked control cannot take the focus, the focus moves on to the next control. That
// fallback looks at the direct parent rather than the window, so it acts only when the panel sits
// directly on the dialog.
void TPanelQIR::VstupDoPanelu() {
  if (LinkedControl && LinkedControl->isVisible() && LinkedControl->isEnabled()) {
    LinkedControl->setFocus(Qt::OtherFocusReason);
    if (auto* dialog = qobject_cast<TDialogQIR*>(window())) dialog->SyncFocus();
  } else if (auto* dialog = qobject_cast<TDialogQIR*>(parentWidget())) {
    FocusNextControl(*dialog);
  }
}

void TPanelQIR::SetFocus() { FocusIfUsable(*this); }

TBevelQIR::TBevelQIR(QWidget* parent) : QFrame(parent) {
  SetTag(this, tgBevel);
  setFrameStyle(QFrame::Box | QFrame::Sunken);
  // Clicks pass through the bevel to whatever lies under its area.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// ---------------------------------------------------------------------------
// Memo

TMemoQIR::TMemoQIR(QWidget* owner) : QPlainTextEdit(owner) {
  // An owner that is not a TDialogQIR leaves the memo detached until AttachToDialog is called.
  if (auto* dialog = qobject_cast<TDialogQIR*>(owner)) AttachToDialog(dialog);
}

// Both scroll bars are always shown. With a null dialog, oOkno becomes null and nothing is
// registered.
void TMemoQIR::AttachToDialog(TDialogQIR* dialog) {
  oOkno = dialog;
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  if (dialog) dialog->AddComponent(this);
}

// Enter and Exit must come in pairs, or the dialog is left with KeyPreview off.
void TMemoQIR::Enter() {
  if (!oOkno) return;
  // Enter, the arrows and Esc act inside the memo.
  oOkno->KeyPreview = false;
  oOkno->FocusControl = this;
}

void TMemoQIR::Exit() {
  if (oOkno) oOkno->KeyPreview = true;
}

// Without a dialog the memo behaves as a plain QPlainTextEdit.
void TMemoQIR::keyPressEvent(QKeyEvent* event) {
  if (!oOkno) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  int key = VirtualKeyOf(*event);
  // A key the system has no number for (a letter outside ASCII) is typed.
  if (key == 0) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  const Qt::KeyboardModifiers shift = event->modifiers();
  // Focuses the button and syncs the dialog before clicking, so the dialog sees the focus leave
  // the memo just as with a real click. The button's Kliknuti then sees the button already
  // focused.
  const auto press = [](TButtonQIR* button) {
    button->setFocus(Qt::OtherFocusReason);
    if (auto* dialog = qobject_cast<TDialogQIR*>(button->window())) dialog->SyncFocus();
    button->click();
  };
  // A bare F2 presses the confirm button, and a bare Esc presses the back button or, without one,
  // closes the dialog. F2 with no confirm button passes on unchanged.
  if (NoModifiers(shift)) {
    if (key == vkF2 && oOkno->ConfirmButton) {
      press(oOkno->ConfirmButton);
      key = 0;
    } else if (key == vkEscape) {
      if (oOkno->BackButton)
        press(oOkno->BackButton);
      else
        oOkno->close();
      key = 0;
    }
  } else if ((shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier &&
             key == 'S' && oOkno->ConfirmButton) {
    press(oOkno->ConfirmButton);
    key = 0;
  }
  // The hook sees every key, including 0 for one already used, and may clear it. A key that ends
  // as 0 is accepted and not typed into the text.
  KeyDownHook(this, key, shift);
  if (key == 0) {
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Button

TButtonQIR::TButtonQIR(QWidget* parent) : QPushButton(parent) {
  SetTag(this, tgButton);
  // Without auto-default the button does not become the dialog's default when focused, so Enter is
  // never turned into its click.
  setAutoDefault(false);
  // The button checks the field being left itself (Kliknuti), so a mouse
  // press does not take the focus first.
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick)
      OnClick(*this);
    else
      Kliknuti(this);
  });
}

// Does nothing outside a TDialogQIR. The back button skips the focus check. Any other button moves
// the focus to itself when the focus was elsewhere, and if Valid is false after that change, the
// click is dropped and Valid reset for the next try. A button that already had the focus runs no
// check.
void TButtonQIR::Kliknuti(QObject* sender) {
  auto* dialog = qobject_cast<TDialogQIR*>(window());
  if (!dialog) return;
  const std::int32_t tag = TagOf(this);
  if (tag != tgBack) {
    // A refusal earlier in the run must not swallow this click.
    dialog->Valid = true;
    auto* self = qobject_cast<QWidget*>(sender);
    if (self && dialog->focusWidget() != self) {
      self->setFocus(Qt::OtherFocusReason);
      dialog->SyncFocus();
    }
    if (!dialog->Valid) {
      dialog->Valid = true;
      return;
    }
  }
  // The tag overrides ModalResult: tgConfirm closes with mrOk and tgBack with mrBack. Any other
  // button with ModalResult 0 leaves the dialog open and calls ForceActivate.
  int result = ModalResult;
  if (tag == tgConfirm) result = mrOk;
  if (tag == tgBack) result = mrBack;
  if (result != 0)
    dialog->done(result);
  else
    dialog->ForceActivate();
}

}  // namespace qir
