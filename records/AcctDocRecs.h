// The accounting-document records: headers and lines (also of the
// compensation proposals), their history copies and the payments in advance.
#pragma once

#include "records/CodeListRecords.h"
#include "records/FieldDict.h"
#include "records/Groups.h"
#include "records/RecordIndex.h"

namespace qir {

// The header of an accounting document (UDHL) or of a compensation proposal
// (UKoH). PRIZNAK and IDENTIFIKACE identify the document; the lines repeat them.
#define QIR_TAcctDocHeaderRec(X)                                        \
  X(FIELD, PRIZNAK, "PRIZNAK", BYTE)                                    \
  X(FIELD, IDENTIFIKACE, "IDENTIFIKACE", STR<15>)                       \
  X(FIELD, DATUM, "DATUM", STR<10>)                                     \
  X(FIELD, OKAMZIK_DATE, "OKAMZIK_DATE", STR<10>)                       \
  X(FIELD, OKAMZIK_TIME, "OKAMZIK_TIME", STR<12>)                       \
  X(FIELD, PRIJEM_ADR, "PRIJEM_ADR", BYTE)                              \
  X(FIELD, POCET_RADKU, "POCET_RADKU", LONGINT)                         \
  X(FIELD, POPIS, "POPIS", STR<50>)                                     \
  X(FIELD, POZNAMKA, "POZNAMKA", STR<30>)                               \
  X(FIELD, VS, "VS", STR<15>)                                           \
  X(FIELD, ZAKAZKA, "ZAKAZKA", STR<10>)                                 \
  X(FIELD, MENA, "MENA", STR<3>)                                        \
  X(FIELD, KURZ, "KURZ", DOUBLE)                                        \
  X(FIELD, MNOZSTVI, "MNOZSTVI", DOUBLE)                                \
  X(FIELD, STORNO, "STORNO", BYTE)                                      \
  X(FIELD, STORNO_IDENTIFIKACE, "STORNO_IDENTIFIKACE", STR<20>)         \
  X(FIELD, CELKEM_MD, "CELKEM_MD", DOUBLE)                              \
  X(FIELD, CELKEM_DAL, "CELKEM_DAL", DOUBLE)                            \
  X(FIELD, VYSTAVIL, "VYSTAVIL", STR<20>)                               \
  X(FIELD, DATUM_DPH, "DATUM_DPH", STR<10>)                             \
  X(FIELD, OBDOBI_DPH_MM, "OBDOBI_DPH_MM", WORD)                        \
  X(FIELD, OBDOBI_DPH_RRRR, "OBDOBI_DPH_RRRR", WORD)                    \
  X(FIELD, SUBJEKT_DD_MATCH_CODE, "SUBJEKT_DD_MATCH_CODE", STR<10>)     \
  X(FIELD, SUBJEKT_DD_DIC, "SUBJEKT_DD_DIC", DIC_STR)                   \
  X(FIELDS, SUBJEKT_DD_NAZ_FIRM, "SUBJEKT_DD_NAZ_FIRM#", STR<30>, 1, 3) \
  X(FIELD, SUBJEKT_DD_ADR_FIRM, "SUBJEKT_DD_ADR_FIRM", STR<30>)         \
  X(FIELD, SUBJEKT_DD_MESTO_FIRM, "SUBJEKT_DD_MESTO_FIRM", STR<25>)     \
  X(FIELD, SUBJEKT_DD_PSC_FIRM, "SUBJEKT_DD_PSC_FIRM", STR<10>)         \
  X(FIELD, CISLO_DD, "CISLO_DD", STR<60>)                               \
  X(FIELDS, DOKUMENTY, "DOKUMENTY#", STR<100>, 1, 5)
// 1014 bytes and 36 fields. Each STR<n> takes n+1 bytes, so IDENTIFIKACE covers bytes 1 to 16 and
// DATUM starts at 17. Adding, removing or resizing an entry shifts every later offset. It also
// changes the size and count asserted in the .cpp, the UDHL and UKoH rows, and the layout of the
// UDHH history record, which embeds this record whole as UH_.
QIR_RECORD(TAcctDocHeaderRec, QIR_TAcctDocHeaderRec);

// A line of an accounting document (UDPO) or of a compensation proposal (UKoP).
#define QIR_TAcctDocLineRec(X)                           \
  X(FIELD, PRIZNAK, "PRIZNAK", BYTE)                     \
  X(FIELD, IDENTIFIKACE, "IDENTIFIKACE", STR<15>)        \
  X(FIELD, RADEK, "RADEK", LONGINT)                      \
  X(FIELD, PRIJEM_ADR, "PRIJEM_ADR", BYTE)               \
  X(FIELD, MENA, "MENA", STR<3>)                         \
  X(FIELD, KURZ, "KURZ", DOUBLE)                         \
  X(FIELD, MNOZSTVI, "MNOZSTVI", DOUBLE)                 \
  X(FIELD, SU, "SU", WORD)                               \
  X(FIELD, AE, "AE", WORD)                               \
  X(FIELD, STREDISKO, "STREDISKO", LONGINT)              \
  X(FIELD, ZAKAZKA, "ZAKAZKA", STR<10>)                  \
  X(FIELD, MA_DATI, "MA_DATI", DOUBLE)                   \
  X(FIELD, ZAKLAD_MD, "ZAKLAD_MD", DOUBLE)               \
  X(FIELD, DAL, "DAL", DOUBLE)                           \
  X(FIELD, ZAKLAD_DAL, "ZAKLAD_DAL", DOUBLE)             \
  X(FIELD, VS1, "VS1", STR<15>)                          \
  X(FIELD, POZNAMKA, "POZNAMKA", STR<30>)                \
  X(FIELD, DOPLNEK_CHAR, "DOPLNEK_CHAR", BYTE)           \
  X(FIELD, DOPLNEK, "DOPLNEK", STR<25>)                  \
  X(FIELD, TYP_DPH, "TYP_DPH", WORD)                     \
  X(FIELD, MESIC_DPH, "MESIC_DPH", WORD)                 \
  X(GROUP, SALDO_PAR, "SALDO_PAR", tTimeStampGroup)      \
  X(FIELD, KLICVSTUPU, "KLICVSTUPU", STR<20>)            \
  X(FIELD, DRUH_VSTUPU, "DRUH_VSTUPU", BYTE)             \
  X(FIELD, PRIZNAK_FDsPU, "PRIZNAK_FDsPU", BYTE)         \
  X(FIELD, ROK_DPH, "ROK_DPH", WORD)                     \
  X(FIELD, RizeniEditace, "RizeniEditace", LONGINT)      \
  X(FIELD, KomplUhr_UD, "KomplUhr_UD", STR<15>)          \
  X(FIELD, KomplUhr_Rad, "KomplUhr_Rad", LONGINT)        \
  X(FIELD, KomplUhr_Uhr, "KomplUhr_Uhr", DOUBLE)         \
  X(FIELD, KomplUhr_MFa, "KomplUhr_MFa", STR<3>)         \
  X(FIELD, DAN_DOK_PL_ZAL, "DAN_DOK_PL_ZAL", STR<15>)    \
  X(FIELD, PLATBA_PREDEM, "PLATBA_PREDEM", STR<15>)      \
  X(FIELD, TYP_VETY_ZL, "TYP_VETY_ZL", BYTE)             \
  X(FIELD, Rozpocet_343_koef, "Rozpocet_343_koef", BYTE) \
  X(FIELD, UcPripad_Cislo, "UcPripad_Cislo", LONGINT)    \
  X(FIELD, UcPripad_MD, "UcPripad_MD", BOOLEAN)          \
  X(FIELD, UcPripad_Dal, "UcPripad_Dal", BOOLEAN)        \
  X(FIELD, PARTNER, "PARTNER", STR<10>)                  \
  X(FIELD, PARTNER2, "PARTNER2", STR<10>)                \
  X(FIELD, KOD, "KOD", STR<3>)                           \
  X(FIELD, PDP_VYK, "PDP_VYK", STR<20>)
// 331 bytes and 47 fields, the six fields of SALDO_PAR included. The record is embedded whole as
// UR_ in both the UDPH history and tEditUR, so a change here moves PORADI in the one and every
// later group in the other, where ROZ_ starts at 331. UKoP shares this layout and so changes with
// it.
QIR_RECORD(TAcctDocLineRec, QIR_TAcctDocLineRec);

// A saved copy of a header (UDHH): the whole header under "UH_", then the
// history entry.
#define QIR_TAcctDocHeaderHistoryRec(X)       \
  X(GROUP, UH, "UH_", TAcctDocHeaderRec)      \
  X(FIELD, PORADI, "PORADI", LONGINT)         \
  X(FIELD, Povaha, "Povaha", BYTE)            \
  X(FIELD, UlozenoDne, "UlozenoDne", STR<10>) \
  X(FIELD, UlozenoKdy, "UlozenoKdy", STR<12>)
// The UH_ group places the complete header first, with its fields named under that prefix, so the
// trailer starts at 1014, giving 40 fields in 1043 bytes.
QIR_RECORD(TAcctDocHeaderHistoryRec, QIR_TAcctDocHeaderHistoryRec);

// A saved copy of a line (UDPH): the whole line under "UR_", then its
// sequence number.
#define QIR_TAcctDocLineHistoryRec(X)  \
  X(GROUP, UR, "UR_", TAcctDocLineRec) \
  X(FIELD, PORADI, "PORADI", LONGINT)
// PORADI lies at 331, directly after the embedded line: 48 fields in 335 bytes.
QIR_RECORD(TAcctDocLineHistoryRec, QIR_TAcctDocLineHistoryRec);

// A payment in advance (UPLP) with the VAT breakdown of the payment.
#define QIR_TPrepaymentRec(X)                                           \
  X(FIELD, PrijataPlatba, "PrijataPlatba", BOOLEAN)                     \
  X(FIELD, Rok, "Rok", STR<4>)                                          \
  X(FIELD, Cislo, "Cislo", LONGINT)                                     \
  X(FIELD, VS, "VS", STR<15>)                                           \
  X(FIELD, SUBJEKT_DD_MATCH_CODE, "SUBJEKT_DD_MATCH_CODE", STR<10>)     \
  X(FIELD, SUBJEKT_DD_DIC, "SUBJEKT_DD_DIC", DIC_STR)                   \
  X(FIELDS, SUBJEKT_DD_NAZ_FIRM, "SUBJEKT_DD_NAZ_FIRM#", STR<30>, 1, 3) \
  X(FIELD, SUBJEKT_DD_ADR_FIRM, "SUBJEKT_DD_ADR_FIRM", STR<30>)         \
  X(FIELD, SUBJEKT_DD_MESTO_FIRM, "SUBJEKT_DD_MESTO_FIRM", STR<25>)     \
  X(FIELD, SUBJEKT_DD_PSC_FIRM, "SUBJEKT_DD_PSC_FIRM", STR<10>)         \
  X(FIELD, DRUH_VSTUPU, "DRUH_VSTUPU", BYTE)                            \
  X(FIELD, IDENTIFIKACE, "IDENTIFIKACE", STR<20>)                       \
  X(FIELD, RADEK, "RADEK", LONGINT)                                     \
  X(FIELD, DATUM, "DATUM", STR<10>)                                     \
  X(FIELD, SU, "SU", WORD)                                              \
  X(FIELD, AE, "AE", WORD)                                              \
  X(FIELD, Platba, "Platba", DOUBLE)                                    \
  X(FIELD, DATUM_VYSTAVENI_DD, "DATUM_VYSTAVENI_DD", STR<10>)           \
  X(GROUP, Dph, "", tPaymentVatGroup)
// The Dph group has an empty prefix, so its fields appear under their own names. It begins at 274
// and supplies 70 of the 90 fields and 530 of the 804 bytes. IDENTIFIKACE here is STR<20>, five
// characters wider than in the document records. Rok is a four-character string, not a WORD.
QIR_RECORD(TPrepaymentRec, QIR_TPrepaymentRec);

// The accounting line under edit, as the lines work file of the accounting
// document stores it whole: the UDPO record, the chart-of-accounts and
// VAT-kind records of its account and VAT kind, then what the editor derives
// and carries beside the stored line (marks, note text, invoice payment, the
// VAT bands of an advance payment and the data of its tax document).
#define QIR_tEditUR(X)                                                  \
  X(GROUP, UR_, "UR_", TAcctDocLineRec)                                 \
  X(GROUP, ROZ_, "ROZ_", tVetaRozvrh)                                   \
  X(GROUP, DPH_, "DPH_", TVatKindRecord)                                \
  X(FIELD, DruhMeny, "DruhMeny", BYTE)                                  \
  X(FIELD, JeSaldokontni, "JeSaldokontni", BYTE)                        \
  X(FIELD, JeDPH, "JeDPH", BYTE)                                        \
  X(FIELD, JeFak, "JeFak", BYTE)                                        \
  X(FIELD, TypRadku, "TypRadku", BYTE)                                  \
  X(FIELD, TextPoznamky, "TextPoznamky", ANSISTRING)                    \
  X(FIELD, FormaUhradyFa, "FormaUhradyFa", BYTE)                        \
  X(FIELD, JeUhradou, "JeUhradou", BYTE)                                \
  X(FIELD, UhradaFa, "UhradaFa", DOUBLE)                                \
  X(FIELD, MenaFa, "MenaFa", STR<3>)                                    \
  X(GROUP, DD_ZFa_, "DD_ZFa_", tPaymentVatGroup)                        \
  X(FIELD, DATUM_VYSTAVENI_DD, "DATUM_VYSTAVENI_DD", STR<10>)           \
  X(FIELD, DatumDPH, "DatumDPH", STR<10>)                               \
  X(FIELD, ObdobiDPH_Mesic, "ObdobiDPH_Mesic", WORD)                    \
  X(FIELD, ObdobiDPH_Rok, "ObdobiDPH_Rok", WORD)                        \
  X(FIELD, DatumPlatby, "DatumPlatby", STR<10>)                         \
  X(FIELD, BEZ_ZALOHY, "BEZ_ZALOHY", BOOLEAN)                           \
  X(FIELD, SUBJEKT_DD_MATCH_CODE, "SUBJEKT_DD_MATCH_CODE", STR<10>)     \
  X(FIELD, SUBJEKT_DD_DIC, "SUBJEKT_DD_DIC", STR<15>)                   \
  X(FIELDS, SUBJEKT_DD_NAZ_FIRM, "SUBJEKT_DD_NAZ_FIRM#", STR<30>, 1, 3) \
  X(FIELD, SUBJEKT_DD_ADR_FIRM, "SUBJEKT_DD_ADR_FIRM", STR<30>)         \
  X(FIELD, SUBJEKT_DD_MESTO_FIRM, "SUBJEKT_DD_MESTO_FIRM", STR<25>)     \
  X(FIELD, SUBJEKT_DD_PSC_FIRM, "SUBJEKT_DD_PSC_FIRM", STR<10>)         \
  X(FIELD, ZL_KCEMU, "ZL_KCEMU", BYTE)                                  \
  X(FIELD, ZL_POLOZKA, "ZL_POLOZKA", LONGINT)                           \
  X(FIELD, DruhUhrady, "DruhUhrady", BYTE)                              \
  X(FIELD, Kompenzace, "Kompenzace", STR<15>)                           \
  X(FIELD, Evid_Cislo_DD, "Evid_Cislo_DD", STR<60>)
// 3247 bytes, with ROZ_ at 331, DPH_ at 704 and DD_ZFa_ at 2408. DD_ZFa_ has the same type as the
// Dph group of TPrepaymentRec. The SUBJEKT_DD_ block repeats the header's, except that
// SUBJEKT_DD_DIC is declared STR<15> rather than DIC_STR; both take 16 bytes. TextPoznamky is an
// ANSISTRING that takes 4 bytes of the layout.
QIR_RECORD(tEditUR, QIR_tEditUR);

// Each of these hands its record type to DescribeRecordFields with prefix and file and serves as
// the describer in kAcctDocRecordRows. The header and line describers each serve two rows: UDHL
// and UKoH, and UDPO and UKoP.
void DescribeDocHeaderFields(std::string_view prefix, tSoubor& file);
void DescribeDocLineFields(std::string_view prefix, tSoubor& file);
void DescribeDocHeaderHistoryFields(std::string_view prefix, tSoubor& file);
void DescribeDocLineHistoryFields(std::string_view prefix, tSoubor& file);
void DescribePrepaymentFields(std::string_view prefix, tSoubor& file);
// The field list of the lines work file of the accounting document.
void DescribeEditLineFields(std::string_view prefix, tSoubor& file);

// Seven rows over five record types. For each file code a row gives the type name, a description,
// the field count and the byte size, which equal the values asserted in the .cpp, and the
// describer of its fields.
extern const tRecordIndexRows kAcctDocRecordRows;

}  // namespace qir
