/*
 * Describes the layouts, names and keys of the two statement work files. The record layouts are
 * checked at compile time, so a change in the field macros that moves the stored bytes fails the
 * build. DefineFile starts from the defaults of DefineNoFile, then places the file in the work
 * directory under a name reserved once per object. BuildKey builds key 1 with the exported key
 * functions, passes -1 to the base class and gives other indexes an empty key.
 */
#include "bank/formats/StatementFiles.h"

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "records/Paths.h"

namespace qir {

// The sizes and field counts are pinned, together with the offsets of a few fields in each record;
// the files depend on this stored layout.
static_assert(sizeof(TStatementHeaderRec) == 110 && kFieldCount<TStatementHeaderRec> == 11);
QIR_FIELD_AT(TStatementHeaderRec, ZKR_NAZ, 25);
QIR_FIELD_AT(TStatementHeaderRec, DATUM_POSL_ZUST, 88);
static_assert(sizeof(TStatementLineRec) == 205 && kFieldCount<TStatementLineRec> == 15);
QIR_FIELD_AT(TStatementLineRec, CASTKA, 96);
QIR_FIELD_AT(TStatementLineRec, DoplnKlic, 154);

namespace {

// The table's name: the 8-character file name that MakeTempFileName reserved.
Str ReservedName(Str& reserved, std::string_view stem) {
  // Only the first call reserves a name; every later DefineFile of the same object reuses it.
  if (reserved.empty()) reserved = MakeTempFileName(WorkDir, stem);
  const std::size_t cut = reserved.view().find_last_of("\\/");
  // Only the part after the last slash or backslash is kept, so "dir\X" gives "X".
  return cut == std::string_view::npos ? reserved : Str(reserved.view().substr(cut + 1));
}

}  // namespace

Str StatementHeaderKey(const TStatementHeaderRec& header) {
  // 18 + 4 = 22 characters, or 23 once the statement number reaches 10000; key 1 is 23 long for
  // that reason.
  return PadRight(header.CISLO_UCTU, 18) + WordToStrZ(header.CISLO_VYPISU, 4);
}

Str StatementLineKey(const TStatementLineRec& line) {
  // At most 18 + 5 + 50 + 5 = 78 characters when DoplnKlic fills all 50, well within the 255 of
  // key 1.
  return PadRight(line.CISLO_UCTU_1, 18) + WordToStrZ(line.CISLO_VYPISU, 4) + line.DoplnKlic +
         WordToStrZ(line.RADEK, 4);
}

void TStatementHeaderFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                      std::uint8_t& keyCount, tKeyTable& keys) {
  // The defaults come first, and the lines below override only what these files need.
  DefineNoFile(name, description, recordLength, keyCount, keys);
  YearDir = WorkDir;
  name = ReservedName(reserved_, "BH");
  description = "Pracovní soubor hlaviček bankovních výpisů"_w;
  recordLength = sizeof(TStatementHeaderRec);
  keyCount = 1;
  keys[1].Length = 23;  // five-digit statement numbers keep every digit
  DescribeRecordFields<TStatementHeaderRec>({}, *this);
}

Str TStatementHeaderFile::BuildKey(std::int16_t index, const void* source) {
  if (index == 1) return StatementHeaderKey(*static_cast<const TStatementHeaderRec*>(source));
  // Any index other than 1 and -1 gets an empty key.
  return index == -1 ? tSoubor::BuildKey(index, source) : Str();
}

void TStatementLineFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                    std::uint8_t& keyCount, tKeyTable& keys) {
  DefineNoFile(name, description, recordLength, keyCount, keys);
  YearDir = WorkDir;
  name = ReservedName(reserved_, "BR");
  description = "Pracovní soubor řádků bankovních výpisů"_w;
  recordLength = sizeof(TStatementLineRec);
  keyCount = 1;
  keys[1].Length = 255;
  DescribeRecordFields<TStatementLineRec>({}, *this);
}

Str TStatementLineFile::BuildKey(std::int16_t index, const void* source) {
  if (index == 1) return StatementLineKey(*static_cast<const TStatementLineRec*>(source));
  return index == -1 ? tSoubor::BuildKey(index, source) : Str();
}

}  // namespace qir
