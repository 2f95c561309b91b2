/*
 * Implements a four-function calculator that hands its display text back to an input field.
 * tKalkul holds the state: the typed text in Display, operand A as text in StoredText, the pending
 * operation, and ResultShown, which marks that the display still shows a result or operand so the
 * next digit starts a new number. TKalkulatorQIR draws a fixed button grid and a display label,
 * routes button clicks and keyboard characters into tKalkul, and redraws after each. Numbers pass
 * between steps as text, written by CalculatorNumber and read back with StrToRealCz.
 */
#include "ui/Kalkul.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "ui/Bmp.h"
#include "ui/Fonts.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"

namespace qir {

// ---------------------------------------------------------------------------
// Arithmetic

std::string CalculatorNumber(double value) {
  // Zero, infinities and NaN all show as 0.
  if (value == 0 || !std::isfinite(value)) return "0";
  char buf[40];
  // Fifteen significant digits hide the noise in the last binary digits; for example, 0.1 + 0.2
  // shows as 0.3.
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s(buf);
  // A small value is written out in full: the "-" of an exponent such as
  // "5e-05" would be read back as the sign of the number.
  if (s.find("e-") != std::string::npos) {
    // Worked example: 5e-05 gives floor(log10 5e-05) = -5, so 19 decimals print
    // 0.0000500000000000000, which is trimmed below to 0.00005.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(14 - exponent, 0, 340);
    std::vector<char> fixed(static_cast<std::size_t>(decimals) + 320);
    std::snprintf(fixed.data(), fixed.size(), "%.*f", decimals, value);
    s = fixed.data();
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A locale with a decimal comma would write one here, but the calculator's text always uses a
  // dot.
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

void tKalkul::AppendChar(char c) {
  // The first key after a result or an operator starts a new number instead of extending the shown
  // one.
  if (ResultShown) {
    Display.clear();
    ResultShown = false;
  }
  std::string t = std::string(TrimStr(Display)) + c;
  // Leading zeros are stripped: display 0 plus 7 gives 07 and then 7. Display 0. plus 5 gives .5,
  // which the next step turns back into 0.5.
  const std::size_t firstNonZero = t.find_first_not_of('0');
  t.erase(0, firstNonZero == std::string::npos ? t.size() : firstNonZero);
  if (!t.empty() && t.front() == '.') t.insert(t.begin(), '0');
  Display = t;
}

void tKalkul::Point() {
  if (ResultShown) {
    Display.clear();
    ResultShown = false;
  }
  if (Display.empty() || Display == "0") Display = "0";
  if (Display.find('.') == std::string::npos) Display += '.';
}

void tKalkul::Clear() {
  Operation = opNone;
  OperandA = OperandB = Result = 0;
  Display = "0";
  ResultShown = false;
  LastCalculation.clear();
  StoredText.clear();
}

void tKalkul::BackSpace() {
  if (!Display.empty()) Display.pop_back();
  // The shortened result becomes editable: the next digit is appended instead of starting over.
  ResultShown = false;
}

void tKalkul::Operator(std::uint8_t op) {
  // Without a pending operation the display starts a new calculation: the
  // result of a finished one is not carried into it.
  const bool pending = Operation != opNone;
  if (!pending) Operation = op;
  // A first operator, or a second one with no number typed after the first, only stores the
  // display as operand A and replaces the operation. If a number was typed, the pending operation
  // is worked out first: 2 + 3 * computes 5 and then waits to multiply it.
  if (StoredText.empty() || ResultShown || !pending)
    StoredText = Display;
  else
    Equals();  // operators chain left to right
  ResultShown = true;
  // Set again after Equals, because Equals clears the operation.
  Operation = op;
}

void tKalkul::Negate() {
  // Replaces any pending operation; only the shown number is negated.
  Operation = opNegate;
  Equals();
}

void tKalkul::Percent() {
  // Combines the stored operand with the typed one and replaces the pending operation: 200 + 15 %
  // gives 200 * 15 / 100 = 30.
  Operation = opPercent;
  Equals();
}

void tKalkul::Equals() {
  OperandA = StrToRealCz(StoredText);
  const double shown = StrToRealCz(Display);
  // With no number typed since the operator, the second operand is 0: 5 + = gives 5, and 5 * =
  // gives 0.
  OperandB = ResultShown ? 0 : shown;
  switch (Operation) {
    case opAdd: Result = OperandA + OperandB; break;
    case opSubtract: Result = OperandA - OperandB; break;
    case opMultiply: Result = OperandA * OperandB; break;
    // Division by zero yields 0 instead of an infinity.
    case opDivide: Result = OperandB == 0 ? 0 : OperandA / OperandB; break;
    case opNegate: Result = -shown; break;
    case opPercent: Result = OperandA * OperandB / 100; break;
    // With no operation, = only rewrites the display in the calculator's number form.
    default: Result = shown; break;
  }
  // Three lines (A, B and the result), for example 7, 2 and 3.5 for 7 / 2, shown in the hidden
  // Label1.
  LastCalculation = CalculatorNumber(OperandA) + "\n" + CalculatorNumber(OperandB) + "\n" + CalculatorNumber(Result);
  Display = CalculatorNumber(Result);
  // The result becomes operand A for a following operator.
  StoredText = Display;
  ResultShown = true;
  Operation = opNone;
}

bool tKalkul::KeyChar(char c) {
  switch (c) {
    case '=':
    case '\r':
      Equals();
      return true;
    // The Backspace key arrives as \b and clears everything, unlike the <- button, which drops one
    // character.
    case '\b':
    case 'c':
    case 'C':
      Clear();
      return true;
    case '+': Operator(opAdd); return true;
    case '-': Operator(opSubtract); return true;
    case '*': Operator(opMultiply); return true;
    case '/': Operator(opDivide); return true;
    case '%': Percent(); return true;
    case ',':
    case '.':
      AppendChar('.');
      return true;
    default:
      if (c >= '0' && c <= '9') {
        AppendChar(c);
        return true;
      }
      // False tells the window the key was not used, so the display is not redrawn.
      return false;
  }
}

// ---------------------------------------------------------------------------
// Window

namespace {

struct tButtonDef {
  const char* caption;
  int left, top;
  bool op;  // red text
};

// Left and top are in pixels of a 4 x 5 grid with columns 45 and rows 30 apart. Operator keys get
// red text and digits the highlight colour.
constexpr tButtonDef kButtons[] = {
    {"C", 10, 50, true},    {"<-", 55, 50, true},  {"%", 100, 50, true},  {"+/-", 145, 50, true},
    {"7", 10, 80, false},   {"8", 55, 80, false},  {"9", 100, 80, false}, {"/", 145, 80, true},
    {"4", 10, 110, false},  {"5", 55, 110, false}, {"6", 100, 110, false}, {"*", 145, 110, true},
    {"1", 10, 140, false},  {"2", 55, 140, false}, {"3", 100, 140, false}, {"-", 145, 140, true},
    {"0", 10, 170, false},  {".", 55, 170, false}, {"=", 100, 170, true},  {"+", 145, 170, true},
};

QPushButton* MakeButton(QWidget* parent, const QString& caption, int left, int top, int width) {
  auto* b = new QPushButton(caption, parent);
  b->setGeometry(left, top, width, 25);
  // The display keeps the keyboard: Enter means "=", not the focused button.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TKalkulatorQIR::TKalkulatorQIR(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("KalkulatorQIR"));
  setWindowTitle(QStr("Kalkulačka"_w));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  setFixedSize(192, 238);
  const QPalette system = QApplication::palette();
  QPalette pal = palette();
  // The window takes the system highlight colour, and the display its highlighted-text colour.
  pal.setColor(QPalette::Window, system.color(QPalette::Highlight));
  setPalette(pal);
  setAutoFillBackground(true);
  // The dialog itself takes the keyboard, since no button can hold focus.
  setFocusPolicy(Qt::StrongFocus);

  Vstup = new QLabel(QStringLiteral("0"), this);
  Vstup->setObjectName(QStringLiteral("Vstup"));
  Vstup->setGeometry(10, 10, 175, 25);
  Vstup->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Vstup->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Vstup->setFont(SystemFont("MS Sans Serif", 13, false));
  QPalette vp = Vstup->palette();
  vp.setColor(QPalette::WindowText, system.color(QPalette::HighlightedText));
  Vstup->setPalette(vp);

  for (const tButtonDef& d : kButtons) {
    QPushButton* b = MakeButton(this, QString::fromLatin1(d.caption), d.left, d.top, 40);
    QPalette bp = b->palette();
    bp.setColor(QPalette::ButtonText, d.op ? QColor(Qt::red) : system.color(QPalette::Highlight));
    b->setPalette(bp);
    const std::string caption = d.caption;
    // The caption is copied into the lambda and selects the action; any caption not listed is a
    // digit and goes to AppendChar.
    connect(b, &QPushButton::clicked, this, [this, caption] {
      if (caption == "C") State.Clear();
      else if (caption == "<-") State.BackSpace();
      else if (caption == "%") State.Percent();
      else if (caption == "+/-") State.Negate();
      else if (caption == "/") State.Operator(opDivide);
      else if (caption == "*") State.Operator(opMultiply);
      else if (caption == "-") State.Operator(opSubtract);
      else if (caption == "+") State.Operator(opAdd);
      else if (caption == "=") State.Equals();
      else if (caption == ".") State.Point();
      else State.AppendChar(caption[0]);
      // Show also takes the focus back to the dialog after the click.
      Show();
    });
  }

  BitBtn_Vlozit = MakeButton(this, QStringLiteral("&O.K."), 10, 205, 85);
  BitBtn_Vlozit->setToolTip(QStr("vložení výsledku do editované položky <F2>"_w));
  BitBtn_Vlozit->setIcon(Picture(tPicture::Confirm));
  connect(BitBtn_Vlozit, &QPushButton::clicked, this, [this] { done(1); });
  BitBtn_Esc = MakeButton(this, QStr("&Zpět"_w), 100, 205, 85);
  BitBtn_Esc->setToolTip(QStr("ukončení činnosti kalkulačky <Esc>"_w));
  BitBtn_Esc->setIcon(Picture(PictureOfKind(9)));  // the ignore kind
  connect(BitBtn_Esc, &QPushButton::clicked, this, [this] { done(mrBack); });

  Label1 = new QLabel(QStringLiteral("Label1"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->hide();

  setFocus();
}

void TKalkulatorQIR::SetDisplay(std::string_view text) {
  // An empty field text starts the display at 0.
  State.Display = text.empty() ? std::string("0") : std::string(text);
  Show();
}

void TKalkulatorQIR::Show() {
  Vstup->setText(QStr(State.Display));
  Label1->setText(QStr(State.LastCalculation));
  setFocus();
}

QPushButton* TKalkulatorQIR::Button(std::string_view caption) const {
  const QString wanted = QStr(caption);
  // Compares the shown text, so captions must be given with their & marks, as in &O.K.
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == wanted) return b;
  return nullptr;
}

void TKalkulatorQIR::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
  // F2 without modifiers confirms, like the O.K. button; the keypad flag is ignored.
  if (key == Qt::Key_F2 && (shift & ~Qt::KeypadModifier) == Qt::NoModifier) {
    key = 0;
    done(1);
  }
}

bool TKalkulatorQIR::FormKeyPress(char key) {
  // Esc arrives from keyPressEvent as character 27 and ends the calculator with mrBack.
  if (key == 27) {
    done(mrBack);
    return true;
  }
  const bool used = State.KeyChar(key);
  if (used) Show();
  return used;
}

void TKalkulatorQIR::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  FormKeyDown(key, event->modifiers());
  if (key == 0) return;
  char c = 0;
  switch (event->key()) {
    case Qt::Key_Escape: c = 27; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: c = '\r'; break;
    case Qt::Key_Backspace: c = '\b'; break;
    default: {
      const QString text = event->text();
      // Any other key counts through its text only when that is a single ASCII character; keys
      // without text, such as arrows, and non-ASCII letters are ignored.
      if (text.size() == 1 && text[0].unicode() < 128) c = static_cast<char>(text[0].unicode());
    }
  }
  if (c != 0) FormKeyPress(c);
  // Every key stays with the calculator.
  event->accept();
}

int RunCalculator(std::string& display) {
  TKalkulatorQIR window(QApplication::activeWindow());
  window.SetDisplay(display);
  const int result = RunModal(window);
  // The field's text changes only on confirmation.
  if (result == mrOk) display = window.DisplayText();
  return result;
}

}  // namespace qir
