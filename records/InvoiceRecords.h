// The records of the issued and received invoices: the invoicing module's
// headers FAHL, lines FAPO, item lines FAFP and invoice items FCFP; the
// liquidation module's headers LFHL, lines LFPO, items LCFP and instalment
// calendar LSPK. Fields named with "DOD" describe the supplier, "ODB" the
// customer. The other modules own these files; fields without a use here
// are stored and handed on unchanged.
#pragma once

#include "records/FieldDict.h"
#include "records/Groups.h"
#include "records/RecordIndex.h"

namespace qir {

// Periodic due dates 1 to 5 of an invoice: date and amount.
#define QIR_tPeriodicDue(X)                \
  X(FIELD, PS_DATUM, "PS_DATUM#", STR<10>) \
  X(FIELD, PS_CASTKA, "PS_CASTKA#", DOUBLE)
QIR_BLOCK(tPeriodicDue, QIR_tPeriodicDue);

// Issued-invoice header (FAHL); `Identifikace` is the invoice's DocIdent.
#define QIR_TIssuedInvoiceHeaderRec(X)                             \
  X(FIELD, Identifikace, "Identifikace", STR<15>)                  \
  X(FIELD, FillerWord, "FillerWord", WORD)                         \
  X(FIELD, KnihaVF, "KnihaVF", WORD)                               \
  X(FIELD, DRUH, "DRUH", BYTE)                                     \
  X(FIELD, TYP, "TYP", BYTE)                                       \
  X(FIELD, VAR_SYM, "VAR_SYM", STR<10>)                            \
  X(FIELD, FORM_UHR, "FORM_UHR", BYTE)                             \
  X(FIELD, HS_OBJEDN, "HS_OBJEDN", STR<18>)                        \
  X(FIELD, MATCH_CODE_DOD, "MATCH_CODE_DOD", STR<10>)              \
  X(FIELD, ICO_DOD, "ICO_DOD", STR<10>)                            \
  X(FIELD, DIC_DOD, "DIC_DOD", DIC_STR)                            \
  X(FIELD, DOD1a, "DOD1a", STR<30>)                                \
  X(FIELD, DOD1b, "DOD1b", STR<30>)                                \
  X(FIELD, DOD1c, "DOD1c", STR<30>)                                \
  X(FIELD, DOD2, "DOD2", STR<30>)                                  \
  X(FIELD, DOD3, "DOD3", STR<25>)                                  \
  X(FIELD, PSC_DOD, "PSC_DOD", STR<10>)                            \
  X(FIELD, STAT_DOD, "STAT_DOD", STR<30>)                          \
  X(FIELD, BS_DOD, "BS_DOD", STR<18>)                              \
  X(FIELD, NAZ_UST_DOD, "NAZ_UST_DOD", STR<50>)                    \
  X(FIELD, SPEC_SYM, "SPEC_SYM", STR<10>)                          \
  X(FIELD, ZVL_DISP, "ZVL_DISP", WORD)                             \
  X(FIELD, KONST_S, "KONST_S", STR<4>)                             \
  X(FIELD, ICO_ODB, "ICO_ODB", STR<10>)                            \
  X(FIELD, DIC_ODB, "DIC_ODB", DIC_STR)                            \
  X(FIELD, Partner, "Partner", STR<10>)                            \
  X(FIELD, ODB1a, "ODB1a", STR<30>)                                \
  X(FIELD, ODB1b, "ODB1b", STR<30>)                                \
  X(FIELD, ODB1c, "ODB1c", STR<30>)                                \
  X(FIELD, ODB2, "ODB2", STR<30>)                                  \
  X(FIELD, ODB_MESTO, "ODB_MESTO", STR<25>)                        \
  X(FIELD, ODB_PSC, "ODB_PSC", STR<10>)                            \
  X(FIELD, ODB_STAT, "ODB_STAT", STR<30>)                          \
  X(FIELDS, PRIJEM, "PRIJEM#", STR<30>, 1, 3)                      \
  X(FIELD, KON_PRIJM1, "KON_PRIJM1", STR<20>)                      \
  X(FIELD, KON_PRIJM2, "KON_PRIJM2", STR<20>)                      \
  X(FIELD, ZP_DOPR, "ZP_DOPR", STR<20>)                            \
  X(FIELD, ORG_JEDN, "ORG_JEDN", STR<20>)                          \
  X(FIELD, MIST_URC, "MIST_URC", STR<30>)                          \
  X(FIELD, DatumSplatnosti, "DatumSplatnosti", STR<10>)            \
  X(FIELD, DatumOdeslani, "DatumOdeslani", STR<10>)                \
  X(FIELD, OKAMZIK_DATE, "OKAMZIK_DATE", STR<10>)                  \
  X(FIELD, OKAMZIK_TIME, "OKAMZIK_TIME", STR<12>)                  \
  X(FIELD, Duv_zkrac, "Duv_zkrac", STR<15>)                        \
  X(FIELD, Formular, "Formular", STR<30>)                          \
  X(FIELD, PoslUpominka, "PoslUpominka", BYTE)                     \
  X(GROUP, Upominky, "", tRemindersGroup)                          \
  X(FIELD, CastkaCelkem, "CastkaCelkem", DOUBLE)                   \
  X(FIELD, NezaplacenaCastka, "NezaplacenaCastka", DOUBLE)         \
  X(FIELD, NazevMeny, "NazevMeny", STR<3>)                         \
  X(FIELD, Kurz, "Kurz", DOUBLE)                                   \
  X(FIELD, MnozstviKurzu, "MnozstviKurzu", DOUBLE)                 \
  X(FIELD, ImportUcto, "ImportUcto", WORD)                         \
  X(FIELD, Dezintegrace, "Dezintegrace", WORD)                     \
  X(FIELD, PRIZNAK_ZAPOCTU, "PRIZNAK_ZAPOCTU", BYTE)               \
  X(FIELD, ExportOut, "ExportOut", WORD)                           \
  X(FIELD, POC_RAD, "POC_RAD", LONGINT)                            \
  X(FIELD, POCETSUM, "POCETSUM", LONGINT)                          \
  X(FIELD, Storno, "Storno", WORD)                                 \
  X(FIELD, IdStorno, "IdStorno", STR<15>)                          \
  X(FIELD, PriznakPenale, "PriznakPenale", BYTE)                   \
  X(FIELD, Vystavil, "Vystavil", STR<20>)                          \
  X(FIELD, ZAKAZKOVY_LIST, "ZAKAZKOVY_LIST", STR<10>)              \
  X(FIELD, CASTKA_PRIKAZU, "CASTKA_PRIKAZU", DOUBLE)               \
  X(GROUP, KR, "KR_", tRateAtDateGroup)                            \
  X(FIELD, NEZAPLACENO_CIZI_MENA, "NEZAPLACENO_CIZI_MENA", DOUBLE) \
  X(FIELD, DATUM_DPH, "DATUM_DPH", STR<10>)                        \
  X(FIELD, OBDOBI_DPH_MM, "OBDOBI_DPH_MM", WORD)                   \
  X(FIELD, OBDOBI_DPH_RRRR, "OBDOBI_DPH_RRRR", WORD)               \
  X(FIELD, SDD, "SDD", BOOLEAN)                                    \
  X(FIELD, PLNE_UHRAZENO, "PLNE_UHRAZENO", BOOLEAN)                \
  X(FIELD, DEALER, "DEALER", STR<4>)                               \
  X(FIELD, TYP_VETY_ZL, "TYP_VETY_ZL", BYTE)                       \
  X(FIELD, ODB1d, "ODB1d", STR<30>)                                \
  X(FIELD, PRIJEM4, "PRIJEM4", STR<30>)                            \
  X(FIELD, KON_PRIJM3, "KON_PRIJM3", STR<20>)                      \
  X(FIELD, PRSPLATNOST, "PRSPLATNOST", BOOLEAN)                    \
  X(BLOCKS, PS, tPeriodicDue, 1, 5)                                \
  X(FIELD, CELKEM_BEZ_DPH, "CELKEM_BEZ_DPH", DOUBLE)               \
  X(FIELD, STREDISKO, "STREDISKO", LONGINT)                        \
  X(FIELD, DAT_ODESL_KB, "DAT_ODESL_KB", STR<10>)                  \
  X(FIELD, CISLO_DD, "CISLO_DD", STR<60>)                          \
  X(FIELDS, DOKUMENTY, "DOKUMENTY#", STR<100>, 1, 5)               \
  X(FIELD, Nenabizet_k_zapoctu, "Nenabizet_k_zapoctu", BOOLEAN)
// Members are packed in the listed order with no padding. A STR<N> takes N + 1 bytes, a DIC_STR
// 16, a DOUBLE 8, a LONGINT 4, a WORD 2, and a BYTE or BOOLEAN 1. For example, Formular at 871
// plus 31 bytes ends at 902, where PoslUpominka begins. The supplier lines DOD* precede the
// customer lines ODB*, but the fourth customer line ODB1d (2171) and PRIJEM4 (2202) sit near the
// end, far from their siblings. Moving them next to ODB1c or the PRIJEM array would shift every
// offset in between. The record totals 2940 bytes.
QIR_RECORD(TIssuedInvoiceHeaderRec, QIR_TIssuedInvoiceHeaderRec);

// Issued-invoice line (FAPO) with its posting under the tag "UR".
#define QIR_TIssuedInvoiceLineRec(X)                  \
  X(FIELD, Identifikace, "Identifikace", STR<15>)     \
  X(FIELD, Radek, "Radek", LONGINT)                   \
  X(FIELD, TypVety, "TypVety", BYTE)                  \
  X(FIELD, TextRadku, "TextRadku", STR<50>)           \
  X(FIELD, CenaSDani, "CenaSDani", DOUBLE)            \
  X(FIELD, CenaBezDane, "CenaBezDane", DOUBLE)        \
  X(FIELD, Dan, "Dan", DOUBLE)                        \
  X(FIELD, NazevMeny, "NazevMeny", STR<3>)            \
  X(FIELD, Kurz, "Kurz", DOUBLE)                      \
  X(FIELD, MnozstviKurzu, "MnozstviKurzu", DOUBLE)    \
  X(FIELD, TypDPH, "TypDPH", WORD)                    \
  X(FIELD, MesicZdPlneni, "MesicZdPlneni", BYTE)      \
  X(FIELD, Sazba, "Sazba", DOUBLE)                    \
  X(FIELD, PasmoDPH, "PasmoDPH", BYTE)                \
  X(FIELD, Poznamka, "Poznamka", BYTE)                \
  X(FIELD, IdentifikaceSD, "IdentifikaceSD", STR<15>) \
  X(FIELD, Sklad, "Sklad", WORD)                      \
  X(GROUP, UR, "UR", tPostingLineGroup)               \
  X(FIELD, ROK_DPH, "ROK_DPH", WORD)                  \
  X(FIELD, DATUM_DPH, "DATUM_DPH", STR<10>)           \
  X(FIELD, PASMO_DPH_K_PDP, "PASMO_DPH_K_PDP", BYTE)
// The line is 395 bytes: 147 bytes of line data, the 234-byte posting group UR from 147 to 381,
// then ROK_DPH, DATUM_DPH and PASMO_DPH_K_PDP ending at 395. MesicZdPlneni and Poznamka are single
// bytes here. The LFPO counterpart MESIC_ZDPLNENI is a WORD, so the two line records differ in
// layout even where their member names match. Sklad, a WORD ending at 147, is the last member
// before the group, so widening any earlier member moves UR and everything after it.
QIR_RECORD(TIssuedInvoiceLineRec, QIR_TIssuedInvoiceLineRec);

// Invoice item of the code list FCFP.
#define QIR_TInvoiceItemRecord(X)                     \
  X(FIELD, CisloFP, "CisloFP", LONGINT)               \
  X(FIELD, Nazev, "Nazev", STR<50>)                   \
  X(FIELD, Popis, "Popis", STR<50>)                   \
  X(FIELD, MJ, "MJ", STR<3>)                          \
  X(FIELD, TvarMJ, "TvarMJ", BYTE)                    \
  X(FIELD, Mena, "Mena", STR<3>)                      \
  X(FIELD, DPH, "DPH", WORD)                          \
  X(FIELD, PasmoDPH, "PasmoDPH", BYTE)                \
  X(FIELD, CenaBez, "CenaBez", DOUBLE)                \
  X(FIELD, CenaS, "CenaS", DOUBLE)                    \
  X(GROUP, Zuctuj, "Zuctuj", tAccountAssignmentGroup) \
  X(FIELD, Pozn, "Pozn", STR<50>)                     \
  X(FIELD, Zakazka, "Zakazka", STR<10>)               \
  X(FIELD, PovahaFa, "PovahaFa", BYTE)                \
  X(FIELD, PDP_KodZbozi, "PDP_KodZbozi", STR<20>)     \
  X(FIELD, PDP_MjZbozi, "PDP_MjZbozi", STR<10>)       \
  X(FIELD, PDP_KoefMj, "PDP_KoefMj", DOUBLE)          \
  X(GROUP, Rezerva, "", tReserveGroup)
// The item takes 761 bytes. The account assignment Zuctuj spans 8 bytes (134 to 142) and the
// reserve group Rezerva, with an empty tag, covers the last 516 (245 to 761); LCFP's reserve is
// the same size. The whole record is embedded as the FP group of TInvoiceItemLineRec. Any member
// added, removed or resized here therefore changes FAFP's size and field count along with FCFP's
// own, and both sets of asserts must be updated together.
QIR_RECORD(TInvoiceItemRecord, QIR_TInvoiceItemRecord);

// Invoice line taken from an invoice item (FAFP): the item under "FP".
#define QIR_TInvoiceItemLineRec(X)                      \
  X(FIELD, Identifikace, "Identifikace", STR<15>)       \
  X(FIELD, Radek, "Radek", LONGINT)                     \
  X(FIELD, VarSymbolFA, "VarSymbolFA", STR<10>)         \
  X(FIELD, DatumPorizeni, "DatumPorizeni", STR<10>)     \
  X(FIELD, CisloOdberatele, "CisloOdberatele", STR<10>) \
  X(FIELD, NazevOdberatele, "NazevOdberatele", STR<30>) \
  X(FIELD, PocetMJFP, "PocetMJFP", DOUBLE)              \
  X(FIELD, Kurz, "Kurz", DOUBLE)                        \
  X(FIELD, Mnozstvi, "Mnozstvi", DOUBLE)                \
  X(GROUP, FP, "FP", TInvoiceItemRecord)
// The line embeds its item whole. FP starts at 108, after nine line fields that take 16 + 4 + 11 +
// 11 + 11 + 31 + 8 + 8 + 8 bytes, and runs the full 761 bytes of TInvoiceItemRecord. That gives
// 869 bytes and 9 + 23 = 32 fields. Kurz and Mnozstvi are line members beside PocetMJFP, separate
// from the prices stored inside FP.
QIR_RECORD(TInvoiceItemLineRec, QIR_TInvoiceItemLineRec);

// Received-invoice header (LFHL); `IDENTIFIKACE` is the invoice's DocIdent.
#define QIR_TReceivedInvoiceHeaderRec(X)                           \
  X(FIELD, IDENTIFIKACE, "IDENTIFIKACE", STR<15>)                  \
  X(FIELD, KFD, "KFD", WORD)                                       \
  X(FIELD, VAR_SYM, "VAR_SYM", STR<10>)                            \
  X(FIELD, DRUH, "DRUH", BYTE)                                     \
  X(FIELD, TYP, "TYP", BYTE)                                       \
  X(FIELD, HS_OBJED, "HS_OBJED", STR<18>)                          \
  X(FIELD, KONST_S, "KONST_S", STR<4>)                             \
  X(FIELD, DATUM_PRIJETI, "DATUM_PRIJETI", STR<10>)                \
  X(FIELD, DATUM_SPLATNOSTI, "DATUM_SPLATNOSTI", STR<10>)          \
  X(FIELD, DATUM_ZDPLNENI, "DATUM_ZDPLNENI", STR<10>)              \
  X(FIELD, OKAMZIK_DATE, "OKAMZIK_DATE", STR<10>)                  \
  X(FIELD, OKAMZIK_TIME, "OKAMZIK_TIME", STR<12>)                  \
  X(FIELD, FORM_UHR, "FORM_UHR", BYTE)                             \
  X(FIELD, NAZEV_MENY, "NAZEV_MENY", STR<3>)                       \
  X(FIELD, KURZ, "KURZ", DOUBLE)                                   \
  X(FIELD, MNOZSTVI_KURZU, "MNOZSTVI_KURZU", DOUBLE)               \
  X(FIELD, MATCH_DODAV, "MATCH_DODAV", STR<10>)                    \
  X(FIELD, ICO_DOD, "ICO_DOD", STR<10>)                            \
  X(FIELD, DIC, "DIC", DIC_STR)                                    \
  X(FIELDS, NAZ_FIRM_DOD, "NAZ_FIRM#_DOD", STR<30>, 1, 3)          \
  X(FIELD, ADR_FIRM_DOD, "ADR_FIRM_DOD", STR<30>)                  \
  X(FIELD, MESTO_FIRM_DOD, "MESTO_FIRM_DOD", STR<25>)              \
  X(FIELD, PSC_FIRM_DOD, "PSC_FIRM_DOD", STR<10>)                  \
  X(FIELD, STAT_FIRM_DOD, "STAT_FIRM_DOD", STR<30>)                \
  X(FIELD, BS_DOD, "BS_DOD", STR<18>)                              \
  X(FIELD, NAZ_BANKY_DOD, "NAZ_BANKY_DOD", STR<50>)                \
  X(FIELD, SPEC_SYM_DOD, "SPEC_SYM_DOD", STR<10>)                  \
  X(FIELD, KOD_BANKY_DOD, "KOD_BANKY_DOD", WORD)                   \
  X(FIELD, PODLEHA_HLASENI, "PODLEHA_HLASENI", BOOLEAN)            \
  X(FIELD, FINURAD1a, "FINURAD1a", STR<30>)                        \
  X(FIELD, FINURAD1b, "FINURAD1b", STR<30>)                        \
  X(FIELD, FINURAD1c, "FINURAD1c", STR<30>)                        \
  X(FIELD, FINURAD2, "FINURAD2", STR<30>)                          \
  X(FIELD, FINURAD3, "FINURAD3", STR<25>)                          \
  X(FIELD, PSC_FINURAD, "PSC_FINURAD", STR<6>)                     \
  X(FIELD, LIKVIDATOR, "LIKVIDATOR", STR<30>)                      \
  X(FIELD, PREDANO, "PREDANO", STR<10>)                            \
  X(FIELDS, PRIJEMCE, "PRIJEMCE#", STR<20>, 1, 3)                  \
  X(FIELD, CASTKA_CELKEM, "CASTKA_CELKEM", DOUBLE)                 \
  X(FIELD, CASTKA_NEZAPL, "CASTKA_NEZAPL", DOUBLE)                 \
  X(FIELD, CASTKA_PRIKAZU, "CASTKA_PRIKAZU", DOUBLE)               \
  X(FIELD, CASTKA_UHRAD, "CASTKA_UHRAD", DOUBLE)                   \
  X(FIELD, STORNO, "STORNO", BYTE)                                 \
  X(FIELD, STORNO_IDENTIFIKACE, "STORNO_IDENTIFIKACE", STR<15>)    \
  X(FIELD, IMPORT_UCTO, "IMPORT_UCTO", WORD)                       \
  X(FIELD, DEZINTEGRACE, "DEZINTEGRACE", WORD)                     \
  X(FIELD, POCET_RADKU, "POCET_RADKU", LONGINT)                    \
  X(FIELD, POCET_SUMRADKU, "POCET_SUMRADKU", LONGINT)              \
  X(FIELD, FILLER_WORD, "FILLER_WORD", WORD)                       \
  X(FIELD, PRIZNAK_ZAPOCTU, "PRIZNAK_ZAPOCTU", BYTE)               \
  X(FIELD, ZAPOCTENO, "ZAPOCTENO", DOUBLE)                         \
  X(FIELD, VYSTAVIL, "VYSTAVIL", STR<20>)                          \
  X(FIELD, EXPORT_OUT, "EXPORT_OUT", BYTE)                         \
  X(GROUP, KR, "KR_", tRateAtDateGroup)                            \
  X(FIELD, NEZAPLACENO_CIZI_MENA, "NEZAPLACENO_CIZI_MENA", DOUBLE) \
  X(FIELD, OBDOBI_DPH_MM, "OBDOBI_DPH_MM", WORD)                   \
  X(FIELD, OBDOBI_DPH_RRRR, "OBDOBI_DPH_RRRR", WORD)               \
  X(FIELD, SPLATKOVY_KALENDAR, "SPLATKOVY_KALENDAR", BOOLEAN)      \
  X(FIELD, ZAKAZKA, "ZAKAZKA", STR<10>)                            \
  X(FIELD, CELKEM_BEZ_DPH, "CELKEM_BEZ_DPH", DOUBLE)               \
  X(FIELD, PRSPLATNOST, "PRSPLATNOST", BOOLEAN)                    \
  X(BLOCKS, PS, tPeriodicDue, 1, 5)                                \
  X(FIELD, STREDISKO, "STREDISKO", LONGINT)                        \
  X(FIELD, DATUM_VYSTAVENI_FA, "DATUM_VYSTAVENI_FA", STR<10>)      \
  X(FIELD, PLNE_UHRAZENO, "PLNE_UHRAZENO", BOOLEAN)                \
  X(FIELD, ST_ZAKAZKA, "ST_ZAKAZKA", STR<15>)                      \
  X(FIELD, CISLO_DD, "CISLO_DD", STR<60>)                          \
  X(FIELDS, DOKUMENTY, "DOKUMENTY#", STR<100>, 1, 5)               \
  X(FIELD, Nenabizet_k_zapoctu, "Nenabizet_k_zapoctu", BOOLEAN)
// The header is packed like FAHL and totals 1557 bytes. The supplier's three name lines span 171
// to 264 and the tax-office lines FINURAD* run from 447 to 597. PSC_FINURAD is only 7 bytes,
// against 11 for PSC_FIRM_DOD. Beside the unpaid amount CASTKA_NEZAPL (717), this header also
// stores CASTKA_UHRAD (733) and ZAPOCTENO (773). EXPORT_OUT is one byte at 802, followed by the
// same 27-byte KR group as FAHL. From PS onwards, the five due blocks, the five DOKUMENTY strings
// and the closing BOOLEAN use the same widths as in FAHL.
QIR_RECORD(TReceivedInvoiceHeaderRec, QIR_TReceivedInvoiceHeaderRec);

// Received-invoice line (LFPO): posting under "VETA_UR"; the advance offset
// is passed the tag "ZALOHA_ZAPOCET", which the group cuts to "ZALOHA_ZAP".
#define QIR_TReceivedInvoiceLineRec(X)                          \
  X(FIELD, IDENTIFIKACE, "IDENTIFIKACE", STR<15>)               \
  X(FIELD, RADEK, "RADEK", LONGINT)                             \
  X(FIELD, CISLO_LP, "CISLO_LP", LONGINT)                       \
  X(FIELD, TEXT_RADKU, "TEXT_RADKU", STR<30>)                   \
  X(FIELD, PASMO_DPH, "PASMO_DPH", BYTE)                        \
  X(FIELD, TYP_DPH, "TYP_DPH", WORD)                            \
  X(FIELD, CENA_BEZ_DPH, "CENA_BEZ_DPH", DOUBLE)                \
  X(FIELD, DPH, "DPH", DOUBLE)                                  \
  X(FIELD, CENA_S_DPH, "CENA_S_DPH", DOUBLE)                    \
  X(FIELD, NAZEV_MENY, "NAZEV_MENY", STR<3>)                    \
  X(FIELD, KURZ, "KURZ", DOUBLE)                                \
  X(FIELD, MNOZSTVI_KURZU, "MNOZSTVI_KURZU", DOUBLE)            \
  X(FIELD, TYP_VETY, "TYP_VETY", BYTE)                          \
  X(GROUP, VETA_UR, "VETA_UR", tPostingLineGroup)               \
  X(FIELD, MESIC_ZDPLNENI, "MESIC_ZDPLNENI", WORD)              \
  X(FIELD, ROK_DPH, "ROK_DPH", WORD)                            \
  X(FIELD, DPH_EU_DPH, "DPH_EU_DPH", WORD)                      \
  X(FIELD, DPH_EU_ODPOCET_DPH, "DPH_EU_ODPOCET_DPH", WORD)      \
  X(FIELD, ZALOHA_IDENTIFIKACE, "ZALOHA_IDENTIFIKACE", STR<15>) \
  X(FIELD, ZALOHA_DOKLADUHRADY, "ZALOHA_DOKLADUHRADY", STR<15>) \
  X(FIELD, ZALOHA_RADEKUHRADY, "ZALOHA_RADEKUHRADY", LONGINT)   \
  X(FIELD, ZALOHA_PORADI, "ZALOHA_PORADI", BYTE)                \
  X(GROUP, ZALOHA_ZAP, "ZALOHA_ZAPOCET", tAdvanceOffsetGroup)   \
  X(FIELD, ZALOHOVA_FA, "ZALOHOVA_FA", STR<15>)                 \
  X(FIELD, TYP_VETY_ZL, "TYP_VETY_ZL", BYTE)                    \
  X(FIELD, Rozpocet_343_koef, "Rozpocet_343_koef", BYTE)
// The line totals 506 bytes. VETA_UR uses the same 234-byte posting group as FAPO's UR and spans
// 103 to 337. The ZALOHA_* fields run from 345 to 382, where the 106-byte advance offset group
// begins; it ends at ZALOHOVA_FA, 488. Rozpocet_343_koef is the last byte. Because the group's
// member name and its tag differ, code that looks the group up by member must use ZALOHA_ZAP.
QIR_RECORD(TReceivedInvoiceLineRec, QIR_TReceivedInvoiceLineRec);

// Item for liquidation (LCFP).
#define QIR_TReceivedInvoiceItemRecord(X)             \
  X(FIELD, CISLO_LP, "CISLO_LP", LONGINT)             \
  X(FIELD, NAZEV, "NAZEV", STR<30>)                   \
  X(FIELD, POPIS, "POPIS", STR<50>)                   \
  X(FIELD, MENA, "MENA", STR<3>)                      \
  X(FIELD, DPH, "DPH", WORD)                          \
  X(FIELD, PASMO, "PASMO", BYTE)                      \
  X(GROUP, ZUCTUJ, "ZUCTUJ", tAccountAssignmentGroup) \
  X(FIELD, POZN, "POZN", STR<50>)                     \
  X(FIELD, ZAKAZKA, "ZAKAZKA", STR<10>)               \
  X(FIELD, PDP_Mj, "PDP_Mj", STR<3>)                  \
  X(FIELD, PDP_KodZbozi, "PDP_KodZbozi", STR<20>)     \
  X(FIELD, PDP_MjZbozi, "PDP_MjZbozi", STR<10>)       \
  X(FIELD, PDP_KoefMj, "PDP_KoefMj", DOUBLE)          \
  X(GROUP, Rezerva, "", tReserveGroup)
// The record has the same shape as FCFP but with fewer members: no unit, unit form, prices or
// PovahaFa, and a 3-character PDP_Mj before the other PDP fields. NAZEV is STR<30> here against
// STR<50> in FCFP. ZUCTUJ again takes 8 bytes (93 to 101) and Rezerva again the last 516 (207 to
// 723), so the two item records share their group layouts while their field offsets differ.
QIR_RECORD(TReceivedInvoiceItemRecord, QIR_TReceivedInvoiceItemRecord);

// One instalment of the instalment calendar of a received invoice (LSPK).
#define QIR_TInstalmentRec(X)                                  \
  X(FIELD, IDENTIFIKACE, "IDENTIFIKACE", STR<15>)              \
  X(FIELD, DATUM, "DATUM", STR<10>)                            \
  X(FIELD, PLATBA, "PLATBA", DOUBLE)                           \
  X(FIELD, MENA, "MENA", STR<3>)                               \
  X(FIELD, PRIKAZY_K_UHRADE_KC, "PRIKAZY_K_UHRADE_KC", DOUBLE) \
  X(FIELD, VS, "VS", STR<10>)
// The record totals 58 bytes: 16 + 11 + 8 + 4 + 8 + 11. PLATBA sits at 27, PRIKAZY_K_UHRADE_KC at
// 39 and VS at 47. IDENTIFIKACE has the same 15-character width as the LFHL header's IDENTIFIKACE.
QIR_RECORD(TInstalmentRec, QIR_TInstalmentRec);

// Each describer writes the field list of one record into file under the given prefix by
// forwarding to DescribeRecordFields. They are plain functions so that the rows of
// kInvoiceRecordRows can hold them.
void DescribeIssuedInvoiceHeaderFields(std::string_view prefix, tSoubor& file);
void DescribeIssuedInvoiceLineFields(std::string_view prefix, tSoubor& file);
void DescribeInvoiceItemLineFields(std::string_view prefix, tSoubor& file);
void DescribeInvoiceItemFields(std::string_view prefix, tSoubor& file);
void DescribeReceivedInvoiceHeaderFields(std::string_view prefix, tSoubor& file);
void DescribeReceivedInvoiceLineFields(std::string_view prefix, tSoubor& file);
void DescribeReceivedInvoiceItemFields(std::string_view prefix, tSoubor& file);
void DescribeInstalmentFields(std::string_view prefix, tSoubor& file);

// The table has eight rows, one per file code FAFP to LSPK, each pairing a record's type name,
// title, field count and size with its describer.
extern const tRecordIndexRows kInvoiceRecordRows;

}  // namespace qir
