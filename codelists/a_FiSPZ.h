// Vehicle plates (file "SPZ_"): a plate, the classification of the external
// address it belongs to, the driver and a description. The list and the
// dialog show the company name of that address, found through the partner
// port (blank while the partner subsystem has not filled it).
#pragma once

#include <memory>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"
#include "ui/a_Anc_EA.h"

namespace qir {

class TLabelQIR;

extern const tCodeListDef kVehiclePlateList;

class tAktualizaceCisSPZ : public tCodeListOf<TVehiclePlateRecord> {
 public:
  explicit tAktualizaceCisSPZ(QWidget* parent = nullptr);
  ~tAktualizaceCisSPZ() override;

  // The plates and the external addresses (shared, created when missing,
  // without waiting).
  bool OpenFile() override;
  void CloseFile() override;
  void FormatRecord(const void* record, Str& line) override;
  Str OwnColumn(const tCodeListColumn& column, const void* record) override;
  bool EditDialog(bool insert) override;
  void AddDialogControls(tCodeListDialog& dialog) override;
  void DialogFieldLeft(tCodeListDialog& dialog, TPrvek& field) override;

  // The first company name of the address of a classification; empty when
  // there is none.
  Str CompanyName(std::string_view classification);

  std::unique_ptr<tExtAdresy> AddressFile;
  TLabelQIR* NameLabel = nullptr;  // of the open dialog
};
using tVyberSPZ = tCodeListPicker<tAktualizaceCisSPZ>;

// The "Externí adresa" field left with its value accepted: its text becomes
// the classification of the working record and the label shows the company
// name of that address.
void VehicleAddressFieldExit(tAktualizaceCisSPZ& list, tCodeListDialog& dialog, TPrvek& field);

bool SelectVehiclePlate(str10& plate, TVehiclePlateRecord* chosen = nullptr);

}  // namespace qir
