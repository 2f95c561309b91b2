/*
 * Fills the rate list from the central bank's answers and removes old rates. The interactive path
 * asks for a date, or for a currency and a period, downloads through the partner port and passes
 * the file to ImportAnswer. ImportAnswer locks the table, checks the first line, parses the rows
 * into one change and may print a protocol. The start-up path works out one day or a span of days
 * from a configuration number. It walks those days until a list dated on the day it asked for has
 * been stored. Dates are handled both as text and as yyyymmdd numbers, converted through
 * std::chrono.
 */
#include "codelists/a_KurzCNB.h"

#include <QFont>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/CodePage.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/PartnerPort.h"
#include "codelists/a_FiKurz.h"
#include "codelists/a_FiMena.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/ListingPort.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Each answer line is cut to this many characters before trimming, so longer rows lose their tail.
constexpr std::size_t kLineWidth = 100;
constexpr std::string_view kNoConnection = "Nepodařilo se spojení se servrem ČNB."_w;

// Today's date and the time, shown in dialog labels, button hints and the protocol's second title
// line.
Str Now() { return TodayStr() + " " + NowTimeStr(2); }

// ---- days as numbers yyyymmdd

using std::chrono::sys_days;

// Splits a yyyymmdd number into its parts, e.g. 20240315 gives year 2024, month 3, day 15.
sys_days DayOf(std::int32_t ymd) {
  return sys_days{std::chrono::year{ymd / 10000} / std::chrono::month{static_cast<unsigned>(ymd / 100 % 100)} /
                  std::chrono::day{static_cast<unsigned>(ymd % 100)}};
}
std::int32_t NumberOf(sys_days day) {
  const std::chrono::year_month_day d{day};
  return static_cast<int>(d.year()) * 10000 + static_cast<int>(static_cast<unsigned>(d.month())) * 100 +
         static_cast<int>(static_cast<unsigned>(d.day()));
}
// Calendar arithmetic through sys_days, so month and year ends roll over: 20240301 with -1 gives
// 20240229.
std::int32_t AddDays(std::int32_t ymd, int days) { return NumberOf(DayOf(ymd) + std::chrono::days{days}); }
// 1 Sunday .. 7 Saturday.
int DayOfWeek(std::int32_t ymd) { return static_cast<int>(std::chrono::weekday{DayOf(ymd)}.c_encoding()) + 1; }

// ---- the dialogs

// The O.K. button with the print picture right of the confirm button: the
// dialog closes with 6. The standard buttons become 70 pixels wide and the
// three stand side by side, 6 pixels apart.
void AddPrintConfirmButton(TDialogQIR& dialog) {
  TButtonQIR* confirm = dialog.ConfirmButton;
  TButtonQIR* back = dialog.BackButton;
  // Without both standard buttons there is nothing to line the print button up with, so the dialog
  // keeps its usual buttons.
  if (!confirm || !back) return;
  dialog.InsertButton(0, 0, 0, 0, "O.K.", "O.K. s následným tiskem"_w);
  TButtonQIR* print = dialog.LastButton;
  print->ModalResult = 6;
  const int width = 70, gap = 6;
  // Centres three 70-pixel buttons with two 6-pixel gaps; a dialog 300 pixels wide gives (300 -
  // 210 - 12) / 2 = 39. A dialog narrower than the row starts it at 0.
  const int left = std::max(0, (dialog.width() - 3 * width - 2 * gap) / 2);
  confirm->setGeometry(left, confirm->y(), width, confirm->height());
  print->setGeometry(left + width + gap, confirm->y(), width, confirm->height());
  back->setGeometry(left + 2 * (width + gap), confirm->y(), width, back->height());
  SetPicture(*print, tPicture::Print);
  // The inserted button would otherwise come last in tab order; this keeps confirm, print and back
  // in visual order.
  QWidget::setTabOrder(confirm, print);
  QWidget::setTabOrder(print, back);
}

// Runs the dialog; true when confirmed by O.K. (1) or by the print button
// (6, which turns `print` on).
bool RunWithPrint(TDialogQIR*& dialog, bool& print) {
  const bool confirmed = dialog->Execute();
  // The modal result is read before FreeDialog, because the dialog object is not used after it is
  // freed.
  const int result = dialog->LastModalResult;
  FreeDialog(dialog);
  print = result == 6;
  return confirmed || print;
}

bool AskDaily(str10& date, bool& all, bool& print) {
  TDialogQIR* d = NewDialog(0, 0, 40, 6, " Aktualizovat podle ČNB"_w, "");
  if (!d) return false;
  d->InsertPrvek(3, 2, 10, 0, dtDate, "", &date, sizeof date, "Kurz k datu", "");
  TPrvek* field = d->LastField;
  d->InsertLabel(3, 3, "platný "_w + Now(), "");
  if (d->LastLabel) {
    QFont font = d->LastLabel->font();
    font.setBold(false);
    d->LastLabel->setFont(font);
  }
  // The flag stays off unless ticked; ImportAnswer then keeps only currencies found in the
  // currency code list.
  d->InsertCheckBox(nullptr, nullptr, 3, 4, 36, &all, "Doplnit kurzy všech dostupných měn"_w,
                    "implicitně jsou doplněny pouze kurzy měn existujících v číselníku měn"_w);
  d->InsertButtons(0, 5, "", "", 0, 5, "", "");
  AddPrintConfirmButton(*d);
  d->SetFocusControl(field);
  return RunWithPrint(d, print);
}

bool AskRange(str10& from, str10& to, std::int32_t& item, bool& print, Str& currency) {
  TDialogQIR* d = NewDialog(0, 0, 40, 6, " Aktualizovat kurzy podle ČNB"_w, "");
  if (!d) return false;
  const tComboItems items = BuildCurrencyList("---");
  d->InsertComboBoxLabeled(3, 2, 12, items, &item, sizeof item, "Pro cizí měnu        "_w, "");
  TComboBoxQIR* combo = d->LastComboBox;
  if (combo) combo->UseDialogFont();
  d->InsertPrvek(3, 3, 10, 0, dtDate, "", &from, sizeof from, "Doplnit kurzy od data", "");
  TPrvek* fromField = d->LastField;
  d->InsertPrvek(14, 4, 10, 0, dtDate, "", &to, sizeof to, "do data    ", "");
  // The second date stands under the first.
  if (fromField && d->LastField) ShiftLastField(*d, fromField->x() - d->LastField->x(), 0, 0, 0);
  d->InsertButtons(0, 5, "", "", 0, 5, "", "");
  AddPrintConfirmButton(*d);
  d->SetFocusControl(combo);
  const bool confirmed = RunWithPrint(d, print);
  // Item 0 is the "---" entry, so a confirmed dialog without a chosen currency still cancels.
  if (!confirmed || item <= 0) return false;
  auto chosen = items.begin();
  // Steps item entries into the list; an index past its end cancels instead of reading a wrong
  // entry.
  for (std::int32_t i = 0; i < item && chosen != items.end(); ++i) ++chosen;
  if (chosen == items.end()) return false;
  // The currency code is the first three characters of the trimmed entry text.
  currency = Str(TrimStr(*chosen).view().substr(0, 3));
  return !currency.empty();
}

// ---- the protocol

class tProtocol {
 public:
  // With the protocol off, or when no listing can be made, listing_ stays empty and every method
  // below does nothing.
  tProtocol(bool on, Str title) {
    if (!on) return;
    listing_ = NewTextListing();
    if (!listing_) return;
    listing_->InitFields();
    listing_->Title1 = std::move(title);
    listing_->Title2 = Now();
  }
  // The title's end, the page header and the ruling line.
  void Start(std::string_view titleEnd) {
    if (!listing_) return;
    listing_->Title1 += titleEnd;
    listing_->PageHeader(true);
    Rule();
  }
  void Line(std::string_view line) {
    if (listing_) listing_->WriteLineFitting(line, 2);
  }
  // The closing rule; the listing goes to its output.
  void Finish() {
    if (!listing_) return;
    Rule();
    listing_->CloseFile();
    listing_->ReleaseResources();
    // Printing is skipped when the listing was stopped or its output already handed over.
    if (!listing_->Stopped && !listing_->HandedOver) listing_->Print();
    listing_.reset();
  }

 private:
  // A line of the first box character, as wide as the listing.
  void Rule() { listing_->WriteLine(RepeatChar(BoxCharCodes[0], listing_->Width)); }
  std::unique_ptr<TTextListing> listing_;
};

// The amount in the home currency, as given by NormalizeCurrencyCode(""), for the stated quantity
// of the foreign currency.
Str AmountWith(const TExchangeRateRecord& r) {
  return FormatAmount(14, 2, r.DEVIZY) + " " + NormalizeCurrencyCode("") + " za " + FormatAmount(6, 0, r.Mnozstvi) +
         " " + r.Mena;
}

// ---- the import of an answer

enum class tKind { Daily, History };

// Everything ImportAnswer needs about one download. Kind decides how the first line and the rows
// are parsed.
struct tImport {
  tKind Kind = tKind::Daily;
  Str FileName;
  str10 LockDate;      // named when the lock is refused
  bool All = false;    // daily: every currency of the answer
  bool Print = false;  // the protocol
  Str Title;           // of the protocol, before what line 1 adds
  str3 Currency;       // history
};

void ShowErrorPage(std::string_view fileName) {
  ShowErrorMessage(MessageLines({kNoConnection, "", "Důvod v souboru "_w + Str(fileName)}));
}

// Erases the answer; a level-3 user is asked first.
void EraseAnswer(std::string_view fileName) {
  // Only level 3 gets the question; a No keeps the file, any other user loses it without asking.
  if (UserAccessLevel == 3 && !AskYesNo(MessageLines({"Zrušit soubor ?"_w, "", fileName}), "ANO", "<Esc> NE", 1))
    return;
  EraseFile(fileName);
}

// Lock, parse and store in that order. Every early return unlocks the table first. The answer file
// is kept on every failure path and erased only after a successful import.
void ImportAnswer(tEditKurzListek& list, const tImport& job) {
  tSoubor& rates = *list.File;
  if (!rates.Lock(2)) {
    ShowInfoMessage("Kurzovní lístek nelze zamčít, jeho doplnění o údaje pro "_w + job.LockDate +
                    " nebude provedeno.");
    return;
  }
  std::unique_ptr<TCurrencyFile> currencies;
  // Only the daily list without All filters by the currency list; history and All store every
  // parsed row.
  if (job.Kind == tKind::Daily && !job.All) {
    const bool open = OpenCurrencyFile(currencies);
    // An open currency list with no records would reject every row, so the import stops with a
    // message. A failed open stops without one here.
    if (!open || currencies->UsedRecs() == 0) {
      if (open) ShowInfoMessage("Číselník měn je prázdný!"_w);
      rates.UnLock();
      return;
    }
  }
  tCnbAnswer answer;
  int error = 0;
  if (!ReadCnbAnswer(job.FileName, answer, error)) {
    ShowInfoMessage("Soubor "_w + job.FileName + " nelze otevřít. " + "Chyba číslo "_w + LongToStr(error, 1) + ".");
    rates.UnLock();
    return;
  }
  const std::string_view line1 = answer.Lines.empty() ? std::string_view() : answer.Lines[0].view();
  str10 listDate;
  Str unitsText;
  double units = 0;
  const bool lineOneFits =
      job.Kind == tKind::Daily ? CnbListDate(line1, listDate) : CnbHistoryUnits(line1, unitsText, units);
  if (answer.WebPage || !lineOneFits) {
    rates.UnLock();
    ShowErrorPage(job.FileName);
    return;
  }
  TCurrencyRecord currency{};
  // Looks up the currency for its country name in the history rows; if none is found, the name
  // stays empty.
  if (job.Kind == tKind::History) FindCurrency(job.Currency, currency);

  tProtocol protocol(job.Print, job.Title);
  protocol.Start(job.Kind == tKind::Daily ? listDate.view() : unitsText.view());
  {
    // The change must be committed before the table is unlocked, so its scope closes before
    // UnLock.
    tChange change;
    // Rows start at the third line; the second line is never parsed.
    for (std::size_t i = 2; i < answer.Lines.size(); ++i) {
      TExchangeRateRecord rate{};
      if (job.Kind == tKind::Daily) {
        if (!CnbDailyRow(answer.Lines[i], listDate, rate)) continue;
        TCurrencyRecord listed{};
        if (currencies && !FindCurrencyInFile(rate.Mena, currencies.get(), listed)) continue;
      } else if (!CnbHistoryRow(answer.Lines[i], job.Currency, currency.Zeme, units, rate)) {
        continue;
      }
      // StoreByKey writes over a rate with the same key. A failed store ends the loop, but the
      // rows stored so far are still committed.
      if (!rates.StoreByKey(&rate, &rate)) break;
      if (job.Kind == tKind::Daily)
        protocol.Line("     " + PadRight(rate.Mena, 3) + " " + PadRight(rate.Zeme, 30) + AmountWith(rate));
      else
        protocol.Line("   " + PadRight(rate.Zeme, 30) + " " + PadRight(rate.ZeDne, 10) + AmountWith(rate));
    }
    change.Commit();
  }
  rates.UnLock();
  // The currency list is closed before the answer is erased and the protocol is printed.
  currencies.reset();
  EraseAnswer(job.FileName);
  protocol.Finish();
  list.ButtonRefreshClick();
}

// Fetches through the port; a failure is told with its reason.
bool Download(std::string_view from, std::string_view to, std::string_view currency, Str& fileName) {
  Str reason;
  if (DownloadCnbPort(from, to, currency, fileName, reason)) return true;
  ShowErrorMessage(MessageLines({kNoConnection, "", reason}));
  return false;
}

// Cuts the text before the next '|' and moves `rest` past it; "a|b|c" gives "a" and leaves "b|c".
// The last field takes whatever remains.
Str Field(std::string_view& rest) {
  const std::size_t bar = rest.find('|');
  const Str field(rest.substr(0, bar));
  rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  return field;
}

// Accepts a decimal comma: " 23,450 " becomes "23.450" before conversion.
double Number(std::string_view text) {
  std::string t(TrimStr(text).view());
  std::replace(t.begin(), t.end(), ',', '.');
  return StrToRealCz(t);
}

// Also rejects tiny positive values that round to 0 at six places.
bool AboveZero(double x) { return x > 0 && !SameReal(6, x, 0); }

bool IsDay(std::string_view date) {
  // A day needs exactly 10 characters, a valid date and a positive date number.
  return date.size() == 10 && ValidateDateStr(date) == 0 && DateToLong(date) > 0;
}

}  // namespace

bool DownloadCnbPort(std::string_view dateFrom, std::string_view dateTo, std::string_view currency, Str& fileName,
                     Str& reason) {
  // Both outputs are cleared first, so with no port filled the result is false with an empty
  // reason.
  fileName.clear();
  reason.clear();
  if (!PartnerPort.DownloadCnbRates) return false;
  return PartnerPort.DownloadCnbRates(dateFrom, dateTo, currency, true, fileName, reason);
}

bool ReadCnbAnswer(std::string_view fileName, tCnbAnswer& answer, int& error) {
  answer = tCnbAnswer{};
  error = 0;
  std::ifstream in(NativePath(fileName), std::ios::binary);
  if (!in) {
    // When the stream gives no errno, 2 stands in for a failed open and 5 for a failed read.
    error = errno != 0 ? errno : 2;
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    error = errno != 0 ? errno : 5;
    return false;
  }
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The check is made on the whole text in lower case, so an HTML page is found in any letter case
  // and anywhere.
  answer.WebPage = lower.find("<!doctype html") != std::string::npos;

  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view raw = std::string_view(text).substr(at, end - at);
    at = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const Str decoded = DecodeUtf8Html(raw);
    // The cut to the line width comes before the trim, so blanks in the first 100 characters
    // survive only inside the line.
    const Str line = TrimStr(decoded.view().substr(0, kLineWidth));
    // The first empty line, including one made only of blanks, ends the answer; any rows after it
    // are never read.
    if (line.empty()) break;
    answer.Lines.push_back(line);
  }
  return true;
}

bool CnbListDate(std::string_view line1, str10& date) {
  date = line1.substr(0, 10);
  return IsDay(date);
}

bool CnbHistoryUnits(std::string_view line1, Str& text, double& units) {
  text.clear();
  units = 0;
  const std::size_t first = line1.find(':');
  // Needs two colons; "a:b:100" gives the text "100" and units 100.
  const std::size_t second = first == std::string_view::npos ? first : line1.find(':', first + 1);
  if (second == std::string_view::npos) return false;
  std::string value(TrimStr(line1.substr(second + 1)).view());
  value.erase(std::remove(value.begin(), value.end(), '\n'), value.end());
  // The unit text is kept to 10 characters and shown in the protocol's title.
  text = std::string_view(value).substr(0, 10);
  units = Number(text);
  return AboveZero(units);
}

bool CnbDailyRow(std::string_view line, std::string_view date, TExchangeRateRecord& rate) {
  rate = TExchangeRateRecord{};
  // Exactly four bars, so five fields; any other count is not a rate row.
  if (std::count(line.begin(), line.end(), '|') != 4) return false;
  std::string_view rest = line;
  Str fields[5];
  for (Str& f : fields) f = Field(rest);
  const Str code = TrimStr(fields[3]);
  // The code must be three ASCII letters after trimming.
  if (code.size() != 3 || !std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalpha(c); }))
    return false;
  const double units = Number(fields[2]);
  const double value = Number(fields[4]);
  if (!AboveZero(units) || !AboveZero(value)) return false;
  // The country name becomes "country [name]", cut to the 30 characters of the record field.
  rate.Zeme = Str(TrimStr(fields[0]) + " [" + TrimStr(fields[1]) + "]").view().substr(0, 30);
  rate.Mnozstvi = units;
  rate.Mena = code;
  rate.DEVIZY = value;
  // The answer has one rate, so it fills both the DEVIZY and the VALUTY value.
  rate.VALUTY = value;
  rate.ZeDne = date.substr(0, 10);
  rate.ZeDneL = DateToLong(rate.ZeDne);
  return true;
}

bool CnbHistoryRow(std::string_view line, std::string_view currency, std::string_view country, double units,
                   TExchangeRateRecord& rate) {
  rate = TExchangeRateRecord{};
  // A history row is exactly "date|rate"; any other bar count skips it.
  if (std::count(line.begin(), line.end(), '|') != 1) return false;
  std::string_view rest = line;
  const Str date = TrimStr(Field(rest));
  const double value = Number(rest);
  if (!IsDay(date) || !AboveZero(value)) return false;
  rate.Mena = currency.substr(0, 3);
  rate.Zeme = country.substr(0, 30);
  rate.ZeDne = date;
  rate.ZeDneL = DateToLong(date);
  rate.Mnozstvi = units;
  rate.DEVIZY = value;
  rate.VALUTY = value;
  return true;
}

// ---------------------------------------------------------------------------
// The buttons

void AddRateListButtons(tEditKurzListek& list, bool daily, bool remove, bool range) {
  const Str now = Now();
  if (remove) {
    if (QPushButton* b = list.AddRightToolButton("", "vymazání kurzovního lístku do zadaného data"_w,
                                                 [&list] { DeleteRatesUpToDate(list); }))
      SetPicture(*b, tPicture::Delete);
  }
  if (range) {
    const Str hint = Str("doplnění údajů z kurzovního lístku ČNB"_w) + "\nk datu [" + now + "]\n" +
                     "pro vybranou měnu a to za období"_w;
    if (QPushButton* b = list.AddRightToolButton("", hint, [&list] { UpdateRatesFromCnbForRange(list); }))
      SetPicture(*b, PictureOfNumber(106));
  }
  if (daily) {
    if (QPushButton* b = list.AddRightToolButton("", "doplnění údajů z kurzovního lístku ČNB k datu ["_w + now + "]",
                                                 [&list] { UpdateRatesFromCnbForDate(list); }))
      SetPicture(*b, PictureOfNumber(103));
  }
}

void UpdateRatesFromCnbForDate(tEditKurzListek& list) {
  if (!list.File) return;
  tImport job;
  job.Kind = tKind::Daily;
  // The date starts as the program date; the dialog can change it, and the download then uses it.
  job.LockDate = ProgramDate;
  if (!AskDaily(job.LockDate, job.All, job.Print)) return;
  if (!Download(job.LockDate, "", "", job.FileName)) return;
  job.Title = "Protokol o doplnění kurzu pro datum "_w;
  ImportAnswer(list, job);
}

void UpdateRatesFromCnbForRange(tEditKurzListek& list) {
  if (!list.File) return;
  // The period starts on the 1st of the program date's month: "15.03.2024" gives " 1.03.2024".
  str10 from = " 1" + Str(ProgramDate.view().substr(std::min<std::size_t>(2, ProgramDate.size())));
  str10 to = ProgramDate;
  // The currency used last in this list is offered again; with none, the dialog starts on "---".
  std::int32_t item = list.RangeCurrency.empty() ? 0 : CheckForeignCurrency(list.RangeCurrency);
  tImport job;
  job.Kind = tKind::History;
  job.LockDate = ProgramDate;
  Str currency;
  if (!AskRange(from, to, item, job.Print, currency)) return;
  job.Currency = currency;
  // The choice is remembered even when the download then fails.
  list.RangeCurrency = job.Currency;
  if (!Download(from, to, job.Currency, job.FileName)) return;
  job.Title = "Protokol o doplnění kurzu "_w + job.Currency + " od " + from + " do " + to;
  ImportAnswer(list, job);
}

// ---------------------------------------------------------------------------
// Deleting old rates

std::int32_t DeleteRatesUpTo(tSoubor& file, std::int32_t limit, bool keepYearEnds,
                             const std::function<void()>& step) {
  tChange change;
  std::int32_t deleted = 0;
  Str kept;  // the key of the last record kept
  // Walks key 2 (date, then currency) from its start, so rates come oldest first.
  file.ClearKey(2);
  std::int32_t recNo = 0;
  Str key;
  while (file.NextKey(2, recNo, key)) {
    if (step) step();
    TExchangeRateRecord rate{};
    if (!file.GetRec(recNo, &rate)) break;
    // In date order, the first rate after the limit ends the walk.
    if (rate.ZeDneL > limit) break;
    if (keepYearEnds && rate.ZeDne.view().substr(0, 6) == "31.12.") {
      // A year-end rate is kept and its key remembered as the point from which to continue.
      kept = key;
      continue;
    }
    if (!file.DeleteRec(recNo)) break;
    ++deleted;
    // On from the last record kept, or from the start again.
    if (kept.empty()) {
      file.ClearKey(2);
    } else if (!file.FindKey(2, recNo, kept)) {
      break;
    }
  }
  // The count is returned only when the change is saved; otherwise -1.
  return change.Commit() ? deleted : -1;
}

void DeleteRatesUpToDate(tEditKurzListek& list) {
  if (!list.File) return;
  tSoubor& rates = *list.File;
  if (rates.UsedRecs() == 0) {
    ShowInfoMessage("Kurzovní lístek je prázdný."_w);
    return;
  }
  // The default is the day before the fiscal year's first date, e.g. 01.01.2024 gives 31.12.2023.
  // With no first date the field starts empty.
  str10 date = FiscalYearBounds.FirstDate.empty()
                   ? str10()
                   : LongToDateStr(AddDays(DateToLong(FiscalYearBounds.FirstDate), -1));
  bool keep = true;
  TDialogQIR* d = NewDialog(0, 0, 50, 5, "Zrušit kurzovní lístek do data"_w, "");
  if (!d) return;
  d->InsertPrvek(3, 2, 10, 0, dtDate, "", &date, sizeof date, "Zrušit do data (včetně)"_w, "");
  TPrvek* field = d->LastField;
  d->InsertCheckBox(nullptr, nullptr, 3, 3, 20, &keep, "Kurzy pro 31.12. ponechat", "");
  d->InsertButtons(0, 4, "", "", 0, 4, "", "");
  d->SetFocusControl(field);
  const bool confirmed = d->Execute();
  FreeDialog(d);
  if (!confirmed) return;
  const std::int32_t limit = DateToLong(date);
  if (!rates.Lock(2)) return;
  std::unique_ptr<TProgressBarPanel> bar = list.CreateProgressBarInButtons(rates.UsedRecs(), "");
  // The bar lets window events run while the change is open: the list takes
  // no keys or clicks meanwhile.
  list.setEnabled(false);
  // The count of deleted rates, including -1 for a lost change, is not shown; the refresh shows
  // the result.
  DeleteRatesUpTo(rates, limit, keep, [&bar] {
    if (bar) bar->Step();
  });
  list.setEnabled(true);
  if (bar) bar->Done();
  bar.reset();
  rates.UnLock();
  list.ButtonRefreshClick();
}

// ---------------------------------------------------------------------------
// The update at start

bool RatesPresentInRange(tSoubor& file, std::int32_t d, std::int32_t e) {
  TExchangeRateRecord probe{};
  probe.ZeDneL = d;
  // A probe with only the date set gives the key of day d; SearchKey then lands on a key at or
  // after it.
  Str key = file.BuildKey(2, &probe);
  std::int32_t recNo = 0;
  if (!file.SearchKey(2, recNo, key)) return false;
  TExchangeRateRecord found{};
  if (!file.GetRec(recNo, &found)) return false;
  // Any rate dated d counts. A later rate counts only up to e, so for a backward span (d > e) only
  // day d itself counts.
  return found.ZeDneL == d || (found.ZeDneL > d && found.ZeDneL <= e);
}

void UpdateRatesFromCnbAtStart() {
  std::uint16_t value = 0;
  // Only the numbers 1 to 5 start an update; a missing entry or any other value does nothing.
  if (!ReadConfigNumber("QIR_KURZOVNI_LISTEK_CNB", 2, value) || value < 1 || value > 5) return;
  const tLocalDateTime now = ClockNow();
  const std::int32_t today = now.Year * 10000 + now.Month * 100 + now.Day;
  if (DateOutsideFiscalYear(LongToDateStr(today), false)) return;
  const int dow = DayOfWeek(today);  // 1 Sunday .. 7 Saturday
  // Days since Monday: Monday gives 0, Saturday 5 and Sunday 6.
  const int fromMonday = (dow + 5) % 7;  // days since Monday
  std::int32_t d = today, e = today;
  bool forward = true;
  switch (value) {
    case 1:
      break;
    case 2:
      d = AddDays(today, -fromMonday);
      e = AddDays(d, 6);
      break;
    case 3: {
      // The first of the month, moved from a Sunday to Monday the 2nd and from a Saturday to
      // Monday the 3rd.
      d = today / 100 * 100 + 1;
      const int first = DayOfWeek(d);
      if (first == 1) d = AddDays(d, 1);
      if (first == 7) d = AddDays(d, 2);
      // The span runs forward to the month's last day, clipped to today below.
      e = today / 100 * 100 + DaysInMonth(today / 100 % 100, today / 10000);
      break;
    }
    case 4:
      // The Friday of the previous Monday-to-Sunday week: Monday steps back 3 days and Sunday 9.
      // The span then runs back to that week's Monday, 4 days earlier.
      d = AddDays(today, dow == 1 ? -9 : dow == 7 ? -8 : -(dow + 1));
      e = AddDays(d, -4);
      forward = false;
      break;
    case 5: {
      // The previous month's last day, moved back from a weekend to the Friday; the span runs back
      // to that month's first day.
      d = AddDays(today / 100 * 100 + 1, -1);
      const int last = DayOfWeek(d);
      if (last == 7) d = AddDays(d, -1);
      if (last == 1) d = AddDays(d, -2);
      e = d / 100 * 100 + 1;
      forward = false;
      break;
    }
  }
  if (forward && e > today) e = today;
  // True once the day walked has left the span, in the walk's own direction.
  const auto passed = [&] { return forward ? d > e : d < e; };

  std::unique_ptr<TExchangeRateFile> rates;
  if (!OpenExchangeRateFile(rates)) return;
  // Nothing is fetched when the span is already over or a rate already falls in it.
  if (passed() || RatesPresentInRange(*rates, d, e)) return;
  std::unique_ptr<TCurrencyFile> currencies;
  Str fileName;
  for (;;) {
    Str reason;
    if (!DownloadCnbPort(LongToDateStr(d), "", "", fileName, reason)) return;
    tCnbAnswer answer;
    int error = 0;
    if (!ReadCnbAnswer(fileName, answer, error)) break;
    if (!currencies && !OpenCurrencyFile(currencies)) break;
    if (answer.Lines.empty()) break;
    str10 listDate;
    // A web page, or a first line without a date, is the server's error page.
    if (answer.WebPage || !CnbListDate(answer.Lines[0], listDate)) break;
    // Only a list dated on the day asked for is stored. Otherwise the file is erased and the walk
    // moves one day on.
    if (DateToLong(listDate) == d) {
      if (!rates->Lock(2)) break;
      const str10 day = LongToDateStr(d);
      {
        tChange change;
        for (std::size_t i = 2; i < answer.Lines.size(); ++i) {
          TExchangeRateRecord rate{};
          if (!CnbDailyRow(answer.Lines[i], day, rate)) continue;
          TCurrencyRecord listed{};
          if (!FindCurrencyInFile(rate.Mena, currencies.get(), listed)) continue;
          // Unlike the interactive import, an existing rate is left as it is.
          if (rates->FindDuplicateKey(true, nullptr, &rate) != 0) continue;
          if (!rates->AddRecord(&rate)) break;
        }
        change.Commit();
      }
      rates->UnLock();
      break;
    }
    EraseFile(fileName);
    fileName.clear();
    d = AddDays(d, forward ? 1 : -1);
    if (passed() || RatesPresentInRange(*rates, d, e)) break;
  }
  // Every break leaves the last answer's name set, so that file is erased here, whether or not it
  // was stored.
  if (!fileName.empty()) EraseFile(fileName);
}

}  // namespace qir
