/*
 * Downloads the central bank's exchange rates into a work file. The dates, and for a range the
 * currency, are checked before anything else, so a bad input never makes a request. Then either
 * the range URL (currency, from, to, text format) or the daily URL (one date) is built on the
 * configured base. A wait window is shown while the answer is fetched into a request file named
 * after the dates as given. On a failed fetch the file is erased, but its name stays in fileName.
 */
#include "partners/CnbRates.h"

#include <algorithm>
#include <string>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/UiPort.h"
#include "partners/Network.h"
#include "partners/SearchWait.h"
#include "records/Paths.h"
#include "ui/Bmp.h"

namespace qir {
namespace {

// A date text as the service takes it: the blanks of the padding read as
// zeros, "dd.mm.yyyy" of a real day.
bool ServiceDate(std::string_view date, std::string& out) {
  out.assign(date);
  // Blanks of space padding become zeros, so a day written " 5" reads "05".
  std::replace(out.begin(), out.end(), ' ', '0');
  // Only ten characters with dots at positions 2 and 5 and digits everywhere else pass, before the
  // day itself is validated.
  if (out.size() != 10 || out[2] != '.' || out[5] != '.') return false;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (out[i] < '0' || out[i] > '9') return false;
  return ValidateDateStr(out) == 0;
}

bool CurrencyCode(std::string_view currency) {
  // An empty code passes, so a range request can go out with an empty currency.
  if (currency.empty()) return true;
  return currency.size() == 3 &&
         std::all_of(currency.begin(), currency.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

}  // namespace

bool DownloadCnbRates(std::string_view dateFrom, std::string_view dateTo, std::string_view currency,
                      bool showWait, Str& fileName, Str& reason) {
  const str3 cur(currency);
  const str10 from(dateFrom);
  str10 to(dateTo);
  fileName.clear();
  reason.clear();
  // A last day before the first collapses the range to the first day alone. An empty last day
  // selects the daily list.
  if (!to.empty() && DateToLong(from) > DateToLong(to)) to = from;
  const bool range = !to.empty();

  std::string queryFrom, queryTo;
  if (!ServiceDate(from, queryFrom) || (range && !ServiceDate(to, queryTo))) {
    reason = "Datum kurzovního lístku není platné datum (dd.mm.rrrr)."_w;
    return false;
  }
  // The currency is checked only for a range; the daily list ignores it.
  if (range && !CurrencyCode(cur)) {
    reason = "Kód měny "_w + cur + " není kód tří písmen."_w;
    return false;
  }

  const tNetSettings settings = ReadNetSettings();
  std::string url;
  Str stem;
  if (range) {
    url = JoinUrl(settings.RatesUrl, kCnbRangePath) + "?mena=" + PercentEncode(cur) + "&od=" +
          PercentEncode(queryFrom) + "&do=" + PercentEncode(queryTo) + "&format=txt";
    // The file stem uses the dates as passed, padding included, not their query form.
    stem = "KL-" + cur + "-" + from + "-" + to;
  } else {
    url = JoinUrl(settings.RatesUrl, kCnbDailyPath) + "?date=" + PercentEncode(queryFrom);
    stem = "KL-" + from;
  }

  const std::string waitText =
      range ? MessageLines({"Čekejte, hledám údaje o kurzech "_w + cur, "", " v období od "_w + from + " do " + to})
            : MessageLines({"Čekejte, hledám údaje o denním kurzu."_w, "", "pro " + from + " platný k "_w + ProgramDate});
  // The wait object is held until the function returns.
  tSearchWait wait(showWait, waitText, TBmp_QIR::Glyph(BmpStore().BitBtn[103]));

  fileName = CreateRequestFile(stem, ".txt", url);
  if (fileName.empty()) {
    reason = "Soubor "_w + Str(WorkDir) + stem + ".txt pro odpověď serveru nelze založit."_w;
    return false;
  }
  // A failed fetch and a missing answer file are treated alike: the reason is the last network
  // result, and the file is erased.
  if (!FetchUrlIntoFile(fileName) || !FileExists(fileName)) {
    reason = LastNetResult().Reason;
    EraseFile(fileName);
    return false;
  }
  return true;
}

}  // namespace qir
