/*
 * Fixes the binary layout of the accounting-document records and registers their files in the
 * record index. The static_asserts stop the build when a record's byte size or field count
 * changes, and the QIR_FIELD_AT lines tie single fields to their byte offsets. The Describe
 * functions turn the DescribeRecordFields template into plain functions that the index table can
 * hold. kAcctDocRecordRows links each file code to its record type, description, field count, size
 * and describer, and its counts and sizes repeat the asserted ones, so a change to a record has to
 * update both places.
 */
#include "records/AcctDocRecs.h"

#include "base/Cp1250.h"

namespace qir {

// The sizes show packed records with no padding: a STR<n> takes n+1 bytes, LONGINT 4, DOUBLE 8,
// BYTE and BOOLEAN 1, so the header ends with DOKUMENTY at 509 plus five 101-byte strings, which
// gives 1014. A FIELDS entry counts once per element: 28 single entries plus 3 for
// SUBJEKT_DD_NAZ_FIRM and 5 for DOKUMENTY give 36.
static_assert(sizeof(TAcctDocHeaderRec) == 1014 && kFieldCount<TAcctDocHeaderRec> == 36);
// A group counts with its member fields: the line has 41 other entries, so SALDO_PAR adds six
// fields to reach 47, and it takes 12 bytes, from 171 to 183.
static_assert(sizeof(TAcctDocLineRec) == 331 && kFieldCount<TAcctDocLineRec> == 47);
// A history record is its base record plus a trailer, so size and count grow together: 1014 + 4 +
// 1 + 11 + 13 = 1043 bytes and 36 + 4 = 40 fields; the line history adds only PORADI, giving 331 +
// 4 bytes and 47 + 1 fields.
static_assert(sizeof(TAcctDocHeaderHistoryRec) == 1043 && kFieldCount<TAcctDocHeaderHistoryRec> == 40);
static_assert(sizeof(TAcctDocLineHistoryRec) == 335 && kFieldCount<TAcctDocLineHistoryRec> == 48);
// The Dph group starts at 274, so tPaymentVatGroup takes the remaining 530 bytes and 70 of the 90
// fields.
static_assert(sizeof(TPrepaymentRec) == 804 && kFieldCount<TPrepaymentRec> == 90);
// Only the size of tEditUR is asserted, not its field count.
static_assert(sizeof(tEditUR) == 3247);

// IDENTIFIKACE, a STR<15> at 1, ends where DATUM begins at 17; POCET_RADKU sits at the odd offset
// 53 because nothing is aligned.
QIR_FIELD_AT(TAcctDocHeaderRec, PRIZNAK, 0);
QIR_FIELD_AT(TAcctDocHeaderRec, IDENTIFIKACE, 1);
QIR_FIELD_AT(TAcctDocHeaderRec, DATUM, 17);
QIR_FIELD_AT(TAcctDocHeaderRec, OKAMZIK_DATE, 28);
QIR_FIELD_AT(TAcctDocHeaderRec, OKAMZIK_TIME, 39);
QIR_FIELD_AT(TAcctDocHeaderRec, PRIJEM_ADR, 52);
QIR_FIELD_AT(TAcctDocHeaderRec, POCET_RADKU, 53);
QIR_FIELD_AT(TAcctDocHeaderRec, POPIS, 57);
QIR_FIELD_AT(TAcctDocHeaderRec, POZNAMKA, 108);
QIR_FIELD_AT(TAcctDocHeaderRec, VS, 139);
QIR_FIELD_AT(TAcctDocHeaderRec, ZAKAZKA, 155);
QIR_FIELD_AT(TAcctDocHeaderRec, MENA, 166);
QIR_FIELD_AT(TAcctDocHeaderRec, KURZ, 170);
QIR_FIELD_AT(TAcctDocHeaderRec, MNOZSTVI, 178);
QIR_FIELD_AT(TAcctDocHeaderRec, STORNO, 186);
QIR_FIELD_AT(TAcctDocHeaderRec, STORNO_IDENTIFIKACE, 187);
QIR_FIELD_AT(TAcctDocHeaderRec, CELKEM_MD, 208);
QIR_FIELD_AT(TAcctDocHeaderRec, CELKEM_DAL, 216);
QIR_FIELD_AT(TAcctDocHeaderRec, VYSTAVIL, 224);
QIR_FIELD_AT(TAcctDocHeaderRec, DATUM_DPH, 245);
QIR_FIELD_AT(TAcctDocHeaderRec, OBDOBI_DPH_MM, 256);
QIR_FIELD_AT(TAcctDocHeaderRec, OBDOBI_DPH_RRRR, 258);
QIR_FIELD_AT(TAcctDocHeaderRec, SUBJEKT_DD_MATCH_CODE, 260);
QIR_FIELD_AT(TAcctDocHeaderRec, SUBJEKT_DD_DIC, 271);
QIR_FIELD_AT(TAcctDocHeaderRec, SUBJEKT_DD_NAZ_FIRM, 287);
QIR_FIELD_AT(TAcctDocHeaderRec, SUBJEKT_DD_ADR_FIRM, 380);
QIR_FIELD_AT(TAcctDocHeaderRec, SUBJEKT_DD_MESTO_FIRM, 411);
QIR_FIELD_AT(TAcctDocHeaderRec, SUBJEKT_DD_PSC_FIRM, 437);
QIR_FIELD_AT(TAcctDocHeaderRec, CISLO_DD, 448);
QIR_FIELD_AT(TAcctDocHeaderRec, DOKUMENTY, 509);

// MESIC_DPH at 169 is a WORD, so SALDO_PAR begins at 171 and its 12 bytes end at KLICVSTUPU, 183.
QIR_FIELD_AT(TAcctDocLineRec, PRIZNAK, 0);
QIR_FIELD_AT(TAcctDocLineRec, IDENTIFIKACE, 1);
QIR_FIELD_AT(TAcctDocLineRec, RADEK, 17);
QIR_FIELD_AT(TAcctDocLineRec, PRIJEM_ADR, 21);
QIR_FIELD_AT(TAcctDocLineRec, MENA, 22);
QIR_FIELD_AT(TAcctDocLineRec, KURZ, 26);
QIR_FIELD_AT(TAcctDocLineRec, MNOZSTVI, 34);
QIR_FIELD_AT(TAcctDocLineRec, SU, 42);
QIR_FIELD_AT(TAcctDocLineRec, AE, 44);
QIR_FIELD_AT(TAcctDocLineRec, STREDISKO, 46);
QIR_FIELD_AT(TAcctDocLineRec, ZAKAZKA, 50);
QIR_FIELD_AT(TAcctDocLineRec, MA_DATI, 61);
QIR_FIELD_AT(TAcctDocLineRec, ZAKLAD_MD, 69);
QIR_FIELD_AT(TAcctDocLineRec, DAL, 77);
QIR_FIELD_AT(TAcctDocLineRec, ZAKLAD_DAL, 85);
QIR_FIELD_AT(TAcctDocLineRec, VS1, 93);
QIR_FIELD_AT(TAcctDocLineRec, POZNAMKA, 109);
QIR_FIELD_AT(TAcctDocLineRec, DOPLNEK_CHAR, 140);
QIR_FIELD_AT(TAcctDocLineRec, DOPLNEK, 141);
QIR_FIELD_AT(TAcctDocLineRec, TYP_DPH, 167);
QIR_FIELD_AT(TAcctDocLineRec, MESIC_DPH, 169);
QIR_FIELD_AT(TAcctDocLineRec, SALDO_PAR, 171);
QIR_FIELD_AT(TAcctDocLineRec, KLICVSTUPU, 183);
QIR_FIELD_AT(TAcctDocLineRec, DRUH_VSTUPU, 204);
QIR_FIELD_AT(TAcctDocLineRec, PRIZNAK_FDsPU, 205);
QIR_FIELD_AT(TAcctDocLineRec, ROK_DPH, 206);
QIR_FIELD_AT(TAcctDocLineRec, RizeniEditace, 208);
QIR_FIELD_AT(TAcctDocLineRec, KomplUhr_UD, 212);
QIR_FIELD_AT(TAcctDocLineRec, KomplUhr_Rad, 228);
QIR_FIELD_AT(TAcctDocLineRec, KomplUhr_Uhr, 232);
QIR_FIELD_AT(TAcctDocLineRec, KomplUhr_MFa, 240);
QIR_FIELD_AT(TAcctDocLineRec, DAN_DOK_PL_ZAL, 244);
QIR_FIELD_AT(TAcctDocLineRec, PLATBA_PREDEM, 260);
QIR_FIELD_AT(TAcctDocLineRec, TYP_VETY_ZL, 276);
QIR_FIELD_AT(TAcctDocLineRec, Rozpocet_343_koef, 277);
QIR_FIELD_AT(TAcctDocLineRec, UcPripad_Cislo, 278);
QIR_FIELD_AT(TAcctDocLineRec, UcPripad_MD, 282);
QIR_FIELD_AT(TAcctDocLineRec, UcPripad_Dal, 283);
QIR_FIELD_AT(TAcctDocLineRec, PARTNER, 284);
QIR_FIELD_AT(TAcctDocLineRec, PARTNER2, 295);
QIR_FIELD_AT(TAcctDocLineRec, KOD, 306);
QIR_FIELD_AT(TAcctDocLineRec, PDP_VYK, 310);

// UR_ fills bytes 0 to 330, so ROZ_ begins at 331. From these offsets tVetaRozvrh takes 373 bytes
// and TVatKindRecord 1681. Between DruhMeny at 2385 and DD_ZFa_ at 2408, the ANSISTRING
// TextPoznamky takes 4 bytes, from 2390 to 2394.
QIR_FIELD_AT(tEditUR, ROZ_, 331);
QIR_FIELD_AT(tEditUR, DPH_, 704);
QIR_FIELD_AT(tEditUR, DruhMeny, 2385);
QIR_FIELD_AT(tEditUR, DD_ZFa_, 2408);
// Evid_Cislo_DD at 3186 plus its 61 bytes gives the 3247 that the size check asserts.
QIR_FIELD_AT(tEditUR, Evid_Cislo_DD, 3186);

// UH_ holds the whole 1014-byte header, so the history trailer starts exactly where the header
// ends.
QIR_FIELD_AT(TAcctDocHeaderHistoryRec, UH, 0);
QIR_FIELD_AT(TAcctDocHeaderHistoryRec, PORADI, 1014);
QIR_FIELD_AT(TAcctDocHeaderHistoryRec, Povaha, 1018);
QIR_FIELD_AT(TAcctDocHeaderHistoryRec, UlozenoDne, 1019);
QIR_FIELD_AT(TAcctDocHeaderHistoryRec, UlozenoKdy, 1030);

QIR_FIELD_AT(TAcctDocLineHistoryRec, UR, 0);
QIR_FIELD_AT(TAcctDocLineHistoryRec, PORADI, 331);

QIR_FIELD_AT(TPrepaymentRec, PrijataPlatba, 0);
QIR_FIELD_AT(TPrepaymentRec, Rok, 1);
QIR_FIELD_AT(TPrepaymentRec, Cislo, 6);
QIR_FIELD_AT(TPrepaymentRec, VS, 10);
QIR_FIELD_AT(TPrepaymentRec, SUBJEKT_DD_MATCH_CODE, 26);
QIR_FIELD_AT(TPrepaymentRec, SUBJEKT_DD_DIC, 37);
QIR_FIELD_AT(TPrepaymentRec, SUBJEKT_DD_NAZ_FIRM, 53);
QIR_FIELD_AT(TPrepaymentRec, SUBJEKT_DD_ADR_FIRM, 146);
QIR_FIELD_AT(TPrepaymentRec, SUBJEKT_DD_MESTO_FIRM, 177);
QIR_FIELD_AT(TPrepaymentRec, SUBJEKT_DD_PSC_FIRM, 203);
QIR_FIELD_AT(TPrepaymentRec, DRUH_VSTUPU, 214);
QIR_FIELD_AT(TPrepaymentRec, IDENTIFIKACE, 215);
QIR_FIELD_AT(TPrepaymentRec, RADEK, 236);
QIR_FIELD_AT(TPrepaymentRec, DATUM, 240);
QIR_FIELD_AT(TPrepaymentRec, SU, 251);
QIR_FIELD_AT(TPrepaymentRec, AE, 253);
QIR_FIELD_AT(TPrepaymentRec, Platba, 255);
QIR_FIELD_AT(TPrepaymentRec, DATUM_VYSTAVENI_DD, 263);
QIR_FIELD_AT(TPrepaymentRec, Dph, 274);

// Each wrapper fixes the template's record type so that the table below can store a plain
// function, and it passes prefix through unchanged.
void DescribeDocHeaderFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TAcctDocHeaderRec>(prefix, file);
}
void DescribeDocLineFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TAcctDocLineRec>(prefix, file);
}
void DescribeDocHeaderHistoryFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TAcctDocHeaderHistoryRec>(prefix, file);
}
void DescribeDocLineHistoryFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TAcctDocLineHistoryRec>(prefix, file);
}
void DescribePrepaymentFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TPrepaymentRec>(prefix, file);
}

// This describer has no row in kAcctDocRecordRows; it is reached only through its declaration in
// the header.
void DescribeEditLineFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tEditUR>(prefix, file);
}

// The rows are in ascending code order. UKoH and UKoP reuse the header and line types of UDHL and
// UDPO, and with them the same size, count and describer. The count and size columns have to match
// the static_asserts above.
const tRecordIndexRows kAcctDocRecordRows{
    {"UDHH", "TAcctDocHeaderHistoryRec", "Historie * soubor hlaviček účetních dokladů"_w, 40, 1043, 1,
     DescribeDocHeaderHistoryFields},
    {"UDHL", "TAcctDocHeaderRec", "Soubor hlaviček účetních dokladů"_w, 36, 1014, 2, DescribeDocHeaderFields},
    {"UDPH", "TAcctDocLineHistoryRec", "Historie * soubor řádků účetních dokladů"_w, 48, 335, 1,
     DescribeDocLineHistoryFields},
    {"UDPO", "TAcctDocLineRec", "Soubor řádků účetních dokladů"_w, 47, 331, 3, DescribeDocLineFields},
    {"UKoH", "TAcctDocHeaderRec", "Soubor hlaviček kompenzací"_w, 36, 1014, 3, DescribeDocHeaderFields},
    {"UKoP", "TAcctDocLineRec", "Soubor řádků kompenzací"_w, 47, 331, 3, DescribeDocLineFields},
    {"UPLP", "TPrepaymentRec", "Platby předem"_w, 90, 804, 3, DescribePrepaymentFields},
};

}  // namespace qir
