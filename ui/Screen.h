// The screen of the system: the colour table, the message and decision
// windows, and the status-text stack of the main window.
//
// Message and decision windows are built in code on the grid of an 80 x 25
// character screen: a text column is 8 pixels wide, a text row of a message
// window 19 pixels high; sizes are client sizes. Texts are windows-1250.
//
// ShowErrorMessage and ShowInfoMessage (base/UiPort.h) reach these windows
// through the window port (ui/WindowPort.h); the other message functions are
// declared here.
#pragma once

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QStatusBar>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Cp1250.h"
#include "base/Str.h"
#include "base/UiPort.h"

class QLabel;

namespace qir {

// ---------------------------------------------------------------------------
// Colour table

struct tColorTable {
  QColor DialogColor, DialogTextColor;
  QColor InputColor, InputTextColor;
  QColor DisabledInputColor, DisabledInputTextColor;
  QColor LabelColor, LabelTextColor;
  QColor ChoiceColor, ChoiceTextColor;
  QColor PanelColor, PanelTextColor;
  QColor OptionColor, FocusedOptionColor;
  QColor InfoColor, InfoTextColor;
  QColor HighlightColor, HighlightTextColor;
  QColor LineColor, LineTextColor;
  QColor ActiveLineColor, ActiveLineTextColor;
  QColor DifferenceColor, DifferenceTextColor;
  QColor SelectedColor, SelectedTextColor;
  QColor ToolPanelColor, ToolPanelTextColor;
  QColor ListColor, ListTextColor;
  QColor ListWindowColor, ListWindowTextColor;
  QColor MessageColor, MessageTextColor;
  QColor ErrorColor, ErrorTextColor;
  // Code-built dialogs take the three-dimensional look of the system.
  bool UseSystemColors = false;
};

inline tColorTable ColorTable;
// The installation's scheme number; the shell stores it at start-up.
inline std::uint8_t ColorSchemeNumber = 1;

// Scheme 1 takes the user's desktop colours (read when called), any other
// number the fixed colours of the character-screen look. Windows built
// afterwards take the new colours. The first call also puts the system's
// control look (a focus mark on buttons) over the application's style.
void SetColorScheme(std::uint8_t scheme);

// ---------------------------------------------------------------------------
// Screen and main window

// The main window: message windows are centred on it and progress panels
// stand on it. Nothing until the shell sets it.
QWidget* MainForm();
void SetMainForm(QWidget* form);

// The screen size in pixels: the primary screen's, or the size set here (an
// empty size goes back to the real one).
QSize ScreenSize();
void SetScreenSize(QSize size);

inline constexpr int kColumnWidth = 8;
inline constexpr int kMessageRowHeight = 19;

struct tScreenRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// Columns clamped to 1..80, rows to 1..25.
tScreenRect MakeScreenRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);

// Gives a window or control its background and text colour (invalid colours,
// before SetColorScheme, leave the toolkit's).
void SetWindowColors(QWidget& widget, const QColor& background, const QColor& text);
// The same for a control that shows its own text area (a list, an edit): its
// base and text colours as well.
void SetListColors(QWidget& widget, const QColor& background, const QColor& text);

// The longest line of a text whose lines end with a carriage return; a line
// followed by one counts it.
int LongestLineLength(std::string_view text);

// ---------------------------------------------------------------------------
// Message windows

// The button of message and decision windows: Esc on it closes its window
// with result 2; a click closes it with ModalResult.
class TKlep : public QPushButton {
  Q_OBJECT
 public:
  TKlep(const QString& caption, int modalResult, QWidget* parent);
  int ModalResult = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The form of a message or decision window: the hot-key letter of a button
// (with or without Alt) presses it, and Esc or the close box closes it with
// result 2 unless it is a notice that only its caller closes.
class TMessageForm : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
  bool UserCloses = true;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

// Message kinds 0 to 7.
inline constexpr std::uint8_t mkPlain = 0;
inline constexpr std::uint8_t mkInfo = 1;
inline constexpr std::uint8_t mkError = 2;
inline constexpr std::uint8_t mkDecision = 3;
inline constexpr std::uint8_t mkNotice = 4;
inline constexpr std::uint8_t mkBusy = 5;
inline constexpr std::uint8_t mkPrompt = 6;
inline constexpr std::uint8_t mkApplication = 7;

// Limits of the wrapping, stored by every TMessageWindow.
inline std::uint16_t MessageMaxWidth = 70;
inline std::uint16_t MessageMaxLength = 60;
inline std::uint16_t MessageMargin = 10;

// Added to the caption of a window shown while the caller holds locks.
inline constexpr std::string_view kBlockingNote = "   [Blokujete ostatní uživatele !]"_w;

class TMessageWindow {
 public:
  // Builds the window without showing it. width 0: from the text.
  TMessageWindow(std::string_view text, std::string_view second, std::uint8_t width, std::uint8_t topRow,
                 std::uint8_t kind, bool centred, std::uint16_t maxWidth, std::uint16_t maxLength);
  ~TMessageWindow();
  TMessageWindow(const TMessageWindow&) = delete;
  TMessageWindow& operator=(const TMessageWindow&) = delete;

  // The modal result (2 however the window closes); 0 without a window.
  int ShowModal();
  // Shows and paints the window at once; it stays until Done.
  void ShowNonModal();
  // Frees the window.
  void Done();

  // Splits the two texts into Lines by the line width.
  void WrapText();

  QDialog* Window() const { return window_.get(); }
  QLabel* TextLabel = nullptr;
  TKlep* OkButton = nullptr;
  QLabel* Icon = nullptr;

  std::uint8_t Kind = 0;
  std::uint8_t LineWidth = 0;
  std::uint8_t Width = 0;  // columns
  std::uint8_t Rows = 1;   // text lines + 3
  std::int32_t LeftCol = 0, TopRow = 0, RightCol = 0, BottomRow = 0;
  std::array<ShortStr<76>, 20> Lines;  // Lines[0] is line 1
  int LineCount = 0;
  Str FirstText;
  Str SecondText;

 private:
  std::unique_ptr<TMessageForm> window_;
};

// The message functions: a centred window 50 columns wide. The blocking
// variants add "   [Blokujete ostatní uživatele !]" to the caption; they are
// used while shared files are locked.
int ShowMessageWindow(std::uint8_t kind, std::string_view text, std::string_view second = {},
                      bool blocking = false);
void ShowErrorBlocking(std::string_view text);
void ShowErrorWithCaption(std::string_view text, std::string_view second);
int ShowInfoBlocking(std::string_view text);
int ShowInfoWithTitle(std::string_view text, std::string_view second);
int ShowInfoWithTitleBlocking(std::string_view text, std::string_view second);
int ShowPromptMessage(std::string_view text);
// Non-modal windows without button and border icons; the caller frees them.
std::unique_ptr<TMessageWindow> ShowNoticeWindow(std::string_view text);
std::unique_ptr<TMessageWindow> ShowBusyWindow(std::string_view text);
// The busy window of work the user may break off: its button "Přerušit" and
// Esc call onBreak, and the window stays until its caller frees it. It takes
// the input of the program's other windows while it is shown, so that the
// button answers also over a modal window of the caller.
inline constexpr std::string_view kBreakButtonCaption = "&Přerušit"_w;
std::unique_ptr<TMessageWindow> ShowBreakableBusyWindow(std::string_view text, std::function<void()> onBreak);
// The toolkit's plain message box.
void ShowVclMessage(std::string_view text);

// ---------------------------------------------------------------------------
// Decision windows

// Answers: up to 10, of which the first 60 characters count; empty ones are
// skipped and the others numbered 1..n. "~" marks the hot-key letter.
// Returns the chosen answer, 0 for Esc or the close box.
std::unique_ptr<TMessageForm> BuildDecisionWindow(std::string_view text,
                                                  std::span<const std::string_view> answers,
                                                  int defaultAnswer, std::string_view caption = {});
int AskDecision(std::string_view text, std::span<const std::string_view> answers, int defaultAnswer);
inline int AskDecision(std::string_view text, std::initializer_list<std::string_view> answers,
                       int defaultAnswer) {
  return AskDecision(text, std::span(answers.begin(), answers.size()), defaultAnswer);
}
int AskDecisionBlocking(std::string_view text, std::span<const std::string_view> answers, int defaultAnswer);
inline int AskDecisionBlocking(std::string_view text, std::initializer_list<std::string_view> answers,
                               int defaultAnswer) {
  return AskDecisionBlocking(text, std::span(answers.begin(), answers.size()), defaultAnswer);
}
// True when answer 1 was chosen.
bool AskYesNo(std::string_view text, std::string_view answer1, std::string_view answer2,
              std::uint16_t defaultAnswer);
bool AskYesNoBlocking(std::string_view text, std::string_view answer1, std::string_view answer2,
                      std::uint16_t defaultAnswer);

// ---------------------------------------------------------------------------
// Status-text stack

// A status bar of numbered panels; the stack writes panel 2.
class TStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit TStatusBar(int panelCount, QWidget* parent = nullptr);
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  QLabel* Panel(int index) const;
  void SetPanelText(int index, const QString& text);
  QString PanelText(int index) const;

 private:
  std::vector<QLabel*> panels_;
};

inline QPointer<TStatusBar> HeadStatusBar;
inline std::uint16_t StatusLevel = 0;
inline std::array<ShortStr<100>, 20> StatusTexts;  // StatusTexts[0] is level 1

void PushStatusText(std::string_view text);
void SetStatusBarText(std::string_view text);
void PopStatusText();

}  // namespace qir
