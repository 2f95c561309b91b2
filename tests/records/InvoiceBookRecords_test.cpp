/*
 * Checks the issued and received invoice-book record descriptions. Each registered record must
 * agree with its index row, and chosen fields must sit at the byte offsets and types the invoice
 * modules read. The ten currency blocks must run in order, a long tag must be cut to ten
 * characters, and the book passwords must be marked secret. The tests only read the describe
 * routines through the RecordCheck helpers, so they share no state and can run in any order.
 */
#include "records/InvoiceBookRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/RecordCheck.h"

namespace qir {
namespace {

TEST(InvoiceBookRecords, RecordsMatchTheirIndexRows) {
  // ExpectRecordsSound takes every row of kInvoiceBookRecordRows at once, so a record added to the
  // table is checked without touching this test.
  test::ExpectRecordsSound(kInvoiceBookRecordRows.Rows());
}

TEST(InvoiceBookRecords, FieldsLieWhereTheInvoiceModulesReadThem) {
  // Each case names the file code, the routine that describes it, a field name, its zero-based
  // byte offset and its type name. Gaps between neighbours show sizes: in FKFV, POD0Mena at 792
  // and POD0Su at 796 leave four bytes for the STR3 field.
  const test::tFieldOffset cases[] = {
      {"FKFV", DescribeIssuedInvoiceBookFields, "ODBSu", 36, "WORD"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "Zao", 93, "INTEGER"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "DPHDPH0", 100, "WORD"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "DPH_NakladDPH0", 234, "WORD"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "DPH_VynosyDPH0", 246, "WORD"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "UCET_R_V_Stred", 272, "LONGINT"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "Filler_0_Word", 276, "WORD"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "POD0Mena", 792, "STR3"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "POD0Su", 796, "WORD"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "POD9Stred", 908, "LONGINT"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "TISK_FRM", 912, "STRING"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "UvodPolozkoveCasti", 1244, "STR250"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "PREVIEW_FRM", 1500, "STRING"},
      {"FKFV", DescribeIssuedInvoiceBookFields, "TVAR_CISLA_DD", 1757, "STR60"},
      {"LKFD", DescribeReceivedInvoiceBookFields, "DPHDPH0", 93, "WORD"},
      {"LKFD", DescribeReceivedInvoiceBookFields, "KONTROLA01", 105, "WORD"},
      {"LKFD", DescribeReceivedInvoiceBookFields, "KONTROLA05", 113, "WORD"},
      {"LKFD", DescribeReceivedInvoiceBookFields, "PravaHeslo1", 118, "STR7"},
      {"LKFD", DescribeReceivedInvoiceBookFields, "SPLATKOVY_KALENDAR", 751, "BOOLEAN"},
      {"LKFD", DescribeReceivedInvoiceBookFields, "POD0Mena", 752, "STR3"},
      {"LKFD", DescribeReceivedInvoiceBookFields, "TEXT_ZAOKROUHLENI", 872, "STR30"},
      {"LKFD", DescribeReceivedInvoiceBookFields, "POKLADNA_CARD", 918, "WORD"},
  };
  test::ExpectFieldOffsets(cases);
}

// Each currency block is its currency followed by its account, block after block.
TEST(InvoiceBookRecords, CurrencyBlocksRepeatWhole) {
  // Both book records are held to the same expectations, so the two must keep the same block
  // layout.
  for (tDescribeRoutine describe : {DescribeIssuedInvoiceBookFields, DescribeReceivedInvoiceBookFields}) {
    const std::vector<std::string> names = test::DescribedNames(describe);
    // The blocks are found by their first name rather than by a fixed index, since the fields
    // ahead of them differ between the two records.
    const auto first = std::find(names.begin(), names.end(), "POD0Mena");
    ASSERT_NE(first, names.end());
    // The first eight names cover two whole four-name blocks, POD0 and POD1.
    const std::vector<std::string> blocks(first, first + 8);
    EXPECT_EQ(blocks, (std::vector<std::string>{"POD0Mena", "POD0Su", "POD0Ae", "POD0Stred", "POD1Mena",
                                                "POD1Su", "POD1Ae", "POD1Stred"}));
    // Ten blocks of four names span positions 0 to 39 from POD0Mena, so position 39 is the last
    // name of the tenth block, POD9Stred.
    EXPECT_EQ(*(first + 39), "POD9Stred");
  }
}

TEST(InvoiceBookRecords, CostTagIsCutToTenCharacters) {
  const std::vector<std::string> names = test::DescribedNames(DescribeIssuedInvoiceBookFields);
  // DPH_Naklady has 11 characters and must appear in no name; cut to ten it is DPH_Naklad, giving
  // DPH_NakladDPH5. DPH_Vynosy has exactly ten characters and stays whole.
  for (const std::string& n : names) EXPECT_EQ(n.find("DPH_Naklady"), std::string::npos) << n;
  EXPECT_NE(std::find(names.begin(), names.end(), "DPH_NakladDPH5"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "DPH_VynosyDPH5"), names.end());
}

TEST(InvoiceBookRecords, BookPasswordsAreSecret) {
  // The result is discarded: the call is made for its effect of describing the received book
  // before IsSecretField is asked.
  test::DescribedFields(DescribeReceivedInvoiceBookFields);
  EXPECT_TRUE(IsSecretField("PravaHeslo1"));
  // A two-digit password number is checked as well as PravaHeslo1, and ImplicitniMena shows that
  // an ordinary field of the same record is not marked.
  EXPECT_TRUE(IsSecretField("PravaHeslo10"));
  EXPECT_FALSE(IsSecretField("ImplicitniMena"));
}

}  // namespace
}  // namespace qir
