// Every window that the main menu reaches, opened as a bookkeeper opens them
// on the demo installation: from each menu command its first window, from a
// list the window of its row (or of a new row when it is empty), and so on
// three windows deep. Each is looked at as the user sees it: no control over
// another, none past its window, no button with a stand-in caption of one to
// three characters. The windows are left with Esc, so nothing is saved.
#include "bank/workflow/BankWorkflow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bank/formats/BankInput.h"
#include "bank/workflow/StatementDemo.h"
#include "shell/BANKA.h"
#include "shell/DemoBankFiles.h"
#include "tests/bank/workflow/DemoWorkflowWorld.h"
#include "tests/reports/OutputFakes.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/A_RolMem.h"
#include "ui/ModalRun.h"
#include "ui/Screen.h"
#include "ui/a_Browse.h"

namespace qir {
namespace {

// The leaf commands of the main menu, by object name.
const char* const kMenuCommands[] = {
    "PrikUhrad",
    "PrikUhradZahr",
    "BankVypisy",
    "BankVypisy_Opis",
    "UzivDefVyst",
    "Ciselniky_Ucetnictvi_Rozvrh",
    "Ciselniky_Ucetnictvi_Strediska",
    "Ciselniky_Ucetnictvi_DrDok",
    "Ciselniky_Ucetnictvi_ZdPl",
    "Ciselniky_Ucetnictvi_Zakazky",
    "Ciselniky_Ucetnictvi_PAPkody",
    "Ciselniky_CiziMeny_CisMen",
    "Ciselniky_CiziMeny_KurzListek",
    "Ciselniky_Adresy_Externi",
    "Ciselniky_Adresy_Vlastni",
    "Ciselniky_Adresy_PSC",
    "Ciselniky_Adresy_Region",
    "Ciselniky_Adresy_Staty",
    "Ciselniky_Adresy_Banky",
    "Ciselnik_Bankovni_Pripady",
};

// Captions of one to three characters that are words or key names.
const std::set<std::string> kShortWords = {"OK", "Ano", "Ne", "EU", "Esc", "F1", "F2", "F3", "F4", "F5",
                                           "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

constexpr std::size_t kDepth = 3;

struct tSeen {
  std::string path;  // the captions from the menu down to the window
  std::vector<std::string> faults;
};

// Walks the modal windows as they open: looks at each once it is shown and
// active, then goes one window deeper from a list, or leaves with Esc.
class tWindowWalker final : public tModalObserver {
 public:
  explicit tWindowWalker(std::string command) : command_(std::move(command)), previous_(SetModalObserver(this)) {
    Schedule();
  }
  ~tWindowWalker() override { SetModalObserver(previous_); }

  void ModalOpened(QDialog&) override {}
  void ModalClosed(QDialog& dialog, int) override { state_.erase(&dialog); }

  std::vector<tSeen> seen;

 private:
  struct tState {
    bool looked = false;
    bool deeper = false;
    int escapes = 0;
    int waits = 0;
  };

  void Schedule() {
    QTimer::singleShot(5, &context_, [this] { Tick(); });
  }

  std::string Path() const {
    std::string path = command_;
    for (QDialog* d : ModalWindows()) path += " > " + d->windowTitle().trimmed().toStdString();
    return path;
  }

  static bool IsList(QDialog& d, bool& empty) {
    if (auto* browser = qobject_cast<TBrowser*>(&d)) {
      empty = browser->RecordCount <= 0;
      return true;
    }
    if (auto* rows = qobject_cast<TRolMem*>(&d)) {
      empty = rows->Count == 0;
      return true;
    }
    return false;
  }

  void Tick() {
    Schedule();
    const auto& stack = ModalWindows();
    if (stack.empty()) return;
    QPointer<QDialog> top = stack.back();
    if (!top->isVisible()) return;
    tState& s = state_[top.data()];
    if (QApplication::activeWindow() != top && ++s.waits < 200) {
      top->activateWindow();
      return;
    }
    if (!s.looked) {
      s.looked = true;
      tSeen look{Path(), {}};
      // Qt's own dialogs are laid out by Qt.
      if (!qobject_cast<QFileDialog*>(top.data()) && !qobject_cast<QPrintPreviewDialog*>(top.data())) {
        look.faults = test::LayoutFaults(*top);
        for (const std::string& c : test::ShortButtonCaptions(*top, kShortWords))
          look.faults.push_back("button caption " + c);
      }
      const QRect screen(QPoint(0, 0), ScreenSize());
      // Where the program put it (a window manager adds its frame around).
      const QRect placed(top->pos(), top->size());
      if (!screen.contains(placed))
        look.faults.push_back("the window at " + std::to_string(placed.x()) + "," + std::to_string(placed.y()) +
                              " " + std::to_string(placed.width()) + "x" + std::to_string(placed.height()) +
                              " runs past the screen of " + std::to_string(screen.width()) + "x" +
                              std::to_string(screen.height()));
      const std::string file = test::TestOutputDir() + "/menu_" + std::to_string(shots_++) + "_" + command_ + ".png";
      top->grab().save(QString::fromStdString(file));
      seen.push_back(std::move(look));
      return;
    }
    if (qobject_cast<QFileDialog*>(top.data())) {
      top->reject();
      return;
    }
    bool empty = false;
    if (stack.size() < kDepth && !s.deeper && IsList(*top, empty)) {
      s.deeper = true;
      QTest::keyClick(top->focusWidget() ? top->focusWidget() : top.data(), empty ? Qt::Key_Insert : Qt::Key_Return);
      return;
    }
    if (s.escapes++ < 3) {
      QTest::keyClick(top->focusWidget() ? top->focusWidget() : top.data(), Qt::Key_Escape);
      return;
    }
    // A window that Esc does not close (a dialog that insists) is closed.
    if (top) top->reject();
  }

  std::string command_;
  tModalObserver* previous_;
  QObject context_;
  std::map<QDialog*, tState> state_;
  int shots_ = 0;
};

class MenuWindows : public test::tDemoWorkflowWorld, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    tDemoWorkflowWorld::SetUp();
    // An ordinary screen.
    SetScreenSize({1280, 1024});
    InstallModuleServices();
    // The demo's statements post as a document of the demo account.
    ASSERT_TRUE(WriteStatementDocumentDemo(demo_));
    const std::string statements = NativePath(demo_.DataPath + kDemoStatementFolder) + std::string(kDemoGpcStatements);
    SetBankFileChooser([statements](const tBankFileRequest&, std::string& chosen) {
      chosen = statements;
      return true;
    });
  }
  void TearDown() override {
    SetBankFileChooser({});
    tDemoWorkflowWorld::TearDown();
  }

  test::tRealWindows real_;
  test::tFakeStarter starter_;
  test::tFakeOpener opener_;
};

TEST_P(MenuWindows, AreWholeAndTheirControlsApart) {
  const std::string command = GetParam();
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  QAction* item = form.MenuItem(command);
  ASSERT_NE(item, nullptr);
  std::vector<tSeen> seen;
  {
    tWindowWalker walker(command);
    item->trigger();
    seen = walker.seen;
  }
  EXPECT_FALSE(seen.empty()) << "the command opened no window";
  for (const tSeen& s : seen)
    for (const std::string& f : s.faults) ADD_FAILURE() << s.path << ": " << f;
  form.close();
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, MenuWindows, ::testing::ValuesIn(kMenuCommands),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The walk above covers every leaf command of the menu.
TEST_F(MenuWindows, CoverEveryCommandOfTheMenu) {
  TBanka_Form form;
  std::set<std::string> leaves;
  std::vector<QMenu*> menus;
  for (QAction* a : form.menuBar()->actions()) {
    if (a->menu())
      menus.push_back(a->menu());
    else
      leaves.insert(a->objectName().toStdString());
  }
  while (!menus.empty()) {
    QMenu* m = menus.back();
    menus.pop_back();
    for (QAction* a : m->actions()) {
      if (a->menu())
        menus.push_back(a->menu());
      else if (!a->isSeparator())
        leaves.insert(a->objectName().toStdString());
    }
  }
  leaves.erase("Konec");
  EXPECT_EQ(leaves, std::set<std::string>(std::begin(kMenuCommands), std::end(kMenuCommands)));
}

}  // namespace
}  // namespace qir
