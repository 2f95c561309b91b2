/*
 * Tests the fixed-length payment-order writers by filling the fixture with order lines, selecting
 * all of them and checking the 591-byte records each writer puts into PRIK0305.TXT in outDir.
 * Expected records are built by Rec from Fields, which holds the values of a default line, plus
 * the few positions a test changes. Besides the file, the tests check which dialog layout a writer
 * recorded, the creation date it returns, the messages in ui.log, and that a failed write leaves
 * no output file.
 */
#include "bank/formats/FixedRecordWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bank/formats/B__COMM.h"
#include "bank/formats/B__CRED.h"
#include "bank/formats/B__RAIF2.h"
#include "bank/formats/B__RAIF3.h"
#include "bank/formats/B__VOLKS.h"
#include "tests/bank/formats/OrderFixture.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);

namespace qir {
namespace {

using test::tLine;

// A record of 591 blanks with the given texts at their 1-based positions.
std::string Rec(const std::vector<std::pair<int, std::string>>& fields) {
  std::string r(591, ' ');
  // Each replace swaps exactly text.size() characters, so the record stays 591 long as long as a
  // field ends by column 591. An empty text changes nothing and leaves that field blank.
  for (const auto& [pos, text] : fields) r.replace(pos - 1, text.size(), text);
  return r;
}

// The fields every record of the default line has; changes come after.
std::vector<std::pair<int, std::string>> Fields(const std::string& number,
                                                std::vector<std::pair<int, std::string>> changes = {}) {
  std::vector<std::pair<int, std::string>> f = {
      {1, number},
      {7, "11"},
      {9, "240305"},
      {15, "0100"},
      {22, "0800"},
      {29, "000000000000100"},
      {44, "240307"},
      {50, "0000000008"},
      {60, "0000001234"},
      {70, "0000000000"},
      {80, "0000190000002000"},
      {96, "0001230004567890"},
  };
  // Changes come after the defaults, so a change at the same position is applied later and
  // overwrites the default, as {29, "000000000000150"} does for the amount.
  f.insert(f.end(), changes.begin(), changes.end());
  return f;
}

class FixedRecordWriterTest : public test::tOrderTest {
 protected:
  void Params(bool ascii = false) {
    SetParam(kParamOutputPath, outDir);
    // The ascii flag picks the plain parameter keys instead of the Cz ones; only the COMM case in
    // MembersDifferInTheirRows uses them.
    SetParam(ascii ? kParamOutputPrefix : kParamOutputPrefixCz, "PRIK");
    SetParam(ascii ? kParamOutputExt : kParamOutputExtCz, "TXT");
  }
  void ChooseAll() {
    // Choosing the key of every line in headers selects all added lines for the writer.
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
  bool Raif2() { return WritePaymentOrdersFixedRaif2(selected, headers, lines, params, created); }
};

TEST_F(FixedRecordWriterTest, Raif2RecordsNumberedAcrossOrders) {
  Add({.order = 1, .line = 1, .amount = 1.5, .specSym = "12/34"});
  Add({.order = 1,
       .line = 2,
       .counter = "2000",
       .counterBank = 300,
       .amount = 1000,
       .varSym = "",
       .konstSym = ""});
  Add({.order = 1, .line = 3, .varSym = "AB12"});
  Add({.order = 2, .line = 1, .due = "31.12.2024", .form = "Inkaso"});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  ASSERT_TRUE(Raif2());
  // Record numbers run 000001 to 000004 over both orders without restarting at order 2. Amounts
  // appear in hundredths, 15 digits wide: 1.5 gives 150 and 1000 gives 100000. The variable symbol
  // "AB12" is zero-padded to ten characters as 000000AB12, and the due date 31.12.2024 appears as
  // 241231.
  EXPECT_EQ(ReadLines("PRIK0305.TXT"),
            (std::vector<std::string>{
                Rec(Fields("000001", {{29, "000000000000150"}, {70, "0000001234"}})),
                Rec(Fields("000002", {{22, "0300"},
                                      {29, "000000000100000"},
                                      {50, "0000000000"},
                                      {60, "0000000000"},
                                      {96, "0000000000002000"}})),
                Rec(Fields("000003", {{60, "000000AB12"}})),
                Rec(Fields("000004", {{7, "32"}, {44, "241231"}})),
            }));
  EXPECT_EQ(layouts, std::vector<const tOrderDialogLayout*>{&kOrderDialogRaif2});
  // The returned date matches the 0305 in the file name and the 240305 at column 9.
  EXPECT_EQ(created.view(), " 5. 3.2024");
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(FixedRecordWriterTest, MembersDifferInTheirRows) {
  struct tCase {
    const char* name;
    bool (*writer)(const tCollection&, TPaymentOrderHeadersFile&, TPaymentOrderLinesFile&,
                   const TBankParamBlock&, str10&);
    bool asciiParams;
    const tOrderDialogLayout* layout;
    std::string partner;  // at 272-291
  };
  const tCase cases[] = {
      {"RAIF2", WritePaymentOrdersFixedRaif2, false, &kOrderDialogRaif2, ""},
      {"CRED", WritePaymentOrdersFixedCred, false, &kOrderDialogVolks, ""},
      {"COMM", WritePaymentOrdersFixedComm, true, &kOrderDialogComm, ""},
      {"VOLKS", WritePaymentOrdersFixedVolks, false, &kOrderDialogVolks, "Dodavatel a.s."},
      {"RAIF3", WritePaymentOrdersFixedRaif3, false, &kOrderDialogRaif2, "Dodavatel a.s."},
  };
  Add({.order = 1, .line = 1});
  ASSERT_TRUE(Fill());
  ChooseAll();
  // Each case clears params.Lines and layouts and deletes the file afterwards, so every writer
  // starts from an empty output. CRED expects the Volks layout and RAIF3 the Raif2 layout.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    params.Lines.clear();
    layouts.clear();
    Params(c.asciiParams);
    ASSERT_TRUE(c.writer(selected, headers, lines, params, created));
    EXPECT_EQ(layouts, std::vector<const tOrderDialogLayout*>{c.layout});
    EXPECT_EQ(ReadLines("PRIK0305.TXT"), std::vector<std::string>{Rec(Fields("000001", {{272, c.partner}}))});
    std::filesystem::remove(outDir + "PRIK0305.TXT");
  }
}

// A partner's name is cut to its field and cannot break the record: the
// fields after it keep their places.
TEST_F(FixedRecordWriterTest, VolksPartnerNameKeepsItsField) {
  struct tCase {
    const char* name;
    std::string partner;
    std::string field;
  };
  const tCase cases[] = {
      {"longer than 20", "Velmi dlouhý název dodavatele", "Velmi dlouhý název d"},
      {"empty", "", std::string(20, ' ')},
      {"a line break", "Firma\r\ns.r.o.", "Firma  s.r.o.       "},
  };
  Params();
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarting the fixture and freeing the selection gives each case exactly one line of its
    // own.
    TearDown();
    SetUp();
    selected.FreeAll();
    Add({.order = 1, .line = 1, .partner = c.partner});
    ASSERT_TRUE(Fill());
    ChooseAll();
    ASSERT_TRUE(WritePaymentOrdersFixedVolks(selected, headers, lines, params, created));
    const auto out = ReadLines("PRIK0305.TXT");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].size(), kFixedRecordLength);
    // The expected field is converted from UTF-8 to the bytes the file holds. The 20-character cut
    // falls after the "d" of "název", and the CR LF of the line-break case becomes two blanks.
    const std::string field(FromUtf8(c.field));
    EXPECT_EQ(ToUtf8(out[0].substr(271, 20)), c.field);
    EXPECT_EQ(out[0], Rec(Fields("000001", {{272, field}})));
  }
}

TEST_F(FixedRecordWriterTest, WriteErrorAtAnyRecordLeavesNoFile) {
  Add({.order = 1, .line = 1});
  Add({.order = 1, .line = 2});
  Add({.order = 2, .line = 1});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  // Faults 1 to 3 must each make the write fail with one error message and no file left behind.
  // Fault 4, one more than the three records, lets all three be written.
  for (int fault : {1, 2, 3}) {
    SCOPED_TRACE(fault);
    ui.log.clear();
    SetOrderWriteFault(fault);
    EXPECT_FALSE(Raif2());
    EXPECT_EQ(ui.log,
              std::vector<std::string>{"CHYBA: Chyba při zápisu do souboru | [" + outDir + "PRIK0305.TXT]."});
    EXPECT_TRUE(OutFiles().empty());
  }
  SetOrderWriteFault(4);
  EXPECT_TRUE(Raif2());
  EXPECT_EQ(ReadLines("PRIK0305.TXT").size(), 3u);
}

}  // namespace
}  // namespace qir
