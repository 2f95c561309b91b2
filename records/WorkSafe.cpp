#include "records/WorkSafe.h"

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "records/Paths.h"

namespace qir {

TWorkSafe::TWorkSafe(std::int32_t recordLength, tWorkSafeFields fields)
    : recordLength_(recordLength), fields_(std::move(fields)) {}

TWorkSafe::~TWorkSafe() {
  UnLock();
  Done();
}

std::unique_ptr<TWorkSafe> TWorkSafe::Create(std::int32_t recordLength, tWorkSafeFields fields) {
  if (!fields) return nullptr;
  std::unique_ptr<TWorkSafe> safe(new TWorkSafe(recordLength, std::move(fields)));
  if (!safe->Init(2, 0)) return nullptr;
  safe->Lock(0);
  return safe;
}

void TWorkSafe::DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                           tKeyTable& keys) {
  DefineNoFile(name, description, recordLength, keyCount, keys);
  DataDir = WorkDir;
  YearDir = WorkDir;
  name = MakeTempFileNameOnly(WorkDir, "TR").view().substr(0, 8);
  description = "Pracovní trezor pro editaci dokladu"_w;
  recordLength = recordLength_;
  fields_(*this);
  keyCount = 1;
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
  if (!Storable(number)) return false;
  Number = number;
  Key = BuildKey(1, buffer);
  std::int32_t found = 0;
  if (FindKey(1, found, Key)) return PutRec(found, buffer);
  std::int32_t added = 0;
  return AddRec(added, buffer);
}

bool TWorkSafe::GetByKey(std::int32_t number, void* buffer) {
  if (!Storable(number)) return false;
  Number = number;
  Key = BuildKey(1, buffer);
  std::int32_t found = 0;
  return FindRec(1, found, Key, buffer);
}

void TWorkSafe::Reset(std::unique_ptr<TWorkSafe>& safe, std::int32_t number) {
  if (!safe || !Storable(number)) return;
  safe->Number = number;
  safe->Key = safe->BuildKey(1, nullptr);
  std::int32_t found = 0;
  if (safe->FindKey(1, found, safe->Key)) safe->DeleteRec(found);
}

void TWorkSafe::ResetAll(std::unique_ptr<TWorkSafe>& safe, std::int32_t recordLength,
                         tWorkSafeFields fields) {
  FreeAndErase(safe);
  safe = Create(recordLength, std::move(fields));
}

void TWorkSafe::Free(std::unique_ptr<TWorkSafe>& safe) { safe.reset(); }

void TWorkSafe::FreeAndErase(std::unique_ptr<TWorkSafe>& safe) {
  if (safe) safe->DeleteFile();
  safe.reset();
}

}  // namespace qir
