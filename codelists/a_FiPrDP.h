// Goods under the reverse charge (file "PrDP"): the goods designation, its
// name, unit and the code of the harmonised commodity system. At the highest
// user level F4 can export the list to a text file.
#pragma once

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"

namespace qir {

extern const tCodeListDef kReverseChargeGoodsList;

class tAktualizaceCisPrDP : public tCodeListOf<TReverseChargeGoodsRecord> {
 public:
  explicit tAktualizaceCisPrDP(QWidget* parent = nullptr) : tCodeListOf(kReverseChargeGoodsList, parent) {}
  // The goods and the code are required.
  bool AcceptDialog(tCodeListDialog& dialog) override;
  // F4: ExportReverseChargeGoods.
  void PrintList() override;
};
using tVyberPrDP = tCodeListPicker<tAktualizaceCisPrDP>;

// F4 of the list: the text listing below the highest user level or when the
// user asks for it; otherwise every record in the current sort order as one
// line "goods TAB name TAB unit TAB code" + CR LF into the data file's name
// + ".txt". A failed write is reported and leaves no file.
void ExportReverseChargeGoods(tAktualizaceCisPrDP& list);

bool SelectReverseChargeGoods(str20& goods, TReverseChargeGoodsRecord* chosen = nullptr);

}  // namespace qir
