/*
 * Tests the list of user-defined SQL queries: checking query names, finding query files in any
 * letter case, and the list window with its insert, copy, copy-from-file, rename, delete, module
 * filter and run commands. It then opens the same window from the main form's menu on a demo
 * installation, for a user with full rights and for a limited one. The fixture writes query files
 * into the report directory, installs a rights check that records each code asked and answers with
 * access_, and opens a level of the status text, undoing all of this in TearDown. Each GUI test
 * first queues expected captions, keys and inspections on a tGuiScript, then opens the window.
 * Afterwards it checks the captured rows, the files on disk, the fake UI log, and that no script
 * step is left pending.
 */
#include "reports/a_SQL.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "base/Cp1250.h"
#include "records/Paths.h"
#include "reports/A_SQL_ed.h"
#include "shell/UserLogin.h"
#include "tests/reports/ReportTestSupport.h"
#include "tests/reports/UserSqlWorld.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace qir {
namespace {

namespace fs = std::filesystem;

using test::tGuiScript;

// The caption the script waits for each time the list becomes the active window again.
constexpr const char* kList = "Editace uživatelsky definovaných výstupů (pomocí jazyka SQL)";
constexpr const char* kDeleteQuestion = "Opravdu chcete tuto větu zrušit ?";

// The rows of the list on screen, without the blanks after them.
std::vector<std::string> Rows(QDialog& w) {
  // Reads the first QListWidget in the dialog and trims trailing spaces from each row; a dialog
  // without a list gives an empty vector.
  std::vector<std::string> rows;
  if (auto* list = w.findChild<QListWidget*>())
    for (int i = 0; i < list->count(); ++i) {
      std::string text = list->item(i)->text().toStdString();
      while (!text.empty() && text.back() == ' ') text.pop_back();
      rows.push_back(text);
    }
  return rows;
}

void ClearFocusedField(QDialog& dialog) {
  // The name prompt comes back with the text typed before, so the test clears the focused line
  // edit before typing a new name.
  if (auto* edit = qobject_cast<QLineEdit*>(dialog.focusWidget())) edit->clear();
}

std::string CurrentRow(QDialog& w) {
  auto* list = w.findChild<QListWidget*>();
  // Empty when the dialog has no list or the list has no current item.
  if (!list || !list->currentItem()) return {};
  std::string text = list->currentItem()->text().toStdString();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class QueryListTest : public test::tUserSqlWorld {
 protected:
  void SetUp() override {
    tUserSqlWorld::SetUp();
    SetProgramFileName("QIR_BANK");
    // A menu command runs in a level of the status text.
    statusBar_ = std::make_unique<TStatusBar>(4);
    HeadStatusBar = statusBar_.get();
    StatusLevel = 0;
    PushStatusText("");
    // The lambda records every code the list asks about and answers with access_, so a test can
    // set access_ before opening the window. The previous check is kept and restored in TearDown.
    previous_ = SetCodeListRightsCheck([this](std::string_view code, std::uint8_t& state) {
      asked_.emplace_back(code);
      state = access_;
    });
    // Every module, one without modules, one of other modules, one named with a
    // full stop and in small letters, a directory and a text file.
    Write("Banky.SQL", "UBMFLPIR", "SELECT KOD FROM T");
    Write("a.b.sql", " b", "SELECT 1");
    Write("Ucto.SQL", "UF", "SELECT 2");
    std::ofstream(Rep("Bez.SQL"), std::ios::binary) << "SELECT 3\r\n";
    fs::create_directories(Rep("Adresar.SQL"));
    std::ofstream(Rep("Zz.txt")) << "x";
  }

  void TearDown() override {
    SetCodeListRightsCheck(previous_);
    HeadStatusBar = nullptr;
    StatusLevel = 0;
    statusBar_.reset();
    tUserSqlWorld::TearDown();
  }

  std::string Rep(const std::string& file) const { return root_ + "/rep/" + file; }
  // A query file is a "<Moduly>" line, the modules, a "<SQL>" line and the statement, all ending
  // in CR LF. Binary mode keeps the CR LF exactly as written.
  void Write(const std::string& file, const std::string& modules, const std::string& text) {
    std::ofstream(Rep(file), std::ios::binary) << "<Moduly>\r\n"
                                               << modules << "\r\n<SQL>\r\n"
                                               << text << "\r\n";
  }
  bool Exists(const std::string& file) const { return fs::exists(Rep(file)); }
  // The list creates a work file whose name starts with "!SQ"; it must exist while the window is
  // open and be gone after it closes.
  bool WorkFileLeft() const {
    for (const std::string& name : WorkFiles())
      if (name.rfind("!SQ", 0) == 0) return true;
    return false;
  }

  test::tFakeUi ui_;
  std::unique_ptr<TStatusBar> statusBar_;
  std::uint8_t access_ = kAccessFull;
  std::vector<std::string> asked_;
  tCodeListRightsCheck previous_;
};

// Refused characters are named in the message, with a tab shown as #9. The full stop is checked
// before the slash: "x/y.z" and "../x" both report ".". The length limit depends on the report
// path in CA_T_Cesta, so 200 characters pass and 240 do not. ProgramInstallRecord is reset at the
// end so later tests get a default record.
TEST(QueryName, RefusedNamesSayWhy) {
  test::tFakeUi ui;
  ProgramInstallRecord.CA_T_Cesta = "/tmp/sestavy/";
  struct tCase {
    const char* name;
    std::string input;
    std::string message;  // empty: accepted
  };
  const std::string correct = " | Opravte jméno.";
  const tCase cases[] = {
      {"plain", "Banky 2024", ""},
      {"Czech letters", FromUtf8("Přehled účtů"), ""},
      {"200 characters", std::string(200, 'n'), ""},
      {"full stop", "a.b", "CHYBA: V názvu dotazu SQL se nesmí vyskytovat znak \".\" !" + correct},
      {"full stop before a slash", "x/y.z",
       "CHYBA: V názvu dotazu SQL se nesmí vyskytovat znak \".\" !" + correct},
      {"slash", "../x", "CHYBA: V názvu dotazu SQL se nesmí vyskytovat znak \".\" !" + correct},
      {"slash into another directory", "x/y",
       "CHYBA: V názvu dotazu SQL se nesmí vyskytovat znak \"/\" !" + correct},
      {"backslash", "x\\y", "CHYBA: V názvu dotazu SQL se nesmí vyskytovat znak \"\\\" !" + correct},
      {"tab", "x\ty", "CHYBA: V názvu dotazu SQL se nesmí vyskytovat znak \"#9\" !" + correct},
      {"empty", "", "CHYBA: Název dotazu SQL není zadán." + correct},
      {"path too long", std::string(240, 'n'),
       "CHYBA: Název dotazu SQL je pro adresář výstupů příliš dlouhý." + correct},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    EXPECT_EQ(CheckQueryName(c.input), c.message.empty());
    EXPECT_EQ(ui.log, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
  ProgramInstallRecord = TProgramInstallRecord{};
}

// QueryFile finds an existing file in any letter case and keeps the asked name when none exists.
// When two files differ only in case, the one matching exactly wins. FindFileNoCase ignores
// directories. ReadQueryModules on "A.B" reads a.b.sql and returns its modules trimmed and in
// capitals.
TEST_F(QueryListTest, QueryFilesAreFoundInAnyLetterCase) {
  std::ofstream(Rep("banky sql.PTS")) << "t";
  std::ofstream(Rep("Dva.SQL")) << "1";
  std::ofstream(Rep("DVA.sql")) << "2";
  EXPECT_EQ(QueryFileName("a.b"), Rep("a.b.sql"));
  EXPECT_EQ(QueryFile("Banky", " SQL.pts"), Rep("banky sql.PTS"));
  EXPECT_EQ(QueryFile("Nic", " SQL.pts"), Rep("Nic SQL.pts"));
  // The exact name wins over another case.
  EXPECT_EQ(QueryFileName("Dva"), Rep("Dva.SQL"));
  EXPECT_EQ(QueryFileName("DVA"), Rep("DVA.sql"));
  // A directory is no query file.
  EXPECT_EQ(FindFileNoCase(root_ + "/rep/", "adresar.sql"), "");
  std::string modules;
  ReadQueryModules("A.B", modules);
  EXPECT_EQ(modules, "B");
}

// The list opens filtered. Ctrl F shows every query file, and Ctrl End then Ctrl F filters again
// while standing on Ucto. Ucto is hidden again, so the list moves to the row before it. The rights
// check is asked once, with the code "DotazySQL".
TEST_F(QueryListTest, OpensWithTheModuleFilterAndCtrlFListsEveryQuery) {
  tGuiScript script;
  std::vector<std::string> filtered, all, again;
  std::string header, editHint, title;
  std::vector<std::string> hints;
  bool runBold = false;
  std::string runCaption;
  script.Expect(kList).Inspect([&](QDialog& w) {
    filtered = Rows(w);
    title = w.windowTitle().toStdString();
    auto& list = dynamic_cast<tRolovaniDotazu&>(w);
    header = list.Hlavicka->text().toStdString();
    editHint = list.ButtonOprava->toolTip().toStdString();
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             list.ButtonFiltr, list.ButtonKopieZeSouboru, list.ButtonPrejmenovani, list.ButtonSpustit})
      hints.push_back(b->toolTip().toStdString());
    runBold = list.ButtonSpustit->font().bold();
    runCaption = list.ButtonSpustit->text().toStdString();
    // The added buttons stand left to right at the right end of the tool panel.
    EXPECT_LT(list.ButtonFiltr->x(), list.ButtonKopieZeSouboru->x());
    EXPECT_LT(list.ButtonKopieZeSouboru->x(), list.ButtonPrejmenovani->x());
    EXPECT_LT(list.ButtonPrejmenovani->x(), list.ButtonSpustit->x());
    // The run button's right edge stands 2 pixels inside the tool panel's width.
    EXPECT_EQ(list.ButtonSpustit->geometry().right(), list.PanelNastroju->width() - 2);
    EXPECT_FALSE(list.ButtonFiltr->icon().isNull());
    EXPECT_FALSE(list.ButtonPrejmenovani->icon().isNull());
    EXPECT_FALSE(list.ButtonKopieZeSouboru->icon().isNull());
    EXPECT_TRUE(WorkFileLeft());
    w.grab().save("/tmp/sqllist-list.png");
  });
  script.Key(Qt::Key_F, Qt::ControlModifier).Inspect([&](QDialog& w) { all = Rows(w); });
  script.Key(Qt::Key_End, Qt::ControlModifier).Key(Qt::Key_F, Qt::ControlModifier).Inspect([&](QDialog& w) {
    again = Rows(w);
    // The current name (Ucto) is hidden now: the list stands on the one before it.
    EXPECT_EQ(CurrentRow(w), " Banky");
  });
  script.Key(Qt::Key_Escape);
  // ShowUserSqlOutputs returns only when the script's final Escape closes the list, so the
  // captured values are checked after it.
  ShowUserSqlOutputs();

  // The level's number follows the text.
  const std::string status = statusBar_->PanelText(2).toStdString();
  // rfind at position 0 tests a prefix, leaving the level's number out of the comparison.
  EXPECT_EQ(status.rfind(" Uživatelsky definované výstupy na cestě " + root_ + "/rep/  [", 0), 0u) << status;
  EXPECT_EQ(title, " Editace uživatelsky definovaných výstupů (pomocí jazyka SQL)");
  EXPECT_EQ(header, " Dotazy SQL");
  EXPECT_EQ(editHint, "oprava aktuálního záznamu");
  EXPECT_EQ(hints, (std::vector<std::string>{"zrušení/nastavení filtru dotazů pro moduly <Ctrl F>",
                                             "kopie ze zadaného dotazu SQL <Ctrl V>",
                                             "přejmenování dotazu SQL <Ctrl R>",
                                             "spuštění dotazu SQL (vygenerování dat do tabulky) <Enter>"}));
  EXPECT_TRUE(runBold);
  EXPECT_EQ(runCaption, "Spustit dotaz SQL");
  EXPECT_EQ(filtered, (std::vector<std::string>{" a.b", " Banky"}));
  EXPECT_EQ(all, (std::vector<std::string>{" a.b", " Banky", " Bez", " Ucto"}));
  EXPECT_EQ(again, filtered);
  EXPECT_EQ(asked_, std::vector<std::string>{"DotazySQL"});
  // The message after << is evaluated only when the check fails, and then the log has at least one
  // entry for front().
  EXPECT_TRUE(ui_.log.empty()) << ui_.log.front();
  EXPECT_FALSE(WorkFileLeft());
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(QueryListTest, TheWorkFileThatCannotBeCreatedOpensNoList) {
  // A WorkDir that does not exist makes creating the work file fail; the user is told and no
  // window opens.
  WorkDir = root_ + "/chybi/";
  tGuiScript script;  // no window may open
  ShowUserSqlOutputs();
  EXPECT_EQ(ui_.log,
            std::vector<std::string>{"CHYBA: Nelze založit pomocný soubor. |  Funkci nelze provést."});
  EXPECT_TRUE(script.Opened().empty());
}

// Insert refuses "x.y" for its full stop and "banky" because Banky exists, so names are matched
// without regard to letter case. It accepts "  Nový  " as "Nový". Leaving the editor with Escape
// saves nothing and adds no row, so the second insert of "Nový" is not refused. Saving with F2
// writes the file, adds the row and puts the list on it. Escape at the name prompt adds nothing
// and logs nothing.
TEST_F(QueryListTest, InsertChecksTheNameAndAddsOnlyASavedQuery) {
  tGuiScript script;
  std::vector<std::string> afterLeaving, afterSaving;
  std::string current;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect("Zadejte název dotazu SQL").Expect("Název dotazu SQL :").Type("x.y").Key(Qt::Key_F2);
  // Asked again with what was typed: cleared and a name of another case given.
  script.Expect("Zadejte název dotazu SQL").Inspect(ClearFocusedField).Type("banky").Key(Qt::Key_F2);
  script.Expect("Zadejte název dotazu SQL").Inspect(ClearFocusedField).Type("  Nový  ").Key(Qt::Key_F2);
  script.Expect("Editace dotazu SQL - Nový").Type("SELECT 5;").Key(Qt::Key_Escape);
  script.Expect(kList).Inspect([&](QDialog& w) { afterLeaving = Rows(w); }).Key(Qt::Key_Insert);
  script.Expect("Zadejte název dotazu SQL").Type("Nový").Key(Qt::Key_F2);
  script.Expect("Editace dotazu SQL - Nový").Type("SELECT 5;").Key(Qt::Key_F2);
  script.Expect(kList).Inspect([&](QDialog& w) {
    afterSaving = Rows(w);
    current = CurrentRow(w);
  });
  script.Key(Qt::Key_Insert).Expect("Zadejte název dotazu SQL").Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  ShowUserSqlOutputs();

  EXPECT_EQ(ui_.log, (std::vector<std::string>{
                         "CHYBA: V názvu dotazu SQL se nesmí vyskytovat znak \".\" ! | Opravte jméno.",
                         "CHYBA: Daný dotaz SQL existuje ! | Zadejte nové jméno.",
                     }));
  EXPECT_EQ(afterLeaving, (std::vector<std::string>{" a.b", " Banky"}));
  EXPECT_EQ(afterSaving, (std::vector<std::string>{" a.b", " Banky", " Nový"}));
  EXPECT_EQ(current, " Nový");
  EXPECT_EQ(test::ReadAll(Rep("Nový.SQL")), "<Moduly>\r\nUBMFLPIR\r\n<SQL>\r\nSELECT 5;\r\n");
  EXPECT_EQ(script.Pending(), 0u);
}

// Down moves to Banky before Alt F7. The template "banky sql.PTS" is found in another letter case
// and copied as "Banky2 SQL.pts". The editor opens on the copy showing only the statement part,
// and after it closes the list stands on Banky2.
TEST_F(QueryListTest, CopyTakesTheTemplateAlongAndOpensTheCopy) {
  std::ofstream(Rep("banky sql.PTS"), std::ios::binary) << "sablona";
  tGuiScript script;
  std::vector<std::string> rows;
  std::string current;
  script.Expect(kList).Key(Qt::Key_Down).Key(Qt::Key_F7, Qt::AltModifier);
  script.Expect("Zadejte název nového dotazu SQL")
      .Expect("Dotaz SQL [Banky]")
      .Expect("Zkopírovat s názvem :");
  script.Type("Banky2").Key(Qt::Key_F2);
  script.Expect("Editace dotazu SQL - Banky2").Inspect([](QDialog& d) {
    auto* memo = d.findChild<QPlainTextEdit*>();
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText().toStdString(), "SELECT KOD FROM T");
  });
  script.Key(Qt::Key_Escape);
  script.Expect(kList).Inspect([&](QDialog& w) {
    rows = Rows(w);
    current = CurrentRow(w);
  });
  script.Key(Qt::Key_Escape);
  ShowUserSqlOutputs();

  EXPECT_EQ(rows, (std::vector<std::string>{" a.b", " Banky", " Banky2"}));
  EXPECT_EQ(current, " Banky2");
  EXPECT_EQ(test::ReadAll(Rep("Banky2.SQL")), test::ReadAll(Rep("Banky.SQL")));
  EXPECT_EQ(test::ReadAll(Rep("Banky2 SQL.pts")), "sablona");
  EXPECT_TRUE(ui_.log.empty()) << ui_.log.front();
  EXPECT_EQ(script.Pending(), 0u);
}

// The file dialog opens in the report directory and accepts .sql in any letter case; the full path
// of the source is typed. The source's template, "zdroj SQL.PTS", is copied under the new name. No
// editor opens, and the list stays where it stood.
TEST_F(QueryListTest, CopyFromAFileCopiesWithoutOpeningTheEditor) {
  const std::string source = root_ + "/elsewhere/Zdroj.sql";
  std::ofstream(source, std::ios::binary) << "<Moduly>\r\nB\r\n<SQL>\r\nSELECT 9;\r\n";
  std::ofstream(root_ + "/elsewhere/zdroj SQL.PTS", std::ios::binary) << "sablona";
  tGuiScript script;
  std::vector<std::string> rows;
  std::string current, directory;
  script.Expect(kList).Key(Qt::Key_V, Qt::ControlModifier);
  script.Expect("Vyberte zdrojový dotaz pro kopii").Inspect([&](QDialog& d) {
    auto& chooser = dynamic_cast<QFileDialog&>(d);
    directory = chooser.directory().absolutePath().toStdString();
    EXPECT_EQ(chooser.nameFilters().join("|").toStdString(), "Dotazy SQL (*.[Ss][Qq][Ll])");
  });
  script.Type(source).Key(Qt::Key_Return);
  script.Expect("Zadejte název nového dotazu SQL").Expect("Dotaz SQL [Zdroj]").Type("Kopie").Key(Qt::Key_F2);
  script.Expect(kList).Inspect([&](QDialog& w) {
    rows = Rows(w);
    current = CurrentRow(w);
  });
  script.Key(Qt::Key_Escape);
  ShowUserSqlOutputs();

  EXPECT_EQ(directory, root_ + "/rep");
  EXPECT_EQ(rows, (std::vector<std::string>{" a.b", " Banky", " Kopie"}));
  EXPECT_EQ(current, " a.b");  // the list stays on the name it stood on
  EXPECT_EQ(test::ReadAll(Rep("Kopie.SQL")), test::ReadAll(source));
  EXPECT_EQ(test::ReadAll(Rep("Kopie SQL.pts")), "sablona");
  for (const std::string& caption : script.Opened())
    EXPECT_EQ(caption.find("Editace dotazu SQL"), std::string::npos);
  EXPECT_TRUE(ui_.log.empty()) << ui_.log.front();
  EXPECT_EQ(script.Pending(), 0u);
}

// Renaming Banky to "BANKY" counts as no change and only informs. "ucto" is refused as existing
// even though Ucto is not in the filtered list. "Seznam bank" renames both the query and its
// template, and the list stands on the new name.
TEST_F(QueryListTest, RenameRefusesTheSameAndATakenNameAndTakesTheTemplateAlong) {
  std::ofstream(Rep("Banky SQL.pts"), std::ios::binary) << "sablona";
  tGuiScript script;
  std::vector<std::string> unchanged, renamed;
  std::string current;
  script.Expect(kList).Key(Qt::Key_Down).Key(Qt::Key_R, Qt::ControlModifier);
  script.Expect("Zadejte nový název dotazu SQL").Expect("Dotaz SQL [Banky]").Expect("Přejmenovat na :");
  script.Type("BANKY").Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_R, Qt::ControlModifier);
  script.Expect("Zadejte nový název dotazu SQL").Type("ucto").Key(Qt::Key_F2);
  script.Expect("Zadejte nový název dotazu SQL").Key(Qt::Key_Escape);
  script.Expect(kList).Inspect([&](QDialog& w) { unchanged = Rows(w); }).Key(Qt::Key_R, Qt::ControlModifier);
  script.Expect("Zadejte nový název dotazu SQL").Type("Seznam bank").Key(Qt::Key_F2);
  script.Expect(kList).Inspect([&](QDialog& w) {
    renamed = Rows(w);
    current = CurrentRow(w);
  });
  script.Key(Qt::Key_Escape);
  ShowUserSqlOutputs();

  EXPECT_EQ(ui_.log, (std::vector<std::string>{"INFORMACE: Název dotazu SQL nebyl změněn.",
                                               "CHYBA: Daný dotaz SQL existuje ! | Zadejte nové jméno."}));
  EXPECT_EQ(unchanged, (std::vector<std::string>{" a.b", " Banky"}));
  EXPECT_EQ(renamed, (std::vector<std::string>{" a.b", " Seznam bank"}));
  EXPECT_EQ(current, " Seznam bank");
  EXPECT_FALSE(Exists("Banky.SQL"));
  EXPECT_FALSE(Exists("Banky SQL.pts"));
  EXPECT_TRUE(Exists("Ucto.SQL"));
  EXPECT_EQ(test::ReadAll(Rep("Seznam bank.SQL")), "<Moduly>\r\nUBMFLPIR\r\n<SQL>\r\nSELECT KOD FROM T\r\n");
  EXPECT_EQ(test::ReadAll(Rep("Seznam bank SQL.pts")), "sablona");
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(QueryListTest, DeleteAfterTheQuestionErasesTheQueryItsTemplateAndBackup) {
  std::ofstream(Rep("Banky SQL.pts")) << "t";
  std::ofstream(Rep("banky sql.BAK")) << "b";
  tGuiScript script;
  std::vector<std::string> kept, rows;
  script.Expect(kList).Key(Qt::Key_Down).Key(Qt::Key_Delete);
  script.Expect(kDeleteQuestion).Key(Qt::Key_Escape);
  script.Expect(kList).Inspect([&](QDialog& w) { kept = Rows(w); }).Key(Qt::Key_Delete);
  script.Expect(kDeleteQuestion).Key(Qt::Key_Return);
  script.Expect(kList).Inspect([&](QDialog& w) { rows = Rows(w); }).Key(Qt::Key_Escape);
  ShowUserSqlOutputs();

  EXPECT_EQ(kept, (std::vector<std::string>{" a.b", " Banky"}));
  EXPECT_EQ(rows, (std::vector<std::string>{" a.b"}));
  EXPECT_FALSE(Exists("Banky.SQL"));
  EXPECT_FALSE(Exists("Banky SQL.pts"));
  EXPECT_FALSE(Exists("banky sql.BAK"));
  EXPECT_TRUE(Exists("a.b.sql"));
  EXPECT_TRUE(ui_.log.empty()) << ui_.log.front();
  EXPECT_EQ(script.Pending(), 0u);
}

// Without the right to change the queries the list only runs them.
TEST_F(QueryListTest, ViewOnlyRunsQueriesAndChangesNothing) {
  // Six buttons are disabled and only the filter and run buttons stay enabled. The change keys
  // open nothing, so the list is the only window opened. Enter and the run button both try a.b,
  // whose statement lacks ";", which gives two identical messages and no result window.
  access_ = kAccessViewOnly;
  tGuiScript script;
  std::vector<std::string> rows;
  std::vector<bool> enabled;
  script.Expect(kList).Inspect([&](QDialog& w) {
    auto& list = dynamic_cast<tRolovaniDotazu&>(w);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             list.ButtonPridani, list.ButtonOprava, list.ButtonZruseni, list.ButtonKopie,
             list.ButtonKopieZeSouboru, list.ButtonPrejmenovani, list.ButtonFiltr, list.ButtonSpustit})
      enabled.push_back(b->isEnabled());
  });
  for (const auto& [key, modifiers] :
       std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{{Qt::Key_Insert, Qt::NoModifier},
                                                                        {Qt::Key_F7, Qt::AltModifier},
                                                                        {Qt::Key_Delete, Qt::NoModifier},
                                                                        {Qt::Key_Return, Qt::ControlModifier},
                                                                        {Qt::Key_R, Qt::ControlModifier},
                                                                        {Qt::Key_V, Qt::ControlModifier}})
    script.Key(key, modifiers);
  // Enter runs the first query (a.b, whose statement lacks its ";").
  script.Key(Qt::Key_Return).Inspect([](QDialog& w) {
    dynamic_cast<tRolovaniDotazu&>(w).ButtonSpustit->click();
  });
  script.Inspect([&](QDialog& w) { rows = Rows(w); }).Key(Qt::Key_Escape);
  ShowUserSqlOutputs();

  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, false, false, true, true}));
  const std::string noStatement =
      "CHYBA: Není uveden příkaz SQL nebo chybí znak \";\" na konci řádku příkazu.";
  EXPECT_EQ(ui_.log, (std::vector<std::string>{noStatement, noStatement}));
  EXPECT_EQ(rows, (std::vector<std::string>{" a.b", " Banky"}));
  EXPECT_EQ(script.Opened().size(), 1u);
  for (const char* file : {"Banky.SQL", "a.b.sql", "Ucto.SQL", "Bez.SQL"}) EXPECT_TRUE(Exists(file)) << file;
  EXPECT_EQ(script.Pending(), 0u);
}

// ---------------------------------------------------------------------------
// The program on the demo installation

class DemoQueryList : public test::tMainWindowWorld {
 protected:
  void SetUp() override {
    tMainWindowWorld::SetUp();
    InstallUserSqlOutputs();
  }
  // The same check as in QueryListTest, made in the demo's WorkDir.
  bool WorkFileLeft() const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(NativePath(demo_.WorkDir), ec))
      if (e.path().filename().string().rfind("!SQ", 0) == 0) return true;
    return false;
  }
  // The forbidden activities of the demo's limited user.
  void ForbidToUcetni(std::string_view codes) {
    // Writes the codes into the first forbidden-activities entry of every record of the demo's
    // limited user in the year folder's user install file. Later tests read the codes at the next
    // login.
    tUserInstallFile file;
    ASSERT_TRUE(file.InitInDir(demo_.YearDir, 1, 0));
    for (std::int32_t n = 1; n <= file.UsedRecs(); ++n) {
      TUserInstallRecord r{};
      ASSERT_TRUE(file.GetRec(n, &r));
      if (r.JmenoUzivatele != kDemoLimitedUser) continue;
      r.ZakazaneCinnosti[0] = codes;
      ASSERT_TRUE(file.PutRec(n, &r));
    }
    file.Done();
  }
};

// The full-rights user inserts a query, saves it with the buttons, runs it into a result window
// and deletes it. Nothing of it is left on disk, and neither is the work file.
TEST_F(DemoQueryList, TheMenuCommandInsertsRunsAndDeletesAQuery) {
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  tGuiScript script;
  std::vector<std::string> first, added, last;
  std::string status;
  script.Expect(kList).Inspect([&](QDialog& w) {
    first = Rows(w);
    status = form.StatusBar->PanelText(2).toStdString();
  });
  script.Key(Qt::Key_Insert).Expect("Zadejte název dotazu SQL").Type("Kurzy").Key(Qt::Key_F2);
  script.Expect("Editace dotazu SQL - Kurzy")
      .Type("SELECT KOD, NAZEV FROM \"<Cb><R>/BANK<R>\";")
      .Click("Uložení na disk")
      .Click("Zpět");
  script.Expect(kList).Inspect([&](QDialog& w) { added = Rows(w); }).Key(Qt::Key_Return);
  script.Expect("Výsledek dotazu [Kurzy]").Click("Zpět");
  script.Expect(kList).Key(Qt::Key_Delete).Expect(kDeleteQuestion).Key(Qt::Key_Return);
  script.Expect(kList).Inspect([&](QDialog& w) { last = Rows(w); }).Key(Qt::Key_Escape);
  form.MenuItem("UzivDefVyst")->trigger();

  EXPECT_EQ(status.rfind(ToUtf8(" Uživatelsky definované výstupy na cestě "_w + demo_.ReportDir) + "  [", 0),
            0u)
      << status;
  EXPECT_EQ(first, std::vector<std::string>{" Banky"});
  EXPECT_EQ(added, (std::vector<std::string>{" Banky", " Kurzy"}));
  EXPECT_EQ(last, std::vector<std::string>{" Banky"});
  EXPECT_FALSE(fs::exists(NativePath(demo_.ReportDir + "Kurzy.SQL")));
  EXPECT_FALSE(WorkFileLeft());
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(form.close());
}

TEST_F(DemoQueryList, AUserWithoutTheRightToChangeQueriesOnlyRunsThem) {
  // With these codes the menu item stays enabled but the list opens read-only. Insert and Delete
  // are ignored and Return runs Banky, so exactly the list and the result window open, and
  // Banky.SQL survives.
  ForbidToUcetni("B.1 B.4.2.1");
  SetCommandLineParams({"ucetni", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  ASSERT_TRUE(form.MenuItem("UzivDefVyst")->isEnabled());
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert).Key(Qt::Key_Delete).Key(Qt::Key_Return);
  script.Expect("Výsledek dotazu [Banky]").Click("Zpět");
  script.Expect(kList).Key(Qt::Key_Escape);
  form.MenuItem("UzivDefVyst")->trigger();

  EXPECT_TRUE(fs::exists(NativePath(demo_.ReportDir + "Banky.SQL")));
  EXPECT_EQ(script.Opened().size(), 2u);
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(form.close());
}

TEST_F(DemoQueryList, ForbiddingTheCommandItselfClosesIt) {
  // Forbidding this code disables the menu item, so the list cannot be opened at all.
  ForbidToUcetni("B.4.2");
  SetCommandLineParams({"ucetni", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  EXPECT_FALSE(form.MenuItem("UzivDefVyst")->isEnabled());
  EXPECT_TRUE(form.close());
}

}  // namespace
}  // namespace qir
