/*
 * Tests the screen layer: colour schemes, how message windows wrap and size their text, the
 * message and decision functions, decision window geometry, and the stack of status-bar texts.
 * Dialogs that block are driven by a tGuiScript whose steps (Expect, Inspect, Key, Click, Close)
 * are queued before the call that opens the window, and whose Results list the values the windows
 * closed with. Colour scheme and screen size are global settings, so ScreenTest puts them back
 * after every test. The status tests swap the global HeadStatusBar and StatusLevel for their own
 * bar and restore them afterwards.
 */
#include "ui/Screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <array>
#include <string>

#include "base/Cp1250.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::tGuiScript;

// Gives UTF-8 bytes, so Czech window titles and button texts can be compared with UTF-8 string
// literals.
std::string Utf8(const QString& s) { return s.toStdString(); }

// Leaves the program's colours and the real screen behind.
class ScreenTest : public ::testing::Test {
 protected:
  // Every test ends in scheme 1 with an empty screen size, so a test that sets scheme 2 or a fixed
  // screen does not leak into the next one.
  void TearDown() override {
    SetColorScheme(1);
    SetScreenSize({});
  }
  test::tRealWindows real_;
};

// ---------------------------------------------------------------------------
// Colour table

struct tColorRow {
  // Used only in SCOPED_TRACE to tell which entry failed.
  const char* name;
  // Pointer to member, so one loop can read the same entry from the live table and from a saved
  // copy.
  QColor tColorTable::*entry;
  // An invalid QColor marks an entry that keeps the scheme 1 (desktop) value in the other schemes
  // too.
  QColor fixed;  // the character-screen look
};

// The size 36 must match the number of rows; if it were larger, the extra rows would be
// zero-filled and their null name would break the trace string.
const std::array<tColorRow, 36> kFixedColors = {{
    {"DialogColor", &tColorTable::DialogColor, QColor(0, 0, 159)},
    {"DialogTextColor", &tColorTable::DialogTextColor, QColor(0, 255, 255)},
    {"InputColor", &tColorTable::InputColor, QColor(176, 0, 166)},
    {"InputTextColor", &tColorTable::InputTextColor, QColor(0, 255, 255)},
    {"DisabledInputColor", &tColorTable::DisabledInputColor, QColor(192, 192, 192)},
    {"DisabledInputTextColor", &tColorTable::DisabledInputTextColor, QColor(128, 128, 128)},
    {"LabelColor", &tColorTable::LabelColor, QColor(0, 0, 159)},
    {"LabelTextColor", &tColorTable::LabelTextColor, QColor(0, 255, 255)},
    {"ChoiceColor", &tColorTable::ChoiceColor, QColor(176, 0, 166)},
    {"ChoiceTextColor", &tColorTable::ChoiceTextColor, QColor(0, 255, 255)},
    {"PanelColor", &tColorTable::PanelColor, QColor(0, 0, 159)},
    {"PanelTextColor", &tColorTable::PanelTextColor, QColor(0, 255, 255)},
    {"OptionColor", &tColorTable::OptionColor, QColor()},  // system in every scheme
    {"FocusedOptionColor", &tColorTable::FocusedOptionColor, QColor()},
    {"InfoColor", &tColorTable::InfoColor, QColor()},
    {"InfoTextColor", &tColorTable::InfoTextColor, QColor()},
    {"HighlightColor", &tColorTable::HighlightColor, QColor(0, 0, 159)},
    {"HighlightTextColor", &tColorTable::HighlightTextColor, QColor(0, 255, 255)},
    {"LineColor", &tColorTable::LineColor, QColor(0, 0, 159)},
    {"LineTextColor", &tColorTable::LineTextColor, QColor(0, 255, 255)},
    {"ActiveLineColor", &tColorTable::ActiveLineColor, QColor(176, 0, 166)},
    {"ActiveLineTextColor", &tColorTable::ActiveLineTextColor, QColor(255, 255, 255)},
    {"DifferenceColor", &tColorTable::DifferenceColor, QColor(172, 2, 45)},
    {"DifferenceTextColor", &tColorTable::DifferenceTextColor, QColor(255, 255, 255)},
    {"SelectedColor", &tColorTable::SelectedColor, QColor(172, 2, 45)},
    {"SelectedTextColor", &tColorTable::SelectedTextColor, QColor(255, 255, 255)},
    {"ToolPanelColor", &tColorTable::ToolPanelColor, QColor()},
    {"ToolPanelTextColor", &tColorTable::ToolPanelTextColor, QColor()},
    {"ListColor", &tColorTable::ListColor, QColor(176, 0, 166)},
    {"ListTextColor", &tColorTable::ListTextColor, QColor(0, 255, 255)},
    {"ListWindowColor", &tColorTable::ListWindowColor, QColor(0, 0, 159)},
    {"ListWindowTextColor", &tColorTable::ListWindowTextColor, QColor(0, 255, 255)},
    {"MessageColor", &tColorTable::MessageColor, QColor(0, 128, 128)},
    {"MessageTextColor", &tColorTable::MessageTextColor, QColor(255, 255, 0)},
    {"ErrorColor", &tColorTable::ErrorColor, QColor(172, 2, 45)},
    {"ErrorTextColor", &tColorTable::ErrorTextColor, QColor(255, 255, 255)},
}};

TEST_F(ScreenTest, OtherSchemesGiveTheCharacterScreenColours) {
  SetColorScheme(1);
  // Copied while scheme 1 is active, so entries marked with an invalid colour can be checked
  // against the desktop values.
  const tColorTable system = ColorTable;
  // Schemes 0, 2 and 7 are all expected to give the same fixed table.
  for (std::uint8_t scheme : {0, 2, 7}) {
    SetColorScheme(scheme);
    for (const auto& row : kFixedColors) {
      SCOPED_TRACE(std::string(row.name) + " in scheme " + std::to_string(scheme));
      // For example, OptionColor has no fixed value, so it must equal the OptionColor read under
      // scheme 1.
      const QColor expected = row.fixed.isValid() ? row.fixed : system.*row.entry;
      EXPECT_EQ(ColorTable.*row.entry, expected);
    }
    EXPECT_FALSE(ColorTable.UseSystemColors);
  }
}

TEST_F(ScreenTest, SchemeOneTakesTheDesktopColours) {
  // Switching away first means scheme 1 has to read the palette again rather than keep the table
  // it already had.
  SetColorScheme(2);
  SetColorScheme(1);
  const QPalette pal = QGuiApplication::palette();
  EXPECT_TRUE(ColorTable.UseSystemColors);
  EXPECT_EQ(ColorTable.DialogColor, pal.color(QPalette::Active, QPalette::Button));
  EXPECT_EQ(ColorTable.DialogTextColor, pal.color(QPalette::Active, QPalette::WindowText));
  EXPECT_EQ(ColorTable.InputColor, pal.color(QPalette::Active, QPalette::Base));
  EXPECT_EQ(ColorTable.DisabledInputTextColor, pal.color(QPalette::Disabled, QPalette::Text));
  EXPECT_EQ(ColorTable.SelectedColor, pal.color(QPalette::Active, QPalette::Highlight));
  // MessageColor takes the same palette role (Button) as DialogColor.
  EXPECT_EQ(ColorTable.MessageColor, pal.color(QPalette::Active, QPalette::Button));
}

// ---------------------------------------------------------------------------
// Wrapping

struct tWrapCase {
  const char* name;
  std::string_view first;
  std::string_view second;
  std::vector<std::string> lines;
};

// The cast only converts the count for the std::string constructor; a negative n would become a
// huge size.
std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

TEST_F(ScreenTest, WrapsTextIntoLines) {
  const std::string longWord = Repeat('x', 50);
  const std::string hugeWord = Repeat('y', 90);
  // Ten characters per piece, so the arithmetic in the cases below stays readable.
  const std::string tenLetters = "abcdefghi ";  // 10 with its space
  const std::string five = tenLetters + tenLetters + tenLetters + tenLetters + tenLetters;
  const std::string longWordText = longWord + " konec";
  const tWrapCase cases[] = {
      {"one line", "Soubor nenalezen", "", {"Soubor nenalezen "}},
      {"end mark not shown", "Chyba zápisu ^C"_w, "", {std::string("Chyba zápisu "_w)}},
      {"^N breaks the line", "Prvni ^N Druha", "", {"Prvni ", "Druha "}},
      {"carriage return breaks the line", "Prvni\rDruha", "", {"Prvni ", "Druha "}},
      {"a line holds 44 characters",
       five,
       "",
       {tenLetters + tenLetters + tenLetters + tenLetters, tenLetters}},
      {"a long first word stands alone", longWordText, "", {longWord + " ", "konec "}},
      {"a word is cut to 76", hugeWord, "", {Repeat('y', 76)}},
      {"second text on its own line", "A", "B", {"A ", "B "}},
      {"empty first text", "", "B", {"", "B "}},
      {"empty texts", "", "", {" "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Width 50 leaves 44 columns for text, so five ten-character pieces (50 columns) put four
    // pieces (40) on the first line and the fifth on the next. A 50-character word still stands
    // alone on a line, while a 90-character word is cut to 76. Every line ends in a space, and an
    // empty pair of texts gives the single line " ".
    TMessageWindow w(c.first, c.second, 50, 0, mkInfo, true, 70, 64);
    EXPECT_EQ(w.LineWidth, 44);
    ASSERT_EQ(w.LineCount, static_cast<int>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(w.Lines[i].str(), c.lines[i]) << "line " << i + 1;
    // Rows are always the text lines plus three.
    EXPECT_EQ(w.Rows, c.lines.size() + 3);
  }
}

TEST_F(ScreenTest, KeepsTwentyLines) {
  std::string text;
  for (int i = 1; i <= 25; ++i) text += std::to_string(i) + "\r";
  TMessageWindow byBreaks(text, {}, 50, 0, mkError, true, 70, 64);
  EXPECT_EQ(byBreaks.LineCount, 20);
  EXPECT_EQ(byBreaks.Lines[19].str(), "20 ");

  // Wrapped words, one per line (two do not fit 44 columns) in two texts of
  // 10 and 11 words: the word that would start line 21 is dropped.
  std::string first, second;
  for (int i = 0; i < 21; ++i) (i < 10 ? first : second) += Repeat(static_cast<char>('a' + i), 22) + " ";
  TMessageWindow byWidth(first, second, 50, 0, mkError, true, 70, 64);
  EXPECT_EQ(byWidth.LineCount, 20);
  EXPECT_EQ(byWidth.Lines[9].str(), Repeat('j', 22) + " ");
  EXPECT_EQ(byWidth.Lines[10].str(), Repeat('k', 22) + " ");
  EXPECT_EQ(byWidth.Lines[19].str(), Repeat('t', 22) + " ");
}

TEST_F(ScreenTest, WidthFromTheText) {
  // Width 0: a short text gives its length + the margin, at least 37 columns.
  TMessageWindow shortText("Hotovo", {}, 0, 0, mkInfo, true, 70, 64);
  EXPECT_EQ(shortText.Width, 37);
  const std::string mid = Repeat('m', 40);
  TMessageWindow midText(mid, {}, 0, 0, mkInfo, true, 70, 64);
  // 40 characters plus a 6-column margin.
  EXPECT_EQ(midText.Width, 46);
  const std::string longText = Repeat('w', 65);
  TMessageWindow wide(longText, {}, 0, 0, mkInfo, true, 70, 64);
  // 65 + 6 = 71 is held to 70, the second-last argument, and the line width to 64, the last
  // argument.
  EXPECT_EQ(wide.Width, 70);
  EXPECT_EQ(wide.LineWidth, 64);
}

// ---------------------------------------------------------------------------
// Message windows

struct tGeometryCase {
  const char* name;
  int lines;
  std::uint8_t kind;
  int height;
};

TEST_F(ScreenTest, MessageWindowHeightByLines) {
  const tGeometryCase cases[] = {
      {"one line with a button", 1, mkError, 95}, {"two lines", 2, mkError, 95},
      {"sixteen lines", 16, mkInfo, 361},         {"seventeen lines", 17, mkInfo, 372},
      {"twenty lines", 20, mkInfo, 372},          {"one line without a button", 1, mkNotice, 76},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    // Each "\r" ends a line, so the text has exactly c.lines lines.
    for (int i = 0; i < c.lines; ++i) text += "radek\r";
    TMessageWindow w(text, {}, 50, 0, c.kind, true, 70, 64);
    EXPECT_EQ(w.Window()->size(), QSize(400, c.height));
  }
}

TEST_F(ScreenTest, OneLineErrorMessage) {
  tGuiScript script;
  // The script checks the title first, then inspects the window before the Return key closes it.
  script.Expect(" CHYBA").Inspect([](QDialog& w) {
    EXPECT_EQ(Utf8(w.windowTitle()), " CHYBA");
    EXPECT_EQ(w.size(), QSize(400, 95));
    const auto buttons = w.findChildren<TKlep*>();
    ASSERT_EQ(buttons.size(), 1);
    // The button sits 76 px from the right edge and 57 px from the bottom: x = 400 - 76 = 324, y =
    // 95 - 57 = 38, size 64 x 26.
    EXPECT_EQ(buttons[0]->geometry(), QRect(400 - 76, 95 - 57, 64, 26));
    EXPECT_EQ(buttons[0]->text(), "&O.K.");
    EXPECT_EQ(w.focusWidget(), buttons[0]);
    // The text begins with an empty line.
    bool found = false;
    for (const QLabel* label : w.findChildren<QLabel*>())
      if (label->text() == "\nSoubor nenalezen ") found = true;
    EXPECT_TRUE(found);
  });
  // Return presses the focused O.K. button, which gives the result 2 recorded below.
  script.Key(Qt::Key_Return);
  ShowErrorMessage("Soubor nenalezen");
  EXPECT_EQ(script.Results(), std::vector<int>{2});
}

TEST_F(ScreenTest, LongErrorMessageKeepsTwentyLines) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "Radek " + std::to_string(i) + "\r";
  tGuiScript script;
  script.Inspect([](QDialog& w) {
    // 30 lines are more than the 20 kept, so the window has the same height as a 20-line message.
    EXPECT_EQ(w.height(), 372);
    QString shown;
    for (const QLabel* label : w.findChildren<QLabel*>())
      if (label->text().contains("Radek")) shown = label->text();
    // The leading empty line plus twenty text lines give 20 newlines in the label.
    EXPECT_EQ(shown.count('\n'), 20);
    EXPECT_TRUE(shown.contains("Radek 20"));
    EXPECT_FALSE(shown.contains("Radek 21"));
  });
  // Escape closes the message; this test only inspects its layout.
  script.Key(Qt::Key_Escape);
  ShowErrorMessage(text);
}

struct tMessageCase {
  const char* name;
  std::function<int()> show;
  // Titles start with a space, and the blocking variants add the warning after three spaces.
  std::string caption;  // UTF-8
};

TEST_F(ScreenTest, MessageFunctionsCaptionsAndResults) {
  const tMessageCase cases[] = {
      {"information", [] { return ShowInfoMessage("Hotovo"); }, " INFORMACE"},
      {"information blocking", [] { return ShowInfoBlocking("Hotovo"); },
       " INFORMACE   [Blokujete ostatní uživatele !]"},
      {"information with title", [] { return ShowInfoWithTitle("Hotovo", "Druhy"); }, " INFORMACE"},
      {"information with title blocking", [] { return ShowInfoWithTitleBlocking("Hotovo", "Druhy"); },
       " INFORMACE   [Blokujete ostatní uživatele !]"},
      {"prompt", [] { return ShowPromptMessage("Vlozte disk"); }, " VÝZVA"},
      {"error blocking",
       [] {
         // These error functions return nothing, so the lambda supplies 2 to keep every case in
         // the same check.
         ShowErrorBlocking("Chyba");
         return 2;
       },
       " CHYBA   [Blokujete ostatní uživatele !]"},
      {"error with second text",
       [] {
         ShowErrorWithCaption("Chyba", "Druhy");
         return 2;
       },
       " CHYBA"},
  };
  // O.K., Esc and the close box all give 2.
  const std::function<void(tGuiScript&)> closings[] = {
      [](tGuiScript& s) { s.Click("O.K."); },
      [](tGuiScript& s) { s.Key(Qt::Key_Escape); },
      [](tGuiScript& s) { s.Close(); },
  };
  // Every message function is tried with each of the three ways of closing, giving 21 runs, and a
  // fresh script for each run keeps Results to that one window.
  for (const auto& c : cases) {
    for (const auto& close : closings) {
      SCOPED_TRACE(c.name);
      tGuiScript script;
      script.Inspect([&](QDialog& w) { EXPECT_EQ(Utf8(w.windowTitle()), c.caption); });
      close(script);
      EXPECT_EQ(c.show(), 2);
      EXPECT_EQ(script.Results(), std::vector<int>{2});
    }
  }
}

TEST_F(ScreenTest, TwoTextsShowOnTwoLines) {
  tGuiScript script;
  script.Inspect([](QDialog& w) {
    bool found = false;
    for (const QLabel* label : w.findChildren<QLabel*>())
      if (label->text() == "\nPrvni \nDruhy ") found = true;
    EXPECT_TRUE(found) << test::DescribeWindow(w);
  });
  script.Key(Qt::Key_Return);
  ShowInfoWithTitle("Prvni", "Druhy");
}

TEST_F(ScreenTest, NoticeWindowStaysUntilDone) {
  // Returns right away, without waiting for the user; the window stays up until Done is called.
  auto notice = ShowNoticeWindow("Načítám data ..."_w);
  ASSERT_NE(notice, nullptr);
  QDialog* w = notice->Window();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(notice->OkButton, nullptr);
  // No close button is offered because the window has no O.K. button to stand for it.
  EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
  // Neither Esc nor the close box closes a window without a button.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w, &esc);
  // A close request is refused, so the window stays visible.
  w->close();
  EXPECT_TRUE(w->isVisible());
  notice->Done();
  // Done removes the window, after which Window() reports null.
  EXPECT_EQ(notice->Window(), nullptr);

  auto busy = ShowBusyWindow("Pracuji");
  ASSERT_NE(busy, nullptr);
  // The busy variant also shows an icon, which a plain notice is not checked for.
  EXPECT_NE(busy->Icon, nullptr);
  EXPECT_TRUE(busy->Window()->isVisible());
}

TEST_F(ScreenTest, VclMessageWaitsForTheUser) {
  tGuiScript script;
  script.Expect("Prosté hlášení").Key(Qt::Key_Return);
  ShowVclMessage("Prosté hlášení"_w);
  // One window shown and closed gives one result.
  EXPECT_EQ(script.Results().size(), 1u);
}

// ---------------------------------------------------------------------------
// Decision windows

TEST_F(ScreenTest, DecisionSkipsEmptyAnswersAndFocusesTheDefault) {
  // A tilde marks the hot key; the button text shows it as "&" and the outer spaces are trimmed.
  const auto ano = " ~A~no "_w;
  const auto zpet = " <Esc> ~z~pět "_w;
  struct tCase {
    const char* name;
    std::function<void(tGuiScript&)> act;
    int answer;
  } cases[] = {
      {"choose the second", [](tGuiScript& s) { s.Click("<Esc> zpět"); }, 2},
      {"Enter on the default", [](tGuiScript& s) { s.Key(Qt::Key_Return); }, 2},
      {"hot key A", [](tGuiScript& s) { s.Key(Qt::Key_A); }, 1},
      {"hot key Alt+Z", [](tGuiScript& s) { s.Key(Qt::Key_Z, Qt::AltModifier); }, 2},
      {"Esc", [](tGuiScript& s) { s.Key(Qt::Key_Escape); }, 0},
      {"close box", [](tGuiScript& s) { s.Close(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tGuiScript script;
    script.Expect(" ROZHODNUTÍ").Expect("Pokračovat ?").Inspect([](QDialog& w) {
      const auto buttons = w.findChildren<TKlep*>();
      ASSERT_EQ(buttons.size(), 2);
      EXPECT_EQ(Utf8(buttons[0]->text()), "&Ano");
      EXPECT_EQ(Utf8(buttons[1]->text()), "<Esc> &zpět");
      // Button 2 closes with 200, while AskDecision reports 2 for it, so the number it returns
      // comes from the button, not from this value.
      EXPECT_EQ(buttons[1]->ModalResult, 200);
      // The default 2 counts only the answers shown, so it focuses the second button, not the
      // empty entry in the list.
      EXPECT_EQ(w.focusWidget(), buttons[1]);
    });
    c.act(script);
    // The empty middle entry makes no button and takes no number: "Ano" answers 1, "zpět" answers
    // 2, and Esc or the close box answer 0.
    EXPECT_EQ(AskDecision("Pokračovat ?"_w, {ano, "", zpet}, 2), c.answer);
  }
}

TEST_F(ScreenTest, YesNoIsTrueForTheFirstAnswer) {
  tGuiScript script;
  // Three answers for three calls, in order; the third window's title must carry the blocking
  // warning.
  script.Click("Ano").Click("<Esc> zpět").Expect("[Blokujete ostatní uživatele !]").Click("Ano");
  // True only for the first answer, so "zpět" gives false.
  EXPECT_TRUE(AskYesNo("Smazat ?", " ~A~no ", " <Esc> ~z~pět "_w, 1));
  EXPECT_FALSE(AskYesNo("Smazat ?", " ~A~no ", " <Esc> ~z~pět "_w, 1));
  EXPECT_TRUE(AskYesNoBlocking("Smazat ?", " ~A~no ", " <Esc> ~z~pět "_w, 1));
}

// A decision without any answer had no button, and nothing closed it: the
// program stood in the window for good.
TEST_F(ScreenTest, DecisionWithoutAnswersStillCloses) {
  tGuiScript script;
  // No button is built for empty answers, yet Escape must still close the window with 0.
  script.Expect("Bez odpovědí").Inspect([](QDialog& w) { EXPECT_TRUE(w.findChildren<TKlep*>().isEmpty()); });
  script.Key(Qt::Key_Escape);
  EXPECT_EQ(AskDecision("Bez odpovědí"_w, {"", ""}, 1), 0);
}

TEST_F(ScreenTest, DecisionRowsByLineBreaks) {
  // A large fixed screen keeps every case from reaching the scroll-bar layout.
  SetScreenSize({1920, 1200});
  const struct {
    int breaks;
    int rows;
  } cases[] = {{0, 6}, {1, 6}, {4, 9}, {5, 9}, {9, 13}, {29, 31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.breaks) + " line breaks");
    std::string text = "Otazka";
    for (int i = 0; i < c.breaks; ++i) text += "\rradek";
    const std::string_view answers[] = {"Ano"};
    auto form = BuildDecisionWindow(text, answers, 1);
    EXPECT_EQ(form->height(), c.rows * kMessageRowHeight);
    const auto buttons = form->findChildren<TKlep*>();
    ASSERT_EQ(buttons.size(), 1);
    // The button row always starts three rows above the bottom.
    EXPECT_EQ(buttons[0]->y(), (c.rows - 3) * kMessageRowHeight);
  }
}

// The fixed screen keeps the 80-column limit below the screen width.
TEST_F(ScreenTest, DecisionWidthFromAnswersOrText) {
  SetScreenSize({1920, 1200});
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string_view> answers;
    int width;
  } cases[] = {
      // 25 columns (200 px); two buttons of 92 px from x = 5 end at 205.
      {"answers", "Pokracovat ?", {" ~A~no ", " <Esc> ~z~pet "}, 205},
      // The longest line (46 + 4 columns) wins; one button of 392 px ends at 409.
      {"text", "kratka\r" + Repeat('t', 46), {"Ano"}, 409},
      // At least 20 columns: 160 px, one button ends at 169.
      {"narrow", "?", {"A"}, 169},
      // At most 80 columns: 640 px stays.
      {"wide", Repeat('w', 120), {"A", "B"}, 640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the width is compared; a field ends 5 px after the last button, or keeps 640 px when it
    // is capped.
    auto form = BuildDecisionWindow(c.text, c.answers, 1);
    EXPECT_EQ(form->width(), c.width);
  }
}

TEST_F(ScreenTest, OversizeDecisionScrolls) {
  // 40 extra lines cannot fit a 400 px screen, so the window is held 30 px short of it and its
  // text scrolls.
  SetScreenSize({800, 400});
  std::string text = "Seznam";
  for (int i = 0; i < 40; ++i) text += "\rpolozka " + std::to_string(i);
  const std::string_view answers[] = {"Ano", "Ne"};
  auto form = BuildDecisionWindow(text, answers, 1);
  EXPECT_EQ(form->height(), 400 - 30);
  auto* scroll = form->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(ScreenTest, LongestLineLength) {
  // A carriage return counts toward the line it ends: "ab\r" is 3 characters, so "cdefgh" (6)
  // wins, while "abcdef\r" is 7.
  EXPECT_EQ(LongestLineLength("ab\rcdefgh"), 6);
  EXPECT_EQ(LongestLineLength("abcdef\rgh"), 7);
  EXPECT_EQ(LongestLineLength("abc"), 3);
  EXPECT_EQ(LongestLineLength(""), 0);
  EXPECT_EQ(LongestLineLength("abc\r"), 4);
}

TEST_F(ScreenTest, MakeScreenRectClamps) {
  // Columns are held to 1..80 and rows to 1..25: 0 becomes 1, 30 becomes 25, and 90 becomes 80.
  const tScreenRect r = MakeScreenRect(0, 30, 90, 0);
  EXPECT_EQ(r.Left, 1);
  EXPECT_EQ(r.Top, 25);
  EXPECT_EQ(r.Right, 80);
  EXPECT_EQ(r.Bottom, 1);
}

// ---------------------------------------------------------------------------
// Screenshots for a person to look at (written to the build's test folder).

TEST_F(ScreenTest, Screenshots) {
  const std::string dir = test::TestOutputDir();
  // The name is captured by value because each inner lambda outlives the call to save; dir is
  // captured by reference and lives for the whole test.
  const auto save = [&dir](const char* name) {
    return [&dir, name](QDialog& w) { EXPECT_TRUE(w.grab().save(QString::fromStdString(dir + "/" + name))); };
  };
  tGuiScript script;
  script.Inspect(save("message_error.png")).Key(Qt::Key_Return);
  ShowErrorMessage("Soubor BANKA.DB nelze otevřít.\rZkontrolujte, zda není otevřen jiným uživatelem."_w);

  // Scheme 2 is set between windows, so the next two shots use the character-screen colours, and
  // the test ends back in scheme 1.
  SetColorScheme(2);
  script.Inspect(save("message_info_scheme2.png")).Key(Qt::Key_Return);
  ShowInfoWithTitle("Výpis byl načten."_w, "Počet položek: 12"_w);
  script.Inspect(save("decision_scheme2.png")).Key(Qt::Key_Escape);
  AskDecision("Opravdu chcete smazat\rvybranou větu ?"_w, {" ~A~no "_w, " <Esc> ~z~pět "_w}, 2);
  SetColorScheme(1);
  script.Inspect(save("decision.png")).Key(Qt::Key_Escape);
  // Answers given as "&NE" and "<Esc>ano" use "&" directly rather than tildes.
  AskDecision("Opravdu chcete ukončit\rprobíhající proces ?"_w, {"&NE", "<Esc>ano"}, 1);
}

// ---------------------------------------------------------------------------
// Status-text stack

class StatusStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A bar with four panels; the stack writes only to panel 2.
    bar_ = new TStatusBar(4);
    HeadStatusBar = bar_;
    StatusLevel = 0;
  }
  void TearDown() override {
    // The global is cleared before the bar is deleted, so it never points at a freed bar.
    HeadStatusBar = nullptr;
    StatusLevel = 0;
    delete bar_;
  }
  // Reads panel 2, which shows the current level as " text  [level]".
  std::string Panel() const { return bar_->PanelText(2).toStdString(); }
  TStatusBar* bar_ = nullptr;
};

TEST_F(StatusStackTest, PushPopShowsTheLevelBelow) {
  PushStatusText("A");
  EXPECT_EQ(Panel(), " A  [1]");
  // Surrounding spaces are trimmed before the leading space and level are added.
  PushStatusText("  B  ");
  EXPECT_EQ(Panel(), " B  [2]");
  PopStatusText();
  EXPECT_EQ(Panel(), " A  [1]");
  PopStatusText();
  EXPECT_EQ(Panel(), "");
  EXPECT_EQ(StatusLevel, 0);
  // Popping at level 0 does nothing, and the level never goes below zero.
  PopStatusText();
  EXPECT_EQ(StatusLevel, 0);
  EXPECT_EQ(Panel(), "");
  // The other panels stay the shell's.
  EXPECT_EQ(bar_->PanelText(1).toStdString(), "");
}

TEST_F(StatusStackTest, TwentyLevelsAtMost) {
  // The 21st push is dropped, so T20 stays on top.
  for (int i = 1; i <= 21; ++i) PushStatusText("T" + std::to_string(i));
  EXPECT_EQ(StatusLevel, 20);
  EXPECT_EQ(Panel(), " T20  [20]");
  PopStatusText();
  EXPECT_EQ(Panel(), " T19  [19]");
}

TEST_F(StatusStackTest, SetTextReplacesTheCurrentLevelOnly) {
  // At level 0 there is no level to replace, so nothing is shown and the level stays 0.
  SetStatusBarText("nic");
  EXPECT_EQ(Panel(), "");
  EXPECT_EQ(StatusLevel, 0);
  PushStatusText("A");
  PushStatusText("B");
  SetStatusBarText("C");
  EXPECT_EQ(Panel(), " C  [2]");
  PopStatusText();
  EXPECT_EQ(Panel(), " A  [1]");
}

TEST_F(StatusStackTest, TextsAreCutToOneHundred) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "0123456789";
  // 120 characters are shown cut to 100 while the text is on top.
  PushStatusText(text);
  EXPECT_EQ(Panel(), " " + text.substr(0, 100) + "  [1]");
  PushStatusText("B");
  // Returning to level 1 shows the stored text, which kept its leading space within 100
  // characters, so only 99 text characters remain.
  PopStatusText();
  // Stored with its leading space in 100 characters.
  EXPECT_EQ(Panel(), " " + text.substr(0, 99) + "  [1]");
}

TEST_F(StatusStackTest, WithoutStatusBarOnlyTheMessage) {
  // Only the global is cleared; bar_ stays valid, so Panel can still be read and TearDown deletes
  // it.
  HeadStatusBar = nullptr;
  tGuiScript script;
  // Without a status bar, each push shows this message and waits for a key instead of changing the
  // level.
  script.Expect("Nebyl inicializován HeadStatusBar.").Key(Qt::Key_Return);
  PushStatusText("A");
  EXPECT_EQ(StatusLevel, 0);
  EXPECT_EQ(Panel(), "");
}

}  // namespace
}  // namespace qir
