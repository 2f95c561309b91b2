/*
 * Tests the access-rights checks that compare menu codes such as "B.2.1" with the
 * forbidden-activity lines stored per path in the global PathLoginTable. A code is refused when a
 * token of those lines equals it or a dotted prefix of it, and the result is applied to buttons,
 * tool buttons, whole menu bars and code-list windows. Code lists do not read the table directly:
 * they go through a context set by SetRightsContext, and each list keeps its decided state. The
 * fixture resets every global it touches, since all tests share them.
 */
#include "shell/AccessRights.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "shell/SuiteModules.h"
#include "shell/UserLogin.h"
#include "ui/a_Browse.h"

namespace qir {
namespace {

// The path indexes PathLoginTable, and the module indexes a code-list row's MenuCodes.
constexpr std::uint8_t kBankPath = 1;
constexpr std::uint8_t kBankModule = 1;

class AccessRightsTest : public ::testing::Test {
 protected:
  void SetUp() override { PathLoginTable = tPathLoginTable{}; }
  // The rights context, the code-list hook and ChartFileCode are process-wide, so they are
  // restored here. One test sets the chart code to "Rozr".
  void TearDown() override {
    PathLoginTable = tPathLoginTable{};
    SetRightsContext(0, tPathLoginTable{});
    SetCodeListRightsCheck({});
    ChartFileCode = "Rozp";
  }
  // The forbidden-activity lines of the bank path.
  static void Forbid(std::initializer_list<std::string_view> lines) {
    PathLoginTable[kBankPath] = tPathLoginEntry{};
    int k = 0;
    for (std::string_view line : lines) PathLoginTable[kBankPath].ForbiddenLines[k++] = line;
  }
  // Uses a new, enabled button, so the result shows only what ApplyRightsToButton did.
  static bool ButtonEnabledAfter(std::string_view code) {
    QPushButton button;
    ApplyRightsToButton(code, &button, kBankPath);
    return button.isEnabled();
  }
};

TEST_F(AccessRightsTest, TokensOfTheLines) {
  // The line mixes letter case, a trailing full stop, runs of blanks and a final 62-character
  // token.
  ShortStr<76> line = "  b.2.   B.1 x." + std::string(60, 'A');
  ShortStr<50> token;
  std::vector<std::string> tokens;
  while (NextRightsToken(line, token)) tokens.push_back(token.str());
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], "B.2");
  EXPECT_EQ(tokens[1], "B.1");
  EXPECT_EQ(tokens[2].size(), 50u) << "of a longer token only the first 50 characters count";
  EXPECT_EQ(tokens[2].substr(0, 2), "X.");
}

TEST_F(AccessRightsTest, ButtonIsRefusedByItsCodeOrAParent) {
  struct tCase {
    const char* name;
    const char* line;
    const char* code;
    bool enabled;
  };
  const tCase cases[] = {
      {"the code itself", "B.2.1", "B.2.1", false},
      {"the parent", "B.2", "B.2.1", false},
      {"the module", "B", "B.2.1", false},
      {"a sibling with a longer number", "B.2.10", "B.2.1", true},
      {"a number that begins the same", "B.21", "B.2.1", true},
      {"a token with a trailing full stop", "B.2.", "B.2.1", false},
      {"letter case and many spaces", "x.1     b.2", "B.2.1", false},
      {"a code with trailing full stops", "B.4", "b.4.1..", false},
      {"a child does not refuse its parent", "B.2.1", "B.2", true},
      {"nothing listed", "", "B.2.1", true},
  };
  // Matching stops only at full stops: "B.2" refuses "B.2.1", but "B.21" and "B.2.10" do not.
  // Trailing full stops on either side are ignored. Each case puts "C.1" on the first line so that
  // a match in the second line is what counts.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Forbid({"C.1", c.line});
    EXPECT_EQ(ButtonEnabledAfter(c.code), c.enabled);
  }
}

TEST_F(AccessRightsTest, ButtonCarryingItsCodeAndNoButton) {
  // The code can ride on the button as the kRightsCodeProperty property. A null button is
  // accepted.
  Forbid({"B.3"});
  QPushButton carried;
  carried.setProperty(kRightsCodeProperty, "B.3");
  ApplyRightsToButton(&carried, kBankPath);
  EXPECT_FALSE(carried.isEnabled());
  ApplyRightsToButton("B.3", nullptr, kBankPath);
}

TEST_F(AccessRightsTest, ToolButtonsAreRefusedWithTheirMenuCommands) {
  // The buttons carried codes of their own (B.2.1 and B.2.2 for the
  // statement commands, none for foreign orders), so forbidding a command
  // left its button usable.
  struct tCase {
    const char* button;
    const char* forbidden;
  };
  const tCase cases[] = {
      {"Button_PrikUhrad", "B.1"},     {"Button_PrikUhradZahr", "B.2"}, {"Button_ZauctBankVyp", "B.3"},
      {"Button_OpisBankVyp", "B.4.1"}, {"Button_OpisBankVyp", "B.4"},
  };
  // Each tool button's code is its menu command's code, so forbidding that command or its parent
  // ("B.4" for "B.4.1") disables the button.
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.forbidden);
    Forbid({c.forbidden});
    EXPECT_FALSE(ButtonEnabledAfter(ToolButtonRightsCode(c.button)));
  }
  // Buttons that are not tied to a menu command get an empty code.
  EXPECT_TRUE(ToolButtonRightsCode("Button_Datum").empty());
  EXPECT_TRUE(ToolButtonRightsCode("Button_Odchod").empty());
}

TEST_F(AccessRightsTest, MenuItemsGetTheirCodesAndOnlyListedOnesAreDisabled) {
  // B.1 .. B.5, the fourth with two items and the fifth with a hidden and a
  // separator item before its third.
  QMenuBar bar;
  std::vector<QAction*> top;
  for (int i = 1; i <= 3; ++i) top.push_back(bar.addAction(QString("item %1").arg(i)));
  QMenu* outputs = bar.addMenu("outputs");
  QAction* print = outputs->addAction("print");
  QAction* sql = outputs->addAction("sql");
  QMenu* lists = bar.addMenu("lists");
  QAction* hidden = lists->addAction("hidden");
  hidden->setVisible(false);
  lists->addSeparator();
  QAction* third = lists->addAction("third");

  // Codes are given by position: B.1 to B.5 on the bar and B.4.1 for the first item under B.4. The
  // hidden item and the separator also take numbers, so "third" is B.5.3. One line may hold
  // several tokens.
  Forbid({"B.4 B.1", "B.5.3"});
  ApplyRightsToMenu("B", &bar, kBankPath);

  EXPECT_FALSE(top[0]->isEnabled());
  EXPECT_TRUE(top[1]->isEnabled());
  EXPECT_FALSE(outputs->menuAction()->isEnabled());
  EXPECT_TRUE(print->isEnabled()) << "sub-items keep their own state";
  EXPECT_TRUE(sql->isEnabled());
  EXPECT_TRUE(lists->menuAction()->isEnabled()) << "B.5.3 lists only the item itself";
  EXPECT_FALSE(third->isEnabled());
  EXPECT_EQ(print->property(kRightsCodeProperty).toString().toStdString(), "B.4.1");
  EXPECT_EQ(third->property(kRightsCodeProperty).toString().toStdString(), "B.5.3");
  EXPECT_EQ(hidden->property(kRightsCodeProperty).toString().toStdString(), "B.5.1");

  // A listed parent code does not reach the sub-items: the disabled parent
  // hides them instead.
  Forbid({"B.5"});
  QAction* item = lists->menuAction();
  item->setEnabled(true);
  third->setEnabled(true);
  ApplyRightsToMenu("B", &bar, kBankPath);
  EXPECT_FALSE(item->isEnabled());
  EXPECT_TRUE(third->isEnabled());
}

TEST_F(AccessRightsTest, CodeListsOfTheBankModuleFollowTheirMenuCommands) {
  // The bank column used B.4.x.x, the printouts' branch, and several code
  // lists passed codes without a row, so forbidding a list's command did not
  // make the list view-only.
  struct tCase {
    const char* code;
    const char* forbidden;
    std::uint8_t state;
  };
  const tCase cases[] = {
      {"Rozr", "B.5.1.1", kCodeListViewOnly},  // chart of accounts of the run
      {"Stre", "B.5.1", kCodeListViewOnly},
      {"DRDOKLADU", "B.5.1.3", kCodeListViewOnly},
      {"DPH_", "B.5.1.4", kCodeListViewOnly},
      {"Zaka", "B.5.1.5", kCodeListViewOnly},
      {"UKod", "B.5.1.6", kCodeListViewOnly},
      {"MENY", "B.5.2", kCodeListViewOnly},
      {"KURZ", "B.5.2.2", kCodeListViewOnly},
      {"exad", "B.5.3.1", kCodeListViewOnly},
      {"VLAD", "B.5.3.2", kCodeListViewOnly},
      {"FiUr", "B.5.3.2", kCodeListViewOnly},
      {"PSC_", "B.5.3.3", kCodeListViewOnly},
      {"Reg_", "B.5.3.4", kCodeListViewOnly},
      {"Stat", "B.5.3.5", kCodeListViewOnly},
      {"BANK", "B.5.3.6", kCodeListViewOnly},
      {"BaPr", "B.5.4.1", kCodeListViewOnly},
      {"PSC_", "B.5.3.2", kCodeListFullAccess},
      {"EXAD", "B.4.3.1", kCodeListFullAccess},
      {"Rozp", "B.5.1.1", kCodeListFullAccess},  // another kind of accounting's chart
      {"QIR_TASK", "B", kCodeListFullAccess},
      {"UAPV", "B", kCodeListFullAccess},
  };
  ChartFileCode = "Rozr";
  // Each case copies the table into a new context and starts from the not-looked-up state. A
  // forbidden command, or its parent, makes the list view-only. "Rozr" maps to B.5.1.1 only while
  // it is ChartFileCode, so "Rozp" stays at full access.
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.forbidden);
    Forbid({c.forbidden});
    SetRightsContext(kBankModule, PathLoginTable);
    std::uint8_t state = kCodeListNotLookedUp;
    DecideCodeListRights(c.code, state);
    EXPECT_EQ(state, c.state);
  }
}

TEST_F(AccessRightsTest, CodeListRightsAreLookedUpOnceInTheContextGiven) {
  Forbid({"B.5.2.1"});
  std::uint8_t state = kCodeListNotLookedUp;
  DecideCodeListRights("MENY", state);
  // Before any context is set, nothing is refused.
  EXPECT_EQ(state, kCodeListFullAccess) << "nothing is forbidden before the context is set";

  SetRightsContext(kBankModule, PathLoginTable);
  // The context holds a copy of the table taken when SetRightsContext was called, so this empty
  // table does not reach it.
  Forbid({});  // a later change of the log-in table does not reach the context
  state = kCodeListNotLookedUp;
  DecideCodeListRights("MENY", state);
  EXPECT_EQ(state, kCodeListViewOnly);

  SetRightsContext(kBankModule, PathLoginTable);
  // The state is already decided, so it is not looked up again, even though the new context
  // forbids nothing.
  DecideCodeListRights("MENY", state);
  EXPECT_EQ(state, kCodeListViewOnly) << "a state once set stays for the run";

  // The list windows ask through their own entry point.
  InstallCodeListRights();
  Forbid({"B.5.2.1"});
  SetRightsContext(kBankModule, PathLoginTable);
  std::uint8_t rates = kAccessUndecided;
  std::uint8_t currencies = kAccessUndecided;
  CheckCodeListRights("KURZ", rates);
  CheckCodeListRights("MENY", currencies);
  EXPECT_EQ(rates, kAccessFull);
  EXPECT_EQ(currencies, kAccessViewOnly);
}

TEST_F(AccessRightsTest, EveryBankCodeListCodeNamesAMenuCommandOfTheModule) {
  // Rows without a bank-module code are skipped. Every other one must lie under the code-list
  // branch B.5, except the SQL query list.
  for (const tCodeListRightsRow& row : CodeListRightsTable()) {
    const std::string_view code = row.MenuCodes[kBankModule];
    if (code.empty()) continue;
    SCOPED_TRACE(std::string(row.Code));
    // The query list's changes lie under their menu command "B.4.2".
    EXPECT_TRUE(code.starts_with("B.5.") || (row.Code == "DotazySQL" && code == "B.4.2.1")) << code;
  }
}

}  // namespace
}  // namespace qir
