/*
 * Tests tAkroOpis, the report reader driven by a form. Init splits the form's lines into blocks by
 * their header lines and reads named values, sums, formats, conditions and script. Execute,
 * PrintPage and OutputSection then expand "$" references and write lines to a listing, counting
 * lines and breaking pages. tLinesListing keeps the written lines. tDocOpis supplies records
 * through NextRecord, counts file opens and closes, and writes a marker line from
 * InsideReportFooter. FormTest builds readers with a 60-line portrait and 40-line landscape page,
 * and NotesFormTest adds a notes file keyed by document identification and line.
 */
#include "reports/AkroOpis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/Vat.h"
#include "records/Files.h"
#include "shell/InstallFiles.h"
#include "shell/UserLogin.h"
#include "tests/support/FakeUi.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"
#include "ui/ListingPort.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Registers a test::tTempWorld over a directory made from this template for the tests in this
// file; NotesFormTest creates its directories under its root.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-forms-XXXXXX"));

// Carriage return, line feed and form feed: the value of KONECSTRANY, so a line that ends with it
// ends its page.
const std::string kFF = "\r\n\f";

// A listing that keeps the lines written, as written.
class tLinesListing final : public TTextListing {
 public:
  // Lines are kept in the listing's windows-1250 bytes; Written converts them to UTF-8 for the
  // expectations.
  void WriteLine(std::string_view line) override { lines.emplace_back(line); }
  void WriteLineFitting(std::string_view line, std::uint8_t) override { WriteLine(line); }
  void PrintFile(std::string_view) override {}
  bool StartProgress(std::int32_t, std::uint8_t) override { return true; }
  void InitFields() override {}
  void ClearTitles() override {}
  void PageHeader(bool) override {}
  void BeforeTitles() override {}
  void BeforeColumnHeading() override {}
  void GetTopRule(Str&) override {}
  void GetHeaderRule(Str&) override {}
  void ReleaseResources() override {}
  void CloseFile() override {}
  void NewPage() override {}
  // Every line fits here, so page breaks in these tests come only from the reader's own line count
  // and page length.
  bool LineFits(std::int32_t) override { return true; }
  void Print() override {}
  void SetColumns() override {}
  void Condense() override {}
  void Release() override {}

  std::vector<std::string> lines;
};

std::vector<Str> Form(std::initializer_list<std::string_view> lines) {
  std::vector<Str> form;
  for (const std::string_view l : lines) form.emplace_back(FromUtf8(std::string(l)));
  return form;
}

std::string Value(const tAkroOpis& r, std::string_view name) {
  const tAcronymEntry* e = r.Acronyms->Find(name);
  return e ? ToUtf8(e->Value) : "<none>";
}

std::vector<std::string> Lines(const tFormBlock* block) {
  std::vector<std::string> out;
  if (!block) return {"<none>"};
  for (const Str& l : *block) out.push_back(ToUtf8(l));
  return out;
}

// The header file type of the test document and another type.
class tTestHeaderFile final : public tNotesFile {
 public:
  // A reader whose GetTypeZahlaviFile returns this type accepts a given header file only when the
  // file is of this type.
  tTestHeaderFile() : tNotesFile(0, "") {}
};

// One line of the test document: the rows of its work file.
struct tDocLine {
  // The text and amount become TEXT and CASTKA; rad becomes RAD, which the notes use to match a
  // record's line.
  std::string text;
  std::string amount;
  int rad = 0;
};

// A descendant over a small document: its identification, its lines and the
// notes of its lines and header.
class tDocOpis : public tAkroOpis {
 public:
  std::vector<tDocLine> rows;
  std::string ident = "D0000001";
  // The index of the next row to give. IsEnd turns true once it reaches rows.size().
  std::size_t next = 0;
  // Counters of OpenFile, CloseFile and InsideReportFooter calls.
  int opened = 0, closed = 0, inside = 0;
  std::uint16_t kept = 0;

  const std::type_info* GetTypeZahlaviFile() override { return &typeid(tTestHeaderFile); }
  void OpenFile() override { ++opened; }
  void CloseFile() override { ++closed; }
  // IDENTIFIKACE is set on every call so notes can be matched to the document.
  bool NextRecord() override {
    SetAcronym("IDENTIFIKACE", ident);
    if (next >= rows.size()) {
      // Past the data the record lines repeat empty.
      SetAcronym("TEXT", "");
      // Fill lines past the data still carry an amount of 1; sums must not count it. RAD keeps the
      // last row's value.
      SetAcronym("CASTKA", "1");
      return true;
    }
    const tDocLine& row = rows[next++];
    SetAcronym("TEXT", FromUtf8(row.text));
    SetAcronym("CASTKA", row.amount);
    SetAcronym("RAD", std::to_string(row.rad));
    return true;
  }
  bool IsEnd() override { return next >= rows.size() || Stop; }
  // The marker line must raise LineCount itself, or paging would not count it.
  void InsideReportFooter() override {
    ++inside;
    Listing->WriteLine("<vlozeno>");
    ++LineCount;
  }
  // The number of lines after a record that must fit on its page with it when KeepRecordTogether
  // is set.
  std::uint16_t LinesKeptWithRecord() override { return kept; }
};

// A descendant that supplies nothing.
class tBareOpis final : public tAkroOpis {};

class FormTest : public ::testing::Test {
 protected:
  // The entry's name is what Init copies into FormName.
  void SetUp() override {
    InstallPageLengthPortrait = 60;
    InstallPageLengthLandscape = 40;
    entry.Nazev = "TEST";
  }

  template <class T = tAkroOpis>
  T& Make(const std::vector<Str>& form, tNotesFile* notes = nullptr, std::uint8_t notesKind = 8) {
    // The form is kept in a member because the reader is given it. A later Make deletes the
    // previous reader but leaves the listing's lines, which tests clear themselves.
    form_ = form;
    auto* r = new T();
    reader.reset(r);
    r->Init(notes, notesKind, form_, &listing, nullptr, &script, entry);
    return *r;
  }
  std::vector<std::string> Written() const {
    std::vector<std::string> out;
    for (const std::string& l : listing.lines) out.push_back(ToUtf8(l));
    return out;
  }

  tFormListEntry entry;
  tLinesListing listing;
  std::vector<Str> script;
  std::vector<Str> form_;
  // Declared last, so it is destroyed before the form, script and listing it was given.
  tAkroOpisPtr reader;
};

// ---- Sections ----

TEST_F(FormTest, SectionsAreFoundByTheirHeaderLines) {
  // A header must be the whole line with any first character. A block ends at ".KONEC", at
  // ".KONECFORMULARE" or at the form's last line, and only the first block of a name counts.
  struct tCase {
    const char* what;
    std::vector<Str> form;
    std::vector<std::string> recordLines;
  };
  const std::vector<tCase> cases = {
      {"a blank after the name opens nothing", Form({".RADEK ", "a", ".KONEC"}), {"<none>"}},
      {"any first character", Form({"#RADEK", "a", " b ", ".KONEC", "c"}), {"a", " b "}},
      {"ends at the form's end line", Form({".RADEK", "a", ".KONECFORMULARE", "b", ".KONEC"}), {"a"}},
      {"end lines are trimmed", Form({".RADEK", "a", "  .KONEC  ", "b"}), {"a"}},
      {"ends at the last line", Form({"x", ".RADEK", "a", "b"}), {"a", "b"}},
      {"the first of two counts", Form({".RADEK", "1", ".KONEC", ".RADEK", "2", ".KONEC"}), {"1"}},
      {"an empty section is a block", Form({".RADEK", ".KONEC"}), {}},
      {"a header as the last line", Form({".RADEK"}), {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto& r = Make(c.form);
    EXPECT_THAT(Lines(r.SavedRecordLines.get()), ElementsAreArray(c.recordLines));
    // RecordLines starts out pointing at the saved copy of the record block.
    EXPECT_EQ(r.RecordLines, r.SavedRecordLines.get());
  }
  // An empty form has no section, which FindSection reports as -1.
  EXPECT_EQ(Make(Form({})).FindSection(".RADEK"), -1);
}

TEST_F(FormTest, EveryBlockAndNamedValueIsRead) {
  // The first of two page headers is kept. Special line blocks collect their lines around nested
  // header and footer blocks. Lines without "=" are skipped in externals and sums. Init adds a
  // KONECSTRANY format of width 3 that the form does not define.
  auto& r = Make(Form({
      ".HLAVASTRANY", "strana 1", ".KONEC",          //
      ".HLAVASTRANY", "strana 2", ".KONEC",          //
      ".HLAVASESTAVY", "sestava", ".KONEC",          //
      ".POZNRADEK", "  $RADEKPOZNAMKY", ".KONEC",    //
      ".PATASTRANY", "pata", ".KONEC",               //
      ".PATASESTAVY", "konec", "$_IN_PATASESTAVY", ".KONEC",  //
      ".SPCRADEK", "s1", ".SPCHLAVA", "h1", ".KONEC", "s2", ".SPCPATA", "p1", ".KONEC",
      ".SPCHLAVA", "h2", ".KONEC", "s3", ".KONEC",  //
      ".EXTERNI", "NAZEV= text", "BEZ ROVNITKA", " JMENO =x=y", ".KONEC",  //
      ".SOUCTY", "suma=CASTKA,", "SUMA2=SUMA,", "bez", ".KONEC",  //
      ".FORMAT", "  CASTKA=~T~N,~D~8:2,~Z~L  ", ".KONEC",  //
      ".PODMINKY", "CASTKA=CASTKA>0", ".KONEC",  //
      ".INFORMULAR", "POLE=1[text]", ".KONEC",  //
      ".SCRIPT", "AKRONYM[A] 1", "BANKA[VYPIS]", ".KONEC",  //
  }));
  EXPECT_THAT(Lines(r.PageHeader.get()), ElementsAre("strana 1"));
  EXPECT_THAT(Lines(r.ReportHeader.get()), ElementsAre("sestava"));
  // A report header marks itself as still to be printed.
  EXPECT_TRUE(r.HeaderPending);
  EXPECT_THAT(Lines(r.NotesLines.get()), ElementsAre("  $RADEKPOZNAMKY"));
  EXPECT_THAT(Lines(r.PageFooter.get()), ElementsAre("pata"));
  EXPECT_THAT(Lines(r.ReportFooter.get()), ElementsAre("konec", "$_IN_PATASESTAVY"));
  EXPECT_EQ(r.ReportFooterLineCount(), 2);
  EXPECT_THAT(Lines(r.SpecialLine.get()), ElementsAre("s1", "s2", "s3"));
  EXPECT_THAT(Lines(r.SpecialHeader.get()), ElementsAre("h1", "h2"));
  EXPECT_THAT(Lines(r.SpecialFooter.get()), ElementsAre("p1"));
  EXPECT_EQ(r.RecordLines, nullptr);
  // Externals: the blank after "=" stays, the name is trimmed.
  EXPECT_EQ(Value(r, "NAZEV"), " text");
  EXPECT_EQ(Value(r, "JMENO"), "x=y");
  EXPECT_EQ(Value(r, "BEZ ROVNITKA"), "<none>");
  // Sum targets start at 0,00 in 16.
  EXPECT_EQ(Value(r, "suma"), "            0,00");
  EXPECT_EQ(Value(r, "SUMA2"), "            0,00");
  EXPECT_EQ(r.Sums->Count(), 2u);
  ASSERT_NE(r.Formats->Find("KONECSTRANY"), nullptr);
  EXPECT_EQ(r.Formats->Find("KONECSTRANY")->Width, 3);
  ASSERT_NE(r.Formats->Find("CASTKA"), nullptr);
  EXPECT_EQ(r.Formats->Find("CASTKA")->Decimals, 2);
  EXPECT_EQ(r.Conditions->Count(), 1u);
  EXPECT_EQ(r.Conditions->Acronyms, r.Acronyms);
  EXPECT_EQ(r.InFormular->Count(), 1u);
  EXPECT_THAT(script, ElementsAre("AKRONYM[A] 1", "BANKA[VYPIS]"));
  EXPECT_EQ(r.FormName, "TEST");
  EXPECT_TRUE(r.OwnAcronyms);
}

// The switch is read up to ".KONEC" or the form's end. It must match exactly, so a trailing blank
// loses it. ".KONECFORMULARE" stops the search before the switch, and "xSPEC" counts as a header.
TEST_F(FormTest, SpecSwitchesAreReadToTheEndOrTheFormsEnd) {
  EXPECT_TRUE(Make(Form({".SPEC", "X", "NEKONECNY_PAPIR"})).ContinuousPaper);
  EXPECT_FALSE(Make(Form({".SPEC", "NEKONECNY_PAPIR ", ".KONEC"})).ContinuousPaper);
  EXPECT_FALSE(Make(Form({".SPEC", ".KONECFORMULARE", "NEKONECNY_PAPIR"})).ContinuousPaper);
  EXPECT_TRUE(Make(Form({"xSPEC", "NEKONECNY_PAPIR", ".KONEC"})).ContinuousPaper);
}

// Blocks of any length keep the form's line order.
TEST_F(FormTest, BlocksKeepTheFormsOrderBeyondNineHundredNinetyNineLines) {
  std::vector<Str> form = Form({".RADEK"});
  for (int i = 1; i <= 1200; ++i) form.emplace_back(std::to_string(i));
  auto& r = Make(form);
  ASSERT_EQ(r.SavedRecordLines->size(), 1200u);
  EXPECT_EQ((*r.SavedRecordLines)[999], "1000");
  EXPECT_EQ((*r.SavedRecordLines)[1199], "1200");
}

// ---- The plain reader and descendants ----

TEST_F(FormTest, PlainReaderPrintsAFormWithoutData) {
  // "$A::::" gives a 6-column field, so "jedna" fits. PrintPage writes only the page header here.
  auto& r = Make(Form({".HLAVASTRANY", "Hlava $A::::", ".KONEC", ".PATASTRANY", "Pata", ".KONEC", ".EXTERNI",
                       "A=jedna", ".KONEC"}));
  r.PrintPage();
  EXPECT_THAT(Written(), ElementsAre("Hlava jedna"));
  // A plain reader has no files to open or close.
  EXPECT_EQ(r.GetTypeZahlaviFile(), nullptr);
  reader.reset();
}

TEST_F(FormTest, PlainReaderPrintsItsRecordLinesOnce) {
  // A plain reader has a single record, so the record block prints once between the report header
  // and footer.
  auto& r = Make(Form({".HLAVASESTAVY", "Sestava", ".KONEC", ".RADEK", "radek", ".KONEC", ".PATASESTAVY",
                       "konec", ".KONEC"}));
  r.Execute();
  EXPECT_THAT(Written(), ElementsAre("Sestava", "radek", "konec"));
}

TEST_F(FormTest, DescendantWithoutItsOwnOpenFileEnds) {
  // The fake UI logs the error and throws tTerminated. The bare reader is deleted by hand because
  // no smart pointer holds it.
  test::tFakeUi ui;
  form_ = Form({".RADEK", "x", ".KONEC"});
  auto* bare = new tBareOpis();
  EXPECT_THROW(bare->Init(nullptr, 8, form_, &listing, nullptr, nullptr, entry), test::tTerminated);
  EXPECT_THAT(ui.log, ElementsAre("CHYBA: CHYBA PROGRAMU - budou vykázány chybné výsledky. | Chyba použití "
                                  "metody [tAkroOpis.OpenFile] - nutno předefinovat z Message_Halt."));
  ui.log.clear();
  EXPECT_THROW(bare->GetTypeZahlaviFile(), test::tTerminated);
  EXPECT_THAT(ui.log, ElementsAre(::testing::HasSubstr("[tAkroOpis.GetTypeZahlaviFile]")));
  ui.log.clear();
  EXPECT_THROW(bare->CloseFile(), test::tTerminated);
  EXPECT_THAT(ui.log, ElementsAre(::testing::HasSubstr("[tAkroOpis.CloseFile]")));
  delete bare;
}

// A given header file of the reader's own type is used as it is, with no OpenFile or CloseFile. A
// file of another type is dropped and the reader opens and closes its own files.
TEST_F(FormTest, GivenFilesAreUsedOnlyWhenOfTheReportsType) {
  form_ = Form({".RADEK", "$TEXT", ".KONEC"});
  tTestHeaderFile ours;
  tNotesFile other(0, "");
  {
    tAkroOpisPtr r(new tDocOpis());
    auto& doc = static_cast<tDocOpis&>(*r);
    doc.InitFromFile(&ours, nullptr, nullptr, 8, form_, &listing, nullptr, nullptr, entry);
    EXPECT_TRUE(doc.FilesGiven);
    EXPECT_EQ(doc.HeaderFile, &ours);
    EXPECT_EQ(doc.opened, 0);
    r->Done();
    EXPECT_EQ(doc.closed, 0);
  }
  {
    tAkroOpisPtr r(new tDocOpis());
    auto& doc = static_cast<tDocOpis&>(*r);
    doc.InitFromFile(&other, nullptr, nullptr, 8, form_, &listing, nullptr, nullptr, entry);
    EXPECT_FALSE(doc.FilesGiven);
    EXPECT_EQ(doc.HeaderFile, nullptr);
    EXPECT_EQ(doc.opened, 1);
    r->Done();
    EXPECT_EQ(doc.closed, 1);
  }
}

// ---- Expansion ----

TEST_F(FormTest, LinesExpandTheirReferences) {
  // A field is as wide as its reference, and each ':' adds a column: "$A::::" is 6 wide and gives
  // "abc   ". A box character or "|" also ends the field. A format's width overrides the
  // reference's length, so ~D~5:2 prints N as "   12,00".
  auto& r = Make(Form({".EXTERNI", "A=abc", "N=12", "PRAZDNE=", "DOLAR=$A", "SAM=$SAM::", ".KONEC", ".FORMAT",
                       "N=~T~N,~D~5:2,~Z~L", ".KONEC", ".PODMINKY", "SKRYTE=A=\"xyz\"", ".KONEC", ".EXTERNI",
                       "SKRYTE=tajne", ".KONEC"}));
  // The page number is stored as 8 characters; "[$STRANA::]" gives a field of exactly 8.
  r.SetAcronym("STRANA", "       1");
  r.SetAcronym("SKRYTE", "tajne");
  const std::string box(1, BoxCharCodes[1]);
  struct tCase {
    std::string line, expected;
  };
  // Missing names fill their reference's length with '#'. A value that holds a reference is
  // expanded again. A hidden value prints the byte 0xFF padded with blanks, and an empty value
  // prints blanks.
  const std::vector<tCase> cases = {
      {"bez odkazu  ", "bez odkazu  "},
      {"[$STRANA::]", "[       1 ]"},
      {"$A.konec", "ab.konec"},
      {"$A::::.konec", "abc   .konec"},
      {"$A:::::|", "abc    |"},
      {"x$A::" + box + "y", "xabc " + box + "y"},
      {"$A=B $A+1 $A-1", "#### #### ####"},
      {"$CHYBI!", "#######"},
      {"[$N]", "[   12,00]"},
      {"$DOLAR", "ab"},
      {"a $SKRYTE b", "a \xFF       b"},
      {"$PRAZDNE|", "        |"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(r.ExpandLine(c.line).str(), c.expected);
  }
  // A value that names itself ends after the bound; the line keeps its length.
  EXPECT_EQ(r.ExpandLine("$SAM:::"), "$SAM::");
}

TEST_F(FormTest, SpecialLinesOfABlock) {
  // The condition on B fails because A is 1, so B is hidden. F sums into S each time it is
  // evaluated.
  auto& r = Make<tDocOpis>(Form({".EXTERNI", "A=1", "F=@SUM(2;3)", ".KONEC", ".SOUCTY", "S=F,", ".KONEC",
                                 ".PODMINKY", "B=A=\"2\"", ".KONEC", ".PATASESTAVY", "pred", "$_IN_PATASESTAVY",
                                 "$B", "$B a", "a $B", "@$F", "po", ".KONEC"}));
  r.SetAcronym("B", "hodnota");
  r.OutputSection(r.ReportFooter.get());
  auto& doc = static_cast<tDocOpis&>(r);
  EXPECT_EQ(doc.inside, 1);
  // The hidden value alone removes its line; elsewhere it prints as blanks;
  // the "@" line evaluates its function and sums but is not written.
  EXPECT_THAT(Written(), ElementsAre("pred", "<vlozeno>", "   a", "a  ", "po"));
  // Five lines are counted: the four written by the footer and the marker, whose count
  // InsideReportFooter adds itself.
  EXPECT_EQ(r.LineCount, 5);
  EXPECT_EQ(Value(r, "S"), "         5,00000");
}

// ---- Paging ----

// Page header 2 lines, page footer 3 (its last line ends the page), one record
// line per record.
std::vector<Str> PagedForm(std::initializer_list<std::string_view> more = {}) {
  // The footer's last line prints STR in 4 columns and then KONECSTRANY, whose width-3 format
  // prints the three page-end characters.
  std::vector<Str> form = Form({".HLAVASTRANY", "Strana $STRANA", "---", ".KONEC", ".RADEK", "$TEXT    $CASTKA",
                                ".KONEC", ".PATASTRANY", "===", "pata", "konec strany $STR$KONECSTRANY", ".KONEC"});
  for (const std::string_view l : more) form.emplace_back(FromUtf8(std::string(l)));
  return form;
}

std::vector<tDocLine> Rows(int n) {
  std::vector<tDocLine> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({"r" + std::to_string(i), std::to_string(i), i});
  return rows;
}

// "$STRANA" gives 7 columns, so the stored 8-character page number drops a leading blank: "Strana
// 1".
std::vector<std::string> PageHead(int page) { return {"Strana       " + std::to_string(page), "---"}; }
std::vector<std::string> PageFoot(int page) {
  return {"===", "pata", "konec strany    " + std::to_string(page) + kFF};
}
void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}
// "$TEXT" and four blanks put the amount at column 10. Written lines carry no trailing blanks.
std::string RecordLine(int i) {
  const std::string text = "r" + std::to_string(i);
  return text + std::string(9 - text.size(), ' ') + std::to_string(i);
}

// A 60-line page less the 3 footer lines leaves 57: 2 header lines and 55 records. Then 120
// records give 55, 55 and 10 records, and the last page gets no page footer.
TEST_F(FormTest, PagesHoldFiftySevenLinesBeforeTheirFooter) {
  auto& doc = Make<tDocOpis>(PagedForm());
  doc.rows = Rows(120);
  doc.Execute();
  std::vector<std::string> expected;
  int record = 1;
  for (int page = 1; page <= 3; ++page) {
    Append(expected, PageHead(page));
    for (int l = 2; l < 57 && record <= 120; ++l) expected.push_back(RecordLine(record++));
    if (page < 3) Append(expected, PageFoot(page));
  }
  EXPECT_THAT(Written(), ElementsAreArray(expected));
  EXPECT_EQ(doc.PageNo, 4);
}

TEST_F(FormTest, AReportFooterThatDoesNotFitGoesToANewPage) {
  std::vector<std::string> footer;
  std::initializer_list<std::string_view> footerForm = {".PATASESTAVY", "1", "2", "3", "4", "5", "6",
                                                         "7", "8", "9", "10", ".KONEC"};
  for (int i = 1; i <= 10; ++i) footer.push_back(std::to_string(i));
  // 2 header lines and 53 records: 55 lines used after the last record.
  auto& doc = Make<tDocOpis>(PagedForm(footerForm));
  doc.rows = Rows(53);
  doc.Execute();
  std::vector<std::string> expected = PageHead(1);
  for (int i = 1; i <= 53; ++i) expected.push_back(RecordLine(i));
  Append(expected, {"", ""});  // blank record lines to line 57
  Append(expected, PageFoot(1));
  Append(expected, PageHead(2));
  Append(expected, footer);
  EXPECT_THAT(Written(), ElementsAreArray(expected));
  EXPECT_TRUE(doc.FooterOnNewPage);

  // On continuous paper the footer follows the last record.
  listing.lines.clear();
  auto& cont = Make<tDocOpis>(PagedForm(footerForm));
  cont.rows = Rows(53);
  // The switch set directly has the same effect as the form's ".SPEC" line.
  cont.ContinuousPaper = true;
  cont.Execute();
  expected = PageHead(1);
  for (int i = 1; i <= 53; ++i) expected.push_back(RecordLine(i));
  Append(expected, footer);
  EXPECT_THAT(Written(), ElementsAreArray(expected));
}

TEST_F(FormTest, ContinuousPaperIsTheFormsSwitch) {
  // The form sets the switch. The 7-line report footer follows the 56 lines of page one directly,
  // passing 60 lines with no page break.
  auto& doc = Make<tDocOpis>(PagedForm({".SPEC", "NEKONECNY_PAPIR", ".KONEC", ".PATASESTAVY", "a", "b", "c",
                                        "d", "e", "f", "g", ".KONEC"}));
  doc.rows = Rows(54);
  doc.Execute();
  const auto w = Written();
  ASSERT_EQ(w.size(), 2u + 54u + 7u);
  EXPECT_EQ(w[56], "a");
}

TEST_F(FormTest, APageEndInTheReportHeaderStartsTheDataOnPageTwo) {
  // The report header's last line ends page 1, so page 1 gets no page header or footer, and the
  // records start after page 2's header.
  auto& doc = Make<tDocOpis>(PagedForm({".HLAVASESTAVY", "Titul", "strana $STRANA$KONECSTRANY", ".KONEC"}));
  doc.rows = Rows(2);
  doc.Execute();
  std::vector<std::string> expected = {"Titul", "strana       1" + kFF};
  Append(expected, PageHead(2));
  Append(expected, {RecordLine(1), RecordLine(2)});
  EXPECT_THAT(Written(), ElementsAreArray(expected));
}

TEST_F(FormTest, AWideLineSwitchesToLandscapePages) {
  // "$TEXT" with 95 colons gives a 100-column field. A 100-character text switches to the 40-line
  // landscape page and widens the listing to 100.
  auto& doc = Make<tDocOpis>(Form({".HLAVASTRANY", "Strana $STRANA", "---", ".KONEC", ".RADEK",
                                   "$TEXT" + std::string(95, ':'), ".KONEC", ".PATASTRANY", "===", "pata",
                                   "konec strany $STR$KONECSTRANY", ".KONEC"}));
  doc.rows = Rows(60);
  doc.rows[0].text = std::string(100, 'w');
  doc.Execute();
  // 40 lines less the 3 footer lines leave 37: 2 header lines and 35 records. The wide line is
  // record 1 at index 2, so record 35 sits at 36.
  EXPECT_EQ(doc.PageLength, 40);
  EXPECT_EQ(listing.Width, 100);
  const auto w = Written();
  // From the wide line on a page ends after 37 lines: 2 header lines and 35 records.
  ASSERT_GT(w.size(), 40u);
  EXPECT_EQ(w[2], std::string(100, 'w'));
  EXPECT_EQ(w[36], "r35");
  EXPECT_EQ(w[37], "===");
}

TEST_F(FormTest, WithoutPageEndsWithDataRecordLinesFillThePage) {
  InstallPageLengthPortrait = 20;
  auto& doc = Make<tDocOpis>(PagedForm({".PATASESTAVY", "konec", ".KONEC"}));
  doc.rows = Rows(3);
  doc.PageEndsWithData = false;
  doc.Execute();
  std::vector<std::string> expected = PageHead(1);
  Append(expected, {RecordLine(1), RecordLine(2), RecordLine(3)});
  // Empty record lines up to 18: the report footer of one line with one record line still fits.
  for (int i = 6; i <= 16; ++i) expected.push_back("");
  expected.push_back("konec");
  EXPECT_THAT(Written(), ElementsAreArray(expected));
}

TEST_F(FormTest, ARecordKeptTogetherMovesWholeToTheNextPage) {
  // On a 12-line page, a 2-line record plus its kept line and the footer line must fit, so the
  // fifth record moves to page 2 after "P" and the page-end characters.
  InstallPageLengthPortrait = 12;
  auto& doc = Make<tDocOpis>(Form({".HLAVASTRANY", "H$STRANA", ".KONEC", ".RADEK", "$TEXT", "  $CASTKA", ".KONEC",
                                   ".PATASTRANY", "P$KONECSTRANY", ".KONEC"}));
  doc.rows = Rows(6);
  doc.KeepRecordTogether = true;
  doc.kept = 1;
  doc.Execute();
  // 1 header line; a record of 2 lines and 1 kept line must fit with the
  // footer's line below 12: records start at lines 1, 3, 5, 7 (7+2+1+1=11).
  std::vector<std::string> expected = {"H      1"};
  for (int i = 1; i <= 4; ++i) Append(expected, {"r" + std::to_string(i), "  " + std::to_string(i)});
  Append(expected, {"P" + kFF, "H      2"});
  for (int i = 5; i <= 6; ++i) Append(expected, {"r" + std::to_string(i), "  " + std::to_string(i)});
  EXPECT_THAT(Written(), ElementsAreArray(expected));
}

// ---- System acronyms ----

TEST_F(FormTest, SystemAcronymsAreSetBeforeTheReport) {
  // Every system acronym is filled from the module, install and user records set here before the
  // report runs.
  ModuleDataRecord.NazevFirmy = FromUtf8("Účetní s.r.o.");
  ModuleDataRecord.AdresaFirmy = "Hlavni 1";
  ModuleDataRecord.IcoFirmy = "12345678";
  ModuleDataRecord.TelefonFirmy = "111";
  ModuleDataRecord.FaxFirmy = "222";
  ModuleDataRecord.OBCH_REJ1 = "OR1";
  ModuleDataRecord.OBCH_REJ2 = "OR2";
  DataInstallRecord.SKLAD_CenaMJ_PocetDM = 3;
  ProgramInstallRecord.ZnakMeny = "CZK";
  CurrentUserRecord.Vystavil = "Novak";
  CurrentUserRecord.Mobil = "777";
  CurrentUserRecord.Mail = "a@b.cz";
  FiscalYearDirName = "2024";
  WorkingDateVatRates = {0, 21, 12, 10, 0, 0};
  auto& r = Make(Form({}));
  r.Execute();
  struct tCase {
    const char* name;
    std::string value;
  };
  // After a report on an empty form the page acronyms read 2. The VAT table set above must give
  // these P0 to P5 texts.
  const std::vector<tCase> cases = {
      {"KONECSTRANY", kFF},       {"DNES", ToUtf8(WorkingDate())},
      {"STRANA", "       2"},     {"STR", "       2"},
      {"UR", "2024"},             {"SETUPNAZEV", "Účetní s.r.o."},
      {"SETUPADRESA", "Hlavni 1"}, {"SETUPICO", "12345678"},
      {"SETUPTEL", "111"},        {"SETUPFAX", "222"},
      {"SETUPOBREJ1", "OR1"},     {"SETUPOBREJ2", "OR2"},
      {"P0", "NED"},              {"P4", "PDP"},
      {"P1", "0%"},               {"P2", "12%"},
      {"P3", "21%"},              {"P5", "10%"},
      {"GLOBVYSTAVIL", "Novak"},  {"NM", "CZK"},
      {"MOBIL", "777"},           {"MAIL", "a@b.cz"},
      {"SETUPTVARMJ", "3"},
  };
  for (const tCase& c : cases) EXPECT_EQ(Value(r, c.name), c.value) << c.name;
  EXPECT_EQ(Value(r, "CAS").size(), 8u);
  // SETUPDIC exists even though no value was set for it here.
  EXPECT_NE(r.Acronyms->Find("SETUPDIC"), nullptr);
}

// ---- Sums ----

TEST_F(FormTest, SumsFollowTheValuesPrinted) {
  // Each value given to CASTKA adds to A: 10,50 + 2 = 12,50. B also subtracts X: 10,50 − 1 + 2 =
  // 11,50.
  auto& r = Make<tDocOpis>(Form({".RADEK", "$TEXT", ".KONEC", ".SOUCTY", "A=CASTKA,", "B=CASTKA,-X,", "C=A,B,",
                                 ".KONEC"}));
  r.SetAcronym("CASTKA", "10,50");
  r.SetAcronym("X", "1");
  r.SetAcronym("CASTKA", "2");
  EXPECT_EQ(Value(r, "A"), "        12,50000");
  EXPECT_EQ(Value(r, "B"), "        11,50000");
  // C adds every value given to A and B: their running totals.
  EXPECT_EQ(Value(r, "C"), "        54,50000");
  // While output is off, neither setting CASTKA nor adding directly changes a sum.
  r.OutputActive = false;
  r.SetAcronym("CASTKA", "100");
  r.AddToAcronym("A", 5);
  EXPECT_EQ(Value(r, "A"), "        12,50000");
  r.OutputActive = true;
  r.AddToAcronym("A", 5);
  EXPECT_EQ(Value(r, "A"), "        17,50000");
}

TEST_F(FormTest, BlankFillLinesAddNothing) {
  // The fill lines past the data carry CASTKA 1, yet SUMA stays at 1 + 2 + 3 = 6.
  InstallPageLengthPortrait = 20;
  auto& doc = Make<tDocOpis>(
      PagedForm({".SOUCTY", "SUMA=CASTKA,", ".KONEC", ".PATASESTAVY", "$SUMA::::::::::::", ".KONEC"}));
  doc.rows = Rows(3);
  doc.PageEndsWithData = false;
  doc.Execute();
  const auto w = Written();
  // Past the data NextRecord gives 1 to every fill line: none of it counts.
  ASSERT_EQ(w.size(), 2u + 3u + 11u + 1u);
  EXPECT_EQ(w.back(), "         6,00000");
}

TEST_F(FormTest, SumsThatFeedEachOtherEnd) {
  // Sums that name each other must stop updating, and B must still get a value.
  auto& r = Make(Form({".SOUCTY", "A=B,", "B=A,", ".KONEC"}));
  r.SetAcronym("A", "1");
  EXPECT_FALSE(Value(r, "B").empty());
}

// ---- Notes ----

class NotesFormTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    FiscalYearDirName = "2024";
    // Each test gets its own notes directory under the temporary root, numbered by a counter
    // shared across tests.
    dir = test::tTempWorld::root + "/notes" + std::to_string(++counter) + "/";
    fs::create_directories(dir);
    notes = std::make_unique<tNotesFile>(0, dir);
    ASSERT_TRUE(notes->Init(2, 1));
    Add("D0000001", 1, 1, 1, "prvni");
    Add("D0000001", 1, 2, 3, "druha");
    Add("D0000001", 1, 3, 1, FromUtf8("třetí"));
    Add("D0000001", 2, 1, 1, "jina radka");
    Add("D0000001", 0, 1, 1, "hlava 1");
    Add("D0000001", 0, 2, 1, "hlava 2");
    Add("D0000002", 1, 1, 1, "jiny doklad");
  }
  void TearDown() override {
    // The reader goes first because it holds the notes file.
    reader.reset();
    notes.reset();
  }
  // The record number written back by AddRec is not used.
  void Add(std::string_view ident, int line, int order, int type, std::string_view text) {
    TNoteRecord r{};
    r.Identifikace = ident;
    r.Radek = line;
    r.Poradi = order;
    r.Typ = static_cast<std::uint8_t>(type);
    r.Popis = text;
    std::int32_t recNo = 0;
    ASSERT_TRUE(notes->AddRec(recNo, &r));
  }
  static inline int counter = 0;
  std::string dir;
  std::unique_ptr<tNotesFile> notes;
};

TEST_F(NotesFormTest, EveryNoteOfARecordPrintsTheNotesBlock) {
  // Each record's notes are those matching its identification and RAD, printed in order. RP prints
  // the note's order as three digits, such as "001".
  auto& doc = Make<tDocOpis>(Form({".RADEK", "$TEXT::", ".KONEC", ".POZNRADEK", "  $RP $RADEKPOZNAMKY", ".KONEC"}),
                             notes.get(), 0);
  doc.rows = {{"radek 1", "", 1}, {"radek 2", "", 2}};
  doc.Execute();
  EXPECT_THAT(Written(), ElementsAre("radek 1", "  001 prvni", "  002 druha", "  003 třetí", "radek 2",
                                     "  001 jina radka"));
  EXPECT_TRUE(notes->Ok);
  EXPECT_EQ(notes->ErrorNumber, 0);
  EXPECT_FALSE(doc.OwnNotesFile);

  listing.lines.clear();
  auto& skip = Make<tDocOpis>(
      Form({".RADEK", "$TEXT::", ".KONEC", ".POZNRADEK", "  $RP $RADEKPOZNAMKY", ".KONEC"}), notes.get(), 0);
  skip.rows = {{"radek 1", "", 1}};
  // Notes whose type is marked skipped are left out, so the type-3 note "druha" is dropped.
  skip.SkippedNoteKinds[3] = true;
  skip.Execute();
  EXPECT_THAT(Written(), ElementsAre("radek 1", "  001 prvni", "  003 třetí"));
}

TEST_F(NotesFormTest, HeaderNotesPrintUnlessTheirConditionFails) {
  // Text after "=" in a "$POZNAMKYZAHLAVI" line is repeated for each header note, with
  // "$POZNAMKAZAHLAVI" replaced by the note.
  const auto form = [](std::string_view condition) {
    return Form({".HLAVASESTAVY", "Doklad", "$POZNAMKYZAHLAVI=* $POZNAMKAZAHLAVI", "dale", ".KONEC",
                 ".PODMINKY", condition, ".KONEC"});
  };
  auto& doc = Make<tDocOpis>(form("POZNAMKYZAHLAVI=IDENTIFIKACE=\"D0000001\""), notes.get(), 0);
  doc.SetAcronym("IDENTIFIKACE", "D0000001");
  doc.Execute();
  EXPECT_THAT(Written(), ElementsAre("Doklad", "* hlava 1", "* hlava 2", "dale"));
  // The two note lines count toward LineCount like any other line.
  EXPECT_EQ(doc.LineCount, 4);
  EXPECT_TRUE(notes->Ok);

  listing.lines.clear();
  // When the condition fails, the whole notes line is left out.
  auto& hidden = Make<tDocOpis>(form("POZNAMKYZAHLAVI=IDENTIFIKACE=\"X\""), notes.get(), 0);
  hidden.SetAcronym("IDENTIFIKACE", "D0000001");
  hidden.Execute();
  EXPECT_THAT(Written(), ElementsAre("Doklad", "dale"));
}

TEST_F(NotesFormTest, ANotesFileOfAnotherKindIsExchanged) {
  // Kind 8 takes the given notes file as it is and does not own it.
  auto& any = Make(Form({}), notes.get(), 8);
  EXPECT_EQ(any.NotesFile, notes.get());
  EXPECT_FALSE(any.OwnNotesFile);
  // Kind 1 lies in the program directory.
  ::setenv("QIR_PROGRAM_DIR", dir.c_str(), 1);
  // Kind 1 makes the reader open and own its own notes file in the directory named by
  // QIR_PROGRAM_DIR. The variable is set only around this Make.
  auto& own = Make(Form({}), notes.get(), 1);
  ::unsetenv("QIR_PROGRAM_DIR");
  EXPECT_TRUE(own.OwnNotesFile);
  ASSERT_NE(own.NotesFile, nullptr);
  EXPECT_NE(own.NotesFile, notes.get());
  EXPECT_EQ(own.NotesFile->Kind, 1);
  reader.reset();
  // The given file stays usable.
  TNoteRecord first{};
  // Destroying the reader closes only its own file; the given file can still be read.
  EXPECT_TRUE(notes->GetRec(1, &first));
  EXPECT_EQ(first.Popis, "prvni");
}

}  // namespace
}  // namespace qir
