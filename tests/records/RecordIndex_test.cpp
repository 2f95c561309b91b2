/*
 * Checks the record index. Rows must be found by file code regardless of letter case, and every
 * registered row must have a code of its own and pass the shared record check. The shared check
 * itself must report each kind of wrong row. kUnits names the rows of every record unit.
 * tCaseTwinRecord, built with the record macro, supplies a record whose two field names differ
 * only in case for the last test.
 */
#include "records/RecordIndex.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <set>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "records/AcctDocRecs.h"
#include "records/AddressRecs.h"
#include "records/CashDeskRecords.h"
#include "records/CodeListRecords.h"
#include "records/CodeListRecs.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoicePaymentRecords.h"
#include "records/InvoiceRecords.h"
#include "records/PapRecords.h"
#include "records/PaymentOrderRecords.h"
#include "tests/support/RecordCheck.h"

namespace qir {

// Two names that differ only in letter case: one column for the table engine.
#define QIR_tCaseTwinRecord(X)  \
  X(FIELD, Kod, "Kod", STR<17>) \
  X(FIELD, KOD, "KOD", STR<18>)
// The macro defines the record type from the X list; the two fields also differ in width, 17 and
// 18.
QIR_RECORD(tCaseTwinRecord, QIR_tCaseTwinRecord);

namespace {

// Describe routine of tCaseTwinRecord, used by the row that must fail.
void DescribeCaseTwins(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tCaseTwinRecord>(prefix, file);
}

// The record units of this program.
// Every record unit, named so that the linker takes each one along and the
// registry holds all records in one run.
const tRecordIndexRows* const kUnits[] = {
    &kBankRecordRows,        &kAddressRecordRows,        &kAcctDocRecordRows,     &kCodeListRecordRows,
    &kPapRecordRows,         &kInvoiceRecordRows,        &kPaymentOrderRecordRows, &kCashDeskRecordRows,
    &kInvoiceBookRecordRows, &kInvoicePaymentRecordRows};

TEST(RecordIndex, RowsAreFoundByTheirFileCode) {
  struct tCase {
    const char* code;
    const char* record;  // nullptr: no row
  };
  // Lookup ignores letter case, accepts codes longer than four characters, and answers nullptr for
  // an unknown or empty code.
  const tCase cases[] = {{"UDHL", "TAcctDocHeaderRec"},
                         {"udhl", "TAcctDocHeaderRec"},
                         {"UKOP", "TAcctDocLineRec"},
                         {"EXAD2024", "tVetaExtAdresa"},
                         {"Bank", "TBankRecord"},
                         {"QQQQ", nullptr},
                         {"", nullptr}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.code);
    const tRecordIndexRow* row = FindRecordIndexRow(c.code);
    if (c.record == nullptr) {
      EXPECT_EQ(row, nullptr);
    } else {
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->Record, c.record);
    }
  }
}

TEST(RecordIndex, EveryRegisteredRowIsSoundAndHasItsOwnCode) {
  std::set<std::string> codes;
  const std::vector<tRecordIndexRow> rows = RegisteredRecords();
  for (const tRecordIndexRow& row : rows)
    EXPECT_TRUE(codes.insert(CollationKey(row.Code, 4).str()).second) << row.Code << " registered twice";
  std::size_t units = 0;
  for (const tRecordIndexRows* unit : kUnits) units += unit->Rows().size();
  // The registry may hold rows beyond these units but never fewer than they list.
  EXPECT_GE(rows.size(), units);
  test::ExpectRecordsSound(rows);
}

// The failure messages of the shared check on one row.
std::string FailuresOf(const tRecordIndexRow& row) {
  ::testing::TestPartResultArray results;
  {
    // The fake reporter captures the check's failures on this thread so they do not fail this
    // test; the block ends the capture before the messages are read.
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    test::ExpectRecordsSound({&row, 1});
  }
  std::string all;
  // A row that passes the check gives an empty string.
  for (int i = 0; i < results.size(); ++i) all += std::string(results.GetTestPartResult(i).message()) + "\n";
  return all;
}

// The shared check must catch the faults it is there for.
TEST(RecordIndex, TheRecordCheckCatchesWrongRows) {
  // The first bank row is the sound base. Each case changes one member of it, or builds a row of
  // its own, and names a fragment the failure text must contain; nullptr means no failure at all.
  const tRecordIndexRow bank = kBankRecordRows.Rows()[0];
  struct tCase {
    const char* name;
    tRecordIndexRow row;
    const char* failure;  // part of the failure text
  };
  const tCase cases[] = {
      {"sound row", bank, nullptr},
      {"field count",
       {bank.Code, bank.Record, bank.Title, 5, bank.Length, bank.Keys, bank.Describe},
       "row.Fields"},
      {"length",
       {bank.Code, bank.Record, bank.Title, bank.Fields, 186, bank.Keys, bank.Describe},
       "Nesoulad struktury"},
      {"title",
       {bank.Code, bank.Record, "Banky", bank.Fields, bank.Length, bank.Keys, bank.Describe},
       "Banky"},
      {"key count",
       {bank.Code, bank.Record, bank.Title, bank.Fields, bank.Length, 2, bank.Describe},
       "row.Keys"},
      {"code outside the catalogue",
       {"QQQQ", bank.Record, bank.Title, 4, 185, 3, bank.Describe},
       "no catalogue entry"},
      {"names equal ignoring case",
       {"PSC_", "tCaseTwinRecord", "Číselník PSČ"_w, 2, 37, 2, DescribeCaseTwins},
       "duplicate name KOD"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string failures = FailuresOf(c.row);
    if (c.failure == nullptr)
      EXPECT_EQ(failures, "");
    else
      EXPECT_NE(failures.find(c.failure), std::string::npos) << failures;
  }
}

}  // namespace
}  // namespace qir
