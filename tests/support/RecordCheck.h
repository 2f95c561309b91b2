// The one check of the record index: every row's description routine
// registers as many fields as the row says, in a buffer of the row's length;
// the row agrees with the key catalogue; the structure check passes; no two
// field names are equal ignoring case; and the table created from the row has
// W_INDEX_PR, one key column per key, W_LOCKREC and then exactly the fields,
// in order.
//
// A record unit's test runs it over the unit's rows:
//   TEST(CodeListRecs, RecordsMatchTheirIndexRows) { test::ExpectRecordsSound(kBankRecordRows.Rows()); }
#pragma once

#include <span>
#include <string>
#include <vector>

#include "records/Files.h"
#include "records/RecordIndex.h"

namespace qir::test {

// A file defined by an index row (code, title, length, keys from the
// catalogue, fields from the description routine called with `prefix`).
class tIndexRowFile : public tSoubor {
 public:
  explicit tIndexRowFile(const tRecordIndexRow& row, std::string_view prefix = {})
      : row_(row), prefix_(prefix) {}
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;

 private:
  tRecordIndexRow row_;
  std::string prefix_;
};

// The fields that a description routine registers under a prefix.
tFieldList DescribedFields(tDescribeRoutine describe, std::string_view prefix = {});
// Their names, UTF-8, in order.
std::vector<std::string> DescribedNames(tDescribeRoutine describe, std::string_view prefix = {});
// Sum of the widths of a field list.
int RecordWidth(const tFieldList& fields);
// Position of a field (UTF-8 name) in a list: its number from 0 and its
// offset in the record buffer; {-1, -1} when the list has no such field.
struct tFieldPlace {
  int index = -1;
  int offset = -1;
  bool operator==(const tFieldPlace&) const = default;
};
tFieldPlace PlaceOf(const tFieldList& fields, std::string_view name);

// The check above, one SCOPED_TRACE per row.
void ExpectRecordsSound(std::span<const tRecordIndexRow> rows);

// Where a field lands in the record buffer, with its type name; `record`
// names the case in a failure.
struct tFieldOffset {
  const char* record;
  tDescribeRoutine describe;
  const char* field;
  int offset;
  const char* type;
};
// Each field is registered at its offset with its type, one SCOPED_TRACE per case.
void ExpectFieldOffsets(std::span<const tFieldOffset> cases);

// The field at a position of the registered list: its name, type name and
// offset in the record buffer.
struct tFieldAt {
  const char* name;
  tDescribeRoutine describe;
  int index;
  const char* field;
  const char* typeName;
  int offset;
};
void ExpectFieldsAt(std::span<const tFieldAt> rows);

}  // namespace qir::test
