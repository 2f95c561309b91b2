/*
 * Checks the byte sizes and field counts of the five cash-desk record layouts from
 * CashDeskRecords.h, gives member offsets through QIR_FIELD_AT, and builds kCashDeskRecordRows
 * from them. Each Describe function only forwards its prefix and tSoubor to DescribeRecordFields
 * for one record type. The rows pair those functions with the record code, type name, description
 * and the asserted field count and size.
 */
#include "records/CashDeskRecords.h"

#include <cstdint>
#include <type_traits>

#include "base/Cp1250.h"

namespace qir {

static_assert(sizeof(TCashDeskRecord) == 2171 && kFieldCount<TCashDeskRecord> == 95);
QIR_FIELD_AT(TCashDeskRecord, DphP, 109);
QIR_FIELD_AT(TCashDeskRecord, DphV, 121);
QIR_FIELD_AT(TCashDeskRecord, Prava, 161);
QIR_FIELD_AT(TCashDeskRecord, DphZaoN, 253);
QIR_FIELD_AT(TCashDeskRecord, DphZaoV, 265);
QIR_FIELD_AT(TCashDeskRecord, Rezerva, 278);
QIR_FIELD_AT(TCashDeskRecord, Moje_MATCH_CODE, 794);
QIR_FIELD_AT(TCashDeskRecord, TiskovyFormularPPD, 811);
QIR_FIELD_AT(TCashDeskRecord, TiskovyFormularPreviewPPD, 1332);
QIR_FIELD_AT(TCashDeskRecord, Cislo_provoz, 1588);
QIR_FIELD_AT(TCashDeskRecord, Cert_heslo, 1848);
QIR_FIELD_AT(TCashDeskRecord, Fisk_server, 1912);
QIR_FIELD_AT(TCashDeskRecord, KorespondujiciPokladna, 2169);
// Cislo_provoz is declared INTEGER, and this pins that type to a 32-bit integer, matching the 4
// bytes from 1588 to Cert_jmeno, which with its 256 bytes ends at the asserted 1848.
static_assert(std::is_same_v<decltype(TCashDeskRecord::Cislo_provoz), std::int32_t>);

// 81 fields: 67 single fields, 6 from the 3 Sazby blocks of 2, 3 Pouzit_zboz and 5 DOKUMENTY.
static_assert(sizeof(TCashDocHeaderRec) == 1895 && kFieldCount<TCashDocHeaderRec> == 81);
QIR_FIELD_AT(TCashDocHeaderRec, Ucel_Platby, 263);
QIR_FIELD_AT(TCashDocHeaderRec, Pokladna, 547);
QIR_FIELD_AT(TCashDocHeaderRec, Moje_MATCH_CODE, 632);
QIR_FIELD_AT(TCashDocHeaderRec, PLATBA_PREDEM_KLIC, 794);
QIR_FIELD_AT(TCashDocHeaderRec, FIK, 836);
QIR_FIELD_AT(TCashDocHeaderRec, PKP2, 1094);
QIR_FIELD_AT(TCashDocHeaderRec, Zakl_nepodl_DPH, 1270);
QIR_FIELD_AT(TCashDocHeaderRec, Sazby, 1278);
QIR_FIELD_AT(TCashDocHeaderRec, Cest_sluz, 1326);
QIR_FIELD_AT(TCashDocHeaderRec, Pouzit_zboz, 1334);
QIR_FIELD_AT(TCashDocHeaderRec, DIC_poverujiciho, 1374);
QIR_FIELD_AT(TCashDocHeaderRec, DOKUMENTY, 1390);

static_assert(sizeof(TCashDocLineRec) == 594 && kFieldCount<TCashDocLineRec> == 59);
QIR_FIELD_AT(TCashDocLineRec, UR, 22);
QIR_FIELD_AT(TCashDocLineRec, TextRadku, 256);
QIR_FIELD_AT(TCashDocLineRec, PP, 366);
QIR_FIELD_AT(TCashDocLineRec, DANOVY_DOKLAD_PLATBY_ZALO, 402);
QIR_FIELD_AT(TCashDocLineRec, PDP_Nazev, 474);
QIR_FIELD_AT(TCashDocLineRec, PDP_KoefMJ, 586);

// Rezerva, an untagged tReserveGroup, spans 678 - 162 = 516 bytes here, the same as in
// TCashDeskRecord (794 - 278).
static_assert(sizeof(TCashCaseRecord) == 680 && kFieldCount<TCashCaseRecord> == 22);
QIR_FIELD_AT(TCashCaseRecord, Zuctuj, 92);
QIR_FIELD_AT(TCashCaseRecord, PasmoDPH, 100);
QIR_FIELD_AT(TCashCaseRecord, Rezerva, 162);
QIR_FIELD_AT(TCashCaseRecord, urceno_cerp_zust, 678);

// 4 bytes of LONGINT plus 51 of STR<50> make 55.
static_assert(sizeof(TPaymentPurposeRecord) == 55 && kFieldCount<TPaymentPurposeRecord> == 2);

void DescribeCashDeskFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TCashDeskRecord>(prefix, file);
}
void DescribeCashDocHeaderFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TCashDocHeaderRec>(prefix, file);
}
void DescribeCashDocLineFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TCashDocLineRec>(prefix, file);
}
void DescribeCashCaseFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TCashCaseRecord>(prefix, file);
}
void DescribePaymentPurposeFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TPaymentPurposeRecord>(prefix, file);
}

// The 95 and 2171 of POKL, like the counts and sizes of the other rows, equal the static_assert
// values above.
const tRecordIndexRows kCashDeskRecordRows{
    {"PCUP", "TPaymentPurposeRecord", "Číselník účelů plateb"_w, 2, 55, 2, DescribePaymentPurposeFields},
    {"PDHl", "TCashDocHeaderRec", "Soubor záhlaví pokladních dokladů"_w, 81, 1895, 4,
     DescribeCashDocHeaderFields},
    {"PDPo", "TCashDocLineRec", "Soubor řádků pokladních dokladů"_w, 59, 594, 1, DescribeCashDocLineFields},
    {"POKL", "TCashDeskRecord", "Číselník pokladen"_w, 95, 2171, 1, DescribeCashDeskFields},
    {"POPr", "TCashCaseRecord", "Číselník pokladních případů"_w, 22, 680, 2, DescribeCashCaseFields},
};

}  // namespace qir
