/*
 * VAT setup lookups: the rates for a date from VatRateTable, the permitted return-row codes for a
 * period from VatRowTable, the VAT regime number of a period, combo lists of bands and rates, and
 * VAT amounts from gross or net values. Dates become yyyymmdd integers and periods yyyymm
 * integers, which are matched by linear search over the installed tables. Month 99 stands for the
 * processed period throughout. The checks show their message only when the caller asks and then
 * return false, except that a date with no rate row returns true with zero rates.
 */
#include "base/Vat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"

namespace qir {

// Full names are padded to 19 characters; VatBandItems uses that padded length for the dashed
// placeholder of an unused band.
const std::array<std::string_view, kVatBandCount> VatBandNames = {
    "NEDAŇOVÉ           "_w, "ZÁKLADNÍ SAZBA DPH "_w, "1.SNÍŽENÁ SAZBA DPH"_w,
    "2.SNÍŽENÁ SAZBA DPH"_w, "OSVOBOZENO OD DPH  "_w, "PŘENESENÁ DAŇ. POV."_w,
};
const std::array<std::string_view, kVatBandCount> VatBandShortNames = {
    "NEDAŇOVÉ "_w, "ZÁKLAD.S."_w, "1.SNÍŽ.S."_w, "2.SNÍŽ.S."_w, "OSVOBOZ. "_w, "PŘENES.DP"_w,
};

namespace {

// Character 14, which breaks a line in a message window.
constexpr char kLineBreak = '\x0E';
constexpr int kSecondReducedBand = 3;
// 1 January 2015 in the yyyymmdd form that dates and rate rows are compared in.
constexpr std::int32_t kJanuary2015 = 20150101;

std::string CheckInstallationTail() {
  return std::string("Prověřte programový instalační soubor v modulu SPRÁVCE SYSTÉMU QIR "_w) + kLineBreak +
         "a opakujte akci.";
}

// Month and year with leading zeros, e.g. 3 and 2015 give "03/2015".
std::string PeriodText(std::uint16_t month, std::uint16_t year) {
  return std::string(WordToStrZ(month, 2)) + "/" + std::string(WordToStrZ(year, 4));
}

// Builds the yyyymm integer through text: month 3 of 2015 gives "201503", that is 201503.
std::int32_t Period(std::uint16_t month, std::uint16_t year) {
  return StrToLongInt(std::string(WordToStrZ(year, 4)) + std::string(WordToStrZ(month, 2)));
}

// The date as Sazby_DPH_OK reads it: month "99" is the processed month.
str10 EffectiveDate(std::string_view date) {
  // Characters 3 and 4 hold the month; with processed month 4 they become "04".
  str10 d(date);
  if (d.size() >= 5 && d[3] == '9' && d[4] == '9') {
    const Str month = WordToStrZ(ProcessedPeriod.Month, 2);
    d[3] = month[0];
    d[4] = month[1];
  }
  return d;
}

std::uint8_t RegimeOfDate(std::string_view date) {
  // Splits the yyyymmdd value: 20150315 gives month 3 and year 2015.
  const std::int32_t value = DateToLong(EffectiveDate(date));
  return VatRegimeOfPeriod(static_cast<std::uint16_t>(value / 100 % 100),
                           static_cast<std::uint16_t>(value / 10000));
}

// Index of the first rate row holding the date, -1 when none does.
int RateRowOf(std::int32_t date) {
  // The first row containing the date wins when rows overlap.
  for (int i = 0; i < kVatRateRowCount; ++i)
    if (VatRateTable[i].From <= date && date <= VatRateTable[i].To) return i;
  return -1;
}

int VatRowEntryOf(std::int32_t period) {
  for (int i = 0; i < kVatRowEntryCount; ++i)
    if (VatRowTable[i].OdObdobi <= period && period <= VatRowTable[i].DoObdobi) return i;
  return -1;
}

// Adjacent rows either side of 1 January 2015 may differ only in the second
// reduced rate that came into force then.
bool RowsCompatible(int lowRow, std::int32_t lowDate, int highRow, std::int32_t highDate) {
  // Both rows must exist, be neighbours, and the dates must straddle 1 January 2015. Then rates 0
  // and 1 must agree to two decimals, and rate 2 must either agree or go from zero to positive.
  if (lowRow < 0 || highRow < 0 || lowRow + 1 != highRow) return false;
  if (!(lowDate < kJanuary2015 && highDate >= kJanuary2015)) return false;
  const auto& low = VatRateTable[lowRow].Rates;
  const auto& high = VatRateTable[highRow].Rates;
  return SameReal(2, low[0], high[0]) && SameReal(2, low[1], high[1]) &&
         (SameReal(2, low[2], high[2]) || (SameReal(2, low[2], 0.0) && high[2] > 0.0));
}

// Counts the digits after the point in the first five characters of each rate's shortest text
// (10.5 gives 1, 12.25 gives 2); the largest count wins, and all whole rates give 0.
std::uint8_t DecimalsOf(const tDPH_Sazba& rates) {
  std::size_t most = 0;
  for (double rate : rates) {
    const Str shortest = RealToStrShort(rate);
    const std::string_view text = shortest.view().substr(0, 5);
    const auto dot = text.find('.');
    if (dot != std::string_view::npos) most = std::max(most, text.size() - dot - 1);
  }
  return static_cast<std::uint8_t>(most);
}

Str Cut30(std::string_view s) { return Str(s.substr(0, std::min<std::size_t>(s.size(), 30))); }

bool RatesForList(std::string_view date, tDPH_Sazba& rates, bool& band3Unused) {
  if (!Sazby_DPH_OK(date, true, rates)) return false;
  // Only regime 6 uses the second reduced band; in any other regime the lists show it as unused.
  band3Unused = RegimeOfDate(date) != 6;
  return true;
}

}  // namespace

void LoadVatRowTable(const tVatRowInstallTable& source, tVatRowTable& target) {
  const tVatRowInstallTable copy = source;
  target = tVatRowTable{};
  // Each code takes the next five characters, turns leading zeros into spaces, trims, and
  // right-aligns in three: "00042" gives " 42", while all zeros or a short text give an empty
  // code.
  auto convert = [](std::string_view text, std::array<str5, kVatRowCodeCount>& codes) {
    for (str5& code : codes) {
      const std::string_view taken = text.substr(0, std::min<std::size_t>(text.size(), 5));
      text.remove_prefix(taken.size());
      std::string digits(taken);
      for (char& c : digits) {
        if (c != '0') break;
        c = ' ';
      }
      const Str trimmed = TrimStr(digits);
      code = trimmed.empty() ? str5() : str5(PadLeft(trimmed, 3));
    }
  };
  for (int i = 0; i < kVatRowEntryCount; ++i) {
    target[i].OdObdobi = copy[i].OdObdobi;
    target[i].DoObdobi = copy[i].DoObdobi;
    convert(copy[i].UZP, target[i].UZP);
    convert(copy[i].PZP, target[i].PZP);
  }
}

bool Sazby_DPH_OK(std::string_view Datum, bool Hlasit, tDPH_Sazba& Sazby) {
  // Sazby is zeroed first, so index 0 stays 0 and a date with no rate row leaves every rate at 0.
  const str10 date = EffectiveDate(Datum);
  Sazby.fill(0.0);
  const std::int32_t value = DateToLong(date);
  const int row = RateRowOf(value);
  if (row < 0) {
    // The rates stay 0; a VAT payer must not book 0 % unawares. A blank
    // date has no rates to miss.
    if (Hlasit && DataInstallRecord.PlatceDPH && value != 0) {
      ShowInfoMessage("Pro datum " + std::string(date) +
                      std::string(" nejsou definovány sazby DPH, počítá se s nulovými sazbami. "_w) +
                      kLineBreak + kLineBreak + CheckInstallationTail());
    }
    return true;
  }
  // Outside regime 6 the second reduced rate may be zero; any other zero rate is an error.
  const bool thirdMayBeZero = RegimeOfDate(date) != 6;
  bool error = false;
  for (int i = 0; i < 3; ++i) {
    const double rate = VatRateTable[row].Rates[i];
    // Table rates 0 to 2 go to Sazby 1 to 3, leaving index 0 for the non-taxed band.
    Sazby[i + 1] = rate;
    if (SameReal(2, rate, 0.0) && !(i == 2 && thirdMayBeZero)) error = true;
  }
  if (error && Hlasit) {
    ShowErrorMessage("Pro datum " + std::string(date) + std::string(" není korektně definováno DPH. "_w) +
                     kLineBreak + kLineBreak + CheckInstallationTail());
  }
  return !error;
}

bool VatRowsForPeriod(std::uint16_t month, std::uint16_t year, bool warn, VatRowTableEntry& rows) {
  if (month == 99) {
    month = ProcessedPeriod.Month;
    year = ProcessedPeriod.Year;
  }
  // Cleared first, so a failure leaves an empty entry.
  rows = VatRowTableEntry{};
  const int entry = VatRowEntryOf(Period(month, year));
  if (entry >= 0) {
    rows = VatRowTable[entry];
    return true;
  }
  if (warn) {
    ShowErrorMessage(
        std::string("Pro období "_w) + PeriodText(month, year) +
        std::string(" není korektně definováno DPH - výčet přípustných řádků v přiznání k DPH. "_w) +
        kLineBreak + kLineBreak + CheckInstallationTail());
  }
  return false;
}

bool VatSetupForPeriod(std::string_view date, std::uint16_t month, std::uint16_t year, bool allowBeforeStart,
                       bool allowAfterEnd, bool warn, tDPH_Sazba& rates, VatRowTableEntry& rows) {
  if (!Sazby_DPH_OK(date, warn, rates)) return false;
  if (!VatRowsForPeriod(month, year, warn, rows)) return false;
  // The local month keeps the 99 placeholder here, and month 99 or year 9999 skips the fiscal-year
  // check.
  if (month == 99 || year == 9999) return true;
  if (!allowBeforeStart && !allowAfterEnd) return !PeriodOutsideFiscalYear(month, year, warn);
  if (!PeriodOutsideFiscalYear(month, year, warn)) return true;
  // Only a real month can lie after the end: yyyy95 (a closing period) or
  // yyyy00 counts as before the start.
  const std::int32_t lastPeriod = Period(FiscalYearBounds.LastMonth, FiscalYearBounds.LastYear);
  // With last period 202412, month 1 of 2025 gives 202501, which lies after the end.
  if (month >= 1 && month <= 12 && Period(month, year) > lastPeriod) {
    if (allowAfterEnd) return true;
    if (warn) {
      ShowErrorMessage(std::string("Zadané období "_w) + PeriodText(month, year) +
                       std::string(" nesmí být vyšší než konec hospodářského roku."_w));
    }
    return false;
  }
  if (allowBeforeStart) return true;
  if (warn) {
    ShowErrorMessage(std::string("Zadané období "_w) + PeriodText(month, year) +
                     std::string(" nesmí být nižší než začátek hospodářského roku."_w));
  }
  return false;
}

bool CheckVatRatesConsistency(std::string_view date1, std::string_view date2, std::uint16_t month1,
                              std::uint16_t year1, std::uint16_t month2, std::uint16_t year2, bool warn) {
  if (!DataInstallRecord.PlatceDPH) return true;
  bool datesOk = true;
  // Rate rows are compared only when both dates are non-blank and different.
  if (date1 != date2 && !TrimStr(date1).empty() && !TrimStr(date2).empty()) {
    const std::int32_t d1 = DateToLong(date1);
    const std::int32_t d2 = DateToLong(date2);
    const int r1 = RateRowOf(d1);
    const int r2 = RateRowOf(d2);
    if (r1 != r2) {
      // The arguments are ordered so that the lower row comes first.
      datesOk = r1 < r2 ? RowsCompatible(r1, d1, r2, d2) : RowsCompatible(r2, d2, r1, d1);
      if (!datesOk && warn) {
        ShowErrorMessage(std::string("Nesoulad sazeb DPH v datech zdanitelného plnění "_w) +
                         std::string(date1) + " a " + std::string(date2) + ". " + kLineBreak + kLineBreak +
                         std::string("Změna data není přípustná."_w));
      }
    }
  }
  bool periodsOk = true;
  const std::int32_t p1 = Period(month1, year1);
  const std::int32_t p2 = Period(month2, year2);
  // Month 99 or a zero period skips the check.
  if (month1 != 99 && month2 != 99 && p1 != 0 && p2 != 0 && p1 != p2) {
    // Both periods must fall in the same VatRowTable entry; two periods with no entry both give -1
    // and pass.
    periodsOk = VatRowEntryOf(p1) == VatRowEntryOf(p2);
    if (!periodsOk && warn) {
      ShowErrorMessage(
          std::string("Nesoulad definice zdanitelných plnění výčtem řádků v přiznání k DPH v obdobích "
                      "vykazovací povinnosti "_w) +
          PeriodText(month1, year1) + " a " + PeriodText(month2, year2) + ". " + kLineBreak + kLineBreak +
          std::string("Změna období není přípustná."_w));
    }
  }
  return datesOk && periodsOk;
}

std::uint8_t VatBandOrder(std::uint8_t band) {
  // VatBandOrder and VatBandFromOrder are inverse permutations: band 1 goes to position 3, and
  // position 3 goes back to band 1. An out-of-range input gives 0.
  static constexpr std::uint8_t kOrder[kVatBandCount] = {0, 3, 2, 5, 1, 4};
  return band < kVatBandCount ? kOrder[band] : 0;
}

std::uint8_t VatBandFromOrder(std::uint8_t position) {
  static constexpr std::uint8_t kBand[kVatBandCount] = {0, 4, 2, 1, 5, 3};
  return position < kVatBandCount ? kBand[position] : 0;
}

str10 VatKindCode(std::uint8_t band) {
  if (band == 0) return "NED";
  if (band == 5) return "PDP";
  if (band >= kVatBandCount) return {};
  // Bands 1 to 4 show the working-date rate followed by "%".
  return str10(RealToStrShort(WorkingDateVatRates[band]) + std::string_view("%"));
}

std::uint8_t VatRegimeOfPeriod(std::uint16_t month, std::uint16_t year) {
  const std::int32_t period = Period(month, year);
  // A national currency of SK or EUR uses regimes 8 to 12; otherwise regimes 0 to 7 apply, and a
  // processed year of 2000 or earlier gives 0 for any period.
  if (NationalCurrencyIsSKorEUR()) {
    if (period < 200405) return 8;
    if (period < 200710) return 9;
    if (period < 201001) return 10;
    if (period < 201201) return 11;
    return 12;
  }
  if (ProcessedPeriod.Year <= 2000) return 0;
  if (period < 200405) return 1;
  if (period < 200901) return 2;
  if (period < 201001) return 3;
  if (period < 201101) return 4;
  if (period < 201501) return 5;
  if (period < 202401) return 6;
  return 7;
}

std::uint8_t VatRegimeOfCurrentPeriod() {
  return VatRegimeOfPeriod(ProcessedPeriod.Month, ProcessedPeriod.Year);
}

bool VatRegimeNot6(std::uint16_t month, std::uint16_t year) { return VatRegimeOfPeriod(month, year) != 6; }

bool PeriodFrom2015(std::uint16_t month, std::uint16_t year) {
  // Widened before multiplying by 100; 201501 gives 20150101, which counts, while 201412 gives
  // 20141201, which does not.
  return static_cast<std::int64_t>(Period(month, year)) * 100 + 1 >= kJanuary2015;
}

tComboItems VatBandItems(std::string_view date, bool fullNames) {
  // "---" lists names only, with no rate lookup and no message.
  const bool namesOnly = date == "---";
  tDPH_Sazba rates{};
  bool band3Unused = false;
  if (!namesOnly && !RatesForList(date, rates, band3Unused)) return {};
  tComboItems items;
  for (int band = kVatBandCount - 1; band >= 0; --band) {
    const Str name = TrimStr(fullNames ? VatBandNames[band] : VatBandShortNames[band]);
    std::string item;
    // Bands 0 and 5 carry no rate, so only the name is shown.
    if (namesOnly || band == 0 || band == 5) {
      item = std::string(name);
    } else if (band == kSecondReducedBand && band3Unused) {
      // Dashes as long as the name (the padded full name when fullNames), standing in for the
      // unused band.
      item = std::string(fullNames ? VatBandNames[band].size() : name.size(), '-');
    } else {
      item = std::string(name) + " ( " + std::string(RealToStrShort(rates[band])) + "% )";
    }
    items = AddComboItem(Cut30(item), std::move(items));
  }
  return items;
}

std::uint8_t MaxVatRateDecimals(std::string_view date) {
  tDPH_Sazba rates{};
  if (!Sazby_DPH_OK(date, true, rates)) return 0;
  return DecimalsOf(rates);
}

tComboItems VatRateItems(std::string_view date, std::uint8_t& decimals) {
  decimals = 0;
  tDPH_Sazba rates{};
  bool band3Unused = false;
  if (!RatesForList(date, rates, band3Unused)) return {};
  decimals = DecimalsOf(rates);
  // The number field takes decimals + 3 characters, plus one for the percent sign.
  const int width = decimals + 4;
  tComboItems items;
  for (int band = kVatBandCount - 1; band >= 0; --band) {
    std::string item;
    if (band == kSecondReducedBand && band3Unused) {
      item = decimals == 0 ? "---" : std::string(width, '-');
    } else {
      if (band == 0 || band == 5) {
        const std::string_view code = band == 0 ? "NED" : "PDP";
        // The codes are padded to the rate width, so the band names after them line up.
        item = decimals > 0 ? std::string(PadRight(code, width)) : std::string(code);
      } else {
        item = decimals == 0 ? std::string(RealToStr(2, 0, rates[band]))
                             : std::string(RealToStr(decimals + 3, decimals, rates[band]));
        item += "%";
      }
      item += "      " + std::string(TrimStr(VatBandNames[band]));
    }
    items = AddComboItem(Cut30(item), std::move(items));
  }
  return items;
}

double VatFromGross(std::uint8_t decimals, double gross, double rate) {
  const double a = std::fabs(gross);
  // Works on the absolute value and restores the sign, so rounding is symmetric: gross 121 at 21 %
  // gives 121 - 121 / 1.21 = 21, and -121 gives -21.
  double vat = a - a / ((100.0 + rate) / 100.0);
  RoundReal(vat, decimals);
  return gross < 0 ? -vat : vat;
}

double VatFromGrossValue(std::uint8_t decimals, double gross, double rate) {
  return VatFromGross(decimals, gross, rate);
}

double VatFromNet(std::uint8_t decimals, double net, double rate) {
  // Net 100 at 21 % gives 21, and -100 gives -21.
  double vat = std::fabs(net) / 100.0 * rate;
  RoundReal(vat, decimals);
  return net < 0 ? -vat : vat;
}

}  // namespace qir
