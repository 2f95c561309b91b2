/*
 * Checks the bank record: its index rows pass the shared soundness check, and its four fields are
 * described in record order, with a prefix prepended when one is given.
 */
#include "records/CodeListRecs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/RecordCheck.h"

namespace qir {
namespace {

TEST(CodeListRecs, RecordsMatchTheirIndexRows) { test::ExpectRecordsSound(kBankRecordRows.Rows()); }

TEST(CodeListRecs, BankFieldsInRecordOrder) {
  EXPECT_THAT(test::DescribedNames(DescribeBankFields),
              ::testing::ElementsAre("KOD", "NAZEV", "SWIFT", "POPIS"));
  EXPECT_EQ(test::DescribedNames(DescribeBankFields, "BANKA_")[3], "BANKA_POPIS");
}

}  // namespace
}  // namespace qir
