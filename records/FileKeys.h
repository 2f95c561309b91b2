// Index keys by file code.
//
// Every index of a data file holds, for each record, a key composed from the
// record's fields: CollationKey texts, numbers with leading zeros, dates as
// yyyymmdd and document-identification order keys. The suite's other modules
// read and write the same tables and search them with keys built the same
// way, so each composition is a stored format, exact to the character.
//
// BuildFileKey composes the key of one index from a record buffer. Fields of
// the records that the field dictionary describes are found by name in the
// record's field list; the files of the suite's other modules, which have no
// description here, are read by byte position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Str.h"
#include "records/Files.h"

namespace qir {

// The key that the single carriage return stands for: no such index.
inline constexpr char kNoIndexKey = '\r';

// The key of index `index` of a record of file `code` (its first 4
// characters count, in any letter case; any code beginning with "Roz" is the
// chart of accounts). Index -1 normalises a typed text for comparison with
// stored keys: `record` then points at a bounded text (a ShortStr) and the
// key is its CollationKey over its own length, whatever the code. An index
// that the file does not key, index 0, an unknown code or no record give the
// one-character key kNoIndexKey.
Str BuildFileKey(std::string_view code, std::int16_t index, const void* record);
// Whether the key of index `index` of file `code` may be built from the field
// named `field`: false only when its composition names its fields and that
// one is not among them (or the file keys no such index).
bool FileKeyReadsField(std::string_view code, std::int16_t index, std::string_view field);

// A data file of a code that the record index describes: the record, title
// and length of its index row, the key table of the key catalogue, and the
// keys of BuildFileKey. The file types of the code lists, documents and
// invoices that have no type of their own use it. `code` is the file code
// (the chart passes its run-time code, "Roz" + letter); `directory` is the
// folder the table lies in (the fiscal-year directory of its data path). The
// table is named by the code followed by FiscalYearDirName. Not for the job
// sheets, goods categories and dealers (ZaPo, SKTG, SDEA), whose own file
// types build their keys.
class tKeyedFile : public tSoubor {
 public:
  tKeyedFile(std::string_view code, std::string_view directory);

  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  Str BuildKey(std::int16_t index, const void* source) override;
  bool KeyReadsField(std::int16_t index, std::string_view field) override;

  std::string_view Code() const { return code_.view(); }

 private:
  str4 code_;
  Str directory_;
};

}  // namespace qir
