/*
 * Maps form-type names to their numbers and back, and maps kind names within a type to their bit
 * values. A type number is the position of its name in a fixed table of 60 names. Kinds come from
 * a flat table in which type -1 rows apply to every type. Every lookup first normalizes the name,
 * so padded or lower-case text still matches. KindNumber checks the shared rows before the type's
 * own rows, so a shared name wins over a type's name with the same spelling.
 */
#include "reports/FormKinds.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/Text.h"

namespace qir {
namespace {

// Index = type number; 6 has no type.
constexpr std::array<std::string_view, 60> kTypes = {
    "POKLADNA",      "SKLADOKLAD",     "VSSKLADOK",      "FAKTURA",         "OSTATNI",
    "NAKLIST",       "",               "OBJEDNAVKY",     "SKLADKARTY",      "ADRESY",
    "BANKA",         "LFD",            "PRIKAZKUHRADE",  "MAJKARSL",        "MAJKARTA",
    "MAJPREDKON",    "UCTO",           "UPOMINKA",       "VYKAZ",           "ALGORITMUS",
    "PLANUCTU",      "PARAMETRYPLANU", "UCVOLIT",        "KUMSKLDOK",       "VYKAZ_DPH",
    "SDVOLIT",       "FVVOLIT",        "LFDVOLIT",       "POHLEDAVKY",      "KNIHAZAKAZEK",
    "ZAVAZKY",       "UCROZVRH",       "STREDISKA",      "DRDOKLADU",       "DRZDPLNENI",
    "ZAKAZKY",       "EXADRESY",       "VLADRESY",       "KURZLISTEK",      "SKLADY",
    "POHYBYNASKLADU", "POKLADNY",      "POKLPRIPADY",    "KFV",             "FP",
    "LKFD",          "LFP",            "MAJTYPYPOH",     "MAJTYPYMAJ",      "KARTYZASOB",
    "HLASENI_EU",    "SKLAD_INTRASTAT", "ZAKAZKOVY_LIST", "KZL",            "MAJPRE",
    "UKOLY",         "KOMPENZACE",     "HLASENI_EVD",    "PAP_VYKAZY",      "POKLUCPLATEB",
};

// One row of the kind table: a name that is valid for one type or for all types, and the bits it
// stands for.
struct tKind {
  int type;  // -1: every type
  std::string_view name;
  // A value may hold more than one bit: 24 is 8 | 16, and two type-58 names share it.
  std::uint16_t value;
};

// clang-format off
constexpr tKind kKinds[] = {
    {-1, "PREDKONTACE", kKindPreposting}, {-1, "PREDKONTACESZ", kKindPrepostingSZ},
    {-1, "PREDKONTACES", kKindPrepostingS}, {-1, "PREDKONTACEZ", kKindPrepostingZ},
    {0, "PRIJEM", 2}, {0, "VYDAJ", 4}, {0, "PROUCPROD", 8},
    {1, "PRIJEMKA", 1}, {1, "VYDEJKA", 2}, {1, "PRODEJKA", 4}, {1, "PREVODKA-PRIJEM", 8}, {1, "PREVODKA-VYDEJ", 16},
    {2, "POCATSTAV", 1}, {2, "REZERVACE", 2}, {2, "CENNABIDKA", 4}, {2, "INVENTURA", 8}, {2, "FUNKCNICELEK", 32},
    {2, "ODLOZENYDOKLAD", 64},
    {3, "UPOMINKA", 2}, {3, "NARODNI_MENA", 4}, {3, "CIZI_MENA", 8}, {3, "ZALOHA_NARODNI_MENA", 16},
    {3, "ZALOHA_CIZI_MENA", 32}, {3, "STITKY", 128}, {3, "DOKLAD", 256},
    {12, "HROMADNY", 2}, {12, "JEDNORAZOVY", 4}, {12, "VCIZIMENE", 8},
    {13, "SLOUPCOVY", 2}, {13, "INVENTURA", 4}, {13, "PREHLED", 8},
    {16, "UCDOKLADSZ", 2}, {16, "UCDOKLADS", 4}, {16, "UCDOKLADZ", 8}, {16, "UCDOKLAD", 16}, {16, "UCVOLITELNA", 32},
    {16, "UCDOKLAD_DPH", 64},
    {23, "PRIJEMKA", 1}, {23, "VYDEJKA", 2}, {23, "PRODEJKA", 4},
    {24, "SLOVENSKO", 2}, {24, "DODATECNE", 4},
    {37, "VA", 2}, {37, "FU", 4},
    {43, "KFV", 2}, {43, "KZL", 4},
    {51, "PRIJETI", 2}, {51, "ODESLANI", 4},
    {52, "VYKONY", 2}, {52, "FP", 4}, {52, "POZN", 8},
    {54, "PREHLED", 2},
    {58, "I", 2}, {58, "II-III", 4}, {58, "IV-IX", 24}, {58, "IV-IX-KOMPLET", 24}, {58, "X", 32}, {58, "XI", 64},
    {58, "XII", 128}, {58, "XIII", 256}, {58, "XV", 512}, {58, "XVI", 1024},
};
// clang-format on

constexpr std::size_t kNameLength = 20;

// Trims, upper-cases and cuts the name to 20 characters, so "  predkontace " compares as
// "PREDKONTACE". Longer input is compared by its first 20 characters only.
Str NormalName(std::string_view name) {
  return Str(UpperStr(TrimView(name)).view().substr(0, kNameLength));
}

}  // namespace

int TypeNumber(std::string_view name) {
  const Str n = NormalName(name);
  // Without this check an empty name would find the empty slot at index 6 and return 6.
  if (n.empty()) return -1;
  const auto it = std::find(kTypes.begin(), kTypes.end(), n.view());
  // The table index is the number: "faktura" normalizes to "FAKTURA", which sits at index 3.
  return it == kTypes.end() ? -1 : static_cast<int>(it - kTypes.begin());
}

str20 TypeName(int number) {
  // Out-of-range numbers give an empty name. Number 6 also gives an empty name, because its slot
  // holds one.
  if (number < 0 || number >= static_cast<int>(kTypes.size())) return str20();
  return str20(kTypes[static_cast<std::size_t>(number)]);
}

std::uint16_t KindNumber(int type, std::string_view name) {
  const Str n = NormalName(name);
  // Shared kinds come first and ignore the type, so "PREDKONTACE" gives 4096 even for an unknown
  // type.
  for (const tKind& k : kKinds)
    if (k.type == -1 && k.name == n.view()) return k.value;
  // An empty name gives 1 for any type, including one with no kinds of its own.
  if (n.empty()) return kKindOfEmptyName;
  // For example, KindNumber(23, "vydejka") gives 2, and KindNumber(1, "PREVODKA-VYDEJ") gives 16.
  for (const tKind& k : kKinds)
    if (k.type == type && k.name == n.view()) return k.value;
  // An unknown name, or a type with no rows, gives 0.
  return 0;
}

}  // namespace qir
