/*
 * Tests the window shown while a file is busy. WaitForFileAccess opens a TWaitMess_Form whose
 * Timer1 closes it after FileWaitInterval, unless the user closes it first with Esc or the close
 * box. tGuiScript plays the user, inspecting or keying the modal window as it opens. In the cases
 * shown, the result is true only when the user broke the wait and Esc was allowed.
 * WaitBrokenByUser records whether the user broke the wait at all, even when Esc was not allowed.
 */
#include "ui/WaitMess.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <functional>

#include "base/Cp1250.h"
#include "base/UiPort.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using namespace std::chrono_literals;
using test::tGuiScript;

const auto kWaitText = "Čekám na přístup do souboru (BtNextKey)."_w;
const auto kFileLine = "Jedná se o soubor [/data/B2024/EXAD2024]."_w;

class WaitMessTest : public ::testing::Test {
 protected:
  // Tests shorten or lengthen the interval, so the 7000 ms default is restored for the next test.
  void TearDown() override { SetFileWaitInterval(7000ms); }
};

TEST_F(WaitMessTest, WaitsSevenSecondsByDefault) {
  EXPECT_EQ(FileWaitInterval(), 7000ms);
  tGuiScript script;
  script.Inspect([](QDialog& w) {
    auto* form = dynamic_cast<TWaitMess_Form*>(&w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Timer1->interval(), 7000);
    EXPECT_TRUE(form->Timer1->isActive());
  });
  // Esc ends the wait at once, so the default 7-second timer is inspected but never waited out.
  script.Key(Qt::Key_Escape);
  WaitForFileAccess(kWaitText, kFileLine, true);
}

struct tWaitCase {
  const char* name;
  bool escAllowed;
  std::function<void(tGuiScript&)> user;  // nothing: the timer closes the window
  bool broken;                            // WaitBrokenByUser
  bool result;
};

TEST_F(WaitMessTest, TimerEscAndCloseBox) {
  const tWaitCase cases[] = {
      {"timer, Esc not allowed", false, {}, false, false},
      {"timer, Esc allowed", true, {}, false, false},
      {"Esc allowed", true, [](tGuiScript& s) { s.Key(Qt::Key_Escape); }, true, true},
      {"Esc although not allowed", false, [](tGuiScript& s) { s.Key(Qt::Key_Escape); }, true, false},
      {"close box", true, [](tGuiScript& s) { s.Close(); }, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The timer case needs a short wait; the others a wait the user beats.
    SetFileWaitInterval(c.user ? 60000ms : 30ms);
    // The flag is preset to the opposite of the expected value, which proves that
    // WaitForFileAccess writes it in every case.
    WaitBrokenByUser = !c.broken;
    const std::string caption = c.escAllowed ? "Čekání na přístup - MOŽNO přerušit klávesou <Esc>"
                                             : "Čekání na přístup - NELZE přerušit";
    tGuiScript script;
    // The timer may close its window before any step could look at it: the
    // caption is read from the windows opened, not by a step.
    if (c.user) c.user(script);
    EXPECT_EQ(WaitForFileAccess(kWaitText, kFileLine, c.escAllowed), c.result);
    EXPECT_EQ(WaitBrokenByUser, c.broken);
    // The caption is checked from the list of windows opened, because with a 30 ms timer the
    // window may close before a step could inspect it.
    ASSERT_EQ(script.Opened().size(), 1u);
    EXPECT_EQ(script.Opened()[0], caption);
  }
}

TEST_F(WaitMessTest, LayoutAndTexts) {
  SetColorScheme(2);
  const std::string longLine = std::string("Jedná se o soubor ["_w) + std::string(120, 'x') + "].";
  tGuiScript script;
  script.Inspect([](QDialog& w) {
    auto& form = dynamic_cast<TWaitMess_Form&>(w);
    EXPECT_EQ(form.size(), QSize(370, 94));
    EXPECT_EQ(form.Label1->geometry(), QRect(6, 9, 357, 45));
    EXPECT_EQ(form.Label2->geometry(), QRect(4, 60, 363, 22));
    EXPECT_EQ(form.Label1->text().toStdString(), "Čekám na přístup do souboru (BtNextKey).");
    // The file line of 120 x's plus its frame is cut to 100 characters in Label2.
    EXPECT_EQ(form.Label2->text().size(), 100);
    // Colour scheme 2 gives the form this background and white text, and the scheme is set back to
    // 1 at the end of the test.
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(172, 2, 45));
    EXPECT_EQ(form.palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  });
  script.Key(Qt::Key_Escape);
  WaitForFileAccess(kWaitText, longLine, false);
  SetColorScheme(1);
}

TEST_F(WaitMessTest, TheRecordLayerWaitsBehindThisWindow) {
  // tRealWindows makes Ui() the window port, so the record layer's WaitForFileAccess opens this
  // same form.
  test::tRealWindows real;
  // A wait the user beats: a short one may close before both texts are seen.
  SetFileWaitInterval(60000ms);
  tGuiScript script;
  script.Expect("Čekám na přístup do souboru (BtNextKey).").Expect("EXAD2024").Key(Qt::Key_Escape);
  EXPECT_TRUE(Ui().WaitForFileAccess(kWaitText, kFileLine, true));
}

}  // namespace
}  // namespace qir
