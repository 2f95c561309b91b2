/*
 * Checks the payment-order record definitions from four sides. First, the unit's index rows must
 * pass the shared record check. Second, named fields must sit at fixed byte offsets with fixed
 * type names. Third, the order work record must be four fields of its own followed by every
 * payment-order field renamed with a "B_" prefix. Fourth, such a record must come back whole from
 * a table on disk: a temporary folder is made, one record is written through tOrderWorkFile and
 * found by its built key, and the engine is shut down before the folder is erased.
 */
#include "records/PaymentOrderRecords.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"
#include "tests/support/FakeUi.h"
#include "tests/support/RecordCheck.h"

namespace qir {
namespace {

TEST(PaymentOrderRecords, RecordsMatchTheirIndexRows) {
  test::ExpectRecordsSound(kPaymentOrderRecordRows.Rows());
}

TEST(PaymentOrderRecords, FieldsLieWhereTheBankFormatsReadThem) {
  // Each case gives the file code, the describing routine, a field name, the byte offset the field
  // must start at and its type name.
  const test::tFieldOffset cases[] = {
      {"LBPU", DescribePaymentOrderFields, "KOD_BANKY_ODB", 86, "WORD"},
      {"LBPU", DescribePaymentOrderFields, "UHRADA", 201, "DOUBLE"},
      {"LBPU", DescribePaymentOrderFields, "ZVL_DISP", 351, "STR4"},
      {"LBPU", DescribePaymentOrderFields, "DATUM_BANKA", 357, "STR10"},
      {"LBPU", DescribePaymentOrderFields, "UHRADA_CIZI_MENA", 432, "DOUBLE"},
      {"LBPU", DescribePaymentOrderFields, "ADRESA_BANKY4", 579, "STR35"},
      {"LBPU", DescribePaymentOrderFields, "IBAN", 652, "STR42"},
      {"LBPU", DescribePaymentOrderFields, "DIC_UCTU_VE_PROSPECH", 851, "DIC_STR"},
      {"LBPU", DescribePaymentOrderFields, "MATCH_CODE_DOD", 867, "STR10"},
      {"BaPr", DescribeBankCaseFields, "NAZEV_DO_POZN", 80, "BOOLEAN"},
      {"BaPr", DescribeBankCaseFields, "KONST_S", 81, "STR4"},
      {"LBPT", DescribePaymentTitleFields, "POPIS", 2, "STR60"},
      {"order work record", DescribePaymentOrderValueFields, "Hodnota", 11, "STR80"},
      {"order work record", DescribePaymentOrderValueFields, "B_STATUS", 92, "LONGINT"},
      {"order work record", DescribePaymentOrderValueFields, "B_UHRADA", 293, "DOUBLE"},
      {"order work record", DescribePaymentOrderValueFields, "B_MATCH_CODE_DOD", 959, "STR10"},
  };
  test::ExpectFieldOffsets(cases);
}

// The order work files carry a whole payment-order line under "B_", after
// their own 92 bytes.
TEST(PaymentOrderRecords, OrderWorkRecordEmbedsTheWholePaymentOrder) {
  const std::vector<std::string> plain = test::DescribedNames(DescribePaymentOrderFields);
  const tFieldList prefixed = test::DescribedFields(DescribePaymentOrderFields, "B_");
  // The 52 prefixed fields take 878 bytes. The work record adds its own four leading fields, which
  // take 92 bytes, giving the 56 names and 970 bytes checked next. The same 92 is where B_STATUS
  // starts in the offset table.
  ASSERT_EQ(prefixed.size(), 52u);
  EXPECT_EQ(test::RecordWidth(prefixed), 878);

  const tFieldList work = test::DescribedFields(DescribePaymentOrderValueFields);
  const std::vector<std::string> names = test::DescribedNames(DescribePaymentOrderValueFields);
  ASSERT_EQ(names.size(), 56u);
  EXPECT_EQ(test::RecordWidth(work), 970);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"UhradaInkaso", "CisloPrikazu", "RadekPrikazu", "Hodnota"}));
  // Position i of the payment order must be position 4 + i of the work record, with the same type
  // name, so the embedded part follows the plain order field for field.
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(names[4 + i], "B_" + plain[i]);
    EXPECT_EQ(work[4 + i].TypeName.view(), prefixed[i].TypeName.view()) << plain[i];
  }

  // Key 1 is 12 bytes long, the length tOrderWorkFile::BuildKey produces: two characters plus two
  // five-digit numbers.
  tKeyTable keys{};
  keys[1] = {12, 0, false};
  std::int32_t count = 0, error = 0;
  Str message;
  bool ok = true;
  tFieldList checked = work;
  // CheckStructure gets a copy of the field list and reports through count, message and error;
  // count must come back as all 56 fields.
  EXPECT_TRUE(CheckStructure(checked, 1, count, message, error, ok, 970, keys))
      << error << " " << ToUtf8(message);
  EXPECT_EQ(count, 56);
}

// A work file of the order record, as the export fills it, in a folder of its own.
class tOrderWorkFile : public tSoubor {
 public:
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    name = "!BH00001";
    description = "Pracovní soubor řádků bankovních výpisů"_w;
    recordLength = sizeof(TPaymentOrderValueRec);
    keyCount = 1;
    keys = tKeyTable{};
    keys[1] = {12, 0, false};
    // The fields are described with no prefix, so the names are the same ones the structure test
    // checked.
    DescribePaymentOrderValueFields("", *this);
  }
  Str BuildKey(std::int16_t index, const void* source) override {
    if (index != 1) return tSoubor::BuildKey(index, source);
    const auto& r = *static_cast<const TPaymentOrderValueRec*>(source);
    char key[16];
    std::snprintf(key, sizeof key, "%.2s%05d%05d", r.UhradaInkaso.data(), r.CisloPrikazu, r.RadekPrikazu);
    return Str(key);
  }
};

TEST(PaymentOrderRecords, OrderWorkRecordSurvivesTheTable) {
  test::tFakeUi ui;
  namespace fs = std::filesystem;
  // mkdtemp replaces the six X's with a unique suffix and creates the folder.
  std::string tmpl = (fs::temp_directory_path() / "qir-orders-XXXXXX").string();
  const std::string root = ::mkdtemp(tmpl.data());
  // WorkDir is set only when nothing set it earlier in the run, so an existing work directory
  // stays in use.
  if (WorkDir.empty()) WorkDir = root + "/";
  fs::create_directory(root + "/data");

  TPaymentOrderValueRec written{};
  written.UhradaInkaso = "02";
  written.CisloPrikazu = 17;
  written.RadekPrikazu = 3;
  written.Hodnota = "  000000-0123456789/0100       1234.50 2024001    0008 ";
  written.B.STATUS = 1;
  written.B.RADEK_BPU = 3;
  written.B.UHRADA = 1234.5;
  written.B.KOD_BANKY_DOD = 800;
  // The diacritics check that text stored through the table converts back to the same UTF-8.
  written.B.NAZ_FIRM1_DOD = "Dodavatel Žluťoučký s.r.o."_w;
  written.B.ZVL_DISP = "0800";
  written.B.FORMULAR = "INKASO";
  written.B.IBAN = "CZ6508000000192000145399";
  written.B.MATCH_CODE_DOD = "DOD01";

  TPaymentOrderValueRec read{};
  {
    tOrderWorkFile file;
    ASSERT_TRUE(file.InitInDir(root + "/data", 3, 1)) << file.ErrorNumber << " " << ToUtf8(file.Message);
    ASSERT_TRUE(file.AddRecord(&written));
    std::int32_t recNo = 0;
    // The two literals join into the key built for the written record.
    ASSERT_TRUE(file.FindKey(1, recNo,
                             "0200017"
                             "00003"));
    ASSERT_TRUE(file.GetRec(recNo, &read));
    // The file is closed inside the block, before the engine is shut down.
    file.Done();
  }
  EXPECT_EQ(read.UhradaInkaso.view(), "02");
  EXPECT_EQ(read.CisloPrikazu, 17);
  EXPECT_EQ(read.RadekPrikazu, 3);
  EXPECT_EQ(read.Hodnota.view(), written.Hodnota.view());
  EXPECT_EQ(read.B.UHRADA, 1234.5);
  EXPECT_EQ(read.B.KOD_BANKY_DOD, 800);
  EXPECT_EQ(ToUtf8(read.B.NAZ_FIRM1_DOD), "Dodavatel Žluťoučký s.r.o.");
  EXPECT_EQ(read.B.ZVL_DISP.view(), "0800");
  EXPECT_EQ(read.B.IBAN.view(), written.B.IBAN.view());
  EXPECT_EQ(read.B.MATCH_CODE_DOD.view(), "DOD01");

  // The engine is shut down before the folder is removed; remove_all with an error code does not
  // throw if removal fails.
  tEngine::Get().Shutdown();
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace qir
