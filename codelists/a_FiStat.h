// States (file "Stat"): names, the code that leads an EU state's VAT numbers,
// and a description. The list can add the EU states from EuStateTable.
#pragma once

#include <array>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"

namespace qir {

extern const tCodeListDef kStateList;

// The EU states in the order they are added: the VAT-number prefix and the
// name (a name longer than 30 characters also goes whole into Popis).
struct tEuState {
  std::string_view Code;
  std::string_view Name;  // windows-1250
};
extern const std::array<tEuState, 30> EuStateTable;

class tAktualizaceCisStatu : public tCodeListOf<TStateRecord> {
 public:
  explicit tAktualizaceCisStatu(QWidget* parent = nullptr) : tCodeListOf(kStateList, parent) {}
  // Adds the tool button "doplnění o státy EU".
  bool OpenFile() override;
  // The button's click: after the question, under the table lock, every
  // state of EuStateTable whose name is not in the list yet is added.
  void AddEuStates();
};
using tVyberStat = tCodeListPicker<tAktualizaceCisStatu>;

bool SelectStateByName(str30& name, TStateRecord* chosen = nullptr);
bool SelectStateByCode(str2& code, TStateRecord* chosen = nullptr);
// The state of that name (exactly, by key 1); without one the record holds
// only the name.
bool GetStateByName(std::string_view name, TStateRecord& record);
// The first state of that code (key 2); false with a cleared record unless
// its code is exactly the one asked for.
bool GetStateByCode(std::string_view code, TStateRecord& record);
void EditStates();

}  // namespace qir
