// The exchange-rate list: the lookup rule (and its cross-check against a scan
// of every rate of the currency), the rate dialog, the maintenance list and
// the rate list of one currency.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>

#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "codelists/CodeListPrint.h"
#include "codelists/a_FiKurz.h"
#include "codelists/a_FiMena.h"
#include "records/Engine.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/ui/FakeListing.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::Pad;
using test::tGuiScript;

// Tests the exchange-rate code list. FindExchangeRate looks up a rate by currency and day; it is
// checked on fixed cases and against the ScanForRate reference on randomly generated lists. The
// tests also cover AskExchangeRate's dialog for one currency, EditExchangeRates' maintenance list
// with its insert, copy, duplicate, lock and print paths, and PickExchangeRate's list of one
// currency. The Rates fixture sets the national currency code and the working date ProgramDate,
// which the proposed dates and the "CZK za" columns rely on, and clears both again in TearDown.
// Windows are driven by tGuiScript, and each test ends with Pending() at 0, so every expected
// window was met.
constexpr const char* kList = "Aktualizace kurzovního lístku";
constexpr const char* kInsert = " Pořízení nového kurzu";
constexpr const char* kEdit = " Oprava existujícícho kurzu";
constexpr const char* kNotCorrect = "Vámi zadaný kurz (popř. množství jednotek)";

// Both DEVIZY and VALUTY get the same rate, and ZeDneL is computed from the text by DateToLong.
// Tests that need a date number that does not follow from the text overwrite ZeDneL afterwards.
TExchangeRateRecord Rate(std::string_view currency, std::string_view date, double rate, double units = 1,
                         std::string_view country = {}) {
  TExchangeRateRecord r{};
  r.Mena = currency;
  r.Zeme = FromUtf8(country);
  r.ZeDne = date;
  r.ZeDneL = DateToLong(date);
  r.Mnozstvi = units;
  r.DEVIZY = rate;
  r.VALUTY = rate;
  return r;
}

// An amount as the tests compare it: decimal comma, no padding.
std::string Amount(double x, int decimals) { return ToUtf8(TrimStr(FormatAmount(20, decimals, x))); }

// The texts of the dialog's fields, in order (UTF-8).
std::vector<std::string> FieldTexts(QDialog& dialog) {
  std::vector<std::string> texts;
  for (TPrvek* f : dialog.findChildren<TPrvek*>()) texts.push_back(f->text().toStdString());
  return texts;
}
// Replaces the text of the focused field by `text`.
std::function<void(QDialog&)> Retype(std::string text) {
  return [text](QDialog& d) {
    // Only a focused QLineEdit is retyped. With any other focused widget the step changes nothing,
    // and the following key goes to that widget.
    if (auto* edit = qobject_cast<QLineEdit*>(d.focusWidget())) edit->setText(QString::fromStdString(text));
  };
}

// Shares the national currency and the working date for every rate test. RateListOfACurrency and
// RateScreenshots build on it, so their lists and captions see the same values.
class Rates : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    NationalCurrencyCode = "CZK";
    ProgramDate = " 5. 3.2024";
  }
  void TearDown() override {
    NationalCurrencyCode.clear();
    ProgramDate.clear();
    tCodeListWorld::TearDown();
  }
  // Walks the records in the order of key `index` and joins currency, date text, date number, both
  // rates to three decimals, units and country with bars. This lets a whole list be compared as
  // one vector of strings.
  std::vector<std::string> Stored(int index = 1) {
    std::vector<std::string> all;
    for (const TExchangeRateRecord& r : Records<TExchangeRateRecord>(kExchangeRateList, index))
      all.push_back(ToUtf8(r.Mena) + "|" + ToUtf8(r.ZeDne) + "|" + std::to_string(r.ZeDneL) + "|" +
                    Amount(r.DEVIZY, 3) + "|" + Amount(r.VALUTY, 3) + "|" + Amount(r.Mnozstvi, 0) + "|" + ToUtf8(r.Zeme));
    return all;
  }
};

// ---------------------------------------------------------------------------
// The lookup

// Counts the records read.
class tCountingRates : public tCodeListFile {
 public:
  tCountingRates() : tCodeListFile(kExchangeRateList) {}
  bool GetRec(std::int32_t recNo, void* buffer) override {
    ++reads;
    return tCodeListFile::GetRec(recNo, buffer);
  }
  int reads = 0;
};

TEST_F(Rates, LookupTakesTheDayElseTheLatestEarlierRateOfTheCurrency) {
  tCountingRates file;
  ASSERT_TRUE(file.Init(2, 0));
  TExchangeRateRecord r{};
  // Even with no match, the record is filled with the asked currency and the day's number, as the
  // next two checks show.
  EXPECT_FALSE(FindExchangeRate("EUR", " 5. 3.2024", &file, r)) << "an empty file";
  EXPECT_EQ(file.reads, 0) << "nothing to read";
  EXPECT_EQ(r.Mena, "EUR");
  EXPECT_EQ(r.ZeDneL, 20240305);

  for (const TExchangeRateRecord& rate :
       {Rate("EUR", " 2. 3.2024", 25.2), Rate("EUR", " 5. 3.2024", 25.5), Rate("CHF", " 1. 2.2024", 24.1),
        Rate("USD", " 1. 2.2024", 23.1), Rate("USD", "10. 3.2024", 23.9), Rate("AUD", "1.12.2023", 15.3)})
    Add(kExchangeRateList, rate);
  Add(kExchangeRateList, [] {  // typed without its leading blank, numbered as its day
    TExchangeRateRecord nine = Rate("JPY", "1.12.2023", 16.0, 100);
    nine.ZeDneL = 20231201;
    return nine;
  }());
  struct tCase {
    const char* name;
    const char* currency;
    const char* date;
    const char* found;  // the date of the rate found; empty: none
  };
  // Each case gives the ZeDne text of the rate the lookup should return, or an empty text for
  // none. A rate of another currency never counts, even when it is older than the day and lies
  // next to the asked currency in key order.
  const tCase cases[] = {
      {"the day itself", "EUR", " 5. 3.2024", " 5. 3.2024"},
      {"between two rates: the earlier", "EUR", " 4. 3.2024", " 2. 3.2024"},
      {"a zero-led date reads alike", "EUR", "04.03.2024", " 2. 3.2024"},
      {"lower case code", "eur", " 6. 3.2024", " 5. 3.2024"},
      {"before the first rate", "EUR", " 1. 3.2024", ""},
      {"the latest rate", "EUR", "99.99.9999", " 5. 3.2024"},
      {"only later rates; older ones of the next currency", "USD", " 1. 1.2024", ""},
      {"no rate; the currency before has older ones", "GBP", "99.99.9999", ""},
      {"no rate; the currency after has older ones", "EUR", "31. 1.2024", ""},
      {"a 9-character date text is the 1st", "JPY", " 5.12.2023", "1.12.2023"},
      {"a 9-character date text is not the 10th", "JPY", "30.11.2023", ""},
      {"a 9-character date numbered 0 reads as its text", "AUD", " 2.12.2023", "1.12.2023"},
      {"nor is it taken before its text's day", "AUD", "30.11.2023", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is filled with foreign values before each lookup, so a field the lookup forgets
    // to clear or set would show up in the checks.
    r = Rate("XXX", "", 99);
    const bool found = FindExchangeRate(c.currency, c.date, &file, r);
    EXPECT_EQ(found, c.found[0] != 0);
    if (found) {
      EXPECT_EQ(r.ZeDne, c.found);
      EXPECT_TRUE(SameCurrencyCode(r.Mena, c.currency));
    } else {
      EXPECT_EQ(r.Mena, c.currency) << "cleared but for the currency and the day";
      // "99.99.9999" stands for the latest day and is expected as 999999999, not through
      // DateToLong.
      EXPECT_EQ(r.ZeDneL, std::string_view(c.date) == "99.99.9999" ? 999999999 : DateToLong(c.date));
      EXPECT_TRUE(r.ZeDne.empty());
      EXPECT_EQ(r.DEVIZY, 0);
      EXPECT_EQ(r.Mnozstvi, 0);
    }
  }
  // After the cases, the counter is reset so that only this one exact-day lookup is measured.
  file.reads = 0;
  EXPECT_TRUE(FindExchangeRate("EUR", " 5. 3.2024", &file, r));
  EXPECT_EQ(file.reads, 1) << "the day itself is read by its key";
  file.Done();

  // GetExchangeRate opens the list by itself, which is why this runs after file.Done.
  EXPECT_TRUE(GetExchangeRate("USD", "20. 3.2024", r));
  EXPECT_EQ(r.ZeDne, "10. 3.2024");
  // A null file gives false without raising any message, as the empty Messages() check right after
  // confirms.
  EXPECT_FALSE(FindExchangeRate("USD", "20. 3.2024", nullptr, r)) << "no file object";
  EXPECT_TRUE(Messages().empty());
}

// The rule as a scan of every rate of the currency in key order: the last
// one before the first whose date text is later than the day.
bool ScanForRate(const std::vector<TExchangeRateRecord>& byKey, std::string_view currency, std::string_view date,
                 TExchangeRateRecord& rate) {
  // The same number for the latest day that FindExchangeRate is expected to use, so both records
  // start out alike.
  const std::int32_t wanted = date == "99.99.9999" ? 999999999 : DateToLong(date);
  rate = TExchangeRateRecord{};
  rate.Mena = currency.substr(0, 3);
  rate.ZeDneL = wanted;
  // Currencies are compared by the collation key of their first three characters, so "eur" matches
  // "EUR".
  const Str part = CollationKey(currency.substr(0, 3), 3);
  bool found = false;
  for (const TExchangeRateRecord& r : byKey) {
    if (CollationKey(r.Mena, 3) != part) continue;
    // The first pass lets an exact day number win, wherever its text would place it among the
    // other rates.
    if (r.ZeDneL == wanted) {
      rate = r;
      return true;
    }
  }
  TExchangeRateRecord candidate{};
  for (const TExchangeRateRecord& r : byKey) {
    if (CollationKey(r.Mena, 3) != part) continue;
    // The second pass relies on byKey being in key order, where the rates of one currency follow
    // each other. It stops at the first rate whose RateDateOf is later than the day and keeps the
    // one before it. Example: with rates numbered 2 and 5 and day 4 asked, the first pass finds
    // nothing, rate 2 becomes the candidate, and rate 5 ends the loop.
    if (RateDateOf(r) > wanted) break;
    candidate = r;
    found = true;
  }
  if (found) rate = candidate;
  return found;
}

TEST_F(Rates, LookupEqualsTheScanOfEveryRateOnGeneratedLists) {
  // A fixed seed keeps the generated lists and queries the same on every run.
  std::mt19937 random(20240305);
  const char* currencies[] = {"AUD", "CHF", "EUR", "GBP", "USD"};
  for (int list = 0; list < 4; ++list) {
    SCOPED_TRACE("list " + std::to_string(list));
    // Each of the four lists gets its own fiscal-year directory, so every list starts empty.
    FiscalYearDirName = str4(std::to_string(3000 + list));
    std::filesystem::create_directories(root + "/" + std::string(FiscalYearDirName));
    auto file = OpenCodeListFile(kExchangeRateList, 2, 0);
    ASSERT_TRUE(file);
    std::vector<int> days;  // yyyymmdd of every day of two years
    for (int y = 2023; y <= 2024; ++y)
      for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= DaysInMonth(m, y); ++d) days.push_back(y * 10000 + m * 100 + d);
    tChange change;
    for (const char* currency : currencies) {
      // About one currency in five gets no rates at all, and about one day in seven gets a rate
      // for a currency that is kept.
      if (random() % 5 == 0) continue;  // a currency without rates
      for (const int day : days) {
        if (random() % 7 != 0) continue;
        const int d = day % 100, m = day / 100 % 100, y = day / 10000;
        // Some dates typed without their leading blank.
        Str text = FormatDateParts(d, m, y);
        // A date text written without its leading blank is 9 characters long only for days below
        // 10 in months 10 to 12. Setting ZeDneL to the real day afterwards mirrors the hand-made
        // JPY record of the fixed cases.
        if (d < 10 && m >= 10 && random() % 3 == 0)
          text = std::to_string(d) + "." + std::to_string(m) + "." + std::to_string(y);
        TExchangeRateRecord r = Rate(currency, text, 10 + random() % 1000 / 100.0);
        r.ZeDneL = day;
        file->AddRecord(&r);
      }
    }
    // The records are committed in one tChange before they are read back by key.
    ASSERT_TRUE(change.Commit());
    std::vector<TExchangeRateRecord> byKey;
    // byKey is filled by walking key 1 from its start, which gives the order ScanForRate depends
    // on.
    file->ClearKey(1);
    std::int32_t recNo = 0;
    Str key;
    while (file->NextKey(1, recNo, key)) {
      TExchangeRateRecord r{};
      file->GetRec(recNo, &r);
      byKey.push_back(r);
    }
    for (int q = 0; q < 400; ++q) {
      // Every eleventh query asks for JPY, which has no rates in these lists, so the not-found
      // path is tested against the scan too.
      const char* currency = q % 11 == 0 ? "JPY" : currencies[random() % 5];
      std::string date;
      switch (q % 4) {
        case 0:
          date = "99.99.9999";
          break;
        case 1: {  // a day before, inside or after the range, either padding
          // When q is also divisible by 3, the day is moved a year earlier or later, so queries
          // fall before or after the generated range. The text is then written either way, with
          // its blanks either kept or turned into zeros.
          const int day = days[random() % days.size()] + (random() % 2 ? 10000 : -10000) * (q % 3 == 0);
          date = random() % 2 ? std::string(FormatDateParts(day % 100, day / 100 % 100, day / 10000))
                              : std::string(LongToDateStr(day).view());
          std::replace(date.begin(), date.end(), ' ', random() % 2 ? '0' : ' ');
          break;
        }
        default:
          // Day and month come from two different random days, so the combination may not exist in
          // that month.
          date = FormatDateParts(days[random() % days.size()] % 100, days[random() % days.size()] / 100 % 100,
                                 2023 + random() % 2);
      }
      SCOPED_TRACE(std::string(currency) + " " + date);
      TExchangeRateRecord expected{}, got{};
      const bool scanned = ScanForRate(byKey, currency, date, expected);
      ASSERT_EQ(FindExchangeRate(currency, date, file.get(), got), scanned);
      // The records are compared byte for byte. Every field the lookup leaves untouched must
      // therefore match the cleared record that the scan builds.
      ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
          << ToUtf8(got.Mena) << " " << ToUtf8(got.ZeDne) << " / " << ToUtf8(expected.Mena) << " "
          << ToUtf8(expected.ZeDne);
    }
  }
}

// ---------------------------------------------------------------------------
// The rate dialog

TEST_F(Rates, AskedRateIsTakenOrQuestionedWhenNotAboveZero) {
  struct tCase {
    const char* name;
    std::vector<std::string> typed;  // rate and units, then again after "Opravit"
    const char* answer;              // of the question; empty: none asked
    bool result;
    const char* rate;  // DEVIZY and Mnozstvi stored; empty: as before
  };
  // A rate or units at or below zero raises the question. Answering "Opravit" reopens the dialog
  // for another try. Giving up returns false and clears the record except for its currency, so the
  // stored values read "0,000|0".
  const tCase cases[] = {
      {"a rate and units", {"25.3", "1"}, "", true, "25,300|1"},
      {"rate 0, corrected", {"0", "1", "25.4", "1"}, "Opravit", true, "25,400|1"},
      {"rate 0, given up", {"0", "1"}, "<Esc>ukončit zadání", false, "0,000|0"},
      {"units 0, given up", {"25", "0"}, "<Esc>ukončit zadání", false, "0,000|0"},
      {"a negative rate is asked as 0", {"-25", "1"}, "<Esc>ukončit zadání", false, "0,000|0"},
      {"negative units are asked as 0", {"25", "-1"}, "<Esc>ukončit zadání", false, "0,000|0"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The record starts as a USD rate with other values, so the checks can see which fields the
    // dialog sets (currency, DEVIZY and Mnozstvi) and which it leaves alone (VALUTY and ZeDne on
    // success).
    TExchangeRateRecord r = Rate("USD", " 1. 3.2024", 7, 10, "USA");
    std::vector<std::string> reopened;
    tGuiScript script;
    script.Expect(" Zadání kurzu pro měnu EUR")
        .Inspect(Retype(c.typed[0]))
        .Key(Qt::Key_Return)
        .Inspect(Retype(c.typed[1]))
        .Key(Qt::Key_F2);
    if (c.answer[0] != 0) {
      script.Expect(kNotCorrect).Expect("není korektní.").Click(c.answer);
      if (c.typed.size() > 2) {
        script.Expect(" Zadání kurzu pro měnu EUR").Inspect([&](QDialog& d) { reopened = FieldTexts(d); });
        script.Inspect(Retype(c.typed[2])).Key(Qt::Key_F2);
      }
    }
    EXPECT_EQ(AskExchangeRate("EUR", r), c.result);
    EXPECT_EQ(r.Mena, "EUR");
    EXPECT_EQ(Amount(r.DEVIZY, 3) + "|" + Amount(r.Mnozstvi, 0), c.rate);
    if (c.result) {
      EXPECT_EQ(r.VALUTY, 7) << "the rest as it was";
      EXPECT_EQ(r.ZeDne, " 1. 3.2024");
    } else {
      EXPECT_TRUE(r.ZeDne.empty()) << "cleared but for the currency";
      EXPECT_EQ(r.VALUTY, 0);
    }
    // The reopened dialog shows the refused input, rate 0 and units 1, in the fields' own formats.
    if (c.typed.size() > 2) EXPECT_EQ(reopened, (std::vector<std::string>{"0.000000", "     1"}));
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// Escape in the dialog itself keeps the whole record, currency included. Giving up at the question
// instead clears it.
TEST_F(Rates, EscInTheRateDialogLeavesTheRecord) {
  TExchangeRateRecord r = Rate("USD", " 1. 3.2024", 7, 10);
  tGuiScript script;
  script.Expect(" Zadání kurzu pro měnu EUR").Inspect(Retype("30")).Key(Qt::Key_Escape);
  EXPECT_FALSE(AskExchangeRate("EUR", r));
  EXPECT_EQ(r.Mena, "USD");
  EXPECT_EQ(r.DEVIZY, 7);
  EXPECT_EQ(r.Mnozstvi, 10);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(Rates, F7OnTheRateFieldBringsTheChosenRateOfTheCurrency) {
  Add(kExchangeRateList, Rate("EUR", " 4. 3.2024", 25.4, 1, "EMU"));
  Add(kExchangeRateList, Rate("JPY", " 4. 3.2024", 15.5, 100, "Japonsko"));
  TExchangeRateRecord r{};
  tGuiScript script;
  // F7 opens the rate list of JPY with its country in the caption. Enter takes that row's rate and
  // units into the dialog, and F2 confirms them.
  script.Expect(" Zadání kurzu pro měnu JPY").Key(Qt::Key_F7);
  script.Expect("Kurzovní lístek [ JPY ]  Japonsko").Key(Qt::Key_Return);
  script.Expect(" Zadání kurzu pro měnu JPY").Key(Qt::Key_F2);
  EXPECT_TRUE(AskExchangeRate("JPY", r));
  EXPECT_EQ(r.DEVIZY, 15.5);
  EXPECT_EQ(r.Mnozstvi, 100);
  EXPECT_EQ(script.Pending(), 0u);
}

// ---------------------------------------------------------------------------
// The maintenance list

TEST_F(Rates, InsertAndCopyProposeTheWorkingDateAndInsertUnitsOne) {
  Add(kExchangeRateList, Rate("EUR", " 1. 3.2024", 25.1, 1, "EMU"));
  std::vector<std::string> inserted, copied;
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(kInsert).Inspect([&](QDialog& d) { inserted = FieldTexts(d); }).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_F7, Qt::AltModifier);
  script.Expect(kInsert).Inspect([&](QDialog& d) { copied = FieldTexts(d); }).Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditExchangeRates();
  EXPECT_EQ(inserted, (std::vector<std::string>{"", "", " 5. 3.2024", "  0,000000", "  0,000000", "     1"}));
  EXPECT_EQ(copied, (std::vector<std::string>{"EUR", "EMU", " 5. 3.2024", " 25,100000", " 25,100000", "     1"}));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"EUR| 1. 3.2024|20240301|25,100|25,100|1|EMU",
                                                "EUR| 5. 3.2024|20240305|25,100|25,100|1|EMU"}));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(Rates, DialogStoresUnitsZeroAsOneAndRefusesWhatPricesNothing) {
  struct tCase {
    const char* name;
    const char* date;
    const char* devizy;
    const char* valuty;
    const char* units;
    const char* message;  // empty: stored
  };
  const tCase cases[] = {
      {"units 0 become 1", " 4. 3.2024", "25", "26", "0", ""},
      {"rate 0", " 4. 3.2024", "0", "26", "1", "CHYBA: Vámi zadaný kurz (popř. množství jednotek)\x0enení korektní."},
      {"cash rate below 0", " 4. 3.2024", "25", "-1", "1",
       "CHYBA: Vámi zadaný kurz (popř. množství jednotek)\x0enení korektní."},
      {"units below 0", " 4. 3.2024", "25", "26", "-5",
       "CHYBA: Vámi zadaný kurz (popř. množství jednotek)\x0enení korektní."},
      {"an emptied date takes the working date", "", "25", "26", "0", ""},
  };
  // Each case moves to the next fiscal-year directory, so every list starts empty.
  int year = 2030;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    FiscalYearDirName = str4(std::to_string(++year));  // an empty list each
    std::filesystem::create_directories(root + "/" + std::string(FiscalYearDirName));
    ui.log.clear();
    tGuiScript script;
    script.Expect(kList).Key(Qt::Key_Insert);
    // After typing the currency, two Returns move past the currency and country fields to the
    // date.
    script.Expect(kInsert).Type("EUR").Key(Qt::Key_Return).Key(Qt::Key_Return);
    script.Inspect(Retype(c.date)).Key(Qt::Key_Return);
    script.Inspect(Retype(c.devizy)).Key(Qt::Key_Return);
    script.Inspect(Retype(c.valuty)).Key(Qt::Key_Return);
    script.Inspect(Retype(c.units)).Key(Qt::Key_F2);
    // A refused record keeps the dialog open, so Escape is needed to get back to the list.
    if (c.message[0] != 0) script.Expect(kInsert).Key(Qt::Key_Escape);
    script.Expect(kList).Key(Qt::Key_Escape);
    EditExchangeRates();
    if (c.message[0] == 0) {
      EXPECT_TRUE(Messages().empty());
      // A case with an emptied date is stored under the working date.
      const std::string day = c.date[0] != 0 ? " 4. 3.2024|20240304" : " 5. 3.2024|20240305";
      EXPECT_EQ(Stored(), std::vector<std::string>{"EUR|" + day + "|25,000|26,000|1|"});
    } else {
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
      EXPECT_TRUE(Stored().empty());
    }
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(Rates, LeavingTheCurrencyTakesCountryAndUnitsOfItsLatestRate) {
  // Only the JPY rate with the later date counts. The dialog takes its country and its 100 units,
  // not the 1000 of the older rate.
  Add(kExchangeRateList, Rate("JPY", " 1. 3.2024", 15.1, 1000, "Japonsko [jen]"));
  Add(kExchangeRateList, Rate("JPY", " 4. 3.2024", 15.4, 100, "Japonsko"));
  std::vector<std::string> after;
  std::string unitsLabel;
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(kInsert).Type("JPY").Key(Qt::Key_Return);
  script.Inspect([&](QDialog& d) {
    after = FieldTexts(d);
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->text().trimmed() == "JPY") unitsLabel = "JPY";
  });
  script.Key(Qt::Key_Escape).Expect(kList).Key(Qt::Key_Escape);
  EditExchangeRates();
  EXPECT_EQ(after, (std::vector<std::string>{"JPY", "Japonsko", " 5. 3.2024", "  0,000000", "  0,000000", "   100"}));
  EXPECT_EQ(unitsLabel, "JPY");
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(Rates, SecondRateOfACurrencyAndDayIsRefusedInTheDialogAndUnderTheLock) {
  Add(kExchangeRateList, Rate("EUR", " 5. 3.2024", 25.5, 1, "EMU"));
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  // The lower-case "eur" collides with the stored EUR rate of the same day, so the dialog refuses
  // it with the "Pokoušíte se" message.
  script.Expect(kInsert).Type("eur").Key(Qt::Key_Return).Key(Qt::Key_Return).Key(Qt::Key_Return);
  script.Inspect(Retype("25")).Key(Qt::Key_Return).Inspect(Retype("25")).Key(Qt::Key_F2);
  script.Expect(kInsert).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditExchangeRates();
  EXPECT_EQ(Messages(), std::vector<std::string>{"CHYBA: Pokoušíte se zadat již existující kurz měny pro tento den."});
  EXPECT_EQ(script.Pending(), 0u);

  // Another user stores the same currency and day while our dialog is confirmed.
  ui.log.clear();
  auto other = Other(kExchangeRateList);
  ASSERT_TRUE(other);
  // onFirstWait runs when EditExchangeRates first waits for the lock that the other user holds.
  // The other user then stores USD for the same day and releases the lock, so our write finds the
  // key taken and refuses it with a different message. The two stored rates are the EUR one and
  // theirs.
  ui.onFirstWait = [&] {
    const TExchangeRateRecord theirs = Rate("USD", " 5. 3.2024", 23.3);
    other->AddRecord(&theirs);
    other->UnLock();
  };
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(kInsert).Type("USD").Key(Qt::Key_Return).Key(Qt::Key_Return).Key(Qt::Key_Return);
  script.Inspect(Retype("24")).Key(Qt::Key_Return).Inspect(Retype("24"));
  script.Inspect([&](QDialog&) { ASSERT_TRUE(other->Lock(1)); }).Key(Qt::Key_F2);
  script.Expect(kInsert).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditExchangeRates();
  other->Done();
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), "CHYBA: Nelze zadat již existující kurz měny pro tento den.");
  EXPECT_EQ(Stored().size(), 2u);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(Rates, ListRowsAndEditCaption) {
  Add(kExchangeRateList, Rate("JPY", " 4. 3.2024", 15.508, 100, "Japonsko [jen]"));
  std::vector<std::string> rows;
  std::string status;
  tGuiScript script;
  script.Expect(kList).Inspect([&](QDialog& w) {
    rows = Rows(w);
    status = StatusText();
  });
  script.Key(Qt::Key_Return).Expect(kEdit).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditExchangeRates();
  // A row shows the code, the country padded to 30, the date, "kurz", both rates to six decimals,
  // and then the national code, "za", the units and the currency.
  EXPECT_EQ(rows, std::vector<std::string>{Shown(" JPY " + Pad("Japonsko [jen]", 30) +
                                                 "  4. 3.2024 kurz  15,508000  15,508000 CZK za       100 JPY")});
  EXPECT_NE(status.find("ČÍSELNÍKY - Kurzový lístek"), std::string::npos) << status;
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(Rates, PrintOffersTheRateFormsAndFallsBackToTheTextListing) {
  Add(kExchangeRateList, Rate("EUR", " 4. 3.2024", 25.4, 1, "EMU"));
  test::tFakeListings listings(60);
  for (const int chosen : {0, 1}) {
    SCOPED_TRACE(chosen);
    listings.log = {};
    tFormRequest asked;
    // The choice function records the request and returns the index. With index 0 the text listing
    // is printed; with 1 it is not, so the fake log tells the two paths apart.
    tFormChoice previous = SetCodeListFormChoice([&](const tFormRequest& request) {
      asked = request;
      return chosen;
    });
    tGuiScript script;
    script.Expect(kList).Key(Qt::Key_F4).Key(Qt::Key_Escape);
    EditExchangeRates();
    SetCodeListFormChoice(previous);
    EXPECT_EQ(ToUtf8(asked.Title), " Formulář pro opis kurzovního lístku");
    EXPECT_EQ(asked.FormType, 38);
    EXPECT_EQ(listings.log.printed, chosen == 0);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// ---------------------------------------------------------------------------
// The rate list of one currency

class RateListOfACurrency : public Rates {
 protected:
  void SetUp() override {
    Rates::SetUp();
    // Three EUR rates lie between rates of CHF and USD, so the list of one currency must leave out
    // its neighbours in key order.
    for (const TExchangeRateRecord& r :
         {Rate("CHF", " 3. 3.2024", 24.1, 1, "Švýcarsko"), Rate("EUR", " 1. 3.2024", 25.1, 1, "EMU"),
          Rate("EUR", " 4. 3.2024", 25.4, 1, "EMU"), Rate("EUR", " 6. 3.2024", 25.6, 1, "EMU"),
          Rate("USD", " 5. 3.2024", 23.5, 1, "USA"), Rate("USD", " 7. 3.2024", 23.7, 1, "USA")})
      Add(kExchangeRateList, r);
  }
};

TEST_F(RateListOfACurrency, ShowsTheCurrencyAloneInEitherOrderFromTheWorkingDate) {
  std::vector<std::string> byCurrency, byDate;
  std::string current, caption, sortTitle;
  tGuiScript script;
  script.Expect("Kurzovní lístek [ EUR ]  EMU").Inspect([&](QDialog& w) {
    byCurrency = Rows(w);
    current = CurrentRowText(w);
    caption = w.windowTitle().toStdString();
  });
  // Ctrl+F2 switches the list to date order. With one currency this yields the same rows, and a
  // label shows the new sort.
  script.Key(Qt::Key_F2, Qt::ControlModifier).Inspect([&](QDialog& w) {
    byDate = Rows(w);
    for (QLabel* l : w.findChildren<QLabel*>())
      if (l->text().startsWith(QString::fromUtf8("tříděno"))) sortTitle = l->text().toStdString();
  });
  script.Key(Qt::Key_Return);
  double rate = 0, units = 0;
  // As both captions show, the currency code is read from the second character of the argument on.
  EXPECT_TRUE(PickExchangeRate("VEUR", rate, units));
  const std::vector<std::string> rows = {
      Shown("   1. 3.2024  25,100000  25,100000 CZK za      1 EUR"),
      Shown("   4. 3.2024  25,400000  25,400000 CZK za      1 EUR"),
      Shown("   6. 3.2024  25,600000  25,600000 CZK za      1 EUR"),
  };
  EXPECT_EQ(byCurrency, rows);
  EXPECT_EQ(byDate, rows);
  EXPECT_EQ(current, rows[2]) << "no rate on the working date: the next later one";
  EXPECT_EQ(caption, "Kurzovní lístek [ EUR ]  EMU");
  EXPECT_EQ(sortTitle, "tříděno dle data kurzu RRRRMMDD");
  EXPECT_EQ(rate, 25.6) << "VALUTY of the chosen row";
  EXPECT_EQ(units, 1);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(RateListOfACurrency, EmptyListSaysSoAndChoosesNothing) {
  double rate = 3, units = 4;
  // With no rate of the currency, the picker only informs the user, returns false and leaves rate
  // and units as they were.
  EXPECT_FALSE(PickExchangeRate("DGBP", rate, units));
  EXPECT_EQ(Messages(), std::vector<std::string>{"INFORMACE: Kurzovní lístek neobsahuje žádné údaje pro GBP"});
  EXPECT_EQ(rate, 3);
  EXPECT_EQ(units, 4);
}

}  // namespace
}  // namespace qir

namespace qir {
namespace {

// The windows of currencies and rates, saved for people to look at.
class RateScreenshots : public RateListOfACurrency {};

TEST_F(RateScreenshots, ListsAndDialogs) {
  Add(kCurrencyList, [] {
    TCurrencyRecord r{};
    r.Mena = "EUR";
    r.Nazev = "euro";
    r.Zeme = "EMU";
    return r;
  }());
  // Each shot saves the current window under TestOutputDir. The test checks only that every save
  // succeeds and that each window appeared.
  const auto shot = [](const char* name) {
    return [name](QDialog& w) {
      EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/" + name + ".png")));
    };
  };
  tGuiScript script;
  script.Expect("Aktualizace číselníku cizích měn").Inspect(shot("currency_list")).Key(Qt::Key_Return);
  script.Expect(" Oprava existující měny").Inspect(shot("currency_dialog")).Key(Qt::Key_Escape);
  script.Expect("Aktualizace").Key(Qt::Key_Escape);
  EditCurrencies();
  script.Expect(kList).Inspect(shot("rate_list")).Key(Qt::Key_Return);
  script.Expect(kEdit).Inspect(shot("rate_dialog")).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditExchangeRates();
  TExchangeRateRecord r{};
  script.Expect(" Zadání kurzu pro měnu EUR").Inspect(shot("rate_ask")).Key(Qt::Key_F7);
  script.Expect("Kurzovní lístek [ EUR ]").Inspect(shot("rate_list_of_a_currency")).Key(Qt::Key_Escape);
  script.Expect(" Zadání kurzu").Key(Qt::Key_Escape);
  AskExchangeRate("EUR", r);
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
