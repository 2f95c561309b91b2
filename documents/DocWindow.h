// The window in which a document is edited.
//
// A code-built dialog: the header object builds its panel at the top, the
// lines object its lines panel (headings, row panels, totals) below, and the
// document its ending buttons in the bottom line. The window owns the
// keyboard: the lines see every key first (KeyFilter, then KeyDispatcher;
// a read-only window passes only the viewing keys on), then the window moves the focus between fields and
// lines, scrolls, inserts and deletes lines, clicks the ending buttons and
// asks the quit question on Esc. It keeps the note of the whole document,
// offers a bar of small hot-key buttons, and, when allowed, can be resized
// and remembers its placement in the parameters vault (group ModuleNumber()
// + 400, item the resize mode).
#pragma once

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/Str.h"
#include "ui/Dialog.h"

class QPushButton;

namespace qir {

class TDocument;
class TDocHeader;
class TDocLines;
class TProgressBarPanel;

// Commands the window makes of keys with Ctrl or Alt before it acts on them
// (they reach no control).
inline constexpr int kDocCmdCopyDocument = 0x10001;   // Alt F7
inline constexpr int kDocCmdNotes = 0x10002;          // Ctrl Enter
inline constexpr int kDocCmdFirstLine = 0x10003;      // Ctrl Home
inline constexpr int kDocCmdLastLine = 0x10004;       // Ctrl End
inline constexpr int kDocCmdCopyLineAbove = 0x10005;  // Ctrl F5
inline constexpr int kDocCmdDeleteLine = 0x10006;     // Ctrl U
inline constexpr int kDocCmdInsertLine = 0x10007;     // Ctrl I
inline constexpr int kDocCmdNewLine = 0x10008;        // Ctrl N

// The hot-key buttons, in the order of the window's references.
enum class tDocHotkey {
  F1,
  F7,
  AltF7,
  Down,
  Up,
  PageDown,
  PageUp,
  CtrlEnd,
  CtrlHome,
  CtrlI,
  CtrlN,
  CtrlU,
  CtrlEnter
};
inline constexpr int kDocHotkeyCount = 13;

class TClassOknoDokladu : public TDialogQIR {
  Q_OBJECT
 public:
  using TDialogQIR::TDialogQIR;
  TDocument* Document = nullptr;
  TDocHeader* Header = nullptr;
  TDocLines* Lines = nullptr;
};

class TOknoDokladu : public TClassOknoDokladu {
  Q_OBJECT
 public:
  explicit TOknoDokladu(QWidget* parent = nullptr);
  ~TOknoDokladu() override;

  // readOnly from the flags 0x0008 or 0x0020; chooses the key handler.
  void Init(std::uint16_t flags);
  void Attach(TDocument* document, TDocHeader* header, TDocLines* lines);
  // Mode 5 to 14 sets a minimum client height of 342.
  void SetResizable(bool allow, std::uint16_t mode);
  // The small hot-key buttons whose tokens the key list holds, placed in a
  // row on `parent` (counter: the buttons already in the row).
  void BuildHotkeyBar(QWidget* parent, std::uint8_t& counter, std::string_view keyList);
  void HotkeyButtonClick(QPushButton* button, int key, Qt::KeyboardModifiers shift);
  std::unique_ptr<TProgressBarPanel> CreateProgressBar(std::int32_t maximum);
  // The exit check of an input field (and a combo box's exit handler);
  // false when the field refused its value and kept the focus.
  static bool ValidateControl(TDialogQIR& form, QWidget* control);
  // The sum handler of the active field receives its value.
  void RefreshSum();
  // PageDown puts the focus into the current row; Shift PageUp on the row of
  // line 1 back into the header. True when used (for the lines' dispatcher).
  bool LinesPageKeys(Qt::KeyboardModifiers shift, int key);
  bool EnterCheck(bool flag, bool withValue);
  // The row of a row panel's Tag (Tag div 10), 0 for the header or a Tag
  // beyond the rows.
  std::int32_t RowOfTag(std::int32_t tag) const;
  // The row whose panel holds the control (0: the header).
  std::int32_t RowOfControl(const QWidget* control) const;

  // Follows the document's flags: a read-only window takes ReadOnlyKeyDown
  // and disables the hot-key buttons that change lines.
  void SetReadOnly(bool readOnly);
  // The control the run puts the focus on when the window shows (null: the
  // first usable control).
  void SetInitialFocus(QWidget* control);
  // Ends the modal run with the result (an ending button decided).
  void EndWith(int result);
  bool Ended() const { return closing_; }

  // The key handlers (the window's OnKeyDown is one of them); key 0
  // afterwards means taken.
  void KeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
  void ReadOnlyKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

  // Ctrl Enter in the header: the document note in the notes editor.
  void EditDocumentNote();
  // The note of the whole document (line 0 of the notes).
  const std::string& DocumentNote() const { return documentNote_; }
  void SetDocumentNote(std::string text) { documentNote_ = std::move(text); }

  bool ReadOnly = false;
  std::array<QPointer<QPushButton>, kDocHotkeyCount> HotkeyButtons{};
  QPointer<QWidget> HeaderFocusControl;
  // The header's field handlers: the focus passes from one control to
  // another (the left one has accepted its value).
  std::function<void(QWidget* from, QWidget* to)> HeaderFocusPassing;
  bool KeysBlocked = false;
  bool Resizable = false;
  std::int32_t MinimumClientHeight = 0;
  std::int32_t MinimumWidth = 0;
  bool NoPlacementRestore = false;
  bool Prepared = false;
  std::uint16_t PlacementGroup = 0;
  std::uint16_t ResizeMode = 0;
  // The window that opened the document (a list window shows the load's
  // progress in its buttons); none: a wait window.
  QPointer<QWidget> OwnerWindow;

 protected:
  void FocusPassing(QWidget* from, QWidget* to) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool HandleKey(QObject* sender, QKeyEvent* event);
  void FormActivate();
  void FormDeactivate();
  void FormCanResize(bool byUser);
  void ActLines(std::int32_t row, int& key, Qt::KeyboardModifiers shift);
  void ActHeader(int& key, Qt::KeyboardModifiers shift);
  void ActEverywhere(int& key, Qt::KeyboardModifiers shift);
  void ClickEndButton(QPushButton* button, bool takeFocus);
  void KeepColumn(std::int32_t row, int column);
  int ColumnOfFocus() const;
  bool Editable() const;

  std::string documentNote_;
  bool readOnlyHandler_ = false;
  bool closing_ = false;  // an ending button closes the window
  bool initialFocusSet_ = false;
  QPointer<QWidget> initialFocus_;
  QSize lastSize_;
};

}  // namespace qir
