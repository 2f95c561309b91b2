// The world of the accounting-document file tests: fresh accounting,
// invoicing, liquidation and code-list data paths with their 2024 folders,
// the chart of accounts in the code lists, the recording fake of the lower
// layers, and builders of headers and lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/RunState.h"
#include "codelists/CodeListFrame.h"
#include "codelists/a_FiRozv.h"
#include "documents/AcctDocFiles.h"
#include "records/AcctDocRecs.h"
#include "records/CodeListRecords.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/InstallRecs.h"
#include "tests/support/FakeUi.h"
#include "tests/support/TempWorld.h"

namespace qir::test {

class tAcctDocWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    root = tTempWorld::root + "/a" + std::to_string(++counter);
    for (const char* area : {"U", "F", "L", "B", "C"})
      std::filesystem::create_directories(root + "/" + area + "/2024");
    // A program directory of the test's own: the users' vaults lie there, and
    // test processes running side by side must not share them.
    std::filesystem::create_directories(root + "/P");
    if (const char* dir = std::getenv("QIR_PROGRAM_DIR")) savedProgramDir = dir;
    ::setenv("QIR_PROGRAM_DIR", (root + "/P").c_str(), 1);
    ProgramInstallRecord = TProgramInstallRecord{};
    ProgramInstallRecord.CA_U_Cesta = FromUtf8(root + "/U");
    ProgramInstallRecord.CA_F_Cesta = FromUtf8(root + "/F");
    ProgramInstallRecord.CA_L_Cesta = FromUtf8(root + "/L");
    ProgramInstallRecord.CA_B_Cesta = FromUtf8(root + "/B");
    CodeListDataPath = FromUtf8(root + "/C/");
    ChartOfAccountsCode = "Rozp";
    CurrentFiscalYear.Dir = "2024";
    FiscalYearDirName = "2024";
    FiscalYearBounds = tFiscalYearBounds{};
    FiscalYearBounds.FirstMonth = 1;
    FiscalYearBounds.FirstYear = 2024;
    FiscalYearBounds.LastMonth = 12;
    FiscalYearBounds.LastYear = 2024;
    NationalCurrencyCode = "CZK";
    UserAccessLevel = 1;
  }
  void TearDown() override {
    while (ChartOfAccountsFile()) CloseChartOfAccounts();
    if (savedProgramDir)
      ::setenv("QIR_PROGRAM_DIR", savedProgramDir->c_str(), 1);
    else
      ::unsetenv("QIR_PROGRAM_DIR");
    ProgramInstallRecord = TProgramInstallRecord{};
    CurrentFiscalYear = tCurrentFiscalYear{};
    FiscalYearDirName.clear();
    FiscalYearBounds = tFiscalYearBounds{};
    NationalCurrencyCode.clear();
    CodeListDataPath.clear();
    UserAccessLevel = 1;
  }

  std::string Dir(const char* area) const { return root + "/" + area + "/2024/"; }

  // Accounts of the chart; saldo ones keep open items.
  void AddAccount(std::uint16_t su, std::uint16_t ae, bool saldo) {
    auto chart = OpenCodeListFile(kChartList, 2, 0);
    ASSERT_TRUE(chart);
    tVetaRozvrh r{};
    r.SE = su;
    r.AE = ae;
    r.NAZ_UCT = "Účet"_w;
    r.SALDO = saldo;
    ASSERT_TRUE(chart->AddRecord(&r));
    chart->Done();
  }

  tFakeUi ui;
  std::string root;
  std::optional<std::string> savedProgramDir;
};

// Identification 2024/03, series 0012, the number.
inline str15 DocIdentOf(int number, int month = 3, std::string_view series = "0012") {
  tDocIdentParts p;
  p.Year = 2024;
  p.Month = static_cast<std::uint16_t>(month);
  p.Series = series;
  p.Number = number;
  return str15(FormatDocIdent(p).view());
}

inline TAcctDocHeaderRec HeaderOf(std::uint8_t flag, std::string_view ident, std::int32_t lines = 0) {
  TAcctDocHeaderRec h{};
  h.PRIZNAK = flag;
  h.IDENTIFIKACE = ident;
  h.POCET_RADKU = lines;
  h.VYSTAVIL = "Původní"_w;
  return h;
}

inline TAcctDocLineRec LineOf(std::uint8_t flag, std::string_view ident, std::int32_t row,
                              std::uint16_t su = 311, std::uint16_t ae = 0, double md = 0, double dal = 0) {
  TAcctDocLineRec l{};
  l.PRIZNAK = flag;
  l.IDENTIFIKACE = ident;
  l.RADEK = row;
  l.SU = su;
  l.AE = ae;
  l.MA_DATI = md;
  l.DAL = dal;
  return l;
}

}  // namespace qir::test
