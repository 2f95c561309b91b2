// The code-built dialog on a character grid, and its builders.
//
// A TDialogQIR is filled in code: one builder call per control with its grid
// position (a column is 8 pixels, a row 21), its binding to a caller's
// variable, its caption and its hint; then the standard confirm and back
// buttons. Enter and the arrows move between controls, Esc leaves, F2
// confirms, F7 opens the help of a field, F11 the calculator.
//
// The controls are told apart by their tag (TagOf): 1 input field, 2 combo
// box, 3 confirm button, 4 back button, 5 panel, 8 check box, 9 label, 10 tool
// button of a list window, 11 bevel, 12 other button, 13 radio button.
//
// The variables are written from the controls whenever the dialog loses
// activation and when it closes. A run that ends with Esc or the back button
// puts the bound variables back as they were when Execute began, so a caller
// never sees a half-edited value it did not confirm.
#pragma once

#include <QPointer>
#include <Qt>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "base/ComboItems.h"
#include "ui/Dial_Anc.h"

class QTabWidget;
class QFont;
class QAbstractButton;

namespace qir {

class TPrvek;
class TLabelQIR;
class TButtonQIR;
class TComboBoxQIR;
class TPanelQIR;
class TBevelQIR;
class TCheckBoxQIR;
class TRadioButtonQIR;

// Tags of dialog controls.
inline constexpr std::int32_t tgField = 1;
inline constexpr std::int32_t tgComboBox = 2;
inline constexpr std::int32_t tgConfirm = 3;
inline constexpr std::int32_t tgBack = 4;
inline constexpr std::int32_t tgPanel = 5;
inline constexpr std::int32_t tgCheckBox = 8;
inline constexpr std::int32_t tgLabel = 9;
inline constexpr std::int32_t tgToolButton = 10;
inline constexpr std::int32_t tgBevel = 11;
inline constexpr std::int32_t tgButton = 12;
inline constexpr std::int32_t tgRadioButton = 13;

// Grid of code-built dialogs.
inline constexpr int kGridColumn = 8;
inline constexpr int kGridRow = 21;
// The width of a standard button in columns.
inline constexpr int kButtonColumns = 11;

// A placement value that keeps the current one.
inline constexpr std::int32_t kKeepPlacement = 2147483647;

struct tPlacement {
  bool Maximized = false;
  std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// Edges a control keeps its distance to when the dialog is resized.
enum tAnchor : std::uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

class TDialogQIR : public TDialogQIR_Ancestor {
  Q_OBJECT
 public:
  explicit TDialogQIR(QWidget* parent = nullptr);
  ~TDialogQIR() override;

  QPointer<QWidget> FocusControl;
  TPrvek* LastField = nullptr;
  TLabelQIR* LastLabel = nullptr;
  TButtonQIR* LastButton = nullptr;
  TComboBoxQIR* LastComboBox = nullptr;
  TPanelQIR* LastPanel = nullptr;
  TBevelQIR* LastBevel = nullptr;
  TCheckBoxQIR* LastCheckBox = nullptr;
  TRadioButtonQIR* LastRadioButton = nullptr;
  TPrvek* SuField = nullptr;
  TPrvek* AeField = nullptr;
  TLabelQIR* SuLabel = nullptr;
  TLabelQIR* AeLabel = nullptr;
  TButtonQIR* BackButton = nullptr;
  TButtonQIR* ConfirmButton = nullptr;
  bool Valid = true;
  std::int32_t LastModalResult = 0;
  std::int32_t MaxWidth = 0, MaxHeight = 0;  // 0: the screen size
  std::int32_t DesignWidth = 0, DesignHeight = 0;
  bool PlacementPending = false;
  tPlacement Placement;
  // The dialog sees the keys of its controls first (off while a memo has the focus).
  bool KeyPreview = true;

  // Overridable operations.
  virtual bool HandleEnter() { return false; }
  virtual bool HandleDown() { return false; }
  virtual bool HandleUp() { return false; }
  virtual bool HandleEsc() { return false; }
  virtual bool ExecuteDone() { return true; }
  virtual bool Ciselnik(bool moveNext);
  virtual void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) {}
  virtual void BeforeFree() {}
  // The focus passes from one control to another: the leave handler of
  // `from` has accepted and `to` is not entered yet (`from` is null for the
  // first control). Windows that group their controls in panels follow the
  // focus from panel to panel here.
  virtual void FocusPassing(QWidget* from, QWidget* to) {}

  void Setup(int col, int row, int cols, int rows, std::string_view caption, std::string_view hint);
  // Runs the dialog until ExecuteDone agrees; true when the last run was confirmed.
  bool Execute();

  void DataToControls();
  void ControlsToData();

  TDialogQIR* SetFocusControl(QWidget* control);
  void ClearFocusControl();
  void FocusPrev();
  void FocusFirstEnabled();
  static bool IsUsableControl(const QWidget* control);
  void ForceActivate();
  void SetPlacement(bool maximized, std::int32_t left, std::int32_t top, std::int32_t width,
                    std::int32_t height);

  // The key handling of the dialog; key 0 afterwards means handled.
  void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
  // Limits a new size of a resizable dialog.
  bool FormCanResize(int& newWidth, int& newHeight) const;

  // Builders. Columns and rows count from 1 for fields, labels, combo boxes,
  // check and radio boxes; from 0 for buttons, panels and bevels.
  bool InsertField(TPrvek* existing, QWidget* parentPanel, std::uint16_t col, std::uint16_t row,
                   std::uint16_t length, std::uint16_t decimals, std::uint8_t dataType,
                   std::string_view picture, void* data, std::int32_t dataSize, std::string_view hint);
  bool InsertLabelIn(QWidget* parentPanel, std::uint16_t col, std::uint16_t row, std::string_view caption,
                     std::string_view hint);
  bool InsertLabel(std::uint16_t col, std::uint16_t row, std::string_view caption, std::string_view hint);
  bool InsertButton(std::uint16_t col, std::uint16_t row, std::uint16_t reserved, std::uint16_t rows,
                    std::string_view caption, std::string_view hint);
  bool InsertButtons(int confirmCol, int row, std::string_view confirmCaption, std::string_view confirmHint,
                     int backCol, int backRow, std::string_view backCaption, std::string_view backHint);
  bool InsertComboBox(TComboBoxQIR* existing, QWidget* parent, std::uint16_t col, std::uint16_t row,
                      std::uint16_t width, tComboItems items, void* data, std::int32_t dataSize,
                      std::string_view hint);
  bool InsertCheckBox(TCheckBoxQIR* existing, QWidget* parent, std::uint16_t col, std::uint16_t row,
                      std::uint16_t width, bool* data, std::string_view caption, std::string_view hint);
  bool InsertRadioButton(TRadioButtonQIR* existing, QWidget* parent, std::uint16_t col, std::uint16_t row,
                         std::uint16_t width, bool* data, std::string_view caption, std::string_view hint);
  bool InsertPanel(std::uint16_t col, std::uint16_t row, std::uint16_t cols, std::uint16_t rows,
                   std::string_view text);
  bool InsertBevel(std::uint16_t col, std::uint16_t row, std::uint16_t cols, std::uint16_t rows,
                   std::string_view text);
  bool InsertPrvek(std::uint16_t col, std::uint16_t row, std::uint16_t length, std::uint16_t decimals,
                   std::uint8_t dataType, std::string_view picture, void* data, std::int32_t dataSize,
                   std::string_view labelCaption, std::string_view hint);
  bool InsertComboBoxLabeled(std::uint16_t col, std::uint16_t row, std::uint16_t width, tComboItems items,
                             void* data, std::int32_t dataSize, std::string_view labelCaption,
                             std::string_view hint);
  // bevelStyle: 0 none, 1 lowered, 2 raised (the panel's outer edge).
  bool InsertPanelPrvek(QWidget* parent, std::uint16_t col, std::uint16_t row, int leftShift, int topShift,
                        std::uint16_t length, std::uint16_t decimals, std::uint8_t dataType,
                        std::string_view picture, int bevelStyle, void* data, std::int32_t dataSize,
                        std::string_view caption, std::string_view hint);

  void SetLastAnchors(std::uint8_t anchors);
  void SetAnchors(QWidget* control, std::uint8_t anchors);

  // The controls the dialog owns, in the order they were inserted (controls
  // owned by a panel are not among them).
  const std::vector<QPointer<QWidget>>& Components() const { return components_; }
  void AddComponent(QWidget* control);

  // Puts the focus back on a control without running the enter and leave
  // handlers (a field that refused its value keeps the focus).
  void RefocusQuietly(QWidget* control);
  // Runs the enter (and leave) handlers for the control that has the focus
  // now, when focusing it sent no focus event (the window was not active).
  void SyncFocus();
  // The control the dialog last entered.
  QWidget* EnteredControl() const { return entered_; }
  // Makes the dialog's size limits follow DesignWidth/Height and MaxWidth/Height.
  void ApplySizeLimits();

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend void MakeFormResizable(TDialogQIR& dialog);
  struct tAnchored {
    QPointer<QWidget> control;
    std::uint8_t anchors = 0;
    QRect bounds;      // when anchored
    QSize parentSize;  // when anchored
  };
  struct tSnapshot {
    void* data = nullptr;
    std::vector<unsigned char> bytes;
  };

  void Watch(QWidget* control);
  bool PreviewKey(QWidget* control, QKeyEvent* event);
  bool FocusEntered(QWidget* control);  // false: the focus went back
  void FormShow();
  void FormActivate();
  void TakeSnapshot();
  void RestoreSnapshot();

  std::vector<QPointer<QWidget>> components_;
  std::vector<tAnchored> anchored_;
  std::vector<tSnapshot> snapshot_;
  QPointer<QWidget> entered_;
  bool inTransition_ = false;
  bool resizable_ = false;
};

// Creates a dialog owned by the application and sets it up; null when it
// cannot be created.
TDialogQIR* NewDialog(int col, int row, int cols, int rows, std::string_view caption, std::string_view hint);
// BeforeFree, destroys the dialog, nulls the variable, lets pending events run.
void FreeDialog(TDialogQIR*& dialog);

// The next control in tab order (tab stops not required); nothing on a form
// without controls.
void FocusNextControl(QWidget& form);
void MakeFormResizable(TDialogQIR& dialog);
// The client height becomes the bottom of the back button plus 6 pixels.
void FitClientHeight(TDialogQIR& dialog);
// The calculator on its own; its result is not used.
void ShowCalculator();
// Page Down / Page Up without modifiers turn the pages round.
void PageControlHotKey(QTabWidget& pages, int& key, Qt::KeyboardModifiers shift);
// "Courier New" 10 bold.
QFont& SetDialogFont(QFont& font);
void UseDialogFont(QWidget& control);

void ShiftBounds(QWidget* control, int leftDelta, int topDelta, int widthDelta, int heightDelta);
void ShiftLastField(TDialogQIR& dialog, int leftDelta, int topDelta, int widthDelta, int heightDelta);
void ShiftLastCombo(TDialogQIR& dialog, int leftDelta, int topDelta, int widthDelta, int heightDelta);
void ShiftLastButtons(TDialogQIR& dialog, int leftDelta, int topDelta, int widthDelta, int heightDelta);
void PlaceOnGrid(QWidget* control, std::uint8_t col, std::uint8_t row, std::uint8_t cols, std::uint8_t rows);
// Kind 1 O.K., 9 ignore, ... (0 removes the picture); the modal result becomes 0.
void SetButtonKind(QAbstractButton* button, std::uint8_t kind);

// Tool buttons (tag 10) of a container, switched off while a list window
// works and back on afterwards: only those that were visible and enabled.
struct tSavedButton {
  std::int32_t Number = 0;  // position among the container's components + 1; 0 ends the list
  bool Visible = false;
  bool Enabled = false;
};
struct tSavedButtons {
  static constexpr int kCapacity = 31;
  tSavedButton Entries[kCapacity];
};
void EnableTaggedButtons(QWidget& container, tSavedButtons& saved, bool enable);

}  // namespace qir
