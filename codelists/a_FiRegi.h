// Regions (file "Reg_"): the plain code list of the frame.
#pragma once

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"

namespace qir {

extern const tCodeListDef kRegionList;

class tAktualizaceCisRegion : public tCodeListOf<TRegionRecord> {
 public:
  explicit tAktualizaceCisRegion(QWidget* parent = nullptr) : tCodeListOf(kRegionList, parent) {}
};
using tVyberRegion = tCodeListPicker<tAktualizaceCisRegion>;

// The picker opened at the code; on a choice the code (and the record, when
// asked for) is handed back.
bool SelectRegion(str8& code, TRegionRecord* chosen = nullptr);
// The field help of region codes: "?" and blanks of the typed code read as
// "0", so "1?? " opens the picker at 1000.
bool RegionFieldHelp(str8& code, TRegionRecord* chosen = nullptr);
// The menu command.
void EditRegions();

}  // namespace qir
