/*
 * Drives the statement-text reader and the fixed-record payment-order writer for one format
 * through the shared test fixtures. Reader tests build CR LF text from column-placed helper lines
 * (header, date, balance, item), call ReadStatementTextVereb, and compare the flattened headers,
 * items and logged messages; one test damages a good text at random. Writer tests add order
 * records, fill and choose them, set the output parameters and call WritePaymentOrdersFixedVereb.
 * They then check the 181-character records, the proposed file name, the dialog layout and the
 * created date. Looping tests call Fresh or FreshFiles each round so earlier results do not leak
 * into the next check.
 */
#include "bank/formats/B__VEREB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bank/formats/WriterFrame.h"
#include "tests/bank/formats/OrderFixture.h"
#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);
QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::CrLf;
using test::Rec;
using test::Right;
using test::tLine;

// Builds a 75-character header with the statement number in columns 72 to 75, so the default
// "0012" becomes statement 12; a width of 74 cuts its last digit and the reader then no longer
// takes the line as a header.
std::string Header(const std::string& number = "0012", std::size_t width = 75) {
  std::string line =
      Rec(75, {{1, "DEMO FIRMA S.R.O."}, {40, "A/C No."}, {54, "2000145399"}, {64, "STAT.NO"}, {72, number}});
  line.resize(width);
  return line;
}
// Date line with a DDMMMYY date at column 68; the three-letter month must be a known name, and
// "05XYZ24" logs a message and leaves month 00 in the header date.
std::string DateLine(const std::string& date = "05MAR24") { return Rec(74, {{1, "DATE"}, {68, date}}); }
// Balance line: the kind text at column 1, the amount right-aligned in the 19 columns 56 to 74,
// and an optional mark at column 75, where "DR" makes the opening balance negative.
std::string Balance(const std::string& kind, const std::string& amount, const std::string& mark = "") {
  return Rec(76, {{1, kind}, {56, Right(amount, 19)}, {75, mark}});
}
// Item line: posting date at column 1, a second date fixed at 05MAR24 in column 9, the description
// from column 26, the amount placed as in Balance, and "DR" at column 75 for a debit.
std::string Item(const std::string& description, const std::string& amount, bool debit,
                 const std::string& posted = "04MAR24") {
  return Rec(
      76, {{1, posted}, {9, "05MAR24"}, {26, description}, {56, Right(amount, 19)}, {75, debit ? "DR" : ""}});
}

class VerebReaderTest : public test::tReaderTest {
 protected:
  // Reads the fixture's input into its headers, lines and parameter block; false means the reading
  // ended on a message.
  bool Read() { return ReadStatementTextVereb(headers, lines, block); }
};

// Two statements: number 12 with both balances and four items, then number 13 after a blank line,
// with an unknown month and no balances; lower-case "04mar24" and "c/f balance" are read like
// capitals.
TEST_F(VerebReaderTest, StatementsWithBalancesAndItems) {
  Input(CrLf({
      "   ACCOUNT STATEMENT",
      Header(),
      DateLine(),
      Balance("B/F BALANCE", "1,234.56", "DR"),
      Item("1234567890 0800 PLATBA 0012345", "1,000.00", true),
      Item("VKLAD 123 4567890123", "250.5", false),
      Item("POPLATEK", "0.45", true, "04mar24"),
      Item("  ", "1", false),
      Balance("c/f balance", "2,000.00"),
      "",
      Header("0013"),
      DateLine("05XYZ24"),
      Item("VRATKA 00042", "7", false),
  }));
  ASSERT_TRUE(Read()) << (ui.log.empty() ? "" : ui.log.front());
  // The bad month is only reported: reading goes on, and the second header's date shows month 00.
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Nelze rozkódovat měsíc - \"XYZ\"."});
  // After account, statement number and item count come the name, opening balance, debit total,
  // credit total and closing balance. For statement 12, DR gives an opening of -1234.56, debits
  // 1000.00 + 0.45 = 1000.45, credits 250.50 + 1.00 = 251.50, and the closing 2000.00 is the
  // line's value as written. Statement 13 has no balance lines, so both balances are 0.00.
  EXPECT_EQ(Headers(),
            (std::vector<std::string>{
                "2000145399|12|4|3800|DEMO FIRMA S.R.O.|-1234.56|1000.45|251.50|2000.00|          |"
                "05.03.2024",
                "2000145399|13|1|3800|DEMO FIRMA S.R.O.|0.00|0.00|7.00|0.00|          |05.00.2024",
            }));
  const std::string dates = "|05.03.2024|04.03.2024|";
  // The description "1234567890 0800 PLATBA 0012345" yields counter account 1234567890, bank 800,
  // text "1234567890 0800 PLATBA" and symbol 12345 with its leading zeros dropped. Kind is 1 for a
  // DR item and 2 otherwise, an all-blank description leaves the text fields empty, and amounts
  // print with two decimals ("250.5" gives 250.50).
  EXPECT_EQ(Items(), (std::vector<std::string>{
                         "2000145399|12|1|1234567890|800|1234567890 0800 PLATBA||1000.00|1|12345||" + dates,
                         "2000145399|12|2||0|VKLAD||250.50|2|1234567890||" + dates,
                         "2000145399|12|3|POPLATEK|0|POPLATEK||0.45|1|||" + dates,
                         "2000145399|12|4||0|||1.00|2|||" + dates,
                         "2000145399|13|1||0|VRATKA||7.00|2|42||" + dates,
                     }));
}

// Each case must make Read return false with exactly one message; an item before any recognised
// header ends the reading, and a repeated statement number is refused at its second header.
TEST_F(VerebReaderTest, MessagesThatEndTheReading) {
  struct tCase {
    const char* what;
    std::vector<std::string> lines;
    std::string log;
  } cases[] = {
      {"a header trimmed to 74 characters is no header",
       {Header("0012", 74), DateLine(), Item("A", "1", false)},
       "CHYBA: Na řádku č.3 byla indikována položka výpisu, přičemž nebyla uvedena hlavička bankovního "
       "výpisu. | "
       "Funkce končí."},
      {"the same statement twice",
       {Header(), DateLine(), Item("A", "1", false), Header(), DateLine()},
       "CHYBA: Bankovní výpis č.12 je duplicitní. | Strukturu nelze zpracovat."},
      {"a statement number that is no number",
       {Header("00A2"), DateLine()},
       "CHYBA: Chyba při převodu položky [Číslo výpisu] na číslo na řádku č.1. | Funkce končí."},
      {"an unreadable opening balance",
       {Header(), DateLine(), Balance("B/F BALANCE", "1.234.56")},
       "CHYBA: Chyba při převodu položky [Počáteční stav výpisu] na číslo na řádku č.3. | Funkce končí."},
      {"an unreadable closing balance",
       {Header(), DateLine(), Balance("C/F BALANCE", "")},
       "CHYBA: Chyba při převodu položky [Konečný stav výpisu] na číslo na řádku č.3. | Funkce končí."},
      {"an unreadable amount",
       {Header(), DateLine(), Item("A", "12a", false)},
       "CHYBA: Chyba při převodu položky [Částka] na číslo na řádku č.3. | Funkce končí."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets the log and read results so each case's log holds only its own message.
    Fresh();
    Input(CrLf(c.lines));
    EXPECT_FALSE(Read());
    EXPECT_EQ(ui.log, std::vector<std::string>{c.log});
  }
}

// With no CR LF the header is also the last line and no date line follows, so the empty month is
// reported, then a warning for zero items, and the reading still succeeds.
TEST_F(VerebReaderTest, HeaderOnTheLastLine) {
  // Its date line is empty and its statement has no item.
  Input(Header());
  EXPECT_TRUE(Read());
  EXPECT_EQ(ui.log,
            (std::vector<std::string>{
                "CHYBA: Nelze rozkódovat měsíc - \"\".",
                "CHYBA: VAROVÁNÍ - bankovní výpis č.12 má nulový počet položek. | Funkce pokračuje dále."}));
}

// Month names match in either case ("dec" works) and give a two-digit number, January as "01".
TEST(VerebMonths, MonthNumberOfName) {
  const char* names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "dec"};
  for (int m = 0; m < 12; ++m) {
    str2 number;
    EXPECT_TRUE(MonthNumberOfName(names[m], number));
    char expected[3];
    std::snprintf(expected, sizeof expected, "%02d", m + 1);
    EXPECT_EQ(number.view(), expected);
  }
  // Only exact three-letter names match; longer, shorter or unknown names fail and overwrite the
  // number with "00" instead of keeping "99".
  for (const char* bad : {"XYZ", "", "JANU", "JA"}) {
    str2 number = "99";
    EXPECT_FALSE(MonthNumberOfName(bad, number)) << bad;
    EXPECT_EQ(number.view(), "00");
  }
}

// Damaged files end in a message or a clean reading, never a crash or hang.
TEST_F(VerebReaderTest, DamagedFilesEndInAMessageOrACleanReading) {
  // good holds statement 12 once, so good + good repeats it and even an undamaged copy ends on the
  // duplicate message; the test only demands that a false result comes with a message.
  const std::string good =
      CrLf({Header(), DateLine(), Balance("B/F BALANCE", "1.00"), Item("PLATBA 1", "1", true),
            Item("X", "2", false), Balance("C/F BALANCE", "2.00")});
  // The fixed seed keeps the 60 rounds repeatable; each round damages one position by cutting
  // there, writing a NUL or character 26, inserting CR LF or inserting 1000 characters.
  std::mt19937 rng(3800);
  for (int round = 0; round < 60; ++round) {
    std::string bytes = good + good;
    const std::size_t at = rng() % bytes.size();
    switch (rng() % 5) {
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
        bytes.insert(at, "\r\n");
        break;
      case 4:
        bytes.insert(at, std::string(1000, 'x'));
        break;
    }
    SCOPED_TRACE(round);
    Fresh();
    Input(bytes);
    if (!Read()) {
      EXPECT_FALSE(ui.log.empty());
    }
  }
}

// ---------------------------------------------------------------------------
// The orders

class VerebWriterTest : public test::tOrderTest {
 protected:
  // Replaces the parameter block with the output directory, name part "AB", extension "TXT" and
  // bank code "0300"; the bank code goes last, which RefusalsLeaveNoFile relies on when it pops
  // the last line.
  void Params() {
    params.Lines.clear();
    SetParam(kParamOutputPath, outDir);
    SetParam(kParamDataFilePart2, "AB");
    SetParam(kParamDataFileExt, "TXT");
    SetParam(kParamBankIdCode, "0300");
  }
  void ChooseAll() {
    // Selects every stored record by its line key so the writer outputs all of them.
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
  bool Write() { return WritePaymentOrdersFixedVereb(selected, headers, lines, params, created); }
};

// Golden file for two lines of a payment (order 1) and one collection (order 2, form "Inkaso").
// Records are numbered 000001 upward; kind 11 marks a payment and 32 a collection. Amounts are
// hundredths over 15 digits: 1234.5 gives 000000000123450, a record without an amount gives
// 000000000000100. A numeric specific symbol is zero-padded to 10 digits ("77"), while "ABC" and
// "12/34" give all zeros.
TEST_F(VerebWriterTest, PaymentAndCollectionRecordsGolden) {
  Add({.order = 1, .line = 1, .ownAccount = "19-2000145399", .amount = 1234.5, .specSym = "77"});
  Add({.order = 1, .line = 2, .ownAccount = "19-2000145399", .specSym = "ABC"});
  Add({.order = 2,
       .line = 1,
       .ownAccount = "19-2000145399",
       .counterBank = 300,
       .specSym = "12/34",
       .form = "Inkaso"});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  ASSERT_TRUE(Write()) << (ui.log.empty() ? "" : ui.log.front());
  // Accounts take 16 digits, the prefix padded to 6 and the number to 10, so "19-2000145399"
  // becomes 0000192000145399; in the collection record the payee's account comes first.
  const std::string own = "0000192000145399", payee = "0001230004567890";
  EXPECT_EQ(ReadLines("AB240305.TXT"), (std::vector<std::string>{
                                           Rec(181, {{1, "000001"},
                                                     {7, "11"},
                                                     {9, "240301"},
                                                     {15, "0300"},
                                                     {22, "0800"},
                                                     {29, "000000000123450"},
                                                     {44, "240307"},
                                                     {50, "0000000008"},
                                                     {60, "0000001234"},
                                                     {70, "0000000077"},
                                                     {80, own},
                                                     {96, payee}}),
                                           Rec(181, {{1, "000002"},
                                                     {7, "11"},
                                                     {9, "240301"},
                                                     {15, "0300"},
                                                     {22, "0800"},
                                                     {29, "000000000000100"},
                                                     {44, "240307"},
                                                     {50, "0000000008"},
                                                     {60, "0000001234"},
                                                     {70, "0000000000"},
                                                     {80, own},
                                                     {96, payee}}),
                                           Rec(181, {{1, "000003"},
                                                     {7, "32"},
                                                     {9, "240301"},
                                                     {15, "0300"},
                                                     {22, "0300"},
                                                     {29, "000000000000100"},
                                                     {44, "240307"},
                                                     {50, "0000000008"},
                                                     {60, "0000001234"},
                                                     {70, "0000000000"},
                                                     {80, payee},
                                                     {96, own}}),
                                       }));
  // One dialog was shown, with the format's layout, proposing the path, then AB, the date as
  // YYMMDD and .TXT.
  EXPECT_EQ(layouts, std::vector<const tOrderDialogLayout*>{&kOrderDialogVolks});
  EXPECT_EQ(proposedNames, std::vector<std::string>{outDir + "AB240305.TXT"});
  // created holds the file's date in the blank-padded D. M.YYYY form.
  EXPECT_EQ(created.view(), " 5. 3.2024");
  EXPECT_TRUE(ui.log.empty());
}

// With counter bank 800 the two codes differ, which makes the swap visible: 0-based offset 14
// (column 15) holds 0800 and offset 21 holds the own code 0300, and columns 80 to 111 put the
// payee's account before the own one.
TEST_F(VerebWriterTest, CollectionSwapsBankCodesAndAccounts) {
  Add({.order = 1, .line = 1, .counterBank = 800, .form = "Inkaso"});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  ASSERT_TRUE(Write());
  const auto out = ReadLines("AB240305.TXT");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].substr(14, 4), "0800");
  EXPECT_EQ(out[0].substr(21, 4), "0300");
  EXPECT_EQ(out[0].substr(79, 32), "00012300045678900000190000002000");
}

// Each forced write fault must end with the write-error message naming the proposed file and leave
// the output directory empty.
TEST_F(VerebWriterTest, RefusalsLeaveNoFile) {
  Add({.order = 1, .line = 1});
  Add({.order = 1, .line = 2});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  for (int fault : {1, 2}) {
    SCOPED_TRACE(fault);
    ui.log.clear();
    SetOrderWriteFault(fault);
    EXPECT_FALSE(Write());
    EXPECT_EQ(ui.log,
              std::vector<std::string>{"CHYBA: Chyba při zápisu do souboru | [" + outDir + "AB240305.TXT]."});
    EXPECT_TRUE(OutFiles().empty());
  }
  SetOrderWriteFault(0);
  // The bank identification missing: its message, no dialog, no file.
  ui.log.clear();
  // Params sets the bank code last, so pop_back drops exactly that parameter; the writer then logs
  // one message and shows no dialog.
  params.Lines.pop_back();
  const std::size_t dialogs = layouts.size();
  EXPECT_FALSE(Write());
  EXPECT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(layouts.size(), dialogs);
  // No path: silently, before the dialog.
  ui.log.clear();
  // Rebuilt without the output path: the writer returns false with no message and before any
  // dialog.
  params.Lines.clear();
  SetParam(kParamDataFilePart2, "AB");
  SetParam(kParamDataFileExt, "TXT");
  SetParam(kParamBankIdCode, "0300");
  EXPECT_FALSE(Write());
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(layouts.size(), dialogs);
  EXPECT_TRUE(OutFiles().empty());
}

// The name is path, name part, the created date as YYMMDD, a dot and the extension; " 5. 3.2024"
// gives 240305.
TEST_F(VerebWriterTest, ProposedName) {
  tOrderOutputValues v;
  v.Path = "C:\\BANKA\\";
  v.NamePart = "AB";
  v.Extension = "TXT";
  v.Created = " 5. 3.2024";
  EXPECT_EQ(BuildVerebFileName(v).str(), "C:\\BANKA\\AB240305.TXT");
  v.Path = std::string(90, 'p');
  // A 90-character path is cut so the whole name stays at 79 characters.
  EXPECT_EQ(BuildVerebFileName(v).size(), 79u);
  std::string proposed;
  // The runner records the proposed name and cancels, so AskVerebOutputFile returns false.
  SetOrderDialogRunner([&](const tOrderDialogLayout& layout, tOrderOutputValues& values) {
    EXPECT_EQ(&layout, &kOrderDialogVolks);
    proposed = ToUtf8(values.FileName);
    return false;
  });
  tOrderOutputValues asked;
  asked.Path = "D:\\";
  asked.NamePart = "X";
  asked.Extension = "DAT";
  EXPECT_FALSE(AskVerebOutputFile(asked));
  EXPECT_EQ(proposed, "D:\\X240305.DAT");
}

// Random bytes, control characters included, in the partner name, invoice number and partner
// symbol must keep the record at 181 characters, leave columns 112 to 181 blank and put no
// character below 32 anywhere in it.
TEST_F(VerebWriterTest, RandomPartnerTextsKeepRecordsWhole) {
  std::mt19937 rng(181);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    FreshFiles();
    std::string text;
    for (int i = 0; i < 40; ++i) text += static_cast<char>(rng() % 256);
    TPaymentOrderRec r = test::Record({});
    r.NAZ_FIRM1_DOD = text;
    r.CISLO_FA = text.substr(0, 10);
    r.SPEC_SYM_DOD = text.substr(10, 10);
    AddStored(r);
    ASSERT_TRUE(Fill());
    ChooseAll();
    Params();
    ASSERT_TRUE(Write());
    const auto out = ReadLines("AB240305.TXT");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].size(), 181u);
    EXPECT_EQ(out[0].substr(111), std::string(70, ' '));
    for (char c : out[0]) EXPECT_GE(static_cast<unsigned char>(c), 32u);
    // Removing the file lets the next round's ReadLines see only its own record.
    std::filesystem::remove(outDir + "AB240305.TXT");
  }
}

}  // namespace
}  // namespace qir
