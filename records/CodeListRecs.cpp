/*
 * Fixes the 185-byte, 4-field bank record, whose offsets 2, 53 and 84 follow from the 2-byte KOD
 * and strings of 51 and 31 bytes. It registers the record as file BANK.
 */
#include "records/CodeListRecs.h"

#include "base/Cp1250.h"

namespace qir {

static_assert(sizeof(TBankRecord) == 185 && kFieldCount<TBankRecord> == 4);
QIR_FIELD_AT(TBankRecord, NAZEV, 2);
QIR_FIELD_AT(TBankRecord, SWIFT, 53);
QIR_FIELD_AT(TBankRecord, POPIS, 84);

void DescribeBankFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TBankRecord>(prefix, file);
}

const tRecordIndexRows kBankRecordRows{
    {"BANK", "TBankRecord", "Číselník bankovních ústavů"_w, 4, 185, 3, DescribeBankFields},
};

}  // namespace qir
