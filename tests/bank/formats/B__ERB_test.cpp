/*
 * Tests the two semicolon-separated ERB order writers: WritePaymentOrdersCsvErb1 for domestic
 * orders and WritePaymentOrdersCsvErb2 for foreign ones. The fixture sets output path, prefix,
 * extension and organisation name. Domestic and Foreign2 store the records and select every order.
 * Lines reads ERB0305.CSV back as UTF-8 for the golden comparisons. Other tests check that stops
 * leave no file, that a refused overwrite keeps the old file, and that a random sweep keeps column
 * counts and widths.
 */
#include "bank/formats/B__ERB.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/bank/formats/ForeignFixture.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);

namespace qir {
namespace {

using test::tLine;

// Pads s with spaces up to width. s must not be longer than width, because width - s.size() is
// unsigned.
std::string Padded(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

// The twelve domestic column names, which the writer repeats before each order's lines. The sweep
// expects the same twelve fields in every line.
const char* const kDomesticNames =
    "DueDate;PaymentAmount;PaymentPriority;ClientPaymentDescription;CreditAccountPrefixNumber;"
    "CreditAccountNumber;CreditAccountBankCodeNumber;RecipientAccountName;ConstantSymbol;VariableSymbol;"
    "SpecificSymbol;MessageForRecipient";
const char* const kForeignNames =
    "Description;DebitAccountNumber;CreditAccountNumber;CreditCountry;RecipientSWIFTCode;"
    "RecipientAccountName;"
    "RecipientNameAndAddress;RecipientBankNameAndAddress;PaymentAmount;PaymentCurrency;PaymentDueDate;"
    "MessageForRecipient;MessageForPayerBank;Fees";

// Splits at every semicolon with no quoting, so n separators always give n + 1 fields and an empty
// line gives one empty field.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line)
    if (c == ';')
      fields.emplace_back();
    else
      fields.back() += c;
  return fields;
}

class ErbTest : public test::tForeignTest {
 protected:
  void SetUp() override {
    tForeignTest::SetUp();
    SetParam(kParamOutputPath, outDir);
    SetParam(kParamOutputPrefix, "ERB");
    SetParam(kParamOutputExt, "CSV");
    // The organisation name is set last, which WithoutTheOrganisation relies on when it pops the
    // last parameter.
    SetParam(kParamOrgName, "Firma s.r.o.");
  }
  // Stores two orders of two items each, with a partner name with diacritics in the second order,
  // then chooses every order.
  void Domestic() {
    Add({.counter = "123-4567890", .amount = 1500});
    Add({.line = 2, .counter = "4567890", .amount = 0.5, .varSym = "", .konstSym = "", .specSym = "777"});
    Add({.order = 2, .amount = 12.3, .partner = "Žluťoučký kůň"});
    Add({.order = 2, .line = 2, .amount = 100000});
    ASSERT_TRUE(Fill("0100/0"));
    ChooseAll();
  }
  // Stores one foreign order of two items; the second item has no IBAN, fee code 3 and a
  // 15-character SWIFT.
  void Foreign2() {
    TPaymentOrderRec first = Foreign({.partner = "Žluťoučký kůň"}, 2500.5);
    AddStored(first);
    TPaymentOrderRec second = Foreign({.line = 2, .counter = "4567890", .varSym = "77"}, 10);
    second.IBAN = "";
    second.UHRADA_VYLOH = 3;
    second.SWIFT = "ABCDEFGHIJKLMNO";
    AddStored(second);
    ASSERT_TRUE(Fill("0100/1"));
    ChooseAll();
  }
  bool Write1() { return WritePaymentOrdersCsvErb1(selected, headers, lines, params, created); }
  bool Write2() { return WritePaymentOrdersCsvErb2(selected, headers, lines, params, created); }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const std::string& l : ReadLines(kFile)) out.push_back(ToUtf8(l));
    return out;
  }
  static constexpr const char* kFile = "ERB0305.CSV";
};

TEST_F(ErbTest, DomesticGolden) {
  Domestic();
  ASSERT_TRUE(Write1());
  // Counter-account 123-4567890 splits into prefix 000123 and number 0004567890, while 4567890
  // gets prefix 000000. The amount 0.5 is written .50. An empty variable symbol stays empty, but
  // an empty constant symbol becomes 0. The organisation name fills both the description column
  // and the message column.
  const std::vector<std::string> expected = {
      kDomesticNames,
      "07.03.2024;1500.00;0;Firma s.r.o.;000123;0004567890;0800;Dodavatel a.s.;8;1234;0;Firma s.r.o.",
      "07.03.2024;.50;0;Firma s.r.o.;000000;0004567890;0800;Dodavatel a.s.;0;;777;Firma s.r.o.",
      kDomesticNames,
      "07.03.2024;12.30;0;Firma s.r.o.;000123;0004567890;0800;Žluťoučký kůň;8;1234;0;Firma s.r.o.",
      "07.03.2024;100000.00;0;Firma s.r.o.;000123;0004567890;0800;Dodavatel a.s.;8;1234;0;Firma s.r.o.",
  };
  EXPECT_EQ(Lines(), expected);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(ErbTest, ForeignGolden) {
  Foreign2();
  ASSERT_TRUE(Write2());
  // The recipient block is five padded parts, 35+35+35+10+25 = 140 characters, with diacritics
  // stripped. The bank block is four parts of 35, also 140 characters.
  const std::string name = Padded("Zlutoucky kun", 35) + Padded("GmbH", 35) + Padded("Namesti Miru 1", 35) +
                           Padded("10115", 10) + Padded("Berlin", 25);
  const std::string bank =
      Padded("Deutsche Bank", 35) + Padded("Unter den Linden 1", 35) + Padded("Berlin", 35) + Padded("", 35);
  const std::string blanks(140, ' ');
  // Without an IBAN the counter-account is written as 16 digits, and SWIFT is cut to 11
  // characters. Only the first name part changes. Fee code 3 gives three spaces where the first
  // record has SHA.
  const std::vector<std::string> expected = {
      kForeignNames,
      "Firma s.r.o.;190000002000;DE89370400440532013000;DE;ABCDCZPP;;" + name + ";" + bank +
          ";2500.50;EUR;07.03.2024;" + Padded("INVOICE NUMBER 1234", 140) + ";" + blanks + ";SHA",
      "Firma s.r.o.;190000002000;0000000004567890;DE;ABCDEFGHIJK;;" + Padded("Dodavatel a.s.", 35) +
          name.substr(35) + ";" + bank + ";10.00;EUR;07.03.2024;" + Padded("INVOICE NUMBER 77", 140) + ";" +
          blanks + ";   ",
  };
  EXPECT_EQ(Lines(), expected);
}

TEST_F(ErbTest, WithoutTheOrganisation) {
  // pop_back drops the organisation name, which leaves the description and message columns empty.
  params.Lines.pop_back();
  Domestic();
  ASSERT_TRUE(Write1());
  EXPECT_EQ(Lines()[2], "07.03.2024;.50;0;;000000;0004567890;0800;Dodavatel a.s.;0;;777;");
  FreshFiles();
  Foreign2();
  ASSERT_TRUE(Write2());
  EXPECT_EQ(Lines()[1].substr(0, 14), ";190000002000;");
}

TEST_F(ErbTest, StopsLeaveNoFile) {
  Domestic();
  // With fault 1 the header write fails, and the file must not remain.
  SetOrderWriteFault(1);
  EXPECT_FALSE(Write1());
  SetOrderWriteFault(0);
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Chyba při zápisu hlavičky do souboru | [" + outDir +
                                             kFile + "]."});
  EXPECT_TRUE(OutFiles().empty());

  ui.log.clear();
  // An order record with order number 3 and no items is selected by its key, and Write2 refuses
  // the whole run.
  TPaymentOrderValueRec empty{};
  empty.UhradaInkaso = "01";
  empty.CisloPrikazu = 3;
  ASSERT_TRUE(lines.AddRecord(&empty));
  Choose("010000300000");
  EXPECT_FALSE(Write2());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{
                "CHYBA: CHYBA - Příkaz s klíčem 010000300000 neobsahuje | jedinou položku. Funkce končí."});
  EXPECT_TRUE(OutFiles().empty());
}

TEST_F(ErbTest, EscInTheOverwriteQuestionKeepsTheOldFile) {
  Domestic();
  std::ofstream(outDir + kFile) << "stary";
  // The queued decision 2 answers the overwrite question; the writer returns false, and the old
  // contents stay.
  ui.decisions.push_back(2);
  EXPECT_FALSE(Write1());
  EXPECT_EQ(Read(kFile), "stary");
  EXPECT_EQ(ui.log, std::vector<std::string>{"ROZHODNUTÍ: Výstupní soubor " + outDir + kFile + " existuje"});
}

TEST_F(ErbTest, SweepKeepsEveryLineInItsColumns) {
  std::mt19937 random(4615);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    FreshFiles();
    // Three scrambled foreign records in one order give a column-name line and three data lines
    // per file.
    for (int line = 1; line <= 3; ++line) {
      TPaymentOrderRec r = Foreign({.line = line}, 100 + line);
      test::Scramble(random, r);
      r.MENA = "EUR";
      AddStored(r);
    }
    ASSERT_TRUE(Fill("0100/1"));
    ChooseAll();
    for (int kind = 1; kind <= 2; ++kind) {
      ASSERT_TRUE(kind == 1 ? Write1() : Write2());
      const std::vector<std::string> lines = ReadLines(kFile);
      ASSERT_EQ(lines.size(), 4u);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const std::vector<std::string> fields = Split(l);
        EXPECT_EQ(fields.size(), kind == 1 ? 12u : 14u) << l;
        // Only data rows with the full field count are checked for the four 140-character columns.
        if (kind == 2 && i > 0 && fields.size() == 14u) {
          for (int column : {7, 8, 12, 13}) EXPECT_EQ(fields[column - 1].size(), 140u) << l;
        }
        for (char c : l) EXPECT_GE(static_cast<unsigned char>(c), 32) << l;
      }
    }
  }
}

}  // namespace
}  // namespace qir
