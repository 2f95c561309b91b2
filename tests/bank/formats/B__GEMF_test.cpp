/*
 * Tests the fixed-width foreign payment writer WritePaymentOrdersFixedGemf against files it writes
 * into the fixture's output directory. Each test stores order lines, fills headers for "0100/0",
 * selects orders, calls Write and reads the file back line by line. The checks cover a full golden
 * record and chosen field spans, and which parameter spellings are read. They also cover stops
 * that must leave no file, the record-count cap, and a random sweep that keeps every record at 681
 * characters.
 */
#include "bank/formats/B__GEMF.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bank/formats/ForeignPayments_internal.h"
#include "tests/bank/formats/ForeignFixture.h"

// Registers one shared tOrderWorld environment for every test here.
QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);

namespace qir {
namespace {

using test::tLine;

class GemfTest : public test::tForeignTest {
 protected:
  // The accented parameter names are the ones the writer reads;
  // ParametersAreOptionalAndSpeltWithAccents shows the unaccented ones are ignored. The own name
  // is longer than 20 characters, so the golden record shows it cut.
  void SetUp() override {
    tForeignTest::SetUp();
    OwnAddress("FIRMA", "Demo firma s.r.o. s dlouhým názvem");
    SetParam(kParamOutputPath, outDir);
    SetParam(kParamOutputPrefixCz, "ZAHR");
    SetParam(kParamOutputExtCz, "TXT");
  }
  void TearDown() override {
    // Cap 0 is restored after each test so the cap of 2 set in
    // RefusesMoreRecordsThanItsFieldNumbers does not carry into later tests.
    orders::SetForeignRecordCap(0);
    tForeignTest::TearDown();
  }
  // Order 1 of two lines (IBAN in groups; no IBAN, own address unknown,
  // charge 3, empty VS, SWIFT of 12), order 2 of one.
  void ThreeRecords() {
    AddStored(Foreign({}, 1500));
    TPaymentOrderRec second = Foreign({.line = 2, .counter = "19-1234567890", .varSym = ""}, 20.5);
    second.IBAN = "";
    second.MATCH_CODE_ODB = "NIKDO";
    second.UHRADA_VYLOH = 3;
    second.SWIFT = "ABCDEFGHIJKL";
    second.STATISTICKY_KOD = "7";
    AddStored(second);
    TPaymentOrderRec third = Foreign({.order = 2}, 99.99);
    third.MENA = "USD";
    third.UHRADA_VYLOH = 1;
    AddStored(third);
    ASSERT_TRUE(Fill("0100/0"));
    ChooseAll();
  }
  // The writer fills created with the creation date, whose month and day give the 0305 in kFile.
  bool Write() { return WritePaymentOrdersFixedGemf(selected, headers, lines, params, created); }
  static constexpr const char* kFile = "ZAHR0305.TXT";
};

// Cuts a field by 1-based inclusive positions: Field(r, 4, 9) returns r.substr(3, 6), the
// six-digit record number.
std::string Field(const std::string& record, std::size_t from, std::size_t to) {
  return record.substr(from - 1, to - from + 1);
}
// Right-pads with spaces to width; s must not be longer than width, because width - s.size() is
// unsigned.
std::string Padded(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

TEST_F(GemfTest, Golden) {
  ThreeRecords();
  ASSERT_TRUE(Write());
  const std::vector<std::string> records = ReadLines(kFile);
  ASSERT_EQ(records.size(), 3u);
  // The whole first record. The widths add up to 52 + 3×35 + 3×35 + 10 + 25 = 297, so the amount
  // starts at 298. The own name is cut to its first 20 characters "Demo firma s.r.o. s ", and the
  // 8-character SWIFT is padded to 11 at the end.
  const std::string first = Padded(
                                "INT000001"
                                "20240305"
                                "Deutsche Bank",
                                52) +
                            Padded("Unter den Linden 1", 35) + Padded("Berlin", 35) + Padded("", 35) +
                            Padded("Dodavatel a.s.", 35) + Padded("GmbH", 35) + Padded("Namesti Miru 1", 35) +
                            Padded("10115", 10) + Padded("Berlin", 25) +
                            "0000000001500.00"
                            "EUR"
                            "0000002000" +
                            Padded("DE89370400440532013000", 34) +
                            "STD"
                            "110"
                            "DE"
                            "0000001234" +
                            std::string(130, ' ') + "Demo firma s.r.o. s " + std::string(142, ' ') +
                            "ABCDCZPP   ";
  EXPECT_EQ(records[0], first);
  // Record indexes are zero-based and positions 1-based. Amount 20.5 becomes 16 characters with
  // two decimals. The account 19-1234567890 fills the empty IBAN as a 6-digit prefix plus a
  // 10-digit number. Charge 3 leaves 361-363 blank while charge 1 gives OUR. An empty VS becomes
  // ten zeros, the unknown own address NIKDO blanks the name at 509-528, and a 12-character SWIFT
  // keeps 11.
  struct tCase {
    std::size_t record, from, to;
    const char* value;
  } const fields[] = {
      {1, 4, 9, "000002"},
      {1, 298, 313, "0000000000020.50"},
      {1, 327, 360, "0000191234567890                  "},
      {1, 361, 363, "   "},
      {1, 364, 366, "7  "},
      {1, 369, 378, "0000000000"},
      {1, 509, 528, "                    "},
      {1, 671, 681, "ABCDEFGHIJK"},
      {2, 4, 9, "000003"},
      {2, 314, 316, "USD"},
      {2, 361, 363, "OUR"},
  };
  for (const tCase& f : fields) {
    SCOPED_TRACE(std::to_string(f.record) + ":" + std::to_string(f.from));
    EXPECT_EQ(Field(records[f.record], f.from, f.to), f.value);
  }
  // Every record, including those with blank or shortened fields, keeps the full fixed width.
  for (const std::string& r : records) EXPECT_EQ(r.size(), 681u);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(GemfTest, ParametersAreOptionalAndSpeltWithAccents) {
  struct tCase {
    const char* name;
    std::vector<std::pair<std::string_view, std::string>> params;
    std::string proposed;
  } const cases[] = {
      {"none", {}, "0305."},
      {"without accents", {{kParamOutputPrefix, "ZAHR"}, {kParamOutputExt, "TXT"}}, "0305."},
      {"with accents", {{kParamOutputPrefixCz, "ZAHR"}, {kParamOutputExtCz, "TXT"}}, "ZAHR0305.TXT"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    params.Lines.clear();
    for (const auto& [name, value] : c.params) SetParam(name, value);
    proposedNames.clear();
    // The refused dialog makes Write return false right after the name is proposed. Only the
    // accented keys fill prefix and extension; otherwise the name is just the date part and a dot.
    answers.push_back({.confirm = false});
    EXPECT_FALSE(Write());
    ASSERT_EQ(proposedNames.size(), 1u);
    EXPECT_EQ(proposedNames[0], c.proposed);
  }
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(GemfTest, WithoutParametersWritesIntoTheCurrentDirectory) {
  ThreeRecords();
  params.Lines.clear();
  ASSERT_TRUE(Write());
  // With no parameters the path is empty, so "0305." lands in the world's root and is removed so
  // it does not stay for later tests.
  const std::string name = test::tOrderWorld::root + "/0305.";
  EXPECT_TRUE(std::filesystem::exists(name));
  std::filesystem::remove(name);
}

// Stops used to leave the records written so far on disk.
TEST_F(GemfTest, StopsLeaveNoFile) {
  ThreeRecords();
  // A header for order 3 with no lines; choosing only its key stops the writer with the message
  // below.
  TPaymentOrderValueRec empty{};
  empty.UhradaInkaso = "01";
  empty.CisloPrikazu = 3;
  ASSERT_TRUE(lines.AddRecord(&empty));
  Choose("010000300000");
  EXPECT_FALSE(Write());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{
                "CHYBA: CHYBA - Příkaz s klíčem 010000300000 neobsahuje | jedinou položku. Funkce končí."});
  EXPECT_TRUE(OutFiles().empty());
  ui.log.clear();
  selected.FreeAll();
  ChooseAll();
  // The fault hits the second write, after the first record is out, yet no partial file may
  // remain.
  SetOrderWriteFault(2);
  EXPECT_FALSE(Write());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{"CHYBA: Chyba při zápisu do souboru | [" + outDir + kFile + "]."});
  EXPECT_TRUE(OutFiles().empty());
}

// The record number was a 16-bit count in a field of 6 digits.
TEST_F(GemfTest, RefusesMoreRecordsThanItsFieldNumbers) {
  ThreeRecords();
  // Three records against a cap of 2 are refused by count, and no file remains.
  orders::SetForeignRecordCap(2);
  EXPECT_FALSE(Write());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{"CHYBA: Soubor pro banku by měl 3 záznamů, formát jich připouští "
                                     "nejvýše 2. | Rozdělte příkazy do více souborů. Funkce končí."});
  EXPECT_TRUE(OutFiles().empty());
}

TEST_F(GemfTest, SweepKeepsEveryRecordAt681) {
  // A fixed seed makes a failing round repeatable. Each record is scrambled from the generator and
  // then given EUR again.
  std::mt19937 random(4614);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    FreshFiles();
    for (int line = 1; line <= 3; ++line) {
      TPaymentOrderRec r = Foreign({.line = line}, 100 + line);
      test::Scramble(random, r);
      r.MENA = "EUR";
      AddStored(r);
    }
    ASSERT_TRUE(Fill("0100/0"));
    ChooseAll();
    ASSERT_TRUE(Write());
    const std::vector<std::string> records = ReadLines(kFile);
    ASSERT_EQ(records.size(), 3u);
    for (const std::string& r : records) {
      EXPECT_EQ(r.size(), 681u);
      EXPECT_EQ(r.substr(0, 3), "INT");
      // Bytes are compared as unsigned so high and accented bytes pass and only control characters
      // below 32 fail.
      for (char c : r) EXPECT_GE(static_cast<unsigned char>(c), 32) << r;
    }
  }
}

}  // namespace
}  // namespace qir
