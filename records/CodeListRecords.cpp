/*
 * Checks the binary layout of each code-list record declared in CodeListRecords.h and lists the
 * records in a lookup table. For every record, a static_assert fixes the total size and the field
 * count. QIR_FIELD_AT records the byte offset the shared format expects for selected fields. One
 * small Describe function per record forwards to DescribeRecordFields. kCodeListRecordRows pairs
 * each file code with its type name, title, field count, size and that function. The counts and
 * sizes in the table repeat the asserted values, so a change to a record must update both.
 */
#include "records/CodeListRecords.h"

#include "base/Cp1250.h"

namespace qir {

// Lengths, field counts and the field positions of the shared file format.

static_assert(sizeof(tVetaRozvrh) == 373 && kFieldCount<tVetaRozvrh> == 37);
// Fields follow one another with no padding, so each offset is the previous offset plus the
// previous field's size. STATUS (LONGINT, 4 bytes) fills 0 to 3, so SE starts at 4. SE is a 2-byte
// WORD, so AE is at 6 and NAZ_UCT at 8.
QIR_FIELD_AT(tVetaRozvrh, SE, 4);
QIR_FIELD_AT(tVetaRozvrh, AE, 6);
QIR_FIELD_AT(tVetaRozvrh, NAZ_UCT, 8);
// The offsets show that STR<30> takes 31 bytes, so AKT_PAS follows at 8 + 31 = 39.
QIR_FIELD_AT(tVetaRozvrh, AKT_PAS, 39);
QIR_FIELD_AT(tVetaRozvrh, MENA, 40);
QIR_FIELD_AT(tVetaRozvrh, SALDO, 44);
QIR_FIELD_AT(tVetaRozvrh, CIZI_NAZEV_UCTU, 45);
QIR_FIELD_AT(tVetaRozvrh, NEPAROVAT_PODROZVAHY, 76);
// NOTES, the ANSISTRING held in the memo column, takes only 4 bytes in the record, 77 to 81.
QIR_FIELD_AT(tVetaRozvrh, NOTES, 77);
QIR_FIELD_AT(tVetaRozvrh, STAT_ANAL, 81);
QIR_FIELD_AT(tVetaRozvrh, PARTNER, 92);
QIR_FIELD_AT(tVetaRozvrh, CojePartner, 93);
QIR_FIELD_AT(tVetaRozvrh, PARTNER2, 94);
QIR_FIELD_AT(tVetaRozvrh, KOD, 95);
// VYKAZY is 20 one-byte BOOLEAN fields, 96 to 116. This is how 15 named fields become the asserted
// 37.
QIR_FIELD_AT(tVetaRozvrh, VYKAZY, 96);
QIR_FIELD_AT(tVetaRozvrh, PO_CINNOST, 116);
// Filler is a 256-byte STRING: 117 + 256 = 373, the asserted size.
QIR_FIELD_AT(tVetaRozvrh, Filler, 117);

// 15 own fields plus 6 reserve blocks of 2 fields each give 27 fields.
static_assert(sizeof(TVatKindRecord) == 1681 && kFieldCount<TVatKindRecord> == 27);
QIR_FIELD_AT(TVatKindRecord, NAZEV_ZDPL, 2);
QIR_FIELD_AT(TVatKindRecord, SE_DPH, 73);
QIR_FIELD_AT(TVatKindRecord, AE_DPH, 75);
QIR_FIELD_AT(TVatKindRecord, ZAKLAD_DPH, 77);
QIR_FIELD_AT(TVatKindRecord, RADEK_FORM, 78);
QIR_FIELD_AT(TVatKindRecord, POVAHA, 80);
QIR_FIELD_AT(TVatKindRecord, PASMO_DPH, 81);
QIR_FIELD_AT(TVatKindRecord, DRUH_ZDPL_ODPOCET, 82);
QIR_FIELD_AT(TVatKindRecord, UCET_ZALOH_SU, 84);
QIR_FIELD_AT(TVatKindRecord, UCET_ZALOH_AE, 86);
QIR_FIELD_AT(TVatKindRecord, POVAHA_ZDPLNENI, 88);
QIR_FIELD_AT(TVatKindRecord, POZNAMKA, 89);
QIR_FIELD_AT(TVatKindRecord, KOD_PLNENI, 120);
QIR_FIELD_AT(TVatKindRecord, KON_VYKAZ, 122);
QIR_FIELD_AT(TVatKindRecord, REZERVA, 133);
// One reserve block is a 2-byte WORD plus a 256-byte STRING.
static_assert(sizeof(tVatKindReserve) == 258);
// REZERVA starts at 133, right after KON_VYKAZ (122 + 11). Block 5 starts at 133 + 5 × 258 = 1423,
// and its String comes after the 2-byte Word at 1425. Its 256 bytes end at 1681, the record size.
QIR_FIELD_AT(TVatKindRecord, REZERVA[5].String, 1425);

// 23 single fields, then 6 DOPLNKOVE_UDAJE elements, then 3 trailing fields make 32.
static_assert(sizeof(TOrderRecord) == 436 && kFieldCount<TOrderRecord> == 32);
// ZAKAZKA 11, NAZEV_ZAKAZKY 31, POPIS 51, PRIZNAK_UKONCENI 1 and two 11-byte dates sum to 116. The
// four DOUBLE totals run from there to 148.
QIR_FIELD_AT(TOrderRecord, FAKTUROVANO, 116);
QIR_FIELD_AT(TOrderRecord, TYP, 172);
QIR_FIELD_AT(TOrderRecord, KFV, 280);
// Six 21-byte STR<20> elements fill 285 to 411. DEALER (5 bytes) and NAHRADNI_DILY (1 byte) then
// put OBJEDNAVKA at 417, and its 19 bytes end at 436.
QIR_FIELD_AT(TOrderRecord, DOPLNKOVE_UDAJE, 285);
QIR_FIELD_AT(TOrderRecord, OBJEDNAVKA, 417);

// 4 + 31 + 51 = 86 bytes.
static_assert(sizeof(TCostCentreRecord) == 86 && kFieldCount<TCostCentreRecord> == 3);
QIR_FIELD_AT(TCostCentreRecord, NAZ_STRED, 4);
QIR_FIELD_AT(TCostCentreRecord, POPIS, 35);

static_assert(sizeof(TDocumentKindRecord) == 49 && kFieldCount<TDocumentKindRecord> == 6);
QIR_FIELD_AT(TDocumentKindRecord, CIS_DR_DOKL, 4);
QIR_FIELD_AT(TDocumentKindRecord, POPIS_DR_DOKL, 6);
QIR_FIELD_AT(TDocumentKindRecord, DRUH_VSTUPU, 37);
QIR_FIELD_AT(TDocumentKindRecord, NAPOCET, 38);
// FILLER is STR<9>, 10 bytes, padding 39 to the asserted 49.
QIR_FIELD_AT(TDocumentKindRecord, FILLER, 39);

// The FILLER bytes count as 10 separate fields, so 4 named fields give 14.
static_assert(sizeof(TCurrencyRecord) == 80 && kFieldCount<TCurrencyRecord> == 14);
QIR_FIELD_AT(TCurrencyRecord, Mena, 4);
QIR_FIELD_AT(TCurrencyRecord, Nazev, 8);
QIR_FIELD_AT(TCurrencyRecord, Zeme, 39);
QIR_FIELD_AT(TCurrencyRecord, FILLER, 70);

// Unlike the currency record, this record has no leading status: Mena (STR<3>, 4 bytes) sits at 0,
// so Zeme starts at 4.
static_assert(sizeof(TExchangeRateRecord) == 82 && kFieldCount<TExchangeRateRecord> == 8);
QIR_FIELD_AT(TExchangeRateRecord, Zeme, 4);
QIR_FIELD_AT(TExchangeRateRecord, ZeDne, 35);
QIR_FIELD_AT(TExchangeRateRecord, ZeDneL, 46);
QIR_FIELD_AT(TExchangeRateRecord, Mnozstvi, 50);
// DEVIZY, VALUTY and JCD_EU are 8-byte DOUBLEs following Mnozstvi at 50, ending at 82.
QIR_FIELD_AT(TExchangeRateRecord, DEVIZY, 58);
QIR_FIELD_AT(TExchangeRateRecord, VALUTY, 66);
QIR_FIELD_AT(TExchangeRateRecord, JCD_EU, 74);

// 33 single fields with no repeated groups.
static_assert(sizeof(tVetaZakazkaPolozky) == 249 && kFieldCount<tVetaZakazkaPolozky> == 33);
QIR_FIELD_AT(tVetaZakazkaPolozky, TYP, 11);
QIR_FIELD_AT(tVetaZakazkaPolozky, PORADI, 12);
QIR_FIELD_AT(tVetaZakazkaPolozky, POPIS, 16);
QIR_FIELD_AT(tVetaZakazkaPolozky, IDENTIFIKACE, 67);
QIR_FIELD_AT(tVetaZakazkaPolozky, DATUM, 83);
QIR_FIELD_AT(tVetaZakazkaPolozky, VS1, 94);
QIR_FIELD_AT(tVetaZakazkaPolozky, VS2, 110);
// NAKLAD at 141 is where the three DOUBLE prices begin; each takes 8 bytes up to PASMO at 165.
QIR_FIELD_AT(tVetaZakazkaPolozky, NAKLAD, 141);
QIR_FIELD_AT(tVetaZakazkaPolozky, CENA_BEZ_DPH, 149);
QIR_FIELD_AT(tVetaZakazkaPolozky, CENA_VC_DPH, 157);
QIR_FIELD_AT(tVetaZakazkaPolozky, PASMO, 165);
QIR_FIELD_AT(tVetaZakazkaPolozky, DRUH, 166);
QIR_FIELD_AT(tVetaZakazkaPolozky, SAZBA, 168);
QIR_FIELD_AT(tVetaZakazkaPolozky, KCEMU, 176);
QIR_FIELD_AT(tVetaZakazkaPolozky, POLOZKA, 177);
QIR_FIELD_AT(tVetaZakazkaPolozky, TERMIN, 181);
QIR_FIELD_AT(tVetaZakazkaPolozky, TERMIN_UKONCENI, 192);
QIR_FIELD_AT(tVetaZakazkaPolozky, TYP_SD, 203);
QIR_FIELD_AT(tVetaZakazkaPolozky, SKLAD, 204);
QIR_FIELD_AT(tVetaZakazkaPolozky, ODKUD, 206);
QIR_FIELD_AT(tVetaZakazkaPolozky, RADEK, 207);
QIR_FIELD_AT(tVetaZakazkaPolozky, SU, 211);
QIR_FIELD_AT(tVetaZakazkaPolozky, AE, 213);
QIR_FIELD_AT(tVetaZakazkaPolozky, STREDISKO, 215);
QIR_FIELD_AT(tVetaZakazkaPolozky, FP, 219);
QIR_FIELD_AT(tVetaZakazkaPolozky, POCET_MJ, 223);
QIR_FIELD_AT(tVetaZakazkaPolozky, MJ, 231);
QIR_FIELD_AT(tVetaZakazkaPolozky, TVAR_MJ, 235);
QIR_FIELD_AT(tVetaZakazkaPolozky, NESOULAD, 236);
QIR_FIELD_AT(tVetaZakazkaPolozky, CISLO_POLOZKY, 237);
QIR_FIELD_AT(tVetaZakazkaPolozky, POCET, 241);
// The 4-byte ANSISTRING NOTES closes the record, 245 to 249.
QIR_FIELD_AT(tVetaZakazkaPolozky, NOTES, 245);

// PSC is STR<10>, 11 bytes, so Mesto begins at 11 and its 26 bytes end at 37.
static_assert(sizeof(TPostalCodeRecord) == 37 && kFieldCount<TPostalCodeRecord> == 2);
QIR_FIELD_AT(TPostalCodeRecord, Mesto, 11);

static_assert(sizeof(TRegionRecord) == 91 && kFieldCount<TRegionRecord> == 3);
QIR_FIELD_AT(TRegionRecord, Nazev, 9);
QIR_FIELD_AT(TRegionRecord, Popis, 40);

static_assert(sizeof(TStateRecord) == 135 && kFieldCount<TStateRecord> == 3);
// Nazev is STR<30>, 31 bytes, so ZkratkaDoDIC starts at 31. It takes 3 bytes, and Popis follows at
// 34.
QIR_FIELD_AT(TStateRecord, ZkratkaDoDIC, 31);
QIR_FIELD_AT(TStateRecord, Popis, 34);

static_assert(sizeof(TSubsidyTitleRecord) == 136 && kFieldCount<TSubsidyTitleRecord> == 3);
QIR_FIELD_AT(TSubsidyTitleRecord, Nazev, 4);
QIR_FIELD_AT(TSubsidyTitleRecord, Popis, 35);

static_assert(sizeof(TReverseChargeGoodsRecord) == 154 && kFieldCount<TReverseChargeGoodsRecord> == 4);
// Zbozi is STR<20>, 21 bytes. Nazev then takes 101 bytes, which puts MJ at 122.
QIR_FIELD_AT(TReverseChargeGoodsRecord, Nazev, 21);
QIR_FIELD_AT(TReverseChargeGoodsRecord, MJ, 122);
QIR_FIELD_AT(TReverseChargeGoodsRecord, Kod, 133);

static_assert(sizeof(TVehiclePlateRecord) == 104 && kFieldCount<TVehiclePlateRecord> == 4);
// SPZ and MATCH_CODE_EA are 11 bytes each; RIDIC at 22 takes 31, which puts POPIS at 53.
QIR_FIELD_AT(TVehiclePlateRecord, MATCH_CODE_EA, 11);
QIR_FIELD_AT(TVehiclePlateRecord, RIDIC, 22);
QIR_FIELD_AT(TVehiclePlateRecord, POPIS, 53);

static_assert(sizeof(TGoodsCategoryRecord) == 39 && kFieldCount<TGoodsCategoryRecord> == 3);
QIR_FIELD_AT(TGoodsCategoryRecord, Kategorie, 4);
QIR_FIELD_AT(TGoodsCategoryRecord, Nazev, 8);

// 3 named fields plus 21 categories give 24 fields.
static_assert(sizeof(TDealerRecord) == 171 && kFieldCount<TDealerRecord> == 24);
QIR_FIELD_AT(TDealerRecord, Jmeno, 5);
QIR_FIELD_AT(TDealerRecord, Popis, 36);
// The 21 four-byte categories start at 87 and end at 87 + 84 = 171.
QIR_FIELD_AT(TDealerRecord, KtgZbozi, 87);

static_assert(sizeof(TAccountingCaseRecord) == 93 && kFieldCount<TAccountingCaseRecord> == 6);
QIR_FIELD_AT(TAccountingCaseRecord, Popis, 4);
QIR_FIELD_AT(TAccountingCaseRecord, DrDokladu, 86);
QIR_FIELD_AT(TAccountingCaseRecord, DD, 92);
// The line record starts with two LONGINTs and two WORDs, so Stredisko sits at 12 and MD at 16.
static_assert(sizeof(TAccountingCaseLineRecord) == 101 && kFieldCount<TAccountingCaseLineRecord> == 13);
QIR_FIELD_AT(TAccountingCaseLineRecord, MD, 16);
QIR_FIELD_AT(TAccountingCaseLineRecord, VS, 36);
// ZakladDAL is the last DOUBLE, 93 to 101.
QIR_FIELD_AT(TAccountingCaseLineRecord, ZakladDAL, 93);

// Each Describe function is a plain non-template wrapper, so a row of kCodeListRecordRows can hold
// it as a function pointer. It passes prefix and file straight to DescribeRecordFields for one
// record type.
void DescribeAccountFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tVetaRozvrh>(prefix, file);
}
void DescribeVatKindFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TVatKindRecord>(prefix, file);
}
void DescribeCostCentreFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TCostCentreRecord>(prefix, file);
}
void DescribeDocKindFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TDocumentKindRecord>(prefix, file);
}
void DescribeCurrencyFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TCurrencyRecord>(prefix, file);
}
void DescribeExchangeRateFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TExchangeRateRecord>(prefix, file);
}
void DescribeOrderFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TOrderRecord>(prefix, file);
}
void DescribeOrderSheetFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tVetaZakazkaPolozky>(prefix, file);
}
void DescribePostalCodeFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TPostalCodeRecord>(prefix, file);
}
void DescribeRegionFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TRegionRecord>(prefix, file);
}
void DescribeStateFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TStateRecord>(prefix, file);
}
void DescribeSubsidyTitleFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TSubsidyTitleRecord>(prefix, file);
}
void DescribeReverseChargeGoodsFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TReverseChargeGoodsRecord>(prefix, file);
}
void DescribeVehicleFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TVehiclePlateRecord>(prefix, file);
}
void DescribeGoodsCategoryFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TGoodsCategoryRecord>(prefix, file);
}
void DescribeDealerFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TDealerRecord>(prefix, file);
}
void DescribeAccountingCaseFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TAccountingCaseRecord>(prefix, file);
}
void DescribeAccountingCaseLineFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TAccountingCaseLineRecord>(prefix, file);
}

// Each row holds the file code, the type name, the title, the field count, the byte size, a
// further small number and the describer. Field count and size must equal the static_asserts
// above. The rows are kept in case-insensitive order of file code. "Roz" is three characters
// because the chart's file name adds the letter of the kind of accounting.
const tRecordIndexRows kCodeListRecordRows{
    {"DPH_", "TVatKindRecord", "Číselník druhů DPH"_w, 27, 1681, 2, DescribeVatKindFields},
    {"DrDo", "TDocumentKindRecord", "Číselník druhů dokladu"_w, 6, 49, 2, DescribeDocKindFields},
    {"KURZ", "TExchangeRateRecord", "Kurzovní lístek"_w, 8, 82, 2, DescribeExchangeRateFields},
    {"MENY", "TCurrencyRecord", "Číselník měn"_w, 14, 80, 1, DescribeCurrencyFields},
    {"PrDP", "TReverseChargeGoodsRecord", "Číselník zboží režimu přenesení daňové povinnosti"_w, 4, 154, 2,
     DescribeReverseChargeGoodsFields},
    {"PSC_", "TPostalCodeRecord", "Číselník PSČ"_w, 2, 37, 2, DescribePostalCodeFields},
    {"Reg_", "TRegionRecord", "Číselník Region"_w, 3, 91, 2, DescribeRegionFields},
    {"Roz", "tVetaRozvrh", "Účtový rozvrh"_w, 37, 373, 3, DescribeAccountFields},
    {"SDEA", "TDealerRecord", "Číselník dealerů"_w, 24, 171, 2, DescribeDealerFields},
    {"SKTG", "TGoodsCategoryRecord", "Číselník kategorií zboží"_w, 3, 39, 2, DescribeGoodsCategoryFields},
    {"SPZ_", "TVehiclePlateRecord", "Číselník SPZ vozů"_w, 4, 104, 2, DescribeVehicleFields},
    {"Stat", "TStateRecord", "Číselník států"_w, 3, 135, 2, DescribeStateFields},
    {"Stre", "TCostCentreRecord", "Číselník středisek"_w, 3, 86, 2, DescribeCostCentreFields},
    {"UDoT", "TSubsidyTitleRecord", "Číselník dotačních titulů (PO)"_w, 3, 136, 2,
     DescribeSubsidyTitleFields},
    {"UPRH", "TAccountingCaseRecord", "Číselník účetních případů"_w, 6, 93, 2, DescribeAccountingCaseFields},
    {"UPRR", "TAccountingCaseLineRecord", "Číselník účetních případů, položky"_w, 13, 101, 1,
     DescribeAccountingCaseLineFields},
    {"Zaka", "TOrderRecord", "Číselník zakázek"_w, 32, 436, 3, DescribeOrderFields},
    {"ZaPo", "tVetaZakazkaPolozky", "Zakázkové listy"_w, 33, 249, 2, DescribeOrderSheetFields},
};

}  // namespace qir
