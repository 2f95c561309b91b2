// The rebuild of a record file's table. tSoubor::RebuildTable is declared
// with the record-file object (records/Files.h) and defined in Rebuild.cpp.
//
// The table is set aside, created anew from the definition and filled from
// the set-aside rows in their order, all in one change: a failure or a
// stopped program leaves the old table as it was, and no set-aside copy is
// ever left for a later rebuild to pick up.
#pragma once

#include <cstdint>

namespace qir {

// Records longer than this many bytes are not rebuilt.
inline constexpr std::int32_t kRebuildRecordLimit = 10000;

}  // namespace qir
