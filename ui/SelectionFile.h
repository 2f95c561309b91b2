// The selection work file: the marks that the user sets in a record selector
// (ui/a_Select.h), one record per marked data record.
//
// The file lives in the work directory under a new unique name "!SE..." for
// every selector, so a file left by a crashed run is never taken over. The
// caller reads the marks after the selector closed with O.K.: index 1 walks
// them in the order they were set, index 2 finds a record number, index 3
// walks them by their keys; Hash of each is the record number in the data
// file.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Str.h"
#include "records/WorkFiles.h"

namespace qir {

#pragma pack(push, 1)
struct TSelectionRec {
  std::int32_t Status = 0;  // written as 0
  std::int32_t Poradi = 0;  // order of the mark, from 1
  std::int32_t Hash = 0;    // record number in the marked file
  Str KlicSel;              // the record's key in the selector's mark key index
};
#pragma pack(pop)
static_assert(sizeof(TSelectionRec) == 268);

class TSelectionFile final : public tWorkFile {
 public:
  // Builds the object under a new unique name; Init creates the table.
  TSelectionFile();

  // A new, empty selection file locked for this object (open mode 3: a table
  // of that name is emptied); none when it cannot be created.
  static std::unique_ptr<TSelectionFile> Create(std::uint8_t openMode = 3, std::uint8_t waitMode = 0);

  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  // 1 Poradi and 2 Hash as 10 digits, 3 KlicSel unchanged, -1 the text
  // given; any other index an empty key.
  Str BuildKey(std::int16_t index, const void* source) override;

  // True when the record number is marked; then recNo is its selection record.
  bool FindMark(std::int32_t markedRecNo, std::int32_t& recNo);
};

// The key of index 2 (and the text searched there) for a record number.
Str SelectionHashKey(std::int32_t markedRecNo);

// KlicSel of a selection record: the key routine of callers that process a
// selection by its keys.
void SelectionKeyOf(const void* record, Str& key);

}  // namespace qir
