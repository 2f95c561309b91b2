// The address records: the external address book (partners) and the firm's
// own addresses with their bank accounts, together with the tax offices.
#pragma once

#include "records/FieldDict.h"
#include "records/Groups.h"
#include "records/RecordIndex.h"

namespace qir {

// An e-mail addressee and address of an external address, n = 1 to 5.
#define QIR_tExtAddressEmail(X)          \
  X(FIELD, KOMU, "EMail_KOMU#", STR<30>) \
  X(FIELD, ADRESA, "EMail_ADRESA#", STR<50>)
// The block occupies 82 bytes, 31 for KOMU and 51 for ADRESA, since each STR<N> takes its N
// characters plus one byte; the five EMail blocks of tVetaExtAdresa therefore fill 410 bytes, from
// 1029 to 1439.
QIR_BLOCK(tExtAddressEmail, QIR_tExtAddressEmail);

// Discount n of an external address: percentage and goods category (SKTG).
#define QIR_tExtAddressDiscount(X)             \
  X(FIELD, PROCENTO, "SLEVY#PROCENTO", DOUBLE) \
  X(FIELD, KTG, "SLEVY#KTG", STR<3>)           \
  X(FIELD, PC, "SLEVY#PC", BYTE)
// A discount block is 13 bytes with no padding: 8 for the DOUBLE, 4 for STR<3> and 1 for the BYTE.
// tVetaExtAdresa lists it with the pair 0, 21, which yields 21 blocks (273 bytes, from offset 1632
// to 1905), so the pair is a first index and a count; the same reading gives 5 e-mail blocks from
// 1, 5.
QIR_BLOCK(tExtAddressDiscount, QIR_tExtAddressDiscount);

// The external address (EXAD). MATCH_CODE is the partner code that
// documents store; NOTES lives in the memo column.
#define QIR_tVetaExtAdresa(X)                                         \
  X(FIELD, MATCH_CODE, "MATCH_CODE", STR<10>)                         \
  X(FIELD, PLATNOST, "PLATNOST", BYTE)                                \
  X(FIELD, ICO, "ICO", STR<10>)                                       \
  X(FIELD, DIC_FIRM, "DIC_FIRM", DIC_STR)                             \
  X(FIELD, OSOBA, "OSOBA", BYTE)                                      \
  X(FIELDS, NAZ_FIRM, "NAZ_FIRM#", STR<30>, 1, 3)                     \
  X(FIELD, ADR_FIRM, "ADR_FIRM", STR<30>)                             \
  X(FIELD, MESTO_FIRM, "MESTO_FIRM", STR<25>)                         \
  X(FIELD, PSC_FIRM, "PSC_FIRM", STR<10>)                             \
  X(FIELD, BS, "BS", STR<18>)                                         \
  X(FIELD, NAZ_UST, "NAZ_UST", STR<50>)                               \
  X(FIELD, SPEC_SYM, "SPEC_SYM", STR<10>)                             \
  X(FIELD, ZVL_DISP, "ZVL_DISP", WORD)                                \
  X(FIELD, TELEF, "TELEF", STR<20>)                                   \
  X(FIELD, FAX, "FAX", STR<20>)                                       \
  X(FIELD, TELEX, "TELEX", STR<20>)                                   \
  X(FIELDS, PRIJEM, "PRIJEM#", STR<30>, 1, 3)                         \
  X(FIELD, KON_PRIJM1, "KON_PRIJM1", STR<20>)                         \
  X(FIELD, KON_PRIJM2, "KON_PRIJM2", STR<20>)                         \
  X(FIELDS, POZN, "POZN#", STR<35>, 1, 14)                            \
  X(FIELD, Splatnost, "Splatnost", WORD)                              \
  X(FIELD, TypPC, "TypPC", BYTE)                                      \
  X(FIELD, Region, "Region", STR<8>)                                  \
  X(FIELD, Stat, "Stat", STR<30>)                                     \
  X(BLOCKS, EMail, tExtAddressEmail, 1, 5)                            \
  X(FIELD, WWW, "WWW", STR<50>)                                       \
  X(FIELD, RizeniEditace, "RizeniEditace", LONGINT)                   \
  X(FIELD, NOTES, "NOTES", ANSISTRING)                                \
  X(FIELD, LIKVIDACE_ODPADU, "LIKVIDACE_ODPADU", STR<30>)             \
  X(FIELD, LICENCE, "LICENCE", STR<20>)                               \
  X(FIELD, POVAHA, "POVAHA", BYTE)                                    \
  X(FIELD, IBAN, "IBAN", STR<42>)                                     \
  X(FIELD, SWIFT, "SWIFT", STR<30>)                                   \
  X(FIELD, FORM_UHR, "FORM_UHR", BYTE)                                \
  X(FIELD, STAT_ZKRATKA, "STAT_ZKRATKA", STR<2>)                      \
  X(FIELD, KRAJ, "KRAJ", STR<2>)                                      \
  X(BLOCKS, SLEVY, tExtAddressDiscount, 0, 21)                        \
  X(FIELD, EX_LINE_SLEVA, "EX_LINE_SLEVA", BOOLEAN)                   \
  X(FIELD, DEALER, "DEALER", STR<4>)                                  \
  X(FIELD, MENA, "MENA", STR<3>)                                      \
  X(FIELD, TYP, "TYP", BYTE)                                          \
  X(FIELD, POSL_ZMENA, "POSL_ZMENA", STR<10>)                         \
  X(FIELD, NAZ_FIRM4, "NAZ_FIRM4", STR<30>)                           \
  X(FIELD, PRIJEM4, "PRIJEM4", STR<30>)                               \
  X(FIELD, KON_PRIJM3, "KON_PRIJM3", STR<20>)                         \
  X(GROUP, Obalka, "", tEnvelopeAddressGroup)                         \
  X(FIELD, OKAMZITA_SPLATNOST, "OKAMZITA_SPLATNOST", BOOLEAN)         \
  X(FIELD, FORMA_UHRADY, "FORMA_UHRADY", BYTE)                        \
  X(FIELDS, ADRESA_BANKY, "ADRESA_BANKY#", STR<35>, 1, 4)             \
  X(FIELD, SPZvozu, "SPZvozu", STR<10>)                               \
  X(FIELD, SIPO, "SIPO", STR<20>)                                     \
  X(FIELD, SKUP_DIC_FIRM, "SKUP_DIC_FIRM", DIC_STR)                   \
  X(FIELD, HOSP_SMLOUVA, "HOSP_SMLOUVA", STR<18>)                     \
  X(FIELD, STREDISKO_EA, "STREDISKO_EA", LONGINT)                     \
  X(FIELD, FILLER, "FILLER", STRING)                                  \
  X(GROUP, Spojeni, "", tBankConnectionGroup)                         \
  X(FIELD, MENA_DODAVATEL, "MENA_DODAVATEL", STR<3>)                  \
  X(FIELD, SPLATNOST_LFD, "SPLATNOST_LFD", WORD)                      \
  X(FIELD, OKAMZITA_SPLATNOST_LFD, "OKAMZITA_SPLATNOST_LFD", BOOLEAN) \
  X(FIELD, EPAR, "EPAR", STR<70>)
// The layout is 4259 bytes and 167 fields, both asserted in AddressRecs.cpp, so adding, removing
// or widening an entry here means updating those asserts, the offsets given to QIR_FIELD_AT after
// it and the EXAD row of kAddressRecordRows. Widths in bytes: BYTE and BOOLEAN 1, WORD 2, LONGINT
// 4, DOUBLE 8, DIC_STR 16, STRING 256, and NOTES as an ANSISTRING only 4. The two groups take 228
// bytes (Obalka) and 1470 (Spojeni), as the offsets around them show.
QIR_RECORD(tVetaExtAdresa, QIR_tVetaExtAdresa);

// An e-mail addressee and address of an own address, n = 1 to 5.
#define QIR_tOwnAddressEmail(X)           \
  X(FIELD, KOMU, "E_MAIL_KOMU#", STR<30>) \
  X(FIELD, ADRESA, "E_MAIL_ADRESA#", STR<50>)
// Same shape and 82-byte size as tExtAddressEmail, but with the E_MAIL_ column names;
// TOwnAddressRecord holds 5 of them, 410 bytes from offset 727.
QIR_BLOCK(tOwnAddressEmail, QIR_tOwnAddressEmail);

// An own address or, with FIN_URAD set, a tax office (VLAD). BS is the bank
// account and ZVL_DISP its 4-digit bank code.
#define QIR_TOwnAddressRecord(X)                                         \
  X(FIELD, MATCH_CODE, "MATCH_CODE", STR<10>)                            \
  X(FIELD, ICO, "ICO", STR<10>)                                          \
  X(FIELD, DIC_FIRM, "DIC_FIRM", DIC_STR)                                \
  X(FIELDS, NAZ_FIRM, "NAZ_FIRM#", STR<30>, 1, 3)                        \
  X(FIELD, ADR_FIRM, "ADR_FIRM", STR<30>)                                \
  X(FIELD, MESTO_FIRM, "MESTO_FIRM", STR<25>)                            \
  X(FIELD, PSC_FIRM, "PSC_FIRM", STR<10>)                                \
  X(FIELD, OBCH_REJ_DATUM, "OBCH_REJ_DATUM", STR<10>)                    \
  X(FIELD, OBCH_REJ1, "OBCH_REJ1", STR<30>)                              \
  X(FIELD, OBCH_REJ2, "OBCH_REJ2", STR<30>)                              \
  X(FIELD, BS, "BS", STR<18>)                                            \
  X(FIELD, NAZ_UST, "NAZ_UST", STR<50>)                                  \
  X(FIELD, NAZ_POBOC, "NAZ_POBOC", STR<50>)                              \
  X(FIELD, SPEC_SYM, "SPEC_SYM", STR<10>)                                \
  X(FIELD, ZVL_DISP, "ZVL_DISP", WORD)                                   \
  X(FIELD, SE_UCTU_BANKA, "SE_UCTU_BANKA", WORD)                         \
  X(FIELD, AE_UCTU_BANKA, "AE_UCTU_BANKA", WORD)                         \
  X(FIELD, DRUH_DOK_UCTU_BANKA, "DRUH_DOK_UCTU_BANKA", WORD)             \
  X(FIELDS, POZN, "POZN#", STR<35>, 1, 6)                                \
  X(FIELD, FIN_URAD, "FIN_URAD", BOOLEAN)                                \
  X(FIELD, MENA, "MENA", STR<3>)                                         \
  X(FIELD, POCATECNI_STAV_UCTU, "POCATECNI_STAV_UCTU", DOUBLE)           \
  X(FIELD, SE_UCTU_BANKA_KC, "SE_UCTU_BANKA_KC", WORD)                   \
  X(FIELD, AE_UCTU_BANKA_KC, "AE_UCTU_BANKA_KC", WORD)                   \
  X(FIELD, STAT_FIRM, "STAT_FIRM", STR<30>)                              \
  X(FIELD, WWW, "WWW", STR<50>)                                          \
  X(BLOCKS, E_MAIL, tOwnAddressEmail, 1, 5)                              \
  X(FIELD, IBAN, "IBAN", STR<42>)                                        \
  X(FIELD, SWIFT, "SWIFT", STR<30>)                                      \
  X(FIELD, GENERUJ_PODROZVAHU_221, "GENERUJ_PODROZVAHU_221", BOOLEAN)    \
  X(FIELD, DRUH_DOK_PODROZVAHY_UHRAD, "DRUH_DOK_PODROZVAHY_UHRAD", WORD) \
  X(FIELD, STAT_ZKRATKA, "STAT_ZKRATKA", STR<2>)                         \
  X(FIELD, KRAJ, "KRAJ", STR<2>)                                         \
  X(FIELD, ICO_BANKA, "ICO_BANKA", STR<10>)                              \
  X(FIELD, SKUP_DIC_FIRM, "SKUP_DIC_FIRM", DIC_STR)                      \
  X(FIELD, FILLER, "FILLER", STRING)
// 1503 bytes and 52 fields, both asserted in AddressRecs.cpp. The 52 counts every expanded field:
// 33 single fields, 3 NAZ_FIRM, 6 POZN and 2 for each of the 5 e-mail blocks. FIN_URAD is a single
// byte at offset 628, and POCATECNI_STAV_UCTU follows it unaligned at 633, after the 4-byte MENA.
QIR_RECORD(TOwnAddressRecord, QIR_TOwnAddressRecord);

// Each of these forwards prefix and file unchanged to DescribeRecordFields for its record type;
// they are the functions stored in the EXAD and VLAD rows.
void DescribeExternalAddressFields(std::string_view prefix, tSoubor& file);
void DescribeOwnAddressFields(std::string_view prefix, tSoubor& file);

// Defined in AddressRecs.cpp with one row per record, EXAD then VLAD, each carrying its code, type
// name, description, field count, byte size and describe function.
extern const tRecordIndexRows kAddressRecordRows;

}  // namespace qir
