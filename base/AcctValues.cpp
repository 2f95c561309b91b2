/*
 * Implements the rate conversions, the mapping between rounding codes and pick-list items, the
 * texts and pick lists of payment forms and settlement kinds, the pairing-mark tests, the
 * off-balance account test and the text of the bank-code list. Texts sit in fixed arrays indexed
 * by their code, and each text lookup checks the code against the array size first. Pick lists are
 * built by one helper that puts the texts in front of a given list, so they read in array order.
 * The off-balance test is the only one that reads shared state: the firm's chart kind and the
 * processed year.
 */
#include "base/AcctValues.h"

#include <algorithm>
#include <utility>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"

namespace qir {

namespace {

// Item i of the rounding list is entry i here; the two switch functions below keep codes 2, 1, 50
// and 0 in this order.
constexpr std::array<std::string_view, 4> kRoundingModes = {"na haléře"_w, "na desetníky"_w,
                                                            "na padesátníky"_w, "na koruny"_w};

// The index is the payment form code; code 9 shows a single space, the same text as a code out of
// range.
constexpr std::array<std::string_view, 12> kPaymentForms = {
    "příkaz k úhradě"_w, "inkasní příkaz"_w, "dobropis"_w, "hotově"_w, "platba předem"_w,   "složenkou"_w,
    "dobírka"_w,         "šekem"_w,          "směnkou"_w,  " ",        "platební kartou"_w, "zápočtem"_w};

constexpr std::array<std::string_view, 7> kSettlementKinds = {
    "úhrada faktury"_w,
    "zápočet zálohové faktury"_w,
    "storno"_w,
    "kurzový rozdíl z neuhrazené pohledávky k rozvahovému dni"_w,
    "kurzový rozdíl zaúčtovaný manuálně uživatelem"_w,
    "kompenzace"_w,
    "skonto fa"_w};

struct tBankCode {
  std::string_view code;
  std::string_view name;
};

// BankCodeListText joins these rows in this order.
constexpr tBankCode kBankCodes[] = {
    {"5400", "ABN AMRO Bank N.V."},
    {"2020", "Bank of Tokyo-Mitsubishi UFJ (Holland) N.V. Prague Branch"},
    {"4000", "BAWAG International Bank CZ a.s."},
    {"5000", "CALYON S.A., organizační složka"_w},
    {"2600", "Citibank a.s."},
    {"6200", "COMMERZBANK AG, pobočka Praha"_w},
    {"8090", "Česká exportní banka, a.s."_w},
    {"3300", "Česká konsolidační agentura"_w},
    {"0710", "Česká národní banka"_w},
    {"0800", "Česká spořitelna, a.s."_w},
    {"7960", "Českomoravská stavební spořitelna, a.s."_w},
    {"4300", "Českomoravská záruční a rozvojová banka, a.s."_w},
    {"0300", "Československá obchodní banka, a.s."_w},
    {"7910", "Deutsche Bank A.G. Filiale Prag"},
    {"2400", "eBanka, a.s."},
    {"2010", "Fio, družstevní záložna"_w},
    {"6300", "Fortis Bank SA/NV, pobočka ČR"_w},
    {"0600", "GE Money bank, a.s."},
    {"8150", "HSBC Bank plc pobočka Praha"_w},
    {"2700", "HVB Bank Czech Republic a.s."},
    {"8070", "HYPO stavební spořitelna a.s."_w},
    {"2100", "Hypoteční banka, a.s."_w},
    {"6100", "IC Banka, a.s."},
    {"3500", "ING Bank N.V."},
    {"5800", "J & T Banka, a.s."},
    {"0100", "Komerční banka, a.s."_w},
    {"7990", "Modrá pyramida stavební spořitelna, a.s."_w},
    {"8040", "Oberbank AG pobočka Česká republika"_w},
    {"6000", "PPF banka a.s."},
    {"8200", "PRIVAT BANK AG der Raiffeisenlandesbank Oberösterreich"_w},
    {"7950", "Raiffeisen stavební spořitelna a.s."_w},
    {"5500", "Raiffeisenbank a.s."},
    {"8030", "Raiffeisenbank im Stiftland eG pobočka Cheb"_w},
    {"8060", "Stavební spořitelna České; spořitelny, a.s."_w},
    {"6800", "Volksbank CZ, a.s."},
    {"6700", "Všeobecná úvěrová banka a.s., pobočka Praha"_w},
    {"7940", "Waldviertler Sparkasse von 1842"},
    {"7980", "Wüstenrot hypoteční banka, a.s. se sídlem v Praze"_w},
    {"7970", "Wüstenrot stavební spořitelna a.s."_w},
    {"0400", "Živnostenská banka, a.s."_w},
};

// AddComboItem puts each text in front of the list, so walking from the last text to the first
// leaves texts[0] at the head, followed by the list passed in; `i-- > 0` counts N-1 down to 0
// without the unsigned index wrapping.
template <std::size_t N>
tComboItems ItemsOf(const std::array<std::string_view, N>& texts, tComboItems list) {
  for (std::size_t i = N; i-- > 0;) list = AddComboItem(texts[i], std::move(list));
  return list;
}

}  // namespace

// The per-unit division is left unrounded so that rounding happens once, on the product; e.g. 1000
// JPY at quantity 100 and rate 16.20 gives 10 per unit and 162.00.
double ConvertByRateExt(std::uint8_t decimals, double amount, double quantity, double rate) {
  if ((SameReal(2, quantity, 1.0) && SameReal(2, rate, 1.0)) ||
      (SameReal(2, quantity, 0.0) && SameReal(2, rate, 0.0)))
    return amount;
  double perUnit = 0.0;
  SafeDivide(kNotRounded, perUnit, amount, quantity);
  double result = perUnit * rate;
  if (decimals != kNotRounded) RoundReal(result, decimals);
  return result;
}

double ConvertByRate(double amount, double quantity, double rate) {
  return ConvertByRateExt(2, amount, quantity, rate);
}

// Multiplies before dividing, so only the division by the rate rounds; e.g. 162 at quantity 100
// and rate 16.20 gives 16200 / 16.20 = 1000.00.
double ConvertByRateInvExt(std::uint8_t decimals, double amount, double quantity, double rate) {
  double result = 0.0;
  SafeDivide(decimals, result, amount * quantity, rate);
  return result;
}

double ConvertByRateInv(double amount, double quantity, double rate) {
  return ConvertByRateInvExt(2, amount, quantity, rate);
}

tComboItems RoundingModeItems() { return ItemsOf(kRoundingModes, {}); }

// Any code other than 0, 1 and 50, rounding code 2 among them, falls to item 0 ("na haléře").
std::uint16_t RoundingCodeToItem(std::uint8_t code) {
  switch (code) {
    case 0:
      return 3;
    case 1:
      return 1;
    case 50:
      return 2;
    default:
      return 0;
  }
}

// The inverse of RoundingCodeToItem; an unknown item gives code 2, so code 2 survives a round
// trip.
std::uint8_t RoundingItemToCode(std::uint16_t item) {
  switch (item) {
    case 1:
      return 1;
    case 2:
      return 50;
    case 3:
      return 0;
    default:
      return 2;
  }
}

Str PaymentFormText(std::uint8_t code) {
  return code < kPaymentForms.size() ? Str(kPaymentForms[code]) : Str(" ");
}

tComboItems PaymentFormItems(tComboItems list) { return ItemsOf(kPaymentForms, std::move(list)); }

Str SettlementKindText(std::uint8_t code) {
  return code < kSettlementKinds.size() ? Str(kSettlementKinds[code]) : Str("neznámý druh úhrady"_w);
}

tComboItems SettlementKindItems() { return ItemsOf(kSettlementKinds, {}); }

bool AmountIsZero(std::string_view currency, double first, double second, double third) {
  // A blank code is the national currency as much as an empty one.
  return TrimStr(currency).empty() ? SameReal(2, third, 0.0) : SameReal(2, second, 0.0);
}

// A mark counts as empty only when all six words are zero.
bool RecordIsEmpty(const tPairingMark& mark) {
  return std::all_of(mark.begin(), mark.end(), [](std::uint16_t word) { return word == 0; });
}

bool RecordIsNotEmpty(const tPairingMark& mark) { return !RecordIsEmpty(mark); }

// The class is the first digit of the three-digit account and the group its first two; e.g. 781 is
// class 7, group 78, off-balance for chart kinds 0 and 1 (groups 72..79) and for kinds 2, 3 and 4
// (class 7).
bool IsOffBalanceAccount(std::uint16_t synthetic, std::uint16_t analytic, std::string_view code) {
  const Str account = WordToStrZ(synthetic, 3);
  const int accountClass = account[0] - '0';
  const int group = (account[0] - '0') * 10 + (account[1] - '0');
  bool offBalance = false;
  switch (DataInstallRecord.CharakterFirmy) {
    case 0:
    case 1:
      offBalance = (group >= 72 && group <= 79) || accountClass == 8 || accountClass == 9;
      break;
    case 2:
    case 4:
      offBalance = accountClass == 7 || accountClass == 8 || (group >= 97 && group <= 99);
      break;
    case 3:
      // For kind 3 the third rule depends on the processed year: groups 97..99 before 2010, the
      // whole class 9 from 2010 on.
      offBalance = accountClass == 7 || accountClass == 8 ||
                   (ProcessedPeriod.Year < 2010 ? group >= 97 && group <= 99 : accountClass == 9);
      break;
    case 5:
      offBalance = accountClass == 9;
      break;
    default:
      break;
  }
  // The empty account 000/0 with a non-empty code counts as off-balance under every chart kind,
  // including kinds that have no off-balance classes.
  return offBalance || (synthetic == 0 && analytic == 0 && !code.empty());
}

std::string BankCodeListText() {
  std::string text;
  for (const tBankCode& bank : kBankCodes) {
    // The carriage return goes only between rows, so the text neither starts nor ends with one.
    if (!text.empty()) text += '\r';
    text.append(bank.code).append(" ").append(bank.name);
  }
  return text;
}

}  // namespace qir
