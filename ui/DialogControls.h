// The bound controls of code-built dialogs besides the input field: a label
// that focuses its field and copies its caption to the clipboard, a combo box
// bound to an index variable of 1, 2 or 4 bytes, a check box and a radio
// button bound to a boolean, a panel that can stand for a field, a bevel, a
// memo that keeps the dialog's keys for itself, and a button that checks the
// field being left before it confirms.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdint>
#include <functional>
#include <string_view>

namespace qir {

class TDialogQIR;

// Saved look of a control highlighted while its caption is copied.
struct tHighlightSave {
  bool ParentColor = false;
  QColor Color;
  QColor FontColor;
  bool AutoFill = false;
};

// A caption control: the right button copies the caption to the clipboard
// (highlighted until released), a left click and a double click go to the
// control's own Kliknuti and DblKliknuti.
class tCaptionLabel : public QLabel {
 public:
  using QLabel::QLabel;

  tHighlightSave Saved;
  bool Highlighted = false;

  virtual void Kliknuti() = 0;
  virtual void DblKliknuti() = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TLabelQIR : public tCaptionLabel {
  Q_OBJECT
 public:
  explicit TLabelQIR(QWidget* parent = nullptr);

  std::uint16_t Options = 3;

  void Kliknuti() override;
  void DblKliknuti() override;
  void SetOption(std::uint16_t option, bool on);
  void UseDialogFont();
  // The caption in windows-1250, with "&" as written.
  void SetCaption(std::string_view caption);
};

class TComboBoxQIR : public QComboBox {
  Q_OBJECT
 public:
  explicit TComboBoxQIR(QWidget* parent = nullptr);

  void* Data = nullptr;
  std::int32_t DataSize = 0;  // 1, 2 or 4
  std::uint16_t Options = 3;
  std::int32_t EntryIndex = -1;
  TDialogQIR* Dialog = nullptr;
  // Called when the first-letter search selects an item (and when the user picks one).
  std::function<void(TComboBoxQIR&)> OnChange;
  // Set by callers that want the left arrow to move to the previous control.
  bool LeftArrowMovesBack = false;

  void SetItemIndex(const void* value);
  void GetItemIndex(void* value) const;
  void SetDataDoItemIndex();
  void SetItemIndexDoData();
  void SetOption(std::uint16_t option, bool on);
  void UseDialogFont();
  void Enter();
  // The first-letter search; the windows-1250 character typed.
  void SearchFirstLetter(char key);
  // The left-arrow handler a caller may attach; true when it used the key.
  bool KeyDown(int& key, Qt::KeyboardModifiers shift);
  void SetFocus();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A check box or radio button bound to a boolean.
template <class Button>
class tBoolButton : public Button {
 public:
  using Button::Button;

  bool* Data = nullptr;
  bool EntryChecked = false;
  TDialogQIR* Dialog = nullptr;

  void Load();
  void Store();
  void Enter();
  void SetFocus();
};

extern template class tBoolButton<QCheckBox>;
extern template class tBoolButton<QRadioButton>;

class TCheckBoxQIR : public tBoolButton<QCheckBox> {
  Q_OBJECT
 public:
  explicit TCheckBoxQIR(QWidget* parent = nullptr);

  void UseDialogFont();
};

class TRadioButtonQIR : public tBoolButton<QRadioButton> {
  Q_OBJECT
 public:
  explicit TRadioButtonQIR(QWidget* parent = nullptr);
};

class TPanelQIR : public tCaptionLabel {
  Q_OBJECT
 public:
  explicit TPanelQIR(QWidget* parent = nullptr);

  QWidget* LinkedControl = nullptr;

  void Kliknuti() override;
  void DblKliknuti() override;
  void VstupDoPanelu();
  void SetFocus();
  // 0 none, 1 lowered, 2 raised.
  void SetBevelOuter(int style);
};

class TBevelQIR : public QFrame {
  Q_OBJECT
 public:
  explicit TBevelQIR(QWidget* parent = nullptr);
};

class TMemoQIR : public QPlainTextEdit {
  Q_OBJECT
 public:
  // Attaches itself when the owner is a dialog.
  explicit TMemoQIR(QWidget* owner = nullptr);

  TDialogQIR* oOkno = nullptr;

  void AttachToDialog(TDialogQIR* dialog);
  void Enter();
  void Exit();
  virtual void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class TButtonQIR : public QPushButton {
  Q_OBJECT
 public:
  explicit TButtonQIR(QWidget* parent = nullptr);

  // The result the dialog closes with when the button is clicked (0: none).
  int ModalResult = 0;
  // A caller's own click handler replaces Kliknuti.
  std::function<void(TButtonQIR&)> OnClick;

  void Kliknuti(QObject* sender);
};

// The caption as put on the clipboard: without "&" and line feeds, carriage
// returns as spaces, trimmed.
QString ClipboardCaption(const QString& caption);

}  // namespace qir
