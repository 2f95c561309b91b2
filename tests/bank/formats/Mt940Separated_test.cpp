/*
 * Feeds five MT940 readers, which split the :86: detail into separator-delimited fields, a small
 * synthetic statement through the tReaderTest fixture. Each case then compares the pipe-joined
 * header and item records and the log of error lines the reader leaves. Detail builds a :86: line
 * from numbered fields, Head builds the four lines that open a statement, and kCalls pairs a
 * member name with its reader call so that Read can dispatch by name. Each case calls Fresh before
 * Input and Read. Tests that write QIR.CFG delete it after their loop.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bank/formats/B__COMM.h"
#include "bank/formats/B__CRED.h"
#include "bank/formats/B__RAIF2.h"
#include "bank/formats/B__RAIFF.h"
#include "bank/formats/B__VOLKS.h"
#include "bank/formats/Mt940.h"
#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::CrLf;
using test::tReaderTest;
using tLines = std::vector<std::string>;

// A detail of `separators` fields; values[k] is the text of field k (field
// 1 follows the tag).
std::string Detail(const std::map<int, std::string>& values, int separators,
                   char separator = kFieldSeparator) {
  // Every field from 1 to separators is followed by exactly one separator, whether the map holds
  // text for it or not, so Detail({{2, "X"}}, 3) gives ":86:" + sep + "X" + sep + sep.
  std::string detail = ":86:";
  for (int k = 1; k <= separators; ++k) {
    const auto v = values.find(k);
    if (v != values.end()) detail += v->second;
    detail += separator;
  }
  return detail;
}

// a is taken by value, so the operator can append to its own copy and return it, and input lines
// can be concatenated inline without touching the caller's vectors.
tLines operator+(tLines a, const tLines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The header lines every member reads: the ":20:" date at 5-10 and 15-20,
// the account at 5-14 (10-19 for Raiff), the number 7.
tLines Head(std::string_view member, const std::string& number = ":28:007/1") {
  // Raiff's account line carries four extra characters, so its account at 10-19 is the same
  // 1234567890 the others read at 5-14. The :60F: line supplies the 1000.00 opening balance and
  // the 01.03.2024 date seen in every expected header.
  return {":20:240305XXXX240306", member == "Raiff" ? ":25:CZ6501234567890" : ":25:1234567890", number,
          ":60F:C240301CZK1000,00"};
}

using tReader = std::function<bool(TStatementHeaderFile&, TStatementLineFile&, const TBankParamBlock&)>;
// Pairs a member name with a call that has the one tReader signature, so readers taking extra
// arguments still fit the same table.
struct tMemberCall {
  const char* name;
  tReader read;
};
// Cred alone is given an argument, the bank code 8080 that shows up in its expected header.
// EveryRowNamesItsReaderOnce compares this table's size with kMt940SeparatedMembers, so a new
// member needs a row in both.
const tMemberCall kCalls[] = {
    {"Raif2", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Raif2(h, l, b); }},
    {"Volks", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Volks(h, l, b); }},
    {"Cred", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Cred(h, l, b, "8080"); }},
    {"Raiff", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Raiff(h, l, b); }},
    {"Comm", [](auto& h, auto& l, auto& b) { return ReadStatementMt940Comm(h, l, b); }},
};

class Mt940SeparatedTest : public tReaderTest {
 protected:
  // A linear search by name. An unknown name records a failure and returns false, so a misspelt
  // member in a case fails instead of reading nothing.
  bool Read(std::string_view member) {
    for (const auto& c : kCalls)
      if (member == c.name) return c.read(headers, lines, block);
    ADD_FAILURE() << "no member " << member;
    return false;
  }
  // Returns an empty string unless exactly one item was written, so a find on it fails rather than
  // matching text in some other item.
  std::string OnlyItem() {
    const auto items = Items();
    return items.size() == 1 ? items[0] : std::string();
  }
};

TEST(Mt940SeparatedMembers, EveryRowNamesItsReaderOnce) {
  std::vector<std::string_view> names;
  for (const tMt940SeparatedMember& m : kMt940SeparatedMembers) {
    // Counts the names pushed so far. A second occurrence fails at that row, with its name
    // streamed into the message.
    EXPECT_EQ(std::count(names.begin(), names.end(), m.Reader), 0) << m.Reader;
    names.push_back(m.Reader);
  }
  EXPECT_EQ(names.size(), std::size(kCalls));
}

TEST_F(Mt940SeparatedTest, EachMemberReadsItsHeaderLines) {
  struct tCase {
    const char* member;
    std::string header;
  };
  const tCase cases[] = {
      {"Raif2", "1234567890|7|1|5500|CZK|1000.00|100.00|0.00|900.00|01.03.2024|05.03.2024"},
      {"Volks", "1234567890|7|1|6800|CZK|1000.00|100.00|0.00|900.00|01.03.2024|05.03.2024"},
      {"Cred", "1234567890|7|1|8080|CZK|1000.00|100.00|0.00|900.00|01.03.2024|05.03.2024"},
      {"Raiff", "1234567890|7|1|5500|CZK|1000.00|100.00|0.00|900.00|01.03.2024|05.03.2024"},
      {"Comm", "1234567890|7|1|6200|CZK|1000.00|100.00|0.00|900.00|01.03.2024|06.03.2024"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.member);
    Fresh();
    // Raiff's item has no reference line after :61:, and its detail carries five '?' separators.
    // The other members get a REF line and a plain detail.
    const bool raiff = std::string_view(c.member) == "Raiff";
    tLines item = {":61:240305D100,00NTRF"};
    if (!raiff) item.push_back("REF");
    item.push_back(raiff ? ":86:N?1?2?3?4?" : ":86:NAME");
    Input(CrLf(Head(c.member) + item + tLines{":62F:C240306CZK900,00"}));
    ASSERT_TRUE(Read(c.member));
    EXPECT_EQ(Headers(), std::vector<std::string>{c.header});
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    // The D mark gives kind 1 after the amount 100.00, and the empty fields that follow show that
    // no symbols were taken from a plain detail.
    EXPECT_NE(items[0].find("|100.00|1||||"), std::string::npos) << items[0];
    EXPECT_NE(items[0].find("|05.03.2024|"), std::string::npos) << items[0];
    // gtest evaluates the streamed ui.log.front() only when the expectation fails, that is only
    // when the log is not empty.
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

TEST_F(Mt940SeparatedTest, NameOfTheOutgoingKindComesFromTheMembersField) {
  // Seventeen fields with text only in 8, 10 and 14: each member takes the outgoing name from a
  // different field, Comm from 8, Raif2 from 10, Volks and Cred from 14.
  const std::string detail = Detail({{8, "N8"}, {10, "N10"}, {14, "N14"}}, 17);
  for (auto [member, name] : {std::pair{"Raif2", "N10"}, {"Volks", "N14"}, {"Cred", "N14"}, {"Comm", "N8"}}) {
    SCOPED_TRACE(member);
    Fresh();
    Input(
        CrLf(Head(member) + tLines{":61:240305D100,00NTRF//O-GE-CC", "REF", detail, ":62F:C240306CZK0,00"}));
    ASSERT_TRUE(Read(member));
    EXPECT_NE(OnlyItem().find(std::string("|") + name + "||100.00|1|"), std::string::npos) << OnlyItem();
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

TEST_F(Mt940SeparatedTest, FieldsOfTheKinds) {
  struct tCase {
    const char* name;
    const char* member;
    std::string marker;
    std::map<int, std::string> fields;
    std::string item;  // CISLO_UCTU_2 .. ZKR_NAZ and the symbols
  };
  // The padding around the values checks that fields are trimmed. Field 7's 16 digits come out as
  // a six-digit prefix, a hyphen and ten digits (000019-1234567890), " 0800 " becomes bank 800,
  // and " 00 012-345 " becomes the variable symbol 12-345.
  const std::map<int, std::string> incoming = {{3, " 0800 "},    {6, "0308"},    {7, " 0000191234567890 "},
                                               {8, " FIRMA A "}, {12, " 0042 "}, {16, " 00 012-345 "}};
  // The outgoing kind reads other fields: the ten-digit account from 9 stays as it is, bank 2010
  // from 4, the name from 10, and "0000000009" from 15 becomes 9. The inner space of "03 08" is
  // dropped, giving 0308.
  const std::map<int, std::string> outgoing = {{4, "2010"},     {6, "03 08"}, {9, "1234567890"},
                                               {10, "FIRMA B"}, {11, "7"},    {15, "0000000009"}};
  const tCase cases[] = {
      {"incoming: a 16-digit account gets its hyphen", "Raif2", "//I-GE-CC", incoming,
       "|000019-1234567890|800|FIRMA A||100.00|1|12-345|0308|42|"},
      {"outgoing: a 10-digit account stays", "Raif2", "//O-GE-CC", outgoing,
       "|1234567890|2010|FIRMA B||100.00|1|9|0308|7|"},
      {"hyphens go from the symbols", "Comm", "I-GE-CC", incoming,
       "|000019-1234567890|800|FIRMA A||100.00|1|12345|0308|42|"},
      {"a bank code that is no number", "Raif2", "//I-GE-CC", {{3, "08X0"}}, "||0|||100.00|1||||"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // c.marker follows the type code directly, so Comm's "I-GE-CC" without slashes checks that
    // Comm finds the kind mark anyway.
    Input(CrLf(Head(c.member) + tLines{":61:240305D100,00NTRF" + c.marker, "REF", Detail(c.fields, 17),
                                       ":62F:C240306CZK0,00"}));
    ASSERT_TRUE(Read(c.member));
    EXPECT_NE(OnlyItem().find(c.item), std::string::npos) << OnlyItem();
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

TEST_F(Mt940SeparatedTest, MissingSeparatorsAreGatheredFromTheFollowingLines) {
  // Both markers: the later one (kind 3, 47 separators) wins and nothing is
  // taken; the detail spans three lines and the rest of its last line goes.
  const std::string seps(20, kFieldSeparator);
  // Lines A and B carry 20 separators each and line C carries 7. After the 47th separator, the
  // ":61:240305C2,00" text on C is discarded, so the second item read is the 3.00 credit.
  Input(CrLf(Head("Raif2") + tLines{":61:240305D1,00//I-GE-CC//GE-FT", "REF", ":86:A" + seps, "B" + seps,
                                    "C" + std::string(7, kFieldSeparator) + ":61:240305C2,00",
                                    ":61:240305C3,00", "REF", ":86:THIRD"}));
  ASSERT_TRUE(Read("Raif2"));
  const auto items = Items();
  ASSERT_EQ(items.size(), 2u);
  // Bank 0 and an empty name: with both markers present, none of the gathered fields is taken.
  EXPECT_NE(items[0].find("|0|||1.00|1|"), std::string::npos) << items[0];
  EXPECT_NE(items[1].find("|THIRD||3.00|2|"), std::string::npos) << items[1];
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
}

TEST_F(Mt940SeparatedTest, RaiffFieldsLoseTheirSubfieldCodes) {
  // Field 15's text is written as two literals because a hex escape takes every hex digit that
  // follows it, and E is one. Each field starts with a two-digit code that the reader strips: 14
  // gives the account, 13 the bank, 5, 4 and 6 the symbols, and 8 or 15 the name.
  std::map<int, std::string> fields = {{2, "20REF"},
                                       {4, "21KS0000000308"},
                                       {5, "22VS000123"},
                                       {6, "23SS0042"},
                                       {8, "20KEEPS"},
                                       {13, "310800"},
                                       {14, "320000191234567890"},
                                       {15,
                                        "33\x9F"
                                        "ESKA FIRMA"}};
  struct tCase {
    const char* name;
    std::string marker;
    std::map<int, std::string> changes;
    std::string setting;
    std::string item;
  };
  const tCase cases[] = {
      {"incoming, name from 852",
       "//I-GE-CC",
       {},
       "",
       "|000019-1234567890|800|čESKA FIRMA||5.00|2|123|0308|42|"},
      {"outgoing keeps ?20", "//O-GE-CC", {}, "", "|000019-1234567890|800|?20KEEPS||5.00|2|123|0308|42|"},
      {"outgoing, configured symbol, no name",
       "//O-GE-CC",
       {{8, "00"}, {5, "22VS8888"}},
       "8888_123",
       "|000019-1234567890|800|čESKA FIRMA||5.00|2|8888|"},
      {"outgoing, another symbol", "//O-GE-CC", {{8, "00"}}, "8888_123", "|800|||5.00|2|123|"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The configuration file holds BANKA_VS_SU_AE=<value> only for cases that set it. An empty
    // file means no symbol is configured.
    test::WriteFixture("QIR.CFG", c.setting.empty() ? "" : "BANKA_VS_SU_AE=" + c.setting + "\r\n");
    std::map<int, std::string> f = fields;
    for (const auto& [k, v] : c.changes) f[k] = v;
    // A blank line and a :21: line stand between :61: and the detail. The detail has 15 fields
    // separated by '?'.
    Input(CrLf(Head("Raiff") +
               tLines{":61:240305C5,00" + c.marker, "", ":21:X", Detail(f, 15, '?'), ":62F:C240306CZK0,00"}));
    ASSERT_TRUE(Read("Raiff"));
    EXPECT_NE(OnlyItem().find(c.item), std::string::npos) << OnlyItem();
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
  std::remove("QIR.CFG");
}

// Regression: any two characters that sort between "21" and "33" were taken
// for a subfield code, so "?2BFIRMA" lost "?2B" and read "FIRMA".
TEST_F(Mt940SeparatedTest, RaiffSubfieldCodesAreTwoDigitNumbers) {
  struct tCase {
    const char* field;  // field 8, the name of an outgoing item
    const char* name;
  };
  const tCase cases[] = {
      {"2BFIRMA", "?2BFIRMA"}, {"3 FIRMA", "?3 FIRMA"}, {"2:FIRMA", "?2:FIRMA"}, {"3/FIRMA", "?3/FIRMA"},
      {"20FIRMA", "?20FIRMA"}, {"34FIRMA", "?34FIRMA"}, {"0AFIRMA", "?0AFIRMA"}, {"21FIRMA", "FIRMA"},
      {"27FIRMA", "FIRMA"},    {"33FIRMA", "FIRMA"},    {"00FIRMA", "FIRMA"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.field);
    Fresh();
    Input(CrLf(Head("Raiff") +
               tLines{":61:240305C5,00//O-GE-CC", Detail({{8, c.field}}, 15, '?'), ":62F:C240306CZK0,00"}));
    ASSERT_TRUE(Read("Raiff"));
    const std::string item = OnlyItem();
    std::vector<std::string> fields;
    // Splits the item on '|'. For the last field, bar is npos, and substr with npos - from takes
    // the rest of the string.
    for (std::size_t from = 0;;) {
      const std::size_t bar = item.find('|', from);
      fields.push_back(item.substr(from, bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    ASSERT_GT(fields.size(), 5u) << item;
    // fields[5] is the name. Codes from 21 to 33, and 00, are stripped ("00FIRMA" reads "FIRMA").
    // Any other two characters, such as 20, 34 or 2B, stay with their '?'.
    EXPECT_EQ(fields[5], c.name);
    EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

TEST_F(Mt940SeparatedTest, KindZeroItems) {
  struct tCase {
    const char* name;
    const char* member;
    tLines item;
    std::string fields;
    std::vector<std::string> log;
  };
  const std::string missing =
      "CHYBA: Na řádku č.7 je očekávána informace o platbě. | Položka 1 bankovního výpisu nebude spojena s "
      "fakturou.";
  const tCase cases[] = {
      {"Raif2: the name from the :86: line",
       "Raif2",
       {":61:240305C1,00", "REF", ":86:NAME OF THE ITEM"},
       "||0|NAME OF THE ITEM||",
       {}},
      {"Raif2: no :86: line",
       "Raif2",
       {":61:240305C1,00", "REF", ":61:240305C2,00", "REF", ":86:X"},
       "||0|||",
       {missing}},
      {"Volks: the name from the line after :61:, silently",
       "Volks",
       {":61:240305C1,00", "FIRMA XY", ":61:240305C2,00"},
       "||0|FIRMA XY||",
       {}},
      {"Cred: the same with :86:",
       "Cred",
       {":61:240305C1,00", "FIRMA XY", ":86:OTHER"},
       "||0|FIRMA XY||",
       {}},
      {"Raiff: five fields read over", "Raiff", {":61:240305C1,00", ":86:A?B?C", "D?E?F?G"}, "||0|||", {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf(Head(c.member) + c.item + tLines{":62F:C240306CZK0,00"}));
    ASSERT_TRUE(Read(c.member));
    ASSERT_FALSE(Items().empty());
    EXPECT_NE(Items()[0].find(c.fields), std::string::npos) << Items()[0];
    EXPECT_EQ(ui.log, c.log);
  }
}

TEST_F(Mt940SeparatedTest, CommReadsCodedSubfieldsOfItsOwnType) {
  // ?00 gives the trimmed name. The symbols come from ?24, ?25 and ?26, with the last on a
  // continuation line. "00-12" loses its zeros and hyphen and becomes 12, and " 0042" becomes 42.
  Input(CrLf(Head("Comm") + tLines{":61:240305C5,00NTRFRC100", "REF", ":86:?00 NAME ?24VS 00-12?25KS0308",
                                   "?26SS 0042", ":62F:C240306CZK0,00"}));
  ASSERT_TRUE(Read("Comm"));
  EXPECT_NE(OnlyItem().find("||0|NAME||5.00|2|12|0308|42|"), std::string::npos) << OnlyItem();
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
}

TEST_F(Mt940SeparatedTest, AmountsAndMarks) {
  struct tCase {
    const char* name;
    const char* member;
    std::string line;
    std::string item;
    std::vector<std::string> log;
  };
  const std::string conversion =
      "CHYBA: Chyba při převodu položky [Částka pohybu] na číslo na řádku č.5. | Funkce bude chybná.";
  const tCase cases[] = {
      {"debit with type code", "Raif2", ":61:240305D100,00NTRF", "|100.00|1|", {}},
      {"lower-case credit", "Raif2", ":61:240305c100,00NTRF", "|100.00|2|", {}},
      {"an entry date before the mark", "Raif2", ":61:2403050305D100,00NTRF", "|0.00|0|", {conversion}},
      {"a decimal point: not for Raif2", "Raif2", ":61:240305D100.50NTRF", "|0.00|1|", {conversion}},
      {"a decimal point: Volks", "Volks", ":61:240305D100.50NTRF", "|100.50|1|", {}},
      {"a decimal point: Cred", "Cred", ":61:240305D100.505", "|100.50|1|", {}},
      {"a decimal point: Comm drops the type code", "Comm", ":61:240305D100.50NTRF", "|100.50|1|", {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf(Head(c.member) + tLines{c.line, "REF", ":86:X", ":62F:C240306CZK0,00"}));
    ASSERT_TRUE(Read(c.member));
    EXPECT_NE(OnlyItem().find(c.item), std::string::npos) << OnlyItem();
    EXPECT_EQ(ui.log, c.log);
  }
}

TEST_F(Mt940SeparatedTest, StatementNumbers) {
  struct tCase {
    const char* name;
    const char* member;
    std::string line;
    bool ok;
    std::string number;
    std::vector<std::string> log;
  };
  const std::string conversion =
      "CHYBA: Chyba při převodu položky [Číslo výpisu] na číslo na řádku č.3. | Funkce bude chybná.";
  const std::string range =
      "CHYBA: Na řádku č.3 je číslo výpisu mimo rozsah 0 až 65534. | Strukturu nelze zpracovat.";
  const tCase cases[] = {
      {"Cred: up to the slash", "Cred", ":28:17/2", true, "|17|", {}},
      {"Cred: no slash", "Cred", ":28:17", true, "|0|", {conversion}},
      {"Cred: every digit before the slash", "Cred", ":28:65534/1", true, "|65534|", {}},
      {"Cred: too big a number is refused", "Cred", ":28:65535/1", false, "", {range}},
      {"Cred: 30 digits are refused", "Cred", ":28:" + std::string(30, '9') + "/1", false, "", {range}},
      {"Comm: the run of digits", "Comm", ":28:00123ABC", true, "|123|", {}},
      {"Comm: no digits", "Comm", ":28:ABC", true, "|0|", {conversion}},
      {"Raif2: three positions", "Raif2", ":28:0123", true, "|12|", {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The statement has no :62F: line, and the header is still written.
    Input(CrLf(Head(c.member, c.line) + tLines{":61:240305D1,00", "REF", ":86:X"}));
    EXPECT_EQ(Read(c.member), c.ok);
    if (c.ok) {
      EXPECT_NE(Headers().at(0).find(c.number), std::string::npos) << Headers().at(0);
    }
    EXPECT_EQ(ui.log, c.log);
  }
}

// Statement numbers above 9999 kept only four digits in the header key, so
// 10000 and 10001 of one account were taken for one statement.
TEST_F(Mt940SeparatedTest, FiveDigitStatementNumbersAreTwoStatements) {
  // Two statements of one account, numbered 10000 and 10001, must each get its own header and
  // item.
  Input(CrLf(Head("Cred", ":28:10000/1") + tLines{":61:240305D1,00", "REF", ":86:X"} +
             Head("Cred", ":28:10001/1") + tLines{":61:240305D2,00", "REF", ":86:Y"}));
  ASSERT_TRUE(Read("Cred"));
  EXPECT_EQ(Headers().size(), 2u);
  EXPECT_EQ(Items().size(), 2u);
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
}

TEST_F(Mt940SeparatedTest, MessagesThatEndTheReading) {
  struct tCase {
    const char* name;
    const char* member;
    tLines file;
    std::vector<std::string> log;
    std::size_t items;
  };
  // other is a second statement of another account with the same number 7, placed so that the
  // repeat of stmt is not next to its first occurrence.
  const tLines stmt = Head("Raif2") + tLines{":61:240305D1,00", "REF", ":86:X", ":62F:C240306CZK0,00"};
  const tLines other = {":20:240305", ":25:9999999999", ":28:007", ":60F:C240301CZK0,00", ":61:240305D1,00",
                        "REF",        ":86:X"};
  const tCase cases[] = {
      {"a statement repeated later",
       "Raif2",
       stmt + other + stmt,
       {"CHYBA: Bankovní výpis č.7 je duplicitní. | Strukturu nelze zpracovat."},
       2},
      {"a first line other than :20:",
       "Raif2",
       tLines{":25:1"} + stmt,
       {"CHYBA: Na řádku č.1 byla indikována položka výpisu, přičemž nebyla uvedena hlavička bankovního "
        "výpisu. | Funkce končí."},
       0},
      {"a blank first line",
       "Volks",
       tLines{""} + stmt,
       {"CHYBA: Na řádku č.1 byla indikována položka výpisu, přičemž nebyla uvedena hlavička bankovního "
        "výpisu. | Funkce končí."},
       0},
      {"the file ends while fields are missing",
       "Raif2",
       Head("Raif2") + tLines{":61:240305D1,00//I-GE-CC", "REF", ":86:A\x04", "B\x04"},
       {"CHYBA: Chyba při čtení řádku č.8 s detailem o transakci - konec souboru. | Funkce končí."},
       0},
      {"separators sought beyond 5000 characters",
       "Raif2",
       Head("Raif2") +
           tLines{":61:240305D1,00//I-GE-CC", "REF", ":86:A", std::string(3000, 'x'), std::string(3000, 'y')},
       {"CHYBA: Detail o transakci na řádku č.9 je delší než 5000 znaků. | Funkce končí."},
       0},
      {"no :25: line",
       "Raiff",
       tLines{":20:240305", "", ":28:1"},
       {"CHYBA: Na řádku č.3 je očekávána identifikace účtu. | Strukturu nelze zpracovat."},
       0},
      {"no :60F: line",
       "Raif2",
       tLines{":20:240305", ":25:1", ":28:1", ":60M:C240301CZK1,00"},
       {"CHYBA: Na řádku č.4 je očekáván počáteční stav výpisu. | Strukturu nelze zpracovat."},
       0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(CrLf(c.file));
    EXPECT_FALSE(Read(c.member));
    EXPECT_EQ(ui.log, c.log);
    EXPECT_EQ(Items().size(), c.items);
  }
}

// On an empty input every reader returns true and writes no header and no log line.
TEST_F(Mt940SeparatedTest, EmptyFileHasNoStatement) {
  for (const auto& c : kCalls) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input("");
    EXPECT_TRUE(Read(c.name));
    EXPECT_TRUE(Headers().empty());
    EXPECT_TRUE(ui.log.empty());
  }
}

}  // namespace
}  // namespace qir
