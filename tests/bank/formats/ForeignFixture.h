// Shared by the tests of the foreign-payment writers and the payment-title
// code list: the fiscal-year directories of the own addresses (code lists)
// and of LBPT (bank data path), foreign order lines, and a seeded sweep of
// hostile partner texts.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "bank/formats/PaymentTitles.h"
#include "base/RunState.h"
#include "codelists/CodeListFrame.h"
#include "partners/a_FiMaAd.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "tests/bank/formats/OrderFixture.h"

namespace qir::test {

class tForeignTest : public tOrderTest {
 protected:
  void SetUp() override {
    tOrderTest::SetUp();
    std::filesystem::create_directories(tOrderWorld::root + "/2024");
    CodeListDataPath = FromUtf8(tOrderWorld::root + "/");
    FiscalYearDirName = "2024";
    CurrentFiscalYear.Dir = "2024";
    ProgramInstallRecord.CA_B_Cesta = FromUtf8(tOrderWorld::root + "/");
  }
  void TearDown() override {
    if (auto file = OpenCodeListFile(kOwnAddressList, 2, 0)) file->DeleteFile();
    TPaymentTitleFile titles;
    if (titles.Init(2, 0)) titles.DeleteFile();
    CodeListDataPath.clear();
    FiscalYearDirName.clear();
    CurrentFiscalYear.Dir.clear();
    ProgramInstallRecord.CA_B_Cesta.clear();
    tOrderTest::TearDown();
  }

  void OwnAddress(const std::string& code, const std::string& name1,
                  const std::string& name2 = "Divize Sever", const std::string& street = "Dlouhá 5",
                  const std::string& zip = "110 00", const std::string& town = "Praha 1",
                  const std::string& currency = "") {
    auto file = OpenCodeListFile(kOwnAddressList, 2, 0);
    ASSERT_TRUE(file);
    TOwnAddressRecord r{};
    r.MATCH_CODE = code;
    r.NAZ_FIRM[0] = FromUtf8(name1);
    r.NAZ_FIRM[1] = FromUtf8(name2);
    r.ADR_FIRM = FromUtf8(street);
    r.PSC_FIRM = FromUtf8(zip);
    r.MESTO_FIRM = FromUtf8(town);
    r.MENA = currency;
    ASSERT_TRUE(file->AddRecord(&r));
    file->Done();
  }
  void Title(int code, const std::string& text) {
    TPaymentTitleFile file;
    ASSERT_TRUE(file.Init(2, 0));
    TPaymentTitleRecord r{};
    r.CISLO = static_cast<std::uint16_t>(code);
    r.POPIS = FromUtf8(text);
    ASSERT_TRUE(file.AddRecord(&r));
    file.Done();
  }

  // A foreign line paid from the own address FIRMA; the amount in EUR.
  static TPaymentOrderRec Foreign(const tLine& l, double amount) {
    TPaymentOrderRec r = Record(l);
    r.MENA = "EUR";
    r.UHRADA_CIZI_MENA = amount;
    r.MATCH_CODE_ODB = "FIRMA";
    r.IBAN = "DE89 3704 0044 0532 0130 00";
    r.SWIFT = "ABCDCZPP";
    r.NAZ_FIRM2_DOD = "GmbH";
    r.ADR_FIRM_DOD = FromUtf8("Náměstí Míru 1");
    r.PSC_FIRM_DOD = "10115";
    r.MESTO_FIRM_DOD = "Berlin";
    r.ISO_KOD_DOD = "DE";
    r.ISO_KOD_BANKA = "DE";
    r.STATISTICKY_KOD = "110";
    r.ADRESA_BANKY[0] = "Deutsche Bank";
    r.ADRESA_BANKY[1] = "Unter den Linden 1";
    r.ADRESA_BANKY[2] = "Berlin";
    r.ADRESA_BANKY[3] = "";
    r.KONTAKTNI_OSOBA = FromUtf8("Jan Čermák");
    r.UHRADA_VYLOH = 0;
    return r;
  }
  void ChooseAll() {
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
};

// A text of up to `most` bytes drawn from every windows-1250 byte, with the
// characters that carry structure in the bank files often among them.
inline std::string HostileText(std::mt19937& random, std::size_t most) {
  static const std::string kSpecial = "{}:-;$\r\n\t\x1a\"'/~";
  std::uniform_int_distribution<std::size_t> length(0, most);
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<int> pick(0, 2);
  std::string text;
  for (std::size_t n = length(random); text.size() < n;) {
    if (pick(random) == 0)
      text += kSpecial[static_cast<std::size_t>(byte(random)) % kSpecial.size()];
    else
      text += static_cast<char>(byte(random));
  }
  return text;
}

// Every partner and bank text of a line replaced by a hostile one.
inline void Scramble(std::mt19937& random, TPaymentOrderRec& r) {
  const auto set = [&](auto& field) { field = HostileText(random, field.capacity()); };
  set(r.NAZ_FIRM1_DOD);
  set(r.NAZ_FIRM2_DOD);
  set(r.ADR_FIRM_DOD);
  set(r.PSC_FIRM_DOD);
  set(r.MESTO_FIRM_DOD);
  for (auto& line : r.ADRESA_BANKY) set(line);
  set(r.KONTAKTNI_OSOBA);
  set(r.IBAN);
  set(r.SWIFT);
  set(r.ISO_KOD_DOD);
  set(r.ISO_KOD_BANKA);
  set(r.STATISTICKY_KOD);
  set(r.MENA);
  set(r.KONST_S);
  set(r.SPEC_SYM_DOD);
  set(r.CISLO_FA);
}

}  // namespace qir::test
