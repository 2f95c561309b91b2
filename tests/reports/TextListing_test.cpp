/*
 * Checks the text listing that reports are written through: how lines, form feeds and page headers
 * land in its CR LF file, when a line still fits on a page, how column widths become rulings, how
 * Condense packs logical pages, when the file outlives the listing, and how a list window prints
 * through the installed factory. SetUp gives each test a fresh temporary work directory and fixed
 * company data. LinesOf reads the finished file back, so CloseFile must run before any check of
 * the file's lines.
 */
#include "reports/TextListing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "records/Paths.h"
#include "shell/InstallFiles.h"
#include "tests/reports/OutputFakes.h"
#include "tests/support/FakeUi.h"
#include "tests/ui/BrowseFixture.h"
#include "ui/Keys.h"

namespace qir {
namespace {

namespace fs = std::filesystem;

// A form feed character; in a finished listing a page break is a line holding only this.
const std::string kFF = "\x0C";

// A run of n copies of BoxCharCodes[0], the character the expected rulings are built from; H(78)
// is a full-width ruling.
std::string H(int n) { return std::string(static_cast<std::size_t>(n), BoxCharCodes[0]); }

// Each test writes into a work directory of its own.
class TextListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    char tmpl[] = "/tmp/qir-listing-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    // WorkDir must end in a slash, because listing files are created directly inside it.
    WorkDir = dir_ + "/";
    ModuleDataRecord.NazevFirmy = "Firma s.r.o.";
    ModuleDataRecord.AdresaFirmy = "Hlavní 1, Praha"_w;
    ProgramDate = " 5. 3.2024";
    // Both the run-time and the installation page lengths are zeroed, so by default a listing
    // never breaks pages; LineFits treats zero lengths as no paging.
    InstallPageLengthPortrait = ProgramInstallRecord.MaxFPMRadekPortrait = 0;
    InstallPageLengthLandscape = ProgramInstallRecord.MaxFPMRadekLandScape = 0;
  }
  void TearDown() override {
    WorkDir.clear();
    // remove_all takes the directory with every listing left in it, including those kept after
    // printing.
    fs::remove_all(dir_);
  }

  // Init can return null when its file cannot be created. InitFields runs only on a real listing,
  // and the caller gets the null back after a recorded failure.
  std::unique_ptr<TTextListingFile> Make() {
    auto l = TTextListingFile::Init();
    EXPECT_TRUE(l);
    if (l) l->InitFields();
    return l;
  }

  // The lines of a finished listing, without their CR LF.
  static std::vector<std::string> LinesOf(const Str& fileName) {
    std::ifstream in(NativePath(fileName), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> lines;
    std::string text = all.str(), line;
    // Splits on CR LF only, so a bare LF stays inside a line. Text after the last CR LF fails the
    // check and is dropped.
    for (std::size_t p = 0; p < text.size();) {
      const std::size_t e = text.find("\r\n", p);
      EXPECT_NE(e, std::string::npos) << "every line ends with CR LF";
      if (e == std::string::npos) break;
      lines.push_back(text.substr(p, e - p));
      p = e + 2;
    }
    return lines;
  }

  // Collects the messages the listing reports, as checked after a failed Init.
  test::tFakeUi ui_;
  test::tFakePrintProgram printProgram_;  // a printed listing stays to be read
  std::string dir_;
};

// A line starting with a form feed, alone or after CR LF, becomes a lone form-feed line and starts
// a new page, and the rest of its text is dropped; from page 1, two breaks give page 3.
TEST_F(TextListingTest, FormFeedLineStartsPageInsteadOfText) {
  auto l = Make();
  l->WriteLine("a");
  l->WriteLine(kFF + "ignored text");
  l->WriteLine("b");
  l->WriteLine(std::string("\r\n") + kFF);
  l->WriteLine("");
  EXPECT_EQ(l->PageNumber, 3);
  EXPECT_EQ(l->LineCount, 1);  // the empty line counts
  l->CloseFile();
  EXPECT_EQ(LinesOf(l->FileName), (std::vector<std::string>{"a", kFF, "b", kFF, ""}));
}

// A width of up to 80 compares the line count with PortraitLines, and a wider one compares it with
// LandscapeLines. A line fits only while the count is below the length: 59 fits 60, but 60 does
// not. Zero lengths let any count fit.
TEST_F(TextListingTest, LineFitsByWidthAndPageLengths) {
  struct Row {
    const char* name;
    std::uint8_t portrait, landscape;
    std::uint16_t width;
    std::int32_t lines;
    bool fits;
  };
  const Row rows[] = {
      {"no paging", 0, 0, 78, 100000, true},
      {"portrait below", 60, 40, 80, 59, true},
      {"portrait reached", 60, 40, 80, 60, false},
      {"width 81 pages by landscape", 60, 40, 81, 40, false},
      {"width 81 below landscape", 60, 40, 81, 39, true},
  };
  auto l = Make();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    l->PortraitLines = r.portrait;
    l->LandscapeLines = r.landscape;
    l->Width = r.width;
    EXPECT_EQ(l->LineFits(r.lines), r.fits);
  }
}

// Without saved output settings a new listing pages by the installation's
// lengths, even when the run-time values were changed since the start.
TEST_F(TextListingTest, NewListingTakesTheInstallationsPageLengths) {
  // A new listing must take the installation values 60 and 40; the ProgramInstallRecord values 99
  // and 98 must not reach it.
  InstallPageLengthPortrait = 60;
  InstallPageLengthLandscape = 40;
  ProgramInstallRecord.MaxFPMRadekPortrait = 99;
  ProgramInstallRecord.MaxFPMRadekLandScape = 98;
  auto l = Make();
  ASSERT_TRUE(l);
  EXPECT_EQ(l->PortraitLines, 60);
  EXPECT_EQ(l->LandscapeLines, 40);
}

// A width of 255 marks a column as skipped. Width counts the kept columns plus one border on each
// side and between them: 1 + 10 + 1 + 5 + 1 = 18.
TEST_F(TextListingTest, SetColumnsSkipsMarkedColumnsAndBuildsRules) {
  auto l = Make();
  l->ColumnWidths[0] = 10;
  l->ColumnWidths[1] = 255;
  l->ColumnWidths[2] = 5;
  l->SetColumns();
  EXPECT_EQ(l->Width, 18);
  const auto& b = BoxCharCodes;
  // Each ruling is a left corner, a run per kept column with a joint between runs, and a right
  // corner, all taken from BoxCharCodes by position.
  EXPECT_EQ(l->TopRule.str(), b[3] + H(10) + b[9] + H(5) + b[4]);
  EXPECT_EQ(l->HeaderRule.str(), b[7] + H(10) + b[2] + H(5) + b[8]);
  EXPECT_EQ(l->BottomRule.str(), b[5] + H(10) + b[10] + H(5) + b[6]);
  EXPECT_EQ(l->EmptyRow.str(), b[1] + std::string(10, ' ') + b[1] + std::string(5, ' ') + b[1]);
}

// The header has 78 columns. Company name and address sit on the left with page number and date on
// the right, then come a blank line, the titles, a blank line, and finally the top ruling,
// heading, header ruling, subheading and a full ruling.
TEST_F(TextListingTest, PageHeaderLayout) {
  auto l = Make();
  l->PageNumber = 3;
  l->Title1 = "SEZNAM";
  l->Title3 = "třetí"_w;
  l->HeadingLine1 = "Kód";
  l->TopRule = "TOP";
  l->HeaderRule = "HDR";
  l->SubHeading1 = "pod";
  l->PageHeader(true);
  l->CloseFile();
  const auto lines = LinesOf(l->FileName);
  ASSERT_GE(lines.size(), 11u);
  // 12 name characters, 47 spaces and the 9-character label leave 10 columns, in which the page
  // number is right-aligned to reach 78.
  EXPECT_EQ(lines[0], std::string("Firma s.r.o.") + std::string(47, ' ') + "Strana : " + std::string(9, ' ') + "3");
  EXPECT_EQ(lines[0].size(), 78u);
  EXPECT_EQ(lines[1], FromUtf8("Hlavní 1, Praha") + std::string(44, ' ') + "Datum  : " + " 5. 3.2024");
  EXPECT_EQ(lines[2], "");
  // Titles are centred on 78 columns by integer halving: (78 - 6) / 2 = 36 for SEZNAM and (78 - 5)
  // / 2 = 36 for the five-character title. The empty Title2 adds no line.
  EXPECT_EQ(lines[3].substr(0, 36 + 6), std::string(36, ' ') + "SEZNAM");
  EXPECT_EQ(lines[4].substr(0, 36 + 5), std::string(36, ' ') + FromUtf8("třetí"));
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()),
            (std::vector<std::string>{"TOP", "Kód", "HDR", "pod", H(78)}));
}

// Page length is 8 with a reserve of 2. After the 4 header lines, one and two bring the count to
// 6, and 6 + 2 is not below 8. So the bottom ruling and a form feed close the page, and a new
// header precedes three.
TEST_F(TextListingTest, WriteLineFittingBreaksWithBottomRuleAndHeader) {
  InstallPageLengthPortrait = ProgramInstallRecord.MaxFPMRadekPortrait = 8;
  auto l = Make();
  l->BottomRule = "BOTTOM";
  l->PageHeader(true);  // 4 lines without titles and heading
  l->WriteLineFitting("one", 2);
  l->WriteLineFitting("two", 2);
  l->WriteLineFitting("three", 2);  // 6 + 2 does not fit in 8
  l->CloseFile();
  const auto lines = LinesOf(l->FileName);
  ASSERT_EQ(lines.size(), 6u + 2 + 4 + 1);
  EXPECT_EQ(lines[6], "BOTTOM");
  EXPECT_EQ(lines[7], kFF);
  EXPECT_NE(lines[8].find("Strana :          2"), std::string::npos);
  EXPECT_EQ(lines[12], "three");
}

// A line count at the top of its range takes the largest reserve without
// overflowing and still breaks the page.
TEST_F(TextListingTest, WriteLineFittingAtTheTopOfTheLineCount) {
  // With LineCount at INT32_MAX, adding the reserve of 255 would overflow a 32-bit sum. The
  // listing must still see the line as not fitting and break before it.
  InstallPageLengthPortrait = ProgramInstallRecord.MaxFPMRadekPortrait = 60;
  auto l = Make();
  l->BottomRule = "BOTTOM";
  l->LineCount = 2147483647;
  l->WriteLineFitting("last", 255);
  l->CloseFile();
  const auto lines = LinesOf(l->FileName);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "BOTTOM");
  EXPECT_EQ(lines[1], kFF);
  EXPECT_EQ(lines.back(), "last");
}

// Condense merges consecutive logical pages onto one physical page while their lines together fit
// the length of 60, and never splits a block. 20 + 30 = 50 fit; adding 15 would make 65, so that
// block starts a new page.
TEST_F(TextListingTest, CondenseKeepsBlocksWhole) {
  struct Row {
    const char* name;
    std::vector<int> blocks;  // lines per logical page; -1 an empty block
    std::vector<int> pages;   // lines per physical page of the result
    bool leadingFormFeed;
  };
  const Row rows[] = {
      {"20+30 share a page, 15 moves on", {20, 30, 15}, {50, 15}, false},
      {"a block longer than the page stands alone", {10, 70, 5}, {10, 70, 5}, false},
      {"a first long block is preceded by a page break", {70, 5}, {0, 70, 5}, true},
      {"an empty block adds nothing", {20, -1, 30}, {50}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    InstallPageLengthPortrait = ProgramInstallRecord.MaxFPMRadekPortrait = 60;
    auto l = Make();
    for (std::size_t b = 0; b < r.blocks.size(); ++b) {
      if (b > 0) l->NewPage();
      // Each block opens with an empty line, which lets the check below see that the condensed
      // file writes empty lines as one space.
      for (int i = 0; i < r.blocks[b]; ++i) l->WriteLine(i == 0 ? std::string() : "x");
    }
    const Str before = l->FileName;
    l->Condense();
    l->CloseFile();
    // Condense writes a new file and removes the old one.
    EXPECT_NE(l->FileName, before);
    EXPECT_FALSE(FileExists(before));
    std::vector<int> pages{0};
    for (const auto& line : LinesOf(l->FileName)) {
      if (line == kFF) {
        pages.push_back(0);
      } else {
        EXPECT_FALSE(line.empty()) << "an empty line is read as one space";
        ++pages.back();
      }
    }
    EXPECT_EQ(pages, r.pages);
  }
}

// A printed listing is handed to the print program and its file survives the listing. An unprinted
// listing's file is erased when the listing is destroyed.
TEST_F(TextListingTest, DoneErasesUnlessHandedOver) {
  Str kept, erased;
  {
    auto l = Make();
    l->WriteLine("x");
    l->CloseFile();
    l->Print();
    EXPECT_TRUE(l->HandedOver);
    kept = l->FileName;
  }
  ASSERT_EQ(printProgram_.starter.calls.size(), 1u);
  // The fifth argument passes the file to the print program as /N followed by its native path.
  EXPECT_EQ(printProgram_.starter.calls[0].args[4], "/N" + NativePath(kept));
  {
    auto l = Make();
    l->CloseFile();
    erased = l->FileName;
  }
  EXPECT_TRUE(FileExists(kept));
  EXPECT_FALSE(FileExists(erased));
}

// A work directory that does not exist makes Init return null after exactly one logged error
// message.
TEST_F(TextListingTest, UnwritableWorkDirIsReportedAndGivesNoListing) {
  WorkDir = dir_ + "/missing/";
  EXPECT_FALSE(TTextListingFile::Init());
  ASSERT_EQ(ui_.log.size(), 1u);
  EXPECT_EQ(ui_.log[0], "CHYBA: Chyba 2 při zakládání textového souboru pro výstup.");
}

// InstallTextListing sets the factory that NewTextListing uses, and an empty factory makes
// NewTextListing return null.
TEST_F(TextListingTest, FactoryMakesTheListingForTheListWindows) {
  InstallTextListing();
  auto l = NewTextListing();
  ASSERT_TRUE(l);
  EXPECT_TRUE(FileExists(l->FileName));
  SetTextListingFactory({});
  EXPECT_FALSE(NewTextListing());
}

// F4 of a list window: the whole list in the current order, through the
// listing, with page headers, the heading between rulings and a page break
// whenever two more lines do not fit.
TEST_F(TextListingTest, ListWindowPrintsTheWholeList) {
  InstallPageLengthPortrait = ProgramInstallRecord.MaxFPMRadekPortrait = 20;
  Str printed;
  // The replacement factory records the listing's file name so the file can be read after the
  // window has printed.
  SetTextListingFactory([&](int) -> std::unique_ptr<TTextListing> {
    auto l = TTextListingFile::Init();
    if (l) printed = l->FileName;
    return l;
  });
  {
    test::tItemWorld world;
    world.Fill(25);
    test::tItemBrowser b(*world.file);
    ASSERT_TRUE(b.Init(0, 0, "Položky"_w, "Kód        Název"_w, "A", 0));
    b.Load();
    b.DoCommand(vkF4);
    ASSERT_FALSE(printed.empty());
    const auto lines = LinesOf(printed);
    const std::string rule = H(78);
    // Page 1: 2 header lines, empty, title, empty, rule, heading, rule = 8,
    // then records while 2 more lines fit in 20: 10 of them.
    ASSERT_GE(lines.size(), 20u);
    EXPECT_NE(lines[0].find("Strana :          1"), std::string::npos);
    EXPECT_NE(lines[3].find(FromUtf8("Položky")), std::string::npos);
    EXPECT_EQ(lines[5], rule);
    EXPECT_EQ(lines[6], FromUtf8("Kód        Název"));
    EXPECT_EQ(lines[7], rule);
    EXPECT_EQ(lines[8], FromUtf8("C001       Název 1"));
    EXPECT_EQ(lines[17], FromUtf8("C010       Název 10"));
    EXPECT_EQ(lines[18], kFF);
    EXPECT_NE(lines[19].find("Strana :          2"), std::string::npos);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kFF), 2);
    EXPECT_EQ(lines.back(), rule);
    EXPECT_EQ(lines[lines.size() - 2], FromUtf8("C025       Název 25"));
    WorkDir = dir_ + "/";
  }
  // The factory is cleared so no later test prints through a lambda that refers to this test's
  // local variable.
  SetTextListingFactory({});
}

}  // namespace
}  // namespace qir
