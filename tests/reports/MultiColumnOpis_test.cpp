/*
 * Tests tMultiColumnAkroOpis, a report reader that prints several selected records side by side,
 * one per column of a form row. The fixture fills a work file of codes A1..An and a selection that
 * marks each of them. tLabels answers each column's NextRecord with an acronym K1..K3, which the
 * row line "$K1 $K2 $K3" prints. The tests cover the column count and row-keeping read from the
 * .SPEC block, an empty selection, page breaks inside a row, and a record refused by its column.
 */
#include "reports/MultiColumnOpis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "records/WorkFiles.h"
#include "shell/InstallFiles.h"
#include "tests/reports/FormsWorld.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"
#include "ui/SelectionFile.h"

namespace qir {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The file's tests run in a test::tTempWorld made from the given /tmp directory template.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-columns-XXXXXX"));

#pragma pack(push, 1)
// Packed, so the record is exactly one str10; its size is the record size given to CreateWorkFile.
struct tLabelRecord {
  str10 Code;
};
#pragma pack(pop)

// Turns literal lines into the Str lines of a form script.
std::vector<Str> Form(std::initializer_list<std::string_view> lines) {
  std::vector<Str> form;
  for (const std::string_view l : lines) form.emplace_back(l);
  return form;
}

// Labels of three acronyms per row, K1 to K3, one per column.
class tLabels : public tMultiColumnAkroOpis {
 public:
  tWorkFile* header = nullptr;
  std::set<std::string> tooWide;           // codes that fit no row after a first column
  std::vector<std::pair<int, int>> calls;  // column, RecordNo

  const std::type_info* GetTypeZahlaviFile() override { return &typeid(tWorkFile); }
  // The reader reads records through HeaderFile, so the fixture's work file is handed over here.
  void OpenFile() override { HeaderFile = header; }
  void CloseFile() override {}
  // Called once per column of a row, with CurrentColumn and RecordNo set. RecordNo -1 means no
  // record is left for this column, so the column prints "-". Returning false refuses the record
  // for this row.
  bool NextRecord() override {
    calls.emplace_back(CurrentColumn, RecordNo);
    const std::string name = "K" + std::to_string(CurrentColumn);
    if (RecordNo == -1) {
      SetAcronym(name, "-");
      return true;
    }
    tLabelRecord r{};
    header->GetRec(RecordNo, &r);
    // Only later columns can refuse a record. Column 1 always takes it, so a row is never empty
    // and the run always moves on.
    if (CurrentColumn > 1 && tooWide.contains(r.Code.str())) return false;
    SetAcronym(name, r.Code);
    return true;
  }
};

class ColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramInstallRecord.MaxFPMRadekPortrait = 60;
    ProgramInstallRecord.ZnakMeny = "CZK";
    // Each record is keyed by its Code.
    header = CreateWorkFile(
        sizeof(tLabelRecord), 10, 0,
        [](const void* rec, Str& key) { key = static_cast<const tLabelRecord*>(rec)->Code; }, {});
    ASSERT_NE(header, nullptr);
    selection = TSelectionFile::Create();
    ASSERT_NE(selection, nullptr);
  }
  // ProgramInstallRecord is a shared global, so it is reset to keep one test's settings out of the
  // next.
  void TearDown() override {
    header->DeleteFile();
    selection->DeleteFile();
    ProgramInstallRecord = TProgramInstallRecord{};
  }
  // n records A1 .. An, all selected.
  void Select(int n) {
    for (int i = 1; i <= n; ++i) {
      tLabelRecord r{};
      r.Code = "A" + std::to_string(i);
      std::int32_t recNo = 0;
      ASSERT_TRUE(header->AddRec(recNo, &r));
      TSelectionRec mark;
      mark.Poradi = i;
      mark.Hash = recNo;
      mark.KlicSel = r.Code;
      std::int32_t selNo = 0;
      ASSERT_TRUE(selection->AddRec(selNo, &mark));
    }
  }
  // Each call builds a fresh reader, so a table case starts with empty calls. PageLength is set
  // after Init, and a test can still lower it.
  tLabels& Make(std::vector<Str> form) {
    form_ = std::move(form);
    reader.reset(new tLabels());
    auto* r = static_cast<tLabels*>(reader.get());
    r->header = header.get();
    r->Init(selection.get(), nullptr, 8, form_, &listing, nullptr, nullptr, tFormListEntry{}, 1);
    r->PageLength = 60;
    return *r;
  }

  std::unique_ptr<tWorkFile> header;
  std::unique_ptr<TSelectionFile> selection;
  test::tMemoryListing listing;
  std::vector<Str> form_;
  tAkroOpisPtr reader;
};

// A three-column form: the page header prints the page number through $STR:, each row prints
// K1..K3, and the report footer prints "konec".
const std::vector<Str> kThree =
    Form({".SPEC", "POCET_SLOUPCU=3", ".KONEC", ".HLAVASTRANY", "strana $STR:", ".KONEC", ".RADEK",
          "$K1 $K2 $K3", ".KONEC", ".PATASESTAVY", "konec", ".KONEC"});

// Seven records make rows A1-A3, A4-A6 and A7. The last row leaves columns 2 and 3 with RecordNo
// -1. That gives 9 NextRecord calls: 7 records plus 2 empty columns.
TEST_F(ColumnsTest, SevenRecordsInThreeColumnsMakeRowsOfThreeThreeAndOne) {
  Select(7);
  auto& r = Make(kThree);
  EXPECT_EQ(r.ColumnCount, 3);
  r.Run();
  EXPECT_THAT(listing.lines, ElementsAre("strana     1", "A1  A2  A3", "A4  A5  A6", "A7  -   -", "konec"));
  const std::vector<std::pair<int, int>> last(r.calls.end() - 3, r.calls.end());
  EXPECT_EQ(last[0].first, 1);
  EXPECT_NE(last[0].second, -1);
  EXPECT_EQ(last[1], std::make_pair(2, -1));
  EXPECT_EQ(last[2], std::make_pair(3, -1));
  EXPECT_EQ(r.calls.size(), 9u);
  Str me;
  r.GetAcronymValue("ME", 3, me);
  EXPECT_EQ(me, "CZK");
}

// With nothing selected, NextRecord is never called and only headers and footers print.
TEST_F(ColumnsTest, AnEmptySelectionPrintsTheFrameOnly) {
  struct tCase {
    const char* what;
    std::vector<Str> form;
    std::vector<std::string> lines;
  } const cases[] = {
      {"page header and report footer",
       Form({".HLAVASTRANY", "strana", ".KONEC", ".RADEK", "$K1", ".KONEC", ".PATASESTAVY", "konec",
             ".KONEC"}),
       {"strana", "konec"}},
      {"report header and, without a report footer, the page footer",
       Form({".HLAVASESTAVY", "sestava", ".KONEC", ".RADEK", "$K1", ".KONEC", ".PATASTRANY", "pata",
             ".KONEC"}),
       {"sestava", "pata"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    listing.lines.clear();
    auto& r = Make(c.form);
    r.Run();
    EXPECT_EQ(listing.lines, c.lines);
    EXPECT_TRUE(r.calls.empty());
  }
}

// Without a .SPEC block, a reader has one column and does not keep rows together. The column digit
// is read from one character position, whatever separator precedes it. A 0 there still leaves one
// column, and lines after .KONEC are ignored.
TEST_F(ColumnsTest, TheSpecSwitchesAreRead) {
  struct tCase {
    const char* what;
    std::vector<Str> form;
    int columns;
    bool keep;
  } const cases[] = {
      {"none", Form({".RADEK", "x", ".KONEC"}), 1, false},
      {"two columns", Form({".SPEC", "POCET_SLOUPCU=2", ".KONEC"}), 2, false},
      {"only position 15 counts", Form({".SPEC", "POCET_SLOUPCU=12", ".KONEC"}), 1, false},
      {"no digit there", Form({".SPEC", "POCET_SLOUPCU=", ".KONEC"}), 1, false},
      {"zero columns would print nothing", Form({".SPEC", "POCET_SLOUPCU=0", ".KONEC"}), 1, false},
      {"a row kept on one page", Form({".SPEC", "  SOUVISLYRADEK ", "POCET_SLOUPCU 4", ".KONEC"}), 4, true},
      {"after the end line", Form({".SPEC", ".KONEC", "SOUVISLYRADEK", "POCET_SLOUPCU=5"}), 1, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto& r = Make(c.form);
    EXPECT_EQ(r.ColumnCount, c.columns);
    EXPECT_EQ(r.KeepRecordTogether, c.keep);
  }
}

// PageLength 4 holds two header lines, one row line and the footer. A1 fits on page 1 but "druhy"
// does not. Split, the row breaks across pages; kept together, the whole row moves to page 2.
TEST_F(ColumnsTest, ARowIsKeptOnOnePage) {
  // Two lines of report header leave room for one line of the row above
  // the page footer.
  struct tCase {
    const char* what;
    const char* keep;
    std::vector<std::string> lines;
  } const cases[] = {
      {"split",
       "",
       {"sestava", "sestava", "A1", "pata", "strana     2", "druhy", "pata", "strana     3", "pata"}},
      {"kept together",
       "SOUVISLYRADEK",
       {"sestava", "sestava", "pata", "strana     2", "A1", "druhy", "pata", "strana     3", "pata"}},
  };
  Select(1);
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    listing.lines.clear();
    auto& r = Make(Form({".SPEC", c.keep, ".KONEC", ".HLAVASESTAVY", "sestava", "sestava", ".KONEC",
                         ".HLAVASTRANY", "strana $STR:", ".KONEC", ".RADEK", "$K1", "druhy", ".KONEC",
                         ".PATASTRANY", "pata", ".KONEC"}));
    // Overrides the 60 set by Make, to force the page break.
    r.PageLength = 4;
    r.Run();
    EXPECT_EQ(listing.lines, c.lines);
  }
}

TEST_F(ColumnsTest, ARecordThatDoesNotFitItsRowStartsTheNext) {
  Select(4);
  auto& r = Make(kThree);
  // A2 is refused in column 2 and then offered again as column 1 of the next row, so no record is
  // lost: four records end as "A2  A3  A4".
  r.tooWide = {"A2"};
  r.Run();
  // A1 is printed alone (its row ends at A2); A2 starts the next row, on a
  // new page.
  EXPECT_THAT(listing.lines,
              ElementsAre("strana     1", "A1  -   -", "<FF>", "strana     2", "A2  A3  A4", "konec"));
}

}  // namespace
}  // namespace qir
