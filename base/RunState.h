// Run-time state that the application shell sets at start-up and log-in and
// that the lower layers read. Start values hold until the shell fills them.
#pragma once

#include <array>
#include <cstdint>

#include "base/Str.h"

namespace qir {

// 1 ordinary user, 2 supervisor, 3 author level.
inline std::uint8_t UserAccessLevel = 1;

// The 4-character directory name of the current fiscal year.
inline str4 FiscalYearDirName;

struct tProcessedPeriod {
  std::uint16_t Month = 0;
  std::uint16_t Year = 0;
};
inline tProcessedPeriod ProcessedPeriod;

struct tFiscalYearBounds {
  std::uint16_t FirstDay = 0, FirstMonth = 0, FirstYear = 0;
  std::uint16_t LastDay = 0, LastMonth = 0, LastYear = 0;
  str10 FirstDate;  // " 1. 1.2024"
  str10 LastDate;
};
inline tFiscalYearBounds FiscalYearBounds;

// The run-time copy of the data installation record of the current module
// data area: the fields that the lower layers read.
struct tDataInstallRecord {
  // Decimals of unit prices; also the rounding code that "X" stands for.
  std::uint8_t SKLAD_CenaMJ_PocetDM = 0;
  // The firm is a VAT payer.
  bool PlatceDPH = false;
  // Chart kind of the accounting unit, 0..5.
  std::uint16_t CharakterFirmy = 0;
  // The auxiliary analytical overview (PAP) is kept.
  bool PAP = false;
  // The language of the chart's foreign account names: 0 none, 1 English,
  // 2 German.
  std::uint8_t UCTO_CiziRec_UcRozvrhu = 0;
  // The last closed accounting period.
  std::uint16_t PosledniUzavrenyRok = 0;
  std::uint16_t PosledniUzavrenyMesic = 0;
  // Warehouse bar codes: only a first character "1" counts (stock-card keys).
  ShortStr<100> SKLAD_CarovyKod;
  // Rounding of VAT (ZaokrouhleniDPH): the decimals VatFromNet rounds to.
  std::uint8_t VatDecimals = 2;
  // Documents carry cost centres (Strediska_v_UcDok).
  bool CostCentresUsed = false;
  // The job-cost account masks (SSSAAA, "?" any character; "??????" unused).
  std::array<str6, 5> ZL_Ucet_DalsiUcEvidence{};
  // The labels of the six supplementary data of an order.
  std::array<str20, 6> ZL_PopisDoplnkovychUdaju{};
};
inline tDataInstallRecord DataInstallRecord;

// The 30 fiscal-year definitions of the program installation record
// (OBDnn_Cesta, _PocMes, _PocRok, _KoncMes, _KoncRok); index 0 is number 1.
struct tFiscalYearDef {
  str4 Cesta;  // the fiscal year's directory name
  std::uint16_t PocMes = 0, PocRok = 0, KoncMes = 0, KoncRok = 0;
};
inline constexpr int kFiscalYearDefCount = 30;
inline tFiscalYearDef FiscalYearDef[kFiscalYearDefCount];

// The national currency code of the program installation record (ZnakMeny).
inline str3 NationalCurrencyCode;
// The Slovak rules apply: the national currency is "SK " or "EUR".
inline bool NationalCurrencyIsSKorEUR() {
  return NationalCurrencyCode == "SK " || NationalCurrencyCode == "EUR";
}

// The first and last day of the fiscal year that the calendar of date
// fields offers (date texts); empty until the fiscal year is chosen.
struct tCalendarYearBounds {
  str10 FirstDay;
  str10 LastDay;
};
inline tCalendarYearBounds CalendarYearBounds;

// Date entry corrects the day (QIR_DATUM_VSTUP_OPRAVA_DNE).
inline bool SelectDayOnEntry = false;

// The chart-of-accounts file code: "Roz" and one letter.
inline str4 ChartOfAccountsCode{"Rozp"};

// The running suite module's number (ModuleNumber of the shell, 7 for this
// bank module); the list windows form their placement groups from it.
inline std::uint16_t RunningModuleNumber = 7;

// The module data path of the common code lists (CA_C_Cesta of the program
// installation record): the external-address file lies in its fiscal-year
// directory. Empty until the shell reads the installation record.
inline ShortStr<79> CodeListDataPath;

// The module data path of the warehouse (CA_M_Cesta): the goods categories
// and the dealers lie in its fiscal-year directory. Empty until the shell
// reads the installation record.
inline ShortStr<79> WarehouseDataPath;

}  // namespace qir
