/*
 * Checks the two statement readers, ReadStatementCsvCiti2 and ReadStatementCsvCiti. Each test
 * feeds CRLF text through the reader fixture, then compares the flattened headers, items and
 * logged messages with expected strings. Csv and CitiItem build the input lines, and Citi2 and
 * Citi call the readers on the fixture's shared state. Fresh resets that state between cases. The
 * tests run from full good statements through each message that ends reading to warnings, empty
 * files and randomly damaged files.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bank/formats/B__CITI.h"
#include "bank/formats/B__CITI2.h"
#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::CrLf;

// Items joined by commas (UTF-8 in, windows-1250 out).
std::string Csv(const std::vector<std::string>& items) {
  // The separator is added only before the second and later items, so {"a", "b"} gives "a,b", one
  // item gives no comma and an empty vector gives an empty line; the code page conversion runs
  // once on the joined line.
  std::string line;
  for (std::size_t i = 0; i < items.size(); ++i) line += (i ? "," : "") + items[i];
  return FromUtf8(line);
}

// An item line of the other format: the given items, "x" elsewhere, 25 items.
std::string CitiItem(std::vector<std::pair<int, std::string>> set) {
  // Every unset position holds "x", so it reads as present and non-empty; item 1 becomes "2", the
  // kind of an item line, and n is 1-based, so {8, "1.00"} fills items[7] and n must stay within 1
  // to 25.
  std::vector<std::string> items(25, "x");
  items[0] = "2";
  for (auto& [n, v] : set) items[n - 1] = v;
  return Csv(items);
}

class CitiReaderTest : public test::tReaderTest {
 protected:
  // Both helpers pass the fixture's own headers, lines and block, so results are read back through
  // Headers() and Items() after the call.
  bool Citi2() { return ReadStatementCsvCiti2(headers, lines, block); }
  bool Citi() { return ReadStatementCsvCiti(headers, lines, block); }
};

TEST_F(CitiReaderTest, Csv2StatementWithItsItems) {
  // The blank line and the kind-3 line between the second and third items are passed over, and the
  // header still counts 3 items. Closing balance: the -1000.00 opening ("-" sign), minus 250.50
  // (posting code 1), plus 1200.00 (code 2), is -50.50; the 5.00 item of code 5 enters neither
  // total.
  Input(CrLf({
      Csv({"1", "\"0000192000145399\"", "\"DEMO FIRMA\"", "x", "\"29022024\"", "\"05032024\"", "1000.00", "\"-\""}),
      Csv({"2", "a", "b", "c", "\"DOC1\"", "\"05032024\"", "250.50", "1", "\"000000\"", "\"1234567890\"",
           "\"0100\"", "\"0308\"", "\"0012345\"", "\"0000077\"", "\"Novák, s.r.o.\""}),
      Csv({"2", "a", "b", "c", "DOC2", "06032024", "1200", "2", "19", "2000", "12345", " 8 ", "1", "", "B"}),
      "",
      Csv({"3", "ignored"}),
      Csv({"2", "a", "b", "c", "DOC3", "07032024", "5.00", "5", "", "77", "0800", "", "", "", "C"}),
  }));
  // The ternary keeps front() off an empty log when the reading itself failed.
  ASSERT_TRUE(Citi2()) << (ui.log.empty() ? "" : ui.log.front());
  // The streamed text is only evaluated when the check fails, that is on a non-empty log.
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  // The second header field is the statement number; CSV2 headers give none, so it is 0, and dates
  // written DDMMYYYY come out as DD.MM.YYYY.
  EXPECT_EQ(Headers(), (std::vector<std::string>{
                           "000019-2000145399|0|3|2600|DEMO FIRMA|-1000.00|250.50|1200.00|-50.50|29.02.2024|"
                           "05.03.2024"}));
  // Quoted prefix and number come out as 000000-1234567890, while the unquoted 19 and 2000 are
  // joined to 192000. Bank code 0100 reads as 100 but the five-digit 12345 as 0. Symbols lose
  // their leading zeros (0012345 to 12345), and " 8 " is trimmed to 8.
  EXPECT_EQ(Items(),
            (std::vector<std::string>{
                "000019-2000145399|0|1|000000-1234567890|100|Novák, s.r.o.|DOC1|250.50|1|12345|0308|77|"
                "05.03.2024|05.03.2024|",
                "000019-2000145399|0|2|192000|0|B|DOC2|1200.00|2|1|8||06.03.2024|06.03.2024|",
                "000019-2000145399|0|3|77|800|C|DOC3|5.00|5||||07.03.2024|07.03.2024|",
            }));
}

TEST_F(CitiReaderTest, OtherFormatSymbolsFollowThePostingCode) {
  // This format gives the date as 05/03/24 and the statement number 12 in its own item, with a "+"
  // opening balance of 500.00.
  Input(CrLf({
      Csv({"1", "\"0000192000145399\"", "\"DEMO\"", "05/03/24", "\"12\"", "500.00", "\"+\""}),
      CitiItem({{3, "\"Name3\""}, {5, "0000001234567890"}, {6, "0100"}, {7, " \"D7\" "}, {8, "100.00"},
                {13, "05/03/24"}, {14, "05/03/51"}, {15, "4"}, {20, "111"}, {21, "222"}, {22, "0012345"},
                {23, " 0308 "}, {24, ""}, {25, "\"Payer name\""}}),
      CitiItem({{3, "\"Name3\""}, {5, "1234"}, {6, "100"}, {7, "D8"}, {8, "40"}, {13, "06.03.24"},
                {14, "06.03.24"}, {15, "1"}, {20, ""}, {21, ""}, {22, "999"}, {23, "8"}, {24, "0055"},
                {25, "\"\""}}),
      CitiItem({{3, "Other"}, {8, "7"}, {13, "07/03/24"}, {14, "07/03/24"}, {15, "9"}, {20, "1"}, {25, "N"}}),
  }));
  ASSERT_TRUE(Citi()) << (ui.log.empty() ? "" : ui.log.front());
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  // Closing balance: 500.00 minus 40.00 (code 1) plus -100.00 (code 4, whose amount is negated) is
  // 360.00, the same rule as in the CSV2 test. The code-9 item of 7.00 enters neither total.
  EXPECT_EQ(Headers(), (std::vector<std::string>{
                           "000019-2000145399|12|3|2600|DEMO|500.00|40.00|-100.00|360.00||05.03.2024"}));
  // The quoted item 25 names the first line's party, while the empty quoted one and the unquoted
  // "N" leave item 3. The document keeps its blanks and quotes, " 0308 " is trimmed with its zeros
  // kept, and years 51 and 24 read as 1951 and 2024. The specific symbol follows the posting code:
  // 222 from item 21 under code 4, 55 from item 24 under code 1, none under code 9.
  EXPECT_EQ(Items(), (std::vector<std::string>{
                         "000019-2000145399|12|1|000000-1234567890|100|Payer name| \"D7\" |-100.00|4|12345|"
                         "0308|222|05.03.1951|05.03.2024|",
                         "000019-2000145399|12|2|1234|0|Name3|D8|40.00|1|999|8|55|06.03.2024|06.03.2024|",
                         "000019-2000145399|12|3|x|0|Other|x|7.00|9||||07.03.2024|07.03.2024|",
                     }));
}

TEST_F(CitiReaderTest, MessagesThatEndTheReading) {
  // head2 and item2 form a valid CSV2 statement of one item, which the cases combine with the
  // fault under test.
  const std::string head2 = Csv({"1", "\"0000192000145399\"", "N", "x", "01012024", "02012024", "1.00", "+"});
  const std::string item2 = Csv({"2", "a", "b", "c", "D", "02012024", "1.00", "1", "", "1", "0100", "", "", "", "N"});
  struct tCase {
    // Both headers of one account have statement number 0, so the second is a duplicate.
    const char* what;
    // A trailing empty item leaves item 8 missing, while a blank one exists and fails the integer
    // conversion as [].
    bool csv2;
    // A quoted amount is not unquoted for the real conversion; 65535 lies outside 0 to 65534, and
    // a posting code of 256 already fails its conversion.
    std::vector<std::string> lines;
    // In the three-item line, missing items 5 and 6 let reading go on; only the missing amount,
    // item 7, ends it.
    std::vector<std::string> log;
  } cases[] = {
      {"an item before any header",
       true,
       {"9,x", "", "3", "", "", "", item2},
       {"CHYBA: Na řádku č.7 byla indikována položka výpisu, přičemž nebyla uvedena hlavička bankovního výpisu. "
        "| Funkce končí."}},
      {"two headers of one account",
       true,
       {head2, item2, head2, item2},
       {"CHYBA: Bankovní výpis č.0 je duplicitní. | Strukturu nelze zpracovat."}},
      {"a line of three items",
       true,
       {head2, "", "", "", "", "", "2,a,b"},
       {"CHYBA: Neexistuje položka č.5 na řádku 7. | Výpis bude zpracován chybně.",
        "CHYBA: Neexistuje položka č.6 na řádku 7. | Výpis bude zpracován chybně.",
        "CHYBA: Neexistuje položka č.7 na řádku 7. | Funkce končí."}},
      {"a quoted amount",
       true,
       {head2, Csv({"2", "a", "b", "c", "D", "02012024", "\"1.00\"", "1"})},
       {"CHYBA: Položku č.7 na řádku 2 nelze převést na reálné číslo [\"1.00\"]. | Funkce končí."}},
      {"an unreadable opening balance",
       true,
       {Csv({"1", "1", "N", "x", "01012024", "02012024", "1.0.0", "+"})},
       {"CHYBA: Položku č.7 na řádku 1 nelze převést na reálné číslo [1.0.0]. | Funkce končí."}},
      {"a missing posting code",
       true,
       {head2, Csv({"2", "a", "b", "c", "D", "02012024", "1.00", ""})},
       {"CHYBA: Neexistuje položka č.8 na řádku 2. | Funkce končí."}},
      {"an empty posting code",
       true,
       {head2, Csv({"2", "a", "b", "c", "D", "02012024", "1.00", " ", "x"})},
       {"CHYBA: Položku č.8 na řádku 2 nelze převést na celé číslo []. | Funkce končí."}},
      {"an unreadable statement number",
       false,
       {Csv({"1", "1", "N", "01/01/24", "A1", "1.00", "+"})},
       {"CHYBA: Položku č.5 na řádku 1 nelze převést na celé číslo [A1]. | Funkce končí."}},
      {"a statement number out of range",
       false,
       {Csv({"1", "1", "N", "01/01/24", "65535", "1.00", "+"})},
       {"CHYBA: Na řádku č.1 je číslo výpisu mimo rozsah 0 až 65534. | Strukturu nelze zpracovat."}},
      {"a posting code out of range",
       false,
       {Csv({"1", "1", "N", "01/01/24", "1", "1.00", "+"}), CitiItem({{8, "1.00"}, {15, "256"}})},
       {"CHYBA: Položku č.15 na řádku 2 nelze převést na celé číslo [256]. | Funkce končí."}},
      {"a line over 9999 characters",
       true,
       {head2, std::string(10000, 'a')},
       {"CHYBA: Příliš dlouhý záznam. | Funkce končí."}},
  };
  // Fresh clears the fixture so no header or message of one case reaches the next.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Input(CrLf(c.lines));
    EXPECT_FALSE(c.csv2 ? Citi2() : Citi());
    EXPECT_EQ(ui.log, c.log);
  }
}

TEST_F(CitiReaderTest, WarningsAndEmptyFiles) {
  // A header with no items still reads: the warning lets reading go on, account 1 stays as given,
  // both totals are 0.00 and the closing balance equals the -1.00 opening.
  Input(CrLf({Csv({"1", "1", "N", "01/01/24", "3", "1.00", "-"})}));
  EXPECT_TRUE(Citi());
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "CHYBA: VAROVÁNÍ - bankovní výpis č.3 má nulový počet položek. | Funkce pokračuje dále."}));
  EXPECT_EQ(Headers(), (std::vector<std::string>{"1|3|0|2600|N|-1.00|0.00|0.00|-1.00||01.01.2024"}));
  Fresh();
  // Only a blank line and lines of kinds 3 and 9: nothing is stored and nothing is logged, yet the
  // reading succeeds.
  Input("\r\n3,4\r\n9\r\n");
  EXPECT_TRUE(Citi2());
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(Headers().empty());
  // A kind that is no number: the message, and the line is skipped.
  Fresh();
  Input("x\r\n");
  EXPECT_TRUE(Citi2());
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "CHYBA: Položku č.1 na řádku 1 nelze převést na celé číslo [x]. | Výpis bude zpracován chybně."}));
}

// Damaged files end in a message or a clean reading, never a crash or hang.
TEST_F(CitiReaderTest, DamagedFilesEndInAMessageOrACleanReading) {
  // The first item's quoted name holds a comma; good holds a statement of the same shape in the
  // other format.
  const std::vector<std::string> good2 = {
      Csv({"1", "\"0000192000145399\"", "N", "x", "01012024", "02012024", "1.00", "+"}),
      Csv({"2", "a", "b", "c", "D", "02012024", "1.00", "1", "", "1", "0100", "", "", "", "\"N, a\""}),
      Csv({"2", "a", "b", "c", "D", "02012024", "2.00", "2", "", "1", "0100", "", "", "", "N"})};
  const std::vector<std::string> good = {Csv({"1", "1", "N", "01/01/24", "1", "1.00", "+"}),
                                         CitiItem({{8, "1.00"}, {15, "2"}}), CitiItem({{8, "3.00"}, {15, "3"}})};
  // A fixed seed damages the same bytes in every run, so a failing round can be repeated by its
  // number.
  std::mt19937 rng(2600);
  for (int round = 0; round < 60; ++round) {
    std::string bytes = CrLf(round % 2 ? good : good2);
    // Doubling repeats each header, which for CSV2 is already a duplicate statement; failing with
    // a message counts as a proper outcome.
    bytes += bytes;
    const int damage = static_cast<int>(rng() % 7);
    // at is drawn below the size before the damage kind applies, so case 0 always shortens the
    // file; case 4 ignores it.
    const std::size_t at = rng() % bytes.size();
    switch (damage) {
      // Damages: a cut, a NUL byte, byte 26, byte 255, CR-only line ends, a run of 1 << 20 commas
      // that makes one line overlong, and a lone quote that leaves the rest of a line open.
      case 0: bytes.resize(at); break;
      case 1: bytes[at] = '\0'; break;
      case 2: bytes[at] = 26; break;
      case 3: bytes[at] = static_cast<char>(255); break;
      case 4:
        for (char& c : bytes)
          if (c == '\n') c = '\r';
        break;
      case 5: bytes.insert(at, std::string(1 << 20, ',')); break;
      case 6: bytes.insert(at, "\""); break;
    }
    SCOPED_TRACE(round);
    Fresh();
    Input(bytes);
    const bool ok = round % 2 ? Citi() : Citi2();
    // A true result may still carry warnings; only a false one must leave at least one message.
    if (!ok) EXPECT_FALSE(ui.log.empty());
  }
}

}  // namespace
}  // namespace qir
