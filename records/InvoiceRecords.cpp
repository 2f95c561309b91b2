/*
 * Pins the packed byte layout of the eight invoicing and liquidation records at compile time with
 * total sizes, field counts, chosen member offsets and member types. It then wraps
 * DescribeRecordFields for each record in a plain function and collects the files FAFP to LSPK in
 * one row table. Each offset is the packed sum of the members before it, so any edit to the
 * X-lists in InvoiceRecords.h that moves a later field trips these asserts.
 */
#include "records/InvoiceRecords.h"

#include <cstdint>
#include <type_traits>

#include "base/Cp1250.h"

namespace qir {

// Offsets follow the packed sizes: ODB1a at 409 is Partner's 398 plus the 11 bytes of a STR<10>,
// and DIC_ODB spans 382 to 398, so a DIC_STR takes 16 bytes.
static_assert(sizeof(TIssuedInvoiceHeaderRec) == 2940 && kFieldCount<TIssuedInvoiceHeaderRec> == 115);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, DIC_ODB, 382);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, Partner, 398);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, ODB1a, 409);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, ODB2, 502);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, ODB_MESTO, 533);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, ODB_PSC, 559);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, PoslUpominka, 902);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, Upominky, 903);
// The reminders group with its empty tag fills 1100 bytes, from 903 up to CastkaCelkem at 2003.
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, CastkaCelkem, 2003);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, NezaplacenaCastka, 2011);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, NazevMeny, 2019);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, Kurz, 2023);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, MnozstviKurzu, 2031);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, ExportOut, 2044);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, CASTKA_PRIKAZU, 2105);
// KR is 27 bytes here (2113 to 2140), the same as in LFHL (803 to 830).
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, KR, 2113);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, NEZAPLACENO_CIZI_MENA, 2140);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, ODB1d, 2171);
// Five 19-byte tPeriodicDue blocks take 2255 + 95 = 2350 bytes.
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, PS, 2255);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, CELKEM_BEZ_DPH, 2350);
// Five STR<100> documents of 101 bytes each end at 2939, which leaves the one-byte BOOLEAN as the
// last of the 2940 bytes.
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, DOKUMENTY, 2434);
QIR_FIELD_AT(TIssuedInvoiceHeaderRec, Nenabizet_k_zapoctu, 2939);
// The two headers differ here: a 16-bit number in FAHL, one byte in LFHL.
static_assert(std::is_same_v<decltype(TIssuedInvoiceHeaderRec::ExportOut), std::uint16_t>);

static_assert(sizeof(TIssuedInvoiceLineRec) == 395 && kFieldCount<TIssuedInvoiceLineRec> == 42);
QIR_FIELD_AT(TIssuedInvoiceLineRec, Poznamka, 128);
// UR takes 234 bytes (147 to 381), the same as VETA_UR in LFPO (103 to 337).
QIR_FIELD_AT(TIssuedInvoiceLineRec, UR, 147);
QIR_FIELD_AT(TIssuedInvoiceLineRec, ROK_DPH, 381);
QIR_FIELD_AT(TIssuedInvoiceLineRec, PASMO_DPH_K_PDP, 394);
static_assert(std::is_same_v<decltype(TIssuedInvoiceLineRec::Poznamka), std::uint8_t>);

static_assert(sizeof(TInvoiceItemRecord) == 761 && kFieldCount<TInvoiceItemRecord> == 23);
QIR_FIELD_AT(TInvoiceItemRecord, Zuctuj, 134);
QIR_FIELD_AT(TInvoiceItemRecord, Pozn, 142);
// Rezerva fills the last 516 bytes (761 − 245), equal to LCFP's 723 − 207.
QIR_FIELD_AT(TInvoiceItemRecord, Rezerva, 245);

// FP holds a complete TInvoiceItemRecord: 108 + 761 = 869 bytes and 9 + 23 = 32 fields. Any change
// to the item record therefore breaks this assert as well.
static_assert(sizeof(TInvoiceItemLineRec) == 869 && kFieldCount<TInvoiceItemLineRec> == 32);
QIR_FIELD_AT(TInvoiceItemLineRec, FP, 108);
// The nested path resolves through the item's own layout: 613 = 108 (FP) + 245 (Rezerva) + 260.
QIR_FIELD_AT(TInvoiceItemLineRec, FP.Rezerva.Filler[1].Filler_String, 613);

static_assert(sizeof(TReceivedInvoiceHeaderRec) == 1557 && kFieldCount<TReceivedInvoiceHeaderRec> == 88);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, NAZEV_MENY, 113);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, KURZ, 117);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, MATCH_DODAV, 133);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, DIC, 155);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, NAZ_FIRM_DOD, 171);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, ADR_FIRM_DOD, 264);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, MESTO_FIRM_DOD, 295);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, PSC_FIRM_DOD, 321);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, PSC_FINURAD, 597);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, CASTKA_CELKEM, 709);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, CASTKA_NEZAPL, 717);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, CASTKA_PRIKAZU, 725);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, CASTKA_UHRAD, 733);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, EXPORT_OUT, 802);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, KR, 803);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, NEZAPLACENO_CIZI_MENA, 830);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, PS, 863);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, STREDISKO, 958);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, DOKUMENTY, 1051);
QIR_FIELD_AT(TReceivedInvoiceHeaderRec, Nenabizet_k_zapoctu, 1556);
static_assert(std::is_same_v<decltype(TReceivedInvoiceHeaderRec::EXPORT_OUT), std::uint8_t>);
// The tax-office postcode is STR<6>, 7 bytes from 597 to 604, which is narrower than the 11-byte
// PSC_FIRM_DOD.
static_assert(sizeof(TReceivedInvoiceHeaderRec::PSC_FINURAD) == 7);

static_assert(sizeof(TReceivedInvoiceLineRec) == 506 && kFieldCount<TReceivedInvoiceLineRec> == 60);
QIR_FIELD_AT(TReceivedInvoiceLineRec, VETA_UR, 103);
QIR_FIELD_AT(TReceivedInvoiceLineRec, MESIC_ZDPLNENI, 337);
// The advance offset group fills 106 bytes, from 382 up to ZALOHOVA_FA at 488.
QIR_FIELD_AT(TReceivedInvoiceLineRec, ZALOHA_ZAP, 382);
QIR_FIELD_AT(TReceivedInvoiceLineRec, ZALOHOVA_FA, 488);
QIR_FIELD_AT(TReceivedInvoiceLineRec, Rozpocet_343_koef, 505);

static_assert(sizeof(TReceivedInvoiceItemRecord) == 723 && kFieldCount<TReceivedInvoiceItemRecord> == 19);
QIR_FIELD_AT(TReceivedInvoiceItemRecord, ZUCTUJ, 93);
QIR_FIELD_AT(TReceivedInvoiceItemRecord, POZN, 101);
QIR_FIELD_AT(TReceivedInvoiceItemRecord, Rezerva, 207);

// 16 + 11 + 8 + 4 = 39 for the second amount, + 8 = 47 for VS, + 11 = 58 in all.
static_assert(sizeof(TInstalmentRec) == 58 && kFieldCount<TInstalmentRec> == 6);
QIR_FIELD_AT(TInstalmentRec, PRIKAZY_K_UHRADE_KC, 39);
QIR_FIELD_AT(TInstalmentRec, VS, 47);

// Each wrapper only forwards to the template. This gives the row table a plain function with the
// one signature it stores.
void DescribeIssuedInvoiceHeaderFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TIssuedInvoiceHeaderRec>(prefix, file);
}
void DescribeIssuedInvoiceLineFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TIssuedInvoiceLineRec>(prefix, file);
}
void DescribeInvoiceItemLineFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TInvoiceItemLineRec>(prefix, file);
}
void DescribeInvoiceItemFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TInvoiceItemRecord>(prefix, file);
}
void DescribeReceivedInvoiceHeaderFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TReceivedInvoiceHeaderRec>(prefix, file);
}
void DescribeReceivedInvoiceLineFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TReceivedInvoiceLineRec>(prefix, file);
}
void DescribeReceivedInvoiceItemFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TReceivedInvoiceItemRecord>(prefix, file);
}
void DescribeInstalmentFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TInstalmentRec>(prefix, file);
}

// Each row repeats the asserted field count and byte size of its record beside the file code and
// type name. The rows are in ascending order of file code.
const tRecordIndexRows kInvoiceRecordRows{
    {"FAFP", "TInvoiceItemLineRec", "Soubor řádků fakturačních položek"_w, 32, 869, 1,
     DescribeInvoiceItemLineFields},
    {"FAHL", "TIssuedInvoiceHeaderRec", "Soubor záhlaví fakturačních dokladů"_w, 115, 2940, 7,
     DescribeIssuedInvoiceHeaderFields},
    {"FAPO", "TIssuedInvoiceLineRec", "Soubor řádků fakturačních dokladů"_w, 42, 395, 1,
     DescribeIssuedInvoiceLineFields},
    {"FCFP", "TInvoiceItemRecord", "Číselník fakturačních položek"_w, 23, 761, 2, DescribeInvoiceItemFields},
    {"LCFP", "TReceivedInvoiceItemRecord", "Číselník fakturačních položek pro likvidaci"_w, 19, 723, 2,
     DescribeReceivedInvoiceItemFields},
    {"LFHL", "TReceivedInvoiceHeaderRec", "Soubor záhlaví dokladů likvidace faktur"_w, 88, 1557, 8,
     DescribeReceivedInvoiceHeaderFields},
    {"LFPO", "TReceivedInvoiceLineRec", "Soubor řádků dokladů likvidace faktur"_w, 60, 506, 2,
     DescribeReceivedInvoiceLineFields},
    {"LSPK", "TInstalmentRec", "Splátkový kalendář faktur došlých"_w, 6, 58, 1, DescribeInstalmentFields},
};

}  // namespace qir
