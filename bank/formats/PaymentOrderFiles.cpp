#include "bank/formats/PaymentOrderFiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "bank/formats/Writer_internal.h"
#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "ui/BankAccount.h"

namespace qir {

namespace {

// The table's name: the 8-character file name that MakeTempFileName reserved.
Str ReservedName(Str& reserved) {
  if (reserved.empty()) reserved = MakeTempFileName(WorkDir, "BH");
  const std::size_t cut = reserved.view().find_last_of("\\/");
  return cut == std::string_view::npos ? reserved : Str(reserved.view().substr(cut + 1));
}

void DefineOrderFile(tSoubor& file, Str& reserved, std::string_view text, std::uint8_t keyLength,
                     std::uint8_t duplicates, Str& name, Str& description, std::int32_t& recordLength,
                     std::uint8_t& keyCount, tKeyTable& keys) {
  file.DefineNoFile(name, description, recordLength, keyCount, keys);
  file.YearDir = WorkDir;
  name = ReservedName(reserved);
  description = text;
  recordLength = sizeof(TPaymentOrderValueRec);
  keyCount = 1;
  keys[1].Length = keyLength;
  keys[1].Duplicates = duplicates;
  DescribePaymentOrderValueFields({}, file);
}

const TPaymentOrderValueRec& Rec(const void* source) {
  return *static_cast<const TPaymentOrderValueRec*>(source);
}

// "pppppp-nnnnnnnnnn" padded to 18.
Str HodnotaAccount(std::string_view stored) {
  ShortStr<16> digits;
  NormalizeAccountNumber(stored, digits);
  ShortStr<18> shown;
  FormatAccountNumber(digits, shown);
  return PadRight(shown, 18);
}

// A bank code is four digits; a larger word must not shift the fields after it.
Str BankCode(std::uint16_t code) { return PadLeft(WordToStrZ(code, 4), 4); }

// yyyy/mm/dd of a date text, its blanks as "0".
Str SlashDate(std::string_view date) {
  const Str d = ReplaceChar(PadRight(date, 10), ' ', '0');
  return Str(d.view().substr(6, 4)) + "/" + d.view().substr(3, 2) + "/" + d.view().substr(0, 2);
}

Str Amount12(double amount) { return RealToStr(12, 2, amount); }

// Hellers of the largest amount that 12 characters hold (999999999.99) and one.
constexpr std::int64_t kHodnotaAmountLimit = 100000000000;
// Hodnota of a line whose amount fits its 12 characters.
constexpr std::size_t kLineHodnotaLength = 65;

// A symbol without blanks; a control character of the stored text goes too,
// as a line break in it would split a record of the bank file.
Str Symbol(std::string_view text) { return RemoveSpaces(orders::PlainText(text)); }

}  // namespace

Str PaymentOrderLineKey(std::string_view kind, std::int32_t order, std::int32_t line) {
  return PadRight(kind, 2) + LongToStrZ(order, 5) + LongToStrZ(line, 5);
}

Str PaymentOrderLineKey(const TPaymentOrderValueRec& rec) {
  return PaymentOrderLineKey(rec.UhradaInkaso, rec.CisloPrikazu, rec.RadekPrikazu);
}

str2 PaymentOrderKind(const TPaymentOrderRec& firstLine) {
  return UpperStr(firstLine.FORMULAR).view().find("INKAS") != std::string_view::npos ? "02" : "01";
}

// Rounded to hellers as the line shows it, so that an order's total is the
// sum of its lines (a currency amount worked out from a rate has more
// decimals). A value that is no number is left as it is, for the check of
// the filling to refuse it.
double PaymentOrderLineAmount(const TPaymentOrderRec& line) {
  const double amount = TrimStr(line.MENA).empty() ? line.UHRADA : line.UHRADA_CIZI_MENA;
  return std::isfinite(amount) ? Rounded(2, amount) : amount;
}

bool PaymentOrderAmountFits(double amount) { return Amount12(amount).size() <= 12; }

Str OrderLineHodnota(const TPaymentOrderRec& line, double amount) {
  Str h = "  ";
  h += HodnotaAccount(line.BS_DOD);
  h += "/";
  h += BankCode(line.KOD_BANKY_DOD);
  h += " ";
  h += Amount12(amount);
  h += " ";
  h += PadRight(Symbol(line.CISLO_FA), 10);
  h += " ";
  h += orders::ZeroFill(Symbol(line.KONST_S), 4);
  h += " ";
  h += PadRight(Symbol(line.SPEC_SYM_DOD), 10);
  return h;
}

Str OrderHeaderHodnota(const TPaymentOrderRec& lastLine, std::string_view kind, int lineCount,
                       std::int64_t total) {
  Str h = "  ";
  h += HodnotaAccount(lastLine.BS_ODB);
  h += "/";
  h += BankCode(lastLine.KOD_BANKY_ODB);
  h += " ";
  h += PadRight(kind, 2);
  h += " ";
  h += SlashDate(lastLine.DATUM_SPLATNOSTI);
  h += lineCount == 1 ? " J " : " H ";
  h += PadLeft(orders::HellersText(total), 12);
  h += " ";
  h += SlashDate(lastLine.DATUM_VYSTAVENI);
  return Str(h.view().substr(0, 80));
}

void TPaymentOrderLinesFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                        std::uint8_t& keyCount, tKeyTable& keys) {
  DefineOrderFile(*this, reserved_, "Pracovní soubor řádků bankovních výpisů"_w, 12, 0, name, description,
                  recordLength, keyCount, keys);
}

Str TPaymentOrderLinesFile::BuildKey(std::int16_t index, const void* source) {
  return index == 1 ? PaymentOrderLineKey(Rec(source)) : Str();
}

void TPaymentOrderHeadersFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                          std::uint8_t& keyCount, tKeyTable& keys) {
  DefineOrderFile(*this, reserved_, "Pracovní soubor hlaviček bankovních výpisů"_w, 81, 1, name, description,
                  recordLength, keyCount, keys);
}

Str TPaymentOrderHeadersFile::BuildKey(std::int16_t index, const void* source) {
  return index == 1 ? Str(Rec(source).Hodnota) : Str();
}

void TPaymentOrderAccountsFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                           std::uint8_t& keyCount, tKeyTable& keys) {
  DefineOrderFile(*this, reserved_, "Pracovní soubor účtů bankovních výpisů"_w, 23, 0, name, description,
                  recordLength, keyCount, keys);
}

Str TPaymentOrderAccountsFile::BuildKey(std::int16_t index, const void* source) {
  return index == 1 ? Str(orders::Part(Rec(source).Hodnota.view(), {3, 23})) : Str();
}

namespace {

// The changes of a long filling: the walk reads inside them (a read outside
// any transaction pays the engine's file locking every time), and each ends
// after half the engine's busy timeout, so that another station writing
// into the directory waits inside the engine and never meets the wait
// window.
class tSpannedChange {
 public:
  void Keep() {
    if (!change_) {
      change_.emplace();
      began_ = std::chrono::steady_clock::now();
    }
  }
  // After a whole order: the change ends when its time is up.
  void Renew() {
    if (change_ && std::chrono::steady_clock::now() - began_ >=
                       std::chrono::milliseconds(tEngine::Get().BusyTimeout() / 2))
      End();
  }
  void End() {
    if (change_) change_->Commit();
    change_.reset();
    ++ended_;
  }
  // Changes ended so far: rows read in an earlier one may have changed since.
  int Ended() const { return ended_; }
  // Throws the open change away (the filling failed) before a message shows.
  void Drop() { change_.reset(); }

 private:
  std::optional<tChange> change_;
  std::chrono::steady_clock::time_point began_;
  int ended_ = 0;
};

bool Refuse(tSpannedChange& change, std::string_view text) {
  change.Drop();
  Ui().ShowMessage(MessageKind::Error, text, "Funkce končí."_w);
  return false;
}

// Rows the walk of the payment-order file reads in one step: few at first,
// more as it goes on.
constexpr int kFirstRun = 32;
constexpr int kLastRun = 256;

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool FillPaymentOrderWorkFiles(tSoubor& orders, std::string_view formatId, TPaymentOrderLinesFile& lines,
                               TPaymentOrderHeadersFile& headers, TPaymentOrderAccountsFile& accounts,
                               std::uint16_t& accountCount, const std::function<void()>& step) {
  accountCount = 0;
  const std::string_view bank = formatId.substr(0, 4);
  std::vector<TPaymentOrderRec> order;
  std::vector<TPaymentOrderValueRec> work;  // the lines records of the order, their room kept
  Str orderPrefix;
  tSpannedChange change;

  auto writeOrder = [&]() -> bool {
    if (order.empty()) return true;
    // The lines work file keys an order by its number of 5 digits: a key
    // prefix that is no such number would meet another order's lines there.
    if (!Digits(orderPrefix))
      return Refuse(change,
                    orders::Cat({"CHYBA - Příkaz s klíčem ["_w, orderPrefix, "] nemá číselné označení."_w}));
    const std::int32_t number = StrToLongInt(orderPrefix);
    const str2 kind = PaymentOrderKind(order.front());
    // The total is the sum of the amounts as the lines show them, in hellers.
    std::int64_t total = 0;
    work.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      const TPaymentOrderRec& line = order[i];
      // Line 0 would be the order record's key, a longer number another
      // line's: either ended the program as a duplicate key.
      if (line.RADEK_BPU < 1 || line.RADEK_BPU > 99999)
        return Refuse(change, orders::Cat({"CHYBA - Příkaz č."_w, std::to_string(number), " má řádek č."_w,
                                           std::to_string(line.RADEK_BPU), ", který nelze zpracovat."_w}));
      // A code of five digits cut to four would send the payment elsewhere.
      if (line.KOD_BANKY_DOD > 9999)
        return Refuse(change, orders::Cat({"CHYBA - Příkaz č."_w, std::to_string(number), " má kód banky "_w,
                                           std::to_string(line.KOD_BANKY_DOD), " delší než 4 číslice."_w}));
      const double amount = PaymentOrderLineAmount(line);
      // The bank files carry amounts without a sign; "INF" or "-500" in
      // them would be sent as an order.
      if (!std::isfinite(amount) || amount < 0)
        return Refuse(change, orders::Cat({"CHYBA - Příkaz č."_w, std::to_string(number),
                                           " má zápornou nebo neplatnou částku."_w}));
      TPaymentOrderValueRec& rec = work[i];
      rec.UhradaInkaso = kind;
      rec.CisloPrikazu = number;
      rec.RadekPrikazu = line.RADEK_BPU;
      rec.Hodnota = amount < 1e12 ? OrderLineHodnota(line, amount) : Str();
      rec.B = line;
      std::int64_t hellers = 0;
      const bool fits = rec.Hodnota.size() == kLineHodnotaLength &&
                        orders::ReadHellers(orders::Part(rec, orders::kAmount), hellers);
      total += hellers;
      if (!fits || total >= kHodnotaAmountLimit)
        return Refuse(change, orders::Cat({"CHYBA - Částka příkazu č."_w, std::to_string(number),
                                           " se nevejde do 12 znaků."_w}));
    }
    for (const TPaymentOrderValueRec& rec : work) lines.AddRecord(&rec);
    TPaymentOrderValueRec head{};
    head.UhradaInkaso = kind;
    head.CisloPrikazu = number;
    head.RadekPrikazu = 0;
    head.Hodnota = OrderHeaderHodnota(order.back(), kind, static_cast<int>(order.size()), total);
    head.B = order.back();
    lines.AddRecord(&head);
    headers.AddRecord(&head);
    std::int32_t recNo = 0;
    if (!accounts.FindKey(1, recNo, accounts.BuildKey(1, &head))) {
      accounts.AddRecord(&head);
      ++accountCount;
    }
    order.clear();
    change.Renew();
    return true;
  };

  // The walk reads whole rows in runs, each one read of the index from the
  // key it stands on; a run read in a change that has ended since is read
  // again from there. Keys may repeat: the rows of the key the walk stands
  // on that it has taken are passed over.
  const auto keyLength = static_cast<std::size_t>(orders.Keys[1].Length);
  const auto stride = static_cast<std::size_t>(orders.RecordLength);
  std::string rows;
  std::vector<std::string> keys;
  std::string at;  // the stored key of the last row taken
  int takenAt = 0;  // rows of that key taken
  int run = kFirstRun;
  bool more = true;
  while (more) {
    change.Keep();
    const int ended = change.Ended();
    if (!orders.ReadRun(1, at, run, rows, keys)) return false;
    more = static_cast<int>(keys.size()) == run;
    run = std::min(run * 2, kLastRun);
    int seen = 0;
    for (std::size_t i = 0; i < keys.size() && change.Ended() == ended; ++i) {
      if (keys[i] == at && seen < takenAt) {
        ++seen;
        continue;
      }
      if (keys[i] == at) {
        ++takenAt;
      } else {
        at = keys[i];
        takenAt = 1;
      }
      if (step) step();
      TPaymentOrderRec line{};
      std::memcpy(&line, rows.data() + i * stride, std::min(stride, sizeof line));
      change.Keep();
      // A code above 9999 has five digits and matches no four-digit format.
      if (line.IMPORT_BANKA != 0 || WordToStrZ(line.KOD_BANKY_ODB, 4) != bank) continue;
      // The key as a walk gives it, padded to its length.
      std::string_view prefix = std::string_view(at).substr(0, 5);
      std::string padded;
      if (prefix.size() < std::min<std::size_t>(5, keyLength))
        prefix = padded = std::string(at) + std::string(std::min<std::size_t>(5, keyLength) - at.size(), ' ');
      if (!order.empty() && prefix != orderPrefix.view()) {
        if (!writeOrder()) return false;
      }
      if (order.empty()) orderPrefix = prefix;
      order.push_back(line);
    }
    // A run cut short by the end of a change is read again from the row taken last.
    if (change.Ended() != ended) more = true;
  }
  if (!writeOrder()) return false;
  change.End();
  return true;
}

}  // namespace qir
