/*
 * Tests a reader of fixed-width bank statement records and a writer of fixed-width payment order
 * records with a yearly message counter. The reader tests build 670-character records with Rec and
 * feed them through the fixture's Input. They then compare the dumped headers and items and the
 * message log against expected values. The writer tests fill orders through the order fixture,
 * select them and call the writer. They then check the 437-character output records, the file name
 * PO<stem>.<number>, the log, and the binary counter file that holds one record per year.
 */
#include "bank/formats/B__SG.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bank/formats/CounterFile.h"
#include "bank/formats/WriterFrame.h"
#include "tests/bank/formats/OrderFixture.h"
#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);
QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::Rec;
using test::tLine;

// Block parameter read by the reader; ItemsSortedByAmountWhenAsked sets it to ano or ne and shows
// that ano orders each statement's items by amount.
constexpr std::string_view kSortParam = "Pretridit dle castky [ano/ne]";

// Balances are split into a whole part and two cent digits, so 0000000001234 with 56 dumps as
// 1234.56 and 0000000002000 with 05 as 2000.05; the default number 012 dumps as 12.
std::string Header(const std::string& number = "012", const std::string& account = "2000145399") {
  return Rec(670, {{14, "20240305"},
                   {22, "10"},
                   {24, number},
                   {46, account},
                   {59, "0000000001234"},
                   {72, "56"},
                   {74, "0000000002000"},
                   {87, "05"}});
}
// The name goes to 167 and the name with " D" to 446; the dumps show that type 22 items report the
// first and type 52 items the second.
std::string Item(const std::string& type, const std::string& amount, const std::string& name = "PLATBA") {
  // The amount is given in hundredths and needs at least two characters: "100050" gives units
  // "1000", padded to "000000001000", and cents "50", which dumps as 1000.50.
  const std::string units = amount.substr(0, amount.size() - 2), cents = amount.substr(amount.size() - 2);
  return Rec(670, {{14, "20240304"},
                   {22, type},
                   {54, "20240306"},
                   {128, std::string(12 - units.size(), '0') + units},
                   {140, cents},
                   {167, name},
                   {446, name + " D"}});
}
// The dump joins the fields at 342 and 348 with a dash, reads bank "0000800" as 800 and gives the
// amount as 250.00; type 21 and 20 report direction 2, type 50 and 51 are used as the other kinds.
std::string PartyItem(const std::string& type, const std::string& bank = "0000800") {
  return Rec(670, {{14, "20240304"},
                   {22, type},
                   {54, "20240306"},
                   {68, "0308"},
                   {72, "0000000077"},
                   {82, "0000012345"},
                   {128, "000000000250"},
                   {140, "00"},
                   {342, "000019"},
                   {348, "0002000145"},
                   {358, bank},
                   {365, "Firma Protistrana"}});
}

// The fields of a dumped record.
std::vector<std::string> Fields(const std::string& dump) {
  std::vector<std::string> f;
  std::size_t start = 0;
  // Splits at every '|' and keeps empty fields; when find gives npos the length npos - start takes
  // the rest, so a dump without bars yields one field.
  for (;;) {
    const std::size_t bar = dump.find('|', start);
    f.push_back(dump.substr(start, bar - start));
    if (bar == std::string::npos) return f;
    start = bar + 1;
  }
}

class SgReaderTest : public test::tReaderTest {
 protected:
  bool Read() { return ReadStatementRecordsSg(headers, lines, block); }
};

TEST_F(SgReaderTest, RecordsOfEveryKind) {
  const std::string party = PartyItem("21");
  // One record split after position 335, breaks and EOF marks between records.
  Input(Header() + "\r\n" + Item("22", "100050") + "\r\n" + Item("52", "2000") + "\x1a\r\n" +
        party.substr(0, 335) + "\r\n" + party.substr(335) + Rec(670, {{22, "90"}}) + Rec(670, {{22, "99"}}) +
        PartyItem("50") + "\r\n\x1a");
  // On failure the first logged message is printed to explain it.
  ASSERT_TRUE(Read()) << (ui.log.empty() ? "" : ui.log.front());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{"CHYBA: Na řádku č.6 je neznámý typ věty [99]. | Funkce bude chybná."});
  EXPECT_EQ(Headers(), std::vector<std::string>{"2000145399|12|4|1900||1234.56|270.00|1250.50|2000.05|"
                                                "05.03.2024|05.03.2024"});
  const std::string dates = "|06.03.2024|04.03.2024|";
  EXPECT_EQ(Items(),
            (std::vector<std::string>{
                "2000145399|12|1||0|PLATBA||1000.50|2|||" + dates,
                "2000145399|12|2||0|PLATBA D||20.00|1|||" + dates,
                "2000145399|12|3|000019-0002000145|800|Firma Protistrana||250.00|2|12345|0308|77" + dates,
                "2000145399|12|4|000019-0002000145|800|Firma Protistrana||250.00|1|12345|0308|77" + dates,
            }));
}

TEST_F(SgReaderTest, MessagesOfTheReading) {
  struct tCase {
    const char* name;
    std::string bytes;
    bool result;
    std::vector<std::string> log;
  };
  const tCase cases[] = {
      {"a last record of 669 characters",
       Header() + Item("22", "100").substr(0, 669),
       false,
       {"CHYBA: Chyba při čtení řádku č.2 - konec souboru. | Funkce končí."}},
      {"an amount that is no number",
       Header() + Item("22", "1x00"),
       false,
       {"CHYBA: Chyba při převodu položky [Částka pohybu v položce] na číslo na řádku č.2. | Funkce končí."}},
      {"a balance that is no number",
       Rec(670, {{22, "10"}, {24, "001"}, {59, "12a"}}),
       false,
       {"CHYBA: Chyba při převodu položky [Počáteční stav účtu] na číslo na řádku č.1. | Funkce končí."}},
      {"a statement number that is no number",
       Rec(670, {{22, "10"}, {24, "0x1"}}),
       false,
       {"CHYBA: Chyba při převodu položky [Číslo výpisu] na číslo na řádku č.1. | Funkce končí."}},
      {"a bank code that is no number goes on with 0",
       Header() + PartyItem("20", "08x0"),
       true,
       {"CHYBA: Chyba při převodu položky [Směrový kód účtu] na číslo na řádku č.2. | Funkce bude chybná."}},
      {"an item before any header",
       Item("22", "100"),
       false,
       {"CHYBA: Na řádku č.1 byla indikována položka výpisu, přičemž nebyla uvedena hlavička bankovního "
        "výpisu. | Funkce končí."}},
      {"an empty file", "", true, {}},
  };
  // Fresh resets the fixture so messages and records of one case do not carry into the next; bad
  // amounts, balances and statement numbers stop the reading, while a bad bank code only marks it
  // faulty and goes on with 0.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(c.bytes);
    EXPECT_EQ(Read(), c.result);
    EXPECT_EQ(ui.log, c.log);
  }
}

TEST_F(SgReaderTest, ItemsSortedByAmountWhenAsked) {
  for (const std::string answer : {"ano", "ne"}) {
    SCOPED_TRACE(answer);
    Fresh();
    // The block is rebuilt so that the sort parameter is the only one set.
    block.Lines.clear();
    block.Lines.push_back(test::Param(kSortParam, answer));
    // In statement 001 the amounts are C 30.00, A 10.00 (type 52, so named A D), B 20.00 and A2
    // 10.00; with ano this becomes A D, A2, B, C, so the two equal 10.00 amounts keep their file
    // order. Item numbers restart in statement 002, where Y 1.00 goes before Z 5.00.
    Input(Header("001") + Item("22", "3000", "C") + Item("52", "1000", "A") + Item("22", "2000", "B") +
          Item("22", "1000", "A2") + Header("002") + Item("22", "500", "Z") + Item("22", "100", "Y"));
    ASSERT_TRUE(Read());
    std::vector<std::string> order;
    for (const std::string& item : Items()) {
      const std::vector<std::string> f = Fields(item);
      // Field 1 is the statement number, 2 the item number and 5 the name, as in the dumps of
      // RecordsOfEveryKind.
      order.push_back(f[1] + "/" + f[2] + ":" + f[5]);
    }
    if (answer == "ano")
      EXPECT_EQ(order, (std::vector<std::string>{"1/1:A D", "1/2:A2", "1/3:B", "1/4:C", "2/1:Y", "2/2:Z"}));
    else
      EXPECT_EQ(order, (std::vector<std::string>{"1/1:C", "1/2:A D", "1/3:B", "1/4:A2", "2/1:Z", "2/2:Y"}));
  }
}

TEST_F(SgReaderTest, DamagedFilesEndInAMessageOrACleanReading) {
  const std::string good = Header() + "\r\n" + Item("22", "100") + "\r\n" + PartyItem("51") + "\r\n";
  // A fixed seed makes the 60 damaged inputs the same on each run; the position is drawn before
  // the kind of damage, so changing the order of draws changes every case.
  std::mt19937 rng(1900);
  for (int round = 0; round < 60; ++round) {
    std::string bytes = good + good;
    const std::size_t at = rng() % bytes.size();
    // The damage is a truncation, one random byte, a break and EOF mark inside a record, or a run
    // of up to 699 'x'.
    switch (rng() % 4) {
      case 0:
        bytes.resize(at);
        break;
      case 1:
        bytes[at] = static_cast<char>(rng() % 256);
        break;
      case 2:
        bytes.insert(at, "\r\n\x1a");
        break;
      case 3:
        bytes.insert(at, std::string(rng() % 700, 'x'));
        break;
    }
    SCOPED_TRACE(round);
    Fresh();
    Input(bytes);
    // The only property checked: a failed reading always leaves a message; a successful one may
    // also log.
    if (!Read()) EXPECT_FALSE(ui.log.empty());
  }
}

// ---------------------------------------------------------------------------
// The orders

constexpr std::string_view kStem = "Kmenove cislo uctu [N5]";
constexpr std::string_view kCounter = "Jmeno souboru napoctu zprav v ramci roku [C]";
constexpr std::string_view kSlovak = "Vycet slovenskych bank (skupiny 4 cisel oddelene carkou) [c]";

class SgWriterTest : public test::tOrderTest {
 protected:
  // Removing the counter file makes each test start without a year record, so its first export is
  // 001.
  void SetUp() override {
    tOrderTest::SetUp();
    counterPath = outDir + "../zpravy.bin";
    std::filesystem::remove(counterPath);
    Params();
  }
  void TearDown() override {
    // The counter fault is cleared before the base teardown so a failing test cannot leave later
    // counter writes failing.
    SetCounterWriteFault(false);
    tOrderTest::TearDown();
  }
  // Rebuilds the whole parameter list; the Slovak bank list is added only when given, so the other
  // tests run without it.
  void Params(const std::string& slovak = "") {
    params.Lines.clear();
    SetParam(kParamOutputPath, outDir);
    SetParam(kStem, "12345");
    SetParam(kCounter, counterPath);
    if (!slovak.empty()) SetParam(kSlovak, slovak);
  }
  void ChooseAll() {
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
  bool Write() { return WritePaymentOrdersRecordsSg(selected, headers, lines, params, created); }
  // Reads the file's bytes whole; a missing file gives an empty string, which the refusal cases
  // compare before and after Write.
  std::string Counter() {
    std::ifstream in(counterPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void SetCounter(const std::string& bytes) { std::ofstream(counterPath, std::ios::binary) << bytes; }
  // Four bytes: the year, then the number, each as a 16-bit value with the low byte first; 2024 is
  // 0x07E8, so it gives E8 07, and number 1 gives 01 00.
  static std::string YearRecord(std::uint16_t year, std::uint16_t number) {
    return {static_cast<char>(year & 0xff), static_cast<char>(year >> 8), static_cast<char>(number & 0xff),
            static_cast<char>(number >> 8)};
  }
  std::string Announced(const std::string& name) {
    return "INFORMACE: Výstupní soubor bude uložen v [" + outDir + name + "].";
  }
  std::string counterPath;
};

TEST_F(SgWriterTest, RecordsGoldenAndTheMessageNumberOfTheYear) {
  TPaymentOrderRec r = test::Record({.order = 1,
                                     .line = 1,
                                     .ownAccount = "19-2000145399",
                                     .amount = 1234.5,
                                     .specSym = "77",
                                     .partner = "Dodavatel s dlouhym jmenem a.s."});
  r.IDENTIFIKACE_FA = "FP2024000100042";
  AddStored(r);
  Add({.order = 2, .line = 1, .ownAccount = "19-2000145399", .specSym = "A1", .form = "Inkaso"});
  ASSERT_TRUE(Fill());
  ChooseAll();
  ASSERT_TRUE(Write()) << (ui.log.empty() ? "" : ui.log.back());
  EXPECT_EQ(ui.log, std::vector<std::string>{Announced("PO12345.001")});
  // "19-2000145399" becomes the prefix padded to 000019 followed by the ten-digit account. The
  // amount 1234.5 is written in hundredths in 14 digits. Specific symbol "77" is zero-padded to
  // 10, while "A1" gives zeros. The Inkaso form gives 32 instead of 11, and the partner name is
  // cut to 20 characters. Both records end with 0 at 437.
  const std::string own = "0000192000145399", payee = "0001230004567890";
  EXPECT_EQ(ReadLines("PO12345.001"), (std::vector<std::string>{
                                          Rec(437, {{1, "SGB_POCZ20240301001"},
                                                    {20, "0001"},
                                                    {24, "00000000123450"},
                                                    {38, "CZK20240307"},
                                                    {49, "0000000008"},
                                                    {59, "0000000077"},
                                                    {69, "0000001234"},
                                                    {79, "11"},
                                                    {81, own},
                                                    {97, "0001900"},
                                                    {104, "        42"},
                                                    {114, payee},
                                                    {130, "0000800"},
                                                    {137, "Dodavatel s dlouhym "},
                                                    {437, "0"}}),
                                          Rec(437, {{1, "SGB_POCZ20240301001"},
                                                    {20, "0002"},
                                                    {24, "00000000000100"},
                                                    {38, "CZK20240307"},
                                                    {49, "0000000008"},
                                                    {59, "0000000000"},
                                                    {69, "0000001234"},
                                                    {79, "32"},
                                                    {81, own},
                                                    {97, "0001900"},
                                                    {104, "         0"},
                                                    {114, payee},
                                                    {130, "0000800"},
                                                    {137, "Dodavatel a.s."},
                                                    {437, "0"}}),
                                      }));
  EXPECT_TRUE(layouts.empty());  // no dialog
  EXPECT_EQ(created.view(), " 5. 3.2024");
  EXPECT_EQ(Counter(), YearRecord(2024, 1));
  // The next export of the year: 002, its record written in place.
  ui.log.clear();
  // The second Write reuses the same selection and takes the next number, while the counter stays
  // four bytes long.
  ASSERT_TRUE(Write());
  EXPECT_EQ(ui.log, std::vector<std::string>{Announced("PO12345.002")});
  EXPECT_EQ(Counter(), YearRecord(2024, 2));
}

TEST_F(SgWriterTest, CounterRecordsOfOtherYearsStayAndTheSeventhExportIs007) {
  Add({});
  ASSERT_TRUE(Fill());
  ChooseAll();
  // Only the 2024 record matches the program date's year, so 6 becomes 7 and the file ends in
  // .007, while the records of 2023 and 2025 are left as they are.
  SetCounter(YearRecord(2023, 40) + YearRecord(2024, 6) + YearRecord(2025, 1));
  ASSERT_TRUE(Write());
  EXPECT_EQ(ui.log, std::vector<std::string>{Announced("PO12345.007")});
  EXPECT_EQ(Counter(), YearRecord(2023, 40) + YearRecord(2024, 7) + YearRecord(2025, 1));
  // A new year is appended.
  ProgramDate = " 2. 1.2026";
  ui.log.clear();
  ASSERT_TRUE(Write());
  EXPECT_EQ(Counter(),
            YearRecord(2023, 40) + YearRecord(2024, 7) + YearRecord(2025, 1) + YearRecord(2026, 1));
}

TEST_F(SgWriterTest, SlovakBankPayee) {
  Add({.counter = "2000145399", .counterBank = 900, .partner = "Slovenska firma"});
  Add({.order = 2, .counterBank = 2000});
  ASSERT_TRUE(Fill());
  ChooseAll();
  // The list of four-digit groups is set only after Fill. Bank 900 matches group 0900, which
  // changes the bank field at 130 and puts the bank after the counter account at 137; the partner
  // name is padded to 35 characters at 297.
  Params("0200,0900,1100");
  ASSERT_TRUE(Write());
  const auto out = ReadLines("PO12345.001");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].substr(129, 7), "0009900");
  EXPECT_EQ(out[0].substr(136, 20), "0000900" + std::string(13, ' '));
  EXPECT_EQ(out[0].substr(296, 35), test::Pad("Slovenska firma", 35));
  EXPECT_EQ(out[0].substr(331), std::string(105, ' ') + "0");
  // 2000 is no group of the list, though the list holds its digits.
  EXPECT_EQ(out[1].substr(129, 7), "0002000");
  EXPECT_EQ(out[1].substr(296, 140), std::string(140, ' '));
}

TEST_F(SgWriterTest, RefusalsLeaveTheNumberUnused) {
  Add({});
  Add({.line = 2});
  ASSERT_TRUE(Fill());
  ChooseAll();
  struct tCase {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> log;
  };
  const std::string name = outDir + "PO12345.001";
  const tCase cases[] = {
      {"a write error",
       [] { SetOrderWriteFault(2); },
       {Announced("PO12345.001"), "CHYBA: Chyba při zápisu do souboru | [" + name + "]."}},
      {"a counter that cannot be written back",
       [] { SetCounterWriteFault(true); },
       {Announced("PO12345.001"), "CHYBA: Nepodařilo se aktualizovat číslo zprávy v rámci roku."}},
      {"a damaged counter file",
       [this] { SetCounter("abc"); },
       {"CHYBA: Nelze číst soubor nápočtu zpráv v rámci roku [" + counterPath + "]."}},
      {"999 exports this year",
       [this] { SetCounter(YearRecord(2024, 999)); },
       {"CHYBA: Číslo zprávy v rámci roku je větší než 999. Nelze pokračovat."}},
      {"no stem",
       [this] {
         params.Lines.clear();
         SetParam(kParamOutputPath, outDir);
         SetParam(kCounter, counterPath);
       },
       {"CHYBA: V definici formátu chybí parametr \"Kmenove cislo uctu [N5]\"."}},
  };
  // Each case starts with no counter, default parameters and an empty log. The snapshot is taken
  // after arrange, so a damaged counter or one at 999 must survive the refusal unchanged.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(counterPath);
    Params();
    ui.log.clear();
    c.arrange();
    const std::string before = Counter();
    EXPECT_FALSE(Write());
    // Faults are reset right after Write so they cannot reach the next case or the final export.
    SetOrderWriteFault(0);
    SetCounterWriteFault(false);
    // For the missing stem only the count of messages is checked; the other cases compare the
    // exact text.
    if (c.log.size() == 1 && c.log[0].find("chybí") != std::string::npos)
      EXPECT_EQ(ui.log.size(), 1u);
    else
      EXPECT_EQ(ui.log, c.log);
    // No output file may remain, even after a write error that came after the file was announced.
    EXPECT_TRUE(OutFiles().empty());
    EXPECT_EQ(Counter(), before);
  }
  // The number was not used: the next export still writes 001.
  std::filesystem::remove(counterPath);
  Params();
  ui.log.clear();
  ASSERT_TRUE(Write());
  EXPECT_EQ(ui.log, std::vector<std::string>{Announced("PO12345.001")});
}

TEST_F(SgWriterTest, RandomPartnerTextsKeepRecordsWhole) {
  std::mt19937 rng(437);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Output files and the counter are cleared each round, so every round writes PO12345.001.
    FreshFiles();
    std::filesystem::remove(counterPath);
    std::string text;
    // The 40 random bytes fill the partner name whole; the first 10 go to the invoice number, the
    // next 10 to the specific symbol and the last 20 to the identification.
    for (int i = 0; i < 40; ++i) text += static_cast<char>(rng() % 256);
    TPaymentOrderRec r = test::Record({});
    r.NAZ_FIRM1_DOD = text;
    r.CISLO_FA = text.substr(0, 10);
    r.SPEC_SYM_DOD = text.substr(10, 10);
    r.IDENTIFIKACE_FA = text.substr(20, 20);
    AddStored(r);
    ASSERT_TRUE(Fill());
    ChooseAll();
    ASSERT_TRUE(Write());
    const auto out = ReadLines("PO12345.001");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].size(), 437u);
    // The cast to unsigned char lets bytes above 127 pass, so only control bytes below 32 fail the
    // check.
    for (char c : out[0]) EXPECT_GE(static_cast<unsigned char>(c), 32u);
    std::filesystem::remove(outDir + "PO12345.001");
  }
}

}  // namespace
}  // namespace qir
