// The data columns of a record table, field by field: where each field lies
// in the record buffer and how its value moves between the buffer and the
// table's column, as the record layer lays records out (records/Files.h: a
// buffer holds the fields end to end in field-list order; texts are UTF-8
// TEXT, numbers INTEGER or REAL, booleans 0 or 1, memos TEXT).
//
// The print jobs copy a record file into a table file of its own with it,
// and the user SQL reads a changed row back into a record to build its keys.
#pragma once

#include <string>
#include <vector>

#include "records/Files.h"

struct sqlite3_stmt;

namespace qir {

struct tRecordColumn {
  std::string Name;  // UTF-8, as the table's column
  tColumnType Type = tColumnType::None;
  int Offset = 0;  // in the record buffer
  int Width = 0;   // bytes in the buffer
  int Field = 0;   // index in the field list
};

// The columns of a field list, in field order; a field of an unknown type
// gives an empty list.
std::vector<tRecordColumn> RecordColumnsOf(const tFieldList& fields);

// The SQL column type of a field ("TEXT", "INTEGER", "REAL").
const char* SqlTypeOf(const tRecordColumn& column);

// The field's value in the buffer bound to parameter `param` (memos: NULL).
void BindRecordValue(sqlite3_stmt* statement, int param, const tRecordColumn& column, const void* buffer);
// The value of result column `col` stored into the field in the buffer
// (memos are left as they are; a NULL is empty or 0).
void ReadRecordValue(sqlite3_stmt* statement, int col, const tRecordColumn& column, void* buffer);

}  // namespace qir
