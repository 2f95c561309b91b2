// The payments in advance: numbering per direction and year, re-saving,
// the exhausted series and the delete of one document's records.
#include "documents/Prepayments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/documents/AcctDocWorld.h"
#include "tests/support/Station.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

using test::DocIdentOf;
using test::LineOf;
using test::tStation;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-prepay-XXXXXX"));

// Each test gets its own prepayment file; Records reads table UPLP2024 through a separate station
// in index order.
class Prepayments : public test::tAcctDocWorld {
 protected:
  void SetUp() override {
    tAcctDocWorld::SetUp();
    file = std::make_unique<TPrepaymentFile>();
    ASSERT_TRUE(file->Init(2, 0));
  }
  void TearDown() override {
    file.reset();
    tAcctDocWorld::TearDown();
  }
  // The line is on account 324; the paid amount is set to dal + md, so it is fixed when the line
  // is built and a later change of DAL does not update it.
  static tEditUR Line(int doc, int row, double md, double dal, std::string_view vs = "777") {
    tEditUR l{};
    l.UR_ = LineOf(0, DocIdentOf(doc).view(), row, 324, 0, md, dal);
    l.UR_.VS1 = vs;
    l.SUBJEKT_DD_NAZ_FIRM[0] = "Odběratel a.s."_w;
    l.SUBJEKT_DD_DIC = "CZ12345678";
    l.DATUM_VYSTAVENI_DD = "12.03.2024";
    l.DD_ZFa_.Pasmo[1].Uhrada_VcDPH_Kc = dal + md;
    return l;
  }
  std::vector<std::string> Records() {
    return tStation(Dir("U")).Rows(
        "SELECT PrijataPlatba, Rok, Cislo, IDENTIFIKACE, RADEK, Platba, VS, DATUM, SUBJEKT_DD_NAZ_FIRM1, "
        "Uhrada_VcDPH_Kc1 FROM \"UPLP2024\" ORDER BY W_INDEX_01");
  }

  std::unique_ptr<TPrepaymentFile> file;
};

TEST_F(Prepayments, NumberedPerDirectionAndKeptOnResave) {
  tEditUR received = Line(1, 1, 0, 500);
  tEditUR made = Line(1, 2, 300, 0);
  tEditUR second = Line(2, 1, 0, 40);
  ASSERT_TRUE(StorePrepaymentOfLine(*file, "10.03.2024", received));
  ASSERT_TRUE(StorePrepaymentOfLine(*file, "10.03.2024", made));
  ASSERT_TRUE(StorePrepaymentOfLine(*file, "11.03.2024", second));
  // The number is a direction digit (1 for a received payment on DAL, 0 for a payment made on MD),
  // the year and a 10-digit sequence counted per direction and year.
  EXPECT_EQ(received.UR_.PLATBA_PREDEM.view(), "120240000000001");
  EXPECT_EQ(made.UR_.PLATBA_PREDEM.view(), "020240000000001");
  EXPECT_EQ(second.UR_.PLATBA_PREDEM.view(), "120240000000002");
  EXPECT_EQ(PrepaymentNumberText(received.UR_.PLATBA_PREDEM.view()).view(), "2024/    1");
  EXPECT_EQ(Records(), (std::vector<std::string>{
                           "0|2024|1|202403001200001|2|300.0|777|10.03.2024|Odběratel a.s.|300.0",
                           "1|2024|1|202403001200001|1|500.0|777|10.03.2024|Odběratel a.s.|500.0",
                           "1|2024|2|202403001200002|1|40.0|777|11.03.2024|Odběratel a.s.|40.0",
                       }));

  // A re-save rewrites the records under their numbers.
  received.UR_.DAL = 550;
  // After the document's records are deleted, storing the lines again keeps the numbers already in
  // PLATBA_PREDEM; the row shows the new 550 payment next to the unchanged 500.
  DeletePrepaymentsOfDocument(*file, DocIdentOf(1).view());
  ASSERT_TRUE(StorePrepaymentOfLine(*file, "10.03.2024", received));
  ASSERT_TRUE(StorePrepaymentOfLine(*file, "10.03.2024", made));
  EXPECT_EQ(received.UR_.PLATBA_PREDEM.view(), "120240000000001");
  EXPECT_EQ(made.UR_.PLATBA_PREDEM.view(), "020240000000001");
  ASSERT_EQ(Records().size(), 3u);
  EXPECT_EQ(Records()[1], "1|2024|1|202403001200001|1|550.0|777|10.03.2024|Odběratel a.s.|500.0");
  // A third store without a delete still leaves 3 rows, so the record is rewritten in place, not
  // added again.
  ASSERT_TRUE(StorePrepaymentOfLine(*file, "10.03.2024", received));
  EXPECT_EQ(Records().size(), 3u);
}

TEST_F(Prepayments, ExhaustedSeriesStopsTheSave) {
  TPrepaymentRec last{};
  last.PrijataPlatba = true;
  last.Rok = "2024";
  // A received payment already holding the last number of 2024 leaves that series no number to
  // give.
  last.Cislo = kLastPrepaymentNumber;
  ASSERT_TRUE(file->AddRecord(&last));
  tEditUR received = Line(1, 1, 0, 500);
  EXPECT_FALSE(StorePrepaymentOfLine(*file, "10.03.2024", received));
  EXPECT_TRUE(received.UR_.PLATBA_PREDEM.empty());
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "CHYBA: Byla vyčerpána číselná řada plateb předem.\rPlatba nebude přijata."}));
  EXPECT_EQ(Records().size(), 1u);
  // The other direction has its own series.
  tEditUR made = Line(1, 2, 300, 0);
  EXPECT_TRUE(StorePrepaymentOfLine(*file, "10.03.2024", made));
  EXPECT_EQ(made.UR_.PLATBA_PREDEM.view(), "020240000000001");
}

TEST_F(Prepayments, DeleteLeavesOtherDocumentsOfTheSameSymbol) {
  // Documents 2 and 11 share the variable symbol 777 with document 1, yet the delete removes only
  // document 1's rows.
  for (tEditUR l : {Line(1, 1, 0, 10), Line(1, 2, 0, 20), Line(2, 1, 0, 30), Line(11, 1, 5, 0)})
    ASSERT_TRUE(StorePrepaymentOfLine(*file, "10.03.2024", l));
  DeletePrepaymentsOfDocument(*file, DocIdentOf(1).view());
  const std::vector<std::string> rows =
      tStation(Dir("U")).Rows("SELECT IDENTIFIKACE, RADEK FROM \"UPLP2024\" ORDER BY 1");
  EXPECT_EQ(rows, (std::vector<std::string>{"202403001200002|1", "202403001200011|1"}));
}

TEST(PrepaymentNumber, Text) {
  // The year, a slash and the sequence right-aligned to 5 places; a longer sequence such as 123456
  // is shown in full.
  EXPECT_EQ(PrepaymentNumberText("120240000000001").view(), "2024/    1");
  EXPECT_EQ(PrepaymentNumberText("020240000012345").view(), "2024/12345");
  EXPECT_EQ(PrepaymentNumberText("120240000123456").view(), "2024/123456");
}

}  // namespace
}  // namespace qir
