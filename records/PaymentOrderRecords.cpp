/*
 * Fixes the binary layout of the four payment records and lists three of them in the record index.
 * The static_asserts pin each record's total size and field count, and the QIR_FIELD_AT lines
 * place chosen fields at stated byte positions spread over each record, so a changed width in the
 * header stops the build. Each Describe function only forwards to DescribeRecordFields for its
 * type, and the index rows hand those functions to the readers of the index.
 */
#include "records/PaymentOrderRecords.h"

#include "base/Cp1250.h"

namespace qir {

// 49 entries in the header give 52 fields because ADRESA_BANKY is a group of four (1..4): 48 + 4 =
// 52.
static_assert(sizeof(TPaymentOrderRec) == 878 && kFieldCount<TPaymentOrderRec> == 52);
QIR_FIELD_AT(TPaymentOrderRec, KOD_BANKY_ODB, 86);
QIR_FIELD_AT(TPaymentOrderRec, UHRADA, 201);
QIR_FIELD_AT(TPaymentOrderRec, BS_DOD, 262);
QIR_FIELD_AT(TPaymentOrderRec, KONST_S, 334);
QIR_FIELD_AT(TPaymentOrderRec, ZVL_DISP, 351);
QIR_FIELD_AT(TPaymentOrderRec, IMPORT_BANKA, 356);
QIR_FIELD_AT(TPaymentOrderRec, DATUM_BANKA, 357);
QIR_FIELD_AT(TPaymentOrderRec, FORMULAR, 379);
QIR_FIELD_AT(TPaymentOrderRec, UHRADA_CIZI_MENA, 432);
QIR_FIELD_AT(TPaymentOrderRec, ADRESA_BANKY, 471);
// The 181 bytes from ADRESA_BANKY at 471 to IBAN at 652 hold the four address lines,
// KONTAKTNI_OSOBA and UHRADA_VYLOH.
QIR_FIELD_AT(TPaymentOrderRec, IBAN, 652);
QIR_FIELD_AT(TPaymentOrderRec, SWIFT, 695);
QIR_FIELD_AT(TPaymentOrderRec, DIC_UCTU_VE_PROSPECH, 851);
QIR_FIELD_AT(TPaymentOrderRec, MATCH_CODE_DOD, 867);

// 56 fields are the 4 own fields plus the 52 of the embedded TPaymentOrderRec, and 970 = 92 + 878.
static_assert(sizeof(TPaymentOrderValueRec) == 970 && kFieldCount<TPaymentOrderValueRec> == 56);
QIR_FIELD_AT(TPaymentOrderValueRec, Hodnota, 11);
QIR_FIELD_AT(TPaymentOrderValueRec, B, 92);
// 959 = 92 (start of B) + 867 (MATCH_CODE_DOD within TPaymentOrderRec).
QIR_FIELD_AT(TPaymentOrderValueRec, B.MATCH_CODE_DOD, 959);

static_assert(sizeof(TBankCaseRecord) == 86 && kFieldCount<TBankCaseRecord> == 10);
QIR_FIELD_AT(TBankCaseRecord, KOD_BANKY, 74);
QIR_FIELD_AT(TBankCaseRecord, KONST_S, 81);

static_assert(sizeof(TPaymentTitleRecord) == 63 && kFieldCount<TPaymentTitleRecord> == 2);

void DescribePaymentOrderFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TPaymentOrderRec>(prefix, file);
}
void DescribePaymentOrderValueFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TPaymentOrderValueRec>(prefix, file);
}
void DescribeBankCaseFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TBankCaseRecord>(prefix, file);
}
void DescribePaymentTitleFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TPaymentTitleRecord>(prefix, file);
}

// The field counts and record lengths here repeat the static_asserts above and must change
// together with them.
const tRecordIndexRows kPaymentOrderRecordRows{
    {"BaPr", "TBankCaseRecord", "Číselník bankovních případů"_w, 10, 86, 2, DescribeBankCaseFields},
    {"LBPT", "TPaymentTitleRecord", "Číselník platebních titulů"_w, 2, 63, 1, DescribePaymentTitleFields},
    {"LBPU", "TPaymentOrderRec", "Soubor příkazů k úhradě"_w, 52, 878, 4, DescribePaymentOrderFields},
};

}  // namespace qir
