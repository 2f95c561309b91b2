/*
 * Checks the notes files. A notes table built in a temporary directory must take its column names
 * from the record dictionary and store a record with its index column. NotesKindOf must map a kind
 * number to its file code and description. QIR_FILE_ENVIRONMENT supplies the temporary root that
 * the first test builds its directory under.
 */
#include "records/NoteRecords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "tests/support/FakeUi.h"
#include "tests/support/Station.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-notes-XXXXXX"));

TEST(NoteRecords, TableTakesTheFieldsOfTheOtherModulesByName) {
  test::tFakeUi ui;
  // The year set here appears in the table name UPOZ2024 queried below.
  FiscalYearDirName = "2024";
  const std::string dir = test::tTempWorld::root + "/ucto/";
  std::filesystem::create_directories(dir);
  tNotesFile notes(5, dir);
  ASSERT_TRUE(notes.Init(2, 1));
  EXPECT_EQ(notes.RecordLength, 126);
  test::tStation station(dir);
  // The dictionary names the reserved byte with two trailing spaces; the
  // record layer trims every field name, so its column is "FILLER2".
  EXPECT_EQ(tRecordDef<TNoteRecord>::kFields[7].Name, "FILLER2  ");
  EXPECT_EQ(station.Rows("SELECT name FROM pragma_table_info('UPOZ2024') WHERE name LIKE 'FILLER%'"),
            (std::vector<std::string>{"FILLER", "FILLER2"}));
  TNoteRecord r{};
  r.Identifikace = "d1";
  // The index column joins Identifikace in capitals padded with spaces, Radek in five digits and
  // Poradi in five digits. So d1, 65535 (the largest WORD) and 1 become D1, spaces, 65535 and
  // 00001.
  r.Radek = 65535;
  r.Poradi = 1;
  r.Popis = "řádek"_w;
  std::int32_t recNo = 0;
  ASSERT_TRUE(notes.AddRec(recNo, &r));
  EXPECT_EQ(station.Rows("SELECT W_INDEX_01, Radek, Popis FROM \"UPOZ2024\""),
            (std::vector<std::string>{"D1                  6553500001|65535|řádek"}));
}

TEST(NoteRecords, KindsAndTheirFiles) {
  EXPECT_EQ(NotesKindOf(1)->Code, "POZN-zal");
  EXPECT_TRUE(NotesKindOf(1)->ProgramDirectory);
  EXPECT_EQ(NotesKindOf(6)->Code, "LPOZ");
  EXPECT_EQ(ToUtf8(NotesKindOf(6)->Description), "Soubor poznámek pro LFD");
  // Kind 8 has no entry, so the lookup returns nullptr.
  EXPECT_EQ(NotesKindOf(8), nullptr);
}

}  // namespace
}  // namespace qir
