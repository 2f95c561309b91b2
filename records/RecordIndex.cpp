/*
 * Keeps a process-wide list of the row sets that tRecordIndexRows objects add as they are
 * constructed, and looks rows up in it by file code.
 */
#include "records/RecordIndex.h"

#include "base/Text.h"

namespace qir {

namespace {
// A function-local static is built on its first call, so a row set in another unit can register
// during static initialization whatever order the units start in.
std::vector<const tRecordIndexRows*>& Units() {
  static std::vector<const tRecordIndexRows*> units;
  return units;
}
}  // namespace

tRecordIndexRows::tRecordIndexRows(std::initializer_list<tRecordIndexRow> rows) : rows_(rows) {
  Units().push_back(this);
}

std::vector<tRecordIndexRow> RegisteredRecords() {
  std::vector<tRecordIndexRow> all;
  for (const tRecordIndexRows* unit : Units())
    all.insert(all.end(), unit->Rows().begin(), unit->Rows().end());
  return all;
}

const tRecordIndexRow* FindRecordIndexRow(std::string_view code) {
  const Str key = CollationKey(code.substr(0, 4), 4);
  // Any code whose 4-character key begins "ROZ" matches only the row coded "Roz", so every "Roz" +
  // letter lands on that one row.
  const bool chart = key.view().substr(0, 3) == "ROZ";
  for (const tRecordIndexRows* unit : Units())
    for (const tRecordIndexRow& row : unit->Rows())
      if (chart ? row.Code == "Roz" : CollationKey(row.Code, 4) == key) return &row;
  return nullptr;
}

}  // namespace qir
