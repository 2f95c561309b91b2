// The books of issued invoices (FKFV) and of received invoices (LKFD): the
// numbering, defaults, accounts, VAT kinds per band, passwords and, per
// currency, the accounts of a book. An issued invoice names its book in
// `KnihaVF`, a received one in `KFD`.
#pragma once

#include "records/FieldDict.h"
#include "records/Groups.h"
#include "records/RecordIndex.h"

namespace qir {

// Currency block n of a book: `POD<n>Mena` and the account group "POD<n>".
#define QIR_tBookCurrencyBlock(X)    \
  X(FIELD, Mena, "POD#Mena", STR<3>) \
  X(GROUP, Ucet, "POD#", tAccountAssignmentGroup)
// A block is 12 bytes: the STR<3> currency takes 4, and the account group takes 8 (WORD, WORD,
// LONGINT). X(BLOCKS, POD, ..., 0, 10) lays ten of them, so both records give them 120 bytes and
// 40 fields, four per block.
QIR_BLOCK(tBookCurrencyBlock, QIR_tBookCurrencyBlock);

// The tag "DPH_Naklady" is cut by the group to "DPH_Naklad".
#define QIR_TIssuedInvoiceBookRecord(X)                              \
  X(FIELD, Cislo, "Cislo", WORD)                                     \
  X(FIELD, Nazev, "Nazev", STR<30>)                                  \
  X(FIELD, DRUH, "DRUH", BYTE)                                       \
  X(FIELD, TYP, "TYP", BYTE)                                         \
  X(FIELD, PredplnVynosy, "PredplnVynosy", BOOLEAN)                  \
  X(GROUP, ODB, "ODB", tAccountAssignmentGroup)                      \
  X(GROUP, VYN, "VYN", tAccountAssignmentGroup)                      \
  X(GROUP, ZN, "ZN", tAccountAssignmentGroup)                        \
  X(GROUP, ZV, "ZV", tAccountAssignmentGroup)                        \
  X(FIELD, DruhDokladu, "DruhDokladu", WORD)                         \
  X(FIELD, PoslDoklad, "PoslDoklad", LONGINT)                        \
  X(FIELD, ZeDne, "ZeDne", STR<10>)                                  \
  X(FIELD, PlatiOd, "PlatiOd", LONGINT)                              \
  X(FIELD, PlatiDo, "PlatiDo", LONGINT)                              \
  X(FIELD, Zao, "Zao", INTEGER)                                      \
  X(FIELD, JakZao, "JakZao", BYTE)                                   \
  X(FIELD, JakZaoDPH, "JakZaoDPH", BYTE)                             \
  X(FIELD, JakaFaCastka, "JakaFaCastka", BYTE)                       \
  X(GROUP, DPH, "DPH", tVatKindsPerBandGroup)                        \
  X(FIELD, Splatnost, "Splatnost", WORD)                             \
  X(FIELDS, KontrolaSpl, "KontrolaSpl#", WORD, 1, 5)                 \
  X(GROUP, Prava, "Prava", tRightsPasswordGroup)                     \
  X(FIELD, ImplicitniKS, "ImplicitniKS", STR<4>)                     \
  X(FIELD, TvarCislaFa, "TvarCislaFa", STR<10>)                      \
  X(FIELD, ImplicitniMena, "ImplicitniMena", STR<3>)                 \
  X(GROUP, DPH_Naklad, "DPH_Naklady", tVatKindsPerBandGroup)         \
  X(GROUP, DPH_Vynosy, "DPH_Vynosy", tVatKindsPerBandGroup)          \
  X(FIELD, DD_UhradZaloh, "DD_UhradZaloh", WORD)                     \
  X(GROUP, UCET_R_N, "UCET_R_N_", tAccountAssignmentGroup)           \
  X(GROUP, UCET_R_V, "UCET_R_V_", tAccountAssignmentGroup)           \
  X(GROUP, Rezerva, "", tReserveGroup)                               \
  X(BLOCKS, POD, tBookCurrencyBlock, 0, 10)                          \
  X(FIELD, TISK_FRM, "TISK_FRM", STRING)                             \
  X(FIELD, TEXT_ZAOKROUHLENI, "TEXT_ZAOKROUHLENI", STR<50>)          \
  X(FIELD, VA, "VA", STR<10>)                                        \
  X(FIELD, Zapocet_ZakladBezDph, "Zapocet_ZakladBezDph", BOOLEAN)    \
  X(FIELD, Implicitni_forma_uhrady, "Implicitni_forma_uhrady", BYTE) \
  X(FIELD, ImplicitniPasmoDPH, "ImplicitniPasmoDPH", BYTE)           \
  X(FIELD, ImplicitniExtAdresa, "ImplicitniExtAdresa", STR<10>)      \
  X(FIELD, UvodPolozkoveCasti, "UvodPolozkoveCasti", STR<250>)       \
  X(FIELD, IMPLICITNI_PASMO_PDP, "IMPLICITNI_PASMO_PDP", BYTE)       \
  X(FIELD, POKLADNA_CASH, "POKLADNA_CASH", WORD)                     \
  X(FIELD, POKLADNA_CARD, "POKLADNA_CARD", WORD)                     \
  X(FIELD, PREVIEW_FRM, "PREVIEW_FRM", STRING)                       \
  X(FIELD, NeciselneZnakyVS, "NeciselneZnakyVS", BOOLEAN)            \
  X(FIELD, TVAR_CISLA_DD, "TVAR_CISLA_DD", STR<60>)
// 1818 bytes and 129 fields, asserted in InvoiceBookRecords.cpp. Fields lie packed with no
// padding, so an entry's place is the sum of all sizes before it. ODB at 36 is WORD 2 + STR<30> 31
// + three one-byte fields. Inserting, removing or resizing an entry moves every later field and
// fails those asserts. The reserve group Rezerva takes 516 bytes at 276, between the accounts and
// the POD blocks at 792.
QIR_RECORD(TIssuedInvoiceBookRecord, QIR_TIssuedInvoiceBookRecord);

// The received book holds many of the issued book's fields, but in its own order and sizes, so a
// shared name does not share a place. Prava is at 118 here and at 124 in the issued book.
// TEXT_ZAOKROUHLENI is STR<30> here and STR<50> there. DPH comes before the checks KONTROLA.
#define QIR_TReceivedInvoiceBookRecord(X)                            \
  X(FIELD, CISLO, "CISLO", WORD)                                     \
  X(FIELD, NAZEV, "NAZEV", STR<30>)                                  \
  X(FIELD, DRUH, "DRUH", BYTE)                                       \
  X(FIELD, TYP, "TYP", BYTE)                                         \
  X(FIELD, PREDPLN_NAKLADY, "PREDPLN_NAKLADY", BOOLEAN)              \
  X(GROUP, DODAVATELE, "DODAVATELE", tAccountAssignmentGroup)        \
  X(GROUP, NAKLADY, "NAKLADY", tAccountAssignmentGroup)              \
  X(GROUP, ZAO_NAKLAD, "ZAO_NAKLAD", tAccountAssignmentGroup)        \
  X(GROUP, ZAO_VYNOSY, "ZAO_VYNOSY", tAccountAssignmentGroup)        \
  X(FIELD, DRUH_DOKLADU, "DRUH_DOKLADU", WORD)                       \
  X(FIELD, POSL_DOKLAD, "POSL_DOKLAD", LONGINT)                      \
  X(FIELD, ZE_DNE, "ZE_DNE", STR<10>)                                \
  X(FIELD, PLATI_OD, "PLATI_OD", LONGINT)                            \
  X(FIELD, PLATI_DO, "PLATI_DO", LONGINT)                            \
  X(GROUP, DPH, "DPH", tVatKindsPerBandGroup)                        \
  X(FIELDS, KONTROLA, "KONTROLA##", WORD, 1, 5)                      \
  X(FIELD, SPLATNOST, "SPLATNOST", WORD)                             \
  X(FIELD, IMPL_PASMO_DPH, "IMPL_PASMO_DPH", BYTE)                   \
  X(GROUP, Prava, "Prava", tRightsPasswordGroup)                     \
  X(FIELD, IMPLICITNI_KS, "IMPLICITNI_KS", STR<4>)                   \
  X(FIELD, ImplicitniMena, "ImplicitniMena", STR<3>)                 \
  X(FIELD, DD_UhradZaloh, "DD_UhradZaloh", WORD)                     \
  X(GROUP, UCET_R_N, "UCET_R_N_", tAccountAssignmentGroup)           \
  X(GROUP, UCET_R_V, "UCET_R_V_", tAccountAssignmentGroup)           \
  X(GROUP, Rezerva, "", tReserveGroup)                               \
  X(FIELD, SPLATKOVY_KALENDAR, "SPLATKOVY_KALENDAR", BOOLEAN)        \
  X(BLOCKS, POD, tBookCurrencyBlock, 0, 10)                          \
  X(FIELD, TEXT_ZAOKROUHLENI, "TEXT_ZAOKROUHLENI", STR<30>)          \
  X(FIELD, Zapocet_ZakladBezDph, "Zapocet_ZakladBezDph", BOOLEAN)    \
  X(FIELD, Implicitni_forma_uhrady, "Implicitni_forma_uhrady", BYTE) \
  X(FIELD, ImplicitniExtAdresa, "ImplicitniExtAdresa", STR<10>)      \
  X(FIELD, POKLADNA_CASH, "POKLADNA_CASH", WORD)                     \
  X(FIELD, POKLADNA_CARD, "POKLADNA_CARD", WORD)
// 920 bytes and 106 fields; the ten POD blocks fill bytes 752 to 871, right after the one-byte
// SPLATKOVY_KALENDAR at 751.
QIR_RECORD(TReceivedInvoiceBookRecord, QIR_TReceivedInvoiceBookRecord);

// Describes the issued book's fields to `file`, their names led by `prefix`;
// kInvoiceBookRecordRows names it in the FKFV row.
void DescribeIssuedInvoiceBookFields(std::string_view prefix, tSoubor& file);
// The same for the received book, named in the LKFD row.
void DescribeReceivedInvoiceBookFields(std::string_view prefix, tSoubor& file);

// Two rows, FKFV then LKFD, defined in InvoiceBookRecords.cpp, carrying the same counts and sizes
// as the asserts there.
extern const tRecordIndexRows kInvoiceBookRecordRows;

}  // namespace qir
