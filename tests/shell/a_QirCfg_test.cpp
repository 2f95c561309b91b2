/*
 * Tests for reading the settings file, covering single values, yes/no switches, typed numbers, the
 * switches loaded at start, the PAP order table, the choice of a per-station file and the readers
 * called on demand. Each test writes the settings file into a fresh temporary folder, makes that
 * folder the current directory and calls the reader under test. SetUp resets the global file name,
 * switch block and install records, because those globals keep their values from one test to the
 * next. Text is written in the file's code page, so the reader sees accented letters as they are
 * stored.
 */
#include "shell/a_QirCfg.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh folder that is the current directory, as the
// program directory is at run time.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs a template that ends in XXXXXX and fills it in place, so the buffer must be
    // writable.
    std::string tmpl = (fs::temp_directory_path() / "qir-cfg-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    // The previous directory is kept so that TearDown can step out of the folder before deleting
    // it.
    previous_ = fs::current_path();
    fs::current_path(root_);
    // A station test switches the name to a station file, so it is set back here for every test.
    ConfigFileName = "QIR.CFG";
    ConfigSwitches = {};
    ProgramInstallRecord = {};
    ModuleDataRecord = {};
    // Access level 1 is the level at which CodeListPasswords may be set.
    UserAccessLevel = 1;
  }
  void TearDown() override {
    // The error_code overload keeps an undeletable leftover from throwing during teardown.
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Lines are UTF-8 here and stored in windows-1250.
  void Write(const std::string& name, const std::string& utf8Text) {
    // Binary mode writes the line ends exactly as given, so the "\r\n" and "\n" cases reach the
    // reader unchanged.
    std::ofstream(name, std::ios::binary) << FromUtf8(utf8Text);
  }
  std::string root_;
  fs::path previous_;
};

TEST_F(ConfigTest, LinesAreReadByTheirRules) {
  struct tCase {
    const char* name;
    const char* file;  // UTF-8
    const char* key;
    const char* value;  // UTF-8
    bool on;
  };
  // The switch is on only when the whole trimmed value is ANO in any case. For example, "ANO
  // remark" still comes back as a value but gives no switch, and an empty first line hides a later
  // ANO.
  const tCase cases[] = {
      {"spaces and case around key and value", "  qir_modalni_tisk  =  ano \r\n", "QIR_MODALNI_TISK", "ano",
       true},
      {"a line without = is skipped", "QIR_MODALNI_TISK\r\nQIR_MODALNI_TISK=ANO\r\n", "QIR_MODALNI_TISK",
       "ANO", true},
      {"the first of two lines wins", "QIR_MODALNI_TISK=ANO\nQIR_MODALNI_TISK=NE\n", "QIR_MODALNI_TISK",
       "ANO", true},
      {"the first wins even when empty", "QIR_MODALNI_TISK=\nQIR_MODALNI_TISK=ANO\n", "QIR_MODALNI_TISK", "",
       false},
      {"a remark after ANO is no switch", "QIR_MODALNI_TISK=ANO remark\n", "QIR_MODALNI_TISK", "ANO remark",
       false},
      {"the value keeps a later =", "EXTADRESY_F7 = a=b \n", "extadresy_f7", "a=b", false},
      {"Czech letters compare in upper case", "klíč = hodnota\n", "KLÍČ", "hodnota", false},
      {"another key is no match", "QIR_MODALNI_TISKX=ANO\n", "QIR_MODALNI_TISK", "", false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case truncates and rewrites the same file, so no line from an earlier case is left
    // over.
    Write("QIR.CFG", c.file);
    // The key is converted to the stored code page as well, so the upper-case comparison of the
    // Czech letters works on the same bytes as the file.
    const std::string key = FromUtf8(c.key);
    EXPECT_EQ(ToUtf8(ReadConfigValue(key)), c.value);
    EXPECT_EQ(ConfigSwitchOn(key), c.on);
  }
}

TEST_F(ConfigTest, MissingFileGivesNothing) {
  EXPECT_EQ(ReadConfigValue("QIR_TEMP"), "");
  EXPECT_FALSE(ConfigSwitchOn("QIR_MODALNI_TISK"));
  EXPECT_FALSE(ConfigSwitchOff("QIR_MODALNI_TISK"));
  // A value other than zero proves that a failed read leaves the target as it was.
  std::uint16_t w = 77;
  EXPECT_FALSE(ReadConfigNumber("QIR_KURZOVNI_LISTEK_CNB", 2, w));
  EXPECT_EQ(w, 77);
}

TEST_F(ConfigTest, OnlyTheFirst255CharactersOfALineCount) {
  // The line is 2 + 253 + 4 = 259 characters long. Cutting it at 255 leaves "K=" and the 253 x's,
  // so all of TAIL is lost.
  Write("QIR.CFG", "K=" + std::string(253, 'x') + "TAIL\n");
  EXPECT_EQ(ReadConfigValue("K").size(), 253u);
}

TEST_F(ConfigTest, NumbersByKind) {
  // A single file holds one key for each number kind, plus an empty value.
  Write("QIR.CFG", "W=  65537x\nL=1 2 3\nP=-12.5\nC=1234,5-\nE=\n");
  std::uint16_t w = 0;
  EXPECT_TRUE(ReadConfigNumber("W", 2, w));
  // The leading spaces and the trailing x do not make the read fail: 65537 wraps to 1.
  EXPECT_EQ(w, 1);  // modulo 65536
  std::int32_t l = 0;
  EXPECT_TRUE(ReadConfigNumber("L", 3, l));
  EXPECT_EQ(l, 10203);  // inner spaces read as zeros
  double d = 0;
  EXPECT_TRUE(ReadConfigNumber("P", 4, d));
  EXPECT_DOUBLE_EQ(d, -12.5);
  EXPECT_TRUE(ReadConfigNumber("C", 5, d));
  // A comma is read as the decimal point, and the trailing minus makes the number negative.
  EXPECT_DOUBLE_EQ(d, -1234.5);

  // Wrong kinds and empty values leave the value alone.
  w = 9;
  // Kind 3 does not suit a 16-bit target, and kind 6 is not accepted at all, so both reads return
  // false.
  EXPECT_FALSE(ReadConfigNumber("W", 3, w));
  EXPECT_FALSE(ReadConfigNumber("W", 6, w));
  EXPECT_FALSE(ReadConfigNumber("E", 2, w));
  EXPECT_EQ(w, 9);
  d = 7;
  // Kind 2 does not suit a double either.
  EXPECT_FALSE(ReadConfigNumber("P", 2, d));
  EXPECT_EQ(d, 7);
}

TEST_F(ConfigTest, StartupSwitchesAndTheirDefaults) {
  Write("QIR.CFG",
        "QIR_FILTRY_IGNORUJ_DIAKRITIKU=ano\n"
        "QIR_OKAMZIK_DATUM_PRO_PROGRAM=ANO\n"
        "QIR_DATUM_VSTUP_OPRAVA_DNE=ANO\n"
        "QIR_MODALNI_TISK=ANO\n"
        "POKLADNA_PD_F9_ALTF9_FILTRY=ne\n"
        "QIR_ARES_UDAJE_ICO=NE\n"
        "QIR_OVERENENI_NESPOLEHLIVOSTI_PLATCEDPH_DIC=ANO\n"
        "QIR_PAP_KONSOLIDACE=ANO\n"
        "TEXT_ZAOKROUHLENI_F=Zaokrouhlení\n"
        "TEXT_ZAOKROUHLENI_S=0123456789ABCDEZaokrouhlení pokladny\n");
  LoadConfigSwitches();
  EXPECT_TRUE(IgnoreAccentsInFilters);
  EXPECT_TRUE(UseProgramDate);
  EXPECT_TRUE(SelectDayOnEntry);
  EXPECT_TRUE(ConfigSwitches.ModalPrint);
  // No line names this switch, so it stays off.
  EXPECT_FALSE(ConfigSwitches.ForbidDocumentResize);
  // On unless "NE": absent is on, "ne" in lower case is off.
  EXPECT_TRUE(ConfigSwitches.PartnerByIcoOnF7);
  // "ne" in lower case is enough to turn this switch off.
  EXPECT_FALSE(ConfigSwitches.CashDocInvoiceFilters);
  // Set only by "NE".
  EXPECT_TRUE(ConfigSwitches.AresCompanyDataOff);
  EXPECT_FALSE(ConfigSwitches.UnreliablePayerCheckOff);
  // PAP keys count only in a data area that keeps PAP statements.
  EXPECT_FALSE(ConfigSwitches.PapConsolidation);
  EXPECT_EQ(ToUtf8(RoundingTexts.IssuedInvoices), "Zaokrouhlení");
  // The S text skips its first 15 characters, "0123456789ABCDE", and keeps the rest of the line.
  EXPECT_EQ(ToUtf8(RoundingTexts.SecondTextS), "Zaokrouhlení pokladny");

  // These three flags sit outside the block that SetUp resets, so the test clears them itself.
  IgnoreAccentsInFilters = UseProgramDate = SelectDayOnEntry = false;
}

TEST_F(ConfigTest, CodeListPasswordsNeverBindTheSupervisor) {
  Write("QIR.CFG", "QIR_CISELNIKY_DLE_HESLA=ANO\n");
  // With the same ANO line, only level 1 gets code-list passwords; levels 2 and 3 are never bound
  // by them.
  for (std::uint8_t level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    UserAccessLevel = level;
    LoadConfigSwitches();
    EXPECT_EQ(ConfigSwitches.CodeListPasswords, level == 1);
  }
}

TEST_F(ConfigTest, PapOrderTable) {
  struct tCase {
    const char* name;
    const char* value;
    std::array<std::uint16_t, 10> table;
  };
  // Parsing takes the digits before the first other character of each comma-separated item and
  // drops zeros and values above 999. The slots that are left stay 0, so "12, 0, 1500,7" gives 12,
  // 7 and eight zeros.
  const tCase cases[] = {
      {"a zero and a number above 999 use no word", "12, 0, 1500,7", {12, 7}},
      {"digits before the first other character", " 5x, 8 9,abc", {5, 8}},
      {"more than ten numbers: the rest is ignored",
       "1,2,3,4,5,6,7,8,9,10,11,12",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"empty", "", {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParsePapOrders(c.value), c.table);
  }
  // The PAP keys are honoured only when the data area keeps PAP statements, so that flag is set
  // first.
  ModuleDataRecord.PAP = true;
  Write("QIR.CFG", "QIR_PAP_STZAKAZKA=12,0,1500,7\nQIR_PAP_KONSOLIDACE=ANO\n");
  LoadConfigSwitches();
  EXPECT_TRUE(ConfigSwitches.PapConsolidation);
  EXPECT_EQ(ConfigSwitches.PapOrders, (std::array<std::uint16_t, 10>{12, 7}));
}

TEST_F(ConfigTest, MultiVersionStationChoosesItsFile) {
  // Prodejce 90 makes LoadConfigSwitches look for a per-station file; with 89 the test shows that
  // it never does.
  ProgramInstallRecord.Prodejce = 90;
  ProgramInstallRecord.CisloStanice = 5;
  Write("QIR.CFG", "QIR_MODALNI_TISK=NE\n");
  LoadConfigSwitches();
  // No station file exists yet, so the shared file is used and its NE applies.
  EXPECT_EQ(ConfigFileName, "QIR.CFG");
  EXPECT_FALSE(ConfigSwitches.ModalPrint);

  // Station 5 gives the three-digit name 005, and this file now takes the place of the shared one.
  Write("QIR005.CFG", "QIR_MODALNI_TISK=ANO\n");
  LoadConfigSwitches();
  EXPECT_EQ(ConfigFileName, "QIR005.CFG");
  EXPECT_TRUE(ConfigSwitches.ModalPrint);

  // A single installation never looks at a station file.
  ProgramInstallRecord.Prodejce = 89;
  // The station file is still on disk, yet it is ignored.
  LoadConfigSwitches();
  EXPECT_EQ(ConfigFileName, "QIR.CFG");

  // A station number of more digits keeps its first three.
  ProgramInstallRecord.Prodejce = 90;
  // Station 1234 is cut to its first three digits, giving 123.
  ProgramInstallRecord.CisloStanice = 1234;
  Write("QIR123.CFG", "X=1\n");
  LoadConfigSwitches();
  EXPECT_EQ(ConfigFileName, "QIR123.CFG");
}

TEST_F(ConfigTest, OnDemandReaders) {
  Write("QIR.CFG",
        "BANKA_VS_SU_AE=311 100\n"
        "OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_F=ANO\n"
        "OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_L=ano\n"
        "OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_P=Ano\n"
        "OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_M=ANO\n"
        "QIR_TYP_DPH_BEZ_DAN_DOK_ZJED_DAN_DOK_ZS=012/034\n"
        "QIR_TYP_DPH_BEZ_DAN_DOK_ZJED_DAN_DOK_2S=5  x7\n");
  // The value comes back raw, inner space included; GetDocumentPath gives empty text because no
  // line names its key.
  EXPECT_EQ(GetBankVsSetting(), "311 100");
  EXPECT_EQ(GetDocumentPath(), "");

  struct tCase {
    std::uint8_t module;
    bool on;
  };
  // Each module number is checked against its own ANO key; modules 5 and 2 come back false.
  for (const tCase c : {tCase{3, true}, tCase{4, true}, tCase{5, false}, tCase{2, false}, tCase{7, true}}) {
    SCOPED_TRACE(c.module);
    EXPECT_EQ(DocumentContactSwitchOn(c.module), c.on);
  }
  // Each of the three pairs takes two numbers split by any non-digit characters. The pair with no
  // line stays 0, 0, and the zeros in front of 012 do not change the value.
  EXPECT_EQ(ReadVatTypeSettings(), (std::array<std::int16_t, 6>{12, 34, 0, 0, 5, 7}));
}

}  // namespace
}  // namespace qir
