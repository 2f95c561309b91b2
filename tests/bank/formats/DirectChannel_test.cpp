/*
 * Checks the direct-channel writers and reader. WritePaymentOrdersDirectKb2 and
 * WritePaymentOrdersDirectKb3 write fixed-width files: a header, one record per order line and a
 * trailer. Items are numbered per creation date from a counter file that each export locks, reads
 * and writes back only after the whole file is written. Once the file has its final name, a
 * channel program may start, its command line split into words by SplitCommandLine.
 * ReadStatementDirectKb2 reads "51" statement headers and "52" items into the work files, first
 * starting the channel program when one is given. The fixtures replace the program starter with
 * recorders so tests see when and with what it ran.
 */
#include "bank/formats/DirectChannel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bank/formats/B__KB2.h"
#include "bank/formats/B__KB3.h"
#include "bank/formats/WriterFrame.h"
#include "tests/bank/formats/OrderFixture.h"
#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);
QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::Rec;
using test::tDialogAnswer;
using test::tLine;

// A record of `width` blanks with the given texts (UTF-8) at their 1-based positions.
TEST(SplitCommandLine, QuotesGroupWordsAndNothingElseIsSpecial) {
  // Each case is a command text and the exact words expected.
  struct tCase {
    const char* text;
    std::vector<std::string> arguments;
  };
  // Blanks separate words. Double and single quotes group and are removed wherever they sit in a
  // word, an empty pair gives an empty word, and an unclosed quote runs to the end. Shell
  // operators, substitutions and backquotes stay plain words.
  const tCase cases[] = {
      {"", {}},
      {"  -a   -b ", {"-a", "-b"}},
      {"/in \"C:\\Kanál KB\\vypisy\" /x", {"/in", "C:\\Kanál KB\\vypisy", "/x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" x", {"", "x"}},
      {"x; rm -rf / $(id) `id` | y > z", {"x;", "rm", "-rf", "/", "$(id)", "`id`", "|", "y", ">", "z"}},
      {"\"unclosed quote", {"unclosed quote"}},
      // The parameter file cannot hold a double quote inside a value.
      {"/in 'C:\\Kanál KB' \"it's\"", {"/in", "C:\\Kanál KB", "it's"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitCommandLine(c.text), c.arguments);
  }
}

// ---------------------------------------------------------------------------
// The writers

class DirectWriterTest : public test::tOrderTest {
 protected:
  void SetUp() override {
    tOrderTest::SetUp();
    // Each test starts without a counter file, so the first export of a date appends a fresh
    // record.
    counterName = test::tOrderWorld::root + "/citac.dat";
    std::filesystem::remove(counterName);
    SetDirectChannelStarter([this](std::string_view program, const std::vector<std::string>& arguments) {
      std::string call = std::string(program);
      for (const std::string& a : arguments) call += "|" + a;
      starts.push_back(call);
      filesAtStart.push_back(OutFiles());
      return true;
    });
  }
  void TearDown() override {
    // Restoring the real starter and clearing the counter fault keeps both out of later tests.
    SetDirectChannelStarter({});
    SetDirectCounterWriteFault(false);
    tOrderTest::TearDown();
  }
  void Params() {
    // Order matters: the refusal cases erase or replace entries 3 (counter file), 5 (station
    // number) and 6 (client number) by position.
    params.Lines.clear();
    SetParam(kParamOutputPath, outDir);
    SetParam(kParamDataFilePart, "PRIK");
    SetParam(kParamDataFileExt, "TXT");
    SetParam(kParamCounterFile, counterName);
    SetParam(kParamOrgName, "Demo firma");
    SetParam(kParamStationNumber, "123456");
    SetParam(kParamKbClientNumber, "1234567890");
  }
  void ChooseAll() {
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
  // Kb2 writes the domestic file and Kb3 the foreign one, both from the fixture's selection and
  // tables, returning the creation date in created.
  bool Kb2() { return WritePaymentOrdersDirectKb2(selected, headers, lines, params, created); }
  bool Kb3() { return WritePaymentOrdersDirectKb3(selected, headers, lines, params, created); }

  std::string Counter() const {
    // A missing file reads as an empty string, which the write-error test relies on.
    std::ifstream in(counterName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A counter record: the date as given and the number.
  static std::string CounterRecord(const std::string& date, std::int32_t number) {
    // The record is 15 bytes: a length byte, then the date text from byte 1, then the number at
    // byte 11 in host byte order via memcpy. For " 5. 3.2024" the length byte is 10 and the date
    // fills bytes 1 to 10 exactly.
    std::string r(15, '\0');
    r[0] = static_cast<char>(date.size());
    r.replace(1, date.size(), date);
    std::memcpy(r.data() + 11, &number, 4);
    return r;
  }
  // The item numbers of the written file.
  std::vector<std::string> Numbers(const std::string& name) {
    std::vector<std::string> numbers;
    for (const std::string& l : ReadLines(name))
      if (l.rfind("01", 0) == 0) numbers.push_back(l.substr(2, 5));
    return numbers;
  }

  std::string counterName;
  std::vector<std::string> starts;
  std::vector<std::vector<std::string>> filesAtStart;
};

// One payment and one collection, the latter with a partner name broken by CR LF.
TEST_F(DirectWriterTest, DomesticFileLineByLine) {
  Add({.order = 1, .line = 1, .amount = 1234.5, .konstSym = "308", .specSym = "12/34"});
  Add({.order = 2,
       .line = 1,
       .counter = "2000",
       .counterBank = 300,
       .amount = 250.5,
       .varSym = "AB12",
       .form = "Příkaz k inkasu",
       .partner = "Firma\r\ns.r.o."});
  ASSERT_TRUE(Fill());
  Choose("010000100000");
  Choose("020000200000");
  Params();
  SetParam(kParamDirectCommand, "/opt/kb/kanal");
  // Single quotes keep the path with its blank as one argument.
  SetParam(kParamDirectOutput, "/send 'C:\\KB data\\out'");
  ASSERT_TRUE(Kb2());
  // The file name is day, month, part and extension: 0503PRIK.TXT. Amounts are hellers in 15
  // digits (1234.50 as 000000000123450), and the flag at 42 is 0 for the payment and 1 for the
  // collection. Specific symbol 12/34 keeps only its digits, the letters of AB12 stay, and CR and
  // LF become blanks. The trailer counts 000002 items and totals 123450 + 25050 = 148500.
  EXPECT_EQ(ReadLines("0503PRIK.TXT"),
            (std::vector<std::string>{
                Rec(351, {{1, "HI"}, {12, "240305"}}),
                Rec(351, {{1, "01"},
                          {3, "00001"},
                          {8, "20240305"},
                          {16, "20240307"},
                          {24, "CZK"},
                          {27, "000000000123450"},
                          {42, "0"},
                          {47, "0000000308"},
                          {57, "Demo firma"},
                          {200, "0100"},
                          {204, "0000190000002000"},
                          {220, "0000001234"},
                          {230, "0000001234"},
                          {240, "Dodavatel a.s."},
                          {273, "0800"},
                          {277, "0001230004567890"},
                          {293, "0000001234"},
                          {303, "0000001234"}}),
                Rec(351, {{1, "01"},
                          {3, "00002"},
                          {8, "20240305"},
                          {16, "20240307"},
                          {24, "CZK"},
                          {27, "000000000025050"},
                          {42, "1"},
                          {47, "0000000008"},
                          {57, "Demo firma"},
                          {200, "0100"},
                          {204, "0000190000002000"},
                          {220, "000000AB12"},
                          {230, "0000000000"},
                          {240, "Firma  s.r.o."},
                          {273, "0300"},
                          {277, "0000000000002000"},
                          {293, "000000AB12"},
                          {303, "0000000000"}}),
                Rec(351, {{1, "TI"}, {12, "240305"}, {18, "000002"}, {24, std::string(12, ' ') + "148500"}}),
            }));
  // The direct dialog opens exactly once.
  EXPECT_EQ(layouts, std::vector<const tOrderDialogLayout*>{&kOrderDialogDirect});
  EXPECT_EQ(starts, std::vector<std::string>{"/opt/kb/kanal|/send|C:\\KB data\\out"});
  // At the start the folder already held the finished file under its final name.
  EXPECT_EQ(filesAtStart, std::vector<std::vector<std::string>>{{"0503PRIK.TXT"}});
  // The counter now holds the creation date and the last number used, 2.
  EXPECT_EQ(Counter(), CounterRecord(" 5. 3.2024", 2));
  EXPECT_TRUE(ui.log.empty());
}

// The trailer's total is the sum of the item amounts as the file writes
// them, in hellers.
TEST_F(DirectWriterTest, TrailerTotalIsTheSumOfTheWrittenItems) {
  // Each amount of the table becomes its own order line.
  AddAmountOrders(test::AmountTable(), [](const test::tLine& l, double amount) {
    test::tLine line = l;
    line.amount = amount;
    return test::Record(line);
  });
  ASSERT_TRUE(Fill("0100/3"));
  ChooseAll();
  Params();
  ASSERT_TRUE(Kb2()) << (ui.log.empty() ? "" : ui.log.back());
  long long sum = 0, count = 0;
  std::string trailer;
  // Item amounts sit at columns 27 to 41. The trailer's count sits at 18 to 23 and its total at 24
  // to 41. Summing the amounts as written checks that the total agrees with the items a reader of
  // the file would add.
  for (const std::string& l : ReadLines("0503PRIK.TXT")) {
    if (l.rfind("01", 0) == 0) {
      sum += std::stoll(l.substr(26, 15));
      ++count;
    }
    if (l.rfind("TI", 0) == 0) trailer = l;
  }
  EXPECT_EQ(count, static_cast<long long>(test::AmountTable().size()));
  ASSERT_FALSE(trailer.empty());
  EXPECT_EQ(std::stoll(trailer.substr(17, 6)), count);
  EXPECT_EQ(std::stoll(trailer.substr(23, 18)), sum);
}

// Two lines of one foreign order: the first with an IBAN, the second without one and with its own
// foreign amount.
TEST_F(DirectWriterTest, ForeignFileLineByLine) {
  TPaymentOrderRec r = test::Record({.order = 1,
                                     .line = 1,
                                     .amount = 300,
                                     .currency = "EUR",
                                     .foreignAmount = 12.5,
                                     .partner = "Žluťoučký kůň"});
  r.UHRADA_VYLOH = 1;
  r.STATISTICKY_KOD = "12";
  r.VA_MENA = "USD";
  r.SWIFT = "GIBACZPX";
  // The IBAN's blanks are dropped in the file.
  r.IBAN = "DE89 3704 0044 0532 0130 00";
  r.ADR_FIRM_DOD = FromUtf8("Náměstí 1");
  r.PSC_FIRM_DOD = "110 00";
  r.MESTO_FIRM_DOD = "Praha";
  r.ISO_KOD_DOD = "CZ";
  r.ADRESA_BANKY[0] = FromUtf8("Hlavní 5");
  r.ADRESA_BANKY[1] = "nepsat";
  r.ADRESA_BANKY[2] = "Berlin";
  r.ADRESA_BANKY[3] = "Deutschland";
  r.ISO_KOD_BANKA = "DE";
  AddStored(r);
  // Only the line number, the IBAN and the foreign amount change for the second line.
  r.RADEK_BPU = 2;
  r.IBAN = "";
  r.UHRADA_CIZI_MENA = 0.99;
  AddStored(r);
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  ASSERT_TRUE(Kb3());
  // Items differ only in number, amount and account. The amount is the foreign amount in
  // hundredths: 12.5 as 1250 and 0.99 as 99. Partner and addresses lose accents but keep their
  // case. The second bank address line does not appear; the first, third and fourth fill the
  // fields at 739, 774 and 809.
  const auto item = [](const std::string& number, const std::string& amount, const std::string& account) {
    return Rec(882, {{1, "02"},
                     {9, number},
                     {14, "20240305"},
                     {22, "20240307"},
                     {30, "EUR"},
                     {33, amount},
                     {48, "OUR"},
                     {70, "E"},
                     {79, "12"},
                     {121, "0100"},
                     {125, "0000190000002000"},
                     {141, "USD"},
                     {249, "GIBACZPX"},
                     {424, "/VS/"},
                     {428, "0000001234"},
                     {565, account},
                     {599, "Zlutoucky kun"},
                     {634, "Namesti 1"},
                     {669, "110 00"},
                     {679, "Praha"},
                     {704, "CZ"},
                     {739, "Hlavni 5"},
                     {774, "Berlin"},
                     {809, "Deutschland"},
                     {844, "DE"}});
  };
  // Without an IBAN the counter account takes its place; the trailer totals 1250 + 99 = 1349.
  EXPECT_EQ(ReadLines("0503PRIK.TXT"),
            (std::vector<std::string>{
                Rec(882, {{1, "HI"}, {12, "240305"}}),
                item("00001", "000000000001250", "DE89370400440532013000"),
                item("00002", "000000000000099", "0001230004567890"),
                Rec(882, {{1, "TI"}, {12, "240305"}, {18, "000002"}, {24, std::string(14, ' ') + "1349"}}),
            }));
  EXPECT_TRUE(ui.log.empty());
}

// All runs share one counter file, and each removes its output so the next run of a date writes
// the same name afresh.
TEST_F(DirectWriterTest, ItemsAreNumberedWithinTheCreationDate) {
  Add({.order = 1, .line = 1, .amount = 100});
  Add({.order = 1, .line = 2, .amount = 250.5});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  struct tRun {
    const char* name;
    std::string date;
    int firstNumber;
    std::vector<std::string> numbers;
    std::string counter;
  };
  // A firstNumber of -1 takes the number proposed from the counter, 0 keeps the count as well, and
  // a positive number restarts there. The counter stores the last number written: a date seen
  // before is updated in place, a new date is appended.
  const tRun runs[] = {
      {"first export of 5 March appends its record",
       " 5. 3.2024",
       -1,
       {"00001", "00002"},
       CounterRecord(" 5. 3.2024", 2)},
      {"second export of the day goes on, in place",
       " 5. 3.2024",
       -1,
       {"00003", "00004"},
       CounterRecord(" 5. 3.2024", 4)},
      {"6 March starts again",
       " 6. 3.2024",
       -1,
       {"00001", "00002"},
       CounterRecord(" 5. 3.2024", 4) + CounterRecord(" 6. 3.2024", 2)},
      {"the first number typed in the dialog",
       " 6. 3.2024",
       100,
       {"00100", "00101"},
       CounterRecord(" 5. 3.2024", 4) + CounterRecord(" 6. 3.2024", 101)},
      {"0 keeps the count",
       " 5. 3.2024",
       0,
       {"00005", "00006"},
       CounterRecord(" 5. 3.2024", 6) + CounterRecord(" 6. 3.2024", 101)},
  };
  for (const tRun& r : runs) {
    SCOPED_TRACE(r.name);
    ProgramDate = r.date;
    answers.push_back({.firstNumber = r.firstNumber});
    ASSERT_TRUE(Kb2());
    const std::string name = r.date.substr(0, 2) == " 5" ? "0503PRIK.TXT" : "0603PRIK.TXT";
    EXPECT_EQ(Numbers(name), r.numbers);
    // Every file totals 10000 + 25050 = 35050 hellers, whatever its numbers.
    EXPECT_EQ(ReadLines(name).back().substr(23, 18), std::string(13, ' ') + "35050");
    EXPECT_EQ(Counter(), r.counter);
    std::filesystem::remove(outDir + name);
  }
}

TEST_F(DirectWriterTest, DateOfTheCounterMatchesWithZerosOrBlanks) {
  // A record written with zeros before day and month, and a damaged length
  // byte that claims more than the 10 characters.
  std::string stored = CounterRecord("05.03.2024", 7);
  std::string other = CounterRecord("01.01.2024", 3);
  other[0] = static_cast<char>(200);
  std::ofstream(counterName, std::ios::binary) << other << stored;
  Add({.order = 1, .line = 1});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  SetParam(kParamFirstPaymentNumber, "12a");  // not a number: no preset
  ASSERT_TRUE(Kb2());
  // The dialog was preset with 0, and the count stored under the zero-padded date goes on from 7
  // to 8.
  EXPECT_EQ(firstNumberPresets, std::vector<int>{0});
  EXPECT_EQ(Numbers("0503PRIK.TXT"), std::vector<std::string>{"00008"});
  // The damaged record stays byte for byte, and the matching one is rewritten with 8.
  EXPECT_EQ(Counter(), other + CounterRecord("05.03.2024", 8));
}

TEST_F(DirectWriterTest, FirstNumberPresetFromTheParameters) {
  Add({.order = 1, .line = 1});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  SetParam(kParamFirstPaymentNumber, "500");
  ASSERT_TRUE(Kb2());
  // 500 is preset in the dialog and, with no answer overriding it, numbers the single item.
  EXPECT_EQ(firstNumberPresets, std::vector<int>{500});
  EXPECT_EQ(Numbers("0503PRIK.TXT"), std::vector<std::string>{"00500"});
}

TEST_F(DirectWriterTest, RefusalsLeaveNoFileAndTheCounterUnchanged) {
  // Each case changes one thing, gives the exact log, and says whether the dialog must have opened
  // before the refusal.
  struct tCase {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> log;
    bool dialog;
  };
  // Every case starts from a count of 10 on 5 March, so an unchanged file means nothing was
  // written back.
  const std::string before = CounterRecord(" 5. 3.2024", 10);
  const std::string counterFile = " soubor nápočtu pořadových čísel položek v rámci datumu vytvoření [";
  const std::string outOfRange = " leží mimo rozsah 1 až 99999. | Funkce končí.";
  // The counter parameter and the creation of its file are checked before the dialog, everything
  // else after it. A folder cannot be opened, and one appended byte leaves an unreadable 16-byte
  // file. A first number of 99999 for two items reaches 100000; stored counts of 99999 and -5 give
  // next numbers 100000 and -4. All lie outside 1 to 99999. Esc logs nothing.
  const tCase cases[] = {
      {"no counter-file parameter",
       [this] { params.Lines.erase(params.Lines.begin() + 3); },
       {"CHYBA: Povinný parametr nenalezen [Jmeno souboru napoctu polozek v ramci data vytvoreni [C]]."},
       false},
      {"the counter file cannot be created",
       [this] { params.Lines[3] = test::Param(kParamCounterFile, outDir + "chybi/citac.dat"); },
       {"CHYBA: Nelze založit" + counterFile + outDir + "chybi/citac.dat]."},
       false},
      {"the counter file is a folder",
       [this] {
         std::filesystem::remove(counterName);
         std::filesystem::create_directory(counterName);
       },
       {"CHYBA: Nelze otevřít" + counterFile + counterName + "]."},
       true},
      {"a partial counter record",
       [this] { std::ofstream(counterName, std::ios::app) << "x"; },
       {"CHYBA: Nelze číst" + counterFile + counterName + "]."},
       true},
      {"no station number",
       [this] { params.Lines.erase(params.Lines.begin() + 5); },
       {"CHYBA: Povinný parametr nenalezen [Cislo pracovni stanice [N6]]."},
       true},
      {"a client number of 9 digits",
       [this] { params.Lines[6] = test::Param(kParamKbClientNumber, "123456789"); },
       {"CHYBA: Parametr musí mít délku 10-10[Cislo klienta KB [N10]]."},
       true},
      {"the write-back of the counter fails",
       [] { SetDirectCounterWriteFault(true); },
       {"CHYBA: Nepodařilo se aktualizovat číslo zprávy v rámci roku."},
       true},
      // Written whole, such a number shifted every later field of the line.
      {"an item number past 99999",
       [this] { answers.push_back({.firstNumber = 99999}); },
       {"CHYBA: Pořadové číslo položky v rámci dne (100000)" + outOfRange},
       true},
      {"a damaged count past 99999",
       [this] {
         std::ofstream(counterName, std::ios::binary | std::ios::trunc) << CounterRecord(" 5. 3.2024", 99999);
       },
       {"CHYBA: Pořadové číslo položky v rámci dne (100000)" + outOfRange},
       true},
      {"a negative count",
       [this] {
         std::ofstream(counterName, std::ios::binary | std::ios::trunc) << CounterRecord(" 5. 3.2024", -5);
       },
       {"CHYBA: Pořadové číslo položky v rámci dne (-4)" + outOfRange},
       true},
      {"Esc in the dialog", [this] { answers.push_back({.confirm = false}); }, {}, true},
  };
  Add({.order = 1, .line = 1});
  Add({.order = 1, .line = 2});
  ASSERT_TRUE(Fill());
  ChooseAll();
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(counterName);
    std::ofstream(counterName, std::ios::binary) << before;
    Params();
    ui.log.clear();
    layouts.clear();
    answers.clear();
    SetDirectCounterWriteFault(false);
    c.arrange();
    // The snapshot follows the arrangement, so each case compares with its own state; a folder
    // gives "" and skips the comparison.
    const std::string counter = std::filesystem::is_regular_file(counterName) ? Counter() : "";
    EXPECT_FALSE(Kb2());
    EXPECT_EQ(ui.log, c.log);
    EXPECT_EQ(!layouts.empty(), c.dialog);
    EXPECT_TRUE(OutFiles().empty());
    if (!counter.empty()) {
      EXPECT_EQ(Counter(), counter);
    }
    // No refusal may start the channel program.
    EXPECT_TRUE(starts.empty());
  }
  std::filesystem::remove_all(counterName);
}

// Two stations exporting on one date at once drew the same numbers: the
// counter file is locked for the run.
TEST_F(DirectWriterTest, CounterFileLockedElsewhereWaitsAndEscGivesUp) {
  Add({.order = 1, .line = 1});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  std::ofstream(counterName, std::ios::binary) << CounterRecord(" 5. 3.2024", 4);
  // A second open file description takes a write lock over the whole file (zero start and length).
  // Unlike a process-owned lock, it conflicts with locks this same process takes.
  const int other = ::open(counterName.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
  // The first wait keeps retrying and the second gives up, so exactly two waits come before the
  // open message.
  ui.waitBreaks = {false, true};
  EXPECT_FALSE(Kb2());
  EXPECT_EQ(ui.waits, 2);
  EXPECT_EQ(ui.log.back(),
            "CHYBA: Nelze otevřít soubor nápočtu pořadových čísel položek v rámci datumu vytvoření [" +
                counterName + "].");
  EXPECT_TRUE(OutFiles().empty());
  ::close(other);
  ui.log.clear();
  // Once the lock is gone, the export goes on from the stored 4 with 5.
  ASSERT_TRUE(Kb2());
  EXPECT_EQ(Numbers("0503PRIK.TXT"), std::vector<std::string>{"00005"});
}

TEST_F(DirectWriterTest, WriteErrorAtAnyLineLeavesNoFileAndTheCounterUnchanged) {
  Add({.order = 1, .line = 1});
  Add({.order = 2, .line = 1});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  // Two orders give four writes (header, two items, trailer), and each fault fails a different
  // one.
  for (int fault = 1; fault <= 4; ++fault) {
    SCOPED_TRACE(fault);
    SetOrderWriteFault(fault);
    EXPECT_FALSE(Kb3());
    EXPECT_TRUE(OutFiles().empty());
    // No counter file appears at all, since the counter is only written after the whole file.
    EXPECT_EQ(Counter(), "");
  }
  EXPECT_TRUE(starts.empty());
}

// The channel program of an export started before its file had its name.
TEST_F(DirectWriterTest, ChannelStartsOnlyOnceTheHeldFileIsNamed) {
  Add({.order = 1, .line = 1});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  SetParam(kParamDirectCommand, "kanal");
  {
    tOrderFileHold hold;
    // Under a hold the file keeps a temporary name and the channel program waits.
    ASSERT_TRUE(Kb2());
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(hold.Holds());
    ASSERT_EQ(OutFiles().size(), 1u);
    EXPECT_NE(OutFiles()[0], "0503PRIK.TXT");
    ASSERT_TRUE(hold.Name());
    // Naming alone does not start the program; RunAfterNamed does, when the folder already shows
    // the final name.
    EXPECT_TRUE(starts.empty());
    hold.RunAfterNamed();
    EXPECT_EQ(starts, std::vector<std::string>{"kanal"});
    EXPECT_EQ(filesAtStart.back(), std::vector<std::string>{"0503PRIK.TXT"});
  }
  {
    tOrderFileHold hold;
    ASSERT_TRUE(Kb2());
  }  // the new file is dropped, the old one stays as it was: no start
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"0503PRIK.TXT"});
  // The old file still shows its own item 00001.
  EXPECT_EQ(Numbers("0503PRIK.TXT"), std::vector<std::string>{"00001"});
  EXPECT_EQ(starts.size(), 1u);
}

// ---------------------------------------------------------------------------
// The reader

class DirectReaderTest : public test::tReaderTest {
 protected:
  void SetUp() override {
    tReaderTest::SetUp();
    // The starter writes START lines into the log, so their order against the reader's messages
    // can be checked.
    SetDirectChannelStarter([this](std::string_view program, const std::vector<std::string>& arguments) {
      std::string call = std::string(program);
      for (const std::string& a : arguments) call += "|" + a;
      ui.log.push_back("START: " + call);
      return true;
    });
  }
  void TearDown() override {
    SetDirectChannelStarter({});
    tReaderTest::TearDown();
  }
  bool Read(bool printOnly = false) { return ReadStatementDirectKb2(headers, lines, block, printOnly); }
};

// A "51" header of account 0000192000145399, statement 7.
std::string Header51(const std::string& account = "0000192000145399", const std::string& number = "007") {
  // 136 characters: the account from position 3, dates at 19 and 30, the number at 27, four signed
  // amounts from 43 onward, then the name.
  return Rec(136, {{1, "51"},
                   {3, account},
                   {19, "20240305"},
                   {27, number},
                   {30, "20240304"},
                   {43, "000000001000000"},
                   {58, "+"},
                   {59, "000000000900000"},
                   {74, "-"},
                   {75, "000000000150000"},
                   {90, "+"},
                   {91, "000000000050000"},
                   {106, "+"},
                   {107, "Demo firma s.r.o."}});
}

// A "52" item of 470 characters (or cut to `width`).
std::string Item52(char code, const std::string& counterName = "Protistrana a.s.", std::size_t width = 470) {
  // 470 characters with the payer's name at 210, the payee's at 240 and the counter-party name at
  // 440; width cuts the record to test items that end early.
  std::string r = Rec(470, {{1, "52"},
                            {8, "0000192000145399"},
                            {24, "0001230004567890"},
                            {43, "0800"},
                            {47, std::string(1, code)},
                            {51, "000000000100000"},
                            {87, "DOC 12345678901234567890XYZ"},
                            {118, "0000002024"},
                            {144, "0308"},
                            {148, "0000001234"},
                            {176, "20240305"},
                            {184, "20240310"},
                            {210, "Plátce s.r.o."},
                            {240, "Příjemce s.r.o."},
                            {440, counterName}});
  r.resize(width);
  return r;
}

TEST_F(DirectReaderTest, RecordsIntoTheWorkFiles) {
  block.Lines.push_back(test::Param(kParamDirectCommand, "/opt/kb/kanal"));
  block.Lines.push_back(test::Param(kParamDirectInput, "/get 'a b'"));
  // The "HI" line is passed over; the second item has no counter-party name.
  Input(test::CrLf({"HI hlavička souboru", Header51(), Item52('0'), Item52('3', "")}));
  ASSERT_TRUE(Read());
  // The program starts with the split words of "/get 'a b'" before the message that waits for it.
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "START: /opt/kb/kanal|/get|a b",
                        "INFORMACE: Po ukončení přímého kanálu stiskněte OK pro pokračování programu."}));
  // Opening 10000.00, totals 1500.00 and 500.00, and closing -9000.00 with its minus sign; the
  // dates come from positions 30 and 19.
  EXPECT_EQ(Headers(),
            std::vector<std::string>{"000019-2000145399|7|2|100|Demo firma s.r.o.|10000.00|1500.00|"
                                     "500.00|-9000.00|04.03.2024|05.03.2024"});
  // The document is cut to 20 characters. Codes 0 and 3 become 1 and 5, the code-5 amount negated,
  // and the code-3 item falls back to the payer's name.
  EXPECT_EQ(
      Items(),
      (std::vector<std::string>{
          "000019-2000145399|7|1|000123-0004567890|800|Protistrana a.s.|DOC 1234567890123456|1000.00|1|2024|"
          "0308|1234|10.03.2024|05.03.2024|",
          "000019-2000145399|7|2|000123-0004567890|800|Plátce s.r.o.|DOC 1234567890123456|-1000.00|5|2024|"
          "0308|1234|10.03.2024|05.03.2024|"}));
}

TEST_F(DirectReaderTest, CodesAndNames) {
  struct tCase {
    const char* name;
    std::string item;
    int code;
    std::string amount;
    std::string counterName;
  };
  // Codes 0 to 3 become 1, 2, 4 and 5, the last two negated. Codes 0 and 2 fall back to the payee,
  // 1 and 3 to the payer, and another digit keeps its value with no name. Cut to 60 characters,
  // the amount holds only 0000000001 of its 15 digits, read as 0.01.
  const tCase cases[] = {
      {"code 0: a debit, the payee's name", Item52('0', ""), 1, "1000.00", "Příjemce s.r.o."},
      {"code 1: a credit, the payer's name", Item52('1', ""), 2, "1000.00", "Plátce s.r.o."},
      {"code 2: reversal of a debit, the payee's name", Item52('2', ""), 4, "-1000.00", "Příjemce s.r.o."},
      {"code 3: reversal of a credit, the payer's name", Item52('3', ""), 5, "-1000.00", "Plátce s.r.o."},
      {"another digit stays", Item52('7', ""), 7, "1000.00", ""},
      {"the counter-party name first", Item52('1'), 2, "1000.00", "Protistrana a.s."},
      // Positions past the end read as character 255, a name "ÿ" that kept
      // the payee's name out.
      {"a record ending before the counter-party name", Item52('0', "", 300), 1, "1000.00",
       "Příjemce s.r.o."},
      {"a record ending inside the amount", Item52('0', "", 60), 1, "0.01", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(test::CrLf({Header51(), c.item}));
    ASSERT_TRUE(Read(true));
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    std::vector<std::string> f;
    std::string field;
    // The appended bar closes the last field, so every field is pushed, empty ones too.
    for (char ch : items[0] + "|") {
      if (ch == '|') {
        f.push_back(field);
        field.clear();
      } else {
        field += ch;
      }
    }
    // Fields 5, 7 and 8 are the name, the amount and the code.
    EXPECT_EQ(f[8], std::to_string(c.code));
    EXPECT_EQ(f[7], c.amount);
    EXPECT_EQ(f[5], c.counterName);
  }
}

TEST_F(DirectReaderTest, StatementsOfTheFile) {
  struct tCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> log;
    std::size_t headers, items;
  };
  // A statement without items logs a warning but reading goes on. An account with leading blanks
  // still keeps its item under its statement. An item before any header ends reading with nothing
  // stored.
  const tCase cases[] = {
      {"51 52 52 51: the second statement has no item",
       {Header51(), Item52('0'), Item52('1'), Header51("0000192000145399", "008")},
       {"CHYBA: VAROVÁNÍ - bankovní výpis č.8 má nulový počet položek. | Funkce pokračuje dále."},
       2,
       2},
      // "51" trimmed its account and "52" did not: the items of an account
      // of fewer than 16 digits fell outside their statement.
      {"an own account of ten digits",
       {Header51("      2000145399"), Rec(60, {{1, "52"}, {8, "      2000145399"}, {51, "000000000000100"}})},
       {},
       1,
       1},
      {"an item before any statement",
       {Item52('0')},
       {"CHYBA: Na řádku č.1 byla indikována položka výpisu, přičemž nebyla uvedena hlavička bankovního "
        "výpisu. | Funkce končí."},
       0,
       0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(test::CrLf(c.lines));
    Read(true);
    EXPECT_EQ(ui.log, c.log);
    EXPECT_EQ(Headers().size(), c.headers);
    EXPECT_EQ(Items().size(), c.items);
  }
  // The item stays under its statement.
  Fresh();
  Input(test::CrLf(cases[1].lines));
  ASSERT_TRUE(Read(true));
  // Both keys start with the account without its blanks and statement number 7.
  EXPECT_EQ(Headers().at(0).substr(0, 12), "2000145399|7");
  EXPECT_EQ(Items().at(0).substr(0, 12), "2000145399|7");
}

// Regression: two "51" headers of one number whose accounts differ by a
// blank, each with a "52" item, passed the duplicate check (their keys
// differ), while the items took the same account from their own lines and
// collided in the line work file: the program ended with the fatal report.
TEST_F(DirectReaderTest, FaultsOfTheWorkFilesEndTheReadingWithAMessage) {
  // A blank stands in place of one digit of the account.
  const std::string blank = "0000192 00145399";
  struct tCase {
    const char* name;
    std::vector<std::string> lines;
    int writeFault;  // the row write that fails, 0: none
    std::string line;
    std::string reason;
  };
  const tCase cases[] = {
      {"accounts differing by a blank, the sound one first",
       {Header51(), Item52('0'), Header51(blank), Item52('1')},
       0,
       "4",
       "Bankovní výpis č.7 je duplicitní."},
      {"accounts differing by a blank, the blank one first",
       {Header51(blank), Item52('0'), Header51(), Item52('1')},
       0,
       "4",
       "Bankovní výpis č.7 je duplicitní."},
      {"a disk that fails under the second item",
       {Header51(), Item52('0'), Item52('1'), Header51("0000192000145399", "008"), Item52('1')},
       2,
       "3",
       "Chyba při čtení nebo zápisu na disk. (disk I/O error (injected write fault))"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(test::CrLf(c.lines));
    // The fault is cleared right after reading, so Fresh and later tests write normally.
    tEngine::Get().SetWriteFault(c.writeFault);
    const bool read = Read(true);
    tEngine::Get().SetWriteFault(0);
    EXPECT_FALSE(read);
    // The message names the chosen file and the line.
    EXPECT_EQ(ui.log,
              std::vector<std::string>{"CHYBA: Chyba při zpracování souboru [" + chosenPath +
                                       "] na řádku č." + c.line + ".\x0e" + c.reason + " | Funkce končí."});
    // No fatal report is raised, and nothing of the file stays in the work files.
    EXPECT_TRUE(ui.fatalLines.empty());
    EXPECT_TRUE(Headers().empty());
    EXPECT_TRUE(Items().empty());
  }
  // The program goes on: the next file is read.
  Fresh();
  // A sound file read next works as usual.
  Input(test::CrLf({Header51(), Item52('0'), Item52('1')}));
  ASSERT_TRUE(Read(true));
  EXPECT_EQ(Headers().size(), 1u);
  EXPECT_EQ(Items().size(), 2u);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(DirectReaderTest, PrintOnlyStartsNothing) {
  block.Lines.push_back(test::Param(kParamDirectCommand, "/opt/kb/kanal"));
  Input(test::CrLf({Header51(), Item52('0')}));
  ASSERT_TRUE(Read(true));
  // Printing only neither starts the program nor shows the waiting message.
  EXPECT_TRUE(ui.log.empty());
  EXPECT_FALSE(lastRequest.Title.empty());
}

TEST_F(DirectReaderTest, WithoutAChannelProgramTheFileIsAskedAtOnce) {
  Input(test::CrLf({Header51(), Item52('0')}));
  ASSERT_TRUE(Read());
  // With no program, neither a start nor a waiting message is logged.
  EXPECT_TRUE(ui.log.empty());
}

// The channel program starts as a program with its arguments, never
// through a shell, and a missing one is reported before the window that
// waits for it.
TEST_F(DirectReaderTest, ChannelProgramRunsWithoutAShell) {
  // An empty starter restores the real one.
  SetDirectChannelStarter({});
  const std::string folder = test::tTempWorld::root + "/kanal";
  std::filesystem::create_directories(folder);
  const std::string script = folder + "/kanal.sh";
  const std::string record = folder + "/args.txt";
  // The script writes each argument on its own line to a temporary file and moves it into place,
  // so the record appears only when complete.
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record
                        << ".tmp\"\n"
                        << "mv \"" << record << ".tmp\" \"" << record << "\"\n";
  // Owner permissions include execute, so the script can run as the program itself.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const std::string marker = folder + "/marker";
  block.Lines.push_back(test::Param(kParamDirectCommand, script));
  // Quotes, a command substitution and backquotes that a shell would act on.
  block.Lines.push_back(
      test::Param(kParamDirectInput, "/get 'a; touch " + marker + "' $(touch " + marker + ") `id`"));
  Input(test::CrLf({Header51(), Item52('0')}));
  ASSERT_TRUE(Read());
  QElapsedTimer timer;
  timer.start();
  // Polls every 20 ms, for up to 10 seconds, for the started script's record.
  while (!std::filesystem::exists(record) && timer.elapsed() < 10000)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ifstream in(record);
  std::vector<std::string> arguments;
  for (std::string line; std::getline(in, line);) arguments.push_back(line);
  // The arguments arrive split only at blanks and quotes, and the marker was never created, so no
  // shell read the text.
  EXPECT_EQ(arguments,
            (std::vector<std::string>{"/get", "a; touch " + marker, "$(touch", marker + ")", "`id`"}));
  EXPECT_FALSE(std::filesystem::exists(marker));

  Fresh();
  SetDirectChannelStarter({});
  // The program named here does not exist.
  block.Lines = {test::Param(kParamDirectCommand, folder + "/chybi")};
  Input(test::CrLf({Header51(), Item52('0')}));
  ASSERT_TRUE(Read());
  // The missing program is reported first, then the waiting message, and reading still succeeds.
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "CHYBA: Modul " + folder + "/chybi nelze nalézt.",
                        "INFORMACE: Po ukončení přímého kanálu stiskněte OK pro pokračování programu."}));
}

}  // namespace
}  // namespace qir
