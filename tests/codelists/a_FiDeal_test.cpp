// Dealers: the 21 goods categories in the row and the dialog.
#include <gtest/gtest.h>

#include "codelists/a_FiDeal.h"
#include "codelists/a_FiKtg.h"
#include "tests/codelists/CodeListWorld.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::Pad;
using test::tGuiScript;

constexpr const char* kPicker = " Vyberte dealera";

class Dealers : public test::tCodeListWorld {
 protected:
  // Every stored dealer, whole, in the order Records returns them.
  std::vector<TDealerRecord> Stored() { return Records<TDealerRecord>(kDealerList); }
};

// DealerKey builds the key values: key 1 is the dealer upper-cased and padded to 4 ("d1" gives "D1
// "), key 2 is the upper-cased name padded to 30 followed by key 1, and any other key number gives
// an empty text.
TEST_F(Dealers, KeysAreBuiltByTheListItself) {
  TDealerRecord r{};
  r.Dealer = "d1";
  r.Jmeno = "Alfa";
  EXPECT_EQ(DealerKey(1, &r), "D1  ");
  EXPECT_EQ(DealerKey(2, &r), "ALFA" + std::string(26, ' ') + "D1  ");
  EXPECT_EQ(DealerKey(3, &r), "");
}

// A dealer whose first category is the full mask keeps the others, and the
// row shows them.
TEST_F(Dealers, FullMaskFirstKeepsAndShowsTheOtherCategories) {
  TDealerRecord r{};
  r.Dealer = "D1";
  r.Jmeno = "Alfa";
  r.KtgZbozi[0] = "???";
  r.KtgZbozi[1] = "A01";
  r.KtgZbozi[5] = "B2";
  Add(kDealerList, r);
  std::vector<std::string> rows;
  str4 dealer;
  tGuiScript script;
  // Ctrl+Return opens the current dealer for editing; F2 saves it unchanged; Escape then leaves
  // the picker, so SelectDealer returns false.
  script.Expect(kPicker)
      .Inspect([&](QDialog& w) { rows = Rows(w); })
      .Key(Qt::Key_Return, Qt::ControlModifier);
  script.Expect(" DEALER - oprava").Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Escape);
  EXPECT_FALSE(SelectDealer(dealer));

  EXPECT_EQ(rows, std::vector<std::string>{Shown(" " + Pad("D1", 4) + " " + Pad("Alfa", 30) + " " +
                                                 Pad("", 50) + " ??? A01 B2  ")});
  const std::vector<TDealerRecord> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].KtgZbozi[0], "???");
  EXPECT_EQ(stored[0].KtgZbozi[1], "A01");
  EXPECT_EQ(stored[0].KtgZbozi[5], "B2");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Dealers, CategoryFieldsTakeTheirHelpFromTheGoodsCategories) {
  TGoodsCategoryRecord category{};
  category.Kategorie = "A01";
  category.Nazev = "Barvy";
  Add(kGoodsCategoryList, category);
  std::vector<std::string> fields;
  str4 dealer;
  tGuiScript script;
  script.Expect(kPicker).Key(Qt::Key_Insert);
  script.Expect(" DEALER - pořízení").Type("D9").Key(Qt::Key_Return).Type("Beta").Key(Qt::Key_Return);
  // Return moves through dealer, name and description to the first category field.
  script.Key(Qt::Key_Return);  // into the first category
  script.Inspect([&](QDialog& d) {
    for (TPrvek* f : d.findChildren<TPrvek*>()) fields.push_back(f->text().toStdString());
  });
  // F7 in a category field opens the goods category picker, and Return takes A01 into the field.
  script.Key(Qt::Key_F7).Expect(" Vyberte kategorii zboží").Key(Qt::Key_Return);
  script.Expect(" DEALER - pořízení").Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Return);
  TDealerRecord chosen{};
  EXPECT_TRUE(SelectDealer(dealer, &chosen));

  ASSERT_EQ(fields.size(), 24u) << "dealer, name, description and 21 categories";
  // A new dealer's first category starts as the full mask before anything is picked.
  EXPECT_EQ(fields[3], "???") << "the first category shows the full mask";
  EXPECT_EQ(dealer, "D9");
  EXPECT_EQ(chosen.KtgZbozi[0], "A01");
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
