/*
 * Implements the work file as a tSoubor whose definition routine replays the tDefinition given at
 * construction, together with the factories that build one. A factory splits the full name into a
 * directory and an 8-character name, opens the table with Init and only then attaches the key
 * routine. Init takes the table lock right after a successful open, and Done releases it before
 * closing; the destructor calls Done.
 */
#include "records/WorkFiles.h"

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "records/Paths.h"

namespace qir {

tWorkFile::tWorkFile(tDefinition definition) : definition_(std::move(definition)) {}

tWorkFile::~tWorkFile() { Done(); }

bool tWorkFile::Init(std::uint8_t openMode, std::uint8_t waitMode) {
  if (!tSoubor::Init(openMode, waitMode)) return false;
  // The lock is taken only once the open has succeeded, so a failed Init leaves nothing locked.
  Lock(0);
  return true;
}

void tWorkFile::Done() {
  UnLock();
  tSoubor::Done();
}

void tWorkFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                           tKeyTable& keys) {
  DescribeFields(name, description, recordLength, keyCount, keys);
}

Str tWorkFile::BuildKey(std::int16_t index, const void* source) { return MakeKey(index, source); }

void tWorkFile::DescribeFields(Str& name, Str& description, std::int32_t& recordLength,
                               std::uint8_t& keyCount, tKeyTable& keys) {
  DefineNoFile(name, description, recordLength, keyCount, keys);
  // DescribeFields clears KeyRoutine, so a routine assigned before this runs is lost.
  KeyRoutine = nullptr;
  DataDir = definition_.Directory;
  YearDir = definition_.Directory;
  name = definition_.Name;
  description = "Pomocný soubor"_w;
  recordLength = definition_.RecordSize;
  if (definition_.Structure)
    definition_.Structure("", *this);
  else
    for (std::int32_t i = 1; i <= definition_.RecordSize; ++i) AddField("S" + LongToStrZ(i, 8), "byte");
  // A key length of 0 leaves the key count from DefineNoFile, so the table gets no index 1.
  if (definition_.KeyLength > 0) {
    keyCount = 1;
    keys[1].Length = definition_.KeyLength;
    keys[1].Duplicates = definition_.Duplicates;
  }
}

Str tWorkFile::MakeKey(std::int16_t index, const void* record) {
  Str key;
  // Index 1 yields an empty key when there is no key routine or no record.
  if (index == 1) {
    if (KeyRoutine && record) KeyRoutine(record, key);
  } else if (index == -1 && record) {
    const auto* text = static_cast<const std::uint8_t*>(record);
    key = std::string_view(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  return key;
}

namespace {

std::unique_ptr<tWorkFile> MakeWorkFile(std::string_view fullName, std::int32_t recordSize,
                                        std::uint8_t keyLength, std::uint8_t duplicates,
                                        tWorkFileKeyRoutine keyRoutine, WorkFileStructureRoutine structure) {
  if (fullName.empty()) return nullptr;  // no name fits the work directory
  Str dir;
  ShortStr<255> rest;
  // The split is at the last '\' or '/'. For "C:\W\ABCDEFGHIJ" the directory is "C:\W\" and the
  // name is "ABCDEFGH". With no separator the directory is empty.
  const std::size_t sep = fullName.find_last_of("\\/");
  dir = fullName.substr(0, sep == std::string_view::npos ? 0 : sep + 1);
  rest = fullName.substr(sep == std::string_view::npos ? 0 : sep + 1);
  tWorkFile::tDefinition definition;
  definition.Directory = dir;
  definition.Name = rest.view().substr(0, 8);
  definition.RecordSize = recordSize;
  definition.KeyLength = keyLength;
  definition.Duplicates = duplicates;
  definition.Structure = std::move(structure);
  auto file = std::make_unique<tWorkFile>(std::move(definition));
  // On failure the unique_ptr destroys the object, and its destructor runs Done.
  if (!file->Init(3, 0)) return nullptr;
  file->KeyRoutine = std::move(keyRoutine);
  return file;
}

}  // namespace

std::unique_ptr<tWorkFile> CreateWorkFile(std::int32_t recordSize, std::uint8_t keyLength,
                                          std::uint8_t duplicates, tWorkFileKeyRoutine keyRoutine,
                                          WorkFileStructureRoutine structure) {
  return MakeWorkFile(MakeTempFileName(WorkDir, "WK"), recordSize, keyLength, duplicates,
                      std::move(keyRoutine), std::move(structure));
}

std::unique_ptr<tWorkFile> OpenWorkFile(std::string_view name, std::int32_t recordSize,
                                        std::uint8_t keyLength, std::uint8_t duplicates,
                                        tWorkFileKeyRoutine keyRoutine, WorkFileStructureRoutine structure) {
  // A name that Str cannot hold whole is refused rather than shortened.
  if (name.size() > Str::capacity()) {
    Str refused;  // shown as too long; never cut into another name
    PathText(ToUtf8(name), refused);
    return nullptr;
  }
  // An empty name gets a fresh temporary name, just as CreateWorkFile does.
  const Str full = name.empty() ? MakeTempFileName(WorkDir, "WK") : Str(name);
  return MakeWorkFile(full, recordSize, keyLength, duplicates, std::move(keyRoutine), std::move(structure));
}

}  // namespace qir
