// Auxiliary work files: keyed tables for one run (records collected for a
// print job, a selection, copies of records being compared) whose definition
// the caller hands over at creation: the record size, one optional key with
// its length, a routine that builds the key and optionally one that lists
// the record's fields. A work file is created anew, locked for its owner,
// and kept in the process's own work database under a temporary name of the
// work directory ("!WK" + digits) unless the caller names it.
//
// Its records are read, written, searched and deleted through the ordinary
// tSoubor operations, with index 1 as the caller's key. An owner that is done
// with it erases it with DeleteFile before releasing the object; releasing
// alone keeps the table until the end of the run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "base/Str.h"
#include "records/Files.h"

namespace qir {

// Builds the key of index 1 from a record.
using tWorkFileKeyRoutine = std::function<void(const void* record, Str& key)>;
// Registers the record's fields in order through tSoubor::AddField.
using WorkFileStructureRoutine = std::function<void(std::string_view prefix, tSoubor& file)>;

class tWorkFile : public tSoubor {
 public:
  // What the table is made of.
  struct tDefinition {
    Str Directory;  // ends with a separator; empty: the current directory
    ShortStr<8> Name;
    std::int32_t RecordSize = 0;
    std::uint8_t KeyLength = 0;          // 0: no key
    std::uint8_t Duplicates = 0;         // 1: duplicate keys allowed
    WorkFileStructureRoutine Structure;  // none: one BYTE field per record byte
  };

  explicit tWorkFile(tDefinition definition);
  ~tWorkFile() override;

  // tSoubor::Init, then the table's write lock for this object (wait mode 0).
  bool Init(std::uint8_t openMode, std::uint8_t waitMode);
  // Releases the table lock and closes the table; the table stays.
  void Done();

  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  Str BuildKey(std::int16_t index, const void* source) override;

  // The definition routine: the handed-over definition; without a structure
  // routine the fields are S00000001, S00000002, ... of type BYTE.
  void DescribeFields(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                      tKeyTable& keys);
  // Index 1: the key routine's key; -1: the text given; any other: empty.
  Str MakeKey(std::int16_t index, const void* record);

  tWorkFileKeyRoutine KeyRoutine;  // set after construction

 private:
  tDefinition definition_;
};

// A new work file under a temporary name with the prefix "WK" in the work
// directory; nullptr when it cannot be created.
std::unique_ptr<tWorkFile> CreateWorkFile(std::int32_t recordSize, std::uint8_t keyLength,
                                          std::uint8_t duplicates, tWorkFileKeyRoutine keyRoutine,
                                          WorkFileStructureRoutine structure);
// The same under a full file name: its directory part (up to the last
// separator) and its name part cut to 8 characters. A table of that name is
// created anew; an empty name gets a temporary one.
std::unique_ptr<tWorkFile> OpenWorkFile(std::string_view name, std::int32_t recordSize,
                                        std::uint8_t keyLength, std::uint8_t duplicates,
                                        tWorkFileKeyRoutine keyRoutine, WorkFileStructureRoutine structure);

}  // namespace qir
