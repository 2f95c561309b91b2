/*
 * Checks the code-list record definitions. Each record must agree with its index row, and the
 * described fields must sit at the listed positions and buffer offsets. A prefix is prepended
 * after being cut to ten characters, record codes are found whatever their case, and typed struct
 * members share their bytes with the described fields as shown by the dump. Tables of cases drive
 * most checks through the shared record-check helpers.
 */
#include "records/CodeListRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "records/Files.h"
#include "tests/support/RecordCheck.h"

namespace qir {
namespace {

// Runs the shared soundness check over every row of the code-list index.
TEST(CodeListRecords, RecordsMatchTheirIndexRows) { test::ExpectRecordsSound(kCodeListRecordRows.Rows()); }

// Where a field lands in the registered list and in the record buffer.
constexpr test::tFieldAt kFieldsAt[] = {
    {"chart status first", DescribeAccountFields, 0, "STATUS", "LONGINT", 0},
    {"chart memo", DescribeAccountFields, 9, "NOTES", "ANSISTRING", 77},
    {"chart PAP row code", DescribeAccountFields, 10, "STAT_ANAL", "STR10", 81},
    {"chart statements two digits", DescribeAccountFields, 15, "VYKAZY01", "BOOLEAN", 96},
    {"chart last statement", DescribeAccountFields, 34, "VYKAZY20", "BOOLEAN", 115},
    {"chart reserve last", DescribeAccountFields, 36, "Filler", "STRING", 117},
    {"VAT kind first reserve", DescribeVatKindFields, 15, "REZERVA_0_Word", "WORD", 133},
    {"VAT kind reserve pairs", DescribeVatKindFields, 16, "REZERVA_0_String", "STRING", 135},
    {"VAT kind second pair", DescribeVatKindFields, 17, "REZERVA_1_Word", "WORD", 391},
    {"VAT kind last reserve", DescribeVatKindFields, 26, "REZERVA_5_String", "STRING", 1425},
    {"currency first reserve byte", DescribeCurrencyFields, 4, "FILLER1", "BYTE", 70},
    {"currency last reserve byte", DescribeCurrencyFields, 13, "FILLER10", "BYTE", 79},
    {"exchange rate date number", DescribeExchangeRateFields, 3, "ZeDneL", "LONGINT", 46},
    {"exchange rate units", DescribeExchangeRateFields, 4, "Mnozstvi", "DOUBLE", 50},
    {"job sheet memo last", DescribeOrderSheetFields, 32, "NOTES", "ANSISTRING", 245},
    {"dealer categories from 0", DescribeDealerFields, 3, "KtgZbozi0", "STR3", 87},
    {"dealer category 20", DescribeDealerFields, 23, "KtgZbozi20", "STR3", 167},
    {"state VAT-number prefix", DescribeStateFields, 1, "ZkratkaDoDIC", "STR2", 31},
    {"document kind reserve", DescribeDocKindFields, 5, "FILLER", "STR9", 39},
    {"vehicle partner code", DescribeVehicleFields, 1, "MATCH_CODE_EA", "STR10", 11},
};

// The offsets follow from the field sizes. The VAT reserve pairs step by 258 bytes, a 2-byte WORD
// then a 256-byte STRING (135 to 391), so pair 5 starts at 133 + 5*258 = 1423 and its STRING at
// 1425. Dealer categories step by 4 bytes, so 87 + 20*4 = 167. The statement flags take one byte
// each, so 96 + 19 = 115.
TEST(CodeListRecords, FieldsLieWhereTheFileFormatPutsThem) { test::ExpectFieldsAt(kFieldsAt); }

// Another record embeds these under a prefix; the routine keeps its first 10
// characters.
struct tPrefixCase {
  const char* name;
  tDescribeRoutine describe;
  const char* prefix;
  const char* first;
  const char* last;
};

// In the second row the 12-character prefix loses its last two characters, so STATUS becomes
// Rozvrh_UCTSTATUS.
constexpr tPrefixCase kPrefixCases[] = {
    {"chart under ROZ_", DescribeAccountFields, "ROZ_", "ROZ_STATUS", "ROZ_Filler"},
    {"12 characters use 10", DescribeAccountFields, "Rozvrh_UCTU_", "Rozvrh_UCTSTATUS", "Rozvrh_UCTFiller"},
    {"VAT kind under DPH_", DescribeVatKindFields, "DPH_", "DPH_DRUH_ZDPL", "DPH_REZERVA_5_String"},
    {"dealer numbered run", DescribeDealerFields, "SD", "SDDealer", "SDKtgZbozi20"},
};

// Describing a record with and without a prefix must give the same number of fields. Every
// prefixed name must be the plain name led by at most the first ten prefix characters; prefixes of
// ten or fewer characters stay whole.
TEST(CodeListRecords, PrefixLeadsEveryNameCutToTenCharacters) {
  for (const tPrefixCase& row : kPrefixCases) {
    SCOPED_TRACE(row.name);
    const std::vector<std::string> plain = test::DescribedNames(row.describe);
    const std::vector<std::string> names = test::DescribedNames(row.describe, row.prefix);
    ASSERT_EQ(names.size(), plain.size());
    EXPECT_EQ(names.front(), row.first);
    EXPECT_EQ(names.back(), row.last);
    const std::string kept = std::string(row.prefix).substr(0, 10);
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], kept + plain[i]);
  }
}

// Several differently cased codes must all lead to the chart record. Then every registered code,
// lowercased, must resolve to its own record.
TEST(CodeListRecords, EveryChartCodeFindsTheChartRecord) {
  for (const char* code : {"Rozp", "ROZX", "Roz", "rozv"}) {
    SCOPED_TRACE(code);
    const tRecordIndexRow* row = FindRecordIndexRow(code);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Record, "tVetaRozvrh");
  }
  for (const tRecordIndexRow& row : kCodeListRecordRows.Rows()) {
    std::string lower(row.Code);
    // The cast to unsigned char keeps tolower defined for bytes above 127, which code-page text
    // can hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const tRecordIndexRow* found = FindRecordIndexRow(lower);
    ASSERT_NE(found, nullptr) << lower;
    EXPECT_EQ(found->Record, row.Record);
  }
}

// The members the code reads and the columns the other modules read are the
// same bytes: a value put into a member shows under the field's name.
TEST(CodeListRecords, MembersCarryTheirFieldsValues) {
  // Value-initialized, so every member left untouched dumps as zero or empty; the VYKAZY01=0 line
  // checks exactly that.
  tVetaRozvrh chart{};
  chart.SE = 221;
  chart.AE = 7;
  chart.STAT_ANAL = "A.I.1";
  // The array is zero-based while the field names count from 01, so element 19 shows as VYKAZY20.
  chart.VYKAZY[19] = true;
  chart.Filler = "rezerva";
  const std::vector<std::string> chartLines =
      RecordDumpLines(test::DescribedFields(DescribeAccountFields), &chart);
  for (const char* line : {"SE=221", "AE=7", "STAT_ANAL=A.I.1", "VYKAZY01=0", "VYKAZY20=1", "Filler=rezerva"})
    EXPECT_NE(std::find(chartLines.begin(), chartLines.end(), line), chartLines.end()) << line;

  TVatKindRecord vat{};
  vat.REZERVA[5].Word = 9;
  vat.REZERVA[5].String = "konec";
  const std::vector<std::string> vatLines =
      RecordDumpLines(test::DescribedFields(DescribeVatKindFields), &vat);
  // One line per described field, 27 in all. The last two lines are the Word and String of
  // REZERVA[5], in the same order as in the offset table.
  ASSERT_EQ(vatLines.size(), 27u);
  EXPECT_EQ(vatLines[25], "REZERVA_5_Word=9");
  EXPECT_EQ(vatLines[26], "REZERVA_5_String=konec");

  TDealerRecord dealer{};
  dealer.KtgZbozi[0] = "A01";
  dealer.KtgZbozi[20] = "Z20";
  const std::vector<std::string> dealerLines =
      RecordDumpLines(test::DescribedFields(DescribeDealerFields), &dealer);
  // Three fields come before the 21 categories KtgZbozi0 through KtgZbozi20, giving 24 lines with
  // category i on line i + 3.
  ASSERT_EQ(dealerLines.size(), 24u);
  EXPECT_EQ(dealerLines[3], "KtgZbozi0=A01");
  EXPECT_EQ(dealerLines[23], "KtgZbozi20=Z20");
}

}  // namespace
}  // namespace qir
