/*
 * Fixes the binary layout of the three installation records at compile time and defines how each
 * installation file presents itself to tSoubor. The static_assert checks stop the build when a
 * record's size or field count changes. Each DefineFile fills the name, description and record
 * length through DefineInstallFile and then lists the record's fields. DataPath and
 * VatRowInstallTableOf give indexed and tabular access to parts of the PROGRAM record. Every file
 * name is a stem plus the extension of DefaultTableType.
 */
#include "shell/InstallRecs.h"

#include "base/Cp1250.h"
#include "records/Paths.h"

namespace qir {

static_assert(sizeof(tFiscalYearInstallBlock) == 13);
// The stored VAT row block and the table entry must stay the same size.
static_assert(sizeof(tVatRowInstallBlock) == sizeof(tVatRowInstallEntry));

static_assert(sizeof(TProgramInstallRecord) == 6916);
// The expected count works out to 245 fields.
static_assert(kFieldCount<TProgramInstallRecord> == 42 + 9 + 30 * 5 + 12 + 8 * 4);
QIR_FIELD_AT(TProgramInstallRecord, Prodejce, 24);
QIR_FIELD_AT(TProgramInstallRecord, HesloSupervizora, 28);
QIR_FIELD_AT(TProgramInstallRecord, CisloStanice, 36);
QIR_FIELD_AT(TProgramInstallRecord, CA_U_Cesta, 38);
QIR_FIELD_AT(TProgramInstallRecord, CA_T_Cesta, 758);
QIR_FIELD_AT(TProgramInstallRecord, ZnakMeny, 838);
QIR_FIELD_AT(TProgramInstallRecord, PopisFirmy, 847);
QIR_FIELD_AT(TProgramInstallRecord, Rezerva_W, 1736);
QIR_FIELD_AT(TProgramInstallRecord, OBD, 1754);
QIR_FIELD_AT(TProgramInstallRecord, DPH_Sazby, 2144);
QIR_FIELD_AT(TProgramInstallRecord, VatRows, 2756);

static_assert(sizeof(TDataInstallRecord) == 2746);
// 76 + 144 + 10 + 5 + 6, that is 241 fields.
static_assert(kFieldCount<TDataInstallRecord> == 76 + 24 * 6 + 10 + 5 + 6);
QIR_FIELD_AT(TDataInstallRecord, PlatceDPH, 201);
QIR_FIELD_AT(TDataInstallRecord, CharakterFirmy, 202);
QIR_FIELD_AT(TDataInstallRecord, PosledniUzavrenyRok, 322);
QIR_FIELD_AT(TDataInstallRecord, OBD_Cesta, 326);
QIR_FIELD_AT(TDataInstallRecord, KoefMesice, 347);
QIR_FIELD_AT(TDataInstallRecord, Sklad_ProdCeny, 1232);
QIR_FIELD_AT(TDataInstallRecord, PriznaniKDPH_dualni_dph, 1662);
QIR_FIELD_AT(TDataInstallRecord, SKLAD_CenaMJ_PocetDM, 2308);
QIR_FIELD_AT(TDataInstallRecord, PAP, 2309);
QIR_FIELD_AT(TDataInstallRecord, KodyOperaci_for_file, 2310);
QIR_FIELD_AT(TDataInstallRecord, PO_povinne_podrozvahy_F10, 2512);
QIR_FIELD_AT(TDataInstallRecord, SE_UcetDanNeuznatOdpisu, 2744);

static_assert(sizeof(TUserInstallRecord) == 1166);
static_assert(kFieldCount<TUserInstallRecord> == 28);
QIR_FIELD_AT(TUserInstallRecord, ZakazaneCinnosti, 37);
QIR_FIELD_AT(TUserInstallRecord, Prihl_UzivatelPrihlasen, 807);
QIR_FIELD_AT(TUserInstallRecord, Prihl_Moduly, 824);
QIR_FIELD_AT(TUserInstallRecord, Prihl_Havarie, 1092);
QIR_FIELD_AT(TUserInstallRecord, OpravneniGDPR, 1165);

namespace {

// DataPath indexes this table directly, so its index must lie in 0..kDataPathCount.
constexpr str79 TProgramInstallRecord::*kPaths[kDataPathCount + 1] = {
    &TProgramInstallRecord::CA_U_Cesta,   &TProgramInstallRecord::CA_B_Cesta,
    &TProgramInstallRecord::CA_M_Cesta,   &TProgramInstallRecord::CA_F_Cesta,
    &TProgramInstallRecord::CA_L_Cesta,   &TProgramInstallRecord::CA_P_Cesta,
    &TProgramInstallRecord::CA_I_Cesta,   &TProgramInstallRecord::CA_C_Cesta,
    &TProgramInstallRecord::CA_QIR_Cesta, &TProgramInstallRecord::CA_T_Cesta};

// The extension follows DefaultTableType, so all three names change together when it does.
Str NameWithExt(std::string_view stem) { return Str(stem) + "." + TableTypeExt(DefaultTableType); }

void DefineInstallFile(tSoubor& file, std::string_view fileName, std::size_t tableChars,
                       std::string_view description, std::int32_t length, Str& name, Str& desc,
                       std::int32_t& recordLength, std::uint8_t& keyCount, tKeyTable& keys) {
  // Only the first tableChars characters become the table name: "QIR." plus an extension cut to 3
  // gives "QIR", and "QIR-DATA." plus an extension cut to 8 gives "QIR-DATA".
  name = fileName.substr(0, tableChars);
  desc = description;
  recordLength = length;
  keyCount = 0;
  // Keys are reset and the field list is cleared, so a repeated definition starts empty before the
  // field description adds to it.
  keys = tKeyTable{};
  file.Fields.clear();
}

}  // namespace

// The const and non-const overloads both return the member in place through the pointer-to-member
// table.
str79& DataPath(TProgramInstallRecord& record, int index) { return record.*kPaths[index]; }
const str79& DataPath(const TProgramInstallRecord& record, int index) { return record.*kPaths[index]; }

tVatRowInstallTable VatRowInstallTableOf(const TProgramInstallRecord& record) {
  tVatRowInstallTable table{};
  for (int i = 0; i < kVatRowEntryCount; ++i) {
    const tVatRowInstallBlock& b = record.VatRows[i];
    // Only OdObdobi, DoObdobi, UZP and PZP are copied for each of the kVatRowEntryCount rows.
    table[i].OdObdobi = b.OdObdobi;
    table[i].DoObdobi = b.DoObdobi;
    table[i].UZP = b.UZP;
    table[i].PZP = b.PZP;
  }
  return table;
}

void DescribeProgramInstallFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TProgramInstallRecord>(prefix, file);
}

void DescribeUserInstallFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<TUserInstallRecord>(prefix, file);
}

Str ProgramInstallFileName() { return NameWithExt("QIR"); }
Str DataInstallFileName() { return NameWithExt("QIR-DATA"); }
Str UserInstallFileName() { return NameWithExt("QIR-USER"); }

void tProgramInstallFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                     std::uint8_t& keyCount, tKeyTable& keys) {
  DefineInstallFile(*this, ProgramInstallFileName(), 3, "PROGRAMOVÝ instalační soubor"_w,
                    sizeof(TProgramInstallRecord), name, description, recordLength, keyCount, keys);
  DescribeProgramInstallFields("", *this);
}

void tDataInstallFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                  std::uint8_t& keyCount, tKeyTable& keys) {
  DefineInstallFile(*this, DataInstallFileName(), 8, "DATOVÝ instalační soubor"_w, sizeof(TDataInstallRecord),
                    name, description, recordLength, keyCount, keys);
  DescribeRecordFields<TDataInstallRecord>("", *this);
}

bool tDataInstallFile::AddRecord(const void* buffer) {
  // Each add goes to record 1, so the DATA file keeps its single record at the number
  // OpenDataInstallFile reads.
  RecNo = 1;
  return tSoubor::AddRecord(buffer);
}

void tUserInstallFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                  std::uint8_t& keyCount, tKeyTable& keys) {
  DefineInstallFile(*this, UserInstallFileName(), 8, "UŽIVATELSKÝ instalační soubor"_w,
                    sizeof(TUserInstallRecord), name, description, recordLength, keyCount, keys);
  DescribeUserInstallFields("", *this);
}

}  // namespace qir
