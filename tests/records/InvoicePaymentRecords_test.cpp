/*
 * Checks the payment and advance records of issued and received invoices. Each record must agree
 * with its index row, and chosen fields must sit at the byte offsets the posting writes. The
 * received payment must repeat the issued payment's field list. Each test only reads describe
 * routines, with no shared state.
 */
#include "records/InvoicePaymentRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RecordCheck.h"

namespace qir {
namespace {

TEST(InvoicePaymentRecords, RecordsMatchTheirIndexRows) {
  test::ExpectRecordsSound(kInvoicePaymentRecordRows.Rows());
}

TEST(InvoicePaymentRecords, FieldsLieWhereThePostingWritesThem) {
  // Both payment records hold the same fields at different offsets. The gap is 4 bytes at the
  // invoice number and grows to 9 after it, because STR15 is five bytes wider than STR10: Uhrada
  // at 57 against UHRADA at 66, UHRADA_MENA at 93 against 102.
  const test::tFieldOffset cases[] = {
      {"FaUF", DescribeIssuedInvoicePaymentFields, "CisloFa", 21, "STR10"},
      {"FaUF", DescribeIssuedInvoicePaymentFields, "Uhrada", 57, "DOUBLE"},
      {"FaUF", DescribeIssuedInvoicePaymentFields, "UHRADA_MENA", 93, "DOUBLE"},
      {"FaUF", DescribeIssuedInvoicePaymentFields, "DD_ZFa_PasmoDPH0", 155, "BYTE"},
      {"FaUF", DescribeIssuedInvoicePaymentFields, "DD_ZFa_Zapocet_BezDphEUR4", 677, "DOUBLE"},
      {"LFUF", DescribeReceivedInvoicePaymentFields, "CISLO_FA", 25, "STR15"},
      {"LFUF", DescribeReceivedInvoicePaymentFields, "UHRADA", 66, "DOUBLE"},
      {"LFUF", DescribeReceivedInvoicePaymentFields, "UHRADA_MENA", 102, "DOUBLE"},
      {"LFUF", DescribeReceivedInvoicePaymentFields, "DD_ZFa_PasmoDPH0", 164, "BYTE"},
      {"FaZF", DescribeIssuedInvoiceAdvanceFields, "Zaloha", 97, "DOUBLE"},
      {"FaZF", DescribeIssuedInvoiceAdvanceFields, "Zapocet_PasmoDPH_0", 130, "BYTE"},
      {"FaZF", DescribeIssuedInvoiceAdvanceFields, "Zapocet_BezDPH_EUR_4", 337, "DOUBLE"},
  };
  test::ExpectFieldOffsets(cases);
}

// The received-invoice payment has the issued one's fields in the same order,
// written in capitals with underscores, after its own STATUS, and names the
// supplier where the issued one names the customer.
TEST(InvoicePaymentRecords, ReceivedPaymentFollowsTheIssuedOneFieldByField) {
  // fold turns a name into capitals without underscores and renames a leading ODBERATEL to
  // DODAVATEL. This makes Uhrada equal UHRADA, and an ODBERATEL field equal its DODAVATEL twin.
  const auto fold = [](std::string s) {
    std::string r;
    for (char c : s)
      if (c != '_') r += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // rfind from position 0 tests only for the prefix, and replace(0, 9, ...) swaps exactly the
    // nine letters of ODBERATEL.
    if (r.rfind("ODBERATEL", 0) == 0) r.replace(0, 9, "DODAVATEL");
    return r;
  };
  const std::vector<std::string> issued = test::DescribedNames(DescribeIssuedInvoicePaymentFields);
  const std::vector<std::string> received = test::DescribedNames(DescribeReceivedInvoicePaymentFields);
  // The received record has one extra field, STATUS, at the front, so received[i + 1] pairs with
  // issued[i].
  ASSERT_EQ(received.size(), issued.size() + 1);
  EXPECT_EQ(received.front(), "STATUS");
  // Only the first 15 issued names differ in spelling, so only they are compared folded.
  for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(fold(received[i + 1]), fold(issued[i])) << issued[i];
  // From position 15 on, names must match exactly without folding.
  for (std::size_t i = 15; i < issued.size(); ++i) EXPECT_EQ(received[i + 1], issued[i]);
}

}  // namespace
}  // namespace qir
