/*
 * Checks the accounting-document record descriptions against the file format. Each index row goes
 * through the shared record checks, and chosen fields are looked up by name to confirm their field
 * number and byte offset. The header, header-history and line routines are compared with each
 * other and with the compensation files' index rows. All checks run on the described field lists,
 * so no record file is read.
 */
#include "records/AcctDocRecs.h"

#include <gtest/gtest.h>

#include "tests/support/RecordCheck.h"

namespace qir {
namespace {

using test::PlaceOf;
using test::tFieldPlace;

TEST(AcctDocRecs, RecordsMatchTheirIndexRows) { test::ExpectRecordsSound(kAcctDocRecordRows.Rows()); }

TEST(AcctDocRecs, FieldsLieWhereTheFileFormatPutsThem) {
  struct tCase {
    const char* name;
    tDescribeRoutine describe;
    tFieldPlace place;
  };
  // Each place is the field number, then the byte offset; UH_DOKUMENTY5 sits at {35, 913} just
  // like DOKUMENTY5, because the history record starts with the whole header.
  const tCase cases[] = {
      {"SUBJEKT_DD_NAZ_FIRM1", DescribeDocHeaderFields, {24, 287}},
      {"CISLO_DD", DescribeDocHeaderFields, {30, 448}},
      {"DOKUMENTY5", DescribeDocHeaderFields, {35, 913}},
      {"SALDO_PAR_Year", DescribeDocLineFields, {21, 171}},
      {"SALDO_PAR_Sec", DescribeDocLineFields, {26, 181}},
      {"KLICVSTUPU", DescribeDocLineFields, {27, 183}},
      {"DRUH_VSTUPU", DescribeDocLineFields, {28, 204}},
      {"PDP_VYK", DescribeDocLineFields, {46, 310}},
      {"UH_PRIZNAK", DescribeDocHeaderHistoryFields, {0, 0}},
      {"UH_DOKUMENTY5", DescribeDocHeaderHistoryFields, {35, 913}},
      {"PORADI", DescribeDocHeaderHistoryFields, {36, 1014}},
      {"UlozenoKdy", DescribeDocHeaderHistoryFields, {39, 1030}},
      {"UR_SALDO_PAR_Year", DescribeDocLineHistoryFields, {21, 171}},
      {"UR_PDP_VYK", DescribeDocLineHistoryFields, {46, 310}},
      {"PORADI", DescribeDocLineHistoryFields, {47, 331}},
      {"DATUM_VYSTAVENI_DD", DescribePrepaymentFields, {19, 263}},
      {"PasmoDPH0", DescribePrepaymentFields, {20, 274}},
      {"PasmoDPH1", DescribePrepaymentFields, {34, 380}},
      {"Zapocet_BezDphEUR4", DescribePrepaymentFields, {89, 796}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceOf(test::DescribedFields(c.describe), c.name), c.place);
  }
}

// The compensation files share the records of the accounting documents.
TEST(AcctDocRecs, CompensationFilesShareTheDocumentRecords) {
  const std::vector<std::string> header = test::DescribedNames(DescribeDocHeaderFields);
  const std::vector<std::string> history = test::DescribedNames(DescribeDocHeaderHistoryFields);
  // With exactly 36 header fields, the loop below compares history fields 0 to 35; the history
  // list is longer, since PORADI follows at field 36.
  ASSERT_EQ(header.size(), 36u);
  for (std::size_t i = 0; i < header.size(); ++i) EXPECT_EQ(history[i], "UH_" + header[i]);
  const tRecordIndexRow* udhl = FindRecordIndexRow("UDHL");
  const tRecordIndexRow* ukoh = FindRecordIndexRow("ukoh");
  const tRecordIndexRow* ukop = FindRecordIndexRow("UKoP");
  ASSERT_TRUE(udhl && ukoh && ukop);
  // Routine pointers are compared, so the two index rows must name the very same describe routine.
  EXPECT_EQ(udhl->Describe, ukoh->Describe);
  EXPECT_EQ(ukop->Describe, &DescribeDocLineFields);
}

}  // namespace
}  // namespace qir
