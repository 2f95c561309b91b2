/*
 * Checks how a TPrvek dialog field filters typing, formats and completes its text when the user
 * leaves it, and moves values between its text and a bound variable, for word, longint, real, date
 * and string types and their picture options. Each test builds a TDialogQIR, usually through
 * tFieldForm, and queues keys and inspections on a tGuiScript that run once Execute starts the
 * modal loop. tFakeUi records messages and supplies queued decisions. The fixture fixes the
 * working date at " 5. 3.2024", so every date completion below can be predicted. Validators, sum
 * links, the calendar and calculator hooks and the file choosers are exercised on the same kind of
 * form.
 */
#include "ui/Prvek.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "base/Str.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Dialog.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"
#include "ui/Validators.h"

namespace qir {
namespace {

using test::tFakeUi;
using test::tGuiScript;

// Turns field text into a std::string so it can be compared with the UTF-8 literals in the cases.
std::string Utf8(const QString& s) { return s.toStdString(); }

// The variables a field may be bound to.
struct tVars {
  Str text;
  str10 date;
  std::uint16_t word = 0;
  std::int32_t longint = 0;
  double real = 0;

  // Maps a type code to the member that holds it; dtString and any code not listed fall to text.
  // This must agree case by case with SizeOf, because InsertPrvek receives both the pointer and
  // the size of the same variable.
  void* Of(std::uint8_t type) {
    switch (type) {
      case dtDate:
        return &date;
      case dtWord:
        return &word;
      case dtLongint:
        return &longint;
      case dtReal:
        return &real;
      default:
        return &text;
    }
  }
  // Gives the byte size of the member Of picks for the same code, for example 2 bytes for dtWord,
  // so the field never writes beyond that member.
  std::int32_t SizeOf(std::uint8_t type) {
    switch (type) {
      case dtDate:
        return sizeof(date);
      case dtWord:
        return sizeof(word);
      case dtLongint:
        return sizeof(longint);
      case dtReal:
        return sizeof(real);
      default:
        return sizeof(text);
    }
  }
};

// Aggregate initialisation fills type, length, decimals and picture in that order, so {dtWord, 4}
// is a 4-wide word with no decimals and no picture, and {dtDate} keeps the default length of 10.
struct tFieldShape {
  std::uint8_t type = dtString;
  std::uint16_t length = 10;
  std::uint16_t decimals = 0;
  // Holds the picture options, such as "/Z", "/0" or "/M" followed by allowed characters, whose
  // effects the cases below check.
  const char* picture = "";
};

// A dialog with the field under test and a text field after it.
struct tFieldForm {
  // Owns both fields, so the raw field pointers below stay valid only as long as the form lives.
  TDialogQIR dialog;
  tVars vars;
  Str next;
  // Taken from LastField straight after each insert, because LastField then moves on to the next
  // inserted field.
  TPrvek* field = nullptr;
  TPrvek* nextField = nullptr;

  // init runs before the field is inserted, so the field's first text already shows the preset
  // variable, for example 1234.5 as "    1.234,50". Focus is set on the tested field last so that
  // typed keys reach it. nextField gives focus somewhere to go, which lets the tests tell whether
  // leaving was accepted.
  explicit tFieldForm(const tFieldShape& shape, const std::function<void(tVars&)>& init = {}) {
    if (init) init(vars);
    dialog.Setup(0, 0, 60, 6, "Pole", "");
    dialog.InsertPrvek(2, 2, shape.length, shape.decimals, shape.type, shape.picture, vars.Of(shape.type),
                       vars.SizeOf(shape.type), "Pole ", "");
    field = dialog.LastField;
    dialog.InsertPrvek(2, 3, 10, 0, dtString, "", &next, sizeof(next), "Další ", "");
    nextField = dialog.LastField;
    dialog.InsertButtons(0, 5, "", "", 0, 5, "", "");
    field->setFocus();
  }
};

class PrvekTest : public ::testing::Test {
 protected:
  // Resets the globals that date handling reads, so that one test's setting cannot change the
  // completions in another.
  void SetUp() override {
    // The working date fills in missing parts of a date, for example "5.3" becomes " 5. 3.2024"
    // and "17" becomes "17. 3.2024".
    ProgramDate = " 5. 3.2024";
    SelectDayOnEntry = false;
    CalendarYearBounds = {};
  }
  // The hooks installed by tests capture locals by reference, so they are cleared here and are
  // never called after those locals are gone.
  void TearDown() override {
    SelectDayOnEntry = false;
    SetCalendarHook({});
    SetCalculatorHook({});
  }
};

// ---------------------------------------------------------------------------
// Typing and leaving

struct tLeaveCase {
  const char* name;
  tFieldShape shape;
  // The text is typed one character at a time, so filtering while typing applies to each
  // character.
  const char* typed;             // UTF-8, typed over the selected text
  const char* shownWhileTyping;  // nullptr: not checked
  const char* shownAfter;        // after Enter
  // true means leaving was refused: focus stays on the field and the dialog's Valid is expected to
  // be false.
  bool keepsFocus;
  std::vector<std::string> log;   // messages (UTF-8)
  // Queued into the fake UI in order and used by decision prompts; in the date cases 1 accepts the
  // far date and 2 keeps the typed text for correction.
  std::vector<int> answers = {};  // decisions
};

// For each case this builds a fresh fake UI and form, types the text, optionally checks the text
// while typing, then presses Return to leave and checks the text, focus and Valid. Escape then
// closes the dialog so that Execute returns. The recorded messages are compared only after the
// modal loop has ended.
void RunLeaveCases(const std::vector<tLeaveCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tFakeUi fake;
    for (int a : c.answers) fake.decisions.push_back(a);
    tFieldForm form(c.shape);
    tGuiScript script;
    script.Type(c.typed);
    if (c.shownWhileTyping)
      script.Inspect([&](QDialog&) { EXPECT_EQ(Utf8(form.field->text()), c.shownWhileTyping); });
    script.Key(Qt::Key_Return).Inspect([&](QDialog&) {
      EXPECT_EQ(Utf8(form.field->text()), c.shownAfter);
      EXPECT_EQ(form.dialog.focusWidget() == form.field, c.keepsFocus);
      // Valid is expected to be false exactly when leaving was refused.
      EXPECT_EQ(form.dialog.Valid, !c.keepsFocus);
    });
    script.Key(Qt::Key_Escape);
    form.dialog.Execute();
    EXPECT_EQ(fake.log, c.log);
  }
}

// A word of length 4 drops letters as they are typed ("1a2" shows "12") and is right-aligned on
// leaving ("  12"). A real of 12 with 2 decimals turns a typed comma into a point ("1234.5") and
// shows "    1.234,50" after Return, with a thousands point and a decimal comma. /Z pads with
// zeros, /S refuses the minus, and /0 refuses zero and negatives, keeps focus and logs one
// message.
TEST_F(PrvekTest, NumbersAreFilteredAndFormattedOnLeaving) {
  const std::string notAboveZero = "INFORMACE: Hodnota údaje nesmí být menší nebo rovna NULE.";
  RunLeaveCases({
      {"word: letters are refused", {dtWord, 4}, "1a2", "12", "  12", false, {}},
      {"word: leading zeros go", {dtWord, 4}, "0012", nullptr, "  12", false, {}},
      {"word: zero padding", {dtWord, 4, 0, "/Z"}, "12", nullptr, "0012", false, {}},
      {"word: longer than 4 digits is not typed", {dtWord, 6}, "123456", "1234", "1234", false, {}},
      {"word /0 refuses zero", {dtWord, 4, 0, "/0"}, "0", nullptr, "   0", true, {notAboveZero}},
      // A longint kept its minus only until the user left the field.
      {"longint keeps its minus", {dtLongint, 4}, "-5", nullptr, "  -5", false, {}},
      {"longint minus typed last goes in front", {dtLongint, 4}, "5-", "-5", "  -5", false, {}},
      {"longint second minus is refused", {dtLongint, 6}, "-5-", "-5", "    -5", false, {}},
      {"longint /S refuses the minus", {dtLongint, 4, 0, "/S"}, "-5", "5", "   5", false, {}},
      {"longint /0 refuses a negative", {dtLongint, 4, 0, "/0"}, "-5", nullptr, "  -5", true, {notAboveZero}},
      {"real: comma types a point", {dtReal, 12, 2}, "1234,5", "1234.5", "    1.234,50", false, {}},
      {"real: second point refused", {dtReal, 12, 2}, "1.2.3", "1.23", "        1,23", false, {}},
      {"real: a leading point starts with 0", {dtReal, 8, 2}, ".5", "0.5", "    0,50", false, {}},
      {"real /T", {dtReal, 12, 2, "/T"}, "1234,5", nullptr, "     1234,50", false, {}},
      {"real /J", {dtReal, 12, 2, "/J"}, "1234,5", nullptr, "   1.234,50 ", false, {}},
      {"real /S refuses the minus", {dtReal, 8, 2, "/S"}, "-3", "3", "    3,00", false, {}},
      {"real /0 refuses the minus and zero", {dtReal, 8, 2, "/0"}, "-0", "0", "0.00", true, {notAboveZero}},
  });
}

// "31.2.24" becomes 2024, and day 31 is clamped to 29 because 2024 is a leap year. "1.1.50" keeps
// the year 50, shown as "  50", and still asks the decision. An invalid date keeps the typed text
// and focus, and the logged message shows the date as far as it was completed.
TEST_F(PrvekTest, DatesAreCompletedOnLeaving) {
  // The decision text quotes the completed date in brackets, so it must match the completion
  // exactly.
  const std::string farAway = "ROZHODNUTÍ:  Je Vámi zadaném datum [ 1. 1.1950] správné ? ";
  RunLeaveCases({
      {"day and month: the working year", {dtDate}, "5.3", nullptr, " 5. 3.2024", false, {}},
      {"day clamped, two-digit year", {dtDate}, "31.2.24", nullptr, "29. 2.2024", false, {}},
      {"day only", {dtDate}, "17", nullptr, "17. 3.2024", false, {}},
      {"digits without points", {dtDate}, "05032024", nullptr, " 5. 3.2024", false, {}},
      {"comma types a point", {dtDate}, "7,4", "7.4", " 7. 4.2024", false, {}},
      {"zero padding", {dtDate, 10, 0, "/Z"}, "5.3", nullptr, "05.03.2024", false, {}},
      {"invalid date keeps the typed text",
       {dtDate},
       "32.13.2024",
       nullptr,
       "32.13.2024",
       true,
       {"INFORMACE: Chybné datum. [ 1.13.2024]"}},
      {"far date confirmed", {dtDate}, "1.1.1950", nullptr, " 1. 1.1950", false, {farAway}, {1}},
      {"far date to correct", {dtDate}, "1.1.1950", nullptr, "1.1.1950", true, {farAway}, {2}},
      {"year 50 stays 50 and is far",
       {dtDate},
       "1.1.50",
       nullptr,
       " 1. 1.  50",
       false,
       {"ROZHODNUTÍ:  Je Vámi zadaném datum [ 1. 1.  50] správné ? "},
       {1}},
  });
}

// /Z pads on the left to the length with zeros, /? pads on the right with question marks, and /M
// drops any typed character not in its list. /R completes a year: 7 becomes 2007, 50 becomes 2050,
// 51 becomes 1951, while 123 is only right-aligned.
TEST_F(PrvekTest, TextsArePaddedOnLeaving) {
  RunLeaveCases({
      {"zero padding", {dtString, 5, 0, "/Z"}, "12", nullptr, "00012", false, {}},
      {"question marks", {dtString, 5, 0, "/?"}, "12", nullptr, "12???", false, {}},
      {"only the allowed characters", {dtString, 8, 0, "/M0123456789-"}, "12a-3b", "12-3", "12-3", false, {}},
      {"year 7", {dtString, 4, 0, "/R"}, "7", nullptr, "2007", false, {}},
      {"year 50", {dtString, 4, 0, "/R"}, "50", nullptr, "2050", false, {}},
      {"year 51", {dtString, 4, 0, "/R"}, "51", nullptr, "1951", false, {}},
      {"year 123", {dtString, 4, 0, "/R"}, "123", nullptr, " 123", false, {}},
  });
}

// After ExitField the caret goes to 0 for the plain picture. With /V it stays at 3, just after the
// typed "abc".
TEST_F(PrvekTest, CaretGoesToTheStartOfANarrowTextUnlessKept) {
  const struct {
    const char* name;
    tFieldShape shape;
    int caret;
  } cases[] = {
      {"narrower than its length", {dtString, 20, 10, ""}, 0},
      {"narrower, kept by /V", {dtString, 20, 10, "/V"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tFieldForm form(c.shape);
    tGuiScript script;
    script.Type("abc")
        .Inspect([&](QDialog&) {
          // Called directly because this case checks the caret, which pressing Return would move
          // along with the focus.
          form.field->ExitField();
          EXPECT_EQ(form.field->cursorPosition(), c.caret);
        })
        .Key(Qt::Key_Escape);
    form.dialog.Execute();
  }
}

// Delete clears the text and Return leaves the field: a /D date stays empty, a plain date takes
// the working date, and a word becomes a right-aligned 0.
TEST_F(PrvekTest, EmptyDatesAndNumbers) {
  const struct {
    const char* name;
    tFieldShape shape;
    const char* shownAfter;
  } cases[] = {
      {"a date may stay empty with /D", {dtDate, 10, 0, "/D"}, ""},
      {"otherwise it becomes the working date", {dtDate}, " 5. 3.2024"},
      {"an empty word becomes 0", {dtWord, 4}, "   0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tFieldForm form(c.shape);
    tGuiScript script;
    script.Key(Qt::Key_Delete).Key(Qt::Key_Return).Inspect([&](QDialog&) {
      EXPECT_EQ(Utf8(form.field->text()), c.shownAfter);
    });
    script.Key(Qt::Key_Escape);
    form.dialog.Execute();
  }
}

// Unfocused, a real shows its display form. On entry it switches to the editing form "1234.50",
// with a point, no grouping and everything selected, and Return brings back the display form.
TEST_F(PrvekTest, RealFieldShowsItsEditingFormWhileFocused) {
  tFieldForm form({dtReal, 12, 2}, [](tVars& v) { v.real = 1234.5; });
  EXPECT_EQ(Utf8(form.field->text()), "    1.234,50");
  tGuiScript script;
  script
      .Inspect([&](QDialog&) {
        EXPECT_EQ(Utf8(form.field->text()), "1234.50");
        EXPECT_EQ(Utf8(form.field->selectedText()), "1234.50");
      })
      .Key(Qt::Key_Return)
      .Inspect([&](QDialog&) { EXPECT_EQ(Utf8(form.field->text()), "    1.234,50"); })
      .Key(Qt::Key_Escape);
  form.dialog.Execute();
}

TEST_F(PrvekTest, RealWrittenWhileEditingKeepsItsValue) {
  // The editing form "1234.50" was read as an amount ("." as thousands
  // separator) and the variable became 123450 when the dialog lost activation.
  tFieldForm form({dtReal, 12, 2}, [](tVars& v) { v.real = 1234.5; });
  tGuiScript script;
  script
      .Inspect([&](QDialog&) {
        // Reading the field while it holds the editing form "1234.50" must treat the point as the
        // decimal separator, both for ControlsToData and for GetData.
        form.dialog.ControlsToData();
        EXPECT_DOUBLE_EQ(form.vars.real, 1234.5);
        double buffer = 0;
        form.field->GetData(&buffer);
        EXPECT_DOUBLE_EQ(buffer, 1234.5);
      })
      .Key(Qt::Key_F2);
  EXPECT_TRUE(form.dialog.Execute());
  EXPECT_DOUBLE_EQ(form.vars.real, 1234.5);
}

// The preset -3 breaks /0, so Return is refused and one message is logged. The field keeps its
// editing form "-3.00" for correction, and the corrected 2.5 reaches the variable on F2.
TEST_F(PrvekTest, RealRefusedByZeroRuleIsShownForEditing) {
  tFakeUi fake;
  tFieldForm form({dtReal, 8, 2, "/0"}, [](tVars& v) { v.real = -3; });
  tGuiScript script;
  script.Inspect([&](QDialog&) { EXPECT_EQ(Utf8(form.field->text()), "-3.00"); })
      .Key(Qt::Key_Return)
      .Inspect([&](QDialog&) {
        EXPECT_EQ(form.dialog.focusWidget(), form.field);
        EXPECT_EQ(Utf8(form.field->text()), "-3.00");
        EXPECT_EQ(fake.log.size(), 1u);
      })
      .Type("2.5")
      .Key(Qt::Key_F2);
  EXPECT_TRUE(form.dialog.Execute());
  EXPECT_DOUBLE_EQ(form.vars.real, 2.5);
}

// The hkDecimals handler points at a byte that is read on each SetText and overrides the shape's 2
// decimals. With 2 the value shows "     12,50"; with 0, 12.5 shows as "        13". The byte must
// outlive the field's use of it.
TEST_F(PrvekTest, DecimalsComeFromTheReferenceWhenSet) {
  std::uint8_t decimals = 2;
  tFieldForm form({dtReal, 10, 2});
  form.field->SetHandler(hkDecimals, &decimals);
  const double value = 12.5;
  form.field->SetText(&value);
  EXPECT_EQ(Utf8(form.field->text()), "     12,50");
  decimals = 0;
  form.field->SetText(&value);
  EXPECT_EQ(Utf8(form.field->text()), "        13");
}

// In a full 5-character field, typing at caret 2 replaces "c" with "X" and moves the caret to 3.
// At the end of a full field, "Y" is refused and the text is unchanged.
TEST_F(PrvekTest, FullFieldOverwritesTheCharacterAfterTheCaret) {
  tFieldForm form({dtString, 5});
  tGuiScript script;
  script.Type("abcde")
      .Inspect([&](QDialog&) { form.field->setCursorPosition(2); })
      .Type("X")
      .Inspect([&](QDialog&) {
        EXPECT_EQ(Utf8(form.field->text()), "abXde");
        EXPECT_EQ(form.field->cursorPosition(), 3);
        form.field->end(false);
      })
      .Type("Y")
      .Inspect([&](QDialog&) { EXPECT_EQ(Utf8(form.field->text()), "abXde"); })
      .Key(Qt::Key_Escape);
  form.dialog.Execute();
}

// Filtering also applies to text set without typing. An inserted "12-3" in a longint field puts
// the minus in front as "-123", and setText("-12") on a word field drops the minus.
TEST_F(PrvekTest, PastedMinusGoesInFront) {
  tFieldForm form({dtLongint, 9});
  form.field->selectAll();
  form.field->insert("12-3");
  EXPECT_EQ(Utf8(form.field->text()), "-123");
  tFieldForm word({dtWord, 4});
  word.field->setText("-12");
  EXPECT_EQ(Utf8(word.field->text()), "12");
}

// With SelectDayOnEntry only the day part " 5" is selected on entry, so typing "12" replaces the
// day and keeps ". 3.2024".
TEST_F(PrvekTest, DayIsSelectedOnEntryWhenConfigured) {
  SelectDayOnEntry = true;
  tFieldForm form({dtDate}, [](tVars& v) { v.date = " 5. 3.2024"; });
  tGuiScript script;
  script.Inspect([&](QDialog&) { EXPECT_EQ(Utf8(form.field->selectedText()), " 5"); })
      .Type("12")
      .Inspect([&](QDialog&) { EXPECT_EQ(Utf8(form.field->text()), "12. 3.2024"); })
      .Key(Qt::Key_F2);
  EXPECT_TRUE(form.dialog.Execute());
  EXPECT_EQ(form.vars.date, "12. 3.2024");
}

// Return moves focus to nextField. Left with the caret after "ab" only moves the caret; Left at
// position 0 moves focus back to the first field.
TEST_F(PrvekTest, LeftArrowAtTheStartGoesBack) {
  tFieldForm form({dtString, 10});
  tGuiScript script;
  script.Key(Qt::Key_Return)
      .Type("ab")
      .Key(Qt::Key_Left)
      .Inspect([&](QDialog&) { EXPECT_EQ(form.dialog.focusWidget(), form.nextField); })
      .Key(Qt::Key_Home)
      .Key(Qt::Key_Left)
      .Inspect([&](QDialog&) { EXPECT_EQ(form.dialog.focusWidget(), form.field); })
      .Key(Qt::Key_Escape);
  form.dialog.Execute();
}

// ---------------------------------------------------------------------------
// Validators and sum links on fields

TEST_F(PrvekTest, RangeValidatorChecksOnLeaving) {
  // The range 0..12 on a 2-wide word accepts both of its ends and refuses 13. The message is split
  // into "\x0E" and "12" because a hex escape would otherwise swallow the following digits "12" as
  // part of the same escape.
  auto range = RangeValidator::Init(0, 12);
  const struct {
    const char* name;
    const char* typed;
    bool refused;
    std::vector<std::string> log;
  } cases[] = {
      {"12 is accepted", "12", false, {}},
      {"0 is accepted", "0", false, {}},
      {"13 is refused",
       "13",
       true,
       {"CHYBA: Maximální přípustná hodnota údaje je \x0E"
        "12 !\x03"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tFakeUi fake;
    tFieldForm form({dtWord, 2});
    // The field keeps the validator's address, so range is created before any form and outlives
    // them all.
    form.field->SetHandler(hkValidator, range.get());
    tGuiScript script;
    script.Type(c.typed).Key(Qt::Key_Return).Inspect([&](QDialog&) {
      EXPECT_EQ(form.dialog.focusWidget() == form.field, c.refused);
    });
    script.Key(Qt::Key_Escape);
    form.dialog.Execute();
    EXPECT_EQ(fake.log, c.log);
  }
}

// Typing "-0,5" into a real with the range 0..1000 is refused. The minimum in the message is
// formatted as the field's real, "    0,00", with width 8 and 2 decimals.
TEST_F(PrvekTest, NegativeRealBelowTheRangeIsRefused) {
  auto range = RangeValidator::Init(0, 1000);
  tFakeUi fake;
  tFieldForm form({dtReal, 8, 2});
  form.field->SetHandler(hkValidator, range.get());
  tGuiScript script;
  script.Type("-0,5").Key(Qt::Key_Return).Inspect([&](QDialog&) {
    EXPECT_EQ(form.dialog.focusWidget(), form.field);
  });
  script.Key(Qt::Key_Escape);
  form.dialog.Execute();
  EXPECT_EQ(fake.log, std::vector<std::string>{"CHYBA: Minimální přípustná hodnota údaje je     0,00 !\x03"});
}

// The validator is filled in by hand with date bounds. "1.1.2025" is completed first and then
// found beyond MaxDate, and the maximum in the message follows the same split "\x0E" literal as
// above.
TEST_F(PrvekTest, DateRangeIsCheckedAfterCompletion) {
  tValidator range;
  range.IsRange = 1;
  range.MinDate = " 1. 1.2024";
  range.MaxDate = "31.12.2024";
  tFakeUi fake;
  tFieldForm form({dtDate});
  form.field->SetHandler(hkValidator, &range);
  tGuiScript script;
  script.Type("1.1.2025").Key(Qt::Key_Return).Inspect([&](QDialog&) {
    EXPECT_EQ(form.dialog.focusWidget(), form.field);
  });
  script.Key(Qt::Key_Escape);
  form.dialog.Execute();
  EXPECT_EQ(fake.log, std::vector<std::string>{"CHYBA: Maximální přípustná hodnota údaje je \x0E"
                                               "31.12.2024 !\x03"});
}

// The character set refuses "A" and "-" as they are typed, so "1A2-?" leaves "12?".
TEST_F(PrvekTest, CharacterSetRefusesOtherCharactersWhileTyping) {
  auto digits = CharFilterValidator::Init(CharSetOf("0123456789?"));
  tFieldForm form({dtString, 10});
  form.field->SetHandler(hkValidator, digits.get());
  tGuiScript script;
  script.Type("1A2-?")
      .Inspect([&](QDialog&) { EXPECT_EQ(Utf8(form.field->text()), "12?"); })
      .Key(Qt::Key_Escape);
  form.dialog.Execute();
}

// The first callback fires on entering with the old value 10 and on leaving with the new value 25,
// and the second fires after the leave. The owner pointer given to Init is what the field's
// SumLink reports as Owner.
TEST_F(PrvekTest, SumLinkHearsEnteringAndLeaving) {
  std::vector<std::string> heard;
  int owner = 0;
  auto link = SumLink::Init(
      [&](TPrvek& field, bool leaving, double value) {
        heard.push_back((leaving ? "leave " : "enter ") + std::to_string(static_cast<int>(value)));
        EXPECT_EQ(field.SumLink->Owner, &owner);
      },
      [&](TPrvek&) { heard.push_back("done"); }, &owner);
  tFieldForm form({dtReal, 10, 2}, [](tVars& v) { v.real = 10; });
  form.field->SetHandler(hkSumLink, link.get());
  tGuiScript script;
  script.Type("25").Key(Qt::Key_Return).Key(Qt::Key_Escape);
  form.dialog.Execute();
  EXPECT_EQ(heard, (std::vector<std::string>{"enter 10", "leave 25", "done"}));
}

// The handler is set inside the modal loop so that the script can see and close the message window
// it raises. After refusing, the field has no sum link.
TEST_F(PrvekTest, SumLinkOnlyOnReals) {
  tFieldForm form({dtWord, 4});
  auto link = SumLink::Init({}, {}, nullptr);
  tGuiScript script;
  script.Inspect([&](QDialog&) { form.field->SetHandler(hkSumLink, link.get()); })
      .Expect("Na údaji, který není typu DOUBLE nelze definovat součty.")
      .Key(Qt::Key_Return)
      .Key(Qt::Key_Escape);
  form.dialog.Execute();
  EXPECT_EQ(form.field->SumLink, nullptr);
}

// Unlike leaving with Return, ExitCheck returns false on "1.13" while leaving Valid true and focus
// on the field. Once the text is valid it returns true and completes the text to "30. 1.2024".
TEST_F(PrvekTest, ExitCheckReportsARefusalOnce) {
  tFakeUi fake;
  tFieldForm form({dtDate});
  tGuiScript script;
  script.Type("1.13")
      .Inspect([&](QDialog&) {
        EXPECT_FALSE(form.field->ExitCheck());
        EXPECT_TRUE(form.dialog.Valid);
        EXPECT_EQ(form.dialog.focusWidget(), form.field);
        form.field->setText("30.1");
        EXPECT_TRUE(form.field->ExitCheck());
        EXPECT_EQ(Utf8(form.field->text()), "30. 1.2024");
      })
      .Key(Qt::Key_Escape);
  form.dialog.Execute();
}

// FormatText gives the display form and Normalize the editing form, and neither logs a message.
// For example, a real "1.234,5" becomes "  1.234,50" and then "1234.50", and an empty word becomes
// "   0" and then "0".
TEST_F(PrvekTest, FormatTextAndNormalizeWithoutChecks) {
  const struct {
    const char* name;
    tFieldShape shape;
    const char* text;
    const char* formatted;   // FormatText
    const char* normalized;  // Normalize of the formatted text
  } cases[] = {
      {"year completed", {dtString, 4, 0, "/R"}, "7", "2007", "2007"},
      {"empty word", {dtWord, 4}, "", "   0", "0"},
      {"word with zeros", {dtWord, 4, 0, "/Z"}, "12", "0012", "12"},
      {"longint minus moved", {dtLongint, 5}, "12-", "  -12", "-12"},
      {"real display form", {dtReal, 10, 2}, "1.234,5", "  1.234,50", "1234.50"},
      {"date completed", {dtDate}, "5.3", " 5. 3.2024", " 5. 3.2024"},
      {"empty date", {dtDate}, "", " 5. 3.2024", " 5. 3.2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tFakeUi fake;
    tFieldForm form(c.shape);
    form.field->setText(QString::fromUtf8(c.text));
    form.field->FormatText();
    EXPECT_EQ(Utf8(form.field->text()), c.formatted);
    form.field->Normalize();
    EXPECT_EQ(Utf8(form.field->text()), c.normalized);
    EXPECT_TRUE(fake.log.empty());
  }
}

// ---------------------------------------------------------------------------
// Transfer

TEST_F(PrvekTest, TextsAreCutToTheVariable) {
  // A string field whose text was longer than its variable (the calculator
  // appended to it) wrote past the variable.
  struct {
    str6 value;
    // Placed right after value so that any write past the 7 bytes of str6 would change the guard
    // text.
    char guard[8] = "guard!!";
  } bound;
  TDialogQIR dialog;
  dialog.Setup(0, 0, 40, 4, "", "");
  // The field is 10 wide but bound to a smaller variable, so its text can grow longer than the
  // variable.
  dialog.InsertField(nullptr, nullptr, 1, 1, 10, 0, dtString, "", &bound.value, sizeof(bound.value), "");
  TPrvek* field = dialog.LastField;
  SetCalculatorHook([](std::string& display) {
    display = "12345";
    return mrOk;
  });
  field->setText("ABCD");
  // The calculator hook appends its result to the text, but only once the dialog is shown.
  field->OpenCalculator();  // the field is not shown: nothing
  EXPECT_EQ(Utf8(field->text()), "ABCD");
  dialog.show();
  field->OpenCalculator();
  EXPECT_EQ(Utf8(field->text()), "ABCD12345");
  // "ABCD12345" is cut to the 6 characters "ABCD12" that fit the variable, and the guard stays
  // intact.
  field->TextToData(field->Text());
  EXPECT_EQ(bound.value, "ABCD12");
  EXPECT_STREQ(bound.guard, "guard!!");
}

// One dialog receives a new field per case, each bound to the matching member of vars. TextToData
// reads " 1 2" as a word of 1 and takes only the first 10 characters of a date. A longint beyond
// its range ends at 2147483647.
TEST_F(PrvekTest, TransferByType) {
  tVars vars;
  TDialogQIR dialog;
  dialog.Setup(0, 0, 40, 6, "", "");
  const struct {
    const char* name;
    std::uint8_t type;
    std::uint16_t length;
    const char* text;
    std::function<void(tVars&)> check;
  } cases[] = {
      {"word", dtWord, 4, " 1 2", [](tVars& v) { EXPECT_EQ(v.word, 1); }},
      {"word unreadable", dtWord, 4, "x", [](tVars& v) { EXPECT_EQ(v.word, 0); }},
      {"longint with spaces", dtLongint, 9, " -1 234", [](tVars& v) { EXPECT_EQ(v.longint, -1234); }},
      {"real display form", dtReal, 12, "1.234,50", [](tVars& v) { EXPECT_DOUBLE_EQ(v.real, 1234.5); }},
      {"date first 10", dtDate, 10, " 5. 3.2024xx", [](tVars& v) { EXPECT_EQ(v.date, " 5. 3.2024"); }},
      // The digits that fitted were taken: 300000000.
      {"longint beyond its range", dtLongint, 9, "3000000000",
       [](tVars& v) { EXPECT_EQ(v.longint, 2147483647); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.InsertField(nullptr, nullptr, 1, 1, c.length, 2, c.type, "", vars.Of(c.type), vars.SizeOf(c.type),
                       "");
    dialog.LastField->TextToData(c.text);
    c.check(vars);
  }
  // GetData drops the spaces of words too.
  std::uint16_t word = 0;
  dialog.InsertField(nullptr, nullptr, 1, 1, 4, 0, dtWord, "", &vars.word, sizeof(vars.word), "");
  dialog.LastField->setText(" 1 2");
  dialog.LastField->GetData(&word);
  // Unlike TextToData above, which gave 1 from " 1 2", GetData reads the same text as 12.
  EXPECT_EQ(word, 12);
}

TEST_F(PrvekTest, UnsupportedTypeIsReported) {
  TDialogQIR dialog;
  dialog.Setup(0, 0, 40, 4, "", "");
  std::int32_t value = 5;
  tGuiScript script;
  // The script is set up before InsertField because the message about the unknown type code 4
  // appears during the insertion, and Return closes it.
  script.Expect("Nadefinujte zpracovani typu <4> viz. Dialog metoda \"SetText\".").Key(Qt::Key_Return);
  dialog.InsertField(nullptr, nullptr, 1, 1, 4, 0, 4, "", &value, sizeof(value), "");
  EXPECT_EQ(Utf8(dialog.LastField->text()), "");
}

// ---------------------------------------------------------------------------
// Date completion on its own

TEST_F(PrvekTest, CheckDateTextQuietly) {
  const struct {
    const char* name;
    const char* in;
    const char* picture;
    bool ok;
    const char* out;
  } cases[] = {
      {"empty becomes the working date", "", "", true, " 5. 3.2024"},
      {"empty with /D stays empty", "  .  .    ", "/D", true, ""},
      {"month from the working date", "9..", "", true, " 9. 3.2024"},
      {"day 0 becomes 1", "0.4.2024", "", true, " 1. 4.2024"},
      {"leap day of 2023 is clamped", "29.2.2023", "", true, "28. 2.2023"},
      {"year 49 and 51", "1.1.49", "", true, " 1. 1.2049"},
      {"month 13 is invalid", "3.13", "", false, " 1.13.2024"},
      {"letters are invalid", "ab", "", false, "  . 3.2024"},
      // The year "20.2" read as 20: the malformed text was taken as a date.
      {"a year that is no number", "1.2.20.24", "", false, " 1. 2.20.2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Str t(c.in);
    // The length 10 and the picture are passed as a field would pass them; "/D" lets an empty date
    // stay empty.
    EXPECT_EQ(CheckDateText(t, 10, c.picture, false), c.ok);
    EXPECT_EQ(t, c.out);
  }
}

// With the last argument true, the message window is shown with its title and text. After it
// closes, the invalid text is replaced by the working date rather than kept as in the quiet case.
TEST_F(PrvekTest, InvalidDateIsReportedInItsWindow) {
  test::tRealWindows real;
  Str t("32.13.2024");
  tGuiScript script;
  script.Expect(" INFORMACE").Expect("Chybné datum. [ 1.13.2024]").Key(Qt::Key_Return);
  EXPECT_FALSE(CheckDateText(t, 10, "", true));
  EXPECT_EQ(t, " 5. 3.2024");
}

// "Ne, opravit datum" returns to the form with focus still on the field. A second Return asks
// again, and "Ano" accepts and moves focus to nextField, so F2 stores " 1. 1.1950".
TEST_F(PrvekTest, FarDateIsConfirmedInADecisionWindow) {
  test::tRealWindows real;
  tFieldForm form({dtDate});
  tGuiScript script;
  script.Type("1.1.1950")
      .Key(Qt::Key_Return)
      .Expect("Je Vámi zadaném datum [ 1. 1.1950] správné ?")
      .Click("Ne, opravit datum")
      .Inspect([&](QDialog& w) {
        EXPECT_EQ(&w, &form.dialog);
        EXPECT_EQ(form.dialog.focusWidget(), form.field);
      })
      .Key(Qt::Key_Return)
      .Click("Ano")
      .Inspect([&](QDialog&) { EXPECT_EQ(form.dialog.focusWidget(), form.nextField); })
      .Key(Qt::Key_F2);
  EXPECT_TRUE(form.dialog.Execute());
  EXPECT_EQ(form.vars.date, " 1. 1.1950");
}

// ---------------------------------------------------------------------------
// Calendar and calculator hooks

TEST_F(PrvekTest, F7OnADateOpensTheCalendar) {
  // The first day of the year is quoted in the hint the calendar receives.
  CalendarYearBounds.FirstDay = " 1. 1.2024";
  std::string hint;
  QDate started;
  // The hook records the hint and the start date, which comes from the field's "10. 2.2024", and
  // then picks 7 March 2024.
  SetCalendarHook([&](std::string_view h, QDate& date) {
    hint = ToUtf8(h);
    started = date;
    date = QDate(2024, 3, 7);
    return mrOk;
  });
  tFieldForm form({dtDate}, [](tVars& v) { v.date = "10. 2.2024"; });
  tGuiScript script;
  script.Key(Qt::Key_F7)
      .Inspect([&](QDialog&) { EXPECT_EQ(Utf8(form.field->text()), "7.3.2024"); })
      .Key(Qt::Key_F2);
  EXPECT_TRUE(form.dialog.Execute());
  EXPECT_EQ(started, QDate(2024, 2, 10));
  EXPECT_EQ(hint,
            "aktuální systémové datum počítače <Home>\nprvní den hospodářského roku  1. 1.2024 <Ctrl Home>");
  EXPECT_EQ(form.vars.date, " 7. 3.2024");
}

TEST_F(PrvekTest, CalendarLeftWithEscRestoresATextField) {
  // mrBack leaves the calendar without a choice, so the text field keeps "nic".
  SetCalendarHook([](std::string_view, QDate&) { return mrBack; });
  tFieldForm form({dtString, 20}, [](tVars& v) { v.text = "nic"; });
  // The dialog is not shown yet, so this call does nothing; the second call runs inside the modal
  // loop.
  form.field->OpenCalendar();  // not shown: nothing
  tGuiScript script;
  script
      .Inspect([&](QDialog&) {
        form.field->OpenCalendar();
        EXPECT_EQ(Utf8(form.field->text()), "nic");
      })
      .Key(Qt::Key_Escape);
  form.dialog.Execute();
}

// The calculator starts from the value in its shortest form "1234.5" rather than the field's text,
// and the returned "15.25" becomes the field text and then the variable.
TEST_F(PrvekTest, F11OnARealOpensTheCalculatorWithItsValue) {
  std::string started;
  SetCalculatorHook([&](std::string& display) {
    started = display;
    display = "15.25";
    return mrOk;
  });
  tFieldForm form({dtReal, 10, 2}, [](tVars& v) { v.real = 1234.5; });
  tGuiScript script;
  script.Key(Qt::Key_F11)
      .Inspect([&](QDialog&) { EXPECT_EQ(Utf8(form.field->text()), "15.25"); })
      .Key(Qt::Key_F2);
  EXPECT_TRUE(form.dialog.Execute());
  EXPECT_EQ(started, "1234.5");
  EXPECT_DOUBLE_EQ(form.vars.real, 15.25);
}

// The calculator started from "5e-05": confirmed unchanged, the field read
// it back as -505.
TEST_F(PrvekTest, CalculatorConfirmedUnchangedKeepsASmallValue) {
  std::string started;
  SetCalculatorHook([&](std::string& display) {
    started = display;
    return mrOk;
  });
  tFieldForm form({dtReal, 10, 6}, [](tVars& v) { v.real = 0.00005; });
  tGuiScript script;
  script.Key(Qt::Key_F11).Key(Qt::Key_F2);
  EXPECT_TRUE(form.dialog.Execute());
  // A small value is handed over in fixed notation "0.00005", so reading it back unchanged gives
  // the same value.
  EXPECT_EQ(started, "0.00005");
  EXPECT_DOUBLE_EQ(form.vars.real, 0.00005);
}

// A result the calculator wrote with an exponent lost it on leaving the
// field: 9.9999998e+15 became 9.9999998 and 1e+20 became 120.
TEST_F(PrvekTest, CalculatorResultsBeyondTheFieldsReach) {
  const struct {
    const char* name;
    tFieldShape shape;
    const char* display;
    std::function<void(tVars&)> check;
  } cases[] = {
      {"large real", {dtReal, 20, 2}, "9.9999998e+15",
       [](tVars& v) { EXPECT_DOUBLE_EQ(v.real, 9999999800000000.0); }},
      {"longint above its range", {dtLongint, 10}, "3000000000", [](tVars& v) { EXPECT_EQ(v.longint, 2147483647); }},
      {"longint far below its range", {dtLongint, 10}, "-1e+20",
       [](tVars& v) { EXPECT_EQ(v.longint, -2147483647 - 1); }},
      {"word", {dtWord, 4}, "1e+20", [](tVars& v) { EXPECT_EQ(v.word, 65535); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // c is captured by reference; that is enough because the hook is only called within this
    // iteration.
    SetCalculatorHook([&c](std::string& display) {
      display = c.display;
      return mrOk;
    });
    tFieldForm form(c.shape);
    tGuiScript script;
    script.Key(Qt::Key_F11).Key(Qt::Key_Return).Key(Qt::Key_F2);
    EXPECT_TRUE(form.dialog.Execute());
    c.check(form.vars);
  }
}

// A value too wide for its field shows as "***", which was read back as 0:
// confirming the dialog without touching the field zeroed the variable.
TEST_F(PrvekTest, RealTooWideForItsFieldKeepsItsValue) {
  tFieldForm form({dtReal, 10, 2}, [](tVars& v) { v.real = 1e12; });
  EXPECT_EQ(Utf8(form.field->text()), "**********");
  form.dialog.ControlsToData();
  EXPECT_DOUBLE_EQ(form.vars.real, 1e12);
  tGuiScript script;
  script.Inspect([&](QDialog&) { EXPECT_EQ(Utf8(form.field->text()), "1000000000000.00"); })
      .Key(Qt::Key_Return)
      .Inspect([&](QDialog&) { EXPECT_EQ(Utf8(form.field->text()), "**********"); })
      .Key(Qt::Key_F2);
  EXPECT_TRUE(form.dialog.Execute());
  EXPECT_DOUBLE_EQ(form.vars.real, 1e12);
}

// BrowseFile on a word field shows only a message window, which Return closes.
TEST_F(PrvekTest, ChoosersOnlyOnTexts) {
  tFieldForm form({dtWord, 4});
  tGuiScript script;
  script.Inspect([&](QDialog&) { form.field->BrowseFile(); })
      .Expect("Nápověda obsahu disku je přípustná pouze na řetězcovém údaji.")
      .Key(Qt::Key_Return)
      .Key(Qt::Key_Escape);
  form.dialog.Execute();
}


// Chooses `path` in the file dialog on top, as a user typing its name.
std::function<void(QDialog&)> Choose(const QString& path) {
  // Inspect runs later inside the modal loop, so path is captured by value. ASSERT_TRUE inside the
  // lambda only returns from the lambda. The directory is set to the path's parent, and the name
  // is typed into the dialog's "fileNameEdit" line edit.
  return [path](QDialog& w) {
    auto* chooser = qobject_cast<QFileDialog*>(&w);
    ASSERT_TRUE(chooser);
    const QFileInfo info(path);
    chooser->setDirectory(info.absolutePath());
    auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name);
    name->setText(info.fileName());
    w.accept();  // the file dialog's own accept, through its base
  };
}

// A path exactly as long as the field is taken. One character too long is refused with one logged
// message, and the field keeps its initial path. Focus is back on the field in both cases.
TEST_F(PrvekTest, DirectoryChooserFillsTheFieldOrRefusesALongPath) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  ASSERT_TRUE(QDir(temp.path()).mkpath("data/rok2024"));
  const QString chosen = temp.path() + "/data/rok2024";
  const std::string chosenText = chosen.toStdString();
  const struct {
    const char* name;
    std::uint16_t length;
    bool taken;
  } cases[] = {
      {"fits", static_cast<std::uint16_t>(chosenText.size()), true},
      {"one character too long", static_cast<std::uint16_t>(chosenText.size() - 1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tFakeUi fake;
    tFieldForm form({dtString, c.length},
                    [&](tVars& v) { v.text = Str(FromUtf8(temp.path().toStdString())); });
    tGuiScript script;
    script.Inspect([&](QDialog&) { form.field->BrowseDirectory(); })
        .Inspect(Choose(chosen))
        .Inspect([&](QDialog&) {
          EXPECT_EQ(Utf8(form.field->text()), c.taken ? chosenText : temp.path().toStdString());
          EXPECT_EQ(form.dialog.focusWidget(), form.field);
        })
        .Key(Qt::Key_Escape);
    form.dialog.Execute();
    EXPECT_EQ(fake.log.size(), c.taken ? 0u : 1u);
  }
}

TEST_F(PrvekTest, FileChooserPutsTheNameInFrontWhenAsked) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString file = temp.path() + "/vypis.gpc";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  tFieldForm form({dtString, 200}, [](tVars& v) { v.text = " /A"; });
  // With ReplaceWithChoice false, the chosen path goes in front of the existing " /A" instead of
  // replacing it. InitialDirectory sets where the chooser opens.
  form.field->ReplaceWithChoice = false;
  form.field->InitialDirectory = Str(FromUtf8(temp.path().toStdString()));
  tGuiScript script;
  script.Inspect([&](QDialog&) { form.field->BrowseFile(); })
      .Expect(" Vyberte soubor")
      .Inspect(Choose(file))
      .Inspect([&](QDialog&) { EXPECT_EQ(Utf8(form.field->text()), file.toStdString() + " /A"); })
      .Key(Qt::Key_Escape);
  form.dialog.Execute();
}

}  // namespace
}  // namespace qir
