// A small installation for the tests of the forms file, the report scripts
// and the form choice: a program directory (with the user's documents
// vault), a work directory, a templates directory and the fiscal-year folder
// 2024 of the common code lists, where the forms file lies. Listings are
// kept in memory: every line, page break and hand-over is recorded.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "reports/FormKinds.h"
#include "reports/r_ForFil.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "shell/a_Start.h"
#include "tests/support/FakeUi.h"
#include "ui/ListingPort.h"

namespace qir::test {

// A listing that records what is written: lines as UTF-8, "<FF>" for a new
// page, and whether it was handed over.
class tMemoryListing final : public TTextListing {
 public:
  explicit tMemoryListing(std::vector<std::string>* printed = nullptr) : printed_(printed) {}
  void WriteLine(std::string_view line) override { lines.push_back(ToUtf8(line)); }
  void WriteLineFitting(std::string_view line, std::uint8_t) override { WriteLine(line); }
  void PrintFile(std::string_view) override {}
  bool StartProgress(std::int32_t, std::uint8_t) override { return true; }
  void InitFields() override { ++initFields; }
  void ClearTitles() override {}
  void PageHeader(bool) override {}
  void BeforeTitles() override {}
  void BeforeColumnHeading() override {}
  void GetTopRule(Str&) override {}
  void GetHeaderRule(Str&) override {}
  void ReleaseResources() override {}
  void CloseFile() override { ++closed; }
  void NewPage() override { lines.push_back("<FF>"); }
  bool LineFits(std::int32_t) override { return true; }
  void Print() override {
    ++printedCount;
    if (printed_) {
      printed_->insert(printed_->end(), lines.begin(), lines.end());
      printed_->push_back("<PRINTED>");
    }
  }
  void SetColumns() override {}
  void Condense() override {}
  void Release() override {}

  std::vector<std::string> lines;
  int initFields = 0, closed = 0, printedCount = 0;

 private:
  std::vector<std::string>* printed_;
};

class tFormsWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qir-forms-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    for (const char* d : {"/prog", "/prace", "/tpl", "/data/c/2024"})
      std::filesystem::create_directories(root_ + d);
    ::setenv("QIR_PROGRAM_DIR", (root_ + "/prog").c_str(), 1);
    WorkDir = root_ + "/prace/";
    ProgramInstallRecord = TProgramInstallRecord{};
    ProgramInstallRecord.CA_C_Cesta = root_ + "/data/c/";
    ProgramInstallRecord.CA_T_Cesta = root_ + "/tpl/";
    ProgramInstallRecord.MaxFPMRadekPortrait = 60;
    InstallPageLengthPortrait = 60;
    FiscalYearDirName = "2024";
    CurrentFiscalYear = {"2024", "2023", "2025"};
    CurrentUserName = "SPRAVCE";
    StationNumber = 1;
    ASSERT_TRUE(OpenVault(DocumentVault, kDocumentVault));
    previousFactory_ = SetTextListingFactory([this](int) {
      auto listing = std::make_unique<tMemoryListing>(&printed);
      return listing;
    });
  }

  void TearDown() override {
    CloseReportFiles();
    CloseReportFilesAtEnd = nullptr;
    CloseVault(DocumentVault);
    SetTextListingFactory(previousFactory_);
    tEngine::Get().Shutdown();
    ::unsetenv("QIR_PROGRAM_DIR");
    WorkDir.clear();
    ProgramInstallRecord = TProgramInstallRecord{};
    FiscalYearDirName = {};
    InstallPageLengthPortrait = 0;
    CurrentFiscalYear = {};
    StationNumber = 0;
    std::filesystem::remove_all(root_);
  }

  // Adds a form to the forms file (opened as the shared object).
  void AddForm(int type, std::string_view name, std::uint16_t kind, const std::string& text,
               std::string_view popis1 = "", std::string_view popis2 = "") {
    tFormsFile* file = OpenSharedFormsFile();
    ASSERT_NE(file, nullptr);
    tVetaFormular r{};
    r.Typ = static_cast<std::uint8_t>(type);
    r.TypStr = TypeName(type);
    r.Druh = kind;
    r.Nazev = FromUtf8(std::string(name));
    r.Popis1 = FromUtf8(std::string(popis1));
    r.Popis2 = FromUtf8(std::string(popis2));
    file->Obsah = FromUtf8(text);
    file->Kompilace.clear();
    std::int32_t recNo = 0;
    ASSERT_TRUE(file->AddRec(recNo, &r));
  }

  // An empty file of the templates directory.
  void AddTemplate(const std::string& name) { std::ofstream(root_ + "/tpl/" + name) << "x"; }

  std::string root_;
  std::vector<std::string> printed;  // the lines of every listing handed over
  tTextListingFactory previousFactory_;
};

}  // namespace qir::test
