/*
 * Tests the VAT helpers against a fixed rate table and a fixed VAT-row table. The helpers covered
 * load row codes from install records, find the rates of a date and the VAT rows of a period, run
 * the combined setup check, compare two dates and periods, order bands, name kinds and regimes,
 * build pick-list texts and compute VAT from gross or net amounts. The fixture overwrites the
 * shared global tables, period and install record in its constructor and puts the earlier values
 * back in its destructor, so each test may change them freely. Messages meant for the user are
 * read from the fake UI's log, which must stay empty wherever no warning is expected.
 */
#include "base/Vat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "tests/support/FakeUi.h"

namespace qir {
namespace {

// Every expected message uses BR between its parts, and the log is compared byte for byte, so this
// exact value has to match what the code emits.
const std::string BR = "\x0E";
// The common ending of the messages about VAT definitions that are missing or wrong; the expected
// texts always put it after two BRs.
const std::string CHECK_TAIL =
    "Prověřte programový instalační soubor v modulu SPRÁVCE SYSTÉMU QIR " + BR + "a opakujte akci.";

// Copies a view into a std::string, so that EXPECT_EQ compares text and prints it readably when a
// check fails.
std::string S(std::string_view v) { return std::string(v); }

// Turns combo items into UTF-8, so that they can be compared with the Czech literals in this file.
std::vector<std::string> Utf8Texts(const tComboItems& items) {
  std::vector<std::string> out;
  for (const Str& item : items) out.push_back(ToUtf8(item));
  return out;
}

// A rate table of the Czech legislation, two VAT-row entries either side of
// 2015, the processed period 3/2024 of a calendar fiscal year, and a VAT
// payer; all restored after each test.
class VatTest : public ::testing::Test {
 protected:
  // The rate rows run without a gap from 1.5.2004 to 31.12.2099, so 31.12.2003 and 1.1.2004 fall
  // in no row. Only the 2015-2023 row has a nonzero third rate. The VAT-row entries cover 1/2013
  // to 12/2014 and 1/2015 onward, so any period in 2010 has no entry.
  VatTest() {
    // Clearing the whole array first leaves every row after index 5 empty, whatever an earlier run
    // left there.
    VatRateTable = {};
    VatRateTable[0] = {20040501, 20071231, {19, 5, 0}};
    VatRateTable[1] = {20080101, 20091231, {19, 9, 0}};
    VatRateTable[2] = {20100101, 20121231, {20, 10, 0}};
    VatRateTable[3] = {20130101, 20141231, {21, 15, 0}};
    VatRateTable[4] = {20150101, 20231231, {21, 15, 10}};
    VatRateTable[5] = {20240101, 20991231, {21, 12, 0}};
    VatRowTable = {};
    VatRowTable[0].OdObdobi = 201301;
    VatRowTable[0].DoObdobi = 201412;
    VatRowTable[0].UZP[0] = "  1";
    VatRowTable[1].OdObdobi = 201501;
    VatRowTable[1].DoObdobi = 209912;
    VatRowTable[1].UZP[0] = " 20";
    // The month 99 in the lookups below is replaced by this month 3, and in some calls the year by
    // 2024 as well.
    ProcessedPeriod = {3, 2024};
    FiscalYearBounds = {1, 1, 2024, 31, 12, 2024, " 1. 1.2024", "31.12.2024"};
    // Only a VAT payer is told about dates that have no rates, so the message checks depend on
    // this flag.
    DataInstallRecord.PlatceDPH = true;
    NationalCurrencyCode = "CZK";
  }
  // Also restores WorkingDateVatRates, which the constructor leaves alone but one test overwrites.
  ~VatTest() override {
    VatRateTable = savedRates_;
    VatRowTable = savedRows_;
    WorkingDateVatRates = savedWorkingRates_;
    ProcessedPeriod = savedPeriod_;
    FiscalYearBounds = savedBounds_;
    DataInstallRecord = savedRecord_;
    NationalCurrencyCode = savedCurrency_;
  }

  // Collects the text of each message shown, in order; the tests compare this log.
  test::tFakeUi ui;

 private:
  // Member initializers run before the constructor body, so these copies hold the globals as they
  // were before the fixture overwrote them.
  std::array<VatRateTableRow, kVatRateRowCount> savedRates_ = VatRateTable;
  tVatRowTable savedRows_ = VatRowTable;
  tDPH_Sazba savedWorkingRates_ = WorkingDateVatRates;
  tProcessedPeriod savedPeriod_ = ProcessedPeriod;
  tFiscalYearBounds savedBounds_ = FiscalYearBounds;
  tDataInstallRecord savedRecord_ = DataInstallRecord;
  str3 savedCurrency_ = NationalCurrencyCode;
};

// The install strings are runs of 5-character codes, each turned into a 3-wide row number.
// "00520001000000000001" splits into 00520, 00100, 00000, 00001, giving "520", "100", empty and "
// 1". "0004000040" gives " 40" twice.
TEST(LoadVatRowTable, CodesOfFiveDigitsBecomeRowNumbers) {
  tVatRowInstallTable source{};
  source[0] = {201501, 202312, "00520001000000000001", "0004000040"};
  source[7] = {202401, 209912, "12345001", ""};
  tVatRowTable target{};
  // A stale value: loading must clear every entry, including those whose source record is empty.
  target[3].UZP[9] = "old";
  LoadVatRowTable(source, target);

  EXPECT_EQ(target[0].OdObdobi, 201501);
  EXPECT_EQ(target[0].DoObdobi, 202312);
  EXPECT_EQ(S(target[0].UZP[0]), "520");
  EXPECT_EQ(S(target[0].UZP[1]), "100");
  EXPECT_EQ(S(target[0].UZP[2]), "");  // five zeros: not in use
  EXPECT_EQ(S(target[0].UZP[3]), "  1");
  EXPECT_EQ(S(target[0].UZP[4]), "");
  EXPECT_EQ(S(target[0].PZP[0]), " 40");
  EXPECT_EQ(S(target[0].PZP[1]), " 40");
  // A longer code keeps its first 3 characters; a short tail is a code too.
  EXPECT_EQ(S(target[7].UZP[0]), "123");
  EXPECT_EQ(S(target[7].UZP[1]), "  1");
  EXPECT_EQ(target[7].OdObdobi, 202401);
  EXPECT_EQ(S(target[3].UZP[9]), "");
}

TEST(LoadVatRowTable, FiftyCodesAtMost) {
  tVatRowInstallTable source{};
  std::string codes;
  // Builds 00001 to 00051, each five characters long: four leading zeros below 10 and three from
  // 10 on.
  for (int i = 1; i <= 51; ++i) codes += std::string(i < 10 ? "0000" : "000") + std::to_string(i);
  source[0].UZP = codes;  // cut at 255 characters: 51 codes do not fit
  tVatRowTable target{};
  LoadVatRowTable(source, target);
  EXPECT_EQ(S(target[0].UZP[0]), "  1");
  // The 50th code is the last one loaded.
  EXPECT_EQ(S(target[0].UZP[49]), " 50");
}

// Sazby_DPH_OK(date, show, rates) writes six slots: a leading 0, the three rates of the row that
// holds the date, then two zeros.
TEST_F(VatTest, RatesOfADate) {
  struct Row {
    const char* name;
    const char* date;
    bool ok;
    tDPH_Sazba rates;
  } rows[] = {
      {"2024", " 5. 3.2024", true, {0, 21, 12, 0, 0, 0}},
      {"third rate 0 before 2015 passes", "15. 6.2013", true, {0, 21, 15, 0, 0, 0}},
      {"three rates in 2016", "15. 6.2016", true, {0, 21, 15, 10, 0, 0}},
      {"first day of a row", " 1. 1.2015", true, {0, 21, 15, 10, 0, 0}},
      {"last day of a row", "31.12.2014", true, {0, 21, 15, 0, 0, 0}},
      // The processed month 3 takes the place of 99.
      {"month 99", "15.99.2024", true, {0, 21, 12, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    tDPH_Sazba rates;
    // 7 appears nowhere in the table, so any slot the call leaves unwritten makes the comparison
    // fail.
    rates.fill(7);
    EXPECT_EQ(Sazby_DPH_OK(r.date, true, rates), r.ok);
    EXPECT_EQ(rates, r.rates);
  }
  // None of these dates may produce a message.
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(VatTest, Month99IsTheProcessedMonth) {
  // 15.12.2014 lies in the 2013-2014 row; 15.99.2014 read as it stands would not.
  ProcessedPeriod = {12, 2014};
  tDPH_Sazba rates{};
  EXPECT_TRUE(Sazby_DPH_OK("15.99.2014", true, rates));
  EXPECT_EQ(rates, (tDPH_Sazba{0, 21, 15, 0, 0, 0}));
  EXPECT_TRUE(ui.log.empty());
}

// Both rows are made unusable here, one through a zero third rate and one through a standard rate
// that rounds to 0.
TEST_F(VatTest, UndefinedRateFails) {
  VatRateTable[4].Rates[2] = 0;      // 2015-2023: the third rate is needed
  VatRateTable[3].Rates[0] = 0.004;  // 2013-2014: the standard rate is 0 at 2 decimals
  ProcessedPeriod = {6, 2016};
  tDPH_Sazba rates{};
  // 15.99.2016 is read as 15.06.2016 and lands in the 2015-2023 row, whose third rate is now 0, so
  // the call fails.
  EXPECT_FALSE(Sazby_DPH_OK("15.99.2016", true, rates));
  EXPECT_EQ(rates, (tDPH_Sazba{0, 21, 15, 0, 0, 0}));  // the found row stays
  ASSERT_EQ(ui.log.size(), 1u);
  // The message prints the date with the substituted month in two digits, 15.06.2016, and not as
  // it was passed in.
  EXPECT_EQ(ui.log[0], "CHYBA: Pro datum 15.06.2016 není korektně definováno DPH. " + BR + BR + CHECK_TAIL);

  // With show false the failure in the 2013-2014 row returns false without adding to the log.
  EXPECT_FALSE(Sazby_DPH_OK("15. 6.2013", false, rates));
  EXPECT_EQ(ui.log.size(), 1u);
}

// 31.12.2003 lies before the first row, which starts on 1.5.2004, so the rates come back all zero
// and the call still succeeds.
TEST_F(VatTest, DateInNoRowGivesZeroRates) {
  tDPH_Sazba rates;
  rates.fill(7);
  DataInstallRecord.PlatceDPH = false;
  EXPECT_TRUE(Sazby_DPH_OK("31.12.2003", true, rates));
  EXPECT_EQ(rates, tDPH_Sazba{});
  EXPECT_TRUE(ui.log.empty());

  // A VAT payer is told that VAT will be 0; the result stays.
  DataInstallRecord.PlatceDPH = true;
  // A payer is told nothing when show is false.
  EXPECT_TRUE(Sazby_DPH_OK("31.12.2003", false, rates));
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(Sazby_DPH_OK("31.12.2003", true, rates));
  EXPECT_EQ(rates, tDPH_Sazba{});
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0],
            "INFORMACE: Pro datum 31.12.2003 nejsou definovány sazby DPH, počítá se s nulovými sazbami. " +
                BR + BR + CHECK_TAIL);

  // A pick list warns once.
  ui.log.clear();
  // Preset to 9 so the test can see that VatRateItems overwrites the decimals even when the date
  // has no rates.
  std::uint8_t decimals = 9;
  EXPECT_EQ(Utf8Texts(VatRateItems("31.12.2003", decimals)).size(), 6u);
  EXPECT_EQ(decimals, 0);
  EXPECT_EQ(ui.log.size(), 1u);
}

// VatRowsForPeriod(month, year, show, rows) copies the VAT-row entry whose range holds the period.
TEST_F(VatTest, VatRowsOfAPeriod) {
  VatRowTableEntry rows{};
  EXPECT_TRUE(VatRowsForPeriod(3, 2014, true, rows));
  EXPECT_EQ(S(rows.UZP[0]), "  1");
  // Month 99 replaces the whole period, year included: 99/0 becomes 3/2024 and finds the 2015
  // entry.
  EXPECT_TRUE(VatRowsForPeriod(99, 0, true, rows));  // the processed period 3/2024
  EXPECT_EQ(S(rows.UZP[0]), " 20");
  EXPECT_TRUE(ui.log.empty());

  // 5/2010 lies in no entry, so the call fails, empties rows and names the month padded to two
  // digits.
  EXPECT_FALSE(VatRowsForPeriod(5, 2010, true, rows));
  EXPECT_EQ(S(rows.UZP[0]), "");
  EXPECT_EQ(rows.OdObdobi, 0);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(
      ui.log[0],
      "CHYBA: Pro období 05/2010 není korektně definováno DPH - výčet přípustných řádků v přiznání k DPH. " +
          BR + BR + CHECK_TAIL);
  // The same failure with show false adds nothing to the log.
  EXPECT_FALSE(VatRowsForPeriod(5, 2010, false, rows));
  EXPECT_EQ(ui.log.size(), 1u);
}

// VatSetupForPeriod(date, month, year, allowBefore, allowAfter, show, rates, rows) takes the rates
// from the date and then tests the period against the fiscal year 1/2024 to 12/2024. A period
// outside it always gets the information message, and the call returns false with an added error
// only when that direction is not allowed.
TEST_F(VatTest, SetupForPeriod) {
  // The information message pads the month with a space, " 1/2025", while the error message below
  // pads with a zero, "01/2025".
  const std::string outside2023 =
      "INFORMACE: Účetní období 12/2023 je mimo rozsah právě zpracovávaného "
      "hospodářského roku." +
      BR + BR + "[ 1/2024 až 12/2024 ]\x03";
  const std::string outside2025 =
      "INFORMACE: Účetní období  1/2025 je mimo rozsah právě zpracovávaného "
      "hospodářského roku." +
      BR + BR + "[ 1/2024 až 12/2024 ]\x03";
  const std::string outside95 =
      "INFORMACE: Účetní období 95/2024 je mimo rozsah právě zpracovávaného "
      "hospodářského roku." +
      BR + BR + "[ 1/2024 až 12/2024 ]\x03";
  struct Row {
    const char* name;
    std::uint16_t month, year;
    bool allowBefore, allowAfter;
    bool expected;
    std::vector<std::string> log;
  } rows[] = {
      {"inside", 3, 2024, false, false, true, {}},
      {"before, nothing allowed", 12, 2023, false, false, false, {outside2023}},
      {"before, allowed", 12, 2023, true, false, true, {outside2023}},
      {"before, only after allowed",
       12,
       2023,
       false,
       true,
       false,
       {outside2023, "CHYBA: Zadané období 12/2023 nesmí být nižší než začátek hospodářského roku."}},
      {"after, allowed", 1, 2025, false, true, true, {outside2025}},
      {"after, only before allowed",
       1,
       2025,
       true,
       false,
       false,
       {outside2025, "CHYBA: Zadané období 01/2025 nesmí být vyšší než konec hospodářského roku."}},
      {"month 99 skips the fiscal-year test", 99, 2030, false, false, true, {}},
      // A month outside 1..12 (a closing period 91..98) was taken for a
      // period after the end because yyyy95 compares above yyyy12.
      {"closing month counts as before the start", 95, 2024, true, false, true, {outside95}},
      {"closing month, only after allowed",
       95,
       2024,
       false,
       true,
       false,
       {outside95, "CHYBA: Zadané období 95/2024 nesmí být nižší než začátek hospodářského roku."}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ui.log.clear();
    tDPH_Sazba rates{};
    VatRowTableEntry vatRows{};
    // The date 5.3.2024 supplies the rates in every row, so the standard rate of 21 is checked
    // below whatever the period is.
    EXPECT_EQ(
        VatSetupForPeriod(" 5. 3.2024", r.month, r.year, r.allowBefore, r.allowAfter, true, rates, vatRows),
        r.expected);
    EXPECT_EQ(ui.log, r.log);
    // Rates and VAT rows are filled even for the rows where the period is refused.
    EXPECT_DOUBLE_EQ(rates[1], 21);
    EXPECT_EQ(S(vatRows.UZP[0]), " 20");
  }
}

// The order is rates, then VAT rows, then fiscal year; each failing stage logs one message and
// hides the later ones.
TEST_F(VatTest, SetupStopsAtTheFirstFailure) {
  tDPH_Sazba rates{};
  VatRowTableEntry rows{};
  // Undefined rates: the period is not looked at.
  VatRateTable[5].Rates[1] = 0;
  // 5/2010 would fail all three stages, yet only the rate error is logged, for the date as it was
  // given.
  EXPECT_FALSE(VatSetupForPeriod(" 5. 3.2024", 5, 2010, false, false, true, rates, rows));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0].rfind("CHYBA: Pro datum  5. 3.2024", 0), 0u);
  // No VAT-row entry: the fiscal year is not looked at.
  VatRateTable[5].Rates[1] = 12;
  ui.log.clear();
  EXPECT_FALSE(VatSetupForPeriod(" 5. 3.2024", 5, 2010, false, false, true, rates, rows));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0].rfind("CHYBA: Pro období 05/2010", 0), 0u);
  ui.log.clear();
  // With show false the same failure returns false and logs nothing.
  EXPECT_FALSE(VatSetupForPeriod(" 5. 3.2024", 5, 2010, false, false, false, rates, rows));
  EXPECT_TRUE(ui.log.empty());
}

// CheckVatRatesConsistency(date1, date2, month1, year1, month2, year2, show) compares the rate
// rows of the two dates and the VAT-row entries of the two periods. Adjacent rows differing only
// in the third rate pass, as 2014 and 2015 show, while a different standard or first reduced rate,
// or rows two apart, fail. A date in no row passes only beside another date in no row.
TEST_F(VatTest, ConsistencyOfDatesAndPeriods) {
  const std::string datesMessage =
      "CHYBA: Nesoulad sazeb DPH v datech zdanitelného plnění 31.12.2012 a  1. 1.2015. " + BR + BR +
      "Změna data není přípustná.";
  const std::string periodsMessage =
      "CHYBA: Nesoulad definice zdanitelných plnění výčtem řádků v přiznání k DPH v obdobích vykazovací "
      "povinnosti 12/2014 a 01/2015. " +
      BR + BR + "Změna období není přípustná.";
  struct Row {
    const char* name;
    const char* date1;
    const char* date2;
    std::uint16_t month1, year1, month2, year2;
    bool expected;
    std::vector<std::string> log;
  } rows[] = {
      {"same row", " 1. 2.2016", "31.12.2023", 2, 2016, 12, 2023, true, {}},
      {"new second reduced rate from 2015", "31.12.2014", " 1. 1.2015", 1, 2015, 1, 2015, true, {}},
      {"the same, dates reversed", " 1. 1.2015", "31.12.2014", 1, 2015, 1, 2015, true, {}},
      {"rows two apart", "31.12.2012", " 1. 1.2015", 1, 2015, 1, 2015, false, {datesMessage}},
      {"adjacent rows that differ in the standard rate",
       "31.12.2011",
       " 1. 1.2013",
       1,
       2015,
       1,
       2015,
       false,
       {"CHYBA: Nesoulad sazeb DPH v datech zdanitelného plnění 31.12.2011 a  1. 1.2013. " + BR + BR +
        "Změna data není přípustná."}},
      {"third rate dropped in 2024",
       "31.12.2023",
       " 1. 1.2024",
       1,
       2024,
       1,
       2024,
       false,
       {"CHYBA: Nesoulad sazeb DPH v datech zdanitelného plnění 31.12.2023 a  1. 1.2024. " + BR + BR +
        "Změna data není přípustná."}},
      {"a date in no row", "31.12.2003", " 1. 1.2004", 1, 2015, 1, 2015, true, {}},
      {"a date in no row beside one in the first row",
       "31.12.2003",
       " 1. 6.2004",
       1,
       2015,
       1,
       2015,
       false,
       {"CHYBA: Nesoulad sazeb DPH v datech zdanitelného plnění 31.12.2003 a  1. 6.2004. " + BR + BR +
        "Změna data není přípustná."}},
      {"empty date", "", " 1. 1.2015", 1, 2015, 1, 2015, true, {}},
      {"periods in different entries",
       "31.12.2014",
       " 1. 1.2015",
       12,
       2014,
       1,
       2015,
       false,
       {periodsMessage}},
      {"both fail", "31.12.2012", " 1. 1.2015", 12, 2014, 1, 2015, false, {datesMessage, periodsMessage}},
      {"month 99 skips the periods", "31.12.2014", " 1. 1.2015", 99, 2014, 1, 2015, true, {}},
      {"period 0 skips the periods", "31.12.2014", " 1. 1.2015", 0, 0, 1, 2015, true, {}},
  };
  // Each row is checked twice, with show true and then false, against the same log.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ui.log.clear();
    EXPECT_EQ(CheckVatRatesConsistency(r.date1, r.date2, r.month1, r.year1, r.month2, r.year2, true),
              r.expected);
    EXPECT_EQ(ui.log, r.log);
    // The log is not cleared between the two calls, so equal logs mean the call with show false
    // added no message.
    EXPECT_EQ(CheckVatRatesConsistency(r.date1, r.date2, r.month1, r.year1, r.month2, r.year2, false),
              r.expected);
    EXPECT_EQ(ui.log, r.log);
  }

  // A standard rate of 22 from 2015 makes the 2014 and 2015 rows differ in the standard rate, so
  // the pair that passed above now fails.
  VatRateTable[4].Rates[0] = 22;
  EXPECT_FALSE(CheckVatRatesConsistency("31.12.2014", " 1. 1.2015", 1, 2015, 1, 2015, false));

  // For a non-payer the check passes and logs nothing, even for the pair that fails on both counts
  // above.
  DataInstallRecord.PlatceDPH = false;
  ui.log.clear();
  EXPECT_TRUE(CheckVatRatesConsistency("31.12.2012", " 1. 1.2015", 12, 2014, 1, 2015, true));
  EXPECT_TRUE(ui.log.empty());
}

// Bands 1 to 5 go to the display positions 3, 2, 5, 1 and 4, while 0 and 6 give 0.
// VatBandFromOrder inverts this on 1 to 5 and returns 0 for any other order number.
TEST(VatBandOrder, DisplayOrderAndBack) {
  const std::uint8_t orderOf[] = {0, 3, 2, 5, 1, 4, 0};
  for (std::uint8_t band = 0; band <= 6; ++band) {
    SCOPED_TRACE(static_cast<int>(band));
    EXPECT_EQ(VatBandOrder(band), orderOf[band]);
    if (band >= 1 && band <= 5) {
      EXPECT_EQ(VatBandFromOrder(VatBandOrder(band)), band);
    }
  }
  EXPECT_EQ(VatBandFromOrder(0), 0);
  EXPECT_EQ(VatBandFromOrder(6), 0);
  EXPECT_EQ(VatBandFromOrder(255), 0);
}

TEST_F(VatTest, KindCodeFromTheWorkingDateRates) {
  // The codes for bands 1 and 2 come from these working rates, with only the decimals a rate
  // needs: 10.5 gives "10.5%".
  WorkingDateVatRates = {0, 21, 10.5, 0, 0, 0};
  struct Row {
    std::uint8_t band;
    const char* code;
  } rows[] = {{0, "NED"}, {1, "21%"}, {2, "10.5%"}, {3, "0%"}, {4, "0%"}, {5, "PDP"}, {6, ""}};
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.band));
    EXPECT_EQ(S(VatKindCode(r.band)), r.code);
  }
}

// The rows pin the regime numbers at each boundary month. CZK gives 1 to 7 from April 2004 to
// 2024, EUR gives 8 to 11, and the code "SK " gives 12.
TEST_F(VatTest, RegimeOfPeriod) {
  struct Row {
    const char* name;
    const char* currency;
    std::uint16_t month, year;
    std::uint8_t regime;
  } rows[] = {
      {"April 2004", "CZK", 4, 2004, 1},         {"May 2004", "CZK", 5, 2004, 2},
      {"December 2008", "CZK", 12, 2008, 2},     {"January 2009", "CZK", 1, 2009, 3},
      {"January 2010", "CZK", 1, 2010, 4},       {"January 2011", "CZK", 1, 2011, 5},
      {"December 2014", "CZK", 12, 2014, 5},     {"January 2015", "CZK", 1, 2015, 6},
      {"December 2023", "CZK", 12, 2023, 6},     {"January 2024", "CZK", 1, 2024, 7},
      {"EUR April 2004", "EUR", 4, 2004, 8},     {"EUR September 2007", "EUR", 9, 2007, 9},
      {"EUR October 2007", "EUR", 10, 2007, 10}, {"EUR December 2009", "EUR", 12, 2009, 10},
      {"EUR January 2010", "EUR", 1, 2010, 11},  {"SK January 2012", "SK ", 1, 2012, 12},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    NationalCurrencyCode = r.currency;
    EXPECT_EQ(VatRegimeOfPeriod(r.month, r.year), r.regime);
    // VatRegimeNot6 is true exactly when the regime is not 6.
    EXPECT_EQ(VatRegimeNot6(r.month, r.year), r.regime != 6);
  }
  NationalCurrencyCode = "CZK";
  ProcessedPeriod = {6, 2016};
  EXPECT_EQ(VatRegimeOfCurrentPeriod(), 6);
  // A processed year of 2000 or earlier gives 0 whatever the argument.
  ProcessedPeriod = {6, 2000};
  EXPECT_EQ(VatRegimeOfPeriod(1, 2024), 0);
  EXPECT_FALSE(PeriodFrom2015(12, 2014));
  EXPECT_TRUE(PeriodFrom2015(1, 2015));
}

// Items follow band order 0 to 5, not display order. A short or long label is followed by the rate
// in parentheses, and a band whose rate is 0 apart from the exempt one becomes a row of dashes: 19
// long in long labels and 9 in short ones.
TEST_F(VatTest, BandItems) {
  EXPECT_EQ(Utf8Texts(VatBandItems("15. 6.2016", false)),
            (std::vector<std::string>{" NEDAŇOVÉ", " ZÁKLAD.S. ( 21% )", " 1.SNÍŽ.S. ( 15% )",
                                      " 2.SNÍŽ.S. ( 10% )", " OSVOBOZ. ( 0% )", " PŘENES.DP"}));
  EXPECT_EQ(Utf8Texts(VatBandItems(" 5. 3.2024", true)),
            (std::vector<std::string>{" NEDAŇOVÉ", " ZÁKLADNÍ SAZBA DPH ( 21% )",
                                      " 1.SNÍŽENÁ SAZBA DPH ( 12% )", " " + std::string(19, '-'),
                                      " OSVOBOZENO OD DPH ( 0% )", " PŘENESENÁ DAŇ. POV."}));
  EXPECT_EQ(Utf8Texts(VatBandItems(" 5. 3.2024", false))[3], " " + std::string(9, '-'));
  // A text that is no date gives the labels without rates and no message.
  EXPECT_EQ(Utf8Texts(VatBandItems("---", false)),
            (std::vector<std::string>{" NEDAŇOVÉ", " ZÁKLAD.S.", " 1.SNÍŽ.S.", " 2.SNÍŽ.S.", " OSVOBOZ.",
                                      " PŘENES.DP"}));
  EXPECT_TRUE(ui.log.empty());

  // Without a standard rate the list comes back empty and one error is logged.
  VatRateTable[5].Rates[0] = 0;
  EXPECT_TRUE(VatBandItems(" 5. 3.2024", false).empty());
  EXPECT_EQ(ui.log.size(), 1u);
}

// MaxVatRateDecimals returns the most decimals among the rates of the row holding the date, and 0
// when that row fails the rate check.
TEST_F(VatTest, MaxRateDecimals) {
  EXPECT_EQ(MaxVatRateDecimals(" 5. 3.2024"), 0);
  VatRateTable[5].Rates = {21, 12.5, 0};
  EXPECT_EQ(MaxVatRateDecimals(" 5. 3.2024"), 1);
  VatRateTable[5].Rates = {21, 10.25, 0};
  EXPECT_EQ(MaxVatRateDecimals(" 5. 3.2024"), 2);
  // Only the first 5 characters of a rate count: "12.12".
  VatRateTable[5].Rates = {21, 12.12345, 0};
  EXPECT_EQ(MaxVatRateDecimals(" 5. 3.2024"), 2);
  // A zero standard rate fails the check, so the result is 0; this is also the only call in this
  // test that logs.
  VatRateTable[5].Rates = {0, 12.5, 0};
  EXPECT_EQ(MaxVatRateDecimals(" 5. 3.2024"), 0);
  EXPECT_EQ(ui.log.size(), 1u);
}

// Each item is the rate field padded to a fixed width and then the long label. The width grows
// with the decimals found: " 21%      " at 0 and " 21.0%      " at 1. The decimals argument
// receives that count.
TEST_F(VatTest, RateItems) {
  std::uint8_t decimals = 9;
  EXPECT_EQ(Utf8Texts(VatRateItems("15. 6.2016", decimals)),
            (std::vector<std::string>{" NED      NEDAŇOVÉ", " 21%      ZÁKLADNÍ SAZBA DPH",
                                      " 15%      1.SNÍŽENÁ SAZBA DPH", " 10%      2.SNÍŽENÁ SAZBA DPH",
                                      "  0%      OSVOBOZENO OD DPH", " PDP      PŘENESENÁ DAŇ. POV."}));
  EXPECT_EQ(decimals, 0);

  // At 1 decimal every rate is printed as x.y, 0 included, and the unused third band becomes
  // dashes as wide as "21.0%".
  VatRateTable[5].Rates = {21, 12.5, 0};
  EXPECT_EQ(Utf8Texts(VatRateItems(" 5. 3.2024", decimals)),
            (std::vector<std::string>{" NED        NEDAŇOVÉ", " 21.0%      ZÁKLADNÍ SAZBA DPH",
                                      " 12.5%      1.SNÍŽENÁ SAZBA DPH", " -----",
                                      "  0.0%      OSVOBOZENO OD DPH", " PDP        PŘENESENÁ DAŇ. POV."}));
  EXPECT_EQ(decimals, 1);

  // Items are cut to 30 characters before the leading space comes.
  VatRateTable[5].Rates = {21, 12.25, 0};
  const std::vector<std::string> twoDecimals = Utf8Texts(VatRateItems(" 5. 3.2024", decimals));
  EXPECT_EQ(decimals, 2);
  // "12.25%      1.SNÍŽENÁ SAZBA DP" is 6 + 6 + 18 = 30 characters, so the label loses its last
  // letter before the space is put in front.
  EXPECT_EQ(twoDecimals[2], " 12.25%      1.SNÍŽENÁ SAZBA DP");
  EXPECT_EQ(twoDecimals[3], " ------");

  VatRateTable[5].Rates = {21, 12, 0};
  // Whole rates bring the decimals back to 0, so the dashes shrink to the width of "21%".
  EXPECT_EQ(Utf8Texts(VatRateItems(" 5. 3.2024", decimals))[3], " ---");
  EXPECT_TRUE(ui.log.empty());

  // A missing first reduced rate empties the list, sets the decimals to 0 and logs one error.
  VatRateTable[5].Rates = {21, 0, 0};
  EXPECT_TRUE(VatRateItems(" 5. 3.2024", decimals).empty());
  EXPECT_EQ(decimals, 0);
  EXPECT_EQ(ui.log.size(), 1u);
}

// From gross the VAT is amount × rate / (100 + rate): 100 at 15 gives 13.043, so 13.04. From net
// it is amount × rate / 100: 33.33 at 21 gives 6.9993, so 7.00. A half rounds up, so 0.005 gives
// 0.01, and a negative amount gives the same VAT with a minus sign.
TEST(VatFromAmounts, SignFollowsTheAmount) {
  struct Row {
    const char* name;
    bool fromGross;
    std::uint8_t decimals;
    double amount, rate, expected;
  } rows[] = {
      {"gross 121 at 21 %", true, 2, 121, 21, 21.00},
      {"gross -121 at 21 %", true, 2, -121, 21, -21.00},
      {"gross 100 at 15 %", true, 2, 100, 15, 13.04},
      {"gross 100 at 21 %, whole units", true, 0, 100, 21, 17},
      {"gross at 0 %", true, 2, 100, 0, 0},
      {"net 100 at 21 %", false, 2, 100, 21, 21.00},
      {"net -100 at 21 %", false, 2, -100, 21, -21.00},
      {"net 33.33 at 21 %", false, 2, 33.33, 21, 7.00},
      {"net 0.05 at 10 %, half a heller", false, 2, 0.05, 10, 0.01},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.fromGross) {
      // Both gross variants must agree on every row.
      EXPECT_DOUBLE_EQ(VatFromGross(r.decimals, r.amount, r.rate), r.expected);
      EXPECT_DOUBLE_EQ(VatFromGrossValue(r.decimals, r.amount, r.rate), r.expected);
    } else {
      EXPECT_DOUBLE_EQ(VatFromNet(r.decimals, r.amount, r.rate), r.expected);
    }
  }
}

}  // namespace
}  // namespace qir
