// The notes files: free-text notes of the documents of every module, one
// note line per record, addressed by a document identification and a line
// number (0 for the document's header).
//
// Record (126 bytes):
//   pos  width  field
//     0      4  STATUS        record status
//     4     21  Identifikace  identification of the noted document (str20)
//    25      4  Radek         line of the document, 0 the header
//    29      4  Poradi        order of the note line within the note
//    33      1  Typ           1 a text line (stock notes also 2 to 5)
//    34     81  Popis         the text (str80)
//   115     10  FILLER        reserved (str9)
//   125      1  "FILLER2  "   reserved (the name has two trailing spaces)
//
// One key of 30 characters, unique: the CollationKey of Identifikace to 20,
// Radek and Poradi as 5 digits with leading zeros (both in 0..65535). The
// first 20 characters select a document, the first 25 one of its lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/FieldDict.h"
#include "records/Files.h"

namespace qir {

#define QIR_TNoteRecord(X)                        \
  X(FIELD, STATUS, "STATUS", LONGINT)             \
  X(FIELD, Identifikace, "Identifikace", STR<20>) \
  X(FIELD, Radek, "Radek", INTEGER)               \
  X(FIELD, Poradi, "Poradi", INTEGER)             \
  X(FIELD, Typ, "Typ", BYTE)                      \
  X(FIELD, Popis, "Popis", STR<80>)               \
  X(FIELD, FILLER, "FILLER", STR<9>)              \
  X(FIELD, FILLER2, "FILLER2  ", BYTE)
QIR_RECORD(TNoteRecord, QIR_TNoteRecord);

void DescribeNoteFields(std::string_view prefix, tSoubor& file);

// Line numbers and orders the key can hold.
inline constexpr std::int32_t kMaxNoteNumber = 65535;
inline constexpr int kNoteKeyLength = 30;
inline constexpr int kNoteLineLength = 80;

// The key of a note record.
Str NoteKey(const TNoteRecord& note);

// The kinds of notes files.
struct tNotesKind {
  std::string_view Code;         // the file code
  std::string_view Description;  // windows-1250
  bool ProgramDirectory;         // in the program directory, without the year
};
inline constexpr int kNotesKinds = 8;
// The kind's row; null for a kind beyond 7.
const tNotesKind* NotesKindOf(std::uint8_t kind);

// A notes file of a kind in a directory (the fiscal-year data directory of
// its module, or the program directory for kind 1). The table is the code
// followed by the fiscal-year string, cut to 8 characters; kind 1 has no
// year.
class tNotesFile : public tSoubor {
 public:
  tNotesFile(std::uint8_t kind, std::string_view directory);

  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  Str BuildKey(std::int16_t index, const void* source) override;

  std::uint8_t Kind;

 private:
  Str directory_;
};

}  // namespace qir
