#include "bank/formats/PaymentOrderFiles.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/bank/formats/OrderFixture.h"

// Gives the tests a temporary current directory that WorkDir points at, so the test orders file
// and the three work files are made there and are removed with it after the last test.
QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);

namespace qir {
namespace {

using test::tLine;

// Adds nothing to the fixture, whose SetUp opens the four files, sets the program date to 5.
// 3.2024 and installs the dialog runner.
class PaymentOrderFilesTest : public test::tOrderTest {};

// Turns the record's text back from windows-1250 into UTF-8 so that it compares with the literals
// below.
std::string Text(const TPaymentOrderValueRec& r) { return ToUtf8(r.Hodnota); }

// Kind, order number, line number and Hodnota of each record.
std::vector<std::string> Dump(const std::vector<TPaymentOrderValueRec>& records) {
  // One string per record, joined with |, so that a whole work file compares as one vector and a
  // mismatch shows the record that differs.
  std::vector<std::string> out;
  for (const auto& r : records)
    out.push_back(ToUtf8(r.UhradaInkaso) + "|" + std::to_string(r.CisloPrikazu) + "|" +
                  std::to_string(r.RadekPrikazu) + "|" + Text(r));
  return out;
}

TEST_F(PaymentOrderFilesTest, LinesFileHoldsEachOrderRecordBeforeItsLines) {
  Add({.order = 1, .line = 1, .amount = 1234.5, .varSym = "12 34", .specSym = "77"});
  Add({.order = 1,
       .line = 2,
       .counter = "4567890",
       .counterBank = 300,
       .amount = 0.5,
       .varSym = "",
       .konstSym = "",
       .specSym = ""});
  Add({.order = 2,
       .line = 1,
       .counter = "000035-0000001111",
       .counterBank = 2010,
       .amount = 99,
       .konstSym = "308",
       .due = "31.12.2024",
       .issue = "10.12.2024"});
  ASSERT_TRUE(Fill());

  // The order record shows the own account padded to 000019-0000002000, both dates as
  // year/month/day, and the total 1234.50 + 0.50 = 1235.00. Its flag is H for the two-line order 1
  // and J for the one-line order 2, as in every expectation of this file.
  EXPECT_EQ(Dump(Records(lines)),
            (std::vector<std::string>{
                "01|1|0|  000019-0000002000 /0100 01 2024/03/07 H      1235.00 2024/03/01",
                "01|1|1|  000123-0004567890 /0800      1234.50 1234       0008 77        ",
                "01|1|2|  000000-0004567890 /0300         0.50            0000           ",
                "01|2|0|  000019-0000002000 /0100 01 2024/12/31 J        99.00 2024/12/10",
                "01|2|1|  000035-0000001111 /2010        99.00 1234       0308           ",
            }));
  // The order record carries the order's last line.
  const auto all = Records(lines);
  // RADEK_BPU of the order record is 2, the last line of order 1, while the first line record
  // keeps its own 1.
  EXPECT_EQ(all[0].B.RADEK_BPU, 2);
  EXPECT_EQ(all[1].B.RADEK_BPU, 1);
  // The headers file holds just the two order records, and the accounts file holds one record for
  // the single own account; both equal order records of the lines file.
  EXPECT_EQ(Dump(Records(headers)), (std::vector<std::string>{Dump({all[0]})[0], Dump({all[3]})[0]}));
  EXPECT_EQ(Dump(Records(accounts)), Dump({all[0]}));
  EXPECT_EQ(accountCount, 1);
  // A fill that succeeds logs nothing.
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(PaymentOrderFilesTest, KindAmountAndAccountRules) {
  struct tCase {
    const char* name;
    std::vector<tLine> lines;
    std::vector<std::string> records;  // kind|order|line|Hodnota, key order
    int accounts;
  };
  // Worked numbers: 0.1 + 0.2 sums to a double just above 0.3 and is written 0.30. Two currency
  // amounts of 0.005 are each written 0.01, so the total is 0.02, not the 0.01 that rounding their
  // sum would give. The own accounts 19-2000 and 0000190000002000 pad to the same
  // 000019-0000002000, while 2000 pads to 000000-0000002000 and counts apart.
  const tCase cases[] = {
      {"a collection by its first line's form, in any case",
       {{.order = 3, .line = 1, .amount = 5, .form = "Příkaz k inkasu"},
        {.order = 3, .line = 2, .amount = 6}},
       {"02|3|0|  000019-0000002000 /0100 02 2024/03/07 H        11.00 2024/03/01",
        "02|3|1|  000123-0004567890 /0800         5.00 1234       0008           ",
        "02|3|2|  000123-0004567890 /0800         6.00 1234       0008           "},
       1},
      {"a second line's form does not change the kind",
       {{.order = 3, .line = 1, .amount = 5}, {.order = 3, .line = 2, .amount = 6, .form = "INKASO"}},
       {"01|3|0|  000019-0000002000 /0100 01 2024/03/07 H        11.00 2024/03/01",
        "01|3|1|  000123-0004567890 /0800         5.00 1234       0008           ",
        "01|3|2|  000123-0004567890 /0800         6.00 1234       0008           "},
       1},
      {"a foreign-currency line counts in its currency",
       {{.order = 4, .line = 1, .amount = 250, .currency = "EUR", .foreignAmount = 10.25},
        {.order = 4, .line = 2, .amount = 20}},
       {"01|4|0|  000019-0000002000 /0100 01 2024/03/07 H        30.25 2024/03/01",
        "01|4|1|  000123-0004567890 /0800        10.25 1234       0008           ",
        "01|4|2|  000123-0004567890 /0800        20.00 1234       0008           "},
       1},
      {"the total is rounded to hellers",
       {{.order = 5, .line = 1, .amount = 0.1}, {.order = 5, .line = 2, .amount = 0.2}},
       {"01|5|0|  000019-0000002000 /0100 01 2024/03/07 H         0.30 2024/03/01",
        "01|5|1|  000123-0004567890 /0800         0.10 1234       0008           ",
        "01|5|2|  000123-0004567890 /0800         0.20 1234       0008           "},
       1},
      {"the total is the sum of the amounts written in the lines",
       {{.order = 5, .line = 1, .amount = 1, .currency = "EUR", .foreignAmount = 0.005},
        {.order = 5, .line = 2, .amount = 1, .currency = "EUR", .foreignAmount = 0.005}},
       {"01|5|0|  000019-0000002000 /0100 01 2024/03/07 H         0.02 2024/03/01",
        "01|5|1|  000123-0004567890 /0800         0.01 1234       0008           ",
        "01|5|2|  000123-0004567890 /0800         0.01 1234       0008           "},
       1},
      {"two orders of one own account give one account",
       {{.order = 6, .line = 1}, {.order = 7, .line = 1, .ownAccount = "0000190000002000"}},
       {"01|6|0|  000019-0000002000 /0100 01 2024/03/07 J         1.00 2024/03/01",
        "01|6|1|  000123-0004567890 /0800         1.00 1234       0008           ",
        "01|7|0|  000019-0000002000 /0100 01 2024/03/07 J         1.00 2024/03/01",
        "01|7|1|  000123-0004567890 /0800         1.00 1234       0008           "},
       1},
      {"orders of two own accounts give two",
       {{.order = 6, .line = 1}, {.order = 7, .line = 1, .ownAccount = "2000"}},
       {"01|6|0|  000019-0000002000 /0100 01 2024/03/07 J         1.00 2024/03/01",
        "01|6|1|  000123-0004567890 /0800         1.00 1234       0008           ",
        "01|7|0|  000000-0000002000 /0100 01 2024/03/07 J         1.00 2024/03/01",
        "01|7|1|  000123-0004567890 /0800         1.00 1234       0008           "},
       2},
      {"sent lines and lines of other banks are left out",
       {{.order = 8, .line = 1, .sent = 1},
        {.order = 9, .line = 1, .ownBank = 800},
        {.order = 10, .line = 1, .amount = 7}},
       {"01|10|0|  000019-0000002000 /0100 01 2024/03/07 J         7.00 2024/03/01",
        "01|10|1|  000123-0004567890 /0800         7.00 1234       0008           "},
       1},
      // A line break in a symbol used to split the record of the bank file.
      {"control characters of the symbols are dropped with their blanks",
       {{.order = 11, .line = 1, .varSym = "12\r\n34", .konstSym = "\t8", .specSym = "5\n6"}},
       {"01|11|0|  000019-0000002000 /0100 01 2024/03/07 J         1.00 2024/03/01",
        "01|11|1|  000123-0004567890 /0800         1.00 1234       0008 56        "},
       1},
      {"blank day and month of a date become zeros, an empty date all zeros",
       {{.order = 11, .line = 1, .due = " 1. 1.2025", .issue = ""}},
       {"01|11|0|  000019-0000002000 /0100 01 2025/01/01 J         1.00 0000/00/00",
        "01|11|1|  000123-0004567890 /0800         1.00 1234       0008           "},
       1},
  };
  // TearDown and SetUp are called by hand so that each case starts from empty work files and a
  // freshly installed dialog runner.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (const tLine& l : c.lines) Add(l);
    ASSERT_TRUE(Fill());
    EXPECT_EQ(Dump(Records(lines)), c.records);
    EXPECT_EQ(accountCount, c.accounts);
    // The count the filling reports and the number of records in the accounts file must agree.
    EXPECT_EQ(static_cast<int>(Records(accounts).size()), c.accounts);
  }
}

TEST_F(PaymentOrderFilesTest, HeadersFileListsOrdersByTheirText) {
  Add({.order = 1, .line = 1, .ownAccount = "2000", .due = "20. 3.2024"});
  Add({.order = 2, .line = 1, .ownAccount = "19-2000", .due = "10. 3.2024"});
  Add({.order = 3, .line = 1, .ownAccount = "2000", .due = " 1. 3.2024"});
  ASSERT_TRUE(Fill());
  std::vector<int> numbers;
  for (const auto& r : Records(headers)) numbers.push_back(r.CisloPrikazu);
  // Headers sort by the order record's text, which starts with the padded own account and then the
  // due date. So order 3 (000000-, 2024/03/01) comes before order 1 (000000-, 2024/03/20), which
  // comes before order 2 (000019-), whatever the order numbers.
  EXPECT_EQ(numbers, (std::vector<int>{3, 1, 2}));
  std::vector<std::string> keys;
  // Key 1 of an accounts record is the 23-character own account with its bank code, and the keys
  // come out in text order.
  for (const auto& r : Records(accounts)) keys.push_back(ToUtf8(accounts.BuildKey(1, &r)));
  EXPECT_EQ(keys, (std::vector<std::string>{"000000-0000002000 /0100", "000019-0000002000 /0100"}));
}

TEST_F(PaymentOrderFilesTest, WorkFilesDescribeThemselvesAndLiveInTheWorkDirectory) {
  struct tCase {
    const char* name;
    tSoubor* file;
    const char* description;
    int keyLength;
    int duplicates;
    const char* blankKey;  // key 1 of a record with every field empty
  };
  // Key lengths are 12 for kind, order and line, 81 for the headers (the only key with Duplicates
  // 1), and 23 for the account with its bank code. A blank lines record still keys as two blanks
  // and ten zeros, because both numbers are zero-padded.
  const tCase cases[] = {
      {"lines", &lines, "Pracovní soubor řádků bankovních výpisů", 12, 0, "  0000000000"},
      {"headers", &headers, "Pracovní soubor hlaviček bankovních výpisů", 81, 1, ""},
      {"accounts", &accounts, "Pracovní soubor účtů bankovních výpisů", 23, 0, ""},
  };
  const TPaymentOrderValueRec blank{};
  std::vector<std::string> names;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUtf8(c.file->Description), c.description);
    EXPECT_EQ(c.file->RecordLength, 970);
    EXPECT_EQ(c.file->KeyCount, 1);
    EXPECT_EQ(c.file->Keys[1].Length, c.keyLength);
    EXPECT_EQ(c.file->Keys[1].Duplicates, c.duplicates);
    EXPECT_EQ(c.file->Name.view().substr(0, 3), "!BH");
    EXPECT_EQ(c.file->YearDir.view(), WorkDir.view());
    // None of the three files defines key 2, so building it gives an empty key.
    EXPECT_EQ(c.file->BuildKey(2, &c), Str());
    EXPECT_EQ(c.file->BuildKey(1, &blank).view(), c.blankKey);
    names.push_back(c.file->Name.str());
  }
  // The three files need distinct names, since they share the work directory and the !BH prefix.
  EXPECT_NE(names[0], names[1]);
  EXPECT_NE(names[1], names[2]);
  EXPECT_NE(names[0], names[2]);
}

TEST_F(PaymentOrderFilesTest, LineKeyIsKindOrderAndLineNumber) {
  // The key is the kind in two characters, then the order and the line each zero-padded to five
  // digits: 02, 00042 and 00000 make 020004200000, the 12 characters of key 1 of the lines file.
  EXPECT_EQ(PaymentOrderLineKey("02", 42, 0).view(), "020004200000");
  TPaymentOrderValueRec r{};
  r.UhradaInkaso = "01";
  r.CisloPrikazu = 7;
  r.RadekPrikazu = 12;
  EXPECT_EQ(PaymentOrderLineKey(r).view(), "010000700012");
  // The lines file builds key 1 from the record's kind, order and line in the same way.
  EXPECT_EQ(lines.BuildKey(1, &r), PaymentOrderLineKey(r));
}

// Amounts the bank files cannot carry stop the filling: a sum of a billion
// would have pushed the issue date out of its place, and a negative or
// infinite amount reached the files as "-500" or "INF" (they carry no sign).
TEST_F(PaymentOrderFilesTest, AmountsTheBankFilesCannotCarryStopTheFilling) {
  // An amount field holds 12 characters. 1e9 is written 1000000000.00, which is 13 characters, and
  // the total 6e8 + 6e8 is just as wide even though each line alone fits.
  const std::string tooWide = "CHYBA: CHYBA - Částka příkazu č.12 se nevejde do 12 znaků. | Funkce končí.";
  const std::string invalid = "CHYBA: CHYBA - Příkaz č.14 má zápornou nebo neplatnou částku. | Funkce končí.";
  struct tCase {
    const char* name;
    std::vector<tLine> lines;
    const std::string& message;
  };
  const tCase cases[] = {
      {"one line too wide", {{.order = 12, .line = 1, .amount = 1e9}}, tooWide},
      {"the total too wide",
       {{.order = 12, .line = 1, .amount = 6e8}, {.order = 12, .line = 2, .amount = 6e8}},
       tooWide},
      {"a negative line",
       {{.order = 14, .line = 1, .amount = 5}, {.order = 14, .line = 2, .amount = -5}},
       invalid},
      {"a negative currency amount",
       {{.order = 14, .line = 1, .amount = 5, .currency = "EUR", .foreignAmount = -0.005}},
       invalid},
      {"an infinite line",
       {{.order = 14, .line = 1, .amount = std::numeric_limits<double>::infinity()}},
       invalid},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // ui keeps its log across SetUp, so the log is cleared by hand to hold only this case's
    // message.
    ui.log.clear();
    for (const tLine& l : c.lines) Add(l);
    EXPECT_FALSE(Fill());
    EXPECT_EQ(ui.log, std::vector<std::string>{c.message});
    // Nothing reaches the lines file even when a valid line comes before the bad one, as in the
    // negative-line case.
    EXPECT_TRUE(Records(lines).empty());
  }
  // The largest that fits.
  TearDown();
  SetUp();
  // 999999999.99 is exactly 12 characters wide.
  Add({.order = 13, .line = 1, .amount = 999999999.99});
  EXPECT_TRUE(Fill());
}

// Line 0 met its order's record under one key of the lines work file, and
// the duplicate key ended the program; a payee's bank code of five digits
// was cut to four, sending the payment to another bank.
TEST_F(PaymentOrderFilesTest, NumbersAndCodesTheWorkFilesCannotHoldStopTheFilling) {
  struct tCase {
    const char* name;
    tLine line;
    std::string cisloBpu;  // when not empty, in place of the line's own
    std::string message;
  };
  const std::string end = " | Funkce končí.";
  // Line numbers 0, -2 and 100000 are refused; the last has six digits where the lines key keeps
  // five. A payee's bank code must fit in four digits.
  const tCase cases[] = {
      {"line 0",
       {.order = 3, .line = 0},
       "",
       "CHYBA: CHYBA - Příkaz č.3 má řádek č.0, který nelze zpracovat." + end},
      {"a negative line",
       {.order = 3, .line = -2},
       "",
       "CHYBA: CHYBA - Příkaz č.3 má řádek č.-2, který nelze zpracovat." + end},
      {"a line of six digits",
       {.order = 3, .line = 100000},
       "",
       "CHYBA: CHYBA - Příkaz č.3 má řádek č.100000, který nelze zpracovat." + end},
      {"a payee's bank code of five digits",
       {.order = 3, .line = 1, .counterBank = 12345},
       "",
       "CHYBA: CHYBA - Příkaz č.3 má kód banky 12345 delší než 4 číslice." + end},
      {"an order number with letters",
       {.order = 3, .line = 1},
       "202403  PUAB 12",
       "CHYBA: CHYBA - Příkaz s klíčem [AB 12] nemá číselné označení." + end},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ui.log.clear();
    // A valid order 1 is stored first, so the empty lines file shows that one bad row stops the
    // whole filling and not just its own order.
    Add({.order = 1, .line = 1});
    TPaymentOrderRec r = test::Record(c.line);
    // Record builds CISLO_BPU as 202403  PU plus five digits; here those five characters are AB
    // 12, which the message quotes as the key.
    if (!c.cisloBpu.empty()) r.CISLO_BPU = c.cisloBpu;
    AddStored(r);
    EXPECT_FALSE(Fill());
    EXPECT_EQ(ui.log, std::vector<std::string>{c.message});
    EXPECT_TRUE(Records(lines).empty());
  }
}

TEST_F(PaymentOrderFilesTest, OwnBankCodeOfFiveDigitsMatchesNoFormat) {
  // The own bank 12345 is not cut to 1234, so only order 2 matches the format 1234/0 and yields
  // its order record and one line.
  Add({.order = 1, .line = 1, .ownBank = 12345});
  Add({.order = 2, .line = 1, .ownBank = 1234});
  ASSERT_TRUE(Fill("1234/0"));
  const auto all = Records(lines);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].CisloPrikazu, 2);
}

TEST_F(PaymentOrderFilesTest, BankCodeOfTheFormatIsItsFirstFourCharacters) {
  Add({.order = 1, .line = 1, .ownBank = 3500});
  Add({.order = 2, .line = 1, .ownBank = 100});
  // The format id 3500KB gives bank code 3500 from its first four characters, so order 1 of bank
  // 3500 is filled and order 2 of bank 0100 is left out.
  ASSERT_TRUE(Fill("3500KB"));
  const auto all = Records(lines);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].CisloPrikazu, 1);
}

// The payment-order file is walked in runs of rows: an order across two
// runs, a run read before its change ended and rows of other banks or sent
// between the lines still give every unsent line of the bank once, in order.
TEST_F(PaymentOrderFilesTest, AWalkInRunsTakesEveryLineOnce) {
  struct tCase {
    const char* name;
    int busyTimeout;  // a change of the filling ends after an order once half of it has passed
  };
  // The two timeouts make the filling commit either a few large changes or one change per order,
  // so orders fall differently across changes and runs.
  const tCase cases[] = {{"changes spanning many orders", 2000}, {"a change per order", 0}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // FreshFiles gives empty work files, no chosen order and an empty log between the cases.
    FreshFiles();
    std::vector<std::string> expected;
    {
      tChange change;
      for (int order = 1; order <= 70; ++order) {
        const int count = order % 7 + 1;
        bool any = false;
        for (int line = 1; line <= count; ++line) {
          const bool otherBank = order % 5 == 0, sent = (order + line) % 4 == 0;
          Add({.order = order,
               .line = line,
               .ownBank = static_cast<std::uint16_t>(otherBank ? 800 : 100),
               .sent = static_cast<std::uint8_t>(sent ? 1 : 0)});
          if (otherBank || sent) continue;
          // The order record n/0 is expected once, just ahead of the first kept line, so an order
          // whose lines are all dropped yields nothing.
          if (!any) expected.push_back(std::to_string(order) + "/0");
          any = true;
          expected.push_back(std::to_string(order) + "/" + std::to_string(line));
        }
      }
      // All 70 orders are stored in one change before the filling starts.
      ASSERT_TRUE(change.Commit());
    }
    tEngine::Get().SetBusyTimeout(c.busyTimeout);
    const bool filled = Fill();
    // The timeout is set back before the assertion, so a failed fill does not leave 0 for the next
    // case.
    tEngine::Get().SetBusyTimeout(2000);
    ASSERT_TRUE(filled);
    std::vector<std::string> got;
    for (const TPaymentOrderValueRec& r : Records(lines))
      got.push_back(std::to_string(r.CisloPrikazu) + "/" + std::to_string(r.RadekPrikazu));
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
}  // namespace qir
