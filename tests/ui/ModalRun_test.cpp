/*
 * Checks RunModal and the message helpers built on it. A tGuiScript answers each modal window as
 * it opens: Expect matches its title or text, and Inspect, Key, Type, Click and Painted act on it.
 * The script records the titles it saw and their results. It reports nonfatal failures for a
 * window it cannot answer, a step that does not fit, a missing button and steps never taken, and
 * the windows are still closed so the run ends. ModalWindows holds the stack of open modal windows
 * and is empty once a run returns.
 */
#include "ui/ModalRun.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/A_RolMem.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using namespace std::chrono_literals;
using test::tGuiScript;

class ModalRunTest : public ::testing::Test {
  // The fixture keeps a test::tRealWindows member for the whole of each test.
  test::tRealWindows real_;
};

// Accept maps to mrOk, reject and the close box both map to mrBack, and any other done() code
// passes through unchanged, as 300 shows.
TEST_F(ModalRunTest, ResultsAreTheSystemsModalResults) {
  const struct {
    const char* name;
    std::function<void(QDialog&)> end;
    int result;
  } cases[] = {
      {"accepted", [](QDialog& d) { d.accept(); }, mrOk},
      {"rejected (Esc)", [](QDialog& d) { d.reject(); }, mrBack},
      {"close box", [](QDialog& d) { d.close(); }, mrBack},
      {"answer 3", [](QDialog& d) { d.done(300); }, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDialog dialog;
    dialog.setWindowTitle("Okno");
    tGuiScript script;
    script.Expect("Okno").Inspect(c.end);
    EXPECT_EQ(RunModal(dialog), c.result);
    // Once RunModal returns, its dialog is gone from ModalWindows.
    EXPECT_TRUE(ModalWindows().empty());
  }
}

TEST_F(ModalRunTest, EscOnAPlainDialogGivesTwo) {
  QDialog dialog;
  tGuiScript script;
  script.Key(Qt::Key_Escape);
  EXPECT_EQ(RunModal(dialog), mrBack);
}

// A list window whose Delete button asks first and then reports.
class tListDialog : public QDialog {
 public:
  tListDialog() {
    setWindowTitle("Seznam");
    auto* remove = new QPushButton("Smazat", this);
    connect(remove, &QPushButton::clicked, this, [this] {
      // Read inside the handler, while the list is the only modal window, so the expected depth is
      // 1.
      depthInside = ModalWindows().size();
      // A yes answer opens a second window for the message, so the list and one helper window are
      // open at a time.
      if (AskYesNo("Opravdu smazat ?", " ~A~no ", " <Esc> ~z~pět "_w, 2)) ShowInfoMessage("Smazáno"_w);
    });
  }
  std::size_t depthInside = 0;
};

TEST_F(ModalRunTest, NestedWindowsFollowTheScript) {
  tListDialog list;
  tGuiScript script;
  // Steps are used in order across nested windows. After the question and the message close,
  // Expect("Seznam") checks that control is back on the list before Esc ends it.
  script.Expect("Seznam")
      .Click("Smazat")
      .Expect(" ROZHODNUTÍ")
      .Inspect([](QDialog&) { EXPECT_EQ(ModalWindows().size(), 2u); })
      .Click("Ano")
      .Expect("Smazáno")
      .Inspect([](QDialog&) { EXPECT_EQ(ModalWindows().size(), 2u); })
      .Key(Qt::Key_Return)
      .Expect("Seznam")
      .Key(Qt::Key_Escape);
  EXPECT_EQ(RunModal(list), mrBack);
  EXPECT_EQ(list.depthInside, 1u);
  // The message was matched by its text, but Opened records it under its title " INFORMACE".
  EXPECT_EQ(script.Opened(), (std::vector<std::string>{"Seznam", " ROZHODNUTÍ", " INFORMACE"}));
  EXPECT_EQ(script.Results(), (std::vector<int>{100, 2, 2}));
}

TEST_F(ModalRunTest, TypesIntoTheFocusedField) {
  QDialog dialog;
  auto* edit = new QLineEdit(&dialog);
  edit->setFocus();
  tGuiScript script;
  // Type sends text to the focused field, and non-ASCII letters arrive intact.
  script.Type("Čekám 12")
      .Inspect([edit](QDialog&) { EXPECT_EQ(edit->text().toStdString(), "Čekám 12"); })
      .Key(Qt::Key_Escape);
  RunModal(dialog);
}

TEST_F(ModalRunTest, WindowLeftOpenFailsInsteadOfHanging) {
  int result = 0;
  const auto run = [&result] {
    // A script made with a 100 ms wait and no steps fails after that wait instead of blocking. The
    // message still returns 2.
    tGuiScript script(100ms);
    result = ShowInfoMessage("Nikdo neodpoví");
  };
  EXPECT_NONFATAL_FAILURE(run(), "stayed open with no step left");
  EXPECT_EQ(result, 2);
}

TEST_F(ModalRunTest, StepThatDoesNotFitFailsAndClosesTheRest) {
  int first = 0, second = 0;
  const auto run = [&] {
    tGuiScript script;
    // The first message does not match Expect, so the rest of the script is dropped and both
    // messages close with 2.
    script.Expect("jiné okno").Key(Qt::Key_Return);
    first = ShowInfoMessage("První");
    second = ShowInfoMessage("Druhé");
  };
  EXPECT_NONFATAL_FAILURE(run(), "does not show it");
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 2);
}

TEST_F(ModalRunTest, MissingButtonFails) {
  const auto run = [] {
    tGuiScript script;
    script.Click("Storno");
    ShowInfoMessage("Jen O.K.");
  };
  EXPECT_NONFATAL_FAILURE(run(), "no such button");
}

TEST_F(ModalRunTest, WindowWithoutScriptFailsAndCloses) {
  int result = 0;
  const auto run = [&result] {
    QDialog dialog;
    dialog.setWindowTitle("Nikdo");
    // With no script alive, the dialog fails the test and is closed as mrBack.
    result = RunModal(dialog);
  };
  EXPECT_NONFATAL_FAILURE(run(), "no script to answer it");
  EXPECT_EQ(result, mrBack);
}

TEST_F(ModalRunTest, UnusedStepsFail) {
  const auto run = [] {
    tGuiScript script;
    // The failure comes when the script goes out of scope with its Expect still unused.
    script.Expect("Okno, které nepřijde").Key(Qt::Key_Escape);
  };
  EXPECT_NONFATAL_FAILURE(run(), "steps never taken");
}

// A list window over a few fixed lines.
class tThreeLines final : public TRolMem {
 public:
  // Opening the fixed source always succeeds, and there is nothing to close.
  bool OpenSource() override { return true; }
  void CloseSource() override {}
  void NextLine(int n, Str& line) override {
    static const char* const kLines[] = {"0800  Česká spořitelna", "0100  Komerční banka", "0300  ČSOB"};
    // Lines are numbered from 1. Any n above 3 gives an empty Str.
    line = n <= 3 ? Str(FromUtf8(kLines[n - 1])) : Str();
  }
};

// A message, a decision and a list as an X server shows them: each painted
// over its whole area, also where it lies wholly over the main window, as
// the program's questions do. The pictures are written for people to look at.
TEST_F(ModalRunTest, WindowsStandPaintedOnAnXServer) {
  // Runs only on an X server and otherwise returns without checks.
  if (!test::OnXServer()) return;
  QMainWindow main;
  main.setWindowTitle(QStringLiteral("Hlavní okno"));
  main.setCentralWidget(new QLabel(QStringLiteral("Hlavní okno")));
  main.setGeometry(100, 60, 900, 700);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  // The main window is registered before the three windows open and unregistered before it goes
  // out of scope.
  SetMainForm(&main);
  tGuiScript script;
  script.Expect(" INFORMACE").Painted("xserver_message").Key(Qt::Key_Escape);
  script.Expect(" ROZHODNUTÍ").Painted("xserver_decision").Key(Qt::Key_Escape);
  script.Expect("Banky").Painted("xserver_list").Key(Qt::Key_Escape);
  ShowInfoMessage("Kurzovní lístek byl aktualizován."_w);
  AskDecision("Opravdu chcete ukončit práci s dokladem ?"_w,
              std::vector<std::string_view>{" Ano, &konec práce "_w, " &Návrat do dokladu "_w}, 1);
  tThreeLines list;
  ASSERT_TRUE(list.Init(0, 10, " Banky"_w, " Kód   Název"_w, 0));
  // Init, Execute and Done run in that order, and Execute takes the third script entry.
  list.Execute();
  list.Done();
  SetMainForm(nullptr);
  // Zero pending steps shows that each of the three windows used its steps.
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
