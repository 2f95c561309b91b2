/*
 * Tests the semicolon column splitter and the two CSV statement readers, 9S and 9G, which use
 * different column orders but share the format-block settings. Settings writes the own-account and
 * marker lines into the block. Lines converts UTF-8 rows into windows-1250 CR LF input. SetUp
 * fixes month 3 and the program date; every header shows 3 as its statement number and 05.03.2024
 * as its statement date.
 */
#include "bank/formats/B__CSAS2.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "shell/FiscalYear.h"
#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::CrLf;

TEST(TakeSemicolonField, Columns) {
  struct tCase {
    // Each row gives the unread text, the field capacity, the expected field and the text left
    // after it.
    const char* name;
    std::string rest;
    std::size_t capacity;
    std::string field, after;
  };
  const tCase cases[] = {
      {"trimmed before the separator", "  a b  ;c", 255, "a b", "c"},
      {"cut after trimming", "  abcdef ;c", 4, "abcd", "c"},
      {"the last column is not trimmed", " c  ", 255, " c  ", ""},
      {"the last column is cut", "abcdef", 4, "abcd", ""},
      {"an empty column", ";x", 255, "", "x"},
      {"nothing left", "", 255, "", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // rest is a view into the row's string, and the call moves it forward.
    std::string_view rest = c.rest;
    EXPECT_EQ(TakeSemicolonField(rest, c.capacity).str(), c.field);
    EXPECT_EQ(std::string(rest), c.after);
  }
}

class Csas2Test : public test::tReaderTest {
 protected:
  void SetUp() override {
    tReaderTest::SetUp();
    Settings("19-2000145399", "ZUCTOV");
    PeriodMonth = 3;
    ProgramDate = " 5. 3.2024";
  }
  // The format's block: the own account and the counter-account marker.
  void Settings(const std::string& account, const std::string& marker) {
    block.Lines.clear();
    // An empty value leaves its line out, which is how the settings test simulates a missing
    // parameter.
    if (!account.empty()) block.Lines.push_back("\"Cislo vlastniho uctu [C1-18]\" \"" + account + "\"");
    if (!marker.empty()) block.Lines.push_back("\"Znacka protiuctu [c6]\" \"" + marker + "\"");
  }
  // UTF-8 lines, written as windows-1250 CR LF text.
  void Lines(const std::vector<std::string>& lines) {
    std::vector<std::string> cp;
    for (const auto& l : lines) cp.push_back(FromUtf8(l));
    Input(CrLf(cp));
  }
};

TEST_F(Csas2Test, Variant9S) {
  // The 9S columns are name, due date, amount, counter-account, date, VS, note, text, KS and SS.
  // The third row omits the last five columns.
  Lines({
      "Název;Splatnost;Částka;Protiúčet;Datum;VS;Poznámka;Text;KS;SS",
      "Dodavatel a.s.;04.03.2024;-1 234,50; 19-123457 / 0800 ;05.03.2024;0000001234;x;Platba "
      "faktury;0308;000501",
      "Odběratel;04.03.2024;250;2000145399/0100;05.03.2024;77;x;;0008",
      "XXXXXXXX skryto;01.03.2024;10,5;123/2010;01.03.2024",
  });
  ASSERT_TRUE(ReadStatementCsvCsas9S(headers, lines, block));
  EXPECT_TRUE(ui.log.empty());
  // Debits are 1234.50, from the one negative amount, and credits are 260.50 = 250 + 10.50.
  EXPECT_EQ(Headers(),
            std::vector<std::string>{"19-2000145399|3|3|800||0.00|1234.50|260.50|0.00||05.03.2024"});
  // The counter-account loses its surrounding spaces and splits at /. An empty text falls back to
  // the name. SS 000501 is written as 501. The negative amount gives code 1 and the others give
  // code 2. The third row's description is its counter-account text.
  EXPECT_EQ(Items(),
            (std::vector<std::string>{
                "19-2000145399|3|1|19-123457|800|Platba "
                "faktury||1234.50|1|0000001234|0308|501|04.03.2024|05.03.2024|",
                "19-2000145399|3|2|2000145399|100|Odběratel||250.00|2|77|0008||04.03.2024|05.03.2024|",
                "19-2000145399|3|3|123|2010|123/2010||10.50|2||||01.03.2024|01.03.2024|"}));
}

TEST_F(Csas2Test, Variant9G) {
  // A no-break space inside -12 345,67 must be read as a thousands separator, giving 12345.67.
  const std::string nbsp = "\u00a0";
  Lines({
      "Datum;Název;x;x;Protiúčet;x;Částka;x;KS;SS;VS;Název 2",
      "05.03.2024;Dodavatel a.s.;;;19-123457/0800;;-12" + nbsp + "345,67;;0308;0000000501;0012;",
      "06.03.2024;;;;;;100;;;;;ZUCTOVANI UROKU ZA 02/2024",
      "07.03.2024;Jiná platba;;;;;+5,00;;;;;",
  });
  Settings("2000145399", "ZUCTOV");
  ASSERT_TRUE(ReadStatementCsvCsas9G(headers, lines, block));
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(Headers(), std::vector<std::string>{"2000145399|3|3|800||0.00|12345.67|105.00|0.00||05.03.2024"});
  // The second row has no counter-account, and its last column is ZUCTOVANI UROKU...; it gets the
  // marker ZUCTOV as account and bank 0. The third row has neither, so its name becomes the
  // counter-account text. Credits are 105.00 = 100 + 5.
  EXPECT_EQ(
      Items(),
      (std::vector<std::string>{
          "2000145399|3|1|19-123457|800|Dodavatel a.s.||12345.67|1|0012|0308|501|05.03.2024|05.03.2024|",
          "2000145399|3|2|ZUCTOV|0|ZUCTOVANI UROKU ZA 02/2024||100.00|2||||06.03.2024|06.03.2024|",
          "2000145399|3|3|Jiná platba|0|Jiná platba||5.00|2||||07.03.2024|07.03.2024|"}));
}

// The own account is required; the marker may be left out, but not given
// too long. A bad setting stops the reading before the file is asked for.
TEST_F(Csas2Test, SettingsOfTheFormatBlock) {
  // Each row gives the two settings, whether each reader succeeds, the one expected message, and
  // the expected second item for 9G.
  struct tCase {
    const char* name;
    std::string account, marker;
    bool read9S, read9G;
    std::string message;
    std::string secondItem9G;
  };
  const std::string missing = "CHYBA: Povinný parametr nenalezen [Cislo vlastniho uctu [C1-18]].";
  // 9S accepts the seven-character marker that stops 9G. Without a marker, 9G takes the first 18
  // characters of the last column, ZUCTOVANI UROKU ZA, as the counter-account.
  const tCase cases[] = {
      {"no account", "", "ZUCTOV", false, false, missing, ""},
      {"account too long", "1234567890123456789", "", false, false,
       "CHYBA: Parametr musí mít délku 1-18[Cislo vlastniho uctu [C1-18]].", ""},
      {"no marker", "2000145399", "", true, true, "",
       "2000145399|3|2|ZUCTOVANI UROKU ZA|0|ZUCTOVANI UROKU ZA 02/2024||100.00|2||||06.03.2024|06.03.2024|"},
      {"marker too long", "2000145399", "ZUCTOVA", true, false,
       "CHYBA: Parametr musí mít délku 1-6[Znacka protiuctu [c6]].", ""},
  };
  const std::vector<std::string> file = {"h", "06.03.2024;;;;;;100;;;;;x",
                                         "06.03.2024;;;;;;100;;;;;ZUCTOVANI UROKU ZA 02/2024"};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool variant9G : {false, true}) {
      Fresh();
      Settings(c.account, c.marker);
      Lines(file);
      // lastRequest is cleared so that a failed read can show no file request was made.
      lastRequest = {};
      const bool read = variant9G ? ReadStatementCsvCsas9G(headers, lines, block)
                                  : ReadStatementCsvCsas9S(headers, lines, block);
      EXPECT_EQ(read, variant9G ? c.read9G : c.read9S);
      if (read) {
        EXPECT_TRUE(ui.log.empty());
        if (variant9G) {
          EXPECT_EQ(Items().at(1), c.secondItem9G);
        }
      } else {
        EXPECT_EQ(ui.log, std::vector<std::string>{c.message});
        EXPECT_TRUE(lastRequest.Title.empty()) << "the file was asked for";
        EXPECT_TRUE(Headers().empty());
      }
    }
  }
}

TEST_F(Csas2Test, ShortAndOddLines) {
  Lines({
      "hlavička",
      "jen jméno",
      "a;b;abc;0800",
      "a;b;1;  ;e;f;g;h;KS  ",
  });
  ASSERT_TRUE(ReadStatementCsvCsas9S(headers, lines, block));
  EXPECT_EQ(Items(),
            (std::vector<std::string>{// Missing columns are empty; a non-number reads as 0.
                                      "19-2000145399|3|1||0|jen jméno||0.00|2||||||",
                                      // A counter-account column under five characters gives no account.
                                      "19-2000145399|3|2||800|a||0.00|2||||b||",
                                      // The last column keeps its trailing spaces.
                                      "19-2000145399|3|3||0|h||1.00|2|f|KS  ||b|e|"}));
}

// A blank line (often the last line of an export) became a 0.00 credit item.
TEST_F(Csas2Test, BlankLinesCarryNoItem) {
  // An empty line and a line of three spaces sit between the two items. The header count of 2
  // shows that both are skipped.
  Lines({"hlavička", "a;b;-5", "", "   ", "c;d;7"});
  ASSERT_TRUE(ReadStatementCsvCsas9S(headers, lines, block));
  const auto items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(Headers().at(0).substr(0, 18), "19-2000145399|3|2|");
}

// The statement date was written in the system's date text (" 5. 3.2024")
// instead of DD.MM.YYYY like every other date in these files.
TEST_F(Csas2Test, StatementDateHasLeadingZeros) {
  Lines({"hlavička", "a;b;1"});
  ASSERT_TRUE(ReadStatementCsvCsas9G(headers, lines, block));
  const std::string header = Headers().at(0);
  EXPECT_EQ(header.substr(header.size() - 11), "|05.03.2024");
}

TEST_F(Csas2Test, FilesWithoutItems) {
  // An empty file yields no statement and no warning.
  Input("");
  EXPECT_TRUE(ReadStatementCsvCsas9S(headers, lines, block));
  EXPECT_TRUE(Headers().empty());
  EXPECT_TRUE(ui.log.empty());

  Fresh();
  Settings("2000145399", "");
  // A file holding only the header line still yields a statement, with zero items. The reader logs
  // a warning but returns true.
  Lines({"hlavička"});
  EXPECT_TRUE(ReadStatementCsvCsas9G(headers, lines, block));
  EXPECT_EQ(Headers(), std::vector<std::string>{"2000145399|3|0|800||0.00|0.00|0.00|0.00||05.03.2024"});
  EXPECT_EQ(ui.log,
            std::vector<std::string>{
                "CHYBA: VAROVÁNÍ - bankovní výpis č.3 má nulový počet položek. | Funkce pokračuje dále."});
}

// Lines of arbitrary bytes, separators and number characters become items;
// nothing is read outside a line.
TEST_F(Csas2Test, ArbitraryBytesInLines) {
  std::mt19937 random(20240305);
  // The alphabet repeats separators and number characters and adds two high bytes and NUL. The NUL
  // is appended separately because std::string built from a literal stops at the first NUL.
  const std::string alphabet = std::string(";;;;;,,,.--  0123456789/XZ\xa0\xe8") + '\0';
  // Each of the 300 random lines after the header line is 0 to 300 characters long.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 300);
  std::vector<std::string> file{"hlavička"};
  for (int n = 0; n < 300; ++n) {
    std::string line;
    for (std::size_t k = length(random); k > 0; --k) line += alphabet[pick(random)];
    file.push_back(line);
  }
  // Both readers must accept the same random file with no log entry and must produce at least one
  // item.
  for (auto read : {&ReadStatementCsvCsas9S, &ReadStatementCsvCsas9G}) {
    Fresh();
    Input(CrLf(file));
    EXPECT_TRUE(read(headers, lines, block));
    EXPECT_TRUE(ui.log.empty());
    EXPECT_FALSE(Items().empty());
  }
}

}  // namespace
}  // namespace qir
