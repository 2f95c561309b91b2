/*
 * Builds the program's message, busy and decision windows, its colour table and its stack of
 * status texts. SetColorScheme installs the focus-marking proxy style and fills ColorTable, which
 * the message and decision windows read when they are built. A TMessageWindow wraps its text into
 * fixed-width lines, sizes and places a TMessageForm on a 80×25 text grid, and is shown modally or
 * left open until Done frees it. Decision windows give each answer a button whose modal result is
 * 100 times its number. The status stack needs HeadStatusBar set before any push, set or pop.
 */
#include "ui/Screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "base/Text.h"
#include "ui/Bmp.h"
#include "ui/Fonts.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// Either mark ends a line when wrapping; NextWord returns a mark as a word of its own.
constexpr char kEndOfText = 3;   // ends a message text
constexpr char kLineBreak = 14;  // breaks a message line
constexpr int kMaxLines = 20;
// Pixel cap on a message window's height; lines beyond it are cut off by the label.
constexpr int kMaxMessageHeight = 372;
// A decision window takes its buttons' extent as its width only when that is narrower than this.
constexpr int kDecisionScreenWidth = 640;

// A QPointer turns null when the main form is deleted, so MainForm never hands out a dangling
// pointer.
QPointer<QWidget> gMainForm;
// When valid and non-empty, this size overrides the primary screen's.
QSize gScreenSize;

bool IsBreak(char c) { return c == kEndOfText || c == kLineBreak; }

// The next word of a message text (trimmed), removed from the text: a line
// mark alone, or the text up to a space or a line mark.
std::string NextWord(std::string& text) {
  text = std::string(TrimView(text));
  if (text.empty()) return {};
  std::size_t end;
  if (IsBreak(text[0])) {
    end = 1;
  } else {
    const std::size_t space = text.find(' ');
    // A mark before any space ends the word without taking the mark: "ab\x0Ecd" yields "ab" and
    // leaves "\x0Ecd", so the next call returns the mark alone; "ab cd" yields "ab" and leaves
    // "cd".
    const std::size_t mark = text.find_first_of("\x03\x0E");
    if (mark != std::string::npos && (space == std::string::npos || mark < space))
      end = mark;
    else if (space != std::string::npos)
      end = space + 1;
    else
      end = text.size();
  }
  std::string word(TrimView(std::string_view(text).substr(0, end)));
  text = std::string(TrimView(std::string_view(text).substr(end)));
  return word;
}

// Callers pass the word with a trailing space, hence the trim before comparing with the "^C" and
// "^N" markers.
bool IsLineEnd(std::string_view word) {
  const std::string_view t = TrimView(word);
  return t == "^C" || t == "^N" || (!word.empty() && IsBreak(word.front()));
}

// One row per message kind, indexed by kind: the title, whether the error colours are used, the
// icon, and whether the window has an O.K. button and may be closed by the user.
struct tKindRow {
  std::string_view caption;
  bool errorColors;
  QStyle::StandardPixmap icon;
  bool hasIcon;
  bool hasButton;
};

const tKindRow& KindRow(std::uint8_t kind) {
  static const tKindRow rows[] = {
      {"", false, QStyle::SP_CustomBase, false, true},
      {" INFORMACE", false, QStyle::SP_MessageBoxInformation, true, true},
      {" CHYBA", true, QStyle::SP_MessageBoxWarning, true, true},
      {" ROZHODNUTÍ"_w, false, QStyle::SP_MessageBoxQuestion, true, true},
      {"", false, QStyle::SP_CustomBase, false, false},
      {"", false, QStyle::SP_ComputerIcon, true, false},
      {" VÝZVA"_w, false, QStyle::SP_MessageBoxWarning, true, true},
      {"", false, QStyle::SP_DesktopIcon, true, false},
  };
  // Kinds from 8 upward fall back to row 0.
  return rows[kind < 8 ? kind : 0];
}

// A 32×32 icon in the top-left corner of the parent.
QLabel* MakeIcon(QWidget* parent, QStyle::StandardPixmap which) {
  auto* icon = new QLabel(parent);
  icon->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
  icon->setGeometry(0, 0, 32, 32);
  return icon;
}

QRect DesktopRect() { return QRect(QPoint(0, 0), ScreenSize()); }

// Uses the window's current size, so it must follow setFixedSize.
void CentreOn(QWidget& window, const QRect& area) {
  window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

void CentreOnMainForm(QWidget& window) {
  QWidget* main = MainForm();
  // A window centred on itself would use its own old geometry, so it falls back to the desktop.
  CentreOn(window, main && main != &window ? main->frameGeometry() : DesktopRect());
}

// A button caption of an answer: the first "~" marks the hot key.
QString AnswerCaption(std::string_view answer) {
  std::string caption;
  bool marked = false;
  for (char c : answer) {
    if (c != '~') {
      caption += c;
    } else if (!marked) {
      caption += '&';
      marked = true;
    }
  }
  return QStr(TrimView(caption));
}

// The hot-key letter of a caption ("&O.K." -> 'o'), or a null character.
QChar HotKeyOf(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return caption[i + 1].toLower();
  }
  return {};
}

// The result is read before Done deletes the form.
int ShowModalAndFree(TMessageWindow& window) {
  const int result = window.ShowModal();
  window.Done();
  return result;
}

// 50 columns, row 0, centred, at most 70 columns wide with text longer than 64 characters wrapped,
// which leaves a margin of 6.
std::unique_ptr<TMessageWindow> StandardWindow(std::uint8_t kind, std::string_view text,
                                               std::string_view second) {
  return std::make_unique<TMessageWindow>(text, second, 50, 0, kind, true, 70, 64);
}

// The window keeps a title bar but gets no close button, and stays until its caller frees it; null
// when no form was built.
std::unique_ptr<TMessageWindow> ShowNonModalKind(std::uint8_t kind, std::string_view text) {
  auto window = StandardWindow(kind, text, {});
  if (!window->Window()) return nullptr;
  window->Window()->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  window->ShowNonModal();
  return window;
}

// The look of the controls over the platform style. The styles mark a
// focused button only after the Tab key, but the system moves the focus by
// Enter and from code (Enter in the last field goes to O.K.): a focused
// button always carries a frame in the focused-option colour.
class tControlStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  // Unfocused buttons and all other controls are drawn as usual. A focused button gets the
  // keyboard-focus state, so the platform draws its own focus cue, and then a 2-pixel frame inset
  // by one pixel. The frame uses the palette's highlight while ColorTable has no valid
  // focused-option colour.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* button = element == CE_PushButton ? qstyleoption_cast<const QStyleOptionButton*>(option) : nullptr;
    if (!button || !(button->state & State_HasFocus)) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    QStyleOptionButton marked(*button);
    marked.state |= State_KeyboardFocusChange;
    QProxyStyle::drawControl(element, &marked, painter, widget);
    const QColor color = ColorTable.FocusedOptionColor.isValid() ? ColorTable.FocusedOptionColor
                                                                 : button->palette.color(QPalette::Highlight);
    painter->save();
    painter->setPen(QPen(color, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(button->rect).adjusted(1, 1, -1, -1));
    painter->restore();
  }
};

// Installed only in a widget application, and only once, so repeated SetColorScheme calls do not
// stack proxies.
void InstallControlStyle() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (dynamic_cast<tControlStyle*>(QApplication::style())) return;
  // A fresh copy of the platform style as the base: the application deletes
  // the style it replaces.
  QApplication::setStyle(new tControlStyle(QApplication::style()->name()));
}

}  // namespace

// ---------------------------------------------------------------------------
// Colour table

void SetColorScheme(std::uint8_t scheme) {
  // Scheme 1 follows the system palette; any other value gives the fixed colour set below.
  InstallControlStyle();
  // Reset first, so a field that no scheme sets keeps its default, invalid colour.
  ColorTable = tColorTable{};
  const QPalette pal = QGuiApplication::palette();
  const QColor buttonFace = pal.color(QPalette::Active, QPalette::Button);
  const QColor windowText = pal.color(QPalette::Active, QPalette::WindowText);
  const QColor window = pal.color(QPalette::Active, QPalette::Base);
  const QColor grayText = pal.color(QPalette::Disabled, QPalette::Text);
  const QColor activeCaption = pal.color(QPalette::Active, QPalette::Highlight);
  const QColor tooltip = pal.color(QPalette::Inactive, QPalette::ToolTipBase);
  const QColor buttonHighlight = pal.color(QPalette::Active, QPalette::Light);

  tColorTable& t = ColorTable;
  // The same in every scheme.
  t.OptionColor = buttonFace;
  t.FocusedOptionColor = activeCaption;
  t.InfoColor = tooltip;
  t.InfoTextColor = windowText;
  t.ToolPanelColor = buttonFace;
  t.ToolPanelTextColor = windowText;

  if (scheme == 1) {
    t.DialogColor = buttonFace, t.DialogTextColor = windowText;
    t.InputColor = window, t.InputTextColor = windowText;
    t.DisabledInputColor = window, t.DisabledInputTextColor = grayText;
    t.LabelColor = buttonFace, t.LabelTextColor = windowText;
    t.ChoiceColor = window, t.ChoiceTextColor = windowText;
    t.PanelColor = buttonFace, t.PanelTextColor = windowText;
    t.HighlightColor = buttonHighlight, t.HighlightTextColor = windowText;
    t.LineColor = buttonFace, t.LineTextColor = windowText;
    t.ActiveLineColor = activeCaption, t.ActiveLineTextColor = window;
    t.DifferenceColor = buttonHighlight, t.DifferenceTextColor = windowText;
    t.SelectedColor = activeCaption, t.SelectedTextColor = window;
    t.ListColor = window, t.ListTextColor = windowText;
    t.ListWindowColor = buttonFace, t.ListWindowTextColor = windowText;
    t.MessageColor = buttonFace, t.MessageTextColor = windowText;
    t.ErrorColor = buttonFace, t.ErrorTextColor = windowText;
    t.UseSystemColors = true;
    return;
  }

  // Every scheme other than 1 uses these fixed colours, whatever the system palette.
  const QColor blue(0, 0, 159), purple(176, 0, 166), crimson(172, 2, 45);
  const QColor cyan(0, 255, 255), white(255, 255, 255);
  t.DialogColor = blue, t.DialogTextColor = cyan;
  t.InputColor = purple, t.InputTextColor = cyan;
  t.DisabledInputColor = QColor(192, 192, 192), t.DisabledInputTextColor = QColor(128, 128, 128);
  t.LabelColor = blue, t.LabelTextColor = cyan;
  t.ChoiceColor = purple, t.ChoiceTextColor = cyan;
  t.PanelColor = blue, t.PanelTextColor = cyan;
  t.HighlightColor = blue, t.HighlightTextColor = cyan;
  t.LineColor = blue, t.LineTextColor = cyan;
  t.ActiveLineColor = purple, t.ActiveLineTextColor = white;
  t.DifferenceColor = crimson, t.DifferenceTextColor = white;
  t.SelectedColor = crimson, t.SelectedTextColor = white;
  t.ListColor = purple, t.ListTextColor = cyan;
  t.ListWindowColor = blue, t.ListWindowTextColor = cyan;
  t.MessageColor = QColor(0, 128, 128), t.MessageTextColor = QColor(255, 255, 0);
  t.ErrorColor = crimson, t.ErrorTextColor = white;
  t.UseSystemColors = false;
}

// An invalid colour leaves that role unchanged. Auto-fill is needed for the window colour to be
// painted behind a child widget.
void SetWindowColors(QWidget& widget, const QColor& background, const QColor& text) {
  QPalette pal = widget.palette();
  if (background.isValid()) {
    pal.setColor(QPalette::Window, background);
    widget.setAutoFillBackground(true);
  }
  if (text.isValid()) pal.setColor(QPalette::WindowText, text);
  widget.setPalette(pal);
}

// Adds the Base and Text roles, which item views and edit fields paint with.
void SetListColors(QWidget& widget, const QColor& background, const QColor& text) {
  SetWindowColors(widget, background, text);
  QPalette pal = widget.palette();
  if (background.isValid()) pal.setColor(QPalette::Base, background);
  if (text.isValid()) pal.setColor(QPalette::Text, text);
  widget.setPalette(pal);
}

// ---------------------------------------------------------------------------
// Screen and main window

QWidget* MainForm() { return gMainForm.data(); }
void SetMainForm(QWidget* form) { gMainForm = form; }

// Tries the override first, then the primary screen, and falls back to 640×480 when there is no
// screen.
QSize ScreenSize() {
  if (gScreenSize.isValid() && !gScreenSize.isEmpty()) return gScreenSize;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->geometry().size();
  return {640, 480};
}

void SetScreenSize(QSize size) { gScreenSize = size; }

// Clamps to the 1-based 80×25 text grid: (0, 0, 100, 30) gives (1, 1, 80, 25).
tScreenRect MakeScreenRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  const auto col = [](std::int16_t c) { return std::clamp<std::int32_t>(c, 1, 80); };
  const auto row = [](std::int16_t r) { return std::clamp<std::int32_t>(r, 1, 25); };
  return {col(left), row(top), col(right), row(bottom)};
}

int LongestLineLength(std::string_view text) {
  int longest = 0;
  while (true) {
    const std::size_t cr = text.find('\r');
    if (cr == std::string_view::npos) return std::max(longest, static_cast<int>(text.size()));
    // The '\r' counts toward the line it ends: "ab\rcdef" gives max(3, 4) = 4.
    longest = std::max(longest, static_cast<int>(cr) + 1);
    text.remove_prefix(cr + 1);
  }
}

// ---------------------------------------------------------------------------
// Buttons and forms

TKlep::TKlep(const QString& caption, int modalResult, QWidget* parent)
    : QPushButton(caption, parent), ModalResult(modalResult) {
  // A ModalResult of 0 leaves the dialog open, so the click only runs the other handlers connected
  // to it.
  connect(this, &QPushButton::clicked, this, [this] {
    if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && ModalResult != 0)
      dialog->done(ModalResult);
  });
}

// Esc on a button closes its dialog with mrBack, whatever the button's ModalResult; an event
// filter installed on the button sees the key first.
void TKlep::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(mrBack);
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void TMessageForm::keyPressEvent(QKeyEvent* event) {
  // The search is recursive, so it also finds buttons placed in a child content widget, as
  // decision windows do.
  const auto buttons = findChildren<TKlep*>();
  if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
    event->accept();
    return;
  }
  // Esc closes the form only when it has a button.
  if (event->key() == Qt::Key_Escape) {
    if (UserCloses) done(mrBack);
    event->accept();
    return;
  }
  const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // A letter or digit typed with no modifier, with Alt or with Shift clicks the first visible,
  // enabled button whose hot key matches.
  if ((mods == Qt::NoModifier || mods == Qt::AltModifier || mods == Qt::ShiftModifier) &&
      event->text().size() == 1 && event->text()[0].isLetterOrNumber()) {
    const QChar letter = event->text()[0].toLower();
    for (TKlep* button : buttons) {
      if (button->isVisible() && button->isEnabled() && HotKeyOf(button->text()) == letter) {
        button->click();
        event->accept();
        return;
      }
    }
  }
  QDialog::keyPressEvent(event);
}

// A window without a button ignores closing by the window manager; only Done removes it.
void TMessageForm::closeEvent(QCloseEvent* event) {
  if (!UserCloses) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Message windows

TMessageWindow::TMessageWindow(std::string_view text, std::string_view second, std::uint8_t width,
                               std::uint8_t topRow, std::uint8_t kind, bool centred, std::uint16_t maxWidth,
                               std::uint16_t maxLength)
    : Kind(kind), Width(width) {
  MessageMaxWidth = maxWidth;
  MessageMaxLength = maxLength;
  // With the defaults from StandardWindow this is 70 - 64 = 6 columns.
  MessageMargin = static_cast<std::uint16_t>(maxWidth - maxLength);
  // Line breaks become kLineBreak marks, so WrapText treats them as forced breaks.
  FirstText = ReplaceChar(Str(text), '\r', kLineBreak);
  SecondText = ReplaceChar(Str(second), '\r', kLineBreak);
  // WrapText must run first: it may set Width and it sets LineCount, which Rows and LeftCol use.
  WrapText();
  // Three rows beyond the text lines; the label below shows exactly Rows - 3 lines.
  Rows = static_cast<std::uint8_t>(LineCount + 3);
  LeftCol = (ScreenSize().width() / kColumnWidth - Width) / 2;
  RightCol = LeftCol + Width;

  const tKindRow& row = KindRow(kind);
  window_ = std::make_unique<TMessageForm>();
  // A window without a button stays until its caller frees it.
  window_->UserCloses = row.hasButton;
  QDialog& w = *window_;
  w.setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  // A one-line message with a button gets a fifth row: LineCount 1 gives Rows 4, so rowCount is 5.
  const int rowCount = Rows == 4 && row.hasButton ? Rows + 1 : Rows;
  const int height = std::min(rowCount * kMessageRowHeight, kMaxMessageHeight);
  const int pixelWidth = Width * kColumnWidth;
  w.setFixedSize(pixelWidth, height);

  if (centred) {
    // The text-grid rows are kept for callers; on a 25-row grid Rows 5 gives rows 10 to 14. The
    // pixel position comes from the centring.
    TopRow = (25 - Rows) / 2;
    BottomRow = TopRow + Rows - 1;
    CentreOnMainForm(w);
  } else {
    // A full-width window sits just above the bottom of the grid, ending on row 23.
    if (MessageMaxWidth == 80) {
      BottomRow = 23;
      TopRow = 24 - Rows;
    } else {
      TopRow = topRow;
      BottomRow = TopRow + Rows - 1;
    }
    w.move(LeftCol * kColumnWidth, TopRow * kMessageRowHeight);
  }

  w.setWindowTitle(QStr(row.caption));
  SetWindowColors(w, row.errorColors ? ColorTable.ErrorColor : ColorTable.MessageColor,
                  row.errorColors ? ColorTable.ErrorTextColor : ColorTable.MessageTextColor);
  w.setFont(RoleFont(tFontRole::Message));

  // Each line is preceded by a newline, so the label's text starts with an empty line.
  std::string labelText;
  for (int i = 0; i < Rows - 3; ++i) labelText += "\n" + Lines[i].str();
  TextLabel = new QLabel(QStr(labelText), &w);
  TextLabel->setTextFormat(Qt::PlainText);
  TextLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  TextLabel->setGeometry(0, 0, pixelWidth, height);

  if (row.hasButton) {
    OkButton = new TKlep(QStringLiteral("&O.K."), mrBack, &w);
    OkButton->setIcon(Picture(tPicture::Confirm));
    OkButton->setGeometry(pixelWidth - 76, height - 57, 64, 26);
    OkButton->setPalette(QApplication::palette());  // its own colours, not the window's
    // Focus on O.K. lets Enter confirm the message at once.
    OkButton->setFocus();
  }
  if (row.hasIcon) Icon = MakeIcon(&w, row.icon);
}

TMessageWindow::~TMessageWindow() { window_.reset(); }

// When Width is 0, a text longer than MessageMaxLength takes MessageMaxWidth and a shorter one
// takes its length plus the margin. Either way it is raised to at least 37: a 20-character text
// with margin 6 gives 26, raised to 37, so LineWidth is 31.
void TMessageWindow::WrapText() {
  if (Width == 0)
    Width = static_cast<std::uint8_t>(FirstText.size() > MessageMaxLength ? MessageMaxWidth
                                                                          : FirstText.size() + MessageMargin);
  if (Width < 37) Width = 37;
  LineWidth = static_cast<std::uint8_t>(Width - MessageMargin);

  for (auto& line : Lines) line.clear();
  LineCount = 0;
  // Each stored line is cut to 76 characters; LineCount is the highest line number stored.
  const auto store = [this](int n, std::string_view line) {
    Lines[n - 1] = line.substr(0, 76);
    LineCount = std::max(LineCount, n);
  };

  std::string first = FirstText.str();
  std::string second = SecondText.str();
  std::string current;
  int n = 1;
  // Words are taken from the first text, then from the second, until both are empty.
  while (!(TrimView(first).empty() && TrimView(second).empty())) {
    std::string word;
    if (TrimView(first).empty()) {
      // The second text begins on a new line.
      first = std::string(TrimView(second));
      second.clear();
      word = std::string(1, kLineBreak);
    } else {
      // Every word carries a trailing space, which counts toward the line width.
      word = NextWord(first) + " ";
    }
    // Whether any word is left after this one.
    const bool more = !TrimView(first).empty() || !TrimView(second).empty();
    const bool lineEnd = IsLineEnd(word);
    const bool fits = current.size() + word.size() <= LineWidth;

    if (!lineEnd && fits && more) {
      current += word;
      continue;
    }
    // The last word joins the line when it fits or the line is empty; otherwise it goes on the
    // next line, if that line is within kMaxLines.
    if (!lineEnd && !more) {
      if (fits || current.empty()) {
        store(n, current + word);
      } else {
        store(n, current);
        if (n < kMaxLines) store(n + 1, word);
      }
      break;
    }
    if (!lineEnd && current.empty()) {
      current = word;  // longer than a line: it stands alone, cut when stored
      continue;
    }
    // The line is full or ended by a mark. A mark starts the next line empty; a word that did not
    // fit starts it. Wrapping stops after kMaxLines lines.
    store(n, current);
    if (!more || ++n > kMaxLines) break;
    current = lineEnd ? std::string() : word;
  }
  // An empty text still gives one blank line, so the window keeps a text row.
  if (LineCount == 0) {
    Lines[0] = " ";
    LineCount = 1;
  }
}

int TMessageWindow::ShowModal() {
  // Returns 0 once Done has freed the form.
  if (!window_) return 0;
  const int result = RunModal(*window_);
  ProcessMessages();
  return result;
}

void TMessageWindow::ShowNonModal() {
  if (!window_) return;
  window_->show();
  // repaint paints at once rather than waiting for the event loop.
  window_->repaint();
  ProcessMessages();
}

// The child widgets die with the form, so their pointers are cleared; after this, ShowModal and
// ShowNonModal do nothing.
void TMessageWindow::Done() {
  window_.reset();
  TextLabel = nullptr;
  OkButton = nullptr;
  Icon = nullptr;
  ProcessMessages();
}

int ShowMessageWindow(std::uint8_t kind, std::string_view text, std::string_view second, bool blocking) {
  std::string prepared;
  // Only a non-blocking error without a second text gets the end mark: "Fail" becomes "Fail" plus
  // kEndOfText. A text that already ends in a mark, including a trailing '\r' that was replaced,
  // is left as it is.
  if (kind == mkError && second.empty() && !blocking) {
    // The error message marks the end of its text itself.
    prepared = ReplaceChar(Str(text), '\r', kLineBreak).str();
    if (prepared.empty() || !IsBreak(prepared.back())) prepared += kEndOfText;
    text = prepared;
  }
  auto window = StandardWindow(kind, text, second);
  if (!window->Window()) return 0;
  // A blocking window differs only by the note added to its title.
  if (blocking) window->Window()->setWindowTitle(window->Window()->windowTitle() + QStr(kBlockingNote));
  return ShowModalAndFree(*window);
}

void ShowErrorBlocking(std::string_view text) { ShowMessageWindow(mkError, text, {}, true); }
void ShowErrorWithCaption(std::string_view text, std::string_view second) {
  ShowMessageWindow(mkError, text, second);
}
int ShowInfoBlocking(std::string_view text) { return ShowMessageWindow(mkInfo, text, {}, true); }
int ShowInfoWithTitle(std::string_view text, std::string_view second) {
  return ShowMessageWindow(mkInfo, text, second);
}
int ShowInfoWithTitleBlocking(std::string_view text, std::string_view second) {
  return ShowMessageWindow(mkInfo, text, second, true);
}
int ShowPromptMessage(std::string_view text) { return ShowMessageWindow(mkPrompt, text); }

std::unique_ptr<TMessageWindow> ShowNoticeWindow(std::string_view text) {
  return ShowNonModalKind(mkNotice, text);
}
std::unique_ptr<TMessageWindow> ShowBusyWindow(std::string_view text) {
  return ShowNonModalKind(mkBusy, text);
}

namespace {

// Esc on the breakable window or its button breaks the work off instead of
// closing the window.
class tBreakKeys final : public QObject {
 public:
  // Parented to the form, so it is deleted with it.
  tBreakKeys(std::function<void()> onBreak, QObject* parent) : QObject(parent), onBreak_(std::move(onBreak)) {}

 protected:
  // Other events pass through; Esc is consumed, so neither TKlep nor TMessageForm closes the
  // window on it.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    onBreak_();
    return true;
  }

 private:
  std::function<void()> onBreak_;
};

}  // namespace

// The busy kind has no button of its own, so a break button with ModalResult 0 is added. The
// window is application-modal while shown non-modally, so other windows take no input while the
// caller works. It stays open until the caller frees it.
std::unique_ptr<TMessageWindow> ShowBreakableBusyWindow(std::string_view text, std::function<void()> onBreak) {
  auto window = StandardWindow(mkBusy, text, {});
  QDialog* w = window->Window();
  if (!w) return nullptr;
  w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  w->setWindowModality(Qt::ApplicationModal);
  // ModalResult 0: a click does not close the window. It stands in the two
  // rows below the text that a message window keeps for its button.
  auto* button = new TKlep(QStr(kBreakButtonCaption), 0, w);
  button->setPalette(QApplication::palette());
  const int width = std::max(96, button->sizeHint().width());
  // Centred horizontally, 10 pixels above the bottom, at least 96 pixels wide.
  button->setGeometry((w->width() - width) / 2, w->height() - 26 - 10, width, 26);
  // The lambda copies onBreak before the next line moves it into the filter; swapping the two
  // lines would leave the lambda with an empty function.
  QObject::connect(button, &QPushButton::clicked, w, [onBreak] { onBreak(); });
  auto* keys = new tBreakKeys(std::move(onBreak), w);
  w->installEventFilter(keys);
  button->installEventFilter(keys);
  button->setFocus();
  window->ShowNonModal();
  return window;
}

// A plain Qt box titled with the application name, used, for example, when HeadStatusBar is
// missing.
void ShowVclMessage(std::string_view text) {
  QMessageBox box;
  box.setWindowTitle(QCoreApplication::applicationName());
  box.setText(QStr(text));
  box.setStandardButtons(QMessageBox::Ok);
  RunModal(box);
}

// ---------------------------------------------------------------------------
// Decision windows

std::unique_ptr<TMessageForm> BuildDecisionWindow(std::string_view text,
                                                  std::span<const std::string_view> answers,
                                                  int defaultAnswer, std::string_view caption) {
  // Only the first ten answers are looked at; empty ones are skipped and each is cut to 60
  // characters. Button i (from 0) returns 100 * (i + 1).
  std::vector<std::string_view> chosen;
  for (std::size_t i = 0; i < answers.size() && i < 10; ++i)
    if (!answers[i].empty()) chosen.push_back(answers[i].substr(0, 60));

  std::string body(text);
  // Marks become '\r', so the line count and the longest line can be measured.
  std::replace(body.begin(), body.end(), kLineBreak, '\r');

  // Line breaks plus 5, at least 6, then one less past each of 9, 14 and 19: 12 breaks give 17,
  // then 16, then 15.
  int rows = std::max<int>(static_cast<int>(std::count(body.begin(), body.end(), '\r')) + 5, 6);
  if (rows > 19) --rows;
  if (rows > 14) --rows;
  if (rows > 9) --rows;

  // The answers' lengths plus 2 each, or the longest line in the first 255 characters plus 4,
  // whichever is larger, clamped to 20 to 80.
  int columns = 0;
  for (std::string_view answer : chosen) columns += static_cast<int>(answer.size()) + 2;
  columns = std::max(columns, LongestLineLength(std::string_view(body).substr(0, 255)) + 4);
  columns = std::clamp(columns, 20, 80);

  auto form = std::make_unique<TMessageForm>();
  form->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  form->setWindowTitle(QStr(caption.empty() ? " ROZHODNUTÍ"_w : caption));
  SetWindowColors(*form, ColorTable.MessageColor, ColorTable.MessageTextColor);
  form->setFont(RoleFont(tFontRole::Message));

  int width = columns * kColumnWidth;
  const int height = rows * kMessageRowHeight;
  auto* content = new QWidget(form.get());

  // One leading '\r' and all trailing ones are dropped.
  if (!body.empty()) {
    if (body.front() == '\r') body.erase(0, 1);
    while (!body.empty() && body.back() == '\r') body.pop_back();
  }
  std::replace(body.begin(), body.end(), '\r', '\n');
  auto* label = new QLabel(QStr(body), content);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);

  const int n = static_cast<int>(chosen.size());
  // The buttons share the width equally, less 8 pixels each. With a width of 400 and two answers
  // each is 192: they start at x = 5 and 201, x ends at 397, then 405 after the next line, which
  // becomes the width.
  const int buttonWidth = n > 0 ? width / n - 8 : 0;
  int x = 5;
  for (int i = 0; i < n; ++i) {
    auto* button = new TKlep(AnswerCaption(chosen[i]), 100 * (i + 1), content);
    button->setGeometry(x, (rows - 3) * kMessageRowHeight, buttonWidth, 23);
    button->setPalette(QApplication::palette());
    // defaultAnswer counts from 1.
    if (i + 1 == defaultAnswer) button->setFocus();
    x += buttonWidth + 4;
  }
  x += 8;
  if (x < kDecisionScreenWidth) width = x;

  // The label leaves 65 pixels at the bottom for the buttons.
  label->setGeometry(1, 1, width - 8, height - 65);
  MakeIcon(content, QStyle::SP_MessageBoxQuestion);
  content->setFixedSize(width, height);
  form->setFixedSize(width, height);

  QWidget* main = MainForm();
  // Centred on the main form only when the window fits inside it.
  if (main && height <= main->height() && width <= main->width())
    CentreOn(*form, main->frameGeometry());
  else
    CentreOn(*form, DesktopRect());

  const QSize screen = ScreenSize();
  // Past the screen less 30 pixels, the content goes into a scroll area with bars only on the cut
  // sides, and the form shrinks to the cut size.
  const bool cutHeight = height > screen.height() - 30;
  const bool cutWidth = width > screen.width() - 30;
  if (cutHeight || cutWidth) {
    auto* scroll = new QScrollArea(form.get());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(cutHeight ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(cutWidth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // The content paints its own background inside the scroll area's viewport.
    content->setAutoFillBackground(true);
    const QSize cut(cutWidth ? screen.width() - 30 : width, cutHeight ? screen.height() - 30 : height);
    form->setFixedSize(cut);
    scroll->setGeometry(0, 0, cut.width(), cut.height());
    CentreOn(*form, DesktopRect());
  }
  return form;
}

int AskDecision(std::string_view text, std::span<const std::string_view> answers, int defaultAnswer) {
  auto form = BuildDecisionWindow(text, answers, defaultAnswer);
  const int result = RunModal(*form);
  ProcessMessages();
  form.reset();
  // Integer division turns a button's 100 * n back into its answer number n.
  return result / 100;
}

int AskDecisionBlocking(std::string_view text, std::span<const std::string_view> answers, int defaultAnswer) {
  const std::string caption = std::string(" ROZHODNUTÍ"_w) + std::string(kBlockingNote);
  auto form = BuildDecisionWindow(text, answers, defaultAnswer, caption);
  const int result = RunModal(*form);
  ProcessMessages();
  form.reset();
  return result / 100;
}

bool AskYesNo(std::string_view text, std::string_view answer1, std::string_view answer2,
              std::uint16_t defaultAnswer) {
  // True only for the first answer; the default is clamped to 255.
  return AskDecision(text, {answer1, answer2}, std::min<int>(defaultAnswer, 255)) == 1;
}

bool AskYesNoBlocking(std::string_view text, std::string_view answer1, std::string_view answer2,
                      std::uint16_t defaultAnswer) {
  return AskDecisionBlocking(text, {answer1, answer2}, std::min<int>(defaultAnswer, 255)) == 1;
}

// ---------------------------------------------------------------------------
// Status-text stack

TStatusBar::TStatusBar(int panelCount, QWidget* parent) : QStatusBar(parent) {
  // The last panel gets stretch 1, so it takes the rest of the width.
  for (int i = 0; i < panelCount; ++i) {
    auto* panel = new QLabel(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    addWidget(panel, i + 1 == panelCount ? 1 : 0);
    panels_.push_back(panel);
  }
}

QLabel* TStatusBar::Panel(int index) const {
  // An index out of range gives null, which SetPanelText and PanelText ignore.
  return index >= 0 && index < PanelCount() ? panels_[static_cast<std::size_t>(index)] : nullptr;
}

void TStatusBar::SetPanelText(int index, const QString& text) {
  if (QLabel* panel = Panel(index)) panel->setText(text);
}

QString TStatusBar::PanelText(int index) const {
  const QLabel* panel = Panel(index);
  return panel ? panel->text() : QString();
}

namespace {

// Status texts go to the third panel.
constexpr int kStatusPanel = 2;
constexpr std::uint16_t kMaxStatusLevel = 20;

// Without HeadStatusBar every status call shows a message and does nothing else.
bool StatusBarReady() {
  if (HeadStatusBar) return true;
  ShowVclMessage("Nebyl inicializován HeadStatusBar."_w);
  return false;
}

void ShowStatusPanel(std::string_view text) {
  Str shown(text);
  // The level follows in brackets: "Saving" at level 2 shows "Saving  [2]".
  shown.append("  [" + std::to_string(StatusLevel) + "]");
  HeadStatusBar->SetPanelText(kStatusPanel, QStr(shown));
  ProcessMessages();
}

void SetLevelText(std::string_view text) {
  // Cut to 100 characters and trimmed, with one leading space; the result is stored at the current
  // level so that a pop can show it again.
  const ShortStr<100> given(text);
  const Str shown = " " + TrimStr(given);
  StatusTexts[StatusLevel - 1] = shown;
  ShowStatusPanel(shown);
}

}  // namespace

void PushStatusText(std::string_view text) {
  // At level 20 a further push is ignored.
  if (!StatusBarReady() || StatusLevel >= kMaxStatusLevel) return;
  ++StatusLevel;
  SetLevelText(text);
}

void SetStatusBarText(std::string_view text) {
  // Replaces the current level's text; at level 0 nothing happens.
  if (!StatusBarReady() || StatusLevel == 0) return;
  SetLevelText(text);
}

void PopStatusText() {
  if (!StatusBarReady() || StatusLevel == 0) return;
  --StatusLevel;
  // Back at level 0 the panel is emptied; otherwise the previous level's text is shown again.
  if (StatusLevel == 0) {
    HeadStatusBar->SetPanelText(kStatusPanel, QString());
    ProcessMessages();
    return;
  }
  ShowStatusPanel(StatusTexts[StatusLevel - 1]);
}

}  // namespace qir
