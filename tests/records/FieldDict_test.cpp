/*
 * Checks the field dictionary: QIR_BLOCK and QIR_RECORD build a record struct and its field
 * description from one X-macro list, whose entries FIELD, FIELDS, GROUP, GROUPS and BLOCKS expand
 * to field names in record order. The static_asserts pin the layout at compile time. The tests
 * cover the generated names, the cutting of prefixes and whole names, the numbering of name
 * patterns, and that secret fields stay out of record dumps.
 */
#include "records/FieldDict.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "base/Cp1250.h"
#include "records/Files.h"
#include "records/Groups.h"
#include "tests/support/RecordCheck.h"

namespace qir {

// A record with every kind of entry.
#define QIR_tSampleBlock(X)                    \
  X(FIELD, Procento, "SLEVY#PROCENTO", DOUBLE) \
  X(GROUP, Ucet, "POD#", tAccountAssignmentGroup)
// A block of eight data bytes plus an account group, repeated by the BLOCKS entry below.
QIR_BLOCK(tSampleBlock, QIR_tSampleBlock);

#define QIR_tSampleRecord(X)                     \
  X(FIELD, KOD, "KOD", STR<4>)                   \
  X(FIELDS, POZN, "POZN#", STR<2>, 1, 2)         \
  X(FIELDS, DAL, "DAL##", BOOLEAN, 9, 2)         \
  X(GROUP, Saldo, "SALDO_PAR", tTimeStampGroup)  \
  X(GROUPS, Upominka, "#", tReminderGroup, 1, 2) \
  X(BLOCKS, Slevy, tSampleBlock, 0, 2)           \
  X(FIELD, Heslo, "Heslo", SECRET_STR<7>)        \
  X(FIELD, NOTES, "NOTES", ANSISTRING)
QIR_RECORD(tSampleRecord, QIR_tSampleRecord);

// In list order: STR<4> as a length byte plus 4 is 5; two STR<2> of 3; two BOOLEAN of 1; a 12-byte
// time stamp; two 220-byte reminder groups; two 16-byte blocks; SECRET_STR<7> of 8; and 4 for the
// ANSISTRING.
static_assert(sizeof(tSampleRecord) == 5 + 2 * 3 + 2 + 12 + 2 * 220 + 2 * 16 + 8 + 4);
// Six time-stamp fields, three per reminder group and four per block are counted as separate
// fields.
static_assert(kFieldCount<tSampleRecord> == 1 + 2 + 2 + 6 + 6 + 2 * 4 + 1 + 1);
// 13 = 5 + 3 + 3 + 1 + 1, and 465 = 13 + 12 + 2 × 220, so the fields are packed without padding.
QIR_FIELD_AT(tSampleRecord, Saldo, 13);
QIR_FIELD_AT(tSampleRecord, Slevy, 465);

namespace {

// Adapts the template to the tDescribeRoutine form the support helpers take.
void DescribeSample(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tSampleRecord>(prefix, file);
}

using test::DescribedFields;
using test::DescribedNames;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// DAL## numbered from 9 gives DAL09 and DAL10. The group run with pattern "#" puts its number in
// front of each member, and blocks count from 0.
TEST(FieldDict, EveryKindOfEntryRegistersItsNamesInRecordOrder) {
  EXPECT_THAT(
      DescribedNames(DescribeSample),
      ElementsAre("KOD", "POZN1", "POZN2", "DAL09", "DAL10", "SALDO_PAR_Year", "SALDO_PAR_Month",
                  "SALDO_PAR_Day", "SALDO_PAR_Hour", "SALDO_PAR_Min", "SALDO_PAR_Sec", "1Datum", "1Castka",
                  "1FORMULAR", "2Datum", "2Castka", "2FORMULAR", "SLEVY0PROCENTO", "POD0Su", "POD0Ae",
                  "POD0Stred", "SLEVY1PROCENTO", "POD1Su", "POD1Ae", "POD1Stred", "Heslo", "NOTES"));
  const tFieldList fields = DescribedFields(DescribeSample);
  // The described widths must add up to the struct size, so offsets found by summing widths match
  // the real record.
  EXPECT_EQ(test::RecordWidth(fields), static_cast<int>(sizeof(tSampleRecord)));
  // STR<2> is described as STR2.
  EXPECT_EQ(fields[1].TypeName, "STR2");
  EXPECT_EQ(fields[3].TypeName, "BOOLEAN");
  EXPECT_EQ(fields.back().TypeName, "ANSISTRING");
}

// A record routine keeps 10 prefix characters and a group under it keeps 20; the reserve keeps the
// whole 12. Some routines also cut their own tag to 10: "ZALOHA_ZAPOCET" becomes "ZALOHA_ZAP" and
// "DPH_Naklady" becomes "DPH_Naklad".
TEST(FieldDict, PrefixesAreCutToTheRoutinesLimit) {
  struct tCase {
    const char* name;
    tDescribeRoutine describe;
    std::string_view prefix;
    std::size_t index;  // of the field looked at
    const char* expected;
  };
  const tCase cases[] = {
      {"record keeps 10 of a 12-character prefix", DescribeSample, "ABCDEFGHIJKL", 0, "ABCDEFGHIJKOD"},
      {"group under a cut record prefix keeps 20", DescribeSample, "ABCDEFGHIJKL", 5,
       "ABCDEFGHIJSALDO_PAR_Year"},
      {"group tag after a prefix", DescribeSample, "UR_", 5, "UR_SALDO_PAR_Year"},
      {"numbered group under a prefix", DescribeSample, "EA", 11, "EA1Datum"},
      {"block group under a prefix", DescribeSample, "X", 18, "XPOD0Su"},
      {"time stamp keeps 20", DescribeTimeStampFields, "UR_SALDO_PAR", 5, "UR_SALDO_PAR_Sec"},
      {"time stamp cuts past 20", DescribeTimeStampFields, "ABCDEFGHIJKLMNOPQRSTUV", 0,
       "ABCDEFGHIJKLMNOPQRST_Year"},
      {"reserve keeps more than 10", DescribeReserveFields, "ABCDEFGHIJKL", 3, "ABCDEFGHIJKLFiller_1_String"},
      {"advance offset cuts its tag", DescribeAdvanceOffsetFields, "ZALOHA_ZAPOCET", 0, "ZALOHA_ZAPPasmoDPH"},
      {"advance offset last name", DescribeAdvanceOffsetFields, "ZALOHA_ZAPOCET", 13,
       "ZALOHA_ZAPZap_BezDPH_EUR"},
      {"VAT kinds cut their tag", DescribeVatKindsPerBandFields, "DPH_Naklady", 0, "DPH_NakladDPH0"},
      {"envelope with a tag", DescribeEnvelopeAddressFields, "EA", 7, "EAOBALKA_Stat"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> names = DescribedNames(c.describe, c.prefix);
    ASSERT_LT(c.index, names.size());
    EXPECT_EQ(names[c.index], c.expected);
  }
}

// The 20-character prefix plus "Filler_0_String" is 35 characters, cut to the first 30.
TEST(FieldDict, LongNamesAreCutTo30Characters) {
  const std::vector<std::string> names = DescribedNames(DescribeReserveFields, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(names[1], "ABCDEFGHIJKLMNOPQRSTFiller_0_S");
}

// "#" takes the number as written, even when it has more digits; "##" pads it to two; -1 leaves a
// pattern without hashes as it is.
TEST(FieldDict, NumberedNames) {
  struct tCase {
    const char* pattern;
    int number;
    const char* expected;
  };
  const tCase cases[] = {{"POZN#", 14, "POZN14"}, {"VYKAZY##", 1, "VYKAZY01"},
                         {"DAL##", 51, "DAL51"},  {"SLEVY#PROCENTO", 20, "SLEVY20PROCENTO"},
                         {"#", 3, "3"},           {"KOD", -1, "KOD"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(NumberedName(c.pattern, c.number), c.expected);
  }
}

TEST(FieldDict, PasswordsStayOutOfRecordDumps) {
  // Every dumped name carries the "P_" prefix, and IsSecretField is then asked about prefixed
  // names.
  const tFieldList fields = DescribedFields(DescribeSample, "P_");
  EXPECT_TRUE(IsSecretField("P_Heslo"));
  EXPECT_FALSE(IsSecretField("P_KOD"));

  tSampleRecord rec{};
  rec.KOD = "Žlu"_w;
  rec.DAL[1] = true;
  rec.Saldo.Year = 2024;
  rec.Slevy[1].Procento = 12.5;
  // Only the password field holds "tajne", so its absence from every line shows the field was
  // dropped.
  rec.Heslo = "tajne7";
  const std::vector<std::string> lines = RecordDumpLines(fields, &rec);
  // Exactly one field, the password, is left out of the dump.
  EXPECT_EQ(lines.size(), fields.size() - 1);
  for (const std::string& line : lines) EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("tajne")));
  // DAL[1] is the second run member, DAL10. An ANSISTRING dumps as "(memo)" and not as its
  // content.
  EXPECT_THAT(lines,
              ::testing::IsSupersetOf({"P_KOD=Žlu", "P_DAL10=1", "P_SALDO_PAR_Year=2024", "P_NOTES=(memo)"}));
}

// Under any tag all ten rights passwords count as secret, while the eleventh field, the filler,
// does not.
TEST(FieldDict, RightsPasswordsAreSecretUnderEveryTag) {
  const std::vector<std::string> names = DescribedNames(DescribeRightsPasswordFields, "Prava");
  ASSERT_EQ(names.size(), 11u);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(IsSecretField(names[i])) << names[i];
  EXPECT_EQ(names[9], "PravaHeslo10");
  EXPECT_FALSE(IsSecretField("PravaFILLER"));
}

}  // namespace
}  // namespace qir
