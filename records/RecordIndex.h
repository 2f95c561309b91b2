// The record index: for each data file whose record the field dictionary
// describes, the file code, the record type, the title, the field count, the
// record length, the key count and the description routine.
//
// Each record unit registers its own rows with one namespace-scope object:
//
//   const tRecordIndexRows kCodeListRecordRows{
//       {"BANK", "TBankRecord", "Číselník bankovních ústavů"_w, 4, 185, 3, DescribeBankFields},
//   };
//
// and exports that object in its header, so that a program or test that uses
// the rows links the unit (a static library drops units nobody refers to).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "records/FieldDict.h"

namespace qir {

struct tRecordIndexRow {
  std::string_view Code;    // file code; "Roz" for the chart, "Roz" + letter
  std::string_view Record;  // record type
  std::string_view Title;   // windows-1250
  int Fields = 0;
  std::int32_t Length = 0;
  int Keys = 0;
  tDescribeRoutine Describe = nullptr;
};

class tRecordIndexRows {
 public:
  tRecordIndexRows(std::initializer_list<tRecordIndexRow> rows);
  tRecordIndexRows(const tRecordIndexRows&) = delete;
  tRecordIndexRows& operator=(const tRecordIndexRows&) = delete;
  std::span<const tRecordIndexRow> Rows() const { return rows_; }

 private:
  std::vector<tRecordIndexRow> rows_;
};

// Every row registered by the units linked into the program, in order of
// registration.
std::vector<tRecordIndexRow> RegisteredRecords();

// The row of a file code (first 4 characters, any letter case; any
// "Roz" + letter finds the chart), or nullptr.
const tRecordIndexRow* FindRecordIndexRow(std::string_view code);

}  // namespace qir
