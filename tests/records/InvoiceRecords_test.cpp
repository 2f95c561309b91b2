/*
 * Checks the invoice header, line, item and instalment record descriptions of issued and received
 * invoices. It covers agreement with their index rows, the byte offsets and types of fields other
 * modules read, and the order of numbered field runs. It also covers the cutting of long group
 * tags and how a prefix passed to a describe routine reaches embedded groups. All checks go
 * through the RecordCheck helpers and share no state.
 */
#include "records/InvoiceRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "tests/support/RecordCheck.h"

namespace qir {
namespace {

// kInvoiceRecordRows covers every invoice record; each row's record must agree with its index row.
TEST(InvoiceRecords, RecordsMatchTheirIndexRows) { test::ExpectRecordsSound(kInvoiceRecordRows.Rows()); }

// Where a field lands in the registered field list: its byte offset and its
// type name, which together fix the columns the other modules read.
TEST(InvoiceRecords, FieldsLieWhereTheOtherModulesReadThem) {
  // Offsets are zero-based byte positions, and neighbouring rows show field sizes. For example,
  // LFHL's CASTKA_CELKEM, CASTKA_NEZAPL, CASTKA_PRIKAZU and CASTKA_UHRAD at 709, 717, 725 and 733
  // take eight bytes per DOUBLE.
  const test::tFieldOffset cases[] = {
      {"FAHL", DescribeIssuedInvoiceHeaderFields, "PoslUpominka", 902, "BYTE"},
      {"FAHL", DescribeIssuedInvoiceHeaderFields, "1Datum", 903, "STR10"},
      {"FAHL", DescribeIssuedInvoiceHeaderFields, "5FORMULAR", 1802, "STR200"},
      {"FAHL", DescribeIssuedInvoiceHeaderFields, "CastkaCelkem", 2003, "DOUBLE"},
      {"FAHL", DescribeIssuedInvoiceHeaderFields, "NezaplacenaCastka", 2011, "DOUBLE"},
      {"FAHL", DescribeIssuedInvoiceHeaderFields, "NazevMeny", 2019, "STR3"},
      {"FAHL", DescribeIssuedInvoiceHeaderFields, "ExportOut", 2044, "WORD"},
      {"FAHL", DescribeIssuedInvoiceHeaderFields, "CASTKA_PRIKAZU", 2105, "DOUBLE"},
      {"FAHL", DescribeIssuedInvoiceHeaderFields, "KR_K_DATU", 2113, "STR10"},
      {"FAHL", DescribeIssuedInvoiceHeaderFields, "NEZAPLACENO_CIZI_MENA", 2140, "DOUBLE"},
      {"FAHL", DescribeIssuedInvoiceHeaderFields, "PS_CASTKA5", 2342, "DOUBLE"},
      {"FAHL", DescribeIssuedInvoiceHeaderFields, "Nenabizet_k_zapoctu", 2939, "BOOLEAN"},
      {"FAPO", DescribeIssuedInvoiceLineFields, "Poznamka", 128, "BYTE"},
      {"FAPO", DescribeIssuedInvoiceLineFields, "URTypRadku", 147, "WORD"},
      {"FAPO", DescribeIssuedInvoiceLineFields, "UREvid_Cislo_DD", 320, "STR60"},
      {"FAPO", DescribeIssuedInvoiceLineFields, "PASMO_DPH_K_PDP", 394, "BYTE"},
      {"FAFP", DescribeInvoiceItemLineFields, "FPCisloFP", 108, "LONGINT"},
      {"FAFP", DescribeInvoiceItemLineFields, "FPZuctujStred", 246, "LONGINT"},
      {"FAFP", DescribeInvoiceItemLineFields, "FPFiller_1_String", 613, "STRING"},
      {"FCFP", DescribeInvoiceItemFields, "ZuctujSu", 134, "WORD"},
      {"FCFP", DescribeInvoiceItemFields, "Filler_0_Word", 245, "WORD"},
      {"LFHL", DescribeReceivedInvoiceHeaderFields, "NAZEV_MENY", 113, "STR3"},
      {"LFHL", DescribeReceivedInvoiceHeaderFields, "KURZ", 117, "DOUBLE"},
      {"LFHL", DescribeReceivedInvoiceHeaderFields, "PSC_FINURAD", 597, "STR6"},
      {"LFHL", DescribeReceivedInvoiceHeaderFields, "CASTKA_CELKEM", 709, "DOUBLE"},
      {"LFHL", DescribeReceivedInvoiceHeaderFields, "CASTKA_NEZAPL", 717, "DOUBLE"},
      {"LFHL", DescribeReceivedInvoiceHeaderFields, "CASTKA_PRIKAZU", 725, "DOUBLE"},
      {"LFHL", DescribeReceivedInvoiceHeaderFields, "CASTKA_UHRAD", 733, "DOUBLE"},
      {"LFHL", DescribeReceivedInvoiceHeaderFields, "EXPORT_OUT", 802, "BYTE"},
      {"LFHL", DescribeReceivedInvoiceHeaderFields, "KR_K_DATU", 803, "STR10"},
      {"LFHL", DescribeReceivedInvoiceHeaderFields, "NEZAPLACENO_CIZI_MENA", 830, "DOUBLE"},
      {"LFHL", DescribeReceivedInvoiceHeaderFields, "PS_DATUM1", 863, "STR10"},
      {"LFHL", DescribeReceivedInvoiceHeaderFields, "Nenabizet_k_zapoctu", 1556, "BOOLEAN"},
      {"LFPO", DescribeReceivedInvoiceLineFields, "VETA_URTypRadku", 103, "WORD"},
      {"LFPO", DescribeReceivedInvoiceLineFields, "ZALOHA_ZAPPasmoDPH", 382, "BYTE"},
      {"LFPO", DescribeReceivedInvoiceLineFields, "ZALOHA_ZAPZap_BezDPH_EUR", 480, "DOUBLE"},
      {"LFPO", DescribeReceivedInvoiceLineFields, "Rozpocet_343_koef", 505, "BYTE"},
      {"LCFP", DescribeReceivedInvoiceItemFields, "ZUCTUJSu", 93, "WORD"},
      {"LCFP", DescribeReceivedInvoiceItemFields, "Filler_0_Word", 207, "WORD"},
      {"LSPK", DescribeInstalmentFields, "VS", 47, "STR10"},
  };
  test::ExpectFieldOffsets(cases);
}

TEST(InvoiceRecords, NumberedRunsAndTheSeparateFourthNameLine) {
  const std::vector<std::string> fahl = test::DescribedNames(DescribeIssuedInvoiceHeaderFields);
  // The first and last names pin both ends of the FAHL list, so a field added before Identifikace
  // or after Nenabizet_k_zapoctu fails here.
  EXPECT_EQ(fahl.front(), "Identifikace");
  EXPECT_EQ(fahl.back(), "Nenabizet_k_zapoctu");
  // at gives a name's position in the list. A missing name yields fahl.size(), so the comparisons
  // below fail rather than read out of range.
  const auto at = [&](const char* name) { return std::find(fahl.begin(), fahl.end(), name) - fahl.begin(); };
  // PRIJEM1..3 stand together; PRIJEM4 and ODB1d were added at the end of the record.
  EXPECT_EQ(at("PRIJEM2"), at("PRIJEM1") + 1);
  EXPECT_EQ(at("PRIJEM3"), at("PRIJEM1") + 2);
  EXPECT_EQ(at("PRIJEM4"), at("ODB1d") + 1);
  // ODB1d, and with it PRIJEM4, must come after NEZAPLACENO_CIZI_MENA, the field at offset 2140.
  EXPECT_GT(at("ODB1d"), at("NEZAPLACENO_CIZI_MENA"));
  // The periodic due dates repeat as pairs.
  EXPECT_EQ(at("PS_CASTKA1"), at("PS_DATUM1") + 1);
  // Each pair takes two positions: PS_DATUM1 at p, PS_CASTKA1 at p + 1 and PS_DATUM2 at p + 2.
  EXPECT_EQ(at("PS_DATUM2"), at("PS_DATUM1") + 2);

  const std::vector<std::string> lfhl = test::DescribedNames(DescribeReceivedInvoiceHeaderFields);
  // These fixed positions pin how many fields stand before the supplier name lines; one field
  // added or removed ahead of them shifts both.
  EXPECT_EQ(lfhl[19], "NAZ_FIRM1_DOD");
  EXPECT_EQ(lfhl[21], "NAZ_FIRM3_DOD");
}

// The advance-offset group keeps 10 characters of its tag "ZALOHA_ZAPOCET".
TEST(InvoiceRecords, LongGroupTagIsCutByTheGroup) {
  const std::vector<std::string> names = test::DescribedNames(DescribeReceivedInvoiceLineFields);
  // ZALOHA_ZAPOCET has 14 characters. The group keeps its first ten, ZALOHA_ZAP, so no name may
  // carry the whole tag.
  for (const std::string& n : names) EXPECT_EQ(n.find("ZALOHA_ZAPOCET"), std::string::npos) << n;
  // Exactly 14 names start with the cut tag; a field added to or dropped from the group changes
  // this count.
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.rfind("ZALOHA_ZAP", 0) == 0; }),
            14);
}

// An embedding record passes its prefix on to the groups and records inside.
TEST(InvoiceRecords, PrefixReachesEmbeddedGroups) {
  // With prefix FA_, names from the numbered runs (1Datum) and the periodic pairs (PS_CASTKA5) get
  // it as well as plain fields.
  const std::vector<std::string> header = test::DescribedNames(DescribeIssuedInvoiceHeaderFields, "FA_");
  EXPECT_NE(std::find(header.begin(), header.end(), "FA_1Datum"), header.end());
  EXPECT_NE(std::find(header.begin(), header.end(), "FA_KR_MNOZSTVI"), header.end());
  EXPECT_NE(std::find(header.begin(), header.end(), "FA_PS_CASTKA5"), header.end());

  const std::vector<std::string> itemLine = test::DescribedNames(DescribeInvoiceItemLineFields, "X");
  // The prefix X goes ahead of the FP tag rather than replacing it, both for the field at position
  // 9 and for the last field, the filler.
  EXPECT_EQ(itemLine[9], "XFPCisloFP");
  EXPECT_EQ(itemLine.back(), "XFPFiller_1_String");

  // A prefix longer than 10 characters is cut first; the posting group then
  // cuts prefix and tag together to its own 10, so the tag "UR" is lost.
  const std::vector<std::string> line = test::DescribedNames(DescribeIssuedInvoiceLineFields, "ABCDEFGHIJKL");
  // The twelve-character prefix is cut to ten, ABCDEFGHIJ, and put before Identifikace unchanged.
  EXPECT_EQ(line.front(), "ABCDEFGHIJIdentifikace");
  // ABCDEFGHIJ plus UR makes twelve characters, and the posting group cuts that to ten. What
  // remains is ABCDEFGHIJ, so TypRadku follows it directly where the unprefixed name is
  // URTypRadku.
  EXPECT_EQ(line[17], "ABCDEFGHIJTypRadku");
}

}  // namespace
}  // namespace qir
