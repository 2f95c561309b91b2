/*
 * Tests the result side of user queries. tResultFormatter formats integers, doubles and strings by
 * a format entry and finds the entry for a column name. PrepisDoSouboru writes a result in three
 * modes. The result window's buttons deliver to a chosen text file, an external print program, the
 * desktop opener, a sheet writer and a report engine. ResultExportTest builds a work table of
 * text, integer, real, boolean, date and text columns, joins it to the bank table and keeps a
 * two-row result that each export reads. Objects from OutputFakes record the save-dialog answers,
 * started processes, opened files and written cells.
 */
#include "reports/A_SQL_sh.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "base/Cp1250.h"
#include "reports/PrintHandOver.h"
#include "reports/g_Editor.h"
#include "tests/reports/OutputFakes.h"
#include "tests/reports/ReportTestSupport.h"
#include "tests/reports/UserSqlWorld.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

namespace fs = std::filesystem;

// Builds a format entry for column "X"; the width and decimals are narrowed to 16 bits.
tQueryFormat F(const char* kind, int width, int decimals = 0) {
  tQueryFormat f;
  f.Column = "X";
  f.Kind = kind;
  f.Width = static_cast<std::int16_t>(width);
  f.Decimals = static_cast<std::int16_t>(decimals);
  return f;
}

TEST(ResultFormats, ValuesByTheirFormatEntries) {
  struct tCase {
    const char* what;
    std::string text;
    std::string expected;
  };
  using R = tResultFormatter;
  // As the cases show, O with M, T or X groups digits by space, point or comma, and the kind
  // letters are case-insensitive. R pads on the right and C centres. Z fills with zeros after the
  // sign, and D uses a decimal comma. For strings, L pads on the left. Width 0 means 10, and
  // longer strings are cut to the width.
  const tCase cases[] = {
      {"OM groups by spaces", R::FormatujPolozkuInteger(1234567, F("OM", 12)), "   1 234 567"},
      {"OT keeps the points", R::FormatujPolozkuInteger(1234567, F("OT", 12)), "   1.234.567"},
      {"OX commas", R::FormatujPolozkuInteger(1234567, F("ox", 12)), "   1,234,567"},
      {"plain, left-padded", R::FormatujPolozkuInteger(-42, F("", 6)), "   -42"},
      {"R pads on the right", R::FormatujPolozkuInteger(42, F("R", 5)), "42   "},
      {"C centres", R::FormatujPolozkuInteger(42, F("C", 6)), "  42  "},
      {"width 0 is 10", R::FormatujPolozkuInteger(7, F("", 0)), "         7"},
      {"Z fills an amount", R::FormatujPolozkuInteger(-1234, F("OTZ", 8)), "-001.234"},
      {"Z fills the plain number in its width", R::FormatujPolozkuInteger(-42, F("Z", 6)), "-00042"},
      {"D ends in a comma", R::FormatujPolozkuDouble(1234.5, F("D", 10, 2)), "   1234,50"},
      {"without D a point", R::FormatujPolozkuDouble(1234.5, F("", 10, 2)), "   1234.50"},
      {"OM with D", R::FormatujPolozkuDouble(1234567.891, F("OMD", 14, 2)), "  1 234 567,89"},
      {"OM without D", R::FormatujPolozkuDouble(1234567.891, F("OM", 14, 2)), "  1 234 567.89"},
      {"no decimals", R::FormatujPolozkuDouble(2.5, F("", 4, 0)), "   2"},
      {"string padded on the right", R::FormatujPolozkuString("ab", F("", 5)), "ab   "},
      {"L pads on the left", R::FormatujPolozkuString("ab", F("L", 5)), "   ab"},
      {"C centres a string", R::FormatujPolozkuString("ab", F("C", 6)), "  ab  "},
      {"a longer string is cut", R::FormatujPolozkuString("abcdef", F("", 3)), "abc"},
  };
  for (const tCase& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;

  const std::vector<tResultColumn> columns;
  const std::vector<tQueryFormat> formats = {F("", 1), F("", 1)};
  std::vector<tQueryFormat> named = formats;
  named[0].Column = "castka";
  named[1].Column = std::string(50, 'A');
  const tResultFormatter formatter(columns, named);
  // FormatPolozky gives the 1-based index of the entry whose column matches the name regardless of
  // case, or 0 when none matches. A 53-character name matches the 50-character entry, so only 50
  // characters are compared.
  EXPECT_EQ(formatter.FormatPolozky("CASTKA"), 1);
  EXPECT_EQ(formatter.FormatPolozky(std::string(50, 'a') + "xyz"), 2);
  EXPECT_EQ(formatter.FormatPolozky("JINA"), 0);
}

class ResultExportTest : public test::tUserSqlWorld {
 protected:
  void SetUp() override {
    tUserSqlWorld::SetUp();
    std::string reason;
    ASSERT_TRUE(session_.Execute(
        FromUtf8("CREATE TABLE \"" + root_ + "/prace/T\" (S TEXT, I INTEGER, R REAL, B BOOLEAN, D DATE, M TEXT)"), false,
        nullptr, reason));
    // The second row gives D as a number instead of text and M as NULL; both rows are expected to
    // show the date as 05.03.2024.
    ASSERT_TRUE(session_.Execute(FromUtf8("INSERT INTO \"" + root_ + "/prace/T\" VALUES "
                                          "('-5', 1234567, 2.5, 1, '2024-03-05', 'x'), "
                                          "('Žluť', -3, -0.125, 0, 2460374.5, NULL)"),
                                 false, nullptr, reason))
        << ToUtf8(reason);
    ASSERT_TRUE(session_.Execute(FromUtf8("SELECT S, I, R, B, D, KOD, NAZEV FROM \"" + root_ +
                                          "/prace/T\" JOIN " + BankTable() + " ON KOD = 800 ORDER BY I DESC"),
                                 true, &result_, reason))
        << ToUtf8(reason);
    ASSERT_EQ(result_.Rows, 2);
  }
  std::string Export(int mode, const std::vector<tQueryFormat>& formats = {}) {
    const std::string file = root_ + "/prace/out.txt";
    EXPECT_TRUE(PrepisDoSouboru(result_, formats, file, mode));
    return test::ReadAll(file);
  }

  test::tFakeUi ui_;
  tSqlSession session_;
  tSqlResult result_;
};

TEST_F(ResultExportTest, TheThreeModes) {
  const std::string nazev50 = FromUtf8("Česká spořitelna") + std::string(34, ' ');
  // Mode 2 writes fixed-width columns separated by one space, with ano or ne padded to three
  // characters, dates as dd.mm.yyyy and NAZEV padded to 50. Mode 3 is the same text in UTF-8. Mode
  // 4 writes a header row and tab-separated values with a decimal comma and an unpadded NAZEV.
  const std::string mode2 = "-5  " " " "   1234567" " " + std::string(18, ' ') + "2.50000" + " ano 05.03.2024   800 " +
                            nazev50 + "\r\n" + FromUtf8("Žluť") + " " "        -3" " " + std::string(17, ' ') +
                            "-0.12500" + " ne  05.03.2024   800 " + nazev50 + "\r\n";
  EXPECT_EQ(Export(2), mode2);
  EXPECT_EQ(Export(3), ToUtf8(mode2));
  EXPECT_EQ(Export(4), "S\tI\tR\tB\tD\tKOD\tNAZEV\r\n"
                       "-5\t1234567\t" + std::string(18, ' ') + "2,50000\tano\t05.03.2024\t800\t" + FromUtf8("Česká spořitelna") +
                           "\r\n" + FromUtf8("Žluť") + "\t-3\t" + std::string(17, ' ') + "-0,12500\tne \t05.03.2024\t800\t" +
                           FromUtf8("Česká spořitelna") + "\r\n");
  std::vector<tQueryFormat> formats = {F("OM", 12), F("D", 8, 2), F("L", 6)};
  // Entries match columns regardless of case, so "i" formats I. The row starts "    -5" (S, L, 6),
  // then "   1 234 567" (I, OM, 12), then "    2,50" (R, D, 8, 2): 6 + 1 + 12 + 1 + 8 = 28
  // characters.
  formats[0].Column = "i";
  formats[1].Column = "R";
  formats[2].Column = "S";
  const std::string formatted = Export(2, formats);
  EXPECT_EQ(formatted.substr(0, 28), "    -5    1 234 567     2,50");

  // A file that cannot be created gives false and no message.
  EXPECT_FALSE(PrepisDoSouboru(result_, {}, root_ + "/nikde/out.txt", 2));
  EXPECT_TRUE(ui_.log.empty());
}

TEST_F(ResultExportTest, TheButtonsDeliver) {
  tQueryTables tables;
  tables.Parameters = {{"Od", "100"}, {":100", ""}, {"Do", "900"}};
  // The title holds the query name without its trailing space.
  TForm_SQL_show window("Banky ", tables, result_);
  EXPECT_EQ(window.windowTitle().toStdString(), "Výsledek dotazu [Banky]");

  {  // TXTsoubor: the output kind is a text file whatever the settings say.
    test::tFakeSaveDialog dialog;
    dialog.answers = {FromUtf8(root_ + "/rep/vystup.txt")};
    window.BitBtn_TXT->click();
    const std::string text = test::ReadAll(root_ + "/rep/vystup.txt");
    // KOD 800 appears right-aligned in the file saved at the chosen path.
    EXPECT_NE(text.find("   800 "), std::string::npos) << text;
  }
  {  // QIR-DOS without the print manager.
    test::tFakeStarter starter;
    // Without Qir_PrMa.exe in the prog directory, the button reports a message and starts nothing.
    window.BitBtn_ManagerQIR->click();
    EXPECT_TRUE(starter.calls.empty());
    ASSERT_EQ(ui_.log.size(), 1u);
    EXPECT_EQ(ui_.log[0], "CHYBA: Neexistuje program Qir_PrMa.exe.\x0e\x0e" "Funkce nebude provedena.");
    // With it: the file, the code-page letter, its first line's length.
    std::ofstream(root_ + "/prog/Qir_PrMa.exe");
    ProgramInstallRecord.CsKod_PrManDos = 3;
    window.BitBtn_ManagerQIR->click();
    ASSERT_EQ(starter.calls.size(), 1u);
    // The arguments are the kept file, "L", the length of the file's first line, and "/WIN"; the
    // length is checked as the position of the first CRLF.
    const auto& args = starter.calls[0].args;
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[1], "L");
    EXPECT_EQ(args[3], "/WIN");
    const std::string kept = test::ReadAll(args[0]);
    EXPECT_EQ(args[2], std::to_string(kept.find("\r\n")));
  }
  {  // Word: UTF-8 text opened by the desktop.
    test::tFakeOpener opener;
    window.BitBtn_Word->click();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_NE(test::ReadAll(opener.opened[0]).find("Česká spořitelna"), std::string::npos);
  }
  {  // Excel: names, numbers as numbers, texts as text cells.
    test::tFakeSheetWriter writer;
    test::tFakeOpener opener;
    window.BitBtn_Excel->click();
    ASSERT_EQ(writer.cells.size(), 3u);
    EXPECT_EQ(writer.cells[0][6].Text, "NAZEV");
    EXPECT_EQ(writer.cells[1][0].Text, "-5");
    EXPECT_FALSE(writer.cells[1][0].IsNumber);
    EXPECT_TRUE(writer.cells[1][1].IsNumber);
    EXPECT_EQ(writer.cells[1][1].Number, 1234567);
    EXPECT_EQ(writer.cells[2][2].Number, -0.125);
    EXPECT_EQ(writer.cells[1][4].Text, "05.03.2024");
    EXPECT_EQ(opener.opened.size(), 1u);
  }

  // Records the runs sent to preview and design; the previous engine is restored at the end.
  struct tRecorder final : tReportEngine {
    void Preview(const tReportRun& run) override { previews.push_back(run); }
    void Design(const tReportRun& run) override { designs.push_back(run); }
    std::vector<tReportRun> previews, designs;
  } engine;
  tReportEngine* previous = SetReportEngine(&engine);
  window.BitBtn_Dunel->click();
  ASSERT_EQ(engine.previews.size(), 1u);
  const tReportRun& run = engine.previews[0];
  // The template name is the query name "Banky " followed by " SQL.pts", which gives two spaces.
  EXPECT_EQ(ToUtf8(run.Template), root_ + "/rep/Banky  SQL.pts");
  EXPECT_EQ(run.Table, result_.Table);
  // Twelve parameters: 3 to 9 are empty, and 10 and 11 hold the values of Od and Do.
  ASSERT_EQ(run.Parameters.size(), 12u);
  EXPECT_EQ(run.Parameters[0], "Firma s.r.o.");
  EXPECT_EQ(run.Parameters[2], "2024");
  for (int i = 3; i < 10; ++i) EXPECT_EQ(run.Parameters[static_cast<std::size_t>(i)], "");
  EXPECT_EQ(run.Parameters[10], "100");
  EXPECT_EQ(run.Parameters[11], "900");
  // The right mouse button switches to the designer.
  QTest::mouseClick(window.BitBtn_Dunel, Qt::RightButton);
  // A right click switches the button to design, so the next click goes to Design.
  EXPECT_EQ(window.BitBtn_Dunel->text(), "Dunel-EDIT");
  window.BitBtn_Dunel->click();
  EXPECT_EQ(engine.designs.size(), 1u);
  SetReportEngine(previous);
}

TEST_F(ResultExportTest, TheRealDesignerSaysItIsNotAvailable) {
  tReportRun run;
  // The default engine's Design only reports an information message.
  ReportEngine().Design(run);
  ASSERT_EQ(ui_.log.size(), 1u);
  EXPECT_EQ(ui_.log[0], "INFORMACE: Editor sestav není v této verzi programu k dispozici.");
}

}  // namespace
}  // namespace qir
