// The code lists' menu commands on the demo installation.
#include <gtest/gtest.h>

#include <QListWidget>
#include <cstdio>

#include "codelists/CodeLists.h"
#include "codelists/a_FiBank.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiPSC.h"
#include "codelists/a_FiZaka.h"
#include "codelists/a_GenPSC.h"
#include "shell/BANKA.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::tGuiScript;

// Fixture on the main-window world that also installs the code lists' menu commands. It forgets
// the code-list rights both before installing and after the test, so no rights state from another
// test is carried into this one.
class DemoCodeLists : public test::tMainWindowWorld {
 protected:
  void SetUp() override {
    tMainWindowWorld::SetUp();
    ForgetCodeListRights();
    InstallCodeLists();
  }
  void TearDown() override {
    ForgetCodeListRights();
    tMainWindowWorld::TearDown();
  }
};

// Each case triggers one menu item and scripts the window it opens. The caption must match, the
// row count is read from the window's list widget, and the enabled state of the button captioned
// "Přidání" is recorded. Escape then closes the window. The expected row counts are those of the
// demo data.
TEST_F(DemoCodeLists, MenuItemsOpenTheirListsOnTheDemoData) {
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  struct tCase {
    const char* item;
    const char* caption;
    std::size_t rows;
  };
  const tCase cases[] = {
      {"Ciselniky_Adresy_Region", "Aktualizace číselníku regionů", 4},
      {"Ciselniky_Adresy_Staty", "Aktualizace číselníku států", 5},
      {"Ciselniky_Adresy_PSC", "Aktualizace číselníku poštovních směrovacích čísel", 4},
      {"Ciselniky_Ucetnictvi_Strediska", "Aktualizace číselníku středisek", 3},
      {"Ciselniky_Adresy_Banky", "Aktualizace číselníku bankovních ústavů", 7},
      {"Ciselniky_Ucetnictvi_DrDok", "Aktualizace číselníku druhů dokladu", 5},
      {"Ciselniky_CiziMeny_CisMen", "Aktualizace číselníku cizích měn", 3},
      {"Ciselniky_CiziMeny_KurzListek", "Aktualizace kurzovního lístku", 9},
      {"Ciselniky_Ucetnictvi_Rozvrh", "Účtový rozvrh - aktualizace", 12},
  };
  // SCOPED_TRACE tags any failure with the menu item name. If the window never appears, rows stays
  // 0 and editable stays false, so both expectations below fail rather than pass silently.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.item);
    std::size_t rows = 0;
    bool editable = false;
    tGuiScript script;
    script.Expect(c.caption).Inspect([&](QDialog& w) {
      if (auto* list = w.findChild<QListWidget*>()) rows = static_cast<std::size_t>(list->count());
      for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8("Přidání")) editable = b->isEnabled();
    });
    script.Key(Qt::Key_Escape);
    QAction* item = form.MenuItem(c.item);
    ASSERT_NE(item, nullptr);
    // The checks that follow read rows and editable right after trigger returns. They rely on the
    // command having run its window to the Escape by then.
    item->trigger();
    EXPECT_EQ(rows, c.rows);
    EXPECT_TRUE(editable) << "SPRAVCE may edit every list";
    // A pending count of zero means every scripted step, the caption check included, was consumed
    // by a window.
    EXPECT_EQ(script.Pending(), 0u);
  }
  // ui.log.front() is only evaluated when the expectation fails, that is, when the log is not
  // empty.
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  EXPECT_TRUE(form.close());
}

// The demo's postal-code file is one the rebuild reads.
TEST_F(DemoCodeLists, SamplePostalCodeFileRebuildsTheList) {
  // Points the code-list data path and fiscal year at the demo installation so the postal-code
  // file opens there. Both are cleared at the end, before the world's TearDown.
  CodeListDataPath = demo_.DataPath;
  FiscalYearDirName = kDemoFiscalYear;
  auto file = OpenPostalCodeFile();
  ASSERT_TRUE(file);
  std::FILE* in = std::fopen(NativePath(demo_.ProgramDir + kDemoPostalCodeFile).c_str(), "rb");
  ASSERT_NE(in, nullptr);
  TPostalCodeRecord work{};
  // The rebuild reads the demo's sample file into the opened list, and 11 used records are
  // expected afterwards.
  EXPECT_TRUE(RebuildPostalCodes(in, *file, true, work, {}));
  std::fclose(in);
  EXPECT_EQ(file->UsedRecs(), 11);
  file->Done();
  CodeListDataPath.clear();
  FiscalYearDirName.clear();
}

// The orders: the list opens on the new, empty file, and an order added there
// is stored.
TEST_F(DemoCodeLists, OrdersMenuCommandAddsAnOrder) {
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  tGuiScript script;
  // Nothing is typed into the new-order dialog, so the code 0000000001 found in the list's current
  // row is the one the dialog proposes for the first order of an empty file.
  script.Expect("Aktualizace číselníku zakázek").Key(Qt::Key_Insert);
  script.Expect("ZAKÁZKA (zakázkový list) - pořízení").Key(Qt::Key_F2);
  script.Expect("Aktualizace číselníku zakázek").Inspect([](QDialog& w) {
    auto* list = w.findChild<QListWidget*>();
    ASSERT_TRUE(list && list->currentItem());
    EXPECT_NE(list->currentItem()->text().toStdString().find("0000000001"), std::string::npos);
  });
  script.Key(Qt::Key_Escape);
  QAction* item = form.MenuItem("Ciselniky_Ucetnictvi_Zakazky");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(script.Pending(), 0u);
  // Reading the order back by its code after the window has closed shows that it reached the file,
  // not just the list window.
  TOrderRecord r{};
  EXPECT_EQ(GetOrder("0000000001", r), kOrderRead);
  EXPECT_TRUE(form.close());
}

// The bank kind of the demo's own account and the bank list a supervisor
// reloads from.
TEST_F(DemoCodeLists, BankKindAndBankListOfTheDemo) {
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  TDocumentKindRecord kind{};
  // The demo's bank document kind must belong to the bank module, and bank 800 must already carry
  // its SWIFT code before any reload.
  EXPECT_TRUE(GetDocumentKind(kDemoBankDocumentKind, kind));
  EXPECT_EQ(kind.DRUH_VSTUPU, kBankModule);
  TBankRecord bank{};
  EXPECT_TRUE(GetBank(800, bank));
  EXPECT_EQ(bank.SWIFT, "GIBACZPX");

  // Loads the demo's bank CSV into the bank list. Afterwards the file holds 11 records, and
  // GetBank finds bank 5800 with its name stored in windows-1250.
  std::FILE* in = std::fopen(NativePath(demo_.ProgramDir + kDemoBankListFile).c_str(), "rb");
  ASSERT_NE(in, nullptr);
  auto file = OpenCodeListFile(kBankList);
  ASSERT_TRUE(file);
  EXPECT_TRUE(LoadBanksFromCsv(in, *file));
  std::fclose(in);
  EXPECT_EQ(file->UsedRecs(), 11);
  file->Done();
  EXPECT_TRUE(GetBank(5800, bank));
  EXPECT_EQ(ToUtf8(bank.NAZEV), "J&T BANKA, a.s.");
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  EXPECT_TRUE(form.close());
}

}  // namespace
}  // namespace qir
