/*
 * Tests the bank parameter routines: ParseBankParamLine splitting one quoted "name" "value" line
 * with its ordered checks, and GetBankParam looking a name up in a TBankParamBlock with length
 * limits and capacity. It also covers the three charge-code tables and LoadBankParametersFile
 * gathering one bank's block from a definition file. Failures are compared against the full logged
 * message, which Tail builds for parse errors.
 */
#include "bank/formats/BankParams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::tFakeUi;

// Full parse error: the given opening, the line number, then a fixed tail naming the definition
// file.
std::string Tail(const std::string& opening, const std::string& lineNumber) {
  return "CHYBA: " + opening + lineNumber +
         " parametrického souboru definice bankovních ústavů [QIR_BANK.INI]. | Funkce končí.";
}

// Checks run in order: the name's opening and closing quotes, a non-blank name, a value present,
// the value's opening and closing quotes, a non-empty value. With normalising on, ASCII letters
// are capitalised and spaces removed while accented letters stay ("Přípona" gives "PříPONA");
// spaces inside the value stay and text after it is ignored.
TEST(ParseBankParamLine, ChecksInOrder) {
  struct tCase {
    const char* name;
    std::string line;  // UTF-8
    bool ok;
    std::string outName, outValue, message;  // message: the opening before the line number
  };
  const tCase cases[] = {
      {"a well-formed line, name normalised", "\"Nazev klienta [C20]\" \"Firma  A\"", true,
       "NAZEVKLIENTA[C20]", "Firma  A", ""},
      {"spaces between name and value", "\"a\"    \"b\"", true, "A", "b", ""},
      {"text after the value is ignored", "\"a\" \"b\" poznámka \"c\"", true, "A", "b", ""},
      {"accents are kept", "\"Přípona [c3]\" \"TXT\"", true, "PříPONA[C3]", "TXT", ""},
      {"no opening quote", "Nazev\" \"b\"", false, "", "",
       "Chybí uvození (\") konstanty parametru na řádku "},
      {"empty line", "", false, "", "", "Chybí uvození (\") konstanty parametru na řádku "},
      {"name not closed", "\"Nazev", false, "", "", "Chybí ukončení (\") konstanty parametru na řádku "},
      {"name of spaces only", "\"   \" \"b\"", false, "", "", "Prázdná konstanta parametru na řádku "},
      {"name alone", "\"Name\"", false, "", "", "Chybí hodnota parametru na řádku "},
      {"name and spaces", "\"Name\"    ", false, "", "", "Chybí hodnota parametru na řádku "},
      {"value not opened", "\"a\" b\"", false, "", "", "Chybí uvození (\") hodnoty parametru na řádku "},
      {"value not closed", "\"a\" \"b", false, "", "", "Chybí ukončení (\") hodnoty parametru na řádku "},
      {"empty value", "\"a\" \"\"", false, "", "", "Prázdná hodnota parametru na řádku "},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tFakeUi ui;
    // Both start as "old" so the cases show that a failure leaves them empty.
    Str name = "old", value = "old";
    EXPECT_EQ(ParseBankParamLine(FromUtf8(c.line), "12", name, value, true), c.ok);
    EXPECT_EQ(ToUtf8(name), c.outName);
    EXPECT_EQ(ToUtf8(value), c.outValue);
    if (c.ok)
      EXPECT_TRUE(ui.log.empty());
    else
      EXPECT_EQ(ui.log, std::vector<std::string>{Tail(c.message, "12")});
  }
}

// Without normalising the name keeps its spaces and case; a line number longer than 8 characters
// is cut to 8 in the message.
TEST(ParseBankParamLine, NameAsWrittenAndLineNumberCut) {
  tFakeUi ui;
  Str name, value;
  EXPECT_TRUE(ParseBankParamLine("\"Nazev klienta [C20]\" \"x\"", "", name, value, false));
  EXPECT_EQ(name, "Nazev klienta [C20]");
  EXPECT_FALSE(ParseBankParamLine("\"a\"", "1234567890", name, value, false));
  EXPECT_EQ(ui.log, std::vector<std::string>{Tail("Chybí hodnota parametru na řádku ", "12345678")});
}

TEST(GetBankParam, Lookups) {
  // Two lines differ only in case and spacing, and lookup normalises both sides, so the first one
  // is found; the "konec" after the last value is not part of it.
  TBankParamBlock block;
  for (const char* line : {"\"Nazev klienta [C20]\" \"PRVNI   Firma\"", "\"NAZEV KLIENTA [C20]\" \"druha\"",
                           "\"prefix jmena vystupniho souboru [c4]\" \"ABCDE\"",
                           "\"Jmeno vstupniho souboru z banky [c]\" \"C:\\Banka\\vypis.gpc\" konec"})
    block.Lines.emplace_back(line);
  struct tCase {
    const char* name;
    std::string request;  // UTF-8
    std::uint16_t min, max;
    bool required;
    std::size_t capacity;
    bool ok;
    std::string value, message;
  };
  // With limits 0, 0 no length is checked and capacity 5 cuts the value to "PRVNI". "ABCDE"
  // against limits 1-4 fails and is reported even for an optional parameter, and "PRVNI   Firma"
  // has 13 characters, under the minimum 20. An accented name does not match its unaccented line,
  // so that parameter is missing.
  const tCase cases[] = {
      {"the first of two lines wins", "Nazev klienta [C20]", 0, 0, true, 255, true, "PRVNI   Firma", ""},
      {"capitals without spaces find a spaced line", "NAZEVKLIENTA[C20]", 0, 0, true, 255, true,
       "PRVNI   Firma", ""},
      {"the value is cut to the capacity", "Nazev klienta [C20]", 0, 0, true, 5, true, "PRVNI", ""},
      {"text after the value is not part of it", "Jmeno vstupniho souboru z banky [c]", 0, 0, false, 79, true,
       "C:\\Banka\\vypis.gpc", ""},
      {"an accented name is another parameter", "Prefix jména výstupního souboru [c4]", 1, 4, false, 255,
       false, "", ""},
      {"too long, also when optional", "Prefix jmena vystupniho souboru [c4]", 1, 4, false, 255, false, "",
       "CHYBA: Parametr musí mít délku 1-4[Prefix jmena vystupniho souboru [c4]]."},
      {"too short", "Nazev klienta [C20]", 20, 20, true, 255, false, "",
       "CHYBA: Parametr musí mít délku 20-20[Nazev klienta [C20]]."},
      {"missing and optional: no message", "Cesta vystupnich souboru [c]", 0, 0, false, 255, false, "", ""},
      {"missing and required", "Identifikacni kod banky [N4]", 4, 4, true, 255, false, "",
       "CHYBA: Povinný parametr nenalezen [Identifikacni kod banky [N4]]."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tFakeUi ui;
    Str value = "old";
    EXPECT_EQ(GetBankParam(block, FromUtf8(c.request), c.min, c.max, c.required, value, c.capacity), c.ok);
    EXPECT_EQ(ToUtf8(value), c.value);
    EXPECT_EQ(ui.log, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
}

// Each catalogue row, given a value of its maximum length (40 when the row sets none), must be
// accepted silently and stored up to its capacity, and its minimum must not exceed that length.
TEST(GetBankParam, EveryCatalogueRowAcceptsAValueOfItsLongestLength) {
  for (const tBankParamUse& use : kBankParamCatalogue) {
    SCOPED_TRACE(ToUtf8(use.Name));
    tFakeUi ui;
    const std::size_t length = use.MaxLength != 0 ? use.MaxLength : 40;
    TBankParamBlock block;
    block.Lines.push_back("\"" + std::string(use.Name) + "\" \"" + std::string(length, '7') + "\"");
    Str value;
    EXPECT_TRUE(GetBankParam(block, use, value));
    EXPECT_EQ(value.size(), std::min<std::size_t>(length, use.Capacity));
    EXPECT_TRUE(ui.log.empty());
    EXPECT_LE(use.MinLength, length);
  }
}

// Kinds 0, 1 and 2 map to three code sets; any other kind, 255 included, gives three spaces.
TEST(ChargeCodes, ByKind) {
  struct tCase {
    std::uint8_t kind;
    const char *sha, *bn, *std;
  };
  const tCase cases[] = {
      {0, "SHA", "BN1", "STD"}, {1, "OUR", "OUR", "OUR"},   {2, "BEN", "BN2", "BEN"},
      {3, "   ", "   ", "   "}, {255, "   ", "   ", "   "},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(ChargeCodeShaOurBen(c.kind), c.sha);
    EXPECT_EQ(ChargeCodeBnOur(c.kind), c.bn);
    EXPECT_EQ(ChargeCodeStdOurBen(c.kind), c.std);
  }
}

const char* const kDefinition =
    "REM definice bankovnich ustavu\r\n"
    "# > 0800/01 Ceska sporitelna\r\n"
    "\"Jmeno vstupniho souboru z banky [c]\" \"C:\\VYPISY\\*.GPC\"\r\n"
    "rem \"uvnitr bloku\"\r\n"
    "bat start.bat\r\n"
    "\r\n"
    "   \"Nazev klienta [C20]\" \"FIRMA               \"   \r\n"
    "# konec\r\n"
    "\"Cesta vystupnich souboru [c]\" \"mimo blok\"\r\n"
    "# > 0100/01 Komercni banka\r\n"
    "\"Nazev klienta [C20]\" \"KB\"\r\n"
    "spatny radek\r\n"
    "# > 3400/0 Union (identifikator o sesti znacich)\r\n"
    "\"Nazev klienta [C20]\" \"UNION\"\r\n"
    "# > 0800/01 znovu\r\n"
    "\"Cesta vystupnich souboru [c]\" \"C:\\VYSTUP\"\r\n"
    "# > 2700/3 HVB\r\n"
    "\"Nazev klienta [C20]\" \"HVB\"\r\n"
    "# > 2700/3 HVB podruhe\r\n"
    "\"Cesta vystupnich souboru [c]\" \"za dalsim otviracem\"\r\n";

// Blocks with the same identifier are joined in file order, and comment, bat and empty lines are
// not stored; stored lines lose their surrounding blanks. The block starts with "zbytek" to show
// loading replaces its content. A bad line fails the load but keeps the lines before it, and an
// identifier with no block loads nothing and succeeds.
TEST(LoadBankParameters, BlockOfTheFormat) {
  const std::string path = test::WriteFixture("QIR_BANK.INI", kDefinition);
  struct tCase {
    const char* name;
    const char* id;
    bool ok;
    std::vector<std::string> lines;
    std::string message;
  };
  const tCase cases[] = {
      {"comments skipped, block closed by \"# \", later block of the same format added",
       "0800/01",
       true,
       {"\"Jmeno vstupniho souboru z banky [c]\" \"C:\\VYPISY\\*.GPC\"",
        "\"Nazev klienta [C20]\" \"FIRMA               \"",
        "\"Cesta vystupnich souboru [c]\" \"C:\\VYSTUP\""},
       ""},
      {"the identifier is trimmed",
       " 0800/01 ",
       true,
       {"\"Jmeno vstupniho souboru z banky [c]\" \"C:\\VYPISY\\*.GPC\"",
        "\"Nazev klienta [C20]\" \"FIRMA               \"",
        "\"Cesta vystupnich souboru [c]\" \"C:\\VYSTUP\""},
       ""},
      {"a bad line stops the loading",
       "0100/01",
       false,
       {"\"Nazev klienta [C20]\" \"KB\""},
       "CHYBA: Chybí uvození (\") konstanty parametru na řádku 12 parametrického souboru definice bankovních "
       "ústavů "
       "[QIR_BANK.INI]. | Funkce končí."},
      // An opener of a six-character identifier gave seven characters ending
      // in the blank before the bank's name, so its block never loaded.
      {"a six-character identifier followed by the name loads its block",
       "3400/0",
       true,
       {"\"Nazev klienta [C20]\" \"UNION\""},
       ""},
      // The opener ends the block it follows and opens nothing itself.
      {"an opener directly inside the block of its identifier does not reopen it",
       "2700/3",
       true,
       {"\"Nazev klienta [C20]\" \"HVB\""},
       ""},
      {"no block", "9999/9", true, {}, ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tFakeUi ui;
    TBankParamBlock block;
    block.Lines.emplace_back("zbytek");
    EXPECT_EQ(LoadBankParametersFile(path, c.id, block), c.ok);
    std::vector<std::string> lines;
    for (const Str& l : block.Lines) lines.push_back(l.str());
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(ui.log, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
}

TEST(LoadBankParameters, MissingFile) {
  // A file that cannot be opened gives false and one open-failure message.
  tFakeUi ui;
  TBankParamBlock block;
  EXPECT_FALSE(LoadBankParametersFile(test::tTempWorld::root + "/none/QIR_BANK.INI", "0800/0", block));
  EXPECT_EQ(ui.log,
            std::vector<std::string>{"CHYBA: Nelze otevřít parametrický soubor definice bankovních ústavů "
                                     "[QIR_BANK.INI]. | Funkce končí."});
}

}  // namespace
}  // namespace qir
