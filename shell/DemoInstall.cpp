/*
 * Builds a complete demo installation in an empty or missing folder. It creates the program, data,
 * fiscal-year, work and report directories. It writes the PROGRAM, DATA and USER records, the
 * configuration line for the work directory, the bank samples, code lists, currencies, chart of
 * accounts, SQL queries, PAP codes and per-user output settings. MakeDemoInstallation runs these
 * writers in a fixed order; on the first failure it empties or removes the folder and shows a
 * single message. Code lists go through keyed files of the demo fiscal year under the data path.
 * The text files are written in binary, so their CR LF bytes stay as given.
 */
#include "shell/DemoInstall.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "base/UiPort.h"
#include "records/AddressRecs.h"
#include "records/CodeListRecords.h"
#include "records/CodeListRecs.h"
#include "records/FileKeys.h"
#include "records/PapRecords.h"
#include "records/Paths.h"
#include "shell/DemoBankFiles.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "shell/Trezor.h"

namespace qir {

namespace fs = std::filesystem;

namespace {

// The work directory is the program directory plus "temp/", and this is its longest allowed
// length. The length check and the message in MakeDemoInstallation both rely on 75.
constexpr std::size_t kWorkDirMax = 75;  // QIR_TEMP

// VAT rate rows: from, to (date texts), three rates of 5 characters.
constexpr std::string_view kDemoVatRates[] = {
    " 1. 1.201531.12.202321.0015.0010.00",
    " 1. 1.202431.12.202521.0012.00 0.00",
};

// The program record names the demo installation: all five module flags set, station 1, the
// supervisor password, and two fiscal years, the demo year and 2025.
TProgramInstallRecord DemoProgramRecord(const Str& dataPath) {
  TProgramInstallRecord r{};
  r.CisloVerze = ProgramDataVersion;
  r.prUcto = r.prBanka = r.prVfv = r.prLfd = r.prPokladna = true;
  r.Prodejce = 0;
  r.CisloProgramu = 1;
  r.HesloSupervizora = kDemoSupervisorPassword;
  r.CisloStanice = 1;
  // The loop is inclusive, so every path index from 0 to kDataPathCount names the same data
  // directory. In the log-in of DataAreas.h, each path after the first therefore repeats an
  // earlier one and shares its log-in.
  for (int i = 0; i <= kDataPathCount; ++i) DataPath(r, i) = dataPath;
  r.ZnakMeny = "Kč"_w;
  r.NastaveniBarev = 1;
  r.MaxFPMRadekPortrait = 60;
  r.MaxFPMRadekLandScape = 40;
  r.PopisFirmy = "Demo firma s.r.o.";
  // The first fiscal year is the demo year, months 1/2024 to 12/2024, which the DATA record
  // repeats.
  r.OBD[0] = {str4(kDemoFiscalYear), 1, 2024, 12, 2024};
  r.OBD[1] = {"2025", 1, 2025, 12, 2025};
  // Each rate row is 10 + 10 + 3 × 5 = 35 characters: " 1. 1.2015" and "31.12.2023", then "21.00",
  // "15.00" and "10.00".
  for (std::size_t i = 0; i < std::size(kDemoVatRates); ++i) r.DPH_Sazby[i] = kDemoVatRates[i];
  // The periods are year and month, so the VAT row spans 201501 to 202512: from the start of the
  // first rate row to the end of the second.
  r.VatRows[0].OdObdobi = 201501;
  r.VatRows[0].DoObdobi = 202512;
  r.VatRows[0].UZP = "00001000020000300004000050000600020000210002200023000240002500026";
  r.VatRows[0].PZP = "00040000410004200043000440004500047";
  return r;
}

// The fiscal-year fields mirror OBD[0] of the program record: directory kDemoFiscalYear, 1/2024 to
// 12/2024. The DATA check at start-up compares them with the chosen fiscal year.
TDataInstallRecord DemoDataRecord() {
  TDataInstallRecord r{};
  r.CisloVerze = ProgramDataVersion;
  r.NazevFirmy = "Demo firma s.r.o.";
  r.AdresaFirmy = "Na Příkopě 1, 110 00 Praha 1"_w;
  r.IcoFirmy = "12345679";
  r.DIC = "CZ12345679";
  r.TelefonFirmy = "+420 222 000 000";
  r.PlatceDPH = true;
  r.CharakterFirmy = 0;
  r.OBD_Cesta = kDemoFiscalYear;
  r.OBD_PocMes = 1;
  r.OBD_PocRok = 2024;
  r.OBD_KoncMes = 12;
  r.OBD_KoncRok = 2024;
  r.KoeficientDPH = 1.0;
  r.FV_CenaMJ_PocetDM = 2;
  r.SKLAD_CenaMJ_PocetDM = 2;
  // The PAP transaction codes of the kinds of posting (groups of six places
  // of 5 characters); they count once the PAP flag is set.
  r.KodyOperaci_for_file = std::string(kDemoPapCodesConfigured);
  return r;
}

TUserInstallRecord DemoUser(std::string_view name, std::string_view password, std::string_view issuer,
                            std::string_view forbidden) {
  TUserInstallRecord r{};
  r.JmenoUzivatele = name;
  r.HesloUzivatele = password;
  r.Vystavil = issuer;
  r.ZakazaneCinnosti[0] = forbidden;
  // Only a user with nothing forbidden gets the GDPR right: the full user (empty forbidden) has
  // it, and the limited user with "B.1" does not.
  r.OpravneniGDPR = forbidden.empty();
  return r;
}

// Writes the records into a new table of the file type in dir.
template <class TFile, class TRec>
bool WriteTable(const Str& dir, std::initializer_list<TRec> records) {
  TFile file;
  if (!file.InitInDir(dir, 3, 0)) return false;
  for (const TRec& r : records) {
    // AddRec reports the new record's number through recNo; the number is not kept.
    std::int32_t recNo = 0;
    if (!file.AddRec(recNo, &r)) return false;
  }
  file.Done();
  return true;
}

// A code list of the fiscal year, written through its keyed file type.
template <class TRec>
bool WriteCodeList(const tDemoInstallation& made, std::string_view code, std::initializer_list<TRec> records) {
  // The constructor gets only the code. The directory comes from InitInCodeDir, which is given the
  // demo year, the global year name and the data path.
  tKeyedFile file(code, "");
  if (!file.InitInCodeDir(kDemoFiscalYear, FiscalYearDirName, made.DataPath, 3, 0)) return false;
  for (const TRec& r : records)
    if (!file.AddRecord(&r)) return false;
  file.Done();
  return true;
}

TRegionRecord DemoRegion(std::string_view code, std::string_view name) {
  TRegionRecord r{};
  r.Region = code;
  r.Nazev = name;
  return r;
}
TStateRecord DemoState(std::string_view name, std::string_view code) {
  TStateRecord r{};
  r.Nazev = name;
  r.ZkratkaDoDIC = code;
  return r;
}
TCostCentreRecord DemoCostCentre(std::int32_t number, std::string_view name) {
  TCostCentreRecord r{};
  r.STRED = number;
  r.NAZ_STRED = name;
  return r;
}
TPostalCodeRecord DemoPostalCode(std::string_view psc, std::string_view town) {
  TPostalCodeRecord r{};
  r.PSC = psc;
  r.Mesto = town;
  return r;
}

TBankRecord DemoBank(std::uint16_t code, std::string_view name, std::string_view swift) {
  TBankRecord r{};
  r.KOD = code;
  r.NAZEV = name;
  r.SWIFT = swift;
  return r;
}
// module is stored as DRUH_VSTUPU and numbering as NAPOCET.
TDocumentKindRecord DemoDocumentKind(std::uint16_t number, std::string_view description, std::uint8_t module,
                                     std::uint8_t numbering) {
  TDocumentKindRecord r{};
  r.CIS_DR_DOKL = number;
  r.POPIS_DR_DOKL = description;
  r.DRUH_VSTUPU = module;
  r.NAPOCET = numbering;
  return r;
}

// Sample banks and document kinds (one of the module banka for the
// statements of the demo's own account), and the bank list a supervisor
// reloads the banks from (UTF-8, in the program directory).
bool WriteDemoBanksAndDocumentKinds(const tDemoInstallation& made) {
  // The banks include 800 of the demo's own account, 2700 and 300 of the SEPA own accounts, and
  // 100 and 2010 used by the sample orders and statements.
  if (!WriteCodeList(made, "BANK",
                     {DemoBank(100, "Komerční banka, a.s."_w, "KOMBCZPP"),
                      DemoBank(300, "Československá obchodní banka, a. s."_w, "CEKOCZPP"),
                      DemoBank(600, "MONETA Money Bank, a.s.", "AGBACZPP"),
                      DemoBank(800, "Česká spořitelna, a.s."_w, "GIBACZPX"),
                      DemoBank(2010, "Fio banka, a.s.", "FIOBCZPP"),
                      DemoBank(2700, "UniCredit Bank Czech Republic and Slovakia, a.s.", "BACXCZPP"),
                      DemoBank(5500, "Raiffeisenbank a.s.", "RZBCCZPP")}))
    return false;
  // The module numbers 0, 1, 3, 4 and 5 follow the path index order of DataAreas.h: accounting,
  // bank, invoicing, received invoices and cash desk. Kind 51 is the only one with NAPOCET 1.
  if (!WriteCodeList(made, "DrDo",
                     {DemoDocumentKind(1, "Interní doklady"_w, 0, 0),
                      DemoDocumentKind(kDemoBankDocumentKind, "Výpisy ČS 19-2000145399"_w, 1, 0),
                      DemoDocumentKind(31, "Vydané faktury"_w, 3, 0),
                      DemoDocumentKind(41, "Přijaté faktury"_w, 4, 0),
                      DemoDocumentKind(51, "Pokladna Kč"_w, 5, 1)}))
    return false;
  std::ofstream out(NativePath(made.ProgramDir + kDemoBankListFile), std::ios::binary | std::ios::trunc);
  // The literals are written unconverted, so the list stays UTF-8. It holds more banks than the
  // BANK code list, for example 0710 and 3030.
  out << "Kód platebního styku;Název;SWIFT;\r\n"
         "0100;Komerční banka, a.s.;KOMBCZPP;\r\n"
         "0300;Československá obchodní banka, a. s.;CEKOCZPP;\r\n"
         "0600;MONETA Money Bank, a.s.;AGBACZPP;\r\n"
         "0710;Česká národní banka;CNBACZPP;\r\n"
         "0800;Česká spořitelna, a.s.;GIBACZPX;\r\n"
         "2010;Fio banka, a.s.;FIOBCZPP;\r\n"
         "2700;UniCredit Bank Czech Republic and Slovakia, a.s.;BACXCZPP;\r\n"
         "3030;Air Bank a.s.;AIRACZPP;\r\n"
         "5500;Raiffeisenbank a.s.;RZBCCZPP;\r\n"
         "5800;J&amp;T BANKA, a.s.;JTBPCZPP;\r\n"
         "6210;mBank S.A., organizační složka;BREXCZPP;\r\n";
  out.close();
  // The stream state after close covers opening, writing and flushing.
  return static_cast<bool>(out);
}

// Sample code lists, and a postal-code file to rebuild the list from (the
// program directory, where the rebuild's file dialog starts).
bool WriteDemoCodeLists(const tDemoInstallation& made) {
  if (!WriteCodeList(made, "Reg_",
                     {DemoRegion("PHA", "Hlavní město Praha"_w), DemoRegion("STC", "Středočeský kraj"_w),
                      DemoRegion("JHM", "Jihomoravský kraj"_w), DemoRegion("MSK", "Moravskoslezský kraj"_w)}))
    return false;
  if (!WriteCodeList(made, "Stat",
                     {DemoState("Česká republika"_w, "CZ"), DemoState("Slovensko", "SK"),
                      DemoState("Německo"_w, "DE"), DemoState("Rakousko", "AT"), DemoState("Polsko", "PL")}))
    return false;
  if (!WriteCodeList(made, "Stre",
                     {DemoCostCentre(1, "Vedení"_w), DemoCostCentre(2, "Výroba"_w), DemoCostCentre(3, "Obchod")}))
    return false;
  // The firm's own addresses, one per account: the demo bank's, and the
  // accounts at the banks of the SEPA blocks (the debtors of their files).
  const auto own = [](std::string_view code, std::string_view account, std::uint16_t bank,
                      std::string_view iban, std::string_view swift) {
    TOwnAddressRecord r{};
    r.MATCH_CODE = code;
    r.NAZ_FIRM[0] = "Demo firma s.r.o.";
    r.ADR_FIRM = "Na Příkopě 1"_w;
    r.MESTO_FIRM = "Praha 1";
    r.PSC_FIRM = "110 00";
    r.BS = account;
    r.ZVL_DISP = bank;
    r.IBAN = iban;
    r.SWIFT = swift;
    return r;
  };
  // Three own addresses. "DEMO" at bank 800 is the default ownAddress of the demo orders. The 2700
  // and 0300 entries use the same address codes and accounts as orders 5 and 6, so each SEPA
  // order's own address names a record here.
  if (!WriteCodeList(made, "VLAD",
                     {own("DEMO", "19-2000145399", 800, "CZ6508000000192000145399", "GIBACZPX"),
                      own(kDemoOwnAddress2700, kDemoOwnAccount2700, 2700, "CZ8727000000002108154713", "BACXCZPP"),
                      own(kDemoOwnAddress0300, kDemoOwnAccount0300, 300, "CZ1803000000000117451923", "CEKOCZPP")}))
    return false;
  if (!WriteCodeList(made, "PSC_",
                     {DemoPostalCode("110 00", "Praha 1"), DemoPostalCode("602 00", "Brno"),
                      DemoPostalCode("702 00", "Ostrava"), DemoPostalCode("301 00", "Plzeň"_w)}))
    return false;
  // The banks and document kinds come after the fiscal-year lists; a failure there also fails the
  // whole code-list step.
  if (!WriteDemoBanksAndDocumentKinds(made)) return false;
  std::ofstream out(NativePath(made.ProgramDir + kDemoPostalCodeFile), std::ios::binary | std::ios::trunc);
  // The postal-code file is tab-separated with a heading line and, unlike the bank list, passes
  // through FromUtf8. It lists more towns than the PSC_ code list.
  out << FromUtf8("PSČ\tObec\tOkres\r\n"
                  "110 00\tPraha 1\tHlavní město Praha\r\n"
                  "120 00\tPraha 2\tHlavní město Praha\r\n"
                  "130 00\tPraha 3\tHlavní město Praha\r\n"
                  "250 01\tBrandýs nad Labem-Stará Boleslav\tPraha-východ\r\n"
                  "301 00\tPlzeň\tPlzeň-město\r\n"
                  "370 01\tČeské Budějovice\tČeské Budějovice\r\n"
                  "460 01\tLiberec\tLiberec\r\n"
                  "500 02\tHradec Králové\tHradec Králové\r\n"
                  "602 00\tBrno\tBrno-město\r\n"
                  "702 00\tOstrava\tOstrava-město\r\n"
                  "779 00\tOlomouc\tOlomouc\r\n");
  out.close();
  return static_cast<bool>(out);
}

TCurrencyRecord DemoCurrency(std::string_view code, std::string_view name, std::string_view country) {
  TCurrencyRecord r{};
  r.Mena = code;
  r.Nazev = name;
  r.Zeme = country;
  return r;
}
TExchangeRateRecord DemoRate(std::string_view code, std::string_view country, std::string_view date,
                             double units, double rate) {
  TExchangeRateRecord r{};
  r.Mena = code;
  r.Zeme = country;
  r.ZeDne = date;
  // ZeDneL is derived from the same date text, so within each record the numeric date and the text
  // date agree.
  r.ZeDneL = DateToLong(date);
  r.Mnozstvi = units;
  r.DEVIZY = rate;
  // Both the DEVIZY and VALUTY rates get the same value.
  r.VALUTY = rate;
  return r;
}

// Sample currencies and rates of early March of the fiscal year.
bool WriteDemoCurrencies(const tDemoInstallation& made) {
  if (!WriteCodeList(made, "MENY",
                     {DemoCurrency("EUR", "euro", "EMU"), DemoCurrency("USD", "dolar"_w, "USA"),
                      DemoCurrency("GBP", "libra", "Velká Británie"_w)}))
    return false;
  // There are three dates and three currencies, nine records, each rate for one unit.
  return WriteCodeList(made, "KURZ",
                       {DemoRate("EUR", "EMU", " 1. 3.2024", 1, 25.340), DemoRate("USD", "USA", " 1. 3.2024", 1, 23.405),
                        DemoRate("GBP", "Velká Británie"_w, " 1. 3.2024", 1, 29.570),
                        DemoRate("EUR", "EMU", " 4. 3.2024", 1, 25.330), DemoRate("USD", "USA", " 4. 3.2024", 1, 23.365),
                        DemoRate("GBP", "Velká Británie"_w, " 4. 3.2024", 1, 29.590),
                        DemoRate("EUR", "EMU", " 5. 3.2024", 1, 25.305), DemoRate("USD", "USA", " 5. 3.2024", 1, 23.320),
                        DemoRate("GBP", "Velká Británie"_w, " 5. 3.2024", 1, 29.535)});
}

tVetaRozvrh DemoAccount(std::uint16_t su, std::uint16_t ae, std::string_view name, char nature, bool saldo = false,
                        std::string_view currency = {}) {
  tVetaRozvrh r{};
  r.SE = su;
  r.AE = ae;
  r.NAZ_UCT = name;
  // The nature is stored as its character code: 'A', 'P' or 'R'.
  r.AKT_PAS = static_cast<std::uint8_t>(nature);
  r.SALDO = saldo;
  r.MENA = currency;
  return r;
}

// A small chart of the demo's kind of accounting (0, "Rozp"): the bank
// accounts, one of them in euros, customers, suppliers and VAT.
bool WriteDemoChart(const tDemoInstallation& made) {
  // In each group, the row with AE 0 carries the group name. The analytics 311/1, 311/2, 321/1 and
  // 321/2 are the only rows with SALDO, and 221/2 is the only one with a currency. The bank cases
  // of the bank files post to 311 and 321.
  return WriteCodeList(made, "Rozp",
                       {DemoAccount(221, 0, "Bankovní účty"_w, 'A'), DemoAccount(221, 1, "Běžný účet"_w, 'A'),
                        DemoAccount(221, 2, "Devizový účet EUR"_w, 'A', false, "EUR"),
                        DemoAccount(311, 0, "Odběratelé"_w, 'A'), DemoAccount(311, 1, "Odběratelé tuzemsko"_w, 'A', true),
                        DemoAccount(311, 2, "Odběratelé zahraničí"_w, 'A', true),
                        DemoAccount(321, 0, "Dodavatelé"_w, 'P'), DemoAccount(321, 1, "Dodavatelé tuzemsko"_w, 'P', true),
                        DemoAccount(321, 2, "Dodavatelé zahraničí"_w, 'P', true),
                        DemoAccount(343, 0, "Daň z přidané hodnoty"_w, 'R'), DemoAccount(343, 12, "DPH 12 %"_w, 'R'),
                        DemoAccount(343, 21, "DPH 21 %"_w, 'R')});
}

TPapTransactionCodeRecord DemoPapCode(std::string_view code, std::string_view name, bool partner) {
  TPapTransactionCodeRecord r{};
  r.Kod = code;
  r.Nazev = name;
  r.PARTNER2 = partner;
  return r;
}

// Sample PAP transaction codes, and the file the list is generated from
// (windows-1250, in the program directory).
bool WriteDemoPapCodes(const tDemoInstallation& made) {
  if (!WriteCodeList(
          made, "UKod",
          {DemoPapCode("501", "Vznik pohledávky"_w, true), DemoPapCode("502", "Úhrada pohledávky"_w, true),
           DemoPapCode("503", "Kurzový zisk"_w, false), DemoPapCode("504", "Kurzová ztráta"_w, false),
           DemoPapCode("551", "Vznik závazku"_w, true), DemoPapCode("552", "Úhrada závazku"_w, true),
           DemoPapCode("601", "Příjem na bankovní účet"_w, false),
           DemoPapCode("651", "Výdej z bankovního účtu"_w, false)}))
    return false;
  std::ofstream out(NativePath(made.ProgramDir + kDemoPapCodeFile), std::ios::binary | std::ios::trunc);
  // The codes with a partner (501, 502, 551 and 552) end in a tab and "x" in the file, matching
  // PARTNER2 in the UKod list.
  out << FromUtf8(
      "[501]\tVznik pohledávky\tx\r\n"
      "[502]\tÚhrada pohledávky\tx\r\n"
      "503\tKurzový zisk\r\n"
      "504\tKurzová ztráta\r\n"
      "551\tVznik závazku\tx\r\n"
      "552\tÚhrada závazku\tx\r\n"
      "601\tPříjem na bankovní účet\r\n"
      "651\tVýdej z bankovního účtu\r\n");
  out.close();
  return static_cast<bool>(out);
}

bool WriteConfig(const Str& programDir, const Str& workDir) {
  std::ofstream out(NativePath(programDir + "QIR.CFG"), std::ios::binary | std::ios::trunc);
  // The work directory is written as its bytes, on one CR LF line.
  out << "QIR_TEMP=" << std::string(workDir) << "\r\n";
  out.close();
  return static_cast<bool>(out);
}

// The common output settings of every demo user (station 0, group 20, item
// 2 of the parameter vault): listings go to the print program with /Z 100
// and /M.
bool WriteDemoOutputSettings(const Str& programDir, std::initializer_list<std::string_view> users) {
  // The bytes past the three set here stay zero.
  std::uint8_t block[kCommonParamsSize] = {};
  block[0] = 0;    // the print program
  block[1] = 1;    // /M
  block[2] = 100;  // /Z, a longint
  // The global station number is held at 0 during the vault writes and put back afterwards.
  const std::uint16_t station = StationNumber;
  StationNumber = 0;
  bool ok = true;
  for (const std::string_view user : users) {
    tVaultFile vault(kParameterVault, user);
    // ok comes last in the expression, so a failure for one user does not skip the next user's
    // vault; Done runs for each user.
    ok = vault.InitInDir(programDir, 2, 0) && VaultWrite(&vault, MakeVaultKey(20, 2), block, sizeof block) && ok;
    vault.Done();
  }
  StationNumber = station;
  return ok;
}

// Two user SQL queries of the report directory: the banks for every module
// and the currencies for accounting and invoicing only.
bool WriteDemoQueries(const tDemoInstallation& made) {
  const auto write = [&](std::string_view name, std::string_view modules, std::string_view text) {
    // Each query is <name>.SQL in the report directory: a <Moduly> line with the module letters,
    // then <SQL> and the query text.
    std::ofstream out(NativePath(made.ReportDir + name + ".SQL"), std::ios::binary | std::ios::trunc);
    out << "<Moduly>\r\n" << modules << "\r\n<SQL>\r\n" << text;
    out.close();
    return static_cast<bool>(out);
  };
  // Only the bank query carries Czech text and goes through _w; the currency query is plain ASCII.
  return write("Banky", "UBMFLPIR",
               "// Banky podle kódu\r\nSELECT KOD, NAZEV, SWIFT FROM \"<Cb><R>/BANK<R>\"\r\nORDER BY KOD;\r\n"_w) &&
         write("Meny", "UF", "SELECT * FROM \"<Cu><R>/MENY<R>\";\r\n");
}

bool IsEmptyOrMissing(const fs::path& dir) {
  std::error_code ec;
  // A missing path counts as empty, and so does a failing exists check, which returns false.
  if (!fs::exists(dir, ec)) return true;
  // An existing file, or a directory with entries, stops the installation.
  return fs::is_directory(dir, ec) && fs::is_empty(dir, ec);
}

}  // namespace

bool MakeDemoInstallation(std::string_view root, tDemoInstallation& made) {
  // made is reset first, so the caller never sees paths left over from an earlier call.
  made = tDemoInstallation{};
  std::error_code ec;
  // A name that cannot be made absolute fails here, before any directory is touched.
  const fs::path rootPath = fs::absolute(NativePath(root), ec).lexically_normal();
  if (ec) {  // an empty name
    ShowErrorMessage("Demonstrační instalaci nelze založit ["_w + Str(root) + "]."_w);
    return false;
  }
  Str programDir;
  // PathText shows its own message when it fails.
  if (!PathText((rootPath / "").string(), programDir)) return false;  // it has shown why
  // The trailing slash lets the sub-directory names be appended directly: root "C:/demo" gives
  // "C:/demo/", "C:/demo/data/" and "C:/demo/data/2024/".
  if (!programDir.view().ends_with("/")) programDir.push_back('/');

  made.ProgramDir = programDir;
  made.DataPath = programDir + "data/";
  made.YearDir = made.DataPath + kDemoFiscalYear + "/";
  made.WorkDir = programDir + "temp/";
  made.ReportDir = programDir + "sestavy/";
  // YearDir is the longest data directory and must fit str79, and WorkDir must fit kWorkDirMax.
  // Both checks run before anything is created.
  if (made.YearDir.size() > str79::capacity() || made.WorkDir.size() > kWorkDirMax) {
    ShowErrorMessage("Cesta demonstrační instalace je příliš dlouhá ["_w + programDir +
                     "]: data nejvýše 79 a "
                     "pracovní adresář nejvýše 75 znaků."_w);
    return false;
  }
  if (!IsEmptyOrMissing(rootPath)) {
    ShowErrorMessage("Demonstrační instalace se zakládá jen do prázdného adresáře ["_w + programDir + "]."_w);
    return false;
  }

  // This is recorded before anything is created. fail keeps a folder that was already there (it
  // was empty) and clears only its contents, but removes a folder this call created.
  const bool rootExisted = fs::exists(rootPath, ec);
  // Nothing half-written stays behind: the folder was empty, so all of it goes.
  auto fail = [&] {
    std::error_code e;
    if (rootExisted) {
      for (const auto& entry : fs::directory_iterator(rootPath, e)) fs::remove_all(entry.path(), e);
    } else {
      fs::remove_all(rootPath, e);
    }
    ShowErrorMessage("Demonstrační instalaci nelze založit ["_w + programDir + "]."_w);
    return false;
  };

  // create_directories also creates data/ and the root itself when they are missing.
  if (!fs::create_directories(NativePath(made.YearDir), ec) && ec) return fail();
  if (!fs::create_directories(NativePath(made.WorkDir), ec) && ec) return fail();
  if (!fs::create_directories(NativePath(made.ReportDir), ec) && ec) return fail();

  TProgramInstallRecord program = DemoProgramRecord(made.DataPath);
  // The program record's CA_T_Cesta points at the report directory, where WriteDemoQueries later
  // puts its .SQL files.
  program.CA_T_Cesta = made.ReportDir;
  const TDataInstallRecord data = DemoDataRecord();
  const TUserInstallRecord full = DemoUser(kDemoFullUser, kDemoFullPassword, "Jan Správce"_w, "");
  const TUserInstallRecord limited = DemoUser(kDemoLimitedUser, kDemoLimitedPassword, "Eva Účetní"_w, "B.1");

  // The PROGRAM record goes to the program directory, and the DATA and USER records go to the
  // fiscal-year directory.
  if (!WriteTable<tProgramInstallFile>(made.ProgramDir, {program})) return fail();
  if (!WriteTable<tDataInstallFile>(made.YearDir, {data})) return fail();
  if (!WriteTable<tUserInstallFile>(made.YearDir, {full, limited})) return fail();
  if (!WriteConfig(made.ProgramDir, made.WorkDir)) return fail();
  // Later parts of the demo (bank-format definitions, code lists, sample
  // statements) are written here, after the installation files.
  if (!WriteDemoBankFiles(made)) return fail();
  // Every writer from here on relies on the directories and records above. The first failure
  // undoes all of them through fail.
  if (!WriteDemoCodeLists(made)) return fail();
  if (!WriteDemoCurrencies(made)) return fail();
  if (!WriteDemoChart(made)) return fail();
  if (!WriteDemoQueries(made)) return fail();
  if (!WriteDemoPapCodes(made)) return fail();
  // The common output settings are written for both demo users under the program directory.
  if (!WriteDemoOutputSettings(made.ProgramDir, {kDemoFullUser, kDemoLimitedUser})) return fail();
  return true;
}

}  // namespace qir
