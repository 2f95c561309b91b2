/*
 * Tests the CNB bank formats: reading FV5 statement files and writing FS5 domestic and foreign
 * payment files. Reader tests feed CRLF text through the fixture's Input, run the reader, and
 * compare flattened headers, items and the Czech log lines; seeded mutation loops check that every
 * failed read leaves a message. Writer tests fill order records, choose them all, run a writer,
 * and compare the written file line by line along with the per-day counter file, whose binary
 * record DayRecord rebuilds. A GUI script drives the real output window to check that leaving the
 * number field rebuilds the file name.
 */
#include "bank/formats/B__CNB.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bank/formats/CounterFile.h"
#include "bank/formats/OrderDialog.h"
#include "bank/formats/WriterFrame.h"
#include "base/Dates.h"
#include "base/Text.h"
#include "tests/bank/formats/OrderFixture.h"
#include "tests/bank/formats/ReaderFixture.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);
QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

using test::CrLf;
using test::tLine;

// One statement header. The expectations below show the padded account trimmed and split 6+10 as
// 000019-2000145399, 1234567 read as 12345.67, 25000 as 250.00, -150 as -1.50, and both ddmmyy
// dates widened to dd.mm.yyyy; field 20, "12", is the statement number used in the duplicate
// check.
const std::string kHvy =
    "HVY;x; 0000192000145399 ;4;5;6;7;MOJE "
    "FIRMA;9;10;11;040324;1234567;-150;15;16;17;1,500;25000;20;12;050324";
// Builds one item line. The default kind "D" has its account split 6+10 and bank "0800" shown as
// 800; another kind keeps the account text whole, with bank 0.
std::string Pvy(const std::string& kind, const std::string& amount, const std::string& accountKind = "D",
                const std::string& account = "0001230004567890") {
  return "PVY;2;3;4;5;" + accountKind + ";" + account + ";0800;Protistrana;10;" + kind + ";" + amount +
         ";0000012345;0308;0000000077;040324";
}

class Fv5ReaderTest : public test::tReaderTest {
 protected:
  // Runs the FV5 reader on the fixture's input, filling headers, lines and block, which Headers()
  // and Items() flatten.
  bool Read() { return ReadStatementFv5Cnb(headers, lines, block, false); }
};

TEST_F(Fv5ReaderTest, StatementsItemsAndSigns) {
  // "XYZ;skipped" is an unknown record, and the empty log below shows it is passed over silently,
  // so it does not count as an item: the header reports 6 items.
  Input(CrLf({"FV5;CNB;20240305", kHvy, Pvy("UH", "-25000"), Pvy("SU", "25000"), Pvy("SI", "-25000"),
              Pvy("IN", "1,000"), "XYZ;skipped", Pvy("ZZ", "-7", "X", "SK12 3456"), Pvy("UH", "")}));
  // Streaming the first log line makes a failed read show its own message.
  ASSERT_TRUE(Read()) << (ui.log.empty() ? "" : ui.log.front());
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(Headers(),
            std::vector<std::string>{"000019-2000145399|12|6|710|MOJE FIRMA|12345.67|15.00|250.00|-1.50|"
                                     "04.03.2024|05.03.2024"});
  const std::string party = "|000123-0004567890|800|Protistrana||";
  const std::string tail = "|12345|0308|77|05.03.2024|04.03.2024|";
  // Amounts come in hundredths with the sign flipped on UH, SU and SI but not on IN: -25000
  // becomes 250.00, and the comma in "1,000" still gives 1000 hundredths, so 10.00. An empty UH
  // amount becomes 0.00 with kind 2, unlike the kind 1 of a filled UH.
  EXPECT_EQ(Items(), (std::vector<std::string>{
                         "000019-2000145399|12|1" + party + "250.00|1" + tail,
                         "000019-2000145399|12|2" + party + "-250.00|4" + tail,
                         "000019-2000145399|12|3" + party + "-250.00|5" + tail,
                         "000019-2000145399|12|4" + party + "10.00|2" + tail,
                         "000019-2000145399|12|5|SK12 3456|0|Protistrana||-0.07|0" + tail,
                         "000019-2000145399|12|6" + party + "0.00|2" + tail,
                     }));
}

TEST_F(Fv5ReaderTest, MessagesOfTheReading) {
  struct tCase {
    const char* name;
    std::string bytes;
    bool result;
    std::vector<std::string> log;
  };
  const tCase cases[] = {
      {"a first line that is no FV5",
       CrLf({"FV4", kHvy}),
       false,
       {"CHYBA: Soubor s výpisem není v požadovaném formátu FV5. | Funkce končí."}},
      {"an item before any header",
       CrLf({"FV5", Pvy("UH", "1")}),
       false,
       {"CHYBA: Na řádku č.1 byla indikována položka výpisu, přičemž nebyla uvedena hlavička bankovního "
        "výpisu. | Funkce končí."}},
      {"an amount that is no number",
       CrLf({"FV5", kHvy, Pvy("UH", "12x")}),
       false,
       {"CHYBA: Chyba při převodu položky [Částka] na číslo na řádku č.2. | Funkce končí."}},
      {"a balance that is no number",
       CrLf({"FV5", "HVY;;1;;;;;;;;;;1.2.3"}),
       false,
       {"CHYBA: Chyba při převodu položky [Počáteční stav účtu] na číslo na řádku č.1. | Funkce končí."}},
      {"a statement number that is no number",
       CrLf({"FV5", "HVY;;1;;;;;;;;;;;;;;;;;;x1"}),
       false,
       {"CHYBA: Chyba při převodu položky [Číslo výpisu] na číslo na řádku č.1. | Funkce končí."}},
      {"the same statement twice",
       CrLf({"FV5", kHvy, Pvy("UH", "1"), kHvy}),
       false,
       {"CHYBA: Bankovní výpis č.12 je duplicitní. | Strukturu nelze zpracovat."}},
      {"a statement without items warns",
       CrLf({"FV5", kHvy}),
       true,
       {"CHYBA: VAROVÁNÍ - bankovní výpis č.12 má nulový počet položek. | Funkce pokračuje dále."}},
      {"no header at all", CrLf({"FV5"}), true, {}},
  };
  // Fresh() clears the previous case's reader state and log, so each case's messages are compared
  // alone.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Input(c.bytes);
    EXPECT_EQ(Read(), c.result);
    EXPECT_EQ(ui.log, c.log);
  }
  // Mutation round: a fixed seed keeps the 60 rounds repeatable. Each round truncates, overwrites
  // one byte, or inserts ";;;" or CRLF. It demands no particular result, only that a false return
  // always leaves a message.
  const std::string good = CrLf({"FV5", kHvy, Pvy("UH", "-100"), Pvy("SI", "5")});
  std::mt19937 rng(710);
  for (int round = 0; round < 60; ++round) {
    std::string bytes = good;
    const std::size_t at = rng() % bytes.size();
    switch (rng() % 3) {
      case 0:
        bytes.resize(at);
        break;
      case 1:
        bytes[at] = static_cast<char>(rng() % 256);
        break;
      case 2:
        bytes.insert(at, rng() % 2 ? ";;;" : "\r\n");
        break;
    }
    SCOPED_TRACE(round);
    Fresh();
    Input(bytes);
    if (!Read()) EXPECT_FALSE(ui.log.empty());
  }
}

// Spaces around a field are trimmed, ";;" gives an empty field, the last field without a trailing
// ';' is taken whole, and a consumed line yields empty fields.
TEST(TakeFv5Field, TrimsAndTakesTheLastFieldWhole) {
  std::string_view line = " a ;;b c; d ";
  EXPECT_EQ(TakeFv5Field(line).str(), "a");
  EXPECT_EQ(TakeFv5Field(line).str(), "");
  EXPECT_EQ(TakeFv5Field(line).str(), "b c");
  EXPECT_EQ(TakeFv5Field(line).str(), "d");
  EXPECT_EQ(TakeFv5Field(line).str(), "");
}

// ---------------------------------------------------------------------------
// The FS5 payment files

class Fs5WriterTest : public test::tOrderTest {
 protected:
  // The counter file sits one level above outDir and is removed, so every test starts with no
  // exports counted for the day.
  void SetUp() override {
    tOrderTest::SetUp();
    counterPath = outDir + "../den.bin";
    std::filesystem::remove(counterPath);
    SetParam(kParamOutputPath, outDir);
    SetParam(kParamDataFileExt, "TXT");
    SetParam("Cislo klienta CNB [N4]", "1234");
    SetParam(kParamCounterFile, counterPath);
  }
  // The counter fault is cleared here as well, so a case that stops on a failed assertion cannot
  // carry it into the next test.
  void TearDown() override {
    SetCounterWriteFault(false);
    tOrderTest::TearDown();
  }
  void ChooseAll() {
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
  bool Domestic() { return WritePaymentOrdersFs5CnbDomestic(selected, headers, lines, params, created); }
  bool Foreign() { return WritePaymentOrdersFs5CnbForeign(selected, headers, lines, params, created); }
  std::string Counter() {
    std::ifstream in(counterPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Rebuilds a counter record: one length byte, the date text, then the count as four
  // little-endian bytes. For " 5. 3.2024" and 1 that is byte 10, the ten date characters, and 01
  // 00 00 00.
  static std::string DayRecord(const std::string& date, std::uint32_t count) {
    std::string r(1, static_cast<char>(date.size()));
    r += date;
    for (int i = 0; i < 4; ++i) r += static_cast<char>((count >> (8 * i)) & 0xff);
    return r;
  }
  std::string counterPath;
};

TEST_F(Fs5WriterTest, DomesticFileGoldenAndTheCountOfTheDay) {
  Add({.order = 1,
       .line = 1,
       .ownAccount = "19-2000145399",
       .amount = 1234.5,
       .konstSym = "",
       .partner = "Novák; syn a dcera s.r.o."});
  Add({.order = 2,
       .line = 1,
       .ownAccount = "19-2000145399",
       .amount = 0.5,
       .specSym = "12/34",
       .form = "Inkaso"});
  ASSERT_TRUE(Fill());
  ChooseAll();
  ASSERT_TRUE(Domestic()) << (ui.log.empty() ? "" : ui.log.front());
  EXPECT_TRUE(ui.log.empty());
  // The name is the client number, the program date as ddmmyyyy, the two-digit file number and the
  // extension.
  EXPECT_EQ(proposedNames, std::vector<std::string>{outDir + "1234_05032024_01.TXT"});
  std::vector<std::string> written;
  for (const std::string& l : ReadLines("1234_05032024_01.TXT")) written.push_back(ToUtf8(l));
  EXPECT_EQ(
      written,
      (std::vector<std::string>{
          "FS5;1234;050324;01;K;0;B",
          "PRT;1;Novák__syn_a_dcera;U;0000192000145399;0001230004567890;0800;1234.50;CZK;050324;1234;0000;"
          "0000000000;",
          "PRT;2;Dodavatel_a.s.;I;0000192000145399;0001230004567890;0800;0.50;CZK;050324;1234;0008;"
          "0000001234;",
          "KON;2;1235.00",
      }));
  // The first export of the day stores a count of 1 for the program date.
  EXPECT_EQ(Counter(), DayRecord(" 5. 3.2024", 1));
  // The next export of the day proposes 2; a number typed instead names the
  // file, while the count grows by one.
  SetOrderDialogRunner([](const tOrderDialogLayout& layout, tOrderOutputValues& values) {
    EXPECT_EQ(values.FileNumber, 2);
    EXPECT_EQ(layout.FileNumberDigits, 5);
    Fs5DialogFieldExit(values, values.Created, 7);
    return true;
  });
  ASSERT_TRUE(Domestic());
  // The typed 7 shows in the name and in the FS5 header, while the stored count only moved from 1
  // to 2.
  EXPECT_EQ(ReadLines("1234_05032024_07.TXT").front(), "FS5;1234;050324;07;K;0;B");
  EXPECT_EQ(Counter(), DayRecord(" 5. 3.2024", 2));
}

TEST_F(Fs5WriterTest, ForeignFileGolden) {
  TPaymentOrderRec r = test::Record({.ownAccount = "19-2000145399",
                                     .amount = 2500,
                                     .currency = "EUR",
                                     .foreignAmount = 100,
                                     .partner = "Foreign; Ltd"});
  r.IBAN = "DE89370400440532013000";
  r.ADR_FIRM_DOD = "Street 1";
  r.MESTO_FIRM_DOD = "Berlin";
  r.ISO_KOD_DOD = "DE";
  r.SWIFT = "COBADEFF";
  r.ADRESA_BANKY[0] = "B1";
  r.ADRESA_BANKY[1] = "B2";
  r.ADRESA_BANKY[2] = "B3";
  r.ADRESA_BANKY[3] = "B4";
  r.ISO_KOD_BANKA = "DE";
  r.UHRADA_VYLOH = 1;
  AddStored(r);
  TPaymentOrderRec s =
      test::Record({.line = 2, .ownAccount = "19-2000145399", .amount = 10, .foreignAmount = 0.4});
  s.UHRADA_VYLOH = 5;
  AddStored(s);
  ASSERT_TRUE(Fill());
  ChooseAll();
  ASSERT_TRUE(Foreign()) << (ui.log.empty() ? "" : ui.log.front());
  // Only ';' is replaced here, so spaces stay. Lines carry the foreign amounts 100.00 and 0.40,
  // but KON sums the CZK amounts, 2500 + 10 = 2510.00. Bank address entries 0, 2 and 3 appear.
  // Cost setting 1 writes OUR, and 5 writes three spaces.
  EXPECT_EQ(ReadLines("1234_05032024_01.TXT"),
            (std::vector<std::string>{
                "FS5;1234;050324;01;K;0;B",
                "PRZ;1;;N;U;0000192000145399;DE89370400440532013000;Foreign_ Ltd;Street "
                "1;Berlin;DE;;;COBADEFF;B1;B3;"
                "B4;DE;100.00;EUR;EUR;050324;1234;OUR;",
                "PRZ;2;;N;U;0000192000145399;;Dodavatel a.s.;;;;;;;;;;;0.40;;;050324;1234;   ;",
                "KON;2;2510.00",
            }));
}

TEST_F(Fs5WriterTest, RefusalsLeaveNoFileAndTheCountUnchanged) {
  Add({});
  Add({.line = 2});
  ASSERT_TRUE(Fill());
  ChooseAll();
  const std::string name = outDir + "1234_05032024_01.TXT";
  struct tCase {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> log;
  };
  const tCase cases[] = {
      {"a write error",
       [] { SetOrderWriteFault(3); },
       {"CHYBA: Chyba při zápisu do souboru | [" + name + "]."}},
      {"a count that cannot be written back",
       [] { SetCounterWriteFault(true); },
       {"CHYBA: Nepodařilo se aktualizovat pořadové číslo souboru v rámci datumu vytvoření."}},
      {"a damaged counter file",
       [this] { std::ofstream(counterPath, std::ios::binary) << "damaged"; },
       {"CHYBA: Nelze číst soubor nápočtu pořadových čísel položek v rámci datumu vytvoření [" + counterPath +
        "]."}},
      {"Esc in the dialog", [this] { answers.push_back({.confirm = false}); }, {}},
  };
  // Each case starts without a counter file, apart from what arrange writes, and snapshots it, so
  // the writer must leave both the output directory and the counter as they were.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(counterPath);
    ui.log.clear();
    c.arrange();
    const std::string before = Counter();
    EXPECT_FALSE(Domestic());
    // Faults are reset right after the call so the next case starts clean.
    SetOrderWriteFault(0);
    SetCounterWriteFault(false);
    EXPECT_EQ(ui.log, c.log);
    EXPECT_TRUE(OutFiles().empty());
    EXPECT_EQ(Counter(), before);
  }
}

// The window: the proposed number on row 4; leaving it builds the name.
TEST(Fs5OutputDialog, NumberFieldRebuildsTheName) {
  test::tFakeUi ui;
  // The program date feeds the 05032024 part of the proposed name.
  ProgramDate = " 5. 3.2024";
  // An empty runner lets the real dialog open, so the script below can drive it.
  SetOrderDialogRunner({});
  tOrderOutputValues values;
  values.Path = "C:\\CNB\\";
  values.NamePart = "1234";
  values.Extension = "TXT";
  values.FileNumber = 3;
  auto fields = [](QDialog& w) {
    std::vector<TPrvek*> f;
    for (const auto& c : dynamic_cast<TDialogQIR&>(w).Components())
      if (auto* p = qobject_cast<TPrvek*>(c.data())) f.push_back(p);
    return f;
  };
  test::tGuiScript script;
  script.Expect("Zadání hodnot pro výstup do banky")
      .Inspect([&](QDialog& w) {
        const auto f = fields(w);
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(ToUtf8(TrimStr(f[1]->Text())), "3");
        // Rows are taken as 21 pixels high, so the number field's y must fall on row 4.
        EXPECT_EQ(f[1]->y() / 21 + 1, 4);
        EXPECT_EQ(ToUtf8(f[2]->Text()), "C:\\CNB\\1234_05032024_03.TXT");
      })
      .Key(Qt::Key_Return)
      .Inspect([&](QDialog& w) { fields(w)[1]->selectAll(); })
      .Type("12")
      .Key(Qt::Key_Return)
      .Inspect([&](QDialog& w) {
        EXPECT_EQ(ToUtf8(fields(w)[2]->Text()), "C:\\CNB\\1234_05032024_12.TXT");
        EXPECT_TRUE(w.grab().save(QString::fromStdString(test::TestOutputDir() + "/fs5_output_dialog.png")));
      })
      .Key(Qt::Key_F2);
  // F2 ends the script and confirms the window, so the call returns true with the typed number and
  // the rebuilt name.
  ASSERT_TRUE(AskFs5OutputFile(values));
  EXPECT_EQ(values.FileNumber, 12);
  EXPECT_EQ(values.FileName.view(), "C:\\CNB\\1234_05032024_12.TXT");
  EXPECT_TRUE(ui.log.empty());
}

// Random bytes, including control characters and ';', go into name, address, invoice, symbol,
// IBAN, SWIFT and currency fields. Both writers must still produce exactly header, one record and
// KON, with the expected field count and no byte below 32.
TEST_F(Fs5WriterTest, RandomTextsKeepTheFieldCounts) {
  std::mt19937 rng(5);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    FreshFiles();
    std::filesystem::remove(counterPath);
    std::string text;
    for (int i = 0; i < 60; ++i) text += static_cast<char>(rng() % 256);
    TPaymentOrderRec r = test::Record({});
    r.NAZ_FIRM1_DOD = text.substr(0, 30);
    r.ADR_FIRM_DOD = text.substr(30, 30);
    r.CISLO_FA = text.substr(3, 10);
    r.KONST_S = text.substr(13, 4);
    r.IBAN = text.substr(5, 40);
    r.SWIFT = text.substr(20, 30);
    r.MENA = text.substr(40, 3);
    r.UHRADA_CIZI_MENA = 1;  // a currency of the text makes this the line's amount
    AddStored(r);
    ASSERT_TRUE(Fill());
    ChooseAll();
    for (bool foreign : {false, true}) {
      // Removing the counter before each writer makes both runs propose number 01, so the same
      // file name is read back.
      std::filesystem::remove(counterPath);
      ASSERT_TRUE(foreign ? Foreign() : Domestic());
      const auto out = ReadLines("1234_05032024_01.TXT");
      ASSERT_EQ(out.size(), 3u);
      EXPECT_EQ(std::count(out[1].begin(), out[1].end(), ';') + 1,
                static_cast<long>(foreign ? kPrzFieldCount : kPrtFieldCount));
      for (char c : out[1]) EXPECT_GE(static_cast<unsigned char>(c), 32u);
      // Deleting the file keeps the next run's output from mixing with this one.
      std::filesystem::remove(outDir + "1234_05032024_01.TXT");
    }
  }
}

}  // namespace
}  // namespace qir
