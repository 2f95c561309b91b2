/*
 * Tests the text input dialog in three layers: the column and field-length calculation, the Caps
 * Lock tracker fed with key events one by one, and the dialog itself run by tGuiScript in password
 * and plain modes. The dialog tests check sizes in 8-pixel columns, the field and button
 * positions, when a timer and warning label exist, and that the text changes only on confirm. The
 * fixture clears the Caps Lock state source after each test, because one test installs a source
 * that reads a local flag.
 */
#include "ui/InputText.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <atomic>
#include <optional>
#include <vector>

#include "base/Cp1250.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tGuiScript;

// The prompt of the shell's password dialog: 38 characters.
const auto kPasswordPrompt = "Zadejte heslo pro vstup do programu QIR"_w.substr(0, 38);

// Fixed examples: a 200-column prompt is held to 80 columns, a 7-character password gets a 10-wide
// field, and a field cut to the width ends 8 short of the columns (64 to 56, 79 to 71).
TEST(InputTextLayout, ColumnsAndFieldLength) {
  const struct {
    const char* name;
    int caption, prompt, maxLength;
    bool password;
    int columns, field;
  } cases[] = {
      {"shell's password dialog", 12, 38, 7, true, 42, 10},
      {"long prompt", 12, 60, 7, false, 64, 7},
      {"long text", 10, 30, 60, false, 64, 56},
      {"prompt longer than the text", 10, 50, 45, false, 59, 45},
      {"long caption", 60, 10, 20, false, 70, 20},
      {"at most 80 columns", 10, 200, 7, false, 80, 7},
      {"field cut to the width", 10, 10, 75, false, 79, 71},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const tInputTextLayout l = InputTextLayout(c.caption, c.prompt, c.maxLength, c.password);
    EXPECT_EQ(l.Columns, c.columns);
    EXPECT_EQ(l.FieldLength, c.field);
  }
}

// Switching Caps Lock off left the warning on until the next key: the X
// server reports the lock still set in the release event of that switch.
TEST(CapsLockTracker, FollowsTheKeyEvents) {
  // Press or release, whether the key is Caps Lock, auto-repeat, and the lock state the event
  // reports before it applies (empty when the platform gives none).
  struct tEvent {
    bool press, capsKey, repeat;
    std::optional<bool> lockBefore;
    bool on;  // the state after the event
  };
  const struct {
    const char* name;
    std::vector<tEvent> events;
  } cases[] = {
      {"X: lock switched on and off",
       {{true, true, false, false, true},
        {false, true, false, true, true},
        {true, true, false, true, true},
        {false, true, false, true, false}}},
      {"X: another key tells the lock set elsewhere",
       {{true, false, false, true, true}, {false, false, false, true, true}, {true, false, false, false, false}}},
      {"X: the lock key held down counts while held",
       {{true, true, false, true, true}, {true, true, true, true, true}, {false, true, false, true, false}}},
      {"no modifier state: each press toggles",
       {{true, true, false, {}, true},
        {false, true, false, {}, true},
        {true, false, false, {}, true},
        {true, true, false, {}, true},
        {false, true, false, {}, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh tracker, so no state leaks from the case before.
    tCapsLockTracker tracker;
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      SCOPED_TRACE(i);
      const tEvent& e = c.events[i];
      tracker.KeyEvent(e.press, e.capsKey, e.repeat, e.lockBefore);
      // The state is checked after every event, and the traces give the case name and event index
      // on failure.
      EXPECT_EQ(tracker.On(), e.on);
    }
  }
}

class InputTextTest : public ::testing::Test {
 protected:
  // Removes the state source, so the lambda capturing a local atomic in
  // CapsLockWarningFollowsTheKeyboard is never called after that test ends.
  void TearDown() override { SetCapsLockState({}); }
};

TEST_F(InputTextTest, ShellPasswordDialog) {
  // Cut to 38 characters, the prompt yields the 42 columns of the first layout case.
  ASSERT_EQ(kPasswordPrompt.size(), 38u);
  ShortStr<7> password;
  tGuiScript script;
  script.Expect("Zadání hesla")
      .Type("tajne1")
      .Inspect([](QDialog& w) {
        auto& d = dynamic_cast<TDialogTimer&>(w);
        // 42 columns at 8 pixels each, as the layout case computes.
        EXPECT_EQ(d.width(), 42 * 8);
        EXPECT_EQ(d.height(), 8 * 21);
        TPrvek* field = d.LastField;
        ASSERT_NE(field, nullptr);
        // A 10-character field at 8 pixels each, plus 2 pixels.
        EXPECT_EQ(field->width(), 10 * 8 + 2);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        EXPECT_EQ(field->displayText(), "******");
        // Centred, with the buttons right beside it.
        EXPECT_EQ(field->x(), (d.width() - field->width()) / 2);
        EXPECT_EQ(d.ConfirmButton->geometry().right() + 1, field->x());
        EXPECT_EQ(d.BackButton->x(), field->geometry().right() + 1);
        EXPECT_TRUE(d.ConfirmButton->isDefault());
        EXPECT_NE(d.Timer, nullptr);
        EXPECT_TRUE(d.grab().save(QString::fromStdString(test::TestOutputDir() + "/password.png")));
      })
      .Key(Qt::Key_F2);
  EXPECT_EQ(InputTextDialog("Zadání hesla"_w, kPasswordPrompt, password, 7, true, true), mrOk);
  EXPECT_EQ(password.view(), "tajne1");
}

TEST_F(InputTextTest, CapsLockWarningFollowsTheKeyboard) {
  std::atomic<bool> caps = false;
  // The dialog reads this flag through the installed source, so setting it stands for the keyboard
  // changing.
  SetCapsLockState([&caps] { return caps.load(); });
  ShortStr<7> password;
  tGuiScript script;
  const auto warningShown = [](QDialog& w) {
    return dynamic_cast<TDialogTimer&>(w).CapsLockLabel->isVisible();
  };
  // The 50 ms timer's tick comes late on a loaded machine: the warning is
  // awaited, however long the tick takes.
  const auto awaitWarning = [&](QDialog& w, bool shown) {
    // qWaitFor keeps handling events while it waits, so the timer can tick; 60 s only bounds a
    // test that would otherwise hang.
    return QTest::qWaitFor([&] { return warningShown(w) == shown; }, 60'000);
  };
  script
      .Inspect([&](QDialog& w) {
        EXPECT_EQ(dynamic_cast<TDialogTimer&>(w).Timer->interval(), 50);
        EXPECT_FALSE(warningShown(w));
        caps = true;
        EXPECT_TRUE(awaitWarning(w, true));
        EXPECT_EQ(dynamic_cast<TDialogTimer&>(w).CapsLockLabel->text(), " *** CAPS LOCK ***");
        EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/password_capslock.png")));
        caps = false;
        EXPECT_TRUE(awaitWarning(w, false));
      })
      .Key(Qt::Key_Escape);
  // Esc ends the dialog with a result other than mrOk.
  EXPECT_NE(InputTextDialog("Zadání hesla"_w, kPasswordPrompt, password, 7, true, false), mrOk);
}

TEST_F(InputTextTest, PlainTextEntry) {
  Str text("Banka");
  tGuiScript script;
  script.Expect("Název sestavy")
      .Inspect([](QDialog& w) {
        auto& d = dynamic_cast<TDialogTimer&>(w);
        // A plain entry gets neither the Caps Lock timer nor the warning label.
        EXPECT_EQ(d.Timer, nullptr);
        EXPECT_EQ(d.CapsLockLabel, nullptr);
        EXPECT_EQ(d.LastField->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(d.LastField->text(), "Banka");
        EXPECT_EQ(d.width(), 44 * 8);
      })
      .Key(Qt::Key_End)
      .Type(" CZ")
      .Click("O.K.");
  EXPECT_EQ(InputTextDialog("Sestava"_w, "Název sestavy"_w, text, 30, false, false), mrOk);
  EXPECT_EQ(text.view(), "Banka CZ");
}

TEST_F(InputTextTest, EscKeepsTheText) {
  Str text("puvodni");
  tGuiScript script;
  script.Type("x").Key(Qt::Key_Escape);
  // The typed x is dropped: Esc returns mrBack and leaves the text as it was.
  EXPECT_EQ(InputTextDialog("Sestava"_w, "Název"_w, text, 30, false, false), mrBack);
  EXPECT_EQ(text.view(), "puvodni");
}

}  // namespace
}  // namespace qir
