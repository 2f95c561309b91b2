/*
 * Checks at compile time the size, field count and chosen field places of the two invoice-book
 * records. It gives each record a function that describes its fields to a tSoubor. It then lists
 * both records, with their codes, names, counts and sizes, in kInvoiceBookRecordRows.
 */
#include "records/InvoiceBookRecords.h"

#include <cstdint>
#include <type_traits>

#include "base/Cp1250.h"

namespace qir {

static_assert(sizeof(TIssuedInvoiceBookRecord) == 1818 && kFieldCount<TIssuedInvoiceBookRecord> == 129);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, ODB, 36);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, ZV, 60);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, Zao, 93);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, DPH, 100);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, Prava, 124);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, DPH_Naklad, 234);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, DPH_Vynosy, 246);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, UCET_R_N, 260);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, Rezerva, 276);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, POD, 792);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, TISK_FRM, 912);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, UvodPolozkoveCasti, 1244);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, PREVIEW_FRM, 1500);
QIR_FIELD_AT(TIssuedInvoiceBookRecord, TVAR_CISLA_DD, 1757);
// Zao is declared INTEGER in the list; this pins INTEGER to a 4-byte int32, which the asserted
// places rely on: DPH at 100 is 93 + 4 + three one-byte fields.
static_assert(std::is_same_v<decltype(TIssuedInvoiceBookRecord::Zao), std::int32_t>);

static_assert(sizeof(TReceivedInvoiceBookRecord) == 920 && kFieldCount<TReceivedInvoiceBookRecord> == 106);
QIR_FIELD_AT(TReceivedInvoiceBookRecord, DODAVATELE, 36);
QIR_FIELD_AT(TReceivedInvoiceBookRecord, DPH, 93);
QIR_FIELD_AT(TReceivedInvoiceBookRecord, KONTROLA, 105);
QIR_FIELD_AT(TReceivedInvoiceBookRecord, Prava, 118);
QIR_FIELD_AT(TReceivedInvoiceBookRecord, UCET_R_N, 219);
QIR_FIELD_AT(TReceivedInvoiceBookRecord, Rezerva, 235);
QIR_FIELD_AT(TReceivedInvoiceBookRecord, SPLATKOVY_KALENDAR, 751);
QIR_FIELD_AT(TReceivedInvoiceBookRecord, POD, 752);
QIR_FIELD_AT(TReceivedInvoiceBookRecord, TEXT_ZAOKROUHLENI, 872);
QIR_FIELD_AT(TReceivedInvoiceBookRecord, POKLADNA_CARD, 918);

void DescribeIssuedInvoiceBookFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TIssuedInvoiceBookRecord>(prefix, file);
}
void DescribeReceivedInvoiceBookFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TReceivedInvoiceBookRecord>(prefix, file);
}

// Each row repeats the field count and byte size asserted above (129 and 1818, 106 and 920), so a
// change to a record's X list means changing these numbers too. The last item of each row is the
// record's Describe function.
const tRecordIndexRows kInvoiceBookRecordRows{
    {"FKFV", "TIssuedInvoiceBookRecord", "Číselník knih faktur vydaných"_w, 129, 1818, 1,
     DescribeIssuedInvoiceBookFields},
    {"LKFD", "TReceivedInvoiceBookRecord", "Číselník knih faktur došlých"_w, 106, 920, 1,
     DescribeReceivedInvoiceBookFields},
};

}  // namespace qir
