// The records of the cash-desk module: the cash desks POKL, the cash-document
// headers PDHl and lines PDPo, the cash cases POPr and the payment purposes
// PCUP. In the cash desk P stands for receipts and V for expenditures
// (`DruhDokladuP`, `DruhDokladuV`, the group tags "DphP_" and "DphV_").
#pragma once

#include "records/FieldDict.h"
#include "records/Groups.h"
#include "records/RecordIndex.h"

namespace qir {

// A cash desk (POKL). The certificate password of the sale registration and
// the rights passwords are never shown, logged or journalled.
#define QIR_TCashDeskRecord(X)                                             \
  X(FIELD, Pokladna, "Pokladna", WORD)                                     \
  X(FIELD, Nazev, "Nazev", STR<30>)                                        \
  X(FIELD, Stredisko, "Stredisko", LONGINT)                                \
  X(FIELD, PocZustatek, "PocZustatek", DOUBLE)                             \
  X(FIELD, KonZustatek, "KonZustatek", DOUBLE)                             \
  X(FIELD, SE, "SE", WORD)                                                 \
  X(FIELD, AE, "AE", WORD)                                                 \
  X(FIELD, SE_Vynos, "SE_Vynos", WORD)                                     \
  X(FIELD, AE_Vynos, "AE_Vynos", WORD)                                     \
  X(FIELD, SE_Naklad, "SE_Naklad", WORD)                                   \
  X(FIELD, AE_Naklad, "AE_Naklad", WORD)                                   \
  X(FIELD, DruhDokladuP, "DruhDokladuP", WORD)                             \
  X(FIELD, PoslDokladP, "PoslDokladP", LONGINT)                            \
  X(FIELD, DatumPoslP, "DatumPoslP", STR<10>)                              \
  X(FIELD, IMPL_PASMO_DPH_P, "IMPL_PASMO_DPH_P", BYTE)                     \
  X(FIELD, DruhDokladuV, "DruhDokladuV", WORD)                             \
  X(FIELD, PoslDokladV, "PoslDokladV", LONGINT)                            \
  X(FIELD, DatumPoslV, "DatumPoslV", STR<10>)                              \
  X(FIELD, IMPL_PASMO_DPH_V, "IMPL_PASMO_DPH_V", BYTE)                     \
  X(FIELD, KodMeny, "KodMeny", STR<3>)                                     \
  X(FIELD, ZaokrouhleniDPH, "ZaokrouhleniDPH", WORD)                       \
  X(FIELD, KumulovatDphP, "KumulovatDphP", BOOLEAN)                        \
  X(FIELD, KumulovatDphV, "KumulovatDphV", BOOLEAN)                        \
  X(GROUP, DphP, "DphP_", tVatKindsPerBandGroup)                           \
  X(GROUP, DphV, "DphV_", tVatKindsPerBandGroup)                           \
  X(FIELD, SU_CiziMena, "SU_CiziMena", WORD)                               \
  X(FIELD, AE_CiziMena, "AE_CiziMena", WORD)                               \
  X(FIELD, Su_KurzZisk, "Su_KurzZisk", WORD)                               \
  X(FIELD, Ae_KurzZisk, "Ae_KurzZisk", WORD)                               \
  X(FIELD, Su_KurzZtrata, "Su_KurzZtrata", WORD)                           \
  X(FIELD, Ae_KurzZtrata, "Ae_KurzZtrata", WORD)                           \
  X(FIELD, PocZustatekKc, "PocZustatekKc", DOUBLE)                         \
  X(FIELD, KonZustatekKc, "KonZustatekKc", DOUBLE)                         \
  X(GROUP, Prava, "Prava", tRightsPasswordGroup)                           \
  X(FIELD, ZaoPD_NaKolik, "ZaoPD_NaKolik", BYTE)                           \
  X(FIELD, ZaoPD_Typ, "ZaoPD_Typ", BYTE)                                   \
  X(GROUP, DphZaoN, "DphZaoN_", tVatKindsPerBandGroup)                     \
  X(GROUP, DphZaoV, "DphZaoV_", tVatKindsPerBandGroup)                     \
  X(FIELD, PolozkovyProdejZeSkladu, "PolozkovyProdejZeSkladu", BOOLEAN)    \
  X(GROUP, Rezerva, "", tReserveGroup)                                     \
  X(FIELD, Moje_MATCH_CODE, "Moje_MATCH_CODE", STR<10>)                    \
  X(FIELD, POKLADNA_KC, "POKLADNA_KC", WORD)                               \
  X(FIELD, SU_preplatekEUR, "SU_preplatekEUR", WORD)                       \
  X(FIELD, AE_preplatekEUR, "AE_preplatekEUR", WORD)                       \
  X(FIELD, TiskovyFormularPPD, "TiskovyFormularPPD", STRING)               \
  X(FIELD, TiskovyFormularVPD, "TiskovyFormularVPD", STRING)               \
  X(FIELD, DRUH_ZDPL_PDP_V_ZSD, "DRUH_ZDPL_PDP_V_ZSD", WORD)               \
  X(FIELD, DRUH_ZDPL_PDP_V_SS1, "DRUH_ZDPL_PDP_V_SS1", WORD)               \
  X(FIELD, DRUH_ZDPL_PDP_V_SS2, "DRUH_ZDPL_PDP_V_SS2", WORD)               \
  X(FIELD, IMPLICITNI_PASMO_PDP_P, "IMPLICITNI_PASMO_PDP_P", BYTE)         \
  X(FIELD, IMPLICITNI_PASMO_PDP_V, "IMPLICITNI_PASMO_PDP_V", BYTE)         \
  X(FIELD, BEZHOTOVOSTNE, "BEZHOTOVOSTNE", BOOLEAN)                        \
  X(FIELD, TiskovyFormularPreviewPPD, "TiskovyFormularPreviewPPD", STRING) \
  X(FIELD, Cislo_provoz, "Cislo_provoz", INTEGER)                          \
  X(FIELD, Cert_jmeno, "Cert_jmeno", STRING)                               \
  X(FIELD, Cert_heslo, "Cert_heslo", SECRET_STR<60>)                       \
  X(FIELD, Fiskalizacni, "Fiskalizacni", BOOLEAN)                          \
  X(FIELD, Rezim, "Rezim", BYTE)                                           \
  X(FIELD, Overeni, "Overeni", BOOLEAN)                                    \
  X(FIELD, Fisk_server, "Fisk_server", STRING)                             \
  X(FIELD, Tech_Pauza, "Tech_Pauza", BYTE)                                 \
  X(FIELD, KorespondujiciPokladna, "KorespondujiciPokladna", WORD)
// 2171 bytes and 95 fields, asserted in CashDeskRecords.cpp. The 33 bytes of Pokladna and Nazev,
// then 4 + 8 + 8, six WORD account fields and the receipt and expenditure numbering bring DphP to
// 109. DphP, DphV, DphZaoN and DphZaoV are each a 12-byte tVatKindsPerBandGroup under its own tag;
// Prava takes 90 bytes (161 to 251) and Rezerva 516 (278 to 794). Cert_heslo, a SECRET_STR<60>,
// still takes 61 bytes like a STR<60>: from 1848 it reaches 1909, and three one-byte fields bring
// Fisk_server to the asserted 1912.
QIR_RECORD(TCashDeskRecord, QIR_TCashDeskRecord);

// Tax base and tax at VAT rate n of a registered sale.
#define QIR_tCashTaxBand(X)               \
  X(FIELD, Zakl_Dan, "Zakl_Dan#", DOUBLE) \
  X(FIELD, Dan, "Dan#", DOUBLE)
// A band is 16 bytes, two DOUBLEs; the three Sazby blocks of the header take 48 bytes, from 1278
// to Cest_sluz at 1326, and count as 6 fields.
QIR_BLOCK(tCashTaxBand, QIR_tCashTaxBand);

// Cash-document header (PDHl).
#define QIR_TCashDocHeaderRec(X)                                 \
  X(FIELD, Identifikace, "Identifikace", STR<15>)                \
  X(FIELD, FillerWord, "FillerWord", WORD)                       \
  X(FIELD, MojeFirma, "MojeFirma", STR<30>)                      \
  X(FIELD, MojeAdresa, "MojeAdresa", STR<30>)                    \
  X(FIELD, MOJE_DIC, "MOJE_DIC", DIC_STR)                        \
  X(FIELD, Jmeno, "Jmeno", STR<30>)                              \
  X(FIELD, Firma, "Firma", STR<30>)                              \
  X(FIELD, Adresa, "Adresa", STR<30>)                            \
  X(FIELD, Psc, "Psc", STR<10>)                                  \
  X(FIELD, Mesto, "Mesto", STR<25>)                              \
  X(FIELD, Totoznost, "Totoznost", STR<20>)                      \
  X(FIELD, Platce_DIC, "Platce_DIC", DIC_STR)                    \
  X(FIELD, Ucel_Platby, "Ucel_Platby", STR<50>)                  \
  X(FIELD, Podleha_hlaseni, "Podleha_hlaseni", BOOLEAN)          \
  X(FIELD, FinUstav_1a, "FinUstav_1a", STR<30>)                  \
  X(FIELD, FinUstav_1b, "FinUstav_1b", STR<30>)                  \
  X(FIELD, FinUstav_1c, "FinUstav_1c", STR<30>)                  \
  X(FIELD, FinUstav_2, "FinUstav_2", STR<30>)                    \
  X(FIELD, FinUstav_3, "FinUstav_3", STR<25>)                    \
  X(FIELD, FinUstav_Psc, "FinUstav_Psc", STR<10>)                \
  X(FIELD, DatumVystaveni, "DatumVystaveni", STR<10>)            \
  X(FIELD, OKAMZIK_DATE, "OKAMZIK_DATE", STR<10>)                \
  X(FIELD, OKAMZIK_TIME, "OKAMZIK_TIME", STR<12>)                \
  X(FIELD, ImportUcto, "ImportUcto", WORD)                       \
  X(FIELD, PocetRadku, "PocetRadku", LONGINT)                    \
  X(FIELD, PocetSum, "PocetSum", LONGINT)                        \
  X(FIELD, CelkovaCastka, "CelkovaCastka", DOUBLE)               \
  X(FIELD, Storno, "Storno", WORD)                               \
  X(FIELD, IdStorno, "IdStorno", STR<15>)                        \
  X(FIELD, Pokladna, "Pokladna", WORD)                           \
  X(FIELD, TypDokladu, "TypDokladu", BYTE)                       \
  X(FIELD, Dezintegrace, "Dezintegrace", WORD)                   \
  X(FIELD, Vystavil, "Vystavil", STR<20>)                        \
  X(FIELD, Mena, "Mena", STR<3>)                                 \
  X(FIELD, Kurz, "Kurz", DOUBLE)                                 \
  X(FIELD, Mnozstvi, "Mnozstvi", DOUBLE)                         \
  X(FIELD, FORMULAR, "FORMULAR", STR<30>)                        \
  X(FIELD, CelkovaCastkaKc, "CelkovaCastkaKc", DOUBLE)           \
  X(FIELD, Moje_MATCH_CODE, "Moje_MATCH_CODE", STR<10>)          \
  X(FIELD, FinUrad_MATCH_CODE, "FinUrad_MATCH_CODE", STR<10>)    \
  X(FIELD, ExAd_MATCH_CODE, "ExAd_MATCH_CODE", STR<10>)          \
  X(FIELD, ExAd_Firma2, "ExAd_Firma2", STR<30>)                  \
  X(FIELD, ExAd_Firma3, "ExAd_Firma3", STR<30>)                  \
  X(FIELD, ExAd_Stat, "ExAd_Stat", STR<30>)                      \
  X(FIELD, PREDKONTACE_MENA, "PREDKONTACE_MENA", STR<3>)         \
  X(FIELD, PREDKONTACE_KURZ, "PREDKONTACE_KURZ", DOUBLE)         \
  X(FIELD, PREDKONTACE_MNOZSTVI, "PREDKONTACE_MNOZSTVI", DOUBLE) \
  X(FIELD, DATUM_DPH, "DATUM_DPH", STR<10>)                      \
  X(FIELD, OBDOBI_DPH_MM, "OBDOBI_DPH_MM", WORD)                 \
  X(FIELD, OBDOBI_DPH_RRRR, "OBDOBI_DPH_RRRR", WORD)             \
  X(FIELD, PLATBA_PREDEM, "PLATBA_PREDEM", BOOLEAN)              \
  X(FIELD, PLATBA_PREDEM_KLIC, "PLATBA_PREDEM_KLIC", STR<15>)    \
  X(FIELD, ZAKAZKA, "ZAKAZKA", STR<10>)                          \
  X(FIELD, STREDISKO, "STREDISKO", LONGINT)                      \
  X(FIELD, ExAd_ICO, "ExAd_ICO", STR<10>)                        \
  X(FIELD, FIK, "FIK", STR<39>)                                  \
  X(FIELD, BKP, "BKP", STR<44>)                                  \
  X(FIELD, PKP1, "PKP1", STR<172>)                               \
  X(FIELD, PKP2, "PKP2", STR<172>)                               \
  X(FIELD, Podleha_fisk, "Podleha_fisk", BOOLEAN)                \
  X(FIELD, Prvni_zaslani, "Prvni_zaslani", BOOLEAN)              \
  X(FIELD, Fiskalizovat, "Fiskalizovat", BOOLEAN)                \
  X(FIELD, Zakl_nepodl_DPH, "Zakl_nepodl_DPH", DOUBLE)           \
  X(BLOCKS, Sazby, tCashTaxBand, 1, 3)                           \
  X(FIELD, Cest_sluz, "Cest_sluz", DOUBLE)                       \
  X(FIELDS, Pouzit_zboz, "Pouzit_zboz#", DOUBLE, 1, 3)           \
  X(FIELD, Urceno_cerp_zuct, "Urceno_cerp_zuct", DOUBLE)         \
  X(FIELD, Cerp_zuct, "Cerp_zuct", DOUBLE)                       \
  X(FIELD, DIC_poverujiciho, "DIC_poverujiciho", DIC_STR)        \
  X(FIELDS, DOKUMENTY, "DOKUMENTY#", STR<100>, 1, 5)
// 1895 bytes and 81 fields, asserted in CashDeskRecords.cpp. Identifikace, a STR<15>, takes 16
// bytes, and every STR<N> here adds one byte to N; the fiscal strings FIK (40 bytes from 836), BKP
// (45) and PKP1 (173) bring PKP2 to 1094, and PKP2 with its 173 bytes plus three BOOLEANs reaches
// Zakl_nepodl_DPH at 1270. The record ends with 5 DOKUMENTY of 101 bytes from 1390.
QIR_RECORD(TCashDocHeaderRec, QIR_TCashDocHeaderRec);

// Cash-document line (PDPo) with its posting under "UR_".
#define QIR_TCashDocLineRec(X)                                              \
  X(FIELD, Identifikace, "Identifikace", STR<15>)                           \
  X(FIELD, Radek, "Radek", LONGINT)                                         \
  X(FIELD, TypRadku, "TypRadku", WORD)                                      \
  X(GROUP, UR, "UR_", tPostingLineGroup)                                    \
  X(FIELD, TextRadku, "TextRadku", STR<30>)                                 \
  X(FIELD, VS1, "VS1", STR<15>)                                             \
  X(FIELD, CastkaS, "CastkaS", DOUBLE)                                      \
  X(FIELD, CastkaBez, "CastkaBez", DOUBLE)                                  \
  X(FIELD, CastkaDPH, "CastkaDPH", DOUBLE)                                  \
  X(FIELD, TypDPH, "TypDPH", WORD)                                          \
  X(FIELD, Sazba, "Sazba", DOUBLE)                                          \
  X(FIELD, MesicZdPlneni, "MesicZdPlneni", BYTE)                            \
  X(FIELD, Sklad, "Sklad", WORD)                                            \
  X(FIELD, DruhVstupu, "DruhVstupu", BYTE)                                  \
  X(FIELD, KlicVstupu, "KlicVstupu", STR<20>)                               \
  X(FIELD, PasmoDPH, "PasmoDPH", BYTE)                                      \
  X(FIELD, PRIZNAK_FDsPU, "PRIZNAK_FDsPU", BYTE)                            \
  X(FIELD, ROK_DPH, "ROK_DPH", WORD)                                        \
  X(FIELD, PP, "PP", LONGINT)                                               \
  X(FIELD, KomplementarniUhrada_UD, "KomplementarniUhrada_UD", STR<15>)     \
  X(FIELD, KomplementarniUhrada_Rad, "KomplementarniUhrada_Rad", LONGINT)   \
  X(FIELD, KomplementarniUhrada_Uhr, "KomplementarniUhrada_Uhr", DOUBLE)    \
  X(FIELD, KomplementarniUhrada_MFa, "KomplementarniUhrada_MFa", STR<3>)    \
  X(FIELD, DANOVY_DOKLAD_PLATBY_ZALO, "DANOVY_DOKLAD_PLATBY_ZALO", STR<15>) \
  X(FIELD, MJ, "MJ", STR<3>)                                                \
  X(FIELD, TvarMJ, "TvarMJ", BYTE)                                          \
  X(FIELD, PocetMJ, "PocetMJ", DOUBLE)                                      \
  X(FIELD, CenaMJ_BezDPH, "CenaMJ_BezDPH", DOUBLE)                          \
  X(FIELD, CenaMJ_VcDPH, "CenaMJ_VcDPH", DOUBLE)                            \
  X(FIELD, TYP_VETY_ZL, "TYP_VETY_ZL", BYTE)                                \
  X(FIELD, Rozpocet_343_koef, "Rozpocet_343_koef", BYTE)                    \
  X(FIELD, PDP, "PDP", BOOLEAN)                                             \
  X(FIELD, PASMO_PDP_P, "PASMO_PDP_P", BYTE)                                \
  X(FIELD, TypDPH_odpocet, "TypDPH_odpocet", WORD)                          \
  X(FIELD, PDP_Zbozi, "PDP_Zbozi", STR<20>)                                 \
  X(FIELD, PDP_Nazev, "PDP_Nazev", STR<100>)                                \
  X(FIELD, PDP_MJ, "PDP_MJ", STR<10>)                                       \
  X(FIELD, PDP_KoefMJ, "PDP_KoefMJ", DOUBLE)
// 594 bytes and 59 fields. The posting group UR starts at 22, after Identifikace (16), Radek (4)
// and TypRadku (2), and fills 234 bytes up to TextRadku at 256. PP at 366 plus 4, then 16 + 4 + 8
// + 4 for the four KomplementarniUhrada fields, put DANOVY_DOKLAD_PLATBY_ZALO at 402. PDP_Nazev, a
// STR<100>, takes 101 bytes from 474 and PDP_MJ 11 more, so PDP_KoefMJ at 586 ends the record at
// 594.
QIR_RECORD(TCashDocLineRec, QIR_TCashDocLineRec);

// A cash case (POPr).
#define QIR_TCashCaseRecord(X)                            \
  X(FIELD, Cislo, "Cislo", LONGINT)                       \
  X(FIELD, Nazev, "Nazev", STR<30>)                       \
  X(FIELD, Popis, "Popis", STR<50>)                       \
  X(FIELD, Mena, "Mena", STR<3>)                          \
  X(FIELD, DPH, "DPH", WORD)                              \
  X(GROUP, Zuctuj, "Zuctuj", tAccountAssignmentGroup)     \
  X(FIELD, PasmoDPH, "PasmoDPH", BYTE)                    \
  X(FIELD, MJ, "MJ", STR<3>)                              \
  X(FIELD, TvarMJ, "TvarMJ", BYTE)                        \
  X(FIELD, CenaMJ_BezDPH, "CenaMJ_BezDPH", DOUBLE)        \
  X(FIELD, CenaMJ_VcDPH, "CenaMJ_VcDPH", DOUBLE)          \
  X(FIELD, PDP_KodZbozi, "PDP_KodZbozi", STR<20>)         \
  X(FIELD, PDP_MjZbozi, "PDP_MjZbozi", STR<10>)           \
  X(FIELD, PDP_KoefMj, "PDP_KoefMj", DOUBLE)              \
  X(GROUP, Rezerva, "", tReserveGroup)                    \
  X(FIELD, urceno_cerp_zust, "urceno_cerp_zust", BOOLEAN) \
  X(FIELD, cerp_zust, "cerp_zust", BOOLEAN)
// 680 bytes and 22 fields. Zuctuj, a tAccountAssignmentGroup, spans 8 bytes (92 to 100); the 15
// single fields leave 7 of the 22 to the two groups. The reserve group runs from 162 to 678,
// leaving 2 bytes for the two trailing BOOLEANs.
QIR_RECORD(TCashCaseRecord, QIR_TCashCaseRecord);

// A payment purpose (PCUP).
#define QIR_TPaymentPurposeRecord(X) \
  X(FIELD, Cislo, "Cislo", LONGINT)  \
  X(FIELD, UCEL_PLATBY, "UCEL_PLATBY", STR<50>)
// 55 bytes and 2 fields; UCEL_PLATBY has the same STR<50> width as Ucel_Platby in the
// cash-document header.
QIR_RECORD(TPaymentPurposeRecord, QIR_TPaymentPurposeRecord);

// Each of these five forwards prefix and file unchanged to DescribeRecordFields for its record
// type; kCashDeskRecordRows stores them as the describe function of the POKL, PDHl, PDPo, POPr and
// PCUP rows respectively.
void DescribeCashDeskFields(std::string_view prefix, tSoubor& file);
void DescribeCashDocHeaderFields(std::string_view prefix, tSoubor& file);
void DescribeCashDocLineFields(std::string_view prefix, tSoubor& file);
void DescribeCashCaseFields(std::string_view prefix, tSoubor& file);
void DescribePaymentPurposeFields(std::string_view prefix, tSoubor& file);

// Defined in CashDeskRecords.cpp with five rows in ascending code order, PCUP, PDHl, PDPo, POKL,
// POPr, each giving the code, type name, description, field count, byte size and describe
// function.
extern const tRecordIndexRows kCashDeskRecordRows;

}  // namespace qir
