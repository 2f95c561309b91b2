/*
 * Fixes the binary layout of the two address records declared in AddressRecs.h and lists both in
 * the record index. The static_asserts hold each record's byte size and field count. The
 * QIR_FIELD_AT lines give the byte offset of members along the way, so widening or adding a field
 * in the header breaks the size assertion here. kAddressRecordRows then pairs each record code
 * with its type name, description, the same count and size, and a describe function that only
 * forwards to DescribeRecordFields for that type.
 */
#include "records/AddressRecs.h"

#include "base/Cp1250.h"

namespace qir {

// Both sizes follow from a STR<N> taking N + 1 bytes with no padding: 31 + 51 = 82 for the e-mail
// block, and 8 + 4 + 1 = 13 for the discount block (DOUBLE, STR<3>, BYTE).
static_assert(sizeof(tExtAddressEmail) == 82 && sizeof(tExtAddressDiscount) == 13);
static_assert(sizeof(tVetaExtAdresa) == 4259 && kFieldCount<tVetaExtAdresa> == 167);
QIR_FIELD_AT(tVetaExtAdresa, MATCH_CODE, 0);
QIR_FIELD_AT(tVetaExtAdresa, PLATNOST, 11);
QIR_FIELD_AT(tVetaExtAdresa, ICO, 12);
QIR_FIELD_AT(tVetaExtAdresa, DIC_FIRM, 23);
QIR_FIELD_AT(tVetaExtAdresa, OSOBA, 39);
QIR_FIELD_AT(tVetaExtAdresa, NAZ_FIRM, 40);
QIR_FIELD_AT(tVetaExtAdresa, ADR_FIRM, 133);
QIR_FIELD_AT(tVetaExtAdresa, MESTO_FIRM, 164);
QIR_FIELD_AT(tVetaExtAdresa, PSC_FIRM, 190);
QIR_FIELD_AT(tVetaExtAdresa, BS, 201);
QIR_FIELD_AT(tVetaExtAdresa, NAZ_UST, 220);
QIR_FIELD_AT(tVetaExtAdresa, SPEC_SYM, 271);
QIR_FIELD_AT(tVetaExtAdresa, ZVL_DISP, 282);
QIR_FIELD_AT(tVetaExtAdresa, TELEF, 284);
QIR_FIELD_AT(tVetaExtAdresa, FAX, 305);
QIR_FIELD_AT(tVetaExtAdresa, TELEX, 326);
QIR_FIELD_AT(tVetaExtAdresa, PRIJEM, 347);
QIR_FIELD_AT(tVetaExtAdresa, KON_PRIJM1, 440);
QIR_FIELD_AT(tVetaExtAdresa, KON_PRIJM2, 461);
QIR_FIELD_AT(tVetaExtAdresa, POZN, 482);
QIR_FIELD_AT(tVetaExtAdresa, Splatnost, 986);
QIR_FIELD_AT(tVetaExtAdresa, TypPC, 988);
QIR_FIELD_AT(tVetaExtAdresa, Region, 989);
QIR_FIELD_AT(tVetaExtAdresa, Stat, 998);
// EMail holds 5 blocks of 82 bytes, so WWW comes 410 bytes later at 1439.
QIR_FIELD_AT(tVetaExtAdresa, EMail, 1029);
QIR_FIELD_AT(tVetaExtAdresa, WWW, 1439);
QIR_FIELD_AT(tVetaExtAdresa, RizeniEditace, 1490);
QIR_FIELD_AT(tVetaExtAdresa, NOTES, 1494);
// NOTES takes only 4 bytes (1494 to 1498), the size of the ANSISTRING reference.
QIR_FIELD_AT(tVetaExtAdresa, LIKVIDACE_ODPADU, 1498);
QIR_FIELD_AT(tVetaExtAdresa, LICENCE, 1529);
QIR_FIELD_AT(tVetaExtAdresa, POVAHA, 1550);
QIR_FIELD_AT(tVetaExtAdresa, IBAN, 1551);
QIR_FIELD_AT(tVetaExtAdresa, SWIFT, 1594);
QIR_FIELD_AT(tVetaExtAdresa, FORM_UHR, 1625);
QIR_FIELD_AT(tVetaExtAdresa, STAT_ZKRATKA, 1626);
QIR_FIELD_AT(tVetaExtAdresa, KRAJ, 1629);
QIR_FIELD_AT(tVetaExtAdresa, SLEVY, 1632);
// SLEVY spans 1905 - 1632 = 273 bytes, exactly 21 discount blocks of 13, so the pair 0, 21 given
// to SLEVY in the header is a first index and a count, not an inclusive range.
QIR_FIELD_AT(tVetaExtAdresa, EX_LINE_SLEVA, 1905);
QIR_FIELD_AT(tVetaExtAdresa, DEALER, 1906);
QIR_FIELD_AT(tVetaExtAdresa, MENA, 1911);
QIR_FIELD_AT(tVetaExtAdresa, TYP, 1915);
QIR_FIELD_AT(tVetaExtAdresa, POSL_ZMENA, 1916);
QIR_FIELD_AT(tVetaExtAdresa, NAZ_FIRM4, 1927);
QIR_FIELD_AT(tVetaExtAdresa, PRIJEM4, 1958);
QIR_FIELD_AT(tVetaExtAdresa, KON_PRIJM3, 1989);
QIR_FIELD_AT(tVetaExtAdresa, Obalka, 2010);
// The envelope group Obalka fills 2238 - 2010 = 228 bytes.
QIR_FIELD_AT(tVetaExtAdresa, OKAMZITA_SPLATNOST, 2238);
QIR_FIELD_AT(tVetaExtAdresa, FORMA_UHRADY, 2239);
QIR_FIELD_AT(tVetaExtAdresa, ADRESA_BANKY, 2240);
QIR_FIELD_AT(tVetaExtAdresa, SPZvozu, 2384);
QIR_FIELD_AT(tVetaExtAdresa, SIPO, 2395);
QIR_FIELD_AT(tVetaExtAdresa, SKUP_DIC_FIRM, 2416);
QIR_FIELD_AT(tVetaExtAdresa, HOSP_SMLOUVA, 2432);
QIR_FIELD_AT(tVetaExtAdresa, STREDISKO_EA, 2451);
QIR_FIELD_AT(tVetaExtAdresa, FILLER, 2455);
QIR_FIELD_AT(tVetaExtAdresa, Spojeni, 2711);
// Spojeni, the tBankConnectionGroup, fills 4181 - 2711 = 1470 bytes; the 256 bytes before it, from
// 2455, are the FILLER string.
QIR_FIELD_AT(tVetaExtAdresa, MENA_DODAVATEL, 4181);
QIR_FIELD_AT(tVetaExtAdresa, SPLATNOST_LFD, 4185);
QIR_FIELD_AT(tVetaExtAdresa, OKAMZITA_SPLATNOST_LFD, 4187);
// EPAR, a STR<70> of 71 bytes at 4188, ends the record at exactly 4259.
QIR_FIELD_AT(tVetaExtAdresa, EPAR, 4188);

// The field count counts every repeated field and block member: 33 single fields, 3 NAZ_FIRM, 6
// POZN and 5 e-mail blocks of 2 give 52.
static_assert(sizeof(TOwnAddressRecord) == 1503 && kFieldCount<TOwnAddressRecord> == 52);
QIR_FIELD_AT(TOwnAddressRecord, MATCH_CODE, 0);
QIR_FIELD_AT(TOwnAddressRecord, ICO, 11);
QIR_FIELD_AT(TOwnAddressRecord, DIC_FIRM, 22);
QIR_FIELD_AT(TOwnAddressRecord, NAZ_FIRM, 38);
QIR_FIELD_AT(TOwnAddressRecord, ADR_FIRM, 131);
QIR_FIELD_AT(TOwnAddressRecord, MESTO_FIRM, 162);
QIR_FIELD_AT(TOwnAddressRecord, PSC_FIRM, 188);
QIR_FIELD_AT(TOwnAddressRecord, OBCH_REJ_DATUM, 199);
QIR_FIELD_AT(TOwnAddressRecord, OBCH_REJ1, 210);
QIR_FIELD_AT(TOwnAddressRecord, OBCH_REJ2, 241);
QIR_FIELD_AT(TOwnAddressRecord, BS, 272);
QIR_FIELD_AT(TOwnAddressRecord, NAZ_UST, 291);
QIR_FIELD_AT(TOwnAddressRecord, NAZ_POBOC, 342);
QIR_FIELD_AT(TOwnAddressRecord, SPEC_SYM, 393);
QIR_FIELD_AT(TOwnAddressRecord, ZVL_DISP, 404);
QIR_FIELD_AT(TOwnAddressRecord, SE_UCTU_BANKA, 406);
QIR_FIELD_AT(TOwnAddressRecord, AE_UCTU_BANKA, 408);
QIR_FIELD_AT(TOwnAddressRecord, DRUH_DOK_UCTU_BANKA, 410);
QIR_FIELD_AT(TOwnAddressRecord, POZN, 412);
QIR_FIELD_AT(TOwnAddressRecord, FIN_URAD, 628);
QIR_FIELD_AT(TOwnAddressRecord, MENA, 629);
// POCATECNI_STAV_UCTU, a DOUBLE, sits at the odd offset 633, so these layouts carry no alignment
// padding.
QIR_FIELD_AT(TOwnAddressRecord, POCATECNI_STAV_UCTU, 633);
QIR_FIELD_AT(TOwnAddressRecord, SE_UCTU_BANKA_KC, 641);
QIR_FIELD_AT(TOwnAddressRecord, AE_UCTU_BANKA_KC, 643);
QIR_FIELD_AT(TOwnAddressRecord, STAT_FIRM, 645);
QIR_FIELD_AT(TOwnAddressRecord, WWW, 676);
QIR_FIELD_AT(TOwnAddressRecord, E_MAIL, 727);
QIR_FIELD_AT(TOwnAddressRecord, IBAN, 1137);
QIR_FIELD_AT(TOwnAddressRecord, SWIFT, 1180);
QIR_FIELD_AT(TOwnAddressRecord, GENERUJ_PODROZVAHU_221, 1211);
QIR_FIELD_AT(TOwnAddressRecord, DRUH_DOK_PODROZVAHY_UHRAD, 1212);
QIR_FIELD_AT(TOwnAddressRecord, STAT_ZKRATKA, 1214);
QIR_FIELD_AT(TOwnAddressRecord, KRAJ, 1217);
QIR_FIELD_AT(TOwnAddressRecord, ICO_BANKA, 1220);
QIR_FIELD_AT(TOwnAddressRecord, SKUP_DIC_FIRM, 1231);
QIR_FIELD_AT(TOwnAddressRecord, FILLER, 1247);

void DescribeExternalAddressFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tVetaExtAdresa>(prefix, file);
}

void DescribeOwnAddressFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TOwnAddressRecord>(prefix, file);
}

// The field count and size in each row repeat the values asserted above, so a layout change has to
// touch both places.
const tRecordIndexRows kAddressRecordRows{
    {"EXAD", "tVetaExtAdresa", "Číselník externích adres"_w, 167, 4259, 9, DescribeExternalAddressFields},
    {"VLAD", "TOwnAddressRecord", "Číselník vlastních adres a finančních úřadů"_w, 52, 1503, 2,
     DescribeOwnAddressFields},
};

}  // namespace qir
