/*
 * Pins the packed byte layout of the three payment and advance-settlement records at compile time
 * with total sizes, field counts and chosen member offsets. It then wraps DescribeRecordFields for
 * each record in a plain function and lists the files FaUF, FaZF and LFUF in one row table.
 */
#include "records/InvoicePaymentRecords.h"

#include "base/Cp1250.h"

namespace qir {

static_assert(sizeof(TIssuedInvoicePaymentRec) == 685 && kFieldCount<TIssuedInvoicePaymentRec> == 85);
QIR_FIELD_AT(TIssuedInvoicePaymentRec, Uhrada, 57);
QIR_FIELD_AT(TIssuedInvoicePaymentRec, UHRADA_MENA, 93);
QIR_FIELD_AT(TIssuedInvoicePaymentRec, DD_ZFa, 155);
static_assert(sizeof(TIssuedInvoicePaymentRec::CisloFa) == 11);

// Both payment records end in the same 530-byte tPaymentVatGroup (685 − 155 and 694 − 164). The
// received one is 9 bytes longer: the 4-byte STATUS plus a 16-byte instead of 11-byte invoice
// number. That moves Uhrada from 57 to UHRADA at 66.
static_assert(sizeof(TReceivedInvoicePaymentRec) == 694 && kFieldCount<TReceivedInvoicePaymentRec> == 86);
QIR_FIELD_AT(TReceivedInvoicePaymentRec, UHRADA, 66);
QIR_FIELD_AT(TReceivedInvoicePaymentRec, UHRADA_MENA, 102);
QIR_FIELD_AT(TReceivedInvoicePaymentRec, DD_ZFa, 164);
static_assert(sizeof(TReceivedInvoicePaymentRec::CISLO_FA) == 16);

static_assert(sizeof(TAdvanceSettlementRec) == 345 && kFieldCount<TAdvanceSettlementRec> == 48);
QIR_FIELD_AT(TAdvanceSettlementRec, Zaloha, 97);
QIR_FIELD_AT(TAdvanceSettlementRec, Zapocet, 130);
// This nested field ends the record, since 337 + 8 = 345.
QIR_FIELD_AT(TAdvanceSettlementRec, Zapocet.Pasmo[4].BezDPH_EUR, 337);

void DescribeIssuedInvoicePaymentFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TIssuedInvoicePaymentRec>(prefix, file);
}
void DescribeReceivedInvoicePaymentFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TReceivedInvoicePaymentRec>(prefix, file);
}
void DescribeIssuedInvoiceAdvanceFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TAdvanceSettlementRec>(prefix, file);
}

// Each row repeats the asserted field count and byte size of its record.
const tRecordIndexRows kInvoicePaymentRecordRows{
    {"FaUF", "TIssuedInvoicePaymentRec", "Soubor úhrad vydaných faktur"_w, 85, 685, 2,
     DescribeIssuedInvoicePaymentFields},
    {"FaZF", "TAdvanceSettlementRec", "Soubor záloh vydaných faktur"_w, 48, 345, 3,
     DescribeIssuedInvoiceAdvanceFields},
    {"LFUF", "TReceivedInvoicePaymentRec", "Soubor úhrad došlých faktur"_w, 86, 694, 2,
     DescribeReceivedInvoicePaymentFields},
};

}  // namespace qir
