// Configuration switches: the text file "QIR.CFG" (or "QIRnnn.CFG" of a
// multi-version station) in the current directory, which the start-up makes
// the program directory.
//
// Each line is a key, "=" and a value, in windows-1250. Spaces around the
// line, the key and the value do not count; a line without "=" is skipped;
// keys compare in Czech upper case; the first line of a key wins. A switch is
// on when its value, upper-cased, is "ANO" (or off when it is "NE"); any other
// value, a missing key and a missing file count as neither. Nothing is cached:
// every query reads the file again, and none of the readers reports anything.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/Str.h"

namespace qir {

// The name of the configuration file, without a directory.
inline str20 ConfigFileName{"QIR.CFG"};

// The flags set by LoadConfigSwitches; all false until it runs. The switches
// that the lower layers read set their own flags (IgnoreAccentsInFilters,
// ItemVatOnSalesReceipts and RoundingTexts of base/Text.h, UseProgramDate of
// base/Dates.h, SelectDayOnEntry of base/RunState.h).
struct tConfigSwitches {
  bool ForbidDocumentResize = false;          // QIR_ZAKAZ_RESIZE_DOKLADU
  bool ListingSystemDateTime = false;         // QIR_SESTAVY_SYSTEMOVE_DATUM_CAS
  bool ModalPrint = false;                    // QIR_MODALNI_TISK
  bool CodeListPasswords = false;             // QIR_CISELNIKY_DLE_HESLA, never at levels 2 and 3
  bool PartnerByIcoOnF7 = false;              // UCTO_UD_F7_PARTNER_ICO, on unless "NE"
  bool AcctDocInvoiceFilters = false;         // UCTO_UD_F9_ALTF9_FILTRY
  bool CashDocInvoiceFilters = false;         // POKLADNA_PD_F9_ALTF9_FILTRY, on unless "NE"
  bool UnreliablePayerCheckOff = false;       // QIR_OVERENENI_NESPOLEHLIVOSTI_PLATCEDPH_DIC = NE
  bool AresCompanyDataOff = false;            // QIR_ARES_UDAJE_ICO = NE
  bool AutoUnreliablePayerCheck = false;      // QIR_AUTOMATICKA_KONTROLA_NESPOLEHLIVOSTI_PLATCU_DPH
  bool SalesDebtLimit = false;                // QIR_FV_PRODEJ_LIMITNI_DLUH
  bool WritePayerReliability = false;         // QIR_SPOLEHLIVOST_PLATCEDPH_ZAPSAT
  bool PapConsolidation = false;              // QIR_PAP_KONSOLIDACE, with the PAP flag only
  std::array<std::uint16_t, 10> PapOrders{};  // QIR_PAP_STZAKAZKA, with the PAP flag only
};
inline tConfigSwitches ConfigSwitches;

// The value of the first line with the key, trimmed; empty when none.
Str ReadConfigValue(std::string_view key);
bool ConfigSwitchOn(std::string_view key);
bool ConfigSwitchOff(std::string_view key);

// The value as a number of a kind: 2 a word (the leading digits, modulo
// 65536), 3 a longint (inner spaces read as zeros), 4 a double with a decimal
// point, 5 a double with a decimal comma, negative when "-" stands anywhere.
// False, with the value unchanged, for an empty value or a kind that is not
// the one of the value's type.
bool ReadConfigNumber(std::string_view key, std::uint8_t kind, std::uint16_t& value);
bool ReadConfigNumber(std::string_view key, std::uint8_t kind, std::int32_t& value);
bool ReadConfigNumber(std::string_view key, std::uint8_t kind, double& value);

// ConfigFileName := "QIR" + station + ".CFG".
void SetConfigFileName(std::string_view station);

// Chooses the file (a multi-version installation reads "QIRnnn.CFG" of its
// station when that file exists) and reads the start-up switches.
void LoadConfigSwitches();

// QIR_PAP_STZAKAZKA: up to ten non-zero numbers 1..999 separated by commas;
// further numbers are ignored.
std::array<std::uint16_t, 10> ParsePapOrders(std::string_view value);

Str GetBankVsSetting();   // BANKA_VS_SU_AE
Str GetDocumentViewer();  // ProhlizecDokumentu
Str GetDocumentPath();    // CestaDokumentu

// The number pairs of QIR_TYP_DPH_BEZ_DAN_DOK_ZJED_DAN_DOK_ZS, _1S and _2S:
// characters 1-3 and 5-7 of each value; 0 for a missing key.
std::array<std::int16_t, 6> ReadVatTypeSettings();

// OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_ + the letter of the module (2 S,
// 3 F, 4 L, 5 P, other M): on only for exactly "ANO" or "ano".
bool DocumentContactSwitchOn(std::uint8_t moduleNumber);

}  // namespace qir
