/*
 * Checks the key strings built from bank-statement header and line records, and the work files
 * that hold those records. StatementKeys runs a table of cases through StatementHeaderKey and
 * StatementLineKey. The second test opens both work files, checks their generated names, record
 * lengths and descriptions, and round-trips one line record through AddRecord, FindKey on key 1
 * and GetRec. It then deletes both files. The file environment built before the tests supplies the
 * temporary root that the deletion is checked against.
 */
#include "bank/formats/StatementFiles.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/bank/formats/ReaderFixture.h"

QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());

namespace qir {
namespace {

TEST(StatementKeys, Layout) {
  struct tCase {
    const char* name;
    const char* account;
    std::uint16_t statement, item;
    const char* extra;
    std::string headerKey, lineKey;
  };
  // From the cases: the account is left-aligned and padded to 18 columns, and the statement number
  // is zero-padded to at least four digits. The line key then appends DoplnKlic and the item
  // number, also padded to at least four digits. For example, "19-123" with 12 and 34 gives the
  // account plus 12 blanks, then "0012" and "0034". Wider numbers such as 12345 or 65535 are
  // written whole, so the key grows past the fixed layout.
  const tCase cases[] = {
      {"short numbers get zeros", "123456-0000012345", 7, 1, "", "123456-0000012345 0007",
       "123456-0000012345 00070001"},
      {"the account is padded to 18", "19-123", 12, 34, "", "19-123            0012",
       "19-123            00120034"},
      {"large numbers keep all digits", "1", 12345, 65535, "", "1                 12345",
       "1                 1234565535"},
      {"the ordering text sits before the item number", "1", 1, 2, "K ", "1                 0001",
       "1                 0001K 0002"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Value-initialised so every field not set by the case is zero or empty.
    TStatementHeaderRec h{};
    h.CISLO_UCTU = c.account;
    h.CISLO_VYPISU = c.statement;
    EXPECT_EQ(StatementHeaderKey(h).str(), c.headerKey);
    TStatementLineRec l{};
    l.CISLO_UCTU_1 = c.account;
    l.CISLO_VYPISU = c.statement;
    l.RADEK = c.item;
    l.DoplnKlic = c.extra;
    EXPECT_EQ(StatementLineKey(l).str(), c.lineKey);
  }
}

TEST(StatementFiles, WorkFilesOfTheRun) {
  test::tFakeUi ui;
  TStatementHeaderFile headers;
  TStatementLineFile lines;
  // Both files must open before their names and layouts can be checked, and every later step uses
  // them, so a failure stops the test here.
  ASSERT_TRUE(headers.Init(3, 0));
  ASSERT_TRUE(lines.Init(3, 0));
  EXPECT_EQ(headers.Name.view().substr(0, 3), "!BH");
  EXPECT_EQ(lines.Name.view().substr(0, 3), "!BR");
  // The name is eight characters: the three-character prefix checked above and five more.
  EXPECT_EQ(headers.Name.size(), 8u);
  EXPECT_EQ(headers.RecordLength, 110);
  EXPECT_EQ(lines.RecordLength, 205);
  EXPECT_EQ(headers.Description, "Pracovní soubor hlaviček bankovních výpisů"_w);
  EXPECT_EQ(lines.Description, "Pracovní soubor řádků bankovních výpisů"_w);

  // Keys other than 1 are empty.
  TStatementHeaderRec h{};
  h.CISLO_UCTU = "1";
  EXPECT_TRUE(headers.BuildKey(2, &h).empty());

  // A record comes back whole.
  TStatementLineRec l{};
  l.CISLO_UCTU_1 = "123456-0000012345";
  l.CISLO_VYPISU = 3;
  l.RADEK = 1;
  l.ZKR_NAZ = "Žluťoučký kůň"_w;
  l.CASTKA = -123.45;
  l.KOD_UCTOVANI = 4;
  l.DATUM_SPLATN = "05.03.2024";
  ASSERT_TRUE(lines.AddRecord(&l));
  std::int32_t recNo = 0;
  // The record is found again through key 1 using the same key builder tested above, so the stored
  // key must equal StatementLineKey of the record.
  ASSERT_TRUE(lines.FindKey(1, recNo, StatementLineKey(l)));
  TStatementLineRec back{};
  ASSERT_TRUE(lines.GetRec(recNo, &back));
  // Comparing dumps covers every field, including the non-ASCII name, the negative amount and the
  // date text.
  EXPECT_EQ(test::Dump(back), test::Dump(l));

  // The name is copied before DeleteFile so the test can then check that no file of that name is
  // left under the temporary root.
  const std::string table = headers.Name.str();
  headers.DeleteFile();
  lines.DeleteFile();
  EXPECT_FALSE(std::filesystem::exists(test::tTempWorld::root + "/" + table));
}

}  // namespace
}  // namespace qir
