/*
 * Tests the Hana statement reader and the Hana CSV order writer. Reader tests build header lines
 * of 126 characters and item lines of 113 and join them with CR LF. They feed these to
 * ReadStatementFixedHana and compare the stored headers and items, or the single message that ends
 * the reading. Writer tests add orders, select every header key and write through
 * WritePaymentOrdersCsvHana. They compare the comma-separated lines, the proposed file name and
 * the dialog layout. Random sweeps check that damaged input and arbitrary symbol bytes never break
 * the reader or the 12-field line.
 */
#include "bank/formats/B__HANA.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bank/formats/WriterFrame.h"
#include "tests/bank/formats/OrderFixture.h"
#include "tests/bank/formats/ReaderFixture.h"

// Both environments are set up for the whole file, since it holds reader and writer tests.
QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);
QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::CrLf;
using test::Rec;
using test::tLine;

// A header with fields at 1-based columns. The own account is at 1 with its prefix at 11, the name
// at 19, and dates in DDMMYY form at 41 and 120. Signed 13-digit balances sit at 48 and 63 and are
// read with two decimals, so +0000000100000 is 1000.00. The statement number is at 108. The
// parameters let a case spoil one field at a time.
std::string Header(const std::string& number = "0007", const std::string& opening = "+0000000100000",
                   const std::string& closing = "-0000000050000") {
  return Rec(126, {{1, "2000145399"},
                   {11, "000019"},
                   {19, "DEMO FIRMA"},
                   {41, "040324"},
                   {48, opening},
                   {63, closing},
                   {108, number},
                   {120, "050324"}});
}

// The item fields a case may vary; a width of 112 drops the last column, and such a line is not
// read as an item.
struct tItem {
  std::string amount = "-000000012345";
  std::string bank = "0800";
  std::string varSym = "0000012345";
  std::size_t width = 113;
};

// The counter account is at 1 with its prefix at 11, and the texts at 25 and 29 join the number at
// 53 as ABC123456/0000000777. The signed amount is at 36, the counter bank at 64, the constant
// symbol at 69, the variable symbol at 74 and the name at 93. The resize then trims or keeps the
// line at the requested width.
std::string Item(const tItem& i) {
  std::string r = Rec(113, {{1, "0004567890"},
                            {11, "000123"},
                            {18, "060324"},
                            {25, "ABC"},
                            {29, "123456"},
                            {36, i.amount},
                            {53, "0000000777"},
                            {64, i.bank},
                            {69, "0308"},
                            {74, i.varSym},
                            {85, "050351"},
                            {93, "Protistrana"}});
  r.resize(i.width);
  return r;
}

class HanaReaderTest : public test::tReaderTest {
 protected:
  bool Read() { return ReadStatementFixedHana(headers, lines, block); }
};

TEST_F(HanaReaderTest, OneStatementOfThreeItemsAndItsBalancesAsRead) {
  // The empty first line, the 112-character item and the short trailing account line are all
  // skipped without a message.
  Input(CrLf({
      "",
      Header(),
      Item({}),
      Item({.amount = "+000000012345", .bank = "abcd", .varSym = " 12 34    "}),
      Item({.width = 112}),
      Item({.amount = "-000000000000", .bank = "    ", .varSym = ""}),
      "2000145399",
  }));
  ASSERT_TRUE(Read()) << (ui.log.empty() ? "" : ui.log.front());
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  // Statement 7 counts 3 items. The first item is negative and the second positive, so 123.45
  // appears once per side, and the closing balance reads as -500.00.
  EXPECT_EQ(Headers(), (std::vector<std::string>{
                           "000019-2000145399|7|3|2200|DEMO FIRMA|1000.00|123.45|123.45|-500.00|04.03.2024|"
                           "05.03.2024"}));
  const std::string item = "000019-2000145399|7|";
  const std::string counter = "|000123-0004567890|";
  // A minus sign gives type 1 and a plus gives 2, while -000000000000 comes out as 0.00 with type
  // 2. The banks "abcd" and blank both read as 0. The variable symbol " 12 34    " loses its
  // spaces to 1234, and an empty one stays empty.
  EXPECT_EQ(Items(),
            (std::vector<std::string>{
                item + "1" + counter + "800|Protistrana|ABC123456/0000000777|123.45|1|12345|0308|777|" +
                    "06.03.2024|05.03.1951|",
                item + "2" + counter + "0|Protistrana|ABC123456/0000000777|123.45|2|1234|0308|777|" +
                    "06.03.2024|05.03.1951|",
                item + "3" + counter + "0|Protistrana|ABC123456/0000000777|0.00|2||0308|777|" +
                    "06.03.2024|05.03.1951|",
            }));
}

TEST_F(HanaReaderTest, MessagesThatEndTheReading) {
  struct tCase {
    const char* what;
    std::vector<std::string> lines;
    std::string log;
  } cases[] = {
      {"an item before any header",
       {Item({})},
       "CHYBA: Na řádku č.1 byla indikována položka výpisu, přičemž nebyla uvedena hlavička bankovního "
       "výpisu. | "
       "Funkce končí."},
      {"the same statement twice",
       {Header(), Item({}), Header()},
       "CHYBA: Bankovní výpis č.7 je duplicitní. | Strukturu nelze zpracovat."},
      {"an unreadable opening balance",
       {Header("0007", "+00000001000a0")},
       "CHYBA: Chyba při převodu položky [Počáteční stav výpisu] na číslo na řádku č.1. | Funkce končí."},
      {"an unreadable closing balance",
       {Header("0007", "+0000000100000", "")},
       "CHYBA: Chyba při převodu položky [Konečný stav výpisu] na číslo na řádku č.1. | Funkce končí."},
      {"an unreadable statement number",
       {Header("0A07")},
       "CHYBA: Chyba při převodu položky [Číslo výpisu] na číslo na řádku č.1. | Funkce končí."},
      {"an unreadable amount",
       {Header(), Item({.amount = "+0000000123.4"})},
       "CHYBA: Chyba při převodu položky [Částka] na číslo na řádku č.2. | Funkce končí."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh clears the stored statements and the log so each case must end with exactly its own
    // single message; line numbers count from 1.
    Fresh();
    Input(CrLf(c.lines));
    EXPECT_FALSE(Read());
    EXPECT_EQ(ui.log, std::vector<std::string>{c.log});
  }
}

TEST_F(HanaReaderTest, LinesAreCutTo255Characters) {
  // A header of 300 characters keeps its first 255: still a header.
  std::string longHeader = Header() + std::string(174, 'x');
  Input(CrLf({longHeader, Item({})}));
  ASSERT_TRUE(Read());
  EXPECT_EQ(Items().size(), 1u);
}

// Damaged files end in a message or a clean reading, never a crash or hang.
TEST_F(HanaReaderTest, DamagedFilesEndInAMessageOrACleanReading) {
  const std::string good =
      CrLf({Header(), Item({}), Item({.amount = "+000000000100"}), Header("0008"), Item({})});
  std::mt19937 rng(2200);
  for (int round = 0; round < 60; ++round) {
    std::string bytes = good;
    const std::size_t at = rng() % bytes.size();
    // One copy is damaged at a random offset in one of five ways. It is cut short, gets a NUL,
    // gets byte 26, gets an extra CR LF, or has one byte overwritten with x.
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
        bytes[at] = 'x';
        break;
    }
    SCOPED_TRACE(round);
    Fresh();
    Input(bytes);
    // A damaged file may still read successfully, but a failed reading must have logged why; a
    // crash or hang fails the test by itself.
    if (!Read()) {
      EXPECT_FALSE(ui.log.empty());
    }
  }
}

// ---------------------------------------------------------------------------
// The orders

class HanaWriterTest : public test::tOrderTest {
 protected:
  // Sets the path, the name part HB and the extension TXT; RefusalsLeaveNoFile removes the last
  // parameter line to test a missing required one.
  void Params() {
    params.Lines.clear();
    SetParam(kParamOutputPath, outDir);
    SetParam(kParamDataFilePart2, "HB");
    SetParam(kParamDataFileExt, "TXT");
  }
  void ChooseAll() {
    // Choose takes keys in UTF-8, so each header's line key is converted first.
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
  bool Write() { return WritePaymentOrdersCsvHana(selected, headers, lines, params, created); }
};

TEST_F(HanaWriterTest, LinesGolden) {
  Add({.order = 1,
       .line = 1,
       .ownAccount = "2000145399",
       .counter = "4567890",
       .varSym = "12345",
       .konstSym = "308"});
  Add({.order = 1,
       .line = 2,
       .ownAccount = "2000145399",
       .amount = 1234.5,
       .varSym = "0012345678",
       .specSym = "12/34"});
  Add({.order = 2,
       .line = 1,
       .ownAccount = "19-2000145399",
       .varSym = "",
       .specSym = "77",
       .form = "Inkaso"});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  ASSERT_TRUE(Write()) << (ui.log.empty() ? "" : ui.log.front());
  // Each line has 12 comma-separated fields. Amounts are in hundredths without a point, so 1234.5
  // gives 123450, and the variable symbol loses leading zeros, so 0012345678 gives 12345678. The
  // specific symbol keeps only digits (12/34 gives 1234) and the constant symbol is padded to four
  // (308 gives 0308). Form Inkaso gives INKASO with own prefix 19 in the second field.
  EXPECT_EQ(ReadLines("HB240305.TXT"),
            (std::vector<std::string>{
                "\"UHRADA\",, 2000145399, 4567890,, 0800,, 12345,, 0308, 100, 240307",
                "\"UHRADA\",, 2000145399, 4567890, 123, 0800, 1234, 12345678,, 0008, "
                "123450, 240307",
                "\"INKASO\", 19, 2000145399, 4567890, 123, 0800, 77,,, 0008, 100, 240307",
            }));
  // The dialog is opened once with kOrderDialogVolks, proposing path, HB, the creation date as
  // YYMMDD and TXT.
  EXPECT_EQ(layouts, std::vector<const tOrderDialogLayout*>{&kOrderDialogVolks});
  EXPECT_EQ(proposedNames, std::vector<std::string>{outDir + "HB240305.TXT"});
  EXPECT_EQ(created.view(), " 5. 3.2024");
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(HanaWriterTest, RefusalsLeaveNoFile) {
  Add({.order = 1, .line = 1});
  // The counter "123-" has an empty number, shown as 000123-0000000000 and refused, and the whole
  // write stops although order 1 is fine.
  Add({.order = 2, .line = 1, .counter = "123-"});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  EXPECT_FALSE(Write());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{"CHYBA: Nesprávné číslo účtu [000123-0000000000]. | Funkce končí."});
  EXPECT_TRUE(OutFiles().empty());

  selected.FreeAll();
  // Only order 1 is chosen now, so the refusal is avoided and the fault on the first write is what
  // stops it.
  Choose("010000100000");
  ui.log.clear();
  SetOrderWriteFault(1);
  EXPECT_FALSE(Write());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{"CHYBA: Chyba při zápisu do souboru | [" + outDir + "HB240305.TXT]."});
  EXPECT_TRUE(OutFiles().empty());
  SetOrderWriteFault(0);

  // Missing required parameters.
  ui.log.clear();
  // Dropping the last parameter line set by Params must give exactly one message and no file.
  params.Lines.pop_back();
  EXPECT_FALSE(Write());
  EXPECT_EQ(ui.log.size(), 1u);
  EXPECT_TRUE(OutFiles().empty());
}

TEST_F(HanaWriterTest, ProposedName) {
  tOrderOutputValues v;
  v.Path = "C:\\BANKA\\";
  v.NamePart = "HB";
  v.Extension = "TXT";
  v.Created = " 5. 3.2024";
  // The name joins path, name part, the creation date as YYMMDD, a dot and the extension.
  EXPECT_EQ(BuildHanaFileName(v).str(), "C:\\BANKA\\HB240305.TXT");
  std::string proposed;
  // The runner records the proposed FileName and returns false as a cancelled dialog would, so
  // AskHanaOutputFile returns false.
  SetOrderDialogRunner([&](const tOrderDialogLayout& layout, tOrderOutputValues& values) {
    EXPECT_EQ(&layout, &kOrderDialogVolks);
    proposed = ToUtf8(values.FileName);
    return false;
  });
  tOrderOutputValues asked;
  asked.Path = "D:\\";
  asked.NamePart = "X";
  asked.Extension = "CSV";
  EXPECT_FALSE(AskHanaOutputFile(asked));
  EXPECT_EQ(proposed, "D:\\X240305.CSV");
}

// Symbols of any bytes keep every line at 12 fields.
TEST_F(HanaWriterTest, RandomSymbolTextsKeepTwelveFields) {
  std::mt19937 rng(12);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    FreshFiles();
    std::string text;
    // About one byte in three is a comma (rng() % 3 == 0) and the rest are any of 256 values, so
    // the texts carry separators and control bytes.
    for (int i = 0; i < 40; ++i) text += rng() % 3 ? static_cast<char>(rng() % 256) : ',';
    TPaymentOrderRec r = test::Record({});
    r.NAZ_FIRM1_DOD = text;
    // Slices of the same text go into CISLO_FA, KONST_S and SPEC_SYM_DOD, so every symbol field
    // meets commas and control bytes.
    r.CISLO_FA = text.substr(0, 10);
    r.KONST_S = text.substr(10, 4);
    r.SPEC_SYM_DOD = text.substr(14, 10);
    AddStored(r);
    ASSERT_TRUE(Fill());
    ChooseAll();
    Params();
    ASSERT_TRUE(Write());
    const auto out = ReadLines("HB240305.TXT");
    ASSERT_EQ(out.size(), 1u);
    int commas = 0;
    for (char c : out[0]) {
      if (c == ',') ++commas;
      EXPECT_GE(static_cast<unsigned char>(c), 32u);
    }
    // Exactly 11 commas means no text added a field.
    EXPECT_EQ(commas, 11) << out[0];
    std::filesystem::remove(outDir + "HB240305.TXT");
  }
}

}  // namespace
}  // namespace qir
