/*
 * Reads settings from a key=value text file, whose name ConfigFileName holds, and turns them into
 * switches, numbers, texts and small tables. ReadConfigValue is the single reader, and every
 * getter here goes through it, so each query opens and scans the file anew. LoadConfigSwitches
 * must pick ConfigFileName before its own reads. It then fills ConfigSwitches and the flags of the
 * lower layers at start-up, while the other getters are called whenever a value is needed.
 */
#include "shell/a_QirCfg.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "records/Paths.h"
#include "shell/InstallFiles.h"

namespace qir {

namespace {

// The leading digits of a text as a number modulo 65536; 0 without digits.
std::uint16_t LeadingWord(std::string_view s) {
  // Taking the remainder at each step keeps n below 65536, so n * 10 + 9 never overflows; "70000x"
  // gives 70000 mod 65536 = 4464.
  std::uint32_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = (n * 10 + static_cast<std::uint32_t>(c - '0')) % 65536;
  }
  return static_cast<std::uint16_t>(n);
}

// The leading digits of a text as a number (large values stop growing).
std::uint32_t LeadingNumber(std::string_view s) {
  std::uint32_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    // Once n reaches 100000 it stays there (100000 * 10 + 9 still fits in 32 bits), which is
    // enough for ParsePapOrders to reject anything above 999.
    n = std::min<std::uint32_t>(n * 10 + static_cast<std::uint32_t>(c - '0'), 100000);
  }
  return n;
}

std::string_view Part(std::string_view s, std::size_t from1, std::size_t count) {
  // The start is 1-based. A start past the end gives an empty view, and substr clips count at the
  // end, so Part("12", 2, 30) is "2".
  if (from1 > s.size()) return {};
  return s.substr(from1 - 1, count);
}

}  // namespace

Str ReadConfigValue(std::string_view key) {
  // The key is trimmed and upper-cased once so that each line's key can be compared in the same
  // form.
  const Str wanted = UpperStrCz(TrimStr(key));
  // A missing file reads as an absent key for every caller.
  if (!FileExists(ConfigFileName)) return {};
  std::ifstream in(NativePath(ConfigFileName), std::ios::binary);
  if (!in) return {};
  std::string raw;
  while (std::getline(in, raw)) {
    // Lines ending in CR LF lose the CR, so files with either line ending give the same values.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Only the first 255 bytes of a line count, taken before trimming; anything past them is cut
    // off.
    const Str line = TrimStr(std::string_view(raw).substr(0, 255));
    const std::size_t eq = line.view().find('=');
    // Lines that are blank or lack "=" are skipped; the first "=" splits, so a value may hold
    // further "=".
    if (line.empty() || eq == std::string_view::npos) continue;
    // The first matching line returns at once, so later lines with the same key are never seen.
    if (UpperStrCz(TrimStr(line.view().substr(0, eq))) == wanted.view())
      return TrimStr(line.view().substr(eq + 1));
  }
  return {};
}

// The value is upper-cased before the compare, so "ano" and "Ano" also switch on.
bool ConfigSwitchOn(std::string_view key) { return UpperStrCz(ReadConfigValue(key)) == "ANO"; }

bool ConfigSwitchOff(std::string_view key) { return UpperStrCz(ReadConfigValue(key)) == "NE"; }

bool ReadConfigNumber(std::string_view key, std::uint8_t kind, std::uint16_t& value) {
  const Str text = ReadConfigValue(key);
  // The kind must name this overload's type (2 for a 16-bit word); otherwise value is left
  // untouched.
  if (text.empty() || kind != 2) return false;
  value = LeadingWord(text);
  return true;
}

bool ReadConfigNumber(std::string_view key, std::uint8_t kind, std::int32_t& value) {
  const Str text = ReadConfigValue(key);
  if (text.empty() || kind != 3) return false;
  value = StrToLongSp(text);
  return true;
}

bool ReadConfigNumber(std::string_view key, std::uint8_t kind, double& value) {
  const Str text = ReadConfigValue(key);
  if (text.empty() || (kind != 4 && kind != 5)) return false;
  value = kind == 4 ? StrToRealVal(text) : StrToRealCz(text);
  return true;
}

void SetConfigFileName(std::string_view station) { ConfigFileName = "QIR" + Str(station) + ".CFG"; }

std::array<std::uint16_t, 10> ParsePapOrders(std::string_view value) {
  std::array<std::uint16_t, 10> table{};
  std::size_t next = 0;
  // Items are taken one comma at a time; an empty item between two commas reads as 0.
  while (!value.empty()) {
    const std::size_t comma = value.find(',');
    const std::string_view item = comma == std::string_view::npos ? value : value.substr(0, comma);
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    std::uint32_t number = LeadingNumber(TrimStr(RemoveChar(item, ',')));
    // Numbers above 999 become 0, as do items without leading digits.
    if (number > 999) number = 0;
    // The check comes after the parse, so anything beyond the tenth kept number is ignored rather
    // than stored.
    if (next >= table.size()) break;
    table[next] = static_cast<std::uint16_t>(number);
    // A zero is written but next does not move, so the following number overwrites it:
    // "5,0,abc,12" gives 5, 12 and eight zeros.
    if (number != 0) ++next;
  }
  return table;
}

void LoadConfigSwitches() {
  // The default name is restored first, so each call starts from "QIR.CFG".
  ConfigFileName = "QIR.CFG";
  // Installations with Prodejce 90 or more look for the station's own file, named by the
  // three-digit station number.
  if (ProgramInstallRecord.Prodejce >= 90) {
    SetConfigFileName(WordToStrZ(ProgramInstallRecord.CisloStanice, 3).view().substr(0, 3));
    // Without that file the name falls back to "QIR.CFG" (an empty station).
    if (!FileExists(ConfigFileName)) SetConfigFileName("");
  }

  tConfigSwitches& s = ConfigSwitches;
  // Every field returns to false or zero before the reads, so a switch missing from the file stays
  // off, and so do the PAP fields without the PAP flag.
  s = tConfigSwitches{};
  IgnoreAccentsInFilters = ConfigSwitchOn("QIR_FILTRY_IGNORUJ_DIAKRITIKU");
  UseProgramDate = ConfigSwitchOn("QIR_OKAMZIK_DATUM_PRO_PROGRAM");
  s.ForbidDocumentResize = ConfigSwitchOn("QIR_ZAKAZ_RESIZE_DOKLADU");
  SelectDayOnEntry = ConfigSwitchOn("QIR_DATUM_VSTUP_OPRAVA_DNE");
  s.ListingSystemDateTime = ConfigSwitchOn("QIR_SESTAVY_SYSTEMOVE_DATUM_CAS");
  s.ModalPrint = ConfigSwitchOn("QIR_MODALNI_TISK");
  // The supervisor and the author see every code list whatever the switch says.
  s.CodeListPasswords =
      ConfigSwitchOn("QIR_CISELNIKY_DLE_HESLA") && UserAccessLevel != 2 && UserAccessLevel != 3;
  // These reads are inverted: the switches are on unless their value is "NE", so a missing key or
  // file leaves them on.
  s.PartnerByIcoOnF7 = !ConfigSwitchOff("UCTO_UD_F7_PARTNER_ICO");
  s.AcctDocInvoiceFilters = ConfigSwitchOn("UCTO_UD_F9_ALTF9_FILTRY");
  s.CashDocInvoiceFilters = !ConfigSwitchOff("POKLADNA_PD_F9_ALTF9_FILTRY");
  s.UnreliablePayerCheckOff = ConfigSwitchOff("QIR_OVERENENI_NESPOLEHLIVOSTI_PLATCEDPH_DIC");
  s.AresCompanyDataOff = ConfigSwitchOff("QIR_ARES_UDAJE_ICO");
  s.AutoUnreliablePayerCheck = ConfigSwitchOn("QIR_AUTOMATICKA_KONTROLA_NESPOLEHLIVOSTI_PLATCU_DPH");
  s.SalesDebtLimit = ConfigSwitchOn("QIR_FV_PRODEJ_LIMITNI_DLUH");
  s.WritePayerReliability = ConfigSwitchOn("QIR_SPOLEHLIVOST_PLATCEDPH_ZAPSAT");
  if (ModuleDataRecord.PAP) {
    s.PapConsolidation = ConfigSwitchOn("QIR_PAP_KONSOLIDACE");
    s.PapOrders = ParsePapOrders(ReadConfigValue("QIR_PAP_STZAKAZKA"));
  }

  ItemVatOnSalesReceipts = ConfigSwitchOn("QIR_FV_PRODEJKA_POLOZKOVE_DPH");
  RoundingTexts.IssuedInvoices = ReadConfigValue("TEXT_ZAOKROUHLENI_F");
  RoundingTexts.ReceivedInvoices = ReadConfigValue("TEXT_ZAOKROUHLENI_L");
  RoundingTexts.CashDesk = ReadConfigValue("TEXT_ZAOKROUHLENI_P");
  // Only characters 16 to 45 of the value are kept; a value of 15 characters or fewer gives an
  // empty text.
  RoundingTexts.SecondTextS = Part(ReadConfigValue("TEXT_ZAOKROUHLENI_S"), 16, 30);
}

Str GetBankVsSetting() { return ReadConfigValue("BANKA_VS_SU_AE"); }
Str GetDocumentViewer() { return ReadConfigValue("ProhlizecDokumentu"); }
Str GetDocumentPath() { return ReadConfigValue("CestaDokumentu"); }

std::array<std::int16_t, 6> ReadVatTypeSettings() {
  static constexpr std::string_view kKeys[3] = {"QIR_TYP_DPH_BEZ_DAN_DOK_ZJED_DAN_DOK_ZS",
                                                "QIR_TYP_DPH_BEZ_DAN_DOK_ZJED_DAN_DOK_1S",
                                                "QIR_TYP_DPH_BEZ_DAN_DOK_ZJED_DAN_DOK_2S"};
  std::array<std::int16_t, 6> pairs{};
  for (int k = 0; k < 3; ++k) {
    const Str value = ReadConfigValue(kKeys[k]);
    if (value.empty()) continue;
    // Each pair comes from fixed columns: for "012 034", characters 1-3 give 12 and 5-7 give 34. A
    // value shorter than 5 characters leaves the second number 0.
    pairs[2 * k] = static_cast<std::int16_t>(LeadingWord(Part(value, 1, 3)));
    pairs[2 * k + 1] = static_cast<std::int16_t>(LeadingWord(Part(value, 5, 3)));
  }
  return pairs;
}

bool DocumentContactSwitchOn(std::uint8_t moduleNumber) {
  char letter = 'M';
  switch (moduleNumber) {
    case 2:
      letter = 'S';
      break;
    case 3:
      letter = 'F';
      break;
    case 4:
      letter = 'L';
      break;
    case 5:
      letter = 'P';
      break;
    default:
      break;
  }
  const Str value = ReadConfigValue(Str("OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_") + letter);
  // Unlike ConfigSwitchOn, the value is not upper-cased here, so "Ano" leaves the switch off.
  return value == "ANO" || value == "ano";
}

}  // namespace qir
