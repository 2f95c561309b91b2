/*
 * Tests two things: the reader that turns column statement lines into statement headers and items,
 * and the fixed-record payment-order writer. The reader tests build each input line with Line(),
 * which places the columns at fixed positions and then appends the items that follow separators.
 * They check the header and item rows the reader produces, the message that ends each kind of
 * unreadable input, the number and item helpers on their own, and random damage to a valid file.
 * The writer tests add orders to the fixture, choose them all, set the output parameters and
 * compare the written 591-byte records field by field.
 */
#include "bank/formats/B__RAIF3.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bank/formats/FixedRecordWriter.h"
#include "tests/bank/formats/OrderFixture.h"
#include "tests/bank/formats/ReaderFixture.h"

// Both worlds are registered for the whole file: the order world serves Raif3WriterTest and the
// reader world serves Raif3ReaderTest.
QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);
QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::CrLf;
using test::Pad;
using test::Rec;
using test::Right;
using test::tLine;

// One line of a column statement: its columns, then the separated items
// from item 2 on (item 1 is the column part).
struct tColumns {
  std::string account = "1234567890";
  std::string number = "1";
  // Two characters at column 73. In these tests "D " and "RD" make a line a debit, and blanks or
  // "C " make it a credit.
  std::string mark = "  ";
  // Statement amounts use a decimal comma. The reader keeps two decimals, so "1 234,567" is read
  // as 1234.56.
  std::string amount = "200,00";
  std::string balance = "1000,00";
  std::string type{};
  std::string name = "Platba od firmy X";
  // Keys are item numbers from 2 up. A key that is left out is filled with "i" followed by its
  // number, so a field the reader takes from it shows up in the output.
  std::map<int, std::string> items{};
  // The byte length of the column part before any separator. Anything below 171 cuts off the end
  // of the name column.
  std::size_t width = 171;
};

// Builds one 171-column line and then resizes it to width. After that it appends a '\x04' and the
// item text for every item number from 2 up to the highest key.
std::string Line(const tColumns& c) {
  std::string line = Rec(171, {{1, c.account},
                               {36, "CZK"},
                               {39, Right(c.number, 5)},
                               {49, "20240305"},
                               {57, "20240304"},
                               {65, "20240306"},
                               {73, c.mark},
                               {75, Right(c.amount, 15)},
                               {90, Right(c.balance, 15)},
                               {126, c.type},
                               {142, c.name}});
  line.resize(c.width);
  // With no items, last is 1, so the loop below never runs and the line has no separator at all.
  const int last = c.items.empty() ? 1 : c.items.rbegin()->first;
  for (int n = 2; n <= last; ++n) {
    const auto it = c.items.find(n);
    // Item texts are converted with FromUtf8 so they reach the reader in the same encoding as the
    // file, while gaps get the plain "i<n>" placeholder.
    line += '\x04' + (it == c.items.end() ? std::string("i") + std::to_string(n) : FromUtf8(it->second));
  }
  return line;
}

class Raif3ReaderTest : public test::tReaderTest {
 protected:
  // Reads the lines the fixture received through Input. The code is the bank identifier, and the
  // reader writes it into each header.
  bool Read(std::string_view code = "5500") { return ReadStatementColumnsRaif3(headers, lines, block, code); }
};

const std::string kAccount = "1234567890";

TEST_F(Raif3ReaderTest, StatementsByAccountAndNumberWithTheirItemTypes) {
  // Six lines that make up two statements. Statement 1 has four items: two credits and two debits,
  // one of which uses the "RD" mark. Statement 2 has three items, and its last line is cut to 150
  // bytes.
  Input(CrLf({
      Line({}),
      Line({.mark = "D ",
            .amount = "1 234,567",
            .type = "O-GE-CC",
            .items = {{4, " 0 100"},
                      {6, "0308"},
                      {9, " 0000192000145399 "},
                      {10, "Novák s.r.o."},
                      {12, "0000000077"},
                      {16, "0000012345"}}}),
      Line({.mark = "RD",
            .amount = "50,00",
            .type = "I-GE-CC O-GE-CC",
            .items = {{3, "0300"}, {4, "0800"}, {7, "I7"}, {8, "I8"}, {9, "123"}, {10, "Druhý"}, {16, ""}}}),
      Line({.amount = "10,5",
            .type = "x I-GE-CC",
            .items = {{3, "abc"},
                      {6, "12345"},
                      {7, "2000145399"},
                      {8, "Třetí"},
                      {11, "12345678901"},
                      {15, "0000000000"}}}),
      Line({.number = "2",
            .mark = "D ",
            .type = "GE-FT",
            .items = {{20, "ACC20"},
                      {21, "Name21"},
                      {28, "CZ6508000000192000145399"},
                      {29, "Zahraniční příjemce s dlouhým jménem"}}}),
      Line({.number = "2",
            .amount = "300",
            .type = "GE-FT",
            .items = {{20, "ACC20"}, {21, "Name21"}, {29, "N"}}}),
      Line({.number = "2", .amount = "5.00", .name = "Krátký řádek", .width = 150}),
  }));
  ASSERT_TRUE(Read()) << (ui.log.empty() ? "" : ui.log.front());
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  // Header fields are account|number|item count|code|currency|opening|debits|credits|closing.
  // Statement 1 opens at 1000-200=800. Its debits are 1234.56+50=1284.56 and its credits are
  // 200+10.5=210.50, so it closes at 800-1284.56+210.50=-274.06. Statement 2 opens at
  // 1000+200=1200 because its first line is a debit, and closes at 1200-200+305=1305.
  EXPECT_EQ(Headers(), (std::vector<std::string>{
                           kAccount + "|1|4|5500|CZK|800.00|1284.56|210.50|-274.06|00.00.0000|05.03.2024",
                           kAccount + "|2|3|5500|CZK|1200.00|200.00|305.00|1305.00|00.00.0000|05.03.2024",
                       }));
  // Every item shares the dates from column 65 and column 57. The header's last field is the date
  // from column 49.
  const std::string dates = "|06.03.2024|04.03.2024|";
  // Item 1 has the name from column 142 padded to 30, which fits columns 142..171. Item 2 takes
  // the account from item 9 as "000019-2000145399", the bank from item 4 and the name from item
  // 10. Item 3 shows that the missing items 6 and 12 pass through as placeholders. The GE-FT item
  // keeps 18 characters of the IBAN from item 28 and 30 of the name from item 29. Without item 28,
  // it takes items 20 and 21 instead. The 150-byte line keeps only 9 characters of the name.
  EXPECT_EQ(Items(),
            (std::vector<std::string>{
                kAccount + "|1|1||0|" + Pad("Platba od firmy X", 30) + "||200.00|2|||" + dates,
                kAccount + "|1|2|000019-2000145399|100|Novák s.r.o.||1234.56|1|12345|0308|0000000077" + dates,
                kAccount + "|1|3|123|800|Druhý||50.00|1||i6|i12" + dates,
                kAccount + "|1|4|2000145399|0|Třetí||10.50|2||1234|1234567890" + dates,
                kAccount + "|2|1|CZ6508000000192000|0|Zahraniční příjemce s dlouhým ||200.00|1|||" + dates,
                kAccount + "|2|2|ACC20|0|Name21||300.00|2|||" + dates,
                kAccount + "|2|3||0|Krátký řá||5.00|2|||" + dates,
            }));
}

TEST_F(Raif3ReaderTest, BankCodeOfTheIdentifierGoesToTheHeader) {
  // Each code reappears in the header's fourth field, except "x", which the header shows as 0.
  for (std::string_view code : {"5500", "6200", "6800", "8040", "x"}) {
    SCOPED_TRACE(code);
    Fresh();
    Input(CrLf({Line({})}));
    ASSERT_TRUE(Read(code));
    const std::string expected = code == "x" ? "0" : std::string(code);
    EXPECT_EQ(Headers(), std::vector<std::string>{kAccount + "|1|1|" + expected +
                                                  "|CZK|800.00|0.00|200.00|1000.00|00.00.0000|05.03.2024"});
  }
}

TEST_F(Raif3ReaderTest, OpeningBalanceIsTheBalanceBeforeTheFirstItem) {
  struct tCase {
    const char* mark;
    const char* opening;
  } cases[] = {{"  ", "800.00"}, {"D ", "1200.00"}, {"RD", "1200.00"}, {"C ", "800.00"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.mark);
    Fresh();
    Input(CrLf({Line({.mark = c.mark})}));
    ASSERT_TRUE(Read());
    // rfind with a starting position of 0 only tests whether the header begins with this prefix.
    EXPECT_EQ(Headers().at(0).rfind(kAccount + "|1|1|5500|CZK|" + c.opening + "|", 0), 0u) << Headers().at(0);
  }
}

// Each case must make Read return false and log exactly one message.
TEST_F(Raif3ReaderTest, MessagesThatEndTheReading) {
  struct tCase {
    const char* what;
    std::vector<std::string> lines;
    std::string log;
  } cases[] = {
      {"a number met again after another statement of the account",
       {Line({}), Line({.number = "2"}), Line({})},
       "CHYBA: Bankovní výpis č.1 je duplicitní. | Strukturu nelze zpracovat."},
      {"a statement number that is no number",
       {Line({}), Line({.number = "1 A"})},
       "CHYBA: Chyba při převodu položky [Číslo výpisu] na číslo na řádku č.2. | Funkce končí."},
      {"an empty statement number",
       {Line({.number = ""})},
       "CHYBA: Chyba při převodu položky [Číslo výpisu] na číslo na řádku č.1. | Funkce končí."},
      {"a statement number beyond the work files",
       {Line({.number = "65535"})},
       "CHYBA: Na řádku č.1 je číslo výpisu mimo rozsah 0 až 65534. | Strukturu nelze zpracovat."},
      {"an unreadable amount of a statement's first line",
       {Line({.amount = "12a"})},
       "CHYBA: Chyba při převodu položky [Počáteční stav výpisu 1] na číslo na řádku č.1. | Funkce končí."},
      {"an unreadable balance",
       {Line({.balance = "1.000,00"})},
       "CHYBA: Chyba při převodu položky [Počáteční stav výpisu 2] na číslo na řádku č.1. | Funkce končí."},
      {"an unreadable amount of a later line",
       {Line({}), Line({.amount = ""})},
       "CHYBA: Chyba při převodu položky [Částka] na číslo na řádku č.2. | Funkce končí."},
      {"a line that ends before the number columns",
       {Line({}), "1234567890"},
       "CHYBA: Chyba při převodu položky [Číslo výpisu] na číslo na řádku č.2. | Funkce končí."},
      {"a line over 9999 characters",
       {Line({}), std::string(10000, 'a')},
       "CHYBA: Příliš dlouhý záznam. | Funkce končí."},
  };
  // Fresh resets the fixture between cases so that a message from one case cannot show up in the
  // next.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Input(CrLf(c.lines));
    EXPECT_FALSE(Read());
    EXPECT_EQ(ui.log, std::vector<std::string>{c.log});
  }
  // Blank lines carry no item.
  Fresh();
  // Empty lines and all-blank lines between or around the data are skipped, so only the one real
  // line gives an item.
  Input(CrLf({"", Line({}), "   ", ""}));
  EXPECT_TRUE(Read());
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(Items().size(), 1u);
}

// The second and third arguments of both helpers are a 1-based start column and a width. On
// failure, each helper leaves zero in its output, not the -1 set before the call.
TEST(Raif3Columns, NumbersOfColumns) {
  struct tCase {
    const char* text;
    bool intOk;
    std::int32_t whole;
    bool realOk;
    double real;
  } cases[] = {
      {"1 234,567", false, 0, true, 1234.56},
      {"  42  ", true, 42, true, 42},
      {"-7", true, -7, true, -7},
      {"12,", false, 0, true, 12},
      {"0,5", false, 0, true, 0.5},
      {"1234.56", false, 0, true, 1234.56},
      {"", false, 0, false, 0},
      {"1.000,00", false, 0, false, 0},
      {"12a", false, 0, false, 0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t whole = -1;
    double real = -1;
    // The integer parse rejects any decimal separator. The real parse accepts a comma or a dot and
    // a blank thousands separator, but rejects "1.000,00".
    EXPECT_EQ(ColumnToInt(c.text, 1, 20, whole), c.intOk);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(ColumnToReal(c.text, 1, 20, real), c.realOk);
    EXPECT_DOUBLE_EQ(real, c.real);
  }
  // Only the column's characters count, as far as the line reaches.
  std::int32_t whole = 0;
  // Start 3 and width 3 read " 12" from "ab 12cd", and the blanks around the digits are ignored. A
  // start beyond the end of "ab" fails.
  EXPECT_TRUE(ColumnToInt("ab 12cd", 3, 3, whole));
  EXPECT_EQ(whole, 12);
  EXPECT_FALSE(ColumnToInt("ab", 3, 3, whole));
}

// Items are numbered from 1 and separated by '\x04'. Two separators in a row give an empty item,
// and a number past the last item also gives an empty item.
TEST(Raif3Columns, SeparatedItems) {
  const std::string line = "first\x04second\x04\x04last";
  EXPECT_EQ(SeparatedItem(line, 1).str(), "first");
  EXPECT_EQ(SeparatedItem(line, 2).str(), "second");
  EXPECT_EQ(SeparatedItem(line, 3).str(), "");
  EXPECT_EQ(SeparatedItem(line, 4).str(), "last");
  EXPECT_EQ(SeparatedItem(line, 5).str(), "");
  // An item is cut to 255 characters, so 300 'x' give 255.
  EXPECT_EQ(SeparatedItem(std::string(300, 'x') + "\x04y", 1).size(), 255u);
}

// Damaged files end in a message or a clean reading, never a crash or hang.
TEST_F(Raif3ReaderTest, DamagedFilesEndInAMessageOrACleanReading) {
  // A valid three-line file with two statements, which each round damages in one place.
  const std::string good = CrLf({Line({}), Line({.mark = "D ", .type = "O-GE-CC", .items = {{16, "1"}}}),
                                 Line({.number = "2", .type = "GE-FT", .items = {{29, "x"}}})});
  // A fixed seed makes the 60 rounds the same on every run.
  std::mt19937 rng(5500);
  for (int round = 0; round < 60; ++round) {
    std::string bytes = good;
    const std::size_t at = rng() % bytes.size();
    // The damage is one of six kinds: the file cut short, a NUL, byte 26, a stray separator, an
    // extra line break, or 65536 separators in a row.
    switch (rng() % 6) {
      case 0:
        bytes.resize(at);
        break;
      case 1:
        bytes[at] = '\0';
        break;
      case 2:
        bytes[at] = 26;
        break;
      case 3:
        bytes[at] = '\x04';
        break;
      case 4:
        bytes.insert(at, "\r\n");
        break;
      case 5:
        bytes.insert(at, std::string(1 << 16, '\x04'));
        break;
    }
    SCOPED_TRACE(round);
    Fresh();
    Input(bytes);
    // The only requirement is that a refusal always comes with a logged message.
    if (!Read()) {
      EXPECT_FALSE(ui.log.empty());
    }
  }
}

// ---------------------------------------------------------------------------
// The orders

class Raif3WriterTest : public test::tOrderTest {
 protected:
  // Replaces the parameter lines. Without the "RB" prefix, the file name is the date alone.
  void Params(bool prefix = true) {
    params.Lines.clear();
    SetParam(kParamOutputPath, outDir);
    if (prefix) SetParam(kParamOutputPrefixCz, "RB");
    SetParam(kParamOutputExtCz, "TXT");
  }
  void ChooseAll() {
    // Chooses every order line through the same key the writer looks up, so all added lines are
    // written.
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
  // created receives the creation date the writer reports, which the golden test expects as " 5.
  // 3.2024".
  bool Write() { return WritePaymentOrdersFixedRaif3(selected, headers, lines, params, created); }
};

// Three lines from two orders. The third line is a collection order with its own due date.
TEST_F(Raif3WriterTest, RecordsGolden) {
  Add({.order = 1,
       .line = 1,
       .ownAccount = "19-2000145399",
       .amount = 1234.5,
       .varSym = "12345",
       .konstSym = "308",
       .specSym = "12/34",
       .partner = "Dodavatel s dlouhým názvem"});
  Add({.order = 1, .line = 2, .ownAccount = "19-2000145399", .counter = "4567890", .partner = "Firma"});
  Add({.order = 2, .line = 1, .ownAccount = "19-2000145399", .due = "31.12.2024", .form = "Inkaso"});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  ASSERT_TRUE(Write()) << (ui.log.empty() ? "" : ui.log.front());
  const auto common = [](const std::string& number, const std::string& kind,
                         std::vector<std::pair<int, std::string>> more) {
    // Fields every record shares: a six-digit sequence number at 1, the kind at 7, the date 240305
    // as YYMMDD at 9, and the own account 19-2000145399 at 80 as a six-digit prefix followed by a
    // ten-digit number.
    std::vector<std::pair<int, std::string>> f = {{1, number},  {7, kind},    {9, "240305"},
                                                  {15, "0100"}, {22, "0800"}, {80, "0000192000145399"}};
    f.insert(f.end(), more.begin(), more.end());
    return Rec(591, f);
  };
  // The amount 1234.5 is written in hundredths over 15 digits. Symbols are right-aligned and
  // zero-filled, and the non-digit in "12/34" is dropped, giving 1234. The partner name is cut to
  // 20 characters at 272. The "Inkaso" order gets kind 32 and the due date 241231. The name 0305
  // comes from 5 March.
  EXPECT_EQ(ReadLines("RB0305.TXT"), (std::vector<std::string>{
                                         common("000001", "11",
                                                {{29, "000000000123450"},
                                                 {44, "240307"},
                                                 {50, "0000000308"},
                                                 {60, "0000012345"},
                                                 {70, "0000001234"},
                                                 {96, "0001230004567890"},
                                                 {272, "Dodavatel s dlouhým "}}),
                                         common("000002", "11",
                                                {{29, "000000000000100"},
                                                 {44, "240307"},
                                                 {50, "0000000008"},
                                                 {60, "0000001234"},
                                                 {70, "0000000000"},
                                                 {96, "0000000004567890"},
                                                 {272, "Firma"}}),
                                         common("000003", "32",
                                                {{29, "000000000000100"},
                                                 {44, "241231"},
                                                 {50, "0000000008"},
                                                 {60, "0000001234"},
                                                 {70, "0000000000"},
                                                 {96, "0001230004567890"},
                                                 {272, "Dodavatel a.s."}}),
                                     }));
  // The writer asks for its output file through the dialog layout kOrderDialogRaif2.
  EXPECT_EQ(layouts, std::vector<const tOrderDialogLayout*>{&kOrderDialogRaif2});
  EXPECT_EQ(proposedNames, std::vector<std::string>{outDir + "RB0305.TXT"});
  EXPECT_EQ(created.view(), " 5. 3.2024");

  // Without the prefix line the name is the date alone.
  Params(false);
  ASSERT_TRUE(Write());
  EXPECT_EQ(proposedNames.back(), outDir + "0305.TXT");
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(Raif3WriterTest, StopsLeaveNoFile) {
  Add({.order = 1, .line = 1});
  Add({.order = 1, .line = 2});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  // Each fault stops the writer with the write message and must leave no partial file behind.
  for (int fault : {1, 2}) {
    SCOPED_TRACE(fault);
    ui.log.clear();
    SetOrderWriteFault(fault);
    EXPECT_FALSE(Write());
    EXPECT_EQ(ui.log,
              std::vector<std::string>{"CHYBA: Chyba při zápisu do souboru | [" + outDir + "RB0305.TXT]."});
    EXPECT_TRUE(OutFiles().empty());
  }
  SetOrderWriteFault(0);
  ui.log.clear();
  // A key with no matching order ends the writer with the message that the order cannot be found,
  // and again no file is written.
  Choose("010000900000");
  EXPECT_FALSE(Write());
  EXPECT_EQ(
      ui.log,
      (std::vector<std::string>{"CHYBA: CHYBA - Nelze najít příkaz. | Volejte distributora programu."}));
  EXPECT_TRUE(OutFiles().empty());
}

// Partner names of any bytes keep every record at its length and every
// field in its place.
TEST_F(Raif3WriterTest, RandomPartnerTextsKeepRecordsWhole) {
  // 20 rounds seeded with 591, each writing one order whose partner name is 40 random bytes.
  std::mt19937 rng(591);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    FreshFiles();
    std::string text;
    for (int i = 0; i < 40; ++i) text += static_cast<char>(rng() % 256);
    TPaymentOrderRec r = test::Record({});
    r.NAZ_FIRM1_DOD = text;
    AddStored(r);
    ASSERT_TRUE(Fill());
    ChooseAll();
    Params();
    ASSERT_TRUE(Write());
    const auto out = ReadLines("RB0305.TXT");
    ASSERT_EQ(out.size(), 1u);
    // The partner field covers columns 272..291, so the 0-based tail from index 291 is columns
    // 292..591. Those must stay blank, and every byte must be printable so that no control byte
    // can break a record.
    EXPECT_EQ(out[0].size(), kFixedRecordLength);
    EXPECT_EQ(out[0].substr(291), std::string(300, ' '));
    for (char c : out[0]) EXPECT_GE(static_cast<unsigned char>(c), 32u);
    std::filesystem::remove(outDir + "RB0305.TXT");
  }
}

}  // namespace
}  // namespace qir
