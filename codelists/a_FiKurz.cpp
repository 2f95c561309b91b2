/*
 * Keeps the exchange-rate list of file "KURZ", keyed by currency and date, and finds the rate
 * valid on a given day. FindExchangeRate serves GetExchangeRate, which opens a file of its own for
 * each call, and the rate dialog, which uses the list's file with kLatest. tEditKurzListek
 * maintains the list with tDialogKL as its edit dialog. TKurzovniListek_F7 is a picker limited to
 * one currency and is run by PickExchangeRate. AskExchangeRate asks only for a rate and units and
 * does not touch the file.
 */
#include "codelists/a_FiKurz.h"

#include <cstring>
#include <utility>

#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/CodeListPrint.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiStat.h"
#include "codelists/a_KurzCNB.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/PairFields.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// The list's row is its own (FormatRecord); the columns serve the print's
// header only through the table's header.
constexpr tCodeListColumn kColumns[] = {{"", "Mena", 3}};

constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "Měna    "_w, .Field = "Mena", .Max = 3},
    {.Row = 3, .Label = "Země    "_w, .Field = "Zeme", .Max = 30},
    {.Row = 4, .Label = "Ke dni  ", .Field = "ZeDne", .Max = 10, .Type = dtDate},
    {.Row = 6, .Label = "Devizy  ", .Field = "DEVIZY", .Max = 10, .Width = 6},
    {.Row = 7, .Label = "Valuty  ", .Field = "VALUTY", .Max = 10, .Width = 6},
    {.Row = 7, .Label = " za ", .Field = "Mnozstvi", .Max = 6, .Width = 0, .Col = 28},
};

// kLatest turns into kAfterEveryDate, which has nine digits and so comes after every eight-digit
// RRRRMMDD date; a lookup for it finds the newest rate.
constexpr std::string_view kLatest = "99.99.9999";
constexpr std::int32_t kAfterEveryDate = 999999999;

std::string_view NotCorrect() {
  static const std::string text =
      MessageLines({"Vámi zadaný kurz (popř. množství jednotek)"_w, "není korektní."_w});
  return text;
}

// A rate not above 0 at 6 decimals, or units below 0, price nothing.
bool BadRate(double rate) { return rate <= 0 || SameReal(6, rate, 0); }
bool BadUnits(double units) { return units < 0 && !SameReal(0, units, 0); }

}  // namespace

const tCodeListDef kExchangeRateList{
    .FileCode = "KURZ",
    .Fields = FieldsOf<TExchangeRateRecord>(),
    .RecordSize = sizeof(TExchangeRateRecord),
    .RightsName = "KURZ",
    .SortTitles = {"tříděno dle zkratky měny a data kurzu"_w, "tříděno dle data kurzu a zkratky měny"_w},
    .Header = " Kurz měny                              ke dni          Devizy     Valuty"_w,
    .Columns = kColumns,
    .DialogCaption = " Kurz ",
    .DialogCols = 45,
    .DialogRows = 9,
    .DialogFields = kFields,
    .ButtonRow = 8,
    .ConfirmHint = "uložení změn do souboru"_w,
    .BackHint = "odchod bez uložení změn"_w,
    .DuplicateInDialog = "Pokoušíte se zadat již existující kurz měny pro tento den."_w,
    .DuplicateOnEdit = "Nelze zadat již existující kurz měny pro tento den."_w,
    .StatusText = "ČÍSELNÍKY - Kurzový lístek"_w,
    .EditorCaption = "Aktualizace kurzovního lístku"_w,
    .EditorWidth = 0,
    .EditorPlacement = 23,
};

// ---------------------------------------------------------------------------
// The lookup

std::int32_t RateDateOf(const TExchangeRateRecord& rate) {
  const std::string_view text = rate.ZeDne;
  // A nine-character text gets a leading 0 before conversion, which gives the ten-character date
  // form.
  return text.size() == 9 ? DateToLong("0" + Str(text)) : DateToLong(text);
}

bool FindExchangeRate(std::string_view currency, std::string_view date, tSoubor* file, TExchangeRateRecord& rate) {
  const str10 day(date.substr(0, 10));
  // Reset first, so that on any false result rate holds at most the currency and date asked for.
  rate = TExchangeRateRecord{};
  if (!file) return false;
  rate.Mena = currency.substr(0, 3);
  // Only the currency and the day's number are set in the record before the key of order 1 is
  // built from it.
  rate.ZeDneL = day == kLatest ? kAfterEveryDate : DateToLong(day);

  // The rate of that very day.
  const Str key = file->BuildKey(1, &rate);
  std::int32_t recNo = 0;
  if (file->FindKey(1, recNo, key)) {
    TExchangeRateRecord found{};
    if (!file->GetRec(recNo, &found)) return false;
    rate = found;
    return true;
  }
  // Else the latest earlier rate of the currency: back from the first key
  // after the day (past the end when there is none). Key order is date
  // order; a record whose date text lies after the day is out of place and
  // passed over.
  TExchangeRateRecord after = rate;
  // ZeDneL + 1 need not be a real date, because only its place in key order matters: it lies just
  // past every key of the day asked for. For kLatest the search starts past every date of the
  // currency.
  after.ZeDneL = rate.ZeDneL + 1;
  Str found = file->BuildKey(1, &after);
  const std::string_view currencyPart = key.view().substr(0, 3);
  file->ClearKey(1);
  file->SearchKey(1, recNo, found);
  while (file->PrevKey(1, recNo, found)) {
    // Walking back past the first key of the currency means the currency has no rate on or before
    // the day.
    if (found.view().substr(0, 3) != currencyPart) return false;
    TExchangeRateRecord candidate{};
    if (!file->GetRec(recNo, &candidate)) return false;
    // The date text is checked only here; the exact-match path above returns its record without
    // this test.
    if (RateDateOf(candidate) > rate.ZeDneL) continue;
    rate = candidate;
    return true;
  }
  return false;
}

bool GetExchangeRate(std::string_view currency, std::string_view date, TExchangeRateRecord& rate) {
  rate = TExchangeRateRecord{};
  // The file belongs to this call and is closed when the unique_ptr is destroyed on return.
  std::unique_ptr<TExchangeRateFile> file;
  if (!OpenExchangeRateFile(file)) return false;
  return FindExchangeRate(currency, date, file.get(), rate);
}

bool OpenExchangeRateFile(std::unique_ptr<TExchangeRateFile>& file) {
  file = OpenCodeListFile(kExchangeRateList, 2, 0);
  return file != nullptr;
}

// ---------------------------------------------------------------------------
// Asking for a rate

bool AskExchangeRate(std::string_view currency, TExchangeRateRecord& rate) {
  const str3 code(currency.substr(0, 3));
  // The dialog edits a copy, so a cancelled dialog returns false with rate unchanged.
  TExchangeRateRecord typed = rate;
  TDialogQIR dialog;
  dialog.Setup(0, 0, 47, 4, " Zadání kurzu pro měnu "_w + code, "");
  dialog.InsertLabel(4, 2, "Kurz", "");
  TLabelQIR* rateLabel = dialog.LastLabel;
  dialog.InsertLabel(23, 2, " " + NormalizeCurrencyCode("") + "  za", "");
  TLabelQIR* unitsLabel = dialog.LastLabel;
  TComboBoxQIR* combo = nullptr;
  TLabelQIR* currencyLabel = nullptr;
  TPrvek_Kurz_Mnozstvi* rateField = nullptr;
  TPrvek_Kurz_Mnozstvi* unitsField = nullptr;
  InsertKurzField(dialog, nullptr, 41, 2, false, combo, {}, nullptr, true, code + " ", currencyLabel, 10, 2, 33, 2,
                  &typed.DEVIZY, &typed.Mnozstvi, rateField, unitsField, 1, PickExchangeRate);
  rateLabel->setBuddy(rateField);
  unitsLabel->setBuddy(unitsField);
  dialog.InsertButtons(0, 3, "", "potvrzení zadání"_w, 0, 3, "", "návrat zpět"_w);
  dialog.SetFocusControl(rateField);
  while (dialog.Execute()) {
    // Zero units are rejected here, whereas the list's AcceptDialog turns them into 1. Only DEVIZY
    // is tested as a rate.
    if (!BadRate(typed.DEVIZY) && !BadUnits(typed.Mnozstvi) && !SameReal(0, typed.Mnozstvi, 0)) {
      rate.Mena = code;
      rate.DEVIZY = typed.DEVIZY;
      rate.Mnozstvi = typed.Mnozstvi;
      return true;
    }
    // "Opravit" runs the dialog again with the values already typed. The other answer leaves rate
    // holding only the currency.
    if (AskYesNo(NotCorrect(), "&Opravit", "<Esc>&ukončit zadání"_w, 1)) continue;
    rate = TExchangeRateRecord{};
    rate.Mena = code;
    return false;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The maintenance list

bool tEditKurzListek::OpenFile() {
  RangeCurrency.clear();
  return tCodeListOf::OpenFile();
}

void tEditKurzListek::FormatRecord(const void* record, Str& line) {
  const auto& r = *static_cast<const TExchangeRateRecord*>(record);
  // Rates are shown with 6 decimals in width 10, and units with no decimals in width 9, placed
  // between the two NormalizeCurrencyCode texts.
  line = " " + PadRight(r.Mena, 3) + " " + PadRight(r.Zeme, 30) + " " + PadLeft(r.ZeDne, 10) + " kurz " +
         FormatAmount(10, 6, r.DEVIZY) + " " + FormatAmount(10, 6, r.VALUTY) + " " + NormalizeCurrencyCode("") +
         " za " + FormatAmount(9, 0, r.Mnozstvi) + " " + NormalizeCurrencyCode(r.Mena);
}

void tEditKurzListek::PridejVetu(Str& key, std::int32_t& recNo) {
  // The flag marks the one EditDialog call that comes from this insertion. EditDialog takes it
  // with std::exchange, and it is cleared afterwards in case no dialog ran.
  freshInsert_ = true;
  tCodeListOf::PridejVetu(key, recNo);
  freshInsert_ = false;
}

bool tEditKurzListek::EditDialog(bool insert) {
  if (insert && std::exchange(freshInsert_, false)) {
    // The frame has cleared the record unless Alt+F7 copies a row.
    if (Command != cmAltF7 || RowNumber(CurrentRow) <= 0) Current().Mnozstvi = 1;
    Current().ZeDne = ProgramDate;
  }
  TExchangeRateRecord work = Current();
  tDialogKL dialog(*this, insert, work);
  if (!dialog.Execute()) return false;
  Current() = work;
  return true;
}

bool tEditKurzListek::AcceptDialog(tCodeListDialog& dialog) {
  auto& typed = *static_cast<TExchangeRateRecord*>(dialog.Work);
  // A rate without a date would stand before every real one; a rate not
  // above 0 would turn amounts into nothing or below zero.
  if (DateToLong(typed.ZeDne) == 0) {
    ShowErrorMessage("Datum kurzu není zadáno."_w);
    return false;
  }
  if (BadRate(typed.DEVIZY) || BadRate(typed.VALUTY) || BadUnits(typed.Mnozstvi)) {
    ShowErrorMessage(NotCorrect());
    return false;
  }
  // The keys are built from ZeDneL, so it is taken from the date text to keep key order and the
  // shown date in agreement.
  typed.ZeDneL = DateToLong(typed.ZeDne);
  if (SameReal(0, typed.Mnozstvi, 0)) typed.Mnozstvi = 1;
  return true;
}

void tEditKurzListek::DialogFieldLeft(tCodeListDialog& dialog, TPrvek& field) {
  if (&field == dialog.Field("Mena")) static_cast<tDialogKL&>(dialog).CurrencyLeft(field);
}

void tEditKurzListek::PrintList() {
  // The record under the cursor becomes the current record, so the form print starts from it. A
  // nonzero result from ChooseCodeListForm ends the print here; zero falls back to the base print.
  std::memcpy(CurrentRecord(), RowRecord(CurrentRow), sizeof(TExchangeRateRecord));
  const tFormRequest request{.Title = " Formulář pro opis kurzovního lístku"_w,
                             .FormType = 38,
                             .File = File.get(),
                             .SortOrder = CurrentIndex,
                             .Record = CurrentRecord()};
  if (ChooseCodeListForm(request) != 0) return;
  tCodeListOf::PrintList();
}

// ---------------------------------------------------------------------------
// The rate dialog

tDialogKL::tDialogKL(tEditKurzListek& list, bool insert, TExchangeRateRecord& work)
    : tCodeListDialog(list, insert, &work), rates_(list) {
  setWindowTitle(QStr(insert ? " Pořízení nového kurzu"_w : " Oprava existujícícho kurzu"_w));
  // Labels go at column 24, after the two rate fields of rows 6 and 7. The label after the units
  // field shows the currency and is kept in CurrencyLabel for TakeLatestRate.
  for (const std::uint16_t row : {6, 7}) InsertLabel(24, row, NormalizeCurrencyCode(""), "");
  InsertLabel(40, 7, work.Mena, "");
  CurrencyLabel = LastLabel;
  // Help on the currency field opens the currency picker. Help on the country field picks a state
  // by name into the 30-character field.
  Field("Mena")->SetHandler(hkHelp, tHelpRoutine([this](void*, void*) { return ChooseCurrency(); }));
  Field("Zeme")->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                              return SelectStateByName(*static_cast<str30*>(data));
                            }));
}

void tDialogKL::TakeLatestRate() {
  TExchangeRateRecord latest{};
  // The newest rate of the currency in the list's own file fills in only the country and the
  // units; the typed rates stay. The label shows the code even when no rate is found.
  if (FindExchangeRate(Work().Mena, kLatest, rates_.File.get(), latest)) {
    Work().Zeme = latest.Zeme;
    Work().Mnozstvi = latest.Mnozstvi;
  }
  CurrencyLabel->SetCaption(Work().Mena);
}

void tDialogKL::CurrencyLeft(TPrvek& field) {
  // Nothing changes when the code is still the same. Otherwise the controls are read first, so
  // that DataToControls does not undo other typing.
  if (field.Text().view() == Work().Mena.view()) return;
  ControlsToData();
  TakeLatestRate();
  DataToControls();
}

bool tDialogKL::ChooseCurrency() {
  ControlsToData();
  const str3 typed = Work().Mena;
  str3 code = typed;
  TCurrencyRecord currency{};
  if (!SelectCurrency(code, &currency)) return false;
  Work().Mena = code;
  Work().Zeme = currency.Zeme;
  // The country always comes from the currency record. The latest rate is taken only when the code
  // changed, so choosing the same code again keeps the typed units.
  if (code != typed) TakeLatestRate();
  DataToControls();
  return true;
}

// ---------------------------------------------------------------------------
// The rate list of one currency

TKurzovniListek_F7::TKurzovniListek_F7(std::string_view currency, QWidget* parent)
    : tEditKurzListek(parent), Filter(CollationKey(currency.substr(0, 3), 3)) {
  Picking = true;
}

bool TKurzovniListek_F7::AcceptRecord() {
  RecordRead = false;
  if (Filter == "???") return true;
  // The currency part of the key: first in order 1, after the date in order 2.
  const std::size_t at = CurrentIndex == 2 ? 8 : 0;
  return CurrentKey.view().substr(at, 3) == Filter.view();
}

void TKurzovniListek_F7::IndexCaption(Str& caption) { caption = "tříděno dle data kurzu RRRRMMDD"_w; }

void TKurzovniListek_F7::FormatRecord(const void* record, Str& line) {
  const auto& r = *static_cast<const TExchangeRateRecord*>(record);
  setWindowTitle(QStr("Kurzovní lístek [ "_w + r.Mena + " ]  " + r.Zeme));
  line = "  " + PadLeft(r.ZeDne, 10) + " " + FormatAmount(10, 6, r.DEVIZY) + " " + FormatAmount(10, 6, r.VALUTY) +
         " " + NormalizeCurrencyCode("") + " za " + FormatAmount(6, 0, r.Mnozstvi) + " " +
         NormalizeCurrencyCode(r.Mena);
}

bool PickExchangeRate(std::string_view kind, double& rate, double& units) {
  const bool cash = kind.starts_with('V');
  // The first character chooses the cash rate (V) or DEVIZY, and the next three characters give
  // the currency: "VUSD" gives the cash rate of USD. The min keeps substr in range when kind is
  // empty.
  const str3 currency(kind.substr(std::min<std::size_t>(1, kind.size()), 3));
  TKurzovniListek_F7 list(currency);
  bool chosen = false;
  if (list.Init(61, 10, "Kurzovní lístek"_w, "      Ke dni     Devizy     Valuty ", "Z KOPIE VYBER ENTER INS ",
                0)) {
    AddRateListButtons(list, true, false, true);
    list.EmptyListText = "Kurzovní lístek neobsahuje žádné údaje pro "_w + currency;
    list.WaitText = "Čekejte, hledám kurzovní lístek pro "_w + currency;
    list.RangeCurrency = currency;
    list.CurrentIndex = 1;
    // The key prefix of order 1 keeps the list to this currency. The start key, built from the
    // currency and the program date, opens the list at that date.
    list.KeyPrefix = list.Filter;
    list.KeyPrefixIndex = 1;
    TExchangeRateRecord start{};
    start.Mena = currency;
    start.ZeDneL = DateToLong(ProgramDate);
    list.StartKey = list.KeyOf(&start, 1);
    if (list.Execute() == mrOk) {
      rate = cash ? list.Current().VALUTY : list.Current().DEVIZY;
      units = list.Current().Mnozstvi;
      chosen = true;
    }
  }
  list.Done();
  return chosen;
}

void EditExchangeRates() {
  tEditKurzListek list;
  RunCodeListEditor(list, [&list](tCodeListBrowser&) {
    AddRateListButtons(list, true, UserAccessLevel >= 2, true);
  });
}

}  // namespace qir
