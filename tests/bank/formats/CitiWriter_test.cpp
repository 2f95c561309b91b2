/*
 * Checks two payment-order writers. WritePaymentOrdersCsvCiti2 splits the chosen orders into a
 * payment file and a collection file, each with its own numbering and trailer.
 * WritePaymentOrdersFixedCiti writes one file of tag and value lines. Each test adds order lines,
 * fills the fixture's tables, chooses records by key and sets the output parameters, then reads
 * the files left in the output folder. File naming, the held-file protocol of tOrderFileHold,
 * refusals that must leave no file, and random partner texts are covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bank/formats/B__CITI.h"
#include "bank/formats/B__CITI2.h"
#include "bank/formats/Citi.h"
#include "shell/InstallFiles.h"
#include "tests/bank/formats/OrderFixture.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);

namespace qir {
namespace {

using test::tLine;

class CitiWriterTest : public test::tOrderTest {
 protected:
  void SetUp() override {
    tOrderTest::SetUp();
    // The company name goes out uppercased, without accents and without the ampersand, as "NOVAK
    // SYN" with two blanks.
    ModuleDataRecord.NazevFirmy = FromUtf8("Novák & syn");
  }
  void TearDown() override {
    // Resetting the whole record keeps this name, and the random texts of the last test, out of
    // later tests.
    ModuleDataRecord = TDataInstallRecord{};
    tOrderTest::TearDown();
  }
  void Csv2Params() {
    params.Lines.clear();
    // Clearing first lets a test switch between the two parameter sets; the card part 12345678
    // goes into both CSV2 file names.
    SetParam(kParamOutputPath, outDir);
    SetParam(kParamCardPart, "12345678");
    SetParam(kParamDataFileExt, "TXT");
  }
  void TagParams() {
    params.Lines.clear();
    SetParam(kParamOutputPath, outDir);
    // The second name part AB starts the tag file name, as in AB240305.TXT.
    SetParam(kParamDataFilePart2, "AB");
    SetParam(kParamDataFileExt, "TXT");
  }
  void ChooseAll() {
    // Each header record is chosen by its own line key, so every stored order is written.
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
  bool Csv2() { return WritePaymentOrdersCsvCiti2(selected, headers, lines, params, created); }
  bool Tag() { return WritePaymentOrdersFixedCiti(selected, headers, lines, params, created); }

  // Both names carry the creation date 20240305 and the file number 001 of a first export.
  static constexpr const char* kPayments = "LCY-12345678-20240305-001.TXT";
  static constexpr const char* kCollections = "RFD-12345678-20240305-001.TXT";
};

// Symbols with and without leading zeros show how each writer pads or strips them.
const tLine kBase{.ownAccount = "19-2000145399", .varSym = "0012345", .konstSym = "8", .specSym = "77"};

TEST_F(CitiWriterTest, PaymentFileGoldenAndTheEmptyCollectionFileErased) {
  tLine l = kBase;
  // Three lines of one order, each amount on its own line number.
  for (double amount : {1200.0, 2000.0, 502.0}) {
    l.amount = amount;
    Add(l);
    ++l.line;
  }
  ASSERT_TRUE(Fill());
  ChooseAll();
  Csv2Params();
  ASSERT_TRUE(Csv2()) << (ui.log.empty() ? "" : ui.log.front());
  // Tail of every payment record: counter prefix and number, bank code, constant symbol padded to
  // 0008, variable symbol without its zeros, specific symbol and the filtered company name.
  const std::string tail = ",\"123\",\"4567890\",\"0800\",\"0008\",\"12345\",\"77\",\"NOVAK  SYN\"";
  // The kind-9 trailer takes the next number after the three records, 004, and totals 1200 + 2000
  // + 502 = 3702.00.
  EXPECT_EQ(ReadLines(kPayments), (std::vector<std::string>{
                                      "1,\"001\",\"2000145399\",\"\",\"07032024\",1200.00" + tail,
                                      "1,\"002\",\"2000145399\",\"\",\"07032024\",2000.00" + tail,
                                      "1,\"003\",\"2000145399\",\"\",\"07032024\",502.00" + tail,
                                      "9,\"004\",3702.00",
                                  }));
  // With no collection chosen, no collection file remains.
  EXPECT_EQ(OutFiles(), std::vector<std::string>{kPayments});
  // created returns the creation date in the program's blank-padded form.
  EXPECT_EQ(created.view(), " 5. 3.2024");
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(CitiWriterTest, EachFileHasItsOwnNumbersAndTotal) {
  tLine l = kBase;
  // The second order is a collection with a letter in its variable symbol, no constant or specific
  // symbol and a counter account without prefix.
  l.amount = 10;
  Add(l);
  l.order = 2;
  l.form = "Příkaz k inkasu";
  l.amount = 20.5;
  l.varSym = "A-1";
  l.specSym = "";
  l.konstSym = "";
  l.counter = "4567890";
  Add(l);
  l.line = 2;
  l.amount = 0.25;
  Add(l);
  ASSERT_TRUE(Fill());
  ChooseAll();
  Csv2Params();
  ASSERT_TRUE(Csv2());
  // The payment file holds its one record and its trailer.
  EXPECT_EQ(ReadLines(kPayments).size(), 2u);
  // The collection file numbers from 001 again and totals only its own amounts, 20.50 + 0.25 =
  // 20.75. Its kind is 2, the missing prefix stays "", the constant symbol becomes 0000 and A-1
  // keeps only 1.
  EXPECT_EQ(ReadLines(kCollections),
            (std::vector<std::string>{
                "2,\"001\",\"2000145399\",\"\",\"07032024\",20.50,\"\",\"4567890\",\"0800\",\"0000\",\"1\",\"\","
                "\"NOVAK  SYN\"",
                "2,\"002\",\"2000145399\",\"\",\"07032024\",0.25,\"\",\"4567890\",\"0800\",\"0000\",\"1\",\"\","
                "\"NOVAK  SYN\"",
                "9,\"003\",20.75",
            }));
}

TEST_F(CitiWriterTest, CollectionsOnlyLeaveOnlyTheCollectionFile) {
  tLine l = kBase;
  l.form = "Příkaz k inkasu";
  Add(l);
  ASSERT_TRUE(Fill());
  ChooseAll();
  Csv2Params();
  ASSERT_TRUE(Csv2());
  // With only a collection chosen, it is the payment file that does not remain.
  EXPECT_EQ(OutFiles(), std::vector<std::string>{kCollections});
}

TEST_F(CitiWriterTest, BothFilesAreNamedByTheExportOrDroppedTogether) {
  tLine l = kBase;
  Add(l);
  l.order = 2;
  l.form = "Příkaz k inkasu";
  Add(l);
  ASSERT_TRUE(Fill());
  ChooseAll();
  Csv2Params();
  {
    // While a hold lives, the writer leaves both files under temporary names until Name gives them
    // their final names together.
    tOrderFileHold hold;
    ASSERT_TRUE(Csv2());
    EXPECT_TRUE(hold.Holds());
    EXPECT_EQ(OutFiles().size(), 2u);  // both under their temporary names
    EXPECT_TRUE(std::filesystem::exists(outDir + "LCY-12345678-20240305-001.TXT") == false);
    ASSERT_TRUE(hold.Name());
    hold.RunAfterNamed();
  }
  auto files = OutFiles();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{kPayments, kCollections}));
  // A fresh folder lets the next block start with no files.
  std::filesystem::remove_all(outDir);
  std::filesystem::create_directory(outDir);
  {
    tOrderFileHold hold;
    ASSERT_TRUE(Csv2());
  }  // never named: both dropped
  EXPECT_TRUE(OutFiles().empty());
  // A name taken meanwhile: neither file is named.
  {
    tOrderFileHold hold;
    ASSERT_TRUE(Csv2());
    // A file appears under the collection name after writing but before naming.
    std::ofstream(outDir + kCollections) << "x";
    // Name refuses both names when one is taken, so the payment file is not named alone.
    EXPECT_FALSE(hold.Name());
    EXPECT_FALSE(std::filesystem::exists(outDir + kPayments));
    // Drop removes the temporary files; only the stray file stays.
    hold.Drop();
  }
  EXPECT_EQ(OutFiles(), std::vector<std::string>{kCollections});
}

TEST_F(CitiWriterTest, RefusalsLeaveNoFile) {
  tLine l = kBase;
  Add(l);
  l.order = 2;
  // A prefix without a number makes the account invalid; the message shows it padded as
  // 000123-0000000000.
  l.counter = "123-";
  Add(l);
  l.order = 3;
  l.counter = "123-4567890";
  l.form = "Příkaz k inkasu";
  Add(l);
  ASSERT_TRUE(Fill());
  ChooseAll();
  Csv2Params();
  // The first order is valid, yet no file is left: one refused account stops the whole export.
  EXPECT_FALSE(Csv2());
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Nesprávné číslo účtu [000123-0000000000]. | Funkce končí."});
  EXPECT_TRUE(OutFiles().empty());

  selected.FreeAll();
  Choose("010000100000");
  Choose("020000300000");
  for (int fault = 1; fault <= 2; ++fault) {  // each file has a record and its trailer
    SCOPED_TRACE(fault);
    ui.log.clear();
    // The given write fails; each of the two faults logs one message and leaves no file.
    SetOrderWriteFault(fault);
    EXPECT_FALSE(Csv2());
    EXPECT_EQ(ui.log.size(), 1u);
    EXPECT_TRUE(OutFiles().empty());
  }
  // Fault 0 turns the injected failure off for the rest of the test.
  SetOrderWriteFault(0);

  // An existing payment file: the question names it; Esc touches nothing.
  std::ofstream(outDir + kCollections) << "old";
  ui.log.clear();
  // The queued decision answers the question about the existing file, whose old content must stay.
  ui.decisions.push_back(2);
  EXPECT_FALSE(Csv2());
  EXPECT_EQ(ui.log.size(), 1u);
  // The message names the existing file by its full path.
  EXPECT_NE(ui.log[0].find("Výstupní soubor inkasních příkazů " + outDir + kCollections + " existuje"),
            std::string::npos)
      << ui.log[0];
  EXPECT_EQ(Read(kCollections), "old");

  // Missing parameters.
  ui.log.clear();
  // Without the card part, the writer stops with one message.
  params.Lines.clear();
  SetParam(kParamOutputPath, outDir);
  SetParam(kParamDataFileExt, "TXT");
  EXPECT_FALSE(Csv2());
  EXPECT_EQ(ui.log.size(), 1u);
  ui.log.clear();
  params.Lines.clear();
  SetParam(kParamCardPart, "12345678");
  SetParam(kParamDataFileExt, "TXT");
  // The dialog count is taken so the next call can be shown to open none.
  const std::size_t dialogs = layouts.size();
  EXPECT_FALSE(Csv2());  // no path: silently, before the dialog
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(layouts.size(), dialogs);
}

TEST_F(CitiWriterTest, DialogNamesOfBothUnits) {
  tOrderOutputValues v;
  v.Path = "C:\\BANKA\\";
  v.NamePart = "12345678";
  v.Extension = "TXT";
  v.Created = " 5. 3.2024";
  v.FileNumber = 1;
  // The name is path, LCY or RFD, name part, creation date as YYYYMMDD, file number in three
  // digits, and extension. The flag chooses RFD, and 12 becomes 012.
  EXPECT_EQ(BuildCiti2FileName(v, false).str(), "C:\\BANKA\\LCY-12345678-20240305-001.TXT");
  v.FileNumber = 12;
  EXPECT_EQ(BuildCiti2FileName(v, true).str(), "C:\\BANKA\\RFD-12345678-20240305-012.TXT");
  v.NamePart = "AB";
  // The tag file name is path, name part, date as YYMMDD and extension.
  EXPECT_EQ(BuildCitiFileName(v).str(), "C:\\BANKA\\AB240305.TXT");
  v.Path = std::string(90, 'p');
  // A 90-character path still yields 79 characters, so the result is cut to 79.
  EXPECT_EQ(BuildCitiFileName(v).size(), 79u);

  // The payment and collection names proposed by the dialog.
  std::vector<std::string> names;
  // The runner stands in for the dialog: it records the two proposed names and returns false as a
  // cancel.
  SetOrderDialogRunner([&](const tOrderDialogLayout& layout, tOrderOutputValues& values) {
    EXPECT_TRUE(layout.TwoNames);
    EXPECT_TRUE(layout.HasFileNumber());
    names = {ToUtf8(values.Names[0]), ToUtf8(values.Names[1])};
    return false;
  });
  tOrderOutputValues asked;
  asked.Path = "D:\\";
  asked.NamePart = "87654321";
  asked.Extension = "CSV";
  // Created and FileNumber are left unset, yet both names carry 20240305 and 001, so the asking
  // function fills them in itself; the cancel makes it return false.
  EXPECT_FALSE(AskCiti2OutputFiles(asked));
  EXPECT_EQ(names, (std::vector<std::string>{"D:\\LCY-87654321-20240305-001.CSV", "D:\\RFD-87654321-20240305-001.CSV"}));
}

TEST_F(CitiWriterTest, TagFileBlocks) {
  tLine l = kBase;
  l.amount = 1234.5;
  l.partner = "Dodavatel s dlouhým názvem";  // 26 characters
  Add(l);
  l.line = 2;
  l.amount = 7;
  l.specSym = "";
  l.varSym = "";
  l.counter = "4567890";
  l.partner = "Žluťoučký kůň";
  Add(l);
  // The third block repeats the second line as a collection.
  l.order = 2;
  l.line = 1;
  l.form = "Příkaz k inkasu";
  Add(l);
  ASSERT_TRUE(Fill());
  ChooseAll();
  TagParams();
  ASSERT_TRUE(Tag()) << (ui.log.empty() ? "" : ui.log.front());
  // A block is pairs of tag and value lines ending in -1. Tags 6, 7, 12, 13 and 14 appear only
  // where a symbol or prefix is set, while tag 3 stays with an empty value. The partner is
  // uppercased, loses its accents and is cut to 20 characters; the date is DD/MM/YY.
  const std::vector<std::string> first = {"0",  "CZK", "1",  "1234.50", "2",  "07/03/24", "3",  "12345",
                                          "4",  "2000145399", "6", "77", "7", "12345", "10", "0800", "11",
                                          "4567890", "12", "123", "13", "77", "14", "12345", "15",
                                          "DODAVATEL S DLOUHYM ", "16", "11", "17", "0008", "-1"};
  const std::vector<std::string> second = {"0",  "CZK", "1",  "7.00",    "2",  "07/03/24", "3",  "",   "4",
                                           "2000145399", "10", "0800", "11", "4567890", "15", "ZLUTOUCKY KUN",
                                           "16", "11", "17", "0008", "-1"};
  std::vector<std::string> third = second;
  // Index 17 is the value of tag 16, the one value the collection changes: 32 instead of 11.
  third[17] = "32";
  std::vector<std::string> all = first;
  all.insert(all.end(), second.begin(), second.end());
  all.insert(all.end(), third.begin(), third.end());
  EXPECT_EQ(ReadLines("AB240305.TXT"), all);
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"AB240305.TXT"});
}

TEST_F(CitiWriterTest, RandomPartnerTextsKeepLinesAndBlocksWhole) {
  std::mt19937 rng(43);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    FreshFiles();
    std::string text;
    for (int i = 0; i < 30; ++i) {
      // One character in three comes from pool, characters that could split a CSV field, a line or
      // a tag file.
      const char pool[] = {'<', '&', '"', ',', '\r', '\n', '\0', '\x1a'};
      text += rng() % 3 ? static_cast<char>(rng() % 256) : pool[rng() % sizeof pool];
    }
    TPaymentOrderRec r = test::Record(kBase);
    // The same text is both the partner and the company name, so both fields meet it.
    r.NAZ_FIRM1_DOD = text;
    AddStored(r);
    ModuleDataRecord.NazevFirmy = text;
    ASSERT_TRUE(Fill());
    ChooseAll();
    Csv2Params();
    ASSERT_TRUE(Csv2());
    const auto csv = ReadLines(kPayments);
    // Record and trailer only: no character of the text may start a new line.
    ASSERT_EQ(csv.size(), 2u);
    // 13 fields: twelve separating commas outside quotes.
    int commas = 0;
    // quoted toggles at each quote, so only commas outside quotes count; 13 fields need 12.
    bool quoted = false;
    for (char c : csv[0]) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) ++commas;
    }
    EXPECT_EQ(commas, 12) << csv[0];
    TagParams();
    ASSERT_TRUE(Tag());
    const auto tags = ReadLines("AB240305.TXT");
    ASSERT_EQ(tags.back(), "-1");
    // Tags and values come in pairs, and the closing -1 makes the count odd.
    EXPECT_EQ(tags.size() % 2, 1u);
    for (const std::string& line : tags)
      for (char c : line) EXPECT_GE(static_cast<unsigned char>(c), 32u);
    // Emptying the folder lets the next round's names be taken again.
    std::filesystem::remove_all(outDir);
    std::filesystem::create_directory(outDir);
  }
}

}  // namespace
}  // namespace qir
