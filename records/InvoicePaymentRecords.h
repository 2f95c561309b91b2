// The payments of invoices and the settlements of advances: one record per
// payment of an issued invoice (FaUF) or of a received invoice (LFUF), and
// one per advance invoice settled into an ordinary issued invoice (FaZF).
// The statement posting writes the payments; the invoice headers' paid and
// unpaid amounts are recomputed from them.
#pragma once

#include "records/FieldDict.h"
#include "records/Groups.h"
#include "records/RecordIndex.h"

namespace qir {

#define QIR_TIssuedInvoicePaymentRec(X)                           \
  X(FIELD, IdentifikaceFa, "IdentifikaceFa", STR<20>)             \
  X(FIELD, CisloFa, "CisloFa", STR<10>)                           \
  X(FIELD, IdentifikaceUD, "IdentifikaceUD", STR<20>)             \
  X(FIELD, RadekUD, "RadekUD", LONGINT)                           \
  X(FIELD, Uhrada, "Uhrada", DOUBLE)                              \
  X(FIELD, Datum, "Datum", STR<10>)                               \
  X(FIELD, DRUH_VSTUPU, "DRUH_VSTUPU", BYTE)                      \
  X(FIELD, VS, "VS", STR<10>)                                     \
  X(FIELD, DRUH_UHRADY, "DRUH_UHRADY", BYTE)                      \
  X(FIELD, MENA, "MENA", STR<3>)                                  \
  X(FIELD, UHRADA_MENA, "UHRADA_MENA", DOUBLE)                    \
  X(FIELD, TYP, "TYP", BYTE)                                      \
  X(FIELD, ODBERATEL_MATCH_CODE, "ODBERATEL_MATCH_CODE", STR<10>) \
  X(FIELD, ODBERATEL_NAZ_FIRM1, "ODBERATEL_NAZ_FIRM1", STR<30>)   \
  X(FIELD, DATUM_VYSTAVENI_DD, "DATUM_VYSTAVENI_DD", STR<10>)     \
  X(GROUP, DD_ZFa, "DD_ZFa_", tPaymentVatGroup)
QIR_RECORD(TIssuedInvoicePaymentRec, QIR_TIssuedInvoicePaymentRec);

// The same fields as the issued-invoice payment in upper case, with a leading
// `STATUS`, a 15-character invoice number and the supplier for the customer.
#define QIR_TReceivedInvoicePaymentRec(X)                         \
  X(FIELD, STATUS, "STATUS", LONGINT)                             \
  X(FIELD, IDENTIFIKACE_FA, "IDENTIFIKACE_FA", STR<20>)           \
  X(FIELD, CISLO_FA, "CISLO_FA", STR<15>)                         \
  X(FIELD, IDENTIFIKACE_UD, "IDENTIFIKACE_UD", STR<20>)           \
  X(FIELD, RADEK_UD, "RADEK_UD", LONGINT)                         \
  X(FIELD, UHRADA, "UHRADA", DOUBLE)                              \
  X(FIELD, DATUM, "DATUM", STR<10>)                               \
  X(FIELD, DRUH_VSTUPU, "DRUH_VSTUPU", BYTE)                      \
  X(FIELD, VS, "VS", STR<10>)                                     \
  X(FIELD, DRUH_UHRADY, "DRUH_UHRADY", BYTE)                      \
  X(FIELD, MENA, "MENA", STR<3>)                                  \
  X(FIELD, UHRADA_MENA, "UHRADA_MENA", DOUBLE)                    \
  X(FIELD, TYP, "TYP", BYTE)                                      \
  X(FIELD, DODAVATEL_MATCH_CODE, "DODAVATEL_MATCH_CODE", STR<10>) \
  X(FIELD, DODAVATEL_NAZ_FIRM1, "DODAVATEL_NAZ_FIRM1", STR<30>)   \
  X(FIELD, DATUM_VYSTAVENI_DD, "DATUM_VYSTAVENI_DD", STR<10>)     \
  X(GROUP, DD_ZFa, "DD_ZFa_", tPaymentVatGroup)
QIR_RECORD(TReceivedInvoicePaymentRec, QIR_TReceivedInvoicePaymentRec);

#define QIR_TAdvanceSettlementRec(X)                    \
  X(FIELD, IdentifikaceFa, "IdentifikaceFa", STR<15>)   \
  X(FIELD, HS, "HS", STR<18>)                           \
  X(FIELD, Partner, "Partner", STR<10>)                 \
  X(FIELD, CisloFa, "CisloFa", STR<10>)                 \
  X(FIELD, Datum, "Datum", STR<10>)                     \
  X(FIELD, IdentifikaceZFa, "IdentifikaceZFa", STR<15>) \
  X(FIELD, VS, "VS", STR<10>)                           \
  X(FIELD, KnihaZalFa, "KnihaZalFa", WORD)              \
  X(FIELD, Zaloha, "Zaloha", DOUBLE)                    \
  X(FIELD, Mena, "Mena", STR<3>)                        \
  X(FIELD, Druh_vstupu, "Druh_vstupu", BYTE)            \
  X(FIELD, DokladUhrady, "DokladUhrady", STR<15>)       \
  X(FIELD, RadekUhrady, "RadekUhrady", LONGINT)         \
  X(GROUP, Zapocet, "Zapocet_", tAdvanceSettlementVatGroup)
QIR_RECORD(TAdvanceSettlementRec, QIR_TAdvanceSettlementRec);

void DescribeIssuedInvoicePaymentFields(std::string_view prefix, tSoubor& file);
void DescribeReceivedInvoicePaymentFields(std::string_view prefix, tSoubor& file);
void DescribeIssuedInvoiceAdvanceFields(std::string_view prefix, tSoubor& file);

extern const tRecordIndexRows kInvoicePaymentRecordRows;

}  // namespace qir
