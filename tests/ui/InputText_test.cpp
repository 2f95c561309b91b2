#include "ui/InputText.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <atomic>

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

class InputTextTest : public ::testing::Test {
 protected:
  void TearDown() override { SetCapsLockState({}); }
};

TEST_F(InputTextTest, ShellPasswordDialog) {
  ASSERT_EQ(kPasswordPrompt.size(), 38u);
  ShortStr<7> password;
  tGuiScript script;
  script.Expect("Zadání hesla")
      .Type("tajne1")
      .Inspect([](QDialog& w) {
        auto& d = dynamic_cast<TDialogTimer&>(w);
        EXPECT_EQ(d.width(), 42 * 8);
        EXPECT_EQ(d.height(), 8 * 21);
        TPrvek* field = d.LastField;
        ASSERT_NE(field, nullptr);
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
  SetCapsLockState([&caps] { return caps.load(); });
  ShortStr<7> password;
  tGuiScript script;
  const auto warningShown = [](QDialog& w) {
    return dynamic_cast<TDialogTimer&>(w).CapsLockLabel->isVisible();
  };
  script
      .Inspect([&](QDialog& w) {
        EXPECT_EQ(dynamic_cast<TDialogTimer&>(w).Timer->interval(), 50);
        EXPECT_FALSE(warningShown(w));
        caps = true;
        QTest::qWait(60);
        EXPECT_TRUE(warningShown(w));
        EXPECT_EQ(dynamic_cast<TDialogTimer&>(w).CapsLockLabel->text(), " *** CAPS LOCK ***");
        EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/password_capslock.png")));
        caps = false;
        QTest::qWait(60);
        EXPECT_FALSE(warningShown(w));
      })
      .Key(Qt::Key_Escape);
  EXPECT_NE(InputTextDialog("Zadání hesla"_w, kPasswordPrompt, password, 7, true, false), mrOk);
}

TEST_F(InputTextTest, PlainTextEntry) {
  Str text("Banka");
  tGuiScript script;
  script.Expect("Název sestavy")
      .Inspect([](QDialog& w) {
        auto& d = dynamic_cast<TDialogTimer&>(w);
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
  EXPECT_EQ(InputTextDialog("Sestava"_w, "Název"_w, text, 30, false, false), mrBack);
  EXPECT_EQ(text.view(), "puvodni");
}

}  // namespace
}  // namespace qir
