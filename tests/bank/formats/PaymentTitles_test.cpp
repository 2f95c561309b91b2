/*
 * Checks FindPaymentTitle. A code is matched by its number whatever its leading zeros or blank. A
 * number with no title gives false with CISLO set and POPIS emptied, and text that does not parse
 * gives CISLO 0. When the title file is missing, the search creates it empty.
 */
#include "bank/formats/PaymentTitles.h"

#include <gtest/gtest.h>

#include "tests/bank/formats/ForeignFixture.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);

namespace qir {
namespace {

class PaymentTitleTest : public test::tForeignTest {};

TEST_F(PaymentTitleTest, FindsTheCodeWrittenAnyWay) {
  Title(7, "Dovoz zboží");
  Title(110, "Služby");
  struct tCase {
    const char* code;
    bool found;
    int cislo;
    const char* popis;
  } const cases[] = {
      {"7", true, 7, "Dovoz zboží"}, {"007", true, 7, "Dovoz zboží"}, {" 110", true, 110, "Služby"},
      {"8", false, 8, ""},           {"abc", false, 0, ""},           {"", false, 0, ""},
      {"7x", false, 0, ""},          {"70000", false, 0, ""},
  };
  // Example: 007 and 7 both find title 7, 8 finds none but leaves 8 in CISLO, and 7x and 70000
  // leave CISLO at 0.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.code);
    TPaymentTitleRecord title{};
    title.POPIS = "zbytek";
    EXPECT_EQ(FindPaymentTitle(c.code, title), c.found);
    EXPECT_EQ(title.CISLO, c.cislo);
    EXPECT_EQ(ToUtf8(title.POPIS), c.popis);
  }
}

TEST_F(PaymentTitleTest, AMissingFileIsCreatedEmpty) {
  TPaymentTitleRecord title{};
  EXPECT_FALSE(FindPaymentTitle("7", title));
  EXPECT_EQ(title.CISLO, 7);
  TPaymentTitleFile file;
  ASSERT_TRUE(file.Init(1, 0));  // opens only what exists
  EXPECT_EQ(file.UsedRecs(), 0);
  EXPECT_EQ(ToUtf8(file.Description), "Číselník platebních titulů");
  EXPECT_EQ(file.RecordLength, 63);
  file.Done();
  EXPECT_TRUE(ui.log.empty());
}

}  // namespace
}  // namespace qir
