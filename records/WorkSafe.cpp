/*
 * Implements the work safe, a tSoubor table keyed by a 5-digit number, with two buffers layered
 * over it. Put can hold back records for numbers not yet stored; WriteHeld adds them in one
 * tChange, and tEngine is told to call it when a change begins. GetByKey writes the held records
 * first, then serves reads that walk forward from a read-ahead run. That run is used only while
 * the table's write count and the engine's change serial are the ones noted when it was read. The
 * destructor writes the held records, unlocks and closes, in that order.
 */
#include "records/WorkSafe.h"

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "records/Engine.h"
#include "records/Paths.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace qir {

TWorkSafe::TWorkSafe(std::int32_t recordLength, tWorkSafeFields fields)
    : recordLength_(recordLength), fields_(std::move(fields)) {}

TWorkSafe::~TWorkSafe() {
  WriteHeld();
  UnLock();
  Done();
}

std::unique_ptr<TWorkSafe> TWorkSafe::Create(std::int32_t recordLength, tWorkSafeFields fields) {
  // DefineFile calls fields_ without checking it, so a safe without a field routine is never
  // built.
  if (!fields) return nullptr;
  std::unique_ptr<TWorkSafe> safe(new TWorkSafe(recordLength, std::move(fields)));
  if (!safe->Init(2, 0)) return nullptr;
  // The lock is taken once, here, and released only in the destructor.
  safe->Lock(0);
  return safe;
}

void TWorkSafe::DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                           tKeyTable& keys) {
  DefineNoFile(name, description, recordLength, keyCount, keys);
  DataDir = WorkDir;
  YearDir = WorkDir;
  // Each safe takes its own temporary "TR" name in the work directory, cut to 8 characters.
  name = MakeTempFileNameOnly(WorkDir, "TR").view().substr(0, 8);
  description = "Pracovní trezor pro editaci dokladu"_w;
  recordLength = recordLength_;
  fields_(*this);
  keyCount = 1;
  // The only key is unique and 5 characters long, matching what BuildKey produces.
  keys[1].Length = 5;
  keys[1].Duplicates = 0;
}

Str TWorkSafe::BuildKey(std::int16_t, const void*) {
  if (Number < 0 || Number > kMaxNumber) return LongToStrZ(Number, 5);
  char digits[5];
  for (std::int32_t i = 4, v = Number; i >= 0; --i, v /= 10) digits[i] = static_cast<char>('0' + v % 10);
  return Str(std::string_view(digits, 5));
}

namespace {
// A number of another width would be cut to a key that another number has.
bool Storable(std::int32_t number) { return number >= 0 && number <= TWorkSafe::kMaxNumber; }
}  // namespace

bool TWorkSafe::Put(std::int32_t number, const void* buffer) {
  // The number is checked before Number and Key are touched, so a refused Put changes nothing.
  if (!Storable(number)) return false;
  Number = number;
  Key = BuildKey(1, buffer);
  // A record is held back only while holding is on, no change is under way, and Hold accepts it.
  // Otherwise it is written at once: it replaces the stored record under the key, or is added as a
  // new one.
  if (holding_ && !tEngine::Get().InChange() && Hold(number, buffer)) return true;
  std::int32_t found = 0;
  if (FindKey(1, found, Key)) return PutRec(found, buffer);
  std::int32_t added = 0;
  return AddRec(added, buffer);
}

void TWorkSafe::HoldBack(bool on) {
  if (!on) WriteHeld();
  holding_ = on;
}

// True when the record is held back: it replaces one held under the number,
// or the number is stored nowhere yet.
bool TWorkSafe::Hold(std::int32_t number, const void* buffer) {
  // Hold relies on Put having already set Key to this number's key, because FindKey below searches
  // by Key.
  const auto length = static_cast<std::size_t>(recordLength_);
  // A fill stores the line it has just added again: look from the end.
  for (std::size_t i = heldNumbers_.size(); i-- > 0;)
    if (heldNumbers_[i] == number) {
      std::memcpy(heldRows_.data() + i * length, buffer, length);
      return true;
    }
  std::int32_t found = 0;
  // A number already stored in the table is not held; Put then replaces that record directly.
  if (FindKey(1, found, Key)) return false;
  // A full run of 256 is written out before the new record starts the next one.
  if (heldNumbers_.size() >= kLongestHeldRun) WriteHeld();
  // Only the first record of a run registers the callback, so each run is registered once.
  if (heldNumbers_.empty()) tEngine::Get().HoldWritesUntilChange(this, [this] { WriteHeld(); });
  heldNumbers_.push_back(number);
  heldRows_.append(static_cast<const char*>(buffer), length);
  return true;
}

void TWorkSafe::WriteHeld() {
  // The flag makes a call that arrives while the run is being written return at once.
  if (heldNumbers_.empty() || writingHeld_) return;
  // The engine's callback is dropped before writing, so a change that begins later does not flush
  // the same run again.
  tEngine::Get().ReleaseHeldWrites(this);
  // When the table is not open, the held records are discarded unwritten.
  if (Opened) {
    writingHeld_ = true;
    // Each AddRec takes its key from Number, so Number is set row by row. The caller's Number and
    // Key are restored afterwards.
    const std::int32_t number = Number;
    const Str key = Key;
    const auto length = static_cast<std::size_t>(recordLength_);
    tChange change;
    for (std::size_t i = 0; i < heldNumbers_.size(); ++i) {
      Number = heldNumbers_[i];
      std::int32_t added = 0;
      // The loop stops at the first failed add; the commit still covers the rows added before it.
      if (!AddRec(added, heldRows_.data() + i * length)) break;
    }
    change.Commit();
    Number = number;
    Key = key;
    writingHeld_ = false;
  }
  // Emptied keeping their room for the next run.
  heldNumbers_.clear();
  heldRows_.clear();
}

bool TWorkSafe::GetByKey(std::int32_t number, void* buffer) {
  if (!Storable(number)) return false;
  // Held records are written first, so the table reads below see them.
  WriteHeld();
  Number = number;
  Key = BuildKey(1, buffer);
  // A read counts as forward only when it follows the previous number. Because lastRead_ starts at
  // -2, even a first read of 0 is not forward.
  const bool forward = number == lastRead_ + 1;
  lastRead_ = number;
  // Any number inside a valid run is served from it, whether the walk is going forward or not.
  if (AheadStands() && number >= aheadFrom_ && number <= aheadTo_) return FromAhead(number, buffer);
  if (forward && ReadAhead(number)) return FromAhead(number, buffer);
  // Setting the size to 0 restarts the growth, so the next forward walk again reads 8 at first.
  aheadSize_ = 0;
  std::int32_t found = 0;
  return FindRec(1, found, Key, buffer);
}

namespace {
// A walk reads ahead 8 records first, twice as many each time after, up to 64.
constexpr int kFirstRun = 8;
constexpr int kLongestRun = 64;
}  // namespace

bool TWorkSafe::AheadStands() {
  // aheadTo_ is -1 after a reset or a failed read, so an empty or broken run never stands.
  return aheadTo_ >= aheadFrom_ && RowWrites() == aheadWrites_ && tEngine::Get().ChangeSerial() == aheadChange_;
}

bool TWorkSafe::ReadAhead(std::int32_t from) {
  aheadTo_ = -1;
  aheadNumbers_.clear();
  // Starting from 0, the size grows 8, 16, 32, 64 and then stays at 64.
  aheadSize_ = std::clamp(aheadSize_ * 2, kFirstRun, kLongestRun);
  std::vector<std::string> keys;
  // The run is read from the current Key onward, up to aheadSize_ records.
  if (!ReadRun(1, Key, aheadSize_, aheadRows_, keys)) return false;
  for (const std::string& key : keys) {
    std::int32_t n = 0;
    const auto r = std::from_chars(key.data(), key.data() + key.size(), n);
    // A key the safe does not write: the run is of no use.
    if (r.ec != std::errc() || r.ptr != key.data() + key.size() || key.size() != 5) return false;
    aheadNumbers_.push_back(n);
  }
  aheadFrom_ = from;
  // A shorter run than asked for is taken as reaching the end of the table, so it covers every
  // number up to kMaxNumber. Asking for 16 and getting 5 therefore answers every number from
  // `from` on, and an empty run makes back() unnecessary.
  aheadTo_ = static_cast<int>(keys.size()) < aheadSize_ ? kMaxNumber : aheadNumbers_.back();
  aheadWrites_ = RowWrites();
  aheadChange_ = tEngine::Get().ChangeSerial();
  return true;
}

bool TWorkSafe::FromAhead(std::int32_t number, void* buffer) {
  // The numbers are ascending, so a binary search finds the slot. A number missing inside the
  // range means nothing is stored under it, and the table is not read.
  const auto at = std::lower_bound(aheadNumbers_.begin(), aheadNumbers_.end(), number);
  if (at == aheadNumbers_.end() || *at != number) return false;  // a gap in the numbers
  const auto length = static_cast<std::size_t>(recordLength_);
  std::memcpy(buffer, aheadRows_.data() + static_cast<std::size_t>(at - aheadNumbers_.begin()) * length, length);
  return true;
}

void TWorkSafe::Reset(std::unique_ptr<TWorkSafe>& safe, std::int32_t number) {
  // A null safe or an out-of-range number is ignored.
  if (!safe || !Storable(number)) return;
  // Held records are written first, so a record held under this number is found and deleted too.
  safe->WriteHeld();
  safe->Number = number;
  // BuildKey ignores its record argument, so passing nullptr is enough here.
  safe->Key = safe->BuildKey(1, nullptr);
  std::int32_t found = 0;
  if (safe->FindKey(1, found, safe->Key)) safe->DeleteRec(found);
}

void TWorkSafe::ResetAll(std::unique_ptr<TWorkSafe>& safe, std::int32_t recordLength,
                         tWorkSafeFields fields) {
  // FreeAndErase does nothing when there is no safe, so Create then runs alone.
  FreeAndErase(safe);
  safe = Create(recordLength, std::move(fields));
}

// Releasing the pointer runs the destructor: held records are written, the lock is released and
// the file is closed.
void TWorkSafe::Free(std::unique_ptr<TWorkSafe>& safe) { safe.reset(); }

void TWorkSafe::FreeAndErase(std::unique_ptr<TWorkSafe>& safe) {
  if (safe) {
    // What is held back goes with the file.
    tEngine::Get().ReleaseHeldWrites(safe.get());
    safe->heldNumbers_.clear();
    safe->heldRows_.clear();
    safe->DeleteFile();
  }
  safe.reset();
}

}  // namespace qir
