/*
 * Tests the fifteen-character document identifier (four-digit year, two-character month,
 * four-character series, five-digit number) and the fiscal-year checks built on it. Plain tests
 * cover formatting, parsing and display masks. Tests that read the global fiscal-year bounds, the
 * fiscal-year definition table or the install record use FiscalYearTest, which saves those globals
 * when it is constructed and restores them when it is destroyed, so settings made in one test do
 * not reach the next. Message tests first pass a false show flag and expect an empty window log,
 * then pass true and compare the exact text, built with the BR and END separators.
 */
#include "base/DocIdent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

// BR and END are the separator and terminator the message-producing functions use; the expected
// window texts below are assembled from them rather than typed inline.
const std::string BR = "\x0E";
const std::string END = "\x03";

// The functions under test return text that converts to string_view. Copying it into std::string
// makes EXPECT_EQ compare contents and print readable text when a row fails.
std::string S(std::string_view v) { return std::string(v); }

// A processed fiscal year and the fiscal-year definitions, restored after
// each test; messages go to the recording window fake.
class FiscalYearTest : public ::testing::Test {
 protected:
  // The definition table is a plain array, so it is copied element by element here. The bounds and
  // the install record are copied by the member initializers, which run before this body.
  FiscalYearTest() { std::copy(std::begin(FiscalYearDef), std::end(FiscalYearDef), savedDefs_); }
  // The restore runs even when an ASSERT ends the test body early, because the fixture is still
  // destroyed.
  ~FiscalYearTest() override {
    FiscalYearBounds = savedBounds_;
    DataInstallRecord = savedRecord_;
    std::copy(std::begin(savedDefs_), std::end(savedDefs_), FiscalYearDef);
  }

  static void SetFiscalYear(std::uint16_t firstMonth, std::uint16_t firstYear, std::uint16_t lastMonth,
                            std::uint16_t lastYear) {
    // The last day comes from the calendar, so 6/2024 ends on day 30. The first day is always 1.
    const auto lastDay = static_cast<std::uint16_t>(DaysInMonth(lastMonth, lastYear));
    // The numeric fields and the two formatted date texts are set together so they agree;
    // FiscalYearIsCalendarYear and the message texts read the date texts.
    FiscalYearBounds = {1,
                        firstMonth,
                        firstYear,
                        lastDay,
                        lastMonth,
                        lastYear,
                        FormatDateParts(1, firstMonth, firstYear),
                        FormatDateParts(lastDay, lastMonth, lastYear)};
  }

  // The number is 1-based, like the index FiscalYearIndexOf returns and FiscalYearText accepts:
  // number 1 writes FiscalYearDef[0]. Callers keep it within 1..kFiscalYearDefCount, since nothing
  // here checks it.
  static void SetDef(int number, const char* code, std::uint16_t firstMonth, std::uint16_t firstYear,
                     std::uint16_t lastMonth, std::uint16_t lastYear) {
    FiscalYearDef[number - 1] = {code, firstMonth, firstYear, lastMonth, lastYear};
  }

  // Each message shown by the code under test becomes one entry in ui.log.
  test::tFakeUi ui;

 private:
  // These initializers copy the globals before any test body changes them.
  tFiscalYearBounds savedBounds_ = FiscalYearBounds;
  tDataInstallRecord savedRecord_ = DataInstallRecord;
  tFiscalYearDef savedDefs_[kFiscalYearDefCount];
};

// Packs two characters into a month value, the first in the low byte and the second in the high
// byte. The tests expect ParseDocIdent to store a month that is not two digits in this form, and
// FormatDocIdent to write the same two characters back. It is constexpr so it can be used in the
// row initializers.
constexpr std::uint16_t SpecialMonth(char first, char second) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(first) | static_cast<unsigned char>(second)
                                                                            << 8);
}

// The series is right-aligned with spaces to four characters ("FV" becomes "  FV"), the number is
// zero-padded to five, and the year is zero-padded to four (24 becomes "0024"). A number above
// 99999 widens the text instead of being cut.
TEST(FormatDocIdent, BuildsTheFifteenCharacters) {
  struct Row {
    const char* name;
    tDocIdentParts parts;
    const char* expected;
  } rows[] = {
      {"ordinary", {2024, 3, "FV", 12}, "202403  FV00012"},
      {"full series", {2024, 12, "BANK", 99999}, "202412BANK99999"},
      {"special period", {2024, SpecialMonth('Z', 'Z'), "FV", 1}, "2024ZZ  FV00001"},
      {"month 00",
       {2024, 0, "0000", 0},
       "2024000000"
       "00000"},
      {"short year", {24, 3, "FV", 12}, "002403  FV00012"},
      {"large number gives more digits", {2024, 3, "FV", 123456}, "202403  FV123456"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(FormatDocIdent(r.parts)), r.expected);
  }
}

// Fields are read by position. The series keeps its leading spaces. In the number, spaces count as
// zeros (" 1 2 " reads as 01020, that is 1020), and the first letter ends the number ("12X45"
// gives 12). A year of letters gives 0, while the later fields are still read. An empty text gives
// all zeros.
TEST(ParseDocIdent, ReadsThePartsAndFormatsBack) {
  struct Row {
    const char* name;
    const char* text;
    std::uint16_t year, month;
    const char* series;
    std::int32_t number;
    bool roundTrip;
  } rows[] = {
      {"ordinary", "202403  FV00012", 2024, 3, "  FV", 12, true},
      {"two letters", "2024ZZ  FV00012", 2024, SpecialMonth('Z', 'Z'), "  FV", 12, true},
      {"letter and digit", "20241A BAN00007", 2024, SpecialMonth('1', 'A'), " BAN", 7, true},
      {"spaced month", "2024  BANK00001", 2024, SpecialMonth(' ', ' '), "BANK", 1, true},
      {"closing month", "202495  FV00001", 2024, 95, "  FV", 1, true},
      // A signed month is no month: its characters are kept so that it formats back.
      {"signed month", "2024-1  FV00001", 2024, SpecialMonth('-', '1'), "  FV", 1, true},
      {"number with spaces reads spaces as zeros", "202403  FV 1 2 ", 2024, 3, "  FV", 1020, false},
      {"number with letters stops there", "202403  FV12X45", 2024, 3, "  FV", 12, false},
      {"year of letters", "ABCD03  FV00012", 0, 3, "  FV", 12, false},
      {"empty", "", 0, 0, "", 0, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const tDocIdentParts parts = ParseDocIdent(r.text);
    EXPECT_EQ(parts.Year, r.year);
    EXPECT_EQ(parts.Month, r.month);
    EXPECT_EQ(S(parts.Series), r.series);
    EXPECT_EQ(parts.Number, r.number);
    // The round trip is checked only on rows whose text is already in canonical form; the lossy
    // rows would not format back to the same text.
    if (r.roundTrip) {
      EXPECT_EQ(S(FormatDocIdent(parts)), r.text);
    }
  }
}

// The leading character is the kind. The remaining fifteen characters are read as ParseDocIdent
// reads them, and an empty text still gives zeros.
TEST(ParseKindDocIdent, KindInFront) {
  const tKindDocIdentParts parts = ParseKindDocIdent("3202403  FV00012");
  EXPECT_EQ(parts.Kind, 3);
  EXPECT_EQ(parts.Year, 2024);
  EXPECT_EQ(parts.Month, 3);
  EXPECT_EQ(S(parts.Series), "  FV");
  EXPECT_EQ(parts.Number, 12);
  EXPECT_EQ(ParseKindDocIdent("").Year, 0);
}

// Only the last nine characters are returned, with the number re-padded: "   12" comes back as
// "00012".
TEST(DocIdentSeriesNumber, SeriesAndNumberOnly) {
  EXPECT_EQ(S(DocIdentSeriesNumber("202403  FV00012")), "  FV00012");
  EXPECT_EQ(S(DocIdentSeriesNumber("202403  FV   12")), "  FV00012");
}

// The key replaces the six year-month characters with "0001" when the document belongs to the
// processed fiscal year (7/2023–6/2024 here) and with "0000" otherwise, keeping the series and
// number. Sorting by it therefore puts other years' documents first. Month 00 of the last year
// reads as 01 and counts as inside, and letters read as 00. Month 95 counts as inside only in the
// last year. The opening-balance series " O22" counts as inside even though its period is 2022.
TEST_F(FiscalYearTest, OrderKeyPutsOtherFiscalYearsFirst) {
  SetFiscalYear(7, 2023, 6, 2024);
  struct Row {
    const char* name;
    const char* text;
    const char* expected;
  } rows[] = {
      {"inside", "202311  FV00012", "0001  FV00012"},
      {"before", "202303  FV00012", "0000  FV00012"},
      {"after", "202407  FV00012", "0000  FV00012"},
      // Tested as month 07 of 2023, the fiscal year's first month.
      {"opening of the first year",
       "2023000000"
       "00001",
       "0001000000001"},
      {"month 00 of the last year reads as 01", "202400  FV00001", "0001  FV00001"},
      {"month 00 of another year", "202200  FV00001", "0000  FV00001"},
      {"letters read as month 00", "2024ZZ  FV00001", "0001  FV00001"},
      {"closing month of the last year", "202495  FV00001", "0001  FV00001"},
      {"closing month of the first year", "202395  FV00001", "0000  FV00001"},
      {"opening balance series", "202201 O2200001", "0001 O2200001"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(DocIdentOrderKey(r.text)), r.expected);
  }
  // Building an order key never shows a message.
  EXPECT_TRUE(ui.log.empty());
}

// The kind character stays in front of the "0001" or "0000" marker, so "2202403..." gives
// "20001...". The keys therefore sort by kind first.
TEST_F(FiscalYearTest, KindOrderKey) {
  SetFiscalYear(1, 2024, 12, 2024);
  struct Row {
    const char* name;
    const char* text;
    const char* expected;
  } rows[] = {
      {"inside", "2202403  FV00012", "20001  FV00012"},
      {"outside", "2202303  FV00012", "20000  FV00012"},
      {"opening balance", "1202400 O2400001", "10001 O2400001"},
      {"closing balance", "1202400 U2400001", "10001 U2400001"},
      {"month 00", "1202400  FV00001", "10001  FV00001"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(KindDocIdentOrderKey(r.text)), r.expected);
  }
}

// With no mask the result is the series without spaces, "/" and the number. "RR" puts
// month/two-digit year in front. "18" gives month/full year and keeps the series' spaces, for a
// fixed width of 18. Any other mask gives month/full year without those spaces. The mask is cut to
// four characters, so "18xyz" no longer equals "18". An empty text gives blanks of the form's
// width: 10, 16 or 18.
TEST(FormatDocIdentByMask, DisplayForms) {
  struct Row {
    const char* name;
    const char* text;
    const char* mask;
    const char* expected;
  } rows[] = {
      {"no mask", "202403  FV00012", "", "FV/00012"},
      {"two-digit year", "202403  FV00012", "RR", "03/24 FV/00012"},
      {"full year", "202403  FV00012", "X", "03/2024 FV/00012"},
      {"fixed 18 keeps the series' spaces", "202403  FV00012", "18", "03/2024   FV/00012"},
      {"spaces inside the series go", "202403 F V00012", "X", "03/2024 FV/00012"},
      {"mask cut to 4", "202403  FV00012", "18xyz", "03/2024 FV/00012"},
      {"empty, no mask", "", "", "          "},
      {"empty, RR", "", "RR", "                "},
      {"empty, 18", "", "18", "                  "},
      {"empty, other mask", "", "X", "                  "},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(S(FormatDocIdentByMask(r.text, r.mask)), r.expected);
  }
  // A text shorter than fifteen characters is still read by position. "2024" yields only the year,
  // and the blank month, series and number keep the width of 18.
  EXPECT_EQ(S(FormatDocIdentByMask("2024", "18")), "  /2024     /     ");
}

// The W form accepts only texts of exactly fifteen characters. A text of 14 or 16 characters gives
// blanks of the form's width: 16 for "RR" and 10 with no mask.
TEST(FormatDocIdentByMaskW, OnlyFifteenCharactersCount) {
  EXPECT_EQ(S(FormatDocIdentByMaskW("202403  FV00012", "RR")), "03/24 FV/00012");
  EXPECT_EQ(S(FormatDocIdentByMaskW("202403  FV0001", "RR")), std::string(16, ' '));
  EXPECT_EQ(S(FormatDocIdentByMaskW("202403  FV000123", "")), std::string(10, ' '));
}

// The result is the 1-based index of the definition, or 0. A code is matched regardless of case
// after being cut to four characters, so " X25B" becomes " X25" and finds nothing. A code shorter
// than four characters never matches, even "24b". A given code is used instead of the period, and
// an unknown code gives 0 rather than falling back to the period. The period is read from the
// month and year texts, with a month above 12 read as 12. The first definition holding the period
// wins: 6/2025 lies in both 3 and 4 and gives 3.
TEST_F(FiscalYearTest, DefinitionByCodeOrPeriod) {
  SetDef(1, "2023", 1, 2023, 12, 2023);
  SetDef(2, "2024", 1, 2024, 12, 2024);
  SetDef(3, "24b", 1, 2025, 12, 2025);
  SetDef(4, "x25b", 1, 2025, 12, 2025);
  struct Row {
    const char* name;
    const char* code;
    const char* month;
    const char* year;
    int expected;
  } rows[] = {
      {"by code", "2024", "", "", 2},
      {"code wins over the period", "2023", "03", "2024", 1},
      {"code regardless of case", "x25B", "", "", 4},
      {"code cut to 4", " X25B", "", "", 0},
      {"short codes are ignored", "24b", "", "", 0},
      {"unknown code", "1999", "03", "2024", 0},
      {"by period", "", "03", "2024", 2},
      {"month above 12 counts as 12", "", "13", "2023", 1},
      {"spaced month", "", " 3", "2024", 2},
      {"first definition that holds the period", "", "06", "2025", 3},
      {"no definition holds it", "", "03", "2030", 0},
      {"month 00", "", "00", "2024", 0},
      {"year 0000", "", "03", "0000", 0},
      {"empty month", "", "", "2024", 0},
      {"empty year", "", "03", "", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(FiscalYearIndexOf(r.code, r.month, r.year), r.expected);
  }
  EXPECT_EQ(FiscalYearIndexByCode("24B"), 0);
  // FiscalYearIndexByCode also ignores case and rejects short codes, but surrounding spaces do not
  // stop " x25B " from finding definition 4.
  EXPECT_EQ(FiscalYearIndexByCode(" x25B "), 4);
}

// The text is the code, then the first and last dates of the definition in parentheses. The last
// day depends on the last month and year: February 2024 ends on the 29th and February 2025 on the
// 28th. Index 30 is accepted; 0 and 31 give an empty text.
TEST_F(FiscalYearTest, FiscalYearText) {
  SetDef(1, "2024", 1, 2024, 12, 2024);
  SetDef(2, "2324", 7, 2023, 2, 2024);
  SetDef(30, "2325", 7, 2023, 2, 2025);
  EXPECT_EQ(S(FiscalYearText(1)), "2024  ( 1. 1.2024-31.12.2024)");
  EXPECT_EQ(S(FiscalYearText(2)), "2324  ( 1. 7.2023-29. 2.2024)");
  EXPECT_EQ(S(FiscalYearText(30)), "2325  ( 1. 7.2023-28. 2.2025)");
  EXPECT_EQ(S(FiscalYearText(0)), "");
  EXPECT_EQ(S(FiscalYearText(31)), "");
}

// The result follows the date texts. Rewriting FirstDate as another spelling of the same day keeps
// it true, while moving LastDate into 2025 makes it false even though the numeric fields still say
// 12/2024. A span of July to June, or one running across two calendar years, is not a calendar
// year.
TEST_F(FiscalYearTest, CalendarYear) {
  SetFiscalYear(1, 2024, 12, 2024);
  EXPECT_TRUE(FiscalYearIsCalendarYear());
  FiscalYearBounds.FirstDate = "01.01.2024";
  EXPECT_TRUE(FiscalYearIsCalendarYear());
  FiscalYearBounds.LastDate = "31.12.2025";
  EXPECT_FALSE(FiscalYearIsCalendarYear());
  SetFiscalYear(7, 2023, 6, 2024);
  EXPECT_FALSE(FiscalYearIsCalendarYear());
  SetFiscalYear(1, 2023, 12, 2024);
  EXPECT_FALSE(FiscalYearIsCalendarYear());
}

// A period counts when it is not after the last closed year and month in the install record. The
// year is compared first, so 12/2023 is before 3/2024.
TEST_F(FiscalYearTest, ClosedPeriod) {
  DataInstallRecord.PosledniUzavrenyRok = 2024;
  DataInstallRecord.PosledniUzavrenyMesic = 3;
  EXPECT_TRUE(PeriodNotAfterConfigPeriod(2024, 3));
  EXPECT_TRUE(PeriodNotAfterConfigPeriod(2023, 12));
  EXPECT_FALSE(PeriodNotAfterConfigPeriod(2024, 4));
  EXPECT_FALSE(PeriodNotAfterConfigPeriod(2025, 1));
}

// Both bounds are inclusive. An empty date counts as outside. The message names the date and both
// bounds, and it appears only when the second argument is true and the date is outside.
TEST_F(FiscalYearTest, DateOutsideFiscalYear) {
  SetFiscalYear(7, 2023, 6, 2024);
  EXPECT_FALSE(DateOutsideFiscalYear(" 1. 7.2023", true));
  EXPECT_FALSE(DateOutsideFiscalYear("30. 6.2024", true));
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(DateOutsideFiscalYear(" 1. 7.2024", false));
  EXPECT_TRUE(DateOutsideFiscalYear("", false));
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(DateOutsideFiscalYear("30. 6.2023", true));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Datum 30. 6.2023 je mimo rozsah právě zpracovávaného hospodářského roku." +
                           BR + BR + "[  1. 7.2023 až 30. 6.2024 ]" + END);
}

// Months 0 and 13 count as outside.
TEST_F(FiscalYearTest, PeriodOutsideFiscalYear) {
  SetFiscalYear(7, 2023, 6, 2024);
  struct Row {
    const char* name;
    std::uint16_t month, year;
    bool expected;
  } rows[] = {
      {"first period", 7, 2023, false},
      {"last period", 6, 2024, false},
      {"before", 6, 2023, true},
      {"after", 7, 2024, true},
      // 202313 lies between 202307 and 202406.
      {"month 13 between the bounds", 13, 2023, true},
      {"month 0", 0, 2024, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(PeriodOutsideFiscalYear(r.month, r.year, false), r.expected);
  }
  EXPECT_TRUE(ui.log.empty());
  // Called for its message only. The month is padded with a space to two characters, as in "
  // 7/2024".
  PeriodOutsideFiscalYear(7, 2024, true);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0],
            "INFORMACE: Účetní období  7/2024 je mimo rozsah právě zpracovávaného hospodářského roku." + BR +
                BR + "[ 7/2023 až 6/2024 ]" + END);
}

// Months 91–98 of the fiscal year's last year form the closing period. An ordinary month inside
// the bounds is allowed unless closingOnly is set. Closing months of the first year are not
// allowed, and neither is month 99.
TEST_F(FiscalYearTest, DocPeriodAllowed) {
  SetFiscalYear(7, 2023, 6, 2024);
  struct Row {
    const char* name;
    std::uint16_t month, year;
    bool closingOnly, expected;
  } rows[] = {
      {"inside", 3, 2024, false, true},
      {"inside, closing only", 3, 2024, true, false},
      {"closing month of the last year", 95, 2024, false, true},
      {"closing month of the last year, closing only", 91, 2024, true, true},
      {"closing month of the first year", 95, 2023, false, false},
      {"month 99 is no closing month", 99, 2024, false, false},
      {"outside", 7, 2024, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(DocPeriodAllowed(r.month, r.year, r.closingOnly, false), r.expected);
  }
  EXPECT_TRUE(ui.log.empty());

  // The two message forms differ. With closingOnly the message names only the closing range.
  // Otherwise it names the fiscal-year range and then the closing range.
  DocPeriodAllowed(3, 2024, true, true);
  DocPeriodAllowed(7, 2024, false, true);
  ASSERT_EQ(ui.log.size(), 2u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Účetní období  3/2024 je mimo rozsah " + BR + BR +
                           "[ 91/2024 až 98/2024 ]" + BR +
                           "pro doklady vyúčtování na konci hospodářského roku." + END);
  EXPECT_EQ(ui.log[1],
            "INFORMACE: Účetní období  7/2024 je mimo rozsah právě zpracovávaného hospodářského roku." + BR +
                BR + "[ 7/2023 až 6/2024 ]" + BR + BR + "a [ 91/2024 až 98/2024 ]" + BR +
                "pro doklady vyúčtování na konci hospodářského roku" + END);
}

// The identifier is parsed and its period checked against 7/2023–6/2024. The opening (" O..") and
// closing (" U..") balance series pass whatever their year. Month 00 passes only with series 0000
// in the first year. Any other month 00, or letters, counts as outside; the order key instead
// reads letters as month 00 of the last year and treats them as inside. Month 98 passes only in
// the last year.
TEST_F(FiscalYearTest, DocOutsideFiscalYear) {
  SetFiscalYear(7, 2023, 6, 2024);
  struct Row {
    const char* name;
    const char* text;
    bool expected;
  } rows[] = {
      {"inside", "202311  FV00012", false},
      {"before", "202306  FV00012", true},
      {"closing month of the last year", "202498  FV00001", false},
      {"closing month of the first year", "202398  FV00001", true},
      {"opening balance of another year", "202001 O2000001", false},
      {"closing balance of another year", "202012 U2000001", false},
      {"month 00 of series 0000 in the first year",
       "2023000000"
       "00001",
       false},
      {"month 00 of series 0000 in the last year",
       "2024000000"
       "00001",
       true},
      {"month 00 of another series", "202300  FV00001", true},
      {"letters", "2023ZZ  FV00001", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(DocOutsideFiscalYear(r.text, false), r.expected);
  }
  EXPECT_TRUE(ui.log.empty());
  // The message shows the identifier in the month/full-year display form, followed by the
  // fiscal-year range.
  EXPECT_TRUE(DocOutsideFiscalYear("202203  FV00012", true));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Účetní období dokladu " + BR + "03/2022 FV/00012" + BR +
                           "je mimo rozsah právě zpracovávaného hospodářského roku." + BR + BR +
                           "[ 7/2023 až 6/2024 ]" + END);
}

// DocOutsideFiscalYearN checks against definition 5 (7/2023–6/2024) instead of the processed year.
// Indexes 0 and 31 count as outside.
TEST_F(FiscalYearTest, DocOutsideDefinition) {
  // The processed fiscal year plays no part.
  SetFiscalYear(1, 2030, 12, 2030);
  SetDef(5, "2324", 7, 2023, 6, 2024);
  struct Row {
    const char* name;
    const char* text;
    int index;
    bool expected;
  } rows[] = {
      {"inside", "202311  FV00012", 5, false},
      {"after", "202407  FV00012", 5, true},
      {"closing month of its last year", "202495  FV00001", 5, false},
      // Unlike the processed fiscal year, a definition has no separate month test.
      {"any month between its bounds", "202395  FV00001", 5, false},
      {"closing month of the year before", "202295  FV00001", 5, true},
      {"month 00 of series 0000 in its first year",
       "2023000000"
       "00001",
       5, false},
      {"opening balance", "202001 O2000001", 5, false},
      {"index 0", "202311  FV00012", 0, true},
      {"index 31", "202311  FV00012", 31, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(DocOutsideFiscalYearN(r.text, r.index, false), r.expected);
  }
  // An index out of range counts as outside without showing a message, even when the show flag is
  // true.
  EXPECT_TRUE(DocOutsideFiscalYearN("202311  FV00012", 0, true));
  EXPECT_TRUE(ui.log.empty());
  // The message names the definition's code "2324" and its month range.
  EXPECT_TRUE(DocOutsideFiscalYearN("202407  FV00012", 5, true));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Účetní období dokladu " + BR + "07/2024 FV/00012" + BR +
                           "je mimo rozsah hospodářského roku 2324." + BR + BR + "[ 7/2023 až 6/2024 ]" +
                           END);
}

}  // namespace
}  // namespace qir
