// Job sheets: numbering per order and type, the items of accounting-document
// lines, their renewal and deletion, the counts for the orders list and the
// classification of job-cost accounts.
#include <gtest/gtest.h>

#include "base/Numbers.h"
#include "base/RunState.h"
#include "codelists/a_ZakList.h"
#include "records/Files.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

// Header fields that reach each item: POPIS becomes the item's POPIS, DATUM is copied as it
// stands, and PRIJEM_ADR 7 ends up in the item's ODKUD.
TAcctDocHeaderRec Header() {
  TAcctDocHeaderRec h{};
  h.POPIS = FromUtf8("Nákup materiálu");
  h.DATUM = " 5. 3.2024";
  h.PRIJEM_ADR = 7;
  return h;
}

// SU 501, AE 100 and STREDISKO 12 are fixed here, so the tests only vary identification, line
// number and amounts. POZNAMKA is stored in the item's VS2 field.
TAcctDocLineRec Line(std::string_view ident, std::int32_t radek, double md, double dal) {
  TAcctDocLineRec l{};
  l.IDENTIFIKACE = ident;
  l.RADEK = radek;
  l.SU = 501;
  l.AE = 100;
  l.STREDISKO = 12;
  l.MA_DATI = md;
  l.DAL = dal;
  l.VS1 = "2024001";
  l.POZNAMKA = FromUtf8("poznámka");
  return l;
}

class JobSheets : public test::tCodeListWorld {
 protected:
  // Every test works on the file opened here with OpenJobSheetFile(2, 0). If it cannot be opened,
  // the test stops at once.
  void SetUp() override {
    tCodeListWorld::SetUp();
    file = OpenJobSheetFile(2, 0);
    ASSERT_TRUE(file);
  }
  // The file is closed before the base world goes down. The account masks that JobCostAccounts
  // sets are emptied, so the next test does not see them.
  void TearDown() override {
    if (file) file->Done();
    file.reset();
    DataInstallRecord.ZL_Ucet_DalsiUcEvidence = {};
    tCodeListWorld::TearDown();
  }
  // Records come back in key order (order, type, sequence). The tests index the vector by position
  // and rely on that order.
  std::vector<tVetaZakazkaPolozky> Items() { return Records<tVetaZakazkaPolozky>(kJobSheetDef); }
  // An item of another module, written as it stands.
  void Put(std::string_view order, std::uint8_t type, std::int32_t poradi) {
    tVetaZakazkaPolozky item{};
    item.ZAKAZKA = order;
    item.TYP = type;
    item.PORADI = poradi;
    ASSERT_TRUE(file->AddRecord(&item));
  }
  std::unique_ptr<TJobSheetFile> file;
};

// Sequence numbers count per order and type pair. Z1/3 gets 1 and 2, Z1/4 starts at 1, Z2/3 starts
// at 1, then Z1/3 goes on at 3. The returned key must equal the key-1 value built from those three
// fields, and it must be findable through key 1.
TEST_F(JobSheets, ItemsAreNumberedPerOrderAndType) {
  const TAcctDocHeaderRec h = Header();
  struct tCase {
    const char* order;
    std::uint8_t type;
    std::int32_t poradi;
  };
  const tCase cases[] = {
      {"Z1", 3, 1}, {"Z1", 3, 2}, {"Z1", 4, 1}, {"Z2", 3, 1}, {"Z1", 3, 3}, {"Z1", 4, 2},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::string(c.order) + " type " + std::to_string(c.type));
    Str key;
    ASSERT_TRUE(AddJobSheetItem(*file, c.order, c.type, key, h, Line("UD001", 1, 100, 0)));
    tVetaZakazkaPolozky expected{};
    expected.ZAKAZKA = c.order;
    expected.TYP = c.type;
    expected.PORADI = c.poradi;
    EXPECT_EQ(key, JobSheetKey(1, &expected));
    std::int32_t recNo = 0;
    EXPECT_TRUE(file->FindKey(1, recNo, key));
  }
  // Six adds give six records, so no item overwrote another.
  EXPECT_EQ(Items().size(), std::size(cases));
}

// NAKLAD is MA_DATI minus DAL: 100.006 − 0.001 = 100.005, stored as 100.01. A fresh item has KCEMU
// 2, and FP and POCET are 0. The 13-character order code keeps only its first 10 characters.
TEST_F(JobSheets, ItemOfALineTakesTheDocumentsData) {
  Str key;
  ASSERT_TRUE(AddJobSheetItem(*file, "ZAKAZKA123456", 3, key, Header(), Line("UD002", 4, 100.006, 0.001)));
  const std::vector<tVetaZakazkaPolozky> all = Items();
  ASSERT_EQ(all.size(), 1u);
  const tVetaZakazkaPolozky& item = all[0];
  EXPECT_EQ(item.ZAKAZKA, "ZAKAZKA123") << "the order code is cut to 10";
  EXPECT_EQ(item.TYP, 3);
  EXPECT_EQ(item.PORADI, 1);
  EXPECT_EQ(ToUtf8(item.POPIS), "Nákup materiálu");
  EXPECT_EQ(item.IDENTIFIKACE, "UD002");
  EXPECT_EQ(item.DATUM, " 5. 3.2024");
  EXPECT_EQ(item.VS1, "2024001");
  EXPECT_EQ(ToUtf8(item.VS2), "poznámka");
  EXPECT_DOUBLE_EQ(item.NAKLAD, 100.01) << "MD - DAL rounded to 2 decimals";
  EXPECT_EQ(item.ODKUD, 7);
  EXPECT_EQ(item.RADEK, 4);
  EXPECT_EQ(item.SU, 501);
  EXPECT_EQ(item.AE, 100);
  EXPECT_EQ(item.STREDISKO, 12);
  EXPECT_EQ(item.KCEMU, 2);
  EXPECT_EQ(item.FP, 0);
  EXPECT_EQ(item.POCET, 0);
}

// Renewal sets KCEMU to 1 on every existing item of Z1 type 3. It then appends a new item with the
// next sequence (3), built from the new line. That item has NAKLAD 15 and also KCEMU 1. The type 4
// item keeps KCEMU 2.
TEST_F(JobSheets, RenewalMarksTheItemsOfTheOrderAndTypeAndAppendsOne) {
  Str key;
  AddJobSheetItem(*file, "Z1", 3, key, Header(), Line("UD1", 1, 10, 0));
  AddJobSheetItem(*file, "Z1", 3, key, Header(), Line("UD1", 2, 20, 0));
  AddJobSheetItem(*file, "Z1", 4, key, Header(), Line("UD1", 3, 30, 0));
  ASSERT_TRUE(ReplaceJobSheetItems(*file, "Z1", 3, Header(), Line("UD1", 1, 15, 0)));
  const std::vector<tVetaZakazkaPolozky> all = Items();
  ASSERT_EQ(all.size(), 4u);
  // Key order: Z1 type 3 #1, #2, #3, then type 4 #1.
  EXPECT_EQ(all[0].KCEMU, 1);
  EXPECT_EQ(all[1].KCEMU, 1);
  EXPECT_EQ(all[2].PORADI, 3);
  EXPECT_EQ(all[2].KCEMU, 1);
  EXPECT_DOUBLE_EQ(all[2].NAKLAD, 15);
  EXPECT_DOUBLE_EQ(all[0].NAKLAD, 10) << "older items keep their data";
  EXPECT_EQ(all[3].TYP, 4);
  EXPECT_EQ(all[3].KCEMU, 2) << "another type is not touched";
}

// Two items come from source line UD1/1 and one from UD1/2. A wrong identification or a wrong type
// finds nothing, returns false and removes nothing. A match removes only the first item of that
// line, the one with 10, and leaves the one with 11.
TEST_F(JobSheets, DeletionOfASourceLineRemovesOneItem) {
  Str key;
  AddJobSheetItem(*file, "Z1", 3, key, Header(), Line("UD1", 1, 10, 0));
  AddJobSheetItem(*file, "Z1", 3, key, Header(), Line("UD1", 1, 11, 0));
  AddJobSheetItem(*file, "Z1", 3, key, Header(), Line("UD1", 2, 12, 0));
  EXPECT_FALSE(DeleteJobSheetItemOfSource(*file, "Z1", 3, Line("UD9", 1, 0, 0))) << "no such line";
  EXPECT_FALSE(DeleteJobSheetItemOfSource(*file, "Z1", 4, Line("UD1", 1, 0, 0))) << "another type";
  EXPECT_EQ(Items().size(), 3u);
  EXPECT_TRUE(DeleteJobSheetItemOfSource(*file, "Z1", 3, Line("UD1", 1, 0, 0)));
  const std::vector<tVetaZakazkaPolozky> all = Items();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_DOUBLE_EQ(all[0].NAKLAD, 11) << "the first item of the line went";
  EXPECT_EQ(all[1].RADEK, 2);
}

// Items are written directly, so the counts do not depend on AddJobSheetItem. Z1 has types 1, 1, 3
// and 12, giving 4 in all, or 2 when type 1 is skipped. Z10 must not be counted into Z1. The call
// without a file handle must open its own and give the same counts.
TEST_F(JobSheets, CountsByOrderAndType) {
  Put("Z1", 1, 1);
  Put("Z1", 1, 2);
  Put("Z1", 3, 1);
  Put("Z1", 12, 1);
  Put("Z10", 3, 1);
  Put("Z2", 4, 1);
  struct tCase {
    const char* name;
    const char* order;
    std::uint8_t type;
    bool skipType1;
    std::int32_t count;
  };
  const tCase cases[] = {
      {"any type", "Z1", kAnyJobSheetType, false, 4},
      {"any type but 1", "Z1", kAnyJobSheetType, true, 2},
      {"type 1", "Z1", 1, false, 2},
      {"type 3", "Z1", 3, false, 1},
      {"another order of the same beginning", "Z10", kAnyJobSheetType, true, 1},
      {"order without items", "Z3", kAnyJobSheetType, false, 0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountJobSheetItems(c.order, c.type, c.skipType1, file.get()), c.count);
    EXPECT_EQ(CountJobSheetItems(c.order, c.type, c.skipType1), c.count) << "with a file of its own";
  }
}

// The engine is shut down and the 2024 data directory is replaced by an empty one. Counting then
// gives 0, and the file still cannot be opened afterwards, so counting did not create it.
TEST_F(JobSheets, CountWithoutTheFileIsZeroAndCreatesNothing) {
  file->Done();
  file.reset();
  tEngine::Get().Shutdown();
  std::filesystem::remove_all(root + "/2024");
  std::filesystem::create_directories(root + "/2024");
  EXPECT_EQ(CountJobSheetItems("Z1", kAnyJobSheetType, true), 0);
  EXPECT_EQ(OpenJobSheetFile(1, 1), nullptr) << "the file was not created";
}

// A 100,000th item of one order and type did not fit the 5-digit key: it is
// refused with a message and nothing is written.
TEST_F(JobSheets, ItemBeyondTheKeysReachIsRefused) {
  // The order already holds the highest sequence. Both adding and renewing are refused, each with
  // its own message. The key is cleared, and no record is written or marked.
  Put("Z1", 3, kMaxJobSheetSequence);
  Str key = "old";
  EXPECT_FALSE(AddJobSheetItem(*file, "Z1", 3, key, Header(), Line("UD1", 1, 10, 0)));
  EXPECT_TRUE(key.empty());
  EXPECT_FALSE(ReplaceJobSheetItems(*file, "Z1", 3, Header(), Line("UD1", 1, 10, 0)));
  EXPECT_EQ(Items().size(), 1u);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0],
            "CHYBA: " + ToUtf8(MessageLines({FromUtf8("Zakázka Z1 má již 99999 položek typu 3 v zakázkovém listě."),
                                             FromUtf8("Další položku nelze zapsat.")})));
  Str other;
  // Sequences are per type, so type 4 of the same order still starts at 1.
  EXPECT_TRUE(AddJobSheetItem(*file, "Z1", 4, other, Header(), Line("UD1", 1, 10, 0))) << "other types go on";
}

// The writer subclass supplies note text through MemoText when it stores the record. Reading the
// same record number through the fixture's file must fill Notes with that text.
TEST_F(JobSheets, NotesAreReadWithTheRecord) {
  // Another module writes an item with notes.
  class tWriter : public TJobSheetFile {
   protected:
    bool MemoText(int, const void*, std::string& text) override {
      text = "Poznámka k položce";
      return true;
    }
  };
  tWriter writer;
  writer.Init(2, 0);
  tVetaZakazkaPolozky item{};
  item.ZAKAZKA = "Z1";
  item.TYP = 1;
  item.PORADI = 1;
  ASSERT_TRUE(writer.AddRecord(&item));
  const std::int32_t recNo = writer.RecNo;
  writer.Done();
  tVetaZakazkaPolozky read{};
  ASSERT_TRUE(file->GetRec(recNo, &read));
  EXPECT_EQ(ToUtf8(file->Notes), "Poznámka k položce");
}

TEST_F(JobSheets, JobCostAccounts) {
  DataInstallRecord.ZL_Ucet_DalsiUcEvidence = {str6("??????"), str6("6??1??"), str6(""), str6("??????"),
                                              str6("7")};
  struct tCase {
    std::uint16_t su, ae;
    std::uint8_t type;
  };
  const tCase cases[] = {
      {500, 0, 3}, {599, 999, 3}, {601, 100, 4}, {611, 200, 0}, {600, 0, 0}, {499, 0, 0}, {701, 5, 4},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.su) + "/" + std::to_string(c.ae));
    std::uint8_t type = 99;
    EXPECT_EQ(ClassifyJobCostAccount(c.su, c.ae, type), c.type != 0);
    EXPECT_EQ(type, c.type);
  }
  // With all five masks full, every mask is skipped, so 601/100 is no longer classified and its
  // type is reset to 0.
  DataInstallRecord.ZL_Ucet_DalsiUcEvidence = {str6("??????"), str6("??????"), str6("??????"), str6("??????"),
                                              str6("??????")};
  std::uint8_t type = 99;
  EXPECT_FALSE(ClassifyJobCostAccount(601, 100, type)) << "full masks are skipped";
  EXPECT_EQ(type, 0);
}

}  // namespace
}  // namespace qir
