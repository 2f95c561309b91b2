// The central bank's rates in the rate list: the daily list of one date and
// the rate history of one currency, fetched through the partner port
// (DownloadCnbPort) and stored as one change under the table lock; the
// deletion of old rates; the update at program start.
//
// The answers, as read here: UTF-8 text, lines split at LF (a CR before it
// dropped), each decoded to windows-1250, cut to 100 characters and trimmed;
// the first empty line ends the text. An answer holding a web page, or whose
// first line is no date (daily list) or gives no unit count (history), is the
// server's error page: nothing is stored and the file is kept for the user.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "records/CodeListRecords.h"

namespace qir {

class tEditKurzListek;
class tSoubor;

// Adds the central bank's buttons to a rate list window: the deletion of old
// rates (`remove`), the rate history of one currency (`range`) and the daily
// list of one date (`daily`).
void AddRateListButtons(tEditKurzListek& list, bool daily, bool remove, bool range);

// The buttons.
void UpdateRatesFromCnbForDate(tEditKurzListek& list);
void UpdateRatesFromCnbForRange(tEditKurzListek& list);
void DeleteRatesUpToDate(tEditKurzListek& list);

// The update at program start chosen by QIR_KURZOVNI_LISTEK_CNB (1 today's
// list, 2 the first of the week, 3 the first of the month, 4 the last of the
// previous week, 5 the last of the previous month); silent.
void UpdateRatesFromCnbAtStart();

// ---- the parts, for the tests and the benchmark

// The central bank's download through the partner port: false with the
// reason when it failed or no partner layer filled the port.
bool DownloadCnbPort(std::string_view dateFrom, std::string_view dateTo, std::string_view currency,
                     Str& fileName, Str& reason);

// An answer file read as above. False with the system's error number when
// the file cannot be read.
struct tCnbAnswer {
  std::vector<Str> Lines;
  bool WebPage = false;  // "<!doctype html" in any case, anywhere
};
bool ReadCnbAnswer(std::string_view fileName, tCnbAnswer& answer, int& error);

// The date of a daily list's first line (its first 10 characters); false
// when they are no date.
bool CnbListDate(std::string_view line1, str10& date);
// The unit count of a history's first line (after the second ":"); false
// when there is none above 0.
bool CnbHistoryUnits(std::string_view line1, Str& text, double& units);
// A daily-list row "country|name|units|code|rate" as a rate of `date`;
// false unless it has five fields, a three-letter code and units and rate
// above 0.
bool CnbDailyRow(std::string_view line, std::string_view date, TExchangeRateRecord& rate);
// A history row "date|rate"; false unless the date is a day and the rate is
// above 0.
bool CnbHistoryRow(std::string_view line, std::string_view currency, std::string_view country, double units,
                   TExchangeRateRecord& rate);

// Deletes the rates up to the date number `limit` (key 2: date, then
// currency), keeping those of 31 December when `keepYearEnds`, as one change
// on a file the caller has locked; `step` runs for every record read. The
// number of rates deleted; -1 when the change could not be saved.
std::int32_t DeleteRatesUpTo(tSoubor& file, std::int32_t limit, bool keepYearEnds,
                             const std::function<void()>& step = {});

// On an open rate file: a rate of day d, or (for d <= e) one after d up to e.
bool RatesPresentInRange(tSoubor& file, std::int32_t d, std::int32_t e);

}  // namespace qir
