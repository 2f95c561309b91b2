// The calculator: four operations, per cent and sign change; its result can
// be put into the field being edited.
//
// tKalkul is the arithmetic of the window without the window: the display
// text and the pending operation. TKalkulatorQIR shows it on its buttons.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "base/Str.h"

class QLabel;
class QPushButton;

namespace qir {

// Operation codes.
inline constexpr std::uint8_t opNone = 0;
inline constexpr std::uint8_t opAdd = 1;
inline constexpr std::uint8_t opSubtract = 2;
inline constexpr std::uint8_t opMultiply = 3;
inline constexpr std::uint8_t opDivide = 4;
inline constexpr std::uint8_t opNegate = 5;
inline constexpr std::uint8_t opPercent = 6;

struct tKalkul {
  std::uint8_t Operation = opNone;
  double OperandA = 0, OperandB = 0, Result = 0;
  // The display holds a result (or an operator was just pressed): the next
  // digit starts a new number.
  bool ResultShown = false;
  // The first operand as it was displayed.
  Str StoredText;
  // The display ("." as the decimal point).
  std::string Display = "0";
  // The last calculation: operand A, operand B and the result on three lines.
  std::string LastCalculation;

  // A digit or "." typed into the display.
  void AppendChar(char c);
  // The point button: adds "." unless the number has one.
  void Point();
  void Clear();
  void BackSpace();
  // +, -, *, / (opAdd .. opDivide); chains left to right.
  void Operator(std::uint8_t op);
  void Negate();
  void Percent();
  void Equals();
  // A typed character: digits, "," and ".", "=" and Enter, Backspace (acts
  // as C), "c"/"C" and the operator characters. False for other characters.
  bool KeyChar(char c);
};

// The display form of a value: the shortest general form of 15 significant
// digits with "." as the decimal point; a small value without an exponent.
std::string CalculatorNumber(double value);

class TKalkulatorQIR : public QDialog {
  Q_OBJECT
 public:
  explicit TKalkulatorQIR(QWidget* parent = nullptr);

  tKalkul State;

  QLabel* Vstup = nullptr;
  QLabel* Label1 = nullptr;  // hidden: the last calculation
  QPushButton* BitBtn_Vlozit = nullptr;
  QPushButton* BitBtn_Esc = nullptr;

  // Shows a display text given by the caller (as if typed).
  void SetDisplay(std::string_view text);
  // The display text (windows-1250, "." as the decimal point).
  std::string DisplayText() const { return State.Display; }

  void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
  // True when the character was one of the calculator's (every typed
  // character is consumed all the same).
  bool FormKeyPress(char key);

  // The buttons, by their caption ("0".."9", ".", "C", "<-", "%", "+/-", "/",
  // "*", "-", "+", "="); nothing for another caption.
  QPushButton* Button(std::string_view caption) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Show();
};

// Shows the calculator with the display text given (empty: 0); returns the
// modal result and, after 1, the display text.
int RunCalculator(std::string& display);

}  // namespace qir
