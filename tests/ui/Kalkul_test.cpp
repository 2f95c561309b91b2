/*
 * Tests the calculator in two layers. tKalkul is fed key by key through Press, and the tests check
 * Display, LastCalculation, StoredText, ResultShown and Operation. The TKalkulatorQIR dialog is
 * run by RunCalculator under a tGuiScript. RunCalculator starts from the caller's text and writes
 * the display back only when the dialog ends with mrOk. Esc, the Zpět button and the close box
 * leave the caller's text untouched.
 */
#include "ui/Kalkul.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>

#include "tests/support_gui/GuiScript.h"
#include "ui/ModalRun.h"

namespace qir {
namespace {

using test::tGuiScript;

// Presses calculator keys: digits, ".", "," and the operator characters as
// typed; "N" is the +/- button and "P" the point button.
void Press(tKalkul& k, std::string_view keys) {
  // Blanks are skipped so key strings may be spaced. ASSERT_TRUE in this void helper returns only
  // from Press, so the calling loop still goes on to its next row.
  for (char c : keys) {
    if (c == ' ') continue;
    if (c == 'N') k.Negate();
    else if (c == 'P') k.Point();
    else if (c == 'B') k.BackSpace();
    else ASSERT_TRUE(k.KeyChar(c)) << c;
  }
}

// Operators compute as they arrive, left to right: "2+3*4-5/3=" gives 5, then 20, then 15, then 5.
// The '\b' character goes through KeyChar and clears everything, while 'B' is the button that
// drops one character. A lone "0" leaves an empty display.
TEST(Kalkul, Sequences) {
  const struct {
    const char* name;
    const char* keys;
    const char* display;
  } cases[] = {
      {"addition", "12+3=", "15"},
      {"chained operators compute first", "12+3+4=", "19"},
      {"chain of four kinds", "2+3*4-5/3=", "5"},
      {"per cent replaces the pending addition", "200+10%", "20"},
      {"division by zero", "7/0=", "0"},
      {"sign change", "5N", "-5"},
      {"operator then equals", "5+=", "5"},
      {"decimals", "1,5*2=", "3"},
      {"a third", "1/3=", "0.333333333333333"},
      {"leading zero removed", "0", ""},
      {"leading zeros of a number", "007", "7"},
      {"a typed point", ".", "0."},
      {"a typed comma", "1,5", "1.5"},
      {"point button", "P", "0."},
      {"point button twice", "1PP5", "1.5"},
      {"point button after a result", "1+2=P5", "0.5"},
      {"backspace key clears everything", "12+3\b", "0"},
      {"the <- button removes one character", "123B", "12"},
      {"C", "12+3C4=", "4"},
      {"equals alone", "42=", "42"},
      {"negative result", "3-5=", "-2"},
      {"sign change of a result", "2+3=N", "-5"},
      {"large", "99999999*99999999=", "9.9999998e+15"},
      // A small result read back as a negative number: "5e-05" lost its "-".
      {"small result", "1/20000=", "0.00005"},
      {"calculation goes on from a small result", "1/20000=*2=", "0.0001"},
      {"a millionth", "1/1000000=", "0.000001"},
      {"a third of a small result", "1/30000=", "0.0000333333333333333"},
      {"small negative result", "0-1=/20000=", "-0.00005"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh tKalkul, so no pending operation carries between rows.
    tKalkul k;
    Press(k, c.keys);
    EXPECT_EQ(k.Display, c.display);
  }
}

TEST(Kalkul, LastCalculationShowsOperandsAndResult) {
  tKalkul k;
  Press(k, "12+3=");
  // LastCalculation joins the two operands and the result with newlines. After "=" the result is
  // stored, ResultShown is set and no operation is pending.
  EXPECT_EQ(k.LastCalculation, "12\n3\n15");
  EXPECT_EQ(k.StoredText.view(), "15");
  EXPECT_TRUE(k.ResultShown);
  EXPECT_EQ(k.Operation, opNone);
}

// A finished calculation was added into the next one: after "12+3=" the
// keys "2+5=" gave 22 (15 + 2 + 5).
TEST(Kalkul, NewNumberAfterAResultStartsANewCalculation) {
  tKalkul k;
  // A digit typed after a shown result starts afresh, so "2+5=" gives 7.
  Press(k, "12+3=2+5=");
  EXPECT_EQ(k.Display, "7");
}

TEST(Kalkul, UnreadableDisplayCountsAsZero) {
  tKalkul k;
  // Display is set directly to text that is no number. The next operator reads it as 0, so "+2="
  // gives 2.
  k.Display = "abc";
  Press(k, "+2=");
  EXPECT_EQ(k.Display, "2");
}

class KalkulWindow : public ::testing::Test {};

TEST_F(KalkulWindow, ButtonsKeysAndResult) {
  tGuiScript script;
  script.Expect("Kalkulačka")
      .Inspect([](QDialog& w) {
        auto& calc = dynamic_cast<TKalkulatorQIR&>(w);
        // The size and geometries are pinned in pixels, so a layout change fails here.
        EXPECT_EQ(calc.size(), QSize(192, 238));
        EXPECT_EQ(calc.Vstup->geometry(), QRect(10, 10, 175, 25));
        EXPECT_EQ(calc.Button("+/-")->geometry(), QRect(145, 50, 40, 25));
        EXPECT_EQ(calc.Button("=")->geometry(), QRect(100, 170, 40, 25));
        EXPECT_EQ(calc.Vstup->text(), "12");
        // Button clicks act like typed keys: after "+" and "3" the field shows only the new
        // operand.
        calc.Button("+")->click();
        calc.Button("3")->click();
        EXPECT_EQ(calc.Vstup->text(), "3");
      })
      .Type("=")
      .Inspect([](QDialog& w) {
        auto& calc = dynamic_cast<TKalkulatorQIR&>(w);
        EXPECT_EQ(calc.Vstup->text(), "15");
        EXPECT_EQ(calc.Label1->text(), "12\n3\n15");
        // Label1 holds the last calculation but stays hidden.
        EXPECT_FALSE(calc.Label1->isVisible());
        EXPECT_TRUE(calc.grab().save(QString::fromStdString(test::TestOutputDir() + "/calculator.png")));
      })
      .Key(Qt::Key_Return)  // "=" again: nothing pending
      .Key(Qt::Key_F2);
  // The caller's "12" is what the field shows when the dialog opens.
  std::string display = "12";
  EXPECT_EQ(RunCalculator(display), mrOk);
  EXPECT_EQ(display, "15");
}

TEST_F(KalkulWindow, EscAndZpetKeepTheCallersText) {
  const struct {
    const char* name;
    std::function<void(tGuiScript&)> leave;
  } cases[] = {
      {"Esc", [](tGuiScript& s) { s.Key(Qt::Key_Escape); }},
      {"Zpět", [](tGuiScript& s) { s.Click("Zpět"); }},
      {"close box", [](tGuiScript& s) { s.Close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tGuiScript script;
    script.Type("9*9");
    c.leave(script);
    std::string display = "1,5";
    // Every way out other than O.K. or F2 returns something other than mrOk. The caller's "1,5",
    // comma included, comes back unchanged.
    EXPECT_NE(RunCalculator(display), mrOk);
    EXPECT_EQ(display, "1,5");
  }
}

TEST_F(KalkulWindow, OkButtonAndEmptyStart) {
  tGuiScript script;
  // With an empty caller text the field starts at "0". In "7c5+5" the c clears the 7, and the
  // Backspace key then clears everything, so only the typed 8 is handed back.
  script.Inspect([](QDialog& w) { EXPECT_EQ(dynamic_cast<TKalkulatorQIR&>(w).Vstup->text(), "0"); })
      .Type("7c5+5")
      .Key(Qt::Key_Backspace)
      .Type("8")
      .Click("O.K.");
  std::string display;
  EXPECT_EQ(RunCalculator(display), mrOk);
  EXPECT_EQ(display, "8");
}

}  // namespace
}  // namespace qir
