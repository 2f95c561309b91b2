// The exchange-rate list (file "KURZ"): per foreign currency and day the
// price in the domestic currency of Mnozstvi units of it, DEVIZY for
// transfers and VALUTY for cash. One currency has at most one rate a day.
//
// Every subsystem takes a rate for a date through FindExchangeRate: the rate
// of that day, else the latest earlier rate of the same currency; the date
// "99.99.9999" asks for the latest rate. Where there is none, or the rate is
// to be confirmed, AskExchangeRate asks the user, with the rate list of the
// currency as the F7 help of its rate field (PickExchangeRate).
//
// The maintenance list and the F7 list carry the central bank's buttons
// (codelists/a_KurzCNB.h).
#pragma once

#include <memory>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"

namespace qir {

class TLabelQIR;

extern const tCodeListDef kExchangeRateList;

// The file object of the rate list.
using TExchangeRateFile = tCodeListFile;

// The date of a rate as its text says (a 9-character text, typed without its
// leading blank, read with a "0" in front), as yyyymmdd.
std::int32_t RateDateOf(const TExchangeRateRecord& rate);

// The lookup on an open rate file. False without a file; once there is one,
// the record then holds only the wanted Mena and ZeDneL.
bool FindExchangeRate(std::string_view currency, std::string_view date, tSoubor* file, TExchangeRateRecord& rate);
// The same with a rate file object of its own (false when it cannot be opened).
bool GetExchangeRate(std::string_view currency, std::string_view date, TExchangeRateRecord& rate);
// A rate file object (shared, created when missing); false without one.
bool OpenExchangeRateFile(std::unique_ptr<TExchangeRateFile>& file);

// The dialog " Zadání kurzu pro měnu " + currency for the rate (DEVIZY) and
// the units of a record. True with Mena, DEVIZY and Mnozstvi set (the rest
// as it was). A rate or unit count not above 0 is questioned: corrected in
// the dialog again, or false with the record cleared but for Mena. Esc:
// false, the record unchanged.
bool AskExchangeRate(std::string_view currency, TExchangeRateRecord& rate);

// The F7 help of rate fields: `kind` is the kind letter ("V" cash: VALUTY,
// any other: DEVIZY) followed by the currency. The rate list of the
// currency, opened at the working date's rate or the next later one; true
// with the chosen rate and its units.
bool PickExchangeRate(std::string_view kind, double& rate, double& units);

class tEditKurzListek : public tCodeListOf<TExchangeRateRecord> {
 public:
  explicit tEditKurzListek(QWidget* parent = nullptr) : tCodeListOf(kExchangeRateList, parent) {}

  // The currency last used for the central bank's range update; empty when
  // the window opens.
  str3 RangeCurrency;

  bool OpenFile() override;
  void FormatRecord(const void* record, Str& line) override;
  // Insert proposes units 1; Insert and Alt+F7 propose the working date.
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  bool EditDialog(bool insert) override;
  bool AcceptDialog(tCodeListDialog& dialog) override;
  void DialogFieldLeft(tCodeListDialog& dialog, TPrvek& field) override;
  // F4: the print forms of type 38, else the text listing.
  void PrintList() override;

 private:
  bool freshInsert_ = false;
};

// The rate edit dialog: the list's dialog with the domestic currency beside
// the rates, the currency code beside the units, and the currency field
// that brings the country and units of the currency's latest rate.
class tDialogKL : public tCodeListDialog {
 public:
  tDialogKL(tEditKurzListek& list, bool insert, TExchangeRateRecord& work);
  TExchangeRateRecord& Work() { return *static_cast<TExchangeRateRecord*>(tCodeListDialog::Work); }

  // The currency field left: another code than the working copy's takes the
  // country and units of that currency's latest rate.
  void CurrencyLeft(TPrvek& field);
  // F7 on the currency field: the currency picker.
  bool ChooseCurrency();

  TLabelQIR* CurrencyLabel = nullptr;

 private:
  // Country and units of the latest rate of the working copy's currency.
  void TakeLatestRate();
  tEditKurzListek& rates_;
};

// The rate list of one currency (the F7 help).
class TKurzovniListek_F7 : public tEditKurzListek {
 public:
  explicit TKurzovniListek_F7(std::string_view currency, QWidget* parent = nullptr);
  str3 Filter;  // CollationKey of the currency; "???" accepts every currency

  bool AcceptRecord() override;
  void IndexCaption(Str& caption) override;
  void FormatRecord(const void* record, Str& line) override;
};

// The menu command "Kurzový lístek".
void EditExchangeRates();

}  // namespace qir
