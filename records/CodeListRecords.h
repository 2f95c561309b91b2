// The records of the shared code lists: chart of accounts, VAT kinds, cost
// centres, document kinds, currencies, exchange rates, job sheets, postal
// codes, regions, states, subsidy titles, reverse-charge goods, vehicle
// plates, goods categories and dealers. The banks are in
// records/CodeListRecs.h, the PAP code lists in records/PapRecords.h.
#pragma once

#include "records/FieldDict.h"
#include "records/RecordIndex.h"

namespace qir {

// Chart of accounts, file "Roz" + the letter of the kind of accounting.
// NOTES lives in the memo column; the chart's file object reads it.
#define QIR_tVetaRozvrh(X)                                        \
  X(FIELD, STATUS, "STATUS", LONGINT)                             \
  X(FIELD, SE, "SE", WORD)                                        \
  X(FIELD, AE, "AE", WORD)                                        \
  X(FIELD, NAZ_UCT, "NAZ_UCT", STR<30>)                           \
  X(FIELD, AKT_PAS, "AKT_PAS", BYTE)                              \
  X(FIELD, MENA, "MENA", STR<3>)                                  \
  X(FIELD, SALDO, "SALDO", BOOLEAN)                               \
  X(FIELD, CIZI_NAZEV_UCTU, "CIZI_NAZEV_UCTU", STR<30>)           \
  X(FIELD, NEPAROVAT_PODROZVAHY, "NEPAROVAT_PODROZVAHY", BOOLEAN) \
  X(FIELD, NOTES, "NOTES", ANSISTRING)                            \
  X(FIELD, STAT_ANAL, "STAT_ANAL", STR<10>)                       \
  X(FIELD, PARTNER, "PARTNER", BOOLEAN)                           \
  X(FIELD, CojePartner, "CojePartner", BYTE)                      \
  X(FIELD, PARTNER2, "PARTNER2", BOOLEAN)                         \
  X(FIELD, KOD, "KOD", BOOLEAN)                                   \
  X(FIELDS, VYKAZY, "VYKAZY##", BOOLEAN, 1, 20)                   \
  X(FIELD, PO_CINNOST, "PO_CINNOST", BYTE)                        \
  X(FIELD, Filler, "Filler", STRING)
// Expands the field list into the packed record: 373 bytes and 37 fields, because VYKAZY becomes
// 20 BOOLEAN fields numbered from 1. Changing any field's type or order moves every later offset
// that CodeListRecords.cpp asserts.
QIR_RECORD(tVetaRozvrh, QIR_tVetaRozvrh);

// One reserve pair of the VAT kind, REZERVA_n_Word and REZERVA_n_String.
#define QIR_tVatKindReserve(X)           \
  X(FIELD, Word, "REZERVA_#_Word", WORD) \
  X(FIELD, String, "REZERVA_#_String", STRING)
// Defines one 258-byte reserve element from a WORD and a STRING. In each name, # takes the
// element's number.
QIR_BLOCK(tVatKindReserve, QIR_tVatKindReserve);

// VAT kind, file DPH_.
#define QIR_TVatKindRecord(X)                            \
  X(FIELD, DRUH_ZDPL, "DRUH_ZDPL", WORD)                 \
  X(FIELD, NAZEV_ZDPL, "NAZEV_ZDPL", STR<70>)            \
  X(FIELD, SE_DPH, "SE_DPH", WORD)                       \
  X(FIELD, AE_DPH, "AE_DPH", WORD)                       \
  X(FIELD, ZAKLAD_DPH, "ZAKLAD_DPH", BOOLEAN)            \
  X(FIELD, RADEK_FORM, "RADEK_FORM", WORD)               \
  X(FIELD, POVAHA, "POVAHA", BYTE)                       \
  X(FIELD, PASMO_DPH, "PASMO_DPH", BYTE)                 \
  X(FIELD, DRUH_ZDPL_ODPOCET, "DRUH_ZDPL_ODPOCET", WORD) \
  X(FIELD, UCET_ZALOH_SU, "UCET_ZALOH_SU", WORD)         \
  X(FIELD, UCET_ZALOH_AE, "UCET_ZALOH_AE", WORD)         \
  X(FIELD, POVAHA_ZDPLNENI, "POVAHA_ZDPLNENI", BYTE)     \
  X(FIELD, POZNAMKA, "POZNAMKA", STR<30>)                \
  X(FIELD, KOD_PLNENI, "KOD_PLNENI", STR<1>)             \
  X(FIELD, KON_VYKAZ, "KON_VYKAZ", STR<10>)              \
  X(BLOCKS, REZERVA, tVatKindReserve, 0, 6)
// 15 fields of their own and 6 reserve blocks give 27 fields. 133 bytes of leading fields plus 6 ×
// 258 give 1681 bytes. The blocks are indexed 0 to 5 in C++, which is why REZERVA[5] is the last
// one asserted.
QIR_RECORD(TVatKindRecord, QIR_TVatKindRecord);

// Cost centre, file Stre.
#define QIR_TCostCentreRecord(X)            \
  X(FIELD, STRED, "STRED", LONGINT)         \
  X(FIELD, NAZ_STRED, "NAZ_STRED", STR<30>) \
  X(FIELD, POPIS, "POPIS", STR<50>)
// 86 bytes: the LONGINT code (4), the name (31) and the description (51).
QIR_RECORD(TCostCentreRecord, QIR_TCostCentreRecord);

// Document kind, file DrDo.
#define QIR_TDocumentKindRecord(X)                  \
  X(FIELD, STATUS, "STATUS", LONGINT)               \
  X(FIELD, CIS_DR_DOKL, "CIS_DR_DOKL", WORD)        \
  X(FIELD, POPIS_DR_DOKL, "POPIS_DR_DOKL", STR<30>) \
  X(FIELD, DRUH_VSTUPU, "DRUH_VSTUPU", BYTE)        \
  X(FIELD, NAPOCET, "NAPOCET", BYTE)                \
  X(FIELD, FILLER, "FILLER", STR<9>)
// 49 bytes in 6 fields. FILLER pads the record from 39 bytes up to its full length.
QIR_RECORD(TDocumentKindRecord, QIR_TDocumentKindRecord);

// Currency, file MENY.
#define QIR_TCurrencyRecord(X)        \
  X(FIELD, Status, "Status", LONGINT) \
  X(FIELD, Mena, "Mena", STR<3>)      \
  X(FIELD, Nazev, "Nazev", STR<30>)   \
  X(FIELD, Zeme, "Zeme", STR<30>)     \
  X(FIELDS, FILLER, "FILLER#", BYTE, 1, 10)
// FILLER expands to 10 BYTE fields numbered from 1. This makes 14 fields, and the record ends at
// 70 + 10 = 80.
QIR_RECORD(TCurrencyRecord, QIR_TCurrencyRecord);

// Exchange rate, file KURZ: the price of Mnozstvi units of the currency.
// ZeDneL repeats the date as yyyymmdd for ordering.
#define QIR_TExchangeRateRecord(X)       \
  X(FIELD, Mena, "Mena", STR<3>)         \
  X(FIELD, Zeme, "Zeme", STR<30>)        \
  X(FIELD, ZeDne, "ZeDne", STR<10>)      \
  X(FIELD, ZeDneL, "ZeDneL", LONGINT)    \
  X(FIELD, Mnozstvi, "Mnozstvi", DOUBLE) \
  X(FIELD, DEVIZY, "DEVIZY", DOUBLE)     \
  X(FIELD, VALUTY, "VALUTY", DOUBLE)     \
  X(FIELD, JCD_EU, "JCD_EU", DOUBLE)
// No status field here. Mena, Zeme, ZeDne and ZeDneL end at 50, and the four 8-byte DOUBLEs bring
// the record to 82 bytes.
QIR_RECORD(TExchangeRateRecord, QIR_TExchangeRateRecord);

// Order, file Zaka: its code, the customer (an external address) and the
// supplier (an own address), dates, books and four running invoicing totals.
#define QIR_TOrderRecord(X)                                               \
  X(FIELD, ZAKAZKA, "ZAKAZKA", STR<10>)                                   \
  X(FIELD, NAZEV_ZAKAZKY, "NAZEV_ZAKAZKY", STR<30>)                       \
  X(FIELD, POPIS, "POPIS", STR<50>)                                       \
  X(FIELD, PRIZNAK_UKONCENI, "PRIZNAK_UKONCENI", BYTE)                    \
  X(FIELD, PLATNOST_OD, "PLATNOST_OD", STR<10>)                           \
  X(FIELD, PLATNOST_DO, "PLATNOST_DO", STR<10>)                           \
  X(FIELD, FAKTUROVANO, "FAKTUROVANO", DOUBLE)                            \
  X(FIELD, Z_TOHO_UHRAZENO, "Z_TOHO_UHRAZENO", DOUBLE)                    \
  X(FIELD, ZALOHY, "ZALOHY", DOUBLE)                                      \
  X(FIELD, UHRADY_ZALOH, "UHRADY_ZALOH", DOUBLE)                          \
  X(FIELD, DATUM, "DATUM", STR<10>)                                       \
  X(FIELD, CAS, "CAS", STR<12>)                                           \
  X(FIELD, TYP, "TYP", BYTE)                                              \
  X(FIELD, TERMIN, "TERMIN", STR<10>)                                     \
  X(FIELD, SKTERMIN, "SKTERMIN", STR<10>)                                 \
  X(FIELD, VA_CODE, "VA_CODE", STR<10>)                                   \
  X(FIELD, VA_FIRMA, "VA_FIRMA", STR<30>)                                 \
  X(FIELD, EA_CODE, "EA_CODE", STR<10>)                                   \
  X(FIELD, EA_FIRMA, "EA_FIRMA", STR<30>)                                 \
  X(FIELD, FORM_UHR, "FORM_UHR", BYTE)                                    \
  X(FIELD, KFV, "KFV", WORD)                                              \
  X(FIELD, KFV_ZALOHY, "KFV_ZALOHY", WORD)                                \
  X(FIELD, PREVEDENO_DO_NOVEHO_ROKU, "PREVEDENO_DO_NOVEHO_ROKU", BOOLEAN) \
  X(FIELDS, DOPLNKOVE_UDAJE, "DOPLNKOVE_UDAJE#", STR<20>, 0, 6)           \
  X(FIELD, DEALER, "DEALER", STR<4>)                                      \
  X(FIELD, NAHRADNI_DILY, "NAHRADNI_DILY", BOOLEAN)                       \
  X(FIELD, OBJEDNAVKA, "OBJEDNAVKA", STR<18>)
// DOPLNKOVE_UDAJE expands to 6 STR<20> fields of 21 bytes numbered from 0. This gives 23 + 6 + 3 =
// 32 fields in 436 bytes.
QIR_RECORD(TOrderRecord, QIR_TOrderRecord);

// Job-sheet item, file ZaPo. NOTES lives in the memo column.
#define QIR_tVetaZakazkaPolozky(X)                      \
  X(FIELD, ZAKAZKA, "ZAKAZKA", STR<10>)                 \
  X(FIELD, TYP, "TYP", BYTE)                            \
  X(FIELD, PORADI, "PORADI", LONGINT)                   \
  X(FIELD, POPIS, "POPIS", STR<50>)                     \
  X(FIELD, IDENTIFIKACE, "IDENTIFIKACE", STR<15>)       \
  X(FIELD, DATUM, "DATUM", STR<10>)                     \
  X(FIELD, VS1, "VS1", STR<15>)                         \
  X(FIELD, VS2, "VS2", STR<30>)                         \
  X(FIELD, NAKLAD, "NAKLAD", DOUBLE)                    \
  X(FIELD, CENA_BEZ_DPH, "CENA_BEZ_DPH", DOUBLE)        \
  X(FIELD, CENA_VC_DPH, "CENA_VC_DPH", DOUBLE)          \
  X(FIELD, PASMO, "PASMO", BYTE)                        \
  X(FIELD, DRUH, "DRUH", WORD)                          \
  X(FIELD, SAZBA, "SAZBA", DOUBLE)                      \
  X(FIELD, KCEMU, "KCEMU", BYTE)                        \
  X(FIELD, POLOZKA, "POLOZKA", LONGINT)                 \
  X(FIELD, TERMIN, "TERMIN", STR<10>)                   \
  X(FIELD, TERMIN_UKONCENI, "TERMIN_UKONCENI", STR<10>) \
  X(FIELD, TYP_SD, "TYP_SD", BYTE)                      \
  X(FIELD, SKLAD, "SKLAD", WORD)                        \
  X(FIELD, ODKUD, "ODKUD", BYTE)                        \
  X(FIELD, RADEK, "RADEK", LONGINT)                     \
  X(FIELD, SU, "SU", WORD)                              \
  X(FIELD, AE, "AE", WORD)                              \
  X(FIELD, STREDISKO, "STREDISKO", LONGINT)             \
  X(FIELD, FP, "FP", LONGINT)                           \
  X(FIELD, POCET_MJ, "POCET_MJ", DOUBLE)                \
  X(FIELD, MJ, "MJ", STR<3>)                            \
  X(FIELD, TVAR_MJ, "TVAR_MJ", BYTE)                    \
  X(FIELD, NESOULAD, "NESOULAD", BOOLEAN)               \
  X(FIELD, CISLO_POLOZKY, "CISLO_POLOZKY", LONGINT)     \
  X(FIELD, POCET, "POCET", LONGINT)                     \
  X(FIELD, NOTES, "NOTES", ANSISTRING)
// 33 single fields in 249 bytes. The ANSISTRING NOTES takes only the last 4 bytes, because its
// text is kept in the memo column.
QIR_RECORD(tVetaZakazkaPolozky, QIR_tVetaZakazkaPolozky);

// Postal code, file PSC_.
#define QIR_TPostalCodeRecord(X) \
  X(FIELD, PSC, "PSC", STR<10>)  \
  X(FIELD, Mesto, "Mesto", STR<25>)
// Two strings: PSC (11 bytes) and Mesto (26 bytes), 37 bytes in all.
QIR_RECORD(TPostalCodeRecord, QIR_TPostalCodeRecord);

// Region, file Reg_.
#define QIR_TRegionRecord(X)         \
  X(FIELD, Region, "Region", STR<8>) \
  X(FIELD, Nazev, "Nazev", STR<30>)  \
  X(FIELD, Popis, "Popis", STR<50>)
// 9 + 31 + 51 = 91 bytes, keyed by an 8-character region code.
QIR_RECORD(TRegionRecord, QIR_TRegionRecord);

// State, file Stat; ZkratkaDoDIC leads the state's VAT numbers.
#define QIR_TStateRecord(X)                      \
  X(FIELD, Nazev, "Nazev", STR<30>)              \
  X(FIELD, ZkratkaDoDIC, "ZkratkaDoDIC", STR<2>) \
  X(FIELD, Popis, "Popis", STR<100>)
// ZkratkaDoDIC holds 2 characters in 3 bytes, 31 to 34. The record is 135 bytes.
QIR_RECORD(TStateRecord, QIR_TStateRecord);

// Subsidy title, file UDoT.
#define QIR_TSubsidyTitleRecord(X)  \
  X(FIELD, Cislo, "Cislo", LONGINT) \
  X(FIELD, Nazev, "Nazev", STR<30>) \
  X(FIELD, Popis, "Popis", STR<100>)
// A LONGINT number and two strings: 4 + 31 + 101 = 136 bytes.
QIR_RECORD(TSubsidyTitleRecord, QIR_TSubsidyTitleRecord);

// Goods under the reverse charge, file PrDP.
#define QIR_TReverseChargeGoodsRecord(X) \
  X(FIELD, Zbozi, "Zbozi", STR<20>)      \
  X(FIELD, Nazev, "Nazev", STR<100>)     \
  X(FIELD, MJ, "MJ", STR<10>)            \
  X(FIELD, Kod, "Kod", STR<20>)
// Four strings only: 21 + 101 + 11 + 21 = 154 bytes.
QIR_RECORD(TReverseChargeGoodsRecord, QIR_TReverseChargeGoodsRecord);

// Vehicle plate, file SPZ_.
#define QIR_TVehiclePlateRecord(X)                  \
  X(FIELD, SPZ, "SPZ", STR<10>)                     \
  X(FIELD, MATCH_CODE_EA, "MATCH_CODE_EA", STR<10>) \
  X(FIELD, RIDIC, "RIDIC", STR<30>)                 \
  X(FIELD, POPIS, "POPIS", STR<50>)
// Four strings keyed by the plate: 11 + 11 + 31 + 51 = 104 bytes.
QIR_RECORD(TVehiclePlateRecord, QIR_TVehiclePlateRecord);

// Goods category, file SKTG.
#define QIR_TGoodsCategoryRecord(X)        \
  X(FIELD, STATUS, "STATUS", LONGINT)      \
  X(FIELD, Kategorie, "Kategorie", STR<3>) \
  X(FIELD, Nazev, "Nazev", STR<30>)
// A LONGINT status, a 3-character category and a name: 4 + 4 + 31 = 39 bytes.
QIR_RECORD(TGoodsCategoryRecord, QIR_TGoodsCategoryRecord);

// Dealer, file SDEA, with 21 goods categories KtgZbozi0 to KtgZbozi20.
#define QIR_TDealerRecord(X)         \
  X(FIELD, Dealer, "Dealer", STR<4>) \
  X(FIELD, Jmeno, "Jmeno", STR<30>)  \
  X(FIELD, Popis, "Popis", STR<50>)  \
  X(FIELDS, KtgZbozi, "KtgZbozi#", STR<3>, 0, 21)
// The 21 categories, 4 bytes each, follow Popis at 87 and end at 171. The 3 named fields plus 21
// give 24.
QIR_RECORD(TDealerRecord, QIR_TDealerRecord);

// Accounting case header, file UPRH.
#define QIR_TAccountingCaseRecord(X)      \
  X(FIELD, Cislo, "Cislo", LONGINT)       \
  X(FIELD, Popis, "Popis", STR<50>)       \
  X(FIELD, Poznamka, "Poznamka", STR<30>) \
  X(FIELD, DrDokladu, "DrDokladu", WORD)  \
  X(FIELD, Mena, "Mena", STR<3>)          \
  X(FIELD, DD, "DD", BOOLEAN)
// Six fields in 93 bytes. DD, a one-byte BOOLEAN, is the last byte.
QIR_RECORD(TAccountingCaseRecord, QIR_TAccountingCaseRecord);

// One line of an accounting case, file UPRR.
#define QIR_TAccountingCaseLineRecord(X)    \
  X(FIELD, Cislo, "Cislo", LONGINT)         \
  X(FIELD, Radek, "Radek", LONGINT)         \
  X(FIELD, SU, "SU", WORD)                  \
  X(FIELD, AE, "AE", WORD)                  \
  X(FIELD, Stredisko, "Stredisko", LONGINT) \
  X(FIELD, MD, "MD", DOUBLE)                \
  X(FIELD, DAL, "DAL", DOUBLE)              \
  X(FIELD, Mena, "Mena", STR<3>)            \
  X(FIELD, VS, "VS", STR<15>)               \
  X(FIELD, Poznamka, "Poznamka", STR<30>)   \
  X(FIELD, DPH, "DPH", WORD)                \
  X(FIELD, ZakladMD, "ZakladMD", DOUBLE)    \
  X(FIELD, ZakladDAL, "ZakladDAL", DOUBLE)
// Thirteen fields in 101 bytes. The four DOUBLEs MD, DAL, ZakladMD and ZakladDAL take 32 of them.
QIR_RECORD(TAccountingCaseLineRecord, QIR_TAccountingCaseLineRecord);

// Each declaration matches one record above and serves as the describer in that record's row of
// kCodeListRecordRows.
void DescribeAccountFields(std::string_view prefix, tSoubor& file);
void DescribeVatKindFields(std::string_view prefix, tSoubor& file);
void DescribeCostCentreFields(std::string_view prefix, tSoubor& file);
void DescribeDocKindFields(std::string_view prefix, tSoubor& file);
void DescribeCurrencyFields(std::string_view prefix, tSoubor& file);
void DescribeExchangeRateFields(std::string_view prefix, tSoubor& file);
void DescribeOrderFields(std::string_view prefix, tSoubor& file);
void DescribeOrderSheetFields(std::string_view prefix, tSoubor& file);
void DescribePostalCodeFields(std::string_view prefix, tSoubor& file);
void DescribeRegionFields(std::string_view prefix, tSoubor& file);
void DescribeStateFields(std::string_view prefix, tSoubor& file);
void DescribeSubsidyTitleFields(std::string_view prefix, tSoubor& file);
void DescribeReverseChargeGoodsFields(std::string_view prefix, tSoubor& file);
void DescribeVehicleFields(std::string_view prefix, tSoubor& file);
void DescribeGoodsCategoryFields(std::string_view prefix, tSoubor& file);
void DescribeDealerFields(std::string_view prefix, tSoubor& file);
void DescribeAccountingCaseFields(std::string_view prefix, tSoubor& file);
void DescribeAccountingCaseLineFields(std::string_view prefix, tSoubor& file);

// Defined in CodeListRecords.cpp, with one row for each record type declared here; tVatKindReserve
// is a block, not a record, and has no row.
extern const tRecordIndexRows kCodeListRecordRows;

}  // namespace qir
