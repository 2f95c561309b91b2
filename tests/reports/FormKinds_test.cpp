/*
 * Tests the two-way mapping between form type names and numbers, and the kind number looked up
 * from a type and a kind name. TypeNumber trims spaces and ignores case, so " banka " and "BANKA"
 * both give 10. Blank, unknown or overlong names give -1. TypeName answers in upper case, with
 * empty text for numbers that have no type.
 */
#include "reports/FormKinds.h"

#include <gtest/gtest.h>

#include <string>

namespace qir {
namespace {

TEST(FormKinds, TypeNamesAndNumbers) {
  struct tCase {
    const char* name;
    int number;
  };
  const tCase cases[] = {
      {" banka ", 10},         {"BANKA", 10},          {"pap_vykazy", 58}, {"POKLADNA", 0},
      {"POKLUCPLATEB", 59},    {"BANKY", -1},          {"", -1},           {"   ", -1},
      {"SKLAD_INTRASTAT_XXXXXXXXX", -1},
  };
  for (const tCase& c : cases) EXPECT_EQ(TypeNumber(c.name), c.number) << c.name;
  EXPECT_EQ(TypeName(58), "PAP_VYKAZY");
  EXPECT_EQ(TypeName(0), "POKLADNA");
  // 60 and 255 lie past the last type, while 6 is a gap inside the range.
  for (const int none : {6, -1, 60, 255}) EXPECT_EQ(TypeName(none), "") << none;
  // The two directions agree for every type.
  for (int n = 0; n < 60; ++n) {
    // Type 6 has no name, so its round trip would compare -1 with 6.
    if (n == 6) continue;
    EXPECT_EQ(TypeNumber(TypeName(n)), n) << n;
  }
}

TEST(FormKinds, KindsOfEveryTypeThenOfTheType) {
  struct tCase {
    int type;
    const char* name;
    std::uint16_t kind;
  };
  const tCase cases[] = {
      {58, "IV-IX", 24},          {58, "IV-IX-KOMPLET", 24}, {58, " xvi ", 1024},
      {1, "PRIJEMKA", 1},         {1, "", 1},                {1, "   ", 1},
      {10, "PREDKONTACE", 4096},  {0, "predkontacez", 32768}, {16, "PREDKONTACESZ", 8192},
      {3, " zaloha_cizi_mena ", 32}, {3, "PRIJEMKA", 0},      {23, "PRODEJKA", 4},
      {37, "FU", 4},              {7, "PRIJEMKA", 0},        {13, "INVENTURA", 4},
      {2, "INVENTURA", 8},        {99, "PRIJEMKA", 0},
      // Only the first 20 characters count: a longer text is no name.
      {3, "ZALOHA_NARODNI_MENA_A_DALSI", 0},
  };
  // The same kind name can differ by type: INVENTURA is 4 for type 13 and 8 for type 2. A name of
  // another type, or an unknown type such as 99, gives 0. For type 1, an empty or blank name gives
  // 1.
  for (const tCase& c : cases) EXPECT_EQ(KindNumber(c.type, c.name), c.kind) << c.type << " " << c.name;
}

}  // namespace
}  // namespace qir
