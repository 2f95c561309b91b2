// The statement document end to end: the demo installation, the menu
// command, the GPC format, the sample file, the January statement, F2.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QPixmap>
#include <string>

#include "bank/formats/BankInput.h"
#include "bank/workflow/StatementDemo.h"
#include "bank/workflow/StatementDocument.h"
#include "bank/workflow/b_Vstup.h"
#include "shell/BANKA.h"
#include "shell/DemoBankFiles.h"
#include "shell/DemoInstall.h"
#include "tests/bank/workflow/DemoWorkflowWorld.h"
#include "tests/support/SaveInvariants.h"
#include "tests/support/Station.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::tGuiScript;

// Each test starts on the demo world, with the statement document's demo records written into
// demo_.
class DemoStatementDocument : public test::tDemoWorkflowWorld {
 protected:
  void SetUp() override {
    tDemoWorkflowWorld::SetUp();
    ASSERT_TRUE(WriteStatementDocumentDemo(demo_));
  }
  // The chooser lambda captures a test local by reference, so it is cleared before the world is
  // torn down.
  void TearDown() override {
    SetBankFileChooser({});
    tDemoWorkflowWorld::TearDown();
  }
  std::string Year() const { return ToUtf8(demo_.YearDir); }
};

TEST_F(DemoStatementDocument, AGpcStatementEndsInASavedBalancedDocumentWithItsPayments) {
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  const std::string folder = NativePath(demo_.DataPath + kDemoStatementFolder);
  // Every file request is answered with the demo GPC sample from the demo's statement folder,
  // without a dialog.
  SetBankFileChooser([&](const tBankFileRequest&, std::string& chosen) {
    chosen = folder + std::string(kDemoGpcStatements);
    return true;
  });
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);

  // Two Return presses accept the first bank and the first statement listed, which the script
  // takes to be January.
  const auto import = [&](tGuiScript& script) {
    script.Expect(" Výběr bankovního ústavu").Key(Qt::Key_Return);
    script.Expect("VÝBĚR bankovního výpisu").Key(Qt::Key_Return);  // January
  };
  {
    tGuiScript script;
    import(script);
    script.Expect("Pořízení účetního dokladu").Inspect([](QDialog& d) {
      d.grab().save("/tmp/b10-statement-doc-window.png");
    });
    // After the screenshot comes F2 in the document window. The row counts below show that it
    // saved.
    script.Key(Qt::Key_F2);
    form.MenuItem("BankVypisy")->trigger();
    // Zero pending steps means every expected dialog appeared, in order.
    EXPECT_EQ(script.Pending(), 0u);
  }
  // Any message logged during the first import fails the test.
  for (const auto& l : ui.log) ADD_FAILURE() << l;

  const std::string ident = "202401002100001";
  test::tSaveTables t{Year(), Year(), Year(), "2024"};
  t.chartDir = Year();
  t.chartTable = "Rozp2024";
  test::ExpectSaveInvariants(t, 0, ident);
  {
    test::tStation s(Year());
    // One header, four lines, one issued and one received payment, and both invoices left with
    // nothing unpaid.
    EXPECT_EQ(s.Value("SELECT count(*) FROM \"UDHL2024\""), 1);
    EXPECT_EQ(s.Value("SELECT count(*) FROM \"UDPO2024\""), 4);
    EXPECT_EQ(s.Value("SELECT count(*) FROM \"FaUF2024\""), 1);
    EXPECT_EQ(s.Value("SELECT count(*) FROM \"LFUF2024\""), 1);
    EXPECT_EQ(s.Value("SELECT count(*) FROM \"FAHL2024\" WHERE NezaplacenaCastka < 0.005 AND "
                      "rtrim(VAR_SYM)='2024001'"),
              1);
    EXPECT_EQ(s.Value("SELECT count(*) FROM \"LFHL2024\" WHERE CASTKA_NEZAPL < 0.005"), 1);
  }

  // The same statement again: the decision, and Esc there creates nothing.
  ui.log.clear();
  {
    tGuiScript script;
    import(script);
    form.MenuItem("BankVypisy")->trigger();
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_FALSE(ui.log.empty());
  // rfind at position 0 checks that the first logged message starts with the decision text.
  EXPECT_EQ(
      ui.log.front().rfind("ROZHODNUTÍ:  Bankovní výpis č.1 může být již zaúčtován (01/2024 0021/00001)", 0),
      0u)
      << ui.log.front();
  test::tStation s(Year());
  // There is still one header, so the second import saved nothing.
  EXPECT_EQ(s.Value("SELECT count(*) FROM \"UDHL2024\""), 1);
}

}  // namespace
}  // namespace qir
