// Bank-format parameters: the block of one format's lines from
// "QIR_BANK.INI", the line check, the lookup by name, the charge-code tables
// and the catalogue of the parameter names that the readers and writers use.
//
// A parameter line is a name in double quotes, optional spaces and a value in
// double quotes; text after the value is ignored and there is no escape. A
// name ends by convention in a type tag ("[c]", "[C4]", "[N10]", "[n5]",
// "[ano/ne]"), but the bounds actually enforced are those of each lookup.
// Names match after every space is removed and a to z are upper-cased; an
// accented letter matches only itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Cp1250.h"
#include "base/Str.h"

namespace qir {

// The lines of one format's block, each trimmed and well formed, in file
// order. Lookups parse them again on every call.
struct TBankParamBlock {
  std::vector<Str> Lines;
};

// The definition file of the bank formats.
inline constexpr std::string_view kBankDefinitionFileName = "QIR_BANK.INI";

// Checks one parameter line and splits it. lineNumber (cut to 8 characters)
// only goes into the messages; with normalise the name comes back without
// spaces and with a to z upper-cased. A bad line shows its message and gives
// false with both outputs empty.
bool ParseBankParamLine(std::string_view line, std::string_view lineNumber, Str& name, Str& value,
                        bool normalise);

// The value of the first line named `name`, cut to `capacity`. A length
// outside minLength..maxLength (0: no bound) shows a message and gives false,
// also for an optional parameter; a missing one gives false, with a message
// only when it is required.
bool GetBankParam(const TBankParamBlock& block, std::string_view name, std::uint16_t minLength,
                  std::uint16_t maxLength, bool required, Str& value, std::size_t capacity = Str::capacity());

// Loads the block of formatId from the definition file fileName (a stored
// name). The block is emptied first; every block of the format adds its
// lines. False after a message when the file cannot be opened or a parameter
// line of the block is bad (the lines before it stay). The installation's
// file is loaded by LoadBankParameters (bank/workflow/b_Vybery.h).
bool LoadBankParametersFile(std::string_view fileName, std::string_view formatId, TBankParamBlock& block);

// The three-letter charge code of a foreign payment order by its
// charge-bearer kind (0, 1, 2); three spaces for any other kind.
str3 ChargeCodeShaOurBen(std::uint8_t kind);
str3 ChargeCodeBnOur(std::uint8_t kind);
str3 ChargeCodeStdOurBen(std::uint8_t kind);

// Parameter names (windows-1250).
inline constexpr std::string_view kParamInputFile = "Jmeno vstupniho souboru z banky [c]";
inline constexpr std::string_view kParamOutputPath = "Cesta vystupnich souboru [c]";
inline constexpr std::string_view kParamOutputPrefix = "Prefix jmena vystupniho souboru [c4]";
inline constexpr std::string_view kParamOutputExt = "Pripona jmena vystupniho souboru [c3]";
inline constexpr std::string_view kParamOutputPrefixCz = "Prefix jména výstupního souboru [c4]"_w;
inline constexpr std::string_view kParamOutputExtCz = "Přípona jména výstupního souboru [c3]"_w;
inline constexpr std::string_view kParamDataFilePart = "Pridelena cast nazvu datoveho souboru [C1-4]";
inline constexpr std::string_view kParamDataFileExt = "Povinna pripona datoveho souboru [C1-3]";
inline constexpr std::string_view kParamUserLabel = "Text oznaceni uzivatelskeho navesti [C4]";
inline constexpr std::string_view kParamBankIdCode = "Identifikacni kod banky [N4]";
inline constexpr std::string_view kParamClientName = "Nazev klienta [C20]";
inline constexpr std::string_view kParamShortOrgName = "Zkraceny nazev organizace [C20]";
inline constexpr std::string_view kParamCommitentNumber = "Pridelene cislo komitenta [N10]";
inline constexpr std::string_view kParamFileNumberFirst =
    "Pocatek intervalu pridelenych cisel ucetnich souboru [N3]";
inline constexpr std::string_view kParamFileNumberLast =
    "Konec intervalu pridelenych cisel ucetnich souboru [N3]";
inline constexpr std::string_view kParamBranchCode = "Prvni tri cisla zprava z kodu pobocky [N3]";
inline constexpr std::string_view kParamFixedKeyPart = "Pridelena pevna cast klice [C6]";
inline constexpr std::string_view kParamCounterFile =
    "Jmeno souboru napoctu polozek v ramci data vytvoreni [C]";
inline constexpr std::string_view kParamFirstPaymentNumber = "Poradove cislo prvni platby v ramci dne [n5]";
inline constexpr std::string_view kParamOrgName = "Nazev organizace [c30]";
inline constexpr std::string_view kParamStationNumber = "Cislo pracovni stanice [N6]";
inline constexpr std::string_view kParamKbClientNumber = "Cislo klienta KB [N10]";
inline constexpr std::string_view kParamSortByAmount = "Pretridit dle castky [ano/ne]";
inline constexpr std::string_view kParamAccountStem = "Kmenove cislo uctu [N5]";
inline constexpr std::string_view kParamYearCounterFile = "Jmeno souboru napoctu zprav v ramci roku [C]";
inline constexpr std::string_view kParamSlovakBanks =
    "Vycet slovenskych bank (skupiny 4 cisel oddelene carkou) [c]";
inline constexpr std::string_view kParamDataFilePart7 = "Pridelena cast nazvu datoveho souboru [C1-7]";
inline constexpr std::string_view kParamControlRecord = "Generovat kontrolni soucet [ano/ne]";
inline constexpr std::string_view kParamBranchNumber = "Cislo pobocky [N2]";
inline constexpr std::string_view kParamAssignedClient = "Pridelene cislo klienta [N7]";
inline constexpr std::string_view kParamClientMap = "Mapa pro polozky jednoho klienta [N4]";
inline constexpr std::string_view kParamCnbClientNumber = "Cislo klienta CNB [N4]";
inline constexpr std::string_view kParamDirectCommand = "Prikaz pro spusteni primeho kanalu [c]";
inline constexpr std::string_view kParamDirectInput = "Hodnota parametru primeho kanalu (vstup) [c]";
inline constexpr std::string_view kParamDirectOutput = "Hodnota parametru primeho kanalu (vystup) [c]";
inline constexpr std::string_view kParamOwnAccount = "Cislo vlastniho uctu [C1-18]";
inline constexpr std::string_view kParamCounterMarker = "Znacka protiuctu [c6]";
inline constexpr std::string_view kParamCardPart = "Poslednich 8 znaku z cisla Citicard karty [C8]";
inline constexpr std::string_view kParamDataFilePart2 = "Pridelena cast nazvu datoveho souboru [C1-2]";

// One use of a parameter: the bounds, the required flag and the capacity
// with which the named readers and writers look it up.
struct tBankParamUse {
  std::string_view Name;
  std::uint16_t MinLength = 0;
  std::uint16_t MaxLength = 0;
  bool Required = false;
  std::uint8_t Capacity = 255;
  std::string_view UsedBy;
};

inline constexpr tBankParamUse kBankParamCatalogue[] = {
    {kParamInputFile, 0, 0, false, 79, "every statement reader"},
    {kParamOutputPath, 0, 0, false, 255, "every payment-order writer"},
    {kParamOutputPrefix, 1, 4, true, 255, "B__COMM B__ING B__ERB"},
    {kParamOutputPrefix, 4, 4, true, 255,
     "B__CSAS3 B__COB2 B__HVB2 B__KB5 B__COMM2 B__VOLK4 B__OberMC B__SEPA B__MCCFA"},
    {kParamOutputExt, 1, 3, true, 255,
     "B__COMM B__ING B__CSAS3 B__COB2 B__HVB2 B__KB5 B__COMM2 B__VOLK4 B__OberMC B__SEPA B__MCCFA B__ERB"},
    {kParamOutputPrefixCz, 1, 4, false, 255, "B__RAIF2 B__VOLKS B__RAIFF B__CRED B__RAIF3 B__GEMF"},
    {kParamOutputExtCz, 1, 3, false, 255, "B__RAIF2 B__VOLKS B__RAIFF B__CRED B__RAIF3 B__GEMF"},
    {kParamDataFilePart, 1, 4, true, 255,
     "B__CSAS B__UNION B__eBank B__IPB B__KB B__FIO B__WSPK B__KB2 B__KB3"},
    {kParamDataFileExt, 1, 3, true, 255,
     "B__CSAS B__UNION B__eBank B__IPB B__KB B__FIO B__WSPK B__KB2 B__KB3 B__CITI2 B__CITI B__VEREB B__HANA"},
    {kParamCardPart, 8, 8, true, 255, "B__CITI2"},
    {kParamDataFilePart2, 1, 2, true, 255, "B__CITI B__VEREB B__HANA"},
    {kParamUserLabel, 4, 4, true, 255, "B__CSAS B__UNION B__eBank B__IPB B__KB B__FIO B__WSPK"},
    {kParamBankIdCode, 4, 4, true, 255, "B__CSAS B__UNION B__eBank B__IPB B__KB B__FIO B__WSPK B__VEREB"},
    {kParamClientName, 20, 20, true, 255, "B__CSAS B__UNION"},
    {kParamShortOrgName, 20, 20, true, 255, "B__eBank B__IPB B__KB B__FIO B__WSPK"},
    {kParamCommitentNumber, 10, 10, true, 255, "B__eBank B__IPB B__KB B__FIO B__WSPK"},
    {kParamFileNumberFirst, 3, 3, true, 255, "B__eBank B__IPB B__KB B__FIO B__WSPK"},
    {kParamFileNumberLast, 3, 3, true, 255, "B__eBank B__IPB B__KB B__FIO B__WSPK"},
    {kParamBranchCode, 3, 3, true, 255, "B__eBank B__IPB B__KB B__FIO B__WSPK"},
    {kParamFixedKeyPart, 6, 6, true, 255, "B__eBank B__IPB B__KB"},
    {kParamCounterFile, 0, 0, true, 255, "B__KB2 B__KB3"},
    {kParamFirstPaymentNumber, 1, 5, false, 255, "B__KB2 B__KB3"},
    {kParamOrgName, 1, 30, false, 30, "B__KB2 B__KB3 B__ERB"},
    {kParamStationNumber, 6, 6, true, 6, "B__KB2 B__KB3"},
    {kParamKbClientNumber, 10, 10, true, 10, "B__KB2 B__KB3"},
    {kParamSortByAmount, 2, 3, false, 255, "B__SG"},
    {kParamAccountStem, 5, 5, true, 255, "B__SG"},
    {kParamYearCounterFile, 0, 0, true, 255, "B__SG"},
    {kParamSlovakBanks, 0, 0, false, 255, "B__SG"},
    {kParamDataFilePart7, 1, 7, true, 255, "B__COB"},
    {kParamControlRecord, 2, 3, false, 255, "B__COB"},
    {kParamBranchNumber, 2, 2, true, 255, "B__COB"},
    {kParamAssignedClient, 7, 7, true, 255, "B__COB"},
    {kParamClientMap, 4, 4, true, 255, "B__COB"},
    {kParamCnbClientNumber, 4, 4, true, 255, "B__CNB"},
    {kParamDirectCommand, 0, 0, false, 79, "B__KB2 B__KB3"},
    {kParamDirectInput, 0, 0, false, 255, "B__KB2"},
    {kParamDirectOutput, 0, 0, false, 255, "B__KB2 B__KB3"},
    {kParamOwnAccount, 1, 18, true, 18, "B__CSAS2"},
    {kParamCounterMarker, 1, 6, false, 6, "B__CSAS2 (0800/9G)"},
};

// Looks a parameter up with the bounds of its catalogue row.
bool GetBankParam(const TBankParamBlock& block, const tBankParamUse& use, Str& value);

}  // namespace qir
