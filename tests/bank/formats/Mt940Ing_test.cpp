/*
 * Checks ReadStatementMt940Ing on files of tagged lines: ":20:", ":25:" and ":28C:" open a page,
 * ":60F:" or ":60M:" give its opening balance, each ":61:" item is followed by a ":86:" detail
 * with "~NN" subfields, and ":62M:" or ":62F:" close it. Page() builds a page's opening lines and
 * operator+ joins line lists into one file. Pages with the same statement number before the slash
 * merge into one statement. Each test compares the rows from Headers() and Items() and the
 * messages in ui.log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/formats/B__ING.h"
#include "bank/formats/Mt940.h"
#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::CrLf;
using test::tReaderTest;
using tLines = std::vector<std::string>;

// Takes a by value and appends b, so page fragments can be chained with + into one file.
tLines operator+(tLines a, const tLines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lines of one page before its items; the account at 14-39.
// The balance line that ends the last detail of a page.
const std::string kClosing = ":62F:C240305CZK0,00";

// The account after the slash, 1234567890, becomes the header account, and the part of ":28C:"
// before the slash is the statement number; "00005/001" gives statement 5.
tLines Page(const std::string& number, const std::string& balance = ":60F:C240301CZK1000,00") {
  return {":20:PAGE", ":25:INGBCZPP/1234567890", ":28C:" + number, balance};
}

class Mt940IngTest : public tReaderTest {
 protected:
  bool Read() { return ReadStatementMt940Ing(headers, lines, block); }
  std::string OnlyItem() {
    const auto items = Items();
    // Returns an empty string unless there is exactly one item, so the find() checks below also
    // fail when the item count is wrong.
    return items.size() == 1 ? items[0] : std::string();
  }
};

TEST_F(Mt940IngTest, ConsecutivePagesOfOneStatementAreJoined) {
  // Pages 00005/001 and 00005/002 share number 5 and merge. The opening balance comes from the
  // first page and the closing balance from the final ":62F:".
  Input(CrLf(Page("00005/001") +
             tLines{":61:240305C200,00NTRF", ":86:X", "~26ODBERATEL", ":62M:C240305CZK1200,00"} +
             Page("00005/002", ":60M:C240305CZK1200,00") +
             tLines{":61:240306D50,00NTRF", ":86:X", "~27DODAVATEL", ":62F:C240306CZK1150,00", "-"}));
  ASSERT_TRUE(Read());
  // The turnovers add up over both pages: debit 50.00 and credit 200.00 from an opening 1000.00
  // give a closing 1150.00.
  EXPECT_EQ(Headers(), std::vector<std::string>{
                           "1234567890|5|2|3500|CZK|1000.00|50.00|200.00|1150.00|05.03.2024|05.03.2024"});
  // The last field is an ordering key: "A" for a credit or "B" for a debit, then the value date,
  // then the amount zero-padded to fifteen characters.
  EXPECT_EQ(Items(), (std::vector<std::string>{
                         "1234567890|5|1||0|ODBERATEL||200.00|2|||||05.03.2024|A240305000000000200.00",
                         "1234567890|5|2||0|DODAVATEL||50.00|1|||||06.03.2024|B240306000000000050.00",
                     }));
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
}

TEST_F(Mt940IngTest, PagesOfTwoNumbersAreTwoStatements) {
  Input(CrLf(Page("00005/001") + tLines{":61:240305C200,00", ":86:X", "~26A"} +
             Page("00006/001", ":60M:C240305CZK1200,00") +
             tLines{":61:240306D50,00", ":86:X", "~26B", kClosing}));
  ASSERT_TRUE(Read());
  // With no ":62:" line on its page, statement 5 closes at 1000.00 + 200.00 = 1200.00.
  EXPECT_EQ(Headers(), (std::vector<std::string>{
                           "1234567890|5|1|3500|CZK|1000.00|0.00|200.00|1200.00|01.03.2024|01.03.2024",
                           "1234567890|6|1|3500|CZK|1200.00|50.00|0.00|1150.00|05.03.2024|05.03.2024",
                       }));
}

TEST_F(Mt940IngTest, CreditsAreListedFirst) {
  Input(CrLf(Page("1") + tLines{":61:240301D1,00", ":86:X", "~26D1", ":61:240309C5,00", ":86:X", "~26C1",
                                ":61:240302C7,00", ":86:X", "~26C2", kClosing}));
  ASSERT_TRUE(Read());
  std::vector<std::string> order;
  for (const std::string& item : Items()) order.push_back(item.substr(item.rfind('|') + 1));
  // Credits come before debits, and credits are ordered by date because the key starts with A or B
  // and then the date.
  EXPECT_EQ(order, (std::vector<std::string>{"A240302000000000007.00", "A240309000000000005.00",
                                             "B240301000000000001.00"}));
}

TEST_F(Mt940IngTest, ItemLineRules) {
  struct tCase {
    const char* name;
    std::string line;
    std::string item;       // CASTKA|KOD_UCTOVANI
    std::string turnovers;  // debit|credit of the header
    std::vector<std::string> log;
  };
  const tCase cases[] = {
      {"credit", ":61:240305C5,00NTRF", "|5.00|2|", "0.00|5.00", {}},
      {"debit after an entry date", ":61:2403050305D5,00NTRF", "|5.00|1|", "5.00|0.00", {}},
      {"RD is a credit", ":61:240305RD10,00NTRF", "|10.00|2|", "0.00|10.00", {}},
      {"RC is a debit", ":61:240305RC10,00NTRF", "|10.00|1|", "10.00|0.00", {}},
      {"lower-case mark", ":61:240305c10,00", "|10.00|2|", "0.00|10.00", {}},
      {"a mark after spaces", ":61:240305    D10,00", "|10.00|1|", "10.00|0.00", {}},
      // Only the digits before the comma counted: 1.234,56 gave 234.56.
      {"thousands points", ":61:240305C1.234,56NTRF", "|1234.56|2|", "0.00|1234.56", {}},
      {"one decimal", ":61:240305C7,5NTRF", "|7.50|2|", "0.00|7.50", {}},
      {"no comma",
       ":61:240305C100NTRF",
       "|0.00|2|",
       "0.00|0.00",
       {"CHYBA: Chyba při převodu položky [Částka pohybu] na číslo - CHYBÍ DESETINNÁ ČÁRKA - na řádku č.5. | "
        "Funkce bude chybná."}},
      {"no mark",
       ":61:240305 100,00",
       "|100.00|0|",
       "0.00|0.00",
       {"CHYBA: Na řádku č.5 není identifikace debet/kreditu. | Funkce bude chybná."}},
      {"nothing before the comma",
       ":61:240305C,NTRF",
       "|0.00|2|",
       "0.00|0.00",
       {"CHYBA: Chyba při převodu položky [Částka pohybu] na číslo na řádku č.5. | Funkce bude chybná."}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf(Page("1") + tLines{c.line, ":86:X", "~26N", kClosing}));
    ASSERT_TRUE(Read());
    EXPECT_NE(OnlyItem().find(c.item), std::string::npos) << OnlyItem();
    EXPECT_NE(Headers().at(0).find("|" + c.turnovers + "|"), std::string::npos) << Headers().at(0);
    EXPECT_EQ(ui.log, c.log);
  }
}

TEST_F(Mt940IngTest, DetailSubfields) {
  struct tCase {
    const char* name;
    tLines detail;
    std::string fields;  // ZKR_NAZ .. SPECIF_SYM
  };
  // "~25" holds the constant, variable and specific symbols as words in that order; the variable
  // and specific symbols drop their leading zeros.
  const tCase cases[] = {
      {"three symbols", {"~25 0308 0001234 99 ~26 NAME"}, "|NAME||1.00|2|1234|0308|99|"},
      {"the last four of a longer first word", {"~2512340308 1"}, "|||1.00|2|1|0308||"},
      {"~27 before ~26", {"~26SECOND~27 FIRST "}, "|FIRST||1.00|2|"},
      {"an empty ~27 takes ~26", {"~27  ~26SECOND"}, "|SECOND||1.00|2|"},
      {"over several lines, ending at the detail's end",
       {"~25 0308", " 12~26NA", "ME"},
       "|NAME||1.00|2|12|0308||"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf(Page("1") + tLines{":61:240305C1,00", ":86:X"} + c.detail + tLines{":62F:C240305CZK1001,00"}));
    ASSERT_TRUE(Read());
    EXPECT_NE(OnlyItem().find(c.fields), std::string::npos) << OnlyItem();
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

TEST_F(Mt940IngTest, DetailEndsAtTheNextPage) {
  // The next page's ":20:" closes the open detail, and because both pages have number 1 they still
  // form one statement.
  Input(CrLf(Page("00001/001") + tLines{":61:240305C1,00", ":86:X", "~26A"} +
             Page("00001/002", ":60M:C240305CZK1001,00") +
             tLines{":61:240306C2,00", ":86:X", "~26B", kClosing}));
  ASSERT_TRUE(Read());
  EXPECT_EQ(Headers().size(), 1u);
  EXPECT_EQ(Items().size(), 2u);
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
}

// A ":86:" line followed at once by the next item ended the reading with
// false and no word.
TEST_F(Mt940IngTest, EmptyDetailIsAWarningAndTheReadingGoesOn) {
  Input(CrLf(Page("1") + tLines{":61:240305C1,00", ":86:X", ":61:240305C2,00", "-"}));
  ASSERT_TRUE(Read());
  EXPECT_EQ(Items().size(), 2u);
  EXPECT_EQ(ui.log,
            (std::vector<std::string>{
                "CHYBA: Na řádku č.7 je očekávána informace o platbě. | Položka 1 bankovního výpisu nebude "
                "spojena s fakturou.",
                "CHYBA: Na řádku č.8 je očekávána informace o platbě. | Položka 2 bankovního výpisu nebude "
                "spojena s fakturou.",
            }));
}

TEST_F(Mt940IngTest, MessagesThatEndTheReading) {
  struct tCase {
    const char* name;
    tLines file;
    std::vector<std::string> log;
  };
  const tLines stmt = Page("5") + tLines{":61:240305C1,00", ":86:X", "~26A", kClosing};
  // Another account with the same number 5 is not a duplicate; only the first statement's repeat
  // on its own account is refused.
  const tLines other = {
      ":20:P", ":25:INGBCZPP/9999999999", ":28C:5", ":60F:C240301CZK0,00", ":61:240305C1,00", ":86:X", "~26B",
      kClosing};
  const tCase cases[] = {
      {"a statement repeated after another",
       stmt + other + stmt,
       {"CHYBA: Bankovní výpis č.5 je duplicitní. | Strukturu nelze zpracovat."}},
      {"a line before the first page",
       tLines{"-"} + stmt,
       {"CHYBA: Na řádku č.1 byla indikována položka výpisu, přičemž nebyla uvedena hlavička bankovního "
        "výpisu. "
        "| Funkce končí."}},
      {"no :28C: line",
       {":20:P", "", ":25:INGBCZPP/1", ":28:5"},
       {"CHYBA: Na řádku č.4 je očekáváno číslo výpisu. | Strukturu nelze zpracovat."}},
      {"a statement number over 65534",
       Page("99999"),
       {"CHYBA: Na řádku č.3 je číslo výpisu mimo rozsah 0 až 65534. | Strukturu nelze zpracovat."}},
      {"the file ends in a detail",
       Page("5") + tLines{":61:240305C1,00", ":86:X", "~26A"},
       {"CHYBA: Chyba při čtení řádku č.7 s detailem o transakci - konec souboru. | Funkce končí."}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf(c.file));
    EXPECT_FALSE(Read());
    EXPECT_EQ(ui.log, c.log);
  }
}

}  // namespace
}  // namespace qir
