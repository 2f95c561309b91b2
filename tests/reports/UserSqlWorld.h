// A small installation for the user SQL tests: a program directory (with its
// own database, which no query may reach), a work directory, a report
// directory and the bank code list of fiscal year 2024 in the data path of
// the bank module, filled with three banks.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "records/CodeListRecs.h"
#include "records/Engine.h"
#include "records/FileKeys.h"
#include "records/Paths.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"

namespace qir::test {

namespace fs = std::filesystem;

class tUserSqlWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)&kBankRecordRows;  // links the bank record's declaration
    char tmpl[] = "/tmp/qir-usersql-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    for (const char* d : {"/prog", "/prace", "/rep", "/data/b/2024", "/data/b/2025", "/elsewhere"})
      fs::create_directories(root_ + d);
    ::setenv("QIR_PROGRAM_DIR", (root_ + "/prog").c_str(), 1);
    WorkDir = root_ + "/prace/";
    ProgramInstallRecord = TProgramInstallRecord{};
    ProgramInstallRecord.CA_B_Cesta = root_ + "/data/b/";
    ProgramInstallRecord.CA_T_Cesta = root_ + "/rep/";
    FiscalYearDirName = "2024";
    CurrentFiscalYear = {"2024", "2023", "2025"};
    ModuleDataRecord.NazevFirmy = "Firma s.r.o.";
    ModuleDataRecord.AdresaFirmy = "Dlouhá 1, Praha"_w;
    // Installation tables that no query may read.
    Exec(root_ + "/prog/" + std::string(kDirDatabaseName), "CREATE TABLE QIR (HESLO TEXT); INSERT INTO QIR VALUES ('tajne')");
    Exec(root_ + "/elsewhere/" + std::string(kDirDatabaseName), "CREATE TABLE X (A INTEGER)");
    tKeyedFile bank("BANK", BankDir());
    ASSERT_TRUE(bank.Init(3, 1));
    AddBank(bank, 800, "Česká spořitelna"_w, "GIBACZPX");
    AddBank(bank, 100, "Komerční banka"_w, "KOMBCZPP");
    AddBank(bank, 300, "ČSOB"_w, "CEKOCZPP");
    bank.Done();
  }

  void TearDown() override {
    tEngine::Get().Shutdown();
    ::unsetenv("QIR_PROGRAM_DIR");
    WorkDir.clear();
    ProgramInstallRecord = TProgramInstallRecord{};
    FiscalYearDirName = {};
    CurrentFiscalYear = {};
    fs::remove_all(root_);
  }

  static void AddBank(tSoubor& file, int kod, std::string_view name, std::string_view swift) {
    TBankRecord r{};
    r.KOD = static_cast<std::uint16_t>(kod);
    r.NAZEV = name;
    r.SWIFT = swift;
    std::int32_t n = 0;
    ASSERT_TRUE(file.AddRec(n, &r));
  }

  static void Exec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // The bank code list's directory and its table as a query names it.
  std::string BankDir() const { return root_ + "/data/b/2024"; }
  std::string BankTable() const { return "\"" + BankDir() + "/BANK2024.DB\""; }

  // The record number the bank list finds under key `index` for the text.
  std::int32_t FindBank(int index, const TBankRecord& r) {
    tKeyedFile bank("BANK", BankDir());
    EXPECT_TRUE(bank.Init(1, 1));
    std::int32_t n = 0;
    const bool found = bank.FindKey(index, n, bank.BuildKey(static_cast<std::int16_t>(index), &r));
    bank.Done();
    return found ? n : 0;
  }

  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ + "/prace")) names.push_back(e.path().filename().string());
    return names;
  }

  std::string root_;
};

}  // namespace qir::test
