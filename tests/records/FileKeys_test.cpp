/*
 * Checks BuildFileKey, which composes each index's sort key from a raw record buffer for every
 * file code, and FileKeyReadsField, which says whether a key may read a field. Records are built
 * as zeroed byte buffers: dictionary fields are placed by name through the described field list,
 * and files of other modules by byte offset with a type letter. EveryFileCase holds one record per
 * code and the expected key of each index. It drives key comparison, catalogue coverage, a
 * field-change sweep, and writes through tKeyedFile whose stored key columns are read back from
 * SQLite. The fixture sets fiscal year 2024 and clears the install record, which some compositions
 * read.
 */
#include "records/FileKeys.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "records/Engine.h"
#include "records/KeyCatalog.h"
#include "records/Paths.h"
#include "records/RecordIndex.h"
#include "tests/support/FakeUi.h"
#include "tests/support/RecordCheck.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::tTempWorld;

// The process's own folder: work directory and the data folder of the tables.
class tKeysWorld : public tTempWorld {
 public:
  tKeysWorld() : tTempWorld((fs::temp_directory_path() / "qir-filekeys-XXXXXX").string(), false) {}
  // The data folder is created under the root the base SetUp has just prepared; the tables'
  // database lives there.
  void SetUp() override {
    tTempWorld::SetUp();
    fs::create_directory(root + "/data");
  }
};
QIR_FILE_ENVIRONMENT(new tKeysWorld);

// --- records with known fields ------------------------------------------------------

// One field value: by name for the records of the field dictionary, by byte
// position ('T' text, 'B' byte, 'W' word, 'L' longint, 'D' double) for the
// files of other modules. Texts are UTF-8.
struct tValue {
  // Empty for positional values; then Pos and Type say where and how to write.
  std::string Name;
  int Pos = -1;
  char Type = 0;
  std::string Text;
  double Number = 0;
  // Write does not look at this flag; it goes by the field's type alone.
  bool IsText = false;
};
// Txt and Num address a field by name; the ...At helpers address a byte offset with a type letter.
tValue Txt(std::string name, std::string text) { return {std::move(name), -1, 0, std::move(text), 0, true}; }
tValue Num(std::string name, double n) { return {std::move(name), -1, 0, {}, n, false}; }
tValue TextAt(int pos, std::string text) { return {{}, pos, 'T', std::move(text), 0, true}; }
tValue ByteAt(int pos, double n) { return {{}, pos, 'B', {}, n, false}; }
tValue WordAt(int pos, double n) { return {{}, pos, 'W', {}, n, false}; }
tValue LongAt(int pos, double n) { return {{}, pos, 'L', {}, n, false}; }
tValue DoubleAt(int pos, double n) { return {{}, pos, 'D', {}, n, false}; }

// Maps a position letter to a dictionary type name, so positional values share Write with named
// fields. 'T' becomes STR255, a length byte and up to 255 characters, and any other letter, 'D'
// included, becomes DOUBLE.
std::string TypeOfPositional(char type) {
  switch (type) {
    case 'T':
      return "STR255";
    case 'B':
      return "BYTE";
    case 'W':
      return "WORD";
    case 'L':
      return "LONGINT";
    default:
      return "DOUBLE";
  }
}

// Writes one value in the record's binary layout. Text is stored as a length byte and windows-1250
// bytes, cut to the type's capacity: "Plzeň" into STR25 is byte 5 followed by five bytes. Numbers
// are copied in native byte order. REAL is treated as an 8-byte double and INTEGER as 4 bytes, and
// anything else, BYTE and BOOLEAN, takes one byte.
void Write(std::vector<unsigned char>& rec, int pos, const std::string& type, const tValue& v) {
  unsigned char* p = rec.data() + pos;
  // StringLengthOfTypeName is positive only for string types and gives their capacity.
  if (const int cap = StringLengthOfTypeName(type); cap > 0) {
    const std::string bytes = FromUtf8(v.Text);
    const std::size_t len = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(cap));
    p[0] = static_cast<unsigned char>(len);
    std::memcpy(p + 1, bytes.data(), len);
  } else if (type == "DOUBLE" || type == "REAL") {
    const double d = v.Number;
    std::memcpy(p, &d, 8);
  } else if (type == "SINGLE") {
    const float f = static_cast<float>(v.Number);
    std::memcpy(p, &f, 4);
  } else if (type == "WORD") {
    const auto w = static_cast<std::uint16_t>(v.Number);
    std::memcpy(p, &w, 2);
  } else if (type == "LONGINT" || type == "INTEGER") {
    const auto l = static_cast<std::int32_t>(v.Number);
    std::memcpy(p, &l, 4);
  } else {
    p[0] = static_cast<unsigned char>(v.Number);  // BYTE, BOOLEAN
  }
}

// A zeroed record of the code with the values set.
std::vector<unsigned char> MakeRecord(std::string_view code, const std::vector<tValue>& values) {
  // The record index gives the length for dictionary codes. Codes outside it, the other modules'
  // files, get 2048 zero bytes, enough for positional offsets such as 1353.
  const tRecordIndexRow* row = FindRecordIndexRow(code);
  std::vector<unsigned char> rec(row ? static_cast<std::size_t>(row->Length) : 2048, 0);
  // Without a record-index row there is no field list, so only positional values can be placed.
  const tFieldList fields = row ? test::DescribedFields(row->Describe) : tFieldList{};
  for (const tValue& v : values) {
    if (v.Name.empty()) {
      Write(rec, v.Pos, TypeOfPositional(v.Type), v);
      continue;
    }
    const test::tFieldPlace place = test::PlaceOf(fields, v.Name);
    // A misspelt field name fails the test but still lets the rest of the record be built.
    if (place.index < 0) {
      ADD_FAILURE() << code << ": the record has no field " << v.Name;
      continue;
    }
    Write(rec, place.offset, std::string(fields[static_cast<std::size_t>(place.index)].TypeName.view()), v);
  }
  return rec;
}

// Expected key parts: the text (UTF-8, already in the key's letter case)
// padded with spaces or cut to n, in windows-1250.
std::string Fit(std::string_view utf8, std::size_t n) {
  // Conversion comes first, so padding and cutting count windows-1250 bytes: Fit("ČESKO", 30) is 5
  // letter bytes and 25 spaces.
  std::string s = FromUtf8(utf8);
  s.resize(n, ' ');
  return s;
}
// Windows-1250 form of a text with no padding.
std::string W(std::string_view utf8) { return FromUtf8(utf8); }

// The result is in windows-1250 bytes and is compared as such; the index is narrowed to the int16
// BuildFileKey takes.
std::string Key(std::string_view code, int index, const std::vector<unsigned char>& rec) {
  return BuildFileKey(code, static_cast<std::int16_t>(index), rec.data()).str();
}

// The fiscal year 2024 for the document order keys.
void SetFiscalYear2024() { FiscalYearBounds = {1, 1, 2024, 31, 12, 2024, " 1. 1.2024", "31.12.2024"}; }

class FileKeysTest : public ::testing::Test {
 protected:
  // Document order keys read the fiscal year, and clearing the install record makes compositions
  // that depend on it start from empty settings.
  void SetUp() override {
    SetFiscalYear2024();
    DataInstallRecord = {};
  }
  // Both globals are reset so later tests do not see this fixture's values.
  void TearDown() override {
    FiscalYearBounds = {};
    DataInstallRecord = {};
  }
  test::tFakeUi ui;
};

// --- every file code -----------------------------------------------------------

struct tCase {
  std::string Code;
  std::vector<tValue> Values;
  // Keys[0] is index 1's key, already padded as stored.
  std::vector<std::string> Keys;  // index 1 on, windows-1250
};

// Document identifications: year, month, series (4, right-aligned), number.
const std::string kDoc = "202403  BV00012";
const std::string kCash = "202403  PP00005";
const std::string kIssued = "202403FV2400012";
const std::string kReceived = "202403DF2400007";

// Each key is built from upper-cased text with accents folded, except Č Ř Š Ž, and zero-padded
// numbers. Roz with SE 311 and AE 5 gives "311005". A date " 2. 4.2024" becomes "0020240402", and
// an unpaid amount of 1000 becomes 2147483647 − 1000 = "2147482647.00" right-aligned in 20
// characters.
std::vector<tCase> EveryFileCase() {
  return {
      {"Roz",
       {Num("SE", 311), Num("AE", 5), Txt("NAZ_UCT", "Odběratelé"), Txt("STAT_ANAL", "A.I.1")},
       {"311005", Fit("ODBERATELE", 30) + "311005", Fit("A.I.1", 10) + "311005"}},
      {"DPH_",
       {Num("DRUH_ZDPL", 21), Txt("NAZEV_ZDPL", "Tuzemské plnění")},
       {"021", Fit("TUZEMSKE PLNENI", 70) + "021"}},
      {"Stre", {Num("STRED", 123456), Txt("NAZ_STRED", "Výroba")}, {"12345", Fit("VYROBA", 30) + "12345"}},
      {"DrDo", {Num("CIS_DR_DOKL", 7), Txt("POPIS_DR_DOKL", "Banka")}, {"0007", Fit("BANKA", 30) + "0007"}},
      {"MENY", {Txt("Mena", "eur")}, {"EUR"}},
      {"KURZ", {Txt("Mena", "usd"), Num("ZeDneL", 20240305)}, {"USD0020240305", "20240305USD"}},
      {"EXAD",
       {Txt("MESTO_FIRM", "Plzeň"), Txt("NAZ_FIRM1", "Čížek a syn"), Txt("MATCH_CODE", "cizek"),
        Txt("PSC_FIRM", "301 00"), Txt("ICO", "12345678"), Txt("DIC_FIRM", "cz12345678"),
        Txt("PRIJEM1", "Jan"), Txt("PRIJEM3", "Nový"), Txt("PRIJEM4", "x"), Txt("SPZvozu", "1p2 3456"),
        Txt("SIPO", "987")},
       {Fit("PLZEN", 25), Fit("ČIŽEK A SYN", 30), Fit("CIZEK", 10), Fit("301 00", 10), Fit("12345678", 10),
        Fit("CZ12345678", 15), Fit("JAN", 30) + Fit("", 30) + Fit("NOVY", 30) + Fit("X", 30),
        Fit("1P2 3456", 10) + Fit("CIZEK", 10), Fit("987", 20) + Fit("CIZEK", 10)}},
      {"VLAD",
       {Txt("MATCH_CODE", "vlastni"), Txt("NAZ_FIRM1", "Řemesla s.r.o.")},
       {Fit("VLASTNI", 10), Fit("ŘEMESLA S.R.O.", 30)}},
      {"UDHL", {Num("PRIZNAK", 1), Txt("IDENTIFIKACE", kDoc)}, {"1" + kDoc, "10001  BV00012"}},
      {"UDPO",
       {Num("PRIZNAK", 2), Txt("IDENTIFIKACE", kDoc), Num("RADEK", 3), Num("SU", 221), Num("AE", 1),
        Txt("VS1", "vs123"), Num("SALDO_PAR_Year", 2024), Txt("ZAKAZKA", "zak1"), Num("STREDISKO", 42),
        Txt("POZNAMKA", "Úhrada")},
       {"2" + kDoc + "00003", "221001" + Fit("VS123", 15) + "S",
        Fit("ZAK1", 10) + "221001" + "00042" + Fit("VS123", 15) + Fit("UHRADA", 30)}},
      {"UKoH",
       {Txt("IDENTIFIKACE", "202403  KO00007"), Txt("POZNAMKA", "Zápočet"), Txt("ZAKAZKA", "z9")},
       {"202403  KO00007", "0001  KO00007", Fit("ZAPOČET", 30) + Fit("Z9", 10) + "202403  KO00007"}},
      {"UKoP",
       {Txt("IDENTIFIKACE", "202403  KO00007"), Num("RADEK", 12), Txt("KLICVSTUPU", "klíč"), Txt("VS1", "77"),
        Txt("POZNAMKA", "pozn")},
       {"202403  KO0000700012",
        Fit("klíč", 15) + Fit("77", 15) + Fit("POZN", 30) + "202403  KO00007" + "00012",
        Fit("77", 15) + Fit("POZN", 30) + Fit("klíč", 15) + "202403  KO00007" + "00012"}},
      {"UPLP",
       {Num("PrijataPlatba", 1), Txt("Rok", "2024"), Num("Cislo", 15),
        Txt("SUBJEKT_DD_NAZ_FIRM1", "Nováková"), Txt("SUBJEKT_DD_MATCH_CODE", "nov"), Txt("VS", "555"),
        Txt("IDENTIFIKACE", kDoc), Num("RADEK", 4)},
       {"120240000000015",
        "1" + Fit("Nováková", 30) + Fit("nov", 10) + Fit("555", 15) + "2024" + "0000000015",
        kDoc + "00004" + Fit("555", 15)}},
      {"UDHH",
       {Num("UH_PRIZNAK", 1), Txt("UH_IDENTIFIKACE", "2024"), Num("PORADI", 3)},
       {"1" + Fit("2024", 15) + "0000000003"}},
      {"UDPH",
       {Num("UR_PRIZNAK", 1), Txt("UR_IDENTIFIKACE", kDoc), Num("PORADI", 3), Num("UR_RADEK", 2)},
       {"1" + kDoc + "0000000003" + "00002"}},
      {"PSC_",
       {Txt("PSC", "301 00"), Txt("Mesto", "Plzeň")},
       {Fit("301 00", 10) + Fit("PLZEN", 25), Fit("PLZEN", 25) + Fit("301 00", 10)}},
      {"Reg_",
       {Txt("Region", "plz"), Txt("Nazev", "Plzeňský")},
       {Fit("PLZ", 8), Fit("PLZENSKY", 30) + Fit("PLZ", 8)}},
      {"Stat",
       {Txt("Nazev", "Česko"), Txt("ZkratkaDoDIC", "cz")},
       {Fit("ČESKO", 30), "CZ" + Fit("ČESKO", 30)}},
      {"UDoT", {Num("Cislo", 7), Txt("Nazev", "Dotace")}, {"007", Fit("DOTACE", 30) + "007"}},
      {"BANK",
       {Num("KOD", 800), Txt("NAZEV", "Česká spořitelna"), Txt("SWIFT", "giba czpx")},
       {"0800", Fit("ČESKA SPOŘITELNA", 50) + "0800", Fit("GIBA CZPX", 30) + "0800"}},
      {"PrDP",
       {Txt("Zbozi", "7204"), Txt("Nazev", "Odpad")},
       {Fit("7204", 20), Fit("ODPAD", 100) + Fit("7204", 20)}},
      {"SPZ_",
       {Txt("SPZ", "1p1 1111"), Txt("MATCH_CODE_EA", "firma")},
       {Fit("1P1 1111", 10) + Fit("FIRMA", 10), Fit("FIRMA", 10) + Fit("1P1 1111", 10)}},
      {"UKod", {Txt("Kod", "a1"), Txt("Nazev", "Nákup")}, {Fit("A1", 3), Fit("NAKUP", 100) + Fit("A1", 3)}},
      {"UAPV",
       {Txt("STAT_ANAL", "b.ii"), Num("VYKAZ_I_II_III", 2), Num("RADEK", 15), Txt("POPIS", "Pohledávky")},
       {Fit("B.II", 10), "20015", Fit("POHLEDAVKY", 50) + Fit("B.II", 10)}},
      {"POKL", {Num("Pokladna", 12)}, {"0012"}},
      {"POPr", {Num("Cislo", 5), Txt("Nazev", "Příjem hotovosti")}, {"000005", W("PŘI")}},
      {"PCUP", {Num("Cislo", 8), Txt("UCEL_PLATBY", "Nájem")}, {"000008", Fit("NAJEM", 50)}},
      {"PDHl",
       {Txt("Identifikace", kCash), Txt("Firma", "Firma"), Txt("Adresa", "Ulice 1"), Txt("Mesto", "Brno"),
        Txt("Ucel_Platby", "Nájem")},
       {kCash, "  PP00005",
        Fit("FIRMA", 30) + Fit("ULICE 1", 30) + Fit("BRNO", 25) + Fit("NAJEM", 50) + kCash,
        Fit("NAJEM", 50) + Fit("FIRMA", 30) + Fit("ULICE 1", 30) + Fit("BRNO", 25) + kCash}},
      {"PDPo", {Txt("Identifikace", kCash), Num("Radek", 2)}, {kCash + "00002"}},
      {"FAHL",
       {Txt("Identifikace", kIssued), Txt("ODB1a", "Odběratel"), Txt("VAR_SYM", "2024012"),
        Txt("Partner", "odb"), Num("NezaplacenaCastka", 1000)},
       {kIssued, "0001FV2400012", "0" + Fit("ODBERATEL", 30) + Fit("2024012", 10) + "F" + kIssued,
        Fit("2024012", 10), "0" + Fit("2024012", 10) + "F" + kIssued,
        Fit("ODBERATEL", 30) + Fit("ODB", 10) + kIssued, "       2147482647.00" + kIssued}},
      {"FAPO", {Txt("Identifikace", kIssued), Num("Radek", 3)}, {kIssued + "00003"}},
      {"FAFP", {Txt("Identifikace", kIssued), Num("Radek", 4)}, {kIssued + "00004"}},
      {"FKFV", {Num("Cislo", 3)}, {"0003"}},
      {"FCFP", {Num("CisloFP", 12), Txt("Nazev", "Služba")}, {"000012", Fit("SLUŽBA", 50) + "000012"}},
      {"FaUF",
       {Txt("IdentifikaceFa", kIssued), Txt("IdentifikaceUD", kDoc), Num("RadekUD", 3), Num("TYP", 1),
        Txt("MENA", "eur"), Txt("ODBERATEL_NAZ_FIRM1", "Odběratel"), Txt("ODBERATEL_MATCH_CODE", "odb"),
        Txt("CisloFa", "2024012")},
       {kIssued + kDoc + "00003", "1EUR" + Fit("ODBERATEL", 30) + Fit("ODB", 10) + Fit("2024012", 10)}},
      {"FaZF",
       {Txt("IdentifikaceFa", kIssued), Txt("IdentifikaceZFa", "202402ZF2400003"), Txt("DokladUhrady", kDoc),
        Num("RadekUhrady", 2), Txt("HS", "hs1"), Txt("Partner", "odb")},
       {kIssued + "202402ZF2400003" + kDoc + "00002", Fit("HS1", 18) + Fit("ODB", 10),
        "202402ZF2400003" + kIssued + kDoc + "00002"}},
      {"LFHL",
       {Txt("IDENTIFIKACE", kReceived), Txt("NAZ_FIRM1_DOD", "Dodavatel"), Txt("VAR_SYM", "777"),
        Txt("DATUM_SPLATNOSTI", "15. 4.2024"), Txt("MATCH_DODAV", "dod")},
       {kReceived, "0001DF2400007", "1" + Fit("DODAVATEL", 30) + Fit("777", 10) + "     " + kReceived,
        Fit("777", 10), "0020240415" + kReceived, "1" + Fit("777", 10) + kReceived,
        Fit("DODAVATEL", 30) + Fit("DOD", 10) + kReceived, "       2147483647.00" + kReceived}},
      {"LFPO",
       {Txt("IDENTIFIKACE", kReceived), Num("RADEK", 2), Txt("ZALOHA_IDENTIFIKACE", "202402ZD2400001"),
        Txt("ZALOHA_DOKLADUHRADY", kDoc), Num("ZALOHA_RADEKUHRADY", 4)},
       {kReceived + "00002", "202402ZD2400001" + kReceived + "00002" + kDoc + "00004"}},
      {"LKFD", {Num("CISLO", 2)}, {"0002"}},
      {"LCFP", {Num("CISLO_LP", 9), Txt("NAZEV", "Materiál")}, {"000009", Fit("MATERIAL", 30) + "000009"}},
      {"LBPU",
       {Txt("CISLO_BPU", "202403  PU00021"), Num("RADEK_BPU", 3), Txt("IDENTIFIKACE_FA", kReceived),
        Txt("CISLO_FA", "fa-77"), Txt("CISLO_BPU_KUMULACE", "202403  PU00020")},
       {"0002100003", kReceived + "0002100003", Fit("fa-77", 15) + "0002100003", "000200002100003"}},
      {"LFUF",
       {Txt("IDENTIFIKACE_FA", kReceived), Txt("IDENTIFIKACE_UD", kDoc), Num("RADEK_UD", 5), Num("TYP", 2),
        Txt("DODAVATEL_NAZ_FIRM1", "Dodavatel"), Txt("DODAVATEL_MATCH_CODE", "dod"), Txt("CISLO_FA", "fa-77"),
        Txt("DATUM", " 2. 4.2024")},
       {kReceived + kDoc + "00005",
        "2   " + Fit("DODAVATEL", 30) + Fit("DOD", 10) + Fit("FA-77", 10) + "0020240402"}},
      {"LBPT", {Num("CISLO", 17)}, {"017"}},
      {"LSPK", {Txt("IDENTIFIKACE", kReceived), Txt("DATUM", "30. 4.2024")}, {kReceived + "0020240430"}},
      {"BaPr", {Num("Cislo", 7), Txt("Nazev", "Poplatky")}, {"007", Fit("POPLATKY", 30)}},
      {"UPRH", {LongAt(0, 12), TextAt(4, "Případ")}, {"00012", Fit("PŘIPAD", 50) + "00012"}},
      {"UPRR", {LongAt(0, 12), LongAt(4, 3)}, {"0001200003"}},

      // Files of the suite's other modules.
      {"MUDH", {ByteAt(0, 1), TextAt(1, kDoc)}, {"1" + kDoc, "10001  BV00012"}},
      {"MUDP",
       {ByteAt(0, 2), TextAt(1, kDoc), LongAt(17, 3), WordAt(42, 221), WordAt(44, 1), LongAt(46, 42),
        TextAt(50, "zak1"), TextAt(93, "vs123"), TextAt(109, "Úhrada"), WordAt(181, 5)},
       {"2" + kDoc + "00003", "221001" + Fit("VS123", 15) + "S",
        Fit("ZAK1", 10) + "221001" + "00042" + Fit("VS123", 15) + Fit("UHRADA", 30)}},
      {"UZPP",
       {TextAt(0, "a1"), TextAt(68, "b2"), TextAt(110, "c3"), LongAt(126, 9)},
       {Fit("a1", 15) + Fit("b2", 15) + Fit("c3", 15) + "00009",
        Fit("b2", 15) + Fit("a1", 15) + Fit("c3", 15) + "00009"}},
      {"SKMJ", {TextAt(4, "ks"), TextAt(8, "Kusy")}, {"KS ", Fit("KUSY", 30)}},
      {"SKSK",
       {TextAt(0, "zbozi1"), TextAt(17, "Šroub"), TextAt(737, "dodavatel"), TextAt(1353, "ean")},
       {Fit("ZBOZI1", 14), Fit("ŠROUB", 30) + Fit("ZBOZI1", 14), Fit("DODAVATEL", 30),
        Fit("EAN", 10) + Fit("ZBOZI1", 14)}},
      {"SKZA",
       {WordAt(36, 3), TextAt(0, "z1"), TextAt(15, "k2"), TextAt(95, "název"), TextAt(158, "alt"),
        TextAt(321, "ean")},
       {"0003" + Fit("Z1", 14) + Fit("K2", 20), Fit("Z1", 14) + Fit("K2", 20) + "0003",
        Fit("NAZEV", 30) + Fit("Z1", 14) + Fit("K2", 20) + "0003",
        "0003" + Fit("ALT", 30) + Fit("K2", 20) + Fit("Z1", 14), Fit("K2", 20) + Fit("Z1", 14) + "0003"}},
      {"SKLA", {WordAt(4, 12)}, {"0012"}},
      {"STPO", {WordAt(4, 3)}, {"03"}},
      {"STPS", {WordAt(4, 12), WordAt(37, 3)}, {"001203"}},
      {"SDHl",
       {TextAt(4, "202403  PR00001"), TextAt(189, "Dodavatel"), TextAt(178, "mc"), TextAt(367, " 5. 3.2024"),
        TextAt(722, " 7. 3.2024"), ByteAt(22, 1)},
       {"202403  PR00001", "0001  PR00001", Fit("DODAVATEL", 30) + Fit("MC", 10) + "20240305"}},
      {"SDPo",
       {TextAt(4, "202403  PR00001"), LongAt(20, 7), WordAt(421, 5), TextAt(264, "z1"), TextAt(279, "k2"),
        LongAt(26, 99), ByteAt(425, 2), DoubleAt(335, 10.004), DoubleAt(383, 10)},
       {"202403  PR0000100007", "0005" + Fit("Z1", 14) + Fit("K2", 20) + "0000000099", "000500P"}},
      {"SVDH",
       {TextAt(0, "202403 RVY00003"), TextAt(151, "odb"), WordAt(26, 4), TextAt(605, " 1. 2.2024"),
        TextAt(162, "Jméno")},
       {"202403 RVY00003", "0001 RVY00003", Fit("ODB", 10), "04" + Fit("ODB", 10),
        "20240201" + Fit("JMENO", 30)}},
      {"SVDP",
       {TextAt(4, "202403  VY00003"), LongAt(20, 2), TextAt(230, "odb"), TextAt(33, "z1"),
        TextAt(241, " 1. 2.2024"), WordAt(190, 3)},
       {"202403  VY0000300002", Fit("ODB", 10) + Fit("Z1", 14) + "20240201" + "202403  VY00003" + "00002",
        Fit("Z1", 14) + "0003" + Fit("ODB", 10) + "20240201" + "202403  VY00003" + "00002"}},
      {"SObH", {TextAt(0, "202403  OB00044"), TextAt(422, "sk1")}, {"202403  OB00044", "SK1 00044"}},
      {"SObR", {TextAt(4, "202403  OB00044"), LongAt(25, 6)}, {"202403  OB0004400006"}},
      {"LFFP", {TextAt(0, "202403  LF00001"), LongAt(16, 2)}, {"202403  LF0000100002"}},
      {"SKCD", {LongAt(4, 77)}, {"0000000077"}},
      {"SKDA", {LongAt(0, 77), TextAt(4, "z1")}, {"0000000077" + Fit("Z1", 14)}},
      {"MKAR",
       {ByteAt(490, 1), WordAt(62, 3), TextAt(0, "z1"), TextAt(15, "sk")},
       {"103" + Fit("Z1", 14) + Fit("SK", 4), Fit("Z1", 14) + Fit("SK", 4),
        Fit("SK", 4) + "103" + Fit("Z1", 14)}},
      {"MPOH",
       {WordAt(0, 3), TextAt(2, "z1"), TextAt(17, "sk"), LongAt(156, 5)},
       {"03" + Fit("Z1", 14) + Fit("SK", 4) + "0000000005"}},
      {"UPAP",
       {TextAt(0, "b.ii"), TextAt(14, "Popis")},
       {Fit("B.II", 10), Fit("POPIS", 50) + Fit("B.II", 10)}},
  };
}

// Codes whose keys their own file types build elsewhere.
const std::set<std::string> kOwnKeyTypes = {"ZaPo", "Zaka", "SKTG", "SDEA", "FORM"};

// The catalogue's key table of a code; the two files outside the catalogue
// key one and two indexes.
tKeyTable KeysOfCode(const std::string& code, int& count) {
  // Codes without a catalogue entry return a zeroed table and count 0, which callers replace with
  // their own count.
  tKeyTable keys{};
  count = 0;
  if (const tFileCatalogEntry* entry = FindFileCatalogEntry(code, true)) {
    keys = KeyTableOf(*entry);
    count = KeyCountOf(*entry);
  }
  return keys;
}

// Builds each case's record, compares the key of every index and checks that no key is longer than
// its catalogue column. Then every catalogue code except those with their own key types must have
// a case.
TEST_F(FileKeysTest, EveryFileCodeGivesItsKeyForEveryIndex) {
  std::set<std::string> covered;
  for (const tCase& c : EveryFileCase()) {
    SCOPED_TRACE(c.Code);
    covered.insert(c.Code);
    int count = 0;
    const tKeyTable keys = KeysOfCode(c.Code, count);
    // SObH and SObR have no catalogue entry; their cases list two keys and one key.
    if (count == 0) count = c.Code == "SObH" ? 2 : 1;  // SObH, SObR: no catalogue entry
    ASSERT_EQ(static_cast<int>(c.Keys.size()), count) << "one expected key per index";
    const std::vector<unsigned char> rec = MakeRecord(c.Code, c.Values);
    for (int k = 1; k <= count; ++k) {
      SCOPED_TRACE("index " + std::to_string(k));
      const std::string key = Key(c.Code, k, rec);
      // Both sides are converted to UTF-8 so a failure shows readable text.
      EXPECT_EQ(ToUtf8(key), ToUtf8(c.Keys[static_cast<std::size_t>(k - 1)]));
      // Some entries give no column length for an index, and those are not length-checked.
      if (keys[k].Length > 0) {
        EXPECT_LE(key.size(), keys[k].Length) << "longer than the key column";
      }
    }
  }
  // Every code of the catalogue has its case.
  for (auto list : {FileCatalogue(), FilesWithOwnKeyTables()})
    for (const tFileCatalogEntry& entry : list) {
      const std::string code(entry.Code);
      if (!kOwnKeyTypes.contains(code)) {
        EXPECT_TRUE(covered.contains(code)) << code << " has no case";
      }
    }
}

// A field update rebuilds only the keys that may read its fields: every
// field whose change changes a key must be named as read by that key.
TEST_F(FileKeysTest, AKeyChangedByAFieldReadsThatField) {
  // For each dictionary record, every field is set in turn to three other values. Whenever that
  // changes a key, FileKeyReadsField must name the field for that index. Three values are tried so
  // at least one differs from the case's own value.
  for (const tCase& c : EveryFileCase()) {
    SCOPED_TRACE(c.Code);
    const tRecordIndexRow* row = FindRecordIndexRow(c.Code);
    // The other modules' positional files have no field list to sweep.
    if (!row || !row->Describe) continue;
    int count = 0;
    KeysOfCode(c.Code, count);
    // Codes outside the catalogue are swept on index 1 alone.
    if (count == 0) count = 1;
    const std::vector<unsigned char> rec = MakeRecord(c.Code, c.Values);
    const tFieldList fields = test::DescribedFields(row->Describe);
    // Offsets are found by summing widths in list order, which matches the record because the
    // widths add up to its length.
    int offset = 0;
    for (const tFieldNode& field : fields) {
      const std::string type(field.TypeName.view());
      const int at = offset;
      offset += FieldWidthOfTypeName(type);
      // A field that would run past the buffer ends the sweep for this code.
      if (at + FieldWidthOfTypeName(type) > static_cast<int>(rec.size())) break;
      const std::string name(field.Name.view());
      // Texts try a word, a date-like string and empty; numbers try 7, 0 and 123456.
      const std::vector<tValue> others = StringLengthOfTypeName(type) > 0
                                             ? std::vector<tValue>{Txt(name, "Qx7"), Txt(name, " 2. 3.2023"),
                                                                   Txt(name, "")}
                                             : std::vector<tValue>{Num(name, 7), Num(name, 0), Num(name, 123456)};
      for (const tValue& other : others) {
        // Each trial starts from the unchanged record, so only this field differs.
        std::vector<unsigned char> changed = rec;
        Write(changed, at, type, other);
        for (int k = 1; k <= count; ++k)
          if (Key(c.Code, k, changed) != Key(c.Code, k, rec)) {
            EXPECT_TRUE(FileKeyReadsField(c.Code, static_cast<std::int16_t>(k), name))
                << "index " << k << " changes with " << name;
          }
      }
    }
  }
}

// Field names match regardless of case. An index outside the file's keys reads nothing. A code
// with one composition, or read by byte position, counts every field, and so does an unknown code.
TEST_F(FileKeysTest, TheFieldsAKeyReads) {
  struct tRow {
    const char* code;
    int index;
    const char* field;
    bool reads;
  } rows[] = {
      {"LBPU", 1, "CISLO_BPU", true},
      {"LBPU", 1, "cislo_bpu", true},  // field names compare as the field list does
      {"LBPU", 1, "RADEK_BPU", true},
      {"LBPU", 2, "IDENTIFIKACE_FA", true},
      {"LBPU", 3, "IDENTIFIKACE_FA", false},
      {"LBPU", 4, "CISLO_BPU_KUMULACE", true},
      {"LBPU", 1, "IMPORT_BANKA", false},
      {"LBPU", 4, "DATUM_BANKA", false},
      {"LBPU", 7, "CISLO_BPU", false},   // no such index: no key
      {"MENY", 5, "Mena", true},         // one composition for every index
      {"SKMJ", 1, "anything", true},     // read by byte position
      {"NEZNAMY", 1, "anything", true},  // an unknown code: any field may count
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(std::string(r.code) + " " + std::to_string(r.index) + " " + r.field);
    EXPECT_EQ(FileKeyReadsField(r.code, static_cast<std::int16_t>(r.index), r.field), r.reads);
  }
}

// --- single rules ---------------------------------------------------------------

TEST_F(FileKeysTest, IndexMinusOneNormalisesATypedText) {
  // With index -1 the pointer is a typed Str, not a record. It is upper-cased with accents folded
  // except Č Ř Š Ž, spaces are kept, and the code is ignored: "žluťoučký kůň čeří" becomes
  // "ŽLUTOUČKY KUN ČEŘI".
  struct Row {
    const char* name;
    const char* code;
    const char* text;  // UTF-8
    const char* key;
  } const rows[] = {
      {"small letters and a trailing space", "MENY", "abc ", "ABC "},
      {"empty", "EXAD", "", ""},
      {"accents folded, Č Ř Š Ž kept", "EXAD", "žluťoučký kůň čeří", "ŽLUTOUČKY KUN ČEŘI"},
      {"the code plays no part", "QQQQ", "abc ", "ABC "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Str typed(FromUtf8(row.text));
    // The result is converted to UTF-8 to compare with the readable expectation.
    EXPECT_EQ(ToUtf8(BuildFileKey(row.code, -1, &typed)), row.key);
  }
}

// Whenever there is no composition to apply, the key is a single CR: index 0, an index past the
// file's keys, a negative index other than -1, an unknown code, a file that builds its own keys,
// or a null record.
TEST_F(FileKeysTest, WithoutACompositionTheKeyIsOneCarriageReturn) {
  const std::vector<unsigned char> rec = MakeRecord("KURZ", {Txt("Mena", "usd"), Num("ZeDneL", 20240305)});
  struct Row {
    const char* name;
    const char* code;
    int index;
  } const rows[] = {
      {"index 0", "KURZ", 0},
      {"an index beyond the file's keys", "KURZ", 3},
      {"index 10", "EXAD", 10},
      {"a negative index other than -1", "UDPO", -2},
      {"an unknown code", "QQQQ", 1},
      {"job sheets build their own keys", "ZaPo", 1},
      {"goods categories build their own keys", "SKTG", 1},
      {"dealers build their own keys", "SDEA", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Key(row.code, row.index, rec), "\r");
  }
  EXPECT_EQ(BuildFileKey("KURZ", 1, nullptr).str(), "\r") << "no record";
}

// MENY uses one composition for every index. SKMJ is split only between index 1, the unit code,
// and every other index, the name.
TEST_F(FileKeysTest, OneCompositionServesEveryIndex) {
  const std::vector<unsigned char> meny = MakeRecord("MENY", {Txt("Mena", "eur")});
  const std::vector<unsigned char> skmj = MakeRecord("SKMJ", {TextAt(4, "ks"), TextAt(8, "Kusy")});
  for (int index : {-5, 0, 1, 2, 9, 300}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Key("MENY", index, meny), "EUR");
    // Index 1 gives the three-character unit; every other index, negative and large ones included,
    // gives the 30-character name.
    EXPECT_EQ(Key("SKMJ", index, skmj), index == 1 ? "KS " : Fit("KUSY", 30));
  }
}

// Numbers are zero-padded to the rule's width, with a minus placed before the zeros: -5 in five
// places is "-0005". Whether a longer number is kept whole or cut depends on the code.
TEST_F(FileKeysTest, NumbersKeepTheirSignAndCutWhereTheRuleSays) {
  struct Row {
    const char* name;
    const char* code;
    std::vector<tValue> values;
    int index;
    std::string key;
  } const rows[] = {
      {"a negative longint keeps its minus in front", "UPRH", {LongAt(0, -5)}, 1, "-0005"},
      {"a longer number keeps all its digits", "UPRH", {LongAt(0, 1234567)}, 1, "1234567"},
      {"a six-digit cost centre keeps its first five", "Stre", {Num("STRED", 123456)}, 1, "12345"},
      {"a negative cost centre", "Stre", {Num("STRED", -12)}, 1, "-0012"},
      {"a document kind gets leading zeros", "DrDo", {Num("CIS_DR_DOKL", 7)}, 1, "0007"},
      {"a longer document kind is cut", "DrDo", {Num("CIS_DR_DOKL", 12345)}, 1, "1234"},
      {"an account over 999 shifts, then the key is cut",
       "Roz",
       {Num("SE", 1234), Num("AE", 5)},
       1,
       "123400"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Key(row.code, row.index, MakeRecord(row.code, row.values)), row.key);
  }
}

// The same date 20240305 fills ten places in index 1 and eight in index 2.
TEST_F(FileKeysTest, ExchangeRateDateIsTenDigitsFirstAndEightSecond) {
  const std::vector<unsigned char> rec = MakeRecord("KURZ", {Txt("Mena", "usd"), Num("ZeDneL", 20240305)});
  EXPECT_EQ(Key("KURZ", 1, rec), "USD0020240305");
  EXPECT_EQ(Key("KURZ", 2, rec), "20240305USD");
}

// UDPO index 2 ends with S when any time-stamp word of SALDO_PAR is non-zero and with N when all
// six are zero.
TEST_F(FileKeysTest, PairingMarkIsSWhenAnyOfTheSixWordsIsSet) {
  const char* const words[] = {"SALDO_PAR_Year", "SALDO_PAR_Month", "SALDO_PAR_Day",
                               "SALDO_PAR_Hour", "SALDO_PAR_Min",   "SALDO_PAR_Sec"};
  const std::vector<tValue> base = {Num("SU", 221), Num("AE", 1), Txt("VS1", "1")};
  EXPECT_EQ(Key("UDPO", 2, MakeRecord("UDPO", base)).back(), 'N') << "all six zero";
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(words[i]);
    std::vector<tValue> values = base;
    values.push_back(Num(words[i], 1));
    EXPECT_EQ(Key("UDPO", 2, MakeRecord("UDPO", values)).back(), 'S');
    // The other modules' line file reads the same six words by position.
    EXPECT_EQ(Key("MUDP", 2, MakeRecord("MUDP", {WordAt(171 + 2 * i, 1)})).back(), 'S');
  }
  EXPECT_EQ(Key("MUDP", 2, MakeRecord("MUDP", {})).back(), 'N');
}

TEST_F(FileKeysTest, PaidFlagOfTheInvoiceHeaders) {
  struct Row {
    const char* name;
    const char* code;
    std::vector<tValue> values;
    char flag;
  } const rows[] = {
      {"a tenth of a hundredth outstanding is paid", "FAHL", {Num("NezaplacenaCastka", 0.001)}, '1'},
      {"10 outstanding is unpaid", "FAHL", {Num("NezaplacenaCastka", 10)}, '0'},
      {"fully paid whatever is outstanding",
       "FAHL",
       {Num("PLNE_UHRAZENO", 1), Num("NezaplacenaCastka", 10)},
       '1'},
      {"foreign currency: the foreign amount alone, unpaid",
       "FAHL",
       {Txt("NazevMeny", "EUR"), Num("NezaplacenaCastka", 0), Num("NEZAPLACENO_CIZI_MENA", 5)},
       '0'},
      {"foreign currency: the foreign amount alone, paid",
       "FAHL",
       {Txt("NazevMeny", "EUR"), Num("NezaplacenaCastka", 10), Num("NEZAPLACENO_CIZI_MENA", 0)},
       '1'},
      {"received: nothing outstanding is paid", "LFHL", {Num("CASTKA_NEZAPL", 0.004)}, '1'},
      {"received: outstanding is unpaid", "LFHL", {Num("CASTKA_NEZAPL", 0.01)}, '0'},
      {"received: foreign currency, foreign amount outstanding",
       "LFHL",
       {Txt("NAZEV_MENY", "USD"), Num("CASTKA_NEZAPL", 0), Num("NEZAPLACENO_CIZI_MENA", 3)},
       '0'},
      {"received: foreign currency, foreign amount settled",
       "LFHL",
       {Txt("NAZEV_MENY", "USD"), Num("CASTKA_NEZAPL", 3), Num("NEZAPLACENO_CIZI_MENA", 0)},
       '1'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<unsigned char> rec = MakeRecord(row.code, row.values);
    // The paid flag's second index differs between issued and received headers.
    const bool issued = std::string_view(row.code) == "FAHL";
    EXPECT_EQ(Key(row.code, 3, rec).front(), row.flag);
    EXPECT_EQ(Key(row.code, issued ? 5 : 6, rec).front(), row.flag);
  }
}

// The amount column holds 2147483647 minus the unpaid amount, rounded to two decimals and
// right-aligned in 20 characters, so a larger debt gives a smaller key and sorts first. −5.5 gives
// 2147483652.50, and 0.125 gives 2147483646.875, shown as 2147483646.88.
TEST_F(FileKeysTest, LargerUnpaidAmountsSortFirst) {
  struct Row {
    const char* name;
    const char* code;
    const char* field;
    double unpaid;
    const char* amountPart;
  } const rows[] = {
      {"nothing unpaid", "FAHL", "NezaplacenaCastka", 0, "       2147483647.00"},
      {"1000 unpaid", "FAHL", "NezaplacenaCastka", 1000, "       2147482647.00"},
      {"overpaid", "FAHL", "NezaplacenaCastka", -5.5, "       2147483652.50"},
      {"rounded at 2 decimals", "LFHL", "CASTKA_NEZAPL", 0.125, "       2147483646.88"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The amount key is index 7 on issued and 8 on received invoices.
    const int index = std::string_view(row.code) == "FAHL" ? 7 : 8;
    EXPECT_EQ(Key(row.code, index, MakeRecord(row.code, {Num(row.field, row.unpaid)})), row.amountPart);
  }
  const std::string small = Key("FAHL", 7, MakeRecord("FAHL", {Num("NezaplacenaCastka", 10)}));
  const std::string large = Key("FAHL", 7, MakeRecord("FAHL", {Num("NezaplacenaCastka", 1000)}));
  EXPECT_LT(large, small);
}

// Empty or short source fields still fill their columns with fixed filler, so later parts of the
// key stay in place.
TEST_F(FileKeysTest, EmptyFieldsKeepTheirColumns) {
  struct Row {
    const char* name;
    const char* code;
    int index;
    std::vector<tValue> values;
    std::string key;
  } const rows[] = {
      {"an empty due date is ten zeros",
       "LFHL",
       5,
       {Txt("IDENTIFIKACE", kReceived)},
       "0000000000" + kReceived},
      {"an empty accumulated order is five spaces",
       "LBPU",
       4,
       {Txt("CISLO_BPU", "202403  PU00021"), Num("RADEK_BPU", 3)},
       "     0002100003"},
      {"a short identification gives a space for its 7th character",
       "FAHL",
       5,
       {Txt("Identifikace", "2024"), Num("PLNE_UHRAZENO", 1)},
       "1" + Fit("", 10) + " 2024"},
      {"an order number shorter than 11 characters gives no number",
       "LBPU",
       1,
       {Txt("CISLO_BPU", "2024"), Num("RADEK_BPU", 3)},
       "00003"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Key(row.code, row.index, MakeRecord(row.code, row.values)), row.key);
  }
}

// POPr index 2 keeps only the first three upper-cased letters, so different names can share one
// key.
TEST_F(FileKeysTest, CaseNamesKeyOnTheirFirstThreeLetters) {
  const std::string a = Key("POPr", 2, MakeRecord("POPr", {Txt("Nazev", "Poplatek bance")}));
  const std::string b = Key("POPr", 2, MakeRecord("POPr", {Txt("Nazev", "popelnice")}));
  EXPECT_EQ(a, "POP");
  EXPECT_EQ(a, b);
}

// The bank cases' name order stopped after three letters: "Poplatek bance"
// and "popelnice" had one key, so the list sorted by name was not sorted.
TEST_F(FileKeysTest, BankCaseNamesKeyOnTheWholeName) {
  // BaPr index 2 keeps the whole upper-cased name in 30 characters, so "POPELNICE" sorts before
  // "POPLATEK BANCE".
  const std::string a = Key("BaPr", 2, MakeRecord("BaPr", {Txt("Nazev", "Poplatek bance")}));
  const std::string b = Key("BaPr", 2, MakeRecord("BaPr", {Txt("Nazev", "popelnice")}));
  EXPECT_EQ(a, Fit("POPLATEK BANCE", 30));
  EXPECT_LT(b, a);
}

// The other modules' document files are read by position; their keys must be
// those of the accounting-document records laid out by the field dictionary.
TEST_F(FileKeysTest, OtherModulesDocumentFilesKeyAsTheAccountingDocuments) {
  // One buffer laid out by the UDHL and UDPO fields is keyed under the positional codes too; equal
  // keys show that the positions read match the dictionary layout.
  const std::vector<unsigned char> header =
      MakeRecord("UDHL", {Num("PRIZNAK", 3), Txt("IDENTIFIKACE", kDoc)});
  const std::vector<unsigned char> line =
      MakeRecord("UDPO", {Num("PRIZNAK", 2), Txt("IDENTIFIKACE", kDoc), Num("RADEK", 17), Num("SU", 604),
                          Num("AE", 100), Num("STREDISKO", 5), Txt("ZAKAZKA", "Z-1"), Txt("VS1", "123"),
                          Txt("POZNAMKA", "Tržba"), Num("SALDO_PAR_Min", 30)});
  // Two indexes are compared for the headers and three for the lines.
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(Key("MUDH", k, header), Key("UDHL", k, header)) << "index " << k;
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(Key("MUDP", k, line), Key("UDPO", k, line)) << "index " << k;
}

// Any four-letter code starting with Roz in any letter case keys like the chart of accounts.
TEST_F(FileKeysTest, AnyChartCodeGivesTheChartKeys) {
  const std::vector<unsigned char> rec =
      MakeRecord("Roz", {Num("SE", 311), Num("AE", 5), Txt("NAZ_UCT", "Odběratelé"), Txt("STAT_ANAL", "x")});
  for (const char* code : {"Rozp", "ROZF", "rozz", "Roz"}) {
    SCOPED_TRACE(code);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(Key(code, k, rec), Key("Rozv", k, rec));
  }
  EXPECT_EQ(Key("rOzn", 2, rec), Fit("ODBERATELE", 30) + "311005");
}

TEST_F(FileKeysTest, InstallationSettingsChooseTheWarehouseCompositions) {
  const std::vector<unsigned char> card = MakeRecord(
      "SKZA", {WordAt(36, 3), TextAt(0, "z1"), TextAt(15, "k2"), TextAt(158, "alt"), TextAt(321, "ean")});
  // On index 4 the setting chooses between the bar code order and the alternative-name order; the
  // rows show "1" and "10" selecting bar codes, and "0", empty and " 1" not.
  const std::string byBarCode = "0003" + Fit("EAN", 30) + Fit("Z1", 14) + Fit("K2", 20);
  const std::string byName = "0003" + Fit("ALT", 30) + Fit("K2", 20) + Fit("Z1", 14);
  struct BarRow {
    const char* setting;
    std::string key;
  } const barRows[] = {{"1", byBarCode}, {"10", byBarCode}, {"0", byName}, {"", byName}, {" 1", byName}};
  for (const BarRow& row : barRows) {
    SCOPED_TRACE(std::string("bar codes \"") + row.setting + "\"");
    DataInstallRecord.SKLAD_CarovyKod = row.setting;
    EXPECT_EQ(Key("SKZA", 4, card), row.key);
  }

  // Header index 3 ends with a date. For a VAT payer, flag byte 22 set to 1 picks the date of
  // taxable supply at 722; otherwise the document date at 367 is used.
  struct DateRow {
    const char* name;
    bool vatPayer;
    int flag;
    const char* date;
  } const dateRows[] = {
      {"VAT payer, flag 1: date of taxable supply", true, 1, "20240307"},
      {"VAT payer, flag 0: document date", true, 0, "20240305"},
      {"not a VAT payer: document date", false, 1, "20240305"},
  };
  for (const DateRow& row : dateRows) {
    SCOPED_TRACE(row.name);
    DataInstallRecord.PlatceDPH = row.vatPayer;
    const std::vector<unsigned char> header = MakeRecord(
        "SDHl",
        {TextAt(367, " 5. 3.2024"), TextAt(722, " 7. 3.2024"), ByteAt(22, row.flag), TextAt(178, "m")});
    EXPECT_EQ(Key("SDHl", 3, header), Fit("", 30) + Fit("M", 10) + row.date);
  }
  DataInstallRecord.PlatceDPH = false;
  // With both dates empty, the date part is the single digit 0 and the name and match columns are
  // 40 spaces.
  EXPECT_EQ(Key("SDHl", 3, MakeRecord("SDHl", {})), Fit("", 40) + "0") << "an empty date is the one digit 0";
}

// SDPo index 3 is the word at 421 in four digits, two more digits, then a mark. A line of a kind
// gets a space. Otherwise byte 425 gives the decimals: at 2 the difference 0.004 rounds to zero
// and gives P, at 3 it gives C, and a negative difference gives P.
TEST_F(FileKeysTest, WarehouseLineMarkAndSalesHeaderDate) {
  struct Row {
    const char* name;
    std::vector<tValue> values;
    std::string key;
  } const rows[] = {
      {"a line of a kind: a space", {WordAt(421, 5), ByteAt(482, 3)}, "000503 "},
      {"difference rounds to zero at 2 decimals: P",
       {WordAt(421, 5), ByteAt(425, 2), DoubleAt(335, 10.004), DoubleAt(383, 10)},
       "000500P"},
      {"the same difference at 3 decimals: C",
       {WordAt(421, 5), ByteAt(425, 3), DoubleAt(335, 10.004), DoubleAt(383, 10)},
       "000500C"},
      {"a negative difference: P", {ByteAt(425, 2), DoubleAt(335, 1), DoubleAt(383, 2)}, "000000P"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Key("SDPo", 3, MakeRecord("SDPo", row.values)), row.key);
  }
  const std::vector<unsigned char> notR =
      MakeRecord("SVDH", {TextAt(0, "202403  VY00003"), TextAt(605, " 1. 2.2024"), TextAt(162, "Jméno")});
  // The identification's eighth character is V, not R, so index 5 carries the name without the
  // date.
  EXPECT_EQ(Key("SVDH", 5, notR), Fit("JMENO", 30)) << "without R at 8 no date";
}

// --- the file type ----------------------------------------------------------------

std::string DataDir() { return tTempWorld::root + "/data/"; }

// The key columns of the table's row of a record number, trailing blanks kept
// as stored.
std::vector<std::string> StoredKeys(const std::string& table, int keyCount, std::int32_t recNo) {
  // Opens the data folder's database read-only and fetches the key columns, named by
  // KeyColumnName, of the row whose W_INDEX_PR equals the record number. Columns are read as blobs
  // so windows-1250 bytes come back unchanged. A missing database, table or row gives an empty
  // vector; sqlite3_finalize and sqlite3_close accept a null handle.
  std::vector<std::string> keys;
  sqlite3* db = nullptr;
  const std::string path = DataDir() + std::string(kDirDatabaseName);
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    std::string sql = "SELECT ";
    for (int k = 1; k <= keyCount; ++k)
      sql += (k > 1 ? ", \"" : "\"") + std::string(KeyColumnName(k).view()) + "\"";
    sql += " FROM \"" + table + "\" WHERE \"W_INDEX_PR\" = ?1";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_int(st, 1, recNo);
      if (sqlite3_step(st) == SQLITE_ROW)
        for (int k = 0; k < keyCount; ++k) {
          const auto* blob = static_cast<const char*>(sqlite3_column_blob(st, k));
          keys.emplace_back(blob ? std::string(blob, static_cast<std::size_t>(sqlite3_column_bytes(st, k)))
                                 : "");
        }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return keys;
}

// Shapes an expected key as the stored columns hold it: cut to the column length, then without
// trailing spaces. Fit("PLZEN", 25) becomes "PLZEN".
std::string Trimmed(std::string key, std::size_t length) {
  key.resize(std::min(key.size(), length));
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

TEST_F(FileKeysTest, RecordsWrittenThroughTheFileTypeCarryTheirKeys) {
  // The table name is the code followed by this fiscal-year folder name, which is how StoredKeys
  // finds it.
  FiscalYearDirName = "2024";
  for (const tCase& c : EveryFileCase()) {
    const tRecordIndexRow* row = FindRecordIndexRow(c.Code);
    if (!row) continue;  // files of other modules: no file type here
    SCOPED_TRACE(c.Code);
    // The Roz case goes through the full code Rozp, which keys like any chart code.
    const std::string code = c.Code == "Roz" ? "Rozp" : c.Code;
    tKeyedFile file(code, DataDir());
    ASSERT_TRUE(file.Init(3, 1)) << file.ErrorNumber << " " << ToUtf8(file.Message);
    EXPECT_EQ(file.KeyCount, static_cast<int>(c.Keys.size()));

    std::vector<unsigned char> rec = MakeRecord(c.Code, c.Values);
    std::int32_t recNo = 0;
    // AddRec hands back the new record number used to find the stored row.
    ASSERT_TRUE(file.AddRec(recNo, rec.data()));
    std::vector<std::string> expected;
    for (int k = 1; k <= file.KeyCount; ++k) expected.push_back(Trimmed(c.Keys[k - 1], file.Keys[k].Length));
    EXPECT_EQ(StoredKeys(code + "2024", file.KeyCount, recNo), expected) << "after AddRec";

    // A rewrite with other fields stores the new keys.
    std::vector<unsigned char> blank = MakeRecord(c.Code, {});
    ASSERT_TRUE(file.PutRec(recNo, blank.data()));
    expected.clear();
    for (int k = 1; k <= file.KeyCount; ++k)
      expected.push_back(Trimmed(Key(code, k, blank), file.Keys[k].Length));
    EXPECT_EQ(StoredKeys(code + "2024", file.KeyCount, recNo), expected) << "after PutRec";
    // The file is closed before the next code opens its own table.
    file.Done();
  }
  FiscalYearDirName = {};
}

TEST_F(FileKeysTest, ATypedValueFindsTheStoredRecord) {
  FiscalYearDirName = "2024";
  tKeyedFile file("MENY", DataDir());
  ASSERT_TRUE(file.Init(3, 1));
  // Stored spellings differ in letter case, but the stored keys are upper-cased.
  for (const char* mena : {"usd", "Eur", "czk"}) {
    std::vector<unsigned char> rec = MakeRecord("MENY", {Txt("Mena", mena)});
    std::int32_t n = 0;
    ASSERT_TRUE(file.AddRec(n, rec.data()));
  }
  const Str typed("eur");
  std::int32_t found = 0;
  // BuildKey(-1) turns the typed "eur" into EUR, which matches the stored key of "Eur" on index 1.
  ASSERT_TRUE(file.FindKey(1, found, file.BuildKey(-1, &typed)));
  std::vector<unsigned char> rec(static_cast<std::size_t>(file.RecordLength), 0);
  ASSERT_TRUE(file.GetRec(found, rec.data()));
  const int at = test::PlaceOf(file.Fields, "Mena").offset;
  ASSERT_GE(at, 0);
  // The field is a length byte followed by the text, which keeps the spelling it was stored with.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data() + at + 1), rec[at]), "Eur");
  file.Done();
  FiscalYearDirName = {};
}

}  // namespace
}  // namespace qir
