/*
 * Tests the SEPA credit-transfer writers for pain.001.001.02 and pain.001.001.03. The fixture
 * prepares the conditions for each test. It creates code-list files under a test root, fixes the
 * clock at 10:15 on 5 March 2024 in UTC, adds an own address and sets the output path, prefix and
 * extension. Each test stores euro orders, fills and chooses them, and calls Pain02 or Pain03. It
 * then compares the written XML line by line or through pugixml, or checks the single message and
 * the absence of a file when the writer refuses. When the shared schemas and xmllint are present,
 * Validate also checks each written file against the schema of its version.
 */
#include "bank/formats/B__SEPA.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "codelists/CodeListFrame.h"
#include "codelists/a_FiBank.h"
#include "partners/a_FiMaAd.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "tests/bank/formats/OrderFixture.h"

// Registers the order world for every test in this file.
QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);

namespace qir {
namespace {

using test::tLine;

// The schemas of the shared samples, or empty (the validation is skipped).
std::string Schema(const std::string& version) {
  // Returns nothing when the schema directory is missing or xmllint cannot run, so Validate
  // becomes a no-op on such machines.
  const std::string dir = test::OrderSamplesDir("iso20022-pain001/xsd");
  if (dir.empty() || std::system("xmllint --version >/dev/null 2>&1") != 0) return {};
  return dir + "pain.001.001." + version + ".xsd";
}

class SepaWriterTest : public test::tOrderTest {
 protected:
  // Order matters here: CodeListDataPath and the fiscal year directory must exist before
  // OwnAddress opens the own-address list.
  void SetUp() override {
    tOrderTest::SetUp();
    std::filesystem::create_directories(test::tOrderWorld::root + "/2024");
    CodeListDataPath = FromUtf8(test::tOrderWorld::root + "/");
    FiscalYearDirName = "2024";
    // TZ is set to UTC so that the local clock time 10:15 is written as 10:15Z in CreDtTm.
    setenv("TZ", "UTC", 1);
    tzset();
    SetClock([] { return tLocalDateTime{2024, 3, 5, 10, 15, 0, 0}; });
    // The own account of the orders, 19-2000 at bank 0100.
    OwnAddress("FIRMA", "Demo firma s.r.o.", "cz19 0100 0000 1900 0000 2000", "KOMBCZPP");
    params.Lines.clear();
    SetParam(kParamOutputPath, outDir);
    SetParam(kParamOutputPrefix, "SEPA");
    SetParam(kParamOutputExt, "XML");
  }
  // Clears the clock and deletes both code-list files so that the next test starts with empty
  // lists and the real time zone.
  void TearDown() override {
    SetClock({});
    for (const tCodeListDef* list : {&kOwnAddressList, &kBankList})
      if (auto file = OpenCodeListFile(*list, 2, 0)) file->DeleteFile();
    CodeListDataPath.clear();
    FiscalYearDirName.clear();
    unsetenv("TZ");
    tzset();
    tOrderTest::TearDown();
  }
  void OwnAddress(const std::string& code, const std::string& name, const std::string& iban,
                  const std::string& bic) {
    // Adds one record to the own-address list. The name passes through FromUtf8, while the IBAN
    // and BIC are stored exactly as given, spaces included.
    auto file = OpenCodeListFile(kOwnAddressList, 2, 0);
    ASSERT_TRUE(file);
    TOwnAddressRecord r{};
    r.MATCH_CODE = code;
    r.NAZ_FIRM[0] = FromUtf8(name);
    r.IBAN = iban;
    r.SWIFT = bic;
    ASSERT_TRUE(file->AddRecord(&r));
    file->Done();
  }
  // The list of banks knows the BIC of a bank code.
  void Bank(std::uint16_t code, const std::string& bic) {
    // KOD is the bank code as a number, so 0100 is passed as 100.
    auto file = OpenCodeListFile(kBankList, 2, 0);
    ASSERT_TRUE(file);
    TBankRecord r{};
    r.KOD = code;
    r.SWIFT = bic;
    ASSERT_TRUE(file->AddRecord(&r));
    file->Done();
  }
  // A euro line; adjust sets the rest.
  TPaymentOrderRec Euro(const tLine& l, double amount) {
    // The IBAN is stored with spaces and the BIC with eight characters. The written file shows
    // them as DE89370400440532013000 and ABCDCZPPXXX.
    TPaymentOrderRec r = test::Record(l);
    r.MENA = "EUR";
    r.UHRADA_CIZI_MENA = amount;
    // Pays from the own address "FIRMA", which SetUp creates.
    r.MATCH_CODE_ODB = "FIRMA";
    r.IBAN = "DE89 3704 0044 0532 0130 00";
    r.SWIFT = "ABCDCZPP";
    r.ADR_FIRM_DOD = FromUtf8("Náměstí Míru 5");
    r.PSC_FIRM_DOD = "120 00";
    r.MESTO_FIRM_DOD = "Praha";
    r.ISO_KOD_DOD = "CZ";
    return r;
  }
  void ChooseAll() {
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
  // Pain02 defaults to the bank identifier "2700" and Pain03 to "0100".
  bool Pain02(std::string_view bank = "2700") {
    return WritePaymentOrdersSepaPain00102(selected, headers, lines, params, created, bank);
  }
  bool Pain03(std::string_view bank = "0100") {
    return WritePaymentOrdersSepaPain00103(selected, headers, lines, params, created, bank);
  }
  // The prefix, the clock stamp and the extension joined into one name.
  static constexpr const char* kFile = "SEPA_20240305_101500.XML";

  // The file's lines, the random PmtInfIds replaced by "########".
  std::vector<std::string> Masked() {
    std::vector<std::string> out;
    // PmtInfId is eight digits that change from run to run, so they are masked before lines are
    // compared.
    for (const std::string& l : ReadLines(kFile))
      out.push_back(std::regex_replace(l, std::regex("<PmtInfId>[0-9]{8}</PmtInfId>"),
                                       "<PmtInfId>########</PmtInfId>"));
    return out;
  }
  void Validate(const std::string& version) {
    const std::string schema = Schema(version);
    if (schema.empty()) return;
    // A nonzero exit from xmllint means the file failed the schema. The file text is printed with
    // the failure.
    const std::string command =
        "xmllint --noout --schema '" + schema + "' '" + outDir + kFile + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << Read(kFile);
  }
  // Writes the chosen orders in both variants; each file valid.
  void WriteBoth(const std::function<void(const std::string& version)>& check) {
    // outDir is recreated before each version so that the check only ever sees the file of that
    // version.
    for (const char* version : {"02", "03"}) {
      SCOPED_TRACE(version);
      std::filesystem::remove_all(outDir);
      std::filesystem::create_directory(outDir);
      ASSERT_TRUE(std::string(version) == "02" ? Pain02("0100") : Pain03()) << (ui.log.empty() ? "" : ui.log.back());
      Validate(version);
      check(version);
    }
  }
};

TEST_F(SepaWriterTest, Pain00103Golden) {
  // The first line has all three symbols and a name with accents and an ampersand. The second line
  // has no symbols and no address, and a 31-character name.
  tLine l{.varSym = "12345", .konstSym = "0308", .specSym = "777", .partner = "Šťastný & syn"};
  AddStored(Euro(l, 1234.5));
  l.line = 2;
  l.varSym = "";
  l.konstSym = "";
  l.specSym = "";
  l.partner = "Bank Zero Three Payee Name Long";
  TPaymentOrderRec r = Euro(l, 10);
  r.ADR_FIRM_DOD = "";
  r.PSC_FIRM_DOD = "";
  r.MESTO_FIRM_DOD = "";
  r.ISO_KOD_DOD = "";
  AddStored(r);
  ASSERT_TRUE(Fill("0100/S"));
  ChooseAll();
  // The bank identifier passed here is "0300".
  ASSERT_TRUE(Pain03("0300")) << (ui.log.empty() ? "" : ui.log.front());
  const std::vector<std::string> debtor = {"        <Dbtr>",
                                           "          <Nm>Demo firma s.r.o.</Nm>",
                                           "        </Dbtr>",
                                           "        <DbtrAcct>",
                                           "          <Id>",
                                           "            <IBAN>CZ1901000000190000002000</IBAN>",
                                           "          </Id>",
                                           "        </DbtrAcct>",
                                           "        <DbtrAgt>",
                                           "          <FinInstnId>",
                                           "            <BIC>KOMBCZPPXXX</BIC>",
                                           "          </FinInstnId>",
                                           "        </DbtrAgt>"};
  // CtrlSum is 1234.50 + 10.00 = 1244.50, and NbOfTxs counts both lines.
  std::vector<std::string> expected = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "<Document xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\">",
      "  <CstmrCdtTrfInitn>",
      "    <GrpHdr>",
      "      <MsgId>SEPA_20240305_101500</MsgId>",
      "      <CreDtTm>2024-03-05T10:15:00Z</CreDtTm>",
      "      <NbOfTxs>2</NbOfTxs>",
      "      <CtrlSum>1244.50</CtrlSum>",
      "      <InitgPty>",
      "        <Nm>Demo firma s.r.o.</Nm>",
      "      </InitgPty>",
      "    </GrpHdr>",
  };
  // Each order line gets its own PmtInf block with its own debtor. The due date is written as
  // 2024-03-07.
  const auto block = [&](const std::vector<std::string>& tx) {
    expected.push_back("    <PmtInf>");
    expected.push_back("        <PmtInfId>########</PmtInfId>");
    expected.push_back("        <PmtMtd>TRF</PmtMtd>");
    expected.push_back("        <ReqdExctnDt>2024-03-07</ReqdExctnDt>");
    expected.insert(expected.end(), debtor.begin(), debtor.end());
    expected.insert(expected.end(), tx.begin(), tx.end());
    expected.push_back("    </PmtInf>");
  };
  // InstrId is the partner name cut to 16 characters, so "Bank Zero Three " keeps its trailing
  // blank. Nm is cut to 30 characters, so "Long" loses its "g". Nm has its accents removed and its
  // ampersand escaped.
  const auto tx = [](const std::string& instr, const std::string& e2e, const std::string& amount,
                     const std::string& name, const std::vector<std::string>& address,
                     const std::string& ustrd) {
    std::vector<std::string> t = {"        <CdtTrfTxInf>",
                                  "          <PmtId>",
                                  "            <InstrId>" + instr + "</InstrId>",
                                  "            <EndToEndId>" + e2e + "</EndToEndId>",
                                  "          </PmtId>",
                                  "          <PmtTpInf>",
                                  "            <SvcLvl>",
                                  "              <Cd>SEPA</Cd>",
                                  "            </SvcLvl>",
                                  "          </PmtTpInf>",
                                  "          <Amt>",
                                  "            <InstdAmt Ccy=\"EUR\">" + amount + "</InstdAmt>",
                                  "          </Amt>",
                                  "          <CdtrAgt>",
                                  "            <FinInstnId>",
                                  "              <BIC>ABCDCZPPXXX</BIC>",
                                  "            </FinInstnId>",
                                  "          </CdtrAgt>",
                                  "          <Cdtr>",
                                  "            <Nm>" + name + "</Nm>"};
    t.insert(t.end(), address.begin(), address.end());
    for (const char* s : {"          </Cdtr>", "          <CdtrAcct>", "            <Id>",
                          "              <IBAN>DE89370400440532013000</IBAN>", "            </Id>",
                          "          </CdtrAcct>", "          <RmtInf>"})
      t.push_back(s);
    t.push_back("            <Ustrd>" + ustrd + "</Ustrd>");
    t.push_back("          </RmtInf>");
    t.push_back("        </CdtTrfTxInf>");
    return t;
  };
  // Ustrd joins the symbols as VS/…/SS/…/KS/…, and the postal address is written only where it has
  // values.
  block(tx("Stastny &amp; syn", "12345", "1234.50", "Stastny &amp; syn",
           {"            <PstlAdr>", "              <StrtNm>Náměstí Míru 5</StrtNm>",
            "              <PstCd>120 00</PstCd>", "              <TwnNm>Praha</TwnNm>",
            "              <Ctry>CZ</Ctry>", "            </PstlAdr>"},
           "VS/12345/SS/777/KS/0308"));
  // With no symbols, EndToEndId becomes NOTPROVIDED and Ustrd is just "VS/".
  block(tx("Bank Zero Three ", "NOTPROVIDED", "10.00", "Bank Zero Three Payee Name Lon", {}, "VS/"));
  expected.push_back("  </CstmrCdtTrfInitn>");
  expected.push_back("</Document>");
  EXPECT_EQ(Masked(), expected);
  const auto written = ReadLines(kFile);
  EXPECT_NE(written[13], written[13 + (expected.size() - 14) / 2]);  // distinct PmtInfIds
  EXPECT_EQ(created.view(), " 5. 3.2024");
  Validate("03");

  // Parsing the file back shows that the escaped name reads as "Stastny & syn" and that the street
  // keeps its accents in UTF-8.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((outDir + kFile).c_str()));
  const auto first = doc.child("Document").child("CstmrCdtTrfInitn").child("PmtInf").child("CdtTrfTxInf");
  EXPECT_STREQ(first.child("Cdtr").child("Nm").text().get(), "Stastny & syn");
  EXPECT_STREQ(first.child("Cdtr").child("PstlAdr").child("StrtNm").text().get(), "Náměstí Míru 5");
}

TEST_F(SepaWriterTest, Pain00102Golden) {
  // Here the SS and KS symbols are empty, so only the VS part appears in Ustrd.
  tLine l{.varSym = "12345", .konstSym = "", .specSym = "", .partner = "Payee"};
  AddStored(Euro(l, 1));
  ASSERT_TRUE(Fill("0100/S"));
  ChooseAll();
  ASSERT_TRUE(Pain02());
  const auto lines = Masked();
  // Unlike .03, the .02 file names its schema location across three Document lines, uses
  // pain.001.001.02 as its root, adds Grpg MIXD and puts PmtTpInf on the block rather than on the
  // transaction.
  const std::vector<std::string> head = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.02\"",
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"",
      "xsi:schemaLocation=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.02 pain.001.001.02.xsd\">",
      "  <pain.001.001.02>",
      "    <GrpHdr>",
      "      <MsgId>SEPA_20240305_101500</MsgId>",
      "      <CreDtTm>2024-03-05T10:15:00Z</CreDtTm>",
      "      <NbOfTxs>1</NbOfTxs>",
      "      <CtrlSum>1.00</CtrlSum>",
      "      <Grpg>MIXD</Grpg>",
      "      <InitgPty>",
      "        <Nm>Demo firma s.r.o.</Nm>",
      "      </InitgPty>",
      "    </GrpHdr>",
      "    <PmtInf>",
      "        <PmtInfId>########</PmtInfId>",
      "        <PmtMtd>TRF</PmtMtd>",
      "        <PmtTpInf>",
      "          <SvcLvl>",
      "            <Cd>SEPA</Cd>",
      "          </SvcLvl>",
      "        </PmtTpInf>",
      "        <ReqdExctnDt>2024-03-07</ReqdExctnDt>",
  };
  ASSERT_GE(lines.size(), head.size()) << Read(kFile);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
  const std::string all = Read(kFile);
  // In .02, the debtor's BIC is written exactly as stored, without padding, while the creditor's
  // BIC still gets XXX.
  EXPECT_NE(all.find("<BIC>KOMBCZPP</BIC>"), std::string::npos);  // the debtor's as stored
  EXPECT_NE(all.find("<BIC>ABCDCZPPXXX</BIC>"), std::string::npos);
  // The .02 file has no InstrId and no postal address.
  EXPECT_EQ(all.find("InstrId"), std::string::npos);
  EXPECT_EQ(all.find("PstlAdr"), std::string::npos);
  EXPECT_NE(all.find("<Ustrd>VS/12345</Ustrd>"), std::string::npos);
  EXPECT_EQ(lines[lines.size() - 2], "  </pain.001.001.02>");
  Validate("02");
}

TEST_F(SepaWriterTest, CreationTimeIsInUtcAndEachBlockHasItsOwnDebtor) {
  // CET-1 is one hour ahead of UTC, so the local 10:15 must be written as 09:15Z.
  setenv("TZ", "CET-1", 1);
  tzset();
  OwnAddress("DRUHA", "Druhá firma", "CZ9201000000002000145400", "KOMBCZPPXXX");
  tLine l{.partner = "A"};
  AddStored(Euro(l, 1));
  l.order = 2;
  // The second order pays from the account of the second own address, DRUHA.
  l.ownAccount = "2000145400";
  TPaymentOrderRec r = Euro(l, 2);
  r.MATCH_CODE_ODB = "DRUHA";
  AddStored(r);
  ASSERT_TRUE(Fill("0100/S"));
  ChooseAll();
  ASSERT_TRUE(Pain03());
  const std::string all = Read(kFile);
  EXPECT_NE(all.find("<CreDtTm>2024-03-05T09:15:00Z</CreDtTm>"), std::string::npos);
  // The orders come in the order of the list, by account: the first line's
  // debtor is the initiating party.
  EXPECT_NE(all.find("<InitgPty>\r\n        <Nm>Druha firma</Nm>"), std::string::npos);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((outDir + kFile).c_str()));
  std::vector<std::string> debtors;
  for (auto block : doc.child("Document").child("CstmrCdtTrfInitn").children("PmtInf"))
    debtors.push_back(std::string(block.child("Dbtr").child_value("Nm")) + " " +
                      block.child("DbtrAcct").child("Id").child_value("IBAN"));
  EXPECT_EQ(debtors, (std::vector<std::string>{"Druha firma CZ9201000000002000145400",
                                               "Demo firma s.r.o. CZ1901000000190000002000"}));
  Validate("03");
}

// The debtor of every block is the own account its order is paid from: an
// own address naming another account or bank is refused, a missing IBAN is
// the account's own, a missing BIC the bank's from the list of banks.
TEST_F(SepaWriterTest, TheDebtorIsTheAccountTheOrdersArePaidFrom) {
  struct tCase {
    const char* what;
    std::string iban, bic;
    // The list holds KOMBCZPP for bank 100 only when listed is set, so the cases can test BIC
    // lookup with and without it.
    bool listed;  // the list of banks names KOMBCZPP for 0100
    std::string written;  // the debtor's IBAN and BIC (.03), or the message
  };
  // Every refusal message ends with this suffix.
  const std::string stop = " | Funkce končí.";
  const tCase cases[] = {
      {"as stored", "CZ19 0100 0000 1900 0000 2000", "KOMBCZPPXXX", true,
       "CZ1901000000190000002000 KOMBCZPPXXX"},
      {"no IBAN: the account's", "", "KOMBCZPP", false, "CZ1901000000190000002000 KOMBCZPPXXX"},
      {"no BIC: the bank's", "CZ1901000000190000002000", "", true, "CZ1901000000190000002000 KOMBCZPPXXX"},
      {"the IBAN of another bank", "CZ65 0800 0000 1920 0014 5399", "KOMBCZPP", true,
       "CHYBA: Vlastní adresa [FIRMA] má IBAN [CZ65 0800 0000 1920 0014 5399] jiného účtu, než je vlastní "
       "účet příkazu 19-2000/0100." + stop},
      {"the IBAN of another account", "CZ9201000000002000145400", "KOMBCZPP", true,
       "CHYBA: Vlastní adresa [FIRMA] má IBAN [CZ9201000000002000145400] jiného účtu, než je vlastní účet "
       "příkazu 19-2000/0100." + stop},
      {"check digits wrong", "CZ1801000000190000002000", "KOMBCZPP", true,
       "CHYBA: Vlastní adresa [FIRMA] nemá správný IBAN [CZ1801000000190000002000]." + stop},
      {"the BIC of another bank", "CZ1901000000190000002000", "GIBACZPX", true,
       "CHYBA: Vlastní adresa [FIRMA] má kód SWIFT (BIC) [GIBACZPX] jiné banky, než je banka 0100 vlastního "
       "účtu příkazu 19-2000/0100." + stop},
      {"no BIC anywhere", "CZ1901000000190000002000", "", false,
       "CHYBA: Vlastní adresa [FIRMA] nemá vyplněný kód SWIFT (BIC)." + stop},
      {"a BIC of the wrong shape", "CZ1901000000190000002000", "KOMB1ZPP", false,
       "CHYBA: Vlastní adresa [FIRMA] nemá správný kód SWIFT (BIC) [KOMB1ZPP]." + stop},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    FreshFiles();
    // Both lists are emptied for each case, so an address or bank from an earlier case cannot meet
    // this one.
    for (const tCodeListDef* list : {&kOwnAddressList, &kBankList})
      if (auto file = OpenCodeListFile(*list, 2, 0)) file->DeleteFile();
    OwnAddress("FIRMA", "Demo firma s.r.o.", c.iban, c.bic);
    if (c.listed) Bank(100, "KOMBCZPP");
    AddStored(Euro(tLine{}, 5));
    ASSERT_TRUE(Fill("0100/S"));
    ChooseAll();
    std::filesystem::remove_all(outDir);
    std::filesystem::create_directory(outDir);
    // A case is a refusal when its expected text is a message starting with CHYBA, and a refusal
    // must leave no file.
    if (c.written.rfind("CHYBA", 0) == 0) {
      EXPECT_FALSE(Pain03());
      EXPECT_EQ(ui.log, std::vector<std::string>{c.written});
      EXPECT_TRUE(OutFiles().empty());
      continue;
    }
    ASSERT_TRUE(Pain03()) << (ui.log.empty() ? "" : ui.log.back());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((outDir + kFile).c_str()));
    const auto block = doc.child("Document").child("CstmrCdtTrfInitn").child("PmtInf");
    EXPECT_EQ(std::string(block.child("DbtrAcct").child("Id").child_value("IBAN")) + " " +
                  block.child("DbtrAgt").child("FinInstnId").child_value("BIC"),
              c.written);
    Validate("03");
  }
}

// Every case changes one field of a valid euro line, and the writer must refuse it with exactly
// the message given.
TEST_F(SepaWriterTest, OrdersTheSchemasRefuseStopTheWriter) {
  struct tCase {
    const char* what;
    std::function<void(TPaymentOrderRec&)> change;
    std::string message;
  } cases[] = {
      {"not in euros", [](TPaymentOrderRec& r) { r.MENA = "CZK"; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: převod SEPA lze zadat jen v EUR, platba "
       "je v "
       "měně CZK. | Funkce končí."},
      {"home currency", [](TPaymentOrderRec& r) { r.MENA = ""; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: převod SEPA lze zadat jen v EUR, platba "
       "je v "
       "měně CZK. | Funkce končí."},
      {"no IBAN", [](TPaymentOrderRec& r) { r.IBAN = ""; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: nesprávný IBAN příjemce []. | Funkce "
       "končí."},
      {"a bad IBAN", [](TPaymentOrderRec& r) { r.IBAN = "DE8x370"; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: nesprávný IBAN příjemce [DE8x370]. | "
       "Funkce "
       "končí."},
      {"no BIC", [](TPaymentOrderRec& r) { r.SWIFT = ""; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: nesprávný kód SWIFT (BIC) příjemce []. | "
       "Funkce končí."},
      {"a bad BIC", [](TPaymentOrderRec& r) { r.SWIFT = "AB<CZPP"; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: nesprávný kód SWIFT (BIC) příjemce "
       "[AB<CZPP]. "
       "| Funkce končí."},
      {"IBAN check digits wrong", [](TPaymentOrderRec& r) { r.IBAN = "DE89 3704 0044 0532 0130 01"; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: nesprávný IBAN příjemce [DE89 3704 0044 "
       "0532 0130 01]. | Funkce končí."},
      {"no name", [](TPaymentOrderRec& r) { r.NAZ_FIRM1_DOD = "  "; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: chybí název příjemce. | Funkce končí."},
      // An empty <Nm> came out of a name the emptiness check passed before
      // its control characters were dropped.
      {"a name of control characters", [](TPaymentOrderRec& r) { r.NAZ_FIRM1_DOD = "\x01\x02 \t"; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: chybí název příjemce. | Funkce končí."},
      {"no due date", [](TPaymentOrderRec& r) { r.DATUM_SPLATNOSTI = ""; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: chybí datum splatnosti. | Funkce končí."},
      // Impossible dates were written as they stood (2024-02-31).
      {"31 February", [](TPaymentOrderRec& r) { r.DATUM_SPLATNOSTI = "31. 2.2024"; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: datum splatnosti [31. 2.2024] neexistuje. | "
       "Funkce končí."},
      {"29 February of a common year", [](TPaymentOrderRec& r) { r.DATUM_SPLATNOSTI = "29. 2.2023"; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: datum splatnosti [29. 2.2023] neexistuje. | "
       "Funkce končí."},
      {"31 April", [](TPaymentOrderRec& r) { r.DATUM_SPLATNOSTI = "31. 4.2024"; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: datum splatnosti [31. 4.2024] neexistuje. | "
       "Funkce končí."},
      {"a zero amount", [](TPaymentOrderRec& r) { r.UHRADA_CIZI_MENA = 0; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: částka 0.00 není větší než nula. | Funkce "
       "končí."},
      {"below a cent", [](TPaymentOrderRec& r) { r.UHRADA_CIZI_MENA = 0.004; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: částka 0.00 není větší než nula. | Funkce "
       "končí."},
      {"a bad country", [](TPaymentOrderRec& r) { r.ISO_KOD_DOD = "C1"; },
       "CHYBA: Příkaz č.1, řádek č.1 nelze zapsat do souboru SEPA: nesprávný kód státu příjemce [C1]. | "
       "Funkce "
       "končí."},
      {"no own address", [](TPaymentOrderRec& r) { r.MATCH_CODE_ODB = "NIKDO"; },
       "CHYBA: Vlastní adresa [NIKDO] nebyla nalezena. | Funkce končí."},
      {"an own address named in control characters", [](TPaymentOrderRec& r) { r.MATCH_CODE_ODB = "TICHA"; },
       "CHYBA: Vlastní adresa [TICHA] nemá vyplněný název. | Funkce končí."},
  };
  // Added once before the loop so that the last case can find an own address whose name is nothing
  // but control characters.
  OwnAddress("TICHA", "\x01\x02", "CZ19 0100 0000 1900 0000 2000", "KOMBCZPP");
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    FreshFiles();
    TPaymentOrderRec r = Euro(tLine{}, 5);
    c.change(r);
    AddStored(r);
    ASSERT_TRUE(Fill("0100/S"));
    ChooseAll();
    EXPECT_FALSE(Pain03());
    EXPECT_EQ(ui.log, std::vector<std::string>{c.message});
    EXPECT_TRUE(OutFiles().empty());
  }
}

// CtrlSum was the running total rounded one way and the amounts were written
// rounded another: 1.005 went out as 1.00 under a CtrlSum of 1.01.
TEST_F(SepaWriterTest, CtrlSumIsTheSumOfTheWrittenAmounts) {
  const std::vector<double> amounts = test::AmountTable();
  // One order for each amount in the fixture's table, each of them in euros.
  AddAmountOrders(amounts, [this](const tLine& l, double amount) { return Euro(l, amount); });
  ASSERT_TRUE(Fill("0100/S")) << (ui.log.empty() ? "" : ui.log.back());
  ChooseAll();
  WriteBoth([&](const std::string& version) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((outDir + kFile).c_str()));
    const auto root = doc.child("Document").child(version == "02" ? "pain.001.001.02" : "CstmrCdtTrfInitn");
    // Sums are kept in hellers as integers, so CtrlSum is compared exactly, without any
    // floating-point error.
    long long sum = 0, count = 0;
    std::set<std::string> written;
    // Each order has its own PmtInf block with one transaction, so each block adds one amount.
    for (auto block : root.children("PmtInf")) {
      const std::string amount = block.child("CdtTrfTxInf").child("Amt").child_value("InstdAmt");
      written.insert(amount);
      sum += test::TextHellers(amount);
      ++count;
    }
    EXPECT_EQ(count, static_cast<long long>(amounts.size()));
    EXPECT_EQ(std::to_string(count), root.child("GrpHdr").child_value("NbOfTxs"));
    EXPECT_EQ(sum, test::TextHellers(root.child("GrpHdr").child_value("CtrlSum")));
    // The amounts just below a half heller are rounded away from zero, as
    // the order list shows them.
    for (const char* amount : {"0.01", "1.01", "2.68", "12.35", "0.33", "999999999.99"})
      EXPECT_EQ(written.count(amount), 1u) << amount;
  });
}

// A reference of control characters alone is no reference: the end-to-end
// id says so instead of staying empty.
TEST_F(SepaWriterTest, ReferenceOfControlCharactersIsNotProvided) {
  TPaymentOrderRec r = Euro(tLine{}, 5);
  r.CISLO_FA = "\x01\x02";
  AddStored(r);
  ASSERT_TRUE(Fill("0100/S"));
  ChooseAll();
  // The reference (CISLO_FA) feeds EndToEndId, as the byte-for-byte cases show. A reference of
  // only control characters must give NOTPROVIDED in both versions.
  WriteBoth([&](const std::string&) {
    EXPECT_NE(Read(kFile).find("<EndToEndId>NOTPROVIDED</EndToEndId>"), std::string::npos);
  });
}

TEST_F(SepaWriterTest, NoPaymentNoFile) {
  // Nothing was chosen, so the writer refuses before it creates a file.
  EXPECT_FALSE(Pain03());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{"CHYBA: Soubor SEPA by neobsahoval jedinou platbu. | Funkce končí."});
  EXPECT_TRUE(OutFiles().empty());
}

TEST_F(SepaWriterTest, DialogAndFileName) {
  tOrderOutputValues v;
  v.Path = "C:\\BANKA\\";
  v.Prefix = "SEPA";
  v.Extension = "XML";
  v.Stamp = "20240305_101500";
  // The name is the path, the prefix, "_", the stamp, "." and the extension, with no separator
  // added after the path.
  EXPECT_EQ(BuildSepaFileName(v).str(), "C:\\BANKA\\SEPA_20240305_101500.XML");
  std::string proposed;
  bool dated = true;
  // The runner records the proposed name and whether the layout shows a date. It then returns
  // false, as if the user cancelled, so AskSepaOutputFile returns false.
  SetOrderDialogRunner([&](const tOrderDialogLayout& layout, tOrderOutputValues& values) {
    proposed = ToUtf8(values.FileName);
    dated = !layout.NoDate;
    return false;
  });
  tOrderOutputValues asked;
  asked.Path = "D:\\";
  asked.Prefix = "ABCD";
  asked.Extension = "X";
  EXPECT_FALSE(AskSepaOutputFile(asked));
  // The stamp comes from the fixed clock even though asked has no Stamp of its own.
  EXPECT_EQ(proposed, "D:\\ABCD_20240305_101500.X");
  EXPECT_FALSE(dated);
}

// Random partner texts: the file stays valid and reads back to the text.
TEST_F(SepaWriterTest, RandomPartnerTextsReadBackFromAValidFile) {
  // 12 rounds seeded with 112. Each name starts with "N", so that it never becomes empty, followed
  // by 29 characters. rng()%3 is zero about one time in three, and then the character comes from
  // the pool of XML-special characters and line breaks.
  std::mt19937 rng(112);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    FreshFiles();
    std::string name = "N", street;
    for (int i = 0; i < 29; ++i) {
      const char pool[] = {'<', '&', '"', '\'', ',', '\r', '\n', '>'};
      name += rng() % 3 ? static_cast<char>(rng() % 256) : pool[rng() % sizeof pool];
      street += static_cast<char>(rng() % 256);
    }
    TPaymentOrderRec r = Euro(tLine{}, 1);
    r.NAZ_FIRM1_DOD = name;
    r.ADR_FIRM_DOD = street;
    // The reference takes the first ten characters of the name, so it also carries special
    // characters into EndToEndId and Ustrd.
    r.CISLO_FA = name.substr(0, 10);
    AddStored(r);
    ASSERT_TRUE(Fill("0100/S"));
    ChooseAll();
    ASSERT_TRUE(Pain03()) << (ui.log.empty() ? "" : ui.log.front());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((outDir + kFile).c_str())) << Read(kFile);
    const auto tx = doc.child("Document").child("CstmrCdtTrfInitn").child("PmtInf").child("CdtTrfTxInf");
    // Removes every byte below 32, as the writer does before it trims.
    const auto clean = [](std::string s) {
      std::erase_if(s, [](char c) { return static_cast<unsigned char>(c) < 32; });
      return s;
    };
    // The name read back must equal the stored name after control characters are removed, blanks
    // are trimmed and it is converted with code page 4 and then to UTF-8.
    EXPECT_EQ(std::string(tx.child("Cdtr").child("Nm").text().get()),
              ToUtf8(ConvertCodePageStr(TrimStr(clean(std::string(r.NAZ_FIRM1_DOD.view()))), 4)));
    const std::string streetBack = tx.child("Cdtr").child("PstlAdr").child("StrtNm").text().get();
    const Str stored = TrimStr(clean(std::string(r.ADR_FIRM_DOD.view())));
    // A street that ends up empty after cleaning is left out of the file, so there is nothing to
    // compare.
    if (!stored.empty()) {
      EXPECT_EQ(streetBack, ToUtf8(stored));
    }
    Validate("03");
    std::filesystem::remove_all(outDir);
    std::filesystem::create_directory(outDir);
  }
}


// Every text of a line as it goes out, byte for byte: the XML specials as
// entities, control characters dropped, outer blanks trimmed, names without
// accents, addresses in UTF-8.
TEST_F(SepaWriterTest, TextsGoOutByteForByte) {
  struct tCase {
    const char* what;
    std::string name, street, reference;  // windows-1250
    std::string written;                  // the text elements of the block, one a line
  } cases[] = {
      {"XML specials", "A<B>&\"C'", "<&>\"'", "1&2<3",
       "<Nm>Demo firma s.r.o.</Nm>\n"
       "<Nm>Demo firma s.r.o.</Nm>\n"
       "<InstrId>A&lt;B&gt;&amp;&quot;C&apos;</InstrId>\n"
       "<EndToEndId>1&amp;2&lt;3</EndToEndId>\n"
       "<Nm>A&lt;B&gt;&amp;&quot;C&apos;</Nm>\n"
       "<StrtNm>&lt;&amp;&gt;&quot;&apos;</StrtNm>\n"
       "<Ustrd>VS/1&amp;2&lt;3/SS/77/KS/8</Ustrd>\n"},
      {"accents", "\x8e" "lu\x9dou\xe8k\xfd k\xf9\xf2", "\x8e" "lu\x9dou\xe8k\xfd k\xf9\xf2 \x80", "\x8a" "1",
       "<Nm>Demo firma s.r.o.</Nm>\n"
       "<Nm>Demo firma s.r.o.</Nm>\n"
       "<InstrId>Zlutoucky kun</InstrId>\n"
       "<EndToEndId>\xC5\xA0" "1</EndToEndId>\n"
       "<Nm>Zlutoucky kun</Nm>\n"
       "<StrtNm>\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 \xE2\x82\xAC</StrtNm>\n"
       "<Ustrd>VS/\xC5\xA0" "1/SS/77/KS/8</Ustrd>\n"},
      {"control characters and blanks", " \tA\x01 B \r\n", "\x01\x02", " 12\t3 ",
       "<Nm>Demo firma s.r.o.</Nm>\n"
       "<Nm>Demo firma s.r.o.</Nm>\n"
       "<InstrId>A B</InstrId>\n"
       "<EndToEndId>123</EndToEndId>\n"
       "<Nm>A B</Nm>\n"
       "<Ustrd>VS/123/SS/77/KS/8</Ustrd>\n"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    FreshFiles();
    // specSym "77" gives the SS part of Ustrd. The reference replaces the VS part.
    TPaymentOrderRec r = Euro(tLine{.specSym = "77", .partner = "X"}, 5);
    r.NAZ_FIRM1_DOD = c.name;
    r.ADR_FIRM_DOD = c.street;
    r.CISLO_FA = c.reference;
    AddStored(r);
    ASSERT_TRUE(Fill("0100/S"));
    ChooseAll();
    std::filesystem::remove_all(outDir);
    std::filesystem::create_directory(outDir);
    ASSERT_TRUE(Pain03()) << (ui.log.empty() ? "" : ui.log.back());
    std::string texts;
    // Keeps each line that carries one of the text tags, from its first '<' on. The first two Nm
    // lines are those of InitgPty and Dbtr.
    for (const std::string& line : ReadLines(kFile))
      for (const char* tag : {"<Nm>", "<InstrId>", "<EndToEndId>", "<StrtNm>", "<Ustrd>"})
        if (line.find(tag) != std::string::npos) texts += line.substr(line.find('<')) + "\n";
    EXPECT_EQ(texts, c.written);
    Validate("03");
  }
}

// The whole pain.001.001.02 file, byte for byte.
TEST_F(SepaWriterTest, Pain00102WholeFile) {
  AddStored(Euro(tLine{.varSym = "2024001", .konstSym = "0308", .specSym = "9", .partner = "Payee & Co"}, 1234.56));
  ASSERT_TRUE(Fill("0100/S"));
  ChooseAll();
  ASSERT_TRUE(Pain02());
  // Everything but the random PmtInfId digits must match, including the CR LF line endings and the
  // indentation.
  const std::string all =
      std::regex_replace(Read(kFile), std::regex("<PmtInfId>[0-9]{8}</PmtInfId>"), "<PmtInfId>########</PmtInfId>");
  EXPECT_EQ(all,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.02\"\r\n"
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\r\n"
      "xsi:schemaLocation=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.02 pain.001.001.02.xsd\">\r\n"
      "  <pain.001.001.02>\r\n"
      "    <GrpHdr>\r\n"
      "      <MsgId>SEPA_20240305_101500</MsgId>\r\n"
      "      <CreDtTm>2024-03-05T10:15:00Z</CreDtTm>\r\n"
      "      <NbOfTxs>1</NbOfTxs>\r\n"
      "      <CtrlSum>1234.56</CtrlSum>\r\n"
      "      <Grpg>MIXD</Grpg>\r\n"
      "      <InitgPty>\r\n"
      "        <Nm>Demo firma s.r.o.</Nm>\r\n"
      "      </InitgPty>\r\n"
      "    </GrpHdr>\r\n"
      "    <PmtInf>\r\n"
      "        <PmtInfId>########</PmtInfId>\r\n"
      "        <PmtMtd>TRF</PmtMtd>\r\n"
      "        <PmtTpInf>\r\n"
      "          <SvcLvl>\r\n"
      "            <Cd>SEPA</Cd>\r\n"
      "          </SvcLvl>\r\n"
      "        </PmtTpInf>\r\n"
      "        <ReqdExctnDt>2024-03-07</ReqdExctnDt>\r\n"
      "        <Dbtr>\r\n"
      "          <Nm>Demo firma s.r.o.</Nm>\r\n"
      "        </Dbtr>\r\n"
      "        <DbtrAcct>\r\n"
      "          <Id>\r\n"
      "            <IBAN>CZ1901000000190000002000</IBAN>\r\n"
      "          </Id>\r\n"
      "        </DbtrAcct>\r\n"
      "        <DbtrAgt>\r\n"
      "          <FinInstnId>\r\n"
      "            <BIC>KOMBCZPP</BIC>\r\n"
      "          </FinInstnId>\r\n"
      "        </DbtrAgt>\r\n"
      "        <CdtTrfTxInf>\r\n"
      "          <PmtId>\r\n"
      "            <EndToEndId>2024001</EndToEndId>\r\n"
      "          </PmtId>\r\n"
      "          <Amt>\r\n"
      "            <InstdAmt Ccy=\"EUR\">1234.56</InstdAmt>\r\n"
      "          </Amt>\r\n"
      "          <CdtrAgt>\r\n"
      "            <FinInstnId>\r\n"
      "              <BIC>ABCDCZPPXXX</BIC>\r\n"
      "            </FinInstnId>\r\n"
      "          </CdtrAgt>\r\n"
      "          <Cdtr>\r\n"
      "            <Nm>Payee &amp; Co</Nm>\r\n"
      "          </Cdtr>\r\n"
      "          <CdtrAcct>\r\n"
      "            <Id>\r\n"
      "              <IBAN>DE89370400440532013000</IBAN>\r\n"
      "            </Id>\r\n"
      "          </CdtrAcct>\r\n"
      "          <RmtInf>\r\n"
      "            <Ustrd>VS/2024001/SS/9/KS/0308</Ustrd>\r\n"
      "          </RmtInf>\r\n"
      "        </CdtTrfTxInf>\r\n"
      "    </PmtInf>\r\n"
      "  </pain.001.001.02>\r\n"
      "</Document>\r\n");
  Validate("02");
}

}  // namespace
}  // namespace qir
