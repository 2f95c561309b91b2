/*
 * Pins the byte layout of the note record, lists the eight kinds of notes files, and builds their
 * definitions and keys. tNotesFile::DefineFile first sets the no-file definition. For a known kind
 * it then names the table after the kind's code and fills in the record length and the single
 * unique key. BuildKey produces that key from a record through NoteKey.
 */
#include "records/NoteRecords.h"

#include <algorithm>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"

namespace qir {

// The size check and the offsets below fail the build if the record drifts from the 126-byte
// layout that the other modules read.
static_assert(sizeof(TNoteRecord) == 126 && kFieldCount<TNoteRecord> == 8);
QIR_FIELD_AT(TNoteRecord, Identifikace, 4);
QIR_FIELD_AT(TNoteRecord, Radek, 25);
QIR_FIELD_AT(TNoteRecord, Poradi, 29);
QIR_FIELD_AT(TNoteRecord, Typ, 33);
QIR_FIELD_AT(TNoteRecord, Popis, 34);
QIR_FIELD_AT(TNoteRecord, FILLER, 115);
QIR_FIELD_AT(TNoteRecord, FILLER2, 125);

namespace {

// Indexed by tNotesFile::Kind; only row 1 lives in the program directory without a year.
constexpr tNotesKind kKinds[kNotesKinds] = {
    {"POZN", "Soubor poznámek pro QIR"_w, false},
    {"POZN-zal", "Zdrojový soubor poznámek pro doklady QIR"_w, true},
    {"PPOZ", "Soubor poznámek pro pokladní doklady"_w, false},
    {"SPOZ", "Soubor poznámek pro skladové doklady"_w, false},
    {"FPOZ", "Soubor poznámek pro faktury vydané"_w, false},
    {"UPOZ", "Soubor poznámek pro modul účetnictví"_w, false},
    {"LPOZ", "Soubor poznámek pro LFD"_w, false},
    {"MPOZ", "Soubor poznámek pro majetek"_w, false},
};

// A number of the key: 0..65535 with leading zeros (the record layer
// refuses others before they are written).
Str KeyNumber(std::int32_t n) { return LongToStrZ(std::clamp<std::int32_t>(n, 0, kMaxNoteNumber), 5); }

}  // namespace

void DescribeNoteFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TNoteRecord>(prefix, file);
}

Str NoteKey(const TNoteRecord& note) {
  // 20 + 5 + 5 characters make the 30 of kNoteKeyLength: Radek 7 and Poradi 12 add "00007" and
  // "00012", and a value below 0 or above 65535 is clamped.
  return CollationKey(note.Identifikace, 20) + KeyNumber(note.Radek) + KeyNumber(note.Poradi);
}

const tNotesKind* NotesKindOf(std::uint8_t kind) { return kind < kNotesKinds ? &kKinds[kind] : nullptr; }

tNotesFile::tNotesFile(std::uint8_t kind, std::string_view directory) : Kind(kind), directory_(directory) {}

void tNotesFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                            tKeyTable& keys) {
  // For a kind beyond 7 the no-file definition is left as it is.
  DefineNoFile(name, description, recordLength, keyCount, keys);
  const tNotesKind* kind = NotesKindOf(Kind);
  if (!kind) return;
  YearDir = directory_;
  // The result is cut to 8, so a four-character code keeps four characters of the fiscal-year
  // name.
  name = kind->ProgramDirectory ? Str(kind->Code)
                                : Str((Str(kind->Code) + FiscalYearDirName).view().substr(0, 8));
  description = kind->Description;
  recordLength = sizeof(TNoteRecord);
  keyCount = 1;
  keys[1].Length = kNoteKeyLength;
  keys[1].Duplicates = 0;
  DescribeNoteFields("", *this);
}

Str tNotesFile::BuildKey(std::int16_t index, const void* source) {
  // Indexes other than 1 go to the base class.
  if (index != 1) return tSoubor::BuildKey(index, source);
  return NoteKey(*static_cast<const TNoteRecord*>(source));
}

}  // namespace qir
