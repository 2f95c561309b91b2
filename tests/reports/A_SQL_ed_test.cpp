/*
 * Tests the stored-query functions: writing and reading query files with their module line,
 * collecting bracketed parameters, and transforming each line through path marks, year arithmetic,
 * parameter values, FORMAT removal and the length limit. Further tests run queries with
 * wait-window reports and decisions after failed statements, ask parameters on screens of ten,
 * open the result window, break off an endless statement, and drive the editor dialog. The
 * fixtures build on tUserSqlWorld, which supplies root_, the bank table and the work files.
 * tFakeUi records messages and answers decisions, and tGuiScript drives the modal dialogs by their
 * captions.
 */
#include "reports/A_SQL_ed.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <chrono>

#include "base/Cp1250.h"
#include "reports/A_SQL_sh.h"
#include "tests/reports/ReportTestSupport.h"
#include "tests/reports/UserSqlWorld.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

namespace fs = std::filesystem;

using test::tGuiScript;

// Converts each UTF-8 literal with FromUtf8, so expected lines are in the same encoding the query
// functions read and write.
std::vector<std::string> W(std::initializer_list<const char*> utf8) {
  std::vector<std::string> lines;
  for (const char* l : utf8) lines.push_back(FromUtf8(l));
  return lines;
}

class QueryTest : public test::tUserSqlWorld {
 protected:
  // A query named X is kept in root_/rep/X.SQL.
  std::string QueryPath(const std::string& name) { return root_ + "/rep/" + name + ".SQL"; }

  // The wait observer is cleared before the world is torn down, so no later test keeps a callback
  // into a destroyed fixture.
  void TearDown() override {
    SetQueryWaitObserver({});
    tUserSqlWorld::TearDown();
  }

  test::tFakeUi ui_;
};

TEST_F(QueryTest, TheFileHoldsTheModulesAndTheLinesUnchanged) {
  // Covers a trailing // comment, a 300-character line and an empty last line; all of them are
  // written and read back unchanged.
  const std::vector<std::string> lines =
      W({"SELECT * FROM \"<Cb><R>/BANK<R>\"  // vše", "  WHERE KOD > [Od];", std::string(300, 'x').c_str(), ""});
  ASSERT_TRUE(ZapisDotaz("UBF", "Banky", lines));
  // The file is a "<Moduly>" line, the module string, a "<SQL>" line and then each query line, all
  // ended by CRLF. The empty last line therefore ends the file in "\r\n\r\n".
  EXPECT_EQ(test::ReadAll(QueryPath("Banky")), "<Moduly>\r\nUBF\r\n<SQL>\r\n" + lines[0] + "\r\n" + lines[1] + "\r\n" +
                                                   std::string(300, 'x') + "\r\n\r\n");
  std::string modules;
  std::vector<std::string> read;
  ASSERT_TRUE(NactiDotaz(modules, "Banky", read));
  EXPECT_EQ(modules, "UBF");
  EXPECT_EQ(read, lines);
  // ReadQueryModules reads only the module part of the file.
  ReadQueryModules("Banky", modules);
  EXPECT_EQ(modules, "UBF");

  // Lines before the first mark are ignored; the module lines are trimmed and upper-cased.
  std::ofstream(QueryPath("Stary"), std::ios::binary) << "nic\r\n<moduly>\r\n u b\r\nf\r\n <SQL> \r\nSELECT 1;\n";
  // " u b" and "f" become "U BF": each line is trimmed and upper-cased, and the lines are joined
  // with no separator while the inner space is kept. " <SQL> " is recognised despite its spaces,
  // and a last line ended by LF alone reads as "SELECT 1;".
  ASSERT_TRUE(NactiDotaz(modules, "Stary", read));
  EXPECT_EQ(modules, "U BF");
  EXPECT_EQ(read, W({"SELECT 1;"}));
  // A query file that does not exist gives false, and ReadQueryModules leaves the modules empty.
  EXPECT_FALSE(NactiDotaz(modules, "Neni", read));
  ReadQueryModules("Neni", modules);
  EXPECT_EQ(modules, "");
}

TEST_F(QueryTest, AFailedWriteKeepsTheOldQueryAndSaysSo) {
  ASSERT_TRUE(ZapisDotaz("B", "Q", W({"SELECT 1;"})));
  {
    test::tFileSizeLimit full(64);  // the disk is full after 64 bytes
    // The new content is larger than the 64-byte limit, so the write fails.
    EXPECT_FALSE(ZapisDotaz("B", "Q", {std::string(100, 'x') + ";"}));
  }
  ASSERT_EQ(ui_.log.size(), 1u);
  EXPECT_NE(ui_.log[0].find("Dotaz SQL nelze uložit"), std::string::npos) << ui_.log[0];
  std::string modules;
  std::vector<std::string> read;
  ASSERT_TRUE(NactiDotaz(modules, "Q", read));
  EXPECT_EQ(read, W({"SELECT 1;"}));
  // After the failed write the old query still reads back, and no "Q.SQL.tmp~" is left beside it.
  EXPECT_FALSE(fs::exists(QueryPath("Q") + ".tmp~"));
}

TEST_F(QueryTest, ParametersAreCollectedOnceEach) {
  std::vector<tQueryParameter> p;
  // [Rok] and [rok] give one parameter, and [Komentar] after // gives none. '[Od][:1.1.2024]'
  // gives Od with the value 1.1.2024 plus a separate parameter named ":1.1.2024" with an empty
  // value. "[Do]]" gives Do. The parameters are listed in order of first appearance.
  ASSERT_TRUE(CollectQueryParameters(W({"SELECT * FROM T WHERE ROK = [Rok] OR ROK = [rok] + 1 // [Komentar]",
                                        "AND DATUM >= '[Od][:1.1.2024]' AND X = [Do]];"}),
                                     p));
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].Name, "Rok");
  EXPECT_EQ(p[1].Name, "Od");
  EXPECT_EQ(p[1].Value, "1.1.2024");
  EXPECT_EQ(p[2].Name, ":1.1.2024");
  EXPECT_EQ(p[2].Value, "");
  EXPECT_EQ(p[3].Name, "Do");
  EXPECT_TRUE(ui_.log.empty());

  const std::string fifty(50, 'n');
  // A 50-character name is taken; at 51 characters the collection fails with a message that quotes
  // the name.
  ASSERT_TRUE(CollectQueryParameters({"[" + fifty + "];"}, p));
  EXPECT_EQ(p.size(), 1u);
  EXPECT_FALSE(CollectQueryParameters({"[" + fifty + "x];"}, p));
  ASSERT_EQ(ui_.log.size(), 1u);
  EXPECT_EQ(ui_.log[0], "CHYBA: Délka parametru " + fifty + "xje větší než 50 znaků. | Funkce musí být ukončena.");

  std::string many;
  // 51 distinct parameters, p0 to p50; the collection fails at p50, the 51st.
  for (int i = 0; i <= 50; ++i) many += "[p" + std::to_string(i) + "]";
  EXPECT_FALSE(CollectQueryParameters({many}, p));
  EXPECT_EQ(ui_.log.back(), "CHYBA: Počat parametrů je větší než 50 (u parametru p50). | Funkce musí být ukončena.");
}

TEST_F(QueryTest, TheLineTransform) {
  tQueryTables t;
  // Every case below uses these values; the year marks come out as 2024 in this world.
  t.Parameters = {{"Rok", "2024"}, {"Od", "1.1.2024"}, {":1.1.2024", ""}, {"Jmeno", "O'Brien"}, {"Col", "NAZEV"}};
  struct tCase {
    const char* line;
    std::string out;
  };
  // The expected expansions of <w> and <Cb> in this world.
  const std::string w = root_ + "/prace/";
  const std::string b = root_ + "/data/b/";
  const tCase cases[] = {
      {"SELECT * FROM \"<Cb><r>/BANK<R>\" // komentář", "SELECT * FROM \"" + b + "2024/BANK2024\" "},
      {"<w>A <R+1> <r-1> <Cu>|", w + "A 2025 2023 |"},
      {"WHERE ROK = [ROK] OR ROK = [rok]", "WHERE ROK = 2024 OR ROK = 2024"},
      {"WHERE D >= '[Od][:1.1.2024]'", "WHERE D >= '1.1.2024'"},
      {"WHERE J = '[Jmeno]' OR J = [Jmeno]", "WHERE J = 'O''Brien' OR J = O'Brien"},
      {"SELECT [Col] FROM T", "SELECT NAZEV FROM T"},
      {"[Nezname]", "[Nezname]"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::string out;
    ASSERT_TRUE(TransformQueryLine(FromUtf8(c.line), t, out));
    EXPECT_EQ(ToUtf8(out), c.out);
  }
  // None of the lines had a FORMAT, so the format table stays empty.
  EXPECT_TRUE(t.Formats.empty());
  EXPECT_TRUE(ui_.log.empty());

  // A line that reaches 255 characters after the transform is not run.
  std::string out;
  // After [Col] becomes NAZEV the line is 29 + 240 + 1 = 270 characters. It is refused, and the
  // message starts with the transformed text. A 254-character line still passes.
  EXPECT_FALSE(TransformQueryLine("DELETE FROM T WHERE [Col] = '" + std::string(240, 'x') + "'", t, out));
  ASSERT_EQ(ui_.log.size(), 1u);
  EXPECT_EQ(ui_.log[0].rfind("CHYBA: Příliš dlouhý řetězec po transformaci | DELETE FROM T WHERE NAZEV", 0), 0u);
  EXPECT_TRUE(TransformQueryLine(std::string(254, 'x'), t, out));
}

TEST_F(QueryTest, FormatsAreTakenOutOfTheLine) {
  tQueryTables t;
  std::string out;
  // The FORMAT call is removed with its arguments whatever its case, and the text after ")" joins
  // directly. The column is trimmed to "castka", the spaces are dropped from the kind ("OM D"
  // gives "OMD"), the width is 12 and the decimals are 2.
  ASSERT_TRUE(TransformQueryLine("SELECT CASTKA, format( castka , OM D, 12, 2)NAZEV FROM T", t, out));
  EXPECT_EQ(out, "SELECT CASTKA, NAZEV FROM T");
  ASSERT_EQ(t.Formats.size(), 1u);
  EXPECT_EQ(t.Formats[0].Column, "castka");
  EXPECT_EQ(t.Formats[0].Kind, "OMD");
  EXPECT_EQ(t.Formats[0].Width, 12);
  EXPECT_EQ(t.Formats[0].Decimals, 2);
  // An empty width becomes 10, and empty decimals become 0.
  ASSERT_TRUE(TransformQueryLine("FORMAT(KOD,Z,,)", t, out));
  EXPECT_EQ(t.Formats[1].Width, 10);
  EXPECT_EQ(t.Formats[1].Decimals, 0);
  EXPECT_TRUE(ui_.log.empty());
  // A FORMAT without its closing parenthesis still lets the line through but reports a message.
  ASSERT_TRUE(TransformQueryLine("FORMAT(KOD, L, 5", t, out));
  ASSERT_EQ(ui_.log.size(), 1u);
  EXPECT_EQ(ui_.log[0], "CHYBA: Chybný formát. V příkazu SQL bude pravděpodobně chyba.");
  // At twenty the last entry is overwritten.
  for (int i = 3; i <= 21; ++i) ASSERT_TRUE(TransformQueryLine("FORMAT(C" + std::to_string(i) + ",,1,0)", t, out));
  EXPECT_EQ(t.Formats.size(), 20u);
  EXPECT_EQ(t.Formats[19].Column, "C21");
  EXPECT_EQ(ui_.log.back(), "CHYBA: Přeteření tabulky formátů. Poslední formáty nebudou akceptovány");
}

class QueryRunTest : public QueryTest {
 protected:
  // The observer records each wait window shown as "caption|text" in UTF-8.
  void SetUp() override {
    QueryTest::SetUp();
    SetQueryWaitObserver([this](std::string_view caption, std::string_view text) {
      waits_.push_back(ToUtf8(caption) + "|" + ToUtf8(text));
    });
  }
  std::vector<std::string> waits_;
};

TEST_F(QueryRunTest, RefusedTexts) {
  // A line that ends in a comment after its semicolon is refused before anything runs: one message
  // and no wait window.
  SpustDotaz(W({"SELECT 1; // konec"}), "Q");
  ASSERT_EQ(ui_.log.size(), 1u);
  EXPECT_EQ(ui_.log[0], "CHYBA: Není uveden příkaz SQL nebo chybí znak \";\" na konci řádku příkazu.");
  EXPECT_TRUE(waits_.empty());
}

TEST_F(QueryRunTest, FailuresAskWhetherToGoOnExceptForADrop) {
  const std::string pom = "\"" + root_ + "/prace/POM\"";
  // Five statements are counted, as the "(2. z 5)" wait text shows; the last line, which has no
  // ';', is not one of them. Statement 3 fails because NIKDE does not exist, and statement 5
  // matches no row.
  const std::vector<std::string> lines =
      W({("DROP TABLE " + pom + ";").c_str(), ("CREATE TABLE " + pom + " (A INTEGER);").c_str(),
         "INSERT INTO NIKDE VALUES (1);", ("INSERT INTO " + pom + " VALUES (1);").c_str(),
         ("SELECT * FROM " + pom + " WHERE A = 2;").c_str(), "nic dalšího"});
  // The one decision asked, after statement 3, is answered with going on. The DROP of a table that
  // is not there asks nothing.
  ui_.decisions = {1};  // Ano: go on
  SpustDotaz(lines, "Q");
  ASSERT_EQ(waits_.size(), 5u);
  EXPECT_EQ(waits_[1], " Č E K E J T E|Probíhá zpracování dotazu\x0e(2. z 5)");
  ASSERT_EQ(ui_.log.size(), 2u);
  // The decision text includes SQLite's own error message for statement 3.
  EXPECT_EQ(ui_.log[0].rfind("ROZHODNUTÍ: Chyba v dotazu č.3\x0e\x0eno such table: NIKDE\x0e\x0ePokračovat ve\r"
                             "zpracování výstupu ?",
                             0),
            0u)
      << ui_.log[0];
  // A SELECT that finds no rows gives a message instead of a result window.
  EXPECT_EQ(ui_.log[1], "CHYBA: Dotazu č.5 nevyhověl žádný záznam.");

  // Ne stops the run.
  ui_.log.clear();
  waits_.clear();
  // Answering 2 stops the run after statement 3, so only three wait windows appear and the
  // decision is the only message.
  ui_.decisions = {2};
  SpustDotaz(lines, "Q");
  EXPECT_EQ(waits_.size(), 3u);
  ASSERT_EQ(ui_.log.size(), 1u);
}

TEST_F(QueryRunTest, ParametersAreAskedOnScreensOfTenAndEscStops) {
  // The fields asked are Od, prefilled with its default of 100, and P1 to P11: ten on screen 1 and
  // the remaining two on screen 2.
  std::string line = "SELECT KOD FROM " + BankTable() + " WHERE KOD >= [Od][:100]";
  for (int i = 1; i <= 11; ++i) line += " AND [P" + std::to_string(i) + "] = ''";
  line += ";";
  {
    tGuiScript script;
    script.Expect("Zadejte kriteria pro zpracování dotazu - obrazovka 1")
        .Inspect([](QDialog& d) {
          const auto fields = d.findChildren<QLineEdit*>();
          ASSERT_EQ(fields.size(), 10);
          EXPECT_EQ(fields[0]->text(), "100");
        })
        .Key(Qt::Key_Escape);
    // Esc on the first screen stops the query before any statement runs.
    SpustDotaz({FromUtf8(line)}, "Q");
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_TRUE(waits_.empty()) << "nothing ran";
  {
    tGuiScript script;
    // F2 moves on to the next screen; Esc there also stops the run.
    script.Expect("obrazovka 1").Key(Qt::Key_F2);
    script.Expect("obrazovka 2")
        .Inspect([](QDialog& d) { EXPECT_EQ(d.findChildren<QLineEdit*>().size(), 2); })
        .Key(Qt::Key_Escape);
    SpustDotaz({FromUtf8(line)}, "Q");
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_TRUE(waits_.empty());
}

TEST_F(QueryRunTest, ASelectWithRowsOpensTheResultWindow) {
  tGuiScript script;
  // With 800 typed into the single field as Do, the bank table gives two rows with KOD below 800.
  script.Expect("obrazovka 1").Type("800").Key(Qt::Key_F2);
  script.Expect("Výsledek dotazu [Banky]")
      .Inspect([](QDialog& d) {
        auto* grid = d.findChild<QTableView*>();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "NAZEV");
        EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QString::fromUtf8("Komerční banka"));
        // A picture of the result window is saved to the test output directory.
        d.grab().save(QString::fromStdString(test::TestOutputDir() + "/sql_result.png"));
      })
      .Key(Qt::Key_Escape);
  SpustDotaz(W({"SELECT KOD, NAZEV", ("FROM " + BankTable()).c_str(), "WHERE KOD < [Do] ORDER BY KOD;"}), "Banky");
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(waits_, std::vector<std::string>{" Č E K E J T E|Probíhá zpracování dotazu\x0e(1. z 1)"});
  EXPECT_TRUE(ui_.log.empty());
  // Once the window is closed, no work file whose name starts with "!SR" is left.
  for (const std::string& name : WorkFiles()) EXPECT_NE(name.rfind("!SR", 0), 0u) << name;
}

// The wait window on screen: the dialog captioned " Č E K E J T E".
QDialog* WaitWindowShown() {
  // Gives the visible top-level dialog with the wait caption, or null when no such dialog is
  // shown.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = qobject_cast<QDialog*>(w);
    if (d && d->isVisible() && d->windowTitle() == QString::fromUtf8(" Č E K E J T E")) return d;
  }
  return nullptr;
}

TEST_F(QueryRunTest, ALongQueryIsBrokenOffFromTheWaitWindow) {
  const std::string pom = "\"" + root_ + "/prace/POM\"";
  // A recursive CTE with no end, so a statement that reads it does not finish by itself.
  const std::string endless = "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c)";
  struct tCase {
    const char* what;
    bool esc;  // else the button
    std::vector<std::string> lines;
    const char* running;  // the wait window's count while the endless statement runs
    const char* message;
  };
  const tCase cases[] = {
      {"the button during a change",
       false,
       {"CREATE TABLE " + pom + " (A INTEGER);", "INSERT INTO " + pom + " VALUES (1);",
        "INSERT INTO " + pom + " SELECT x FROM " + endless + ";", "DROP TABLE " + pom + ";"},
       "(3. z 4)",
       "INFORMACE: Zpracování dotazu bylo přerušeno. | Změny dotazu č.3 byly vráceny."},
      {"Esc while the rows are copied",
       true,
       {"SELECT x FROM " + endless + ";", "DROP TABLE " + pom + ";"},
       "(1. z 2)",
       "INFORMACE: Zpracování dotazu bylo přerušeno. | Změny dotazu č.1 byly vráceny."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.log.clear();
    std::chrono::steady_clock::time_point broken{};
    bool shown = false;
    // The user looks at the window of the endless statement for a moment,
    // then breaks the run off.
    std::chrono::steady_clock::time_point seen{};
    // Polled every 50 ms while SpustDotaz runs its own event loop. It acts only once the wait
    // window shows the endless statement's count, and only 300 ms after first seeing it.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      QDialog* wait = WaitWindowShown();
      if (!wait || waits_.empty() || waits_.back().find(c.running) == std::string::npos) return;
      if (seen == std::chrono::steady_clock::time_point{}) seen = std::chrono::steady_clock::now();
      if (std::chrono::steady_clock::now() - seen < std::chrono::milliseconds(300)) return;
      user.stop();
      shown = true;
      EXPECT_EQ(wait->windowModality(), Qt::ApplicationModal);
      auto* button = wait->findChild<QPushButton*>();
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), QString::fromUtf8("&Přerušit"));
      wait->grab().save(QString::fromStdString(test::TestOutputDir() + "/sql_wait.png"));
      broken = std::chrono::steady_clock::now();
      if (c.esc) {
        // Esc goes to the focused widget, or to the dialog itself when no widget has focus.
        QTest::keyClick(wait->focusWidget() ? wait->focusWidget() : wait, Qt::Key_Escape);
      } else {
        button->click();
      }
    });
    user.start(50);
    SpustDotaz(c.lines, "Q");
    const auto returned = std::chrono::steady_clock::now();
    ASSERT_TRUE(shown);
    // The run must return within a second after the break.
    EXPECT_LT(returned - broken, std::chrono::seconds(1));
    EXPECT_EQ(WaitWindowShown(), nullptr);
    ASSERT_EQ(ui_.log.size(), 1u);
    // The message names the statement whose changes were undone.
    EXPECT_EQ(ui_.log[0], c.message);
    for (const std::string& name : WorkFiles()) EXPECT_NE(name.rfind("!SR", 0), 0u) << name;
  }
  // The interrupted insert left the table as the statement before it did;
  // the statement after it never ran.
  tSqlSession session;
  tSqlResult result;
  std::string reason;
  // POM still has the one row from the first case's second statement. The interrupted INSERT added
  // nothing, and the DROP after it never ran in either case.
  ASSERT_TRUE(session.Execute("SELECT A FROM " + pom, true, &result, reason)) << ToUtf8(reason);
  EXPECT_EQ(result.Rows, 1);
}

}  // namespace
}  // namespace qir

namespace qir {
namespace {

TEST_F(QueryTest, TheEditorWritesOnOkAndNotOnBack) {
  {
    tGuiScript script;
    script.Expect("Editace dotazu SQL - Nový")
        .Inspect([](QDialog& d) {
          auto& form = static_cast<TForm_EditSQL&>(d);
          // A new query starts with all eight module boxes checked; unchecking M leaves "UBFLPIR"
          // in the file.
          EXPECT_EQ(form.CheckedModules(), "UBMFLPIR");
          form.CheckBox_M->setChecked(false);
          form.SetLines({FromUtf8("SELECT * // řádek"), "FROM T;"});
          QTextCursor c = form.Memo_SQL->textCursor();
          c.movePosition(QTextCursor::Down);
          c.movePosition(QTextCursor::EndOfLine);
          form.Memo_SQL->setTextCursor(c);
          EXPECT_EQ(form.Pozice->text(), QString::fromUtf8("[řádek 2, sloupec 8]"));
          EXPECT_EQ(form.Pozice->styleSheet(), "color: black");
          form.grab().save(QString::fromStdString(test::TestOutputDir() + "/sql_editor.png"));
          form.SetLines({std::string(300, 'x')});
          c = form.Memo_SQL->textCursor();
          // On a 300-character line, position 255 shows column 256, and the label turns red.
          c.setPosition(255);
          form.Memo_SQL->setTextCursor(c);
          EXPECT_EQ(form.Pozice->text(), QString::fromUtf8("[řádek 1, sloupec 256]"));
          EXPECT_EQ(form.Pozice->styleSheet(), "color: red");
          // The short text is put back before F2, so it is what gets written.
          form.SetLines({FromUtf8("SELECT * // řádek"), "FROM T;"});
        })
        .Key(Qt::Key_F2);
    EditQuery("Nový"_w, true);
  }
  // The saved file lacks M in its modules and holds both lines, the second without a comment.
  EXPECT_EQ(test::ReadAll(QueryPath("Nový")),
            "<Moduly>\r\nUBFLPIR\r\n<SQL>\r\n" + FromUtf8("SELECT * // řádek") + "\r\nFROM T;\r\n");
  {
    tGuiScript script;
    script.Expect("Editace dotazu SQL - Nový")
        .Inspect([](QDialog& d) {
          auto& form = static_cast<TForm_EditSQL&>(d);
          // Reopening shows the saved module choice: M unchecked and R still checked.
          EXPECT_FALSE(form.CheckBox_M->isChecked());
          EXPECT_TRUE(form.CheckBox_R->isChecked());
          form.SetLines({"DELETE;"});
        })
        .Key(Qt::Key_Escape);
    // Esc closes the editor without writing, so the DELETE line is not saved.
    EditQuery("Nový"_w, false);
  }
  std::string modules;
  std::vector<std::string> lines;
  ASSERT_TRUE(NactiDotaz(modules, "Nový"_w, lines));
  EXPECT_EQ(lines.size(), 2u) << "Zpět leaves the file";
  // A query that cannot be read opens no editor.
  EditQuery("Není"_w, false);
}

}  // namespace
}  // namespace qir
