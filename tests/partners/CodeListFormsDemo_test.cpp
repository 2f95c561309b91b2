// F4 of a code-list window on the demo installation prints through the
// demo's form of the list's type.
#include <gtest/gtest.h>

#include <QListWidget>
#include <algorithm>
#include <cctype>

#include "codelists/CodeListFrame.h"
#include "codelists/CodeListPrint.h"
#include "codelists/CodeLists.h"
#include "partners/CodeListForms.h"
#include "reports/DemoForms.h"
#include "shell/BANKA.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "tests/ui/FakeListing.h"

namespace qir {
namespace {

using test::tGuiScript;

class DemoCodeListForms : public test::tMainWindowWorld {
 protected:
  void SetUp() override {
    tMainWindowWorld::SetUp();
    if (HasFatalFailure()) return;
    // The demo as its maker writes it: the installation and its print forms.
    ASSERT_TRUE(WriteDemoForms(demo_));
    ForgetCodeListRights();
    InstallCodeLists();
    previous_ = SetCodeListFormChoice(nullptr);
    InstallCodeListForms();
  }
  void TearDown() override {
    SetCodeListFormChoice(previous_);
    ForgetCodeListRights();
    tMainWindowWorld::TearDown();
  }
  tFormChoice previous_ = nullptr;
};

TEST_F(DemoCodeListForms, F4OfTheChartPrintsOneBlockPerAccount) {
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  test::tFakeListings listings;
  int rows = 0;
  tGuiScript script;
  script.Expect("Účtový rozvrh - aktualizace")
      .Inspect([&](QDialog& w) {
        if (auto* list = w.findChild<QListWidget*>()) rows = list->count();
      })
      .Key(Qt::Key_F4);
  script.Expect("Účtový rozvrh - aktualizace").Key(Qt::Key_Escape);
  QAction* item = form.MenuItem("Ciselniky_Ucetnictvi_Rozvrh");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(script.Pending(), 0u);
  ASSERT_GT(rows, 0);
  EXPECT_EQ(listings.log.created, 1);
  EXPECT_TRUE(listings.log.printed);
  // The page head of the form, then one line per account of the window.
  const auto& lines = listings.log.lines;
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("ÚČTOVÝ ROZVRH", 0) == 0; }),
            lines.end())
      << ::testing::PrintToString(lines);
  const auto blocks = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.size() > 6 && std::isdigit(static_cast<unsigned char>(l[0])) &&
           std::isdigit(static_cast<unsigned char>(l[5]));
  });
  EXPECT_EQ(blocks, rows) << ::testing::PrintToString(lines);
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  EXPECT_TRUE(form.close());
}

}  // namespace
}  // namespace qir
