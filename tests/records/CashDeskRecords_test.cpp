/*
 * Checks the cash-desk record descriptions. Each index row passes the shared record checks, and
 * sampled fields have the expected offset and type name in their file's record. The tax bands of
 * the document header follow one another as base-and-tax pairs. A record dump of the cash desk
 * leaves out its password fields while still showing the rest.
 */
#include "records/CashDeskRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "tests/support/RecordCheck.h"

namespace qir {
namespace {

TEST(CashDeskRecords, RecordsMatchTheirIndexRows) { test::ExpectRecordsSound(kCashDeskRecordRows.Rows()); }

TEST(CashDeskRecords, FieldsLieWhereTheCashModuleReadsThem) {
  // Each case gives the file name, describe routine, field, byte offset and type name; the 80
  // bytes from PravaHeslo1 at 161 to PravaFILLER at 241 hold the rights passwords.
  const test::tFieldOffset cases[] = {
      {"POKL", DescribeCashDeskFields, "DphP_DPH0", 109, "WORD"},
      {"POKL", DescribeCashDeskFields, "PravaHeslo1", 161, "STR7"},
      {"POKL", DescribeCashDeskFields, "PravaFILLER", 241, "STR9"},
      {"POKL", DescribeCashDeskFields, "DphZaoV_DPH5", 275, "WORD"},
      {"POKL", DescribeCashDeskFields, "Filler_0_Word", 278, "WORD"},
      {"POKL", DescribeCashDeskFields, "Moje_MATCH_CODE", 794, "STR10"},
      {"POKL", DescribeCashDeskFields, "Cislo_provoz", 1588, "INTEGER"},
      {"POKL", DescribeCashDeskFields, "Cert_heslo", 1848, "STR60"},
      {"POKL", DescribeCashDeskFields, "KorespondujiciPokladna", 2169, "WORD"},
      {"PDHl", DescribeCashDocHeaderFields, "PLATBA_PREDEM_KLIC", 794, "STR15"},
      {"PDHl", DescribeCashDocHeaderFields, "PKP2", 1094, "STR172"},
      {"PDHl", DescribeCashDocHeaderFields, "Zakl_Dan1", 1278, "DOUBLE"},
      {"PDHl", DescribeCashDocHeaderFields, "Dan3", 1318, "DOUBLE"},
      {"PDHl", DescribeCashDocHeaderFields, "Pouzit_zboz3", 1350, "DOUBLE"},
      {"PDHl", DescribeCashDocHeaderFields, "DOKUMENTY5", 1794, "STR100"},
      {"PDPo", DescribeCashDocLineFields, "UR_TypRadku", 22, "WORD"},
      {"PDPo", DescribeCashDocLineFields, "TextRadku", 256, "STR30"},
      {"PDPo", DescribeCashDocLineFields, "PDP_KoefMJ", 586, "DOUBLE"},
      {"POPr", DescribeCashCaseFields, "ZuctujSu", 92, "WORD"},
      {"POPr", DescribeCashCaseFields, "cerp_zust", 679, "BOOLEAN"},
      {"PCUP", DescribePaymentPurposeFields, "UCEL_PLATBY", 4, "STR50"},
  };
  test::ExpectFieldOffsets(cases);
}

TEST(CashDeskRecords, TaxBandsRepeatAsPairs) {
  const std::vector<std::string> names = test::DescribedNames(DescribeCashDocHeaderFields);
  // Names 63 to 68 are the bands; with 8-byte doubles, Zakl_Dan1 at 1278 puts Dan3, five fields
  // on, at 1318, as the offset cases above expect.
  const std::vector<std::string> bands(names.begin() + 63, names.begin() + 69);
  EXPECT_EQ(bands, (std::vector<std::string>{"Zakl_Dan1", "Dan1", "Zakl_Dan2", "Dan2", "Zakl_Dan3", "Dan3"}));
}

// The cash desk keeps the certificate password and the rights passwords in
// its record; a record dump (the data-error report, the journal) shows the
// other fields but never those.
TEST(CashDeskRecords, PasswordsStayOutOfRecordDumps) {
  const tFieldList fields = test::DescribedFields(DescribeCashDeskFields);
  TCashDeskRecord desk{};
  desk.Pokladna = 7;
  desk.Cert_jmeno = "pokladna.p12";
  desk.Cert_heslo = "TajneHeslo";
  // Indexes 0 and 9 are the first and last rights passwords, PravaHeslo1 and PravaHeslo10.
  desk.Prava.Heslo[0] = "abc1234";
  desk.Prava.Heslo[9] = "xyz";
  const std::vector<std::string> lines = RecordDumpLines(fields, &desk);
  ASSERT_EQ(lines.size(), fields.size() - 11);  // Cert_heslo and PravaHeslo1..10
  bool sawCertificate = false;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("TajneHeslo"), std::string::npos) << line;
    EXPECT_EQ(line.find("abc1234"), std::string::npos) << line;
    // rfind from position 0 only matches at the start, so no line may begin with a rights-password
    // name.
    EXPECT_EQ(line.rfind("PravaHeslo", 0), std::string::npos) << line;
    if (line == "Cert_jmeno=pokladna.p12") sawCertificate = true;
  }
  EXPECT_TRUE(sawCertificate);
  // Dump lines take the form name=value, and the Pokladna line comes first.
  EXPECT_EQ(lines.front(), "Pokladna=7");
  EXPECT_TRUE(IsSecretField("Cert_heslo"));
  EXPECT_TRUE(IsSecretField("PravaHeslo10"));
  // PravaFILLER shares the Prava prefix with the passwords, so a field counts as secret by more
  // than that prefix.
  EXPECT_FALSE(IsSecretField("PravaFILLER"));
}

}  // namespace
}  // namespace qir
