// The central bank's published exchange rates as plain text, fetched into a
// file of the work directory: the daily list of one day (all currencies), or
// the rates of one currency over a range of days. Reading the text into the
// exchange-rate list is the rate import's business.
#pragma once

#include <string_view>

#include "base/Str.h"

namespace qir {

// The paths of the two services under the rate service's base URL.
inline constexpr std::string_view kCnbDailyPath =
    "/cs/financni_trhy/devizovy_trh/kurzy_devizoveho_trhu/denni_kurz.txt";
inline constexpr std::string_view kCnbRangePath =
    "/cs/financni-trhy/devizovy-trh/kurzy-devizoveho-trhu/kurzy-devizoveho-trhu/vybrane.txt";

// dateFrom: the day of the daily list or the first day of the range, a date
// text of either padding; dateTo: empty for the daily list, else the last
// day (one before dateFrom makes the range that one day); currency: empty or
// three letters, the range's currency. showWait: the wait window during the
// download.
//
// fileName receives the name of the answer file: "KL-" + dateFrom (+ "-" ...)
// as the dates are written, in the work directory, created exclusively.
// True when the whole answer of the server is in that file. False, with the
// reason for the user in `reason`, when the dates or the currency are no
// such (no request is made) or the download failed (the file is erased).
bool DownloadCnbRates(std::string_view dateFrom, std::string_view dateTo, std::string_view currency,
                      bool showWait, Str& fileName, Str& reason);

}  // namespace qir
