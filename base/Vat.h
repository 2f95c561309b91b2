// VAT rates by date, the VAT-return rows by reporting period, the VAT
// regimes of the legislation, and VAT computed from gross or net amounts.
//
// Bands (kinds) 0..5: 0 non-taxable "NED", 1 standard rate, 2 first reduced,
// 3 second reduced, 4 exempt (always 0 %), 5 reverse charge "PDP". Bands 1 to
// 3 take the three rates of the rate table.
//
// The rate table and the VAT-row table are filled by the shell at start-up
// from the program installation record; this unit only reads them. Month 99
// stands for the processed period.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/ComboItems.h"
#include "base/Str.h"

namespace qir {

inline constexpr int kVatBandCount = 6;

// Rates in percent by band; slots 0, 4 and 5 stay 0.
using tDPH_Sazba = std::array<double, kVatBandCount>;

// One row of the rate table: the rates of bands 1..3 from..to (yyyymmdd,
// inclusive).
struct VatRateTableRow {
  std::int32_t From = 0;
  std::int32_t To = 0;
  std::array<double, 3> Rates{};
};
inline constexpr int kVatRateRowCount = 12;
// Searched from the first row; the first that holds a date wins.
inline std::array<VatRateTableRow, kVatRateRowCount> VatRateTable{};

// The VAT-return rows allowed in the reporting periods OdObdobi..DoObdobi
// (yyyymm, inclusive), for supplies made (UZP) and received (PZP). A code in
// use is a row number right-aligned in 3; an empty code is not in use.
inline constexpr int kVatRowCodeCount = 50;
struct VatRowTableEntry {
  std::int32_t OdObdobi = 0;
  std::int32_t DoObdobi = 0;
  std::array<str5, kVatRowCodeCount> UZP{};
  std::array<str5, kVatRowCodeCount> PZP{};
};
// The same entry as the program installation record holds it (OdObdobinn,
// DoObdobinn, UZPnn, PZPnn): each list a run of 5-digit codes with leading
// zeros.
struct tVatRowInstallEntry {
  std::int32_t OdObdobi = 0;
  std::int32_t DoObdobi = 0;
  Str UZP;
  Str PZP;
};
static_assert(sizeof(tVatRowInstallEntry) == 520);

inline constexpr int kVatRowEntryCount = 8;
using tVatRowInstallTable = std::array<tVatRowInstallEntry, kVatRowEntryCount>;
using tVatRowTable = std::array<VatRowTableEntry, kVatRowEntryCount>;
inline tVatRowTable VatRowTable{};

// The rates valid on the working date (the shell fills them with the fiscal
// year); VatKindCode reads them.
inline tDPH_Sazba WorkingDateVatRates{};

// Band names as stored (space-padded to 19 and 9 characters).
extern const std::array<std::string_view, kVatBandCount> VatBandNames;
extern const std::array<std::string_view, kVatBandCount> VatBandShortNames;

// The installation layout of the VAT-row table converted to the run-time one.
void LoadVatRowTable(const tVatRowInstallTable& source, tVatRowTable& target);

// The rates valid on the date. False when a rate of the found row is
// undefined (0; the third rate may be 0 outside regime 6), with the error
// window when Hlasit. A date that no row holds gets all rates 0 and true;
// for a VAT payer Hlasit then warns that the rates are not defined.
bool Sazby_DPH_OK(std::string_view Datum, bool Hlasit, tDPH_Sazba& Sazby);

// The VAT-row entry of the reporting period; false (with the error window
// when warn) when no entry holds it.
bool VatRowsForPeriod(std::uint16_t month, std::uint16_t year, bool warn, VatRowTableEntry& rows);

// Rates of the decisive date, rows of the reporting period, and the period
// tested against the fiscal year (a period before its start or after its end
// passes when allowed).
bool VatSetupForPeriod(std::string_view date, std::uint16_t month, std::uint16_t year, bool allowBeforeStart,
                       bool allowAfterEnd, bool warn, tDPH_Sazba& rates, VatRowTableEntry& rows);

// Two dates of taxable supply and two reporting periods may stand in one
// document: the same rate row (or the rows either side of 1 January 2015
// that differ only by the new second reduced rate) and the same VAT-row
// entry. Always true for a firm that is not a VAT payer.
bool CheckVatRatesConsistency(std::string_view date1, std::string_view date2, std::uint16_t month1,
                              std::uint16_t year1, std::uint16_t month2, std::uint16_t year2, bool warn);

// Display order of the bands: exempt, first reduced, standard, reverse
// charge, second reduced (positions 1..5); 0 for anything else.
std::uint8_t VatBandOrder(std::uint8_t band);
std::uint8_t VatBandFromOrder(std::uint8_t position);

// "NED", "PDP", or the working-date rate of the band ("21%"); empty for a
// band outside 0..5.
str10 VatKindCode(std::uint8_t band);

// The VAT legislation period: 0..7 Czech, 8..12 with the national currency
// "SK " or "EUR". Only regime 6 has three non-zero rates.
std::uint8_t VatRegimeOfPeriod(std::uint16_t month, std::uint16_t year);
std::uint8_t VatRegimeOfCurrentPeriod();
bool VatRegimeNot6(std::uint16_t month, std::uint16_t year);
bool PeriodFrom2015(std::uint16_t month, std::uint16_t year);

// Pick list of the six bands with their rates on the date, such as
// "ZÁKLAD.S. ( 21% )"; date "---" gives the names alone. Empty when the
// rates of the date are not defined.
tComboItems VatBandItems(std::string_view date, bool fullNames);
// The most decimals among the rates of the date; 0 when they are undefined.
std::uint8_t MaxVatRateDecimals(std::string_view date);
// Pick list of the six bands as "21%      ZÁKLADNÍ SAZBA DPH", the rates
// with `decimals` decimals (the most any rate of the date has). Empty when
// the rates are undefined.
tComboItems VatRateItems(std::string_view date, std::uint8_t& decimals);

// The VAT contained in a gross amount, and the VAT on a net amount, rounded
// to decimals; the sign follows the amount.
double VatFromGross(std::uint8_t decimals, double gross, double rate);
double VatFromGrossValue(std::uint8_t decimals, double gross, double rate);
double VatFromNet(std::uint8_t decimals, double net, double rate);

}  // namespace qir
