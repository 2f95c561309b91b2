/*
 * Checks the PAP statement and transaction-code records. It covers agreement with their index
 * rows, and the place, type and offset of fields at the edges of the out-of-order flag runs. It
 * also covers cutting of a long prefix, and shows that the largest record passes CheckStructure
 * without a warning. Finally, the array members of the record struct must dump under the field
 * names of the runs they stand for.
 */
#include "records/PapRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "records/Files.h"
#include "records/KeyCatalog.h"
#include "tests/support/FakeUi.h"
#include "tests/support/RecordCheck.h"

namespace qir {
namespace {

TEST(PapRecords, RecordsMatchTheirIndexRows) { test::ExpectRecordsSound(kPapRecordRows.Rows()); }

// The flag runs are out of numeric order; each row pins a run's edge.
constexpr test::tFieldAt kFieldsAt[] = {
    {"row code first", DescribePapStatementFields, 0, "STAT_ANAL", "STR10", 0},
    {"description", DescribePapStatementFields, 3, "POPIS", "STR150", 14},
    {"statements two digits", DescribePapStatementFields, 9, "VYKAZY01", "BOOLEAN", 170},
    {"debit 1", DescribePapStatementFields, 29, "MD01", "BOOLEAN", 190},
    {"debit 20", DescribePapStatementFields, 48, "MD20", "BOOLEAN", 209},
    {"credit 51 after debit 20", DescribePapStatementFields, 49, "DAL51", "BOOLEAN", 210},
    {"debit companion 1", DescribePapStatementFields, 69, "MD_NETESTP01", "BYTE", 230},
    {"credit companion 51", DescribePapStatementFields, 89, "DAL_NETESTP51", "BYTE", 250},
    {"credit companion 70", DescribePapStatementFields, 108, "DAL_NETESTP70", "BYTE", 269},
    {"debit 21 after companion 70", DescribePapStatementFields, 109, "MD21", "BOOLEAN", 270},
    {"credit 71", DescribePapStatementFields, 129, "DAL71", "BOOLEAN", 290},
    {"debit companion 21", DescribePapStatementFields, 149, "MD_NETESTP21", "BYTE", 310},
    {"credit companion 90", DescribePapStatementFields, 188, "DAL_NETESTP90", "BYTE", 349},
    {"consolidation", DescribePapStatementFields, 189, "Konsolidace", "BYTE", 350},
    {"reserve last", DescribePapStatementFields, 190, "FILLER", "STR250", 351},
    {"code name", DescribePapTransactionCodeFields, 1, "Nazev", "STR100", 4},
    {"code reserve text", DescribePapTransactionCodeFields, 4, "FILLER_STR", "STRING", 110},
};

// Each kFieldsAt row gives the field's position in the list, its name, type and byte offset.
// Across the BOOLEAN and BYTE runs, position and offset grow together by one: MD01 is at 29 and
// 190, MD20 at 48 and 209.
TEST(PapRecords, FieldsLieWhereTheFileFormatPutsThem) { test::ExpectFieldsAt(kFieldsAt); }

TEST(PapRecords, PrefixIsCutToTenCharacters) {
  // PAP_KODY_TRANS has 14 characters; cut to ten it becomes PAP_KODY_T, which stands before each
  // of the five names.
  const std::vector<std::string> names =
      test::DescribedNames(DescribePapTransactionCodeFields, "PAP_KODY_TRANS");
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names.front(), "PAP_KODY_TKod");
  EXPECT_EQ(names.back(), "PAP_KODY_TFILLER_STR");
}

// The largest record of the dictionary: 191 fields and 3 keys stay within
// the 253 items a table may have, so no warning is shown.
TEST(PapRecords, PapRowStaysWithinTheItemLimit) {
  test::tFakeUi ui;
  // Row 0 is taken as the statement record, and tIndexRowFile builds a file from it. Its fields,
  // key count and record length can then go to CheckStructure.
  const tRecordIndexRow& row = kPapRecordRows.Rows()[0];
  test::tIndexRowFile file(row);
  ASSERT_TRUE(file.Init(0, 0));
  std::int32_t count = 0, error = 0;
  Str message;
  bool ok = false;
  EXPECT_TRUE(
      CheckStructure(file.Fields, file.KeyCount, count, message, error, ok, file.RecordLength, file.Keys));
  EXPECT_EQ(count, 191);
  EXPECT_EQ(file.KeyCount, 3);
  // The failure text reads ui.log.front(), which gtest evaluates only when the log is not empty.
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
}

TEST(PapRecords, MembersCarryTheirFieldsValues) {
  TPapRowRecord rec{};
  rec.STAT_ANAL = "B.II.2";
  // The struct holds each run as one array named after its first field, so index 19 of MD01 is
  // MD20.
  rec.MD01[19] = true;        // MD20
  rec.DAL51[0] = true;        // DAL51
  // DAL_NETESTP51[19] is DAL_NETESTP70, and DAL_NETESTP71[19] below is DAL_NETESTP90.
  rec.DAL_NETESTP51[19] = 3;  // DAL_NETESTP70
  rec.MD21[0] = true;         // MD21
  rec.DAL_NETESTP71[19] = 7;  // DAL_NETESTP90
  rec.Konsolidace = 2;
  const std::vector<std::string> lines =
      RecordDumpLines(test::DescribedFields(DescribePapStatementFields), &rec);
  for (const char* line : {"STAT_ANAL=B.II.2", "MD20=1", "MD21=1", "MD40=0", "DAL51=1", "DAL_NETESTP70=3",
                           "DAL_NETESTP90=7", "Konsolidace=2"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

}  // namespace
}  // namespace qir
