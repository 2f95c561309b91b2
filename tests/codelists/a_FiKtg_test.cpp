// Goods categories: their own keys, the warehouse data area, the print texts
// and the picker that edits on Enter in mode "A".
#include <gtest/gtest.h>

#include "codelists/a_FiKtg.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/ui/FakeListing.h"

namespace qir {
namespace {

using test::Pad;
using test::tGuiScript;

// Tests the goods-category code list: GoodsCategoryKey builds keys from a record or from typed
// text, records added through the fixture land under the warehouse data path and not under the
// code-list root, printing from SelectGoodsCategory uses its own title, heading and padded lines,
// and a tVyberKtg picker in mode "A" opens an edit dialog on Enter instead of choosing. The
// GoodsCategories fixture runs the tCodeListWorld set-up first and then points WarehouseDataPath
// at its own directory.
TGoodsCategoryRecord Category(std::string_view code, std::string_view name) {
  TGoodsCategoryRecord r{};
  r.Kategorie = code;
  r.Nazev = FromUtf8(name);
  return r;
}

class GoodsCategories : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    // The warehouse lies elsewhere than the code lists.
    std::filesystem::create_directories(root + "/sklad/2024");
    WarehouseDataPath = FromUtf8(root + "/sklad/");
  }
};

TEST_F(GoodsCategories, KeysAreBuiltByTheListItself) {
  const TGoodsCategoryRecord r = Category("a1", "Nářadí");
  const Str typed = FromUtf8("nář");
  struct tCase {
    std::int16_t index;
    const void* source;
    std::string key;  // UTF-8
  };
  // Index 1 gives the code upper-cased and padded to 3, so "a1" becomes "A1 ". Index 2 gives the
  // folded name padded to 30: "NAŘADI" has 6 characters, hence 24 blanks. Index -1 reads the typed
  // Str rather than a record. Indexes 3 and 0 give an empty key.
  const tCase cases[] = {
      {1, &r, "A1 "},      {2, &r, "NAŘADI" + std::string(24, ' ')},  // Ř keeps its own code
      {-1, &typed, "NAŘ"}, {3, &r, ""},
      {0, &r, ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(ToUtf8(GoodsCategoryKey(c.index, c.source)), c.key);
  }
}

TEST_F(GoodsCategories, LieInTheWarehouseDataArea) {
  Add(kGoodsCategoryList, Category("A01", "Nářadí"));
  EXPECT_TRUE(std::filesystem::exists(root + "/sklad/2024/qir.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(root + "/2024/qir.sqlite"));
  EXPECT_EQ(Records<TGoodsCategoryRecord>(kGoodsCategoryList, 2).size(), 1u);
}

TEST_F(GoodsCategories, PrintHasItsOwnTitleHeaderAndLines) {
  Add(kGoodsCategoryList, Category("B02", "Barvy"));
  Add(kGoodsCategoryList, Category("A01", "Nářadí"));
  test::tListingLog log;
  const tTextListingFactory previous =
      SetTextListingFactory([&](int) { return std::make_unique<test::tFakeListing>(log, 60); });
  str3 category;
  tGuiScript script;
  script.Expect(" Vyberte kategorii zboží").Key(Qt::Key_F4).Key(Qt::Key_Escape);
  // F4 prints the list and Escape closes the picker without a choice, so the call returns false.
  EXPECT_FALSE(SelectGoodsCategory(category));
  SetTextListingFactory(previous);

  EXPECT_TRUE(log.printed);
  EXPECT_EQ(log.title, "Opis číselníku kategorií zboží");
  EXPECT_EQ(log.heading1, "Označení a název kategorie zboží");
  std::vector<std::string> lines;
  // Only the data rows are kept, so header and footer lines do not matter. A01 comes before B02
  // even though B02 was added first.
  for (const std::string& l : log.lines)
    if (l.rfind("A01", 0) == 0 || l.rfind("B02", 0) == 0) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{"A01 " + Pad("Nářadí", 30), "B02 " + Pad("Barvy", 30)}));
}

TEST_F(GoodsCategories, PickerInModeAEditsOnEnter) {
  Add(kGoodsCategoryList, Category("A01", "Nářadí"));
  struct tCase {
    const char* mode;
    bool edits;
  };
  for (const tCase& c : {tCase{"I", false}, tCase{"A", true}}) {
    SCOPED_TRACE(c.mode);
    tVyberKtg picker;
    tGuiScript script;
    script.Expect(" Kategorie").Key(Qt::Key_Return);
    if (c.edits)
      script.Expect(" KATEGORIE ZBOŽÍ - oprava").Key(Qt::Key_Escape).Expect(" Kategorie").Key(Qt::Key_Escape);
    // In mode "I", Enter chooses the row and RunPicker returns true. In mode "A", Enter opens the
    // edit dialog, Escape goes back to the picker and a second Escape leaves it with no choice.
    // Pending() being 0 shows that every expected window appeared.
    const bool chosen = RunPicker(picker, {.Caption = " Kategorie", .Width = 0, .Mode = c.mode});
    EXPECT_EQ(chosen, !c.edits);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

}  // namespace
}  // namespace qir
