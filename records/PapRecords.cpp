/*
 * Pins the byte layouts of the PAP row and transaction-code records, gives each a routine that
 * describes its fields to a file, and registers both in kPapRecordRows.
 */
#include "records/PapRecords.h"

#include "base/Cp1250.h"

namespace qir {

// 191 fields: nine single fields, nine runs of 20, then two more. The offsets grow 0 + 11 + 1 + 2
// + 151 up to 165, and FILLER ends the record at 351 + 251 = 602.
static_assert(sizeof(TPapRowRecord) == 602 && kFieldCount<TPapRowRecord> == 191);
QIR_FIELD_AT(TPapRowRecord, VYKAZ_I_II_III, 11);
QIR_FIELD_AT(TPapRowRecord, RADEK, 12);
QIR_FIELD_AT(TPapRowRecord, POPIS, 14);
QIR_FIELD_AT(TPapRowRecord, PARTNER, 165);
QIR_FIELD_AT(TPapRowRecord, CojePartner, 166);
QIR_FIELD_AT(TPapRowRecord, PARTNER2, 167);
QIR_FIELD_AT(TPapRowRecord, KOD, 168);
QIR_FIELD_AT(TPapRowRecord, X_BezObratu, 169);
QIR_FIELD_AT(TPapRowRecord, VYKAZY, 170);
QIR_FIELD_AT(TPapRowRecord, MD01, 190);
QIR_FIELD_AT(TPapRowRecord, DAL51, 210);
QIR_FIELD_AT(TPapRowRecord, MD_NETESTP01, 230);
QIR_FIELD_AT(TPapRowRecord, DAL_NETESTP51, 250);
// The last member of the byte run that starts at 250 sits at 269, so the twenty one-byte members
// are contiguous.
QIR_FIELD_AT(TPapRowRecord, DAL_NETESTP51[19], 269);
QIR_FIELD_AT(TPapRowRecord, MD21, 270);
QIR_FIELD_AT(TPapRowRecord, DAL71, 290);
QIR_FIELD_AT(TPapRowRecord, MD_NETESTP21, 310);
QIR_FIELD_AT(TPapRowRecord, DAL_NETESTP71, 330);
QIR_FIELD_AT(TPapRowRecord, Konsolidace, 350);
QIR_FIELD_AT(TPapRowRecord, FILLER, 351);

// Kod takes 4 bytes, Nazev 101 bytes up to 105, and FILLER_STR the last 256 bytes, from 110 to
// 366.
static_assert(sizeof(TPapTransactionCodeRecord) == 366 && kFieldCount<TPapTransactionCodeRecord> == 5);
QIR_FIELD_AT(TPapTransactionCodeRecord, Nazev, 4);
QIR_FIELD_AT(TPapTransactionCodeRecord, PARTNER2, 105);
QIR_FIELD_AT(TPapTransactionCodeRecord, FILLER_LONG, 106);
QIR_FIELD_AT(TPapTransactionCodeRecord, FILLER_STR, 110);

void DescribePapStatementFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TPapRowRecord>(prefix, file);
}
void DescribePapTransactionCodeFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TPapTransactionCodeRecord>(prefix, file);
}

// Field counts and record lengths repeat the static asserts above, and both record lengths match
// the key catalogue's entries for UAPV and UKod.
const tRecordIndexRows kPapRecordRows{
    {"UAPV", "TPapRowRecord", "Číselník PAP pro výkazy (pomocný analytický přehled)"_w, 191, 602, 3,
     DescribePapStatementFields},
    {"UKod", "TPapTransactionCodeRecord", "Číselník kódů transakce pro PAP (pomocný analytický přehled)"_w, 5,
     366, 2, DescribePapTransactionCodeFields},
};

}  // namespace qir
