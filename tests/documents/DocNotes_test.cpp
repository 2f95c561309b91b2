/*
 * Tests the notes attached to documents and their lines. It covers choosing the notes file by
 * document kind, the note key, finding, loading and deleting notes per ident and line, splitting
 * text into stored lines of at most 80 characters, and the notes editor dialog. It also covers
 * copying a text file into the editor's memo, asking for a file name, and saving and loading notes
 * together with a document. NotesTest points every module data path at one data folder for fiscal
 * year 2024 and a separate program folder via QIR_PROGRAM_DIR. Notes() reads the accounting notes
 * table back in key order. Each dialog is answered by a tGuiScript queued before the call that
 * opens it.
 */
#include "documents/DocNotes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "tests/documents/DocFixture.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::DocFixture;
using test::tGuiScript;
using test::tTestDocument;
namespace fs = std::filesystem;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-docnotes-XXXXXX"));

// kLonger is kIdent with one more character, so lookups by kIdent must not take notes of an ident
// that merely starts with it.
constexpr std::string_view kIdent = "D0202403001200007";
constexpr std::string_view kLonger = "D02024030012000071";
// The expected log lines below use this character around file names and between the parts of a
// message.
constexpr char kBreak = '\x0e';

// Every module data path names one folder, fiscal year 2024; the program
// directory is another.
class NotesTest : public DocFixture {
 protected:
  // The "2024" subfolder of dataRoot must exist before the notes files open, because the
  // fiscal-year directory is set to "2024" and the notes tables are expected there.
  void SetUp() override {
    DocFixture::SetUp();
    dataRoot = test::NewDocDir("data");
    fs::create_directories(dataRoot + "2024");
    programDir = test::NewDocDir("program");
    // Every data path gets the same root, so notes files of every kind land in one folder that
    // Notes() and ClearStored can reach.
    for (int i = 0; i < kDataPathCount; ++i) DataPath(ProgramInstallRecord, i) = dataRoot;
    CurrentFiscalYear.Dir = "2024";
    FiscalYearDirName = "2024";
    ::setenv("QIR_PROGRAM_DIR", programDir.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QIR_PROGRAM_DIR");
    // The paths are cleared so a later test cannot open files in this test's folders.
    for (int i = 0; i < kDataPathCount; ++i) DataPath(ProgramInstallRecord, i).clear();
    DocFixture::TearDown();
  }
  // The notes of the accounting kind as rows "ident|line|order|type|text".
  std::vector<std::string> Notes() {
    // Rows come ordered by W_INDEX_01, so they follow ident, line and order. Typ is 1 in each row
    // written by Add.
    test::tStation station(dataRoot + "2024/");
    return station.Rows(
        "SELECT Identifikace, Radek, Poradi, Typ, Popis FROM \"UPOZ2024\" ORDER BY W_INDEX_01");
  }
  static void Add(tSoubor& notes, std::string_view ident, std::int32_t line, std::int32_t order,
                  std::string_view text) {
    // The record is zeroed first, so fields not set here are stored as zero or empty. Typ is
    // always 1.
    TNoteRecord r{};
    r.Identifikace = ident;
    r.Radek = line;
    r.Poradi = order;
    r.Typ = 1;
    r.Popis = text;
    std::int32_t recNo = 0;
    // ASSERT in a void helper returns only from the helper, so the calling test goes on after a
    // failed add.
    ASSERT_TRUE(notes.AddRec(recNo, &r));
  }
  // Forgets every stored document and note (for the next row of a table).
  void ClearStored() {
    // The document headers and lines live in the fixture's headDir and lineDir, and the notes live
    // under dataRoot/2024. All three are emptied so the next table row starts from nothing stored.
    test::tStation(headDir).Exec("DELETE FROM \"DHDR2024\"");
    test::tStation(lineDir).Exec("DELETE FROM \"DLIN2024\"; DELETE FROM \"DPAY2024\"");
    test::tStation(dataRoot + "2024/").Exec("DELETE FROM \"UPOZ2024\"");
  }
  std::string WriteFile(const std::string& name, const std::string& content) {
    const std::string path = test::tTempWorld::root + "/" + name;
    // Binary mode keeps CR LF and NUL bytes exactly as given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string dataRoot, programDir;
};

// Kind 5 with the high bit 0x80 set opens the same file as kind 5, so that bit does not choose the
// file. Only kind 1 lives in the program folder. Each row also checks that the table really exists
// in the folder's SQLite catalog. Kinds 8 and 0x7F open nothing.
TEST_F(NotesTest, NotesFilesByKind) {
  struct Row {
    std::uint8_t kind;
    const char* name;
    const char* description;
    bool program;
  };
  const Row rows[] = {
      {5, "UPOZ2024", "Soubor poznámek pro modul účetnictví", false},
      {5 | 0x80, "UPOZ2024", "Soubor poznámek pro modul účetnictví", false},
      {0, "POZN2024", "Soubor poznámek pro QIR", false},
      {4, "FPOZ2024", "Soubor poznámek pro faktury vydané", false},
      {1, "POZN-zal", "Zdrojový soubor poznámek pro doklady QIR", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto file = OpenNotesFile(row.kind);
    ASSERT_TRUE(file);
    EXPECT_EQ(ToUtf8(file->Name), row.name);
    EXPECT_EQ(ToUtf8(file->Description), row.description);
    test::tStation station(row.program ? programDir : dataRoot + "2024/");
    EXPECT_EQ(station.Value(std::string("SELECT count(*) FROM sqlite_master WHERE name='") + row.name + "'"),
              1);
  }
  EXPECT_FALSE(OpenNotesFile(8));
  EXPECT_FALSE(OpenNotesFile(0x7F));
}

TEST_F(NotesTest, KeyIsIdentificationLineAndOrder) {
  TNoteRecord r{};
  r.Identifikace = kIdent;
  r.Radek = 3;
  r.Poradi = 2;
  EXPECT_EQ(NoteKey(r), CollationKey(kIdent, 20) + "00003" + "00002");
  auto file = OpenNotesFile(5);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->BuildKey(1, &r), NoteKey(r));
  EXPECT_EQ(file->Keys[1].Length, 30);
  // Duplicates 0 means no two notes may share ident, line and order.
  EXPECT_EQ(file->Keys[1].Duplicates, 0);
}

TEST_F(NotesTest, FindLoadAndDeleteKeepToTheirDocumentAndLine) {
  auto file = OpenNotesFile(5);
  ASSERT_TRUE(file);
  Add(*file, kIdent, 3, 2, "druhý"_w);
  Add(*file, kIdent, 3, 1, "první"_w);
  Add(*file, kIdent, 4, 1, "jiný řádek"_w);
  Add(*file, kLonger, 0, 1, "cizí hlavička"_w);
  Add(*file, kLonger, 3, 1, "cizí"_w);
  EXPECT_FALSE(FindNoteByIdent(*file, kIdent, 0));
  EXPECT_TRUE(FindNoteByIdent(*file, kIdent, 3));
  EXPECT_FALSE(FindNoteByIdent(*file, kIdent, 5));
  std::string text;
  LoadNoteText(file.get(), kIdent, 3, text);
  EXPECT_EQ(text, "první\r\ndruhý"_w);
  LoadNoteText(file.get(), kIdent, 0, text);
  EXPECT_EQ(text, "");
  // A null file gives an empty text rather than failing.
  LoadNoteText(nullptr, kIdent, 3, text);
  EXPECT_EQ(text, "");

  Add(*file, kIdent, 0, 1, "hlavička"_w);
  EXPECT_TRUE(DeleteNotesOfIdent(*file, kIdent));
  EXPECT_EQ(Notes(), (std::vector<std::string>{std::string(kLonger) + "|0|1|1|cizí hlavička",
                                               std::string(kLonger) + "|3|1|1|cizí"}));
}

// CR LF, a lone LF and a lone CR each end a line. A break at the very end adds no empty line, but
// an empty line between two breaks stays. A longer line is cut to 80 characters and the rest is
// dropped (85 gives one line of 80). Empty text gives no lines.
TEST_F(NotesTest, NoteTextIsStoredByLinesOfEighty) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"CR LF", "a\r\nb", {"a", "b"}},
      {"LF and CR", "a\nb\rc", {"a", "b", "c"}},
      {"a final break ends the last line", "a\r\n", {"a"}},
      {"an empty line inside stays", "a\r\n\r\nb", {"a", "", "b"}},
      {"cut to 80", std::string(85, 'x'), {std::string(80, 'x')}},
      {"empty", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> got;
    for (const str80& line : NoteLines(row.text)) got.emplace_back(line.view());
    EXPECT_EQ(got, row.lines);
  }
}

// ---------------------------------------------------------------------------
// The editor

QPlainTextEdit& MemoOf(QDialog& d) { return *d.findChild<QPlainTextEdit*>(); }

// In both cases the editor returns false without opening any window, and the discount passed in as
// 5 comes back as 0. Only the view-only case with no text logs an information message.
TEST_F(NotesTest, EditorRefusesWithoutAWindow) {
  struct Row {
    const char* name;
    std::string text;
    const char* options;
    bool viewOnly;
    std::vector<std::string> log;
  };
  const Row rows[] = {
      {"view-only without notes", "", "\x01", true, {"INFORMACE: Žádné poznámkové údaje nejsou evidovány."}},
      {"no options", "text", "", false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui.log.clear();
    tGuiScript script;
    std::string text = row.text;
    double discount = 5;
    EXPECT_FALSE(EditNotes(text, discount, "00000000000000000000", 0, row.options, row.viewOnly));
    EXPECT_TRUE(script.Opened().empty());
    EXPECT_EQ(ui.log, row.log);
    EXPECT_EQ(discount, 0);
  }
}

TEST_F(NotesTest, EditorCaptionNamesTheHeaderOrTheLine) {
  struct Row {
    std::int32_t line;
    bool viewOnly;
    const char* caption;
  };
  const Row rows[] = {{0, false, " Editace poznámek v hlavičce dokladu"},
                      {3, false, " Editace poznámek řádku 3"},
                      {3, true, " Prohlížení poznámek řádku 3"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    tGuiScript script;
    script.Inspect([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), row.caption);
      EXPECT_EQ(MemoOf(d).isReadOnly(), row.viewOnly);
      EXPECT_EQ(d.findChildren<QAbstractButton*>().size(), row.viewOnly ? 2 : 3);
    });
    script.Key(Qt::Key_Escape);
    std::string text = std::string("poznámka"_w);
    double discount = 0;
    EXPECT_FALSE(EditNotes(text, discount, "00000000000000000000", row.line, "\x01", row.viewOnly));
  }
}

// Return inserts a line break in the memo instead of closing the dialog, and F2 confirms. The
// returned text uses CR LF between lines.
TEST_F(NotesTest, EnterMakesANewLineAndF2Confirms) {
  tGuiScript script;
  script.Type("abc").Key(Qt::Key_Return).Type("def");
  script.Inspect(
      [](QDialog& d) { d.grab().save(QString::fromStdString(test::TestOutputDir() + "/notes_editor.png")); });
  script.Key(Qt::Key_F2);
  std::string text;
  double discount = 0;
  EXPECT_TRUE(EditNotes(text, discount, "00000000000000000000", 1, "\x01", false));
  EXPECT_EQ(text, "abc\r\ndef");
}

// 200 characters in one line: the first F2 breaks them into 80 + 80 + 40, logs the limit and keeps
// the dialog open. Only the second F2 confirms, so exactly one dialog is opened.
TEST_F(NotesTest, LongLineIsSplitAtTheFirstF2AndTheWindowStays) {
  const std::string line = std::string(80, 'a') + std::string(80, 'b') + std::string(40, 'c');
  tGuiScript script;
  script.Key(Qt::Key_F2).Inspect([&](QDialog& d) {
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(MemoOf(d).toPlainText().toStdString(),
              std::string(80, 'a') + "\n" + std::string(80, 'b') + "\n" + std::string(40, 'c'));
    EXPECT_EQ(ui.log,
              (std::vector<std::string>{"INFORMACE: Maximální počet znaků na jednom řádku poznámky je 80."}));
  });
  script.Key(Qt::Key_F2);
  std::string text = line;
  double discount = 0;
  EXPECT_TRUE(EditNotes(text, discount, "00000000000000000000", 0, "\x01", false));
  EXPECT_EQ(text, std::string(80, 'a') + "\r\n" + std::string(80, 'b') + "\r\n" + std::string(40, 'c'));
  EXPECT_EQ(script.Opened().size(), 1u);
}

// The text copy: the memo starts with `start`, Alt F7 runs the copy, the
// script answers; the memo's text afterwards (LF between lines).
std::string CopyInto(const std::string& start, const std::function<void(tGuiScript&)>& answers) {
  tGuiScript script;
  script.Key(Qt::Key_F7, Qt::AltModifier);
  answers(script);
  std::string memo;
  script.Inspect([&](QDialog& d) { memo = MemoOf(d).toPlainText().toStdString(); }).Key(Qt::Key_Escape);
  std::string text = start;
  double discount = 0;
  EditNotes(text, discount, "00000000000000000000", 1, "\x01", false);
  return memo;
}

// The file is written in CP1250 with CR LF and a final break. The memo shows it in UTF-8 with LF
// and no final break. When the memo holds more lines than the one naming the file, the overwrite
// question comes first. Answering "Zpět" leaves the memo as it was.
TEST_F(NotesTest, TextCopyTakesTheFileOfTheLastLine) {
  const std::string file = WriteFile("kopie.txt", std::string("řádek 1\r\nřádek 2\r\n"_w));
  const std::string utf8 = "řádek 1\nřádek 2";
  const char* kOverwrite = "Stávající obsah poznámkového pole bude přepsán.";
  struct Row {
    const char* name;
    std::string start;
    std::function<void(tGuiScript&)> answers;
    std::string memo;
  };
  const Row rows[] = {
      {"one line naming the file: no question", file, [](tGuiScript&) {}, utf8},
      {"two lines: the overwrite question, yes", std::string("první\r\n"_w) + file,
       [&](tGuiScript& s) { s.Expect(kOverwrite).Click("Ano, pokračovat"); }, utf8},
      {"two lines: back", std::string("první\r\n"_w) + file,
       [&](tGuiScript& s) { s.Expect(kOverwrite).Click("Zpět"); }, "první\n" + file},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CopyInto(row.start, row.answers), row.memo);
  }
}

// A last line naming a missing file logs that the file doesn't exist, then reports a wrong name
// and asks whether to choose a file; "<Esc>, ne zpět" leaves the memo as it was. An empty memo
// with no default file reports that the default is missing, then "A n o" opens the file entry,
// where the typed path and F2 bring in the file's content.
TEST_F(NotesTest, TextCopyWithoutAFileAsksForOne) {
  const std::string file = WriteFile("vybrany.txt", std::string("vybraný obsah"_w));
  const std::string missing = test::tTempWorld::root + "/chybi.txt";
  const char* kWrongName = "Nebylo korektně zadáno jméno souboru pro kopii.";
  const char* kNoDefault = "Soubor POZNAMKA.TXT pro kopii neexistuje.";
  const char* kChoose = "Chcete vybrat vstupní soubor ?";
  struct Row {
    const char* name;
    std::string start;
    std::function<void(tGuiScript&)> answers;
    std::string memo;
    std::vector<std::string> log;
  };
  const Row rows[] = {
      {"a last line naming nothing, no",
       missing,
       [&](tGuiScript& s) { s.Expect(kWrongName).Expect(kChoose).Expect("A n o").Click("<Esc>, ne zpět"); },
       missing,
       {"INFORMACE: Soubor " + std::string(1, kBreak) + missing + kBreak + "neexistuje."}},
      {"an empty memo, yes and a file",
       "",
       [&](tGuiScript& s) {
         s.Expect(kNoDefault).Expect(kChoose).Click("A n o");
         s.Expect("Vstup obsahu vybraného souboru do poznámkového bloku").Type(file).Key(Qt::Key_F2);
       },
       "vybraný obsah",
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui.log.clear();
    EXPECT_EQ(CopyInto(row.start, row.answers), row.memo);
    EXPECT_EQ(ui.log, row.log);
  }
}

TEST_F(NotesTest, TextCopyPrefersPoznamkaTxtOfTheCurrentDirectory) {
  // WriteFile puts the file in the world's root, which the copy finds as its default source when
  // the memo is empty. It is removed afterwards so the other tests see no default.
  WriteFile("POZNAMKA.TXT", std::string("výchozí"_w));
  EXPECT_EQ(CopyInto("", [](tGuiScript&) {}), "výchozí");
  fs::remove(test::tTempWorld::root + "/POZNAMKA.TXT");
}

// Four files the copy must refuse: one with NUL bytes, a FIFO, one with kMaxNoteNumber + 1 lines
// (the loop runs 0..kMaxNoteNumber inclusive), and one of 1 MiB plus one byte. Each leaves the
// memo holding the path and logs the same error. The FIFO row passes only if the copy never waits
// for a writer.
TEST_F(NotesTest, FileThatCannotBeTakenLeavesTheMemo) {
  const std::string fifo = test::tTempWorld::root + "/roura";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string many;
  for (int i = 0; i <= kMaxNoteNumber; ++i) many += "x\n";
  struct Row {
    const char* name;
    std::string path;
  };
  const Row rows[] = {
      {"NUL bytes", WriteFile("nul.txt", std::string("a\0b", 3))},
      {"a FIFO", fifo},
      {"more lines than the key numbers", WriteFile("many.txt", many)},
      {"larger than a note holds", WriteFile("big.txt", std::string((1 << 20) + 1, 'x'))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui.log.clear();
    EXPECT_EQ(CopyInto(row.path, [](tGuiScript&) {}), row.path);
    EXPECT_EQ(ui.log,
              (std::vector<std::string>{
                  "CHYBA: Obsah souboru " + row.path + " není možné vložit do poznámkového bloku." + kBreak +
                  kBreak + "Soubor je příliš rozsáhlý, popř. nejde o korektní textový soubor."}));
  }
  fs::remove(fifo);
}

// Each row expects exactly one dialog. With nothing typed, F2 logs that no file was given and
// returns false. A name that need not exist is accepted as typed. A required file that is missing
// logs an error and keeps the dialog open until Escape, then returns false with an empty name.
TEST_F(NotesTest, AskFileName) {
  const std::string file = WriteFile("ano.txt", "x");
  const std::string missing = test::tTempWorld::root + "/ne.txt";
  struct Row {
    const char* name;
    bool mustExist;
    std::function<void(tGuiScript&)> steps;
    bool result;
    std::string chosen;
    std::vector<std::string> log;
  };
  const Row rows[] = {
      {"nothing given",
       false,
       [](tGuiScript& s) { s.Key(Qt::Key_F2); },
       false,
       "",
       {"INFORMACE: Soubor nebyl zadán."}},
      {"a name", false, [&](tGuiScript& s) { s.Type(missing).Key(Qt::Key_F2); }, true, missing, {}},
      {"a missing file must exist",
       true,
       [&](tGuiScript& s) {
         s.Type(missing)
             .Key(Qt::Key_F2)
             .Inspect([](QDialog& d) { EXPECT_TRUE(d.isVisible()); })
             .Key(Qt::Key_Escape);
       },
       false,
       "",
       {"CHYBA: Soubor " + std::string(1, kBreak) + missing + kBreak + "neexistuje."}},
      {"an existing file", true, [&](tGuiScript& s) { s.Type(file).Key(Qt::Key_F2); }, true, file, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui.log.clear();
    tGuiScript script;
    script.Expect(" Název");
    row.steps(script);
    str79 name;
    EXPECT_EQ(AskFileName(" Název"_w, row.mustExist, name), row.result);
    EXPECT_EQ(ToUtf8(name), row.chosen);
    EXPECT_EQ(ui.log, row.log);
    EXPECT_EQ(script.Opened().size(), 1u);
  }
}

// ---------------------------------------------------------------------------
// The notes of a document

constexpr std::string_view kDocIdent = "202403 ZKU00007";
// The notes of a document are stored under its ident with "D" in front, as the expected rows of
// the tests below show.
constexpr std::string_view kDocKey = "D202403 ZKU00007";

TEST_F(NotesTest, SaveWritesEveryLinesNoteAndTheDocumentNote) {
  auto doc = tTestDocument::New(*files, 0, {}, 5);
  ASSERT_TRUE(doc);
  ASSERT_TRUE(doc->Lines->NotesFile);
  doc->SetIdent(kDocIdent);
  doc->FillLines({{"a", 1}, {"", 0}, {"c", 3}});
  doc->L().SetLineNoteText(1, std::string("první\r\ndruhý"_w));
  doc->L().SetLineNoteText(2, std::string("zahozená"_w));  // an empty line goes with its note
  doc->L().SetLineNoteText(3, std::string(85, 'z'));
  doc->Window->SetDocumentNote(std::string("hlavička"_w));
  tGuiScript script;
  script.Key(Qt::Key_F2);
  EXPECT_EQ(doc->Run(), 1);
  const std::string k(kDocKey);
  EXPECT_EQ(Notes(), (std::vector<std::string>{k + "|0|1|1|hlavička", k + "|1|1|1|první", k + "|1|2|1|druhý",
                                               k + "|2|1|1|" + std::string(80, 'z')}));
  doc->Done();
}

// A saved document with notes, loaded again.
std::unique_ptr<tTestDocument> SavedWithNotes(test::tDocFiles& files, std::uint8_t kind = 5) {
  {
    auto doc = tTestDocument::New(files, 0, {}, kind);
    doc->SetIdent(kDocIdent);
    doc->FillLines({{"a", 1}, {"b", 2}});
    doc->L().SetLineNoteText(2, std::string("stará"_w));
    doc->Window->SetDocumentNote(std::string("hlavička"_w));
    tGuiScript script;
    script.Key(Qt::Key_F2);
    EXPECT_EQ(doc->Run(), 1);
    doc->Done();
  }
  auto doc = tTestDocument::New(files, 0, {}, kind);
  EXPECT_TRUE(doc->LoadDocument(kDocKey));
  return doc;
}

// A note stored under the key before the first save is gone after it, so only the notes written by
// the save remain.
TEST_F(NotesTest, LoadJoinsALinesRecordsAndGivesTheHeaderNoteToTheWindow) {
  {
    // Notes under the key before the first save go with it.
    auto notes = OpenNotesFile(5);
    ASSERT_TRUE(notes);
    Add(*notes, kDocKey, 1, 1, "předem"_w);
  }
  auto doc = SavedWithNotes(*files);
  ASSERT_TRUE(doc);
  const std::string k(kDocKey);
  EXPECT_EQ(Notes(), (std::vector<std::string>{k + "|0|1|1|hlavička", k + "|2|1|1|stará"}));
  std::string text;
  doc->L().GetLineNoteText(2, text);
  EXPECT_EQ(text, "stará"_w);
  EXPECT_EQ(doc->Window->DocumentNote(), "hlavička"_w);
  doc->Done();

  // Notes written under the key before the save are gone with it; one with
  // an empty text loads as a space.
  auto file = OpenNotesFile(5);
  Add(*file, kDocKey, 1, 1, "a");
  // A stored note with empty text loads as a single space, so the three orders join as "a", " "
  // and "c".
  Add(*file, kDocKey, 1, 2, "");
  Add(*file, kDocKey, 1, 3, "c");
  file.reset();
  auto again = tTestDocument::New(*files, 0, {}, 5);
  ASSERT_TRUE(again->LoadDocument(kDocKey));
  again->L().GetLineNoteText(1, text);
  EXPECT_EQ(text, "a\r\n \r\nc");
  EXPECT_EQ(again->Lines->CurrentLine, 1);
  again->Done();
}

TEST_F(NotesTest, ReadOnlyInvoiceNotesMoveOneLineDown) {
  struct Row {
    const char* name;
    std::uint8_t kind;
    std::uint16_t flags;
    std::string header, line1, line2;
  };
  const Row rows[] = {
      {"accounting, read-only", 5, dfReadOnlySavable, "nula", "jedna", ""},
      {"issued invoices, editable", 4, 0, "nula", "jedna", ""},
      {"issued invoices, read-only", 4, dfReadOnlySavable, "", "nula", "jedna"},
      {"received invoices, view-only", 6, dfViewOnly, "", "nula", "jedna"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    {
      auto doc = tTestDocument::New(*files, 0, {}, row.kind);
      doc->SetIdent(kDocIdent);
      doc->FillLines({{"a", 1}, {"b", 2}});
      tGuiScript script;
      script.Key(Qt::Key_F2);
      EXPECT_EQ(doc->Run(), 1);
      doc->Done();
    }
    {
      auto notes = OpenNotesFile(row.kind);
      DeleteNotesOfIdent(*notes, kDocKey);
      Add(*notes, kDocKey, 0, 1, "nula");
      Add(*notes, kDocKey, 1, 1, "jedna");
    }
    auto doc = tTestDocument::New(*files, row.flags, {}, row.kind);
    ASSERT_TRUE(doc->LoadDocument(kDocKey));
    std::string text;
    EXPECT_EQ(doc->Window->DocumentNote(), row.header);
    doc->L().GetLineNoteText(1, text);
    EXPECT_EQ(text, row.line1);
    doc->L().GetLineNoteText(2, text);
    EXPECT_EQ(text, row.line2);
    doc->Done();
    ClearStored();
  }
}

// StoredNotes points at a key whose note exists. An ordinary re-save deletes that key's notes,
// while a dfReadOnlySavable save keeps them next to the newly written ones.
TEST_F(NotesTest, ResaveRemovesTheNotesOfTheStoredKeyUnlessReadOnlySavable) {
  struct Row {
    const char* name;
    std::uint16_t flags;
    bool oldKept;
  };
  const Row rows[] = {{"edited", 0, false}, {"read-only but savable", dfReadOnlySavable, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto doc = SavedWithNotes(*files);
    ASSERT_TRUE(doc);
    {
      auto notes = OpenNotesFile(5);
      DeleteNotesOfIdent(*notes, "STARÝ KLÍČ"_w);
      Add(*notes, "STARÝ KLÍČ"_w, 1, 1, "staré"_w);
    }
    doc->L().StoredNotes = "STARÝ KLÍČ"_w;
    doc->SetFlags(row.flags);
    tGuiScript script;
    script.Key(Qt::Key_F2);
    EXPECT_EQ(doc->Run(), 1);
    const std::string k(kDocKey);
    std::vector<std::string> expected{k + "|0|1|1|hlavička", k + "|2|1|1|stará"};
    if (row.oldKept) expected.push_back("STARÝ KLÍČ|1|1|1|staré");
    EXPECT_EQ(Notes(), expected);
    doc->Done();
    ClearStored();
  }
}

TEST_F(NotesTest, FailedSaveKeepsTheOldNotes) {
  auto doc = SavedWithNotes(*files);
  ASSERT_TRUE(doc);
  const auto before = Notes();
  doc->L().SetLineNoteText(2, std::string("nová"_w));
  doc->Window->SetDocumentNote("");
  // Re-save: 5 deletions, 5 writes, then the header's line count fails.
  test::FailAtWrite(11);
  tGuiScript script;
  // While the error dialog is open after F2, the stored notes must already match the state before
  // the save. F3 then leaves, and Run returns 2.
  script.Key(Qt::Key_F2).Inspect([&](QDialog&) { EXPECT_EQ(Notes(), before); }).Key(Qt::Key_F3);
  EXPECT_EQ(doc->Run(), 2);
  EXPECT_EQ(Notes(), before);
  doc->Done();
}

// Ctrl+Return edits the note of the line whose field has the focus, here row 2. With the header
// field POPIS focused, it edits the document note instead. Both edits are confirmed with F2 before
// F3 ends the run.
TEST_F(NotesTest, CtrlEnterEditsTheLineNoteOrTheDocumentNote) {
  auto doc = tTestDocument::New(*files, 0, {}, 5);
  ASSERT_TRUE(doc);
  doc->FillLines({{"a", 1}, {"b", 2}});
  tGuiScript script;
  script.Inspect([&](QDialog&) { doc->Lines->Row(2)->FocusFirstField(); });
  script.Key(Qt::Key_Return, Qt::ControlModifier)
      .Expect(" Editace poznámek řádku 2")
      .Type("k řádku")
      .Key(Qt::Key_F2);
  script.Inspect([&](QDialog& d) {
    std::string text;
    doc->L().GetLineNoteText(2, text);
    EXPECT_EQ(text, "k řádku"_w);
    doc->H().Window->findChild<QWidget*>("POPIS")->setFocus();
  });
  script.Key(Qt::Key_Return, Qt::ControlModifier)
      .Expect(" Editace poznámek v hlavičce dokladu")
      .Type("k dokladu")
      .Key(Qt::Key_F2);
  script.Key(Qt::Key_F3);
  EXPECT_EQ(doc->Run(), 2);
  EXPECT_EQ(doc->Window->DocumentNote(), "k dokladu");
  doc->Done();
}

}  // namespace
}  // namespace qir
