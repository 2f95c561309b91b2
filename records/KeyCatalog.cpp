/*
 * Keeps two fixed tables of file codes, each with a title, a record length and up to nine index
 * definitions, and answers lookups on them. A lookup collates the first four characters of a code.
 * A code whose collated key starts like that of "Roz" resolves to the first catalogue entry; any
 * other code is searched in the catalogue in order, then, only on request, in the list of files
 * with their own key tables. KeyTableOf turns an entry's indexes into a key table starting at slot
 * 1. GetFileKeyDefs marks a code it cannot find with length 255 in slot 0.
 */
#include "records/KeyCatalog.h"

#include "base/Cp1250.h"
#include "base/Text.h"

namespace qir {

namespace {

// U gives an index that refuses duplicate keys and D one that takes them; slots of the
// nine-element Index array left unlisted keep length 0, which KeyCountOf reads as the end of the
// list.
constexpr tCatalogIndex U(std::uint8_t length) { return {length, false}; }
constexpr tCatalogIndex D(std::uint8_t length) { return {length, true}; }

// Lookup order: the first equal code wins.
constexpr tFileCatalogEntry kCatalogue[] = {
    {"Roz", "Účtový rozvrh"_w, 373, {U(6), U(36), U(16)}},
    {"UDHL", "Soubor hlaviček účetních dokladů"_w, 1014, {U(16), D(14)}},
    {"MUDH", {}, 0, {U(16), D(14)}},
    {"UDPO", "Soubor řádků účetních dokladů"_w, 331, {U(21), D(22), D(66)}},
    {"MUDP", {}, 0, {U(21), D(22), D(66)}},
    {"UPLP", "Platby předem"_w, 804, {U(15), U(70), D(35)}},
    {"UZPP", {}, 0, {U(50), U(50)}},
    {"BaPr", "Číselník bankovních případů"_w, 86, {U(3), D(30)}},
    {"EXAD",
     "Číselník externích adres"_w,
     4259,
     {D(25), D(30), U(10), D(10), D(10), D(15), D(120), U(20), U(30)}},
    {"VLAD", "Číselník vlastních adres a finančních úřadů"_w, 1503, {U(10), D(30)}},
    {"DPH_", "Číselník druhů DPH"_w, 1681, {U(3), U(73)}},
    {"Stre", "Číselník středisek"_w, 86, {U(5), U(35)}},
    {"DrDo", "Číselník druhů dokladu"_w, 49, {U(4), U(34)}},
    {"MENY", "Číselník měn"_w, 80, {U(3)}},
    {"SKMJ", {}, 0, {U(3), D(30)}},
    {"KURZ", "Kurzovní lístek"_w, 82, {U(13), U(13)}},
    {"POKL", "Číselník pokladen"_w, 2171, {U(4)}},
    {"PDHl", "Soubor záhlaví pokladních dokladů"_w, 1895, {U(15), D(9), D(150), D(150)}},
    {"PDPo", "Soubor řádků pokladních dokladů"_w, 594, {U(20)}},
    {"FKFV", "Číselník knih faktur vydaných"_w, 1818, {U(4)}},
    {"FCFP", "Číselník fakturačních položek"_w, 761, {U(6), U(56)}},
    {"FAHL",
     "Soubor záhlaví fakturačních dokladů"_w,
     2940,
     {U(15), D(13), D(57), D(10), D(27), D(55), D(35)}},
    {"FAPO", "Soubor řádků fakturačních dokladů"_w, 395, {U(20)}},
    {"FAFP", "Soubor řádků fakturačních položek"_w, 869, {U(20)}},
    {"FaUF", "Soubor úhrad vydaných faktur"_w, 685, {U(35), D(54)}},
    {"FaZF", "Soubor záloh vydaných faktur"_w, 345, {U(50), D(28), U(50)}},
    {"POPr", "Číselník pokladních případů"_w, 680, {U(6), D(30)}},
    {"PCUP", "Číselník účelů plateb"_w, 55, {U(6), D(50)}},
    {"LKFD", "Číselník knih faktur došlých"_w, 920, {U(4)}},
    {"LCFP", "Číselník fakturačních položek pro likvidaci"_w, 723, {U(6), U(36)}},
    {"LFHL",
     "Soubor záhlaví dokladů likvidace faktur"_w,
     1557,
     {U(15), D(13), D(61), D(10), D(25), D(26), D(55), D(35)}},
    {"LFPO", "Soubor řádků dokladů likvidace faktur"_w, 506, {U(20), D(55)}},
    {"LFFP", {}, 0, {U(20)}},
    {"LFUF", "Soubor úhrad došlých faktur"_w, 694, {U(35), D(64)}},
    {"LBPT", "Číselník platebních titulů"_w, 63, {U(3)}},
    {"LSPK", "Splátkový kalendář faktur došlých"_w, 58, {U(25)}},
    {"LBPU", "Soubor příkazů k úhradě"_w, 878, {U(10), U(25), U(25), U(15)}},
    {"SKSK", {}, 0, {U(14), U(44), D(30), U(24)}},
    {"SKZA", {}, 0, {U(38), U(38), D(68), D(68), U(38)}},
    {"SKLA", {}, 0, {U(4)}},
    {"STPO", {}, 0, {U(2)}},
    {"SDHl", {}, 0, {U(15), D(13), D(50)}},
    {"SDPo", {}, 0, {U(20), U(48), D(7)}},
    {"STPS", {}, 0, {U(6)}},
    {"SVDH", {}, 0, {U(15), D(13), D(10), D(12), D(38)}},
    {"SVDP", {}, 0, {U(20), D(52), D(56)}},
    {"SKCD", {}, 0, {U(10)}},
    {"SKDA", {}, 0, {U(24)}},
    {"MKAR", {}, 0, {U(21), D(18), U(21)}},
    {"MPOH", {}, 0, {U(30)}},
    {"UPRH", "Číselník účetních případů"_w, 93, {U(5), U(55)}},
    {"UPRR", "Číselník účetních případů, položky"_w, 101, {U(10)}},
    {"PSC_", "Číselník PSČ"_w, 37, {U(35), U(35)}},
    {"Reg_", "Číselník Region"_w, 91, {U(8), U(38)}},
    {"Stat", "Číselník států"_w, 135, {U(30), U(32)}},
    {"UDoT", "Číselník dotačních titulů (PO)"_w, 136, {U(3), U(33)}},
    {"BANK", "Číselník bankovních ústavů"_w, 185, {U(4), U(54), U(34)}},
    {"PrDP", "Číselník zboží režimu přenesení daňové povinnosti"_w, 154, {U(20), U(120)}},
    {"SPZ_", "Číselník SPZ vozů"_w, 104, {U(20), U(20)}},
    {"UKoH", "Soubor hlaviček kompenzací"_w, 1014, {U(15), D(13), U(55)}},
    {"UKoP", "Soubor řádků kompenzací"_w, 331, {U(20), U(80), U(80)}},
    {"UKod", "Číselník kódů transakce pro PAP (pomocný analytický přehled)"_w, 366, {U(3), U(103)}},
    {"UPAP", {}, 0, {U(10), U(60)}},
    {"UAPV", "Číselník PAP pro výkazy (pomocný analytický přehled)"_w, 602, {U(10), U(5), U(60)}},
};

// Files whose definition routines set their key tables themselves.
constexpr tFileCatalogEntry kOwnKeyTables[] = {
    {"UDHH", "Historie * soubor hlaviček účetních dokladů"_w, 1043, {U(26)}},
    {"UDPH", "Historie * soubor řádků účetních dokladů"_w, 335, {U(31)}},
    {"ZaPo", "Zakázkové listy"_w, 249, {U(17), U(27)}},
    {"Zaka", "Číselník zakázek"_w, 436, {U(10), U(40), U(50)}},
    {"SKTG", "Číselník kategorií zboží"_w, 39, {U(3), D(30)}},
    {"SDEA", "Číselník dealerů"_w, 171, {U(4), D(34)}},
    {"FORM", "Soubor tiskových formulářů systému QIR"_w, 250, {U(50), D(30), U(35), U(40)}},
};

// The chart entry's code has only three characters so that every chart code "Roz" plus one letter
// shares it; Find skips this entry and only IsChartCode matches it.
constexpr std::string_view kChartCode = "Roz";

// Only the first three characters of the two collated keys are compared, so the key's fourth
// character does not matter.
bool IsChartCode(const Str& key) {
  return key.view().substr(0, 3) == CollationKey(kChartCode, 4).view().substr(0, 3);
}

// Linear scan in table order: the first entry whose collated code equals the key is returned, so a
// repeated code would hide its later entries.
const tFileCatalogEntry* Find(std::span<const tFileCatalogEntry> table, const Str& key) {
  for (const tFileCatalogEntry& e : table)
    if (e.Code != kChartCode && CollationKey(e.Code, 4) == key) return &e;
  return nullptr;
}

}  // namespace

std::span<const tFileCatalogEntry> FileCatalogue() { return kCatalogue; }
std::span<const tFileCatalogEntry> FilesWithOwnKeyTables() { return kOwnKeyTables; }

const tFileCatalogEntry* FindFileCatalogEntry(std::string_view code, bool ownKeyTables) {
  // Only the first four characters count; a shorter code is taken whole.
  const Str key = CollationKey(code.substr(0, 4), 4);
  // The chart test runs before any scan, so a chart code never reaches Find.
  if (IsChartCode(key)) return &kCatalogue[0];
  if (const tFileCatalogEntry* e = Find(kCatalogue, key)) return e;
  // The own-key-tables list is searched only after the catalogue misses and only when asked for,
  // so a code in both lists resolves to its catalogue entry.
  return ownKeyTables ? Find(kOwnKeyTables, key) : nullptr;
}

tKeyTable KeyTableOf(const tFileCatalogEntry& entry) {
  // Value-initialised so that slot 0 and every slot past the entry's indexes stay zero.
  tKeyTable keys{};
  for (std::size_t n = 0; n < entry.Index.size(); ++n) {
    // Index n lands in slot n + 1: for "Roz" {U(6), U(36), U(16)}, slots 1, 2 and 3 get lengths 6,
    // 36 and 16, all with Duplicates 0.
    keys[n + 1].Length = entry.Index[n].Length;
    keys[n + 1].Duplicates = entry.Index[n].Duplicates ? 1 : 0;
  }
  return keys;
}

std::uint8_t KeyCountOf(const tFileCatalogEntry& entry) {
  // Counts the leading indexes up to the first zero length: EXAD gives 9, MENY gives 1.
  std::uint8_t n = 0;
  while (n < entry.Index.size() && entry.Index[n].Length != 0) ++n;
  return n;
}

void GetFileKeyDefs(std::string_view code, tKeyTable& keys) {
  // Uses the default ownKeyTables of false, so a code found only among the files with their own
  // key tables also gets the 255 marker.
  const tFileCatalogEntry* e = FindFileCatalogEntry(code);
  if (e == nullptr) {
    // The whole table is cleared first so that nothing from its earlier content survives next to
    // the marker.
    keys = tKeyTable{};
    keys[0].Length = 255;
    return;
  }
  keys = KeyTableOf(*e);
}

}  // namespace qir
