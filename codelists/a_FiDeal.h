// Dealers (file "SDEA" in the warehouse data area): a four-character dealer
// code, a name, a description and 21 goods categories. The file builds its
// own keys.
#pragma once

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"

namespace qir {

extern const tCodeListDef kDealerList;

// Key 1: the dealer (4, unique); key 2: the name and the dealer (34,
// duplicates); index -1 the key of a typed text; any other index an empty key.
Str DealerKey(std::int16_t index, const void* record);

class tEditujDealer : public tCodeListOf<TDealerRecord> {
 public:
  explicit tEditujDealer(QWidget* parent = nullptr);
  // The row ends with every category that is filled in, in order.
  void FormatRecord(const void* record, Str& line) override;
  // The 21 category fields in three columns of seven.
  void AddDialogControls(tCodeListDialog& dialog) override;
  void GetTitle(Str& title) override;
};
using tVyberDealer = tCodeListPicker<tEditujDealer>;

bool SelectDealer(str4& dealer, TDealerRecord* chosen = nullptr);

}  // namespace qir
