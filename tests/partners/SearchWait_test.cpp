/*
 * Checks tSearchWait, the waiting window. Built with true, it shows a dialog with the fixed
 * caption, the given glyph and the message text, and SetText replaces the text while the dialog
 * and caption stay. Built with false, it never creates a window, even after SetText.
 */
#include "partners/SearchWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>

#include "base/Cp1250.h"
#include "base/UiPort.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Bmp.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

TEST(SearchWait, ShowsCaptionPictureAndTextUntilItGoes) {
  const QPixmap glyph = TBmp_QIR::Glyph(BmpStore().BitBtn[103]);
  {
    tSearchWait wait(true, MessageLines({"Čekejte, hledám údaje o denním kurzu."_w, "", "pro  5. 3.2024"_w}), glyph);
    ASSERT_NE(wait.Window(), nullptr);
    QDialog* window = wait.Window()->Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStr(kSearchWaitCaption));
    ASSERT_NE(wait.Window()->Icon, nullptr);
    EXPECT_EQ(wait.Window()->Icon->pixmap().toImage(), glyph.toImage());
    // DescribeWindow flattens the dialog's texts, so finding a piece of one message line proves
    // the text reached the window.
    EXPECT_TRUE(test::DescribeWindow(*window).find("denním kurzu") != std::string::npos);
    EXPECT_TRUE(window->grab().save(QString::fromStdString(test::TestOutputDir() + "/search_wait.png")));

    wait.SetText(MessageLines({"Čekejte, prosím"_w, "Hledám detaily k IČO 25596641"_w}));
    window = wait.Window()->Window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStr(kSearchWaitCaption));
    EXPECT_TRUE(test::DescribeWindow(*window).find("Hledám detaily k IČO 25596641") != std::string::npos);
  }
  // Once the object is destroyed, no top-level QDialog may still be visible.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible() && qobject_cast<QDialog*>(w));

  tSearchWait hidden(false, "nic", glyph);
  EXPECT_EQ(hidden.Window(), nullptr);
  hidden.SetText("stále nic");
  EXPECT_EQ(hidden.Window(), nullptr);
}

}  // namespace
}  // namespace qir
