// The records of the bank exchange: the payment-order line of LBPU, the
// order work record of the bank formats that carries a whole payment-order
// line under the prefix "B_", the bank cases of BaPr and the payment titles
// of LBPT. In the payment order "ODB" names the payer (the own account) and
// "DOD" the supplier being paid.
#pragma once

#include "records/FieldDict.h"
#include "records/RecordIndex.h"

namespace qir {

// One line of a payment order (LBPU). `DATUM_BANKA` receives the date of the
// bank file once the user confirms that the orders were sent; `ZVL_DISP` is a
// text here, unlike the 16-bit number of the address records.
#define QIR_TPaymentOrderRec(X)                                   \
  X(FIELD, STATUS, "STATUS", LONGINT)                             \
  X(FIELD, CISLO_BPU, "CISLO_BPU", STR<15>)                       \
  X(FIELD, RADEK_BPU, "RADEK_BPU", LONGINT)                       \
  X(FIELD, IDENTIFIKACE_FA, "IDENTIFIKACE_FA", STR<20>)           \
  X(FIELD, CISLO_FA, "CISLO_FA", STR<10>)                         \
  X(FIELD, MATCH_CODE_ODB, "MATCH_CODE_ODB", STR<10>)             \
  X(FIELD, BS_ODB, "BS_ODB", STR<18>)                             \
  X(FIELD, KOD_BANKY_ODB, "KOD_BANKY_ODB", WORD)                  \
  X(FIELD, NAZ_BANKY_ODB, "NAZ_BANKY_ODB", STR<50>)               \
  X(FIELD, POBOCKA_ODB, "POBOCKA_ODB", STR<50>)                   \
  X(FIELD, SPEC_SYM_ODB, "SPEC_SYM_ODB", STR<10>)                 \
  X(FIELD, UHRADA, "UHRADA", DOUBLE)                              \
  X(FIELD, DATUM_SPLATNOSTI, "DATUM_SPLATNOSTI", STR<10>)         \
  X(FIELD, DATUM_VYSTAVENI, "DATUM_VYSTAVENI", STR<10>)           \
  X(FIELD, NAZ_FIRM1_DOD, "NAZ_FIRM1_DOD", STR<30>)               \
  X(FIELD, BS_DOD, "BS_DOD", STR<18>)                             \
  X(FIELD, KOD_BANKY_DOD, "KOD_BANKY_DOD", WORD)                  \
  X(FIELD, NAZ_BANKY_DOD, "NAZ_BANKY_DOD", STR<50>)               \
  X(FIELD, KONST_S, "KONST_S", STR<4>)                            \
  X(FIELD, SPEC_SYM_DOD, "SPEC_SYM_DOD", STR<10>)                 \
  X(FIELD, POZNAMKA, "POZNAMKA", BYTE)                            \
  X(FIELD, ZVL_DISP, "ZVL_DISP", STR<4>)                          \
  X(FIELD, IMPORT_BANKA, "IMPORT_BANKA", BYTE)                    \
  X(FIELD, DATUM_BANKA, "DATUM_BANKA", STR<10>)                   \
  X(FIELD, SPLAT_DLE_FAKTURY, "SPLAT_DLE_FAKTURY", STR<10>)       \
  X(FIELD, FORMULAR, "FORMULAR", STR<30>)                         \
  X(FIELD, PLATBA_PROVEDENA, "PLATBA_PROVEDENA", WORD)            \
  X(FIELD, MENA, "MENA", STR<3>)                                  \
  X(FIELD, KURZ, "KURZ", DOUBLE)                                  \
  X(FIELD, MNOZSTVI, "MNOZSTVI", DOUBLE)                          \
  X(FIELD, UHRADA_CIZI_MENA, "UHRADA_CIZI_MENA", DOUBLE)          \
  X(FIELD, DRUH_VSTUPU, "DRUH_VSTUPU", BYTE)                      \
  X(FIELD, SPLATKOVY_KALENDAR, "SPLATKOVY_KALENDAR", STR<25>)     \
  X(FIELD, STATISTICKY_KOD, "STATISTICKY_KOD", STR<3>)            \
  X(FIELDS, ADRESA_BANKY, "ADRESA_BANKY#", STR<35>, 1, 4)         \
  X(FIELD, KONTAKTNI_OSOBA, "KONTAKTNI_OSOBA", STR<35>)           \
  X(FIELD, UHRADA_VYLOH, "UHRADA_VYLOH", BYTE)                    \
  X(FIELD, IBAN, "IBAN", STR<42>)                                 \
  X(FIELD, SWIFT, "SWIFT", STR<30>)                               \
  X(FIELD, ISO_KOD_BANKA, "ISO_KOD_BANKA", STR<2>)                \
  X(FIELD, ISO_KOD_DOD, "ISO_KOD_DOD", STR<2>)                    \
  X(FIELD, VA_MENA, "VA_MENA", STR<3>)                            \
  X(FIELD, NAZ_FIRM2_DOD, "NAZ_FIRM2_DOD", STR<30>)               \
  X(FIELD, ADR_FIRM_DOD, "ADR_FIRM_DOD", STR<30>)                 \
  X(FIELD, MESTO_FIRM_DOD, "MESTO_FIRM_DOD", STR<25>)             \
  X(FIELD, PSC_FIRM_DOD, "PSC_FIRM_DOD", STR<10>)                 \
  X(FIELD, CISLO_BPU_KUMULACE, "CISLO_BPU_KUMULACE", STR<15>)     \
  X(FIELD, DIC_UCTU_VE_PROSPECH, "DIC_UCTU_VE_PROSPECH", DIC_STR) \
  X(FIELD, MATCH_CODE_DOD, "MATCH_CODE_DOD", STR<10>)
QIR_RECORD(TPaymentOrderRec, QIR_TPaymentOrderRec);

// The record of the three payment-order work files of the bank formats:
// kind ("01" payment, "02" collection), order number, line number (0 for the
// record of the whole order), the display and key text, then a copy of one
// payment-order line.
#define QIR_TPaymentOrderValueRec(X)              \
  X(FIELD, UhradaInkaso, "UhradaInkaso", STR<2>)  \
  X(FIELD, CisloPrikazu, "CisloPrikazu", LONGINT) \
  X(FIELD, RadekPrikazu, "RadekPrikazu", LONGINT) \
  X(FIELD, Hodnota, "Hodnota", STR<80>)           \
  X(GROUP, B, "B_", TPaymentOrderRec)
QIR_RECORD(TPaymentOrderValueRec, QIR_TPaymentOrderValueRec);

// A bank case (BaPr), by which statement items are recognised and posted.
#define QIR_TBankCaseRecord(X)                      \
  X(FIELD, Cislo, "Cislo", WORD)                    \
  X(FIELD, Nazev, "Nazev", STR<30>)                 \
  X(FIELD, VAR_SYM, "VAR_SYM", STR<10>)             \
  X(FIELD, SPEC_SYM, "SPEC_SYM", STR<10>)           \
  X(FIELD, PROTIUCET, "PROTIUCET", STR<18>)         \
  X(FIELD, KOD_BANKY, "KOD_BANKY", WORD)            \
  X(FIELD, SE_PRIPADU, "SE_PRIPADU", WORD)          \
  X(FIELD, AE_PRIPADU, "AE_PRIPADU", WORD)          \
  X(FIELD, NAZEV_DO_POZN, "NAZEV_DO_POZN", BOOLEAN) \
  X(FIELD, KONST_S, "KONST_S", STR<4>)
QIR_RECORD(TBankCaseRecord, QIR_TBankCaseRecord);

// A payment title of the foreign payments (LBPT).
#define QIR_TPaymentTitleRecord(X) \
  X(FIELD, CISLO, "CISLO", WORD)   \
  X(FIELD, POPIS, "POPIS", STR<60>)
QIR_RECORD(TPaymentTitleRecord, QIR_TPaymentTitleRecord);

void DescribePaymentOrderFields(std::string_view prefix, tSoubor& file);
void DescribePaymentOrderValueFields(std::string_view prefix, tSoubor& file);
void DescribeBankCaseFields(std::string_view prefix, tSoubor& file);
void DescribePaymentTitleFields(std::string_view prefix, tSoubor& file);

// LBPU, BaPr and LBPT; the order work record belongs to no data file.
extern const tRecordIndexRows kPaymentOrderRecordRows;

}  // namespace qir
