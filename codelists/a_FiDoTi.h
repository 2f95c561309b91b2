// Subsidy titles (file "UDoT"): a number, a name and a description.
#pragma once

#include <cstdint>

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"

namespace qir {

extern const tCodeListDef kSubsidyTitleList;

class tAktualizaceCisDotacniTituly : public tCodeListOf<TSubsidyTitleRecord> {
 public:
  explicit tAktualizaceCisDotacniTituly(QWidget* parent = nullptr) : tCodeListOf(kSubsidyTitleList, parent) {}
};
using tVyberDotTitul = tCodeListPicker<tAktualizaceCisDotacniTituly>;

bool SelectSubsidyTitle(std::int32_t& number, TSubsidyTitleRecord* chosen = nullptr);

}  // namespace qir
