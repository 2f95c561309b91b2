/*
 * Checks the field-group describe routines through the test helpers, which run a routine with a
 * tag that is prefixed to every field name. The first test compares each group's name count, total
 * record width and first and last names with a table; the second checks by index that repeated
 * groups are laid out one whole repetition after another.
 */
#include "records/Groups.h"

#include <gtest/gtest.h>

#include "records/Files.h"
#include "tests/support/RecordCheck.h"

namespace qir {
namespace {

TEST(Groups, EveryGroupRegistersItsFieldsAndWidth) {
  struct tCase {
    const char* name;
    tDescribeRoutine describe;
    const char* tag;
    std::size_t fields;
    int width;
    const char* first;
    const char* last;
  };
  // The counts and widths agree across related rows: five reminders give 15 fields, three per
  // reminder, and a width of 1100, which is 5 × 220.
  const tCase cases[] = {
      {"posting line", DescribePostingLineFields, "UR", 22, 234, "URTypRadku", "UREvid_Cislo_DD"},
      {"account assignment", DescribeAccountAssignmentFields, "Zuctuj", 3, 8, "ZuctujSu", "ZuctujStred"},
      {"VAT kinds per band", DescribeVatKindsPerBandFields, "DphP_", 6, 12, "DphP_DPH0", "DphP_DPH5"},
      {"rights passwords", DescribeRightsPasswordFields, "Prava", 11, 90, "PravaHeslo1", "PravaFILLER"},
      {"time stamp", DescribeTimeStampFields, "SALDO_PAR", 6, 12, "SALDO_PAR_Year", "SALDO_PAR_Sec"},
      {"envelope address", DescribeEnvelopeAddressFields, "", 8, 228, "OBALKA_Firma1", "OBALKA_Stat"},
      {"bank connections", DescribeBankConnectionFields, "", 10, 1470, "BANK_SPOJENI_1", "ADRESA_BANKY_5"},
      {"reminder", DescribeReminderFields, "3", 3, 220, "3Datum", "3FORMULAR"},
      {"five reminders", DescribeRemindersFields, "", 15, 1100, "1Datum", "5FORMULAR"},
      {"rate at a date", DescribeRateAtDateFields, "KR_", 3, 27, "KR_K_DATU", "KR_MNOZSTVI"},
      {"advance offset", DescribeAdvanceOffsetFields, "", 14, 106, "PasmoDPH", "Zap_BezDPH_EUR"},
      {"payment VAT", DescribePaymentVatFields, "DD_ZFa_", 70, 530, "DD_ZFa_PasmoDPH0",
       "DD_ZFa_Zapocet_BezDphEUR4"},
      {"advance-settlement VAT", DescribeAdvanceSettlementVatFields, "Zapocet_", 35, 215,
       "Zapocet_PasmoDPH_0", "Zapocet_BezDPH_EUR_4"},
      {"reserve", DescribeReserveFields, "", 4, 516, "Filler_0_Word", "Filler_1_String"},
  };
  for (const tCase& c : cases) {
    // Each failure report carries the case name, so the failing group can be told apart.
    SCOPED_TRACE(c.name);
    const tFieldList fields = test::DescribedFields(c.describe, c.tag);
    const std::vector<std::string> names = test::DescribedNames(c.describe, c.tag);
    // The test stops here on a count mismatch, so front() and back() are never read from a list of
    // the wrong length or an empty one.
    ASSERT_EQ(names.size(), c.fields);
    EXPECT_EQ(test::RecordWidth(fields), c.width);
    EXPECT_EQ(names.front(), c.first);
    EXPECT_EQ(names.back(), c.last);
  }
}

// The repetitions of a breakdown follow one another whole: all of band 0, then band 1.
TEST(Groups, VatBreakdownsRepeatBandByBand) {
  // With 70 fields over bands 0 to 4, each band has 14, so index 13 ends band 0 and index 14
  // starts band 1.
  const std::vector<std::string> pay = test::DescribedNames(DescribePaymentVatFields, "DD_ZFa_");
  EXPECT_EQ(pay[13], "DD_ZFa_Zapocet_BezDphEUR0");
  EXPECT_EQ(pay[14], "DD_ZFa_PasmoDPH1");
  EXPECT_EQ(pay[6], "DD_ZFa_Uhrada_BezDPH_EUR0");
  // There are 35 fields, so 7 per band. With an empty tag the names carry no "Zapocet_" prefix.
  const std::vector<std::string> settle = test::DescribedNames(DescribeAdvanceSettlementVatFields, "");
  EXPECT_EQ(settle[6], "BezDPH_EUR_0");
  EXPECT_EQ(settle[7], "PasmoDPH_1");
  // Each of the five connections has two fields, the connection and the bank address.
  const std::vector<std::string> banks = test::DescribedNames(DescribeBankConnectionFields, "");
  EXPECT_EQ(banks[1], "ADRESA_BANKY_1");
  EXPECT_EQ(banks[2], "BANK_SPOJENI_2");
}

}  // namespace
}  // namespace qir
