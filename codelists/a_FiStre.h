// Cost centres (file "Stre"): a number, a name and a description. Other
// subsystems read them through the shared instance (OpenCostCentreFile,
// GetCostCentre).
#pragma once

#include <cstdint>

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"

namespace qir {

extern const tCodeListDef kCostCentreList;

class tAktualizaceCisStredisek : public tCodeListOf<TCostCentreRecord> {
 public:
  explicit tAktualizaceCisStredisek(QWidget* parent = nullptr) : tCodeListOf(kCostCentreList, parent) {}
  // The dialog tests the number alone: on insertion, and on an edit that
  // changed it.
  int DialogDuplicate(bool insert, const void* work) override;
  // F4: the print forms of type 32, else the text listing.
  void PrintList() override;
};
using tVyberStredisko = tCodeListPicker<tAktualizaceCisStredisek>;

bool SelectCostCentre(std::int32_t& number, TCostCentreRecord* chosen = nullptr);

// The shared instance: every Open counts, the last Close frees it.
bool OpenCostCentreFile();
void CloseCostCentreFile();
// The open shared instance, or none.
tCodeListFile* CostCentreFile();
// The cost centre of a number: 0 read, 1 the file is not available, 2 no
// such cost centre. A closed shared instance is opened for the call (the
// file must exist) and closed again.
inline constexpr std::uint8_t kCostCentreRead = 0;
inline constexpr std::uint8_t kCostCentreFileMissing = 1;
inline constexpr std::uint8_t kCostCentreMissing = 2;
std::uint8_t GetCostCentre(std::int32_t number, TCostCentreRecord& record);

void EditCostCentres();

}  // namespace qir
