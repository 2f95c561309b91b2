/*
 * Tests how a listing file becomes each output kind: the line rules of ConvertListingLine,
 * text-file conversion with append and write errors, HTML with escaping, the word-processor copy,
 * the spreadsheet and HTML sent by mail. ExportTest makes a temporary work directory per test and
 * writes listings into it as CR LF lines. The export calls run against test fakes for the save
 * dialog, opener, starter, sheet writer and mail sender, while tGuiScript answers each message or
 * dialog in the order it appears. MailExportTest adds a listing, HTML settings and a queued file
 * name, and clears the partner chooser afterwards.
 */
#include "reports/ExportI.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "records/Paths.h"
#include "reports/OutsidePrograms.h"
#include "tests/reports/OutputFakes.h"
#include "tests/reports/ReportTestSupport.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::AnswerMessage;
using test::ReadAll;
using test::tGuiScript;

const std::string& kFF = test::kFormFeedLine;
std::string B(int n) { return test::BoxChar(n); }
const std::string kH = B(0), kV = B(1), kTopLeft = B(3), kTopTee = B(9), kDoubleH = B(11), kDoubleV = B(12),
                  kDoubleTopRight = B(15);

// Splits on CR LF only. A trailing CR LF adds no empty element: "a\r\nb\r\n" gives {"a","b"}, and
// "a\r\nb" gives the same. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t p = 0; p < text.size();) {
    const std::size_t e = text.find("\r\n", p);
    if (e == std::string::npos) {
      lines.push_back(text.substr(p));
      break;
    }
    lines.push_back(text.substr(p, e - p));
    p = e + 2;
  }
  return lines;
}

// Only the kind and the text code page are set; every other member keeps its default, so each case
// changes just what it tests.
CommonOutputSettings Kind(std::uint8_t kind) {
  CommonOutputSettings s;
  s.OutputKind = kind;
  s.TextCodePage = 9;  // windows-1250 as it is
  return s;
}

TEST(ConvertListingLine, RulesOfEachOutputKind) {
  const std::string boxes = kTopLeft + kH + kTopTee + kDoubleH + kDoubleTopRight + kV + kDoubleV + "x";
  struct tCase {
    const char* name;
    CommonOutputSettings settings;
    std::string line;
    bool kept;
    std::string result;
  };
  // Builds settings of one kind and lets a lambda change one member, so each case reads as a kind
  // plus one change.
  auto with = [](std::uint8_t kind, auto change) {
    CommonOutputSettings s = Kind(kind);
    change(s);
    return s;
  };
  const auto drop2 = with(2, [](auto& s) { s.TextDropPageBreaks = 1; });
  const auto drop3 = with(3, [](auto& s) { s.WordDropPageBreaks = 1; });
  const auto drop4 = with(4, [](auto& s) { s.SheetDropPageBreaks = 1; });
  // Kinds 2 to 5 each read their own page-break and box-mode members (Text, Word, Sheet, Html),
  // which the cases show by setting only one. In box mode 2, corners and tees become '+', single
  // and double horizontals '-', and verticals '|', so boxes gives "+-+-+||x". The result is
  // compared only when the line is kept.
  const tCase cases[] = {
      {"text file drops a page-break line", drop2, kFF, false, ""},
      {"a page-break line with blanks around", drop2, "  " + kFF + " ", false, ""},
      {"a form feed inside a line is deleted", drop2, "a" + kFF + "b", true, "ab"},
      {"word processor drops it too", drop3, kFF, false, ""},
      {"spreadsheet drops it too", drop4, kFF, false, ""},
      {"kept when not asked to drop", Kind(2), kFF, true, kFF},
      {"HTML turns the page break into a blank", Kind(5), " " + kFF, true, "  "},
      {"the print program's kinds change nothing", Kind(0), kFF + boxes, true, kFF + boxes},
      {"box mode 1: stars", with(2, [](auto& s) { s.TextBoxMode = 1; }), boxes, true, "*******x"},
      {"box mode 2: lines and crossings", with(2, [](auto& s) { s.TextBoxMode = 2; }), boxes, true, "+-+-+||x"},
      {"box mode 3: blanks", with(2, [](auto& s) { s.TextBoxMode = 3; }), boxes, true, "       x"},
      {"another box mode keeps them", with(2, [](auto& s) { s.TextBoxMode = 7; }), boxes, true, boxes},
      {"the word processor's box mode", with(3, [](auto& s) { s.WordBoxMode = 1; }), boxes, true, "*******x"},
      {"the spreadsheet's box mode", with(4, [](auto& s) { s.SheetBoxMode = 3; }), boxes, true, "       x"},
      {"the HTML box mode", with(5, [](auto& s) { s.HtmlBoxMode = 2; }), boxes, true, "+-+-+||x"},
      {"code page 852 with its line graphics", with(2, [](auto& s) { s.TextCodePage = 2; }),
       kTopLeft + kH + std::string("č"_w), true, "\xDA\xC4\x9F"},
      {"without diacritics", with(2, [](auto& s) { s.TextCodePage = 0; }), std::string("Řečiště"_w), true, "Reciste"},
      {"Kamenický", with(2, [](auto& s) { s.TextCodePage = 1; }), std::string("č"_w), true, "\x87"},
      {"only text files change the code page", with(3, [](auto& s) { s.TextCodePage = 0; }), std::string("č"_w), true,
       std::string("č"_w)},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line = c.line;
    EXPECT_EQ(ConvertListingLine(line, 255, c.settings), c.kept);
    if (c.kept) {
      EXPECT_EQ(line, c.result);
    }
  }
}

class ExportTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX in place, so the template must be a writable array. The trailing
  // slash lets the tests join file names straight onto dir_.
  void SetUp() override {
    char tmpl[] = "/tmp/qir-export-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    dir_ += "/";
    WorkDir = dir_;
  }
  void TearDown() override {
    // Files kept for the run are erased before the directory is removed, and WorkDir is cleared so
    // it no longer names a directory that is gone.
    EraseFilesKeptForRun();
    WorkDir.clear();
    fs::remove_all(dir_);
  }
  // A listing of windows-1250 lines, each ended by CR LF.
  std::string Listing(const std::vector<std::string>& lines, const std::string& name = "!OP00000001") {
    std::ofstream out(dir_ + name, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
    return dir_ + name;
  }
  std::string dir_;
  test::tFakeUi ui_;
};

TEST_F(ExportTest, ConvertedFileDropsPageBreaksAndAppendsAfterThreeEmptyLines) {
  const std::string listing = Listing({"Strana 1", kFF, "Strana 2", kFF});
  CommonOutputSettings s = Kind(2);
  s.TextDropPageBreaks = 1;
  const std::string target = dir_ + "vystup.txt";
  ASSERT_TRUE(ConvertListingFile(listing, target, s, false));
  EXPECT_EQ(ReadAll(target), "Strana 1\r\nStrana 2\r\n");
  // With append the old content is kept and three empty lines follow it: the first copy ends in CR
  // LF, then three more CR LF come before the second copy.
  ASSERT_TRUE(ConvertListingFile(listing, target, s, true));
  EXPECT_EQ(ReadAll(target), "Strana 1\r\nStrana 2\r\n\r\n\r\n\r\nStrana 1\r\nStrana 2\r\n");
  EXPECT_EQ(ReadAll(target).find(kFF), std::string::npos);
  // The directory still holds the listing and target; the loop then checks that no name starts
  // with !EX.
  EXPECT_EQ(fs::directory_iterator(dir_) == fs::directory_iterator(), false);
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().rfind("!EX", 0), std::string::npos) << "no temporary left";
}

TEST_F(ExportTest, HtmlIsUtf8WithItsCharsetEscapedAndBoxCharactersAsReferences) {
  const std::string listing =
      Listing({kTopLeft + kH + kDoubleTopRight, std::string("Firma \"A\" & <B> Řeč"_w), kFF, kV + " konec " + kV});
  ASSERT_TRUE(ConvertListingToHtml(listing, dir_ + "s.htm", Kind(5), false));
  const auto lines = Lines(ReadAll(dir_ + "s.htm"));
  // Six lines: the header, one per listing line with the page-break line turned into a single
  // blank, and the closing tags. Quotes stay as they are; only &, < and > are escaped, and box
  // characters become numeric references.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0],
            "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><TITLE></TITLE>"
            "</HEAD><PRE><BODY><P align=left><FONT face=\"Courier New\" Size=2>");
  EXPECT_EQ(lines[1], "&#9484;&#9472;&#9559;");
  EXPECT_EQ(lines[2], "Firma \"A\" &amp; &lt;B&gt; Řeč");
  EXPECT_EQ(lines[3], " ");
  EXPECT_EQ(lines[4], "&#9474; konec &#9474;");
  EXPECT_EQ(lines[5], "</BODY></PRE></HTML>");
}

TEST_F(ExportTest, FileErrorsAreNamedAndLeaveTheTargetAsItWas) {
  {
    tGuiScript script;
    // Each failure shows one message naming the file; the script answers it, and the call returns
    // false.
    AnswerMessage(script, "Nelze otevřít vstupní textový soubor [" + dir_ + "chybi]. Funkci nelze provést.");
    EXPECT_FALSE(ConvertListingFile(dir_ + "chybi", dir_ + "t.txt", Kind(2), false));
    EXPECT_FALSE(fs::exists(dir_ + "t.txt"));
  }
  {
    const std::string listing = Listing({"a"});
    tGuiScript script;
    AnswerMessage(script, "Nelze otevřít výstupní textový soubor [" + dir_ + "nic/t.txt]. Funkci nelze provést.");
    EXPECT_FALSE(ConvertListingFile(listing, dir_ + "nic/t.txt", Kind(2), false));
  }

  // A write fault part-way: the old file keeps its content, whether the
  // listing was to replace it or to follow it.
  const std::string listing = Listing(std::vector<std::string>(300, std::string(70, 'x')));
  const std::string target = dir_ + "stary.txt";
  for (const bool append : {false, true}) {
    SCOPED_TRACE(append ? "append" : "overwrite");
    std::ofstream(target, std::ios::binary) << std::string("staré řádky\r\n"_w);
    tGuiScript script;
    AnswerMessage(script, "Chyba při zápisu výstupního textového souboru [" + target + "]. Funkci nelze provést.");
    bool done = true;
    {
      // The limit lives in its own scope, so it is gone again before the target is read back.
      test::tFileSizeLimit full(8192);
      done = ConvertListingFile(listing, target, Kind(2), append);
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(ReadAll(target), std::string("staré řádky\r\n"_w));
    // The write error was shown exactly once and answered.
    EXPECT_EQ(script.Pending(), 0u);
  }
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().rfind("!EX", 0), std::string::npos) << "no temporary left";
}

// The decision about an existing text file: its text and answers, Return
// for the default (ask again).
void AnswerOverwrite(tGuiScript& script, const std::string& file, Qt::Key key, int downs = 0) {
  script.Expect(" ROZHODNUTÍ").Expect("Výstupní soubor " + file + " existuje !");
  for (const char* answer : {"&Přepsat", "Př&ipojit", "&Nové zadání", "&Zpět"}) script.Expect(answer);
  for (int i = 0; i < downs; ++i) script.Key(Qt::Key_Right);
  script.Key(key);
}

TEST_F(ExportTest, TextFileExportAsksAboutAnExistingFile) {
  const std::string listing = Listing({std::string("řádek"_w)});
  CommonOutputSettings s = Kind(2);
  s.TextFileName = "sestava.txt";
  s.TextFileDir = dir_;
  const std::string target = dir_ + "sestava.txt";
  struct tCase {
    const char* name;
    std::vector<Qt::Key> keys;  // one per decision shown
    std::vector<std::string> answers;
    std::string result;
  };
  // Return takes the default, new name, which asks for a name again; the save dialog is then shown
  // twice, and the second answer goes to a free file. Append keeps the old line and adds three
  // empty lines before the listing, as in the file-conversion test.
  const tCase cases[] = {
      {"overwrite", {Qt::Key_P}, {target}, std::string("řádek\r\n"_w)},
      {"append", {Qt::Key_I}, {target}, std::string("old\r\n\r\n\r\n\r\nřádek\r\n"_w)},
      {"new name (the default), then a new file", {Qt::Key_Return}, {target, dir_ + "jiny.txt"}, "old\r\n"},
      {"back", {Qt::Key_Z}, {target}, "old\r\n"},
      {"Esc", {Qt::Key_Escape}, {target}, "old\r\n"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same old target and no second file.
    std::ofstream(target, std::ios::binary) << "old\r\n";
    fs::remove(dir_ + "jiny.txt");
    test::tFakeSaveDialog dialog;
    for (const auto& a : c.answers) dialog.answers.push_back(a);
    tGuiScript script;
    for (const Qt::Key key : c.keys) AnswerOverwrite(script, target, key);
    ExportListingToTextFile(listing, s);
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(ReadAll(target), c.result);
    // One save-dialog request per name asked for. The first request always carries the settings'
    // file name and directory.
    ASSERT_EQ(dialog.requests.size(), c.answers.size());
    EXPECT_EQ(ToUtf8(dialog.requests[0].Title), "Zadejte výstupní soubor");
    EXPECT_EQ(dialog.requests[0].FileName, "sestava.txt");
    EXPECT_EQ(dialog.requests[0].Directory, dir_);
  }
  EXPECT_EQ(ReadAll(dir_ + "jiny.txt"), "") << "the last case leaves no file behind";
  // "new name": the second name was free, so the listing went there.
  {
    std::ofstream(target, std::ios::binary) << "old\r\n";
    test::tFakeSaveDialog dialog;
    dialog.answers = {target, dir_ + "jiny.txt"};
    tGuiScript script;
    AnswerOverwrite(script, target, Qt::Key_Return);
    ExportListingToTextFile(listing, s);
    EXPECT_EQ(ReadAll(dir_ + "jiny.txt"), std::string("řádek\r\n"_w));
  }
  // A cancelled dialog writes nothing.
  test::tFakeSaveDialog cancelled;
  // No keys are scripted, and only the single request is made.
  ExportListingToTextFile(listing, s);
  EXPECT_EQ(cancelled.requests.size(), 1u);
}

TEST_F(ExportTest, WordProcessorAndSpreadsheetGetTheConvertedListingInTheWorkDirectory) {
  const std::string listing = Listing({kTopLeft + kH, std::string("Účet & <x>"_w), kFF, "konec"});
  test::tFakeOpener opener;
  CommonOutputSettings s = Kind(3);
  s.WordDropPageBreaks = 1;
  // The copy is written in the work directory under the !OP prefix with a .txt ending and handed
  // to the opener. Page breaks are dropped. WordBoxMode keeps its default, so box characters stay
  // as they are. The text reads back as UTF-8, with & and < unescaped, unlike HTML.
  ExportListingToWordProcessor(listing, s);
  ASSERT_EQ(opener.opened.size(), 1u);
  const std::string text = opener.opened[0];
  EXPECT_EQ(text.rfind(dir_ + "!OP", 0), 0u) << text;
  EXPECT_TRUE(text.ends_with(".txt"));
  EXPECT_EQ(ReadAll(text), "┌─\r\nÚčet & <x>\r\nkonec\r\n");

  test::tFakeSheetWriter sheet;
  // Kind resets the settings, so the Word changes above no longer apply.
  s = Kind(4);
  s.SheetBoxMode = 2;
  ExportListingToSpreadsheet(listing, s);
  // Box mode 2 turns the first line into "+-". SheetDropPageBreaks is not set, so the page-break
  // line stays as its own row.
  EXPECT_EQ(sheet.rows, (std::vector<std::string>{"+-", "Účet & <x>", "\f", "konec"}));
  ASSERT_EQ(opener.opened.size(), 2u);
  EXPECT_EQ(opener.opened[1], sheet.file);
  EXPECT_TRUE(sheet.file.ends_with(".xlsx"));

  // The opened copies stay for their programs until the end of the run.
  EXPECT_TRUE(fs::exists(text));
  // Erases both the text copy and the sheet file; the earlier check shows the copy stayed until
  // now.
  EraseFilesKeptForRun();
  EXPECT_FALSE(fs::exists(text));
  EXPECT_FALSE(fs::exists(sheet.file));
}

TEST_F(ExportTest, SpreadsheetHoldsOneLinePerRowAsText) {
  // The .xlsx is a zip; its members are read with unzip -p, so the test is skipped where unzip is
  // missing.
  if (std::system("command -v unzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  const std::string file = dir_ + "sestava.xlsx";
  ASSERT_TRUE(SheetWriter().WriteSheet(file, {"Účet 1.234,50", "", "0012", "a & <b>"}));
  const std::string shared = dir_ + "strings.xml";
  ASSERT_EQ(std::system(("unzip -p '" + file + "' xl/sharedStrings.xml > '" + shared + "'").c_str()), 0);
  const std::string xml = ReadAll(shared);
  EXPECT_NE(xml.find("<t>Účet 1.234,50</t>"), std::string::npos) << xml;
  // The number-like line is still a shared string, so its leading zeros survive.
  EXPECT_NE(xml.find("<t>0012</t>"), std::string::npos) << "a number-like line stays text";
  EXPECT_NE(xml.find("<t>a &amp; &lt;b&gt;</t>"), std::string::npos);
  const std::string rows = dir_ + "sheet.xml";
  ASSERT_EQ(std::system(("unzip -p '" + file + "' xl/worksheets/sheet1.xml > '" + rows + "'").c_str()), 0);
  const std::string sheet = ReadAll(rows);
  // Rows follow the line positions: the fourth line lands in A4 even with an empty second line,
  // and nothing goes past column A.
  EXPECT_NE(sheet.find("r=\"A1\""), std::string::npos);
  EXPECT_NE(sheet.find("r=\"A3\""), std::string::npos);
  EXPECT_NE(sheet.find("r=\"A4\""), std::string::npos);
  EXPECT_EQ(sheet.find("r=\"B1\""), std::string::npos) << "everything in column A";
}

TEST_F(ExportTest, HtmlSavedOnlyOpensTheViewerOrSaysItWasSaved) {
  const std::string listing = Listing({kTopLeft});
  CommonOutputSettings s = Kind(5);
  // HtmlMode 2 saves the file, then starts the viewer if one is set; otherwise it shows a message
  // that the file was saved.
  s.HtmlMode = 2;
  s.HtmlFileName = "sestava.htm";
  s.HtmlFileDir = dir_;
  const std::string target = dir_ + "sestava.htm";
  test::tFakeStarter starter;
  {
    test::tFakeSaveDialog dialog;
    dialog.answers = {target};
    tGuiScript script;
    AnswerMessage(script, "Soubor byl uložen.");
    ExportListingToHtml(listing, s, "");
    EXPECT_EQ(script.Pending(), 0u);
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(ToUtf8(dialog.requests[0].Title),
              "Zadejte jméno výstupního souboru pro uložení sestavy ve struktuře HTML");
    EXPECT_EQ(dialog.requests[0].DefaultExt, "HTM");
    EXPECT_EQ(dialog.requests[0].Filter, "Soubory HTML|*.htm");
    EXPECT_NE(ReadAll(target).find("&#9484;"), std::string::npos);
  }
  {
    // Blanks around the viewer name are trimmed, and the saved file is its only argument. The
    // target now exists, so the decision appears, with three answers: there is no append here.
    s.HtmlViewer = " prohlizec ";
    test::tFakeSaveDialog dialog;
    dialog.answers = {target};
    tGuiScript script;
    script.Expect("Výstupní soubor " + target + " existuje !").Expect("&Přepsat").Expect("&Nové zadání").Expect("&Zpět");
    script.Key(Qt::Key_P);
    ExportListingToHtml(listing, s, "");
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].program, "prohlizec");
    EXPECT_EQ(starter.calls[0].args, std::vector<std::string>{target});
  }
  {
    // The default answer about an existing file is "back".
    fs::remove(target);
    std::ofstream(target) << "old";
    test::tFakeSaveDialog dialog;
    dialog.answers = {target};
    tGuiScript script;
    // Return takes the default, back: the old file stays and no new name is asked for.
    script.Expect("existuje !").Key(Qt::Key_Return);
    ExportListingToHtml(listing, s, "");
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(dialog.requests.size(), 1u);
  }
}

class MailExportTest : public ExportTest {
 protected:
  void SetUp() override {
    // Each test starts with a one-line listing, HTML settings pointing at the temporary directory
    // and one queued file name.
    ExportTest::SetUp();
    listing_ = Listing({std::string("Přehled plateb"_w)});
    settings_ = Kind(5);
    settings_.HtmlFileDir = dir_;
    dialog_.answers = {dir_ + "prehled.htm"};
  }
  void TearDown() override {
    // The chooser set by a test is cleared before the base fixture removes the directory.
    SetPartnerChooser({});
    ExportTest::TearDown();
  }
  std::string listing_;
  CommonOutputSettings settings_;
  test::tFakeSaveDialog dialog_;
  test::tFakeMailSender mail_;
};

TEST_F(MailExportTest, TheDialogSendsTheHtmlFileAsAnAttachment) {
  struct tCase {
    const char* name;
    std::uint8_t mode;
    std::string message;  // typed into the message field (mode 1)
    std::string body;
  };
  // Mode 1 adds a fourth field for the message. Left empty, it gives a one-blank body; mode 0
  // sends no body at all.
  const tCase cases[] = {
      {"mode 0: no body", 0, "", ""},
      {"mode 1 without a message: one blank", 1, "", " "},
      {"mode 1 with a message", 1, "Dobrý den", "Dobrý den"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.HtmlMode = c.mode;
    mail_.sent.clear();
    dialog_.answers = {dir_ + "prehled.htm"};
    fs::remove(dir_ + "prehled.htm");
    tGuiScript script;
    script.Expect("Zadejte parametry pro E-Mail").Expect("Odeslat").Expect("Adresát").Expect("Předmět");
    script.Inspect([&](QDialog& d) {
      QStringList texts;
      for (auto* f : d.findChildren<TPrvek*>()) texts << f->text();
      EXPECT_TRUE(texts.contains("prehled.htm")) << texts.join("|").toStdString();
      EXPECT_EQ(d.findChildren<TPrvek*>().size(), c.mode == 1 ? 4 : 3);
    });
    // Return moves to the next field. In mode 1 two more Returns pass the subject and reach the
    // message field. F2 accepts the dialog.
    script.Type("Jan Novák").Key(Qt::Key_Return).Type("jan@firma.cz");
    if (c.mode == 1) script.Key(Qt::Key_Return).Key(Qt::Key_Return).Type(c.message);
    if (c.mode == 1 && !c.message.empty()) script.Inspect([](QDialog& d) {
      d.grab().save(QString::fromStdString(test::TestOutputDir() + "/email_dialog.png"));
    });
    script.Key(Qt::Key_F2);
    ExportListingToHtml(listing_, settings_, "");
    EXPECT_EQ(script.Pending(), 0u);
    ASSERT_EQ(mail_.sent.size(), 1u);
    const tMailMessage& m = mail_.sent[0];
    // The HTML file is attached by its full path, and its file name is the subject.
    EXPECT_EQ(ToUtf8(m.Attachment), dir_ + "prehled.htm");
    EXPECT_EQ(ToUtf8(m.Subject), "prehled.htm");
    EXPECT_EQ(ToUtf8(m.RecipientName), "Jan Novák");
    EXPECT_EQ(ToUtf8(m.RecipientAddress), "jan@firma.cz");
    EXPECT_EQ(ToUtf8(m.Body), c.body);
    EXPECT_NE(ReadAll(dir_ + "prehled.htm").find("Přehled plateb"), std::string::npos);
  }
}

TEST_F(MailExportTest, EscWritesAndSendsNothing) {
  tGuiScript script;
  script.Expect("Zadejte parametry pro E-Mail").Key(Qt::Key_Escape);
  ExportListingToHtml(listing_, settings_, "");
  EXPECT_TRUE(mail_.sent.empty());
  // Esc on the mail dialog stops the export before the HTML file is written.
  EXPECT_FALSE(fs::exists(dir_ + "prehled.htm"));
}

TEST_F(MailExportTest, AFailedSendSuggestsAnAttachmentOnlyWithoutABody) {
  // Every send fails. In mode 0, which has no body, the message suggests sending the file as an
  // attachment; mode 1 only reports the failure.
  mail_.result = false;
  for (const std::uint8_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    settings_.HtmlMode = mode;
    dialog_.answers = {dir_ + "p" + std::to_string(mode) + ".htm"};
    tGuiScript script;
    script.Expect("Zadejte parametry pro E-Mail").Type("x@y.cz").Key(Qt::Key_F2);
    AnswerMessage(script, mode == 0 ? "Poštu se nepodařilo odeslat. Odešlete ji jako přílohu."
                                    : "Poštu se nepodařilo odeslat.");
    ExportListingToHtml(listing_, settings_, "");
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// Contacts fill EMail from the start in the order given; an empty pair still takes a slot, so the
// second pair lands in EMail[1]. Names go through FromUtf8, and addresses are stored as given. No
// more pairs than EMail holds may be passed.
tVetaExtAdresa Partner(std::initializer_list<std::pair<const char*, const char*>> contacts) {
  tVetaExtAdresa a{};
  a.MATCH_CODE = "FIRMA";
  std::size_t i = 0;
  for (const auto& [who, address] : contacts) {
    a.EMail[i].KOMU = FromUtf8(who);
    a.EMail[i].ADRESA = address;
    ++i;
  }
  return a;
}

// Trimmed texts of all TPrvek children in findChildren order; the tests read index 0 as the
// recipient name and 1 as the address.
std::vector<std::string> FieldTexts(QDialog& d) {
  std::vector<std::string> texts;
  for (auto* f : d.findChildren<TPrvek*>()) texts.push_back(f->text().trimmed().toStdString());
  return texts;
}

TEST_F(MailExportTest, F7FillsTheRecipientFromThePartnersContacts) {
  settings_.HtmlMode = 0;
  std::string askedFor;
  // One contact with an address, in the second place: taken without a list.
  SetPartnerChooser([&](std::string_view code, tVetaExtAdresa& chosen) {
    // The chooser gets the code passed as the last argument of ExportListingToHtml.
    askedFor = std::string(code);
    chosen = Partner({{"", ""}, {"Účtárna", "uctarna@firma.cz"}});
    return true;
  });
  {
    tGuiScript script;
    script.Expect("Zadejte parametry pro E-Mail").Key(Qt::Key_F7).Inspect([](QDialog& d) {
      const auto texts = FieldTexts(d);
      ASSERT_GE(texts.size(), 2u);
      EXPECT_EQ(texts[0], "Účtárna");
      EXPECT_EQ(texts[1], "uctarna@firma.cz");
    });
    script.Key(Qt::Key_F2);
    ExportListingToHtml(listing_, settings_, "FIRMA");
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(askedFor, "FIRMA");
    ASSERT_EQ(mail_.sent.size(), 1u);
    EXPECT_EQ(ToUtf8(mail_.sent[0].RecipientAddress), "uctarna@firma.cz");
  }

  // More contacts: the list of all five, and the chosen one fills both.
  SetPartnerChooser([&](std::string_view, tVetaExtAdresa& chosen) {
    chosen = Partner({{"Jan Novák", "jan@firma.cz"}, {"Eva Malá", "eva@firma.cz"}});
    return true;
  });
  mail_.sent.clear();
  dialog_.answers = {dir_ + "prehled2.htm"};
  std::vector<std::string> rows;
  tGuiScript script;
  script.Expect("Zadejte parametry pro E-Mail").Key(Qt::Key_F7);
  // The list shows five rows, one per contact slot; a name is padded to 32 characters before the
  // address. A 9-character name gets 23 blanks, and an 8-character one with an accented letter
  // gets 24, so the padding counts characters, not UTF-8 bytes. An empty slot is 32 blanks.
  script.Expect("Vyberte adresu").Expect(" Adresát                        E-Mail").Inspect([&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/email_contacts.png"));
  });
  // Down then Return picks the second contact, which fills both the name and address fields.
  script.Key(Qt::Key_Down).Key(Qt::Key_Return);
  script.Inspect([](QDialog& d) {
    const auto texts = FieldTexts(d);
    EXPECT_EQ(texts[0], "Eva Malá");
    EXPECT_EQ(texts[1], "eva@firma.cz");
  });
  script.Key(Qt::Key_F2);
  ExportListingToHtml(listing_, settings_, "FIRMA");
  EXPECT_EQ(script.Pending(), 0u);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "Jan Novák" + std::string(23, ' ') + "jan@firma.cz");
  EXPECT_EQ(rows[1], "Eva Malá" + std::string(24, ' ') + "eva@firma.cz");
  EXPECT_EQ(rows[4], std::string(32, ' '));
  ASSERT_EQ(mail_.sent.size(), 1u);
  EXPECT_EQ(ToUtf8(mail_.sent[0].RecipientName), "Eva Malá");
}

}  // namespace
}  // namespace qir
