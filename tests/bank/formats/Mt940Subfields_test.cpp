/*
 * Checks MT940 readers whose :86: detail is split into coded subfields (?NN, or ~NN for OberMc),
 * and the envelope readers that take the MT940 text out of SWIFT messages. Statement builds a
 * statement around item lines, Message wraps lines in one message, and the fixture's Csas3, Cob2
 * and Read helpers call a reader, passing a fixed bank code where the reader takes one. Cases
 * compare pipe-joined header and item records and the log lines. Blocks of one statement are
 * expected to join into one header, with items numbered on.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <filesystem>
#include <set>

#include "bank/formats/B__COB2.h"
#include "bank/formats/B__COMM2.h"
#include "bank/formats/B__CSAS3.h"
#include "bank/formats/B__HVB2.h"
#include "bank/formats/B__HVB4.h"
#include "bank/formats/B__HVB5.h"
#include "bank/formats/B__KB5.h"
#include "bank/formats/B__OberMC.h"
#include "bank/formats/B__VOLK4.h"
#include "bank/formats/Mt940.h"
#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::CrLf;
using test::tReaderTest;

// A statement of the coded-subfield dialect around the given item lines.
std::vector<std::string> Statement(const std::vector<std::string>& items,
                                   const std::string& number = ":28:00012/001",
                                   const std::string& opening = ":60F:C240301CZK1000,00") {
  // The account line puts bank 0800 before '/' and the account after it. A :62F: line is always
  // appended, and HeaderRules shows that its balance is not used.
  std::vector<std::string> lines = {":20:STMT", ":25:0800/0000192000145399", number, opening};
  lines.insert(lines.end(), items.begin(), items.end());
  lines.push_back(":62F:C240306CZK0,00");
  return lines;
}

// Takes a by value so it can append to its copy and return it, letting statements, messages and
// extra lines be joined inline.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Mt940SubfieldsTest : public tReaderTest {
 protected:
  bool Csas3() { return ReadStatementMt940Csas3(headers, lines, block); }
  // The default code 0300 is passed unless a case gives one. Cases that pass "0600" see 600 in the
  // header's bank column once a :60F: line is read.
  bool Cob2(std::string_view code = "0300") { return ReadStatementMt940Cob2(headers, lines, block, code); }
  // Kb5, Comm2, Volk4 and OberMc get fixed bank codes that reappear in their expected headers.
  // Hvb4, Hvb2 and Hvb5 take no code. An unknown name records a failure and returns false.
  bool Read(std::string_view reader) {
    if (reader == "Kb5") return ReadStatementMt940Kb5(headers, lines, block, "0100");
    if (reader == "Comm2") return ReadStatementMt940Comm2(headers, lines, block, "6200");
    if (reader == "Volk4") return ReadStatementMt940Volk4(headers, lines, block, "3100");
    if (reader == "OberMc") return ReadStatementMt940OberMc(headers, lines, block, "8040");
    if (reader == "Hvb4") return ReadStatementMt940Hvb4(headers, lines, block);
    if (reader == "Hvb2") return ReadStatementMt940Hvb2(headers, lines, block);
    if (reader == "Hvb5") return ReadStatementMt940Hvb5(headers, lines, block);
    ADD_FAILURE() << "no reader " << reader;
    return false;
  }
  // The one item of a reading, or "" when there is not exactly one.
  std::string OnlyItem() {
    const auto items = Items();
    return items.size() == 1 ? items[0] : std::string();
  }
};

TEST(Mt940SubfieldMembers, EveryRowNamesItsReaderOnce) {
  // Unlike the separated table, this table's size is not compared with any list of reader calls.
  std::vector<std::string_view> names;
  for (const tMt940SubfieldMember& m : kMt940SubfieldMembers) {
    EXPECT_EQ(std::count(names.begin(), names.end(), m.Reader), 0) << m.Reader;
    names.push_back(m.Reader);
  }
}

TEST_F(Mt940SubfieldsTest, BlocksOfOneStatementAreJoined) {
  Input(CrLf({
      ":20:STMT1",
      ":25:0800/0000192000145399",
      ":28:00012/001",
      ":60F:C240301CZK1000,00",
      ":61:2403050305C200,00NTRF",
      ":86:?20KS:0308?21VS:1234?23 19-123457/0800?32FIRMA A",
      ":61:240305D50,00NMSC",
      ":86:?32DODAVATEL",
      ":62M:C240305CZK1150,00",
      "-",
      ":20:STMT2",
      ":25:0800/0000192000145399",
      ":28:00012/002",
      ":60M:C240305CZK1150,00",
      ":61:240306C10,00NTRF",
      ":86:?32ODBERATEL",
      ":62F:C240306CZK9999,99",
      "-",
  }));
  // One header for both blocks: 1000.00 opening from the :60F: block, debit 50.00, credit 210.00,
  // closing 1000 - 50 + 210 = 1160.00, three items. The first item's entry date 0305 is passed
  // over, and ?23 splits "19-123457/0800" into account and bank 800.
  ASSERT_TRUE(Csas3());
  EXPECT_EQ(Headers(), std::vector<std::string>{
                           "0000192000145399|12|3|800||1000.00|50.00|210.00|1160.00|01.03.2024|06.03.2024"});
  EXPECT_EQ(Items(), (std::vector<std::string>{
                         "0000192000145399|12|1|19-123457|800|FIRMA A||200.00|2|1234|0308||05.03.2024||",
                         "0000192000145399|12|2||0|DODAVATEL||50.00|1||||05.03.2024||",
                         "0000192000145399|12|3||0|ODBERATEL||10.00|2||||06.03.2024||",
                     }));
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
}

TEST_F(Mt940SubfieldsTest, StatementMetAgainAfterAnotherIsReadBackAndNumberedOn) {
  // An unrelated statement that comes between two blocks of statement 12. Its own header closes at
  // 0.00 - 1.00 = -1.00.
  const std::vector<std::string> second = {
      ":20:B",    ":25:0800/111",       ":28:7", ":60F:C240301CZK0,00", ":61:240305D1,00",
      ":86:?32B", ":62F:C240301CZK0,00"};
  Input(CrLf(Statement({":61:240305C1,00", ":86:?32A1"}) + second +
             Statement({":61:240306C2,00", ":86:?32A2"}, ":28:00012/002", ":60M:C240305CZK1,00")));
  ASSERT_TRUE(Csas3());
  EXPECT_EQ(Headers(), (std::vector<std::string>{
                           "0000192000145399|12|2|800||1000.00|0.00|3.00|1003.00|01.03.2024|06.03.2024",
                           "111|7|1|800||0.00|1.00|0.00|-1.00|01.03.2024|01.03.2024",
                       }));
  const auto items = Items();
  ASSERT_EQ(items.size(), 3u);
  // The third block's item follows the first one's as number 2 of statement 12, although the other
  // statement's item stands between them in the file.
  EXPECT_EQ(items[0].substr(0, 22), "0000192000145399|12|1|");
  EXPECT_EQ(items[1].substr(0, 22), "0000192000145399|12|2|");
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
}

// The bank code of the header comes with the ":60F:" line; a ":60M:" line
// changes nothing. The statement document takes its bank code from the
// format, so a statement of continuation blocks alone is posted all the same.
TEST_F(Mt940SubfieldsTest, BankCodeComesWithTheOpeningBalanceOnly) {
  const std::vector<std::string> opening = Statement({":61:240305C1,00", ":86:?32A"}, ":28C:5");
  const std::vector<std::string> continued =
      Statement({":61:240306C2,00", ":86:?32B"}, ":28C:5", ":60M:C240305CZK1,00");
  struct tCase {
    const char* name;
    std::vector<std::string> lines;
    std::string header;
  };
  // With continuation blocks only, the bank is 0, the opening balance 0.00 and the first date
  // empty. In either order, an opening block brings bank 600, from the "0600" argument, and its
  // 1000.00 balance.
  const tCase cases[] = {
      {"continuation blocks only", continued, "0000192000145399|5|1|0||0.00|0.00|2.00|2.00||06.03.2024"},
      {"a continuation after the opening block", opening + continued,
       "0000192000145399|5|2|600||1000.00|0.00|3.00|1003.00|01.03.2024|06.03.2024"},
      {"the opening block after a continuation", continued + opening,
       "0000192000145399|5|2|600||1000.00|0.00|3.00|1003.00|01.03.2024|06.03.2024"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf(c.lines));
    ASSERT_TRUE(Cob2("0600"));
    EXPECT_EQ(Headers(), std::vector<std::string>{c.header});
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

TEST_F(Mt940SubfieldsTest, ItemLineRules) {
  struct tCase {
    const char* name;
    std::string line;
    std::string item;       // CASTKA|KOD_UCTOVANI and the dates
    std::string turnovers;  // debit|credit of the header
    std::string message;
  };
  // RD gives kind 4, with a negative amount counted in the debit turnover, and RC gives kind 5,
  // counted in the credit turnover. Without a mark the item has kind 0 and enters neither
  // turnover. Years up to 80 fall in this century and 81 onward in the last.
  const tCase cases[] = {
      {"credit with type code", ":61:240305C1234,56NTRF", "|1234.56|2||||05.03.2024||", "0.00|1234.56", ""},
      {"debit", ":61:240305D10,00NMSC", "|10.00|1||||05.03.2024||", "10.00|0.00", ""},
      {"reversal of a debit after an entry date", ":61:2403050305RD10,00NTRF", "|-10.00|4||||05.03.2024||",
       "-10.00|0.00", ""},
      {"reversal of a credit", ":61:240305RC5,00NTRF", "|-5.00|5||||05.03.2024||", "0.00|-5.00", ""},
      // The mark is taken once: a funds code after it is not a second mark.
      {"funds code D after the credit mark", ":61:240305CD100,00NTRF", "|100.00|2||||05.03.2024||",
       "0.00|100.00", ""},
      {"funds code R after the credit mark", ":61:0709040904CR300,NTRF", "|300.00|2||||04.09.2007||",
       "0.00|300.00", ""},
      {"no mark", ":61:240305X100,00", "|100.00|0||||05.03.2024||", "0.00|0.00", ""},
      {"year 80 is in this century", ":61:800305C1,00", "|1.00|2||||05.03.2080||", "0.00|1.00", ""},
      {"year 81 is in the last", ":61:811231C1,00", "|1.00|2||||31.12.1981||", "0.00|1.00", ""},
      {"amount that does not read", ":61:240305C,,5", "|0.00|2||||05.03.2024||", "0.00|0.00",
       "CHYBA: Chyba při převodu položky [Částka pohybu] na číslo na řádku č.5. | Funkce bude chybná."},
      {"a 30-digit amount", ":61:240305C123456789012345678901234567890,00",
       "|123456789012345677877719597056.00|2", "0.00|123456789012345677877719597056.00", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf(Statement({c.line, ":86:?32X"})));
    ASSERT_TRUE(Csas3());
    EXPECT_NE(OnlyItem().find(c.item), std::string::npos) << OnlyItem();
    // The turnovers sit in the header as debit|credit, between the opening and closing balances.
    EXPECT_NE(Headers().at(0).find("|" + c.turnovers + "|"), std::string::npos) << Headers().at(0);
    EXPECT_EQ(ui.log, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
}

TEST_F(Mt940SubfieldsTest, HeaderRules) {
  struct tCase {
    const char* name;
    std::string number, opening;
    std::string header;
  };
  // A number without '/' keeps its last four digits: 123456 gives 3456. A D opening of "1000,5"
  // gives -1000.50, and the closing balance is -1000.50 - 10.00 = -1010.50. The lower-case c case
  // closes at 1.00 - 10.00 = -9.00.
  const tCase cases[] = {
      {"number before its slash", ":28:00012/001", ":60F:C240301CZK1000,00",
       "0000192000145399|12|1|800||1000.00|10.00|0.00|990.00|01.03.2024|06.03.2024"},
      {"the last four digits", ":28:123456", ":60F:C240301CZK1000,00",
       "0000192000145399|3456|1|800||1000.00|10.00|0.00|990.00|01.03.2024|06.03.2024"},
      // The closing balance follows from the items, whatever ":62F:" says.
      {"debit opening balance", ":28:1", ":60F:D991231CZK1000,5",
       "0000192000145399|1|1|800||-1000.50|10.00|0.00|-1010.50|31.12.1999|06.03.2024"},
      {"lower-case credit mark", ":28:1", ":60F:c240301CZK1,00",
       "0000192000145399|1|1|800||1.00|10.00|0.00|-9.00|01.03.2024|06.03.2024"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf(Statement({":61:240305D10,00", ":86:?32X"}, c.number, c.opening)));
    ASSERT_TRUE(Csas3());
    EXPECT_EQ(Headers(), std::vector<std::string>{c.header});
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

TEST_F(Mt940SubfieldsTest, OwnAccount) {
  struct tCase {
    const char* line;
    const char* account;
  };
  // The account is the text after '/', at most 18 characters: 21 digits keep their first 18.
  // Without '/', the 18 characters after ":25:" are taken.
  const tCase cases[] = {
      {":25:0800/0000192000145399", "0000192000145399"},
      {":25:GIBACZPX/123456789012345678901", "123456789012345678"},
      // Without "/" the tag was taken as part of the account.
      {":25:CZ6508000000192000145399", "CZ6508000000192000"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.line);
    Fresh();
    Input(CrLf({":20:X", c.line, ":28:1", ":60F:C240301CZK1,00", ":61:240305C1,00", ":86:?32A",
                ":62F:C240301CZK1,00"}));
    ASSERT_TRUE(Csas3());
    EXPECT_EQ(Headers().at(0).substr(0, Headers().at(0).find('|')), c.account);
  }
}

TEST_F(Mt940SubfieldsTest, DetailSubfields) {
  struct tCase {
    const char* name;
    std::vector<std::string> detail;
    std::string fields;  // CISLO_UCTU_2|SMER_KOD_UCTU|ZKR_NAZ and VAR_SYM|KONST_SYM|SPECIF_SYM
  };
  const std::string longText(300, 'x');
  // Symbols lose spaces and leading zeros (" 00 1234" gives 1234), except that " 03 08" keeps
  // 0308. A bank code that is no number gives 0 but keeps the account. Unknown codes such as ?33
  // are ignored, and a lone "." is not taken as a name.
  const tCase cases[] = {
      {"counter-account and bank", {":86:?23 19-123457/0800 ?32FIRMA"}, "|19-123457|800|FIRMA||"},
      {"counter-account without bank", {":86:?23123457?32FIRMA"}, "|123457|0|FIRMA||"},
      {"bank code that is no number", {":86:?2319-1/08X0"}, "|19-1|0|||"},
      {"a dot is no name", {":86:?32.?21VS:1"}, "|0|||0.00|2|1|"},
      {"symbols", {":86:?21VS: 00 1234?20KS: 03 08?22SS: 0042 "}, "|1234|0308|42|"},
      {"the last subfield ends at the end of the detail", {":86:?32A?21VS:1234", "5678"}, "|12345678|"},
      {"a code that does not occur", {":86:?33X"}, "|0|||0.00|2||||"},
      {"continuation lines joined without a break", {":86:?32FIR", "MA?21VS:1"}, "|FIRMA||"},
      {"a long line is read whole", {":86:?32A?30" + longText + "?21VS:777"}, "|777||"},
      {"blank and :21: lines in the detail are read over",
       {":86:?32A", "", ":21:NONREF", "B?21VS:1"},
       "|AB||"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The amount is 0,00, so "0.00|2" in the expected fields shows a credit of nothing.
    Input(CrLf(Statement(std::vector<std::string>{":61:240305C0,00"} + c.detail)));
    ASSERT_TRUE(Csas3());
    EXPECT_NE(OnlyItem().find(c.fields), std::string::npos) << OnlyItem();
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

TEST_F(Mt940SubfieldsTest, Cob2Differences) {
  Input(CrLf({
      ":20:X",
      ":25:0300/0000192000145399",
      ":28C:00005/001",
      ":60F:C240301CZK1,00",
      ":61:240305C1,00NTRF",
      "/REFERENCE",
      ":86:?2019-123457/0800?00 FIRMA ?21VS:12?23KS:0308?22SS:9?32IGNORED",
      ":61:240305C2,00NTRF",
      ":86:?00.",
      ":62F:C240305CZK4,00",
  }));
  // Cob2 reads other codes than Csas3: ?20 holds account and bank, ?00 the name, ?21, ?23 and ?22
  // the symbols, and ?32 is ignored. It also keeps "." as a name and reads over the "/REFERENCE"
  // line. The header closes at 1.00 + 3.00 = 4.00.
  ASSERT_TRUE(Cob2("0600"));
  EXPECT_EQ(Headers(),
            std::vector<std::string>{"0000192000145399|5|2|600||1.00|0.00|3.00|4.00|01.03.2024|05.03.2024"});
  EXPECT_EQ(Items(), (std::vector<std::string>{
                         "0000192000145399|5|1|19-123457|800|FIRMA||1.00|2|12|0308|9|05.03.2024||",
                         "0000192000145399|5|2||0|.||2.00|2||||05.03.2024||",
                     }));
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
}

TEST_F(Mt940SubfieldsTest, Cob2NamesAnItemOfTheConfiguredSymbol) {
  struct tCase {
    const char* name;
    std::string setting, detail, itemName;
  };
  // The setting's part before '_' is matched against the variable symbol. On a match with an empty
  // ?00, the name comes from ?24, while a name in ?00 is kept. A setting without '_' matches
  // nothing.
  const tCase cases[] = {
      {"configured symbol, no name", "8888_123456", ":86:?00?21VS:8888?24DAN Z PRIJMU", "DAN Z PRIJMU"},
      {"configured symbol, a name", "8888_123456", ":86:?00FIRMA?21VS:8888?24DAN", "FIRMA"},
      {"another symbol", "8888_123456", ":86:?21VS:7777?24DAN", ""},
      {"no setting", "", ":86:?21VS:8888?24DAN", ""},
      {"a setting without _ matches no symbol", "8888", ":86:?21VS:8888?24DAN", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    test::WriteFixture("QIR.CFG", c.setting.empty() ? "" : "BANKA_VS_SU_AE=" + c.setting + "\r\n");
    Input(CrLf({":20:X", ":25:0300/1", ":28C:1", ":60F:C240301CZK1,00", ":61:240305C1,00", c.detail,
                ":62F:C240301CZK1,00"}));
    ASSERT_TRUE(Cob2());
    EXPECT_NE(OnlyItem().find("|0|" + c.itemName + "||"), std::string::npos) << OnlyItem();
  }
  std::remove("QIR.CFG");
}

TEST_F(Mt940SubfieldsTest, MessagesThatEndTheReading) {
  struct tCase {
    const char* name;
    std::vector<std::string> file;
    std::vector<std::string> log;
  };
  const std::string structure = " | Strukturu nelze zpracovat.";
  const tCase cases[] = {
      {"no account line",
       {":20:X", ":28:1"},
       {"CHYBA: Na řádku č.2 je očekávána identifikace účtu." + structure}},
      {"no number line",
       {":20:X", ":25:0800/1", ":28C:1"},
       {"CHYBA: Na řádku č.3 je očekáváno číslo výpisu." + structure}},
      {"no opening line",
       {":20:X", ":25:0800/1", ":28:1", ":61:240305C1,00"},
       {"CHYBA: Na řádku č.4 je očekáván počáteční stav výpisu." + structure}},
      {"the file ends after :20:",
       {":20:X"},
       {"CHYBA: Na řádku č.2 je očekávána identifikace účtu." + structure}},
      {"the file ends in a detail",
       {":20:X", ":25:0800/1", ":28:1", ":60F:C240301CZK1,00", ":61:240305C1,00", ":86:?32A", "B"},
       {"CHYBA: Chyba při čtení řádku č.7 s detailem o transakci - konec souboru. | Funkce končí."}},
      {"a detail over 5000 characters",
       {":20:X", ":25:0800/1", ":28:1", ":60F:C240301CZK1,00", ":61:240305C1,00", ":86:?32A",
        std::string(4000, 'x'), std::string(1000, 'y')},
       {"CHYBA: Detail o transakci na řádku č.8 je delší než 5000 znaků. | Funkce končí."}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf(c.file));
    EXPECT_FALSE(Csas3());
    EXPECT_EQ(ui.log, c.log);
  }
}

TEST_F(Mt940SubfieldsTest, ItemWithoutDetailIsKeptAndItsLineReadNext) {
  Input(CrLf(Statement({":61:240305C1,00", ":61:240305D2,00", ":86:?32B", ":61:240305C3,00"})));
  ASSERT_TRUE(Csas3());
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "CHYBA: Na řádku č.6 je očekávána informace o platbě. | Položka 1 bankovního výpisu "
                        "nebude spojena s fakturou.",
                        "CHYBA: Na řádku č.9 je očekávána informace o platbě. | Položka 3 bankovního výpisu "
                        "nebude spojena s fakturou.",
                    }));
  const auto items = Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_NE(items[1].find("|B||2.00|1|"), std::string::npos) << items[1];
}

TEST_F(Mt940SubfieldsTest, FilesWithoutStatementOrWithTrailingLines) {
  struct tCase {
    const char* name;
    std::string file;
    std::size_t headers;
  };
  // No :20: line means no header and no log. A blank last line, trailing :21: lines and a missing
  // final line end each still give one header.
  const tCase cases[] = {
      {"empty file", "", 0},
      {"no :20: at all", CrLf({":25:0800/1", ":61:240305C1,00", ":86:?32A"}), 0},
      {"blank last line", CrLf(Statement({":61:240305C1,00", ":86:?32A"}) + std::vector<std::string>{"   "}),
       1},
      {"trailing :21: lines",
       CrLf(Statement({":61:240305C1,00", ":86:?32A"}) + std::vector<std::string>{":21:A", ":21:B"}), 1},
      {"no line end at the end",
       ":20:X\r\n:25:0800/"
       "1\r\n:28:1\r\n:60F:C240301CZK1,00\r\n:61:240305C1,00\r\n:86:?32A\r\n:62F:C240301CZK1,00",
       1},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(c.file);
    EXPECT_TRUE(Csas3());
    EXPECT_EQ(Headers().size(), c.headers);
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

// The line counter was a word: line numbers past 65,535 wrapped.
TEST_F(Mt940SubfieldsTest, LineNumbersCountPast65535) {
  Input(std::string(70000, '\n') + ":20:X\r\n");
  EXPECT_FALSE(Csas3());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{
                "CHYBA: Na řádku č.70002 je očekávána identifikace účtu. | Strukturu nelze zpracovat."});
}

TEST_F(Mt940SubfieldsTest, JoinedStatementKeepsTheItemLimit) {
  // Statement 12 gets 65535 items in its first block. A second block of the same statement adds
  // one more, which is refused, and Read returns false.
  std::string file = CrLf({":20:A", ":25:0800/1", ":28:12", ":60F:C240301CZK0,00"});
  for (int i = 0; i < 65535; ++i) file += ":61:240305C1,00\r\n:86:?32A\r\n";
  file += CrLf({":62F:C240301CZK0,00", ":20:B", ":25:0800/1", ":28:12", ":60M:C240301CZK0,00",
                ":61:240305C1,00", ":86:?32B", ":62F:C240301CZK0,00"});
  Input(file);
  EXPECT_FALSE(Csas3());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{
                "CHYBA: Bankovní výpis č.12 má více než 65535 položek. | Strukturu nelze zpracovat."});
  // The records written before the limit was reached stay, and the refused item is not added.
  EXPECT_EQ(lines.UsedRecs(), 65535);
}

TEST_F(Mt940SubfieldsTest, SubfieldsOfTheOtherBanks) {
  struct tCase {
    const char* name;
    const char* reader;
    std::string number;
    std::vector<std::string> item;
    std::string fields;  // from CISLO_UCTU_2 to SPECIF_SYM
    std::string bank;    // the header's
    std::vector<std::string> log;
  };
  const std::vector<std::string> noLog;
  // Kb5 names from ?33 and ignores ?24. Comm2 splits "?31/19-123457/2010" at '/'. Volk4 takes the
  // ?31 text before '/', the bank from ?30, and a name cut to 30 characters. OberMc keeps
  // "123457/0800" whole and reduces ten digits to 0308. Hvb4 keeps the first of two ?22 subfields.
  // Volk4 reads no line over, so "/REF" stands where the detail is expected.
  const tCase cases[] = {
      {"Kb5: name from ?33, account from ?20",
       "Kb5",
       ":28C:00005/001",
       {":61:240305C1,00", "/REF", ":86:?2019-123457/0800?24DAN?33 FIRMA ?21VS:0012?23KS:0308?22SS:7"},
       "|19-123457|800|FIRMA||1.00|2|12|0308|7|",
       "|100|",
       noLog},
      {"Comm2: ?31/ splits account and bank",
       "Comm2",
       ":28:00005/001",
       {":61:240305D1,00", "/REF", ":86:?31/19-123457/2010?20 FIRMA?21VS12?23KS0308?22SS 007"},
       "|19-123457|2010|FIRMA||1.00|1|12|0308|7|",
       "|6200|",
       noLog},
      {"Volk4: ?31 before its /, bank from ?30, the name from 852 and cut",
       "Volk4",
       ":28:5",
       {":61:240305C1,00",
        ":86:?31123457/X?30 0800 ?32\x9F" + std::string(40, 'A') + "?22VS12?21KS0308?23SS7"},
       "|123457|800|č" + std::string(29, 'A') + "||1.00|2|12|0308|7|",
       "|3100|",
       noLog},
      {"OberMc: ~ subfields, the constant symbol from ten digits",
       "OberMc",
       ":28C:5",
       {":61:240305C1,00", "/REF", ":86:~31 123457/0800 ~30 0100~32FIRMA~22VS:12~20KS:0000000308~21SS:7"},
       "|123457/0800|100|FIRMA||1.00|2|12|0308|7|",
       "|8040|",
       noLog},
      {"Hvb4: a // line read over, codes ending with a space",
       "Hvb4",
       ":28C:5",
       {":61:240305C1,00", "//REF", ":86:?2019-1/0800?32FIRMA?22VS 12?22VS:99?21KS0308?23SS 7"},
       "|19-1|800|FIRMA||1.00|2|12|0308|7|",
       "|2700|",
       noLog},
      {"Volk4: no line is read over after :61:",
       "Volk4",
       ":28:5",
       {":61:240305C1,00", "/REF", ":86:?32X"},
       "||0|||1.00|2||||",
       "|3100|",
       {"CHYBA: Na řádku č.6 je očekávána informace o platbě. | Položka 1 bankovního výpisu nebude spojena s "
        "fakturou."}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf(Statement(c.item, c.number)));
    ASSERT_TRUE(Read(c.reader));
    const auto items = Items();
    ASSERT_FALSE(items.empty());
    EXPECT_NE(items[0].find(c.fields), std::string::npos) << items[0];
    EXPECT_NE(Headers().at(0).find(c.bank), std::string::npos) << Headers().at(0);
    EXPECT_EQ(ui.log, c.log);
  }
}

TEST_F(Mt940SubfieldsTest, Kb5NamesAnItemOfTheConfiguredSymbolFrom24) {
  test::WriteFixture("QIR.CFG", "BANKA_VS_SU_AE=8888_123456\r\n");
  // ?33 is empty and VS 8888 matches the setting, so the name comes from ?24.
  Input(CrLf(Statement({":61:240305C1,00", ":86:?33?21VS:8888?24DAN Z PRIJMU"}, ":28C:1")));
  ASSERT_TRUE(Read("Kb5"));
  EXPECT_NE(OnlyItem().find("|0|DAN Z PRIJMU||"), std::string::npos) << OnlyItem();
  std::remove("QIR.CFG");
}

// A line beginning "-" closes every message; the reading stopped there and
// dropped the statements after the first without a word.
TEST_F(Mt940SubfieldsTest, OberMcReadsTheStatementsAfterAMessageEnd) {
  // The "-" line sits between two OberMc statements with the numbers 1 and 2, and both must be
  // read.
  Input(CrLf(Statement({":61:240305C1,00", ":86:~32A"}, ":28C:1") + std::vector<std::string>{"-"} +
             Statement({":61:240305C2,00", ":86:~32B"}, ":28C:2")));
  ASSERT_TRUE(Read("OberMc"));
  EXPECT_EQ(Headers().size(), 2u);
  EXPECT_EQ(Items().size(), 2u);
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
}

// ---------------------------------------------------------------------------
// Envelope readers

// One SWIFT message with an MT940 text block.
std::vector<std::string> Message(const std::vector<std::string>& body) {
  // The first line carries the basic, application and user header blocks and opens the text block
  // with "{4:". The closing "-}{5:}" line ends it.
  std::vector<std::string> lines = {"{1:F01BANKCZPPAXXX0000000000}{2:O940BANKCZPPXXXXN}{3:}{4:"};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("-}{5:}");
  return lines;
}

TEST_F(Mt940SubfieldsTest, EnvelopeMessagesOfOneStatementAreJoined) {
  // Two messages of statement 12, followed by single bytes outside any block. The joined header
  // opens at 100.00 from the first :60F:, with debit 2.00 and credit 1.00, and closes at 99.00.
  // The "//REF" line is read over.
  const std::string file =
      CrLf(Message({":20:M1", ":25:2700/1234567890", ":28:00012/001", ":60F:C240301CZK100,00",
                    ":61:240305C1,00", ":86:A", ":62M:C240305CZK101,00"})) +
      "\x1a" +
      CrLf(Message({":20:M2", ":25:2700/1234567890", ":28:00012/002", ":60M:C240305CZK101,00",
                    ":61:240306D2,00", "//REF", ":86:B", ":62F:C240306CZK99,00"})) +
      "\x1a\x1a";
  for (const char* reader : {"Hvb2", "Hvb5"}) {
    SCOPED_TRACE(reader);
    Fresh();
    Input(file);
    ASSERT_TRUE(Read(reader));
    EXPECT_EQ(Headers(),
              std::vector<std::string>{"1234567890|12|2|2700||100.00|2.00|1.00|99.00|01.03.2024|06.03.2024"});
    EXPECT_EQ(Items(), (std::vector<std::string>{"1234567890|12|1||0|A||1.00|2||||05.03.2024||",
                                                 "1234567890|12|2||0|B||2.00|1||||06.03.2024||"}));
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

TEST_F(Mt940SubfieldsTest, EnvelopeTextBlocks) {
  struct tCase {
    const char* name;
    std::vector<std::string> file;
    std::size_t headers, items;
    std::vector<std::string> log;
  };
  const std::vector<std::string> statement = {
      ":20:M", ":25:2700/1",         ":28:1", ":60F:C240301CZK0,00", ":61:240305C1,00",
      ":86:A", ":62F:C240305CZK1,00"};
  // Lines outside a "{4:" block are never read, so a file without one gives no header and no log.
  // When "-}" ends a line the statement needs, the block closes there: the header is written with
  // zero items, the warning is logged, and Read still returns true.
  const tCase cases[] = {
      {"a file without {4: writes no header", statement, 0, 0, {}},
      {":20: and :61: outside the text block are passed over",
       std::vector<std::string>{":61:240305C9,00", ":86:X"} + Message(statement) + statement,
       1,
       1,
       {}},
      {"-} inside a detail neither ends it nor closes the block",
       Message({":20:M", ":25:2700/1", ":28:1", ":60F:C240301CZK0,00", ":61:240305C1,00", ":86:A", "-}",
                ":61:240305C2,00", ":86:B", ":62F:C240305CZK1,00"}),
       1,
       2,
       {}},
      {"a line the statement needs closes the block",
       {"{4:", ":20:M", ":25:2700/1", ":28:1", ":60F:C240301CZK0,00-}", ":61:240305C1,00", ":86:A",
        ":62F:C240305CZK1,00"},
       1,
       0,
       {"CHYBA: VAROVÁNÍ - bankovní výpis č.1 má nulový počet položek. | Funkce pokračuje dále."}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf(c.file));
    ASSERT_TRUE(Read("Hvb2"));
    EXPECT_EQ(Headers().size(), c.headers);
    EXPECT_EQ(Items().size(), c.items);
    EXPECT_EQ(ui.log, c.log);
  }
}

TEST_F(Mt940SubfieldsTest, EnvelopeDetailLabels) {
  struct tCase {
    const char* name;
    const char* reader;
    std::vector<std::string> detail;
    std::string fields;  // from CISLO_UCTU_2 to SPECIF_SYM
  };
  // Hvb2 joins continuation lines with a space and cuts the plain detail text to 30 characters,
  // "PLATBA ZA ZBOZI A SLUZBY DLE S". Hvb5 joins them without a break. The Hvb5 counter-account
  // text is two literals because a hex escape would also take the E that follows.
  const tCase cases[] = {
      {"Hvb2: the name after the reference, less two characters",
       "Hvb2",
       {":86:REF: 12345  FIRMA AB VS: 678"},
       "||0|FIRMA AB ||1.00|2|678|||"},
      {"Hvb2: without a reference the text of the detail",
       "Hvb2",
       {":86:  PLATBA ZA ZBOZI A SLUZBY DLE SMLOUVY 123"},
       "||0|PLATBA ZA ZBOZI A SLUZBY DLE S||1.00|2||||"},
      {"Hvb2: continuation lines joined by a space, the symbols",
       "Hvb2",
       {":86:NA 19-123457/0800 FIRMA:REF 77 ", "  ODBERATEL: VS: 0012 KS: 0308 SS: 0042"},
       "|19-123457|800|ODBERAT||1.00|2|12|0308|42|"},
      {"Hvb2: Z when NA is missing, no slash",
       "Hvb2",
       {":86:Z 123457 JAN:"},
       "|123457 JAN|0|Z 123457 JAN:||"},
      {"Hvb5: the name from the counter-account text in 852",
       "Hvb5",
       {":86:NA 123456789/0800 \x9F"
        "ESKA AB:REF: 1"},
       "|123456789|800|čESKA ||1.00|2|"},
      {"Hvb5: without a reference the text of the detail",
       "Hvb5",
       {":86:NA 1/0800 FIRMA AB:"},
       "|1|800|NA 1/0800 FIRMA AB:||1.00|2|"},
      {"Hvb5: continuation lines joined without a break",
       "Hvb5",
       {":86:NA 1/0800 FIR", "MA AB:REF: 1"},
       "|1|800|FIRMA ||1.00|2|"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    std::vector<std::string> body = {":20:M", ":25:2700/1", ":28:1", ":60F:C240301CZK0,00",
                                     ":61:240305C1,00"};
    body.insert(body.end(), c.detail.begin(), c.detail.end());
    body.push_back(":62F:C240305CZK1,00");
    Input(CrLf(Message(body)));
    ASSERT_TRUE(Read(c.reader));
    EXPECT_NE(OnlyItem().find(c.fields), std::string::npos) << OnlyItem();
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

// The number text began at position 6: 123 became 23.
TEST_F(Mt940SubfieldsTest, EnvelopeStatementNumberStartsAfterTheTag) {
  // The number text starts right after ":28:", so "123" keeps all three digits, and the "/001"
  // block part is dropped from "00012/001".
  for (auto [line, number] : {std::pair{":28:00012/001", "|12|"}, {":28:123", "|123|"}}) {
    SCOPED_TRACE(line);
    Fresh();
    Input(CrLf(Message({":20:M", ":25:2700/1", line, ":60F:C240301CZK0,00", ":61:240305C1,00", ":86:A",
                        ":62F:C240305CZK1,00"})));
    ASSERT_TRUE(Read("Hvb2"));
    EXPECT_NE(Headers().at(0).find(number), std::string::npos) << Headers().at(0);
  }
}

TEST_F(Mt940SubfieldsTest, EnvelopeReadersLeaveNoFileOnAnyWayOut) {
  // Collects the names of the entries in the fixture's temporary root, so a file left behind by a
  // reader shows up as a difference.
  const auto files = [] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(test::tTempWorld::root))
      names.insert(e.path().filename().string());
    return names;
  };
  struct tCase {
    const char* name;
    std::function<void()> input;
    bool ok;
  };
  // Covers a successful read, a read stopped by a message, a cleared chosenPath (Esc at the
  // dialog), a path that names the directory itself, and a path to a file that does not exist.
  const tCase cases[] = {
      {"read",
       [&] {
         Input(CrLf(Message({":20:M", ":25:2700/1", ":28:1", ":60F:C240301CZK0,00"})));
       },
       true},
      {"a message",
       [&] {
         Input(CrLf(Message({":20:M", ":28:1"})));
       },
       false},
      {"Esc at the file dialog", [&] { chosenPath.clear(); }, false},
      {"a file that cannot be read", [&] { chosenPath = test::tTempWorld::root; }, false},
      {"a file that is not there", [&] { chosenPath = test::tTempWorld::root + "/none.sta"; }, false},
  };
  for (const char* reader : {"Hvb2", "Hvb5"}) {
    for (const tCase& c : cases) {
      SCOPED_TRACE(std::string(reader) + " / " + c.name);
      Fresh();
      c.input();
      // The snapshot is taken after the input is prepared, so the input file itself counts as
      // present before the read.
      const std::set<std::string> before = files();
      EXPECT_EQ(Read(reader), c.ok);
      EXPECT_EQ(files(), before);
    }
  }
}

}  // namespace
}  // namespace qir
