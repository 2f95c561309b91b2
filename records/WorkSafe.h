// The document work safe ("Pracovní trezor pro editaci dokladu"): a work
// table that keeps fixed-length records under whole numbers (line numbers of
// a document under edit). One unique key, the number written with leading
// zeros to 5 characters; the record layout is the caller's. The safe lies in
// the process's own work database under a temporary name ("!TR" + digits)
// and holds its table's write lock for its whole life.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Str.h"
#include "records/Files.h"

namespace qir {

// Registers the record's fields in order through tSoubor::AddField.
using tWorkSafeFields = std::function<void(tSoubor& safe)>;

class TWorkSafe : public tSoubor {
 public:
  // Numbers that can be stored: their keys are 5 digits.
  static constexpr std::int32_t kMaxNumber = 99999;

  // A new empty safe; nullptr without a field routine or when the table
  // cannot be made.
  static std::unique_ptr<TWorkSafe> Create(std::int32_t recordLength, tWorkSafeFields fields);
  ~TWorkSafe() override;  // releases the table lock, then closes

  // Stores the buffer under the number, replacing the record stored under it.
  // False, storing nothing, for a number outside 0..kMaxNumber.
  bool Put(std::int32_t number, const void* buffer);
  // True when a record is stored under the number; the buffer then holds it.
  // Otherwise the buffer is left alone. Reads that walk the numbers forward
  // are served from records read ahead in one step; a write into the safe,
  // or a change beginning or ending, drops them.
  bool GetByKey(std::int32_t number, void* buffer);

  // From HoldBack(true) on, records put under numbers not stored yet are
  // held back and written in runs, each run in one transaction: when the
  // run is full, at the next GetByKey or Reset, when a change begins (before
  // its transaction), when the safe closes and at HoldBack(false). Inside a
  // change every record is written at once. For a fill whose reads go
  // through the safe's own operations; the other record-file operations see
  // a held-back record only after it is written.
  void HoldBack(bool on);

  // Deletes the record stored under the number, if any (every number is a
  // record's number, 65535 too).
  static void Reset(std::unique_ptr<TWorkSafe>& safe, std::int32_t number);
  // Throws the safe away with its file and puts a new empty one in its place
  // (also when there was none).
  static void ResetAll(std::unique_ptr<TWorkSafe>& safe, std::int32_t recordLength, tWorkSafeFields fields);
  // Closes the safe and keeps its file; the safe becomes none.
  static void Free(std::unique_ptr<TWorkSafe>& safe);
  // Closes the safe and erases its file; the safe becomes none.
  static void FreeAndErase(std::unique_ptr<TWorkSafe>& safe);

  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  // Any index: the current number with leading zeros to 5 characters.
  Str BuildKey(std::int16_t index, const void* source) override;

  std::int32_t Number = 0;  // the current number

 private:
  TWorkSafe(std::int32_t recordLength, tWorkSafeFields fields);
  std::int32_t recordLength_;
  tWorkSafeFields fields_;

  // The read-ahead: the records stored under the numbers aheadFrom_ to
  // aheadTo_ (the numbers ascending, the records one after another), as the
  // safe held them at the write count and change serial noted.
  std::int32_t lastRead_ = -2;
  int aheadSize_ = 0;  // records the last read-ahead asked for
  std::int32_t aheadFrom_ = 0, aheadTo_ = -1;
  std::vector<std::int32_t> aheadNumbers_;
  std::string aheadRows_;
  std::int64_t aheadWrites_ = -1;
  std::uint64_t aheadChange_ = 0;
  bool AheadStands();
  bool ReadAhead(std::int32_t from);
  bool FromAhead(std::int32_t number, void* buffer);

  // The records held back (HoldBack): their numbers in the order first
  // put, their records one after another.
  static constexpr std::size_t kLongestHeldRun = 256;
  bool holding_ = false;
  bool writingHeld_ = false;
  std::vector<std::int32_t> heldNumbers_;
  std::string heldRows_;
  bool Hold(std::int32_t number, const void* buffer);
  void WriteHeld();
};

}  // namespace qir
