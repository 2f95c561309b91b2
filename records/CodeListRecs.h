// The code list of banks.
#pragma once

#include "records/FieldDict.h"
#include "records/RecordIndex.h"

namespace qir {

#define QIR_TBankRecord(X)          \
  X(FIELD, KOD, "KOD", WORD)        \
  X(FIELD, NAZEV, "NAZEV", STR<50>) \
  X(FIELD, SWIFT, "SWIFT", STR<30>) \
  X(FIELD, POPIS, "POPIS", STR<100>)
// A WORD code and three strings of 51, 31 and 101 bytes make 185 bytes. DescribeBankFields serves
// kBankRecordRows.
QIR_RECORD(TBankRecord, QIR_TBankRecord);

void DescribeBankFields(std::string_view prefix, tSoubor& file);

extern const tRecordIndexRows kBankRecordRows;

}  // namespace qir
