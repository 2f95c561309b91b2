/*
 * Checks the key catalogue. GetFileKeyDefs fills a ten-entry key table from a file code, and
 * FileCatalogue lists the known files. FindFileCatalogEntry finds one by code, and CheckStructure
 * refuses keys for a code the catalogue does not hold. Table and Expected reduce key tables to
 * (length, duplicates) pairs so whole tables compare in one EXPECT_EQ, and PrintTo makes failures
 * readable.
 */
#include "records/KeyCatalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Text.h"

namespace qir {
namespace {

// One key entry reduced to what the tests compare; the restart flag is checked separately in
// Table.
struct tEntry {
  int length;
  int duplicates;
};

// Entries 0..9 as (length, duplicates); every restart flag must be clear.
std::vector<tEntry> Table(std::string_view code) {
  tKeyTable keys;
  // Every entry is first set to length 7, duplicates 7 and restart set. An entry the lookup leaves
  // alone then shows up as (7,7) or as a set flag.
  keys.fill({7, 7, true});  // garbage that the lookup must overwrite
  GetFileKeyDefs(code, keys);
  std::vector<tEntry> out;
  for (const tKeyDef& k : keys) {
    EXPECT_FALSE(k.Restart) << code;
    out.push_back({k.Length, k.Duplicates});
  }
  return out;
}

// Entry 0 is given apart from the indexes: 0 for a known code, 255 as the tests pass for an
// unknown one. Indexes follow from entry 1, and the rest is padded with (0,0) to ten entries.
// Expected({{6,0}}) gives (0,0), (6,0) and eight (0,0).
std::vector<tEntry> Expected(std::initializer_list<tEntry> indexes, int entry0 = 0) {
  std::vector<tEntry> out{{entry0, 0}};
  out.insert(out.end(), indexes);
  out.resize(10, {0, 0});
  return out;
}

// EXPECT_EQ on vectors of tEntry needs this operator, and PrintTo lets gtest print
// (length,duplicates) instead of raw bytes.
bool operator==(const tEntry& a, const tEntry& b) {
  return a.length == b.length && a.duplicates == b.duplicates;
}
void PrintTo(const tEntry& e, std::ostream* os) { *os << "(" << e.length << "," << e.duplicates << ")"; }

TEST(KeyCatalog, LookupByCode) {
  // An unknown code yields entry 0 set to 255 and every index empty.
  const std::vector<tEntry> unknown = Expected({}, 255);
  const std::vector<tEntry> chart = Expected({{6, 0}, {36, 0}, {16, 0}});
  const std::vector<tEntry> udhl = Expected({{16, 0}, {14, 1}});
  struct tCase {
    const char* name;
    std::string_view code;
    std::vector<tEntry> expected;
  };
  // The lookup ignores letter case and reads at most four characters, so EXAD2024 finds EXAD.
  // Codes starting with Roz give the chart table whatever letter follows, or with none. Ro, an
  // accented letter, an empty code and UDHH all get the unknown result.
  const tCase cases[] = {
      {"capitals", "UDHL", udhl},
      {"small letters", "udhl", udhl},
      {"mixed letters", "UdHl", udhl},
      {"only the first 4 characters count", "EXAD2024",
       Expected({{25, 1}, {30, 1}, {10, 0}, {10, 1}, {10, 1}, {15, 1}, {120, 1}, {20, 0}, {30, 0}})},
      {"catalogue spelling in other case", "PDHL", Expected({{15, 0}, {9, 1}, {150, 1}, {150, 1}})},
      {"chart code with a letter", "Rozp", chart},
      {"chart code in capitals", "ROZX", chart},
      {"chart code alone", "Roz", chart},
      {"chart code in small letters", "rozf", chart},
      {"two characters are not the chart", "Ro", unknown},
      {"unknown code", "QQQQ", unknown},
      {"empty code", "", unknown},
      {"file with its own key table", "UDHH", unknown},
      {"file of another module", "skza", Expected({{38, 0}, {38, 0}, {68, 1}, {68, 1}, {38, 0}})},
      {"last entry", "UAPV", Expected({{10, 0}, {5, 0}, {60, 0}})},
      {"accented letters do not fold into a code", "Rož", unknown},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Table also fails the case when any restart flag stays set, so a case can fail even when the
    // pairs are equal.
    EXPECT_EQ(Table(c.code), c.expected);
  }
}

TEST(KeyCatalog, EveryEntryIsWellFormed) {
  std::set<std::string> codes;
  for (const tFileCatalogEntry& e : FileCatalogue()) {
    SCOPED_TRACE(std::string(e.Code));
    // Codes are compared through CollationKey of four characters, the same length the lookup
    // reads; insert returns false for a repeat.
    EXPECT_TRUE(codes.insert(CollationKey(e.Code, 4).str()).second) << "code repeated";
    // Indexes are numbered from 1 without gaps.
    const std::uint8_t count = KeyCountOf(e);
    // A catalogue entry must state at least one index.
    EXPECT_GE(count, 1);
    // Slots from KeyCountOf to the end of the table must have length 0. With a count of 3, slots 3
    // onwards are checked and reported as index 4 and up.
    for (std::size_t n = count; n < e.Index.size(); ++n) EXPECT_EQ(e.Index[n].Length, 0) << "index " << n + 1;
    // A file this module defines has a title and a record length; others neither.
    EXPECT_EQ(e.Title.empty(), e.RecordLength == 0);
    // The lookup finds the entry itself, not an earlier one.
    EXPECT_EQ(FindFileCatalogEntry(e.Code), &e);
  }
  // Exactly 64 distinct codes, so an entry added or removed changes this count.
  EXPECT_EQ(codes.size(), 64u);
}

TEST(KeyCatalog, TitlesLengthsAndOwnKeyTables) {
  struct tCase {
    std::string_view code;
    std::string_view title;
    int length;
    int keys;
  };
  const tCase cases[] = {
      {"Rozz", "Účtový rozvrh", 373, 3},
      {"EXAD", "Číselník externích adres", 4259, 9},
      {"UKod", "Číselník kódů transakce pro PAP (pomocný analytický přehled)", 366, 2},
      {"UDHH", "Historie * soubor hlaviček účetních dokladů", 1043, 1},
      {"SDEA", "Číselník dealerů", 171, 2},
      {"FORM", "Soubor tiskových formulářů systému QIR", 250, 4},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::string(c.code));
    // The second argument true lets the lookup return files with their own key tables, such as
    // UDHH, which the plain lookup below refuses.
    const tFileCatalogEntry* e = FindFileCatalogEntry(c.code, true);
    ASSERT_NE(e, nullptr);
    // Titles are held in the record's code page, so they are converted with ToUtf8 before
    // comparing with the UTF-8 literals.
    EXPECT_EQ(ToUtf8(e->Title), c.title);
    EXPECT_EQ(e->RecordLength, c.length);
    EXPECT_EQ(KeyCountOf(*e), c.keys);
  }
  EXPECT_EQ(FindFileCatalogEntry("UDHH"), nullptr);
  // Seven files carry their own key tables. KeyTableOf reads SDEA's, whose third slot has length
  // 34 and duplicates flag 1.
  EXPECT_EQ(FilesWithOwnKeyTables().size(), 7u);
  const tKeyTable sdea = KeyTableOf(*FindFileCatalogEntry("SDEA", true));
  EXPECT_EQ(sdea[2].Length, 34);
  EXPECT_EQ(sdea[2].Duplicates, 1);
}

// A file type that states keys for a code the catalogue does not hold is
// refused by the structure check instead of creating a table without keys.
TEST(KeyCatalog, UnknownCodeWithKeysIsRefusedByTheStructureCheck) {
  tKeyTable keys;
  // QQQQ is unknown, so keys receives the unknown result: entry 0 set to 255 and no index.
  GetFileKeyDefs("QQQQ", keys);
  tFieldList fields{{"KOD", "STR10"}};
  std::int32_t count = 0, error = 0;
  Str message;
  bool ok = true;
  // Asking for one key with such a table fails with error 9905, while asking for none passes, so
  // the refusal is tied to the key count.
  EXPECT_FALSE(CheckStructure(fields, 1, count, message, error, ok, 11, keys));
  EXPECT_EQ(error, 9905);
  EXPECT_TRUE(CheckStructure(fields, 0, count, message, error, ok, 11, keys));
}

}  // namespace
}  // namespace qir
