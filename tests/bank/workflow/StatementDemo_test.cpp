// The demo's records for the statement document, within the whole demo
// installation as qir_make_demo writes it.
#include "bank/workflow/StatementDemo.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/RunState.h"
#include "records/Engine.h"
#include "records/FileKeys.h"
#include "records/Paths.h"
#include "records/RecordIndex.h"
#include "reports/DemoForms.h"
#include "reports/r_ForFil.h"
#include "shell/DemoInstall.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/InstallRecs.h"
#include "shell/Trezor.h"
#include "tests/support/FakeUi.h"
#include "tests/support/Station.h"

namespace qir {
namespace {

namespace fs = std::filesystem;

// The object through which the program reads a table of the demo, opened.
std::unique_ptr<tSoubor> FileOfTable(const std::string& table, const Str& dir) {
  // Picks the file type by table name. The three install tables match by exact name. A vault table
  // starts with '&' (document vault) or '~' (parameter vault), and the rest of its name is the
  // vault's. The forms table is FORM plus the demo year. An eight-character name whose last four
  // characters are the demo year, and whose first four have a record-index row, becomes a keyed
  // file on that four-character code.
  std::unique_ptr<tSoubor> file;
  if (table == "QIR")
    file = std::make_unique<tProgramInstallFile>();
  else if (table == "QIR-DATA")
    file = std::make_unique<tDataInstallFile>();
  else if (table == "QIR-USER")
    file = std::make_unique<tUserInstallFile>();
  else if (table.front() == '~' || table.front() == '&')
    file = std::make_unique<tVaultFile>(table.front() == '&' ? kDocumentVault : kParameterVault,
                                        FromUtf8(table.substr(1)));
  else if (table == "FORM" + std::string(kDemoFiscalYear))
    file = std::make_unique<tFormsFile>(dir);
  else if (table.size() == 8 && table.substr(4) == kDemoFiscalYear && FindRecordIndexRow(table.substr(0, 4)))
    file = std::make_unique<tKeyedFile>(table.substr(0, 4), dir);
  // A matched type that cannot be opened in the directory also gives null, so the caller reports
  // it the same way as an unknown table.
  if (file && !file->InitInDir(dir, 1, 0)) file.reset();
  return file;
}

// Stored keys lose their trailing blanks and are cut to the key's length.
std::string Stored(const Str& key, int length) {
  // For example, key "AB  X" with length 3 is cut to "AB " and then trimmed to "AB".
  std::string k(key.view().substr(0, static_cast<std::size_t>(length)));
  while (!k.empty() && k.back() == ' ') k.pop_back();
  return k;
}

// Regression: the demo wrote its open invoices while the fiscal year had no
// bounds, so their order key (key 2) read "0000  3100001" where the program
// gives "0001  3100001"; a payment rewrote it, and the unpaid invoice kept it.
TEST(StatementDemo, EveryKeyOfEveryDemoTableIsTheOneItsRecordGives) {
  test::tFakeUi ui;
  // mkdtemp replaces the XXXXXX in place and creates the directory, so each run gets its own root
  // under the system temp directory.
  std::string tmpl = (fs::temp_directory_path() / "qir-demo-keys-XXXXXX").string();
  const std::string root = ::mkdtemp(tmpl.data());
  tDemoInstallation made;
  ASSERT_TRUE(MakeDemoInstallation(FromUtf8(root + "/inst"), made));
  ASSERT_TRUE(WriteDemoForms(made));
  ASSERT_TRUE(WriteStatementDocumentDemo(made));

  // The run state of a log-in to the demo's fiscal year.
  WorkDir = made.WorkDir;
  {
    // Program install record 1 is copied into the runtime record and the run state, so the keys
    // built below depend on the same settings a log-in would load.
    tProgramInstallFile program;
    TProgramInstallRecord record{};
    ASSERT_TRUE(program.InitInDir(made.ProgramDir, 1, 0) && program.GetRec(1, &record));
    tProgramRuntimeRecord runtime{};
    CopyProgramRecordToRuntime(record, runtime);
    FillRunStateFromProgram(runtime);
  }
  FiscalYearDirName = kDemoFiscalYear;
  // The fiscal-year bounds are filled before any key is rebuilt, because the regression above came
  // from keys written while those bounds were empty.
  FillFiscalYear(FiscalYearIndexByCode(kDemoFiscalYear));
  ChartOfAccountsCode = "Rozp";

  int checked = 0;
  // Every directory under the program directory that holds the database file is a database
  // directory. It is passed on with a trailing slash.
  for (const auto& entry : fs::recursive_directory_iterator(NativePath(made.ProgramDir))) {
    if (entry.path().filename() != std::string(kDirDatabaseName)) continue;
    const std::string native = entry.path().parent_path().string() + "/";
    const Str dir = FromUtf8(native);
    test::tStation station(native);
    for (const std::string& table :
         station.Rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")) {
      SCOPED_TRACE(native + table);
      const std::unique_ptr<tSoubor> file = FileOfTable(table, dir);
      ASSERT_TRUE(file) << "a demo table that no file type reads";
      std::int32_t recNo = 0;
      Str key;
      // Eight bytes beyond RecordLength are allocated as slack for GetRec.
      std::vector<char> record(static_cast<std::size_t>(file->RecordLength) + 8);
      // Key 0 only walks the records and yields each record number. The keys compared are 1
      // through KeyCount.
      file->ClearKey(0);
      while (file->NextKey(0, recNo, key)) {
        ASSERT_TRUE(file->GetRec(recNo, record.data()));
        for (int k = 1; k <= file->KeyCount; ++k) {
          const std::string column = ToUtf8(KeyColumnName(k));
          sqlite3_stmt* s = nullptr;
          // The stored key is read from the key's column, in the row whose W_INDEX_PR equals the
          // record number.
          ASSERT_EQ(sqlite3_prepare_v2(
                        station.db,
                        ("SELECT \"" + column + "\" FROM \"" + table + "\" WHERE W_INDEX_PR=?1").c_str(), -1,
                        &s, nullptr),
                    SQLITE_OK);
          sqlite3_bind_int(s, 1, recNo);
          ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
          // An empty value can come back as a null blob. It becomes an empty string so that it can
          // still be compared.
          const void* blob = sqlite3_column_blob(s, 0);
          const std::string stored(blob ? static_cast<const char*>(blob) : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
          sqlite3_finalize(s);
          // The rebuilt key is cut and trimmed as storage does. Both sides are converted to UTF-8
          // so that a mismatch prints readably.
          EXPECT_EQ(ToUtf8(stored), ToUtf8(Stored(file->BuildKey(static_cast<std::int16_t>(k), record.data()),
                                                  file->Keys[k].Length)))
              << "record " << recNo << ", key " << k;
          ++checked;
        }
      }
      file->Done();
    }
  }
  // More than 100 comparisons are required, so a walk that finds no database or no records cannot
  // pass.
  EXPECT_GT(checked, 100);
  EXPECT_TRUE(ui.fatalLines.empty());

  // The globals set above are reset and the engine is shut down before the directory is removed,
  // so later tests in the process start from empty state. Removal errors are ignored through the
  // error code.
  FiscalYearBounds = tFiscalYearBounds{};
  for (tFiscalYearDef& d : FiscalYearDef) d = tFiscalYearDef{};
  CurrentFiscalYear = tCurrentFiscalYear{};
  FiscalYearDirName.clear();
  CodeListDataPath.clear();
  WarehouseDataPath.clear();
  NationalCurrencyCode.clear();
  WorkDir.clear();
  tEngine::Get().Shutdown();
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace qir
