/*
 * Tests the opening, locking, closing and write-back of the PROGRAM and DATA installation files,
 * and the messages shown when either is refused. It also tests how their records become runtime
 * records and the shared run state. The fixture makes a temporary folder the current and work
 * directory, with a program directory named by QIR_PROGRAM_DIR. TearDown closes both installation
 * files and shuts the engine down, so no test leaves them open for the next. The data-file tests
 * add a demo installation and use its year directory. Layout tests check field names, indices and
 * byte offsets, and that passwords stay out of record dumps.
 */
#include "shell/InstallFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "records/Engine.h"
#include "records/FieldDict.h"
#include "records/Paths.h"
#include "shell/DemoInstall.h"
#include "tests/support/FakeUi.h"
#include "tests/support/RecordCheck.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::tFakeUi;

// Every test works in a fresh folder that is the current directory and the
// work directory; QIR_PROGRAM_DIR points at a program directory inside it.
class InstallFilesTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in the writable buffer of tmpl and creates that folder. WorkDir
  // and programDir_ keep a trailing "/" because the code under test appends file names to them
  // directly.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "qir-inst-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    previous_ = fs::current_path();
    fs::current_path(root_);
    WorkDir = root_ + "/";
    programDir_ = root_ + "/prog/";
    fs::create_directories(programDir_);
    ::setenv("QIR_PROGRAM_DIR", programDir_.c_str(), 1);
  }
  // false closes without writing the record back; OpensLocksAndWritesBack shows that true persists
  // it.
  void TearDown() override {
    CloseProgramInstallFile(ProgramInstallRecord, false);
    CloseDataInstallFile(ModuleDataRecord, false);
    tEngine::Get().Shutdown();
    ::unsetenv("QIR_PROGRAM_DIR");
    WorkDir.clear();
    // The old directory is restored before remove_all, and the error_code overload keeps a failed
    // removal from throwing out of TearDown.
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // A PROGRAM file of the given records in the program directory.
  void WriteProgramFile(const std::vector<TProgramInstallRecord>& records) {
    // An empty records vector still creates the file, with no records in it; the "no record" case
    // relies on this.
    tProgramInstallFile f;
    ASSERT_TRUE(f.InitInDir(programDir_, 3, 0));
    for (const auto& r : records) {
      std::int32_t n = 0;
      ASSERT_TRUE(f.AddRec(n, &r));
    }
  }
  // The page lengths 61 and 41 are what the successful cases expect in InstallPageLengthPortrait
  // and InstallPageLengthLandscape after opening.
  static TProgramInstallRecord Station(std::uint16_t prodejce, std::uint16_t station, std::string_view firm) {
    TProgramInstallRecord r{};
    r.Prodejce = prodejce;
    r.CisloStanice = station;
    r.PopisFirmy = firm;
    r.MaxFPMRadekPortrait = 61;
    r.MaxFPMRadekLandScape = 41;
    return r;
  }

  tFakeUi ui;
  std::string root_;
  std::string programDir_;
  fs::path previous_;
};

// The cases show that records with Prodejce 89 act as a single installation, where the first
// record wins whatever the station. With Prodejce 90 the station number must be given and must
// match CisloStanice.
TEST_F(InstallFilesTest, ProgramRecordOfTheStation) {
  struct tCase {
    const char* name;
    std::vector<TProgramInstallRecord> records;
    std::uint16_t station;
    const char* firm;     // nullptr: refused
    // Character 14 (\x0e) separates message lines; two in a row give an empty line.
    const char* message;  // UTF-8, lines joined by character 14
  };
  const tCase cases[] = {
      {"no record",
       {},
       0,
       nullptr,
       "CHYBA: Nebyl nalezen jediný platný záznam PROGRAMOVÉHO instalačního souboru.\x0eProgram končí."},
      {"a single installation takes its record whatever the station",
       {Station(89, 1, "A"), Station(89, 2, "B")},
       2,
       "A",
       nullptr},
      {"multi-version without parameter 2",
       {Station(90, 1, "A")},
       0,
       nullptr,
       "CHYBA: U multiverze musí být zadán druhý parametr - číslo stanice zákaznika multiverze.\x0e"
       "Program končí - nutno spustit znovu."},
      {"multi-version, the station's record", {Station(90, 1, "A"), Station(90, 2, "B")}, 2, "B", nullptr},
      {"multi-version, an unknown station",
       {Station(90, 1, "A"), Station(90, 2, "B")},
       7,
       nullptr,
       "CHYBA: Dříve vybraný zákaznik neexistuje.\x0eProgram končí - nutno spustit znovu."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    // Each case rewrites the file from its own records, so earlier cases leave nothing behind.
    WriteProgramFile(c.records);
    TProgramInstallRecord record{};
    EXPECT_EQ(OpenProgramInstallFile(record, c.station), c.firm != nullptr);
    if (c.firm) {
      EXPECT_EQ(record.PopisFirmy, c.firm);
      EXPECT_TRUE(ProgramInstallFile);
      EXPECT_EQ(InstallPageLengthPortrait, 61);
      EXPECT_EQ(InstallPageLengthLandscape, 41);
      EXPECT_TRUE(ui.log.empty());
    } else {
      EXPECT_FALSE(ProgramInstallFile);
      ASSERT_EQ(ui.log.size(), 1u);
      EXPECT_EQ(ui.log[0], c.message);
    }
    // Closing here releases the read lock that the open file holds (see
    // ProgramFileStaysReadLockedUntilClosed) before the next case rewrites the file.
    CloseProgramInstallFile(record, false);
  }
}

TEST_F(InstallFilesTest, MissingProgramFile) {
  TProgramInstallRecord record{};
  EXPECT_FALSE(OpenProgramInstallFile(record, 0));
  ASSERT_EQ(ui.log.size(), 1u);
  // This message is plain ASCII without diacritics, unlike the others, and shows the full path of
  // QIR.DB in parentheses.
  EXPECT_EQ(ui.log[0], "CHYBA: Neexistuje PROGRAMOVY instalacni soubor\x0e(" + programDir_ +
                           "QIR.DB).\x0e\x0eProgram nelze spustit.");
  EXPECT_FALSE(ProgramInstallFile);
}

// While this program has the file open, a second handle can take a read lock but not a write lock.
// After CloseProgramInstallFile the write lock succeeds.
TEST_F(InstallFilesTest, ProgramFileStaysReadLockedUntilClosed) {
  WriteProgramFile({Station(0, 1, "A")});
  TProgramInstallRecord record{};
  ASSERT_TRUE(OpenProgramInstallFile(record, 0));
  {
    // Another program reads along but cannot change the installation.
    tProgramInstallFile other;
    ASSERT_TRUE(other.InitInDir(programDir_, 1, 1));
    EXPECT_TRUE(other.ReadLock(1));
    other.UnLock();
    EXPECT_FALSE(other.Lock(1));
  }
  CloseProgramInstallFile(record, false);
  EXPECT_FALSE(ProgramInstallFile);
  tProgramInstallFile other;
  ASSERT_TRUE(other.InitInDir(programDir_, 1, 1));
  EXPECT_TRUE(other.Lock(1));
}

// The database is made read-only (0444), yet opening must still succeed and must leave the mode
// bits unchanged.
TEST_F(InstallFilesTest, SharedFilesKeepTheirPermissions) {
  WriteProgramFile({Station(0, 1, "A")});
  tEngine::Get().Shutdown();
  const std::string db = programDir_ + std::string(kDirDatabaseName);
  ::chmod(db.c_str(), 0444);
  TProgramInstallRecord record{};
  EXPECT_TRUE(OpenProgramInstallFile(record, 0));
  struct stat st {};
  ASSERT_EQ(::stat(db.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  CloseProgramInstallFile(record, false);
  ::chmod(db.c_str(), 0644);
}

class DataFilesTest : public InstallFilesTest {
 protected:
  void SetUp() override {
    InstallFilesTest::SetUp();
    // The demo installation lives under root_/demo, and yearDir_ is its data directory for 2024,
    // ending with "/".
    ASSERT_TRUE(MakeDemoInstallation(root_ + "/demo", demo_));
    yearDir_ = demo_.YearDir;
  }
  tDemoInstallation demo_;
  Str yearDir_;
};

// The open DATA file blocks the write lock of any other handle. Closing with true persists the
// change, and ReopenDataInstallFile then reads 2023 back.
TEST_F(DataFilesTest, OpensLocksAndWritesBack) {
  TDataInstallRecord record{};
  ASSERT_TRUE(OpenDataInstallFile(record, yearDir_, 0));
  EXPECT_EQ(record.OBD_Cesta, "2024");
  {
    // The log-in of a data area is a critical section of every station.
    tDataInstallFile other;
    ASSERT_TRUE(other.InitInDir(yearDir_, 1, 1));
    EXPECT_FALSE(other.Lock(1));
  }
  record.PosledniUzavrenyRok = 2023;
  CloseDataInstallFile(record, true);
  EXPECT_FALSE(DataInstallFile);

  TDataInstallRecord again{};
  ASSERT_TRUE(ReopenDataInstallFile(again, yearDir_));
  EXPECT_EQ(again.PosledniUzavrenyRok, 2023);
  CloseDataInstallFile(again, false);
  EXPECT_TRUE(ui.log.empty());
}

// The extended flag only changes the closing line: "Program nelze spustit." for 0, or the
// path-login line for 1.
TEST_F(DataFilesTest, RefusedDirectories) {
  const std::string emptyDir = root_ + "/empty/";
  fs::create_directories(emptyDir);
  const std::string missing = root_ + "/missing/";
  // One slash, 79 letters and another slash give 81 characters, which exceeds the 79-character
  // limit. The message quotes the whole path rather than a shortened one.
  const std::string tooLong = "/" + std::string(79, 'a') + "/";
  struct tCase {
    const char* name;
    std::string dir;
    std::uint8_t extended;
    std::string message;
  };
  const std::string noStart = "Program nelze spustit.";
  const std::string noPath = "Přihlášení cesty a následnou funkci nelze provést.";
  const tCase cases[] = {
      {"missing directory", missing, 0, "CHYBA: Neexistuje adresář [" + missing + "].\x0e" + noStart},
      {"missing directory, extended login", missing, 1,
       "CHYBA: Neexistuje adresář [" + missing + "].\x0e" + noPath},
      {"no DATA file", emptyDir, 0,
       "CHYBA: Neexistuje DATOVÝ instalační soubor\x0e(" + emptyDir + "QIR-DATA.DB).\x0e\x0e" + noStart +
           "\x0ePro vytvoření nutno použít modul \x0e\"SPRÁVCE SYSTÉMU\"."},
      {"a path longer than 79 characters is not cut", tooLong, 0,
       "CHYBA: Cesta k DATOVÉMU instalačnímu souboru je delší než 79 znaků\x0e[" + tooLong + "].\x0e" +
           noStart},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    TDataInstallRecord record{};
    EXPECT_FALSE(OpenDataInstallFile(record, FromUtf8(c.dir), c.extended));
    EXPECT_FALSE(DataInstallFile);
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0], c.message);
  }

  ui.log.clear();
  TDataInstallRecord record{};
  // ReopenDataInstallFile reports a missing file with its own message, joining its parts with " |
  // " rather than with character 14.
  EXPECT_FALSE(ReopenDataInstallFile(record, FromUtf8(emptyDir)));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "CHYBA: DATOVÝ instalační soubor z neznámých důvodů neexistuje (" + emptyDir +
                           "QIR-DATA.DB). | Při dalším spuštění programu se mohou objevit problémy.");
}

// DateTextToLong reads "dd.mm.yyyy" with space-padded day or month into yyyymmdd; for example, "
// 5. 3.2024" becomes 20240305. Blank, empty and non-numeric text give 0.
TEST(InstallRuntime, DateTextToLong) {
  struct tCase {
    const char* text;
    std::int32_t value;
  };
  const tCase cases[] = {
      {" 5. 3.2024", 20240305},
      {"05.03.2024", 20240305},
      {"31.12.2019", 20191231},
      {"          ", 0},
      {"", 0},
      {"xx.03.2024", 0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DateTextToLong(c.text), c.value);
  }
}

// Each DPH_Sazby row holds a 10-character start date, a 10-character end date and three
// 5-character rates. Signs and leading spaces in the rates are accepted, so "+12.0" reads as 12
// and " -1.5" as -1.5.
TEST(InstallRuntime, VatRateRows) {
  TProgramInstallRecord r{};
  r.DPH_Sazby[0] = std::string(" 1. 1.2013") + "31.12.2019" + "21.00" + "15.00" + "10.00";
  r.DPH_Sazby[2] = std::string(" 1. 1.2024") + "31.12.2099" + " 21.5" + "+12.0" + " -1.5";
  r.PopisFirmy = "Firma";
  tProgramRuntimeRecord rt;
  // Presetting row 1 shows that the copy resets every runtime row, including rows whose source
  // text is empty.
  rt.VatRates[1].From = 99;  // cleared by the copy
  CopyProgramRecordToRuntime(r, rt);
  EXPECT_EQ(rt.Record.PopisFirmy, "Firma");
  EXPECT_EQ(rt.VatRates[0].From, 20130101);
  EXPECT_EQ(rt.VatRates[0].To, 20191231);
  EXPECT_EQ(rt.VatRates[0].Rates, (std::array<double, 3>{21, 15, 10}));
  EXPECT_EQ(rt.VatRates[1].From, 0);  // an empty row stays zero
  EXPECT_EQ(rt.VatRates[1].Rates, (std::array<double, 3>{}));
  EXPECT_EQ(rt.VatRates[2].To, 20991231);
  EXPECT_EQ(rt.VatRates[2].Rates, (std::array<double, 3>{21.5, 12, -1.5}));
}

// The 24 operation codes are 5 characters each, and only their first three are kept, in rows of
// six. For example, [1][2] is code 1*6+2 = 8, "K18", and [3][5] is code 23, "K33".
TEST(InstallRuntime, DataCodes) {
  TDataInstallRecord r{};
  std::string codes;
  for (int i = 0; i < 24; ++i) codes += "K" + std::to_string(10 + i) + "xx";
  r.KodyOperaci_for_file = codes;
  // "P10 12 7x" splits into the code P10 and the numbers 12 and 7; the trailing x after 7 is
  // dropped.
  r.PO_povinne_podrozvahy_F10 = "P10 12 7x";
  tDataRuntimeRecord rt;
  CopyDataRecordToRuntime(r, rt);
  EXPECT_EQ(rt.OperationCodes[0][0], "K10");
  EXPECT_EQ(rt.OperationCodes[1][2], "K18");
  EXPECT_EQ(rt.OperationCodes[3][5], "K33");
  EXPECT_EQ(rt.OffBalanceCode, "P10");
  EXPECT_EQ(rt.OffBalanceNumbers, (std::array<std::uint16_t, 2>{12, 7}));

  // After the record is reset, the copy leaves empty codes, so it overwrites values instead of
  // keeping earlier ones.
  r = {};
  r.PlatceDPH = true;
  r.CharakterFirmy = 3;
  r.PosledniUzavrenyRok = 2023;
  r.PAP = true;
  r.UCTO_CiziRec_UcRozvrhu = 2;
  r.ZaokrouhleniDPH = 1;
  r.Strediska_v_UcDok = true;
  CopyDataRecordToRuntime(r, rt);
  EXPECT_EQ(rt.OperationCodes[0][0], "");
  FillRunStateFromData(rt);
  EXPECT_TRUE(DataInstallRecord.PlatceDPH);
  EXPECT_EQ(DataInstallRecord.CharakterFirmy, 3);
  EXPECT_EQ(DataInstallRecord.PosledniUzavrenyRok, 2023);
  EXPECT_TRUE(DataInstallRecord.PAP);
  EXPECT_EQ(DataInstallRecord.UCTO_CiziRec_UcRozvrhu, 2);
  // ZaokrouhleniDPH lands in VatDecimals and Strediska_v_UcDok in CostCentresUsed.
  EXPECT_EQ(DataInstallRecord.VatDecimals, 1);
  EXPECT_TRUE(DataInstallRecord.CostCentresUsed);
  // DataInstallRecord is global run state, so it is cleared to keep other tests independent.
  DataInstallRecord = {};
}

// FiscalYearDef holds 30 entries, indexed 0 to 29. A ZnakMeny of "Sk" makes
// NationalCurrencyIsSKorEUR true, and the shared paths and VAT table come from the runtime record.
TEST(InstallRuntime, ProgramRecordFillsTheSharedState) {
  TProgramInstallRecord r{};
  r.OBD[0] = {"2024", 1, 2024, 12, 2024};
  r.OBD[29] = {"2099", 7, 2099, 6, 2100};
  r.ZnakMeny = "Sk";
  r.CA_C_Cesta = "/data/spolecne/";
  r.CA_M_Cesta = "/data/sklad/";
  r.DPH_Sazby[0] = std::string(" 1. 1.2024") + "31.12.2099" + "20.00" + "10.00" + " 5.00";
  tProgramRuntimeRecord rt;
  CopyProgramRecordToRuntime(r, rt);
  FillRunStateFromProgram(rt);
  EXPECT_EQ(FiscalYearDef[0].Cesta, "2024");
  EXPECT_EQ(FiscalYearDef[29].KoncRok, 2100);
  EXPECT_TRUE(NationalCurrencyIsSKorEUR());
  EXPECT_EQ(VatRateTable[0].Rates[0], 20);
  EXPECT_EQ(CodeListDataPath, "/data/spolecne/");
  EXPECT_EQ(WarehouseDataPath, "/data/sklad/");
  // All globals set by FillRunStateFromProgram are reset here, because they outlive the test.
  NationalCurrencyCode.clear();
  CodeListDataPath.clear();
  WarehouseDataPath.clear();
  VatRateTable = {};
  for (auto& d : FiscalYearDef) d = {};
}

// OBD01_Cesta at 1754 and OBD02_Cesta at 1767 put the 30 period entries 13 bytes and 5 fields
// apart. That gives 1754 + 30*13 = 2144 and index 51 + 30*5 = 201 for DPH_Sazby0. The VAT rows
// follow 51 bytes apart: 2144 + 11*51 = 2705.
TEST(InstallRecords, FieldNamesAndPlaces) {
  struct tCase {
    tDescribeRoutine describe;
    const char* field;
    int index;
    int offset;
  };
  const tCase cases[] = {
      {DescribeProgramInstallFields, "CisloVerze", 0, 0},
      {DescribeProgramInstallFields, "Rezerva_W9", 50, 1752},
      {DescribeProgramInstallFields, "OBD01_Cesta", 51, 1754},
      {DescribeProgramInstallFields, "OBD02_Cesta", 56, 1767},
      {DescribeProgramInstallFields, "OBD30_KoncRok", 200, 2142},
      {DescribeProgramInstallFields, "DPH_Sazby0", 201, 2144},
      {DescribeProgramInstallFields, "DPH_Sazby11", 212, 2705},
      {DescribeProgramInstallFields, "OdObdobi00", 213, 2756},
      {DescribeProgramInstallFields, "PZP07", 244, 6660},
      {DescribeUserInstallFields, "ZakazaneCinnosti10", 12, 730},
      {DescribeUserInstallFields, "Prihl_Moduly", 17, 824},
      {DescribeUserInstallFields, "OpravneniGDPR", 27, 1165},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.field);
    const tFieldList fields = test::DescribedFields(c.describe);
    EXPECT_EQ(test::PlaceOf(fields, c.field), (test::tFieldPlace{c.index, c.offset}));
  }
  EXPECT_EQ(test::RecordWidth(test::DescribedFields(DescribeProgramInstallFields)), 6916);
  // OpravneniGDPR at offset 1165 is a single byte that ends the 1166-byte USER record.
  EXPECT_EQ(test::RecordWidth(test::DescribedFields(DescribeUserInstallFields)), 1166);
}

TEST(InstallRecords, DataRecordFieldNames) {
  tDataInstallFile file;
  // With an empty directory, only the file's name and field layout are inspected.
  ASSERT_TRUE(file.InitInDir("", 0, 0));
  EXPECT_EQ(file.Name, "QIR-DATA");
  EXPECT_EQ(file.RecordLength, 2746);
  EXPECT_EQ(test::RecordWidth(file.Fields), 2746);
  struct tCase {
    const char* field;
    int offset;
  };
  // The DATA record ends with SE_UcetDanNeuznatOdpisu at 2744, a 2-byte field that closes the
  // 2746-byte record.
  for (const tCase c : {tCase{"MM0", 347}, tCase{"Dan_710_23", 1203}, tCase{"Sklad_ProdCeny_10", 1421},
                        tCase{"ZL_Ucet_DalsiUcEvidence_5", 1470}, tCase{"ZL_PopisDoplnkovychUdaju5", 1587},
                        tCase{"SE_UcetDanNeuznatOdpisu", 2744}}) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(test::PlaceOf(file.Fields, c.field).offset, c.offset);
  }
}

TEST(InstallRecords, PasswordsNeverShow) {
  const tFieldList fields = test::DescribedFields(DescribeUserInstallFields);
  TUserInstallRecord r{};
  r.JmenoUzivatele = "EVA";
  r.HesloUzivatele = "tajne";
  const std::vector<std::string> lines = RecordDumpLines(fields, &r);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "JmenoUzivatele=EVA"), lines.end());
  // The dump lists JmenoUzivatele by value, but the password text appears on no line.
  for (const std::string& line : lines) EXPECT_EQ(line.find("tajne"), std::string::npos) << line;
  EXPECT_TRUE(IsSecretField("HesloUzivatele"));
  // The result is discarded; the call describes the PROGRAM record's fields before
  // HesloSupervizora is checked as secret.
  test::DescribedFields(DescribeProgramInstallFields);
  EXPECT_TRUE(IsSecretField("HesloSupervizora"));
}

}  // namespace
}  // namespace qir
