// The records of the three installation files and their file types.
//
//   QIR.DB       PROGRAM  6916 bytes  program directory     data areas, fiscal years, VAT rates
//   QIR-DATA.DB  DATA     2746 bytes  fiscal-year directory  the firm's settings of one data area
//   QIR-USER.DB  USER     1166 bytes  beside the DATA file   users, passwords, log-in state
//
// The files have no keys: records are addressed by record number and read in
// record-number order. Their layouts are shared with every program of the
// suite, so the field order and widths below are a file format.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/Str.h"
#include "base/Vat.h"
#include "records/FieldDict.h"
#include "records/Files.h"

namespace qir {

using str7 = ShortStr<7>;
using str79 = ShortStr<79>;

// One fiscal year of the program record: OBDnn_Cesta, _PocMes, _PocRok,
// _KoncMes, _KoncRok. An empty code is an unused slot.
#define QIR_tFiscalYearInstallBlock(X)     \
  X(FIELD, Cesta, "OBD##_Cesta", STR<4>)   \
  X(FIELD, PocMes, "OBD##_PocMes", WORD)   \
  X(FIELD, PocRok, "OBD##_PocRok", WORD)   \
  X(FIELD, KoncMes, "OBD##_KoncMes", WORD) \
  X(FIELD, KoncRok, "OBD##_KoncRok", WORD)
// QIR_BLOCK makes a block type from this X list, and a BLOCKS entry of a record repeats it once
// per slot, the ## in each stored name taking the slot's number as the OBDnn_ form above shows.
// The program record holds 30 such slots, numbered 1 to 30. The data record carries the same five
// fields once, as OBD_Cesta to OBD_KoncRok, with no number.
QIR_BLOCK(tFiscalYearInstallBlock, QIR_tFiscalYearInstallBlock);

// One entry of the allowed VAT-return rows: periods yyyymm, then the rows of
// supplies made and received as runs of 5-digit codes.
#define QIR_tVatRowInstallBlock(X)          \
  X(FIELD, OdObdobi, "OdObdobi##", LONGINT) \
  X(FIELD, DoObdobi, "DoObdobi##", LONGINT) \
  X(FIELD, UZP, "UZP##", STRING)            \
  X(FIELD, PZP, "PZP##", STRING)
// Stored as the VatRows slots 0 to 8 of the program record, each name again taking the slot's
// number at ##. A period such as 202401 to 202412 is a plain LONGINT, so comparing two periods
// numerically orders them by year and then by month. UZP and PZP are STRING fields with no width
// given here.
QIR_BLOCK(tVatRowInstallBlock, QIR_tVatRowInstallBlock);

// DataPath reaches the nine fields CA_U_Cesta to CA_QIR_Cesta by index 0 to 8, and index 9 reaches
// the CA_T_Cesta that follows them. SamePathAs refuses any index of kDataPathCount - 1 or more, so
// it checks only indices 1 to 7, each against the paths before it.
inline constexpr int kDataPathCount = 9;  // CA_U_Cesta .. CA_QIR_Cesta

// The program record, 6916 bytes on disk, with every field in stored order, its stored name and
// its type. Moving, widening or adding an entry changes the layout that every program of the suite
// reads. The sixteen pr flags run from prUcto to prRezervaPLUS4. MaxFPMRadekPortrait and
// MaxFPMRadekLandScape are single bytes, which is why ApplySavedPageLengths takes only saved
// values of 20 to 255 lines for them.
#define QIR_TProgramInstallRecord(X)                                   \
  X(FIELD, CisloVerze, "CisloVerze", STR<7>)                           \
  X(FIELD, prUcto, "prUcto", BOOLEAN)                                  \
  X(FIELD, prBanka, "prBanka", BOOLEAN)                                \
  X(FIELD, prSklad, "prSklad", BOOLEAN)                                \
  X(FIELD, prVfv, "prVfv", BOOLEAN)                                    \
  X(FIELD, prLfd, "prLfd", BOOLEAN)                                    \
  X(FIELD, prPokladna, "prPokladna", BOOLEAN)                          \
  X(FIELD, prInvMaj, "prInvMaj", BOOLEAN)                              \
  X(FIELD, prZakazkovaCinnost, "prZakazkovaCinnost", BOOLEAN)          \
  X(FIELD, prREZERVA2, "prREZERVA2", BOOLEAN)                          \
  X(FIELD, prREZERVA3, "prREZERVA3", BOOLEAN)                          \
  X(FIELD, prUctoPLUS, "prUctoPLUS", BOOLEAN)                          \
  X(FIELD, prPokladnaPLUS, "prPokladnaPLUS", BOOLEAN)                  \
  X(FIELD, prRezervaPLUS1, "prRezervaPLUS1", BOOLEAN)                  \
  X(FIELD, prRezervaPLUS2, "prRezervaPLUS2", BOOLEAN)                  \
  X(FIELD, prRezervaPLUS3, "prRezervaPLUS3", BOOLEAN)                  \
  X(FIELD, prRezervaPLUS4, "prRezervaPLUS4", BOOLEAN)                  \
  X(FIELD, Prodejce, "Prodejce", WORD)                                 \
  X(FIELD, CisloProgramu, "CisloProgramu", WORD)                       \
  X(FIELD, HesloSupervizora, "HesloSupervizora", SECRET_STR<7>)        \
  X(FIELD, CisloStanice, "CisloStanice", WORD)                         \
  X(FIELD, CA_U_Cesta, "CA_U_Cesta", STR<79>)                          \
  X(FIELD, CA_B_Cesta, "CA_B_Cesta", STR<79>)                          \
  X(FIELD, CA_M_Cesta, "CA_M_Cesta", STR<79>)                          \
  X(FIELD, CA_F_Cesta, "CA_F_Cesta", STR<79>)                          \
  X(FIELD, CA_L_Cesta, "CA_L_Cesta", STR<79>)                          \
  X(FIELD, CA_P_Cesta, "CA_P_Cesta", STR<79>)                          \
  X(FIELD, CA_I_Cesta, "CA_I_Cesta", STR<79>)                          \
  X(FIELD, CA_C_Cesta, "CA_C_Cesta", STR<79>)                          \
  X(FIELD, CA_QIR_Cesta, "CA_QIR_Cesta", STR<79>)                      \
  X(FIELD, CA_T_Cesta, "CA_T_Cesta", STR<79>)                          \
  X(FIELD, ZnakMeny, "ZnakMeny", STR<3>)                               \
  X(FIELD, NastaveniBarev, "NastaveniBarev", BYTE)                     \
  X(FIELD, Rezerva_B1, "Rezerva_B1", BYTE)                             \
  X(FIELD, MaxFPMRadekPortrait, "MaxFPMRadekPortrait", BYTE)           \
  X(FIELD, MaxFPMRadekLandScape, "MaxFPMRadekLandScape", BYTE)         \
  X(FIELD, CsKod_PrManDos, "CsKod_PrManDos", BYTE)                     \
  X(FIELD, PopisFirmy, "PopisFirmy", STR<40>)                          \
  X(FIELD, CestaKnihovnyProZalObn, "CestaKnihovnyProZalObn", STR<79>)  \
  X(FIELD, CestaProProgramKomprese, "CestaProProgramKomprese", STRING) \
  X(FIELD, PrikazProZalohuKompresi, "PrikazProZalohuKompresi", STRING) \
  X(FIELD, PrikazProObnovuKompresi, "PrikazProObnovuKompresi", STRING) \
  X(FIELDS, Rezerva_W, "Rezerva_W#", WORD, 1, 9)                       \
  X(BLOCKS, OBD, tFiscalYearInstallBlock, 1, 30)                       \
  X(FIELDS, DPH_Sazby, "DPH_Sazby#", STR<50>, 0, 12)                   \
  X(BLOCKS, VatRows, tVatRowInstallBlock, 0, 8)
// TProgramInstallRecord is the type of the ProgramInstallRecord that the suite code reads and
// changes. Its repeated parts are Rezerva_W# with # from 1 to 9, the fiscal-year slots 1 to 30,
// DPH_Sazby# with # from 0 to 12 and 50 characters each, and the VatRows slots 0 to 8.
QIR_RECORD(TProgramInstallRecord, QIR_TProgramInstallRecord);

// One month of the VAT deduction coefficient: MMn, RRRRn and four amounts.
#define QIR_tVatCoefMonthBlock(X)              \
  X(FIELD, MM, "MM#", WORD)                    \
  X(FIELD, RRRR, "RRRR#", WORD)                \
  X(FIELD, Zaklad_520, "Zaklad_520_#", DOUBLE) \
  X(FIELD, Zaklad_540, "Zaklad_540_#", DOUBLE) \
  X(FIELD, Dan_600, "Dan_600_#", DOUBLE)       \
  X(FIELD, Dan_710, "Dan_710_#", DOUBLE)
// Repeated as the KoefMesice slots 0 to 24 of the data record, so that record keeps 25 months.
// Each month has two WORD fields for month and year and four DOUBLE amounts, and the # in every
// name takes the slot's number.
QIR_BLOCK(tVatCoefMonthBlock, QIR_tVatCoefMonthBlock);

// The data record, 2746 bytes, kept as record number 1 in the fiscal-year directory of a data
// area. As with the program record, the order and widths of the entries are the file format.
// Besides the 25 coefficient months, it holds the lists Sklad_ProdCeny_# (1 to 10),
// ZL_Ucet_DalsiUcEvidence_# (1 to 5) and ZL_PopisDoplnkovychUdaju# (0 to 6).
#define QIR_TDataInstallRecord(X)                                                     \
  X(FIELD, CisloVerze, "CisloVerze", STR<7>)                                          \
  X(FIELD, NazevFirmy, "NazevFirmy", STR<30>)                                         \
  X(FIELD, AdresaFirmy, "AdresaFirmy", STR<30>)                                       \
  X(FIELD, IcoFirmy, "IcoFirmy", STR<10>)                                             \
  X(FIELD, DIC, "DIC", DIC_STR)                                                       \
  X(FIELD, TelefonFirmy, "TelefonFirmy", STR<20>)                                     \
  X(FIELD, FaxFirmy, "FaxFirmy", STR<20>)                                             \
  X(FIELD, OBCH_REJ1, "OBCH_REJ1", STR<30>)                                           \
  X(FIELD, OBCH_REJ2, "OBCH_REJ2", STR<30>)                                           \
  X(FIELD, PlatceDPH, "PlatceDPH", BOOLEAN)                                           \
  X(FIELD, CharakterFirmy, "CharakterFirmy", WORD)                                    \
  X(FIELD, LIKVIDACE_ODPADU, "LIKVIDACE_ODPADU", STR<30>)                             \
  X(FIELD, LICENCE, "LICENCE", STR<20>)                                               \
  X(FIELD, Strediska_v_UcDok, "Strediska_v_UcDok", BOOLEAN)                           \
  X(FIELD, Zakazky_v_UcDok, "Zakazky_v_UcDok", BOOLEAN)                               \
  X(FIELD, SE_spojovaci_ucet, "SE_spojovaci_ucet", WORD)                              \
  X(FIELD, AE_spojovaci_ucet, "AE_spojovaci_ucet", WORD)                              \
  X(FIELD, SE_HospVysledku, "SE_HospVysledku", WORD)                                  \
  X(FIELD, AE_HospVysledku, "AE_HospVysledku", WORD)                                  \
  X(FIELD, SE_PocatecniUcetRozvahy, "SE_PocatecniUcetRozvahy", WORD)                  \
  X(FIELD, AE_PocatecniUcetRozvahy, "AE_PocatecniUcetRozvahy", WORD)                  \
  X(FIELD, SE_KonecnyUcetRozvahy, "SE_KonecnyUcetRozvahy", WORD)                      \
  X(FIELD, AE_KonecnyUcetRozvahy, "AE_KonecnyUcetRozvahy", WORD)                      \
  X(FIELD, SE_UcetZskuZtrat, "SE_UcetZskuZtrat", WORD)                                \
  X(FIELD, AE_UcetZskuZtrat, "AE_UcetZskuZtrat", WORD)                                \
  X(FIELD, ZaokrouhleniDPH, "ZaokrouhleniDPH", BYTE)                                  \
  X(FIELD, CisloAlgoritmuKontrolyCashFlow, "CisloAlgoritmuKontrolyCashFlow", STR<10>) \
  X(FIELD, CisloKontrolnihoRadkuCashFlow, "CisloKontrolnihoRadkuCashFlow", LONGINT)   \
  X(FIELD, TvarCislaFaktury, "TvarCislaFaktury", STR<10>)                             \
  X(FIELD, PredDenPrUhr, "PredDenPrUhr", WORD)                                        \
  X(FIELD, PocetRadkuPrUhr, "PocetRadkuPrUhr", WORD)                                  \
  X(FIELD, CastkaHlaseni, "CastkaHlaseni", DOUBLE)                                    \
  X(FIELD, CislovaniMajetku, "CislovaniMajetku", WORD)                                \
  X(FIELD, SE_UcetDanovychOdpisu, "SE_UcetDanovychOdpisu", WORD)                      \
  X(FIELD, Pocet_znaku_budovy, "Pocet_znaku_budovy", BYTE)                            \
  X(FIELD, PosledniUzavrenyRok, "PosledniUzavrenyRok", WORD)                          \
  X(FIELD, PosledniUzavrenyMesic, "PosledniUzavrenyMesic", WORD)                      \
  X(FIELD, OBD_Cesta, "OBD_Cesta", STR<4>)                                            \
  X(FIELD, OBD_PocMes, "OBD_PocMes", WORD)                                            \
  X(FIELD, OBD_PocRok, "OBD_PocRok", WORD)                                            \
  X(FIELD, OBD_KoncMes, "OBD_KoncMes", WORD)                                          \
  X(FIELD, OBD_KoncRok, "OBD_KoncRok", WORD)                                          \
  X(FIELD, KoeficientDPH, "KoeficientDPH", DOUBLE)                                    \
  X(BLOCKS, KoefMesice, tVatCoefMonthBlock, 0, 24)                                    \
  X(FIELD, POKL_DPH_KOEF, "POKL_DPH_KOEF", BOOLEAN)                                   \
  X(FIELD, SKLAD_DPH_KOEF, "SKLAD_DPH_KOEF", BOOLEAN)                                 \
  X(FIELD, UCTO_DDD, "UCTO_DDD", WORD)                                                \
  X(FIELD, POKL_PP_SU, "POKL_PP_SU", WORD)                                            \
  X(FIELD, POKL_PP_AE, "POKL_PP_AE", WORD)                                            \
  X(FIELD, DPH_78_ZS, "DPH_78_ZS", WORD)                                              \
  X(FIELD, DPH_79_ZS, "DPH_79_ZS", WORD)                                              \
  X(FIELD, NAKLAD_7879_SU, "NAKLAD_7879_SU", WORD)                                    \
  X(FIELD, NAKLAD_7879_AE, "NAKLAD_7879_AE", WORD)                                    \
  X(FIELD, VYNOS_7879_SU, "VYNOS_7879_SU", WORD)                                      \
  X(FIELD, VYNOS_7879_AE, "VYNOS_7879_AE", WORD)                                      \
  X(FIELD, VariantaOdpoctuDPH, "VariantaOdpoctuDPH", BYTE)                            \
  X(FIELDS, Sklad_ProdCeny, "Sklad_ProdCeny_#", STR<20>, 1, 10)                       \
  X(FIELDS, ZL_Ucet_DalsiUcEvidence, "ZL_Ucet_DalsiUcEvidence_#", STR<6>, 1, 5)       \
  X(FIELD, SKLAD_ZaoPcSK, "SKLAD_ZaoPcSK", INTEGER)                                   \
  X(FIELD, UCTO_CiziRec_UcRozvrhu, "UCTO_CiziRec_UcRozvrhu", BYTE)                    \
  X(FIELDS, ZL_PopisDoplnkovychUdaju, "ZL_PopisDoplnkovychUdaju#", STR<20>, 0, 6)     \
  X(FIELD, ZL_PopisMzdoveNaklady, "ZL_PopisMzdoveNaklady", STR<50>)                   \
  X(FIELD, ZL_DruhZdPlneni_MN, "ZL_DruhZdPlneni_MN", WORD)                            \
  X(FIELD, PriznaniKDPH_frekvence, "PriznaniKDPH_frekvence", BYTE)                    \
  X(FIELD, PriznaniKDPH_dualni_dph, "PriznaniKDPH_dualni_dph", STR<200>)              \
  X(FIELD, PriznaniKDPH_Odpocet, "PriznaniKDPH_Odpocet", STR<240>)                    \
  X(FIELD, SKLAD_PasmoDPH_SK, "SKLAD_PasmoDPH_SK", BYTE)                              \
  X(FIELD, SKLAD_CarovyKod, "SKLAD_CarovyKod", STR<100>)                              \
  X(FIELD, MAJETEK_CarovyKod, "MAJETEK_CarovyKod", STR<100>)                          \
  X(FIELD, FV_CenaMJ_PocetDM, "FV_CenaMJ_PocetDM", BYTE)                              \
  X(FIELD, SKLAD_CenaMJ_PocetDM, "SKLAD_CenaMJ_PocetDM", BYTE)                        \
  X(FIELD, PAP, "PAP", BOOLEAN)                                                       \
  X(FIELD, KodyOperaci_for_file, "KodyOperaci_for_file", STR<200>)                    \
  X(FIELD, SKLAD_KonstrukcePC, "SKLAD_KonstrukcePC", BYTE)                            \
  X(FIELD, PO_povinne_podrozvahy_F10, "PO_povinne_podrozvahy_F10", STR<200>)          \
  X(FIELD, SKLAD_SARZE_INVISIBLE, "SKLAD_SARZE_INVISIBLE", BOOLEAN)                   \
  X(FIELD, Text_Preview, "Text_Preview", STR<20>)                                     \
  X(FIELD, FirmaPodlehaEET, "FirmaPodlehaEET", BOOLEAN)                               \
  X(FIELD, LimitKH, "LimitKH", DOUBLE)                                                \
  X(FIELD, SE_UcetDanNeuznatOdpisu, "SE_UcetDanNeuznatOdpisu", WORD)
// tDataInstallFile stores this type; its AddRecord places the record at number 1, the one record
// the file is meant to hold.
QIR_RECORD(TDataInstallRecord, QIR_TDataInstallRecord);

// The number of ZakazaneCinnosti lines in the user record, whose # runs from 1 to 10. The constant
// and the FIELDS range must change together, or a loop bounded by kForbiddenLineCount misses lines
// or reaches past them.
inline constexpr int kForbiddenLineCount = 10;

// The user record, 1166 bytes, one per user in QIR-USER.DB. HesloUzivatele is a SECRET_STR<7>,
// like HesloSupervizora in the program record. The Prihl_ fields hold the log-in state, with its
// moment split into six separate WORD fields from year down to second.
#define QIR_TUserInstallRecord(X)                                                        \
  X(FIELD, JmenoUzivatele, "JmenoUzivatele", STR<7>)                                     \
  X(FIELD, HesloUzivatele, "HesloUzivatele", SECRET_STR<7>)                              \
  X(FIELD, Vystavil, "Vystavil", STR<20>)                                                \
  X(FIELDS, ZakazaneCinnosti, "ZakazaneCinnosti#", STR<76>, 1, 10)                       \
  X(FIELD, Prihl_UzivatelPrihlasen, "Prihl_UzivatelPrihlasen", WORD)                     \
  X(FIELD, Prihl_PocetPrihlaseni_1uziv_1disk, "Prihl_PocetPrihlaseni_1uziv_1disk", WORD) \
  X(FIELD, Prihl_Disk_1uziv, "Prihl_Disk_1uziv", STR<10>)                                \
  X(FIELD, Prihl_CisloStanice, "Prihl_CisloStanice", WORD)                               \
  X(FIELD, Prihl_Moduly, "Prihl_Moduly", STRING)                                         \
  X(FIELD, Prihl_DatumCas_Year, "Prihl_DatumCas_Year", WORD)                             \
  X(FIELD, Prihl_DatumCas_Month, "Prihl_DatumCas_Month", WORD)                           \
  X(FIELD, Prihl_DatumCas_Day, "Prihl_DatumCas_Day", WORD)                               \
  X(FIELD, Prihl_DatumCas_Hour, "Prihl_DatumCas_Hour", WORD)                             \
  X(FIELD, Prihl_DatumCas_Min, "Prihl_DatumCas_Min", WORD)                               \
  X(FIELD, Prihl_DatumCas_Sec, "Prihl_DatumCas_Sec", WORD)                               \
  X(FIELD, Prihl_Havarie, "Prihl_Havarie", BOOLEAN)                                      \
  X(FIELD, Mobil, "Mobil", STR<20>)                                                      \
  X(FIELD, Mail, "Mail", STR<50>)                                                        \
  X(FIELD, OpravneniGDPR, "OpravneniGDPR", BOOLEAN)
// Mobil, Mail and OpravneniGDPR close the layout; as in the other records, any field added here
// changes the 1166-byte length.
QIR_RECORD(TUserInstallRecord, QIR_TUserInstallRecord);

// The module data paths by index 0 to 8, and the tenth path (9).
str79& DataPath(TProgramInstallRecord& record, int index);
// The const form reads a path. The other form returns a writable reference into the record itself,
// so assigning through it changes the record.
const str79& DataPath(const TProgramInstallRecord& record, int index);

// The eight VAT-return row entries of the program record in the layout that
// LoadVatRowTable reads.
tVatRowInstallTable VatRowInstallTableOf(const TProgramInstallRecord& record);

void DescribeProgramInstallFields(std::string_view prefix, tSoubor& file);
void DescribeUserInstallFields(std::string_view prefix, tSoubor& file);

// File names with the extension of the default table type.
Str ProgramInstallFileName();  // "QIR.DB"
// The data file lies in a fiscal-year directory, such as the one YearDataDir builds under a data
// path. F:/DATA/UCTO/2024/ would hold F:/DATA/UCTO/2024/QIR-DATA.DB.
Str DataInstallFileName();     // "QIR-DATA.DB"
// The user file lies beside the data file, so each fiscal-year directory of a data area has its
// own user file.
Str UserInstallFileName();     // "QIR-USER.DB"

// The tSoubor of QIR.DB. Only DefineFile is its own, so opening, reading and writing by record
// number come from tSoubor.
class tProgramInstallFile : public tSoubor {
 public:
  // Fills the out-parameters in the same way as tVaultFile::DefineFile: file name, description,
  // record length, and the key count and key table, here for a file without keys.
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
};

// The tSoubor of QIR-DATA.DB, which holds the data area's single TDataInstallRecord.
class tDataInstallFile : public tSoubor {
 public:
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  // The single record is always number 1.
  bool AddRecord(const void* buffer) override;
};

// The tSoubor of QIR-USER.DB. It has no AddRecord of its own, so adding a user record follows
// tSoubor's AddRecord rather than the fixed number 1 used by the data file.
class tUserInstallFile : public tSoubor {
 public:
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
};

}  // namespace qir
