// Postal codes (file "PSC_"): pairs of a postal code and a town. At the
// highest user level the list can be rebuilt from a text file (a_GenPSC).
#pragma once

#include <memory>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"

namespace qir {

extern const tCodeListDef kPostalCodeList;

class tAktualizaceCisPSC : public tCodeListOf<TPostalCodeRecord> {
 public:
  explicit tAktualizaceCisPSC(QWidget* parent = nullptr) : tCodeListOf(kPostalCodeList, parent) {}
};
using tVyberPSC = tCodeListPicker<tAktualizaceCisPSC>;

bool SelectPostalCode(str10& psc, TPostalCodeRecord* chosen = nullptr);
bool SelectPostalCodeByTown(ShortStr<25>& town, TPostalCodeRecord* chosen = nullptr);
// The first pair not below the town (key 2): true when its town is exactly
// the one asked for; otherwise false, the record holding the pair found
// (or the town alone). The file is never created here.
bool GetPostalCodeByTown(std::string_view town, TPostalCodeRecord& record);
// A postal-code file object for the caller's own use (created when
// missing); none when it cannot be opened. The caller frees it (Done).
std::unique_ptr<tCodeListFile> OpenPostalCodeFile();
// The menu command; a user of level 3 gets the rebuild button.
void EditPostalCodes();

}  // namespace qir
