/*
 * Defines the temporary selection work file, one record per mark, holding the mark's order, the
 * marked record number and that record's key text. The constructor hands tWorkFile a definition
 * with a fresh name in WorkDir and four fields, and Create then runs Init and returns nothing
 * unless the file opened. BuildKey turns a record into the text of index 1, 2 or 3. FindMark
 * searches index 2 with the same text that SelectionHashKey builds, so the two must stay in step.
 */
#include "ui/SelectionFile.h"

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "records/Paths.h"

namespace qir {
namespace {

tWorkFile::tDefinition SelectionDefinition() {
  tWorkFile::tDefinition d;
  d.Directory = WorkDir;
  // MakeTempFileNameOnly gives a unique name in WorkDir beginning with SE, and only its first 8
  // characters become the table name.
  d.Name = MakeTempFileNameOnly(WorkDir, "SE").view().substr(0, 8);
  d.RecordSize = sizeof(TSelectionRec);
  d.Structure = [](std::string_view, tSoubor& file) {
    file.AddField("Status", "LONGINT");
    file.AddField("Poradi", "LONGINT");
    file.AddField("Hash", "LONGINT");
    file.AddField("KlicSel", "ISAMKEYSTR");
  };
  return d;
}

}  // namespace

TSelectionFile::TSelectionFile() : tWorkFile(SelectionDefinition()) {}

std::unique_ptr<TSelectionFile> TSelectionFile::Create(std::uint8_t openMode, std::uint8_t waitMode) {
  auto file = std::make_unique<TSelectionFile>();
  // Init's result alone is not taken as success: Ok and Opened must also be set, otherwise the
  // unique_ptr frees the object and nullptr is returned.
  if (!file->Init(openMode, waitMode) || !file->Ok || !file->Opened) return nullptr;
  return file;
}

void TSelectionFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                std::uint8_t& keyCount, tKeyTable& keys) {
  // The field layout comes from the base description first, and the description text and key table
  // are then overwritten here.
  DescribeFields(name, description, recordLength, keyCount, keys);
  description = "Pomocný soubor pro selekci vět souboru"_w;
  keyCount = 3;
  // The 10 of indexes 1 and 2 matches the ten-digit texts that BuildKey makes for them.
  keys[1] = {10, 0};
  keys[2] = {10, 0};
  keys[3] = {100, 1};
}

Str SelectionHashKey(std::int32_t markedRecNo) { return LongToStrZ(markedRecNo, 10); }

Str TSelectionFile::BuildKey(std::int16_t index, const void* source) {
  if (!source) return {};
  const auto* r = static_cast<const TSelectionRec*>(source);
  switch (index) {
    case -1:
      // Callers pass a text here rather than a record, so r must not be read for index -1.
      return MakeKey(-1, source);
    case 1:
      return LongToStrZ(r->Poradi, 10);
    case 2:
      return SelectionHashKey(r->Hash);
    case 3:
      return r->KlicSel;
    default:
      return {};
  }
}

bool TSelectionFile::FindMark(std::int32_t markedRecNo, std::int32_t& recNo) {
  // Index 2 holds Hash as LongToStrZ(Hash, 10), so the marked number is turned into that same text
  // before the search.
  return FindKey(2, recNo, SelectionHashKey(markedRecNo));
}

void SelectionKeyOf(const void* record, Str& key) {
  key = static_cast<const TSelectionRec*>(record)->KlicSel;
}

}  // namespace qir
