/*
 * Tests the print job's life: Init, CreateTables, WriteRecord, then Run(template, caption, index)
 * and Done, or Done alone. tTestJob writes fixed-size tLine records to its lines table and can
 * also build a header table holding one record. Run hands the printed table either to the print
 * program through a fake starter, or, when ModalPrint is on, to an in-process report engine.
 * Afterwards the tests read the handed table back through SQLite and check which work files are
 * left.
 */
#include "reports/PrintJob.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

#include "base/Cp1250.h"
#include "records/Engine.h"
#include "reports/PrintHandOver.h"
#include "reports/g_Editor.h"
#include "shell/a_QirCfg.h"
#include "tests/reports/OutputFakes.h"
#include "tests/reports/UserSqlWorld.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

namespace fs = std::filesystem;

#pragma pack(push, 1)
// Packed so the record has no padding, and its size is just the two fields that DescribeLine
// declares.
struct tLine {
  ShortStr<20> Text;
  std::int32_t Amount;
};
#pragma pack(pop)

// Column names TEXT and CASTKA are what Rows later selects. The first parameter is ignored.
void DescribeLine(std::string_view, tSoubor& file) {
  file.AddField("TEXT", "STR20");
  file.AddField("CASTKA", "LONGINT");
}

// A job of two kinds: lines only, or lines and a header table of its own.
class tTestJob final : public TPrintJob {
 public:
  explicit tTestJob(bool header) : header_(header) {}
  bool CreateTables() override {
    // Both tables take their key from the Text field, with key length 20.
    if (!CreateJobWorkFile(*this, "", sizeof(tLine), DescribeLine,
                           [](const void* r, Str& key) { key = static_cast<const tLine*>(r)->Text; }, 20))
      return false;
    if (header_) {
      // The header table gets exactly one record, "Hlavička" with amount 1. For header jobs, that
      // row is what the printed table is expected to hold.
      HeaderFile = OpenWorkFile("", sizeof(tLine), 20, 1, [](const void* r, Str& key) {
        key = static_cast<const tLine*>(r)->Text;
      }, DescribeLine);
      if (!HeaderFile) return false;
      tLine h{"Hlavička"_w, 1};
      std::int32_t n = 0;
      HeaderFile->AddRec(n, &h);
    }
    return true;
  }
  bool WriteRecord(const void* record) override {
    // n is a fresh output argument for AddRec, and its value is not used.
    std::int32_t n = 0;
    return LinesFile->AddRec(n, record);
  }
  // Counts calls, so the tests can require exactly one call from Done.
  void CloseSources() override { ++closed; }
  int closed = 0;

 private:
  bool header_;
};

class PrintJobTest : public test::tUserSqlWorld {
 protected:
  void TearDown() override {
    // One test turns ModalPrint on, so it is reset here before the world's teardown.
    ConfigSwitches.ModalPrint = false;
    tUserSqlWorld::TearDown();
  }
  // The files of the work directory a job may leave ("!TJ..").
  std::vector<std::string> TableFiles() {
    std::vector<std::string> names;
    for (const std::string& n : WorkFiles())
      if (n.rfind("!TJ", 0) == 0) names.push_back(n);
    return names;
  }
  // The rows of a handed table, "TEXT=CASTKA" in record order.
  std::vector<std::string> Rows(const std::string& base) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // The .DB file is an SQLite database. The table inside it has the same name as the file's last
    // path part.
    EXPECT_EQ(sqlite3_open_v2((base + ".DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const std::string table = base.substr(base.find_last_of('/') + 1);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("SELECT TEXT, CASTKA FROM \"" + table + "\" ORDER BY W_INDEX_PR").c_str(), -1, &st,
                       nullptr);
    // If the prepare step fails, st stays null and the function returns no rows.
    while (st && sqlite3_step(st) == SQLITE_ROW)
      rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "=" +
                     std::to_string(sqlite3_column_int(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }
  test::tFakeUi ui_;
};

TEST_F(PrintJobTest, TheTableThatIsPrintedGoesToThePrintProgram) {
  std::ofstream(root_ + "/prog/" + std::string(kPrintProgramName));
  for (const bool header : {false, true}) {
    SCOPED_TRACE(header ? "lines and header" : "lines only");
    test::tFakeStarter starter;
    tTestJob job(header);
    job.Init();
    ASSERT_TRUE(job.CreateTables());
    const tLine a{"Řádek"_w, 10}, b{"Další"_w, -5};
    ASSERT_TRUE(job.WriteRecord(&a));
    ASSERT_TRUE(job.WriteRecord(&b));
    // The lines-only job passes "INDEX_01" and gets exactly one /I argument. The header job passes
    // "" and gets none.
    ASSERT_TRUE(job.Run("Sestava.pts", "Kniha", header ? "" : "INDEX_01"));
    job.Done();
    EXPECT_EQ(job.closed, 1);
    ASSERT_EQ(starter.calls.size(), 1u);
    const std::vector<std::string>& args = starter.calls[0].args;
    const std::string base = ToUtf8(job.PrintedTable);
    EXPECT_EQ(args[0], "/N" + base);
    const std::vector<std::string> expected =
        header ? std::vector<std::string>{"Hlavička=1"} : std::vector<std::string>{"Řádek=10", "Další=-5"};
    // A header job prints the header table, so only its single row appears, not the two lines.
    EXPECT_EQ(Rows(base), expected);
    EXPECT_EQ(std::count_if(args.begin(), args.end(), [](const std::string& a) { return a.rfind("/I", 0) == 0; }),
              header ? 0 : 1)
        << "an empty index omits /I";
    // The table file stays for the print program; the work tables are gone.
    EXPECT_TRUE(fs::exists(base + ".DB"));
    // The handed .DB file remains after Done, so it is removed here before the next loop pass.
    fs::remove(base + ".DB");
  }
}

TEST_F(PrintJobTest, DoneWithoutRunLeavesNoTable) {
  tTestJob job(true);
  job.Init();
  ASSERT_TRUE(job.CreateTables());
  const tLine a{"x", 1};
  ASSERT_TRUE(job.WriteRecord(&a));
  // Done without Run still calls CloseSources once and releases both tables, leaving no !TJ files.
  job.Done();
  EXPECT_EQ(job.closed, 1);
  EXPECT_FALSE(job.LinesFile);
  EXPECT_FALSE(job.HeaderFile);
  EXPECT_TRUE(TableFiles().empty());
}

TEST_F(PrintJobTest, InProcessTheRowsAreShownUnderTheHeadingValuesAndErased) {
  struct tRecorder final : tReportEngine {
    void Preview(const tReportRun& run) override {
      runs.push_back(run);
      // Records whether the table still exists during the preview. The test needs it there while
      // the engine shows it, and gone after Done.
      tableSeen = fs::exists(NativePath(run.Table) + ".DB");
    }
    void Design(const tReportRun&) override {}
    std::vector<tReportRun> runs;
    bool tableSeen = false;
  } engine;
  // SetReportEngine returns the engine it replaces, and that engine is restored after Done.
  tReportEngine* previous = SetReportEngine(&engine);
  ConfigSwitches.ModalPrint = true;
  ModuleDataRecord.NazevFirmy = "  Firma s.r.o.  ";
  test::tFakeStarter starter;
  tTestJob job(false);
  job.Init();
  ASSERT_TRUE(job.CreateTables());
  const tLine a{"x", 1};
  ASSERT_TRUE(job.WriteRecord(&a));
  ASSERT_TRUE(job.Run("Sestava.pts", "Kniha", ""));
  job.Done();
  SetReportEngine(previous);
  EXPECT_TRUE(starter.calls.empty());
  ASSERT_EQ(engine.runs.size(), 1u);
  EXPECT_TRUE(engine.tableSeen);
  const tReportRun& run = engine.runs[0];
  EXPECT_EQ(run.Template, "Sestava.pts");
  EXPECT_EQ(run.Caption, "Kniha");
  EXPECT_EQ(run.Index, "");
  ASSERT_EQ(run.Parameters.size(), 15u);
  // The padded company name arrives trimmed as parameter 0, and parameter 1 comes from the
  // user-SQL world's data. There are always 15 parameters.
  EXPECT_EQ(run.Parameters[0], "Firma s.r.o.");
  EXPECT_EQ(run.Parameters[1], FromUtf8("Dlouhá 1, Praha"));
  EXPECT_TRUE(TableFiles().empty()) << "erased after the preview";
}

}  // namespace
}  // namespace qir
