/*
 * Checks the GPC statement readers by building fixed-width "074" header and "075" item lines from
 * field structs, joining them into a file and running each member the same way through the kCalls
 * table. Each case resets the fixture with Fresh(), supplies the file with Input(), calls
 * Read(member), and then compares the pipe-joined rows from Headers() and Items() and the messages
 * in ui.log. The cases cover per-member account order, century and bank code, field normalisation,
 * line lengths and line ends, statement framing, the duplicate and item-count limits, file and
 * dialog errors, and the sample files when a sample directory is found.
 */
#include "bank/formats/Gpc.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bank/formats/B__CSAS.h"
#include "bank/formats/B__IPB.h"
#include "bank/formats/B__KB.h"
#include "bank/formats/B__UNION.h"
#include "bank/formats/B__eBank.h"
#include "base/RunState.h"
#include "shell/FiscalYear.h"
#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::CrLf;
using test::tReaderTest;

// Cuts s to width characters and pads it on the right with spaces, so each field fills exactly its
// column span; for example, Fit("007", 5) gives "007  " and Fit("1234567", 3) gives "123".
std::string Fit(const std::string& s, std::size_t width) {
  std::string r = s.substr(0, width);
  r.resize(width, ' ');
  return r;
}

// The fields of a "074" line.
struct tGpcHeader {
  std::string account = "1234567890123456";
  std::string name = "Firma s.r.o.";
  // Read as DDMMYY. The default year digits 99 come out with century 20 for Csas and Union but
  // century 19 for Ebank, Ipb and Kb in the expected rows.
  std::string prevDate = "311299";
  // Each amount is fourteen digits of hundredths followed by a one-character sign. 00000000100000
  // with "-" appears as -1000.00, while "+" and "0" both read as positive, as debit 600.00 shows.
  std::string prev = "00000000100000", prevSign = "-";
  std::string next = "00000000080000", nextSign = "+";
  std::string debit = "00000000060000", debitSign = "0";
  std::string credit = "00000000040000", creditSign = "+";
  std::string number = "007";
  std::string date = "050324";
};
// The widths add up to 3+16+20+6+14+1+14+1+14+1+14+1+3+6+14 = 128, the record length that every
// member accepts. The header row prints the amounts in the order previous, debit, credit, next.
std::string Line(const tGpcHeader& h) {
  return "074" + Fit(h.account, 16) + Fit(h.name, 20) + Fit(h.prevDate, 6) + Fit(h.prev, 14) +
         Fit(h.prevSign, 1) + Fit(h.next, 14) + Fit(h.nextSign, 1) + Fit(h.debit, 14) + Fit(h.debitSign, 1) +
         Fit(h.credit, 14) + Fit(h.creditSign, 1) + Fit(h.number, 3) + Fit(h.date, 6) + Fit("", 14);
}

// The fields of a "075" line.
struct tGpcItem {
  // The counter account is reordered per member: the default shows as 123456-7890123456 for Csas
  // and Ipb, and as 123456-5678940231 for Union, Ebank and Kb.
  std::string counter = "1234567890123456";
  std::string document = "2001";
  // Twelve digits of hundredths, so 000000012345 is 123.45. With the default code "4" the item
  // shows as -123.45.
  std::string amount = "000000012345";
  std::string code = "4";
  std::string varSym = "0000001234";
  std::string bank = "0800";
  std::string konstSym = "0308";
  std::string specifSym = "0000000013";
  std::string name = "Tran 1";
  std::string due = "050324";
};
// The own-account column is always the fixed "1234567890123456" and "00" is inserted before the
// bank code. The widths add up to 128: 3+16+16+13+12+1+10+2+4+4+10+6+20+5+6.
std::string Line(const tGpcItem& i) {
  return "075" + Fit("1234567890123456", 16) + Fit(i.counter, 16) + Fit(i.document, 13) + Fit(i.amount, 12) +
         Fit(i.code, 1) + Fit(i.varSym, 10) + "00" + Fit(i.bank, 4) + Fit(i.konstSym, 4) +
         Fit(i.specifSym, 10) + Fit("", 6) + Fit(i.name, 20) + Fit("", 5) + Fit(i.due, 6);
}

// A code-1 item whose all-zero variable symbol and empty specific symbol come out as empty fields.
// Its counter account 0000000000156789 shows as 000000-0000156789 for Csas and Ipb and as
// 156789-0000000000 for the reordering members.
tGpcItem SecondItem() {
  tGpcItem i;
  i.counter = "0000000000156789";
  i.document = "2002";
  i.amount = "000000060000";
  i.code = "1";
  i.varSym = "0000000000";
  i.bank = "0100";
  i.konstSym = "0000";
  i.specifSym = "";
  i.name = "Tran 2";
  i.due = "311299";
  return i;
}

using tReader = std::function<bool(TStatementHeaderFile&, TStatementLineFile&, const TBankParamBlock&)>;

// Every member, called the way the dispatcher calls it.
struct tMemberCall {
  const char* name;
  tReader read;
};
// Ebank, Ipb and Kb take an extra bank code, which shows as the header's bank field (5500, 2010,
// and 100 for Kb's "0100"). Csas and Union show 800 and 3400 without one.
const tMemberCall kCalls[] = {
    {"Csas", [](auto& h, auto& l, auto& b) { return ReadStatementGpcCsas(h, l, b); }},
    {"Union", [](auto& h, auto& l, auto& b) { return ReadStatementGpcUnion(h, l, b); }},
    {"Ebank", [](auto& h, auto& l, auto& b) { return ReadStatementGpcEbank(h, l, b, "5500"); }},
    {"Ipb", [](auto& h, auto& l, auto& b) { return ReadStatementGpcIpb(h, l, b, "2010"); }},
    {"Kb", [](auto& h, auto& l, auto& b) { return ReadStatementGpcKb(h, l, b, "0100"); }},
};
// A linear search by name that throws for an unknown name, so a misspelt member fails the test
// instead of reading nothing.
const tReader& Reader(std::string_view name) {
  for (const auto& c : kCalls)
    if (name == c.name) return c.read;
  throw std::logic_error("no such member");
}

class GpcTest : public tReaderTest {
 protected:
  void SetUp() override {
    tReaderTest::SetUp();
    // A fiscal-year code is any text; only the year's bounds tell the century.
    CurrentFiscalYear.Dir = "HR24";
    FiscalYearDirName = "HR24";
    FiscalYearBounds.FirstYear = 2024;
  }
  // Runs the named member on the fixture's header and line files and its parameter block.
  bool Read(std::string_view member) { return Reader(member)(headers, lines, block); }
};

TEST(GpcMembers, EveryRowNamesItsReaderOnce) {
  std::set<std::string_view> names;
  // insert(...).second is false for a repeated name, which flags a kGpcMembers row whose reader is
  // already listed.
  for (const tGpcMember& m : kGpcMembers) EXPECT_TRUE(names.insert(m.Reader).second) << m.Reader;
  // The number of distinct names must equal the number of kCalls entries.
  EXPECT_EQ(names.size(), std::size(kCalls));
}

TEST(GpcAccount, InternalOrderIsRebuilt) {
  // The last six characters come first, followed by the first ten in the order
  // 5,6,7,8,9,4,10,2,3,1. Here 123456 leads, then 5678940231.
  EXPECT_EQ(ConvertGpcInternalAccount("1234567890123456"), "1234565678940231");
  // Short texts are padded with zeros first, long ones cut to 16.
  EXPECT_EQ(ConvertGpcInternalAccount("123"), "0001230000000000");
  EXPECT_EQ(ConvertGpcInternalAccount("1234567890123456789"), "1234565678940231");
}

// All five members read one file of a header and two items. Their rows differ only in account
// order, counter-account order, the header's bank code and the century of the year digits 99.
TEST_F(GpcTest, EachMemberReadsTheSameFileByItsOwnRules) {
  struct tCase {
    const char* member;
    std::string header;
    std::vector<std::string> items;
  };
  const tCase cases[] = {
      {"Csas",
       "123456-7890123456|7|2|800|Firma s.r.o.|-1000.00|600.00|400.00|800.00|31.12.2099|05.03.2024",
       {"123456-7890123456|7|1|123456-7890123456|800|Tran "
        "1|2001|-123.45|4|1234|0308|13|05.03.2024|05.03.2024|",
        "123456-7890123456|7|2|000000-0000156789|100|Tran 2|2002|600.00|1||0000||31.12.2099|05.03.2024|"}},
      {"Union",
       "123456-5678940231|7|2|3400|Firma s.r.o.|-1000.00|600.00|400.00|800.00|31.12.2099|05.03.2024",
       {"123456-5678940231|7|1|123456-5678940231|800|Tran "
        "1|2001|-123.45|4|1234|0308|13|05.03.2024|05.03.2024|",
        "123456-5678940231|7|2|156789-0000000000|100|Tran 2|2002|600.00|1||0000||31.12.2099|05.03.2024|"}},
      {"Ebank",
       "123456-5678940231|7|2|5500|Firma s.r.o.|-1000.00|600.00|400.00|800.00|31.12.1999|05.03.2024",
       {"123456-5678940231|7|1|123456-5678940231|800|Tran "
        "1|2001|-123.45|4|1234|0308|13|05.03.2024|05.03.2024|",
        "123456-5678940231|7|2|156789-0000000000|100|Tran 2|2002|600.00|1||0000||31.12.1999|05.03.2024|"}},
      {"Ipb",
       "123456-7890123456|7|2|2010|Firma s.r.o.|-1000.00|600.00|400.00|800.00|31.12.1999|05.03.2024",
       {"123456-7890123456|7|1|123456-7890123456|800|Tran "
        "1|2001|-123.45|4|1234|0308|13|05.03.2024|05.03.2024|",
        "123456-7890123456|7|2|000000-0000156789|100|Tran 2|2002|600.00|1||0000||31.12.1999|05.03.2024|"}},
      {"Kb",
       "123456-5678940231|7|2|100|Firma s.r.o.|-1000.00|600.00|400.00|800.00|31.12.1999|05.03.2024",
       {"123456-5678940231|7|1|123456-5678940231|800|Tran "
        "1|2001|-123.45|4|1234|0308|13|05.03.2024|05.03.2024|",
        "123456-5678940231|7|2|156789-0000000000|100|Tran 2|2002|600.00|1||0000||31.12.1999|05.03.2024|"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.member);
    Fresh();
    // Header row fields: account|number|item count|bank|name|previous|debit|credit|next|previous
    // date|date. Item row fields:
    // account|number|index|counter|bank|name|document|amount|code|VS|KS|SS|due|date.
    Input(CrLf({Line(tGpcHeader{}), Line(tGpcItem{}), Line(SecondItem())}));
    EXPECT_TRUE(Read(c.member));
    EXPECT_EQ(Headers(), std::vector<std::string>{c.header});
    EXPECT_EQ(Items(), c.items);
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

TEST_F(GpcTest, FieldRules) {
  struct tCase {
    const char* name;
    tGpcItem item;
    std::string expected;  // counter-account|bank|amount|code|VS|KS|SS
  };
  // Builds a default item and applies one change to it, so each case differs from the default in a
  // single field.
  auto with = [](auto change) {
    tGpcItem i;
    change(i);
    return i;
  };
  const tCase cases[] = {
      {"reversal of a debit is negative", with([](tGpcItem& i) { i.code = "4"; }), "|-123.45|4|"},
      {"reversal of a credit is negative", with([](tGpcItem& i) { i.code = "5"; }), "|-123.45|5|"},
      {"credit", with([](tGpcItem& i) { i.code = "2"; }), "|123.45|2|"},
      {"spaces in the amount are dropped", with([](tGpcItem& i) { i.amount = "   1 234 567"; }),
       "|-12345.67|4|"},
      {"ten zeros give no variable symbol", with([](tGpcItem& i) { i.varSym = "0000000000"; }), "|4||0308|"},
      {"variable symbol loses spaces and zeros", with([](tGpcItem& i) { i.varSym = " 00 12 34 "; }),
       "|4|1234|"},
      {"constant symbol keeps its zeros", with([](tGpcItem& i) { i.konstSym = "0 08"; }), "|1234|008|"},
      {"specific symbol trimmed, zeros dropped", with([](tGpcItem& i) { i.specifSym = "  00501   "; }),
       "|0308|501|"},
      {"a bank code stops at a non-digit", with([](tGpcItem& i) { i.bank = "08X0"; }), "|8|Tran 1|"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf({Line(tGpcHeader{}), Line(c.item)}));
    // Only Csas is used, so these field rules are asserted for that member alone.
    ASSERT_TRUE(Read("Csas"));
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NE(items[0].find(c.expected), std::string::npos) << items[0];
  }
}

TEST_F(GpcTest, HeaderAmountsAndNumber) {
  tGpcHeader h;
  h.prev = "00000000100000";
  h.prevSign = "-";
  // With the sign "0" the closing balance stays positive: 31317477 hundredths is 313174.77.
  h.next = "00000031317477";
  h.nextSign = "0";
  // The spaces are dropped before conversion, so 272058 hundredths gives a debit turnover of
  // 2720.58.
  h.debit = "  0000 272 058";
  // The number "000" becomes statement 0 in the header row.
  h.number = "000";
  Input(CrLf({Line(h), Line(tGpcItem{})}));
  ASSERT_TRUE(Read("Csas"));
  EXPECT_EQ(
      Headers(),
      std::vector<std::string>{
          "123456-7890123456|0|1|800|Firma s.r.o.|-1000.00|2720.58|400.00|313174.77|31.12.2099|05.03.2024"});
}

TEST_F(GpcTest, CounterAccountIsTrimmedOnlyByCsas) {
  tGpcItem item;
  // Csas strips the leading spaces and prints the ten characters without a dash. Ipb keeps them
  // and splits the text as six characters, a dash and then the rest.
  item.counter = "      0000156789";
  for (auto [member, expected] :
       {std::pair{"Csas", "|0000156789|"}, std::pair{"Ipb", "|      -0000156789|"}}) {
    SCOPED_TRACE(member);
    Fresh();
    Input(CrLf({Line(tGpcHeader{}), Line(item)}));
    ASSERT_TRUE(Read(member));
    EXPECT_NE(Items().at(0).find(expected), std::string::npos) << Items().at(0);
  }
}

// The century was taken from the first two characters of the fiscal-year
// code, which is any text ("HR24" gave the year "HR24").
TEST_F(GpcTest, CenturyComesFromTheFiscalYearNotFromItsCode) {
  tGpcHeader h;
  // The year digits 24 can only print as 2024 if the century comes from FirstYear, because the
  // code's first two characters are letters.
  h.prevDate = "010324";
  Input(CrLf({Line(h), Line(tGpcItem{})}));
  ASSERT_TRUE(Read("Csas"));
  EXPECT_NE(Headers().at(0).find("|01.03.2024|05.03.2024"), std::string::npos) << Headers().at(0);
}

TEST_F(GpcTest, LineLengthRules) {
  const std::string head = Line(tGpcHeader{});
  const std::string item = Line(tGpcItem{});
  const std::string lengthStop =
      "CHYBA: Na řádku č.3 se vyskytla věta s neznámou délkou (<> 128). | Funkce končí.";
  struct tCase {
    const char* name;
    std::string file;
    std::vector<std::string> stopping;  // members that stop at line 3; the others read on
  };
  // A 128-character record of another type is skipped by all members. Shorter records and empty
  // lines stop only Csas, Union and Ipb, while items of 130 characters and lines over 255 stop all
  // five.
  const tCase cases[] = {
      {"a 128-character other record is skipped by all", CrLf({head, item, Fit("076", 128), item}), {}},
      {"a short other record", CrLf({head, item, Fit("076 short", 100), item}), {"Csas", "Union", "Ipb"}},
      {"an empty line", CrLf({head, item, "", item}), {"Csas", "Union", "Ipb"}},
      {"an item of 130 characters",
       CrLf({head, item, item + "XX", item}),
       {"Csas", "Union", "Ebank", "Ipb", "Kb"}},
      {"a line over 255 characters",
       CrLf({head, item, item + item + item, item}),
       {"Csas", "Union", "Ebank", "Ipb", "Kb"}},
  };
  for (const tCase& c : cases) {
    for (const auto& call : kCalls) {
      SCOPED_TRACE(std::string(c.name) + " / " + call.name);
      Fresh();
      Input(c.file);
      // A member stops exactly when it appears in the case's stopping list; otherwise it must read
      // both items without any message.
      const bool stops = std::find(c.stopping.begin(), c.stopping.end(), call.name) != c.stopping.end();
      EXPECT_EQ(Read(call.name), !stops);
      if (stops) {
        EXPECT_EQ(ui.log, std::vector<std::string>{lengthStop});
        // The statement in progress never reaches "BH"; its first item stays.
        EXPECT_TRUE(Headers().empty());
        // The item before the bad line has already been stored when the reading stops.
        EXPECT_EQ(Items().size(), 1u);
      } else {
        EXPECT_TRUE(ui.log.empty());
        EXPECT_EQ(Items().size(), 2u);
      }
    }
  }
}

TEST_F(GpcTest, LineEnds) {
  const std::string head = Line(tGpcHeader{});
  const std::string item = Line(tGpcItem{});
  // Every form of line ending must give the same two items, including a final line with no ending
  // and a trailing 0x1A end-of-file byte.
  const std::pair<const char*, std::string> cases[] = {
      {"CR LF", head + "\r\n" + item + "\r\n" + item + "\r\n"},
      {"LF only", head + "\n" + item + "\n" + item + "\n"},
      {"no line end after the last line", head + "\r\n" + item + "\r\n" + item},
      {"end-of-file mark", head + "\r\n" + item + "\r\n" + item + "\r\n\x1a"},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    Fresh();
    Input(file);
    EXPECT_TRUE(Read("Csas"));
    EXPECT_TRUE(ui.log.empty());
    EXPECT_EQ(Items().size(), 2u);
  }
}

TEST_F(GpcTest, FrameMessages) {
  tGpcHeader other;
  other.account = "0000009999999999";
  tGpcHeader second;
  second.number = "008";
  struct tCase {
    const char* name;
    std::string file;
    bool result;
    std::vector<std::string> log;
    std::size_t headers, items;
  };
  // Kb reads all of these, so the cases show framing rules and not line-length rules.
  const tCase cases[] = {
      {"an empty file holds no statement", "", true, {}, 0, 0},
      {"a statement without items is written after a warning",
       CrLf({Line(tGpcHeader{}), Line(second), Line(tGpcItem{})}),
       true,
       {"CHYBA: VAROVÁNÍ - bankovní výpis č.7 má nulový počet položek. | Funkce pokračuje dále."},
       2,
       1},
      {"the last statement without items",
       CrLf({Line(tGpcHeader{})}),
       true,
       {"CHYBA: VAROVÁNÍ - bankovní výpis č.7 má nulový počet položek. | Funkce pokračuje dále."},
       1,
       0},
      {"the same number on two accounts",
       CrLf({Line(tGpcHeader{}), Line(tGpcItem{}), Line(other), Line(tGpcItem{})}),
       true,
       {},
       2,
       2},
      {"an item before any statement",
       CrLf({Line(tGpcItem{}), Line(tGpcHeader{})}),
       false,
       {"CHYBA: Na řádku č.1 byla indikována položka výpisu, přičemž nebyla uvedena hlavička bankovního "
        "výpisu. | "
        "Funkce končí."},
       0,
       0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(c.file);
    EXPECT_EQ(Read("Kb"), c.result);
    EXPECT_EQ(ui.log, c.log);
    EXPECT_EQ(Headers().size(), c.headers);
    EXPECT_EQ(Items().size(), c.items);
  }
}

TEST_F(GpcTest, ItemsKeepTheirFileOrder) {
  std::vector<std::string> file{Line(tGpcHeader{})};
  // The document texts are out of alphabetical order, so a reader that sorted items would fail the
  // index checks below.
  for (const char* doc : {"C", "A", "B"}) {
    tGpcItem i;
    i.document = doc;
    file.push_back(Line(i));
  }
  Input(CrLf(file));
  ASSERT_TRUE(Read("Csas"));
  const auto items = Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_NE(items[0].find("|7|1|123456-7890123456|800|Tran 1|C|"), std::string::npos);
  EXPECT_NE(items[1].find("|7|2|123456-7890123456|800|Tran 1|A|"), std::string::npos);
  EXPECT_NE(items[2].find("|7|3|123456-7890123456|800|Tran 1|B|"), std::string::npos);
  // The first 22 characters hold the account, the statement number and the item count, which must
  // be 3.
  EXPECT_EQ(Headers().at(0).substr(0, 22), "123456-7890123456|7|3|");
}

// A repeated statement's items collided in "BR" with those of its first copy
// before the duplicate check ran, and the program ended as a fatal data error.
TEST_F(GpcTest, RepeatedStatementIsRefusedBeforeItsItems) {
  const std::string statement = Line(tGpcHeader{}) + "\r\n" + Line(tGpcItem{}) + "\r\n";
  Input(statement + statement);
  // The second copy of the statement is refused before its item is stored, so exactly one header
  // and one item remain.
  EXPECT_FALSE(Read("Csas"));
  EXPECT_EQ(ui.log, std::vector<std::string>{
                        "CHYBA: Bankovní výpis č.7 je duplicitní. | Strukturu nelze zpracovat."});
  // The duplicate is reported as an ordinary message and produces no line in ui.fatalLines.
  EXPECT_TRUE(ui.fatalLines.empty());
  EXPECT_EQ(Headers().size(), 1u);
  EXPECT_EQ(Items().size(), 1u);
}

// Item numbers are words inside the unique line key: item 65536 came back as
// number 0, then 1, and collided with the first item as a fatal data error.
TEST_F(GpcTest, StatementOfMoreItemsThanAWordHoldsIsRefused) {
  const std::string item = Line(tGpcItem{}) + "\n";
  std::string file = Line(tGpcHeader{}) + "\n";
  // 65537 items of 129 bytes each come to about 8.4 MB, so the buffer is reserved once before the
  // loop.
  file.reserve(file.size() + 65537 * item.size());
  for (int i = 0; i < 65537; ++i) file += item;
  Input(file);
  EXPECT_FALSE(Read("Csas"));
  EXPECT_EQ(ui.log, std::vector<std::string>{
                        "CHYBA: Bankovní výpis č.7 má více než 65535 položek. | Strukturu nelze zpracovat."});
  // Items up to 65535 are stored; item 65536 triggers the message and the reading returns false.
  EXPECT_EQ(Items().size(), 65535u);
}

TEST_F(GpcTest, FileProblems) {
  // Cancelled dialog: nothing is said.
  chosenPath.clear();
  EXPECT_FALSE(Read("Csas"));
  EXPECT_TRUE(ui.log.empty());

  chosenPath = test::tTempWorld::root + "/missing.gpc";
  EXPECT_FALSE(Read("Csas"));
  ASSERT_EQ(ui.log.size(), 1u);
  // The message quotes the full chosen path.
  EXPECT_EQ(ui.log[0], "CHYBA: Vstupní soubor [" + chosenPath + "] nelze otevřít. | Funkce končí.");

  // A directory opens but cannot be read.
  ui.log.clear();
  // The directory passes the open step but fails on the first line read, which gives the line-1
  // read message instead of the open message.
  chosenPath = test::tTempWorld::root;
  EXPECT_FALSE(Read("Csas"));
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Chyba při čtení řádku č.1. | Funkce končí."});
}

TEST_F(GpcTest, DialogIsPresetFromTheParameter) {
  // The parameter line names the default input file. Its backslashes become slashes and it is
  // split into a directory and a file name, and the file name also serves as the filter.
  block.Lines = {Str("\"Jmeno vstupniho souboru z banky [c]\" \"C:\\BANKA\\VYPISY\\*.gpc\"")};
  // Clearing chosenPath cancels the dialog, so the request can be checked without reading any
  // file.
  chosenPath.clear();
  EXPECT_FALSE(Read("Csas"));
  EXPECT_EQ(lastRequest.Directory, "C:/BANKA/VYPISY/");
  EXPECT_EQ(lastRequest.FileName, "*.gpc");
  EXPECT_EQ(lastRequest.Filter, "*.gpc");
}

// Records of arbitrary bytes (any code, signs, digits, separators) read to
// the end or stop with a message; nothing is read outside a line.
TEST_F(GpcTest, ArbitraryBytesInRecords) {
  // The fixed seed makes every run draw the same bytes.
  std::mt19937 random(20240305);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const auto& call : kCalls) {
    SCOPED_TRACE(call.name);
    Fresh();
    std::string file;
    for (int n = 0; n < 200; ++n) {
      std::string line = n % 50 == 0 ? "074" : "075";
      while (line.size() < 128) {
        const char c = static_cast<char>(byte(random));
        // LF, CR and 0x1A are skipped so that each line stays exactly 128 characters and ends only
        // at its CRLF.
        if (c != '\n' && c != '\r' && c != '\x1a') line += c;
      }
      file += line + "\r\n";
    }
    Input(file);
    // A random statement may repeat an earlier one; that is the only stop.
    if (!Read(call.name)) {
      ASSERT_EQ(ui.log.size(), 1u);
      EXPECT_NE(ui.log.back().find("je duplicitní"), std::string::npos) << ui.log.back();
    }
  }
}

// --- the shared sample files -------------------------------------------------

class GpcSamples : public GpcTest {
 protected:
  void SetUp() override {
    dir = test::SamplesDir("gpc");
    // The skip happens before GpcTest::SetUp, so a test without samples builds no fixture state.
    if (dir.empty()) GTEST_SKIP() << "no sample files";
    GpcTest::SetUp();
  }
  // The reader refuses paths over 79 characters, so the sample is read from
  // a copy in the short temporary directory.
  bool ReadSample(std::string_view member, const std::string& file) {
    chosenPath = test::tTempWorld::root + "/sample.gpc";
    // Every call reuses the same name, so the copy must overwrite the previous sample.
    std::filesystem::copy_file(dir + file, chosenPath, std::filesystem::copy_options::overwrite_existing);
    return Read(member);
  }
  std::string dir;
};

TEST_F(GpcSamples, StatementWithSupplementaryRecords) {
  const std::string file = "jakubzapletal_test_positive_074_075_076_078_079.gpc";
  // Members that want every line 128 long stop at the short "076" record.
  for (const char* member : {"Csas", "Union", "Ipb"}) {
    SCOPED_TRACE(member);
    Fresh();
    EXPECT_FALSE(ReadSample(member, file));
    EXPECT_EQ(ui.log,
              std::vector<std::string>{
                  "CHYBA: Na řádku č.3 se vyskytla věta s neznámou délkou (<> 128). | Funkce končí."});
  }
  // The others skip it; their internal account order applies to the accounts.
  Fresh();
  // Kb skips the short records and reorders both the account and the counter accounts.
  EXPECT_TRUE(ReadSample("Kb", file));
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(Headers(),
            std::vector<std::string>{"567890-5612344231|2|2|100|Test s.r.o.|1000.00|600.00|400.00|800.00|"
                                     "01.01.2014|01.02.2014"});
  EXPECT_EQ(Items(),
            (std::vector<std::string>{"567890-5612344231|2|1|156789-0000000000|1000|Tran 1|0000000002001|"
                                      "400.00|2|11|0012|13|05.01.2014|01.02.2014|",
                                      "567890-5612344231|2|2|256789-0000000000|2000|Tran 2|0000000002002|"
                                      "600.00|1|21|0022|23|07.01.2014|01.02.2014|"}));
}

// Codes 5 and 4 give negative item amounts, and negative signs also reach the header's balances
// and turnovers.
TEST_F(GpcSamples, ReversalsAndNegativeBalances) {
  const std::string file = "jakubzapletal_test_negative_reversal_codes_4_5.gpc";
  EXPECT_TRUE(ReadSample("Csas", file));
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(Headers(),
            std::vector<std::string>{"000000-0000012345|2|2|800|Test s.r.o.|-1000.00|-600.00|-400.00|"
                                     "-800.00|01.01.2014|01.02.2014"});
  EXPECT_EQ(Items(),
            (std::vector<std::string>{"000000-0000012345|2|1|000000-0000156789|1000|Tran 1|0000000002001|"
                                      "-400.00|5|11|0012|13|05.01.2014|01.02.2014|",
                                      "000000-0000012345|2|2|000000-0000256789|2000|Tran 2|0000000002002|"
                                      "-600.00|4|21|0022|23|07.01.2014|01.02.2014|"}));
}

TEST_F(GpcSamples, RealExportWithZeroSigns) {
  // The real export uses "0" signs, which read as positive amounts for Ipb.
  EXPECT_TRUE(ReadSample("Ipb", "k3a-ago_fio.gpc"));
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(Headers(),
            std::vector<std::string>{"000000-2600113745|0|1|2010|Hros, Mario|313174.77|2720.58|0.00|"
                                     "310454.19|24.09.2018|24.09.2018"});
  EXPECT_EQ(Items(), std::vector<std::string>{"000000-2600113745|0|1|000000-0007770227|100|CEZ|0016659818503|"
                                              "1234.56|1|1446556401|0308|7815392681|24.09.2018|24.09.2018|"});
}

TEST_F(GpcSamples, NonConformingFilesStopAtTheirFirstLine) {
  for (const char* file : {"spojenet_basic_format.gpc", "spojenet_malformed.gpc.txt",
                           "kb_sk_spec_sample_074_075_078.pdf-transcribed.txt"}) {
    for (const auto& call : kCalls) {
      SCOPED_TRACE(std::string(file) + " / " + call.name);
      Fresh();
      EXPECT_FALSE(ReadSample(call.name, file));
      EXPECT_EQ(ui.log,
                std::vector<std::string>{
                    "CHYBA: Na řádku č.1 se vyskytla věta s neznámou délkou (<> 128). | Funkce končí."});
      EXPECT_TRUE(Headers().empty());
    }
  }
}

}  // namespace
}  // namespace qir
