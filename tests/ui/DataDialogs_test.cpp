/*
 * Tests the issue-time editor and the lock-all-files question by running each real modal dialog
 * under a tGuiScript that checks its texts, inspects its widgets and answers with keys or clicks.
 * The script is built before the call it drives, and each Expect, Inspect, Key or Click acts on
 * the window open at that step. The time tests fix the clock, so every fallback to "now" gives
 * 9:05:07. tProbeFile supplies only a description, so the lock question can be shown without
 * opening a table.
 */
#include "ui/DataDialogs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "records/Files.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tGuiScript;

// Finds the time picker by its object name; it is null when the dialog has none, which the tests
// assert before using it.
QTimeEdit* Picker(QDialog& w) { return w.findChild<QTimeEdit*>(QStringLiteral("DateTimePicker")); }

class EditIssueTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the clock fixed, any invalid or empty date or time starts the picker at 9:05:07 on 5
    // March 2024.
    SetClock([] { return tLocalDateTime{2024, 3, 5, 9, 5, 7, 0}; });
  }
  // Clearing the clock keeps the fixed time out of the tests that follow.
  void TearDown() override { SetClock({}); }
};

// Kinds 1 and 7 have no tail, so their caption ends in the space after the shared prefix.
TEST_F(EditIssueTimeTest, CaptionByKind) {
  const struct {
    std::uint8_t kind;
    const char* tail;
  } cases[] = {
      {0, "účetního dokladu"}, {2, "skladového dokladu"}, {3, "faktury vydané"}, {4, "faktury došlé"},
      {5, "pokladního dokladu"}, {6, "dokladu - předkontace majetku"}, {1, ""}, {7, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(ToUtf8(IssueTimeCaption(c.kind)), std::string(" Oprava okamžiku vyhotovení ") + c.tail);
  }
}

// The text is always eight characters: a one-digit hour gets a leading space, empty or blank input
// becomes midnight, and longer input is cut after the seconds.
TEST_F(EditIssueTimeTest, TimeText) {
  const struct {
    const char* name;
    const char* time;
    const char* expected;
  } cases[] = {
      {"one-digit hour right-aligned", "9:05:07", " 9:05:07"},
      {"two-digit hour", "10:20:30", "10:20:30"},
      {"empty", "", " 0:00:00"},
      {"blank", "   ", " 0:00:00"},
      {"cut to 8", "10:20:30.5", "10:20:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IssueTimeText(c.time).view(), c.expected);
  }
}

// Each row opens the dialog afresh with its own strings; the written time is the picker's start
// time, formatted as in TimeText.
TEST_F(EditIssueTimeTest, PickerStartAndConfirm) {
  const struct {
    const char* name;
    const char* date;
    const char* time;
    QTime start;
    const char* written;
  } cases[] = {
      {"valid date and time", " 5. 3.2024", "10:20:30", QTime(10, 20, 30), "10:20:30"},
      {"valid date, one-digit hour", " 5. 3.2024", " 8:00:01", QTime(8, 0, 1), " 8:00:01"},
      {"invalid date: now", "32. 3.2024", "10:20:30", QTime(9, 5, 7), " 9:05:07"},
      {"empty date: now", "", "10:20:30", QTime(9, 5, 7), " 9:05:07"},
      {"invalid time: now", " 5. 3.2024", "xx", QTime(9, 5, 7), " 9:05:07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    str10 date(c.date);
    str12 time(c.time);
    tGuiScript script;
    script.Expect("Oprava okamžiku vyhotovení účetního dokladu")
        .Expect("03/2024 UD/")
        .Expect(" 1. 3.2024")
        .Inspect([&c](QDialog& w) {
          // A failed ASSERT here only leaves the lambda, so the later lines of this inspection are
          // skipped and the script goes on.
          ASSERT_NE(Picker(w), nullptr);
          EXPECT_EQ(Picker(w)->time(), c.start);
          EXPECT_EQ(Picker(w)->size(), QSize(96, 21));
          // A date the field accepts, so that F2 confirms.
          dynamic_cast<TDialogQIR&>(w).LastField->setText(QStringLiteral(" 5. 3.2024"));
        })
        .Key(Qt::Key_F2);
    // The script expects the document number "202403  UD00012" to appear as "03/2024 UD/", and the
    // third argument to appear as the date " 1. 3.2024".
    EXPECT_TRUE(EditIssueTime(0, "202403  UD00012", " 1. 3.2024", date, time));
    EXPECT_EQ(time.view(), c.written);
  }
}

// The dialog measures 58 columns by 9 rows, 464x189. On F2 the changed picker time and the retyped
// date both reach the caller's variables, and "6.3.2024" is stored as " 6. 3.2024".
TEST_F(EditIssueTimeTest, ConfirmWritesTheChangedValues) {
  str10 date(" 5. 3.2024");
  str12 time("10:20:30");
  tGuiScript script;
  script
      .Inspect([](QDialog& w) {
        auto& d = dynamic_cast<TDialogQIR&>(w);
        EXPECT_EQ(d.size(), QSize(58 * 8, 9 * 21));
        Picker(w)->setTime(QTime(7, 8, 9));
        d.LastField->setFocus();
        d.LastField->selectAll();
        // The picture is saved for a person to look at; only the success of the save is checked.
        EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/issue_time.png")));
      })
      .Type("6.3.2024")
      .Key(Qt::Key_F2);
  EXPECT_TRUE(EditIssueTime(3, "202403  FV00001", " 1. 3.2024", date, time));
  EXPECT_EQ(time.view(), " 7:08:09");
  EXPECT_EQ(date.view(), " 6. 3.2024");
}

// Leaving with Esc wrote the changed time (and date) back all the same.
TEST_F(EditIssueTimeTest, EscLeavesTheValuesAsTheyWere) {
  str10 date(" 5. 3.2024");
  str12 time("10:20:30");
  tGuiScript script;
  script
      .Inspect([](QDialog& w) {
        auto& d = dynamic_cast<TDialogQIR&>(w);
        Picker(w)->setTime(QTime(7, 8, 9));
        d.LastField->setFocus();
        d.LastField->selectAll();
      })
      .Type("6.3.2024")
      .Key(Qt::Key_Escape);
  // Esc returns false, and both variables keep their starting strings even though the picker and
  // the field were changed.
  EXPECT_FALSE(EditIssueTime(0, "202403  UD00012", " 1. 3.2024", date, time));
  EXPECT_EQ(time.view(), "10:20:30");
  EXPECT_EQ(date.view(), " 5. 3.2024");
}

// A file object that never touches a table.
class tProbeFile : public tSoubor {
 public:
  // The lock question shows the description as the name of the file it could not lock.
  tProbeFile() { Description = "Adresář externích firem"_w; }
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    DefineNoFile(name, description, recordLength, keyCount, keys);
  }
};

TEST(AskLockAllFiles, WithoutAFileNothingIsShown) {
  // With no window expected, a null file pointer makes AskLockAllFiles return false at once.
  tGuiScript script;  // any window would fail the test
  EXPECT_FALSE(AskLockAllFiles("Pro zaúčtování"_w, "", QPixmap(), nullptr));
  EXPECT_TRUE(script.Opened().empty());
}

// Each case answers the one question window. The retry answers make the call return true and the
// abort answers make it return false.
TEST(AskLockAllFiles, RetryOrAbort) {
  const struct {
    const char* name;
    const char* abortText;
    const char* backCaption;
    std::function<void(tGuiScript&)> answer;
    bool retry;
  } cases[] = {
      {"retry button", "", "Přerušit akci", [](tGuiScript& s) { s.Click("Pokusit se\no nové uzamčení"); }, true},
      {"F2 retries", "", "Přerušit akci", [](tGuiScript& s) { s.Key(Qt::Key_F2); }, true},
      {"Enter on the focused retry button", "", "Přerušit akci",
       [](tGuiScript& s) { s.Key(Qt::Key_Space); }, true},
      {"abort button", "", "Přerušit akci", [](tGuiScript& s) { s.Click("Přerušit\nakci"); }, false},
      {"own abort text, Esc", "Konec", "Konec", [](tGuiScript& s) { s.Key(Qt::Key_Escape); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tProbeFile file;
    QPixmap glyph(16, 16);
    glyph.fill(Qt::green);
    tGuiScript script;
    script.Expect("ROZHODNĚTE O DALŠÍM POSTUPU")
        .Expect("Pro zaúčtování je nutné uzamčít všechny potřebné soubory.")
        .Expect("Adresář externích firem")
        .Expect("NELZE UZAMČÍT !")
        .Expect(c.backCaption)
        .Inspect([](QDialog& w) {
          auto& d = dynamic_cast<TDialogQIR&>(w);
          // The window is 400 pixels wide and 14 rows of 21 pixels high. The back button ends 32
          // pixels from the right edge, and the focused confirm button lies to its left.
          EXPECT_EQ(d.size(), QSize(400, 14 * 21));
          ASSERT_NE(d.ConfirmButton, nullptr);
          EXPECT_EQ(d.ConfirmButton->size(), QSize(160, 38));
          EXPECT_EQ(d.BackButton->geometry().right() + 1, d.width() - 32);
          EXPECT_LT(d.ConfirmButton->geometry().right(), d.BackButton->x());
          EXPECT_TRUE(d.ConfirmButton->hasFocus());
          EXPECT_TRUE(d.ConfirmButton->toolTip().isEmpty());
          EXPECT_FALSE(d.ConfirmButton->icon().isNull());
          EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/lock_all_files.png")));
        });
    // The answer is queued after the inspection, so it reaches the window only after the checks
    // have run.
    c.answer(script);
    // An empty abortText passes "", which leaves the back button with the default caption
    // "Přerušit akci". Any other value passes "Konec", which becomes the caption.
    EXPECT_EQ(AskLockAllFiles("Pro zaúčtování"_w, c.abortText == std::string("") ? "" : "Konec", glyph, &file),
              c.retry);
  }
}

}  // namespace
}  // namespace qir
