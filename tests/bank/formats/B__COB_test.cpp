/*
 * Exercises the KV statement reader, the KV and pipe-separated payment-order writers, and the KV
 * output dialog through the order and reader fixtures. Reader tests feed CR LF text through Input
 * and compare the rendered Headers and Items with expected rows. Writer tests add records, run
 * Fill, select every order with ChooseAll, queue dialog answers and read the written file back.
 * Fresh or FreshFiles is called before each table row and random round. Every random test uses a
 * fixed seed, so its inputs repeat on each run.
 */
#include "bank/formats/B__COB.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bank/formats/OrderDialog.h"
#include "bank/formats/WriterFrame.h"
#include "base/Dates.h"
#include "tests/bank/formats/OrderFixture.h"
#include "tests/bank/formats/ReaderFixture.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);
QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::CrLf;
using test::Rec;
using test::tLine;

// A KV statement line of the own account; side and type vary.
std::string KvLine(const std::string& type, const std::string& side, const std::string& hellers,
                   const std::string& own = "0000192000145399", const std::string& name = "Protistrana") {
  // Rec gets a length of 184 and the column of each field. The amount field counts hundredths, so
  // "000000000012345" reads as 123.45. The company name ends with the last digit of own, so each
  // header shows which account its statement came from.
  return Rec(184, {{1, type},
                   {3, "240304"},
                   {9, "0800"},
                   {16, side},
                   {18, " DOK1 "},
                   {30, hellers},
                   {45, "240306"},
                   {60, "X9"},
                   {79, "03 8"},
                   {83, own},
                   {99, "Moje firma " + own.substr(15)},
                   {129, "0000012345"},
                   {139, "0001230004567890"},
                   {155, name},
                   {175, "0000000077"}});
}

// Reads the fixture's input into the shared headers and lines tables under the fixture's format
// block.
class KvReaderTest : public test::tReaderTest {
 protected:
  bool Read() { return ReadStatementKvCob(headers, lines, block); }
};

TEST_F(KvReaderTest, ItemsCodesAndStatementsByOwnAccount) {
  // The first and last lines start with KV or kv and carry no item. The six KvLine rows use
  // account ...399 five times and ...390 once. Spaces inside an amount do not break it: "        2
  // 500" gives 2500 hellers, which is 25.00.
  Input(
      CrLf({"KV0112345672403051234", KvLine("11", "A", "000000000012345"), KvLine("13", "C", "        2 500"),
            KvLine("14", "d", "100"), KvLine("11", "x", "100"), KvLine("12", "N", "99", "0000192000145390"),
            KvLine("25", "c", "1", "0000192000145399"), "kv trailer"}));
  // The first log entry is streamed into the failure, so a refused read shows its reason.
  ASSERT_TRUE(Read()) << (ui.log.empty() ? "" : ui.log.front());
  EXPECT_TRUE(ui.log.empty());
  // In key order: account, then statement number.
  EXPECT_EQ(Headers(),
            (std::vector<std::string>{
                "000019-2000145390|2|1|300|Moje firma 0|0.00|0.99|0.00|0.00|00.00.0000|04.03.2024",
                "000019-2000145399|1|4|300|Moje firma 9|0.00|2.00|148.45|0.00|00.00.0000|04.03.2024",
                "000019-2000145399|3|1|300|Moje firma 9|0.00|0.00|0.01|0.00|00.00.0000|04.03.2024",
            }));
  // Every item shares these pieces because KvLine fixes everything except type, side, amount and
  // own account. "0000012345" is written as 12345 and "0000000077" as 77, with their leading zeros
  // dropped.
  const std::string tail = "|DOK1/X9|";
  const std::string symbols = "|12345|038|77|06.03.2024|04.03.2024|";
  const std::string party = "|000123-0004567890|800|Protistrana";
  // The four items of statement 1 of ...399 keep file order. That statement's header totals are
  // 148.45 = 123.45 + 25.00 and 2.00 = 1.00 + 1.00.
  EXPECT_EQ(Items(), (std::vector<std::string>{
                         "000019-2000145390|2|1" + party + tail + "0.99|1" + symbols,
                         "000019-2000145399|1|1" + party + tail + "123.45|2" + symbols,
                         "000019-2000145399|1|2" + party + tail + "-25.00|5" + symbols,
                         "000019-2000145399|1|3" + party + tail + "-1.00|4" + symbols,
                         "000019-2000145399|1|4" + party + tail + "1.00|1" + symbols,
                         "000019-2000145399|3|1" + party + tail + "0.01|2" + symbols,
                     }));
}

TEST_F(KvReaderTest, FilesWithoutItemsAndDamagedFiles) {
  // Each row holds the bytes to read, the expected return value and the exact expected log.
  struct tCase {
    const char* name;
    std::string bytes;
    bool result;
    std::vector<std::string> log;
  };
  // An empty file and a file of control lines both succeed silently with no statement. A
  // non-numeric amount stops the read with one message that names the line.
  const tCase cases[] = {
      {"control lines only", CrLf({"KV01", "kv02"}), true, {}},
      {"an empty file", "", true, {}},
      {"an amount that is no number",
       CrLf({KvLine("11", "A", "12x")}),
       false,
       {"CHYBA: Chyba při převodu položky [Částka] na číslo na řádku č.1. | Funkce končí."}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(c.bytes);
    EXPECT_EQ(Read(), c.result);
    EXPECT_EQ(ui.log, c.log);
    EXPECT_TRUE(Headers().empty());
  }
  // Three valid lines across two accounts form the base that each round damages.
  const std::string good =
      CrLf({KvLine("11", "A", "100"), KvLine("13", "D", "200"), KvLine("11", "C", "5", "0000192000145390")});
  // Seed 300 makes the 60 damaged inputs the same on every run.
  std::mt19937 rng(300);
  for (int round = 0; round < 60; ++round) {
    std::string bytes = good;
    const std::size_t at = rng() % bytes.size();
    // Each round damages the good file in one way: it truncates at a random offset, replaces one
    // byte with any value, or inserts an extra CR LF that splits a line.
    switch (rng() % 3) {
      case 0:
        bytes.resize(at);
        break;
      case 1:
        bytes[at] = static_cast<char>(rng() % 256);
        break;
      case 2:
        bytes.insert(at, "\r\n");
        break;
    }
    SCOPED_TRACE(round);
    Fresh();
    Input(bytes);
    // The reader may accept damaged input, but a refusal must always leave a message in the log.
    if (!Read()) EXPECT_FALSE(ui.log.empty());
  }
}

// ---------------------------------------------------------------------------
// The KV orders

constexpr std::string_view kPart = "Pridelena cast nazvu datoveho souboru [C1-7]";
// These parameter names are spelled as the format block spells them. kControl is left out entirely
// when Params gets "-".
constexpr std::string_view kControl = "Generovat kontrolni soucet [ano/ne]";

// Writer fixture whose SetUp builds the KV parameter set. Each Write queues one security-code
// answer before it calls the writer.
class KvWriterTest : public test::tOrderTest {
 protected:
  void SetUp() override {
    tOrderTest::SetUp();
    Params();
  }
  // Rebuilds the whole parameter list. "-" omits the control-sum parameter, and any other text
  // sets it verbatim. The map parameter is set last, and RefusalsLeaveNoFile relies on that when
  // it calls pop_back.
  void Params(const std::string& control = "-") {
    params.Lines.clear();
    SetParam(kParamOutputPath, outDir);
    SetParam(kPart, "PLATBY");
    SetParam(kParamDataFileExt, "KV");
    if (control != "-") SetParam(kControl, control);
    SetParam("Cislo pobocky [N2]", "07");
    SetParam("Pridelene cislo klienta [N7]", "12345AB");
    SetParam("Mapa pro polozky jednoho klienta [N4]", "0001");
  }
  // Selects every order in the headers table by its line key, so the writer sees all stored
  // orders.
  void ChooseAll() {
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
  // The code answer must be queued before the call because the writer takes it from the output
  // dialog it opens.
  bool Write(const std::string& code = "123") {
    answers.push_back({.code = code});
    return WritePaymentOrdersKvCob(selected, headers, lines, params, created);
  }
};

TEST_F(KvWriterTest, ItemLinesAndControlRecordGolden) {
  // Order 1 gets two ordinary items and order 2 gets a single Inkaso item.
  Add({.order = 1,
       .line = 1,
       .ownAccount = "19-2000145399",
       .amount = 1234.5,
       .konstSym = "",
       .specSym = "12/34"});
  Add({.order = 1, .line = 2, .ownAccount = "19-2000145399", .amount = 0.5});
  Add({.order = 2, .line = 1, .ownAccount = "19-2000145399", .amount = 20, .form = "Inkaso"});
  ASSERT_TRUE(Fill());
  ChooseAll();
  ASSERT_TRUE(Write()) << (ui.log.empty() ? "" : ui.log.front());
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(proposedNames, std::vector<std::string>{outDir + "PLATBYI.KV"});
  const std::string own = "0000192000145399", payee = "0001230004567890";
  // Assembles one expected item line from its varying pieces. The kind is 11 for the ordinary
  // items and 32 for the Inkaso item. The number counts items from 0001 upward across both orders.
  auto item = [&](const std::string& kind, const std::string& hellers, const std::string& number,
                  const std::string& ks, const std::string& ss) {
    return kind + hellers + "240307CZK" + number + ks + own + "0000000000" + "0000001234" + "0800   " +
           payee + ss + "0000001234";
  };
  // Item amounts are 15-digit hellers: 1234.5 gives 000000000123450. The specific symbol 12/34
  // drops its slash and is zero-padded. An empty constant symbol writes ten zeros. The control
  // record holds KV, branch 07, client 12345AB, a date, map 0001 and code 123. It then gives a
  // count and sum for each kind: 00002 items totalling 123500 hellers (1234.50 + 0.50), and 00001
  // item totalling 2000. Fifty-one spaces end it.
  EXPECT_EQ(ReadLines("PLATBYI.KV"), (std::vector<std::string>{
                                         item("11", "000000000123450", "0001", "0000000000", "0000001234"),
                                         item("11", "000000000000050", "0002", "0000000008", "0000000000"),
                                         item("32", "000000000002000", "0003", "0000000008", "0000000000"),
                                         "KV0712345AB2403050001123"
                                         "00002"
                                         "00000000000123500"
                                         "00001"
                                         "00000000000002000" +
                                             std::string(51, ' '),
                                     }));
  // Item and control lines both add up to 119 characters, so kKvLineLength must equal 119.
  for (const std::string& l : ReadLines("PLATBYI.KV")) EXPECT_EQ(l.size(), kKvLineLength);
}

TEST_F(KvWriterTest, ControlRecordByTheParameter) {
  Add({});
  ASSERT_TRUE(Fill());
  ChooseAll();
  // The control record is written when the parameter is absent or holds ano in any casing. It is
  // left out only for ne.
  for (const std::string control : {"-", "ano", "AnO", "ne"}) {
    SCOPED_TRACE(control);
    Params(control);
    ASSERT_TRUE(Write());
    const auto out = ReadLines("PLATBYI.KV");
    ASSERT_EQ(out.size(), control == "ne" ? 1u : 2u);
    if (out.size() == 2) EXPECT_EQ(out[1].substr(0, 2), "KV");
  }
}

TEST_F(KvWriterTest, SecurityCodeOfThreeDigits) {
  Add({});
  ASSERT_TRUE(Fill());
  ChooseAll();
  // The first queued code, "12", is refused with the logged message and the dialog opens again.
  // The second code, "987", queued by Write, is accepted.
  answers.push_back({.code = "12"});
  ASSERT_TRUE(Write("987"));
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Položka tajný kód musí být vyplněna na 3 znaky."});
  // Two layouts show the dialog was shown twice, each time with a three-character code field.
  ASSERT_EQ(layouts.size(), 2u);
  EXPECT_EQ(layouts[0]->CodeLength, 3);
  // The code sits at offset 21 of the control record. KV, branch 07, client 12345AB, the six-digit
  // date and map 0001 come before it: 2+2+7+6+4 = 21.
  EXPECT_EQ(ReadLines("PLATBYI.KV").back().substr(21, 3), "987");
}

TEST_F(KvWriterTest, RefusalsLeaveNoFile) {
  Add({});
  Add({.line = 2});
  ASSERT_TRUE(Fill());
  ChooseAll();
  // SetOrderWriteFault(2) injects a write failure. The error must name the file, and no output may
  // remain.
  SetOrderWriteFault(2);
  EXPECT_FALSE(Write());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{"CHYBA: Chyba při zápisu do souboru | [" + outDir + "PLATBYI.KV]."});
  EXPECT_TRUE(OutFiles().empty());
  // The fault is reset so that the later writes in this test can succeed.
  SetOrderWriteFault(0);
  // A control parameter of a wrong length: its message, no file.
  ui.log.clear();
  // Params sets the map last, so pop_back removes it before a five-digit value is set for its N4
  // field.
  params.Lines.pop_back();
  SetParam("Mapa pro polozky jednoho klienta [N4]", "12345");
  EXPECT_FALSE(Write());
  EXPECT_EQ(ui.log.size(), 1u);
  EXPECT_TRUE(OutFiles().empty());
  // Esc in the dialog.
  ui.log.clear();
  // An answer with confirm false closes the dialog. The writer is called directly so that no code
  // answer is queued ahead of this one.
  answers.push_back({.confirm = false});
  EXPECT_FALSE(WritePaymentOrdersKvCob(selected, headers, lines, params, created));
  EXPECT_TRUE(OutFiles().empty());
}

TEST_F(KvWriterTest, RandomPartnerTextsKeepLinesWhole) {
  std::mt19937 rng(119);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    FreshFiles();
    std::string text;
    // Forty random bytes, each 0-255, feed the partner name. Slices of the same bytes feed the
    // invoice number and the specific and constant symbols.
    for (int i = 0; i < 40; ++i) text += static_cast<char>(rng() % 256);
    TPaymentOrderRec r = test::Record({});
    r.NAZ_FIRM1_DOD = text;
    r.CISLO_FA = text.substr(0, 10);
    r.SPEC_SYM_DOD = text.substr(10, 10);
    r.KONST_S = text.substr(20, 4);
    AddStored(r);
    if (!Fill()) continue;  // symbols the work files refuse
    ChooseAll();
    Params();
    ASSERT_TRUE(Write());
    for (const std::string& l : ReadLines("PLATBYI.KV")) {
      EXPECT_EQ(l.size(), kKvLineLength);
      // Every written line keeps the fixed width and contains no byte below 32, so random text
      // cannot add or break a line.
      for (char c : l) EXPECT_GE(static_cast<unsigned char>(c), 32u);
    }
    // The output is removed so the next round starts with no existing file.
    std::filesystem::remove(outDir + "PLATBYI.KV");
  }
}

// The KV window: a code of three digits, letters not taken.
TEST(KvOutputDialog, CodeOfThreeDigits) {
  // A fake UI collects the log, and a fixed program date keeps the dialog's contents the same on
  // each run.
  test::tFakeUi ui;
  ProgramDate = " 5. 3.2024";
  SetOrderDialogRunner({});
  tOrderOutputValues values;
  values.Path = "C:\\BANKA\\";
  values.NamePart = "PLATBYI";
  values.Extension = "KV";
  // Collects the dialog's TPrvek inputs in component order. Index 1 holds the code, and index 2
  // holds Path, NamePart and Extension joined into one path.
  auto fields = [](QDialog& w) {
    std::vector<TPrvek*> f;
    for (const auto& c : dynamic_cast<TDialogQIR&>(w).Components())
      if (auto* p = qobject_cast<TPrvek*>(c.data())) f.push_back(p);
    return f;
  };
  test::tGuiScript script;
  // Typing 1a2b into the code keeps only 12. F2 with two digits is refused with the logged
  // message. After reselecting, 3456 is cut to 345, and the second F2 ends the dialog.
  script.Key(Qt::Key_Return)
      .Inspect([&](QDialog& w) {
        ASSERT_EQ(fields(w).size(), 3u);
        EXPECT_EQ(ToUtf8(fields(w)[2]->Text()), "C:\\BANKA\\PLATBYI.KV");
        fields(w)[1]->selectAll();
      })
      .Type("1a2b")
      .Inspect([&](QDialog& w) { EXPECT_EQ(ToUtf8(fields(w)[1]->Text()), "12"); })
      .Key(Qt::Key_F2)
      .Key(Qt::Key_Return)
      .Inspect([&](QDialog& w) { fields(w)[1]->selectAll(); })
      .Type("3456")
      .Inspect([&](QDialog& w) {
        EXPECT_EQ(ToUtf8(fields(w)[1]->Text()), "345");
        // Saves a screenshot of the filled dialog to the test output folder.
        EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/kv_output_dialog.png")));
      })
      .Key(Qt::Key_F2);
  ASSERT_TRUE(AskKvOutputFile(values));
  // The single log entry shows that only the two-digit attempt was refused.
  EXPECT_EQ(values.Code.view(), "345");
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Položka tajný kód musí být vyplněna na 3 znaky."});
}

// ---------------------------------------------------------------------------
// The pipe-separated orders

class PipeWriterTest : public test::tOrderTest {
 protected:
  // The output file name is built from the path, prefix ZP and extension TXT.
  void SetUp() override {
    tOrderTest::SetUp();
    SetParam(kParamOutputPath, outDir);
    SetParam(kParamOutputPrefix, "ZP");
    SetParam(kParamOutputExt, "TXT");
  }
  void ChooseAll() {
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
  bool Write() { return WritePaymentOrdersPipeCob3(selected, headers, lines, params, created); }
};

// Returns the fields before each bar; any text after the last bar is not returned. The EXPECT
// therefore requires every line to end with a bar: "a|b|" gives {"a","b"}.
std::vector<std::string> SplitPipes(const std::string& line) {
  std::vector<std::string> f;
  std::size_t start = 0;
  for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
    f.push_back(line.substr(start, bar - start));
  EXPECT_EQ(start, line.size()) << "the line ends with |";
  return f;
}

TEST_F(PipeWriterTest, FieldsGolden) {
  // This record is built to hit each conversion: diacritics and a bar in the name, a newline in
  // the city, a long SWIFT and an empty middle bank-address line.
  TPaymentOrderRec r = test::Record({.ownAccount = "19-2000145399",
                                     .currency = "EUR",
                                     .foreignAmount = 0.5,
                                     .partner = "Žluťoučký kůň | spol"});
  r.NAZ_FIRM2_DOD = FromUtf8("Druhý řádek");
  r.ADR_FIRM_DOD = "Hlavni 1";
  r.PSC_FIRM_DOD = "110 00";
  r.MESTO_FIRM_DOD = FromUtf8("Praha\n1");
  r.ADRESA_BANKY[0] = "Bank street";
  r.ADRESA_BANKY[2] = "City";
  r.UHRADA_VYLOH = 1;
  r.STATISTICKY_KOD = "7";
  r.SWIFT = "ABCDEFGHIJKLMN";
  AddStored(r);
  TPaymentOrderRec s = test::Record({.line = 2, .ownAccount = "19-2000145399", .foreignAmount = 1234.5});
  s.IBAN = "DE89 3704 0044 0532 0130 00";
  s.UHRADA_VYLOH = 5;
  AddStored(s);
  ASSERT_TRUE(Fill());
  ChooseAll();
  ASSERT_TRUE(Write()) << (ui.log.empty() ? "" : ui.log.front());
  EXPECT_EQ(proposedNames, std::vector<std::string>{outDir + "ZP0305.TXT"});
  const auto out = ReadLines("ZP0305.TXT");
  ASSERT_EQ(out.size(), 2u);
  // The own account loses its dash, and 0.5 is written .50 with no leading zero. Fee code 1 gives
  // OUR, and statistic code 7 is right-aligned to three characters. Diacritics are stripped, and
  // the bar becomes _. The postcode is padded to ten characters before the city, and the newline
  // becomes a space. The empty bank-address line becomes one space, and SWIFT is cut to 11
  // characters.
  EXPECT_EQ(SplitPipes(out[0]), (std::vector<std::string>{"192000145399",
                                                          ".50",
                                                          "EUR",
                                                          "",
                                                          "OUR",
                                                          "  7",
                                                          "Zlutoucky kun _ spol",
                                                          "Druhy radek",
                                                          "Hlavni 1",
                                                          "110 00    Praha 1",
                                                          "0001230004567890",
                                                          "Bank street",
                                                          " ",
                                                          "City",
                                                          "",
                                                          "VS:1234",
                                                          "",
                                                          "",
                                                          "",
                                                          "",
                                                          "",
                                                          "07032024",
                                                          "ABCDEFGHIJK",
                                                          "",
                                                          "",
                                                          "0",
                                                          "",
                                                          ""}));
  const auto second = SplitPipes(out[1]);
  // The second record has the full field count and its amount 1234.5 is written as 1234.50. Its
  // currency and fee fields (fee code 5) come out as three spaces. The IBAN loses its spaces.
  ASSERT_EQ(second.size(), kPipeFieldCount);
  EXPECT_EQ(second[1], "1234.50");
  EXPECT_EQ(second[2], "   ");
  EXPECT_EQ(second[4], "   ");
  EXPECT_EQ(second[10], "DE89370400440532013000");
}

TEST_F(PipeWriterTest, RandomTextsKeepTheFieldCount) {
  std::mt19937 rng(6);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    FreshFiles();
    std::string text;
    // Sixty random bytes are sliced, with overlaps, into name, address, IBAN, SWIFT and the second
    // bank-address line.
    for (int i = 0; i < 60; ++i) text += static_cast<char>(rng() % 256);
    TPaymentOrderRec r = test::Record({});
    r.NAZ_FIRM1_DOD = text.substr(0, 30);
    r.ADR_FIRM_DOD = text.substr(30, 30);
    r.IBAN = text.substr(5, 40);
    r.SWIFT = text.substr(20, 30);
    r.ADRESA_BANKY[1] = text.substr(10, 35);
    AddStored(r);
    ASSERT_TRUE(Fill());
    ChooseAll();
    ASSERT_TRUE(Write());
    const auto out = ReadLines("ZP0305.TXT");
    ASSERT_EQ(out.size(), 1u);
    // The field count must stay kPipeFieldCount, so no random byte may add or hide a bar. No byte
    // below 32 may appear.
    EXPECT_EQ(SplitPipes(out[0]).size(), kPipeFieldCount);
    for (char c : out[0]) EXPECT_GE(static_cast<unsigned char>(c), 32u);
    std::filesystem::remove(outDir + "ZP0305.TXT");
  }
}

}  // namespace
}  // namespace qir
