// Goods categories (file "SKTG" in the warehouse data area): a three-character
// category and its name. The file builds its own keys.
#pragma once

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"

namespace qir {

extern const tCodeListDef kGoodsCategoryList;

// Key 1: the category (3, unique); key 2: the name (30, duplicates); index
// -1 the key of a typed text; any other index an empty key.
Str GoodsCategoryKey(std::int16_t index, const void* record);

class tEditujKtg : public tCodeListOf<TGoodsCategoryRecord> {
 public:
  explicit tEditujKtg(QWidget* parent = nullptr);
  void GetTitle(Str& title) override;
  void GetHeaderLine(Str& header) override;
  // The category and the name of the record of that number; empty when it
  // cannot be read.
  void LineOfRecord(std::int32_t recNo, Str& line) override;
};
using tVyberKtg = tCodeListPicker<tEditujKtg>;

// The picker opened at the typed text; a category chosen (or the record,
// when asked for) is handed back.
bool SelectGoodsCategory(str3& category, TGoodsCategoryRecord* chosen = nullptr);

}  // namespace qir
