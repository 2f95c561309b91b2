// Goods under the reverse charge: the required fields, the duplicate messages
// of editing and inserting, and F4's export to a text file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "codelists/a_FiPrDP.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/ui/FakeListing.h"
#include "ui/Keys.h"

namespace qir {
namespace {

using test::tGuiScript;

// Captions the script waits for: the goods picker and the insert dialog.
constexpr const char* kPicker = " Vyberte si z číselníku zboží";
constexpr const char* kInsert =
    " SEZNAM ZBOŽÍ, U KTERÉHO SE PŘI DODÁNÍ POUŽIJE REŽIM PŘENESENÍ DAŇOVÉ POVINNOSTI - pořízení";

TReverseChargeGoodsRecord Goods(std::string_view goods, std::string_view name, std::string_view unit,
                                std::string_view code) {
  TReverseChargeGoodsRecord r{};
  r.Zbozi = FromUtf8(goods);
  r.Nazev = FromUtf8(name);
  r.MJ = unit;
  r.Kod = code;
  return r;
}

// One line per record in the order of the goods, the fields as stored, TAB
// between them and CR LF after; an old record without a code too.
const std::string kGoldenExport = FromUtf8(
    "KOV-01\tKovový odpad\tkg\t72\r\n"
    "STARÉ\tZ doby před kódy\tks\t\r\n"
    "ZLATO\tInvestiční zlato\tg\t71\r\n");

// Each test starts with three goods added out of their key order and a fake text listing that
// records into listing; TearDown puts the previous listing factory back.
class ReverseChargeGoods : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    Add(kReverseChargeGoodsList, Goods("ZLATO", "Investiční zlato", "g", "71"));
    Add(kReverseChargeGoodsList, Goods("KOV-01", "Kovový odpad", "kg", "72"));
    Add(kReverseChargeGoodsList, Goods("STARÉ", "Z doby před kódy", "ks", ""));
    // The file F4's export writes, in the 2024 fiscal-year directory.
    exportPath = root + "/2024/PrDP2024.DB.txt";
    previousFactory =
        SetTextListingFactory([this](int) { return std::make_unique<test::tFakeListing>(listing, 60); });
  }
  void TearDown() override {
    SetTextListingFactory(previousFactory);
    tCodeListWorld::TearDown();
  }
  // F4 in the picker, with the answer to "Klasický opis?" when it is asked.
  void PrintFromPicker(const char* answer) {
    str20 goods;
    tGuiScript script;
    script.Expect(kPicker).Key(Qt::Key_F4);
    // With a null answer no question is scripted, so a question asked anyway leaves the script
    // unfinished.
    if (answer) script.Expect("Klasický opis?").Click(answer);
    script.Expect(kPicker).Key(Qt::Key_Escape);
    EXPECT_FALSE(SelectReverseChargeGoods(goods));
    EXPECT_EQ(script.Pending(), 0u);
  }
  static std::string Read(const std::string& path) {
    // Read in binary so the CR LF line ends reach the comparison unchanged.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string exportPath;
  test::tListingLog listing;
  tTextListingFactory previousFactory;
};

TEST_F(ReverseChargeGoods, GoodsAndCodeAreRequired) {
  struct tCase {
    const char* name;
    const char* goods;
    const char* code;
  };
  // Each case lacks the goods, the code or both; none of them may be stored.
  const tCase cases[] = {{"neither", "", ""}, {"goods alone", "NOVÉ", ""}, {"code alone", "", "99"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    str20 goods;
    tGuiScript script;
    script.Expect(kPicker).Key(Qt::Key_Insert);
    // Return moves from the goods field to the code field; an empty string types nothing and
    // leaves that field blank.
    script.Expect(kInsert).Type(c.goods).Key(Qt::Key_Return).Type(c.code).Key(Qt::Key_F2);
    script.Expect(kInsert).Key(Qt::Key_Escape);
    script.Expect(kPicker).Key(Qt::Key_Escape);
    EXPECT_FALSE(SelectReverseChargeGoods(goods));
    EXPECT_EQ(Messages(), std::vector<std::string>{"CHYBA: Zadání zboží a kódu je povinné."});
    // A rejected entry leaves the three records from SetUp.
    EXPECT_EQ(Records<TReverseChargeGoodsRecord>(kReverseChargeGoodsList).size(), 3u);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// Editing and inserting name the duplicate apart under the write lock.
TEST_F(ReverseChargeGoods, DuplicateUnderTheLockIsNamedByTheAction) {
  class tNoDialogTest : public tAktualizaceCisPrDP {
   public:
    // DialogDuplicate always gives 0 in this subclass, which leaves the refusal made under the
    // write lock.
    int DialogDuplicate(bool, const void*) override { return 0; }
  };
  struct tCase {
    const char* name;
    std::uint16_t command;
    const char* caption;
    const char* message;
  };
  const tCase cases[] = {
      {"edit", cmCtrlEnter, " - oprava", "CHYBA: Nelze zadat již existující označení zboží."},
      {"copy", cmAltF7, " - pořízení", "CHYBA: Nelze zadat již existující PrDP."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    tNoDialogTest list;
    ASSERT_TRUE(list.Init(70, 0, "x", list.HeaderText(), "A", 0));
    auto other = Other(kReverseChargeGoodsList);
    std::int32_t recNo = 0;
    // Finds KOV-01's record number by key 1 through another file object and loads that record as
    // row 1 of the list, so both commands start from it.
    const TReverseChargeGoodsRecord wanted = Goods("KOV-01", "", "", "");
    const Str key = other->BuildKey(1, &wanted);
    ASSERT_TRUE(other->FindKey(1, recNo, key));
    other->GetRec(recNo, list.RowRecord(1));
    other->Done();
    list.BufferOfHash[1] = recNo;
    list.CurrentRow = 1;
    list.Command = c.command;
    tGuiScript script;
    // The focused field is cleared and "ZLATO", an existing goods, is typed in; F2 is refused, the
    // dialog stays, and Esc closes it.
    script.Expect(c.caption).Inspect([](QDialog& d) {
      if (auto* edit = qobject_cast<QLineEdit*>(d.focusWidget())) edit->clear();
    });
    script.Type("ZLATO").Key(Qt::Key_F2).Expect(c.caption).Key(Qt::Key_Escape);
    Str at;
    std::int32_t atNo = 0;
    // The copy goes through PridejVetu and the edit through ZpracujRadek on row 1; each returns
    // with nothing stored.
    if (c.command == cmAltF7)
      list.PridejVetu(at, atNo);
    else
      list.ZpracujRadek(1, at, atNo);
    list.Done();
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(ReverseChargeGoods, ExportAtTheHighestLevelWritesOneLinePerRecord) {
  // At level 3 F4 asks its question, and the answer "do .txt" writes the file instead of printing.
  UserAccessLevel = 3;
  PrintFromPicker("do .txt");
  EXPECT_EQ(Read(exportPath), kGoldenExport);
  ASSERT_EQ(Messages().size(), 1u);
  const std::string shown = Messages()[0];
  EXPECT_EQ(shown.rfind("INFORMACE: ", 0), 0u);
  // The message is the path and "HOTOVO!" joined by a CR.
  EXPECT_EQ(shown, "INFORMACE: " + exportPath + "\rHOTOVO!");
  EXPECT_FALSE(listing.printed);
}

// The export showed "HOTOVO!" after a failed write.
TEST_F(ReverseChargeGoods, FailedExportIsReportedWithItsName) {
  UserAccessLevel = 3;
  std::filesystem::create_directories(exportPath);  // a folder stands where the file would go
  PrintFromPicker("do .txt");
  ASSERT_EQ(Messages().size(), 1u);
  const std::string shown = Messages()[0];
  // The failure names the file, then two \x0e bytes and a closing line, and carries no "HOTOVO".
  EXPECT_EQ(shown, "CHYBA: Do souboru " + exportPath + " nelze zapsat.\x0e\x0e" + "Export nebyl dokončen.");
  EXPECT_EQ(shown.find("HOTOVO"), std::string::npos);
  // The folder standing in the file's place is left as it was.
  EXPECT_TRUE(std::filesystem::is_directory(exportPath));
}

TEST_F(ReverseChargeGoods, TextListingBelowTheHighestLevelOrOnRequest) {
  struct tCase {
    const char* name;
    std::uint8_t level;
    const char* answer;
  };
  // Levels 1 and 2 print the listing without asking; level 3 prints it only when the question is
  // answered "ano".
  const tCase cases[] = {
      {"level 1", 1, nullptr}, {"level 2", 2, nullptr}, {"level 3 asking for it", 3, "ano"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    UserAccessLevel = c.level;
    listing = {};
    PrintFromPicker(c.answer);
    EXPECT_TRUE(listing.printed);
    // A printed listing never writes the export file.
    EXPECT_FALSE(std::filesystem::exists(exportPath));
  }
}

}  // namespace
}  // namespace qir
