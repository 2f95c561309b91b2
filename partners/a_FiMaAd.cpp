#include "partners/a_FiMaAd.h"

#include "base/Cp1250.h"
#include "codelists/CodeListFrame.h"

namespace qir {

const tCodeListDef kOwnAddressList{
    .FileCode = "VLAD",
    .Fields = FieldsOf<TOwnAddressRecord>(),
    .RecordSize = sizeof(TOwnAddressRecord),
    .RightsName = "VLAD",
    .SortTitles = {"tříděno dle zatřídění firmy"_w, "tříděno dle názvu firmy"_w},
};

bool GetOwnAddress(std::string_view code, TOwnAddressRecord& record) {
  record = TOwnAddressRecord{};
  auto file = OpenCodeListFile(kOwnAddressList, 2, 0);
  if (!file) return false;
  record.MATCH_CODE = code.substr(0, 10);
  const bool found = ReadByKey(*file, 1, &record);
  if (!found) record = TOwnAddressRecord{};
  file->Done();
  return found;
}

}  // namespace qir
