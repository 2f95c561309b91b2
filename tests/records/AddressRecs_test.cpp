/*
 * Checks the address record descriptions. The index rows pass the shared record checks, and named
 * fields sit at the expected field number and offset. An "EA" prefix renames every field of the
 * external address without moving it or changing its type. Values written into the
 * external-address struct land at the byte offsets the description gives.
 */
#include "records/AddressRecs.h"

#include <gtest/gtest.h>

#include "tests/support/RecordCheck.h"

namespace qir {
namespace {

using test::PlaceOf;
using test::tFieldPlace;

TEST(AddressRecs, RecordsMatchTheirIndexRows) { test::ExpectRecordsSound(kAddressRecordRows.Rows()); }

// Field numbers and offsets as the shared file format has them, at the
// points where runs, blocks and groups begin and end.
TEST(AddressRecs, FieldsLieWhereTheFileFormatPutsThem) {
  struct tCase {
    const char* name;
    tDescribeRoutine describe;
    std::string_view prefix;
    tFieldPlace place;
  };
  // A prefixed case uses the prefixed name but keeps the unprefixed place, so EAOBALKA_Firma1 lies
  // at {133, 2010} like OBALKA_Firma1.
  const tCase cases[] = {
      {"MATCH_CODE", DescribeExternalAddressFields, "", {0, 0}},
      {"NAZ_FIRM3", DescribeExternalAddressFields, "", {7, 102}},
      {"POZN14", DescribeExternalAddressFields, "", {36, 950}},
      {"EMail_KOMU1", DescribeExternalAddressFields, "", {41, 1029}},
      {"EMail_ADRESA1", DescribeExternalAddressFields, "", {42, 1060}},
      {"EMail_KOMU2", DescribeExternalAddressFields, "", {43, 1111}},
      {"EMail_ADRESA5", DescribeExternalAddressFields, "", {50, 1388}},
      {"NOTES", DescribeExternalAddressFields, "", {53, 1494}},
      {"SLEVY0PROCENTO", DescribeExternalAddressFields, "", {62, 1632}},
      {"SLEVY0KTG", DescribeExternalAddressFields, "", {63, 1640}},
      {"SLEVY20PC", DescribeExternalAddressFields, "", {124, 1904}},
      {"EX_LINE_SLEVA", DescribeExternalAddressFields, "", {125, 1905}},
      {"OBALKA_Firma1", DescribeExternalAddressFields, "", {133, 2010}},
      {"OBALKA_Stat", DescribeExternalAddressFields, "", {140, 2207}},
      {"SPZvozu", DescribeExternalAddressFields, "", {147, 2384}},
      {"SIPO", DescribeExternalAddressFields, "", {148, 2395}},
      {"BANK_SPOJENI_1", DescribeExternalAddressFields, "", {153, 2711}},
      {"ADRESA_BANKY_5", DescribeExternalAddressFields, "", {162, 4040}},
      {"EPAR", DescribeExternalAddressFields, "", {166, 4188}},
      {"EAMATCH_CODE", DescribeExternalAddressFields, "EA", {0, 0}},
      {"EAOBALKA_Firma1", DescribeExternalAddressFields, "EA", {133, 2010}},
      {"EAEPAR", DescribeExternalAddressFields, "EA", {166, 4188}},
      {"MATCH_CODE", DescribeOwnAddressFields, "", {0, 0}},
      {"OBCH_REJ2", DescribeOwnAddressFields, "", {11, 241}},
      {"POZN6", DescribeOwnAddressFields, "", {25, 592}},
      {"FIN_URAD", DescribeOwnAddressFields, "", {26, 628}},
      {"E_MAIL_KOMU1", DescribeOwnAddressFields, "", {33, 727}},
      {"E_MAIL_ADRESA5", DescribeOwnAddressFields, "", {42, 1086}},
      {"IBAN", DescribeOwnAddressFields, "", {43, 1137}},
      {"FILLER", DescribeOwnAddressFields, "", {51, 1247}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceOf(test::DescribedFields(c.describe, c.prefix), c.name), c.place);
  }
}

// The print record of an external address carries "EA" on every field.
TEST(AddressRecs, ExternalAddressUnderAPrefix) {
  const tFieldList fields = test::DescribedFields(DescribeExternalAddressFields, "EA");
  // EPAR, at field 166, is the last of these 167 fields.
  ASSERT_EQ(fields.size(), 167u);
  EXPECT_EQ(test::RecordWidth(fields), 4259);
  for (const tFieldNode& f : fields) EXPECT_EQ(f.Name.view().substr(0, 2), "EA") << f.Name.str();
  // Field 53 is NOTES in the table above, and the prefix leaves its type name as it was.
  EXPECT_EQ(fields[53].TypeName, "ANSISTRING");
}

TEST(AddressRecs, RecordValuesLieInTheirFields) {
  // Value-initialised so that every byte not set below is zero.
  tVetaExtAdresa rec{};
  // Array index 20 is the field named SLEVY20PC, placed at 1904, so the SLEVY names count from
  // zero.
  rec.SLEVY[20].PC = 7;
  // Index 4 of Spojeni is the field named ADRESA_BANKY_5 at 4040, so here the names count from
  // one.
  rec.Spojeni.Spojeni[4].ADRESA_BANKY = "Praha";
  rec.EPAR = "E";
  const auto* bytes = reinterpret_cast<const unsigned char*>(&rec);
  EXPECT_EQ(bytes[1904], 7);
  // The string is stored after a length byte: "Praha" puts 5 at 4040 and its first letter at 4041,
  // and "E" in EPAR puts 1 at 4188.
  EXPECT_EQ(bytes[4040], 5);
  EXPECT_EQ(bytes[4041], 'P');
  EXPECT_EQ(bytes[4188], 1);
}

}  // namespace
}  // namespace qir
